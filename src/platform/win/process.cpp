/*
 * Starts child programs with posix_spawn in a new session, with standard input and output on
 * /dev/null, descriptors from 3 up closed, all signals unblocked and common ones reset to default.
 * TChildProcess tracks one child. Wait polls waitpid, sleeping on a pidfd when the kernel gives
 * one and in steps of at most 10 ms otherwise, and caches the exit code once collected. Moving
 * hands over pid and pidfd and empties the source. Releasing a child that still runs leaves a
 * detached thread to reap it.
 */
#include "platform/win/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/win/win_messages.h"

extern char** environ;

namespace tv {
namespace {

// Returns -1 when the syscall is not compiled in or fails; Wait then falls back to timed sleeps.
int OpenPidFd(int pid) {
#ifdef SYS_pidfd_open
    long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return static_cast<int>(fd);
    }
#endif
    return -1;
}

// A child killed by signal 9 gives 137. A status that is neither an exit nor a signal counts as
// still running.
int DecodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return STILL_ACTIVE;
}

// Owns the spawn structures for the length of one start.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

[[noreturn]] void StartFailed(const std::string& program, int error) {
    throw EProcessError(FileErrorText(kCannotStartProgram, program, error));
}

}  // namespace

// Splits on spaces, tabs and line breaks. Single or double quotes group text, blanks included, and
// are dropped; there are no escapes. Example: a "b c" '' gives a, b c and an empty argument,
// because a quote alone marks an argument as present.
std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;
    char quote = 0;
    for (char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                current += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inArgument = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inArgument) args.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The last argument has no trailing blank to end it.
    if (inArgument) args.push_back(std::move(current));
    return args;
}

TChildProcess TChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& workingFolder) {
    // An empty program is reported as ENOENT without trying to spawn.
    if (program.empty()) StartFailed(program, ENOENT);
    // The child changes its folder before it loads the program, so a relative path is fixed first.
    std::string path = program;
    // A name without a slash is searched on PATH by posix_spawnp. A path with one is used directly
    // and made absolute when relative.
    bool searchPath = program.find('/') == std::string::npos;
    if (!searchPath && program[0] != '/') path = IncludeTrailingPathDelimiter(GetCurrentDir()) + program;

    SpawnSetup s;
    int rc = 0;
    // Each step runs only while rc is 0, so StartFailed reports the error number of the first step
    // that failed.
    if (!workingFolder.empty()) rc = posix_spawn_file_actions_addchdir_np(&s.actions, workingFolder.c_str());
    if (rc == 0) rc = posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
    if (rc == 0) rc = posix_spawn_file_actions_addopen(&s.actions, 1, "/dev/null", O_WRONLY, 0);
    if (rc == 0) rc = posix_spawn_file_actions_addopen(&s.actions, 2, "/dev/null", O_WRONLY, 0);
    if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&s.actions, 3);
    sigset_t mask, defaults;
    // The empty mask unblocks every signal in the child, and the listed signals get default
    // handling so that this process's handlers or ignores do not carry over.
    sigemptyset(&mask);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&defaults, sig);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&s.attr, &mask);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&s.attr, &defaults);
    if (rc == 0)
        rc = posix_spawnattr_setflags(&s.attr,
                                      POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (rc != 0) StartFailed(program, rc);

    std::vector<char*> argv;
    // argv[0] is the program as given, not the resolved path.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    rc = searchPath ? posix_spawnp(&pid, path.c_str(), &s.actions, &s.attr, argv.data(), environ)
                    : posix_spawn(&pid, path.c_str(), &s.actions, &s.attr, argv.data(), environ);
    if (rc != 0) StartFailed(program, rc);
    return TChildProcess(pid);
}

TChildProcess::TChildProcess(int pid) : pid_(pid), pidfd_(OpenPidFd(pid)) {}

// The source is left with pid -1 and no pidfd, so its destructor releases nothing.
TChildProcess::TChildProcess(TChildProcess&& other) noexcept
    : pid_(other.pid_), pidfd_(other.pidfd_), ended_(other.ended_), exitCode_(other.exitCode_) {
    other.pid_ = -1;
    other.pidfd_ = -1;
}

TChildProcess& TChildProcess::operator=(TChildProcess&& other) noexcept {
    if (this != &other) {
        // The current child is released first, which starts a reaper thread if it still runs.
        Release();
        pid_ = other.pid_;
        pidfd_ = other.pidfd_;
        ended_ = other.ended_;
        exitCode_ = other.exitCode_;
        other.pid_ = -1;
        other.pidfd_ = -1;
    }
    return *this;
}

TChildProcess::~TChildProcess() {
    Release();
}

// A running child gets a detached thread that blocks in waitpid so the child does not stay a
// zombie, then closes the pidfd; an ended child only has its pidfd closed.
void TChildProcess::Release() {
    if (pid_ > 0 && !ended_) {
        // Still running: someone has to collect its exit status when it ends.
        int pid = pid_;
        int pidfd = pidfd_;
        std::thread([pid, pidfd] {
            int status;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (pidfd >= 0) ::close(pidfd);
        }).detach();
    } else if (pidfd_ >= 0) {
        ::close(pidfd_);
    }
    pid_ = -1;
    pidfd_ = -1;
}

// After the end, or with no child, it returns the cached code. timeoutMs below 0 waits without
// limit, and 0 checks once; otherwise it returns STILL_ACTIVE when the deadline passes.
int TChildProcess::Wait(int timeoutMs) {
    if (ended_ || pid_ <= 0) return exitCode_;
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    // Returns -1 for an unlimited wait and 0 once the deadline is reached.
    auto remaining = [&] {
        if (timeoutMs < 0) return -1;
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return ms > 0 ? static_cast<int>(ms) : 0;
    };
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            ended_ = true;
            exitCode_ = DecodeStatus(status);
            return exitCode_;
        }
        // EINTR only retries; any other waitpid failure raises EProcessError.
        if (r < 0 && errno != EINTR)
            throw EProcessError(Format(kCannotReadExitCode, {static_cast<int>(pid_)}) +
                                SysErrorMessage(errno));
        int left = remaining();
        if (left == 0) return STILL_ACTIVE;
        if (pidfd_ >= 0) {
            // The pidfd becomes readable when the child ends, so the poll wakes at the exit. Its
            // result is ignored because the loop checks waitpid again.
            pollfd p{pidfd_, POLLIN, 0};
            ::poll(&p, 1, left);
        } else {
            // Without a pidfd it sleeps in slices of at most 10 ms; with 25 ms left it sleeps 10,
            // 10, then 5.
            std::this_thread::sleep_for(std::chrono::milliseconds(left < 0 || left > 10 ? 10 : left));
        }
    }
}

}  // namespace tv
