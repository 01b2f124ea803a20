// Work that worker threads post reaches the main thread through the toolkit's own loop: the
// application's message handling, its modal loops and ProcessMessages all run it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/main_thread_bridge.h"
#include "platform/win/blocking_step.h"
#include "platform/win/main_thread.h"

namespace tv {
namespace {

class GuiQueueTest : public ::testing::Test {
protected:
    void SetUp() override { ConnectMainThreadQueue(); }
    void TearDown() override {
        Application().OnException = nullptr;
        DisconnectMainThreadQueue();
    }
    // Handles the toolkit's messages until `done` or 5 seconds.
    template <class F>
    bool LoopUntil(F done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) Application().HandleMessage();
        return done();
    }
};

TEST_F(GuiQueueTest, AWorkersPostRunsInTheToolkitsLoopOnTheMainThread) {
    bool ran = false, onMain = false;
    std::thread([&] {
        PostToMainThread([&] {
            ran = true;
            onMain = IsMainThread();
        });
    }).join();
    ASSERT_TRUE(LoopUntil([&] { return ran; }));
    EXPECT_TRUE(onMain);
}

TEST_F(GuiQueueTest, DelayedWorkRunsWhenItsTimeIsUp) {
    auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration took{};
    std::thread([&] {
        PostToMainThread([&] { took = std::chrono::steady_clock::now() - start; }, 200);
    }).join();
    ASSERT_TRUE(LoopUntil([&] { return took.count() != 0; }));
    EXPECT_GE(took, std::chrono::milliseconds(190));
}

TEST_F(GuiQueueTest, DelayedWorkNotYetDueWhenItsTimerRunsOutRunsOnceItIsDueAndNeverBefore) {
    // The queue's clock stands still while the toolkit's timer runs out, as when a timer fires a
    // little early: the queue finds nothing due and must arm itself again for the time left.
    auto queueNow = std::chrono::steady_clock::now();
    SetMainThreadClock([&] { return queueNow; });
    bool ran = false;
    PostToMainThread([&] { ran = true; }, 30);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    while (std::chrono::steady_clock::now() < until) Application().HandleMessage();
    EXPECT_FALSE(ran) << "ran before it was due";
    queueNow += std::chrono::milliseconds(30);
    EXPECT_TRUE(LoopUntil([&] { return ran; }));
    SetMainThreadClock(nullptr);
}

TEST_F(GuiQueueTest, AModalLoopRunsPostedWorkAndProcessMessagesRunsTheToolkit) {
    TForm form;
    std::thread([&] { PostToMainThread([&] { form.ModalResult = mrOk; }, 50); }).join();
    EXPECT_EQ(form.ShowModal(), mrOk);

    bool ran = false;
    std::thread([&] { PostToMainThread([&] { ran = true; }); }).join();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ran && std::chrono::steady_clock::now() < end) ProcessMessages();
    EXPECT_TRUE(ran);
}

TEST_F(GuiQueueTest, WhatPostedWorkRaisesReachesTheApplicationsReport) {
    std::string reported;
    Application().OnException = [&](TObject*, const std::exception& e) { reported = e.what(); };
    PostToMainThread([] { throw std::runtime_error("pipe handler failed"); });
    ASSERT_TRUE(LoopUntil([&] { return !reported.empty(); }));
    EXPECT_EQ(reported, "pipe handler failed");
}

TEST_F(GuiQueueTest, TheLoopRunsTheWorkOfADescriptorWatchedBeforeOrAfterItWasConnected) {
    // One descriptor is watched while the queue is not connected (as the stop signals are, before
    // the window's loop exists), the other once it is.
    DisconnectMainThreadQueue();
    int before[2], after[2];
    ASSERT_EQ(::pipe2(before, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_EQ(::pipe2(after, O_CLOEXEC | O_NONBLOCK), 0);
    int runs[2] = {0, 0};
    const auto watch = [&](int fd, int& count) {
        WatchMainThreadDescriptor(fd, [fd, &count] {
            char byte;
            while (::read(fd, &byte, 1) > 0) {
            }
            ++count;
        });
    };
    watch(before[0], runs[0]);
    ConnectMainThreadQueue();
    watch(after[0], runs[1]);
    std::thread([&] {
        EXPECT_EQ(::write(before[1], "x", 1), 1);
        EXPECT_EQ(::write(after[1], "x", 1), 1);
    }).join();
    EXPECT_TRUE(LoopUntil([&] { return runs[0] == 1 && runs[1] == 1; }));

    // Unwatched, a descriptor's bytes no longer reach its work.
    UnwatchMainThreadDescriptor(before[0]);
    UnwatchMainThreadDescriptor(after[0]);
    ASSERT_EQ(::write(before[1], "x", 1), 1);
    ASSERT_EQ(::write(after[1], "x", 1), 1);
    bool posted = false;
    PostToMainThread([&] { posted = true; }, 50);
    ASSERT_TRUE(LoopUntil([&] { return posted; }));
    EXPECT_EQ(runs[0], 1);
    EXPECT_EQ(runs[1], 1);
    for (int fd : {before[0], before[1], after[0], after[1]}) ::close(fd);
}

TEST_F(GuiQueueTest, AStepThatWaitsForTheDiskLeavesTheMainThreadOnlyWhileAWindowIsShown) {
    const auto ranOn = [] {
        std::thread::id id;
        RunBlockingStep([&] { id = std::this_thread::get_id(); }, [] {});
        return id;
    };
    EXPECT_EQ(ranOn(), std::this_thread::get_id()) << "no window shown";
    TForm form;
    form.Show();
    EXPECT_NE(ranOn(), std::this_thread::get_id()) << "a window shown";
    form.Hide();
    EXPECT_EQ(ranOn(), std::this_thread::get_id()) << "the window hidden again";
}

}  // namespace
}  // namespace tv
