#include "platform/win/blocking_step.h"

#include <condition_variable>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/win/main_thread.h"

namespace tv {
namespace {
// Set and asked on the main thread only.
std::function<bool()> gWindowShown;

// The helper thread the steps run on, made at the first step and kept until the program ends: a job
// through the window commits a hundred times and more, and a thread of its own for each step paid
// its start, and a heap of its own grown again, at each commit.
class TStepThread {
public:
    ~TStepThread() {
        {
            std::lock_guard lock(fMutex);
            if (!fThread.joinable()) return;
            fStopping = true;
        }
        fWake.notify_one();
        if (fThread.get_id() == std::this_thread::get_id())
            fThread.detach();
        else
            fThread.join();
    }

    // Runs `step` there, calling `keepAlive` here meanwhile. False when the thread is busy with
    // another step (one started by a message handled in a keep-alive): the caller runs it otherwise.
    bool Run(const std::function<void()>& step, const std::function<void()>& keepAlive) {
        std::unique_lock lock(fMutex);
        if (fStep) return false;
        if (!fThread.joinable()) fThread = std::thread([this] { Serve(); });
        fStep = &step;
        fDone = false;
        fError = nullptr;
        fWake.notify_one();
        while (!fDone) {
            if (fEnded.wait_for(lock, kKeepAliveInterval, [this] { return fDone; })) break;
            lock.unlock();
            keepAlive();
            lock.lock();
        }
        fStep = nullptr;
        if (std::exception_ptr error = std::exchange(fError, nullptr)) std::rethrow_exception(error);
        return true;
    }

private:
    void Serve() {
        std::unique_lock lock(fMutex);
        for (;;) {
            fWake.wait(lock, [this] { return fStopping || (fStep && !fDone); });
            if (fStopping) return;
            const std::function<void()>* step = fStep;
            lock.unlock();
            std::exception_ptr error;
            try {
                (*step)();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            fError = error;
            fDone = true;
            fEnded.notify_one();
        }
    }

    std::mutex fMutex;
    std::condition_variable fWake;
    std::condition_variable fEnded;
    std::thread fThread;
    const std::function<void()>* fStep = nullptr;
    bool fDone = false;
    bool fStopping = false;
    std::exception_ptr fError;
};

}  // namespace

void SetWindowShownQuery(std::function<bool()> windowShown) {
    gWindowShown = std::move(windowShown);
}

void RunBlockingStep(const std::function<void()>& step, const std::function<void()>& keepAlive) {
    if (!keepAlive || !IsMainThread() || (gWindowShown && !gWindowShown())) {
        step();
        return;
    }
    static TStepThread stepThread;
    if (stepThread.Run(step, keepAlive)) return;
    std::future<void> done = std::async(std::launch::async, step);
    while (done.wait_for(kKeepAliveInterval) != std::future_status::ready) keepAlive();
    done.get();
}

}  // namespace tv
