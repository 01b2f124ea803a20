/*
 * Reads a script value as a host number, text or object, and stores a host value into a script
 * value of any type that can take it. Every getter first calls Dereference, which follows one
 * Pointer level and raises "Type Mismatch" when there is no target. Every setter first calls
 * DereferenceForWrite, which answers false in the same case. The integer setters share SetInteger,
 * and the text setters share SetValueFromText, whose per-kind table says which types each text
 * kind may set. Class values carry an object and a serial, and the serial is checked through
 * TObjectHandles each time the object is read.
 */
#include "script/runtime/value_access.h"

#include "platform/rtl/math_error.h"
#include "platform/rtl/object_handles.h"
#include "script/common/ansi_text.h"
#include "script/common/arith.h"
#include "script/runtime/arith_fault.h"
#include "script/runtime/errors.h"
#include "script/runtime/raw_value.h"

namespace tv::script {

namespace {

// The single error every getter raises for a type it cannot read, or for a Pointer without a
// target.
[[noreturn]] void Mismatch() {
    throw Exception(std::string(kTypeMismatch));
}

// Follows a Pointer for a setter; false when it has no target.
bool DereferenceForWrite(void*& data, const TPSTypeRec*& t) {
    // Unlike Dereference, this reports a missing target as false, so that setters keep their rule
    // of answering false rather than raising.
    if (!data || !t) return false;
    if (t->FBaseType == btPointer) {
        const PointerTarget p = LoadPointerTarget(data);
        if (!p.Data || !p.Type) return false;
        data = p.Data;
        t = p.Type;
    }
    return true;
}

// A product beyond the int64 range raises EInvalidOp instead of wrapping; SetInteger turns that
// exception into false.
int64_t IntegerToCurrency(int64_t v) {
    int64_t raw = 0;
    if (__builtin_mul_overflow(v, kCurrencyScale, &raw)) throw EInvalidOp(std::string(kInvalidOpText));
    return raw;
}

// Borrowed access to a variant slot.
Variant VariantAt(const void* data) {
    return LoadVariant(data);
}

}  // namespace

// Each fault has its own exception class. Any other fault raises EInvalidOp with the
// invalid-operation text, not the fault's own message.
void ThrowArithFault(ArithFault f) {
    const std::string text(ArithFaultMessage(f));
    switch (f) {
        case ArithFault::IntDivideByZero:
            throw EDivByZero(text);
        case ArithFault::IntOverflow:
            throw EIntOverflow(text);
        case ArithFault::RealDivideByZero:
            throw EZeroDivide(text);
        case ArithFault::RealOverflow:
            throw EOverflow(text);
        default:
            throw EInvalidOp(std::string(kInvalidOpText));
    }
}

// Only one level is followed. The later null check also covers a null type or null data passed in,
// so callers may read t->FBaseType afterwards.
void Dereference(const void*& data, const TPSTypeRec*& t) {
    if (t && t->FBaseType == btPointer) {
        const PointerTarget p = LoadPointerTarget(data);
        if (!p.Data || !p.Type) Mismatch();
        data = p.Data;
        t = p.Type;
    }
    if (!data || !t) Mismatch();
}

UnicodeString AnsiToUnicode(const AnsiString& s) {
    return WidenedText(s.view(), 0);
}

AnsiString UnicodeToAnsi(const UnicodeString& s) {
    return NarrowedText(s.view(), 0);
}

namespace {

// The length a converted text is made with, its room beyond it taken where the two fit a string.
int32_t LengthWithRoom(size_t length, int32_t room) {
    // Room is added only for a positive room and a length no greater than INT32_MAX/4. For
    // example, length 10 with room 6 gives 16, and with room -3 gives 10.
    constexpr size_t kMost = static_cast<size_t>(INT32_MAX / 4);
    return static_cast<int32_t>(length + (length <= kMost && room > 0 ? static_cast<size_t>(room) : 0));
}

}  // namespace

UnicodeString WidenedText(std::string_view ansi, int32_t room) {
    UnicodeString r;
    // An empty source returns at once, so no block is made even when room is asked for.
    if (ansi.empty()) return r;
    // Made with its room, then cut to the text: the block keeps the room.
    r.SetLength(LengthWithRoom(ansi.size(), room));
    // UniqueData is taken after SetLength, so the block it writes into is unshared and large
    // enough for one unit per byte.
    AnsiToWideInto(ansi, r.UniqueData());
    r.SetLength(static_cast<int32_t>(ansi.size()));
    return r;
}

AnsiString NarrowedText(std::u16string_view units, int32_t room) {
    AnsiString r;
    if (units.empty()) return r;
    // WideToAnsiInto answers the bytes it wrote. A surrogate pair gives one '?', so two units can
    // make one byte, and the second SetLength cuts the string to that count.
    r.SetLength(LengthWithRoom(units.size(), room));
    r.SetLength(static_cast<int32_t>(WideToAnsiInto(units, r.UniqueData())));
    return r;
}

bool AssignTextOfOtherKind(void* dest, uint8_t dt, const void* src, uint8_t st, int32_t room) noexcept {
    // PChar counts as single-byte text and WideString as UTF-16, matching how they are stored.
    const bool ansiDest = dt == btString || dt == btPChar, ansiSrc = st == btString || st == btPChar;
    const bool wideDest = dt == btUnicodeString || dt == btWideString,
               wideSrc = st == btUnicodeString || st == btWideString;
    // Conversion allocates before RawSet is reached. Catching everything keeps this noexcept
    // function from terminating and leaves dest unwritten.
    try {
        if (ansiDest && wideSrc) {
            AnsiString::RawSet(dest, NarrowedText(UnicodeString::RawView(src), room));
            return true;
        }
        if (wideDest && ansiSrc) {
            UnicodeString::RawSet(dest, WidenedText(AnsiString::RawView(src), room));
            return true;
        }
    } catch (...) {
        // No memory for the text: nothing changed, and the full rules report it.
    }
    // Pairs of the same kind and non-string types land here too.
    return false;
}

uint32_t GetValueAsUInt(const void* data, const TPSTypeRec* t) {
    Dereference(data, t);
    int64_t v = 0;
    // Integer and character types are truncated to 32 bits. An S32 of -1 gives 0xFFFFFFFF, and an
    // S64 of 2^32+5 gives 5.
    if (LoadInteger(data, t->FBaseType, v)) return static_cast<uint32_t>(v);
    if (t->FBaseType != btVariant) Mismatch();
    const Variant var = VariantAt(data);
    if (var.VarType() == varOleStr || var.VarType() == varString) {
        // A one-character text reads as that character's code.
        const UnicodeString s = var.AsUnicode();
        if (s.size() != 1) Mismatch();
        // The length is checked on the UTF-16 form. A varString then answers its Windows-1252
        // byte, not the converted unit.
        return var.VarType() == varString ? static_cast<uint8_t>(var.AsAnsi()[0]) : s[0];
    }
    // Any other variant is read as int64 and truncated like the integer case.
    return static_cast<uint32_t>(var.AsInt64());
}

int32_t GetValueAsInt(const void* data, const TPSTypeRec* t) {
    Dereference(data, t);
    int64_t v = 0;
    // Truncated to 32 bits. A U32 above INT32_MAX comes back negative.
    if (LoadInteger(data, t->FBaseType, v)) return static_cast<int32_t>(v);
    if (t->FBaseType != btVariant) Mismatch();
    return VariantAt(data).AsInteger();
}

int64_t GetValueAsInt64(const void* data, const TPSTypeRec* t) {
    Dereference(data, t);
    int64_t v = 0;
    if (LoadInteger(data, t->FBaseType, v)) return v;
    if (t->FBaseType != btVariant) Mismatch();
    return VariantAt(data).AsInt64();
}

long double GetValueAsReal(const void* data, const TPSTypeRec* t) {
    Dereference(data, t);
    int64_t v = 0;
    // Char and WideChar are refused here, although LoadInteger would read them. Mismatch never
    // returns, so those cases do not fall into btSingle.
    switch (t->FBaseType) {
        case btChar:
        case btWideChar:
            Mismatch();
        case btSingle:
            return Load<float>(data);
        case btDouble:
            return Load<double>(data);
        case btExtended:
            return LoadExtended(data);
        case btCurrency:
            return CurrencyToReal(Load<int64_t>(data));
        case btVariant:
            return VariantAt(data).AsExtended();
        default:
            // The integer types come through here; anything else raises.
            if (!LoadInteger(data, t->FBaseType, v)) Mismatch();
            return static_cast<long double>(v);
    }
}

int64_t GetValueAsCurrency(const void* data, const TPSTypeRec* t) {
    Dereference(data, t);
    switch (t->FBaseType) {
        case btU8:
        case btS8:
        case btU16:
        case btS16:
        case btU32:
        case btS32:
        case btS64:
            // Data is already dereferenced, so GetValueAsInt64 finds no Pointer and reads the
            // integer directly before it is scaled with the overflow check.
            return IntegerToCurrency(GetValueAsInt64(data, t));
        case btSingle:
        case btDouble:
        case btExtended: {
            int64_t raw = 0;
            // The fault code from RealToCurrency goes to CheckArith before raw is returned.
            CheckArith(RealToCurrency(GetValueAsReal(data, t), raw));
            return raw;
        }
        case btCurrency:
            // A currency value is returned as its stored scaled integer. Char and WideChar fall to
            // the default and raise.
            return Load<int64_t>(data);
        case btVariant:
            return VariantAt(data).AsCurrency();
        default:
            Mismatch();
    }
}

AnsiString GetValueAsAnsiString(const void* data, const TPSTypeRec* t) {
    Dereference(data, t);
    switch (t->FBaseType) {
        case btU8:
        // A U8 or Char becomes a one-byte string of that byte.
        case btChar: {
            const char c = Load<char>(data);
            return AnsiString(std::string_view(&c, 1));
        }
        case btString:
        case btPChar:
            return AnsiString::RawGet(data);
        case btWideString:
        case btUnicodeString:
            return UnicodeToAnsi(UnicodeString::RawGet(data));
        case btWideChar: {
            const char16_t c = Load<char16_t>(data);
            // A single unit is narrowed like any text, so a unit outside Windows-1252 gives '?'.
            return UnicodeToAnsi(UnicodeString(std::u16string_view(&c, 1)));
        }
        case btVariant:
            return VariantAt(data).AsAnsi();
        default:
            Mismatch();
    }
}

char GetValueAsChar(const void* data, const TPSTypeRec* t) {
    const AnsiString s = GetValueAsAnsiString(data, t);
    // An empty text reads as '\0' rather than raising.
    return s.empty() ? '\0' : s[0];
}

UnicodeString GetValueAsUnicodeString(const void* data, const TPSTypeRec* t) {
    Dereference(data, t);
    switch (t->FBaseType) {
        case btU8: {
            // A U8 is widened by value, not through the code page. The Char case below goes
            // through the Windows-1252 conversion, so the same byte can give different units.
            const char16_t c = Load<uint8_t>(data);
            return UnicodeString(std::u16string_view(&c, 1));
        }
        case btU16:
        case btWideChar: {
            const char16_t c = Load<char16_t>(data);
            return UnicodeString(std::u16string_view(&c, 1));
        }
        case btChar: {
            const char c = Load<char>(data);
            return AnsiToUnicode(AnsiString(std::string_view(&c, 1)));
        }
        case btString:
        case btPChar:
            return AnsiToUnicode(AnsiString::RawGet(data));
        case btWideString:
        case btUnicodeString:
            return UnicodeString::RawGet(data);
        case btVariant:
            return VariantAt(data).AsUnicode();
        default:
            Mismatch();
    }
}

UnicodeString GetValueAsWideString(const void* data, const TPSTypeRec* t) {
    // WideString and UnicodeString share one representation, so reading them is the same.
    return GetValueAsUnicodeString(data, t);
}

TObject* GetValueAsObject(const void* data, const TPSTypeRec* t) {
    Dereference(data, t);
    if (t->FBaseType != btClass) Mismatch();
    // A nil reference returns nil without the liveness check.
    const auto ref = Load<ObjectRefValue>(data);
    // An object freed while a script still holds it is refused, never used.
    if (ref.Object && !TObjectHandles::IsLive(ref.Object, ref.Serial))
        throw EInvalidHandle(std::string(kDeadObject));
    return ref.Object;
}

TObject* LiveObjectOf(const void* data) noexcept {
    const auto ref = Load<ObjectRefValue>(data);
    // A nil reference gives nil whatever IsLive answers, because both branches then yield a null
    // pointer.
    return TObjectHandles::IsLive(ref.Object, ref.Serial) ? ref.Object : nullptr;
}

ObjectRefValue RefToObject(const TObject* obj) noexcept {
    // The serial is taken now, so an object freed later no longer matches it.
    return {const_cast<TObject*>(obj), TObjectHandles::SerialOf(obj)};
}

namespace {

// The integer setters share one body: `value` is the integer, sign-extended or not.
bool SetInteger(void* data, const TPSTypeRec* t, int64_t value, uint16_t variantType) {
    if (!DereferenceForWrite(data, t)) return false;
    switch (t->FBaseType) {
        case btU8:
        case btS8:
        case btChar:
            // Each integer store keeps the slot's width only. For example, 300 into a U8 stores
            // 44.
            Store<uint8_t>(data, static_cast<uint8_t>(value));
            return true;
        case btU16:
        case btS16:
        case btWideChar:
            Store<uint16_t>(data, static_cast<uint16_t>(value));
            return true;
        case btU32:
        case btS32:
            Store<uint32_t>(data, static_cast<uint32_t>(value));
            return true;
        case btSingle:
            // Large integers may round in a float or double.
            Store<float>(data, static_cast<float>(value));
            return true;
        case btDouble:
            Store<double>(data, static_cast<double>(value));
            return true;
        case btExtended:
            StoreExtended(data, static_cast<long double>(value));
            return true;
        case btS64:
            Store<int64_t>(data, value);
            return true;
        case btCurrency:
            // An overflowing currency becomes false, with the slot left as it was.
            try {
                Store<int64_t>(data, IntegerToCurrency(value));
            } catch (...) {
                return false;
            }
            return true;
        case btProcPtr:
            // A ProcPtr takes only the 32-bit setters' values. The other fields are zeroed.
            if (variantType == varInt64) return false;
            Store(data, ProcPtrValue{static_cast<uint32_t>(value), 0, nullptr, nullptr});
            return true;
        case btVariant:
            // The variant's type follows the setter used: LongWord, Integer or Int64.
            if (variantType == varLongWord)
                StoreVariant(data, Variant(static_cast<uint32_t>(value)));
            else if (variantType == varInteger)
                StoreVariant(data, Variant(static_cast<int32_t>(value)));
            else
                StoreVariant(data, Variant(value));
            return true;
        default:
            return false;
    }
}

}  // namespace

bool SetValueFromUInt(void* data, const TPSTypeRec* t, uint32_t value) {
    // The uint32 is zero-extended, so 4294967295 stays positive in the int64 body.
    return SetInteger(data, t, value, varLongWord);
}

// Sign-extended: -1 stays -1 and becomes 0xFFFFFFFF in a U32 slot.
bool SetValueFromInt(void* data, const TPSTypeRec* t, int32_t value) {
    return SetInteger(data, t, value, varInteger);
}

bool SetValueFromInt64(void* data, const TPSTypeRec* t, int64_t value) {
    return SetInteger(data, t, value, varInt64);
}

bool SetValueFromReal(void* data, const TPSTypeRec* t, long double value) {
    if (!DereferenceForWrite(data, t)) return false;
    // StoreReal handles Single, Double and Extended. The switch below covers the other types that
    // can take a real.
    if (StoreReal(data, t->FBaseType, value)) return true;
    switch (t->FBaseType) {
        case btVariant:
            // A variant holds a double, so precision beyond it is lost.
            StoreVariant(data, Variant(static_cast<double>(value)));
            return true;
        case btCurrency: {
            int64_t raw = 0;
            // A value out of currency range gives false and writes nothing.
            if (RealToCurrency(value, raw) != ArithFault::None) return false;
            Store<int64_t>(data, raw);
            return true;
        }
        default:
            return false;
    }
}

bool SetValueFromCurrency(void* data, const TPSTypeRec* t, int64_t value) {
    if (!DereferenceForWrite(data, t)) return false;
    switch (t->FBaseType) {
        case btSingle:
        case btDouble:
        case btExtended:
            // Reals are handled through SetValueFromReal after conversion. Integer types are
            // refused here, unlike in the integer setters.
            return SetValueFromReal(data, t, CurrencyToReal(value));
        case btVariant:
            StoreVariant(data, Variant::FromCurrency(value));
            return true;
        case btCurrency:
            Store<int64_t>(data, value);
            return true;
        default:
            return false;
    }
}

namespace {

// A text a setter stores: single-byte characters or UTF-16 units, one of the two.
struct SourceText {
    // Exactly one of the two pointers is set, and the members read whichever one is.
    const AnsiString* ansi = nullptr;
    const UnicodeString* wide = nullptr;

