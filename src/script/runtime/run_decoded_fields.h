#pragma once
// The decoded loop's fields and elements used in place (decoded_code.h: hFieldUse,
// hElementAssignCalcInt). Included by run_decoded.cpp alone, after the routines that find and
// compute operands, so that these handlers are compiled into its loop. Each computes exactly what
// its instructions one by one compute; where it cannot go on, the state is the one the
// instructions one by one reach at the point where the rest runs on its own.

#include "script/runtime/decoded_access.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/run_decoded_arith.h"
#include "script/runtime/run_decoded_general.h"
#include "script/runtime/run_decoded_real.h"
#include "script/runtime/threaded_dispatch.h"

namespace tv::script {

// push P; P := X; P's steps to a field or element; uses of P; pop. The field is found once and
// each use (an assignment or calculation, P one of its two operands, or a real expression computed
// aside and stored into P) done as its own quick form does it, P replaced by the field. Gives the instruction
// to go on with: after the pop when all are done; a use that cannot be done the quick way, P pushed as its
// steps leave it and the uses before it done; nil, nothing changed, when the steps cannot be taken the quick
// way (they run one by one from the push).
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::FieldUse(const decoded::Insn& push) {
    void* data = nullptr;
    const TPSTypeRec* type = nullptr;
    if (!PushedPathPlace(push, data, type)) return nullptr;
    return UsesOfField(push, data, type);
}

// Where the path of the pointer `push` pushes leads (hFieldUse, hPathPointer): the stack as decoding
// saw it (the pointer's item next), room for the pointer and the positions pushed after it one at
// a time, as the steps push them, and the path's place found. False, nothing changed, otherwise.
[[gnu::always_inline]] inline bool TPSExec::PushedPathPlace(const decoded::Insn& push, void*& data,
                                                            const TPSTypeRec*& type) const {
    return FCurrStackBase + int64_t{(&push)[1].A.Base.Offset} == FStack.Count() &&
           FStack.FitsBytes(push.C.Index) && PathPlace(push.A, push.B, data, type);
}

// hPathPointer: P pushed pointing where its path leads (PathPlace finds it as P's steps lead P), the
// positions never made. False, nothing changed, where the steps run one by one from the push.
[[gnu::always_inline]] inline bool TPSExec::PathPointer(const decoded::Insn& push) {
    void* data = nullptr;
    const TPSTypeRec* type = nullptr;
    if (!PushedPathPlace(push, data, type)) return false;
    TPSVariant* const item = FStack.TryPushSized(push.Type, push.PushBytes);
    if (!item) return false;
    Store(item->Data(), PointerValue{data, type, 0});
    return true;
}

// The uses of the hFieldUse group at `push`, its pointer leading to `data` of type `type` (room for
// the pointer and a temporary after it checked): as FieldUse gives the instruction to go on with.
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::UsesOfField(const decoded::Insn& push, void* data,
                                                                        const TPSTypeRec* type) {
    const int32_t at = (&push)[1].A.Base.Offset;
    const decoded::Insn* const pop = &push + push.GroupSize - 1;
    const decoded::Insn* use = &push + push.Op;
    do {
        if (use->Code == decoded::hPushNew) {
            // A real expression stored into the field (its temporary's room checked above).
            const uint8_t code = type->FBaseType;
            if (use->Type->FBaseType == btDouble
                    ? decoded_arith::RealExprInto<double>(FStack, FCurrStackBase, *use, data, code)
                    : decoded_arith::RealExprInto<long double>(FStack, FCurrStackBase, *use, data, code)) {
                use += use->GroupSize - 1;
                continue;
            }
            TPSVariant* item = FStack.TryPushType(push.Type);  // it fits: checked above
            Store(item->Data(), PointerValue{data, type, 0});
            return use;
        }
        const bool pointerIsA = use->A.How == decoded::Shape::Stack && use->A.Base.Offset == at;
        // An Integer field given or computed with an Integer, as AssignQuick and CalculateQuick
        // do it for two Integers.
        if (pointerIsA && type->FBaseType == btS32) {
            if (const void* const y = TypedPlace<btS32>(use->B)) {
                const bool assign = use->Opcode == opAssign;
                int32_t v = Load<int32_t>(assign ? y : data);
                if (assign || quick::LaneOp32(use->Op, v, Load<int32_t>(y))) {
                    Store(data, v);
                    continue;
                }
            }
        }
        TPSOperandRef a{data, type, false}, b{data, type, false};
        bool ok = pointerIsA ? Resolve(use->B, true, b) : Resolve(use->A, true, a) && !a.Temp;
        ok = ok && (use->Opcode == opAssign ? AssignQuick(a.Data, a.Type->FBaseType, b)
                                            : CalculateQuick(use->Op, a.Data, a.Type->FBaseType, b));
        if (!ok) {
            TPSVariant* item = FStack.TryPushType(push.Type);  // it fits: checked above
            Store(item->Data(), PointerValue{data, type, 0});
            return use;
        }
    } while (++use != pop);
    return push.GroupNext;
}

// hFieldRun: the hFieldUse groups of the run one after another, their element found once (every
// use writes only the group's field, so the element stays where it was found). Gives the
// instruction to go on with as FieldUse does; the push of a later group where that group's room
// is short (it then runs on its own); nil, nothing changed, where the element cannot be found the
// quick way. Kept out of the loop, whose other handlers it would crowd.
[[gnu::noinline]] inline const decoded::Insn* TPSExec::FieldRun(const decoded::Insn& first) {
    if (FCurrStackBase + int64_t{(&first)[1].A.Base.Offset} != FStack.Count() ||
        !FStack.FitsBytes(first.C.Index))
        return nullptr;
    void* element = nullptr;
    const TPSTypeRec* elementType = nullptr;
    if (!SelectDecoded(first.A, element, elementType)) return nullptr;
    const decoded::Insn* group = &first;
    for (int32_t left = first.C.Base.Offset;;) {
        const bool field = group->B.Select == decoded::Selector::Field;
        void* const data = static_cast<char*>(element) + (field ? group->B.Index : 0);
        const decoded::Insn* const next = UsesOfField(*group, data, field ? group->B.Type : elementType);
        if (next != group->GroupNext || --left == 0) return next;
        group = next;
        if (!FStack.FitsBytes(group->C.Index)) return group;
    }
}

// x := y; x := x op z with x an Integer element or field and y, z Integers: true when both are
// done. False with `assigned` when x := y is done and the calculation must run on its own, false
// without it when nothing changed.
[[gnu::always_inline]] inline bool TPSExec::ElementAssignCalcInt(const decoded::Insn& assign,
                                                                 bool& assigned) const {
    const decoded::Insn& calc = (&assign)[1];
    assigned = false;
    void* x = nullptr;
    const TPSTypeRec* type = nullptr;
    const bool found = SelectDecoded(assign.A, x, type) && decoded::FollowTarget(x, type);
    const void* const y = found && type->FBaseType == btS32 ? TypedPlace<btS32>(assign.B) : nullptr;
    if (!y) return false;
    Store(x, Load<int32_t>(y));
    assigned = true;
    // z is read after x is written, as the calculation reads it.
    const void* const z = TypedPlace<btS32>(calc.B);
    int32_t v = Load<int32_t>(x);
    if (!z || !quick::LaneOp32(calc.Op, v, Load<int32_t>(z))) return false;
    Store(x, v);
    return true;
}

// push; ... pop as hFieldExpr (decoded_code.h): every item held here instead of pushed, each
// pointer's path found as hFieldUse finds it, each assignment, calculation and comparison done as
// its own quick form does it, an item of the group read and written where it is held. Only the last
// assignment or calculation (or the setting of the jump flag) changes anything outside the items,
// so that anything that cannot be done the quick way leaves everything as it was: the instructions
// then run one by one from the push.
[[gnu::always_inline]] inline bool TPSExec::FieldExpr(const decoded::Insn& push) {
    const int32_t at = push.C.Base.Offset;
    if (FCurrStackBase + int64_t{at} != FStack.Count() || !FStack.FitsBytes(push.C.Index)) return false;
    struct Item {
        alignas(16) unsigned char bytes[decoded::kTempBytes];
        TPSOperandRef ref;
    };
    Item items[decoded::kMaxFieldExprDepth];
    uint32_t depth = 0;
    for (const decoded::Insn* k = &push;;) {
        if (k->Code == decoded::hPushNew) {
            Item& item = items[depth++];
            if (k->Type->FBaseType == btPointer) {
                // Where the pointer's steps lead it: read through it as a Pointer is read.
                item.ref.Temp = false;
                if (!PathPlace(k->A, k->B, item.ref.Data, item.ref.Type)) return false;
                k += k->Op;
            } else {
                std::memset(item.bytes, 0, sizeof item.bytes);
                item.ref = {item.bytes, k->Type, false};
                ++k;
            }
            continue;
        }
        if (k->Code == decoded::hPop) {
            if (--depth == 0) return true;
            ++k;
            continue;
        }
        if (k->Code == decoded::hSetFlag) {
            // The first item, a Boolean (decoding saw to it), as hSetFlag reads it.
            FJumpFlag = (Load<uint8_t>(items[0].bytes) != 0) != (k->Op != 0);
            ++k;
            continue;
        }
        // An operand: an item of the group where it is held, anything else as the quick forms read it.
        TPSOperandRef a, b;
        const uint32_t da = static_cast<uint32_t>(k->A.Base.Offset) - static_cast<uint32_t>(at);
        const uint32_t db = static_cast<uint32_t>(k->B.Base.Offset) - static_cast<uint32_t>(at);
        if (k->A.How == decoded::Shape::Stack && da < depth)
            a = items[da].ref;
        else if (!Resolve(k->A, true, a) || a.Temp)
            return false;
        if (k->B.How == decoded::Shape::Stack && db < depth)
            b = items[db].ref;
        else if (!Resolve(k->B, true, b))
            return false;
        if (k->Opcode == opCompare) {
            TPSOperandRef c;
            const uint32_t dc = static_cast<uint32_t>(k->C.Base.Offset) - static_cast<uint32_t>(at);
            if (k->C.How == decoded::Shape::Stack && dc < depth)
                c = items[dc].ref;
            else if (!Resolve(k->C, true, c))
                return false;
            bool result = false;
            if (a.Type->FBaseType != btU8 || !CompareQuick(k->Op, b, c, result)) return false;
            Store<uint8_t>(a.Data, result ? 1 : 0);
        } else if (!(k->Opcode == opAssign ? AssignQuick(a.Data, a.Type->FBaseType, b)
                                           : CalculateQuick(k->Op, a.Data, a.Type->FBaseType, b))) {
            return false;
        }
        ++k;
    }
}

// hFieldExprReal: FieldExpr with every number item a Double held here as a double and every other
// item a Boolean held as a byte, run by the steps decoding laid out (decoded::FieldRealStep): each
// step into an item computed as AssignQuick, CalculateQuick and CompareQuick compute it, the last
// one (into a field or variable, or the setting of the jump flag) by those forms themselves. Where
// it cannot go on, nothing is changed, as with FieldExpr. The steps of Booleans are compiled only
// where Booleans is set, so that a group of Doubles runs as lean a loop as before. Kept out of the
// loop, whose other handlers it would crowd.
template <bool Booleans>
[[gnu::noinline]] inline bool TPSExec::FieldExprReal(const decoded::Insn& push) {
    using decoded::FieldRealStep;
    if (FCurrStackBase + int64_t{push.C.Base.Offset} != FStack.Count() || !FStack.FitsBytes(push.C.Index))
        return false;
    // Items by depth: a number's double, or a Boolean's byte in the first byte of its double.
    double value[decoded::kMaxFieldExprDepth] = {};
    const auto byte = [&value](uint8_t d) __attribute__((always_inline))->uint8_t& {
        return *reinterpret_cast<uint8_t*>(&value[d]);
    };
    void* place[decoded::kMaxFieldExprDepth];
    const TPSTypeRec* type[decoded::kMaxFieldExprDepth];
    void* element = nullptr;  // the element the last kFieldOf or kPlaceOf found
    void* found = nullptr;    // the place the last kInnerOf or kInnerPlaceOf found
    // The element a settled path leads into (kFieldOf ... kInnerPlaceOf), found again unless the
    // step before found it.
    const auto settledElement = [&](const FieldRealStep& step) __attribute__((always_inline)) {
        const TPSTypeRec* elementType = nullptr;
        return step.Again != FieldRealStep::kFindElement || SelectDecoded(step.Path->A, element, elementType);
    };
    // The place of a path that leads on into the array its element is (kInnerOf, kInnerPlaceOf).
    const auto innerPlace = [&](const FieldRealStep& step, void*& p) __attribute__((always_inline)) {
        if (step.Again == FieldRealStep::kSamePlace) {
            p = found;
            return true;
        }
        if (!settledElement(step)) return false;
        p = element;
        if (!InnerElement(step.Path->B, step.ItemSize, step.StaticCount, p)) return false;
        found = p;
        return true;
    };
    // An operand of At: the item `d` it is as `role` says, or At's own operand `o` read the quick way.
    const auto operand = [&](FieldRealStep::Role role, uint8_t d, const TPSTypeRec* itemType,
                             const decoded::Operand& o, TPSOperandRef& r) __attribute__((always_inline)) {
        switch (role) {
            case FieldRealStep::kNumberItem:
                r = {&value[d], itemType, false};
                return true;
            case FieldRealStep::kByteItem:
                r = {&byte(d), itemType, false};
                return true;
            case FieldRealStep::kPointerItem:
                r = {place[d], type[d], false};
                return true;
            case FieldRealStep::kOther:
                break;
        }
        return Resolve(o, true, r);
    };
    // Into a number item, a Double: to := or op= the value of type `code` at `from`.
    const auto intoNumber = [&value](const FieldRealStep& step, const void* from, uint8_t code)
        __attribute__((always_inline)) {
        double& to = value[step.To];
        if (step.At->Opcode == opAssign) return AssignRealValue(&to, btDouble, from, code);
        long double y = 0;
        if (code == btDouble)
            y = Load<double>(from);
        else if (code == btS32)
            y = Load<int32_t>(from);
        else if (!quick::LoadReal(from, code, y))
            return false;
        // A result within a Double's range is finite and came from no division by zero: it is
        // stored at once; anything else is checked as CalculateRealBy checks it.
        const double narrowed = static_cast<double>(decoded_arith::RealOp(step.At->Op, to, y));
        if (step.At->Op <= calcDivide && IsFiniteNarrow(narrowed)) [[likely]] {
            to = narrowed;
            return true;
        }
        long double checked = to;
        return quick::RealLaneOp(step.At->Op, checked, y) && quick::NarrowQuick(checked, to);
    };
    // Each step goes on to the next through a table of labels by its kind where the compiler takes
    // the address of a label: one jump a step, where a loop took the switch's jump and one back (the
    // processor fetches code only up to the next taken jump in a cycle). Elsewhere a switch.
    const FieldRealStep* s = push.RealSteps;
#if TV_DECODED_THREADED
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // labels as values
    static const void* const kLabels[] = {&&L_kPath,     &&L_kFromItem, &&L_kFromPointer, &&L_kFromOperand,
                                          &&L_kLast,     &&L_kFieldOf,  &&L_kPlaceOf,     &&L_kCompare,
                                          &&L_kIntoByte, &&L_kFlag,     &&L_kInnerOf,     &&L_kInnerPlaceOf};
    static_assert(std::size(kLabels) == FieldRealStep::kInnerPlaceOf + 1);
#define TV_FIELD_STEP(kind) L_##kind
#define TV_FIELD_NEXT()        \
    do {                       \
        ++s;                   \
        goto* kLabels[s->How]; \
    } while (0)
    goto* kLabels[s->How];
    {
#else
#define TV_FIELD_STEP(kind) case FieldRealStep::kind
#define TV_FIELD_NEXT() \
    do {                \
        ++s;            \
        goto dispatch;  \
    } while (0)
dispatch:
    switch (s->How) {
#endif
        TV_FIELD_STEP(kPath) : if (!PathPlace(s->At->A, s->At->B, place[s->To], type[s->To])) return false;
        TV_FIELD_NEXT();
        TV_FIELD_STEP(kPlaceOf) : {
            if (!settledElement(*s)) return false;
            place[s->To] = static_cast<char*>(element) + s->Offset;
            type[s->To] = s->FieldType;
            TV_FIELD_NEXT();
        }
        TV_FIELD_STEP(kInnerPlaceOf) : {
            if (!innerPlace(*s, place[s->To])) return false;
            type[s->To] = s->FieldType;
            TV_FIELD_NEXT();
        }
        TV_FIELD_STEP(kInnerOf) : {
            if (!innerPlace(*s, place[s->From])) return false;
            type[s->From] = s->FieldType;
            if (!intoNumber(*s, place[s->From], s->Code)) return false;
            TV_FIELD_NEXT();
        }
        TV_FIELD_STEP(kCompare) : {
            if constexpr (!Booleans) return false;
            const decoded::Insn& k = *s->At;
            TPSOperandRef b, c;
            bool result = false;
            if (!operand(s->FromIs, s->From, s->FromType, k.B, b) ||
                !operand(s->RightIs, s->Right, s->RightType, k.C, c))
                return false;
            // A Double against a Double or an Integer, the most common in a group of Doubles: ordered
            // as CompareQuick orders them, without its look at the integer types first.
            const uint8_t bt = b.Type->FBaseType, ct = c.Type->FBaseType;
            if (bt == btDouble && k.Op <= cmpEqual && (ct == btDouble || ct == btS32)) [[likely]] {
                const double y = ct == btDouble ? Load<double>(c.Data) : Load<int32_t>(c.Data);
                byte(s->To) = quick::OrderHolds(k.Op, Load<double>(b.Data), y) ? 1 : 0;
                TV_FIELD_NEXT();
            }
            if (!CompareQuick(k.Op, b, c, result)) return false;
            byte(s->To) = result ? 1 : 0;
            TV_FIELD_NEXT();
        }
        TV_FIELD_STEP(kIntoByte) : {
            if constexpr (!Booleans) return false;
            const decoded::Insn& k = *s->At;
            uint8_t& to = byte(s->To);
            // Two Booleans of the group: as AssignQuick copies a byte and quick::Calculate
            // computes and, or and xor of two.
            if (s->FromIs == FieldRealStep::kByteItem) {
                if (k.Opcode == opAssign) {
                    to = byte(s->From);
                    TV_FIELD_NEXT();
                }
                if (!quick::ByteLaneOp(k.Op, to, byte(s->From))) return false;
                TV_FIELD_NEXT();
            }
            TPSOperandRef b;
            if (!operand(s->FromIs, s->From, s->FromType, k.B, b) ||
                !(k.Opcode == opAssign ? AssignQuick(&to, btU8, b) : CalculateQuick(k.Op, &to, btU8, b)))
                return false;
            TV_FIELD_NEXT();
        }
        TV_FIELD_STEP(kFlag) : {
            if constexpr (!Booleans) return false;
            // The first item, a Boolean, as hSetFlag reads it.
            FJumpFlag = (byte(0) != 0) != (s->At->Op != 0);
            return true;
        }
        TV_FIELD_STEP(kFromItem) : if (!intoNumber(*s, &value[s->From], btDouble)) return false;
        TV_FIELD_NEXT();
        TV_FIELD_STEP(kFromPointer)
            : if (!intoNumber(*s, place[s->From], type[s->From]->FBaseType)) return false;
        TV_FIELD_NEXT();
        TV_FIELD_STEP(kFieldOf) : {
            if (!settledElement(*s)) return false;
            place[s->From] = static_cast<char*>(element) + s->Offset;
            type[s->From] = s->FieldType;
            if (!intoNumber(*s, place[s->From], s->Code)) return false;
            TV_FIELD_NEXT();
        }
        TV_FIELD_STEP(kFromOperand) : {
            TPSOperandRef b;
            if (!Resolve(s->At->B, true, b) || !intoNumber(*s, b.Data, b.Type->FBaseType)) return false;
            TV_FIELD_NEXT();
        }
        TV_FIELD_STEP(kLast) : {
            const decoded::Insn& k = *s->At;
            // The common end, a number item stored into a Double variable: as AssignQuick
            // copies a Double.
            if (s->FromIs == FieldRealStep::kNumberItem && s->ToIs == FieldRealStep::kOther &&
                k.Opcode == opAssign && !k.A.Temp &&
                (k.A.How == decoded::Shape::Direct || k.A.How == decoded::Shape::Stack)) {
                uint8_t zt = 0;
                void* const z = NumberPlace(k.A, zt);
                if (z && zt == btDouble) {
                    std::memcpy(z, &value[s->From], sizeof(double));
                    return true;
                }
            }
            // A number item stored into a Double field or element, as AssignQuick copies a
            // Double.
            if (s->FromIs == FieldRealStep::kNumberItem && s->ToIs == FieldRealStep::kPointerItem &&
                k.Opcode == opAssign && type[s->To]->FBaseType == btDouble) {
                std::memcpy(place[s->To], &value[s->From], sizeof(double));
                return true;
            }
            TPSOperandRef a, b;
            if (!operand(s->FromIs, s->From, s->FromType, k.B, b)) return false;
            if (s->ToIs == FieldRealStep::kPointerItem)
                a = {place[s->To], type[s->To], false};
            else if (!Resolve(k.A, true, a) || a.Temp)
                return false;
            if (k.Opcode == opCompare) {
                if constexpr (!Booleans) return false;
                // A Boolean given the outcome, as CompareGeneral stores it.
                TPSOperandRef c;
                bool result = false;
                if (a.Type->FBaseType != btU8 || !operand(s->RightIs, s->Right, s->RightType, k.C, c) ||
                    !CompareQuick(k.Op, b, c, result))
                    return false;
                Store<uint8_t>(a.Data, result ? 1 : 0);
                return true;
            }
            return k.Opcode == opAssign ? AssignQuick(a.Data, a.Type->FBaseType, b)
                                        : CalculateQuick(k.Op, a.Data, a.Type->FBaseType, b);
        }
#if !TV_DECODED_THREADED
        default:  // none: decoding makes only the steps above
            return false;
#endif
    }
#undef TV_FIELD_NEXT
#undef TV_FIELD_STEP
#if TV_DECODED_THREADED
#pragma GCC diagnostic pop
#endif
}

// hFieldCompareJump: the one comparison of the group with its operands found as hFieldExpr finds
// them (a pointer of the group where its path leads), the flag set from its outcome. False,
// nothing changed, where the instructions run one by one. Kept out of the loop, with both operands
// found in it.
[[gnu::noinline]] inline bool TPSExec::FieldCompare(const decoded::Insn& push) {
    if (FCurrStackBase + int64_t{push.C.Base.Offset} != FStack.Count() || !FStack.FitsBytes(push.C.Index))
        return false;
    const decoded::Insn& compare = (&push)[push.A.Index];
    const auto operand = [&](uint32_t pointer, const decoded::Operand& o, TPSOperandRef& r)
        __attribute__((always_inline)) {
        if (pointer == 0) return Resolve(o, true, r);
        const decoded::Insn& p = (&push)[pointer];
        r.Temp = false;
        return PathPlace(p.A, p.B, r.Data, r.Type);
    };
    TPSOperandRef b, c;
    bool result = false;
    if (!operand(push.B.Index, compare.B, b) ||
        !operand(static_cast<uint32_t>(push.B.Base.Offset), compare.C, c) ||
        !CompareQuick(compare.Op, b, c, result))
        return false;
    const decoded::Insn& setFlag = (&push)[push.GroupSize - 2];
    FJumpFlag = result != (setFlag.Op != 0);
    return true;
}

}  // namespace tv::script
