// The operators of the interpreter: calculate in place, compare, in, is, as, and the unary
// operations. Integer results wrap at the left type's width; faults become recorded errors.

#include <cmath>

#include "platform/rtl/class_info.h"
#include "platform/rtl/math_error.h"
#include "platform/rtl/object_handles.h"
#include "script/runtime/arith_fault.h"
#include "script/runtime/class_registry.h"
#include "script/runtime/currency_ops.h"
#include "script/runtime/exec.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/value_access.h"
#include "script/runtime/variant_value.h"

namespace tv::script {

namespace {

// Raises a type mismatch instead of recording it; in CalculateInPlace and CompareValues the catch
// passes the exception to HandleException, so the operator stops with nothing stored and returns
// false.
[[noreturn]] void Mismatch() {
    throw Exception(std::string(kTypeMismatch));
}

// The integer operators on a 32- or 64-bit lane, faults raised. False for an operator the lane has
// no meaning for.
template <class T>
bool LaneOp(uint8_t op, T& a, T b) {
    bool known = false;
    // On a faulting division quick::LaneOp leaves a as it was and CheckArith raises the fault, so
    // no caller reaches its Store; known comes back false only for an opcode outside
    // quick::LaneOp's switch.
    CheckArith(quick::LaneOp<T>(op, a, b, known));
    return known;
}

// An 8- or 16-bit value T widened to its 32-bit lane, computed there and cut back.
template <class T, class Lane>
bool SmallLaneOp(uint8_t op, void* left, Lane right) {
    // Load<T> widens the value to the lane (sign-extending int8_t and int16_t), and the cast cuts
    // it back: a U8 of 250 plus 10 gives 260 on the lane and stores 4, and an S8 of 127 plus 1
    // gives 128 and stores -128. A false from the lane leaves left untouched.
    Lane a = Load<T>(left);
    if (!LaneOp<Lane>(op, a, right)) return false;
    Store<T>(left, static_cast<T>(a));
    return true;
}

// Division depends on the left variant's type: Single, Double or Currency divide as reals, and any
// other type divides as integers. Calc32 always builds an integer variant, so its divisions are
// integer divisions, while CalcReal's Double left divides as reals. Every opcode past calcOr falls
// to Xor.
TVarOp VariantOp(uint8_t op, const Variant& left) {
    switch (op) {
        case calcAdd:
            return TVarOp::Add;
        case calcSubtract:
            return TVarOp::Subtract;
        case calcMultiply:
            return TVarOp::Multiply;
        case calcDivide: {
            const uint16_t t = left.VarType();
            return t == varSingle || t == varDouble || t == varCurrency ? TVarOp::Divide : TVarOp::IntDivide;
        }
        case calcModulo:
            return TVarOp::Modulus;
        case calcShl:
            return TVarOp::Shl;
        case calcShr:
            return TVarOp::Shr;
        case calcAnd:
            return TVarOp::And;
        case calcOr:
            return TVarOp::Or;
        default:
            return TVarOp::Xor;
    }
}

// True for calcDivide and every opcode numbered below it; CalcReal and CalcCurrency answer false
// for the rest, which becomes a recorded type mismatch.
bool IsArithmeticOp(uint8_t op) {
    return op <= calcDivide;
}

// A U32 or S32 left operand with any right operand.
bool Calc32(uint8_t op, void* left, const void* right, const TPSTypeRec* rt, bool isSigned) {
    // An unknown opcode numbered above calcModulo also takes this branch; LaneOp then answers
    // false, and CalculateInPlace records a type mismatch with left unchanged.
    if (op > calcModulo) {
        // shl shr and or xor read the right operand through the converting getters.
        if (isSigned) {
            int32_t a = Load<int32_t>(left);
            if (!LaneOp<int32_t>(op, a, GetValueAsInt(right, rt))) return false;
            Store(left, a);
        } else {
            uint32_t a = Load<uint32_t>(left);
            if (!LaneOp<uint32_t>(op, a, GetValueAsUInt(right, rt))) return false;
            Store(left, a);
        }
        return true;
    }
    // Dereference runs before FBaseType is read, so the type tests below see the type of what
    // right refers to.
    Dereference(right, rt);
    if (rt->FBaseType == btVariant) {
        // The left is wrapped with its own signedness. An unsigned left reads the result as Int64
        // and keeps its low 32 bits, so a Cardinal result such as 4000000000 is stored whole; a
        // signed left keeps the bits of AsInteger.
        const Variant l = isSigned ? Variant(Load<int32_t>(left)) : Variant(Load<uint32_t>(left));
        const Variant r = Variant::BinaryOp(VariantOp(op, l), l, LoadVariant(right));
        Store<uint32_t>(left,
                        isSigned ? static_cast<uint32_t>(r.AsInteger()) : static_cast<uint32_t>(r.AsInt64()));
        return true;
    }
    int64_t rv = 0;
    // A right that LoadInteger cannot read raises a type mismatch.
    if (!LoadInteger(right, rt->FBaseType, rv)) Mismatch();
    // Left Integer 10 divided by Int64 4294967298 gives 0 when the left is widened, whereas the
    // right's low 32 bits (2) would give 5; quick::Lane32ByInt64InPlace computes the same way.
    if (rt->FBaseType == btS64 && (op == calcDivide || op == calcModulo)) {
        // The 32-bit left widened to 64 bits, divided by the whole 64-bit value.
        int64_t a = isSigned ? int64_t{Load<int32_t>(left)} : int64_t{Load<uint32_t>(left)};
        LaneOp<int64_t>(op, a, rv);
        Store<uint32_t>(left, static_cast<uint32_t>(a));
        return true;
    }
    // Every other integer right, an Int64 included, is cut to its low 32 bits, so adding Int64
    // 4294967299 to an Integer adds 3.
    if (isSigned) {
        int32_t a = Load<int32_t>(left);
        LaneOp<int32_t>(op, a, static_cast<int32_t>(rv));
        Store(left, a);
    } else {
        uint32_t a = Load<uint32_t>(left);
        LaneOp<uint32_t>(op, a, static_cast<uint32_t>(rv));
        Store(left, a);
    }
    return true;
}

// Reached only with opcodes that IsArithmeticOp accepts, so the default case is division. A fault
// reported by a Real* helper is raised by CheckArith, and r is then never returned.
long double RealOp(uint8_t op, long double a, long double b) {
    long double r = 0;
    switch (op) {
        case calcAdd:
            CheckArith(RealAdd(a, b, r));
            break;
        case calcSubtract:
            CheckArith(RealSubtract(a, b, r));
            break;
        case calcMultiply:
            CheckArith(RealMultiply(a, b, r));
            break;
        default:
            CheckArith(RealDivide(a, b, r));
    }
    return r;
}

// Computes in extended precision whatever the left's width: the left is read by GetValueAsReal,
// and the result is narrowed back to Single or Double. A narrowing fault raises through CheckArith
// before the Store, so left keeps its old value.
bool CalcReal(uint8_t op, void* left, const void* right, const TPSTypeRec* lt, const TPSTypeRec* rt) {
    if (!IsArithmeticOp(op)) return false;
    Dereference(right, rt);
    const long double a = GetValueAsReal(left, lt);
    long double r;
    if (rt->FBaseType == btVariant) {
        // The variant form takes the left as a Double, so an Extended left is rounded to double
        // precision first; a Double left makes VariantOp choose real division.
        const Variant l(static_cast<double>(a));
        r = Variant::BinaryOp(VariantOp(op, l), l, LoadVariant(right)).AsExtended();
    } else {
        // A character right is a type mismatch for a real left, so x + 'a' is refused, while
        // integer rights are read as reals by GetValueAsReal.
        if (rt->FBaseType == btChar || rt->FBaseType == btWideChar) Mismatch();
        r = RealOp(op, a, GetValueAsReal(right, rt));
    }
    switch (lt->FBaseType) {
        case btSingle: {
            float f = 0;
            CheckArith(NarrowReal(r, f));
            Store(left, f);
            break;
        }
        case btDouble: {
            double d = 0;
            CheckArith(NarrowReal(r, d));
            Store(left, d);
            break;
        }
        default:
            StoreExtended(left, r);
    }
    return true;
}

// raw is the Currency's scaled integer as stored. A Currency right reaches CurrencyOp as its raw
// amount and any other number as its value; the last argument tells CurrencyOp which of the two it
// was given.
bool CalcCurrency(uint8_t op, void* left, const void* right, const TPSTypeRec* rt) {
    if (!IsArithmeticOp(op)) return false;
    Dereference(right, rt);
    int64_t raw = Load<int64_t>(left);
    if (rt->FBaseType == btVariant) {
        // The operation runs on a Currency variant built from the raw amount, and the result's raw
        // Currency is stored back; if the variant operation raises, left is untouched.
        const Variant l = Variant::FromCurrency(raw);
        Store<int64_t>(left, Variant::BinaryOp(VariantOp(op, l), l, LoadVariant(right)).AsCurrency());
        return true;
    }
    if (rt->FBaseType == btChar || rt->FBaseType == btWideChar) Mismatch();
    const bool currency = rt->FBaseType == btCurrency;
    CheckArith(CurrencyOp(
        op, raw, currency ? static_cast<long double>(Load<int64_t>(right)) : GetValueAsReal(right, rt),
        currency));
    Store<int64_t>(left, raw);
    return true;
}

template <class S>
bool AppendText(uint8_t op, void* left, S text) {
    // Text takes only +. The right has already been converted by GetValueAsAnsiString or
    // GetValueAsUnicodeString, so any right those getters accept is appended as its text.
    if (op != calcAdd) return false;
    using Str = std::remove_cvref_t<S>;
    // Borrowed views the string kept at left in place, so Append changes the stored string itself.
    Borrowed<Str> l(left);
    l->Append(text.view());
    return true;
}

}  // namespace

// The left's type chooses the form. Every form that answers false ends in a recorded
// ErTypeMismatch, and any exception (a raised arithmetic fault or Mismatch) goes to
// HandleException; either way the result is false. For the small-integer, Int64, string and
// character forms, the right is converted by a getter before the operation, so a failing
// conversion raises first.
bool TPSExec::CalculateInPlace(void* left, const void* right, uint8_t op, const TPSTypeRec* rt,
                               const TPSTypeRec* lt) {
    // Opcodes past calcAs are rejected as a bad operand before any value is read.
    if (op > calcAs) {
        CMD_Err(erInvalidOpcodeParameter);
        return false;
    }
    try {
        bool ok = false;
        switch (lt->FBaseType) {
            case btU8:
                ok = SmallLaneOp<uint8_t, uint32_t>(op, left, GetValueAsUInt(right, rt));
                break;
            case btU16:
                ok = SmallLaneOp<uint16_t, uint32_t>(op, left, GetValueAsUInt(right, rt));
                break;
            case btS8:
                ok = SmallLaneOp<int8_t, int32_t>(op, left, GetValueAsInt(right, rt));
                break;
            case btS16:
                ok = SmallLaneOp<int16_t, int32_t>(op, left, GetValueAsInt(right, rt));
                break;
            case btU32:
            case btS32:
                ok = Calc32(op, left, right, rt, lt->FBaseType == btS32);
                break;
            case btSingle:
            case btDouble:
            case btExtended:
                ok = CalcReal(op, left, right, lt, rt);
                break;
            case btCurrency:
                ok = CalcCurrency(op, left, right, rt);
                break;
            // The Int64 lane wraps, so 9223372036854775807 + 1 stores -9223372036854775808. The
            // value is stored only on success, so an unknown opcode leaves the Int64 unchanged.
            case btS64: {
                int64_t a = Load<int64_t>(left);
                ok = LaneOp<int64_t>(op, a, GetValueAsInt64(right, rt));
                if (ok) Store(left, a);
                break;
            }
            case btString:
            case btPChar:
                ok = AppendText(op, left, GetValueAsAnsiString(right, rt));
                break;
            case btWideString:
            case btUnicodeString:
                ok = AppendText(op, left, GetValueAsUnicodeString(right, rt));
                break;
            // A character takes only + and -, on its code: 'a' + 1 stores 'b' (0x61 + 1 = 0x62),
            // and the code wraps at the character's width.
            case btChar:
                ok = (op == calcAdd || op == calcSubtract) &&
                     SmallLaneOp<uint8_t, uint32_t>(op, left, GetValueAsUInt(right, rt));
                break;
            case btWideChar:
                ok = (op == calcAdd || op == calcSubtract) &&
                     SmallLaneOp<uint16_t, uint32_t>(op, left, GetValueAsUInt(right, rt));
                break;
            case btVariant: {
                // as has no meaning for a variant; breaking leaves ok false and records a
                // mismatch.
                if (op == calcAs) break;
                Variant r;
                if (!ValueToVariant(right, rt, r)) break;
                // The opcode is chosen from the left variant before the operation, and the result
                // then replaces that variant in place.
                Borrowed<Variant> l(left);
                *l = Variant::BinaryOp(VariantOp(op, *l), *l, r);
                ok = true;
                break;
            }
            // quick::CalculateSet requires the same type record on both sides and knows only +, -
            // and *; anything else is a mismatch.
            case btSet:
                ok = quick::CalculateSet(op, left, lt, right, rt);
                break;
            case btClass: {
                // as for an object needs a U32 right holding a type number. Nothing is written: ok
                // only reports whether the live object is an instance of that script class. A
                // failed as, or an unknown number for which GetTypeNo gives null, is recorded as a
                // type mismatch.
                if (op != calcAs || rt->FBaseType != btU32) break;
                const TPSTypeRec* target = GetTypeNo(Load<uint32_t>(right));
                ok = target && target->FBaseType == btClass &&
                     IsInstanceOfScriptClass(LiveObjectOf(left), target);
                break;
            }
            default:
                break;
        }
        if (!ok) CMD_Err(ErTypeMismatch);
        return ok;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

namespace {

// -1, 0 or 1.
template <class T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// -1, 0 or 1 for two texts compared code by code: their difference is never taken for one of the
// marks 2 (unordered) and 3 (decided) below.
template <class View>
int TextOrder(View a, View b) {
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The outcome of comparison operator op for an order c; false for an unknown operator.
bool FromOrder(uint8_t op, int c, bool& b) {
    // CompareValues handles in and is before reaching this point, so it does not check the false
    // answer.
    switch (op) {
        case cmpGreaterEqual:
            b = c >= 0;
            return true;
        case cmpLessEqual:
            b = c <= 0;
            return true;
        case cmpGreater:
            b = c > 0;
            return true;
        case cmpLess:
            b = c < 0;
            return true;
        case cmpNotEqual:
            b = c != 0;
            return true;
        case cmpEqual:
            b = c == 0;
            return true;
        default:
            return false;
    }
}

// The only comparisons allowed for procedure pointers, records, objects and interfaces.
bool IsEquality(uint8_t op) {
    return op == cmpEqual || op == cmpNotEqual;
}

// Any result of Variant::Compare besides Less and Greater reads as 0, equal.
int VariantOrder(const Variant& a, const Variant& b) {
    switch (Variant::Compare(a, b)) {
        case TVarCompare::Less:
            return -1;
        case TVarCompare::Greater:
            return 1;
        default:
            return 0;
    }
}

// The order of an S32 left against any right operand (right dereferenced).
int OrderS32(int32_t a, const void* right, const TPSTypeRec* rt, uint8_t op) {
    // An Int64 right is compared at 64 bits, so Integer -1 is less than Int64 4294967295 even
    // though that value's low 32 bits are -1. A real right is compared in extended precision.
    Dereference(right, rt);
    switch (rt->FBaseType) {
        case btSingle:
        case btDouble:
        case btExtended:
            return Order<long double>(a, GetValueAsReal(right, rt));
        case btVariant:
            return VariantOrder(Variant(a), LoadVariant(right));
        case btS64:
            return Order<int64_t>(a, Load<int64_t>(right));
        case btProcPtr:
            // A procedure pointer allows only = and <>; the Integer's bits are compared with its
            // ProcNo.
            if (!IsEquality(op)) Mismatch();
            return Order<uint32_t>(static_cast<uint32_t>(a), Load<ProcPtrValue>(right).ProcNo);
        default: {
            int64_t v = 0;
            if (!LoadInteger(right, rt->FBaseType, v)) Mismatch();
            // Other integer rights are cut to 32 bits, so a Cardinal 4294967295 equals Integer -1.
            return Order<int32_t>(a, static_cast<int32_t>(v));
        }
    }
}

}  // namespace

// in and is decide b directly. The orders first produce c: -1, 0 or 1, 2 for an unordered real
// pair, or 3 when the branch has already set b, which keeps the translation at the end from
// touching b.
bool TPSExec::CompareValues(const void* left, const void* right, void* dest, const TPSTypeRec* lt,
                            const TPSTypeRec* rt, const TPSTypeRec* dt, uint8_t op) {
    if (op > cmpIs) {
        CMD_Err(erInvalidOpcodeParameter);
        return false;
    }
    try {
        bool b = false;
        bool ok = true;
        if (op == cmpIn) {
            const void* r = right;
            const TPSTypeRec* t = rt;
            Dereference(r, t);
            if (t->FBaseType == btArray &&
                static_cast<const TPSTypeRec_Array*>(t)->FArrayType->FBaseType == btVariant) {
                b = VariantInArray(left, lt, r);
            } else if (t->FBaseType == btSet) {
                const uint32_t ordinal = GetValueAsUInt(left, lt);
                // An ordinal beyond the set's bits is an error, not false: 300 in a set whose
                // FBitSize is 256 records erOutofRecordRange and writes nothing to dest.
                if (ordinal >= static_cast<const TPSTypeRec_Set*>(t)->FBitSize) {
                    CMD_Err(erOutofRecordRange);
                    return false;
                }
                b = IsBitSet(ordinal, static_cast<const uint8_t*>(r));
            } else {
                ok = false;
            }
        } else if (op == cmpIs) {
            // is needs an object left and a U32 right holding the number of a class type; a null
            // from GetTypeNo for an unknown number makes it a mismatch.
            const TPSTypeRec* target = rt->FBaseType == btU32 ? GetTypeNo(Load<uint32_t>(right)) : nullptr;
            ok = lt->FBaseType == btClass && target && target->FBaseType == btClass;
            if (ok) b = IsInstanceOfScriptClass(LiveObjectOf(left), target);
        } else {
            int c = 0;
            switch (lt->FBaseType) {
                case btU8: {
                    // The dereferenced copies only choose the branch; the getters below are still
                    // given right and rt as they were.
                    const TPSTypeRec* t = rt;
                    const void* r = right;
                    Dereference(r, t);
                    // A byte against text compares as a one-character text, code by code: 65
                    // against 'AB' gives -1 because 'A' is a proper prefix, and against 'A' alone
                    // it gives 0.
                    if (t->FBaseType == btString || t->FBaseType == btPChar) {
                        const char ch = Load<char>(left);
                        c = TextOrder(std::string_view(&ch, 1), GetValueAsAnsiString(right, rt).view());
                    } else {
                        c = Order<uint32_t>(Load<uint8_t>(left), GetValueAsUInt(right, rt));
                    }
                    break;
                }
                case btS8:
                case btS16:
                    c = Order<int32_t>(GetValueAsInt(left, lt), GetValueAsInt(right, rt));
                    break;
                case btU16:
                case btU32:
                    c = Order<uint32_t>(GetValueAsUInt(left, lt), GetValueAsUInt(right, rt));
                    break;
                case btS32:
                    c = OrderS32(Load<int32_t>(left), right, rt, op);
                    break;
                case btSingle:
                case btDouble:
                case btExtended: {
                    const long double a = GetValueAsReal(left, lt), r = GetValueAsReal(right, rt);
                    c = a < r ? -1 : (a > r ? 1 : (a == r ? 0 : 2));  // 2: unordered (NaN)
                    break;
                }
                case btCurrency:
                    c = Order<int64_t>(Load<int64_t>(left), GetValueAsCurrency(right, rt));
                    break;
                case btS64:
                    c = Order<int64_t>(Load<int64_t>(left), GetValueAsInt64(right, rt));
                    break;
                case btString:
                case btPChar:
                case btChar:
                    c = TextOrder(GetValueAsAnsiString(left, lt).view(),
                                  GetValueAsAnsiString(right, rt).view());
                    break;
                case btWideString:
                case btWideChar:
                case btUnicodeString:
                    c = TextOrder(GetValueAsUnicodeString(left, lt).view(),
                                  GetValueAsUnicodeString(right, rt).view());
                    break;
                case btVariant: {
                    Variant r;
                    if (!ValueToVariant(right, rt, r)) {
                        ok = false;
                        break;
                    }
                    c = VariantOrder(LoadVariant(left), r);
                    break;
                }
                case btSet:
                    ok = quick::CompareSets(op, left, lt, right, rt, b);
                    c = 3;  // decided above
                    break;
                case btRecord:
                    // Records need the very same type record on both sides and allow only = or <>;
                    // equality compares every byte of FRealSize.
                    ok = rt == lt && IsEquality(op);
                    if (ok) b = BytesEqual(left, right, lt->FRealSize) == (op == cmpEqual);
                    c = 3;
                    break;
                case btProcPtr: {
                    ok = rt->FBaseType == btProcPtr && IsEquality(op);
                    if (!ok) break;
                    const auto l = Load<ProcPtrValue>(left), r = Load<ProcPtrValue>(right);
                    // When either side has a procedure number, only the numbers are compared. When
                    // both are 0, Self and Code decide together, so such a pair is equal only if
                    // both words match.
                    const bool eq = l.ProcNo != 0 || r.ProcNo != 0 ? l.ProcNo == r.ProcNo
                                                                   : l.Self == r.Self && l.Code == r.Code;
                    b = eq == (op == cmpEqual);
                    c = 3;
                    break;
                }
                case btClass: {
                    // The same object: the same address made with the same serial number.
                    ok = rt->FBaseType == btClass && IsEquality(op);
                    if (!ok) break;
                    const auto l = Load<ObjectRefValue>(left), r = Load<ObjectRefValue>(right);
                    b = (l.Object == r.Object && l.Serial == r.Serial) == (op == cmpEqual);
                    c = 3;
                    break;
                }
                case btInterface:
                    ok = rt->FBaseType == btInterface && IsEquality(op);
                    if (ok) b = (LoadPtr(left) == LoadPtr(right)) == (op == cmpEqual);
                    c = 3;
                    break;
                default:
                    ok = false;
            }
            // 2 answers true only for <>: NaN = NaN is false, and NaN <> 1.0 is true. Other orders
            // are clamped to -1, 0 or 1 before FromOrder.
            if (ok && c != 3) {
                if (c == 2)
                    b = op == cmpNotEqual;  // NaN compares unequal to everything
                else
                    FromOrder(op, c < 0 ? -1 : (c > 0 ? 1 : 0), b);
            }
        }
        if (!ok) {
            CMD_Err(ErTypeMismatch);
            return false;
        }
        // StoreBooleanResult can still fail, recording a mismatch, when dest is neither one of its
        // integer types nor a variant.
        return StoreBooleanResult(b, dest, dt);
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

// Writes 1 or 0 at dest's width for the signed or unsigned 8-, 16- and 32-bit integers, or a
// Boolean Variant; Int64, reals and any other destination record a type mismatch.
bool TPSExec::StoreBooleanResult(bool b, void* dest, const TPSTypeRec* dt) {
    switch (dt->FBaseType) {
        case btU8:
        case btS8:
            Store<uint8_t>(dest, b ? 1 : 0);
            return true;
        case btU16:
        case btS16:
            Store<uint16_t>(dest, b ? 1 : 0);
            return true;
        case btU32:
        case btS32:
            Store<uint32_t>(dest, b ? 1 : 0);
            return true;
        case btVariant:
            StoreVariant(dest, Variant(b));
            return true;
        default:
            CMD_Err(ErTypeMismatch);
            return false;
    }
}

// Searches FSpecialProcList from its end. The first entry named kClassImporterName that has a tag
// decides, whether or not its registry knows the class. The object must also be live according to
// TObjectHandles before IsInstance is asked. Any exception is swallowed and answers false.
bool TPSExec::IsInstanceOfScriptClass(const TObject* obj, const TPSTypeRec* classType) {
    if (!obj || !classType || classType->FBaseType != btClass) return false;
    try {
        for (auto it = FSpecialProcList.rbegin(); it != FSpecialProcList.rend(); ++it) {
            if (it->Name != kClassImporterName || !it->tag) continue;
            const auto* registry = static_cast<const TPSClassRegistry*>(it->tag);
            const TClassInfo* cls =
                registry->FindHostClass(static_cast<const TPSTypeRec_Class*>(classType)->FCN);
            return cls && TObjectHandles::IsLive(obj) && cls->IsInstance(obj);
        }
    } catch (...) {
    }
    return false;
}

// The value is converted to a variant once (a failure raises a type mismatch) and then compared
// with each element by Variant::Compare. An array with no element data counts as length 0 and
// answers false. The element offset is computed in 64 bits.
bool TPSExec::VariantInArray(const void* value, const TPSTypeRec* t, const void* array) {
    Variant v;
    if (!ValueToVariant(value, t, v)) Mismatch();
    void* elements = DynamicArrayData(array);
    const int32_t n = elements ? ArrayHeader(elements)->Length : 0;
    for (int32_t i = 0; i < n; ++i)
        if (Variant::Compare(v, LoadVariant(static_cast<char*>(elements) + int64_t{i} * sizeof(Variant))) ==
            TVarCompare::Equal)
            return true;
    return false;
}

// The unary operators compute as their quick forms do (quick::UnaryInPlace) for the integers and
// reals; a variant computes its own.
bool TPSExec::NegateValue(void* p, const TPSTypeRec* t) {
    // The quick form covers integers, reals and Currency, and integers wrap: an Integer
    // -2147483648 negates to itself, since 0 - x is computed on the unsigned width. Only a variant
    // is negated here; an exception from Negate is swallowed and recorded as ErTypeMismatch, as an
    // unsupported type is.
    try {
        if (quick::UnaryInPlace(opNegate, p, t->FBaseType)) return true;
        if (t->FBaseType == btVariant) {
            Borrowed<Variant> v(p);
            *v = v->Negate();
            return true;
        }
    } catch (...) {
    }
    CMD_Err(ErTypeMismatch);
    return false;
}

// A variant becomes a Boolean that is True exactly when it compares equal to 0, so Variant 0 gives
// True and 5 gives False; integers get 1 for 0, else 0.
bool TPSExec::LogicalNot(void* p, const TPSTypeRec* t) {
    try {
        // Int64 keeps 1 or 0 in its low word, as the integers of other widths do.
        if (quick::UnaryInPlace(opBooleanNot, p, t->FBaseType)) return true;
        if (t->FBaseType == btVariant) {
            Borrowed<Variant> v(p);
            *v = Variant(Variant::Compare(*v, Variant(int32_t{0})) == TVarCompare::Equal);
            return true;
        }
    } catch (...) {
    }
    CMD_Err(ErTypeMismatch);
    return false;
}

// Integers have their bits flipped at their width, so a Byte 0 becomes 255. The quick form refuses
// reals and Currency, which therefore end in a type mismatch; a variant computes its own Not.
bool TPSExec::BitwiseNot(void* p, const TPSTypeRec* t) {
    try {
        if (quick::UnaryInPlace(opBitwiseNot, p, t->FBaseType)) return true;
        if (t->FBaseType == btVariant) {
            Borrowed<Variant> v(p);
            *v = v->Not();
            return true;
        }
    } catch (...) {
    }
    CMD_Err(ErTypeMismatch);
    return false;
}

}  // namespace tv::script
