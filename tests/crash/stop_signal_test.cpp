// The program stopped by a real SIGTERM or SIGINT, as systemd stops a nightly run or an operator
// presses Ctrl+C: it ends by that very signal (a shell sees 143 or 130), naming it in the log and on
// standard error, and leaves its work as a kill would, which the next run finishes with every
// record once. The stop comes at the job's next step: the test holds the program still at the
// moment it signals and measures how far it went on afterwards (records stored, bytes of its file
// read), never how long it took.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/crash/crash_fixture.h"
#include "tests/support/customers_file.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// How a stopped run ended: the signal that ended it (0: it exited, with `exitCode`), what it wrote
// to standard error, and how far its progress rose after the signal (-1: never signalled).
struct TStopped {
    int signal = 0;
    int exitCode = -1;
    std::string err;
    int64_t wentOn = -1;
};

// How far a program has read the file it holds open as `file` (its descriptor's position); -1 when
// it holds no such file.
int64_t ReadPosition(pid_t pid, const std::string& file) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator(proc + "/fd", ec)) {
        std::error_code link;
        if (fs::read_symlink(fd.path(), link) != file) continue;
        std::ifstream info(proc + "/fdinfo/" + fd.path().filename().string());
        std::string key;
        for (int64_t value = 0; info >> key >> value;)
            if (key == "pos:") return value;
    }
    return -1;
}

