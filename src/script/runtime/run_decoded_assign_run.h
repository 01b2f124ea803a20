#pragma once
// The decoded loop's run of Integer assignments over elements of one array (decoded_code.h:
// hAssignRunInt). Included by run_decoded.cpp alone, after the routines that find operands, so that
// it is compiled into its loop. The assignments run one after another, each as hAssignInt runs it;
// the array is found once, since an Integer written by one of them changes neither which array the
// variable holds nor its length.

#include "script/runtime/decoded_access.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/stack.h"

namespace tv::script::assign_run {

// The Integer elements of the array held by `item` (followed to its target): their address and
// number; false where it holds no array of Integers.
[[gnu::always_inline]] inline bool IntegerElements(TPSVariant* item, char*& elements, uint32_t& count) {
    void* data = item->Data();
    const TPSTypeRec* type = item->FType;
    if (!decoded::FollowTarget(data, type)) return false;
    const TPSTypeRec* element = nullptr;
    if (type->FBaseType == btArray) {
        elements = static_cast<char*>(LoadPtr(data));
        count = elements ? static_cast<uint32_t>(ArrayHeader(elements)->Length) : 0;
        element = static_cast<const TPSTypeRec_Array*>(type)->FArrayType;
    } else if (type->FBaseType == btStaticArray) {
        elements = static_cast<char*>(data);
        count = static_cast<const TPSTypeRec_StaticArray*>(type)->FSize;
        element = static_cast<const TPSTypeRec_StaticArray*>(type)->FArrayType;
    } else {
        return false;
    }
    return element->FBaseType == btS32;
}

// Runs the assignments from `first` (hAssignRunInt): the instruction to go on at, past the run when
// all are done; where one cannot be done in place (an operand of another type, a position out of
// range) that assignment, the ones before it done, to run on its own. Nil, nothing changed, where
// the first cannot (or the variable holds no array of Integers): it then runs as hAssignInt.
// `place` finds an Integer variable in place (TypedPlace).
template <class Place>
[[gnu::always_inline]] inline const decoded::Insn* Run(const decoded::Insn& first, const TPSStack& stack,
                                                       int32_t base, Place&& place) {
    TPSVariant* const item = stack.ItemAt(base, first.C.Base.Offset);
    char* elements = nullptr;
    uint32_t count = 0;
    if (!item || !IntegerElements(item, elements, count)) return nullptr;
    // An element in place: the position read when its assignment runs, as DecodedIndex reads an
    // Integer's bits.
    const auto at = [&](const decoded::Operand& o) __attribute__((always_inline))->void* {
        if (o.How != decoded::Shape::Element) return place(o);
        uint32_t index = o.Index;
        if (o.Select == decoded::Selector::VariableIndex) {
            TPSVariant* const iv = o.IndexVar.Item ? o.IndexVar.Item : stack.ItemAt(base, o.IndexVar.Offset);
            if (!iv || iv->FType->FBaseType != btS32) return nullptr;
            index = Load<uint32_t>(iv->Data());
        }
        return index < count ? elements + uint64_t{index} * sizeof(int32_t) : nullptr;
    };
    const decoded::Insn* const end = &first + first.GroupSize;
    for (const decoded::Insn* a = &first; a != end; ++a) {
        void* const x = at(a->A);
        const void* const y = x ? at(a->B) : nullptr;
        if (!y) return a == &first ? nullptr : a;
        Store(x, Load<int32_t>(y));
    }
    return first.GroupNext;
}

}  // namespace tv::script::assign_run
