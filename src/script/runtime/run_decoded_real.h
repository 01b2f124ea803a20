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
    long double v = 0;
    return quick::IsFloatCode(xc) && quick::LoadReal(y, yc, v) && quick::CalculateRealBy(op, x, xc, v);
}

[[gnu::always_inline]] inline bool CompareRealValues(uint8_t op, const void* x, uint8_t xc, const void* y,
                                                     uint8_t yc, bool& result) {
    long double a = 0, b = 0;
    if (!quick::IsFloatCode(xc) || !quick::LoadReal(x, xc, a) || !quick::LoadReal(y, yc, b)) return false;
    result = quick::OrderHolds(op, a, b);
    return true;
}

}  // namespace

// x := y with x a real (hAssignReal), as AssignRealValue; false, nothing changed, otherwise.
[[gnu::always_inline]] inline bool TPSExec::AssignReal(const decoded::Insn& insn) const {
    uint8_t xc = 0, yc = 0;
    void* const x = NumberPlace(insn.A, xc);
    const void* const y = x ? NumberPlace(insn.B, yc) : nullptr;
    return y && AssignRealValue(x, xc, y, yc);
}

// x op= y with x a real (hCalculateReal), as CalculateRealValue; false, nothing changed, otherwise.
[[gnu::always_inline]] inline bool TPSExec::CalculateReal(const decoded::Insn& insn) const {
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

// The same with a Double temporary: each step computed in extended precision and narrowed to a
// Double again, as the temporary's eight bytes would hold it.
[[gnu::noinline]] inline bool TPSExec::TempExprDouble(const decoded::Insn& push) const {
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn& use = (&push)[push.GroupSize - 2];
    if (!NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) || !FStack.FitsBytes(push.PushBytes))
        return false;
    uint8_t code = 0;
    const void* y = NumberPlace(copy.B, code);
    long double v = 0;
    if (!y || !LoadNumber(y, code, v)) return false;
    // A Double is copied as it stands (its bits kept), an integer converted.
    double acc = code == btDouble ? Load<double>(y) : static_cast<double>(v);
    for (const decoded::Insn* step = &push + 2; step != &use; ++step) {
        if (!(y = NumberPlace(step->B, code)) || !LoadNumber(y, code, v) ||
            !quick::CalculateRealBy(step->Op, &acc, btDouble, v))
            return false;
    }
    void* const z = NumberPlace(use.A, code);
    if (!z || code != btDouble) return false;
    if (use.Opcode == opAssign)
        Store(z, acc);
    else if (!quick::CalculateRealBy(use.Op, z, btDouble, acc))
        return false;
    return true;
}

// The same with an Extended temporary, held as the long double its ten bytes would hold: operands
// of any real or integer type, the result stored into a real variable as the general form does.
[[gnu::noinline]] inline bool TPSExec::TempExprExtended(const decoded::Insn& push) const {
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn& use = (&push)[push.GroupSize - 2];
    if (!NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) || !FStack.FitsBytes(push.PushBytes))
        return false;
    uint8_t code = 0;
    const void* y = NumberPlace(copy.B, code);
    long double acc = 0, v = 0;
    if (!y || !quick::LoadReal(y, code, acc)) return false;
    for (const decoded::Insn* step = &push + 2; step != &use; ++step) {
        if (!(y = NumberPlace(step->B, code)) || !quick::LoadReal(y, code, v) ||
            !quick::RealLaneOp(step->Op, acc, v))
            return false;
    }
    void* const z = NumberPlace(use.A, code);
    if (!z) return false;
    return use.Opcode == opAssign ? StoreReal(z, code, acc) : quick::CalculateRealBy(use.Op, z, code, acc);
}

}  // namespace tv::script
