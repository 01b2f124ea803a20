#include "core/stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iostream>
#include <iterator>
#include <string>

#include "core/app_logger.h"
#include "core/core_messages.h"
#include "core/job_guard.h"
#include "core/job_lock.h"
#include "platform/rtl/debug_check.h"
#include "platform/rtl/format.h"
#include "platform/rtl/interrupt.h"
#include "platform/win/main_thread.h"

namespace tv {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT};

std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler sets it");
// The signal handler's word to the main thread's loop, which watches the reading end: a byte per
// signal.
int gWake[2] = {-1, -1};

std::string SignalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        default:
            return std::to_string(signal);
    }
}

void OnStopSignal(int signal) {
    int none = 0;
    if (!gStopSignal.compare_exchange_strong(none, signal)) {
        // A second signal: the default action, at once.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    RequestInterrupt();
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gWake[1], &byte, 1);
    errno = saved;
}

[[noreturn]] void EndBySignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

// The interrupt's handler: on the main thread, at the job's next record or statement, or from the
// main thread's queue when no job runs.
void StopNow() {
    const int signal = gStopSignal.load();
    if (signal == 0) return;
    TV_DEBUG_CHECK(IsMainThread(), "only the main thread makes log lines");
    const std::string text =
        Format(JobGuard().Busy() ? kLogJobStoppedBySignal : kLogStoppedBySignal, {SignalName(signal)});
    try {
        // Lines of the error level go to standard error as well.
        AppLogger().LogError(text);
        if (!ErrorEcho()) std::cerr << text << std::endl;
    } catch (...) {
        // The stop goes on without its line.
    }
    FlushLog();
    ReleaseHeldJobLocks();
    EndBySignal(signal);
}

// The main thread's loop found the handler's bytes, while it may be waiting for work with no job
// running: the stop is answered from the queue.
void TakeWakeBytes() {
    char bytes[16];
    for (;;) {
        const ssize_t n = ::read(gWake[0], bytes, sizeof bytes);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        break;
    }
    PostToMainThread([] { AnswerInterrupt(); });
}

struct sigaction gPrevious[std::size(kStopSignals)];

}  // namespace

TStopSignals::TStopSignals() {
    if (::pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) {
        gWake[0] = gWake[1] = -1;
        return;
    }
    SetInterruptHandler(&StopNow);
    WatchMainThreadDescriptor(gWake[0], TakeWakeBytes);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Calls the main thread is in go on after the handler; the stop comes at the next step.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &action, &gPrevious[i]);
}

TStopSignals::~TStopSignals() {
    if (gWake[1] < 0) return;
    AnswerInterrupt();
    for (size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &gPrevious[i], nullptr);
    UnwatchMainThreadDescriptor(gWake[0]);
    SetInterruptHandler(nullptr);
    ::close(gWake[0]);
    ::close(gWake[1]);
    gWake[0] = gWake[1] = -1;
}

}  // namespace tv