    bool empty() const { return ansi ? ansi->empty() : wide->empty(); }
    // The code of the first character: a byte of single-byte text, a unit of UTF-16.
    char16_t First() const { return ansi ? static_cast<unsigned char>((*ansi)[0]) : (*wide)[0]; }
    // A conversion happens only when the stored kind differs from the source kind.
    AnsiString Ansi() const { return ansi ? *ansi : UnicodeToAnsi(*wide); }
    UnicodeString Wide() const { return wide ? *wide : AnsiToUnicode(*ansi); }
};

// What a text of one kind sets beyond the string types, which every kind sets (converted).
struct TextSourceRules {
    bool pchar;  // a PChar takes its characters
    // A Char takes the low byte of the first character, a WideChar the first character (an empty
    // text leaves either as it is).
    bool chars;
    Variant (*variant)(const SourceText&);  // what a Variant becomes
};

enum TextSourceKind : uint8_t { tsAnsiString, tsWideString, tsUnicodeString };
// Indexed by TextSourceKind, so the rows must stay in the enum's order. Only single-byte text may
// set a PChar, and a UnicodeString source may set neither Char nor WideChar.
constexpr TextSourceRules kTextSources[] = {
    /* tsAnsiString */ {true, true, [](const SourceText& t) { return Variant(*t.ansi); }},
    /* tsWideString */ {false, true, [](const SourceText& t) { return Variant::FromOleStr(*t.wide); }},
    /* tsUnicodeString */ {false, false, [](const SourceText& t) { return Variant(*t.wide); }},
};

bool SetValueFromText(void* data, const TPSTypeRec* t, TextSourceKind kind, const SourceText& value) {
    const TextSourceRules& rules = kTextSources[kind];
    if (!DereferenceForWrite(data, t)) return false;
    switch (t->FBaseType) {
        case btPChar:
            if (!rules.pchar) return false;
            // Once allowed, a PChar is stored exactly as an AnsiString is.
            [[fallthrough]];
        case btString:
            AnsiString::RawSet(data, value.Ansi());
            return true;
        case btWideString:
        case btUnicodeString:
            UnicodeString::RawSet(data, value.Wide());
            return true;
        case btVariant:
            StoreVariant(data, rules.variant(value));
            return true;
        case btChar:
            if (!rules.chars) return false;
            // For a UTF-16 source the unit is cut to its low byte, so 0x0141 stores 0x41. An empty
            // text still answers true.
            if (!value.empty()) Store<char>(data, static_cast<char>(value.First() & 0xFF));
            return true;
        case btWideChar:
            if (!rules.chars) return false;
            if (!value.empty()) Store<char16_t>(data, value.First());
            return true;
        default:
            return false;
    }
}

}  // namespace

bool SetValueFromAnsiString(void* data, const TPSTypeRec* t, const AnsiString& value) {
    return SetValueFromText(data, t, tsAnsiString, {.ansi = &value});
}

bool SetValueFromWideString(void* data, const TPSTypeRec* t, const UnicodeString& value) {
    return SetValueFromText(data, t, tsWideString, {.wide = &value});
}

bool SetValueFromUnicodeString(void* data, const TPSTypeRec* t, const UnicodeString& value) {
    return SetValueFromText(data, t, tsUnicodeString, {.wide = &value});
}

void SetValueFromObject(void* data, const TPSTypeRec* t, TObject* value) {
    // An unsuitable target raises here instead of answering false.
    if (!DereferenceForWrite(data, t) || t->FBaseType != btClass) Mismatch();
    Store(data, RefToObject(value));
}

UnicodeString VariantToUnicodeOrEmpty(const Variant& v) {
    // Null gives the empty text instead of whatever AsUnicode would do with it.
    return v.IsNull() ? UnicodeString() : v.AsUnicode();
}

}  // namespace tv::script
