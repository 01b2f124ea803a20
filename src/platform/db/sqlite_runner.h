#pragma once
// Runs SQL on a SQLite connection: every statement of a text in turn, parameters bound, all rows of
// the last statement that returns rows read at once, so that no statement stays open after the
// call. Failures raise EDatabaseError with SQLite's text.

#include "platform/db/ado_parameters.h"
#include "platform/db/result_set.h"
#include "platform/db/sql_parameters.h"

struct sqlite3;

namespace tv::db_detail {

// `parameters` must hold one parameter per name of `sql` (TParameters::Assign). `changes`
// receives the rows the last statement changed.
ResultSet RunStatements(sqlite3* db, const TParsedSql& sql, const TParameters& parameters, int* changes);

[[noreturn]] void RaiseSqliteError(sqlite3* db);

}  // namespace tv::db_detail
