#pragma once
// A lock held by another process for as long as the test needs: a child process takes it and keeps
// it until the holder is released or destroyed.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "core/job_lock.h"

namespace tv::test {

class TOtherProcessLock {
public:
    // Returns once the child holds the lock of `path`, or has given up after `patience`.
    explicit TOtherProcessLock(const std::string& path,
                               std::chrono::milliseconds patience = std::chrono::seconds(10)) {
        int held[2], release[2];
        if (::pipe(held) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(held[0]);
            ::close(release[1]);
            TJobLock lock(path);
            const bool got = lock.Acquire(patience);
            [[maybe_unused]] ssize_t n = ::write(held[1], got ? "1" : "0", 1);
            char c;
            n = ::read(release[0], &c, 1);  // until the test releases it or ends
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(release[0]);
        release_ = release[1];
        char c = '0';
        held_ = ::read(held[0], &c, 1) == 1 && c == '1';
        ::close(held[0]);
    }
    ~TOtherProcessLock() { Release(); }
    TOtherProcessLock(const TOtherProcessLock&) = delete;
    TOtherProcessLock& operator=(const TOtherProcessLock&) = delete;

    bool Held() const { return held_; }
    int Pid() const { return pid_; }
    void Release() {
        if (release_ < 0) return;
        ::close(release_);
        release_ = -1;
        int status;
        ::waitpid(pid_, &status, 0);
    }

private:
    int pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

}  // namespace tv::test
