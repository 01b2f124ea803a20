// The program stopped by a real SIGTERM or SIGINT, as systemd stops a nightly run or an operator
// presses Ctrl+C: it ends by that very signal (a shell sees 143 or 130), naming it in the log and on
// standard error, and leaves its work as a kill would, which the next run finishes with every
// record once.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/crash/crash_fixture.h"
#include "tests/support/customers_file.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// How a stopped run ended: the signal that ended it (0: it exited, with `exitCode`), and what it
// wrote to standard error.
struct TStopped {
    int signal = 0;
    int exitCode = -1;
    std::string err;
};

class StopSignalTest : public test::CrashFixture {
protected:
    // Starts the program, sends `signal` once `moment` holds, and waits for its end.
    TStopped RunAndStop(const std::vector<std::string>& args, int signal,
                        const std::function<bool()>& moment) {
        test::ScopedEnv common("TOLLVANE_COMMON_APPDATA", dir.Path("common").c_str());
        const std::string errFile = dir.Path("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const pid_t pid = Spawn(args, actions);
        TStopped stopped;
        if (pid < 0) return stopped;
        int status = 0;
        auto ended = [&] { return ::waitpid(pid, &status, WNOHANG) == pid; };
        bool done = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done && std::chrono::steady_clock::now() < until) {
            if (moment()) break;
            done = ended();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(done) << "the job ended before the moment came";
        if (!done) {
            ::kill(pid, signal);
            // The stop comes at the next record or statement: seconds at most, even on a busy machine.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!(done = ended()) && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_TRUE(done) << "still running 30 s after the signal";
            if (!done) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
        }
        if (WIFSIGNALED(status)) stopped.signal = WTERMSIG(status);
        if (WIFEXITED(status)) stopped.exitCode = WEXITSTATUS(status);
        stopped.err = dir.Read(errFile);
        return stopped;
    }
    int FileCustomers() const { return Count("SELECT count(*) FROM kund WHERE namn LIKE 'Stop %'"); }
};

constexpr int kCustomers = 3000;
constexpr const char* kJobStopped = "Jobbet stoppades av signalen ";

TEST_F(StopSignalTest, SigtermStopsAnImportAtARecordAndTheRerunMakesEachRecordOnce) {
    Install("");
    dir.Write("common/Brismark/Tollvane/default/import/obehandlade/kunder.xml",
              test::CustomersFile("S-", "Stop", kCustomers));
    const TStopped stopped = RunAndStop({"/import"}, SIGTERM, [&] { return FileCustomers() > 0; });
    EXPECT_EQ(stopped.signal, SIGTERM) << "exit " << stopped.exitCode << "\n" << stopped.err;
    const std::string line = std::string(kJobStopped) + "SIGTERM";
    EXPECT_NE(stopped.err.find(line), std::string::npos) << stopped.err;
    EXPECT_NE(Log().find(line), std::string::npos) << Log();
    // Left as a kill leaves it: the file waits for the next run, which is not held off.
    EXPECT_TRUE(fs::exists(Root("import/obehandlade/kunder.xml")));
    EXPECT_LT(FileCustomers(), kCustomers);

    test::ScopedEnv noWait("TOLLVANE_JOB_WAIT", "0");
    EXPECT_EQ(RunToEnd({"/import"}), 0) << Log();
    EXPECT_EQ(FileCustomers(), kCustomers);
    EXPECT_EQ(Count("SELECT count(DISTINCT namn) FROM kund WHERE namn LIKE 'Stop %'"), kCustomers);
    EXPECT_TRUE(fs::exists(Root("import/behandlade/kunder.xml")));
}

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
