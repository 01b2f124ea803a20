// The built-in routine library every executor registers: string, number and conversion routines,
// the compiler's intrinsics (Length, SetLength, Low, High, Inc, Dec, Include, Exclude, SizeOf,
// Assigned), the script's exception routines, variant routines, notification variants and
// IdispatchInvoke. Stack places: for a function the result is -1 and the arguments follow from -2;
// for a procedure the first argument is -1.

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "platform/rtl/codepage.h"
#include "platform/rtl/format.h"
#include "platform/rtl/letter_case.h"
#include "platform/rtl/math_error.h"
#include "platform/rtl/number_text.h"
#include "script/common/byte_io.h"
#include "script/common/names.h"
#include "script/common/number_text.h"
#include "script/runtime/arith_fault.h"
#include "script/runtime/binding.h"
#include "script/runtime/class_bridge.h"
#include "script/runtime/exec.h"
#include "script/runtime/host_routines.h"
#include "script/runtime/quick_ops.h"
#include "script/runtime/value_text.h"

namespace tv::script {

namespace {

// Texts recorded with the errors raised below; kStringTooLong is a Format pattern whose %d
// receives the refused length.
constexpr std::string_view kOutOfStringRange = "Out of string range";
constexpr std::string_view kStringTooLong = "A string of %d characters is longer than a string may be";
constexpr std::string_view kNullInvoke = "Variant is null, cannot invoke";
constexpr std::string_view kUnknownMethod = "Unknown method";

using Handler = TPSProcPtr;

// The value of stack item `i`, a Pointer item followed to its target.
TPSValueRef Arg(TPSStack& s, int32_t i) {
    return binding::ValueRefOf(s.Item(i), true);
}

// An item with no type record yields 0 in place of a base type, so the checks that follow find no
// text, number or array in it.
uint8_t BaseOf(TPSStack& s, int32_t i) {
    const TPSValueRef r = Arg(s, i);
    return r.TypeRec ? r.TypeRec->FBaseType : 0;
}

// The three string kinds a routine works in, chosen by an argument's type.
enum class Kind { Ansi, Wide, Unicode };
// btString, and every type that is no wide or Unicode string (a Char, for one), counts as Ansi and
// is read through GetAnsiString.
Kind KindOf(TPSStack& s, int32_t i) {
    switch (BaseOf(s, i)) {
        case btUnicodeString:
            return Kind::Unicode;
        case btWideString:
            return Kind::Wide;
        default:
            return Kind::Ansi;
    }
}

// Handles only the two UTF-16 kinds; callers store Ansi results themselves with SetAnsiString.
void SetText(TPSStack& s, int32_t i, Kind k, const UnicodeString& u) {
    if (k == Kind::Wide)
        s.SetWideString(i, u);
    else
        s.SetUnicodeString(i, u);
}

// Runs `op` on the text of argument `from` in its kind, storing the result at -1.
template <class Op>
bool TextResult(TPSStack& s, int32_t from, Op op) {
    // `op` is called with an AnsiString for Ansi arguments and a UnicodeString otherwise, so it
    // must return a value that SetAnsiString or SetText accepts for that kind.
    const Kind k = KindOf(s, from);
    if (k == Kind::Ansi)
        s.SetAnsiString(-1, op(s.GetAnsiString(from)));
    else
        SetText(s, -1, k, op(s.GetUnicodeString(from)));
    return true;
}

// A string of `length` characters that a routine is asked to make is refused at once, before any
// of it is made, where its characters as two-byte ones would not fit in the most one block may
// take: the run fails with "Out Of Memory", the length in ExceptionParam. One limit for every kind
// of string, so that whatever one kind holds can be converted into any other.
bool StringRefused(TPSExec& exec, int64_t length) {
    // A length of zero or less is never refused here, because callers treat it as an empty string.
    // A positive length is tested as if every character took two bytes. A true result means the
    // error is already recorded and the caller must return false.
    if (length <= 0 || ArrayBlockFits(static_cast<uint64_t>(length), sizeof(char16_t))) return false;
    exec.CMD_Err2(erOutOfMemory, Format(kStringTooLong, {length}));
    return true;
}

// ---- conversions

bool IntToStrProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // The argument is read as 64 bits, so the same handler also serves Int64ToStr in the table
    // below.
    const std::string text = IntegerToText(s.GetInt64(-2));
    s.SetAnsiString(-1, AnsiString(std::string_view(text)));
    return true;
}

bool StrToIntProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // The parsed value is stored as a 32-bit integer.
    s.SetInt(-1, TextToInt(s.GetAnsiString(-2).view()));
    return true;
}

