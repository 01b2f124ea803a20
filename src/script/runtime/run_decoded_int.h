#pragma once
// The decoded loop's Integer steps inside procedures (decoded_code.h: hCompareFlagInt,
// hAssignCalcInt). Included by run_decoded.cpp alone, after the routines that find operands, so
// that these handlers are compiled into its loop. Each computes exactly what its instructions one
// by one compute; where it cannot go on, the state is the one the instructions one by one reach at
// the point where the rest runs on its own.

#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"

namespace tv::script {

// x cmp y (one of the six orders) for the comparison `compare` when x and y are Integers, read in
// place; false otherwise.
[[gnu::always_inline]] inline bool TPSExec::CompareIntInPlace(const decoded::Insn& compare, bool& result) const {
    const void* const x = TypedPlace<btS32>(compare.B);
    const void* const y = x ? TypedPlace<btS32>(compare.C) : nullptr;
    if (!y) return false;
    result = quick::FromOrder(compare.Op, quick::Order(Load<int32_t>(x), Load<int32_t>(y)));
    return true;
}

// x := y; x := x op z with x, y and z Integers read in place: true when both are done. False with
// `assigned` when x := y is done and the calculation must run on its own (z is no Integer, or the
// calculation overflows or divides by zero: its own form records that); false without it when
// nothing changed.
[[gnu::always_inline]] inline bool TPSExec::AssignCalcInt(const decoded::Insn& assign, bool& assigned) const {
    void* const x = TypedPlace<btS32>(assign.A);
    const void* const y = x ? TypedPlace<btS32>(assign.B) : nullptr;
    if (!y) {
        assigned = false;
        return false;
    }
    int32_t v = Load<int32_t>(y);
    Store(x, v);
    assigned = true;
    // z is found and read after x is written, as the calculation finds and reads it.
    const decoded::Insn& calc = (&assign)[1];
    const void* const z = TypedPlace<btS32>(calc.B);
    if (!z || !quick::LaneOp32(calc.Op, v, Load<int32_t>(z))) return false;
    Store(x, v);
    return true;
}

}  // namespace tv::script
