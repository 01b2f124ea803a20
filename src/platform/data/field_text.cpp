/*
 * Converts a field's values between their stored form (a TValueView holding null, an integer, a
 * float or a text), text, and variants. The conversion follows the field's type and its dataset's
 * format settings, or the default settings for a field without a dataset. Every path into storage
 * ends in the typed helpers: texts are parsed by TextToStorageInPlace, integers are narrowed by
 * CheckRange, and currency values are rounded by ForField, so a value reaching a record is already
 * range-checked and rounded. Results that are text point either into the caller's text or into the
 * caller's `scratch` string, which must outlive the returned view.
 */
#include "platform/data/field_text.h"

#include "platform/data/data_set.h"
#include "platform/data/db_error.h"
#include "platform/data/field.h"
#include "platform/data/key_compare.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/number_text.h"

#include <cmath>
#include <limits>

namespace tv {

namespace {

// Boolean text both ways: StorageToText writes these words, and TextToBoolean accepts any leading
// part of either.
constexpr std::string_view kTrueText = "True";
constexpr std::string_view kFalseText = "False";

// A field outside any dataset still converts, with the default settings.
const TFormatSettings& SettingsOf(const TField& field) {
    return field.DataSet() ? field.DataSet()->FormatSettings() : DefaultFormatSettings();
}

// Raises the range error when an integer does not fit the field's type; ftLargeint and every type
// not listed take the whole 64-bit range. For example, -1 written to an ftWord field raises with
// -1, the field's display name, 0 and 65535.
std::int64_t CheckRange(const TField& field, std::int64_t value) {
    std::int64_t low = std::numeric_limits<std::int64_t>::min(),
                 high = std::numeric_limits<std::int64_t>::max();
    switch (field.DataType()) {
        case TFieldType::ftSmallint:
            low = -32768;
            high = 32767;
            break;
        case TFieldType::ftWord:
            low = 0;
            high = 65535;
            break;
        case TFieldType::ftInteger:
            low = std::numeric_limits<std::int32_t>::min();
            high = std::numeric_limits<std::int32_t>::max();
            break;
        default:
            break;
    }
    if (value < low || value > high)
        DatabaseError(kFieldRangeError,
                      {IntToStr(value), field.DisplayName(), IntToStr(low), IntToStr(high)});
    return value;
}

// Only currency fields change: 1.23456 becomes round(12345.6) / 10000 = 1.2346, and every other
// type passes through unchanged.
double ForField(const TField& field, double value) {
    // A currency keeps four decimals, as the class library's currency type does.
    return field.DataType() == TFieldType::ftCurrency ? std::round(value * 10000.0) / 10000.0 : value;
}

// The text is never empty here, because TextToStorageInPlace returns no value for empty text
// before calling this. "f", "FA" and "false" give false; "t" and "TRUE" give true; a text longer
// than the word, such as "Trueish", matches neither and raises.
bool TextToBoolean(const TField& field, std::string_view text) {
    if (StartsWithFieldText(kFalseText, text, true)) return false;
    if (StartsWithFieldText(kTrueText, text, true)) return true;
    DatabaseError(kInvalidBoolValue, {text, field.DisplayName()});
}

}  // namespace

std::int64_t RoundToInteger(const TField& field, double value) {
    // The bound lies just below 2^63 (about 9.223e18), so llround below cannot overflow. Beyond
    // it, and for infinities or NaN, the error names the full 64-bit range whatever the field's
    // type. CheckRange then narrows in-range results to the type: 70000.4 for an ftSmallint rounds
    // to 70000 and raises there.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        DatabaseError(kFieldRangeError, {FloatToStr(value, SettingsOf(field)), field.DisplayName(),
                                         IntToStr(std::numeric_limits<std::int64_t>::min()),
                                         IntToStr(std::numeric_limits<std::int64_t>::max())});
    return CheckRange(field, std::llround(value));
}

// Booleans are kept as 0 or 1 in the integer member; types not listed, strings and memos among
// them, hold their text.
std::string StorageToText(const TField& field, const TValueView& value) {
    if (value.IsNull()) return {};
    const TFormatSettings& settings = SettingsOf(field);
    switch (field.DataType()) {
        case TFieldType::ftBoolean:
            return std::string(value.integer ? kTrueText : kFalseText);
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftLargeint:
            return IntToStr(value.integer);
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
            return FloatToStr(value.number, settings);
        case TFieldType::ftDate:
            return DateToStr(value.number, settings);
        case TFieldType::ftTime:
            return TimeToStr(value.number, settings);
        case TFieldType::ftDateTime:
            return DateTimeToStr(value.number, settings);
        default:
            return std::string(value.text);
    }
}

// Only a text result is copied into scratch, replacing what scratch held; numbers and null come
// back as they are, so scratch must outlive only text results.
TValueView TextToStorage(const TField& field, std::string_view text, std::string& scratch) {
    const TValueView value = TextToStorageInPlace(field, text);
    if (value.kind != TValueView::Kind::Text) return value;
    scratch.assign(value.text);
    return TValueView::FromText(scratch);
}

