/*
 * Runs work on the program's main thread. Any thread posts a function with a delay into one
 * mutex-guarded queue, ordered by due time and posting order. The main thread runs the due work
 * through ProcessMainThreadQueue, WaitForMainThreadWork or ProcessMessages. Readable descriptors
 * can also be watched: a GUI learns of them through the descriptor hook and calls
 * RunMainThreadDescriptorWork, while WaitForMainThreadWork polls them itself next to a wake-up
 * pipe. Installed hooks are copied under the lock and called outside it.
 */
#include "platform/win/main_thread.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tv {
namespace {

using Clock = std::chrono::steady_clock;

// Recorded while static objects are built, which happens on the thread that starts the program.
const std::thread::id gMainThreadId = std::this_thread::get_id();

// Orders by due time, then by sequence, so work due at one moment runs in posting order and no two
// keys in the map are equal.
struct WorkKey {
    Clock::time_point due;
    uint64_t sequence;
    bool operator<(const WorkKey& o) const { return due != o.due ? due < o.due : sequence < o.sequence; }
};

struct Queue {
    std::mutex mutex;
    std::condition_variable posted;
    std::map<WorkKey, TMainThreadWork> items;
    uint64_t nextSequence = 0;
    std::function<void(int)> wakeUp;
    std::function<void(const std::exception&)> exceptionHandler;
    std::function<void()> pump;
    std::function<Clock::time_point()> clock;  // tests; empty: the steady clock
    // The watched descriptors' work, and the GUI's hook that watches them in its loop.
    std::map<int, std::shared_ptr<TMainThreadWork>> watches;
    std::function<void(int, bool)> descriptorHook;
    // While WaitForMainThreadWork polls the watched descriptors, a post wakes it through this pipe
    // (made with the first watch, never closed: workers may post while the program ends).
    int pollWake[2] = {-1, -1};
    bool polling = false;
};

Queue& TheQueue() {
    static Queue* queue = new Queue;  // never freed: workers may post while the program ends
    return *queue;
}

// The handler is copied under the lock and called after it is released, so a handler may itself
// call functions that take the queue's mutex.
void Report(Queue& q, const std::exception& e) {
    std::function<void(const std::exception&)> handler;
    {
        std::lock_guard lock(q.mutex);
        handler = q.exceptionHandler;
    }
    if (handler)
        handler(e);
    else
        std::cerr << "Exception in main-thread work: " << e.what() << std::endl;
}

// The queue's time; the caller holds the mutex.
Clock::time_point Now(const Queue& q) {
    return q.clock ? q.clock() : Clock::now();
}

}  // namespace

bool IsMainThread() {
    return std::this_thread::get_id() == gMainThreadId;
}

// A negative delay counts as zero. The condition variable, the pipe byte (sent only while a poll
// is in progress) and the GUI's wake-up are all used after the lock is released.
void PostToMainThread(TMainThreadWork work, int delayMs) {
    Queue& q = TheQueue();
    std::function<void(int)> wakeUp;
    bool wakePoll;
    {
        std::lock_guard lock(q.mutex);
        WorkKey key{Now(q) + std::chrono::milliseconds(delayMs > 0 ? delayMs : 0), q.nextSequence++};
        q.items.emplace(key, std::move(work));
        wakeUp = q.wakeUp;
        wakePoll = q.polling;
    }
    q.posted.notify_all();
    if (wakePoll) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(q.pollWake[1], &byte, 1);
    }
    if (wakeUp) wakeUp(delayMs > 0 ? delayMs : 0);
}

// `limit` and `now` are taken once, so only work posted before the call and due at its start runs;
// work that posts itself again with zero delay waits for the next call. Each item is removed under
// the lock and run without it. Returns how many items were removed, empty ones included.
int ProcessMainThreadQueue() {
    Queue& q = TheQueue();
    uint64_t limit;
    Clock::time_point now;
    {
        std::lock_guard lock(q.mutex);
        limit = q.nextSequence;
        now = Now(q);
    }
    int ran = 0;
    for (;;) {
        TMainThreadWork work;
        {
            std::lock_guard lock(q.mutex);
            auto it = q.items.begin();
            while (it != q.items.end() && it->first.due <= now && it->first.sequence >= limit) ++it;
            if (it == q.items.end() || it->first.due > now) break;
            work = std::move(it->second);
            q.items.erase(it);
        }
        ++ran;
        try {
            if (work) work();
        } catch (const std::exception& e) {
            Report(q, e);
        }
    }
    return ran;
}

// Returns -1 when nothing is queued, otherwise the milliseconds until the earliest item, or 0 when
// it is overdue; 2.3 ms left gives 3.
int NextMainThreadWorkDelay() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    if (q.items.empty()) return -1;
    // Rounded up: a timer set for the delay must not run out before the work is due.
    auto delay = std::chrono::ceil<std::chrono::milliseconds>(q.items.begin()->first.due - Now(q));
    return delay.count() > 0 ? static_cast<int>(delay.count()) : 0;
}

