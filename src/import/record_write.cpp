/*
 * Helps write imported element text into kit fields and find records by number. A failed
 * assignment is matched against the known database and conversion messages and becomes an import
 * error naming the element, the field, the kind of value expected and the local number or date
 * format. A failure it does not recognize passes on unchanged. TWrittenTexts collects, while
 * values are set, the texts a field cut or the code page could not hold, and Report later turns
 * them into warnings. The remaining functions read back the stored number, find a record through
 * the first sort order keyed on field 0, and cancel a pending edit.
 */
#include "import/record_write.h"

#include <optional>
#include <utility>

#include "adk/adk_dataset.h"
#include "core/event_sink.h"
#include "import/import_messages.h"
#include "import/key_helper_dm.h"
#include "platform/data/data_set.h"
#include "platform/data/db_error.h"
#include "platform/data/field.h"
#include "platform/rtl/bool_text.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"
#include "platform/xml/xml_node.h"
#include "platform/xml/xml_node_values.h"

namespace tv {

namespace {

// What a field of the type holds, for the messages.
std::string_view WhatTheFieldTakes(TFieldType type) {
    // Integer types are tested first; any type that is not integer, date/time or boolean, currency
    // included, gets the number text.
    if (IsIntegerType(type)) return "ett heltal";
    if (IsDateTimeType(type)) return type == TFieldType::ftTime ? "en tid" : "ett datum";
    if (type == TFieldType::ftBoolean) return "True eller False";
    return "ett tal";
}

// The field's refusal of the text (db_error.h's texts), as the field names itself in it.
bool IsRefusalOf(std::string_view message, const TField& field, std::string_view text) {
    // Each refusal message is rebuilt with this text and the field's display name and compared
    // exactly, so a differently worded message is not recognized.
    for (std::string_view refusal : {kInvalidIntegerValue, kInvalidFloatValue, kInvalidBoolValue})
        if (message == DbMessage(refusal, {text, field.DisplayName()})) return true;
    // A number outside the field's range.
    return message.starts_with(std::string(text) + " is not a valid value for field '");
}

// The type a text did not convert to, by the run-time library's conversion error; nothing for a
// failure of another kind.
std::optional<TFieldType> UnconvertedType(std::string_view message, std::string_view text) {
    static constexpr std::pair<std::string_view, TFieldType> kConversions[] = {
        {kInvalidInteger, TFieldType::ftInteger},   {kInvalidFloat, TFieldType::ftFloat},
        {kInvalidDate, TFieldType::ftDate},         {kInvalidTime, TFieldType::ftTime},
        {kInvalidDateTime, TFieldType::ftDateTime}, {kInvalidBoolean, TFieldType::ftBoolean},
    };
    // Matched by exact comparison with the formatted message, so the text must be the one that
    // failed.
    for (const auto& [conversion, type] : kConversions)
        if (message == Format(conversion, {text})) return type;
    return std::nullopt;
}

// How a number or date of the type is written here, for the messages.
std::string FormatHint(TFieldType type, const TFormatSettings& formats) {
    // Only a separator other than '.' earns a hint; for example, ',' yields kDecimalSeparatorHint
    // with ",". Dates get the short date format, while time and other types get no hint.
    if ((type == TFieldType::ftFloat || type == TFieldType::ftCurrency) && formats.DecimalSeparator != '.')
        return Format(kDecimalSeparatorHint, {std::string(1, formats.DecimalSeparator)});
    if (type == TFieldType::ftDate || type == TFieldType::ftDateTime)
        return Format(kDateFormatHint, {formats.ShortDateFormat});
    return "";
}

}  // namespace

void RaiseIfNotConvertible(const std::exception& failure, const TField& field, std::string_view element,
                           std::string_view text) {
    std::string message;
    TFieldType type = field.DataType();
    // Only these two recognized failures raise here; otherwise the function returns and the caller
    // rethrows the original exception.
    if (dynamic_cast<const EDatabaseError*>(&failure) && IsRefusalOf(failure.what(), field, text)) {
        message = Format(kValueNotConvertible, {text, element, field.FieldName(), WhatTheFieldTakes(type)});
    } else if (const auto unconverted = dynamic_cast<const EConvertError*>(&failure)
                                            ? UnconvertedType(failure.what(), text)
                                            : std::nullopt) {
        // The writer converted the text itself, perhaps for another field than the row's.
        type = *unconverted;
        message = Format(kValueNotReadable, {text, element, WhatTheFieldTakes(type)});
    } else {
        return;
    }
    const TFormatSettings& formats =
        field.DataSet() ? field.DataSet()->FormatSettings() : DefaultFormatSettings();
    throw EImportError(message + FormatHint(type, formats));
}

double ElementNumber(const TXMLNode* element, double defaultValue, const TFormatSettings& formats) {
    try {
        return GetXMLNodeFloat(element, defaultValue, formats);
    } catch (const EConvertError&) {
        // A number that does not convert becomes an import error naming the element and its text,
        // with the decimal separator hint.
        throw EImportError(Format(kValueNotReadable, {element->Text(), element->NodeName(), "ett tal"}) +
                           FormatHint(TFieldType::ftFloat, formats));
    }
}

void SetElementText(TField& field, std::string_view element, std::string_view text) {
    try {
        field.SetAsString(text);
    } catch (const std::exception& e) {
        RaiseIfNotConvertible(e, field, element, text);
        // Reached only when RaiseIfNotConvertible did not recognize the failure, so the original
        // exception goes on.
        throw;
    }
}

void TWrittenTexts::Set(TField& field, std::string_view element, std::string_view text) {
    SetElementText(field, element, text);
    // Only string fields can cut a text or hold characters the code page lacks.
    if (!IsStringType(field.DataType())) return;
    const std::string kept = field.AsString();
    // Compares the text's length in characters with the field size. For example, 12 characters in
    // a size-10 field record a cut holding what was kept; size 0 skips the check.
    if (field.Size() > 0 && Utf8Length(text) > size_t(field.Size()))
        cut_.push_back({std::string(element), field.FieldName(), field.Size(), kept});
    // Records the text as it reads back after passing through the code page.
    if (!Cp1252Holds(kept)) unstorable_.push_back({std::string(element), Cp1252ToUtf8(Utf8ToCp1252(kept))});
}

void TWrittenTexts::Report(IEventSink& events, std::string_view record) const {
    // Called once the record is known by name; each collected text yields a warning, cuts first.
    for (const TCut& text : cut_)
        events.reportError(
            Format(kTextCut, {std::string(record), text.Element, text.Field, text.Size, text.Kept}),
            elWarning);
    for (const TUnstorable& text : unstorable_)
        events.reportError(Format(kUnstorableText, {std::string(record), text.Element, text.Stored}), elWarning);
}

std::string ReadBackNumber(TAdkDataSet& dataSet) {
    // The post itself read back the key the business system stored: one field, not the record.
    return dataSet.FieldByAdkIndex(0).AsString();
}

bool KnownByNumber(TAdkTable table) {
    // Whether the asIngen order's key is field 0 alone.
    return GetSortKeyFields(table, asIngen) == std::vector<int>{0};
}

bool FindByNumber(TAdkDataSet& dataSet, const std::string& number) {
    const TAdkTable table = dataSet.AdkTable();
    dataSet.EmptyDataSet();
    // The first valid order whose key starts with field 0 decides, and its single find is returned
    // without trying other orders. Without such an order, MatchOnField is used.
    for (const TAdkSortOrder order : GetValidSortOrders(table)) {
        const std::vector<int> keys = GetSortKeyFields(table, order);
        if (keys.empty() || keys.front() != 0) continue;
        dataSet.SetAdkSortOrder(order);
        return dataSet.AdkNavFind(number, true, true);
    }
    return dataSet.MatchOnField(0, number);
}

void CancelPending(TAdkDataSet& dataSet) {
    // Cancels only while editing, so on a browsing dataset the call does nothing.
    if (dataSet.IsEditing()) dataSet.Cancel();
}

}  // namespace tv
