/*
 * Holds a tagged value: fType names the kind and the union fU holds it. Strings are built in place
 * in fU.str, interfaces are shared with reference counts, and arrays are owned through a heap
 * VarArray that is copied deeply. Conversions funnel through AsUtf8, AsExtended and ToInt64, and
 * ChangeType picks one by target kind. BinaryOp chooses the result kind in a fixed order: Null,
 * concatenation, logical Booleans, bitwise, date, real, currency, then integer, with integer
 * overflow falling back to real. Compare puts Null lowest and refuses arrays and interfaces,
 * except that the same interface counts as equal.
 */
#include "platform/rtl/variant.h"

#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "platform/rtl/ascii_case.h"
#include "platform/rtl/bool_text.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/format.h"
#include "platform/rtl/math_error.h"
#include "platform/rtl/number_text.h"

namespace tv {

namespace {

// CastError fills the two %s with the names of the source kind and the target kind.
constexpr std::string_view kCastError = "Could not convert variant of type (%s) into type (%s)";
constexpr std::string_view kInvalidOp = "Invalid variant operation";
constexpr std::string_view kBadIndex = "Variant or safe array index out of bounds";
constexpr std::string_view kOverflow = "Variant overflow";
constexpr std::string_view kArrayCreate = "Error creating variant or safe array";
constexpr std::string_view kTrueText = "True";
constexpr std::string_view kFalseText = "False";
// Beyond this many elements an array is refused instead of exhausting memory.
constexpr int64_t kMaxArrayLength = 0x10000000;

// A null `fs` selects the default settings; every conversion that takes `fs` resolves it here.
const TFormatSettings& Settings(const TFormatSettings* fs) {
    return fs ? *fs : DefaultFormatSettings();
}

// Empty, Boolean and Currency are not in this set; callers that accept them test for them
// separately.
bool IsIntegerType(uint16_t t) {
    switch (t) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
            return true;
        default:
            return false;
    }
}

// Integer kinds whose values always fit 32 signed bits (Empty and Boolean count as such).
bool IsNarrowInteger(uint16_t t) {
    // LongWord reaches 4294967295 and Int64 goes wider, so only the kinds listed here let a result
    // stay a 32-bit Integer.
    return t == varEmpty || t == varBoolean || (IsIntegerType(t) && t != varLongWord && t != varInt64);
}

bool IsRealType(uint16_t t) {
    return t == varSingle || t == varDouble;
}

// Only a non-finite result from finite operands is a fault; an infinite or NaN operand passes
// through. A NaN result raises EInvalidOp and an infinite one raises EOverflow.
void CheckRealFault(long double r, long double a, long double b) {
    if (std::isfinite(r) || !std::isfinite(a) || !std::isfinite(b)) return;
    if (std::isnan(r)) throw EInvalidOp(std::string(kInvalidOpText));
    throw EOverflow(std::string(kOverflowText));
}

// rint rather than nearbyint: the same rounding, without saving the floating-point environment.
int64_t RoundHalfEven(long double v) {
    // Under the default rounding mode, ties go to even: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
    const long double r = std::rint(v);
    // The bounds are exactly -2^63 and 2^63. Because the test is negated, it also refuses NaN, for
    // which both comparisons are false.
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        throw EVariantOverflowError(std::string(kOverflow));
    return static_cast<int64_t>(r);
}

int CompareInt(int64_t a, int64_t b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// Every digit of a currency amount, up to its four decimals without trailing zeros: a Double
// would round amounts of more than 15 digits.
std::string CurrencyText(int64_t raw, const TFormatSettings& fs) {
    // The magnitude is taken in unsigned arithmetic, so the most negative amount gives 2^63
    // instead of overflowing.
    const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    std::string text = raw < 0 ? "-" : "";
    // `raw` counts ten-thousandths, so 12345678 gives the whole part "1234" and the fraction 5678.
    text += std::to_string(magnitude / 10000);
    if (const uint64_t fraction = magnitude % 10000; fraction != 0) {
        // Adding 10000 pads the fraction to four digits. For raw 10050, the fraction 50 becomes
        // "10050", then "0050", and trimming gives "005", so the text is "1.005". The fraction is
        // nonzero, so a nonzero digit always remains to stop the trim.
        std::string decimals = std::to_string(fraction + 10000).substr(1);
        decimals.erase(decimals.find_last_not_of('0') + 1);
        text += fs.DecimalSeparator;
        text += decimals;
    }
    return text;
}

TVarCompare FromSign(int c) {
    return c < 0 ? TVarCompare::Less : c > 0 ? TVarCompare::Greater : TVarCompare::Equal;
}

}  // namespace

// ---- lifetime

Variant::Variant(const Variant& other) {
    // CopyFrom expects storage that holds nothing yet, which a fresh object has.
    CopyFrom(other);
}

// Ownership of whatever fU holds (string storage, interface reference or array pointer) passes
// over without a count change. The source is left Empty with zero bits, so its destructor releases
// nothing.
Variant::Variant(Variant&& other) noexcept : fType(other.fType), fU(other.fU) {
    other.fType = varEmpty;
    other.fU.i64 = 0;
}

// The copy is made first, so if it throws (an array copy can fail to allocate), this value stays
// as it was.
Variant& Variant::operator=(const Variant& other) {
    if (this != &other) {
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        // The value is taken before this one is cleared: `other` may be an element of this array.
        const uint16_t type = other.fType;
        const Value value = other.fU;
        other.fType = varEmpty;
        other.fU.i64 = 0;
        // Clear runs only after `other` is emptied, so releasing an array that contains `other`
        // cannot touch the saved value.
        Clear();
        fType = type;
        fU = value;
    }
    return *this;
}

// Precondition: fU owns nothing, because the old content is not released. Strings are copied
// through their accessors, interfaces gain a reference, and every other kind takes the union's
// bits.
void Variant::CopyFrom(const Variant& other) {
    fType = other.fType;
    switch (fType) {
        case varString:
            new (fU.str) AnsiString(other.Ansi());
            break;
        case varUString:
        case varOleStr:
            new (fU.str) UnicodeString(other.Unicode());
            break;
        case varDispatch:
        case varUnknown:
            fU.intf = other.fU.intf;
            if (fU.intf) fU.intf->AddRef();
            break;
        default:
            if (other.IsArray())
                fU.array = new VarArray(*other.fU.array);  // arrays are copied, not shared
            else
                fU = other.fU;
    }
}

// Leaves Empty with zero bits, so a second Clear, or the destructor afterwards, has nothing to
// release.
void Variant::Clear() {
    switch (fType) {
        case varString:
            reinterpret_cast<AnsiString*>(fU.str)->~AnsiString();
            break;
        case varUString:
        case varOleStr:
            reinterpret_cast<UnicodeString*>(fU.str)->~UnicodeString();
            break;
        case varDispatch:
        case varUnknown:
            if (fU.intf) fU.intf->Release();
            break;
        default:
            if (IsArray()) delete fU.array;
    }
    fType = varEmpty;
    fU.i64 = 0;
}

Variant::Variant(const AnsiString& v) : fType(varString) {
    new (fU.str) AnsiString(v);
}

Variant::Variant(const UnicodeString& v) : fType(varUString) {
    new (fU.str) UnicodeString(v);
}

// Null differs from Empty: operators pass Null through, and Compare orders it below everything.
Variant Variant::Null() {
    Variant v;
    v.fType = varNull;
    return v;
}

// `raw` counts ten-thousandths: 15000 is 1.5.
Variant Variant::FromCurrency(int64_t raw) {
    Variant v;
    v.fType = varCurrency;
    v.fU.i64 = raw;
    return v;
}

Variant Variant::FromDate(double dateTime) {
    Variant v;
    v.fType = varDate;
    v.fU.dbl = dateTime;
    return v;
}

// The string is stored as for UnicodeString and only the tag differs, so Clear and CopyFrom handle
// both kinds alike.
Variant Variant::FromOleStr(const UnicodeString& s) {
    Variant v(s);
    v.fType = varOleStr;
    return v;
}

Variant Variant::FromUtf8(std::string_view text) {
    const std::u16string wide = Utf8ToUtf16(text);
    return Variant(UnicodeString(std::u16string_view(wide)));
}

// The variant takes its own reference, and the caller keeps its own. A null interface gives a
// variant that IsClear reports as clear.
Variant Variant::FromInterface(IInterface* intf, bool dispatch) {
    Variant v;
    v.fType = dispatch ? varDispatch : varUnknown;
    v.fU.intf = intf;
    if (intf) intf->AddRef();
    return v;
}

Variant Variant::ArrayOf(int32_t lowBound, int32_t highBound) {
    // The count is computed in 64 bits, so bounds far apart cannot overflow. ArrayOf(1, 0) gives
    // an empty array, while ArrayOf(5, 3) gives -1 and is refused.
    const int64_t count = int64_t{highBound} - lowBound + 1;
    if (count < 0 || count > kMaxArrayLength) throw EVariantArrayCreateError(std::string(kArrayCreate));
    Variant v;
    v.fU.array = new VarArray{lowBound, std::vector<Variant>(static_cast<size_t>(count))};
    // The tag is set only after the allocation succeeds, so if `new` throws, `v` is still Empty
    // and its destructor deletes nothing.
    v.fType = varArray | varVariant;
    return v;
}

// Null is not clear; an interface variant holding no pointer is.
bool Variant::IsClear() const {
    if (fType == varEmpty) return true;
    return (fType == varUnknown || fType == varDispatch) && fU.intf == nullptr;
}

// Empty, Boolean and Date do not count as numeric, although the operators compute with them.
bool Variant::IsNumeric() const {
    return IsIntegerType(fType) || IsRealType(fType) || fType == varCurrency;
}

// ---- type names and errors

std::string Variant::TypeName(uint16_t t) {
    // The array bit is stripped and the rest named again, so varArray | varVariant gives "Array
    // Variant".
    if (t & varArray) return "Array " + TypeName(t & varTypeMask);
    static constexpr const char* kNames[] = {
        "Empty",   "Null",   "Smallint", "Integer", "Single",  "Double",   "Currency",
        "Date",    "OleStr", "Dispatch", "Error",   "Boolean", "Variant",  "Unknown",
        "Decimal", "$000F",  "ShortInt", "Byte",    "Word",    "LongWord", "Int64"};
    if (t < std::size(kNames)) return kNames[t];
    if (t == varString) return "String";
    if (t == varUString) return "UnicodeString";
    // Kinds outside the table and the two string kinds are named as "$" followed by four hex
    // digits.
    return std::string("$").append(IntToHex(static_cast<int32_t>(t), 4));
}

// Always throws. The switch defaults that call it as their last step rely on this, since no value
// is returned after it.
void Variant::CastError(uint16_t to) const {
    throw EVariantTypeCastError(Format(kCastError, {TypeName(fType), TypeName(to)}));
}

// ---- conversions

std::string Variant::AsUtf8(const TFormatSettings* fs) const {
    // Ansi strings hold Windows-1252 bytes and are converted from them. Single values use seven
    // significant digits. Null, arrays, interfaces and errors raise a cast error to UnicodeString.
    switch (fType) {
        case varEmpty:
            return {};
        case varString:
            return Cp1252ToUtf8(Ansi().view());
        case varUString:
        case varOleStr:
            return Utf16ToUtf8(Unicode().view());
        case varBoolean:
            return std::string(fU.i64 ? kTrueText : kFalseText);
        case varSingle:
            return FloatToStrF(fU.dbl, TFloatFormat::ffGeneral, 7, 0, Settings(fs));
        case varDouble:
            return FloatToStr(fU.dbl, Settings(fs));
        case varCurrency:
            return CurrencyText(fU.i64, Settings(fs));
        case varDate:
            return DateTimeToStr(fU.dbl, Settings(fs));
        default:
            // Every integer kind is read from the whole i64 field.
            if (IsIntegerType(fType)) return IntToStr(fU.i64);
            CastError(varUString);
    }
}

AnsiString Variant::AsAnsi(const TFormatSettings* fs) const {
    if (fType == varString) return Ansi();
    const std::string ansi = Utf8ToCp1252(AsUtf8(fs));
    return AnsiString(std::string_view(ansi));
}

UnicodeString Variant::AsUnicode(const TFormatSettings* fs) const {
    if (fType == varUString || fType == varOleStr) return Unicode();
    const std::u16string wide = Utf8ToUtf16(AsUtf8(fs));
    return UnicodeString(std::u16string_view(wide));
}

// True counts as -1. A currency of 15000 gives 1.5. Strings are parsed with the separators of
// `fs`, and text that is not a number raises a cast error to Double.
long double Variant::AsExtended(const TFormatSettings* fs) const {
    switch (fType) {
        case varEmpty:
            return 0;
        case varBoolean:
            return fU.i64 ? -1 : 0;
        case varSingle:
        case varDouble:
        case varDate:
            return fU.dbl;
        case varCurrency:
            return static_cast<long double>(fU.i64) / 10000.0L;
        case varString:
        case varUString:
        case varOleStr: {
            double d = 0;
            if (!TryStrToFloat(AsUtf8(fs), d, Settings(fs))) CastError(varDouble);
            return d;
        }
        default:
            if (IsIntegerType(fType)) return static_cast<long double>(fU.i64);
            CastError(varDouble);
    }
}

double Variant::AsDouble(const TFormatSettings* fs) const {
    const long double v = AsExtended(fs);
    // Infinities and NaN pass unchanged; only a finite value beyond double's range raises.
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<double>::max())
        throw EVariantOverflowError(std::string(kOverflow));
    return static_cast<double>(v);
}