namespace {

// Waits until `until` for a post or a watched descriptor to read; runs the work of those readable
// and returns how many ran. The caller holds the lock, which is let go during the wait.
int PollWatchedDescriptors(Queue& q, std::unique_lock<std::mutex>& lock, Clock::time_point until) {
    // The wake-up pipe is entry 0, so the descriptor loop starts at 1. The pipe is drained after
    // each poll so that the next poll does not return at once. Descriptor work runs without the
    // lock, because RunMainThreadDescriptorWork takes the lock itself.
    std::vector<pollfd> fds{{q.pollWake[0], POLLIN, 0}};
    for (const auto& [fd, work] : q.watches) fds.push_back({fd, POLLIN, 0});
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    q.polling = true;
    lock.unlock();
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<decltype(left)>(left, 0)));
    char bytes[64];
    while (::read(q.pollWake[0], bytes, sizeof bytes) > 0) {
    }
    int ran = 0;
    for (size_t i = 1; ready > 0 && i < fds.size(); ++i)
        if (fds[i].revents != 0 && RunMainThreadDescriptorWork(fds[i].fd)) ++ran;
    lock.lock();
    q.polling = false;
    return ran;
}

}  // namespace

// The deadline uses the steady clock and due times use the queue's clock, so the gap on the
// queue's clock is added to real time. The wait ends when work is due, the timeout passes or
// descriptor work ran; a timeout of zero only checks once.
int WaitForMainThreadWork(int timeoutMs) {
    Queue& q = TheQueue();
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    int ran = 0;
    {
        std::unique_lock lock(q.mutex);
        for (;;) {
            const auto now = Clock::now();
            const auto queueNow = Now(q);
            if (!q.items.empty() && q.items.begin()->first.due <= queueNow) break;
            if (now >= deadline || ran > 0) break;
            auto until = deadline;
            if (!q.items.empty()) until = std::min(until, now + (q.items.begin()->first.due - queueNow));
            if (q.watches.empty())
                q.posted.wait_until(lock, until);
            else
                ran += PollWatchedDescriptors(q, lock, until);
        }
    }
    return ran + ProcessMainThreadQueue();
}

// A second watch on the same descriptor replaces the first one's work. If making the pipe fails,
// both ends stay -1.
void WatchMainThreadDescriptor(int fd, TMainThreadWork onReadable) {
    Queue& q = TheQueue();
    std::function<void(int, bool)> hook;
    {
        std::lock_guard lock(q.mutex);
        if (q.pollWake[0] < 0 && ::pipe2(q.pollWake, O_CLOEXEC | O_NONBLOCK) != 0)
            q.pollWake[0] = q.pollWake[1] = -1;
        q.watches[fd] = std::make_shared<TMainThreadWork>(std::move(onReadable));
        hook = q.descriptorHook;
    }
    if (hook) hook(fd, true);
}

void UnwatchMainThreadDescriptor(int fd) {
    Queue& q = TheQueue();
    std::function<void(int, bool)> hook;
    {
        std::lock_guard lock(q.mutex);
        // Unwatching a descriptor that is not watched leaves the hook uncalled.
        if (q.watches.erase(fd) == 0) return;
        hook = q.descriptorHook;
    }
    if (hook) hook(fd, false);
}

bool RunMainThreadDescriptorWork(int fd) {
    Queue& q = TheQueue();
    std::shared_ptr<TMainThreadWork> work;
    {
        std::lock_guard lock(q.mutex);
        const auto it = q.watches.find(fd);
        if (it == q.watches.end()) return false;
        work = it->second;  // kept while it runs, should it unwatch its descriptor
    }
    try {
        if (*work) (*work)();
    } catch (const std::exception& e) {
        Report(q, e);
    }
    return true;
}

// Every descriptor already watched is announced to the new hook, so a GUI connected later still
// learns of them.
void SetMainThreadDescriptorHook(std::function<void(int, bool)> hook) {
    Queue& q = TheQueue();
    std::vector<int> watched;
    {
        std::lock_guard lock(q.mutex);
        q.descriptorHook = hook;
        for (const auto& [fd, work] : q.watches) watched.push_back(fd);
    }
    if (hook)
        for (int fd : watched) hook(fd, true);
}

void SetMainThreadWakeUp(std::function<void(int)> wakeUp) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.wakeUp = std::move(wakeUp);
}

void SetMainThreadClock(std::function<Clock::time_point()> now) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.clock = std::move(now);
}

void SetMainThreadExceptionHandler(std::function<void(const std::exception&)> handler) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.exceptionHandler = std::move(handler);
}

// Without a pump, only the due main-thread queue is run.
void ProcessMessages() {
    Queue& q = TheQueue();
    std::function<void()> pump;
    {
        std::lock_guard lock(q.mutex);
        pump = q.pump;
    }
    if (pump)
        pump();
    else
        ProcessMainThreadQueue();
}

void SetMessagePump(std::function<void()> pump) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.pump = std::move(pump);
}

}  // namespace tv
