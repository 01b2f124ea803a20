/*
 * Runs SQL on a server through ODBC handles owned by one backend object. Connect allocates the
 * environment, sets ODBC 3 behaviour, allocates the connection and connects. Run then makes a
 * fresh statement for each call, binds the parameters, executes the batch and walks all of its
 * results. Transactions work by turning auto-commit off until a commit or rollback turns it back
 * on. Every diagnostic passes through TFailures, which holds the password so it can be masked.
 */
#include "platform/db/odbc_backend.h"

#include "platform/data/db_error.h"
#include "platform/db/db_messages.h"
#include "platform/db/odbc_parameters.h"
#include "platform/db/odbc_results.h"
#include "platform/db/odbc_support.h"

#include <algorithm>
#include <vector>

namespace tv::db_detail {

namespace {

class TStatement {
public:
    // A failed allocation is diagnosed on the connection handle, because the statement handle does
    // not exist yet.
    TStatement(SQLHDBC dbc, const TFailures& failures) {
        failures.Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_), SQL_HANDLE_DBC, dbc, "SQLAllocHandle");
    }
    ~TStatement() { SQLFreeHandle(SQL_HANDLE_STMT, stmt_); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    SQLHSTMT get() const { return stmt_; }

private:
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

class TOdbcBackend final : public TDatabaseBackend {
public:
    explicit TOdbcBackend(std::string password) : failures_(std::move(password)) {}

    // An open transaction is rolled back before disconnecting. Handles are freed child before
    // parent, and only those actually allocated, so a Connect that failed partway is still cleaned
    // up.
    ~TOdbcBackend() override {
        if (connected_) {
            if (inTransaction_) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
            SQLDisconnect(dbc_);
        }
        if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    TOdbcBackend(const TOdbcBackend&) = delete;
    TOdbcBackend& operator=(const TOdbcBackend&) = delete;

    void Connect(const std::string& connectionString, int loginTimeoutSeconds) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
            failures_.Raise(SQL_HANDLE_ENV, nullptr, "SQLAllocHandle");
        // The ODBC version must be set on the environment before a connection handle can be
        // allocated from it.
        failures_.Check(
            SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
            SQL_HANDLE_ENV, env_, "SQLSetEnvAttr");
        failures_.Check(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_), SQL_HANDLE_ENV, env_, "SQLAllocHandle");
        // A driver that cannot keep the time-out says so and connects without one.
        SQLSetConnectAttrW(
            dbc_, SQL_ATTR_LOGIN_TIMEOUT,
            reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(loginTimeoutSeconds, 0))), 0);
        Wide text = ToWide(connectionString);
        SQLSMALLINT written = 0;
        const SQLRETURN rc =
            SQLDriverConnectW(dbc_, nullptr, text.data(), static_cast<SQLSMALLINT>(text.size()), nullptr, 0,
                              &written, SQL_DRIVER_NOPROMPT);
        // The UTF-16 copy is zeroed before the result is checked, so it is wiped even when
        // connecting fails.
        std::fill(text.begin(), text.end(), SQLWCHAR{0});  // it holds the password
        failures_.Check(rc, SQL_HANDLE_DBC, dbc_, "SQLDriverConnect");
        connected_ = true;
    }

    ResultSet Run(const TParsedSql& sql, const TParameters& parameters, int* changes) override {
        // A literal "?" would be taken as an extra parameter marker by the driver, so the text is
        // refused before anything is sent.
        if (sql.questionMark) DatabaseError(kOdbcQuestionMark);
        TStatement statement(dbc_, failures_);
        const SQLHSTMT stmt = statement.get();
        // A driver that cannot stop a statement runs it without a time-out.
        SQLSetStmtAttrW(stmt, SQL_ATTR_QUERY_TIMEOUT,
                        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(commandTimeout_)), 0);
        std::vector<TBoundValue> bound;
        bound.reserve(sql.odbcOrder.size());
        // odbcOrder has one index per "?" marker, so a name used twice is bound twice.
        for (size_t index : sql.odbcOrder)
            bound.push_back(BoundValue(parameters.Items(static_cast<int>(index))));
        // Binding starts only after the vector is complete, because SQLBindParameter keeps
        // pointers into each TBoundValue. A reallocation after binding would leave those pointers
        // dangling.
        for (size_t i = 0; i < bound.size(); ++i) {
            TBoundValue& b = bound[i];
            failures_.Check(
                SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, b.cType, b.sqlType,
                                 b.columnSize, b.digits, b.Data(), b.BufferLength(), &b.indicator),
                SQL_HANDLE_STMT, stmt, "SQLBindParameter");
        }
        Wide text = ToWide(sql.odbcText);
        SQLRETURN rc = SQLExecDirectW(stmt, text.data(), static_cast<SQLINTEGER>(text.size()));
        ResultSet result;
        int changed = 0;
        // Every result of the batch in turn: the last one with rows is kept, and the count of the
        // last statement.
        for (;;) {
            // SQL_NO_DATA from executing means a statement such as UPDATE that matched no row.
            if (rc == SQL_NO_DATA) {
                changed = 0;  // a change that found no row
            } else {
                failures_.Check(rc, SQL_HANDLE_STMT, stmt, "SQLExecDirect");
                SQLSMALLINT columns = 0;
                failures_.Check(SQLNumResultCols(stmt, &columns), SQL_HANDLE_STMT, stmt, "SQLNumResultCols");
                if (columns > 0) {
                    result = ReadResult(stmt, columns, failures_);
                    changed = 0;
                } else {
                    SQLLEN rows = 0;
                    failures_.Check(SQLRowCount(stmt, &rows), SQL_HANDLE_STMT, stmt, "SQLRowCount");
                    // A driver that cannot count rows answers -1, which is reported as 0.
                    changed = rows < 0 ? 0 : static_cast<int>(rows);
                }
            }
            // A failing SQLMoreResults is not checked here; it goes round the loop and is raised
            // by the check at the loop's top.
            rc = SQLMoreResults(stmt);
            if (rc == SQL_NO_DATA) break;
        }
        if (changes) *changes = changed;
        return result;
    }

    void BeginTrans() override {
        if (inTransaction_) DatabaseError(kTransactionOpen);
        // Turning auto-commit off is what starts the transaction; the flag is set only once that
        // has succeeded.
        SetAutoCommit(false);
        inTransaction_ = true;
    }
    void CommitTrans() override { EndTransaction(SQL_COMMIT); }
    void RollbackTrans() override { EndTransaction(SQL_ROLLBACK); }
    bool InTransaction() const override { return inTransaction_; }
    // Negative values become 0, meaning no limit. The value applies to statements made by later
    // Run calls.
    void SetCommandTimeout(int seconds) override { commandTimeout_ = std::max(seconds, 0); }