int64_t Variant::AsInt64(const TFormatSettings* fs) const {
    return ToInt64(varInt64, fs);
}

// `target` only names the kind in a cast error. Reals are rounded half to even, so a currency of
// 25000 (2.5) gives 2. Strings are tried as integers first, so "9007199254740993" keeps every
// digit; only then are they parsed as a float and rounded, so "2.5" gives 2.
int64_t Variant::ToInt64(uint16_t target, const TFormatSettings* fs) const {
    switch (fType) {
        case varEmpty:
            return 0;
        case varBoolean:
            return fU.i64 ? -1 : 0;
        case varSingle:
        case varDouble:
        case varDate:
            return RoundHalfEven(fU.dbl);
        case varCurrency:
            return RoundHalfEven(static_cast<long double>(fU.i64) / 10000.0L);
        case varString:
        case varUString:
        case varOleStr: {
            const std::string text = AsUtf8(fs);
            int64_t i = 0;
            if (TryStrToInt64(text, i)) return i;
            double d = 0;
            if (!TryStrToFloat(text, d, Settings(fs))) CastError(target);
            return RoundHalfEven(d);
        }
        default:
            if (IsIntegerType(fType)) return fU.i64;
            CastError(target);
    }
}

int32_t Variant::AsInteger(const TFormatSettings* fs) const {
    const int64_t v = ToInt64(varInteger, fs);
    // LongWord values keep their bits, as a cast of the 32-bit value would.
    if (fType == varLongWord) return static_cast<int32_t>(static_cast<uint32_t>(v));
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw EVariantOverflowError(std::string(kOverflow));
    return static_cast<int32_t>(v);
}

