// An interruption asked for from another thread while a script loops: the run serves it at the
// loop's next round, whatever shape the loop has, also when the loop calls nothing at all, and
// wherever the loop runs: through the decoded forms or round inside a lowered region.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "host_script.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/interrupt.h"
#include "script/runtime/binding.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/lowered_code.h"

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

// The regions of the main block's code lowered so far.
int RegionsLowered(TPSExec& exec) {
    const decoded::Code* code =
        static_cast<TPSInternalProcRec*>(exec.GetProcNo(static_cast<uint32_t>(exec.GetProc("!MAIN"))))
            ->Decoded.get();
    int lowered = 0;
    for (const decoded::Insn* i = code ? code->First() : nullptr;
         i && !(i->Code == decoded::hBytes && i->Pos == i->End); ++i)
        if (const lowered::Region* r = code->LoweredAt(*i); r && r->Lowering() == lowered::Region::kLowered)
            ++lowered;
    return lowered;
}

using Lowering = TPSExec::Lowering;

TEST(ScriptInterrupt, AnEndlessLoopStopsAtItsNextRound) {
    SetInterruptHandler(&Interrupted);
    for (const Lowering lowering : {Lowering::kNowhere, Lowering::kBesideForms, Lowering::kEverywhere}) {
        for (const LoopCase& loop : kLoops) {
            SCOPED_TRACE(std::string(loop.name) + ", lowering " + std::to_string(static_cast<int>(lowering)));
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
            exec.SetLowering(lowering);
            // A loop that ends runs before the endless one, so that the regions are counted whether
            // the request lands before the endless loop's first round or (as it mostly does) during one.
            int regionsLowered = 0;
            const std::string script = std::string(
                                           "var I, J: Integer;\n"
                                           "procedure Step; begin I := I + 1; end;\n"
                                           "begin\n  while I < 100 do I := I + 1;\n  Entered;\n  ") +
                                       loop.body + "\nend.\n";
            const test::HostRun run =
                test::RunHostScript(exec, script, "procedure Entered;\nprocedure Touch;\n", [&](TPSExec& e) {
                    RegisterNativeCallable(e, "Entered", [&] {
                        regionsLowered = RegionsLowered(e);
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
            if (lowering == Lowering::kEverywhere) {
                EXPECT_GT(regionsLowered, 0) << "the loop before ran round in a region";
            } else if (lowering == Lowering::kNowhere) {
                EXPECT_EQ(regionsLowered, 0);
            }
        }
    }
    SetInterruptHandler(nullptr);
}

}  // namespace
}  // namespace tv::script
