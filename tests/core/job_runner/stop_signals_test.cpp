// A stop signal is answered at the main thread's next step with a line naming it, and the process
// then ends by that signal; a second one before that ends it at once. Each case runs in a child
// process of its own (a death test), since it ends the process.

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <thread>

#include "core/stop_signals.h"
#include "platform/rtl/interrupt.h"
#include "platform/win/main_thread.h"

namespace tv {
namespace {

class StopSignals : public ::testing::Test {
protected:
    // The test program's other threads (the logging library's): the child is started anew rather
    // than forked.
    StopSignals() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

struct StopCase {
    int signal;
    const char* line;
};

constexpr StopCase kStops[] = {
    {SIGTERM, "Programmet stoppades av signalen SIGTERM"},
    {SIGINT, "Programmet stoppades av signalen SIGINT"},
};

TEST_F(StopSignals, TheNextStepSaysWhichSignalAndEndsByIt) {
    for (const StopCase& stop : kStops) {
        EXPECT_EXIT(
            {
                TStopSignals signals;
                ::raise(stop.signal);
                // Nothing happens until the work looks: the handler only asks.
                if (!InterruptRequested()) std::_Exit(10);
                AnswerInterrupt();
                std::_Exit(11);
            },
            ::testing::KilledBySignal(stop.signal), stop.line);
    }
}

TEST_F(StopSignals, ASignalWhileTheMainThreadWaitsForWorkEndsTheWaitAtOnce) {
    EXPECT_EXIT(
        {
            TStopSignals signals;
            // No job runs: nothing asks for the stop but the wait, which watches for the signal.
            std::thread([] { ::kill(::getpid(), SIGTERM); }).detach();
            WaitForMainThreadWork(60000);
            std::_Exit(14);
        },
        ::testing::KilledBySignal(SIGTERM), "Programmet stoppades av signalen SIGTERM");
}

TEST_F(StopSignals, ASecondSignalEndsAtOnce) {
    EXPECT_EXIT(
        {
            TStopSignals signals;
            ::raise(SIGTERM);
            // Work that does not look for the stop (a long call): the next signal does not wait.
            ::raise(SIGTERM);
            std::_Exit(12);
        },
        ::testing::KilledBySignal(SIGTERM), "^$");
}

TEST_F(StopSignals, AStopNotAnsweredYetIsAnsweredWhenTheProgramEnds) {
    EXPECT_EXIT(
        {
            {
                TStopSignals signals;
                ::raise(SIGINT);
            }
            std::_Exit(13);
        },
        ::testing::KilledBySignal(SIGINT), "SIGINT");
}

}  // namespace
}  // namespace tv
