#pragma once
// Places of operands that the decoded forms of strings and sets read without the general look at
// their shapes, where decoding saw that the operand is a global, a constant or a stack item.
// Included by run_decoded.cpp alone, after the routines that find operands.

#include "script/runtime/decoded_access.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/stack.h"

namespace tv::script::decoded {

// The place and type of a global or constant (Shape::Direct) or of a stack item (Shape::Stack:
// decoding saw that it is one of the two), followed where it is a Pointer (a var parameter); nil
// for an item missing or a Pointer leading nowhere.
[[gnu::always_inline]] inline void* GlobalOrItemPlace(const TPSStack& stack, int32_t base, const Operand& o,
                                                      const TPSTypeRec*& type) {
    if (o.How == Shape::Direct) {
        type = o.Type;
        return o.Data;
    }
    TPSVariant* const item = stack.ItemAt(base, o.Base.Offset);
    if (!item) return nullptr;
    type = item->FType;
    void* data = item->Data();
    return FollowTarget(data, type) ? data : nullptr;
}

}  // namespace tv::script::decoded
