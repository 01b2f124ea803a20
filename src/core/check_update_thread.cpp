#include "core/check_update_thread.h"

#include <signal.h>

#include <mutex>
#include <thread>

#include "core/app_logger.h"
#include "core/core_messages.h"
#include "platform/rtl/files.h"
#include "platform/win/main_thread.h"
#include "platform/win/process.h"

namespace tv {

std::string UpdaterPath(const std::string& programFolder) {
    return IncludeTrailingPathDelimiter(programFolder) + std::string(kUpdaterFileName);
}

namespace {

// The running check: its thread and, while the updater runs, its process.
struct TRunningCheck {
    std::mutex lock;
    std::thread thread;
    int pid = -1;
    bool stopping = false;
    // A check nobody stopped ends when the process does (without calling Running() from within
    // its own static's destruction).
    ~TRunningCheck() { Stop(); }

    void Stop() {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
            // The updater runs in a process group of its own: all of it ends.
            if (pid > 0) ::kill(-pid, SIGKILL);
        }
        if (thread.joinable()) thread.join();
    }
};

TRunningCheck& Running() {
    static TRunningCheck running;
    return running;
}

}  // namespace

bool TCheckUpdateThread::Start(const std::string& programFolder, TResultHandler onResult, int waitMs) {
    std::string updater = UpdaterPath(programFolder);
    if (!FileExists(updater)) return false;
    Stop();
    TRunningCheck& running = Running();
    running.stopping = false;
    // The thread touches nothing but the process it starts; Stop ends it.
    running.thread = std::thread([updater, programFolder, onResult = std::move(onResult), waitMs, &running] {
        try {
            std::unique_lock<std::mutex> guard(running.lock);
            if (running.stopping) return;
            TChildProcess child =
                TChildProcess::Start(updater, {std::string(kUpdaterCheckVersion)}, programFolder);
            running.pid = child.Pid();
            guard.unlock();
            const int exitCode = child.Wait(waitMs);
            guard.lock();
            running.pid = -1;
            if (running.stopping) return;
            guard.unlock();
            PostToMainThread([onResult, exitCode] {
                if (onResult) onResult(exitCode);
            });
        } catch (const std::exception& e) {
            AppLogger().LogDebug(kLogUpdateCheckFailed, e);
        }
    });
    return true;
}

void TCheckUpdateThread::Stop() {
    Running().Stop();
}

}  // namespace tv
