#pragma once
// The value of a parameter marker as an ODBC driver reads it: integers, floating point, Booleans,
// date-times and texts (as UTF-16, which the driver converts to the server's encoding) in their C
// form, NULL for a value never given.

#include "platform/db/ado_parameters.h"
#include "platform/db/odbc_support.h"

#include <cstdint>

namespace tv::db_detail {

// One parameter marker's value, in the C form the driver reads it from.
struct TBoundValue {
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN columnSize = 1;
    SQLSMALLINT digits = 0;
    SQLLEN indicator = SQL_NULL_DATA;
    std::int64_t integer = 0;
    std::int32_t integer32 = 0;
    double number = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    Wide text = {0};

    SQLPOINTER Data() {
        switch (cType) {
            case SQL_C_SBIGINT:
                return &integer;
            case SQL_C_SLONG:
                return &integer32;
            case SQL_C_DOUBLE:
                return &number;
            case SQL_C_BIT:
                return &bit;
            case SQL_C_TYPE_TIMESTAMP:
                return &timestamp;
            default:
                return text.data();
        }
    }
    // The text's bytes, without the terminating zero that keeps an empty one a buffer.
    SQLLEN BufferLength() const {
        return cType == SQL_C_WCHAR ? static_cast<SQLLEN>((text.size() - 1) * sizeof(SQLWCHAR)) : 0;
    }
};

TBoundValue BoundValue(const TParameter& parameter);

}  // namespace tv::db_detail