bool StrToIntDefProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    s.SetInt(-1, TextToIntDefault(s.GetAnsiString(-2).view(), s.GetInt(-3)));
    return true;
}

bool StrToInt64Proc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // The single-byte text is turned from Windows-1252 into UTF-8 before it is parsed.
    s.SetInt64(-1, StrToInt64(Cp1252ToUtf8(s.GetAnsiString(-2).view())));
    return true;
}

bool StrToInt64DefProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    int64_t v = 0;
    // The default at -3 is read only when parsing fails; otherwise v holds the parsed value.
    s.SetInt64(-1, TryStrToInt64(Cp1252ToUtf8(s.GetAnsiString(-2).view()), v) ? v : s.GetInt64(-3));
    return true;
}

bool StrToFloatProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    s.SetReal(-1, TextToFloat(s.GetAnsiString(-2).view()));
    return true;
}

bool FloatToStrProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const std::string text = FloatToText(s.GetReal(-2));
    s.SetAnsiString(-1, AnsiString(std::string_view(text)));
    return true;
}

// ---- text

bool PosProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // The first argument (-2) decides the kind, and both texts are then read in that kind.
    if (KindOf(s, -2) == Kind::Ansi)
        s.SetInt(-1, FindText(s.GetAnsiString(-2).view(), s.GetAnsiString(-3).view()));
    else
        s.SetInt(-1, FindText(s.GetUnicodeString(-2).view(), s.GetUnicodeString(-3).view()));
    return true;
}

bool CopyProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // Both numbers are read before TextResult runs. The lambda rebuilds SubText's result in the
    // argument's own string type, so a Unicode argument gives a UnicodeString.
    const int32_t from = s.GetInt(-3), count = s.GetInt(-4);
    return TextResult(s, -2, [&](const auto& t) {
        return std::remove_cvref_t<decltype(t)>(SubText(t.view(), from, count));
    });
}

template <class Str>
Str DeleteText(const Str& text, int32_t from, int32_t count) {
    // Positions are 1-based. A start outside the text, or a count of zero or less, returns the
    // text unchanged.
    if (from < 1 || from > text.size() || count <= 0) return text;
    // The count is cut to what remains after `from`. For "abcdef", from 3, count 10: n = min(10,
    // 6-3+1) = 4, and the result is "ab".
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, int64_t{text.size()} - from + 1));
    Str r(text.view().substr(0, static_cast<size_t>(from - 1)));
    r.Append(text.view().substr(static_cast<size_t>(from - 1 + n)));
    return r;
}

template <class Str>
Str InsertText(const Str& piece, const Str& text, int32_t at) {
    // A position below 1 inserts at the front; one beyond the end appends. For "abc" and at 9,
    // `at` becomes 4, which gives "abc" followed by the piece.
    at = std::clamp(at, 1, text.size() + 1);
    Str r(text.view().substr(0, static_cast<size_t>(at - 1)));
    r.Append(piece.view());
    r.Append(text.view().substr(static_cast<size_t>(at - 1)));
    return r;
}

// Char and PChar are not included, so Delete and Insert refuse them.
bool IsTextVariable(uint8_t b) {
    return b == btString || b == btWideString || b == btUnicodeString;
}

// Delete is a procedure: -1 is the string variable, -2 the start and -3 the count. The result is
// written back into the same item, in the variable's own kind.
bool DeleteProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    if (!IsTextVariable(BaseOf(s, -1))) return false;
    const int32_t from = s.GetInt(-2), count = s.GetInt(-3);
    const Kind k = KindOf(s, -1);
    if (k == Kind::Ansi)
        s.SetAnsiString(-1, DeleteText(s.GetAnsiString(-1), from, count));
    else
        SetText(s, -1, k, DeleteText(s.GetUnicodeString(-1), from, count));
    return true;
}

bool InsertProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // Insert is a procedure: -1 is the piece, -2 the target variable and -3 the position. The
    // piece is read in the target's kind.
    if (!IsTextVariable(BaseOf(s, -2))) return false;
    const int32_t at = s.GetInt(-3);
    const Kind k = KindOf(s, -2);
    if (k == Kind::Ansi)
        s.SetAnsiString(-2, InsertText(s.GetAnsiString(-1), s.GetAnsiString(-2), at));
    else
        SetText(s, -2, k, InsertText(s.GetUnicodeString(-1), s.GetUnicodeString(-2), at));
    return true;
}

