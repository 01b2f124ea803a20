// The runner of lowered statements (lowered_code.h): the frame items the statement names found,
// then its steps one after another on their places. Each step computes through the byte loop's
// quick forms (quick_ops.h); where one cannot, nothing outside the statement's registers has changed
// and the statement runs the other way.

#include <cstring>

#include "platform/rtl/debug_check.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/lowered_code.h"
#include "script/runtime/quick_ops.h"

namespace tv::script {

namespace {

// The steps whose operands may be of several types, through the quick forms' own dispatch on the
// type codes: out of the runner, whose common steps then keep its registers.
[[gnu::noinline]] bool RunTypedStep(const lowered::Step& s, void* const* at) {
    void* const a = at[s.A];
    const void* const b = at[s.B];
    switch (s.How) {
        case lowered::Step::kAssign:
            return quick::Assign(a, s.TypeA, b, s.TypeB);
        case lowered::Step::kCalculate:
            return quick::Calculate(s.Op, a, s.TypeA, b, s.TypeB);
        case lowered::Step::kCompare: {
            int order = 0;
            if (!quick::Compare(b, s.TypeB, at[s.C], s.TypeC, order)) return false;
            Store<uint8_t>(a, quick::FromOrder(s.Op, order) ? 1 : 0);
            return true;
        }
        case lowered::Step::kUnary:
            return quick::UnaryInPlace(s.Op, a, s.TypeA);
        default:
            return false;
    }
}

// An unsigned ordinal of 1, 2 or 4 bytes.
[[gnu::always_inline]] inline uint32_t LoadUnsigned(const void* p, uint8_t size) {
    return size == 1 ? Load<uint8_t>(p) : size == 2 ? Load<uint16_t>(p) : Load<uint32_t>(p);
}

// Runs one step on the places `at`; false, nothing changed, where it cannot compute what the byte
// loop computes. A jump taken sets `jumped`.
[[gnu::always_inline]] inline bool RunStep(const lowered::Step& s, void* const* at, bool& jumped) {
    void* const a = at[s.A];
    const void* const b = at[s.B];
    switch (s.How) {
        case lowered::Step::kClear:
            std::memset(a, 0, lowered::kRegisterBytes);
            return true;
        case lowered::Step::kCopy:
            quick::CopyPlain(a, b, s.Size);
            return true;
        case lowered::Step::kCalculateInt: {
            int32_t x = Load<int32_t>(a);
            if (!quick::LaneOp32(s.Op, x, Load<int32_t>(b))) return false;
            Store(a, x);
            return true;
        }
        case lowered::Step::kCompareInt:
            Store<uint8_t>(a, quick::OrderHolds(s.Op, Load<int32_t>(b), Load<int32_t>(at[s.C])) ? 1 : 0);
            return true;
        case lowered::Step::kCompareOrd:
            Store<uint8_t>(
                a, quick::OrderHolds(s.Op, LoadUnsigned(b, s.Size), LoadUnsigned(at[s.C], s.Size)) ? 1 : 0);
            return true;
        case lowered::Step::kStepBy:
            return quick::StepInPlace(a, s.TypeA, s.Op ? 1 : ~uint64_t{0});
        case lowered::Step::kSetFlag:
            Store<uint8_t>(a, (Load<uint8_t>(b) != 0) != (s.Op != 0) ? 1 : 0);
            return true;
        case lowered::Step::kJump:
            jumped = true;
            return true;
        case lowered::Step::kJumpIfZero:
        case lowered::Step::kJumpIfNotZero: {
            int64_t v = 0;
            LoadInteger(b, s.TypeB, v);
            jumped = (static_cast<uint32_t>(v) != 0) == (s.How == lowered::Step::kJumpIfNotZero);
            return true;
        }
        case lowered::Step::kJumpIfFlag:
            jumped = Load<uint8_t>(b) != 0;
            return true;
        default:
            return RunTypedStep(s, at);
    }
}

}  // namespace

// One statement's run; nil, nothing changed, where it cannot run lowered.
const decoded::Insn* TPSExec::RunStatement(lowered::Statement& s) {
    if (s.Lowering() != lowered::Statement::kLowered) [[unlikely]] {
        if (s.Lowering() == lowered::Statement::kPending) s.Lower(FStack, FCurrStackBase);
        if (s.Lowering() != lowered::Statement::kLowered) return nullptr;
    }
    // The frame as the statement was lowered for: its height, and each item it names of its type.
    if (FStack.Count() - 1 - FCurrStackBase != s.Height()) [[unlikely]] {
        s.Missed();
        return nullptr;
    }
    void** const places = s.Places();
    for (const lowered::FrameItem& f : s.FrameItems()) {
        TPSVariant* const item = FStack.ItemAt(FCurrStackBase, f.Offset);
        if (!item || item->FType != f.Type) [[unlikely]] {
            s.Missed();
            return nullptr;
        }
        places[f.Place] = item->Data();
    }
    char* const flag = s.FlagPlace() >= 0 ? static_cast<char*>(places[s.FlagPlace()]) : nullptr;
    if (flag) [[unlikely]]
        *flag = FJumpFlag ? 1 : 0;
    [[maybe_unused]] const int32_t depth = FStack.Count();
    bool jumped = false;
    for (const lowered::Step& step : s.Steps()) {
        // Only the steps before any that wrote outside the registers may fail (the lowering ends a
        // statement before any other), so a step that cannot compute leaves all as it was.
        TV_DEBUG_CHECK(step.How >= lowered::Step::kJump || places[step.A], "a lowered step writes a place");
        if (!RunStep(step, places, jumped)) [[unlikely]] {
            s.Missed();
            return nullptr;
        }
    }
    TV_DEBUG_CHECK(FStack.Count() == depth, "a lowered statement pushes and pops nothing on the stack");
    if (flag && s.FlagWritten()) [[unlikely]]
        FJumpFlag = *flag != 0;
    s.Hit();
    return jumped ? s.Target() : s.Next();
}

const decoded::Insn* TPSExec::RunLowered(const decoded::Code& code, const decoded::Insn& at, bool chain) {
    const decoded::Insn* next = RunStatement(*code.LoweredAt(at));
    if (!next || !chain) return next;
    // Statements lowered one after another run on here, up to a step back (a loop's next round,
    // where the loop looks for an interruption) or an instruction the steps do not run.
    for (const decoded::Insn* from = &at;
         next > from && next->Fast == decoded::hLowered &&
         code.LoweredAt(*next)->Lowering() == lowered::Statement::kLowered;) {
        from = next;
        next = RunStatement(*code.LoweredAt(*from));
        if (!next) return from;  // it runs the other way from the loop
    }
    return next;
}

}  // namespace tv::script
