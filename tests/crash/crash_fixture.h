#pragma once
// The program killed at a chosen moment of a job (SIGKILL, as a power supply, an operator or an
// out-of-memory killer ends it), then run again: an installation of its own, a company of the kit
// stand-in, and a settings root pointed at it by the provisioning run.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/process.h"
#include "tests/adk/adk_test_support.h"
#include "tests/app/installed_program_fixture.h"
#include "tests/support/scoped_env.h"

namespace tv::test {

// Whether every row of the crash table runs (TV_CRASH_TABLE=long, `make crash-table`), not only
// the quick ones of `make test`.
inline bool LongTable() {
    const char* table = std::getenv("TV_CRASH_TABLE");
    return table && std::string(table) == "long";
}

// A row's name as a test name: its words run together.
inline std::string RowName(const std::string& name) {
    std::string out;
    bool upper = true;
    for (char c : name) {
        if (c == ' ' || c == '-') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

class CrashFixture : public InstalledProgramFixture {
protected:
    void TearDown() override {
        for (auto it = fMounted.rbegin(); it != fMounted.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    }

    // `folder` itself read-only, as a folder the program may not write; false where the test may not
    // mount one.
    bool MountReadOnly(const std::string& folder) {
        std::filesystem::create_directories(folder);
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
        fMounted.push_back(folder);
        return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    void Unmount(const std::string& folder) {
        ::umount2(folder.c_str(), MNT_DETACH);
        std::erase(fMounted, folder);
    }

    // Runs the program to its end, however long a large file takes; its exit status, or -1.
    int RunToEnd(const std::vector<std::string>& args) {
        ScopedEnv common("TOLLVANE_COMMON_APPDATA", dir.Path("common").c_str());
        auto child = TChildProcess::Start(Program(), args, dir.Path("start"));
        const int code = child.Wait(600000);
        if (!child.Ended()) {
            ::kill(child.Pid(), SIGKILL);
            return -1;
        }
        return code;
    }

    // How long a job over a file of `items` items may take to come to the moment a test kills it
    // at before it counts as hung: a tenth of a second an item, two minutes at least. A guard
    // against a hang, not a measure of speed: several times what the test build takes on a
    // machine loaded well beyond its cores (more than 27 ms an item was seen at load 19 on 8).
    static std::chrono::seconds HangGuard(int items) {
        return std::max(std::chrono::seconds(120), std::chrono::seconds(items / 10));
    }

    // Starts the program and kills it once `moment` holds, asked after every millisecond or two the
    // program runs. True when it was killed; false when it ended first, or did not come to the
    // moment within `hangGuard` (then it is killed too). The program stands stopped (SIGSTOP) while
    // the moment is asked and is killed as it stands, so the state seen is the state killed: on a
    // machine busier than its cores a look may otherwise last longer than the job needs to run on
    // past the moment, or to its end. The looks read the company through one connection.
    bool RunAndKill(const std::vector<std::string>& args, const std::function<bool()>& moment,
                    std::chrono::seconds hangGuard = HangGuard(0)) {
        ScopedEnv common("TOLLVANE_COMMON_APPDATA", dir.Path("common").c_str());
        auto child = TChildProcess::Start(Program(), args, dir.Path("start"));
        const TCompanyReader reader(*this);
        const auto until = std::chrono::steady_clock::now() + hangGuard;
        while (std::chrono::steady_clock::now() < until) {
            if (!Stopped(child)) return false;
            if (moment()) {
                ::kill(child.Pid(), SIGKILL);
                child.Wait(60000);
                return true;
            }
            ::kill(child.Pid(), SIGCONT);
            child.Wait(2);  // runs on for one to two milliseconds (a wait of one may not wait at all)
            if (child.Ended()) return false;
        }
        ::kill(child.Pid(), SIGKILL);
        child.Wait(60000);
        return false;
    }

    // Writes a file below the settings root, as an operator or another program puts it there.
    std::string Put(const std::string& relative, const std::string& content) {
        return dir.Write("common/Brismark/Tollvane/default/" + relative, content);
    }

    // The folders mounted for the test, unmounted at its end.
    std::vector<std::string> fMounted;

    // One value of the company's database read beside the program (NULL and failures read "").
    std::string Query(const std::string& sql) const {
        const std::vector<std::string> values = Read(sql, 1);
        return values.empty() ? "" : values.front();
    }
    // The first column of every row `sql` gives (NULL reads ""; none when it fails).
    std::vector<std::string> Values(const std::string& sql) const { return Read(sql, SIZE_MAX); }
    int Count(const std::string& sql) const {
        const std::string text = Query(sql);
        return text.empty() ? 0 : std::stoi(text);
    }

    // The names of the entries of a folder below the settings root, hidden ones included.
    std::vector<std::string> Entries(const std::string& folder) const {
        std::vector<std::string> names;
        if (std::filesystem::is_directory(Root(folder)))
            for (const auto& entry : std::filesystem::directory_iterator(Root(folder)))
                names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Those names that are hidden work files of the program (".~tv...").
    std::vector<std::string> Hidden(const std::string& folder) const {
        std::vector<std::string> hidden;
        for (const std::string& name : Entries(folder))
            if (name.starts_with(".~tv")) hidden.push_back(name);
        return hidden;
    }

    // The value of a settings key as the settings file holds it ("" when absent).
    std::string Setting(const std::string& section, const std::string& key) const {
        if (!std::filesystem::exists(Root("tollvane.ini"))) return "";
        const std::string ini = dir.Read(Root("tollvane.ini"));
        const size_t at = ini.find("[" + section + "]");
        if (at == std::string::npos) return "";
        const size_t end = ini.find("\r\n[", at + 1);
        const size_t line = ini.find("\r\n" + key + "=", at);
        if (line == std::string::npos || line > end) return "";
        const size_t start = line + 2 + key.size() + 1;
        return ini.substr(start, ini.find("\r\n", start) - start);
    }
    // Sets a key of a section the provisioning run wrote.
    void Set(const std::string& section, const std::string& key, const std::string& value) {
        std::string ini = dir.Read(Root("tollvane.ini"));
        const size_t at = ini.find("[" + section + "]");
        ASSERT_NE(at, std::string::npos) << section;
        const size_t line = ini.find("\r\n" + key + "=", at);
        ASSERT_NE(line, std::string::npos) << section << "." << key;
        const size_t start = line + 2 + key.size() + 1;
        ini.replace(start, ini.find("\r\n", start) - start, value);
        dir.Write("common/Brismark/Tollvane/default/tollvane.ini", ini);
    }

private:
    // The company opened to read (the program writes it in WAL mode, so a reader holds up no
    // writer); null when it cannot be opened. A read that meets a lock waits at most `busyMs`.
    sqlite3* OpenCompany(int busyMs) const {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((Company() + "/company.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            sqlite3_close_v2(db);
            return nullptr;
        }
        sqlite3_busy_timeout(db, busyMs);
        return db;
    }
    // The first column of at most `most` rows of `sql`.
    std::vector<std::string> Read(const std::string& sql, size_t most) const {
        if (fReader) return ReadWith(fReader, sql, most);
        sqlite3* db = OpenCompany(5000);
        std::vector<std::string> values = db ? ReadWith(db, sql, most) : std::vector<std::string>{};
        sqlite3_close_v2(db);
        return values;
    }
    static std::vector<std::string> ReadWith(sqlite3* db, const std::string& sql, size_t most) {
        std::vector<std::string> values;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
            while (values.size() < most && sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(st, 0);
                values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        sqlite3_finalize(st);
        return values;
    }

    // The connection every Query of a RunAndKill reads through, its schema read once rather than at
    // every look. Its reads wait briefly for a lock: the program holding it is stopped, and a look
    // that finds no answer is asked again once the program has run on.
    class TCompanyReader {
    public:
        explicit TCompanyReader(CrashFixture& fixture) : fFixture(fixture) {
            fFixture.fReader = fFixture.OpenCompany(50);
        }
        ~TCompanyReader() {
            sqlite3_close_v2(fFixture.fReader);
            fFixture.fReader = nullptr;
        }
        TCompanyReader(const TCompanyReader&) = delete;
        TCompanyReader& operator=(const TCompanyReader&) = delete;

    private:
        CrashFixture& fFixture;
    };

    // Stops the child and waits until all its threads stand still: true; false when it has ended
    // (then it is reaped).
    static bool Stopped(TChildProcess& child) {
        if (::kill(child.Pid(), SIGSTOP) != 0) return false;
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(child.Pid()), &info, WSTOPPED | WEXITED | WNOWAIT) != 0)
            if (errno != EINTR) return false;
        if (info.si_code == CLD_STOPPED) return true;
        child.Wait(0);
        return false;
    }

    sqlite3* fReader = nullptr;
};

}  // namespace tv::test
