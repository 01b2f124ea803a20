#include "core/job_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <thread>

#include "core/core_messages.h"
#include "core/settings_root.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/rtl_messages.h"

namespace tv {
namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(50);

// The paths this process holds, with the descriptor holding each (nested holds of a path add
// nothing: the outer hold decides).
std::map<std::string, int>& HeldPaths() {
    static std::map<std::string, int> held;
    static pid_t owner = ::getpid();
    // A child made by fork holds none of its parent's locks.
    if (owner != ::getpid()) {
        held.clear();
        owner = ::getpid();
    }
    return held;
}

int OpenForLock(const std::string& path) {
    if (DirectoryExists(path)) return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// The holder's line in its lock file, for whoever waits.
void WriteHolder(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const std::string text =
        Format(kJobLockHolder, {std::to_string(::getpid()),
                                FormatDateTime("yyyy-mm-dd hh:nn:ss", Now(), TFormatSettings())}) +
        "\n";
    if (::ftruncate(fd, 0) == 0) {
        // What the holder writes only informs: a failure takes nothing from the lock.
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    }
}

}  // namespace

TJobLock::TJobLock(std::string path) : fPath(std::move(path)) {}

TJobLock::~TJobLock() {
    Release();
}

bool TJobLock::Acquire(std::chrono::milliseconds patience,
                       const std::function<void(const std::string& holder)>& onWait,
                       const std::function<void()>& betweenTries) {
    if (Held()) return true;
    CheckFileName(fPath);
    if (HeldPaths().contains(fPath)) {
        fNested = true;
        return true;
    }
    const int fd = OpenForLock(fPath);
    if (fd < 0) throw EInOutError(FileErrorText(kCannotLockFile, fPath, errno));
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool told = false;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(fd);
            throw EInOutError(FileErrorText(kCannotLockFile, fPath, error));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return false;
        }
        if (!told && onWait) onWait(Holder(fPath));
        told = true;
        if (betweenTries) betweenTries();
        std::this_thread::sleep_for(kRetryPause);
    }
    fFd = fd;
    HeldPaths().emplace(fPath, fd);
    WriteHolder(fd);
    return true;
}

void TJobLock::Release() {
    if (fNested) {
        fNested = false;
        return;
    }
    if (fFd < 0) return;
    HeldPaths().erase(fPath);
    // The file stays: removing it would let a waiter lock a file no longer named, while a third
    // process locks a new one of the same name.
    ::close(fFd);  // closing the descriptor lets the lock go
    fFd = -1;
}

std::string TJobLock::Holder(const std::string& path) {
    if (!FileExists(path)) return "";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    char buffer[128];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    std::string text(buffer, n > 0 ? static_cast<size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::chrono::milliseconds JobWaitLimit() {
    const char* value = std::getenv(std::string(kJobWaitVariable).c_str());
    const int seconds = value && *value ? StrToIntDef(value, kDefaultJobWaitSeconds) : kDefaultJobWaitSeconds;
    return std::chrono::seconds(seconds < 0 ? 0 : seconds);
}

std::string InstanceJobLockFile() {
    return GetPrefsRoot() + std::string(kJobLockFileName);
}

bool JobLockHeld(const std::string& path) {
    return HeldPaths().contains(path);
}

void ReleaseHeldJobLocks() noexcept {
    for (const auto& [path, fd] : HeldPaths()) ::flock(fd, LOCK_UN);
}

}  // namespace tv
