/*
 * Converts one query parameter into the buffer, C type, SQL type, size and null indicator that
 * SQLBindParameter needs. Each field type is mapped to one ODBC binding, and anything unlisted is
 * sent as UTF-16 text. All conversions share one default-constructed TFormatSettings.
 */
#include "platform/db/odbc_parameters.h"

#include "platform/rtl/date_time.h"
#include "platform/rtl/format_settings.h"

#include <algorithm>
#include <limits>

namespace tv::db_detail {

namespace {

// A text parameter longer than this goes to the server as a long text.
constexpr size_t kLongestShortParameter = 4000;

const TFormatSettings& Neutral() {
    static const TFormatSettings settings;
    return settings;
}

}  // namespace

TBoundValue BoundValue(const TParameter& parameter) {
    TBoundValue b;
    const Variant& v = parameter.Value();
    if (v.IsEmpty() || v.IsNull()) return b;  // NULL, typed as a text the server converts
    switch (parameter.DataType()) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftLargeint:
            b.integer = v.AsInt64(&Neutral());
            // Integer types other than ftLargeint go as 32-bit when the value fits. For example,
            // an ftInteger holding 3000000000 is sent as BIGINT. Sizes 10 and 19 are the digit
            // counts of the largest int32 and int64.
            if (parameter.DataType() != TFieldType::ftLargeint &&
                b.integer >= std::numeric_limits<std::int32_t>::min() &&
                b.integer <= std::numeric_limits<std::int32_t>::max()) {
                b.cType = SQL_C_SLONG;
                b.sqlType = SQL_INTEGER;
                b.integer32 = static_cast<std::int32_t>(b.integer);
                b.columnSize = 10;
            } else {
                b.cType = SQL_C_SBIGINT;
                b.sqlType = SQL_BIGINT;
                b.columnSize = 19;
            }
            b.indicator = 0;
            return b;
        case TFieldType::ftBoolean:
            b.cType = SQL_C_BIT;
            b.sqlType = SQL_BIT;
            b.bit = v.AsBoolean(&Neutral()) ? 1 : 0;
            b.indicator = 0;
            return b;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
            b.cType = SQL_C_DOUBLE;
            b.sqlType = SQL_DOUBLE;
            b.number = v.AsDouble(&Neutral());
            // Fifteen is the count of decimal digits a double keeps.
            b.columnSize = 15;
            b.indicator = 0;
            return b;
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime: {
            int year, month, day, hour, minute, second, millisecond;
            const TDateTime value = v.AsDate(&Neutral());
            DecodeDate(value, year, month, day);
            DecodeTime(value, hour, minute, second, millisecond);
            b.cType = SQL_C_TYPE_TIMESTAMP;
            b.sqlType = SQL_TYPE_TIMESTAMP;
            b.timestamp = {static_cast<SQLSMALLINT>(year),
                           static_cast<SQLUSMALLINT>(month),
                           static_cast<SQLUSMALLINT>(day),
                           static_cast<SQLUSMALLINT>(hour),
                           static_cast<SQLUSMALLINT>(minute),
                           static_cast<SQLUSMALLINT>(second),
                           static_cast<SQLUINTEGER>(millisecond) * 1000000u};
            // Size 23 is the length of "yyyy-mm-dd hh:mm:ss.fff", with 3 fractional digits.
            b.columnSize = 23;
            b.digits = 3;
            b.indicator = 0;
            return b;
        }
        default:
            b.text = ToWide(v.AsUtf8(&Neutral()));
            // The size counts UTF-16 units without the terminator, which is appended after the
            // size is taken. An empty text still declares size 1.
            b.columnSize = std::max<SQLULEN>(b.text.size(), 1);
            if (b.text.size() > kLongestShortParameter) b.sqlType = SQL_WLONGVARCHAR;
            b.text.push_back(0);
            // The indicator is taken from BufferLength() after the terminator has been appended.
            b.indicator = b.BufferLength();
            return b;
    }
}

}  // namespace tv::db_detail
