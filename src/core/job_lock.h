#pragma once
// One job at a time across processes. A job holds its instance's lock, a file lock on "job.lock" in
// the settings root, from its start to its end; a second process's job waits for it, saying so in
// the log, up to a limit, and then does not run (exit status 3). A rule run holds its rule's folder
// the same way, so that two instances sharing a rule folder never move one work folder's files at
// once.
//
// The lock is the system's flock: it belongs to the open file, so a process that ends in any way,
// killed included, lets it go. Within one process a second hold of a path already held is granted
// at once (the outer hold decides).
//
// Who relies on it: whatever a job must do without another process of the instance working in
// between (giving back a running number it took, say) asks JobLockHeld() for the settings root.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace tv {

inline constexpr std::string_view kJobLockFileName = "job.lock";
// The environment variable that sets how long a job waits for another, in seconds.
inline constexpr std::string_view kJobWaitVariable = "TOLLVANE_JOB_WAIT";
inline constexpr int kDefaultJobWaitSeconds = 600;

class TJobLock {
public:
    // A lock on `path`: a folder is locked itself; any other path names the lock file, made when
    // missing, into which the holder writes who it is.
    explicit TJobLock(std::string path);
    ~TJobLock();
    TJobLock(const TJobLock&) = delete;
    TJobLock& operator=(const TJobLock&) = delete;

    // Takes the lock. While another process holds it, `onWait` is told once who holds it, then the
    // lock is tried again every 50 ms, `betweenTries` called before each, until `patience` has
    // passed. True when held, false when the wait ran out. Raises EInOutError with the reason when
    // the lock file cannot be made or the lock cannot be taken at all.
    bool Acquire(std::chrono::milliseconds patience,
                 const std::function<void(const std::string& holder)>& onWait = {},
                 const std::function<void()>& betweenTries = {});
    void Release();
    bool Held() const { return fFd >= 0 || fNested; }
    const std::string& Path() const { return fPath; }

    // Who holds the lock of `path`, as its holder wrote it ("process 4711 since 2026-12-12
    // 12:00:00"); "" when unknown (a folder, or nothing written).
    static std::string Holder(const std::string& path);

private:
    std::string fPath;
    int fFd = -1;
    bool fNested = false;
};

// How long a job waits for another job of its instance: $TOLLVANE_JOB_WAIT seconds (0: not at all),
// else kDefaultJobWaitSeconds.
std::chrono::milliseconds JobWaitLimit();

// The instance's lock file: "job.lock" in the settings root.
std::string InstanceJobLockFile();

// True while this process holds the lock of `path` (InstanceJobLockFile() for the running job).
bool JobLockHeld(const std::string& path);

// Lets go of every lock this process holds, for a process about to end by a signal: a job waiting
// for it starts at once, as it would after the end. Nothing else may follow but that end.
void ReleaseHeldJobLocks() noexcept;

}  // namespace tv
