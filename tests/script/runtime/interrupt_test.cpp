// An interruption asked for from another thread while a script loops: the run serves it at the
// loop's next round, whatever shape the loop has, also when the loop calls nothing at all.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "host_script.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/interrupt.h"
#include "script/runtime/binding.h"

namespace tv::script {
namespace {

struct LoopCase {
    const char* name;
    const char* body;  // runs after Entered, never ends by itself
};

constexpr LoopCase kLoops[] = {
    {"while", "while True do I := I + 1;"},
    {"repeat", "repeat I := I + 1 until False;"},
    {"for to a far bound", "while True do for I := 0 to 2000000000 do J := J xor I;"},
    {"nested calls of a script procedure", "while True do Step;"},
    {"a host routine each round", "while True do Touch;"},
    {"inside try finally", "while True do try I := I + 1; finally J := I; end;"},
};

void Interrupted() {
    throw Exception("interrupted");
}

TEST(ScriptInterrupt, AnEndlessLoopStopsAtItsNextRound) {
    SetInterruptHandler(&Interrupted);
    for (const LoopCase& loop : kLoops) {
        SCOPED_TRACE(loop.name);
        std::mutex mutex;
        std::condition_variable entered;
        bool inLoop = false;
        // The request comes from another thread once the script is about to loop: whether it
        // lands before the loop's first round or in the middle of one, the run answers it.
        std::thread requester([&] {
            std::unique_lock lock(mutex);
            entered.wait(lock, [&] { return inLoop; });
            RequestInterrupt();
        });
        TPSExec exec;
        const std::string script = std::string(
                                       "var I, J: Integer;\n"
                                       "procedure Step; begin I := I + 1; end;\n"
                                       "begin\n  Entered;\n  ") +
                                   loop.body + "\nend.\n";
        const test::HostRun run =
            test::RunHostScript(exec, script, "procedure Entered;\nprocedure Touch;\n", [&](TPSExec& e) {
                RegisterNativeCallable(e, "Entered", [&] {
                    std::lock_guard lock(mutex);
                    inLoop = true;
                    entered.notify_one();
                });
                RegisterNativeCallable(e, "Touch", [] {});
            });
        requester.join();
        ASSERT_TRUE(run.Compiled) << test::Describe(run);
        EXPECT_FALSE(run.Ran);
        EXPECT_EQ(run.Error, "Exception: interrupted") << test::Describe(run);
        EXPECT_FALSE(InterruptRequested()) << "served once";
    }
    SetInterruptHandler(nullptr);
}

}  // namespace
}  // namespace tv::script