// True when 1 <= i <= length; otherwise records "Out of string range".
bool InStringRange(TPSExec& exec, int32_t i, int32_t length) {
    if (i >= 1 && i <= length) return true;
    // The error carries the text as its parameter under erCustomError.
    exec.CMD_Err2(erCustomError, std::string(kOutOfStringRange));
    return false;
}

// StrGet (the string a variable, -2) and StrGet2 (the string a value): the character at I.
bool StrGetProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // Only Ansi and Unicode strings are accepted; wide strings are refused here and served by
    // WStrGet. The index is 1-based.
    const uint8_t b = BaseOf(s, -2);
    if (b != btString && b != btUnicodeString) return false;
    const int32_t i = s.GetInt(-3);
    if (b == btString) {
        const AnsiString t = s.GetAnsiString(-2);
        if (!InStringRange(exec, i, t.size())) return false;
        s.SetAnsiString(-1, AnsiString(t.view().substr(static_cast<size_t>(i - 1), 1)));
    } else {
        const UnicodeString t = s.GetUnicodeString(-2);
        if (!InStringRange(exec, i, t.size())) return false;
        // The single UTF-16 unit is converted to Ansi, so the result is always stored as an Ansi
        // string.
        s.SetAnsiString(-1, UnicodeToAnsi(UnicodeString(t.view().substr(static_cast<size_t>(i - 1), 1))));
    }
    return true;
}

bool StrSetProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // StrSet is a procedure: -1 is the character, -2 the index and -3 the string variable.
    const TPSValueRef var = Arg(s, -3);
    if (!var.TypeRec || (var.TypeRec->FBaseType != btString && var.TypeRec->FBaseType != btUnicodeString))
        return false;
    // The character is reduced to one byte whatever type it was passed as.
    const char c = GetValueAsChar(Arg(s, -1).Data, Arg(s, -1).TypeRec);
    const int32_t i = s.GetInt(-2);
    if (var.TypeRec->FBaseType == btString) {
        Borrowed<AnsiString> t(var.Data);
        if (!InStringRange(exec, i, t->size())) return false;
        t->UniqueData()[i - 1] = c;
    } else {
        Borrowed<UnicodeString> t(var.Data);
        if (!InStringRange(exec, i, t->size())) return false;
        // The byte is read as Windows-1252 and widened to its Unicode code point. Bytes 0x80–0x9F
        // map to code points other than their own values; ASCII bytes keep theirs.
        t->UniqueData()[i - 1] = static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c)));
    }
    return true;
}

bool WStrGetProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const uint8_t b = BaseOf(s, -2);
    if (b != btWideString && b != btUnicodeString) return false;
    // The character is returned as its unsigned UTF-16 code unit, not as a string.
    const UnicodeString t = s.GetUnicodeString(-2);
    const int32_t i = s.GetInt(-3);
    if (!InStringRange(exec, i, t.size())) return false;
    s.SetUInt(-1, t[i - 1]);
    return true;
}

bool WStrSetProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef var = Arg(s, -3);
    if (!var.TypeRec || (var.TypeRec->FBaseType != btWideString && var.TypeRec->FBaseType != btUnicodeString))
        return false;
    // The character: a text's first one, or the low 16 bits of a number.
    const TPSValueRef c = Arg(s, -1);
    char16_t ch = 0;
    if (c.TypeRec && IsStringLikeCode(c.TypeRec->FBaseType)) {
        const UnicodeString t = GetValueAsUnicodeString(c.Data, c.TypeRec);
        // An empty text stores the character 0.
        ch = t.empty() ? u'\0' : t[0];
    } else {
        // A non-text value is read as an unsigned number and cut to its low 16 bits.
        ch = static_cast<char16_t>(s.GetUInt(-1));
    }
    const int32_t i = s.GetInt(-2);
    Borrowed<UnicodeString> t(var.Data);
    if (!InStringRange(exec, i, t->size())) return false;
    t->UniqueData()[i - 1] = ch;
    return true;
}