private:
    void SetAutoCommit(bool on) {
        const SQLULEN value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
        failures_.Check(SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), 0),
                        SQL_HANDLE_DBC, dbc_, "SQLSetConnectAttr");
    }
    void EndTransaction(SQLSMALLINT completion) {
        if (!inTransaction_) DatabaseError(kNoTransaction);
        failures_.Check(SQLEndTran(SQL_HANDLE_DBC, dbc_, completion), SQL_HANDLE_DBC, dbc_, "SQLEndTran");
        // The flag is cleared before auto-commit is restored, so a failure to restore it still
        // leaves no transaction recorded.
        inTransaction_ = false;
        SetAutoCommit(true);
    }

    TFailures failures_;
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
    bool inTransaction_ = false;
    int commandTimeout_ = 0;
};

}  // namespace

std::unique_ptr<TDatabaseBackend> OpenOdbcDatabase(const std::string& connectionString,
                                                   std::string_view password, int loginTimeoutSeconds) {
    // If Connect throws, the unique_ptr destroys the backend, and its destructor frees whatever
    // handles were allocated.
    auto backend = std::make_unique<TOdbcBackend>(std::string(password));
    backend->Connect(connectionString, loginTimeoutSeconds);
    return backend;
}

}  // namespace tv::db_detail
