#pragma once
// The decoded loop's general forms: instructions whose operands are found the general way
// (Resolve) and may be of any type (decoded_code.h: hAssign, hCalculate, hCompare, hCompareJump,
// hCompareFlag, hUnary, hIncrement, hDecrement, hSetPointer, hElementPointer, hTempExpr,
// hAppendString), and the quick assignment, calculation and comparison of two such operands that
// the other families use for their general cases. Included by run_decoded.cpp alone, after the
// routines that find operands. Each computes exactly what the full rules compute for the types it
// takes and changes nothing otherwise.

#include "platform/rtl/codepage.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/run_decoded_operands.h"
#include "script/runtime/value_access.h"

namespace tv::script {

namespace {

bool IsAnsiCode(uint8_t c) {
    return c == btString || c == btPChar;
}
bool IsWideCode(uint8_t c) {
    return c == btWideString || c == btUnicodeString;
}

// dest := b between the two kinds of string (Copy's result taken into an expression's AnsiString,
// that expression's value into a string), b no constant: characters of its own, as converted.
[[gnu::noinline]] bool AssignConvertedText(void* dest, uint8_t dt, const TPSOperandRef& b) {
    const uint8_t st = b.Type->FBaseType;
    return !b.Temp && quick::IsStringCode(dt) && quick::IsStringCode(st) &&
           IsAnsiCode(dt) != IsAnsiCode(st) && AssignTextOfOtherKind(dest, dt, b.Data, st, 0);
}

// dest := b through quick::Assign, for the pairs AssignQuickUnchecked does not copy itself, or
// converted between the kinds of string. Kept out of the decoded loop, whose handlers would each
// carry its conversions.
[[gnu::noinline]] bool AssignConverted(void* dest, uint8_t dt, const TPSOperandRef& b) {
    // A string from a constant gets characters of its own (with room for appends): the constant's
    // own form, or the full way.
    return (!(b.Temp && quick::IsStringCode(dt)) && quick::Assign(dest, dt, b.Data, b.Type->FBaseType)) ||
           AssignConvertedText(dest, dt, b);
}

// dest := src for two strings of one kind (code), src no constant: the characters shared, as
// quick::Assign shares them. Out of the loop, whose handlers would each carry the counting.
[[gnu::noinline]] bool AssignSameString(void* dest, uint8_t code, const void* src) {
    if (code == btUnicodeString)
        UnicodeString::RawSet(dest, UnicodeString::RawGet(src));
    else
        AnsiString::RawSet(dest, AnsiString::RawGet(src));
    return true;
}

// dest := b (dest of base type dt, a variable) the quick way; false, changing nothing, otherwise.
// Numbers of one type and strings of one kind are copied here; records and static arrays are left
// to quick::AssignRecord; everything else goes through quick::Assign.
[[gnu::always_inline]] inline bool AssignQuickUnchecked(void* dest, uint8_t dt, const TPSOperandRef& b) {
    const uint8_t st = b.Type->FBaseType;
    if (dt == st) {
        switch (dt) {
            case btString:
            case btUnicodeString:
                if (b.Temp) break;  // a constant's characters are not shared (AssignConverted)
                return AssignSameString(dest, dt, b.Data);
            case btRecord:
            case btStaticArray:
                return false;
            case btU8:  // a Boolean or byte
                Store(dest, Load<uint8_t>(b.Data));
                return true;
            case btS32:
            case btU32:
                Store(dest, Load<uint32_t>(b.Data));
                return true;
            case btS64:
            case btDouble:
            case btCurrency:
                Store(dest, Load<uint64_t>(b.Data));
                return true;
            case btClass:  // object and serial number, nothing counted
                Store(dest, Load<ObjectRefValue>(b.Data));
                return true;
            default:
                break;
        }
    } else if ((dt == btS32 || dt == btU32) && (st == btS32 || st == btU32 || st == btS64)) {
        // An Integer and a Cardinal: the same 32 bits; an Int64: its low 32 bits.
        Store(dest, Load<uint32_t>(b.Data));
        return true;
    } else if (dt == btS64 && (st == btS32 || st == btU32)) {
        Store(dest, st == btS32 ? int64_t{Load<int32_t>(b.Data)} : int64_t{Load<uint32_t>(b.Data)});
        return true;
    } else if (dt == btDouble && (st == btS32 || st == btS64)) {
        // As the full rules convert: the integer exactly to an extended real, that rounded.
        const int64_t v = st == btS32 ? Load<int32_t>(b.Data) : Load<int64_t>(b.Data);
        Store(dest, static_cast<double>(static_cast<long double>(v)));
        return true;
    }
    return AssignConverted(dest, dt, b);
}
// AssignQuickUnchecked inlined, lambda and all, where the loop is beyond the compiler's growth
// limits (which would leave it out of line): the copies above are a few instructions, the
// conversions stay out of line.
[[gnu::always_inline]] inline bool AssignQuick(void* dest, uint8_t dt, const TPSOperandRef& b) {
    return quick::LeavesAsFound(
        dest, quick::PlaceSize(dt), [&]() __attribute__((always_inline)) {
            return AssignQuickUnchecked(dest, dt, b);
        });
}

// left op= b (left of base type lt) the quick way; false, changing nothing, otherwise. Integer,
// Int64, real and Currency lefts with the common rights are computed here, the rest by
// quick::Calculate.
[[gnu::always_inline]] inline bool CalculateQuickUnchecked(uint8_t op, void* left, uint8_t lt,
                                                           const TPSOperandRef& b) {
    const uint8_t rt = b.Type->FBaseType;
    if (lt == btS32 && rt == btS32) {
        int32_t x = Load<int32_t>(left);
        if (!quick::LaneOp32(op, x, Load<int32_t>(b.Data))) return false;
        Store(left, x);
        return true;
    }
    if ((lt == btS32 || lt == btU32) && (rt == btS32 || rt == btU32)) {
        // An Integer with a Cardinal, or a Cardinal with either: each on the left's 32-bit lane.
        return quick::Lane32InPlace(op, left, lt == btS32, Load<uint32_t>(b.Data));
    }
    if ((lt == btS32 || lt == btU32) && rt == btS64)
        return quick::Lane32ByInt64InPlace(op, left, lt == btS32, Load<int64_t>(b.Data));
    if (lt == btS64 && (rt == btS64 || rt == btS32 || rt == btU32)) {
        // An Integer right sign-extended, a Cardinal one zero-extended, as the full rules widen them.
        int64_t x = Load<int64_t>(left);
        const int64_t y = rt == btS64   ? Load<int64_t>(b.Data)
                          : rt == btS32 ? int64_t{Load<int32_t>(b.Data)}
                                        : int64_t{Load<uint32_t>(b.Data)};
        if (!quick::LaneOpDone<int64_t>(op, x, y)) return false;
        Store(left, x);
        return true;
    }
    if (quick::IsFloatCode(lt) && (rt == btS32 || quick::IsFloatCode(rt))) {
        // As quick::Calculate: the right read as an extended real (constants and the temporaries
        // of real expressions are of any real type).
        const long double y = rt == btDouble   ? Load<double>(b.Data)
                              : rt == btS32    ? Load<int32_t>(b.Data)
                              : rt == btSingle ? Load<float>(b.Data)
                                               : LoadExtended(b.Data);
        return quick::CalculateRealBy(op, left, lt, y);
    }
    if (lt == btCurrency) return quick::CalculateCurrency(op, left, b.Data, rt);
    return quick::Calculate(op, left, lt, b.Data, rt);
}
// Its work kept out of line: inlined into the loop (as the compiler chose to once the loop's
// operands were read inline) it cost the loop's other handlers more than the call saves (heap_sort
// 13% and bytecode_vm 15% more instructions).
[[gnu::always_inline]] inline bool CalculateQuick(uint8_t op, void* left, uint8_t lt,
                                                  const TPSOperandRef& b) {
    return quick::LeavesAsFound(
        left, quick::PlaceSize(lt), [&]() __attribute__((noinline)) {
            return CalculateQuickUnchecked(op, left, lt, b);
        });
}

// The outcome of comparison op (one of the six orders, or "in") of b and c the quick way; false for
// a pair quick::Compare, quick::InSet or quick::CompareSets does not take, and for any other operator.
[[gnu::always_inline]] inline bool CompareQuick(uint8_t op, const TPSOperandRef& b, const TPSOperandRef& c,
                                                bool& result) {
    const uint8_t bt = b.Type->FBaseType, ct = c.Type->FBaseType;
    if (op >= cmpIn) [[unlikely]]
        return op == cmpIn && quick::InSet(b.Data, bt, c.Data, c.Type, result);
    if (bt == btS32 && ct == btS32) {
        result = quick::OrderHolds(op, Load<int32_t>(b.Data), Load<int32_t>(c.Data));
        return true;
    }
    if (bt == btS64 && (ct == btS64 || ct == btS32)) {
        const int64_t y = ct == btS64 ? Load<int64_t>(c.Data) : Load<int32_t>(c.Data);
        result = quick::OrderHolds(op, Load<int64_t>(b.Data), y);
        return true;
    }
    if (bt == btDouble && (ct == btDouble || ct == btS32)) {
        // Both exact as doubles, so ordered as the full rules order them in extended precision (a
        // NaN in no order, where only <> holds).
        const double y = ct == btDouble ? Load<double>(c.Data) : Load<int32_t>(c.Data);
        result = quick::OrderHolds(op, Load<double>(b.Data), y);
        return true;
    }
    int order = 0;
    if (!quick::Compare(b.Data, bt, c.Data, ct, order))
        return bt == btSet && quick::CompareSets(op, b.Data, b.Type, c.Data, c.Type, result);
    result = quick::FromOrder(op, order);
    return true;
}

// s := s + text for a string s of kind S: in place when nothing else holds s's characters.
template <class S>
void AppendTo(void* s, typename S::View text) {
    Borrowed<S> target(s);
    target->Append(text);
}

}  // namespace

// x := y (hAssign): as AssignQuick, or quick::AssignSet for sets of one type, quick::AssignArray
// for dynamic arrays and quick::AssignRecord for records and static arrays. False, nothing changed,
// for a constant x or a pair none of them takes: the instruction then runs from the bytes.
[[gnu::always_inline]] inline bool TPSExec::AssignGeneral(const decoded::Insn& insn) const {
    TPSOperandRef a, b;
    return Resolve(insn.A, true, a) && !a.Temp && Resolve(insn.B, true, b) &&
           (AssignQuick(a.Data, a.Type->FBaseType, b) || quick::AssignSet(a.Data, a.Type, b.Data, b.Type) ||
            quick::AssignArray(a.Data, a.Type, b.Data, b.Type) ||
            quick::AssignRecord(a.Data, a.Type, b.Data, b.Type));
}

// x op= y (hCalculate): as CalculateQuick, or quick::CalculateSet for sets of one type; false,
// nothing changed, otherwise.
[[gnu::always_inline]] inline bool TPSExec::CalculateGeneral(const decoded::Insn& insn) const {
    TPSOperandRef a, b;
    return Resolve(insn.A, true, a) && !a.Temp && Resolve(insn.B, true, b) &&
           (CalculateQuick(insn.Op, a.Data, a.Type->FBaseType, b) ||
            quick::CalculateSet(insn.Op, a.Data, a.Type, b.Data, b.Type));
}

// B := x cmp y for a Boolean variable B (hCompare, hCompareJump): the outcome stored into B and
// given in `result`, as CompareQuick orders the pair; false, nothing changed, otherwise.
[[gnu::always_inline]] inline bool TPSExec::CompareGeneral(const decoded::Insn& insn, bool& result) const {
    TPSOperandRef a, b, c;
    if (insn.Op > cmpIn || !Resolve(insn.A, true, a) || a.Temp || a.Type->FBaseType != btU8 ||
        !Resolve(insn.B, true, b) || !Resolve(insn.C, true, c) || !CompareQuick(insn.Op, b, c, result))
        return false;
    Store<uint8_t>(a.Data, result ? 1 : 0);
    return true;
}

// push B; B := x cmp y; flag from B; pop; jump if the flag (hCompareFlag): the comparison sets the
// flag as the Boolean would, which is never made. The instruction the jump goes on at; nil, nothing
// changed, where the instructions run one by one from the push.
[[gnu::always_inline]] inline const decoded::Insn* TPSExec::CompareFlag(const decoded::Insn& push) {
    if (push.Tree) return nullptr;  // nested temporaries (decoded::IntTree): one by one
    const decoded::Insn& compare = (&push)[1];
    TPSOperandRef b, c;
    bool result = false;
    if (!NextItemAt(FStack, FCurrStackBase, compare.A.Base.Offset) || !FStack.FitsBytes(push.PushBytes) ||
        !Resolve(compare.B, true, b) || !Resolve(compare.C, true, c) ||
        !CompareQuick(compare.Op, b, c, result))
        return nullptr;
    FJumpFlag = result != ((&push)[2].Op != 0);
    const decoded::Insn* const jump = &push + 4;
    return FJumpFlag ? jump->Target : jump + 1;
}

// not, negate or bitwise not of a variable in place (hUnary), as quick::UnaryInPlace computes it;
// false for a constant (left as it is, from the bytes) or a type it does not take.
[[gnu::always_inline]] inline bool TPSExec::Unary(const decoded::Insn& insn) const {
    TPSOperandRef a;
    return Resolve(insn.A, true, a) && !a.Temp && quick::UnaryInPlace(insn.Opcode, a.Data, a.Type->FBaseType);
}

// x := x + delta (delta 1 or all ones: Inc, Dec) for an integer variable of any width, as
// quick::StepInPlace (hIncrement, hDecrement); false, nothing changed, for any other type.
[[gnu::always_inline]] inline bool TPSExec::IncrementGeneral(const decoded::Insn& insn,
                                                             uint64_t delta) const {
    TPSOperandRef a;
    return Resolve(insn.A, true, a) && !a.Temp && quick::StepInPlace(a.Data, a.Type->FBaseType, delta);
}

// The value of an integer operand of at most 32 bits (what a jump or the flag reads); false for any
// other.
[[gnu::always_inline]] inline bool TPSExec::NarrowValue(const decoded::Operand& o, int64_t& v) const {
    TPSOperandRef a;
    if (!Resolve(o, true, a) || !IsNarrowIntegerCode(a.Type->FBaseType)) return false;
    LoadInteger(a.Data, a.Type->FBaseType, v);
    return true;
}

// P := @X for a Pointer variable P (hSetPointer): pointed where X is, as the bytes point it; false,
// nothing changed, for a constant, a nil target or a copy P owns (released the full way).
[[gnu::always_inline]] inline bool TPSExec::SetPointer(const decoded::Insn& insn) const {
    TPSOperandRef a, b;
    if (!Resolve(insn.A, false, a) || a.Temp || a.Type->FBaseType != btPointer ||
        !Resolve(insn.B, false, b) || b.Temp || !FollowPointer(b))
        return false;
    if (const auto p = Load<PointerValue>(a.Data); p.Owned != 0 && p.Data) return false;
    Store(a.Data, PointerValue{b.Data, b.Type, 0});
    return true;
}

// The position of an element computed aside from the push of I at `step` (PositionAsideStep in
// decoded_code.cpp): I := x, then I op= y ..., or the same in a temporary T above I, then I := T;
// I and T Integers or Cardinals, each step on their 32-bit lane as AssignQuick and CalculateQuick
// compute it (the position I's 32 bits). `step` then names the instruction that selects the
// element. False where the instructions must run one by one: an operand or a temporary of another
// type, a fault, or no room on the stack for the pointer (`pointerBytes`) and the temporaries.
// Out of the loop, which it would crowd.
[[gnu::noinline]] inline bool TPSExec::PositionAside(const decoded::Insn*& step, uint32_t pointerBytes,
                                                     uint32_t& index) const {
    const decoded::Insn* q = step + 1;
    const bool aside = q->Code == decoded::hPushNew;
    // An operand's value where it lies (a Pointer followed), the general way for a field or element.
    const auto operand = [this](const decoded::Operand& o, int64_t& v, bool character)
        __attribute__((always_inline)) {
        uint8_t code = 0;
        const void* p = nullptr;
        TPSOperandRef r;
        if (o.How == decoded::Shape::Direct || o.How == decoded::Shape::Stack) {
            p = NumberPlace(o, code);
        } else if (Resolve(o, true, r)) {
            p = r.Data;
            code = r.Type->FBaseType;
        }
        return p && (character ? LoadInteger(p, code, v) : code != btS64 && quick::LoadInt(p, code, v));
    };
    int64_t v = 0;
    if (step->Position == decoded::kPositionSumOfInteger || step->Position == decoded::kPositionSum) {
        // Steps that add constants, summed when decoded (decoded_positions.cpp): the copy's value
        // plus the sum, as the steps one by one would leave it on I's 32 bits.
        if (!FStack.FitsBytes(pointerBytes + step->PushBytes + (aside ? q->PushBytes : 0))) return false;
        const decoded::Operand& x = q[aside ? 1 : 0].B;
        if (step->Position == decoded::kPositionSumOfInteger) {
            index = Load<uint32_t>(x.Data) + step->PositionSum;
        } else {
            if (!operand(x, v, true)) return false;
            index = static_cast<uint32_t>(v) + step->PositionSum;
        }
        step += step->PositionLength;
        return true;
    }
    const uint8_t it = step->Type->FBaseType;
    const uint8_t tt = aside ? q->Type->FBaseType : it;
    if (tt == btPointer) return PositionLed(step, pointerBytes, index);
    if ((it != btS32 && it != btU32) || (tt != btS32 && tt != btU32) ||
        !FStack.FitsBytes(pointerBytes + step->PushBytes + (aside ? q->PushBytes : 0)))
        return false;
    q += aside ? 1 : 0;
    // The copy takes an integer or a character's code, cut to 32 bits; a step an integer of at most
    // 32 bits.
    if (!operand(q->B, v, true)) return false;
    auto acc = static_cast<uint32_t>(v);
    for (++q; q->Code == decoded::hCalculate; ++q) {
        if (!operand(q->B, v, false)) return false;
        if (!quick::Lane32InPlace(q->Op, &acc, tt == btS32, static_cast<uint32_t>(v))) return false;
    }
    index = acc;
    step = aside ? q + 2 : q;  // past I := T and the pop of T
    return true;
}

// PositionAside where the position is read where a pointer Q above I leads (push I; push Q and its
// steps; I := Q; pop; P := P[I]): an integer or a character's code, cut to I's 32 bits. Q's steps
// end at that assignment, the first into I's place. False where the instructions run one by one.
[[gnu::noinline]] inline bool TPSExec::PositionLed(const decoded::Insn*& step, uint32_t pointerBytes,
                                                   uint32_t& index) const {
    const decoded::Insn* const q = step + 1;
    const decoded::Insn* end = step + step->PositionLength;  // I := Q, found when decoded
    if (step->Position != decoded::kPositionLed) {
        if (step->Type->FBaseType != btS32 && step->Type->FBaseType != btU32) return false;
        const int32_t iAt = q[1].A.Base.Offset - 1;
        for (end = q + 2; end->Code != decoded::hAssign || end->A.Base.Item || end->A.Base.Offset != iAt;)
            ++end;
    }
    TPSOperandRef led;
    int64_t v = 0;
    if (!LeadPointer(*q, end, pointerBytes + step->PushBytes, led) ||
        !LoadInteger(led.Data, led.Type->FBaseType, v))
        return false;
    index = static_cast<uint32_t>(v);
    step = end + 2;  // past the pop of Q
    return true;
}

// Where P's steps from `push` up to `end` lead (push P; P := X; then P := P[k], or push I; I := n;
// P := P[I]; pop, or P := P[I] with I computed aside (PositionAside)), each following a Pointer it
// reaches as the one-by-one way does, with room on the stack for P above `below` bytes and for the
// position temporaries after it. False where the instructions must run one by one.
[[gnu::always_inline]] inline bool TPSExec::LeadPointer(const decoded::Insn& push, const decoded::Insn* end,
                                                        uint32_t below, TPSOperandRef& b) const {
    const decoded::Insn& set = (&push)[1];
    TPSOperandRef c;
    bool ok = Resolve(set.B, false, b) && !b.Temp && FollowPointer(b);
    for (const decoded::Insn* step = &push + 2; ok && step != end;) {
        uint32_t index = step->B.Index;
        if (step->Code == decoded::hPushNew && step[1].Code == decoded::hAssign &&
            step[2].Code == decoded::hSetPointer) {
            // push I; I := n; P := P[I]; pop
            const uint8_t it = step->Type->FBaseType;
            alignas(16) unsigned char temp[decoded::kTempBytes] = {};
            int64_t v = 0;
            ok = IsNarrowIntegerCode(it) && FStack.FitsBytes(below + push.PushBytes + step->PushBytes) &&
                 Resolve(step[1].B, true, c) && AssignQuick(temp, it, c);
            if (!ok) break;
            LoadInteger(temp, it, v);
            index = static_cast<uint32_t>(v);
            step += 4;
        } else if (step->Code == decoded::hPushNew) {
            if (!(ok = PositionAside(step, below + push.PushBytes, index))) break;
            step += 2;
        } else {
            ++step;
        }
        ok = quick::SelectElement(b.Data, b.Type, index) && FollowPointer(b);
    }
    return ok;
}

// hElementPointer: P pushed at the end, pointing where LeadPointer led it; the index temporaries
// are never made. False, nothing changed, where the instructions run one by one from the push.
[[gnu::always_inline]] inline bool TPSExec::ElementPointer(const decoded::Insn& push) {
    TPSOperandRef b;
    TPSVariant* const item = NextItemAt(FStack, FCurrStackBase, (&push)[1].A.Base.Offset) &&
                                     LeadPointer(push, &push + push.GroupSize, 0, b)
                                 ? FStack.TryPushSized(push.Type, push.PushBytes)
                                 : nullptr;
    if (!item) return false;
    Store(item->Data(), PointerValue{b.Data, b.Type, 0});
    return true;
}

// push T; temp := x; temp op= y ...; z := temp (or z op= temp); pop, of any types: the temporary
// held here when it is the item the push makes. False, nothing having changed, where the
// instructions run one by one from the push. Out of the loop, as are the other rare and large
// forms, so that the common ones keep their values in registers.
[[gnu::noinline, gnu::cold]] inline bool TPSExec::TempExprGeneral(const decoded::Insn& push) {
    if (push.Tree) return false;  // nested temporaries (decoded::IntTree): one by one
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn& use = (&push)[push.GroupSize - 2];
    const TPSTypeRec* t = push.Type;
    const uint8_t tt = t->FBaseType;
    TPSOperandRef a, b;
    // z := temp, or z op= temp, for a temporary of type T held at `value`.
    const auto useTemp = [&](void* value) __attribute__((always_inline)) {
        const TPSOperandRef result{value, t, false};
        return Resolve(use.A, true, a) && !a.Temp &&
               (use.Code == decoded::hAssign ? AssignQuick(a.Data, a.Type->FBaseType, result)
                                             : CalculateQuick(use.Op, a.Data, a.Type->FBaseType, result));
    };
    bool ok = NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) && FStack.FitsBytes(push.PushBytes) &&
              Resolve(copy.B, true, b);
    if (tt == btExtended) {
        // An Extended temporary is held as a long double, the very value its ten bytes would
        // hold, so that no step stores it and reads it back.
        long double acc = 0, y = 0;
        ok = ok && quick::LoadReal(b.Data, b.Type->FBaseType, acc);
        for (const decoded::Insn* step = &push + 2; ok && step != &use; ++step)
            ok = Resolve(step->B, true, b) && quick::LoadReal(b.Data, b.Type->FBaseType, y) &&
                 quick::RealLaneOp(step->Op, acc, y);
        return ok && Resolve(use.A, true, a) && !a.Temp &&
               (use.Code == decoded::hAssign
                    ? StoreReal(a.Data, a.Type->FBaseType, acc)
                    : quick::CalculateRealBy(use.Op, a.Data, a.Type->FBaseType, acc));
    }
    if (tt == btS64) {
        // An Int64 temporary is held in a register: taken as AssignQuick takes it (any integer, a
        // character by its code), each step on the Int64 lane as CalculateQuick computes it.
        int64_t acc = 0, y = 0;
        ok = ok && LoadInteger(b.Data, b.Type->FBaseType, acc);
        for (const decoded::Insn* step = &push + 2; ok && step != &use; ++step)
            ok = Resolve(step->B, true, b) && quick::LoadInt(b.Data, b.Type->FBaseType, y) &&
                 quick::LaneOpDone<int64_t>(step->Op, acc, y);
        return ok && useTemp(&acc);
    }
    alignas(16) unsigned char temp[decoded::kTempBytes] = {};
    ok = ok && AssignQuick(temp, tt, b);
    for (const decoded::Insn* step = &push + 2; ok && step != &use; ++step)
        ok = Resolve(step->B, true, b) && CalculateQuick(step->Op, temp, tt, b);
    return ok && useTemp(temp);
}

