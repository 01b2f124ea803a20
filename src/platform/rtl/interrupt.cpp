/*
 * Takes a pending request with one exchange, so a single request runs the installed handler at
 * most once, then calls that handler if set.
 */
#include "platform/rtl/interrupt.h"

namespace tv {
namespace {

std::atomic<void (*)()> gHandler{nullptr};

}  // namespace

void ServeInterrupt() {
    if (!detail::gInterruptRequested.exchange(false, std::memory_order_relaxed)) return;
    if (void (*handler)() = gHandler.load(std::memory_order_relaxed)) handler();
}

void SetInterruptHandler(void (*handler)()) {
    gHandler.store(handler, std::memory_order_relaxed);
}

}  // namespace tv
