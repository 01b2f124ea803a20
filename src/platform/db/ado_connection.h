#pragma once
// The database connection of the ADO stand-in. Its ADO connection string chooses the database
// (connection_target.h): the company folder's SQLite file, a SQLite file named as the data source,
// or a database server through ODBC with the driver that `OdbcDriver` names. There is never a login
// prompt; a server gets `ConnectionTimeout` seconds to let the connection in and every statement
// `CommandTimeout` seconds to run.

#include "platform/db/connection_target.h"
#include "platform/rtl/component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tv {

namespace db_detail {
class TDatabaseBackend;
struct ResultSet;
}  // namespace db_detail
class TParameters;
struct TParsedSql;

class TADOConnection : public TComponent {
    TV_CLASS(TADOConnection, TComponent)
public:
    explicit TADOConnection(TComponent* AOwner = nullptr);
    ~TADOConnection() override;

    const std::string& ConnectionString() const { return connectionString_; }
    // Refused (EDatabaseError) while the connection is open.
    void SetConnectionString(std::string connectionString);
    // Kept for the settings that set it; no prompt is ever shown.
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool prompt) { loginPrompt_ = prompt; }
    // The keys that name the ODBC driver of a server and its options ("Driver=FreeTDS;TDS_Version=7.4");
    // empty for that default.
    const std::string& OdbcDriver() const { return odbcDriver_; }
    void SetOdbcDriver(std::string driver) { odbcDriver_ = std::move(driver); }
    // Seconds, 0 for no limit; as ADO's defaults.
    int ConnectionTimeout() const { return connectionTimeout_; }
    void SetConnectionTimeout(int seconds) { connectionTimeout_ = seconds; }
    int CommandTimeout() const { return commandTimeout_; }
    void SetCommandTimeout(int seconds);

    // Opens the database the connection string names. A malformed string, an unknown provider, a
    // missing folder or file, a server that cannot be reached or refuses the login raise
    // EDatabaseError with a message (the driver's, for a server) that never holds the password.
    void Open();
    void Close();
    bool Connected() const { return backend_ != nullptr; }
    void SetConnected(bool connected) { connected ? Open() : Close(); }
    // The database file that is open (or was last opened); empty for a server.
    const std::string& DatabaseFile() const { return databaseFile_; }

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    // Runs a statement text for a query or command of the connection (OnBeforeStatement first);
    // EDatabaseError when the connection is closed.
    db_detail::ResultSet Run(const TParsedSql& sql, const TParameters& parameters, int* changes);

    // Runs before each statement of the connection and its queries: a writer of the same file that
    // holds its writes in an open transaction (the kit) commits them here, so the statement sees
    // them and may write itself.
    std::function<void()> OnBeforeStatement;

private:
    db_detail::TDatabaseBackend& Backend() const;
    // The backend for a statement about to run: OnBeforeStatement first.
    db_detail::TDatabaseBackend& StatementBackend();

    std::string connectionString_;
    std::string databaseFile_;
    std::string odbcDriver_;
    bool loginPrompt_ = false;
    int connectionTimeout_ = 15;
    int commandTimeout_ = 30;
    std::unique_ptr<db_detail::TDatabaseBackend> backend_;
};

}  // namespace tv