// Changes only ASCII letters, by a fixed offset of 32; every other unit is returned as it is.
char16_t AsciiUpper16(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}
char16_t AsciiLower16(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

template <bool Upper>
bool CaseProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // The Ansi kind uses the ASCII helpers. The Unicode kind changes only ASCII letters. The wide
    // kind passes each unit to the letter table, except surrogate halves (0xD800–0xDFFF), which
    // are left as they are.
    const Kind k = KindOf(s, -2);
    if (k == Kind::Ansi) {
        const AnsiString t = s.GetAnsiString(-2);
        const std::string r = Upper ? AsciiUpperCase(t.view()) : AsciiLowerCase(t.view());
        s.SetAnsiString(-1, AnsiString(std::string_view(r)));
        return true;
    }
    UnicodeString t = s.GetUnicodeString(-2);
    // `t` is a local copy, so its units are changed in place and then stored at -1.
    char16_t* d = t.UniqueData();
    for (int32_t i = 0; i < t.size(); ++i) {
        if (k == Kind::Unicode)
            d[i] = Upper ? AsciiUpper16(d[i]) : AsciiLower16(d[i]);
        else if (d[i] < 0xD800 || d[i] > 0xDFFF)
            d[i] = static_cast<char16_t>(Upper ? UpperCaseChar(d[i]) : LowerCaseChar(d[i]));
    }
    SetText(s, -1, k, t);
    return true;
}

// The case of a single-byte text by the letter table: what Windows-1252 cannot hold stays as it was.
template <bool Upper>
bool AnsiCaseProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    AnsiString t = s.GetAnsiString(-2);
    char* d = t.UniqueData();
    for (int32_t i = 0; i < t.size(); ++i) {
        // Each byte is mapped to a code point, its case is changed, and it is mapped back. A
        // negative result from UnicodeToCp1252 means no byte holds the new letter, so the original
        // byte is kept.
        const char32_t u = Cp1252ToUnicode(static_cast<unsigned char>(d[i]));
        const int b = UnicodeToCp1252(Upper ? UpperCaseChar(u) : LowerCaseChar(u));
        if (b >= 0) d[i] = static_cast<char>(b);
    }
    s.SetAnsiString(-1, t);
    return true;
}

template <class Str>
Str TrimText(const Str& t) {
    // Every unit at or below 32 (space and control codes) is stripped from both ends. An all-blank
    // text becomes empty, because `b` stops at `a`.
    int32_t a = 0, b = t.size();
    while (a < b && static_cast<uint32_t>(t[a]) <= 32) ++a;
    while (b > a && static_cast<uint32_t>(t[b - 1]) <= 32) --b;
    return Str(t.view().substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

bool TrimProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // Wide and single-byte texts are trimmed as UTF-16.
    const Kind k = KindOf(s, -2);
    // Ansi text is read as UTF-16 too, then turned back with UnicodeToAnsi.
    const UnicodeString r = TrimText(s.GetUnicodeString(-2));
    if (k == Kind::Ansi)
        s.SetAnsiString(-1, UnicodeToAnsi(r));
    else
        SetText(s, -1, k, r);
    return true;
}

template <int Which>  // 0 PadL, 1 PadR, 2 PadZ
bool PadProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // The width is checked before any padding is made; a width of zero or less is never refused.
    const int32_t width = s.GetInt(-3);
    if (StringRefused(exec, width)) return false;
    return TextResult(s, -2, [&](const auto& t) {
        return Which == 0 ? PadL(t, width) : Which == 1 ? PadR(t, width) : PadZ(t, width);
    });
}

bool ReplicateProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // The first character of -2 is the fill; an empty text fills with NUL.
    const char c = s.GetAnsiString(-2).empty() ? '\0' : s.GetAnsiString(-2)[0];
    const int32_t n = s.GetInt(-3);
    if (StringRefused(exec, n)) return false;
    AnsiString r;
    // A count of zero or less gives an empty string. For ("ab", 3) the result is "aaa".
    if (n > 0) {
        r.SetLength(n);
        std::fill(r.UniqueData(), r.UniqueData() + n, c);
    }
    s.SetAnsiString(-1, r);
    return true;
}

// ---- reals

template <long double (*F)(long double)>
bool RealProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // Wraps a long double function of one argument: argument at -2, result at -1.
    s.SetReal(-1, F(s.GetReal(-2)));
    return true;
}

long double SinOf(long double x) {
    return std::sin(x);
}
long double CosOf(long double x) {
    return std::cos(x);
}
long double SqrtOf(long double x) {
    // A negative argument raises EInvalidOp instead of yielding a NaN.
    if (x < 0) throw EInvalidOp(std::string(kInvalidOpText));
    return std::sqrt(x);
}
long double IntOf(long double x) {
    // Truncates toward zero: -2.7 gives -2.
    return std::trunc(x);
}
long double AbsOf(long double x) {
    return std::fabs(x);
}

bool PiProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    s.SetReal(-1, std::numbers::pi_v<long double>);
    return true;
}

