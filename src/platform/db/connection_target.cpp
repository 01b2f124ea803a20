/*
 * Turns an ADO connection string into where the program connects: the company folder's SQLite
 * file, a SQLite file named directly, or an ODBC string for the driver manager.
 * ResolveConnectionTarget reads the "Provider" key and hands the parsed string to one helper per
 * provider. The helpers raise EDatabaseError through DatabaseError when the string names nothing
 * usable. QuoteOdbcValue and WithoutPassword are shared with the ODBC side, which builds
 * connection strings and masks the password in messages.
 */
#include "platform/db/connection_target.h"

#include "platform/data/db_error.h"
#include "platform/db/connection_string.h"
#include "platform/db/db_messages.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/files.h"
#include "platform/rtl/trim.h"

namespace tv {

namespace {

constexpr std::string_view kWindowsLogin =
    "Windows-inloggning (tomt användarnamn) kan inte användas mot databasservern \"%s\" på den här "
    "datorn: fyll i Användarnamn och Lösenord för en SQL Server-inloggning i inställningarna";
constexpr std::string_view kMask = "***";

// "VFPOLEDB.1" and "VFPOLEDB" alike.
bool IsProvider(std::string_view provider, std::string_view name) {
    // The size check keeps a bare ".1" from being stripped down to an empty provider name.
    if (provider.size() > 2 && provider.substr(provider.size() - 2) == ".1") provider.remove_suffix(2);
    return SameTextAscii(provider, name);
}

// A data source that is a database file rather than a server: an existing file, or a name with a
// database file's extension.
bool IsDatabaseFile(const std::string& source) {
    if (FileExists(source)) return true;
    const std::string upper = AsciiUpperText(source);
    // The length must exceed the extension's, so a bare ".db" is not taken for a file, while
    // "Firma.DB" is.
    for (std::string_view ext : {".SQLITE", ".SQLITE3", ".DB"})
        if (upper.size() > ext.size() && upper.compare(upper.size() - ext.size(), ext.size(), ext) == 0)
            return true;
    return false;
}

bool IsOdbcString(const TConnectionString& cs) {
    return cs.Has("Driver") || cs.Has("DSN");
}

std::string OdbcPassword(const TConnectionString& cs) {
    // "PWD" wins when both keys are present, because that is the key ODBC strings use.
    return cs.Has("PWD") ? cs.Value("PWD") : cs.Value("Password");
}

TConnectionTarget CompanyDatabase(const std::string& folder) {
    if (folder.empty()) DatabaseError(kNoCompanyFolder);
    if (!DirectoryExists(folder)) DatabaseError(kMissingCompanyFolder, {folder});
    // The trailing delimiter is added first, so "/data/firma" and "/data/firma/" both give
    // "/data/firma/company.sqlite".
    return {.File = IncludeTrailingPathDelimiter(folder) + std::string(kCompanyDatabaseName)};
}

TConnectionTarget OdbcAsItIs(std::string text, const TConnectionString& cs) {
    return {
        .Kind = TConnectionTarget::TKind::Odbc, .OdbcString = std::move(text), .Password = OdbcPassword(cs)};
}

// A "SQLOLEDB.1" string with a server: the driver setting's keys, then the server's.
TConnectionTarget ServerDatabase(const TConnectionString& cs, const std::string& server,
                                 std::string_view driver) {
    const std::string user = cs.Value("User ID");
    const std::string password = cs.Value("Password");
    // An empty or blank "User ID", or any "Integrated Security" key whatever its value, counts as
    // Windows authentication and is refused with the server's name.
    if (cs.Has("Integrated Security") || TrimView(user).empty()) DatabaseError(kWindowsLogin, {server});
    std::string text(TrimView(driver.empty() ? kDefaultOdbcDriver : driver));
    // The trimmed setting must itself name "Driver" or "DSN"; the message shows that trimmed text.
    if (!IsOdbcString(TConnectionString(text))) DatabaseError(kNoOdbcDriver, {text});
    while (!text.empty() && text.back() == ';') text.pop_back();
    // Trailing semicolons are dropped first so the appended keys never follow ";;". Example:
    // "Driver=FreeTDS;" with server "sql01", user "sa" and password "p;w" gives
    // "Driver=FreeTDS;Server=sql01;UID=sa;PWD={p;w}".
    text += ";Server=" + QuoteOdbcValue(server);
    if (const std::string database = cs.Value("Initial Catalog"); !database.empty())
        text += ";Database=" + QuoteOdbcValue(database);
    text += ";UID=" + QuoteOdbcValue(user) + ";PWD=" + QuoteOdbcValue(password);
    return {.Kind = TConnectionTarget::TKind::Odbc, .OdbcString = std::move(text), .Password = password};
}

}  // namespace

TConnectionTarget ResolveConnectionTarget(std::string_view connectionString, std::string_view odbcDriver) {
    const TConnectionString cs(connectionString);
    const std::string provider = cs.Value("Provider");
    if (provider.empty()) {
        if (IsOdbcString(cs)) return OdbcAsItIs(std::string(connectionString), cs);
        DatabaseError(kNoProvider);
    }
    if (IsProvider(provider, "VFPOLEDB")) return CompanyDatabase(cs.Value("Data Source"));
    if (IsProvider(provider, "MSDASQL")) {
        const std::string properties = cs.Value("Extended Properties");
        const TConnectionString extended(properties);
        std::string folder = cs.Value("SourceDB");
        // A "SourceDB" on the outer string takes precedence over one inside "Extended Properties".
        if (folder.empty()) folder = extended.Value("SourceDB");
        // The ODBC text is passed on only when no folder is named anywhere; otherwise an empty
        // folder reaches CompanyDatabase and raises kNoCompanyFolder.
        if (folder.empty() && IsOdbcString(extended)) return OdbcAsItIs(properties, extended);
        return CompanyDatabase(folder);
    }
    if (IsProvider(provider, "SQLOLEDB")) {
        const std::string source = cs.Value("Data Source");
        if (source.empty()) DatabaseError(kNoDataSource);
        // A file-like source is opened as SQLite without checking for a user or password.
        if (IsDatabaseFile(source)) return {.File = source};
        return ServerDatabase(cs, source, odbcDriver);
    }
    DatabaseError(kUnknownProvider, {provider});
}

std::string QuoteOdbcValue(std::string_view value) {
    // Braces are needed for ";", either brace, or a blank at either end. Example: "x}y" becomes
    // "{x}}y}" and "abc" is returned unchanged.
    const bool needsBraces = value.find_first_of(";{}") != std::string_view::npos ||
                             (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!needsBraces) return std::string(value);
    std::string quoted = "{";
    for (char c : value) {
        if (c == '}') quoted += '}';
        quoted += c;
    }
    quoted += '}';
    return quoted;
}

std::string WithoutPassword(std::string text, std::string_view password) {
    // An empty password would match at every position, so the text is returned as it is.
    if (password.empty()) return text;
    // The next search starts past the "***" just inserted, so a password found inside the mask,
    // such as "*", cannot be replaced again without end.
    for (size_t at = text.find(password); at != std::string::npos;
         at = text.find(password, at + kMask.size()))
        text.replace(at, password.size(), kMask);
    return text;
}

}  // namespace tv
