#pragma once
// How the decoded loop finds its operands (decoded_code.h: decoded::Operand): in place, as ReadPlace
// would find them when nothing goes wrong, or not at all (nothing recorded: the instruction then
// runs from the bytes). Included by run_decoded.cpp alone, before the handlers' families, so that
// every handler reads its operands through these and they are compiled into the loop.

#include "script/runtime/decoded_access.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"

namespace tv::script {

namespace {

// Follows a Pointer operand to its target; false for a nil target.
[[gnu::always_inline]] inline bool FollowPointer(TPSOperandRef& o) {
    return decoded::FollowTarget(o.Data, o.Type);
}

}  // namespace

[[gnu::always_inline]] inline TPSVariant* TPSExec::DecodedItem(const decoded::Var& v) const {
    return v.Item ? v.Item : FStack.ItemAt(FCurrStackBase, v.Offset);
}

// An operand as ReadPlace reads it when nothing goes wrong; false (nothing recorded) otherwise.
[[gnu::always_inline]] inline bool TPSExec::Resolve(const decoded::Operand& o, bool deref,
                                                    TPSOperandRef& r) const {
    // Tested in the order of how often they come, constants and globals first, so that adding a
    // shape costs the common ones nothing.
    if (o.How == decoded::Shape::Direct) {
        r = {o.Data, o.Type, o.Temp};
        return true;
    }
    if (o.How == decoded::Shape::Stack) {
        // A local variable or parameter, read in place in the frame.
        TPSVariant* item = FStack.ItemAt(FCurrStackBase, o.Base.Offset);
        if (!item) return false;
        r = {item->Data(), item->FType, false};
        return !deref || FollowPointer(r);
    }
    if (o.How == decoded::Shape::Element) {
        // A field or element: the variable followed to its target, then the field or element
        // taken.
        void* data = nullptr;
        const TPSTypeRec* type = nullptr;
        if (!SelectDecoded(o, data, type)) return false;
        r = {data, type, o.Temp};
        return !deref || FollowPointer(r);
    }
    TPSVariant* item = DecodedItem(o.Base);
    if (!item) return false;
    r = {item->Data(), item->FType, o.Temp};
    return !deref || FollowPointer(r);
}

namespace {

// Whether the next item pushed lies `offset` items from the stack base `base`: the item a group's
// push would make, which its instructions name by that offset. Compared in 32 bits: the base is -1
// or an item's index, and the stack holds at most kMaxBytes, so neither it nor the count comes near
// 2^31 and base + offset equals the count exactly when it does so modulo 2^32.
[[gnu::always_inline]] inline bool NextItemAt(const TPSStack& stack, int32_t base, int32_t offset) {
    static_assert(TPSStack::kMaxBytes / sizeof(TPSVariant) < (uint32_t{1} << 30));
    return static_cast<uint32_t>(stack.Count()) - static_cast<uint32_t>(base) ==
           static_cast<uint32_t>(offset);
}

}  // namespace

namespace decoded {

// The place and type of an operand of Shape::Stack, its shape not tested again, followed where it
// is a Pointer (a var parameter); nil for an item missing or a Pointer leading nowhere.
[[gnu::always_inline]] inline void* StackItemTarget(const TPSStack& stack, int32_t base, const Operand& o,
                                                    const TPSTypeRec*& type) {
    TPSVariant* const item = stack.ItemAt(base, o.Base.Offset);
    if (!item) return nullptr;
    type = item->FType;
    void* data = item->Data();
    return FollowTarget(data, type) ? data : nullptr;
}

// The same for a global or constant (Shape::Direct) or a stack item (Shape::Stack), where decoding
// saw that the operand is one of the two: for the forms of strings and sets that run as free
// functions of the stack.
[[gnu::always_inline]] inline void* GlobalOrItemPlace(const TPSStack& stack, int32_t base, const Operand& o,
                                                      const TPSTypeRec*& type) {
    if (o.How == Shape::Direct) {
        type = o.Type;
        return o.Data;
    }
    return StackItemTarget(stack, base, o, type);
}

}  // namespace decoded

namespace {

// NumberPlace for an operand of Shape::Stack, its shape not tested again.
[[gnu::always_inline]] inline void* StackItemPlace(const TPSStack& stack, int32_t base,
                                                   const decoded::Operand& o, uint8_t& code) {
    const TPSTypeRec* t = nullptr;
    void* const data = decoded::StackItemTarget(stack, base, o, t);
    if (data) code = t->FBaseType;
    return data;
}

}  // namespace

template <uint8_t Code>
[[gnu::always_inline]] inline void* TPSExec::TypedPlace(const decoded::Operand& o) const {
    if (o.How == decoded::Shape::Direct) {
        // Of that type, seen when decoded; the value of a constant's or global's item, never nil
        // (told to the compiler, which then drops the callers' tests of it).
        if (!o.Data) __builtin_unreachable();
        return o.Data;
    }
    if (o.How == decoded::Shape::Stack) {
        // A stack item of that type itself comes far more often than a Pointer to one: its type
        // is tested first (a Pointer is of another type).
        TPSVariant* const item = FStack.ItemAt(FCurrStackBase, o.Base.Offset);
        if (!item) return nullptr;
        const TPSTypeRec* type = item->FType;
        if (type->FBaseType == Code) return item->Data();
        void* data = item->Data();
        return decoded::FollowTarget(data, type) && type->FBaseType == Code ? data : nullptr;
    }
    uint8_t code = 0;
    void* const data = ElementPlace(o, code);
    return data && code == Code ? data : nullptr;
}

[[gnu::always_inline]] inline void* TPSExec::NumberPlace(const decoded::Operand& o, uint8_t& code) const {
    if (o.How == decoded::Shape::Direct) {
        code = o.Type->FBaseType;
        return o.Data;
    }
    if (o.How == decoded::Shape::Stack) return StackItemPlace(FStack, FCurrStackBase, o, code);
    return ElementPlace(o, code);
}

namespace {

// An Integer or Int64 value as an Int64; false for any other type.
[[gnu::always_inline]] inline bool LoadInt64(const void* p, uint8_t code, int64_t& v) {
    if (code == btS64) {
        v = Load<int64_t>(p);
        return true;
    }
    if (code != btS32) return false;
    v = Load<int32_t>(p);
    return true;
}

// An Integer, Int64 or Double value as the real the operators compute with; false for any other.
[[gnu::always_inline]] inline bool LoadNumber(const void* p, uint8_t code, long double& v) {
    if (code == btDouble) {
        v = Load<double>(p);
        return true;
    }
    int64_t i = 0;
    if (!LoadInt64(p, code, i)) return false;
    v = static_cast<long double>(i);
    return true;
}

}  // namespace

}  // namespace tv::script
