// The interpreter's loop over decoded code (decoded_code.h). Each handler does its instruction the
// quick way when the operands allow it, computing exactly what the full rules compute, and changes
// nothing otherwise: the instruction then runs from the bytes (Step), which records any error at
// the position the byte code gives. The line hook runs before an instruction exactly as the byte
// loop runs it.

#include <iterator>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/interrupt.h"
#include "script/runtime/decoded_access.h"
#include "script/runtime/decoded_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/run_decoded_text.h"

namespace tv::script {

using decoded::Insn;

namespace {

// Follows a Pointer operand to its target; false for a nil target.
[[gnu::always_inline]] inline bool FollowPointer(TPSOperandRef& o) {
    return decoded::FollowTarget(o.Data, o.Type);
}

bool IsAnsiCode(uint8_t c) {
    return c == btString || c == btPChar;
}
bool IsWideCode(uint8_t c) {
    return c == btWideString || c == btUnicodeString;
}

// dest := b through quick::Assign, for the pairs AssignQuickUnchecked does not copy itself. Kept
// out of the decoded loop, whose handlers would each carry its conversions.
[[gnu::noinline]] bool AssignConverted(void* dest, uint8_t dt, const TPSOperandRef& b) {
    // A string from a constant gets characters of its own: the full way.
    return !(b.Temp && quick::IsStringCode(dt)) && quick::Assign(dest, dt, b.Data, b.Type->FBaseType);
}

// dest := b (dest of base type dt, a variable) the quick way; false, changing nothing, otherwise.
// Numbers of one type are copied here; everything else goes through quick::Assign.
[[gnu::always_inline]] inline bool AssignQuickUnchecked(void* dest, uint8_t dt, const TPSOperandRef& b) {
    const uint8_t st = b.Type->FBaseType;
    if (dt == st) {
        switch (dt) {
            case btU8:  // a Boolean or byte
                Store(dest, Load<uint8_t>(b.Data));
                return true;
            case btS32:
            case btU32:
                Store(dest, Load<uint32_t>(b.Data));
                return true;
            case btS64:
            case btDouble:
                Store(dest, Load<uint64_t>(b.Data));
                return true;
            case btClass:  // object and serial number, nothing counted
                Store(dest, Load<ObjectRefValue>(b.Data));
                return true;
            default:
                break;
        }
    } else if (dt == btS64 && st == btS32) {
        Store(dest, int64_t{Load<int32_t>(b.Data)});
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

// left op= b (left of base type lt) the quick way; false, changing nothing, otherwise. Integer and
// Int64 lefts with the common rights are computed here, the rest by quick::Calculate.
[[gnu::always_inline]] inline bool CalculateQuickUnchecked(uint8_t op, void* left, uint8_t lt,
                                                           const TPSOperandRef& b) {
    const uint8_t rt = b.Type->FBaseType;
    if (lt == btS32 && rt == btS32) {
        int32_t x = Load<int32_t>(left);
        if (!quick::LaneOp32(op, x, Load<int32_t>(b.Data))) return false;
        Store(left, x);
        return true;
    }
    if (lt == btS64 && (rt == btS64 || rt == btS32)) {
        int64_t x = Load<int64_t>(left);
        const int64_t y = rt == btS64 ? Load<int64_t>(b.Data) : Load<int32_t>(b.Data);
        bool known = false;
        if (quick::LaneOp<int64_t>(op, x, y, known) != ArithFault::None || !known) return false;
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
    return quick::Calculate(op, left, lt, b.Data, rt);
}
[[gnu::always_inline]] inline bool CalculateQuick(uint8_t op, void* left, uint8_t lt,
                                                  const TPSOperandRef& b) {
    return quick::LeavesAsFound(left, quick::PlaceSize(lt),
                                [&] { return CalculateQuickUnchecked(op, left, lt, b); });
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

// The real forms (hAssignReal ...): x := y, x op= y and the order of x against y for a real x, as
// AssignQuick, CalculateQuick and CompareQuick compute them for a real x; false, changing nothing,
// for any other x or y (or a fault).
[[gnu::always_inline]] inline bool AssignReal(void* x, uint8_t xc, const void* y, uint8_t yc) {
    if (xc == btDouble) {
        if (yc == btDouble) {
            Store(x, Load<double>(y));
            return true;
        }
        if (yc == btS32 || yc == btS64) {
            const int64_t v = yc == btS32 ? Load<int32_t>(y) : Load<int64_t>(y);
            Store(x, static_cast<double>(static_cast<long double>(v)));
            return true;
        }
    }
    return quick::IsFloatCode(xc) && quick::Assign(x, xc, y, yc);
}

[[gnu::always_inline]] inline bool CalculateReal(uint8_t op, void* x, uint8_t xc, const void* y, uint8_t yc) {
    long double v = 0;
    return quick::IsFloatCode(xc) && quick::LoadReal(y, yc, v) && quick::CalculateRealBy(op, x, xc, v);
}

[[gnu::always_inline]] inline bool CompareReal(uint8_t op, const void* x, uint8_t xc, const void* y,
                                               uint8_t yc, bool& result) {
    long double a = 0, b = 0;
    if (!quick::IsFloatCode(xc) || !quick::LoadReal(x, xc, a) || !quick::LoadReal(y, yc, b)) return false;
    result = quick::OrderHolds(op, a, b);
    return true;
}

// s := s + text for a string s of kind S: in place when nothing else holds s's characters.
template <class S>
void AppendTo(void* s, typename S::View text) {
    Borrowed<S> target(s);
    target->Append(text);
}

}  // namespace

void TPSExec::InvalidateDecodedCode() {
    ++fDecodeGeneration;
    // A return address keeps the decoded call only while that code is up to date: code out of date
    // goes when the runs are over, maybe before the return (a paused run).
    const TPSTypeRec* const returnType = FReturnAddressType.get();
    for (int32_t i = 0; i < FStack.Count(); ++i) {
        TPSVariant* const item = FStack.GetItem(i);
        if (item->FType != returnType) continue;
        auto r = Load<ReturnAddressValue>(item->Data());
        r.Call = nullptr;
        Store(item->Data(), r);
    }
}

decoded::Code& TPSExec::DecodeAgain(TPSInternalProcRec& p) {
    // A run further out may still be inside the old code: it stays until the runs are over.
    if (p.Decoded) fRetiredCode.push_back(std::move(p.Decoded));
    p.Decoded = std::make_unique<decoded::Code>(
        *this, p, fDecodedForHook ? FilteredHookPositions(&p) : std::span<const uint32_t>(),
        fDecodeGeneration);
    return *p.Decoded;
}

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
    return static_cast<uint32_t>(stack.Count()) - static_cast<uint32_t>(base) == static_cast<uint32_t>(offset);
}

// NumberPlace for an operand of Shape::Stack, its shape not tested again.
[[gnu::always_inline]] inline void* StackItemPlace(const TPSStack& stack, int32_t base, const decoded::Operand& o,
                                                   uint8_t& code) {
    TPSVariant* item = stack.ItemAt(base, o.Base.Offset);
    if (!item) return nullptr;
    const TPSTypeRec* t = item->FType;
    void* data = item->Data();
    if (!decoded::FollowTarget(data, t)) return nullptr;
    code = t->FBaseType;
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

// push T; temp := x; temp op= y ...; z := temp (or z op= temp); pop with T an Integer or an Int64
// (Lane), the temporary held in a register and every operand read in place, computed as
// AssignQuick and CalculateQuick compute them: an Integer temporary from Integer operands, an Int64
// one from Integer and Int64 operands; z an Int64, or an Integer for an Integer temporary.
template <class Lane>
bool TPSExec::TempExprLane(const Insn& push) const {
    const Insn& copy = (&push)[1];
    const Insn& use = (&push)[push.GroupSize - 2];
    if (!NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) || !FStack.FitsBytes(push.PushBytes)) return false;
    const auto operand = [this](const decoded::Operand& o, Lane& v) {
        uint8_t code = 0;
        const void* const y = NumberPlace(o, code);
        if constexpr (sizeof(Lane) == sizeof(int32_t)) {
            if (!y || code != btS32) return false;
            v = Load<int32_t>(y);
            return true;
        } else {
            return y && LoadInt64(y, code, v);
        }
    };
    const auto apply = [](uint8_t op, auto& a, auto b) {
        bool known = false;
        return quick::LaneOp<std::remove_reference_t<decltype(a)>>(op, a, b, known) == ArithFault::None &&
               known;
    };
    Lane acc = 0, v = 0;
    if (!operand(copy.B, acc)) return false;
    for (const Insn* step = &push + 2; step != &use; ++step)
        if (!operand(step->B, v) || !apply(step->Op, acc, v)) return false;
    uint8_t code = 0;
    void* const z = NumberPlace(use.A, code);
    if (z && code == btS64) {
        int64_t r = acc;
        if (use.Opcode != opAssign && !apply(use.Op, r = Load<int64_t>(z), int64_t{acc})) return false;
        Store(z, r);
        return true;
    }
    if constexpr (sizeof(Lane) == sizeof(int32_t)) {
        if (z && code == btS32) {
            int32_t r = acc;
            if (use.Opcode != opAssign && !apply(use.Op, r = Load<int32_t>(z), acc)) return false;
            Store(z, r);
            return true;
        }
    }
    return false;
}

bool TPSExec::TempExprInt64(const Insn& push) const {
    return push.Type->FBaseType == btS32 ? TempExprLane<int32_t>(push) : TempExprLane<int64_t>(push);
}

// The same with a Double temporary: each step computed in extended precision and narrowed to a
// Double again, as the temporary's eight bytes would hold it.
bool TPSExec::TempExprDouble(const Insn& push) const {
    const Insn& copy = (&push)[1];
    const Insn& use = (&push)[push.GroupSize - 2];
    if (!NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) || !FStack.FitsBytes(push.PushBytes)) return false;
    uint8_t code = 0;
    const void* y = NumberPlace(copy.B, code);
    long double v = 0;
    if (!y || !LoadNumber(y, code, v)) return false;
    // A Double is copied as it stands (its bits kept), an integer converted.
    double acc = code == btDouble ? Load<double>(y) : static_cast<double>(v);
    for (const Insn* step = &push + 2; step != &use; ++step) {
        if (!(y = NumberPlace(step->B, code)) || !LoadNumber(y, code, v) ||
            !quick::CalculateRealBy(step->Op, &acc, btDouble, v))
            return false;
    }
    void* const z = NumberPlace(use.A, code);
    if (!z || code != btDouble) return false;
    if (use.Opcode == opAssign)
        Store(z, acc);
    else if (!quick::CalculateRealBy(use.Op, z, btDouble, acc))
        return false;
    return true;
}

// The same with an Extended temporary, held as the long double its ten bytes would hold: operands
// of any real or integer type, the result stored into a real variable as the general form does.
bool TPSExec::TempExprExtended(const Insn& push) const {
    const Insn& copy = (&push)[1];
    const Insn& use = (&push)[push.GroupSize - 2];
    if (!NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) || !FStack.FitsBytes(push.PushBytes)) return false;
    uint8_t code = 0;
    const void* y = NumberPlace(copy.B, code);
    long double acc = 0, v = 0;
    if (!y || !quick::LoadReal(y, code, acc)) return false;
    for (const Insn* step = &push + 2; step != &use; ++step) {
        if (!(y = NumberPlace(step->B, code)) || !quick::LoadReal(y, code, v) || !quick::RealLaneOp(step->Op, acc, v))
            return false;
    }
    void* const z = NumberPlace(use.A, code);
    if (!z) return false;
    return use.Opcode == opAssign ? StoreReal(z, code, acc) : quick::CalculateRealBy(use.Op, z, code, acc);
}

// push T; temp := x; temp op= y ...; z := temp (or z op= temp); pop, of any types: the temporary
// held here when it is the item the push makes. False, nothing having changed, where the
// instructions run one by one from the push. Out of the loop, as are the other rare and large
// forms, so that the common ones keep their values in registers.
[[gnu::noinline, gnu::cold]] bool TPSExec::TempExprGeneral(const Insn& push) {
    const Insn& copy = (&push)[1];
    const Insn& use = (&push)[push.GroupSize - 2];
    const TPSTypeRec* t = push.Type;
    const uint8_t tt = t->FBaseType;
    TPSOperandRef a, b;
    bool ok = NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) && FStack.FitsBytes(push.PushBytes) &&
              Resolve(copy.B, true, b);
    if (tt == btExtended) {
        // An Extended temporary is held as a long double, the very value its ten bytes would
        // hold, so that no step stores it and reads it back.
        long double acc = 0, y = 0;
        ok = ok && quick::LoadReal(b.Data, b.Type->FBaseType, acc);
        for (const Insn* step = &push + 2; ok && step != &use; ++step)
            ok = Resolve(step->B, true, b) && quick::LoadReal(b.Data, b.Type->FBaseType, y) &&
                 quick::RealLaneOp(step->Op, acc, y);
        return ok && Resolve(use.A, true, a) && !a.Temp &&
               (use.Code == decoded::hAssign ? StoreReal(a.Data, a.Type->FBaseType, acc)
                                             : quick::CalculateRealBy(use.Op, a.Data, a.Type->FBaseType, acc));
    }
    alignas(16) unsigned char temp[decoded::kTempBytes] = {};
    ok = ok && AssignQuick(temp, tt, b);
    for (const Insn* step = &push + 2; ok && step != &use; ++step)
        ok = Resolve(step->B, true, b) && CalculateQuick(step->Op, temp, tt, b);
    const TPSOperandRef result{temp, t, false};
    return ok && Resolve(use.A, true, a) && !a.Temp &&
           (use.Code == decoded::hAssign ? AssignQuick(a.Data, a.Type->FBaseType, result)
                                         : CalculateQuick(use.Op, a.Data, a.Type->FBaseType, result));
}

// An assignment or calculation into a stack item among a call's pushes (hCallArgs), one whose
// operands decoding did not see to be Integers: done as hAssign and hCalculate do it. False,
// nothing changed, for any other instruction or where it must run on its own. Out of the loop.
[[gnu::noinline, gnu::cold]] bool TPSExec::SetUpStep(const Insn& insn) {
    TPSOperandRef a, b;
    if (insn.Code != decoded::hAssign && insn.Code != decoded::hCalculate) return false;
    if (!Resolve(insn.A, true, a) || a.Temp || !Resolve(insn.B, true, b)) return false;
    return insn.Code == decoded::hAssign ? AssignQuick(a.Data, a.Type->FBaseType, b)
                                         : CalculateQuick(insn.Op, a.Data, a.Type->FBaseType, b);
}

// push T; temp := s; temp := temp + x; s := temp; pop, done as s := s + x when the temporary is the
// item the push makes and s and T are strings of one kind. False, nothing having changed, where
// the instructions run one by one from the push (they record what went wrong).
[[gnu::noinline, gnu::cold]] bool TPSExec::AppendInPlace(const Insn& push) {
    const Insn& copy = (&push)[1];
    const Insn& add = (&push)[2];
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

// item := x for a new item of a host call's set-up, as hPushAssign assigns it; false, nothing
// changed, where the assignment must run on its own. Out of the loop.
[[gnu::noinline]] bool TPSExec::AssignNewItem(TPSVariant* item, const decoded::Operand& x) const {
    TPSOperandRef b;
    return Resolve(x, true, b) && AssignQuick(item->Data(), item->FType->FBaseType, b);
}

// The pushes of a host call's set-up (hCallHostArgs) where the stack was found to have room for all
// of them: each pair of a push and the assignment to its new item done as hPushAssign does it, the
// push of a reference as hPushReference does it. The first instruction not done (the assignment of
// a pair whose push is done), `call` when all were.
[[gnu::always_inline]] inline const Insn* TPSExec::HostCallSetUp(const Insn* first, const Insn* call) {
    TPSOperandRef a;
    const Insn* ip = first;
    for (; ip != call && ip->Code == decoded::hPushNew; ip += 2) {
        TPSStack::InRoom push(FStack);
        TPSVariant* const item = push.PushSized(ip->Type, ip->PushBytes);
        push.Done();
        // An Integer or an object from a constant or global of its own type is copied here, as
        // AssignQuick copies it; anything else out of the loop.
        const decoded::Operand& x = ip[1].B;
        const uint8_t code = ip->Type->FBaseType;
        if (x.How == decoded::Shape::Direct && x.Type->FBaseType == code) {
            if (code == btS32) {
                Store(item->Data(), Load<uint32_t>(x.Data));
                continue;
            }
            if (code == btClass) {
                Store(item->Data(), Load<ObjectRefValue>(x.Data));
                continue;
            }
        }
        if (!AssignNewItem(item, x)) return ip + 1;
    }
    if (ip == call) return call;
    // A push of a reference is the last before the call; its type holds what it pushes.
    if (!ip->Type || ip->Type->FRealSize != sizeof(PointerValue) || !Resolve(ip->A, true, a) || a.Temp) return ip;
    TPSStack::InRoom push(FStack);
    push.PushReference(ip->Type, a.Data, a.Type);
    push.Done();
    return call;
}

}  // namespace tv::script

#include "script/runtime/run_decoded_arith.h"
#include "script/runtime/run_decoded_setup.h"
#include "script/runtime/run_decoded_calls.h"
#include "script/runtime/run_decoded_loops.h"
#include "script/runtime/run_decoded_read_length.h"
#include "script/runtime/run_decoded_fields.h"
#include "script/runtime/run_decoded_int.h"

namespace tv::script {

const Insn* TPSExec::Resync(decoded::Code*& code) {
    if (!FCurrProc) return nullptr;
    if (!code || &code->Proc() != FCurrProc || code->Generation() != fDecodeGeneration)
        code = &DecodedCode(*FCurrProc);
    return code->At(FCurrentPosition);
}

void TPSExec::RunLoop(TPSStatus entryStatus, bool lineHook) {
    // Code decoded for the other kind of run is decoded again (a run further out keeps the code
    // it is in until it is over).
    if (lineHook != fDecodedForHook) {
        fDecodedForHook = lineHook;
        InvalidateDecodedCode();
    }
    if (!lineHook) {
        fLineHookSkipped = fWantsLineHook;
        if (!RunDecoded<false>(entryStatus)) return;
        fDecodedForHook = true;
        InvalidateDecodedCode();
    }
    RunDecoded<true>(entryStatus);
}

// The loop's dispatch. Where the compiler takes the address of a label (GCC, Clang) each handler
// ends by jumping straight to the handler of the instruction that follows, through a table of
// labels (threaded code): every handler has a jump of its own, which the processor predicts by the
// handler it comes from. Elsewhere one switch dispatches every step.
#ifndef TV_DECODED_THREADED
#if defined(__GNUC__) || defined(__clang__)
#define TV_DECODED_THREADED 1
#else
#define TV_DECODED_THREADED 0
#endif
#endif

// In the loop below:
//   CASE(hXxx):   the handler's label (a case of the switch, or a label of the table);
//   NEXT(p):      go on at instruction p of the same procedure (never nil);
//   NEXT_ON():    go on at the next instruction, with a jump run together with it taken;
//   NEXT_CALLED(p): go on at p after a call entered or a return made (maybe in another procedure);
//   RESUME(p):    go on at p after anything that may have changed the procedure, the decoded code
//                 or the hook's state (a call, a return, a host routine); p may be nil (the bytes);
//   RUN_AS(h):    run the instruction with handler h instead (a general form);
//   goto bytes:   run the instruction from the bytes, which records any error at its position.
// With the line hook every step goes through `resume`, which runs it where it is due; only NEXT
// skips it for an instruction the hook's table does not mark while the hook stays filtered in this
// procedure's current code (what `resume` found last: NEXT stays in the procedure and runs nothing
// that could change the hook; a call or return goes on through NEXT_CALLED).
// An interruption asked for from outside the run (InterruptRequested) is answered at `resume`:
// without the hook the loop looks for it at every step back in a procedure's code (a loop's next
// round) and at every call, return and host routine's end, and then goes on with the hook, which
// serves it before the next instruction. So even a loop that calls nothing stops at its next round.
#if TV_DECODED_THREADED
#define CASE(handler) L_##handler
#define DISPATCH(handler) \
    do {                  \
        h = (handler);    \
        goto* kLabels[h]; \
    } while (0)
#else
#define CASE(handler) case decoded::handler
#define DISPATCH(handler) \
    do {                  \
        h = (handler);    \
        goto dispatch;    \
    } while (0)
#endif
#define NEXT(next)                                                                   \
    do {                                                                             \
        const Insn* const next_ = (next);                                            \
        if constexpr (Hooked) {                                                      \
            ip = next_;                                                              \
            if (quiet && !ip->HookHere && !InterruptRequested()) DISPATCH(ip->Fast); \
            goto resume;                                                             \
        } else {                                                                     \
            if (next_ <= ip && InterruptRequested()) [[unlikely]]                    \
                RESUME(next_);                                                       \
            ip = next_;                                                              \
            DISPATCH(ip->Fast);                                                      \
        }                                                                            \
    } while (0)
#define NEXT_ON() NEXT(fuse ? ip->FastNext : ip + 1)
#define NEXT_CALLED(next)                           \
    do {                                            \
        if constexpr (Hooked)                       \
            RESUME(next);                           \
        else if (InterruptRequested()) [[unlikely]] \
            RESUME(next);                           \
        else                                        \
            NEXT(next);                             \
    } while (0)
#define RESUME(next)  \
    do {              \
        ip = (next);  \
        goto resume;  \
    } while (0)
#define RUN_AS(handler) DISPATCH(handler)

#if TV_DECODED_THREADED && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // labels as values
#endif

// Runs until the status is no longer running or an instruction fails.
template <bool Hooked>
bool TPSExec::RunDecoded(TPSStatus entryStatus) {
#if TV_DECODED_THREADED
#define TV_DECODED_LABEL(name) &&L_##name,
    static const void* const kLabels[] = {TV_DECODED_HANDLERS(TV_DECODED_LABEL)};
#undef TV_DECODED_LABEL
    static_assert(std::size(kLabels) == decoded::kHandlerCount);
#endif
    decoded::Code* code = nullptr;
    const Insn* ip = Resync(code);
    // Whether instructions may run together: always without the hook; with it only while it runs
    // at the positions of its table alone (quiet: and this procedure's code is decoded for that table).
    bool fuse = !Hooked;
    bool quiet = false;
    decoded::Handler h = decoded::hBytes;
    TPSOperandRef a, b, c;
resume:
    if constexpr (Hooked) {
        if (InterruptRequested()) [[unlikely]] {
            // Served before this instruction as the hook would run there: the handler may stop
            // the run or record an error, which unwinds as one the hook recorded.
            if (ip) FCurrentPosition = ip->Pos;
            const uint32_t before = fErrorSerial;
            try {
                ServeInterrupt();
            } catch (...) {
                HandleException(std::current_exception());
            }
            if (FStatus != isRunning) return false;
            if (fErrorSerial != before) RESUME(Resync(code));
        }
        // In the procedure whose hook runs only at the positions of its table, an instruction
        // the table does not mark goes on at once (its code decoded for that very table).
        fuse = fLineHookFiltered && !FOnRunLine && FCurrProc == fLineHookProc;
        quiet = fuse && ip && code->Generation() == fDecodeGeneration;
        if (!quiet || ip->HookHere) {
            if (ip) FCurrentPosition = ip->Pos;
            if (LineHookDue()) {
                // The hook may record an error (it unwinds then) or stop the run.
                const uint32_t before = fErrorSerial;
                const uint32_t pos = FCurrentPosition;
                const TPSInternalProcRec* proc = FCurrProc;
                try {
                    DoRunLine();
                } catch (...) {
                    HandleException(std::current_exception());
                }
                if (FStatus != isRunning) return false;
                if (fErrorSerial != before) RESUME(Resync(code));
                if (FCurrentPosition != pos || FCurrProc != proc) ip = Resync(code);
                fuse = fLineHookFiltered && !FOnRunLine && FCurrProc == fLineHookProc;
                quiet = fuse && ip && code->Generation() == fDecodeGeneration;
            }
        }
    } else if (fLineHookRequested || InterruptRequested()) [[unlikely]] {
        // A host routine asked for a step or a pause, or an interruption is asked for: the hook
        // runs from this instruction on.
        if (ip) FCurrentPosition = ip->Pos;
        return true;
    }
    if (!ip) goto bytes;
    DISPATCH(fuse ? ip->Fast : ip->Code);
#if TV_DECODED_THREADED
    {
#else
dispatch:
    switch (h) {
#endif
        // The handlers as labels, each with its steps below it:
        // clang-format off
        CASE(hBytes):
            goto bytes;
        CASE(hAssign):
            if (!Resolve(ip->A, true, a) || a.Temp || !Resolve(ip->B, true, b) ||
                !(AssignQuick(a.Data, a.Type->FBaseType, b) || quick::AssignSet(a.Data, a.Type, b.Data, b.Type)))
                goto bytes;
            NEXT_ON();
        CASE(hCalculate):
            if (!Resolve(ip->A, true, a) || a.Temp || !Resolve(ip->B, true, b) ||
                !(CalculateQuick(ip->Op, a.Data, a.Type->FBaseType, b) ||
                  quick::CalculateSet(ip->Op, a.Data, a.Type, b.Data, b.Type)))
                goto bytes;
            NEXT_ON();
        CASE(hAssignInt): {
            void* const x = TypedPlace<btS32>(ip->A);
            const void* const y = x ? TypedPlace<btS32>(ip->B) : nullptr;
            if (!y) {
                RUN_AS(decoded::IntegerGeneral(h));
            }
            Store(x, Load<int32_t>(y));
            NEXT_ON();
        }
        CASE(hCalculateInt): {
            void* const x = TypedPlace<btS32>(ip->A);
            const void* const y = x ? TypedPlace<btS32>(ip->B) : nullptr;
            int32_t v = y ? Load<int32_t>(x) : 0;
            if (!y || !quick::LaneOp32(ip->Op, v, Load<int32_t>(y))) {
                RUN_AS(decoded::IntegerGeneral(h));
            }
            Store(x, v);
            NEXT_ON();
        }
        CASE(hCalculatePopInt):
            if (!CalculatePopInt(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT(ip->GroupNext);
        CASE(hCompareInt):
        CASE(hCompareJumpInt): {
            void* const dest = TypedPlace<btU8>(ip->A);
            const void* const x = dest ? TypedPlace<btS32>(ip->B) : nullptr;
            const void* const y = x ? TypedPlace<btS32>(ip->C) : nullptr;
            if (!y) {
                RUN_AS(decoded::IntegerGeneral(h));
            }
            const bool result = decoded::OrderIn(ip->Orders, Load<int32_t>(x), Load<int32_t>(y));
            Store<uint8_t>(dest, result ? 1 : 0);
            if (h == decoded::hCompareInt) {
                NEXT_ON();
            }
            const Insn* jump = ip->GroupNext;
            NEXT(result == (jump->Code == decoded::hJumpIfNotZero) ? jump->Target : jump + 1);
        }
        CASE(hAssignInt64): {
            // As AssignQuick: an Int64 copied, an Integer widened.
            uint8_t yc = 0;
            int64_t v = 0;
            void* const x = TypedPlace<btS64>(ip->A);
            const void* const y = x ? NumberPlace(ip->B, yc) : nullptr;
            if (!y || !LoadInt64(y, yc, v)) RUN_AS(decoded::IntegerGeneral(h));
            Store(x, v);
            NEXT_ON();
        }
        CASE(hCalculateBool): {
            // As quick::Calculate: the bytes and-ed, or-ed or xor-ed.
            void* const x = TypedPlace<btU8>(ip->A);
            const void* const y = x ? TypedPlace<btU8>(ip->B) : nullptr;
            if (!y) RUN_AS(decoded::IntegerGeneral(h));
            const uint8_t b = Load<uint8_t>(y);
            uint8_t v = Load<uint8_t>(x);
            v = ip->Op == calcAnd ? v & b : ip->Op == calcOr ? v | b : v ^ b;
            Store(x, v);
            NEXT_ON();
        }
        CASE(hAssignReal): {
            uint8_t xc = 0, yc = 0;
            void* const x = NumberPlace(ip->A, xc);
            const void* const y = x ? NumberPlace(ip->B, yc) : nullptr;
            if (!y || !AssignReal(x, xc, y, yc)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT_ON();
        }
        CASE(hCalculateReal): {
            uint8_t xc = 0, yc = 0;
            void* const x = NumberPlace(ip->A, xc);
            const void* const y = x ? NumberPlace(ip->B, yc) : nullptr;
            if (!y || !CalculateReal(ip->Op, x, xc, y, yc)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT_ON();
        }
        CASE(hCompareOrd):
        CASE(hCompareJumpOrd): {
            bool result = false;
            void* const dest = TypedPlace<btU8>(ip->A);
            if (!dest || !CompareNumbers(*ip, result)) RUN_AS(decoded::IntegerGeneral(h));
            Store<uint8_t>(dest, result ? 1 : 0);
            if (h == decoded::hCompareOrd) {
                NEXT_ON();
            }
            const Insn* jump = ip->GroupNext;
            NEXT(result == (jump->Code == decoded::hJumpIfNotZero) ? jump->Target : jump + 1);
        }
        CASE(hCompareReal):
        CASE(hCompareJumpReal): {
            uint8_t xc = 0, yc = 0;
            bool result = false;
            void* const dest = TypedPlace<btU8>(ip->A);
            const void* const x = dest ? NumberPlace(ip->B, xc) : nullptr;
            const void* const y = x ? NumberPlace(ip->C, yc) : nullptr;
            if (!y || !CompareReal(ip->Op, x, xc, y, yc, result)) RUN_AS(decoded::IntegerGeneral(h));
            Store<uint8_t>(dest, result ? 1 : 0);
            if (h == decoded::hCompareReal) {
                NEXT_ON();
            }
            const Insn* jump = ip->GroupNext;
            NEXT(result == (jump->Code == decoded::hJumpIfNotZero) ? jump->Target : jump + 1);
        }
        CASE(hIncrementInt):
        CASE(hDecrementInt): {
            void* const x = TypedPlace<btS32>(ip->A);
            if (!x) {
                RUN_AS(decoded::IntegerGeneral(h));
            }
            Store<uint32_t>(x, Load<uint32_t>(x) + (h == decoded::hIncrementInt ? 1u : 0xFFFFFFFFu));
            NEXT_ON();
        }
        CASE(hTempExprInt): {
            // hTempExpr with an Integer temporary and Integer operands: the temporary held
            // in a register, every operand read in place.
            const Insn& copy = ip[1];
            const Insn& use = ip[ip->GroupSize - 2];
            const void* y = nullptr;
            void* z = nullptr;
            bool ok = NextItemAt(FStack, FCurrStackBase, copy.A.Base.Offset) && FStack.FitsBytes(ip->PushBytes) &&
                      (y = TypedPlace<btS32>(copy.B)) != nullptr;
            int32_t acc = ok ? Load<int32_t>(y) : 0;
            for (const Insn* step = ip + 2; ok && step != &use; ++step)
                ok = (y = TypedPlace<btS32>(step->B)) != nullptr && quick::LaneOp32(step->Op, acc, Load<int32_t>(y));
            ok = ok && ((z = TypedPlace<btS32>(use.A)) != nullptr || (z = CardinalIndexPlace(use)) != nullptr);
            if (ok && use.Opcode != opAssign) {
                int32_t v = Load<int32_t>(z);
                ok = quick::LaneOp32(use.Op, v, acc);
                acc = v;
            }
            if (!ok) {
                RUN_AS(decoded::IntegerGeneral(h));
            }
            Store(z, acc);
            NEXT(ip->GroupNext);
        }
        CASE(hTempCalcInt):
            if (!TempCalcInt(*ip)) {
                RUN_AS(decoded::IntegerGeneral(h));
            }
            NEXT(ip->GroupNext);
        CASE(hTempExprInt64):
        CASE(hTempExprDouble):
        CASE(hTempExprExtended):
            if (!(h == decoded::hTempExprInt64    ? TempExprInt64(*ip)
                  : h == decoded::hTempExprDouble ? TempExprDouble(*ip)
                                                  : TempExprExtended(*ip))) {
                RUN_AS(decoded::IntegerGeneral(h));
            }
            NEXT(ip->GroupNext);
        CASE(hForStepBoundInt):
            if (const Insn* next = ForStepBound(*ip)) NEXT(next);
            RUN_AS(ip->Code);
        CASE(hForStepInt):
        CASE(hForStepInt64):
            if (const Insn* next = h == decoded::hForStepInt ? ForStep<int32_t>(*ip) : ForStep<int64_t>(*ip))
                NEXT(next);
            RUN_AS(ip->Code);
        CASE(hCompareBoth): {
            // The first comparison as hCompareInt, hCompareOrd or hCompareReal makes it (any other runs the
            // general form, then the rest one by one); the rest where it can be done at once.
            void* const flag = TypedPlace<btU8>(ip->A);
            bool first = false;
            if (!flag || !CompareNumbers(*ip, first)) RUN_AS(decoded::hCompare);
            Store<uint8_t>(flag, first ? 1 : 0);
            if (const Insn* next = CompareBoth(*ip, flag, first)) NEXT(next);
            NEXT(ip + 1);
        }
        CASE(hRealTreeJump):
            if (const Insn* next = RealTreeJump(*ip)) NEXT(next);
            RUN_AS(ip->Code);
        CASE(hRealChain):
            if (!RealChain(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hRealTree):
            if (!RealTree(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hRealExprDirect):
            if (!RealExprDirect(*ip)) {
                RUN_AS(decoded::hTempExpr);
            }
            NEXT(ip->GroupNext);
        CASE(hTempExpr):
            if (!TempExprGeneral(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hCompare):
        CASE(hCompareJump): {
            const uint8_t op = ip->Op;
            bool result = false;
            if (op > cmpIn || !Resolve(ip->A, true, a) || a.Temp || a.Type->FBaseType != btU8 ||
                !Resolve(ip->B, true, b) || !Resolve(ip->C, true, c) || !CompareQuick(op, b, c, result)) {
                if (h == decoded::hCompare) goto bytes;
                RUN_AS(ip->Code);
            }
            Store<uint8_t>(a.Data, result ? 1 : 0);
            if (h == decoded::hCompare) {
                NEXT_ON();
            }
            // The jump that follows reads the Boolean just stored.
            const Insn* jump = ip->GroupNext;
            NEXT(result == (jump->Code == decoded::hJumpIfNotZero) ? jump->Target : jump + 1);
        }
        CASE(hCompareFlagInt): {
            // hCompareFlag reading two Integers in place, its Orders giving the flag itself (the
            // setting's inversion in them). Other operands compare as the general form does.
            bool flag = false;
            if (!NextItemAt(FStack, FCurrStackBase, ip[1].A.Base.Offset) || !FStack.FitsBytes(ip->PushBytes) ||
                !CompareIntInPlace(ip[1], ip->Orders, flag)) {
                RUN_AS(decoded::hCompareFlag);
            }
            FJumpFlag = flag;
            const Insn* jump = ip + 4;
            NEXT(flag ? jump->Target : jump + 1);
        }
        CASE(hCompareFlag): {
            // push B; B := x cmp y; flag from B; pop; jump if the flag: the comparison sets
            // the flag as the Boolean would, which is never made. Anything else runs the
            // instructions one by one from the push, nothing having changed.
            const Insn& compare = ip[1];
            bool result = false;
            if (!NextItemAt(FStack, FCurrStackBase, compare.A.Base.Offset) || !FStack.FitsBytes(ip->PushBytes) ||
                !Resolve(compare.B, true, b) || !Resolve(compare.C, true, c) ||
                !CompareQuick(compare.Op, b, c, result)) {
                RUN_AS(ip->Code);
            }
            FJumpFlag = result != (ip[2].Op != 0);
            const Insn* jump = ip + 4;
            NEXT(FJumpFlag ? jump->Target : jump + 1);
        }
        CASE(hAssignCalcInt): {
            bool assigned = false;
            if (AssignCalcInt(*ip, assigned)) NEXT(ip[1].FastNext);
            if (!assigned) RUN_AS(decoded::hAssign);
            ++ip;  // the assignment is done: the calculation runs on its own
            RUN_AS(decoded::hCalculate);
        }
        CASE(hPushReference):
            if (!ip->Type || !Resolve(ip->A, true, a) || a.Temp ||
                !FStack.TryPushValue(ip->Type, PointerValue{a.Data, a.Type, 0}))
                goto bytes;
            NEXT_ON();
        CASE(hPop): {
            const TPSVariant* top = FStack.Top();
            if (!top || top->FType == FReturnAddressType.get()) goto bytes;
            FStack.Pop();
            NEXT_ON();
        }
        // A call entered, or a return made, leaves the hook's state as it was: without the hook
        // the loop goes on at once, with it through `resume`, which runs the hook in the other
        // procedure where it is due there.
        CASE(hCallArgs):
            if (const Insn* next = CallArgs(ip, code); next != ip) NEXT_CALLED(next);
            RUN_AS(ip->Code);
        CASE(hCall):
            if (const Insn* first = EnterCalled(*ip, code)) NEXT_CALLED(first);
            goto bytes;
        CASE(hCallHostArgs): {
            // The pushes made as hPushAssign and hPushReference make them, the stack's room for all
            // of them checked once; one that cannot be made so runs on its own, the ones before it
            // done. Then the call.
            const Insn* const call = ip + ip->GroupSize - 1;
            if (ip->Code != decoded::hPushNew) {
                // The push of a reference alone.
                if (!FStack.HasRoomFor(call->PushBytes)) RUN_AS(decoded::hPushReference);
            } else if (!NextItemAt(FStack, FCurrStackBase, ip[1].A.Base.Offset) ||
                       !FStack.HasRoomFor(call->PushBytes)) {
                RUN_AS(decoded::hPushAssign);
            }
            if (const Insn* stop = HostCallSetUp(ip, call); stop != call) NEXT(stop);
            ip = call;
            RUN_AS(decoded::hCallHost);
        }
        CASE(hCallHost): {
            // As from the bytes: the position after the call while the routine runs, and an
            // error recorded for a routine that failed without saying why.
            FCurrentPosition = ip->End;
            const uint32_t serial = fErrorSerial;
            // In line in the loop with the hook (the script component's executor runs there, and
            // jobs call host routines most); the loop without it keeps its code as it is.
            bool called = false;
            if constexpr (Hooked)
                called = CallHostInLine(*static_cast<TPSExternalProcRec*>(ip->Proc));
            else
                called = CallHost(*static_cast<TPSExternalProcRec*>(ip->Proc));
            if (!called) {
                if (fErrorSerial == serial) CMD_Err(ErInternalError);
                return false;
            }
            if (FStatus != isRunning) return false;
            // The routine may have run script code, moved the position or decoded anew.
            const Insn* next = ip + 1;
            if (FCurrProc != &code->Proc() || FCurrentPosition != next->Pos ||
                code->Generation() != fDecodeGeneration) [[unlikely]]
                RESUME(Resync(code));
            if constexpr (Hooked) {
                // The hook's state as `resume` finds it (the routine may have changed it): where
                // the next instruction would go on at once, it does so here.
                fuse = fLineHookFiltered && !FOnRunLine && FCurrProc == fLineHookProc;
                quiet = fuse;
                if (!quiet || next->HookHere) RESUME(next);
            } else if (fLineHookRequested || InterruptRequested()) [[unlikely]] {
                RESUME(next);
            }
            // The pops of the arguments, as hPopMany makes them.
            if (next->Fast == decoded::hPopMany && PopItems(next->GroupSize, next->PlainPops))
                NEXT(next[next->GroupSize - 1].FastNext);
            NEXT(next);
        }
        CASE(hReturn):
            if (!ReturnToCaller(ip, code, !Hooked)) goto bytes;
            if (ip) NEXT_CALLED(ip);
            goto bytes;
        CASE(hJump):
            NEXT(ip->Target);
        CASE(hJumpIfZero):
        CASE(hJumpIfNotZero): {
            int64_t v = 0;
            if (!Resolve(ip->A, true, a) || !IsNarrowIntegerCode(a.Type->FBaseType)) goto bytes;
            LoadInteger(a.Data, a.Type->FBaseType, v);
            NEXT((v != 0) == (h == decoded::hJumpIfNotZero) ? ip->Target : ip + 1);
        }
        CASE(hJumpIfFlag):
            NEXT(FJumpFlag ? ip->Target : ip + 1);
        CASE(hSetFlag): {
            int64_t v = 0;
            if (!Resolve(ip->A, true, a) || !IsNarrowIntegerCode(a.Type->FBaseType)) goto bytes;
            LoadInteger(a.Data, a.Type->FBaseType, v);
            FJumpFlag = (v != 0) != (ip->Op != 0);
            NEXT_ON();
        }
        CASE(hPushNew):
            if (!FStack.TryPushSized(ip->Type, ip->PushBytes)) goto bytes;
            NEXT_ON();
        CASE(hSetPointer): {
            if (!Resolve(ip->A, false, a) || a.Temp || a.Type->FBaseType != btPointer ||
                !Resolve(ip->B, false, b) || b.Temp || !FollowPointer(b))
                goto bytes;
            // A copy the pointer owns is released the full way.
            if (const auto p = Load<PointerValue>(a.Data); p.Owned != 0 && p.Data) goto bytes;
            Store(a.Data, PointerValue{b.Data, b.Type, 0});
            NEXT_ON();
        }
        CASE(hIncrement):
        CASE(hDecrement): {
            if (!Resolve(ip->A, true, a) || a.Temp) goto bytes;
            const uint64_t delta = h == decoded::hIncrement ? 1 : ~uint64_t{0};
            switch (a.Type->FBaseType) {
                case btU8:
                case btS8:
                    Store<uint8_t>(a.Data, static_cast<uint8_t>(Load<uint8_t>(a.Data) + delta));
                    break;
                case btU16:
                case btS16:
                    Store<uint16_t>(a.Data, static_cast<uint16_t>(Load<uint16_t>(a.Data) + delta));
                    break;
                case btU32:
                case btS32:
                    Store<uint32_t>(a.Data, static_cast<uint32_t>(Load<uint32_t>(a.Data) + delta));
                    break;
                case btS64:
                    Store<uint64_t>(a.Data, Load<uint64_t>(a.Data) + delta);
                    break;
                default:
                    goto bytes;
            }
            NEXT_ON();
        }
        CASE(hNop):
            NEXT_ON();
        CASE(hPushFrame):
        CASE(hPopFrame): {
            // As from the bytes, without reading the opcode again: the frame's parts read after
            // it; where a part ends the run goes on wherever the frame says.
            SetCodeBytes();
            FCurrentPosition = h == decoded::hPushFrame ? ip->Pos + 1 : ip->End;
            const uint32_t serial = fErrorSerial;
            if (!(h == decoded::hPushFrame ? DoPushFrame() : DoPopFrame(ip->Op))) {
                if (fErrorSerial == serial) CMD_Err(ErInternalError);
                return false;
            }
            if (FStatus != isRunning) return false;
            if (h == decoded::hPushFrame) NEXT_CALLED(ip + 1);
            RESUME(Resync(code));
        }
        CASE(hUnary):
            // A constant is left as it is, from the bytes.
            if (!Resolve(ip->A, true, a) || a.Temp || !quick::UnaryInPlace(ip->Opcode, a.Data, a.Type->FBaseType))
                goto bytes;
            NEXT_ON();
        CASE(hElementPointer): {
            // push P; P := X; then P := P[k], or push I; I := n; P := P[I]; pop, each step
            // following a Pointer it reaches as the one-by-one way does. P is pushed at the
            // end, pointing where the steps led; the index temporaries are never made.
            // Anything the quick way cannot do runs the instructions one by one from the push.
            const Insn& set = ip[1];
            const Insn* const end = ip + ip->GroupSize;
            bool ok = NextItemAt(FStack, FCurrStackBase, set.A.Base.Offset) &&
                      Resolve(set.B, false, b) && !b.Temp && FollowPointer(b);
            for (const Insn* step = ip + 2; ok && step != end;) {
                uint32_t index = step->B.Index;
                if (step->Code == decoded::hPushNew) {
                    const uint8_t it = step->Type->FBaseType;
                    alignas(16) unsigned char temp[decoded::kTempBytes] = {};
                    int64_t v = 0;
                    ok = IsNarrowIntegerCode(it) && FStack.Fits(ip->Type, step->Type) &&
                         Resolve(step[1].B, true, c) && AssignQuick(temp, it, c);
                    if (!ok) break;
                    LoadInteger(temp, it, v);
                    index = static_cast<uint32_t>(v);
                    step += 4;
                } else {
                    ++step;
                }
                ok = quick::SelectElement(b.Data, b.Type, index) && FollowPointer(b);
            }
            TPSVariant* item = ok ? FStack.TryPushSized(ip->Type, ip->PushBytes) : nullptr;
            if (!item) {
                RUN_AS(ip->Code);
            }
            Store(item->Data(), PointerValue{b.Data, b.Type, 0});
            NEXT(ip->GroupNext);
        }
        CASE(hHostCallDirect):
            if (!HostCallDirect(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hLengthOfTop):
            if (!LengthOfTop(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hAssignTextConstant):
            if (!AssignTextConstant(*ip)) RUN_AS(ip->Code);
            NEXT(ip->FastNext);
        CASE(hAppendText):
            if (!AppendToText(*ip)) RUN_AS(ip->Code);
            NEXT(ip->FastNext);
        CASE(hFieldUse):
            if (const Insn* next = FieldUse(*ip)) NEXT(next);
            RUN_AS(ip->Code);
        CASE(hElementAssignCalcInt): {
            bool assigned = false;
            if (ElementAssignCalcInt(*ip, assigned)) NEXT(ip[1].FastNext);
            ip += assigned ? 1 : 0;
            RUN_AS(ip->Code);
        }
        CASE(hPushAssign): {
            // push T; T := x: pushed, then assigned to as the assignment alone would be.
            const Insn& set = ip[1];
            if (!NextItemAt(FStack, FCurrStackBase, set.A.Base.Offset)) {
                RUN_AS(ip->Code);
            }
            TPSVariant* item = FStack.TryPushSized(ip->Type, ip->PushBytes);
            if (!item) goto bytes;
            ip = &set;  // the push is done: the assignment runs on its own when need be
            if (!Resolve(set.B, true, b) || !AssignQuick(item->Data(), item->FType->FBaseType, b)) NEXT(ip);
            NEXT(set.FastNext);
        }
        CASE(hPopMany): {
            if (PopItems(ip->GroupSize, ip->PlainPops)) NEXT(ip[ip->GroupSize - 1].FastNext);
            // Each pop as hPop does it; one that cannot runs from the bytes, the ones
            // before it done.
            const Insn* const last = ip + ip->GroupSize - 1;
            for (;;) {
                const TPSVariant* top = FStack.Top();
                if (!top || top->FType == FReturnAddressType.get()) goto bytes;
                FStack.Pop();
                if (ip == last) break;
                ++ip;
            }
            NEXT(ip->FastNext);
        }
        CASE(hAppendString):
            if (!AppendInPlace(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hFieldExpr):
            if (!FieldExpr(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hFieldExprReal):
            if (!FieldExprReal(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hFieldRun):
            if (const Insn* next = FieldRun(*ip)) NEXT(next);
            RUN_AS(ip->Code);
        CASE(hFieldCompareJump):
            if (!FieldCompare(*ip)) RUN_AS(ip->Code);
            NEXT(FJumpFlag ? ip->GroupNext->Target : ip->GroupNext + 1);
        CASE(hFieldExprJump):
            // The jump on the flag the group set taken with it.
            if (!FieldExpr(*ip)) RUN_AS(ip->Code);
            NEXT(FJumpFlag ? ip->GroupNext->Target : ip->GroupNext + 1);
        CASE(hAppendTextPop):
            if (!AppendToText(*ip)) RUN_AS(ip->Code);
            NEXT(PopText() ? ip->GroupNext : ip + 1);
        CASE(hMoveTextPop):
            if (!MoveTextPop(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hTextRun):
            if (const Insn* stopped = TextRun(*ip)) {
                ip = stopped;
                RUN_AS(ip->Code);
            }
            NEXT(ip->GroupNext);
        CASE(hPropertyRead): {
            // With the hook, where it may be due after the call (the items still on the stack), the
            // instructions run one by one.
            if constexpr (Hooked) RUN_AS(ip->Code);
            const uint32_t serial = fErrorSerial;
            // The Length of a text read after it: the text measured where it can be (no string made).
            const PropertyRead read =
                MeasuresText(*ip) ? ReadPropertyLength(*ip, *code) : ReadProperty(*ip);
            if (read == PropertyRead::Measured) NEXT(ip->GroupNext->GroupNext);
            if (read == PropertyRead::NotRun) RUN_AS(ip->Code);
            if (read == PropertyRead::Failed) {
                if (fErrorSerial == serial) CMD_Err(ErInternalError);
                return false;
            }
            if (FStatus != isRunning) return false;
            const Insn* const next = ip->GroupNext;
            if (!GoesOnAfterRead(*code, decoded::PropertyReadCall(*ip)->End, next->Pos)) [[unlikely]]
                RESUME(Resync(code));
            NEXT(next);
        }
        CASE(hForStepRead):
        CASE(hReadLengthCalc): {
            // With the hook, the instructions run as written (the hook may be due after the read's
            // call).
            if constexpr (Hooked) RUN_AS(ip->Code);
            const uint32_t serial = fErrorSerial;
            const Insn* next = nullptr;
            switch (h == decoded::hForStepRead ? ForStepRead(*ip, *code, next) : ReadLengthCalc(*ip, *code, next)) {
                case LoopRead::NotRun:
                    RUN_AS(ip->Code);
                case LoopRead::Failed:
                    if (fErrorSerial == serial) CMD_Err(ErInternalError);
                    return false;
                case LoopRead::Stopped:
                    return false;
                case LoopRead::Moved:
                    RESUME(Resync(code));
                case LoopRead::Next:
                    break;
            }
            NEXT(next);
        }
        CASE(hInt64ExprDirect):
            if (!Int64ExprDirect(*ip)) RUN_AS(decoded::IntegerGeneral(h));
            NEXT(ip->GroupNext);
        CASE(hCaseJump): {
            // The arm the selector's value chooses, its Boolean set as its test sets it; where no
            // arm of the table takes the value, the Boolean as the last test leaves it.
            const decoded::CaseTable& table = *ip->Cases;
            void* const flag = TypedPlace<btU8>(ip->A);
            uint8_t code = 0;
            const void* const selector = flag ? NumberPlace(table.Selector, code) : nullptr;
            int64_t v = 0;
            if (!selector || code != table.Code) RUN_AS(ip->Code);
            LoadInteger(selector, code, v);
            const uint64_t at = static_cast<uint64_t>(v - table.Low);
            const Insn* const arm = at < table.Arms.size() ? table.Arms[at] : nullptr;
            Store<uint8_t>(flag, arm ? 1 : 0);
            NEXT(arm ? arm : table.Otherwise);
        }
        CASE(hStringChar):
            if (!StringChar(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hAppendRun):
            if (!AppendRun(*ip)) RUN_AS(ip->Code);
            NEXT(ip->GroupNext);
        CASE(hAssignInt64Direct):
            Store(ip->A.Data, Load<int64_t>(ip->B.Data));
            NEXT_ON();
        CASE(hWidenIntDirect):
            Store(ip->A.Data, int64_t{Load<int32_t>(ip->B.Data)});
            NEXT_ON();
#if !TV_DECODED_THREADED
        default:
            goto bytes;
#endif
    }
    // clang-format on
bytes:
    if (ip) FCurrentPosition = ip->Pos;
    if (!StepBytes(entryStatus) || FStatus != isRunning) return false;
    RESUME(Resync(code));
}

#if TV_DECODED_THREADED && defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#undef CASE
#undef DISPATCH
#undef NEXT
#undef NEXT_ON
#undef NEXT_CALLED
#undef RESUME
#undef RUN_AS

}  // namespace tv::script
