/*
 * Implements the out-of-line parts of host-routine argument conversion: the throwing helpers,
 * UTF-8 text to and from script strings, Variants, open arrays and set bit images read from and
 * written to script value references. Text takes a fast path when every character is ASCII. A
 * write to a target that is not a Variant goes through TPSExec::AssignValue with a Variant source.
 * Every refused conversion is raised as a type-mismatch exception, which propagates out of the
 * calling handler.
 */
#include "script/runtime/binding.h"

#include <algorithm>

#include "platform/rtl/codepage.h"

namespace tv::script {

void ThrowTypeMismatch() {
    throw Exception(std::string(kTypeMismatch));
}

void ThrowNilObject() {
    throw Exception(ErrorToText(erNullPointerException, {}));
}

namespace {

bool IsUnicodeCode(uint8_t code) {
    return code == btUnicodeString || code == btWideString;
}

// UTF-8 text as a script string; text of ASCII alone, the common case, widened as it stands.
UnicodeString ScriptText(std::string_view utf8) {
    const bool ascii =
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Text with a non-ASCII byte, or too long for an int32 length, goes through the full UTF-8 to
    // UTF-16 conversion; otherwise each byte becomes one char16_t, so "ab" gives a string of
    // length 2.
    if (!ascii || utf8.size() > static_cast<size_t>(INT32_MAX))
        return UnicodeString(std::u16string_view(Utf8ToUtf16(utf8)));
    UnicodeString text;
    text.SetLength(static_cast<int32_t>(utf8.size()));
    // SetLength comes first so that UniqueData has room for every byte copied here.
    std::copy(utf8.begin(), utf8.end(), text.UniqueData());
    return text;
}

// A script string as UTF-8 text; ASCII alone narrowed as it stands.
std::string Utf8Text(std::u16string_view text) {
    // Any code unit of 0x80 or above, surrogates included, takes the full conversion; otherwise
    // each unit narrows to one byte.
    if (!std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) return Utf16ToUtf8(text);
    return std::string(text.begin(), text.end());
}

}  // namespace

std::string ArgTraits<std::string>::Get(TPSExec&, const TPSValueRef& v) {
    // A string item read where it is; any other value converted first.
    if (v.TypeRec && IsUnicodeCode(v.TypeRec->FBaseType)) return Utf8Text(UnicodeString::RawView(v.Data));
    return Utf8Text(GetValueAsUnicodeString(v.Data, v.TypeRec).view());
}

void ArgTraits<std::string>::Put(TPSExec&, const TPSValueRef& v, const std::string& x) {
    if (v.TypeRec && IsUnicodeCode(v.TypeRec->FBaseType)) {
        UnicodeString::RawSet(v.Data, ScriptText(x));
        return;
    }
    // Any other target converts from the script string; a target that refuses it raises "Type
    // Mismatch".
    if (!SetValueFromUnicodeString(v.Data, v.TypeRec, ScriptText(x))) ThrowTypeMismatch();
}

Variant ReadAsVariant(const TPSValueRef& v) {
    Variant out;
    if (!ValueToVariant(v.Data, v.TypeRec, out)) ThrowTypeMismatch();
    return out;
}

void WriteFromVariant(TPSExec& exec, const TPSValueRef& v, const Variant& value) {
    // A Variant target takes the value directly; any other target goes through AssignValue's
    // conversions.
    if (v.TypeRec->FBaseType == btVariant) {
        StoreVariant(v.Data, value);
        return;
    }
    // The Variant is built in an aligned buffer so that AssignValue reads it as a script Variant
    // at that address; it is destroyed before a failure is raised, because AssignValue catches
    // every exception and returns false instead.
    alignas(Variant) unsigned char buf[sizeof(Variant)];
    auto* held = new (buf) Variant(value);
    const bool ok = exec.AssignValue(v.Data, buf, v.TypeRec, exec.VariantType());
    held->~Variant();
    if (!ok) ThrowTypeMismatch();
}

std::vector<Variant> ReadOpenArray(const TPSValueRef& v) {
    if (v.TypeRec->FBaseType != btArray) ThrowTypeMismatch();
    const TPSTypeRec* elem = static_cast<const TPSTypeRec_Array*>(v.TypeRec)->FArrayType;
    // The output vector is sized to the array's length up front and filled index by index, with
    // each element's address found by its index times the element's real size.
    const int32_t n = DynamicArrayLength(v.Data, v.TypeRec);
    auto* data = static_cast<char*>(DynamicArrayData(v.Data));
    std::vector<Variant> out(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        // An array of const holds references to the values; ValueToVariant follows them.
        if (!ValueToVariant(data + int64_t{i} * elem->FRealSize, elem, out[static_cast<size_t>(i)]))
            ThrowTypeMismatch();
    }
    return out;
}

void WriteOpenArray(TPSExec& exec, const TPSValueRef& v, const std::vector<Variant>& values) {
    const TPSTypeRec* elem = static_cast<const TPSTypeRec_Array*>(v.TypeRec)->FArrayType;
    const int32_t n = DynamicArrayLength(v.Data, v.TypeRec);
    auto* data = static_cast<char*>(DynamicArrayData(v.Data));
    // Writes min(array length, values.size()) elements: extra values are ignored, and elements
    // without a value keep what they held.
    for (int32_t i = 0; i < n && static_cast<size_t>(i) < values.size(); ++i) {
        TPSValueRef e{data + int64_t{i} * elem->FRealSize, elem, true};
        // A Pointer element is followed to the value it points at, and the write uses that value's
        // own type; an element whose target is nil is skipped.
        if (elem->FBaseType == btPointer) {
            const auto p = Load<PointerValue>(e.Data);
            e.Data = p.Data;
            e.TypeRec = p.Type;
        }
        if (e.Data) WriteFromVariant(exec, e, values[static_cast<size_t>(i)]);
    }
}

uint64_t ReadSetBits(const TPSValueRef& v, int byteSize) {
    // Only sets of up to 8 bytes fit the 64-bit image; a larger set, or a value that is not a set,
    // raises "Type Mismatch".
    if (v.TypeRec->FBaseType != btSet ||
        static_cast<int>(static_cast<const TPSTypeRec_Set*>(v.TypeRec)->FByteSize) > 8)
        ThrowTypeMismatch();
    uint64_t bits = 0;
    std::memcpy(&bits, v.Data,
                std::min<uint32_t>(static_cast<const TPSTypeRec_Set*>(v.TypeRec)->FByteSize, byteSize));
    return bits;
}

void WriteSetBits(const TPSValueRef& v, uint64_t bits, int byteSize) {
    if (v.TypeRec->FBaseType != btSet) ThrowTypeMismatch();
    const uint32_t n = static_cast<const TPSTypeRec_Set*>(v.TypeRec)->FByteSize;
    // The whole set is cleared first, so bytes past the copied count end up 0. For example, a
    // 32-byte set written from a 1-byte TSet is zeroed in full and then gets 1 byte.
    std::memset(v.Data, 0, n);
    std::memcpy(v.Data, &bits, std::min<uint32_t>(n, std::min(byteSize, 8)));
}

}  // namespace tv::script
