#pragma once
// The decoded loop's single real steps (decoded_code.h: hAssignReal, hCalculateReal, hCompareReal,
// hCompareJumpReal) and numbers computed aside in a Double or Extended temporary (hTempExprDouble,
// hTempExprExtended). Included by run_decoded.cpp alone, after the routines that find operands.
// Each computes exactly what the full rules compute and changes nothing when it cannot.

#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/run_decoded_operands.h"

namespace tv::script {

namespace {

// The real forms (hAssignReal ...): x := y, x op= y and the order of x against y for a real x, as
// AssignQuick, CalculateQuick and CompareQuick compute them for a real x; false, changing nothing,
// for any other x or y (or a fault).
[[gnu::always_inline]] inline bool AssignRealValue(void* x, uint8_t xc, const void* y, uint8_t yc) {
    if (xc == btDouble) {
        if (yc == btDouble) {
            Store(x, Load<double>(y));
            return true;
        }
        if (yc == btS32 || yc == btS64) {
            const int64_t v = yc == btS32 ? Load<int32_t>(y) : Load<int64_t>(y);
            Store(x, static_cast<double>(static_cast<long double>(v)));
            return true;
        }
    }
    return quick::IsFloatCode(xc) && quick::Assign(x, xc, y, yc);
}

[[gnu::always_inline]] inline bool CalculateRealValue(uint8_t op, void* x, uint8_t xc, const void* y,
                                                      uint8_t yc) {
    // Two Doubles, the most common: computed as CalculateRealBy computes it, without its look at
    // each type.
    if (xc == btDouble && yc == btDouble) {
        long double r = Load<double>(x);
        double narrowed = 0;
        if (!quick::RealLaneOp(op, r, Load<double>(y)) || !quick::NarrowQuick(r, narrowed)) return false;
        Store(x, narrowed);
        return true;
    }
    long double v = 0;
    return quick::IsFloatCode(xc) && quick::LoadReal(y, yc, v) && quick::CalculateRealBy(op, x, xc, v);
}

[[gnu::always_inline]] inline bool CompareRealValues(uint8_t op, const void* x, uint8_t xc, const void* y,
                                                     uint8_t yc, bool& result) {
    // A Double against a Double or an Integer, the most common: each is exactly the real it stands for.
    if (xc == btDouble && (yc == btDouble || yc == btS32)) {
        const double b = yc == btDouble ? Load<double>(y) : Load<int32_t>(y);
        result = quick::OrderHolds(op, Load<double>(x), b);
        return true;
    }
    long double a = 0, b = 0;
    if (!quick::IsFloatCode(xc) || !quick::LoadReal(x, xc, a) || !quick::LoadReal(y, yc, b)) return false;
    result = quick::OrderHolds(op, a, b);
    return true;
}

}  // namespace

namespace decoded_arith {
// The places of x and y where both are Doubles bound in the epoch in force (run_decoded_arith.h,
// which includes this file).
[[gnu::always_inline]] inline bool BoundDoubles(const TPSStack& stack, int32_t base,
                                                const decoded::Insn& insn, void*& x, const void*& y);
}  // namespace decoded_arith

// x := y with x a real (hAssignReal), as AssignRealValue; false, nothing changed, otherwise.
[[gnu::always_inline]] inline bool TPSExec::AssignReal(const decoded::Insn& insn) const {
    void* bx = nullptr;
    const void* by = nullptr;
    if (decoded_arith::BoundDoubles(FStack, FCurrStackBase, insn, bx, by)) [[likely]] {
        Store(bx, Load<double>(by));
        return true;
    }
    uint8_t xc = 0, yc = 0;
    void* const x = NumberPlace(insn.A, xc);
    const void* const y = x ? NumberPlace(insn.B, yc) : nullptr;
    return y && AssignRealValue(x, xc, y, yc);
}

// x op= y with x a real (hCalculateReal), as CalculateRealValue; false, nothing changed, otherwise.
[[gnu::always_inline]] inline bool TPSExec::CalculateReal(const decoded::Insn& insn) const {
    void* bx = nullptr;
    const void* by = nullptr;
    if (decoded_arith::BoundDoubles(FStack, FCurrStackBase, insn, bx, by)) [[likely]]
        return CalculateRealValue(insn.Op, bx, btDouble, by, btDouble);
    uint8_t xc = 0, yc = 0;
    void* const x = NumberPlace(insn.A, xc);
    const void* const y = x ? NumberPlace(insn.B, yc) : nullptr;
    return y && CalculateRealValue(insn.Op, x, xc, y, yc);
}

// B := x cmp y with x a real (hCompareReal, hCompareJumpReal): the outcome stored into the Boolean
// B and given in `result`; false, nothing changed, otherwise.
[[gnu::always_inline]] inline bool TPSExec::CompareReal(const decoded::Insn& insn, bool& result) const {
    uint8_t xc = 0, yc = 0;
    void* const dest = TypedPlace<btU8>(insn.A);
    const void* const x = dest ? NumberPlace(insn.B, xc) : nullptr;
    const void* const y = x ? NumberPlace(insn.C, yc) : nullptr;
    if (!y || !CompareRealValues(insn.Op, x, xc, y, yc, result)) return false;
    Store<uint8_t>(dest, result ? 1 : 0);
    return true;
}

// Numbers computed aside in a real temporary: push; temp := x; temp op= y ...; z := temp (or
// z op= temp); pop. A lane says how the temporary holds its value: how the first operand is taken,
// a step applied and the use stored; Run walks the group for either.
namespace real_temp {

// A Double temporary: each step computed in extended precision and narrowed to a Double again, as
// the temporary's eight bytes would hold it; the use only into a Double.
struct DoubleLane {
    using Value = double;
    [[gnu::always_inline]] static bool First(const void* y, uint8_t code, double& acc) {
        long double v = 0;
        if (!LoadNumber(y, code, v)) return false;
        // A Double is copied as it stands (its bits kept), an integer converted.
        acc = code == btDouble ? Load<double>(y) : static_cast<double>(v);
        return true;
    }
    [[gnu::always_inline]] static bool Step(uint8_t op, double& acc, const void* y, uint8_t code) {
        long double v = 0;
        return LoadNumber(y, code, v) && quick::CalculateRealBy(op, &acc, btDouble, v);
    }
    [[gnu::always_inline]] static bool Use(const decoded::Insn& use, void* z, uint8_t code, double acc) {
        if (code != btDouble) return false;
        if (use.Opcode != opAssign) return quick::CalculateRealBy(use.Op, z, btDouble, acc);
        Store(z, acc);
        return true;
    }
};

// An Extended temporary, held as the long double its ten bytes would hold: operands of any real or
// integer type, the result stored into a real variable as the general form does.
struct ExtendedLane {
    using Value = long double;
    [[gnu::always_inline]] static bool First(const void* y, uint8_t code, long double& acc) {
        return quick::LoadReal(y, code, acc);
    }
    [[gnu::always_inline]] static bool Step(uint8_t op, long double& acc, const void* y, uint8_t code) {
        long double v = 0;
        return quick::LoadReal(y, code, v) && quick::RealLaneOp(op, acc, v);
    }
    [[gnu::always_inline]] static bool Use(const decoded::Insn& use, void* z, uint8_t code, long double acc) {
        return use.Opcode == opAssign ? StoreReal(z, code, acc)
                                      : quick::CalculateRealBy(use.Op, z, code, acc);
    }
};

// The group of `push` computed in the lane's register, operands found through `place`
// (NumberPlace); false, nothing changed, where the stack has no room for the temporary, an operand
// or the use is of a type the lane does not take, or a step faults: the general form then runs and
// records it.
template <class Lane, class Place>
[[gnu::always_inline]] inline bool Run(const decoded::Insn& push, const TPSStack& stack, int32_t base,
                                       Place&& place) {
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn& use = (&push)[push.GroupSize - 2];
    if (!NextItemAt(stack, base, copy.A.Base.Offset) || !stack.FitsBytes(push.PushBytes)) return false;
    uint8_t code = 0;
    const void* y = place(copy.B, code);
    typename Lane::Value acc = 0;
    if (!y || !Lane::First(y, code, acc)) return false;
    for (const decoded::Insn* step = &push + 2; step != &use; ++step)
        if (!(y = place(step->B, code)) || !Lane::Step(step->Op, acc, y, code)) return false;
    void* const z = place(use.A, code);
    return z && Lane::Use(use, z, code, acc);
}

}  // namespace real_temp

[[gnu::noinline]] inline bool TPSExec::TempExprDouble(const decoded::Insn& push) const {
    const auto place = [this](const decoded::Operand& o, uint8_t& code) __attribute__((always_inline)) {
        return NumberPlace(o, code);
    };
    return real_temp::Run<real_temp::DoubleLane>(push, FStack, FCurrStackBase, place);
}

[[gnu::noinline]] inline bool TPSExec::TempExprExtended(const decoded::Insn& push) const {
    const auto place = [this](const decoded::Operand& o, uint8_t& code) __attribute__((always_inline)) {
        return NumberPlace(o, code);
    };
    return real_temp::Run<real_temp::ExtendedLane>(push, FStack, FCurrStackBase, place);
}

}  // namespace tv::script