// Integers, Booleans and Empty are scaled exactly, with an overflow check: 5 gives 50000.
// Everything else goes through long double and is rounded: 1.23456 gives 12345.6, which rounds to
// 12346.
int64_t Variant::AsCurrency(const TFormatSettings* fs) const {
    if (fType == varCurrency) return fU.i64;
    if (IsIntegerType(fType) || fType == varBoolean || fType == varEmpty) {
        const int64_t v = AsInt64(fs);
        int64_t raw = 0;
        if (__builtin_mul_overflow(v, int64_t{10000}, &raw))
            throw EVariantOverflowError(std::string(kOverflow));
        return raw;
    }
    return RoundHalfEven(AsExtended(fs) * 10000.0L);
}

// Strings are parsed as date-time text with `fs`. Every kind not refused below uses its numeric
// value, so Integer 2 gives 2.0.
double Variant::AsDate(const TFormatSettings* fs) const {
    if (IsString()) {
        TDateTime d = 0;
        if (!TryStrToDateTime(AsUtf8(fs), d, Settings(fs))) CastError(varDate);
        return d;
    }
    if (fType == varNull || IsArray() || fType == varUnknown || fType == varDispatch) CastError(varDate);
    return AsDouble(fs);
}

// Any nonzero number is true. Strings go through TryStrToBool with `fs`, and Null or arrays raise
// a cast error.
bool Variant::AsBoolean(const TFormatSettings* fs) const {
    switch (fType) {
        case varEmpty:
            return false;
        case varBoolean:
            return fU.i64 != 0;
        case varSingle:
        case varDouble:
        case varDate:
            return fU.dbl != 0;
        case varString:
        case varUString:
        case varOleStr: {
            bool value = false;
            if (!TryStrToBool(AsUtf8(fs), value, Settings(fs))) CastError(varBoolean);
            return value;
        }
        default:
            if (IsIntegerType(fType) || fType == varCurrency) return fU.i64 != 0;
            CastError(varBoolean);
    }
}

