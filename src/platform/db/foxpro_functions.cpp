/*
 * Gives SQLite a one-argument val() SQL function that reads a number from the start of a value.
 * FoxProVal parses text, and Val adapts it to SQLite's value types. RegisterFoxProFunctions must
 * run on each connection handle before SQL calls val().
 */
#include "platform/db/foxpro_functions.h"

#include "platform/data/db_error.h"
#include "platform/db/db_messages.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>

namespace tv {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void Val(sqlite3_context* context, int, sqlite3_value** args) {
    switch (sqlite3_value_type(args[0])) {
        case SQLITE_NULL:
            // NULL stays NULL, and integers and reals pass through unchanged. Only text and blobs
            // are parsed.
            return sqlite3_result_null(context);
        case SQLITE_INTEGER:
            return sqlite3_result_int64(context, sqlite3_value_int64(args[0]));
        case SQLITE_FLOAT:
            return sqlite3_result_double(context, sqlite3_value_double(args[0]));
        default: {
            // Text is fetched before its byte count so the count is that of the UTF-8 form. A null
            // pointer is read as empty text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
            const int bytes = sqlite3_value_bytes(args[0]);
            const TFoxProNumber n =
                FoxProVal(std::string_view(text ? text : "", text ? static_cast<size_t>(bytes) : 0));
            if (n.isInteger) return sqlite3_result_int64(context, n.integer);
            return sqlite3_result_double(context, n.real);
        }
    }
}

}  // namespace

// Reads the longest numeric prefix and ignores what follows. Examples: "  -12.5kr" gives the real
// -12.5, "12." gives the integer 12, "1e" gives the integer 1, and "1e5" gives the real 100000.
TFoxProNumber FoxProVal(std::string_view text) noexcept {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t digitsStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    bool whole = true;
    size_t digits = i - digitsStart;
    if (i < text.size() && text[i] == '.') {
        size_t j = i + 1;
        while (j < text.size() && IsDigit(text[j])) ++j;
        if (j > i + 1) {  // "12." stays the whole number 12
            digits += j - i - 1;
            whole = false;
            i = j;
        }
    }
    // Text with no digits before or after the point, such as "abc" or "-.", returns a
    // default-constructed result.
    if (digits == 0) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // An exponent counts only when a digit follows it. Otherwise the "e" is left outside the
        // number.
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            whole = false;
            i = j;
        }
    }
    // from_chars reads no "+": the number starts after it.
    std::string_view number = text.substr(start, i - start);
    if (number.front() == '+') number.remove_prefix(1);
    TFoxProNumber result;
    if (whole) {
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), result.integer);
        // A whole number too large for int64, such as twenty nines, fails here and is read again
        // below as a double.
        if (error == std::errc() && end == number.data() + number.size()) return result;
    }
    result.isInteger = false;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result.real);
    // from_chars leaves the value untouched when it is out of range, so it is set here. "1e-999"
    // gives 0 and "-1e999" gives negative infinity.
    if (error == std::errc::result_out_of_range) {
        // Beyond a double: a negative exponent underflows to 0, anything else is infinite.
        const size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        result.real = tiny ? 0.0 : (number.front() == '-' ? -HUGE_VAL : HUGE_VAL);
    }
    return result;
}

void RegisterFoxProFunctions(sqlite3* db) {
    // SQLITE_DETERMINISTIC tells SQLite that equal arguments always give equal results. This lets
    // val() appear in index expressions.
    if (sqlite3_create_function_v2(db, "val", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &Val, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
        DatabaseError(kCannotRegisterVal, {sqlite3_errmsg(db)});
}

}  // namespace tv
