/*
 * Checks a field-definition table row by row. The first malformed row raises an exception naming
 * the file and the line. Otherwise it returns whether every row is also in the stricter form:
 * plain decimal field numbers and no stray carriage return.
 */
#include "core/field_definitions.h"

#include <algorithm>

#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"

namespace tv {
namespace {

constexpr char kSeparator = ';';
constexpr int kColumns = 4;

[[noreturn]] void Raise(std::string_view fileName, int line, const std::string& what) {
    throw Exception(Format(kFieldDefinitionsFault, {fileName, line, what}));
}

// Digits after an optional sign.
bool IsDecimal(std::string_view number) {
    if (number.starts_with('-') || number.starts_with('+')) number.remove_prefix(1);
    return !number.empty() &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool CheckFieldDefinitions(std::string_view fileName, std::string_view text) {
    bool readAsChecked = true;
    int line = 0;
    while (!text.empty()) {
        ++line;
        const size_t end = text.find('\n');
        // A last row without '\n' counts as cut short, while empty text passes with true.
        if (end == std::string_view::npos) Raise(fileName, line, std::string(kLineCut));
        std::string_view row = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Only one trailing '\r' is dropped, so CRLF rows pass; any other '\r' is caught below.
        if (row.ends_with('\r')) row.remove_suffix(1);
        const int columns = static_cast<int>(std::count(row.begin(), row.end(), kSeparator)) + 1;
        // Separators plus one: "t;a;7;e" has three separators, so four columns; "t;a;7" gives
        // three and raises.
        if (columns != kColumns) Raise(fileName, line, Format(kColumnCount, {columns}));
        const size_t first = row.find(kSeparator);
        // With exactly four columns, all three finds succeed, so the substr bounds below are
        // valid.
        const size_t second = row.find(kSeparator, first + 1);
        const size_t third = row.find(kSeparator, second + 1);
        if (first == 0) Raise(fileName, line, std::string(kNoTableName));
        const std::string_view number = row.substr(second + 1, third - second - 1);
        int32_t value = 0;
        if (!TryStrToInt(number, value)) Raise(fileName, line, Format(kNoFieldNumber, {number}));
        if (third + 1 == row.size()) Raise(fileName, line, std::string(kNoElementName));
        // A number that TryStrToInt accepts in a form other than plain digits raises nothing but
        // makes the result false.
        readAsChecked = readAsChecked && IsDecimal(number) && row.find('\r') == std::string_view::npos;
    }
    return readAsChecked;
}

}  // namespace tv