// The pointer is returned without taking a reference, so it stays valid only while this variant,
// or another holder, keeps one.
IInterface* Variant::AsInterface() const {
    if (fType == varUnknown || fType == varDispatch) return fU.intf;
    if (fType == varEmpty) return nullptr;
    CastError(varUnknown);
}

Variant Variant::ChangeType(uint16_t t, const TFormatSettings* fs) const {
    // When the kinds already match, the result is a copy, so Null to Null is no error.
    if (t == fType) return *this;
    // Narrowing first rounds through AsInt64 and then checks the range: 2.5 to Byte gives 2, while
    // 300 to Byte raises.
    auto ranged = [&](int64_t lo, int64_t hi) {
        const int64_t v = AsInt64(fs);
        if (v < lo || v > hi) throw EVariantOverflowError(std::string(kOverflow));
        return v;
    };
    switch (t) {
        case varEmpty:
            return Variant();
        case varNull:
            return Null();
        case varShortInt:
            return Variant(static_cast<int8_t>(ranged(-128, 127)));
        case varByte:
            return Variant(static_cast<uint8_t>(ranged(0, 255)));
        case varSmallint:
            return Variant(static_cast<int16_t>(ranged(-32768, 32767)));
        case varWord:
            return Variant(static_cast<uint16_t>(ranged(0, 65535)));
        case varInteger:
            // AsInteger is used so that a LongWord keeps its bits, as described there.
            return Variant(AsInteger(fs));
        case varLongWord:
            return Variant(static_cast<uint32_t>(ranged(0, 4294967295LL)));
        case varInt64:
            return Variant(AsInt64(fs));
        case varSingle: {
            const double d = AsDouble(fs);
            // A finite double beyond float's range raises instead of becoming infinity.
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
                throw EVariantOverflowError(std::string(kOverflow));
            return Variant(static_cast<float>(d));
        }
        case varDouble:
            return Variant(AsDouble(fs));
        case varCurrency:
            return FromCurrency(AsCurrency(fs));
        case varDate:
            return FromDate(AsDate(fs));
        case varBoolean:
            return Variant(AsBoolean(fs));
        case varString:
            return Variant(AsAnsi(fs));
        case varUString:
            return Variant(AsUnicode(fs));
        case varOleStr:
            return FromOleStr(AsUnicode(fs));
        case varVariant:
            return *this;
        default:
            CastError(t);
    }
}