// The real argument at itemNo: a number read where it lies; anything else through the stack's
// general reading, which follows a pointer and refuses what is no number.
long double RealArgument(const TPSStack& s, int32_t itemNo) {
    long double v = 0;
    TPSVariant* const item = s.Item(itemNo);
    // The quick loader reads the value where it lies; when it declines the type, the general stack
    // reading is used instead.
    if (item && quick::LoadReal(item->Data(), item->FType->FBaseType, v)) return v;
    return s.GetReal(itemNo);
}

// Round and Trunc: the low 32 bits of the 64-bit integer are stored; a value no 64-bit integer
// holds is an invalid operation.
bool RoundProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    int64_t v = 0;
    // CheckArith raises when the conversion fails. A success keeps only the low 32 bits, so
    // 4294967296.0 stores 0 and 2147483648.0 stores -2147483648.
    CheckArith(RoundToInt64(RealArgument(s, -2), v));
    s.SetInt(-1, static_cast<int32_t>(static_cast<uint32_t>(v)));
    return true;
}

bool TruncProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    int64_t v = 0;
    // The fraction is dropped first: -3.9 becomes -3 before conversion.
    CheckArith(RoundToInt64(std::trunc(RealArgument(s, -2)), v));
    s.SetInt(-1, static_cast<int32_t>(static_cast<uint32_t>(v)));
    return true;
}

// ---- exceptions

bool AssignedProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // An ordinal is assigned when it is nonzero, and a string, array, class or interface when its
    // pointer is non-null. Any other type returns false.
    const TPSValueRef v = Arg(s, -2);
    if (!v.TypeRec) return false;
    bool assigned = false;
    switch (v.TypeRec->FBaseType) {
        case btU8:
        case btS8:
            assigned = Load<uint8_t>(v.Data) != 0;
            break;
        case btU16:
        case btS16:
            assigned = Load<uint16_t>(v.Data) != 0;
            break;
        case btU32:
        case btS32:
            assigned = Load<uint32_t>(v.Data) != 0;
            break;
        case btString:
        case btPChar:
        case btArray:
        case btClass:
        case btInterface:
        case btUnicodeString:
        case btWideString:
            assigned = LoadPtr(v.Data) != nullptr;
            break;
        default:
            return false;
    }
    s.SetUInt(-1, assigned ? 1 : 0);
    return true;
}

// Texts of errors travel as UTF-8 inside the executor.
std::string Utf8Of(const UnicodeString& u) {
    return Utf16ToUtf8(u.view());
}
UnicodeString FromUtf8(const std::string& s) {
    const std::u16string w = Utf8ToUtf16(s);
    return UnicodeString(std::u16string_view(w));
}

bool RaiseLastExceptionProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    // Succeeds only when RaiseHandledException returns false.
    return !exec.RaiseHandledException();
}

bool RaiseExceptionProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // RaiseException is a procedure: -1 is the error code and -2 the message, which is converted
    // to UTF-8. It always returns false once the error is recorded.
    exec.CMD_Err2(static_cast<TPSError>(s.GetUInt(-1)), Utf8Of(s.GetUnicodeString(-2)));
    return false;
}

bool ExceptionTypeProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // This and the next three routines read the executor's record of the last exception: its type,
    // parameter, routine and position.
    s.SetUInt(-1, exec.LastEx());
    return true;
}

bool ExceptionParamProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    s.SetUnicodeString(-1, FromUtf8(exec.LastExParam()));
    return true;
}

bool ExceptionProcProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    s.SetUInt(-1, static_cast<uint32_t>(exec.LastExProc()));
    return true;
}

bool ExceptionPosProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    s.SetUInt(-1, static_cast<uint32_t>(exec.LastExPos()));
    return true;
}

bool ExceptionToStringProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    s.SetUnicodeString(
        -1, FromUtf8(ErrorToText(static_cast<int>(s.GetUInt(-2)), Utf8Of(s.GetUnicodeString(-3)))));
    return true;
}

bool SizeOfProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSVariant* item = s.Item(-2);
    // The size the value has in the 32-bit layout scripts were written for.
    s.SetInt(-1, item && item->FType ? static_cast<int32_t>(item->FType->ScriptSize) : 0);
    return true;
}

// ---- intrinsics

bool LengthProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // A variant is measured by its UTF-16 text and a Char counts as 1. Any other type records a
    // type mismatch.
    const TPSValueRef v = Arg(s, -2);
    if (!v.TypeRec) return false;
    int32_t n = 0;
    switch (v.TypeRec->FBaseType) {
        case btString:
            // Strings are measured straight from their data, without making a string object.
            n = AnsiString::RawLength(v.Data);
            break;
        case btWideString:
        case btUnicodeString:
            n = UnicodeString::RawLength(v.Data);
            break;
        case btArray:
            n = DynamicArrayLength(v.Data, v.TypeRec);
            break;
        case btStaticArray:
            n = static_cast<int32_t>(static_cast<const TPSTypeRec_StaticArray*>(v.TypeRec)->FSize);
            break;
        case btVariant:
            n = LoadVariant(v.Data).AsUnicode().size();
            break;
        case btChar:
            n = 1;
            break;
        default:
            exec.CMD_Err(ErTypeMismatch);
            return false;
    }
    s.SetInt(-1, n);
    return true;
}

