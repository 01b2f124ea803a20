/*
 * Opens an existing SQLite file for reading and writing and wraps the connection in a backend
 * object. The backend runs parsed SQL through the statement runner, and it drives transactions
 * with plain BEGIN, COMMIT and ROLLBACK. It closes the connection when it is destroyed. Before the
 * backend is returned, OpenSqliteDatabase refuses URI names and missing files, sets the busy
 * timeout, switches the journal to WAL and registers the FoxPro functions. Any step that fails
 * raises a database error.
 */
#include "platform/db/sqlite_backend.h"

#include "platform/data/db_error.h"
#include "platform/db/db_messages.h"
#include "platform/db/foxpro_functions.h"
#include "platform/db/result_fields.h"
#include "platform/db/sqlite_runner.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/files.h"

#include <sqlite3.h>

namespace tv::db_detail {

namespace {

class TSqliteBackend final : public TDatabaseBackend {
public:
    explicit TSqliteBackend(sqlite3* db) : db_(db) {}
    ~TSqliteBackend() override { sqlite3_close_v2(db_); }
    TSqliteBackend(const TSqliteBackend&) = delete;
    TSqliteBackend& operator=(const TSqliteBackend&) = delete;

    ResultSet Run(const TParsedSql& sql, const TParameters& parameters, int* changes) override {
        ResultSet result = RunStatements(db_, sql, parameters, changes);
        // Fields are worked out from the finished result, after every row has been read.
        result.fields = DescribeResult(result);
        return result;
    }
    void BeginTrans() override { Execute("BEGIN"); }
    void CommitTrans() override { Execute("COMMIT"); }
    void RollbackTrans() override { Execute("ROLLBACK"); }
    // SQLite reports autocommit as zero only between a BEGIN and its COMMIT or ROLLBACK.
    bool InTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }
    // A statement on the file waits only for another writer, and that for the busy timeout.
    void SetCommandTimeout(int) override {}

private:
    void Execute(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) RaiseSqliteError(db_);
    }

    sqlite3* db_;
};

}  // namespace

std::unique_ptr<TDatabaseBackend> OpenSqliteDatabase(const std::string& file) {
    // The check ignores case, so "File:x.db" is also refused. A name shorter than five characters
    // is compared whole.
    if (AsciiUpperText(file.substr(0, 5)) == "FILE:") DatabaseError(kDatabaseAsUri, {file});
    // Without SQLITE_OPEN_CREATE the open would fail on a missing file anyway, but this check
    // gives that case its own message.
    if (!FileExists(file)) DatabaseError(kMissingDatabase, {file});
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite leaves the handle null only when it could not allocate one. Any other failure
        // still returns a handle, which must be closed after its message is read.
        const std::string reason = db ? sqlite3_errmsg(db) : std::string(kNoMemoryForDatabase);
        sqlite3_close_v2(db);
        DatabaseError(kCannotOpenDatabase, {file, reason});
    }
    // The handle is wrapped before the remaining steps, so the backend's destructor closes it if
    // one of them raises.
    auto backend = std::make_unique<TSqliteBackend>(db);
    sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
    sqlite3_stmt* stmt = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    // The comparison ignores case.
    if (!SameTextAscii(mode, "wal")) DatabaseError(kNoWalMode, {file, sqlite3_errmsg(db)});
    RegisterFoxProFunctions(db);
    return backend;
}

}  // namespace tv::db_detail