// ---- arrays

int32_t Variant::LowBound() const {
    if (!IsArray()) throw EVariantInvalidOpError(std::string(kInvalidOp));
    return fU.array->low;
}

int32_t Variant::HighBound() const {
    if (!IsArray()) throw EVariantInvalidOpError(std::string(kInvalidOp));
    // The high bound is computed in 64 bits: low 1 with three items gives 3, and an empty array
    // with low 0 gives -1.
    return static_cast<int32_t>(fU.array->low + static_cast<int64_t>(fU.array->items.size()) - 1);
}

const Variant& Variant::Element(int32_t index) const {
    if (!IsArray()) throw EVariantInvalidOpError(std::string(kInvalidOp));
    // The slot is the offset from the low bound: with low 5, index 7 is slot 2.
    const int64_t at = int64_t{index} - fU.array->low;
    if (at < 0 || at >= static_cast<int64_t>(fU.array->items.size()))
        throw EVariantBadIndexError(std::string(kBadIndex));
    return fU.array->items[static_cast<size_t>(at)];
}

Variant& Variant::Element(int32_t index) {
    // The non-const form reuses the const one, so both share one set of checks.
    return const_cast<Variant&>(std::as_const(*this).Element(index));
}

// ---- operators

namespace {

bool IsTextOrEmpty(const Variant& v) {
    return v.IsString() || v.IsEmpty();
}

// Null is not refused here; the callers handle it before this check.
bool CanCompute(const Variant& v) {
    const uint16_t t = v.VarType();
    return !(v.IsArray() || t == varUnknown || t == varDispatch || t == varError);
}

// The result stays Ansi only when each side is Ansi or Empty, and Empty adds no text. Any Unicode
// side makes the whole result Unicode.
Variant Concatenate(const Variant& a, const Variant& b) {
    if ((a.VarType() == varString || a.IsEmpty()) && (b.VarType() == varString || b.IsEmpty())) {
        AnsiString r = a.AsAnsi();
        r.Append(b.AsAnsi().view());
        return Variant(r);
    }
    UnicodeString r = a.AsUnicode();
    r.Append(b.AsUnicode().view());
    return Variant(r);
}

// A result from two narrow operands stays Integer while it fits; otherwise it becomes Int64.
// Integer 2147483647 + 1 gives Int64 2147483648.
Variant IntegerResult(int64_t v, bool narrow) {
    if (narrow && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return Variant(static_cast<int32_t>(v));
    return Variant(v);
}

// Reached only with Add, Subtract, Multiply or Divide, so the default branch is division. Because
// the result becomes a double, 1e300 * 1e300 is finite in long double but still raises EOverflow.
Variant RealOp(TVarOp op, long double x, long double y) {
    long double r = 0;
    switch (op) {
        case TVarOp::Add:
            r = x + y;
            break;
        case TVarOp::Subtract:
            r = x - y;
            break;
        case TVarOp::Multiply:
            r = x * y;
            break;
        default:
            // 0/0 and NaN/0 raise EInvalidOp, while any other value divided by zero raises
            // EZeroDivide.
            if (y == 0) {
                if (x == 0 || std::isnan(x)) throw EInvalidOp(std::string(kInvalidOpText));
                throw EZeroDivide(std::string(kZeroDivideText));
            }
            r = x / y;
    }
    CheckRealFault(r, x, y);
    if (std::isfinite(r) && std::fabs(r) > std::numeric_limits<double>::max())
        throw EOverflow(std::string(kOverflowText));
    return Variant(static_cast<double>(r));
}

Variant IntegerOp(TVarOp op, int64_t x, int64_t y, bool narrow) {
    int64_t r = 0;
    switch (op) {
        case TVarOp::IntDivide:
        case TVarOp::Modulus:
            if (y == 0) throw EDivByZero(std::string(kDivByZeroText));
            // The only quotient that does not fit 64 bits is the minimum value divided by -1.
            if (x == std::numeric_limits<int64_t>::min() && y == -1)
                throw EIntOverflow(std::string(kIntOverflowText));
            // The remainder takes the sign of x: -7 mod 2 gives -1.
            r = op == TVarOp::IntDivide ? x / y : x % y;
            break;
        case TVarOp::Shl:
            if (narrow)
                r = static_cast<int32_t>(static_cast<uint32_t>(x) << (y & 31));
            else
                r = static_cast<uint64_t>(y) >= 64 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(x) << y);
            break;
        case TVarOp::Shr:
            if (narrow)
                r = static_cast<int32_t>(static_cast<uint32_t>(x) >> (y & 31));
            else
                r = static_cast<uint64_t>(y) >= 64 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(x) >> y);
            break;
        case TVarOp::And:
            r = x & y;
            break;
        case TVarOp::Or:
            r = x | y;
            break;
        case TVarOp::Xor:
            r = x ^ y;
            break;
        case TVarOp::Add:
            // On overflow the operation is repeated in real arithmetic, so the maximum Int64 + 1
            // gives a Double instead of wrapping.
            if (__builtin_add_overflow(x, y, &r)) return RealOp(op, x, y);
            break;
        case TVarOp::Subtract:
            if (__builtin_sub_overflow(x, y, &r)) return RealOp(op, x, y);
            break;
        case TVarOp::Multiply:
            if (__builtin_mul_overflow(x, y, &r)) return RealOp(op, x, y);
            break;
        case TVarOp::Divide:
            return RealOp(op, x, y);
    }
    return IntegerResult(r, narrow);
}

