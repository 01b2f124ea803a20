// The runner of lowered statements (lowered_code.h): the registers filled from what the statement
// reads, its steps one after another, then what it wrote stored. Each step computes through the
// byte loop's quick forms (quick_ops.h); where one cannot, nothing outside the registers has
// changed and the statement runs the other way.

#include <cstring>

#include "platform/rtl/debug_check.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/lowered_code.h"
#include "script/runtime/quick_ops.h"

namespace tv::script {

namespace {

using lowered::Binding;

// Runs one step on the registers `r`; false where it cannot compute what the byte loop computes.
// A jump taken sets `jumped`.
[[gnu::always_inline]] inline bool RunStep(const lowered::Step& s, char* r, bool& jumped) {
    char* const a = r + s.A;
    const char* const b = r + s.B;
    switch (s.How) {
        case lowered::Step::kClear:
            std::memset(a, 0, lowered::kRegisterBytes);
            return true;
        case lowered::Step::kAssign:
            return quick::Assign(a, s.TypeA, b, s.TypeB);
        case lowered::Step::kCalculate:
            return quick::Calculate(s.Op, a, s.TypeA, b, s.TypeB);
        case lowered::Step::kCalculateInt: {
            int32_t x = Load<int32_t>(a);
            if (!quick::LaneOp32(s.Op, x, Load<int32_t>(b))) return false;
            Store(a, x);
            return true;
        }
        case lowered::Step::kCompare: {
            int order = 0;
            if (!quick::Compare(b, s.TypeB, r + s.C, s.TypeC, order)) return false;
            Store<uint8_t>(a, quick::FromOrder(s.Op, order) ? 1 : 0);
            return true;
        }
        case lowered::Step::kCompareInt:
            Store<uint8_t>(a, quick::OrderHolds(s.Op, Load<int32_t>(b), Load<int32_t>(r + s.C)) ? 1 : 0);
            return true;
        case lowered::Step::kStepBy:
            return quick::StepInPlace(a, s.TypeA, s.Op ? 1 : ~uint64_t{0});
        case lowered::Step::kUnary:
            return quick::UnaryInPlace(s.Op, a, s.TypeA);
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
    }
    return false;
}

}  // namespace

const decoded::Insn* TPSExec::RunLowered(const decoded::Insn& at) {
    lowered::Statement& s = *at.Lowered;
    if (s.Lowering() != lowered::Statement::kLowered) [[unlikely]] {
        if (s.Lowering() == lowered::Statement::kPending) s.Lower(FStack, FCurrStackBase);
        if (s.Lowering() != lowered::Statement::kLowered) return nullptr;
    }
    // The frame as the statement was lowered for: its height, and each item it reads of its type.
    if (FStack.Count() - 1 - FCurrStackBase != s.Height()) [[unlikely]] {
        s.Missed();
        return nullptr;
    }
    char* const r = s.Registers();
    for (const Binding& b : s.Bindings()) {
        void* from = nullptr;
        if (b.How == Binding::kFrame) {
            TPSVariant* const item = FStack.ItemAt(FCurrStackBase, b.Offset);
            if (!item || item->FType != b.Type) [[unlikely]] {
                s.Missed();
                return nullptr;
            }
            from = item->Data();
        } else if (b.How == Binding::kGlobal) {
            from = b.Data;
        } else {
            r[b.Register] = FJumpFlag ? 1 : 0;
            continue;
        }
        quick::CopyPlain(r + b.Register, from, b.Size);
    }
    bool jumped = false;
    for (const lowered::Step& step : s.Steps()) {
        if (!RunStep(step, r, jumped)) [[unlikely]] {
            s.Missed();
            return nullptr;
        }
    }
    // Every step computed: what the statement wrote is stored.
    for (const Binding& b : s.Bindings()) {
        if (!b.Written) continue;
        if (b.How == Binding::kFrame)
            quick::CopyPlain(FStack.ItemAt(FCurrStackBase, b.Offset)->Data(), r + b.Register, b.Size);
        else if (b.How == Binding::kGlobal)
            quick::CopyPlain(b.Data, r + b.Register, b.Size);
        else
            FJumpFlag = r[b.Register] != 0;
    }
    s.Hit();
    return jumped ? s.Target() : s.Next();
}

}  // namespace tv::script
