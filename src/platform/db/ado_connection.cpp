/*
 * Wraps a database backend chosen from the ADO connection string. Open resolves the string to a
 * SQLite file or an ODBC target and creates the backend, whose presence alone makes the connection
 * count as open. Statements and transaction calls go through StatementBackend, which runs
 * OnBeforeStatement before reaching the backend. The timeout setters keep their values, and Open
 * hands them to each new backend.
 */
#include "platform/db/ado_connection.h"

#include "platform/data/db_error.h"
#include "platform/db/db_messages.h"
#include "platform/db/odbc_backend.h"
#include "platform/db/sqlite_backend.h"
#include "platform/rtl/class_info.h"

namespace tv {

namespace {

constexpr std::string_view kOpenConnection = "Operation is not allowed when the object is open";
constexpr std::string_view kNoConnectionString = "Missing Connection or ConnectionString";

}  // namespace

const TClassInfo& TADOConnection::StaticClassInfo() {
    // OdbcDriver is not published here; it is set only through its setter.
    static const TClassInfo info =
        TClassBuilder<TADOConnection>("TADOConnection")
            .Published("ConnectionString", &TADOConnection::ConnectionString,
                       &TADOConnection::SetConnectionString)
            .Published("Connected", &TADOConnection::Connected, &TADOConnection::SetConnected)
            .Published("LoginPrompt", &TADOConnection::LoginPrompt, &TADOConnection::SetLoginPrompt)
            .Published("ConnectionTimeout", &TADOConnection::ConnectionTimeout,
                       &TADOConnection::SetConnectionTimeout)
            .Published("CommandTimeout", &TADOConnection::CommandTimeout, &TADOConnection::SetCommandTimeout)
            .Build();
    return info;
}

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection() = default;

void TADOConnection::SetConnectionString(std::string connectionString) {
    // Raises before the assignment, so an open connection keeps the string it was opened with.
    if (Connected()) DatabaseError(kOpenConnection);
    connectionString_ = std::move(connectionString);
}

void TADOConnection::SetCommandTimeout(int seconds) {
    // Stored even while closed so the next Open applies it; an open backend gets it at once.
    commandTimeout_ = seconds;
    if (backend_) backend_->SetCommandTimeout(seconds);
}

void TADOConnection::Open() {
    // A second Open keeps the current backend and does not re-read the connection string.
    if (Connected()) return;
    if (connectionString_.empty()) DatabaseError(kNoConnectionString);
    const TConnectionTarget target = ResolveConnectionTarget(connectionString_, odbcDriver_);
    if (target.Kind == TConnectionTarget::TKind::SqliteFile) {
        backend_ = db_detail::OpenSqliteDatabase(target.File);
        databaseFile_ = target.File;
    } else {
        backend_ = db_detail::OpenOdbcDatabase(target.OdbcString, target.Password, connectionTimeout_);
        // Cleared for a server; Close does not clear it, so after closing it still names the file
        // last opened.
        databaseFile_.clear();
    }
    // Applied to either kind of backend after it is created; only the ODBC opener takes the
    // connection timeout.
    backend_->SetCommandTimeout(commandTimeout_);
}

void TADOConnection::Close() {
    // Releasing the backend is the whole close; Connected turns false and transactions end with
    // the backend.
    backend_.reset();
}

db_detail::TDatabaseBackend& TADOConnection::Backend() const {
    if (!backend_) DatabaseError(kConnectionClosed);
    return *backend_;
}

db_detail::ResultSet TADOConnection::Run(const TParsedSql& sql, const TParameters& parameters, int* changes) {
    return StatementBackend().Run(sql, parameters, changes);
}

db_detail::TDatabaseBackend& TADOConnection::StatementBackend() {
    // The hook runs before the closed check, so it runs even when the call then raises.
    if (OnBeforeStatement) OnBeforeStatement();
    return Backend();
}

void TADOConnection::BeginTrans() {
    StatementBackend().BeginTrans();
}
void TADOConnection::CommitTrans() {
    StatementBackend().CommitTrans();
}
void TADOConnection::RollbackTrans() {
    StatementBackend().RollbackTrans();
}

bool TADOConnection::InTransaction() const {
    // A closed connection reports no transaction instead of raising.
    return backend_ && backend_->InTransaction();
}

}  // namespace tv
