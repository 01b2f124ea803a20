#pragma once
// The rows of a statement's result as the driver describes and gives them: each column's field
// (integers, decimals as floating point, dates and times, texts sized as declared, memos, blobs)
// and every row read at once, texts as UTF-16 converted from the server's encoding.

#include "platform/db/odbc_support.h"
#include "platform/db/result_set.h"

namespace tv::db_detail {

// Reads the result of `stmt`, which has `count` columns, to its end.
ResultSet ReadResult(SQLHSTMT stmt, SQLSMALLINT count, const TFailures& failures);

}  // namespace tv::db_detail
