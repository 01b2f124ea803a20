/*
 * Parses ADO connection strings of "key=value" pairs parted by ";". ScanConnectionString records
 * where each key and value lie in the text, plus the first faulty position.
 * ConnectionStringValueText trims and unquotes a recorded value, and QuoteConnectionStringValue
 * quotes a value so the scanner reads it back unchanged. TConnectionString refuses a string with
 * any fault and keeps its pairs in order; lookups ignore ASCII case.
 */
#include "platform/db/connection_string.h"

#include "platform/data/db_error.h"
#include "platform/db/db_messages.h"
#include "platform/rtl/ascii_case.h"

namespace tv {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

size_t SkipBlanks(std::string_view text, size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return pos;
}

}  // namespace

std::vector<TConnectionStringPair> ScanConnectionString(std::string_view text, size_t* errorAt) {
    std::vector<TConnectionStringPair> pairs;
    size_t error = std::string_view::npos;
    // Only the first fault is kept; scanning goes on, so later pairs are still collected.
    auto fault = [&](size_t at) {
        if (error == std::string_view::npos) error = at;
    };
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = SkipBlanks(text, pos);
        if (start >= text.size()) break;
        // Leading, doubled or trailing semicolons are skipped without a pair or a fault.
        if (text[start] == ';') {  // an empty pair
            pos = start + 1;
            continue;
        }
        size_t eq = start;
        while (eq < text.size() && text[eq] != '=' && text[eq] != ';') ++eq;
        // A segment with no '=' before the next ';' is a fault and yields no pair: "a;b=1" faults
        // at 0 and keeps only b.
        if (eq >= text.size() || text[eq] == ';') {
            fault(start);
            pos = eq + 1;
            continue;
        }
        size_t keyEnd = eq;
        while (keyEnd > start && IsBlank(text[keyEnd - 1])) --keyEnd;
        // An empty key such as "=x" is a fault, but its pair is still recorded.
        if (keyEnd == start) fault(start);
        // The value starts just past '=', leading blanks included; ConnectionStringValueText trims
        // them later.
        TConnectionStringPair pair{start, keyEnd, eq + 1, eq + 1, false};
        const size_t valueStart = SkipBlanks(text, eq + 1);
        if (valueStart < text.size() && (text[valueStart] == '"' || text[valueStart] == '\'')) {
            pair.quoted = true;
            const char quote = text[valueStart];
            size_t i = valueStart + 1;
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == quote) {
                    // A doubled quote stands for one quote character and does not close the value:
                    // 'it''s' holds it's.
                    if (i + 1 < text.size() && text[i + 1] == quote) {
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                ++i;
            }
            // An unclosed quote runs to the end of the text and faults at the opening quote.
            if (!closed) fault(valueStart);
            const size_t after = SkipBlanks(text, i);
            // Anything but blanks between the closing quote and ';' faults, as at b in k='a'b; the
            // value still runs on to the ';'.
            if (after < text.size() && text[after] != ';') fault(after);
            size_t end = after;
            while (end < text.size() && text[end] != ';') ++end;
            pair.valueEnd = end;
            pos = end + 1;
        } else {
            size_t end = eq + 1;
            while (end < text.size() && text[end] != ';') ++end;
            pair.valueEnd = end;
            pos = end + 1;
        }
        pairs.push_back(pair);
    }
    // npos when the text had no fault.
    if (errorAt) *errorAt = error;
    return pairs;
}

std::string ConnectionStringValueText(std::string_view text, const TConnectionStringPair& pair) {
    std::string_view raw = text.substr(pair.valueBegin, pair.valueEnd - pair.valueBegin);
    while (!raw.empty() && IsBlank(raw.front())) raw.remove_prefix(1);
    while (!raw.empty() && IsBlank(raw.back())) raw.remove_suffix(1);
    // An unquoted value keeps its inner blanks and only loses those at both ends.
    if (!pair.quoted || raw.empty()) return std::string(raw);
    const char quote = raw.front();
    std::string value;
    for (size_t i = 1; i < raw.size(); ++i) {
        if (raw[i] == quote) {
            if (i + 1 < raw.size() && raw[i + 1] == quote) {
                value += quote;
                ++i;
                continue;
            }
            // The closing quote ends the value; anything after it was already a fault for the
            // scanner.
            break;
        }
        value += raw[i];
    }
    return value;
}

std::string QuoteConnectionStringValue(std::string_view value) {
    // Quotes exactly the values the scanner would misread: holding ';' or '"', opening with a
    // single quote, or with blanks at either end; an empty value stays empty.
    const bool needsQuotes =
        value.find(';') != std::string_view::npos || value.find('"') != std::string_view::npos ||
        (!value.empty() && (value.front() == '\'' || IsBlank(value.front()) || IsBlank(value.back())));
    if (!needsQuotes) return std::string(value);
    std::string quoted = "\"";
    for (char c : value) {
        // Each '"' is doubled inside the quotes, so a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

TConnectionString::TConnectionString(std::string_view text) {
    size_t errorAt = std::string_view::npos;
    const auto pairs = ScanConnectionString(text, &errorAt);
    if (errorAt != std::string_view::npos)
        DatabaseError(kConnectionStringMalformed, {std::to_string(errorAt + 1)});
    for (const auto& pair : pairs)
        items_.push_back({std::string(text.substr(pair.keyBegin, pair.keyEnd - pair.keyBegin)),
                          ConnectionStringValueText(text, pair)});
}

bool TConnectionString::Has(std::string_view key) const {
    for (const auto& item : items_)
        if (SameTextAscii(item.key, key)) return true;
    return false;
}

std::string TConnectionString::Value(std::string_view key) const {
    // Searched from the end, so with a repeated key the last value wins; a missing key answers an
    // empty string, and only Has tells it from an empty value.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (SameTextAscii(it->key, key)) return it->value;
    return {};
}

}  // namespace tv
