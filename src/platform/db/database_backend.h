#pragma once
// The database behind an open connection of the ADO stand-in: the embedded SQLite file, or a
// database server reached through ODBC. Either runs a statement text with its parameters bound
// (never spliced into the text), reads every row of its result at once, and keeps a transaction.

#include "platform/db/ado_parameters.h"
#include "platform/db/result_set.h"
#include "platform/db/sql_parameters.h"

namespace tv::db_detail {

class TDatabaseBackend {
public:
    virtual ~TDatabaseBackend() = default;

    // Runs every statement of `sql` in turn, `parameters` holding one parameter per name of it
    // (TParameters::Assign); answers the rows of the last statement that returns rows, its fields
    // described. `changes` receives the rows the last statement changed.
    virtual ResultSet Run(const TParsedSql& sql, const TParameters& parameters, int* changes) = 0;

    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;
    virtual bool InTransaction() const = 0;

    // How long a statement may run, in seconds (0: without end); a database that cannot stop a
    // statement ignores it.
    virtual void SetCommandTimeout(int seconds) = 0;
};

}  // namespace tv::db_detail
