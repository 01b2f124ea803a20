// A step that waits for the disk runs on a helper thread while the main thread keeps calling its
// keep-alive; what the step raises reaches the caller; off the main thread, or with no window shown,
// it simply runs there.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/win/blocking_step.h"
#include "platform/win/main_thread.h"

namespace tv {
namespace {

TEST(BlockingStep, TheMainThreadKeepsAliveUntilTheStepHasEnded) {
    ASSERT_TRUE(IsMainThread());
    std::atomic<bool> release{false};
    std::atomic<bool> ended{false};
    std::thread::id stepThread;
    int keptAlive = 0;
    RunBlockingStep(
        [&] {
            stepThread = std::this_thread::get_id();
            while (!release) std::this_thread::yield();
            ended = true;
        },
        [&] {
            EXPECT_TRUE(IsMainThread());
            // The step ends once this thread has answered a few times. Between the release and the
            // step's end a busy machine may let the wait run out once more: a call then is still one
            // made while the step runs.
            if (++keptAlive == 3) release = true;
        });
    EXPECT_TRUE(ended);
    EXPECT_GE(keptAlive, 3);
    EXPECT_NE(stepThread, std::this_thread::get_id());
}

// The steps of a job share one helper thread, kept between them: a thread started for each step
// cost each commit its start and a heap grown again.
TEST(BlockingStep, StepsRunOnOneHelperThreadKeptBetweenThem) {
    static thread_local int stepsHere = 0;
    std::thread::id first, second;
    int seenBySecond = -1;
    RunBlockingStep(
        [&] {
            first = std::this_thread::get_id();
            ++stepsHere;
        },
        [] {});
    RunBlockingStep(
        [&] {
            second = std::this_thread::get_id();
            seenBySecond = stepsHere;
        },
        [] {});
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(first, second);
    EXPECT_EQ(seenBySecond, 1);
    EXPECT_EQ(stepsHere, 0);
}

// A message handled while a step runs may start a step of its own: it runs beside the first.
TEST(BlockingStep, AStepStartedWhileAnotherRunsRunsBesideIt) {
    std::atomic<bool> innerEnded{false};
    bool outerSawInner = false;
    bool started = false;
    RunBlockingStep(
        [&] {
            while (!innerEnded) std::this_thread::yield();
            outerSawInner = true;
        },
        [&] {
            if (started) return;
            started = true;
            RunBlockingStep([&] { innerEnded = true; }, [] {});
        });
    EXPECT_TRUE(innerEnded);
    EXPECT_TRUE(outerSawInner);
}

TEST(BlockingStep, WhatTheStepRaisesReachesTheCaller) {
    EXPECT_THROW(RunBlockingStep([] { throw std::runtime_error("the disk is full"); }, [] {}),
                 std::runtime_error);
    // The helper thread serves the next step after one that raised.
    bool ran = false;
    RunBlockingStep([&] { ran = true; }, [] {});
    EXPECT_TRUE(ran);
}

TEST(BlockingStep, WithoutKeepAliveOffTheMainThreadOrWithNoWindowShownTheStepRunsWhereCalled) {
    std::thread::id ranOn;
    RunBlockingStep([&] { ranOn = std::this_thread::get_id(); }, {});
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    int keptAlive = 0;
    std::thread other([&] {
        RunBlockingStep([&] { ranOn = std::this_thread::get_id(); }, [&] { ++keptAlive; });
        EXPECT_EQ(ranOn, std::this_thread::get_id());
    });
    other.join();
    EXPECT_EQ(keptAlive, 0);

    // The GUI says no window is shown: nothing to keep answering.
    SetWindowShownQuery([] { return false; });
    RunBlockingStep([&] { ranOn = std::this_thread::get_id(); }, [&] { ++keptAlive; });
    SetWindowShownQuery(nullptr);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(keptAlive, 0);
}

}  // namespace
}  // namespace tv