// Both sides become raw ten-thousandths. Divide never arrives here because BinaryOp sends it to
// RealOp first.
Variant CurrencyOp(TVarOp op, const Variant& a, const Variant& b, const TFormatSettings* fs) {
    const int64_t x = a.AsCurrency(fs), y = b.AsCurrency(fs);
    int64_t r = 0;
    bool overflow = false;
    switch (op) {
        case TVarOp::Add:
            overflow = __builtin_add_overflow(x, y, &r);
            break;
        case TVarOp::Subtract:
            overflow = __builtin_sub_overflow(x, y, &r);
            break;
        default:  // Multiply: the product of the amounts, rounded to the currency's four decimals
            // 1.5 * 2 is 15000 * 20000 / 10000 = 30000, which is 3.0. A product beyond 64 bits
            // raises from RoundHalfEven.
            r = RoundHalfEven(static_cast<long double>(x) * static_cast<long double>(y) / 10000.0L);
    }
    if (overflow) throw EVariantOverflowError(std::string(kOverflow));
    return Variant::FromCurrency(r);
}

}  // namespace

Variant Variant::BinaryOp(TVarOp op, const Variant& a, const Variant& b, const TFormatSettings* fs) {
    // Null beats every other operand, including arrays that would otherwise be refused.
    if (a.IsNull() || b.IsNull()) return Null();
    if (!CanCompute(a) || !CanCompute(b)) throw EVariantInvalidOpError(std::string(kInvalidOp));
    const uint16_t ta = a.fType, tb = b.fType;
    if (ta == varEmpty && tb == varEmpty) return Variant();
    // Add on text concatenates: "1" + "2" gives "12", but "1" + 2 reaches the real path and gives
    // 3.0.
    if (op == TVarOp::Add && IsTextOrEmpty(a) && IsTextOrEmpty(b)) return Concatenate(a, b);
    switch (op) {
        case TVarOp::And:
        case TVarOp::Or:
        case TVarOp::Xor:
            // Two Booleans give a Boolean; with any other operand the operation falls through to a
            // bitwise one, so True and 3 is -1 & 3, which is 3.
            if (ta == varBoolean && tb == varBoolean) {
                const bool x = a.fU.i64 != 0, y = b.fU.i64 != 0;
                return Variant(op == TVarOp::And ? (x && y) : op == TVarOp::Or ? (x || y) : (x != y));
            }
            [[fallthrough]];
        case TVarOp::IntDivide:
        case TVarOp::Modulus:
        case TVarOp::Shl:
        case TVarOp::Shr:
            return IntegerOp(op, a.AsInt64(fs), b.AsInt64(fs), IsNarrowInteger(ta) && IsNarrowInteger(tb));
        default:
            break;
    }
    // Any string operand makes the operation real, parsing the text as a number.
    const bool real = IsRealType(ta) || IsRealType(tb) || a.IsString() || b.IsString();
    if (!real && (ta == varDate || tb == varDate)) {
        // Date arithmetic: a date moved by a number of days stays a date; two dates differ by days.
        const long double x = a.AsExtended(fs), y = b.AsExtended(fs);
        Variant r = RealOp(op, x, y);
        // A Date plus or minus a number stays a Date, and so does a number plus a Date. Date minus
        // Date, and Date times anything, give a Double.
        const bool keepDate = ta == varDate && tb != varDate && (op == TVarOp::Add || op == TVarOp::Subtract);
        return keepDate || (op == TVarOp::Add && tb == varDate && ta != varDate) ? FromDate(r.fU.dbl) : r;
    }
    // Divide is always real, so Integer 7 / 2 gives 3.5.
    if (real || op == TVarOp::Divide) return RealOp(op, a.AsExtended(fs), b.AsExtended(fs));
    // Currency combined with an integer, a Boolean or Empty stays Currency, because reals were
    // already sent to RealOp.
    if (ta == varCurrency || tb == varCurrency) return CurrencyOp(op, a, b, fs);
    return IntegerOp(op, a.AsInt64(fs), b.AsInt64(fs), IsNarrowInteger(ta) && IsNarrowInteger(tb));
}

