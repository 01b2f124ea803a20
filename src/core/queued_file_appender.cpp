/*
 * Log lines are formatted on the thread that logs and added to a shared pending buffer. A writer
 * thread, started by the first append, waits one interval after the first queued line and then
 * calls Flush. Flush swaps the pending buffer out under fWriteMutex, so batches reach WriteBatch
 * one at a time and in order while append keeps queueing. WriteBatch holds the lock file across
 * reopening a rotated file, the write, the size check and Rotate, so processes that share the log
 * do not interleave their batches. A static registry of live appenders lets FlushLogFiles flush
 * them all, and close removes its appender from it before the last flush.
 */
#include "core/queued_file_appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <log4cplus/helpers/loglog.h>
#include <log4cplus/helpers/property.h>
#include <log4cplus/spi/factory.h>
#include <log4cplus/spi/loggingevent.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "platform/rtl/ascii_case.h"
#include "platform/rtl/files.h"
#include "platform/rtl/rtl_messages.h"

namespace tv {
namespace {

// What log4cplus's rolling file appender takes when nothing is said, and the least it allows.
constexpr long long kDefaultMaxFileSize = 10 * 1024 * 1024;
// 200 KiB, or 204800 bytes: ParseFileSize raises any smaller size, or any size it cannot parse, to
// this.
constexpr long long kLeastMaxFileSize = 200 * 1024;

// The appenders alive. Never destroyed: log4cplus closes its appenders at the process's end, after
// the statics of this file would be gone.
std::mutex& RegistryMutex() {
    // Built on first use, so an appender made during another file's static initialisation still
    // finds it ready.
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::set<TQueuedFileAppender*>& Registry() {
    static auto* appenders = new std::set<TQueuedFileAppender*>;
    return *appenders;
}

// "8MB", "500KB" or a number of bytes.
long long ParseFileSize(const std::string& text) {
    // An empty text means the 10 MiB default. Otherwise atoll reads the leading digits, and a MB
    // or KB suffix in any letter case scales them: "8MB" gives 8 × 1048576 = 8388608, "100kb"
    // gives 102400, which is raised to 204800, and "abc" gives 0, which is raised as well.
    if (text.empty()) return kDefaultMaxFileSize;
    long long size = std::atoll(text.c_str());
    const std::string upper = AsciiUpperText(text);
    if (upper.ends_with("MB"))
        size *= 1024 * 1024;
    else if (upper.ends_with("KB"))
        size *= 1024;
    return size < kLeastMaxFileSize ? kLeastMaxFileSize : size;
}

// A zeroed flock has l_start and l_len 0, which covers the lock file from its start to any end.
// F_SETLKW blocks until the lock is granted, or releases it for F_UNLCK. An interrupting signal
// retries the call, and any other failure returns with no lock held.
void LockWhole(int fd, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    while (::fcntl(fd, F_SETLKW, &range) < 0 && errno == EINTR) {
    }
}

}  // namespace

TQueuedFileAppender::TQueuedFileAppender(const log4cplus::helpers::Properties& properties)
    : TQueuedFileAppender(properties, false) {}

TQueuedRollingFileAppender::TQueuedRollingFileAppender(const log4cplus::helpers::Properties& properties)
    : TQueuedFileAppender(properties, true) {}

// The file is opened under the lock file when one is used, so an Append=false truncation does not
// cut into another process's batch. Without File, no descriptor is opened and WriteBatch drops
// every batch.
TQueuedFileAppender::TQueuedFileAppender(const log4cplus::helpers::Properties& properties, bool rolling)
    : log4cplus::Appender(properties) {
    fFileName = properties.getProperty(LOG4CPLUS_TEXT("File"));
    bool append = true, createDirs = false, useLockFile = false;
    properties.getBool(append, LOG4CPLUS_TEXT("Append"));
    properties.getBool(createDirs, LOG4CPLUS_TEXT("CreateDirs"));
    properties.getBool(useLockFile, LOG4CPLUS_TEXT("UseLockFile"));
    if (rolling) {
        fMaxFileSize = ParseFileSize(properties.getProperty(LOG4CPLUS_TEXT("MaxFileSize")));
        properties.getInt(fMaxBackupIndex, LOG4CPLUS_TEXT("MaxBackupIndex"));
        // MaxBackupIndex keeps the default of 1 when absent. A negative value becomes 0, and
        // Rotate then truncates the file in place.
        if (fMaxBackupIndex < 0) fMaxBackupIndex = 0;
    }
    if (createDirs && !fFileName.empty()) {
        try {
            ForceDirectories(ExtractFileDir(fFileName));
        } catch (const std::exception& e) {
            // Construction goes on. A later open failure then goes unreported, because Report
            // speaks once per appender.
            Report(e.what());
        }
    }
    if (useLockFile && !fFileName.empty()) {
        fLockFileName = properties.getProperty(LOG4CPLUS_TEXT("LockFile"), fFileName + ".lock");
        // If the lock file cannot be opened, fLockFd stays -1 and every batch is written without
        // the lock.
        fLockFd = ::open(fLockFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    }
    if (!fFileName.empty()) {
        if (fLockFd >= 0) LockWhole(fLockFd, F_WRLCK);
        fFd = ::open(fFileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (append ? 0 : O_TRUNC),
                     0666);
        if (fFd < 0) Report(FileErrorText(kCannotOpenFile, fFileName, errno));
        if (fLockFd >= 0) LockWhole(fLockFd, F_UNLCK);
    }
    {
        std::lock_guard lock(RegistryMutex());
        Registry().insert(this);
    }
}

TQueuedFileAppender::~TQueuedFileAppender() {
    destructorImpl();
    // Only the first call does the work: a second call finds fStopping already set and returns at
    // once.
    close();
}

void TQueuedFileAppender::close() {
    std::thread writer;
    {
        std::lock_guard lock(fQueueMutex);
        if (fStopping) return;
        // Set under the queue mutex, so append cannot start a new writer once closing has begun.
        fStopping = true;
        writer = std::move(fWriter);
    }
    fQueued.notify_one();
    // The writer is joined before the final Flush and the closes, so no batch of the writer is
    // still being written when the descriptors go.
    if (writer.joinable()) writer.join();
    {
        std::lock_guard lock(RegistryMutex());
        Registry().erase(this);
    }
    // Writes whatever the writer had not yet taken, including lines that were queued while it
    // gathered.
    Flush();
    std::lock_guard write(fWriteMutex);
    if (fFd >= 0) ::close(fFd);
    if (fLockFd >= 0) ::close(fLockFd);
    fFd = fLockFd = -1;
    closed = true;
}

void TQueuedFileAppender::append(const log4cplus::spi::InternalLoggingEvent& event) {
    const log4cplus::tstring& text = formatEvent(event);
    bool first = false;
    {
        std::lock_guard lock(fQueueMutex);
        // The writer is woken only when the queue was empty. A non-empty queue means the writer is
        // already gathering a batch.
        first = fPending.empty();
        fPending += text;
        // The writer starts with the first line: the start-up log, which the instance's log takes
        // over before a run logs anything, starts none.
        if (!fWriter.joinable() && !fStopping) fWriter = std::thread([this] { WriterLoop(); });
    }
    // An error line is flushed on the calling thread together with everything queued before it, so
    // it is on disk before append returns.
    if (event.getLogLevel() >= log4cplus::ERROR_LOG_LEVEL)
        Flush();
    else if (first)
        fQueued.notify_one();
}

void TQueuedFileAppender::WriterLoop() {
    std::unique_lock lock(fQueueMutex);
    for (;;) {
        fQueued.wait(lock, [this] { return fStopping || !fPending.empty(); });
        if (fStopping) return;
        // The batch gathers for one interval from its first line.
        fQueued.wait_for(lock, kLogFlushInterval, [this] { return fStopping; });
        // Flush takes the queue mutex itself after fWriteMutex, so holding it here would deadlock.
        lock.unlock();
        Flush();
        lock.lock();
    }
}

void TQueuedFileAppender::Flush() {
    std::lock_guard write(fWriteMutex);
    // The batch written is taken whole; the two buffers keep their room for the batches to come.
    {
        std::lock_guard lock(fQueueMutex);
        // Both buffers are locked in the same order wherever both are held: fWriteMutex first,
        // then fQueueMutex.
        fWriting.swap(fPending);
    }
    if (fWriting.empty()) return;
    WriteBatch(fWriting);
    fWriting.clear();
}

void TQueuedFileAppender::WriteBatch(const std::string& batch) {
    if (fFileName.empty()) return;
    // The lock covers the reopen check, the write and the rotation, so no other process writes
    // between this size check and its Rotate.
    if (fLockFd >= 0) LockWhole(fLockFd, F_WRLCK);
    if (OpenCurrent()) {
        size_t done = 0;
        while (done < batch.size()) {
            // O_APPEND puts each write at the file's current end, after any lines another process
            // has added. A short write goes on from where it stopped.
            const ssize_t n = ::write(fFd, batch.data() + done, batch.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A write of 0 bytes sets no errno and is reported as ENOSPC. The rest of the
                // batch is dropped.
                Report(FileErrorText(kCannotWriteFile, fFileName, n < 0 ? errno : ENOSPC));
                break;
            }
            done += static_cast<size_t>(n);
        }
        struct stat st;
        // fMaxFileSize stays 0 for the plain appender, so only the rolling one rotates. The check
        // follows the batch, so a file can pass its limit by up to one batch before it rotates.
        if (fMaxFileSize > 0 && ::fstat(fFd, &st) == 0 && st.st_size > fMaxFileSize) Rotate();
    }
    if (fLockFd >= 0) LockWhole(fLockFd, F_UNLCK);
}

bool TQueuedFileAppender::OpenCurrent() {
    struct stat named, held;
    if (fFd >= 0) {
        // The same inode and device under the name means the held file is still the current one.
        // If stat fails because the name is gone, the open below creates the file again.
        if (::stat(fFileName.c_str(), &named) == 0 && ::fstat(fFd, &held) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            return true;
        // Another process rotated the file (or it was removed): the lines go into the one named now.
        ::close(fFd);
    }
    fFd = ::open(fFileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fFd < 0) Report(FileErrorText(kCannotOpenFile, fFileName, errno));
    return fFd >= 0;
}

// With MaxBackupIndex 3, log.txt.3 is removed, .2 becomes .3, .1 becomes .2, log.txt becomes .1,
// and log.txt is created empty. When a backup is missing, remove and rename fail, and the failure
// is ignored.
void TQueuedFileAppender::Rotate() {
    ::close(fFd);
    fFd = -1;
    int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
    if (fMaxBackupIndex > 0) {
        auto backup = [this](int i) { return fFileName + "." + std::to_string(i); };
        std::remove(backup(fMaxBackupIndex).c_str());
        for (int i = fMaxBackupIndex - 1; i >= 1; --i) std::rename(backup(i).c_str(), backup(i + 1).c_str());
        // If the current file cannot be renamed, it is truncated instead, so it does not stay over
        // its limit and rotate again at every batch.
        if (std::rename(fFileName.c_str(), backup(1).c_str()) != 0) flags |= O_TRUNC;
    } else {
        flags |= O_TRUNC;
    }
    fFd = ::open(fFileName.c_str(), flags, 0666);
    // On failure fFd stays -1, and the next WriteBatch tries to open the file again through
    // OpenCurrent.
    if (fFd < 0) Report(FileErrorText(kCannotOpenFile, fFileName, errno));
}

void TQueuedFileAppender::Report(const std::string& what) {
    // Once: a log that cannot be written would otherwise say so at every batch.
    if (fReported) return;
    fReported = true;
    log4cplus::helpers::getLogLog().error(what);
}

// Lets a configuration name these two appenders by their class names.
void RegisterQueuedFileAppenders() {
    using Factory = log4cplus::spi::AppenderFactory;
    auto& registry = log4cplus::spi::getAppenderFactoryRegistry();
    registry.put(std::make_unique<log4cplus::spi::FactoryTempl<TQueuedFileAppender, Factory>>(
        LOG4CPLUS_TEXT(kQueuedFileAppenderClass)));
    registry.put(std::make_unique<log4cplus::spi::FactoryTempl<TQueuedRollingFileAppender, Factory>>(
        LOG4CPLUS_TEXT(kQueuedRollingFileAppenderClass)));
}

void FlushLogFiles() {
    std::lock_guard lock(RegistryMutex());
    // The registry mutex is held throughout, so close cannot remove an appender and close its
    // files while it is being flushed here.
    for (TQueuedFileAppender* appender : Registry()) appender->Flush();
}

}  // namespace tv