// The new length of SetLength and SetArrayLength (item -2): a negative one counts as 0; one
// beyond what a length holds (the compiler passes the length in 64 bits) is refused as more than
// memory gives, as an array too large for it is.
int32_t NewLength(TPSStack& s) {
    // For example, -5 gives 0, and 2147483648 throws bad_alloc.
    const int64_t n = s.GetInt64(-2);
    if (n > INT32_MAX) throw std::bad_alloc();
    return static_cast<int32_t>(std::max<int64_t>(n, 0));
}

bool SetLengthProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef v = Arg(s, -1);
    if (!v.TypeRec) return false;
    switch (v.TypeRec->FBaseType) {
        case btArray:
            ResizeDynamicArray(v.Data, v.TypeRec, NewLength(s));
            return true;
        case btString: {
            // The 64-bit length is checked against the string limit before NewLength cuts it to 32
            // bits.
            if (StringRefused(exec, s.GetInt64(-2))) return false;
            Borrowed<AnsiString> t(v.Data);
            t->SetLength(NewLength(s));
            return true;
        }
        case btWideString:
        case btUnicodeString: {
            if (StringRefused(exec, s.GetInt64(-2))) return false;
            Borrowed<UnicodeString> t(v.Data);
            t->SetLength(NewLength(s));
            return true;
        }
        default:
            return false;
    }
}

template <bool High>
bool LimitProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef v = Arg(s, -2);
    if (!v.TypeRec) return false;
    int64_t r = 0;
    switch (v.TypeRec->FBaseType) {
        case btU8:
            // For ordinal types, Low and High are the type's own range, stored as Int64.
            r = High ? 255 : 0;
            break;
        case btS8:
            r = High ? 127 : -128;
            break;
        case btU16:
            r = High ? 65535 : 0;
            break;
        case btS16:
            r = High ? 32767 : -32768;
            break;
        case btU32:
            r = High ? 4294967295LL : 0;
            break;
        case btS32:
            r = High ? 2147483647LL : -2147483648LL;
            break;
        case btS64:
            r = High ? INT64_MAX : INT64_MIN;
            break;
        case btString:
            // A string's Low is 1 and its High is its current length.
            r = High ? AnsiString::RawLength(v.Data) : 1;
            break;
        case btArray:
            // A dynamic array's High is its length minus 1, so an empty array gives -1.
            r = High ? int64_t{DynamicArrayLength(v.Data, v.TypeRec)} - 1 : 0;
            break;
        case btStaticArray: {
            auto* a = static_cast<const TPSTypeRec_StaticArray*>(v.TypeRec);
            // A static array runs from its start offset over FSize items: start 5 and size 3 give
            // 5..7.
            r = High ? int64_t{a->FStartOffset} + a->FSize - 1 : a->FStartOffset;
            break;
        }
        default:
            return false;
    }
    s.SetInt64(-1, r);
    return true;
}

template <int Delta>
bool StepProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef v = Arg(s, -1);
    // Delta is passed as its 64-bit two's-complement pattern, so Dec's -1 arrives as all ones. A
    // missing type record returns false.
    return v.TypeRec &&
           quick::StepInPlace(v.Data, v.TypeRec->FBaseType, static_cast<uint64_t>(int64_t{Delta}));
}

template <bool Set>
bool IncludeProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef set = Arg(s, -1), m = Arg(s, -2);
    // The element, of the set's element type: a byte-sized ordinal (an enumeration, a Byte, a Char).
    if (!set.TypeRec || set.TypeRec->FBaseType != btSet || !m.TypeRec ||
        (m.TypeRec->FBaseType != btU8 && m.TypeRec->FBaseType != btChar))
        return false;
    // The element's ordinal selects a bit. Ordinal 10 gives byte 1 and the mask 1 << 2, which is
    // 4.
    const uint32_t bit = Load<uint8_t>(m.Data);
    // An ordinal beyond the set's own size would write past its bytes.
    if (bit >= static_cast<const TPSTypeRec_Set*>(set.TypeRec)->FBitSize) return false;
    auto* bytes = static_cast<uint8_t*>(set.Data);
    if (Set)
        bytes[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
    else
        bytes[bit / 8] &= static_cast<uint8_t>(~(1u << (bit % 8)));
    return true;
}