// An assignment or calculation into a stack item among a call's pushes (hCallArgs), one whose
// operands decoding did not see to be Integers: done as hAssign and hCalculate do it (a record
// argument as quick::AssignRecord copies it). False, nothing changed, for any other instruction or
// where it must run on its own. Out of the loop.
[[gnu::noinline, gnu::cold]] inline bool TPSExec::SetUpStep(const decoded::Insn& insn) {
    TPSOperandRef a, b;
    if (insn.Code != decoded::hAssign && insn.Code != decoded::hCalculate) return false;
    if (!Resolve(insn.A, true, a) || a.Temp || !Resolve(insn.B, true, b)) return false;
    return insn.Code == decoded::hAssign ? AssignQuick(a.Data, a.Type->FBaseType, b) ||
                                               quick::AssignRecord(a.Data, a.Type, b.Data, b.Type)
                                         : CalculateQuick(insn.Op, a.Data, a.Type->FBaseType, b);
}

// push T; temp := s; temp := temp + x; s := temp; pop, done as s := s + x when the temporary is the
// item the push makes and s and T are strings of one kind. False, nothing having changed, where
// the instructions run one by one from the push (they record what went wrong).
[[gnu::noinline, gnu::cold]] inline bool TPSExec::AppendInPlace(const decoded::Insn& push) {
    const decoded::Insn& copy = (&push)[1];
    const decoded::Insn& add = (&push)[2];
    const uint8_t tt = push.Type->FBaseType;
    TPSOperandRef a, b;
    if (!NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) || !FStack.FitsBytes(push.PushBytes) ||
        !Resolve(copy.B, true, a) || a.Temp || !Resolve(add.B, true, b))
        return false;
    const uint8_t st = a.Type->FBaseType;
    try {
        if (IsAnsiCode(tt) && IsAnsiCode(st)) {
            if (b.Type->FBaseType == btChar)  // one character: no string made for it
                AppendTo<AnsiString>(a.Data, {static_cast<const char*>(b.Data), 1});
            else
                AppendTo<AnsiString>(a.Data, GetValueAsAnsiString(b.Data, b.Type).view());
            return true;
        }
        if (IsWideCode(tt) && IsWideCode(st)) {
            if (b.Type->FBaseType == btWideChar) {
                AppendTo<UnicodeString>(a.Data, {static_cast<const char16_t*>(b.Data), 1});
            } else if (b.Type->FBaseType == btChar) {
                const auto c = static_cast<char16_t>(Cp1252ToUnicode(Load<uint8_t>(b.Data)));
                AppendTo<UnicodeString>(a.Data, {&c, 1});
            } else {
                AppendTo<UnicodeString>(a.Data, GetValueAsUnicodeString(b.Data, b.Type).view());
            }
            return true;
        }
    } catch (...) {
        // Nothing changed: the instructions one by one record what went wrong.
    }
    return false;
}

}  // namespace tv::script
