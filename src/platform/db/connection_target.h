#pragma once
// Where an ADO connection string leads. The company-folder strings ("VFPOLEDB.1" with the folder
// as "Data Source", "MSDASQL.1" with it as "SourceDB") open the folder's company database, a SQLite
// file. "SQLOLEDB.1" opens a SQLite file when its "Data Source" is one (an existing file, or a name
// ending ".sqlite", ".sqlite3" or ".db"), and otherwise the server it names through ODBC: its keys
// become the ODBC string of the driver the connection's driver setting names ("Server",
// "Database", "UID", "PWD" after the setting's own keys). A string that is ODBC already ("Driver="
// or "DSN=" without a provider, or "MSDASQL.1" whose "Extended Properties" name no company folder)
// goes to the driver manager as it is. Messages never hold the password.

#include <string>
#include <string_view>

namespace tv {

// The company database's file name inside a company folder (the kit opens the same file).
inline constexpr std::string_view kCompanyDatabaseName = "company.sqlite";

// The driver a server database is reached with when no setting names one: FreeTDS (Debian's
// tdsodbc), speaking the TDS version of SQL Server 2012 and later.
inline constexpr std::string_view kDefaultOdbcDriver = "Driver=FreeTDS;TDS_Version=7.4";

struct TConnectionTarget {
    enum class TKind { SqliteFile, Odbc };
    TKind Kind = TKind::SqliteFile;
    std::string File;        // SqliteFile: the database file
    std::string OdbcString;  // Odbc: the string for the driver manager
    std::string Password;    // Odbc: the password it holds, kept out of every message
};

// `odbcDriver`: the keys that name the driver and its options ("Driver=FreeTDS;TDS_Version=7.4");
// empty for the default. Raises EDatabaseError for a string that leads nowhere: malformed, no or
// an unknown provider, a missing company folder, or a server with Windows authentication (an empty
// user or "Integrated Security"), which has no meaning on this machine.
TConnectionTarget ResolveConnectionTarget(std::string_view connectionString, std::string_view odbcDriver);

// A value as an ODBC connection string holds it: in braces ("}" doubled) when it holds ";", a
// brace, or blanks at either end.
std::string QuoteOdbcValue(std::string_view value);

// `text` with every occurrence of `password` replaced by "***".
std::string WithoutPassword(std::string text, std::string_view password);

}  // namespace tv
