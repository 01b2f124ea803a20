#pragma once
// The decoded loop's Integer steps inside procedures (decoded_code.h: hCompareFlagInt,
// hAssignCalcInt, hTempCalcInt), and Int64 expressions over constants and globals
// (hInt64ExprDirect, kept out of the loop). Included by run_decoded.cpp alone, after the routines
// that find operands, so that these handlers are compiled into its loop. Each computes exactly what
// its instructions one by one compute; where it cannot go on, the state is the one the instructions
// one by one reach at the point where the rest runs on its own.

#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"

namespace tv::script {

// Whether x against y is one of `orders` (decoded::OrdersOf) for the comparison `compare` when x and
// y are Integers, read in place; false otherwise.
[[gnu::always_inline]] inline bool TPSExec::CompareIntInPlace(const decoded::Insn& compare, uint8_t orders,
                                                              bool& result) const {
    const void* const x = TypedPlace<btS32>(compare.B);
    const void* const y = x ? TypedPlace<btS32>(compare.C) : nullptr;
    if (!y) return false;
    result = decoded::OrderIn(orders, Load<int32_t>(x), Load<int32_t>(y));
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

// An operand of hTempCalcInt in place: a constant or global, a stack item found to be an Integer,
// or an element of a global dynamic array of Integers at a global Integer's position (as chosen
// when decoded). Nil for anything else, a nil array or a position beyond the array.
[[gnu::always_inline]] inline const void* TPSExec::TempCalcPlace(const decoded::Operand& o) const {
    if (o.How == decoded::Shape::Direct) return o.Data;
    if (o.How == decoded::Shape::Element) {
        void* data = nullptr;
        const uint32_t index = Load<uint32_t>(o.IndexVar.Item->Data());
        return decoded::ElementOfArray(o.Data, index, sizeof(int32_t), data) ? data : nullptr;
    }
    return TypedPlace<btS32>(o);
}

// The Cardinal item an Integer temporary is assigned to: the full rules store the Integer's 32 bits
// into it unchanged (a position computed aside, as for a[i + 1], before the element is found).
[[gnu::always_inline]] inline void* TPSExec::CardinalIndexPlace(const decoded::Insn& use) const {
    return use.Opcode == opAssign && use.A.How == decoded::Shape::Stack ? TypedPlace<btU32>(use.A) : nullptr;
}

// push Integer; temp := x; temp op= y; z := temp; pop: x op y stored into z, the temporary never
// made. False, changing nothing, where an operand is not found as an Integer, the stack has no
// room for the temporary, or the calculation overflows or divides by zero: the group then runs
// one by one and records what the instructions record.
[[gnu::always_inline]] inline bool TPSExec::TempCalcInt(const decoded::Insn& push) const {
    const decoded::Insn* const steps = &push;
    if (!NextItemAt(FStack, FCurrStackBase, steps[1].A.Base.Offset) || !FStack.FitsBytes(push.PushBytes))
        return false;
    const void* const x = TempCalcPlace(steps[1].B);
    const void* const y = x ? TempCalcPlace(steps[2].B) : nullptr;
    void* z = y ? const_cast<void*>(TempCalcPlace(steps[3].A)) : nullptr;
    if (!z && y) z = CardinalIndexPlace(steps[3]);
    if (!z) return false;
    int32_t v = Load<int32_t>(x);
    if (!quick::LaneOp32(steps[2].Op, v, Load<int32_t>(y))) return false;
    Store(z, v);
    return true;
}

// An Integer or Int64 constant or global as an Int64, its type seen when decoded.
[[gnu::always_inline]] inline int64_t DirectInt64(const decoded::Operand& o) {
    return o.Type->FBaseType == btS64 ? Load<int64_t>(o.Data) : int64_t{Load<int32_t>(o.Data)};
}

// push Int64; temp := x; temp op= y ...; z := temp (or z op= temp); pop with every operand a
// constant or global of Integer or Int64 and z an Int64 global: computed as TempExprInt64 computes
// it, the temporary held in a register. False, changing nothing, where the stack has no room for
// the temporary or a step overflows or divides by zero: the general form then runs and records it.
[[gnu::noinline]] inline bool TPSExec::Int64ExprDirect(const decoded::Insn& push) const {
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn& use = (&push)[push.GroupSize - 2];
    if (!NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) || !FStack.FitsBytes(push.PushBytes))
        return false;
    int64_t acc = DirectInt64(copy.B);
    bool known = false;
    for (const decoded::Insn* step = &push + 2; step != &use; ++step)
        if (quick::LaneOp<int64_t>(step->Op, acc, DirectInt64(step->B), known) != ArithFault::None)
            return false;
    if (use.Opcode != opAssign) {
        int64_t v = Load<int64_t>(use.A.Data);
        if (quick::LaneOp<int64_t>(use.Op, v, acc, known) != ArithFault::None) return false;
        acc = v;
    }
    Store(use.A.Data, acc);
    return true;
}

}  // namespace tv::script