// Single stays Single, and strings become Double. Integers go through 0 - x, so Integer
// -2147483648 negated becomes Int64 2147483648, and True (-1) gives Integer 1.
Variant Variant::Negate(const TFormatSettings* fs) const {
    switch (fType) {
        case varNull:
        case varEmpty:
            return *this;
        case varSingle:
            return Variant(static_cast<float>(-fU.dbl));
        case varDouble:
            return Variant(-fU.dbl);
        case varDate:
            return FromDate(-fU.dbl);
        case varCurrency:
            // The most negative amount has no positive counterpart in 64 bits.
            if (fU.i64 == std::numeric_limits<int64_t>::min())
                throw EVariantOverflowError(std::string(kOverflow));
            return FromCurrency(-fU.i64);
        default:
            if (!CanCompute(*this)) throw EVariantInvalidOpError(std::string(kInvalidOp));
            if (IsString()) return Variant(-AsDouble(fs));
            return IntegerOp(TVarOp::Subtract, 0, AsInt64(fs), IsNarrowInteger(fType));
    }
}

Variant Variant::Not(const TFormatSettings* fs) const {
    switch (fType) {
        case varNull:
            return *this;
        case varBoolean:
            return Variant(fU.i64 == 0);
        case varShortInt:
            // The small kinds keep their kind by truncating the complement: Byte 5 gives 250.
            return Variant(static_cast<int8_t>(~fU.i64));
        case varByte:
            return Variant(static_cast<uint8_t>(~fU.i64));
        case varSmallint:
            return Variant(static_cast<int16_t>(~fU.i64));
        case varWord:
            return Variant(static_cast<uint16_t>(~fU.i64));
        case varLongWord:
            return Variant(static_cast<uint32_t>(~fU.i64));
        default:
            if (!CanCompute(*this)) throw EVariantInvalidOpError(std::string(kInvalidOp));
            // "True" or "False", in any ASCII case, are negated as Booleans; other text is
            // complemented as a number, so "5" gives -6.
            if (IsString()) {
                const std::string text = AsUtf8(fs);
                if (SameTextAscii(text, kTrueText) || SameTextAscii(text, kFalseText))
                    return Variant(!AsBoolean(fs));
            }
            // Empty gives Integer -1 here, and Currency is complemented after rounding to an
            // integer.
            return IntegerResult(~AsInt64(fs), IsNarrowInteger(fType));
    }
}

