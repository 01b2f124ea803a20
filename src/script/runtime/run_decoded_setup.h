#pragma once
// The decoded loop's steps around calls of script procedures: finding the Integer operands of a
// call's set-up, and the small procedures' common steps. Included by run_decoded.cpp alone, after
// the routines that find operands, so that these are compiled into its loop. Each computes exactly
// what its instructions one by one compute, and changes nothing where it cannot go on.

#include "script/runtime/decoded_access.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"

namespace tv::script {

// An Integer operand of a push given its value in a call's set-up, in place: a constant or global
// (seen to be an Integer when decoded), or a stack item (or what a stack Pointer leads to) found
// to be one now; nil for a stack item of any other type.
[[gnu::always_inline]] inline const void* TPSExec::ArgumentIntegerPlace(const decoded::Operand& o) const {
    if (o.How == decoded::Shape::Direct) return o.Data;
    TPSVariant* const item = FStack.ItemAt(FCurrStackBase, o.Base.Offset);
    if (!item) return nullptr;
    void* data = item->Data();
    const TPSTypeRec* type = item->FType;
    if (!decoded::FollowTarget(data, type)) return nullptr;
    return type->FBaseType == btS32 ? data : nullptr;
}

}  // namespace tv::script