bool GetArrayLengthProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef v = Arg(s, -2);
    if (!v.TypeRec) return false;
    // A static array reports its fixed FSize, and a dynamic array its current length; any other
    // type returns false.
    if (v.TypeRec->FBaseType == btStaticArray)
        s.SetInt(-1, static_cast<int32_t>(static_cast<const TPSTypeRec_StaticArray*>(v.TypeRec)->FSize));
    else if (v.TypeRec->FBaseType == btArray)
        s.SetInt(-1, DynamicArrayLength(v.Data, v.TypeRec));
    else
        return false;
    return true;
}

bool SetArrayLengthProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef v = Arg(s, -1);
    if (!v.TypeRec || v.TypeRec->FBaseType != btArray) return false;
    // Only dynamic arrays can be resized, and NewLength applies the same limits as SetLength.
    ResizeDynamicArray(v.Data, v.TypeRec, NewLength(s));
    return true;
}

// ---- variants

bool NotificationSetProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef v = Arg(s, -2);
    // A procedure: -1 is the name and -2 the variant value. It needs FOnSetNVariant to be set, and
    // the name is passed as UTF-8 converted from Windows-1252.
    if (!exec.FOnSetNVariant || !v.TypeRec || v.TypeRec->FBaseType != btVariant) return false;
    exec.FOnSetNVariant(exec, Cp1252ToUtf8(s.GetAnsiString(-1).view()), LoadVariant(v.Data));
    return true;
}

bool NotificationGetProc(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef r = Arg(s, -1);
    if (!exec.FOnGetNVariant || !r.TypeRec || r.TypeRec->FBaseType != btVariant) return false;
    // A function: -1 receives the variant the handler returns for the name at -2.
    StoreVariant(r.Data, exec.FOnGetNVariant(exec, Cp1252ToUtf8(s.GetAnsiString(-2).view())));
    return true;
}

bool VarArrayGetProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef arr = Arg(s, -2), r = Arg(s, -1);
    if (!arr.TypeRec || arr.TypeRec->FBaseType != btVariant || !r.TypeRec ||
        r.TypeRec->FBaseType != btVariant)
        return false;
    // -1 is the result, -2 the variant array and -3 the index. The element is read from a loaded
    // copy of the variant and then stored into the result.
    const Variant element = LoadVariant(arr.Data).Element(s.GetInt(-3));
    StoreVariant(r.Data, element);
    return true;
}

bool VarArraySetProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef arr = Arg(s, -3);
    if (!arr.TypeRec || arr.TypeRec->FBaseType != btVariant) return false;
    Variant value;
    // A procedure: -1 is the value, -2 the index and -3 the variant array. If the value cannot
    // become a variant, false is returned before the array is touched.
    if (!ValueToVariant(Arg(s, -1).Data, Arg(s, -1).TypeRec, value)) return false;
    const int32_t i = s.GetInt(-2);
    Borrowed<Variant> target(arr.Data);
    target->Element(i) = std::move(value);
    return true;
}

// These small functions are registered through RegisterNativeFunction rather than the stack-based
// table.
Variant UnassignedFn() {
    return Variant();
}
bool VarIsEmptyFn(const Variant& v) {
    return v.IsEmpty();
}
bool VarIsClearFn(const Variant& v) {
    return v.IsClear();
}
Variant NullFn() {
    return Variant::Null();
}
bool VarIsNullFn(const Variant& v) {
    return v.IsNull();
}
uint16_t VarTypeFn(const Variant& v) {
    return v.VarType();
}

// No automation objects exist here: a nil object is the script's error, any other has no methods.
bool IdispatchInvokeProc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const TPSValueRef self = Arg(s, -2);
    // A missing argument or a nil object raises the script exception with kNullInvoke. Any other
    // object raises Unknown method.
    if (!self.Data || !LoadPtr(self.Data)) throw EPSException(std::string(kNullInvoke), nullptr, 0, 0);
    throw Exception(std::string(kUnknownMethod));
}

struct NamedHandler {
    std::string_view name;
    Handler handler;
};