TValueView TextToStorageInPlace(const TField& field, std::string_view text) {
    const TFieldType type = field.DataType();
    // Size counts characters, not bytes: with Size 3, "héllo" keeps "hél", which is four bytes,
    // and no multibyte character is split.
    if (IsStringType(type))
        return TValueView::FromText(text.substr(0, Utf8PrefixBytes(text, static_cast<size_t>(field.Size()))));
    // Memos are not cut, and for both strings and memos empty text stays an empty text rather than
    // no value.
    if (IsMemoType(type)) return TValueView::FromText(text);
    // For every other type, empty text means no value.
    if (text.empty()) return {};
    const TFormatSettings& settings = SettingsOf(field);
    switch (type) {
        case TFieldType::ftBoolean:
            return TValueView::FromInteger(TextToBoolean(field, text) ? 1 : 0);
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftLargeint: {
            std::int64_t value = 0;
            // The full 64-bit text is parsed first, and CheckRange then narrows it to the type.
            if (!TryStrToInt64(text, value)) DatabaseError(kInvalidIntegerValue, {text, field.DisplayName()});
            return TValueView::FromInteger(CheckRange(field, value));
        }
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency: {
            double value = 0;
            if (!TryStrToFloat(text, value, settings))
                DatabaseError(kInvalidFloatValue, {text, field.DisplayName()});
            return TValueView::FromFloat(ForField(field, value));
        }
        case TFieldType::ftDate:
            return TValueView::FromFloat(StrToDate(text, settings));
        case TFieldType::ftTime:
            return TValueView::FromFloat(StrToTime(text, settings));
        case TFieldType::ftDateTime:
            return TValueView::FromFloat(StrToDateTime(text, settings));
        // Types not listed above, object fields among them, refuse any text with the access error
        // naming String.
        default:
            DatabaseError(kFieldAccessError, {field.DisplayName(), "String"});
    }
}

TValueView IntegerToStorage(const TField& field, std::int64_t value, std::string& scratch) {
    switch (StorageOf(field.DataType())) {
        case TStorageKind::Text:
            // A string field takes the decimal text, cut to its size like any other text.
            return TextToStorage(field, IntToStr(value), scratch);
        case TStorageKind::Float:
            return TValueView::FromFloat(ForField(field, static_cast<double>(value)));
        case TStorageKind::Integer:
            // Any nonzero number sets a Boolean to 1 (true), without a range check.
            if (field.DataType() == TFieldType::ftBoolean) return TValueView::FromInteger(value != 0 ? 1 : 0);
            return TValueView::FromInteger(CheckRange(field, value));
    }
    return {};
}

TValueView FloatToStorage(const TField& field, double value, std::string& scratch) {
    switch (StorageOf(field.DataType())) {
        case TStorageKind::Text:
            return TextToStorage(field, FloatToStr(value, SettingsOf(field)), scratch);
        case TStorageKind::Float:
            return TValueView::FromFloat(ForField(field, value));
        case TStorageKind::Integer:
            if (field.DataType() == TFieldType::ftBoolean) return TValueView::FromInteger(value != 0 ? 1 : 0);
            // Rounded half away from zero, so 2.5 stores 3 and -2.5 stores -3, and then checked
            // against the type's range.
            return TValueView::FromInteger(RoundToInteger(field, value));
    }
    return {};
}

TValueView VariantToStorage(const TField& field, const Variant& value, std::string& scratch) {
    // Both Empty and Null clear the field.
    if (value.IsEmpty() || value.IsNull()) return {};
    const TFormatSettings& settings = SettingsOf(field);
    const TStorageKind storage = StorageOf(field.DataType());
    if (value.IsString() || storage == TStorageKind::Text) {
        // Texts are read by the field's type; a number looked up by a string field compares as
        // its text.
        std::string text = value.AsUtf8(&settings);
        // A text field keeps the variant's text whole, not cut to Size.
        if (storage == TStorageKind::Text) {
            scratch = std::move(text);
            return TValueView::FromText(scratch);
        }
        return TextToStorage(field, text, scratch);
    }
    // Non-string variants go by their own kind: Booleans as 0 or 1, floating, currency and date
    // kinds through their double, and every other kind through its 64-bit integer.
    switch (value.VarType()) {
        case varBoolean:
            return IntegerToStorage(field, value.AsBoolean() ? 1 : 0, scratch);
        case varSingle:
        case varDouble:
        case varCurrency:
        case varDate:
            return FloatToStorage(field, value.AsDouble(&settings), scratch);
        default:
            return IntegerToStorage(field, value.AsInt64(&settings), scratch);
    }
}

// Each kind is routed to the matching helper above, so ranges, rounding and string cutting apply
// just as they do to texts and numbers set directly.
TValueView ConvertToField(const TField& field, const TValueView& value, std::string& scratch) {
    switch (value.kind) {
        case TValueView::Kind::Null:
            return {};
        case TValueView::Kind::Text:
            return TextToStorage(field, value.text, scratch);
        case TValueView::Kind::Integer:
            return IntegerToStorage(field, value.integer, scratch);
        case TValueView::Kind::Float:
            return FloatToStorage(field, value.number, scratch);
    }
    return {};
}

Variant StorageToVariant(const TField& field, const TValueView& value) {
    if (value.IsNull()) return Variant::Null();
    switch (field.DataType()) {
        case TFieldType::ftBoolean:
            return Variant(value.integer != 0);
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
            // Word values up to 65535 still fit a 32-bit Integer variant.
            return Variant(static_cast<std::int32_t>(value.integer));
        case TFieldType::ftLargeint:
            return Variant(static_cast<std::int64_t>(value.integer));
        case TFieldType::ftFloat:
            return Variant(value.number);
        case TFieldType::ftCurrency:
            // Currency variants carry a scaled integer: 1.2346 becomes 12346 ten-thousandths.
            return Variant::FromCurrency(std::llround(value.number * 10000.0));
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime:
            return Variant::FromDate(value.number);
        default:
            return Variant::FromUtf8(value.text);
    }
}

}  // namespace tv
