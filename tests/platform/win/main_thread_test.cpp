// Work handed to the main thread: order, delays, exceptions.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/main_thread.h"
#include "tests/support/main_thread_pump.h"

namespace tv {
namespace {

using namespace std::chrono_literals;

// Every test starts from an empty queue: work an earlier test left behind (a late event of a pipe
// component, the dropped tick of a timer) runs first, so the counts below are the test's own.
class MainThread : public ::testing::Test {
protected:
    // PumpUntil keeps pumping until NextMainThreadWorkDelay gives -1, which the queue reports only
    // when nothing at all waits, due or delayed; a queue that never empties fails the setup
    // instead of skewing the counts of the test.
    void SetUp() override { ASSERT_TRUE(test::PumpUntil([] { return NextMainThreadWorkDelay() < 0; })); }
};

// The queue's clock, held still and moved on by the test, so that whether delayed work is due never
// depends on how quickly a busy machine gets from one line of the test to the next.
struct HeldClock {
    // Read once, at construction; after that the time moves only when a test adds to now, so a
    // delay posted later is measured against this fixed point.
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    // The lambda captures this, so the queue reads this very object; copying is deleted because a
    // copy would move a now the queue never sees.
    HeldClock() { SetMainThreadClock([this] { return now; }); }
    // Hands the queue back its default clock, so later tests see real time and no clock reads a
    // destroyed object.
    ~HeldClock() { SetMainThreadClock(nullptr); }
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;
};

TEST_F(MainThread, WorkFromAnotherThreadRunsOnTheMainThreadInPostedOrder) {
    ASSERT_TRUE(IsMainThread());
    std::vector<int> order;
    std::vector<bool> onMain;
    // The worker is joined before any queue run, so all five items are queued when the main thread
    // asks; each lambda captures i by value, so each records its own index.
    std::thread worker([&] {
        EXPECT_FALSE(IsMainThread());
        for (int i = 0; i < 5; ++i)
            PostToMainThread([&, i] {
                order.push_back(i);
                onMain.push_back(IsMainThread());
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the main thread asks";
    // The return value counts the items run: all five, as none was delayed.
    EXPECT_EQ(ProcessMainThreadQueue(), 5);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(onMain, std::vector<bool>(5, true));
}

TEST_F(MainThread, DelayedWorkWaitsItsTimeAndDoesNotHoldBackLaterWork) {
    HeldClock clock;
    std::vector<std::string> ran;
    // Posted before the undelayed item on purpose: due work must not wait behind earlier work that
    // is not yet due.
    PostToMainThread([&] { ran.push_back("late"); }, 150);
    PostToMainThread([&] { ran.push_back("now"); });
    EXPECT_EQ(ProcessMainThreadQueue(), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    EXPECT_EQ(NextMainThreadWorkDelay(), 150);
    // With the clock held the delay left is exactly 150 ms: after 149 ms one millisecond remains
    // and nothing runs; one more millisecond makes the delay 0 and the item runs.
    clock.now += 149ms;
    EXPECT_EQ(ProcessMainThreadQueue(), 0);
    clock.now += 1ms;
    EXPECT_EQ(NextMainThreadWorkDelay(), 0);
    EXPECT_EQ(ProcessMainThreadQueue(), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "late"}));
    // -1 means nothing is queued at all, unlike 0, which means something is due now.
    EXPECT_EQ(NextMainThreadWorkDelay(), -1);
}

TEST_F(MainThread, AWaitForWorkEndsWhenDelayedWorkFallsDueAndNotBefore) {
    bool ran = false;
    // The real clock is used here, since the wait has to sleep: the 50 ms lower bound shows no
    // early run, and the 30 s upper bound, far below the 60 s time-out, shows the wait woke for
    // the work.
    const auto posted = std::chrono::steady_clock::now();
    PostToMainThread([&] { ran = true; }, 50);
    EXPECT_EQ(WaitForMainThreadWork(60000), 1);
    EXPECT_TRUE(ran);
    const auto waited = std::chrono::steady_clock::now() - posted;
    EXPECT_GE(waited, 50ms) << "ran early";
    EXPECT_LT(waited, 30s) << "waited for the time-out instead of the work";
}

TEST_F(MainThread, AWaitRunsAWatchedDescriptorsWorkWhenItIsReadableAndWakesForAPostBeside) {
    int pipeFds[2];
    // O_NONBLOCK lets the watch work read until the pipe is empty without stalling the main
    // thread.
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK), 0);
    int runs = 0;
    bool onMain = false;
    WatchMainThreadDescriptor(pipeFds[0], [&] {
        char byte;
        // Reads one byte at a time until read returns 0 or -1 (EAGAIN once empty, since the pipe
        // is non-blocking), so one run takes whatever was written.
        while (::read(pipeFds[0], &byte, 1) > 0) {
        }
        ++runs;
        onMain = IsMainThread();
    });
    // A wait ends for the first thing that comes, whichever it is; the time-out is never reached.
    const std::function<void()> comings[] = {
        [&] { EXPECT_EQ(::write(pipeFds[1], "x", 1), 1); },
        [] { PostToMainThread([] {}); },
    };
    // Round one makes the watched descriptor readable, round two posts from another thread; the
    // worker thread delivers the event while the main thread is inside the wait.
    for (const auto& coming : comings) {
        const auto start = std::chrono::steady_clock::now();
        std::thread worker(coming);
        EXPECT_EQ(WaitForMainThreadWork(60000), 1);
        worker.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "waited for the time-out";
    }
    // Still 1 after both rounds: the second round ran the posted empty item, not the descriptor
    // work, because the first run had drained the pipe.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(onMain);

    UnwatchMainThreadDescriptor(pipeFds[0]);
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
    // Once unwatched, a readable descriptor no longer ends a wait: 20 ms pass with nothing run,
    // and RunMainThreadDescriptorWork reports no work for it.
    EXPECT_EQ(WaitForMainThreadWork(20), 0);
    EXPECT_FALSE(RunMainThreadDescriptorWork(pipeFds[0]));
    EXPECT_EQ(runs, 1);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST_F(MainThread, TheDelayLeftIsRoundedUpSoThatATimerSetForItNeverRunsOutEarly) {
    HeldClock clock;
    bool ran = false;
    PostToMainThread([&] { ran = true; }, 10);
    // 9.5 ms into a 10 ms delay 0.5 ms remain; rounded up, that gives 1, where rounding down would
    // give 0 while ProcessMainThreadQueue still finds nothing due.
    clock.now += 9500us;
    EXPECT_EQ(NextMainThreadWorkDelay(), 1);
    EXPECT_EQ(ProcessMainThreadQueue(), 0);
    clock.now += 500us;
    EXPECT_EQ(NextMainThreadWorkDelay(), 0);
    EXPECT_EQ(ProcessMainThreadQueue(), 1);
    EXPECT_TRUE(ran);
}

TEST_F(MainThread, AnExceptionGoesToTheHandlerAndTheRestStillRuns) {
    std::vector<std::string> reported;
    // The handler captures reported by reference, so it must be removed before the vector goes out
    // of scope.
    SetMainThreadExceptionHandler([&](const std::exception& e) { reported.push_back(e.what()); });
    int after = 0;
    PostToMainThread([] { throw std::runtime_error("boom"); });
    PostToMainThread([&] { ++after; });
    // The throwing item counts as run, 2 in all, and the run goes on to the next item.
    EXPECT_EQ(ProcessMainThreadQueue(), 2);
    SetMainThreadExceptionHandler(nullptr);
    EXPECT_EQ(reported, (std::vector<std::string>{"boom"}));
    EXPECT_EQ(after, 1);
}

TEST_F(MainThread, WorkPostedWhileTheQueueRunsWaitsForTheNextRound) {
    int second = 0;
    // The inner post lands while the run is under way; each run takes only what was queued when it
    // began, so an item that reposts itself cannot keep one run going.
    PostToMainThread([&] { PostToMainThread([&] { ++second; }); });
    EXPECT_EQ(ProcessMainThreadQueue(), 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(ProcessMainThreadQueue(), 1);
    EXPECT_EQ(second, 1);
}

TEST_F(MainThread, TheWakeUpHearsOfEveryPostAndThePumpReplacesTheQueueRun) {
    HeldClock clock;
    std::vector<int> delays;
    // The wake-up hears each post with its delay in milliseconds: 0 for the immediate item, 40 for
    // the delayed one.
    SetMainThreadWakeUp([&](int d) { delays.push_back(d); });
    PostToMainThread([] {});
    bool lateRan = false;
    PostToMainThread([&] { lateRan = true; }, 40);
    SetMainThreadWakeUp(nullptr);
    EXPECT_EQ(delays, (std::vector<int>{0, 40}));

    int pumped = 0;
    SetMessagePump([&] { ++pumped; });
    // With a pump set, ProcessMessages calls it once instead of running the queue, so the
    // immediate item is still waiting for the explicit run below.
    ProcessMessages();
    SetMessagePump(nullptr);
    EXPECT_EQ(pumped, 1);
    EXPECT_EQ(ProcessMainThreadQueue(), 1) << "the pump stood in for the queue run";

    // Moving the held clock 40 ms makes the delayed item due; with no pump set, ProcessMessages
    // runs the queue itself.
    clock.now += 40ms;
    ProcessMessages();
    EXPECT_TRUE(lateRan) << "without a pump the due work runs";
}

}  // namespace
}  // namespace tv