// Several names share one handler: StrGet and StrGet2, Replicate and StringOfChar, IntToStr and
// Int64ToStr. Each entry is registered under its own name.
constexpr NamedHandler kHandlers[] = {
    {"IntToStr", IntToStrProc},
    {"StrToInt", StrToIntProc},
    {"StrToIntDef", StrToIntDefProc},
    {"Pos", PosProc},
    {"Copy", CopyProc},
    {"Delete", DeleteProc},
    {"Insert", InsertProc},
    {"StrGet", StrGetProc},
    {"StrGet2", StrGetProc},
    {"StrSet", StrSetProc},
    {"UpperCase", CaseProc<true>},
    {"LowerCase", CaseProc<false>},
    {"Trim", TrimProc},
    {"Sin", RealProc<SinOf>},
    {"Cos", RealProc<CosOf>},
    {"Sqrt", RealProc<SqrtOf>},
    {"Round", RoundProc},
    {"Trunc", TruncProc},
    {"Int", RealProc<IntOf>},
    {"Pi", PiProc},
    {"Abs", RealProc<AbsOf>},
    {"StrToFloat", StrToFloatProc},
    {"FloatToStr", FloatToStrProc},
    {"PadL", PadProc<0>},
    {"PadR", PadProc<1>},
    {"PadZ", PadProc<2>},
    {"Replicate", ReplicateProc},
    {"StringOfChar", ReplicateProc},
    {kAssignedProcName, AssignedProc},
    {"RaiseLastException", RaiseLastExceptionProc},
    {"RaiseException", RaiseExceptionProc},
    {"ExceptionType", ExceptionTypeProc},
    {"ExceptionParam", ExceptionParamProc},
    {"ExceptionProc", ExceptionProcProc},
    {"ExceptionPos", ExceptionPosProc},
    {"ExceptionToString", ExceptionToStringProc},
    {"AnsiUpperCase", AnsiCaseProc<true>},
    {"AnsiLowerCase", AnsiCaseProc<false>},
    {"StrToInt64", StrToInt64Proc},
    {"Int64ToStr", IntToStrProc},
    {"StrToInt64Def", StrToInt64DefProc},
    {"SizeOf", SizeOfProc},
    {"WStrGet", WStrGetProc},
    {"WStrSet", WStrSetProc},
    {kNotificationSetProcName, NotificationSetProc},
    {kNotificationGetProcName, NotificationGetProc},
    {"Length", LengthProc},
    {"SetLength", SetLengthProc},
    {"Low", LimitProc<false>},
    {"High", LimitProc<true>},
    {"Dec", StepProc<-1>},
    {"Inc", StepProc<1>},
    {"Include", IncludeProc<true>},
    {"Exclude", IncludeProc<false>},
    {"GetArrayLength", GetArrayLengthProc},
    {"SetArrayLength", SetArrayLengthProc},
    {"VarArrayGet", VarArrayGetProc},
    {"VarArraySet", VarArraySetProc},
    {"IdispatchInvoke", IdispatchInvokeProc},
};

}  // namespace

// Maps handler addresses to a HostRoutine so that calls to these handlers can be recognised; every
// other handler gives None. Because addresses are compared, StrGet2 reports StrGet and Int64ToStr
// reports IntToStr.
HostRoutine KnownHostRoutine(TPSProcPtr p) {
    if (p == IntToStrProc) return HostRoutine::IntToStr;
    if (p == LengthProc) return HostRoutine::Length;
    if (p == PosProc) return HostRoutine::Pos;
    if (p == CopyProc) return HostRoutine::Copy;
    if (p == StrGetProc) return HostRoutine::StrGet;
    if (p == WStrGetProc) return HostRoutine::WStrGet;
    if (p == IncludeProc<true>) return HostRoutine::Include;
    if (p == IncludeProc<false>) return HostRoutine::Exclude;
    return HostRoutine::None;
}

void TPSExec::RegisterStandardProcs() {
    // Every table entry is registered by its name, with no extra data.
    for (const NamedHandler& h : kHandlers) RegisterFunctionName(h.name, h.handler, nullptr, nullptr);
    RegisterNativeFunction<&UnassignedFn>(*this, "Unassigned");
    RegisterNativeFunction<&VarIsEmptyFn>(*this, "VarIsEmpty");
    RegisterNativeFunction<&VarIsClearFn>(*this, "VarIsClear");
    RegisterNativeFunction<&NullFn>(*this, "Null");
    RegisterNativeFunction<&VarIsNullFn>(*this, "VarIsNull");
    RegisterNativeFunction<&VarTypeFn>(*this, "VarType");
    // The interface importer is added only when none is registered yet, so a second call adds no
    // second one.
    if (!FindSpecialProcImport(InterfaceImporter)) AddSpecialProcImport("intf", InterfaceImporter, nullptr);
}

}  // namespace tv::script
