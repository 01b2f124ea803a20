#pragma once
// The log's file appenders, off the job's path. The thread that logs (the main thread: only it
// makes log lines) formats each line in order and queues it; a writer thread writes what is queued
// in one batch, with one lock and one write, at most kLogFlushInterval after the batch's first
// line. A line of the error level and above is written at once, before the call that logged it
// returns, as is everything queued at FlushLogFiles() (a job's end, a stop by a signal) and when the
// appender closes (the program's end). A process killed outright loses at most the lines of the
// last interval.
//
// The processes of one instance share a log: each batch is written under the lock file beside it
// (its name and ".lock"), at the file's end as it is then, and a rolling file is rotated under the
// same lock once a batch has made it larger than its limit, whichever process filled it; a process
// whose file another one rotated writes on into the new one.
//
// Configured from the properties log4cplus gives its file appenders: File, Append, CreateDirs,
// UseLockFile, and for the rolling one MaxFileSize ("8MB", "500KB"; at least 200 KB) and
// MaxBackupIndex (the rotated files log.txt.1 ... kept; 0: the file is started anew), with their
// defaults; layout and Threshold as every appender takes them.

#include <log4cplus/appender.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tv {

inline constexpr std::chrono::milliseconds kLogFlushInterval{50};

class TQueuedFileAppender : public log4cplus::Appender {
public:
    explicit TQueuedFileAppender(const log4cplus::helpers::Properties& properties);
    ~TQueuedFileAppender() override;

    void close() override;
    // Writes what is queued now.
    void Flush();

protected:
    TQueuedFileAppender(const log4cplus::helpers::Properties& properties, bool rolling);
    void append(const log4cplus::spi::InternalLoggingEvent& event) override;

private:
    void WriterLoop();
    // Writes `batch` under the lock file; rotates after it when the file has grown past its limit.
    void WriteBatch(const std::string& batch);
    // The file as it is named now, opened for appending (again, when another process rotated it).
    bool OpenCurrent();
    void Rotate();
    void Report(const std::string& what);

    std::string fFileName;
    std::string fLockFileName;
    long long fMaxFileSize = 0;  // 0: never rotated
    int fMaxBackupIndex = 1;
    int fFd = -1;
    int fLockFd = -1;
    bool fReported = false;

    std::mutex fQueueMutex;
    std::condition_variable fQueued;
    std::string fPending;
    bool fStopping = false;
    // Held while a batch is taken and written, so that batches reach the file in order.
    std::mutex fWriteMutex;
    std::string fWriting;  // the batch being written
    std::thread fWriter;
};

// The rolling one: rotates its file by size.
class TQueuedRollingFileAppender : public TQueuedFileAppender {
public:
    explicit TQueuedRollingFileAppender(const log4cplus::helpers::Properties& properties);
};

// The class names log4cplus's configuration knows them by; registered once.
inline constexpr const char* kQueuedFileAppenderClass = "tv::QueuedFileAppender";
inline constexpr const char* kQueuedRollingFileAppenderClass = "tv::QueuedRollingFileAppender";
void RegisterQueuedFileAppenders();

// Writes what every file appender has queued (a job's end, a stop by a signal).
void FlushLogFiles();

}  // namespace tv
