#pragma once
// A request from outside the program's work that it stop what it does: a signal that stops the
// program asks for it. Work that can run long on the main thread answers it at its next step (a
// script at its next statement, an engine at its next record) by serving it: the handler the
// program installed then runs on that thread, where it may log, stop the work, raise or end the
// process. Reading the request is one relaxed load, cheap enough for every turn of a loop.

#include <atomic>

namespace tv {

namespace detail {
inline std::atomic<bool> gInterruptRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets the request");
}  // namespace detail

// Asks for the interruption. Any thread; safe in a signal handler.
inline void RequestInterrupt() noexcept {
    detail::gInterruptRequested.store(true, std::memory_order_relaxed);
}

inline bool InterruptRequested() noexcept {
    return detail::gInterruptRequested.load(std::memory_order_relaxed);
}

// Takes the request and runs the handler on the calling thread; without a request or a handler
// nothing happens. Whatever the handler raises reaches the caller.
void ServeInterrupt();

// Serves a request when there is one: the check a long loop makes at each step.
inline void AnswerInterrupt() {
    if (InterruptRequested()) [[unlikely]]
        ServeInterrupt();
}

// The program's answer to a request; empty: none (a request is then dropped when served).
void SetInterruptHandler(void (*handler)());

}  // namespace tv
