/*
 * Wraps each integration-kit export in a typed C++ call: every wrapper looks up the export's
 * address on each call through AdkFunctionAddress, sends its text arguments as Windows-1252, reads
 * kit texts back as UTF-8, and runs the kit call inside Guarded so that a std::exception from
 * inside the kit comes out as an EAdkException naming the wrapper. Most wrappers hand back the
 * kit's error record as received. The date wrappers chain two kit calls and move values between
 * TDateTime and the kit's date numbers through fixed-form texts that the kit converts. Exports
 * that share a signature share one body, and static_asserts hold the types to that sharing.
 */
#include "adk/adk_calls.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <type_traits>

#include "platform/rtl/codepage.h"
#include "platform/rtl/format.h"

namespace tv {
namespace {

// The first %s takes the wrapper's name and the second takes the inner exception's message.
inline constexpr std::string_view kErrorOccured = "Error occured in %s:\r\n\r\n%s";
// AdkClose's own form takes only the inner message and has no colon after the name.
inline constexpr std::string_view kErrorOccuredInClose = "Error occured in AdkClose\r\n\r\n%s";
// Takes the inner message, then the table and field numbers that were asked for.
inline constexpr std::string_view kErrorOccuredInGetFieldName =
    "Error occured in AdkGetFieldName:\r\n\r\n%s\r\n\r\nParameters\r\nDatabase: %d\r\nField: %d";
// Raised by AdkSetDateTime with the text it sent to the kit as the only argument.
inline constexpr std::string_view kDateTimeToLongGaveZero =
    "AdkDateTimeToLong() returnerade \"0\" när datumet \"%s\" skulle bearbetas.";

// Buffer sizes the kit is told; the buffers hold one byte more for the terminating zero.
constexpr int kTextSize = 200;
// Size given for the program-name buffers of AdkGetAdmSize, AdkGetAdmSizeEx and AdkGetVariant.
constexpr int kNameSize = 50;

// The kit's code for a value that is not set, and the code of a missing time-stamp function.
constexpr int32_t kNoValue = ADK_ERR_NO_VALUE;
// AdkGetTimestampField returns this as lRc without raising when the export is not bound, so a
// caller can test the code instead of catching an exception.
constexpr int32_t kTimestampFunctionMissing = 607;

// Exports of the same shape share one wrapper body below.
static_assert(std::is_same_v<AdkAddFn, AdkUpdateFn> && std::is_same_v<AdkAddFn, AdkFirstFn> &&
              std::is_same_v<AdkAddFn, AdkLastFn> && std::is_same_v<AdkAddFn, AdkDeleteFn> &&
              std::is_same_v<AdkAddFn, AdkFindFn> && std::is_same_v<AdkAddFn, AdkNextFn> &&
              std::is_same_v<AdkAddFn, AdkPreviousFn> && std::is_same_v<AdkAddFn, AdkResetStructFn> &&
              std::is_same_v<AdkAddFn, AdkDeleteStructFn>);
// The second group takes a structure and a with-rows flag and goes through StructRowsCall.
static_assert(std::is_same_v<AdkFindExFn, AdkNextExFn> && std::is_same_v<AdkFindExFn, AdkPreviousExFn> &&
              std::is_same_v<AdkFindExFn, AdkFirstExFn> && std::is_same_v<AdkFindExFn, AdkLastExFn> &&
              std::is_same_v<AdkFindExFn, AdkFind2Fn>);
// These pairs let one function type serve both exports of each pair, as AdkLongToDateTime,
// AdkDateTimeToLong, AdkGetLength and AdkSetSortOrder do.
static_assert(std::is_same_v<AdkLongToDateFn, AdkLongToDateTimeFn> &&
              std::is_same_v<AdkDateToLongFn, AdkDateTimeToLongFn> &&
              std::is_same_v<AdkGetTypeFn, AdkGetLengthFn> &&
              std::is_same_v<AdkDeleteRowFn, AdkSetSortOrderFn> &&
              std::is_same_v<AdkGetAdmSizeFn, AdkGetAdmSizeExFn>);

// Casts the bound address to the typed pointer, so a call is only correct when Fn matches the
// export's real signature; the static_asserts above protect the shared bodies.
template <typename Fn>
Fn Export(TAdkExport which) {
    return reinterpret_cast<Fn>(AdkFunctionAddress(which));
}

// Runs one kit call; an exception escaping from inside the kit becomes EAdkException with
// `message` formatted from the inner message.
template <typename Call>
auto Guarded(Call&& call, const auto& message) -> decltype(call()) {
    // Only std::exception is caught. Anything else passes through unchanged, and the new exception
    // replaces the caught one, whose message survives only as text.
    try {
        return call();
    } catch (const std::exception& inner) {
        throw EAdkException(message(std::string(inner.what())));
    }
}

// This is the form most wrappers use: the message is "Error occured in <wrapper>:" followed by the
// inner text. The name is captured by value as a view, and every caller passes a string literal.
template <typename Call>
auto Guarded(std::string_view wrapper, Call&& call) -> decltype(call()) {
    return Guarded(std::forward<Call>(call), [wrapper](const std::string& inner) {
        return Format(kErrorOccured, {wrapper, inner});
    });
}

// The converted text is a temporary, so at each call site its c_str pointer is valid only until
// the end of the full expression that makes the kit call.
std::string Ansi(const std::string& utf8) {
    return Utf8ToCp1252(utf8);
}

// Whether every byte is below 0x80, eight at a time.
bool AllAscii(std::string_view text) {
    std::uint64_t bytes = 0;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        bytes |= word;
    }
    for (; i < text.size(); ++i) bytes |= static_cast<unsigned char>(text[i]);
    return (bytes & 0x8080808080808080ULL) == 0;
}

// A kit text read into `buffer`, into `value`, whose memory is used again: a text of ASCII alone,
// most of a company's, is copied as it is.
template <size_t N>
void FromAnsi(std::array<char, N>& buffer, std::string& value) {
    // The kit is told N-1 bytes, so this last byte is always a terminator and the view below stops
    // inside the buffer even when the kit fills all it was given. ASCII is the same in
    // Windows-1252 and UTF-8, so such a text is assigned as it is, which reuses value's capacity.
    buffer[N - 1] = '\0';
    const std::string_view ansi(buffer.data());
    if (AllAscii(ansi))
        value.assign(ansi);
    else
        value = Cp1252ToUtf8(ansi);
}

// This overload returns a new string, for reads that do not run field after field.
template <size_t N>
std::string FromAnsi(std::array<char, N>& buffer) {
    std::string value;
    FromAnsi(buffer, value);
    return value;
}

using TextBuffer = std::array<char, kTextSize + 1>;

// Part `pos` (from 1) of length `len` of a kit date text as a number; a non-number reads as 0.
int DatePart(std::string_view text, size_t pos, size_t len) {
    // pos counts from 1. A pos past the end, or pos 0 (which wraps around), gives 0. A part cut
    // short by the end of the text keeps the digits it has, and any non-digit makes the whole part
    // 0. For text of the form yyyy-mm-dd, the calls (1,4), (6,2) and (9,2) read year, month and
    // day.
    if (pos - 1 >= text.size()) return 0;
    std::string_view part = text.substr(pos - 1, len);
    int value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return part.empty() ? 0 : value;
}

// A text that does not encode a valid date, including an empty one, gives 0, which the getters use
// to mean no date.
TDateTime DateFromKitText(std::string_view text) {
    TDateTime date = 0;
    if (!TryEncodeDate(DatePart(text, 1, 4), DatePart(text, 6, 2), DatePart(text, 9, 2), date)) date = 0;
    return date;
}

// Dates travel to the kit in one fixed form, whatever the user's date format.
std::string KitDateText(TDateTime value) {
    // The yyyy-mm-dd layout matches the positions that DatePart reads back, so a date sent this
    // way can be parsed again by DateFromKitText.
    int y, m, d;
    DecodeDate(value, y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

// In this layout hours, minutes and seconds start at positions 12, 15 and 18, where AdkGetDateTime
// reads them. Milliseconds are dropped.
std::string KitDateTimeText(TDateTime value) {
    auto p = DecodeDateTime(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Min,
                  p.Sec);
    return text;
}

// A wrapper whose export takes a structure only.
AdkErrorRec StructCall(TAdkExport which, std::string_view wrapper, const TAdkData& data) {
    // Uses the AdkAddFn type for every export in the first static_assert group.
    auto fn = Export<AdkAddFn>(which);
    return Guarded(wrapper, [&] { return fn(data.Ptr); });
}

AdkErrorRec StructRowsCall(TAdkExport which, std::string_view wrapper, const TAdkData& data, bool withRows) {
    auto fn = Export<AdkFindExFn>(which);
    // The flag reaches the kit as 1 or 0.
    return Guarded(wrapper, [&] { return fn(data.Ptr, withRows ? 1 : 0); });
}

// The name buffer starts zeroed, so if the kit writes nothing the name comes back empty. The
// outputs are set whatever the code, but they are left untouched when Guarded throws.
AdkErrorRec AdmSizeCall(TAdkExport which, std::string_view wrapper, int& variant, std::string& programName) {
    auto fn = Export<AdkGetAdmSizeFn>(which);
    int32_t number = 0;
    std::array<char, kNameSize + 1> name{};
    AdkErrorRec err = Guarded(wrapper, [&] { return fn(&number, name.data(), kNameSize); });
    variant = number;
    programName = FromAnsi(name);
    return err;
}

}  // namespace

bool AdkDataAssigned(const TAdkData& data) {
    return data.Ptr != nullptr;
}

void AdkDataInit(TAdkData& data) {
    // Resets to DatabaseID -1 and a null Ptr without freeing anything, so calling it on a live
    // structure leaks the kit's memory unless AdkDeleteStruct ran first.
    data = TAdkData{};
}

AdkErrorRec AdkNoError() {
    return AdkErrorRec{};
}

AdkErrorRec AdkOpen(const std::string& systemFolder, const std::string& companyFolder) {
    auto fn = Export<AdkOpenFn>(TAdkExport::AdkOpen);
    // Both folder texts are converted inside the lambda and live until the kit call returns.
    return Guarded("AdkOpen", [&] { return fn(Ansi(systemFolder).c_str(), Ansi(companyFolder).c_str()); });
}

AdkErrorRec AdkOpenEx(const std::string& systemFolder, const std::string& companyFolder, int logging) {
    auto fn = Export<AdkOpenExFn>(TAdkExport::AdkOpenEx);
    return Guarded("AdkOpenEx",
                   [&] { return fn(Ansi(systemFolder).c_str(), Ansi(companyFolder).c_str(), logging); });
}

AdkErrorRec AdkOpen2(const std::string& systemFolder, const std::string& companyFolder,
                     const std::string& user, const std::string& password) {
    auto fn = Export<AdkOpen2Fn>(TAdkExport::AdkOpen2);
    // The user and password are converted to Windows-1252 like the folders.
    return Guarded("AdkOpen2", [&] {
        return fn(Ansi(systemFolder).c_str(), Ansi(companyFolder).c_str(), Ansi(user).c_str(),
                  Ansi(password).c_str());
    });
}

AdkErrorRec AdkClose() {
    auto fn = Export<AdkCloseFn>(TAdkExport::AdkClose);
    // Uses the explicit-message overload of Guarded, because Close's message has its own form.
    return Guarded([&] { return fn(); },
                   [](const std::string& inner) { return Format(kErrorOccuredInClose, {inner}); });
}

AdkErrorRec AdkHoldWrites(int mode) {
    auto fn = Export<AdkHoldWritesFn>(TAdkExport::AdkHoldWrites);
    return Guarded("AdkHoldWrites", [&] { return fn(mode); });
}

AdkErrorRec AdkCommit() {
    auto fn = Export<AdkCommitFn>(TAdkExport::AdkCommit);
    return Guarded("AdkCommit", [&] { return fn(); });
}

AdkErrorRec AdkSync() {
    auto fn = Export<AdkSyncFn>(TAdkExport::AdkSync);
    return Guarded("AdkSync", [&] { return fn(); });
}

AdkErrorRec AdkRollback() {
    auto fn = Export<AdkRollbackFn>(TAdkExport::AdkRollback);
    return Guarded("AdkRollback", [&] { return fn(); });
}

TAdkData AdkCreateData(int table) {
    auto fn = Export<AdkCreateDataFn>(TAdkExport::AdkCreateData);
    // The kit returns a pointer and no error record; the handle is tagged with the table number
    // the caller gave.
    return TAdkData{table, Guarded("AdkCreateData", [&] { return fn(table); })};
}

TAdkData AdkCreateDataRow(int rowsTable, int count) {
    auto fn = Export<AdkCreateDataRowFn>(TAdkExport::AdkCreateDataRow);
    // The rows handle carries rowsTable, and AdkGetDataRow copies that number to each row.
    return TAdkData{rowsTable, Guarded("AdkCreateDataRow", [&] { return fn(rowsTable, count); })};
}

TAdkData AdkGetDataRow(const TAdkData& rows, int index) {
    auto fn = Export<AdkGetDataRowFn>(TAdkExport::AdkGetDataRow);
    // The row's handle comes from the kit; only the table number is taken from rows.
    return TAdkData{rows.DatabaseID, Guarded("AdkGetDataRow", [&] { return fn(rows.Ptr, index); })};
}

AdkErrorRec AdkResetStruct(const TAdkData& data) {
    return StructCall(TAdkExport::AdkResetStruct, "AdkResetStruct", data);
}

AdkErrorRec AdkDeleteStruct(TAdkData& data) {
    // data is reset whatever code the kit returns. If StructCall throws, the reset is skipped and
    // data keeps its pointer, which is the case AdkDeleteStructAfterFailure handles.
    AdkErrorRec err = StructCall(TAdkExport::AdkDeleteStruct, "AdkDeleteStruct", data);
    AdkDataInit(data);
    return err;
}

void AdkDeleteStructAfterFailure(TAdkData& data) noexcept {
    // Catches every exception type so that the function can be noexcept. An unassigned handle is
    // not passed to the kit, and data ends unassigned on every path.
    try {
        if (AdkDataAssigned(data)) AdkDeleteStruct(data);
    } catch (...) {
    }
    AdkDataInit(data);
}

AdkErrorRec AdkLongToDate(int32_t date, std::string& text) {
    auto fn = Export<AdkLongToDateFn>(TAdkExport::AdkLongToDate);
    // Zeroed so that a kit that writes nothing yields an empty text.
    TextBuffer buffer{};
    AdkErrorRec err = Guarded("AdkLongToDate", [&] { return fn(date, buffer.data(), kTextSize); });
    text = FromAnsi(buffer);
    return err;
}

AdkErrorRec AdkLongToDateTime(int32_t dateTime, std::string& text) {
    auto fn = Export<AdkLongToDateFn>(TAdkExport::AdkLongToDateTime);
    TextBuffer buffer{};
    AdkErrorRec err = Guarded("AdkLongToDateTime", [&] { return fn(dateTime, buffer.data(), kTextSize); });
    text = FromAnsi(buffer);
    return err;
}

AdkErrorRec AdkDateToLong(const std::string& text, int32_t& date) {
    auto fn = Export<AdkDateToLongFn>(TAdkExport::AdkDateToLong);
    int32_t number = 0;
    // number starts at 0, so date is 0 when the kit sets nothing; date is written even when the
    // code is non-zero.
    AdkErrorRec err = Guarded("AdkDateToLong", [&] { return fn(Ansi(text).c_str(), &number); });
    date = number;
    return err;
}

AdkErrorRec AdkDateTimeToLong(const std::string& text, int32_t& dateTime) {
    auto fn = Export<AdkDateToLongFn>(TAdkExport::AdkDateTimeToLong);
    int32_t number = 0;
    AdkErrorRec err = Guarded("AdkDateTimeToLong", [&] { return fn(Ansi(text).c_str(), &number); });
    dateTime = number;
    return err;
}

AdkErrorRec AdkGetStr(const TAdkData& data, int field, std::string& value) {
    auto fn = Export<AdkGetStrFn>(TAdkExport::AdkGetStr);
    // Read on every field of every record: not cleared whole. The kit ends the text it writes
    // with a zero; one that writes nothing leaves the empty text.
    TextBuffer buffer;
    buffer[0] = '\0';
    AdkErrorRec err = Guarded("AdkGetStr", [&] { return fn(data.Ptr, field, buffer.data(), kTextSize); });
    // value is filled in place, so a caller reading many fields into one string keeps its
    // capacity.
    FromAnsi(buffer, value);
    return err;
}

AdkErrorRec AdkGetBool(const TAdkData& data, int field, bool& value) {
    auto fn = Export<AdkGetBoolFn>(TAdkExport::AdkGetBool);
    int32_t flag = 0;
    AdkErrorRec err = Guarded("AdkGetBool", [&] { return fn(data.Ptr, field, &flag); });
    // Only exactly 1 counts as true; any other number the kit writes gives false.
    value = flag == 1;
    return err;
}

AdkErrorRec AdkGetData(const TAdkData& data, int field, int row, TAdkData& sub) {
    auto fn = Export<AdkGetDataFn>(TAdkExport::AdkGetData);
    AdkHandle handle = nullptr;
    AdkErrorRec err = Guarded("AdkGetData", [&] { return fn(data.Ptr, field, row, &handle); });
    // sub gets a null Ptr when the kit sets no handle, which AdkDataAssigned reports as
    // unassigned.
    sub = TAdkData{data.DatabaseID, handle};
    return err;
}

AdkErrorRec AdkGetDouble(const TAdkData& data, int field, double& value) {
    auto fn = Export<AdkGetDoubleFn>(TAdkExport::AdkGetDouble);
    double number = 0;
    AdkErrorRec err = Guarded("AdkGetDouble", [&] { return fn(data.Ptr, field, &number); });
    value = number;
    return err;
}

namespace {

// The kit's date number of a field, or the record that says there is none.
AdkErrorRec KitDateNumber(std::string_view wrapper, const TAdkData& data, int field, int32_t& number) {
    auto fn = Export<AdkGetDateFn>(TAdkExport::AdkGetDate);
    // Cleared before the call so a failing call leaves 0, which the getters treat as no date.
    number = 0;
    return Guarded(wrapper, [&] { return fn(data.Ptr, field, &number); });
}

}  // namespace

AdkErrorRec AdkGetDate(const TAdkData& data, int field, TDateTime& value) {
    value = 0;
    int32_t number = 0;
    AdkErrorRec err = KitDateNumber("AdkGetDate", data, field, number);
    // Stops with value 0 when the kit reports no value or a number below 1, returning that first
    // record. Otherwise the record of the conversion call replaces the first one.
    if (err.lRc == kNoValue || number < 1) return err;
    std::string text;
    err = AdkLongToDate(number, text);
    // If the kit's text does not parse as yyyy-mm-dd, value stays 0.
    value = DateFromKitText(text);
    return err;
}

AdkErrorRec AdkGetDateTime(const TAdkData& data, int field, TDateTime& value) {
    value = 0;
    int32_t number = 0;
    AdkErrorRec err = KitDateNumber("AdkGetDateTime", data, field, number);
    if (err.lRc == kNoValue || number < 1) return err;
    std::string text;
    err = AdkLongToDateTime(number, text);
    value = DateFromKitText(text);
    TDateTime time = 0;
    // The time is added only when the date part decoded and the hh:mm:ss part is a valid time;
    // otherwise value keeps the bare date.
    if (value != 0 &&
        TryEncodeTime(DatePart(text, 12, 2), DatePart(text, 15, 2), DatePart(text, 18, 2), 0, time))
        value = ComposeDateTime(value, time);
    return err;
}

AdkErrorRec AdkSetStr(const TAdkData& data, int field, const std::string& value) {
    auto fn = Export<AdkSetStrFn>(TAdkExport::AdkSetStr);
    return Guarded("AdkSetStr", [&] { return fn(data.Ptr, field, Ansi(value).c_str()); });
}

AdkErrorRec AdkSetBool(const TAdkData& data, int field, bool value) {
    auto fn = Export<AdkSetBoolFn>(TAdkExport::AdkSetBool);
    return Guarded("AdkSetBool", [&] { return fn(data.Ptr, field, value ? 1 : 0); });
}

AdkErrorRec AdkSetData(const TAdkData& head, int field, const TAdkData& rows) {
    auto fn = Export<AdkSetDataFn>(TAdkExport::AdkSetData);
    return Guarded("AdkSetData", [&] { return fn(head.Ptr, field, rows.Ptr); });
}

AdkErrorRec AdkSetDouble(const TAdkData& data, int field, double value) {
    auto fn = Export<AdkSetDoubleFn>(TAdkExport::AdkSetDouble);
    return Guarded("AdkSetDouble", [&] { return fn(data.Ptr, field, value); });
}

AdkErrorRec AdkSetDate(const TAdkData& data, int field, TDateTime value) {
    int32_t number = 0;
    // Only ADK_ERR_NOT_A_DATE stops here. Any other code from the conversion is not returned: the
    // set goes ahead with whatever number came back, and its own record is the result.
    AdkErrorRec err = AdkDateToLong(KitDateText(value), number);
    if (err.lRc == ADK_ERR_NOT_A_DATE) return err;
    auto fn = Export<AdkSetDateFn>(TAdkExport::AdkSetDate);
    return Guarded("AdkSetDate", [&] { return fn(data.Ptr, field, number); });
}

AdkErrorRec AdkSetDateNumber(const TAdkData& data, int field, int32_t date) {
    // The number goes to the kit as given, and messages name AdkSetDate, the export it calls.
    auto fn = Export<AdkSetDateFn>(TAdkExport::AdkSetDate);
    return Guarded("AdkSetDate", [&] { return fn(data.Ptr, field, date); });
}

AdkErrorRec AdkSetDateTime(const TAdkData& data, int field, TDateTime value) {
    // The whole sequence runs under one guard, so a std::exception from the conversion or the set
    // is reported against AdkSetDateTime.
    return Guarded("AdkSetDateTime", [&] {
        const std::string text = KitDateTimeText(value);
        int32_t number = 0;
        AdkErrorRec err = AdkDateTimeToLong(text, number);
        // A value of at most 1.0 may convert to 0 without complaint and so empties the field; a
        // later value that gives no positive number is raised with the text that was sent.
        if (value > 1.0 && number < 1) throw Exception(Format(kDateTimeToLongGaveZero, {text}));
        if (err.lRc == ADK_ERR_NOT_A_DATE) return err;
        // The set export is looked up inside the guarded lambda, after the conversion has
        // succeeded.
        return Export<AdkSetDateFn>(TAdkExport::AdkSetDate)(data.Ptr, field, number);
    });
}

AdkErrorRec AdkGetType(const TAdkData& data, int field, int& type) {
    auto fn = Export<AdkGetTypeFn>(TAdkExport::AdkGetType);
    int32_t value = 0;
    AdkErrorRec err = Guarded("AdkGetType", [&] { return fn(data.Ptr, field, &value); });
    type = value;
    return err;
}

AdkErrorRec AdkGetLength(const TAdkData& data, int field, int& length) {
    // Uses AdkGetTypeFn for the length export, since the static_assert shows the two have the same
    // type.
    auto fn = Export<AdkGetTypeFn>(TAdkExport::AdkGetLength);
    int32_t value = 0;
    AdkErrorRec err = Guarded("AdkGetLength", [&] { return fn(data.Ptr, field, &value); });
    length = value;
    return err;
}

bool AdkIsReadWrite(const TAdkData& data, int field) {
    auto fn = Export<AdkIsReadWriteFn>(TAdkExport::AdkIsReadWrite);
    // Any non-zero answer counts as read-write. No error record comes back, so a kit failure can
    // only show as an exception.
    return Guarded("AdkIsReadWrite", [&] { return fn(data.Ptr, field) != 0; });
}

AdkErrorRec AdkGetFieldName(int table, int field, std::string& name) {
    auto fn = Export<AdkGetFieldNameFn>(TAdkExport::AdkGetFieldName);
    TextBuffer buffer{};
    // The message also carries the table and field numbers, because the field name is what failed
    // to come back.
    AdkErrorRec err = Guarded([&] { return fn(table, field, buffer.data(), kTextSize); },
                              [&](const std::string& inner) {
                                  return Format(kErrorOccuredInGetFieldName, {inner, table, field});
                              });
    name = FromAnsi(buffer);
    return err;
}

AdkErrorRec AdkGetTimestampField(const TAdkData& data, int& field) {
    // field is -1 on every path where the kit gives no field, including the unbound path.
    field = -1;
    // Checked first so that an absent export gives code 607 instead of the raise that calling it
    // would produce.
    if (!AdkFunctionBound(TAdkExport::AdkGetTimestampField)) {
        AdkErrorRec err{};
        err.lRc = kTimestampFunctionMissing;
        return err;
    }
    auto fn = Export<AdkGetTimestampFieldFn>(TAdkExport::AdkGetTimestampField);
    int32_t value = -1;
    AdkErrorRec err = Guarded("AdkGetTimestampField", [&] { return fn(data.Ptr, &value); });
    field = value;
    return err;
}

// These eight pass only the structure pointer through StructCall, each under its own wrapper name.
AdkErrorRec AdkAdd(const TAdkData& data) {
    return StructCall(TAdkExport::AdkAdd, "AdkAdd", data);
}
AdkErrorRec AdkUpdate(const TAdkData& data) {
    return StructCall(TAdkExport::AdkUpdate, "AdkUpdate", data);
}
AdkErrorRec AdkDelete(const TAdkData& data) {
    return StructCall(TAdkExport::AdkDelete, "AdkDelete", data);
}
AdkErrorRec AdkFirst(const TAdkData& data) {
    return StructCall(TAdkExport::AdkFirst, "AdkFirst", data);
}
AdkErrorRec AdkLast(const TAdkData& data) {
    return StructCall(TAdkExport::AdkLast, "AdkLast", data);
}
AdkErrorRec AdkNext(const TAdkData& data) {
    return StructCall(TAdkExport::AdkNext, "AdkNext", data);
}
AdkErrorRec AdkPrevious(const TAdkData& data) {
    return StructCall(TAdkExport::AdkPrevious, "AdkPrevious", data);
}
AdkErrorRec AdkFind(const TAdkData& data) {
    return StructCall(TAdkExport::AdkFind, "AdkFind", data);
}

AdkErrorRec AdkDeleteRow(const TAdkData& head, int row) {
    auto fn = Export<AdkDeleteRowFn>(TAdkExport::AdkDeleteRow);
    return Guarded("AdkDeleteRow", [&] { return fn(head.Ptr, row); });
}

AdkErrorRec AdkSetSortOrder(const TAdkData& data, int sortConstant) {
    // Shares AdkDeleteRowFn, since the static_assert shows both exports take a pointer and an int.
    auto fn = Export<AdkDeleteRowFn>(TAdkExport::AdkSetSortOrder);
    return Guarded("AdkSetSortOrder", [&] { return fn(data.Ptr, sortConstant); });
}

// The six Ex and Find2 forms pass the with-rows flag through StructRowsCall.
AdkErrorRec AdkFirstEx(const TAdkData& data, bool withRows) {
    return StructRowsCall(TAdkExport::AdkFirstEx, "AdkFirstEx", data, withRows);
}
AdkErrorRec AdkLastEx(const TAdkData& data, bool withRows) {
    return StructRowsCall(TAdkExport::AdkLastEx, "AdkLastEx", data, withRows);
}
AdkErrorRec AdkNextEx(const TAdkData& data, bool withRows) {
    return StructRowsCall(TAdkExport::AdkNextEx, "AdkNextEx", data, withRows);
}
AdkErrorRec AdkPreviousEx(const TAdkData& data, bool withRows) {
    return StructRowsCall(TAdkExport::AdkPreviousEx, "AdkPreviousEx", data, withRows);
}
AdkErrorRec AdkFindEx(const TAdkData& data, bool withRows) {
    return StructRowsCall(TAdkExport::AdkFindEx, "AdkFindEx", data, withRows);
}
AdkErrorRec AdkFind2(const TAdkData& data, bool withRows) {
    return StructRowsCall(TAdkExport::AdkFind2, "AdkFind2", data, withRows);
}

AdkErrorRec AdkSetFilter(const TAdkData& data, int field, const std::string& filter, int flag) {
    auto fn = Export<AdkSetFilterFn>(TAdkExport::AdkSetFilter);
    // The filter text is converted to Windows-1252 like every other text argument.
    return Guarded("AdkSetFilter", [&] { return fn(data.Ptr, field, Ansi(filter).c_str(), flag); });
}

AdkErrorRec AdkGetAdmSize(int& variant, std::string& programName) {
    return AdmSizeCall(TAdkExport::AdkGetAdmSize, "AdkGetAdmSize", variant, programName);
}

AdkErrorRec AdkGetAdmSizeEx(int& variant, std::string& programName) {
    return AdmSizeCall(TAdkExport::AdkGetAdmSizeEx, "AdkGetAdmSizeEx", variant, programName);
}

AdkErrorRec AdkGetVariant(const std::string& commonFiles, int& variant, int& flag, std::string& programName) {
    auto fn = Export<AdkGetVariantFn>(TAdkExport::AdkGetVariant);
    int32_t number = 0, unused = 0;
    std::array<char, kNameSize + 1> name{};
    AdkErrorRec err = Guarded("AdkGetVariant", [&] {
        // The kit writes two numbers; the second, held in unused, is handed back to the caller as
        // flag.
        return fn(Ansi(commonFiles).c_str(), &number, &unused, name.data(), kNameSize);
    });
    variant = number;
    flag = unused;
    programName = FromAnsi(name);
    return err;
}

AdkErrorRec AdkGetVersion(int& major, int& minor) {
    auto fn = Export<AdkGetVersionFn>(TAdkExport::AdkGetVersion);
    int32_t a = 0, b = 0;
    AdkErrorRec err = Guarded("AdkGetVersion", [&] { return fn(&a, &b); });
    major = a;
    minor = b;
    return err;
}

AdkErrorRec AdkGetVatpercentOnArticle(const std::string& article, double& percent) {
    auto fn = Export<AdkGetVatpercentOnArticleFn>(TAdkExport::AdkGetVatpercentOnArticle);
    double value = 0;
    AdkErrorRec err = Guarded("AdkGetVatpercentOnArticle", [&] { return fn(Ansi(article).c_str(), &value); });
    percent = value;
    return err;
}

AdkErrorRec AdkGetCustomerPrice(const std::string& customer, const std::string& article, double quantity,
                                bool useInvoiceDiscount, bool useRowDiscount, bool includingVat,
                                TAdkCurrency currency, double& price) {
    auto fn = Export<AdkGetCustomerPriceFn>(TAdkExport::AdkGetCustomerPrice);
    double value = 0;
    AdkErrorRec err = Guarded("AdkGetCustomerPrice", [&] {
        // Each bool is sent as 1 or 0, and the currency enum goes to the kit as its int32_t value.
        return fn(Ansi(customer).c_str(), Ansi(article).c_str(), quantity, useInvoiceDiscount ? 1 : 0,
                  useRowDiscount ? 1 : 0, includingVat ? 1 : 0, static_cast<int32_t>(currency), &value);
    });
    price = value;
    return err;
}

}  // namespace tv
