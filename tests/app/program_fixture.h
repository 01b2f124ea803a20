#pragma once
// A test of the program as a process: an installation of its own in a temporary folder (the
// program under its real name with its tables and logging set-up), a start folder, and a settings
// root in the test's own common application-data folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tv::test {

// What a run of the program left: its exit status and what it wrote.
struct TRunOutput {
    int Status = -1;  // the exit status; -1 when the program did not end by itself
    std::string Out;
    std::string Err;
};

// Whether a file was opened while this object lived, by anyone: an executable is opened when a
// process is started from it, so a test sees that the program started a helper (its updater) even
// when the program killed it again before it did anything. The program starts its helpers with
// posix_spawn, which returns once the helper's file is opened, so once the program has ended every
// start it made is seen here; no wait is needed.
class TFileOpens {
public:
    explicit TFileOpens(const std::string& path) : fNotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fNotify < 0 || ::inotify_add_watch(fNotify, path.c_str(), IN_OPEN) < 0)
            ADD_FAILURE() << "cannot watch " << path << ": " << std::strerror(errno);
    }
    ~TFileOpens() {
        if (fNotify >= 0) ::close(fNotify);
    }
    TFileOpens(const TFileOpens&) = delete;
    TFileOpens& operator=(const TFileOpens&) = delete;

    // How many opens were seen since the last call.
    int Count() {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; fNotify >= 0 && (n = ::read(fNotify, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN) ++opens;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    const int fNotify;
};

class ProgramFixture : public ::testing::Test {
protected:
    // `program`: the executable installed as "prog/tollvane".
    explicit ProgramFixture(std::string program) : program_(std::move(program)) {}

    void SetUp() override {
        namespace fs = std::filesystem;
        fs::create_directories(dir.Path("prog/tables"));
        fs::copy_file(program_, Program());
        fs::copy_file(TV_OOI_TABLE, dir.Path("prog/tables/ooi.table"));
        fs::copy_file(std::string(TV_SOURCE_DIR) + "/data/log4d.props", dir.Path("prog/log4d.props"));
        dir.MakeFolder("start");
    }
    std::string Program() const { return dir.Path("prog/tollvane"); }
    std::string Root(const std::string& relative = "") const {
        return dir.Path("common/Brismark/Tollvane/default/") + relative;
    }
    std::string Log() const {
        return std::filesystem::exists(Root("logs/log.txt")) ? dir.Read(Root("logs/log.txt")) : "";
    }

    // Runs the program in the start folder; its exit status, or -1 when it did not end by itself.
    int Run(const std::vector<std::string>& args) {
        ScopedEnv common("TOLLVANE_COMMON_APPDATA", dir.Path("common").c_str());
        auto child = TChildProcess::Start(Program(), args, dir.Path("start"));
        int code = child.Wait(60000);
        if (!child.Ended()) {
            ::kill(child.Pid(), SIGKILL);
            return -1;
        }
        return code;
    }

    // Runs the program in the start folder with standard output on a pipe and standard error on a
    // pipe or, with `errorOnTerminal`, on a pseudo-terminal; collects both until it ends.
    TRunOutput Capture(const std::vector<std::string>& args, bool errorOnTerminal = false) {
        ScopedEnv common("TOLLVANE_COMMON_APPDATA", dir.Path("common").c_str());
        TRunOutput result;
        int out[2], err[2];
        if (::pipe(out) != 0) return result;
        if (errorOnTerminal) {
            err[0] = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (err[0] < 0 || ::grantpt(err[0]) != 0 || ::unlockpt(err[0]) != 0) return result;
            err[1] = ::open(::ptsname(err[0]), O_RDWR | O_NOCTTY);
        } else if (::pipe(err) != 0) {
            return result;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        const pid_t pid = Spawn(args, actions);
        ::close(out[1]);
        ::close(err[1]);
        if (pid > 0) {
            // Read both until each is closed (a terminal's end reads as an error), 60 s at most.
            pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
            std::string* into[2] = {&result.Out, &result.Err};
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while ((fds[0].fd >= 0 || fds[1].fd >= 0) && std::chrono::steady_clock::now() < until) {
                if (::poll(fds, 2, 1000) <= 0) continue;
                for (int i = 0; i < 2; ++i) {
                    if (fds[i].fd < 0 || !fds[i].revents) continue;
                    char buffer[4096];
                    const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                    if (n > 0)
                        into[i]->append(buffer, size_t(n));
                    else
                        fds[i].fd = -1;
                }
            }
            int status = 0;
            if (fds[0].fd >= 0 || fds[1].fd >= 0) ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            if (WIFEXITED(status) && fds[0].fd < 0 && fds[1].fd < 0) result.Status = WEXITSTATUS(status);
        }
        ::close(out[0]);
        ::close(err[0]);
        return result;
    }

    // Starts the program in the start folder, `actions` (its redirections, destroyed here) applied;
    // its process number, or -1.
    pid_t Spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t& actions) {
        const std::string start = dir.Path("start");
        posix_spawn_file_actions_addchdir_np(&actions, start.c_str());
        const std::string program = Program();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    TempDir dir;

private:
    std::string program_;
};

}  // namespace tv::test
