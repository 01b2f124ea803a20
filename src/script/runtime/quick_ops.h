#pragma once
// The interpreter's quick forms of assignment, arithmetic and comparison for the common type pairs,
// computed exactly as the full rules (assign.cpp, operators.cpp) compute them. Each answers false,
// changing nothing, for any other pair and for anything that would fault; the instruction then goes
// the full way, which records the error. The test build checks that rule at each form that writes
// (LeavesAsFound).

#include <cstring>

#include "platform/rtl/debug_check.h"
#include "script/common/arith.h"
#include "script/runtime/currency_ops.h"
#include "script/runtime/raw_value.h"
#include "script/runtime/text_order.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_ops.h"

namespace tv::script::quick {

// The bytes a value of type code `code` takes where it is kept: its fixed size, a pointer for the
// counted types a quick form writes (strings), an object reference; 0 for any other.
inline constexpr size_t PlaceSize(uint8_t code) {
    if (const uint32_t size = FixedConstantSize(code)) return size;
    switch (code) {
        case btString:
        case btPChar:
        case btWideString:
        case btUnicodeString:
            return sizeof(void*);
        case btClass:
            return sizeof(ObjectRefValue);
        default:
            return 0;
    }
}

// Runs the quick form `form` on the value at `place` (`size` bytes); in the test build, checks that
// a form that answers false left those bytes as it found them, so that the full way starts from
// the same value. What it answers.
template <class Form>
[[gnu::always_inline]] inline bool LeavesAsFound([[maybe_unused]] const void* place,
                                                 [[maybe_unused]] size_t size, Form&& form) {
#if defined(TV_DEBUG_CHECKS)
    unsigned char before[16];
    const size_t n = size < sizeof before ? size : sizeof before;
    std::memcpy(before, place, n);
    const bool done = form();
    TV_DEBUG_CHECK(done || std::memcmp(before, place, n) == 0,
                   "a quick form that answers false changes nothing");
    return done;
#else
    return form();
#endif
}

// Integer types read as integers by every rule (the character types are left to the full rules).
inline bool LoadInt(const void* p, uint8_t code, int64_t& v) {
    return code != btChar && code != btWideChar && LoadInteger(p, code, v);
}

// A value of a real, Currency or integer type as the real the operators compute with (a Currency's
// amount, not its raw one).
inline bool LoadReal(const void* p, uint8_t code, long double& v) {
    switch (code) {
        case btCurrency:
            v = CurrencyToReal(Load<int64_t>(p));
            return true;
        case btSingle:
            v = Load<float>(p);
            return true;
        case btDouble:
            v = Load<double>(p);
            return true;
        case btExtended:
            v = LoadExtended(p);
            return true;
        default: {
            int64_t i = 0;
            if (!LoadInt(p, code, i)) return false;
            v = static_cast<long double>(i);
            return true;
        }
    }
}

inline bool IsFloatCode(uint8_t c) {
    return c == btSingle || c == btDouble || c == btExtended;
}

// A value of a Currency, integer or real type as the raw amount of the Currency an assignment makes
// of it; false for another type, and where the amount overflows or the real is no number.
inline bool LoadCurrency(const void* p, uint8_t code, int64_t& raw) {
    if (code == btCurrency) {
        raw = Load<int64_t>(p);
        return true;
    }
    int64_t i = 0;
    if (LoadInt(p, code, i)) return !__builtin_mul_overflow(i, kCurrencyScale, &raw);
    long double r = 0;
    return IsFloatCode(code) && LoadReal(p, code, r) && RealToCurrency(r, raw) == ArithFault::None;
}

// The types whose values are counted strings.
inline bool IsStringCode(uint8_t c) {
    return c == btString || c == btPChar || c == btWideString || c == btUnicodeString;
}

// The field or element `index` of the record, dynamic array or static array at `data` of type
// `type`, in place of both; false, changing nothing, for an index out of range or another type.
[[gnu::always_inline]] inline bool SelectElement(void*& data, const TPSTypeRec*& type, uint32_t index) {
    switch (type->FBaseType) {
        case btRecord: {
            auto* rt = static_cast<const TPSTypeRec_Record*>(type);
            if (index >= rt->FFieldTypes.size()) return false;
            data = static_cast<char*>(data) + rt->FRealFieldOffsets[index];
            type = rt->FFieldTypes[index];
            return true;
        }
        case btArray: {
            auto* elements = static_cast<char*>(LoadPtr(data));
            if (!elements || index >= static_cast<uint32_t>(ArrayHeader(elements)->Length)) return false;
            const TPSTypeRec* elem = static_cast<const TPSTypeRec_Array*>(type)->FArrayType;
            data = elements + uint64_t{index} * elem->FRealSize;
            type = elem;
            return true;
        }
        case btStaticArray: {
            auto* at = static_cast<const TPSTypeRec_StaticArray*>(type);
            if (index >= at->FSize) return false;
            data = static_cast<char*>(data) + uint64_t{index} * at->FArrayType->FRealSize;
            type = at->FArrayType;
            return true;
        }
        default:
            return false;
    }
}

// Copies a scalar of 1 to 10 bytes.
inline void CopyPlain(void* dest, const void* src, uint32_t size) {
    switch (size) {
        case 1:
            Store(dest, Load<uint8_t>(src));
            break;
        case 2:
            Store(dest, Load<uint16_t>(src));
            break;
        case 4:
            Store(dest, Load<uint32_t>(src));
            break;
        case 8:
            Store(dest, Load<uint64_t>(src));
            break;
        default:
            std::memcpy(dest, src, size);
    }
}

// dest := src for numbers of the same type, integers and characters into integers of up to 32 bits
// (cut to the destination's width) and into Int64, numbers into reals and Currency (LoadCurrency),
// strings of the same kind (shared) and object references.
inline bool AssignUnchecked(void* dest, uint8_t dt, const void* src, uint8_t st) {
    if (dt == st && dt != btProcPtr) {
        if (const uint32_t size = FixedConstantSize(dt)) {
            CopyPlain(dest, src, size);
            return true;
        }
    }
    switch (dt) {
        case btU8:
        case btS8:
        case btU16:
        case btS16:
        case btWideChar:
        case btU32:
        case btS32: {
            // A character too (Ord(c) stored into an integer): every integer destination takes its code.
            int64_t v = 0;
            if (!LoadInteger(src, st, v)) return false;
            const uint32_t size = FixedConstantSize(dt);
            if (size == 1)
                Store(dest, static_cast<uint8_t>(v));
            else if (size == 2)
                Store(dest, static_cast<uint16_t>(v));
            else
                Store(dest, static_cast<uint32_t>(v));
            return true;
        }
        case btS64: {
            int64_t v = 0;
            if (!LoadInteger(src, st, v)) return false;
            Store(dest, v);
            return true;
        }
        case btCurrency: {
            int64_t raw = 0;
            if (!LoadCurrency(src, st, raw)) return false;
            Store(dest, raw);
            return true;
        }
        case btSingle:
        case btDouble:
        case btExtended: {
            long double v = 0;
            return LoadReal(src, st, v) && StoreReal(dest, dt, v);
        }
        case btString:
        case btPChar:
            if (st != btString && st != btPChar) return false;
            AnsiString::RawSet(dest, AnsiString::RawGet(src));
            return true;
        case btWideString:
        case btUnicodeString:
            if (st != btWideString && st != btUnicodeString) return false;
            UnicodeString::RawSet(dest, UnicodeString::RawGet(src));
            return true;
        case btClass:  // a reference: object and serial number, nothing counted
            if (st != btClass) return false;
            Store(dest, Load<ObjectRefValue>(src));
            return true;
        case btChar:  // a byte as it stands, a UTF-16 unit below 0x80 as the same byte
            if (st == btU8) {
                Store(dest, Load<uint8_t>(src));
                return true;
            }
            if (st != btWideChar || Load<uint16_t>(src) >= 0x80) return false;
            Store(dest, static_cast<uint8_t>(Load<uint16_t>(src)));
            return true;
        default:
            return false;
    }
}
inline bool Assign(void* dest, uint8_t dt, const void* src, uint8_t st) {
    return LeavesAsFound(dest, PlaceSize(dt), [&] { return AssignUnchecked(dest, dt, src, st); });
}

// The integer operators on a 32- or 64-bit lane: the fault of a division (a unchanged then), else
// None; `known` false for an operator the lane has no meaning for.
template <class T>
[[gnu::always_inline]] inline ArithFault LaneOp(uint8_t op, T& a, T b, bool& known) {
    known = true;
    switch (op) {
        case calcAdd:
            a = WrapAdd(a, b);
            break;
        case calcSubtract:
            a = WrapSubtract(a, b);
            break;
        case calcMultiply:
            a = WrapMultiply(a, b);
            break;
        case calcDivide:
            return DivideTruncated(a, b, a);
        case calcModulo:
            return Remainder(a, b, a);
        case calcShl:
            if constexpr (sizeof(T) == 4)
                a = static_cast<T>(ShiftLeft32(static_cast<uint32_t>(a), static_cast<uint32_t>(b)));
            else
                a = static_cast<T>(ShiftLeft64(static_cast<uint64_t>(a), static_cast<uint64_t>(b)));
            break;
        case calcShr:
            if constexpr (sizeof(T) == 4)
                a = static_cast<T>(ShiftRight32(static_cast<uint32_t>(a), static_cast<uint32_t>(b)));
            else
                a = static_cast<T>(ShiftRight64(static_cast<uint64_t>(a), static_cast<uint64_t>(b)));
            break;
        case calcAnd:
            a &= b;
            break;
        case calcOr:
            a |= b;
            break;
        case calcXor:
            a ^= b;
            break;
        default:
            known = false;
    }
    return ArithFault::None;
}

// A lane's operators without faults: a op= b; false, a unchanged, for a faulting division or an
// unknown operator.
template <class T>
[[gnu::always_inline]] inline bool LaneOpDone(uint8_t op, T& a, T b) {
    bool known = false;
    return LaneOp<T>(op, a, b, known) == ArithFault::None && known;
}

// The Integer operators without faults; false for a faulting division or an unknown operator.
inline bool LaneOp32(uint8_t op, int32_t& a, int32_t b) {
    return LaneOpDone<int32_t>(op, a, b);
}

// left op= y on the 32-bit lane of an Integer (`isSigned`) or Cardinal left, y the right's 32 bits
// as the lane takes them; false, left unchanged, for a faulting division or an unknown operator.
[[gnu::always_inline]] inline bool Lane32InPlace(uint8_t op, void* left, bool isSigned, uint32_t y) {
    if (isSigned) {
        auto a = Load<int32_t>(left);
        if (!LaneOpDone<int32_t>(op, a, static_cast<int32_t>(y))) return false;
        Store(left, a);
    } else {
        auto a = Load<uint32_t>(left);
        if (!LaneOpDone<uint32_t>(op, a, y)) return false;
        Store(left, a);
    }
    return true;
}

// left op= y for an Integer (`isSigned`) or Cardinal left and an Int64 right, as the full rules
// compute it: a division on the left widened to 64 bits by the whole right, cut back to 32 bits;
// any other operator on the left's 32-bit lane with the right's low 32 bits. False, left
// unchanged, for a faulting division or an unknown operator.
[[gnu::always_inline]] inline bool Lane32ByInt64InPlace(uint8_t op, void* left, bool isSigned, int64_t y) {
    if (op != calcDivide && op != calcModulo)
        return Lane32InPlace(op, left, isSigned, static_cast<uint32_t>(y));
    int64_t a = isSigned ? int64_t{Load<int32_t>(left)} : int64_t{Load<uint32_t>(left)};
    if (!LaneOpDone<int64_t>(op, a, y)) return false;
    Store(left, static_cast<uint32_t>(a));
    return true;
}

// The real operators on extended values: a op= b; false, a unchanged, on a fault or for another
// operator. A finite result (and a non-zero divisor) is the common case and is taken here; anything
// else goes to the operators, which tell a fault from a non-finite result of non-finite operands.
[[gnu::always_inline]] inline bool RealLaneOp(uint8_t op, long double& a, long double b) {
    long double r = 0;
    switch (op) {
        case calcAdd:
            r = a + b;
            break;
        case calcSubtract:
            r = a - b;
            break;
        case calcMultiply:
            r = a * b;
            break;
        case calcDivide:
            if (b == 0) return false;  // a fault whatever a is
            r = a / b;
            break;
        default:
            return false;
    }
    if (!IsFiniteReal(r) && CheckRealResult(r, a, b) != ArithFault::None) [[unlikely]]
        return false;
    a = r;
    return true;
}

// v narrowed to a Single or Double as NarrowReal narrows it: a value within the type's range (the
// common case) without a call; false on an overflow. Tested on the FPU before narrowing, not from
// the narrowed bits: the FPU then writes the value straight where it goes, which a loop adding up
// reads again at once.
template <class F>
[[gnu::always_inline]] inline bool NarrowQuick(long double v, F& out) {
    if (!(std::fabs(v) < NarrowOverflowLimit<F>()) && NarrowReal(v, out) != ArithFault::None) [[unlikely]]
        return false;
    out = static_cast<F>(v);
    return true;
}

// left op= b for a real left of type lt: computed in extended precision, then narrowed to the
// left's type; false, changing nothing, for another left or operator, or on a fault.
[[gnu::always_inline]] inline bool CalculateRealByUnchecked(uint8_t op, void* left, uint8_t lt,
                                                            long double b) {
    long double r = 0;
    if (!IsFloatCode(lt) || !LoadReal(left, lt, r) || !RealLaneOp(op, r, b)) return false;
    if (lt == btSingle) {
        float x = 0;
        if (!NarrowQuick(r, x)) return false;
        Store(left, x);
    } else if (lt == btDouble) {
        double x = 0;
        if (!NarrowQuick(r, x)) return false;
        Store(left, x);
    } else {
        StoreExtended(left, r);
    }
    return true;
}
[[gnu::always_inline]] inline bool CalculateRealBy(uint8_t op, void* left, uint8_t lt, long double b) {
    return LeavesAsFound(left, PlaceSize(lt), [&] { return CalculateRealByUnchecked(op, left, lt, b); });
}

// a op= b for Booleans and bytes (a byte's value in any integer type): and, or, xor; false, a
// unchanged, for any other operator.
template <class T>
[[gnu::always_inline]] inline bool ByteLaneOp(uint8_t op, T& a, T b) {
    switch (op) {
        case calcAnd:
            a &= b;
            return true;
        case calcOr:
            a |= b;
            return true;
        case calcXor:
            a ^= b;
            return true;
        default:
            return false;
    }
}

// raw op= right for a Currency left (its raw amount at `left`) and a Currency right (by its raw
// amount) or another number (by its value), as CurrencyOp computes them; false, left unchanged, for
// another operator or right, or on a fault.
[[gnu::always_inline]] inline bool CalculateCurrency(uint8_t op, void* left, const void* right, uint8_t rt) {
    const bool currency = rt == btCurrency;
    long double b = 0;
    if (op > calcDivide) return false;
    if (currency)
        b = static_cast<long double>(Load<int64_t>(right));
    else if (!LoadReal(right, rt, b))
        return false;
    int64_t raw = Load<int64_t>(left);
    if (CurrencyOp(op, raw, b, currency) != ArithFault::None) return false;
    Store(left, raw);
    return true;
}

// left op= right for an Integer or Cardinal left and any integer right, an Int64 left and any
// integer right, a real left and a real, Currency or integer right (computed in extended precision,
// then narrowed to the left's type), a Currency left (CalculateCurrency), and a Boolean or byte and,
// or or xor another.
inline bool CalculateUnchecked(uint8_t op, void* left, uint8_t lt, const void* right, uint8_t rt) {
    if (lt == btU8 && rt == btU8) {
        uint8_t a = Load<uint8_t>(left);
        if (!ByteLaneOp(op, a, Load<uint8_t>(right))) return false;
        Store(left, a);
        return true;
    }
    if (lt == btS32 || lt == btU32) {
        // An Integer, or a Cardinal (the ordinal of an enumeration, say) on its unsigned 32-bit lane;
        // an Int64 right divides the widened left.
        int64_t v = 0;
        if (rt == btS64) return Lane32ByInt64InPlace(op, left, lt == btS32, Load<int64_t>(right));
        return LoadInt(right, rt, v) && Lane32InPlace(op, left, lt == btS32, static_cast<uint32_t>(v));
    }
    if (lt == btS64) {
        int64_t v = 0;
        if (!LoadInt(right, rt, v)) return false;
        int64_t a = Load<int64_t>(left);
        if (!LaneOpDone<int64_t>(op, a, v)) return false;
        Store(left, a);
        return true;
    }
    if (lt == btCurrency) return CalculateCurrency(op, left, right, rt);
    long double b = 0;
    return IsFloatCode(lt) && LoadReal(right, rt, b) && CalculateRealBy(op, left, lt, b);
}
inline bool Calculate(uint8_t op, void* left, uint8_t lt, const void* right, uint8_t rt) {
    return LeavesAsFound(left, PlaceSize(lt), [&] { return CalculateUnchecked(op, left, lt, right, rt); });
}

// The outcome of comparison operator op (one of the six orders) for an order c of -1, 0 or 1, or 2
// for unordered reals, which only "<>" holds for.
[[gnu::always_inline]] inline bool FromOrder(uint8_t op, int c) {
    if (c == 2) return op == cmpNotEqual;
    switch (op) {
        case cmpGreaterEqual:
            return c >= 0;
        case cmpLessEqual:
            return c <= 0;
        case cmpGreater:
            return c > 0;
        case cmpLess:
            return c < 0;
        case cmpNotEqual:
            return c != 0;
        default:
            return c == 0;
    }
}

// a op b for one of the six orders, in one comparison: for reals as FromOrder gives it from their
// order, where either is a NaN (no order) only <> holds.
template <class T>
[[gnu::always_inline]] inline bool OrderHolds(uint8_t op, T a, T b) {
    switch (op) {
        case cmpGreaterEqual:
            return a >= b;
        case cmpLessEqual:
            return a <= b;
        case cmpGreater:
            return a > b;
        case cmpLess:
            return a < b;
        case cmpNotEqual:
            return a != b;
        default:
            return a == b;
    }
}

template <class T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The order of left and right for an Integer against an integer of up to 32 bits, an Int64 against
// any integer, a Boolean or byte against an integer, the other integers of up to 32 bits against an
// integer or a character (as their 32-bit lane orders them), a character against a character of
// its own kind or a byte (code by code, as the one-character texts the full rules make of them
// order), a Currency against a number (LoadCurrency), reals against reals, Currencies and integers,
// two strings of the same kind, and a UnicodeString against an AnsiString or a Char.
inline bool Compare(const void* left, uint8_t lt, const void* right, uint8_t rt, int& c) {
    int64_t v = 0;
    switch (lt) {
        case btS32:
            if (rt == btS64 || !LoadInt(right, rt, v)) break;
            c = Order<int32_t>(Load<int32_t>(left), static_cast<int32_t>(v));
            return true;
        case btS64:
            if (!LoadInt(right, rt, v)) break;
            c = Order<int64_t>(Load<int64_t>(left), v);
            return true;
        case btU8:
            if (!LoadInt(right, rt, v)) break;
            c = Order<uint32_t>(Load<uint8_t>(left), static_cast<uint32_t>(v));
            return true;
        case btS8:
        case btS16:
        case btU16:
        case btU32: {
            int64_t a = 0;
            if (!LoadInteger(right, rt, v)) break;
            LoadInteger(left, lt, a);
            c = lt == btS8 || lt == btS16
                    ? Order<int32_t>(static_cast<int32_t>(a), static_cast<int32_t>(v))
                    : Order<uint32_t>(static_cast<uint32_t>(a), static_cast<uint32_t>(v));
            return true;
        }
        case btCurrency: {
            // Ordered by raw amounts, the right's as an assignment makes it.
            int64_t raw = 0;
            if (!LoadCurrency(right, rt, raw)) break;
            c = Order<int64_t>(Load<int64_t>(left), raw);
            return true;
        }
        case btChar:
            if (rt != btChar && rt != btU8) break;
            c = Order<uint8_t>(Load<uint8_t>(left), Load<uint8_t>(right));
            return true;
        case btWideChar:
            if (rt != btWideChar && rt != btU16 && rt != btU8) break;
            LoadInteger(right, rt, v);
            c = Order<uint16_t>(Load<uint16_t>(left), static_cast<uint16_t>(v));
            return true;
        case btString:
            if (rt != btString) break;
            c = Order(AnsiString::RawView(left).compare(AnsiString::RawView(right)), 0);
            return true;
        case btUnicodeString:
            // Against Windows-1252 text or a Char, which the rules widen first (s <> '', s = ';').
            if (rt == btString || rt == btChar) {
                c = UnitsAnsiOrder(UnicodeString::RawView(left),
                                   rt == btString ? AnsiString::RawView(right)
                                                  : std::string_view(static_cast<const char*>(right), 1));
                return true;
            }
            if (rt != btUnicodeString) break;
            c = UnitsOrder(UnicodeString::RawView(left), UnicodeString::RawView(right));
            return true;
        default:
            break;
    }
    if (!IsFloatCode(lt)) return false;
    long double a = 0, b = 0;
    if (!LoadReal(left, lt, a) || !LoadReal(right, rt, b)) return false;
    c = a < b ? -1 : (a > b ? 1 : (a == b ? 0 : 2));
    return true;
}

// not (1 for 0, else 0), negate or bitwise not of an integer of the unsigned type T of its width.
template <class T>
[[gnu::always_inline]] inline T UnaryValue(uint8_t opcode, T x) {
    return static_cast<T>(opcode == opBooleanNot ? T{x == 0} : opcode == opNegate ? T{0} - x : ~x);
}

// The unary operators in place (opBooleanNot, opNegate, opBitwiseNot) for both loops (the full
// rules add the variants): on an integer at its width (not: 1 for 0, else 0), and a real or
// Currency negated; false, changing nothing, for any other type.
inline bool UnaryInPlaceUnchecked(uint8_t opcode, void* p, uint8_t code) {
    const auto apply = [opcode, p]<class T>() {
        Store<T>(p, UnaryValue(opcode, Load<T>(p)));
        return true;
    };
    switch (code) {
        case btU8:
        case btS8:
            return apply.template operator()<uint8_t>();
        case btU16:
        case btS16:
            return apply.template operator()<uint16_t>();
        case btU32:
        case btS32:
            return apply.template operator()<uint32_t>();
        case btS64:
            return apply.template operator()<uint64_t>();
        default:
            break;
    }
    if (opcode != opNegate) return false;
    switch (code) {
        case btCurrency:
            return apply.template operator()<uint64_t>();
        case btSingle:
            Store<float>(p, -Load<float>(p));
            return true;
        case btDouble:
            Store<double>(p, -Load<double>(p));
            return true;
        case btExtended:
            StoreExtended(p, -LoadExtended(p));
            return true;
        default:
            return false;
    }
}
inline bool UnaryInPlace(uint8_t opcode, void* p, uint8_t code) {
    return LeavesAsFound(p, PlaceSize(code), [&] { return UnaryInPlaceUnchecked(opcode, p, code); });
}

// x := x + delta (delta 1 or all ones: Inc and Dec) for an integer x of any width, wrapping at its
// width, for both loops and the Inc and Dec routines; false, changing nothing, for any other type.
[[gnu::always_inline]] inline bool StepInPlace(void* x, uint8_t code, uint64_t delta) {
    switch (code) {
        case btU8:
        case btS8:
            Store<uint8_t>(x, static_cast<uint8_t>(Load<uint8_t>(x) + delta));
            return true;
        case btU16:
        case btS16:
            Store<uint16_t>(x, static_cast<uint16_t>(Load<uint16_t>(x) + delta));
            return true;
        case btU32:
        case btS32:
            Store<uint32_t>(x, static_cast<uint32_t>(Load<uint32_t>(x) + delta));
            return true;
        case btS64:
            Store<uint64_t>(x, Load<uint64_t>(x) + delta);
            return true;
        default:
            return false;
    }
}

// Whether the ordinal `left` of type code lt (an integer, Boolean, enumeration or character) is in
// the set at `set`, its ordinal taken as the full rules take it (the low 32 bits, unsigned); false,
// for the full rules, for any other left or right and for an ordinal beyond the set (which they
// record as an error).
inline bool InSet(const void* left, uint8_t lt, const void* set, const TPSTypeRec* st, bool& in) {
    int64_t v = 0;
    if (st->FBaseType != btSet || !LoadInteger(left, lt, v)) return false;
    const auto ordinal = static_cast<uint32_t>(v);
    if (ordinal >= static_cast<const TPSTypeRec_Set*>(st)->FBitSize) return false;
    in = IsBitSet(ordinal, static_cast<const uint8_t*>(set));
    return true;
}

// Sets of one type (one type record, as the full rules ask of both sides): dest := src; left op=
// right for union, difference and intersection; equality and the subset orders. False, changing
// nothing, for anything else, which the full rules refuse (a type mismatch). The full rules use
// these too: one place for the arithmetic of sets.
inline bool AssignSet(void* dest, const TPSTypeRec* dt, const void* src, const TPSTypeRec* st) {
    if (dt->FBaseType != btSet || st != dt) return false;
    std::memmove(dest, src, dt->FRealSize);
    return true;
}
// dest := src for dynamic arrays of one type, or of one element type: the source's elements held
// by dest too, counted once more, as the full rules share them (CopyValues). Only where that
// releases nothing: dest empty, holding the same elements, or elements another holder keeps (or
// never freed). False, nothing changed, otherwise; the full rules then release what dest held,
// which may finalize its elements. Out of line: the decoded loop's handlers meet arrays rarely.
[[gnu::noinline]] inline bool AssignArray(void* dest, const TPSTypeRec* dt, const void* src,
                                          const TPSTypeRec* st) {
    if (dt->FBaseType != btArray || st->FBaseType != btArray) return false;
    if (st != dt && static_cast<const TPSTypeRec_Array*>(st)->FArrayType !=
                        static_cast<const TPSTypeRec_Array*>(dt)->FArrayType)
        return false;
    void* const s = LoadPtr(src);
    void* const d = LoadPtr(dest);
    if (s == d) return true;
    if (d) {
        DynArrayHeader* const held = ArrayHeader(d);
        if (held->RefCount == 1) return false;
        if (held->RefCount >= 0) --held->RefCount;
    }
    if (s && ArrayHeader(s)->RefCount >= 0) ++ArrayHeader(s)->RefCount;
    Store<void*>(dest, s);
    return true;
}
// dest := src for records or static arrays of one type (one type record) whose copy cannot fail:
// by the list of the type's parts, as the full rules copy them (CopyValues). False, nothing changed,
// for anything else (a variant or an owned pointer inside, whose copy may fail half way). Out of
// line: the decoded loop's handlers meet records rarely.
[[gnu::noinline]] inline bool AssignRecord(void* dest, const TPSTypeRec* dt, const void* src,
                                           const TPSTypeRec* st) {
    if (st != dt || (dt->FBaseType != btRecord && dt->FBaseType != btStaticArray)) return false;
    const ValueParts* parts = dt->Parts();
    if (dt->IsManaged() && (!parts || parts->CopyMayFail)) return false;
    return CopyValues(dest, src, 1, dt);
}
inline bool CalculateSet(uint8_t op, void* left, const TPSTypeRec* lt, const void* right,
                         const TPSTypeRec* rt) {
    if (lt->FBaseType != btSet || rt != lt) return false;
    auto* l = static_cast<uint8_t*>(left);
    auto* r = static_cast<const uint8_t*>(right);
    const uint32_t n = static_cast<const TPSTypeRec_Set*>(lt)->FByteSize;
    switch (op) {
        case calcAdd:
            UnionSetBits(l, r, n);
            return true;
        case calcSubtract:
            SubtractSetBits(l, r, n);
            return true;
        case calcMultiply:
            IntersectSetBits(l, r, n);
            return true;
        default:
            return false;
    }
}
// `result` of left op right for = and <> (equal bits), >= (right a subset of left) and <= (left a
// subset of right); > and < have no meaning for sets.
inline bool CompareSets(uint8_t op, const void* left, const TPSTypeRec* lt, const void* right,
                        const TPSTypeRec* rt, bool& result) {
    if (lt->FBaseType != btSet || rt != lt || op == cmpGreater || op == cmpLess || op >= cmpIn) return false;
    const uint32_t n = static_cast<const TPSTypeRec_Set*>(lt)->FByteSize;
    auto* l = static_cast<const uint8_t*>(left);
    auto* r = static_cast<const uint8_t*>(right);
    if (op == cmpGreaterEqual)
        result = IsSetBitsSubset(r, l, n);
    else if (op == cmpLessEqual)
        result = IsSetBitsSubset(l, r, n);
    else
        result = BytesEqual(l, r, n) == (op == cmpEqual);
    return true;
}

}  // namespace tv::script::quick