TVarCompare Variant::Compare(const Variant& a, const Variant& b, const TFormatSettings* fs) {
    // Null ranks lowest: Null against 5 gives Less, and two Nulls are Equal.
    if (a.IsNull() || b.IsNull()) return FromSign(int(!a.IsNull()) - int(!b.IsNull()));
    const uint16_t ta = a.fType, tb = b.fType;
    // Interfaces can only be tested for identity: the same pointer is Equal, and anything else
    // raises, because they have no order.
    if ((ta == varUnknown || ta == varDispatch) && (tb == varUnknown || tb == varDispatch)) {
        if (a.fU.intf == b.fU.intf) return TVarCompare::Equal;
        throw EVariantInvalidOpError(std::string(kInvalidOp));
    }
    if (!CanCompute(a) || !CanCompute(b)) throw EVariantInvalidOpError(std::string(kInvalidOp));
    // Text is compared by code unit, either Ansi bytes or UTF-16 units, with case counting and no
    // locale. Empty compares as "".
    if (IsTextOrEmpty(a) && IsTextOrEmpty(b)) {
        if ((ta == varString || ta == varEmpty) && (tb == varString || tb == varEmpty))
            return FromSign(a.AsAnsi().view().compare(b.AsAnsi().view()));
        return FromSign(a.AsUnicode().view().compare(b.AsUnicode().view()));
    }
    if (ta == varBoolean && tb == varBoolean) return FromSign(CompareInt(a.fU.i64, b.fU.i64));
    // Integers, Booleans and Empty compare exactly as Int64, so Empty equals 0 and True is below
    // 0.
    const bool ints = (IsIntegerType(ta) || ta == varEmpty || ta == varBoolean) &&
                      (IsIntegerType(tb) || tb == varEmpty || tb == varBoolean);
    if (ints) return FromSign(CompareInt(a.AsInt64(fs), b.AsInt64(fs)));
    // Two currencies compare their raw amounts exactly; any other mix is compared as long double.
    if (ta == varCurrency && tb == varCurrency) return FromSign(CompareInt(a.fU.i64, b.fU.i64));
    const long double x = a.AsExtended(fs), y = b.AsExtended(fs);
    return FromSign(x < y ? -1 : x > y ? 1 : 0);
}

const TTypeInfo& TTypeInfoOf<Variant>::Get() {
    // The local static is built once, on first use, and every call returns the same object.
    static const TTypeInfo info = [] {
        TTypeInfo t;
        t.Name = "Variant";
        t.Kind = TTypeKind::Variant;
        return t;
    }();
    return info;
}

}  // namespace tv
