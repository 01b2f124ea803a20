#include "platform/win/blocking_step.h"

#include <future>

#include "platform/win/main_thread.h"

namespace tv {
namespace {
// Set and asked on the main thread only.
std::function<bool()> gWindowShown;
}  // namespace

void SetWindowShownQuery(std::function<bool()> windowShown) {
    gWindowShown = std::move(windowShown);
}

void RunBlockingStep(const std::function<void()>& step, const std::function<void()>& keepAlive) {
    if (!keepAlive || !IsMainThread() || (gWindowShown && !gWindowShown())) {
        step();
        return;
    }
    std::future<void> done = std::async(std::launch::async, step);
    while (done.wait_for(kKeepAliveInterval) != std::future_status::ready) keepAlive();
    done.get();
}

}  // namespace tv
