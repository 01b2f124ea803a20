#pragma once
// The decoded loop's steps around calls of script procedures: finding the Integer operands of a
// call's set-up, and the small procedures' common steps. Included by run_decoded.cpp alone, after
// the routines that find operands, so that these are compiled into its loop. Each computes exactly
// what its instructions one by one compute, and changes nothing where it cannot go on.

#include "script/runtime/decoded_access.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"

namespace tv::script {

// An Integer operand of a push given its value in a call's set-up, in place: a constant or global
// (seen to be an Integer when decoded), or a stack item (or what a stack Pointer leads to) found
// to be one now; nil for a stack item of any other type.
[[gnu::always_inline]] inline const void* TPSExec::ArgumentIntegerPlace(const decoded::Operand& o) const {
    return o.How == decoded::Shape::Direct ? o.Data : StackIntegerPlace(o.Base.Offset);
}

// The stack item `offset` items from the base as an Integer argument reads it: the item itself, or
// what a Pointer there leads to, when that is an Integer; nil otherwise.
[[gnu::always_inline]] inline const void* TPSExec::StackIntegerPlace(int32_t offset) const {
    TPSVariant* const item = FStack.ItemAt(FCurrStackBase, offset);
    if (!item) return nullptr;
    void* data = item->Data();
    const TPSTypeRec* type = item->FType;
    // An Integer item itself first: the common argument, a parameter or local.
    if (type->FBaseType == btS32) [[likely]]
        return data;
    if (!decoded::FollowTarget(data, type)) return nullptr;
    return type->FBaseType == btS32 ? data : nullptr;
}

// x op= t; pop with t the top item, an Integer (no Pointer: its pop finalizes nothing), and x an
// Integer read in place: computed, then t popped. False, nothing changed, where x or t is of
// another type, t is not the top item, or the calculation overflows or divides by zero: the
// calculation then runs on its own and records what it records.
[[gnu::always_inline]] inline bool TPSExec::CalculatePopInt(const decoded::Insn& calc) {
    TPSVariant* const t = FStack.ItemAt(FCurrStackBase, calc.B.Base.Offset);
    if (!t || FCurrStackBase + int64_t{calc.B.Base.Offset} != FStack.Count() - 1 || t->FType->FBaseType != btS32)
        return false;
    void* const x = TypedPlace<btS32>(calc.A);
    if (!x) return false;
    int32_t v = Load<int32_t>(x);
    if (!quick::LaneOp32(calc.Op, v, Load<int32_t>(t->Data()))) return false;
    Store(x, v);
    FStack.PopMany(1, 1);
    return true;
}

}  // namespace tv::script