class StopSignalTest : public test::CrashFixture {
protected:
    // Starts the program and holds it still (SIGSTOP) now and then to ask `moment` of the state it
    // stands in; once that holds, asks `progress`, sends `signal` and lets it go on. Until it ends
    // it is held still again now and then, and `progress` asked: `wentOn` is its greatest rise.
    TStopped RunAndStop(
        const std::vector<std::string>& args, int signal, const std::function<bool()>& moment,
        const std::function<int64_t()>& progress = [] { return int64_t{0}; }) {
        test::ScopedEnv common("TOLLVANE_COMMON_APPDATA", dir.Path("common").c_str());
        const std::string errFile = dir.Path("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        TStopped stopped;
        fPid = Spawn(args, actions);
        if (fPid < 0) return stopped;
        fPidfd = static_cast<int>(::syscall(SYS_pidfd_open, fPid, 0));
        // A guard against a hang, not a measure: the promise is checked by progress.
        const auto until = std::chrono::steady_clock::now() + HangGuard(0);
        int64_t atSignal = 0;
        while (std::chrono::steady_clock::now() < until && Halt()) {
            if (stopped.wentOn < 0 && moment()) {
                atSignal = progress();
                stopped.wentOn = 0;
                ::kill(fPid, signal);
            } else if (stopped.wentOn >= 0) {
                stopped.wentOn = std::max(stopped.wentOn, progress() - atSignal);
            }
            ::kill(fPid, SIGCONT);
            RunOnBriefly();
        }
        EXPECT_GE(stopped.wentOn, 0) << "the job ended before the moment came";
        if (!fEnded) {
            ADD_FAILURE() << "still running after the hang guard";
            ::kill(fPid, SIGKILL);
            ::waitpid(fPid, &fStatus, 0);
        }
        ::close(fPidfd);
        if (WIFSIGNALED(fStatus)) stopped.signal = WTERMSIG(fStatus);
        if (WIFEXITED(fStatus)) stopped.exitCode = WEXITSTATUS(fStatus);
        stopped.err = dir.Read(errFile);
        return stopped;
    }
    int FileCustomers() const { return Count("SELECT count(*) FROM kund WHERE namn LIKE 'Stop %'"); }
    int DistinctFileCustomers() const {
        return Count("SELECT count(DISTINCT namn) FROM kund WHERE namn LIKE 'Stop %'");
    }
    pid_t Pid() const { return fPid; }

private:
    // Holds the program still until all its threads stand: true; false once it has ended.
    bool Halt() {
        if (fEnded || ::kill(fPid, SIGSTOP) != 0) return false;
        while (::waitpid(fPid, &fStatus, WUNTRACED) < 0)
            if (errno != EINTR) return false;
        fEnded = !WIFSTOPPED(fStatus);
        return !fEnded;
    }
    // Lets the program run for a millisecond or two, or until it ends.
    void RunOnBriefly() const {
        pollfd end{fPidfd, POLLIN, 0};
        ::poll(&end, 1, 2);
    }

    pid_t fPid = -1;
    int fPidfd = -1;
    int fStatus = 0;
    bool fEnded = false;
};

constexpr const char* kJobStopped = "Jobbet stoppades av signalen ";
// The import commits at most this many records at once: a commit under way when the signal comes
// is finished, nothing after it.
constexpr int64_t kCommitRecords = 1000;

// A signal during the import of a file: while it writes records, or while it reads the file (a
// large one, which takes a while: the records come after).
struct StopRow {
    const char* name;
    int signal;
    bool whileReading;
    int customers;
    int paddingMb;  // a comment of this size before the records
};

const StopRow kStopRows[] = {
    {"SIGTERM while the records are written", SIGTERM, false, 3000, 0},
    {"SIGINT while the file is read", SIGINT, true, 300, 48},
};

class StopDuringImport : public StopSignalTest, public ::testing::WithParamInterface<StopRow> {};

TEST_P(StopDuringImport, TheJobStopsAtItsNextStepAndTheRerunMakesEachRecordOnce) {
    const StopRow& row = GetParam();
    Install("");
    std::string xml = test::CustomersFile("S-", "Stop", row.customers);
    xml.insert(xml.find("<quorvel>"), "<!--" + std::string(size_t(row.paddingMb) << 20, ' ') + "-->\r\n");
    const std::string file = dir.Write("common/Brismark/Tollvane/default/import/obehandlade/kunder.xml", xml);
    const auto size = static_cast<int64_t>(xml.size());
    const TStopped stopped = row.whileReading
                                 ? RunAndStop(
                                       {"/import"}, row.signal,
                                       [&] {
                                           const int64_t read = ReadPosition(Pid(), file);
                                           return read > 0 && read < size / 2;
                                       },
                                       [&] { return std::max<int64_t>(ReadPosition(Pid(), file), 0); })
                                 : RunAndStop(
                                       {"/import"}, row.signal, [&] { return FileCustomers() > 0; },
                                       [&] { return int64_t{FileCustomers()}; });
    EXPECT_EQ(stopped.signal, row.signal) << "exit " << stopped.exitCode << "\n" << stopped.err;
    const std::string line = std::string(kJobStopped) + (row.signal == SIGTERM ? "SIGTERM" : "SIGINT");
    EXPECT_NE(stopped.err.find(line), std::string::npos) << stopped.err;
    EXPECT_NE(Log().find(line), std::string::npos) << Log();
    if (row.whileReading) {
        // It read on no further than the piece it was at: the rest of the file stays unread.
        EXPECT_LE(stopped.wentOn, size / 10) << "bytes read after the signal";
        EXPECT_EQ(FileCustomers(), 0);
    } else {
        EXPECT_LE(stopped.wentOn, kCommitRecords) << "records stored after the signal";
        EXPECT_LT(FileCustomers(), row.customers);
    }
    // Left as a kill leaves it: the file waits for the next run, which is not held off.
    EXPECT_TRUE(fs::exists(Root("import/obehandlade/kunder.xml")));

    test::ScopedEnv noWait("TOLLVANE_JOB_WAIT", "0");
    EXPECT_EQ(RunToEnd({"/import"}), 0) << Log();
    EXPECT_EQ(FileCustomers(), row.customers);
    EXPECT_EQ(DistinctFileCustomers(), row.customers);
    EXPECT_TRUE(fs::exists(Root("import/behandlade/kunder.xml")));
}

INSTANTIATE_TEST_SUITE_P(Rows, StopDuringImport, ::testing::ValuesIn(kStopRows),
                         [](const ::testing::TestParamInfo<StopRow>& info) {
                             return test::RowName(info.param.name);
                         });

TEST_F(StopSignalTest, SigintStopsAScriptThatLoopsWithoutCallingAnything) {
    Install("");
    const std::string script = dir.Write("jobs/loop.pas",
                                         "var I: Integer;\nbegin\n  GFXSetFileName('slingan');\n"
                                         "  while True do I := I + 1;\nend.\n");
    const TStopped stopped = RunAndStop({"/runscript", script}, SIGINT,
                                        [&] { return Log().find("slingan") != std::string::npos; });
    EXPECT_EQ(stopped.signal, SIGINT) << "exit " << stopped.exitCode << "\n" << stopped.err;
    const std::string line = std::string(kJobStopped) + "SIGINT";
    EXPECT_NE(stopped.err.find(line), std::string::npos) << stopped.err;
    EXPECT_NE(Log().find(line), std::string::npos) << Log();
}

}  // namespace
}  // namespace tv
