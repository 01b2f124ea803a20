#pragma once
// Fields and elements read in place by decoded code: the variable followed to its target, the
// position read and checked, and the value's address taken in one step, as the general way
// (ReadPlace) finds them when nothing goes wrong. Whatever goes wrong gives nil and changes
// nothing: the instruction then runs the general way, which records the error at its position.

#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/value_access.h"

namespace tv::script {

namespace decoded {
// A Pointer value (data of type `type`) followed to its target; anything else stays. False for a
// Pointer to nothing.
[[gnu::always_inline]] inline bool FollowTarget(void*& data, const TPSTypeRec*& type) {
    if (type->FBaseType != btPointer) return true;
    const PointerTarget p = LoadPointerTarget(data);
    if (!p.Data || !p.Type) return false;
    data = p.Data;
    type = p.Type;
    return true;
}

// The element at `index` of the dynamic array held at `var` (a global's value, decoded_code.h:
// Shape::Element with Data), elements of `size` bytes. False for a nil array or an index beyond it.
[[gnu::always_inline]] inline bool ElementOfArray(const void* var, uint32_t index, uint32_t size, void*& data) {
    auto* elements = static_cast<char*>(LoadPtr(var));
    if (!elements || index >= static_cast<uint32_t>(ArrayHeader(elements)->Length)) return false;
    data = elements + uint64_t{index} * size;
    return true;
}
}  // namespace decoded

// The position an operand's selector names: its constant, or the value of its variable (an
// integer type, the item's bits taken as the byte code takes them) plus the variable's Plus, on 32
// bits. False for a variable of another type or none.
[[gnu::always_inline]] inline bool TPSExec::DecodedIndex(const decoded::Operand& o, uint32_t& index) const {
    if (o.Select != decoded::Selector::VariableIndex) {
        index = o.Index;
        return true;
    }
    TPSVariant* iv = o.IndexVar.Item ? o.IndexVar.Item : FStack.ItemAt(FCurrStackBase, o.IndexVar.Offset);
    if (!iv) return false;
    const uint8_t it = iv->FType->FBaseType;
    if (it == btS32) {
        index = Load<uint32_t>(iv->Data()) + o.IndexVar.Plus;
        return true;
    }
    if (!IsNarrowIntegerCode(it)) return false;
    int64_t v = 0;
    LoadInteger(iv->Data(), it, v);
    index = static_cast<uint32_t>(v) + o.IndexVar.Plus;
    return true;
}

[[gnu::always_inline]] inline bool TPSExec::SelectDecoded(const decoded::Operand& o, void*& data,
                                                          const TPSTypeRec*& type) const {
    uint32_t index = 0;
    if (o.Data) {
        // An element of a global dynamic array: its place and type known when decoded.
        type = o.Type;
        if (o.Select == decoded::Selector::VariableIndex && o.Index == decoded::kGlobalInteger)
            index = Load<uint32_t>(o.IndexVar.Item->Data());
        else if (!DecodedIndex(o, index))
            return false;
        return decoded::ElementOfArray(o.Data, index, o.Type->FRealSize, data);
    }
    TPSVariant* item = o.Base.Item ? o.Base.Item : FStack.ItemAt(FCurrStackBase, o.Base.Offset);
    if (!item) return false;
    data = item->Data();
    type = item->FType;
    return decoded::FollowTarget(data, type) && DecodedIndex(o, index) && quick::SelectElement(data, type, index);
}

[[gnu::always_inline]] inline void* TPSExec::ElementPlace(const decoded::Operand& o, uint8_t& code) const {
    void* data = nullptr;
    const TPSTypeRec* type = nullptr;
    if (!SelectDecoded(o, data, type) || !decoded::FollowTarget(data, type)) return nullptr;
    code = type->FBaseType;
    return data;
}

// The element at the position `o` names (its selector) of the array at `data` whose elements
// decoding fixed: `size` bytes each, `count` of them in a static array, or a dynamic array (count
// 0) whose length is read. False for a nil array or a position beyond it, as quick::SelectElement.
[[gnu::always_inline]] inline bool TPSExec::InnerElement(const decoded::Operand& o, uint32_t size,
                                                         uint32_t count, void*& data) const {
    uint32_t index = 0;
    if (!DecodedIndex(o, index)) return false;
    if (count == 0) return decoded::ElementOfArray(data, index, size, data);
    if (index >= count) return false;
    data = static_cast<char*>(data) + uint64_t{index} * size;
    return true;
}

// Where the pointer of hFieldUse (decoded_code.h) would point: the variable `first` names followed
// to its target and its field or element taken, then `second`'s if it has a selector, each
// followed to its target as the pointer's steps follow it. False, changing nothing, where a step
// fails: the steps then run one by one.
[[gnu::always_inline]] inline bool TPSExec::PathPlace(const decoded::Operand& first, const decoded::Operand& second,
                                                      void*& data, const TPSTypeRec*& type) const {
    if (!SelectDecoded(first, data, type) || !decoded::FollowTarget(data, type)) return false;
    if (second.Select == decoded::Selector::None) return true;
    if (second.Select == decoded::Selector::Field) {
        data = static_cast<char*>(data) + second.Index;
        type = second.Type;
        return decoded::FollowTarget(data, type);
    }
    uint32_t index = 0;
    return DecodedIndex(second, index) && quick::SelectElement(data, type, index) &&
           decoded::FollowTarget(data, type);
}

}  // namespace tv::script
