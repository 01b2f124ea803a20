#pragma once
// The texts of the database layer (connection strings, the company's database, server
// connections) that reach an operator through the log, the event window or a dialog, as named
// constants. Swedish; the database's or the driver's own reason follows the Swedish sentence. The
// query and connection objects' own texts ("Missing Connection or ConnectionString" ...) stay as
// the scripts and the settings' queries know them, beside their classes.

#include <string_view>

namespace tv {

// Each text is an `inline constexpr std::string_view k...`; a text with %s or %d is a pattern for
// Format, with what each placeholder stands for told beside it.

// A connection string that cannot be split into names and values (the character, counted from 1).
inline constexpr std::string_view kConnectionStringMalformed =
    "Anslutningssträngen är felaktig vid tecken %d";
// What a connection string must name to reach a database.
inline constexpr std::string_view kNoProvider =
    "Anslutningssträngen anger ingen databasleverantör (Provider)";
inline constexpr std::string_view kUnknownProvider = "Databasleverantören \"%s\" stöds inte";
inline constexpr std::string_view kNoCompanyFolder = "Anslutningssträngen anger ingen företagsmapp";
inline constexpr std::string_view kNoDataSource = "Anslutningssträngen anger ingen datakälla (Data Source)";
// The company folder a connection string names is not there (the folder).
inline constexpr std::string_view kMissingCompanyFolder = "Företagsmappen \"%s\" finns inte";
// A server connection's driver setting names no driver (the setting).
inline constexpr std::string_view kNoOdbcDriver =
    "ODBC-inställningen \"%s\" anger ingen drivrutin (\"Driver=\" eller \"DSN=\")";
// The company's database file (the file; the database's reason where it gives one).
inline constexpr std::string_view kMissingDatabase = "Databasen \"%s\" finns inte";
inline constexpr std::string_view kDatabaseAsUri = "En databas angiven som URI (\"%s\") godtas inte";
inline constexpr std::string_view kCannotOpenDatabase = "Kan inte öppna databasen \"%s\": %s";
inline constexpr std::string_view kNoWalMode = "Kan inte ställa databasen \"%s\" i WAL-läge: %s";
inline constexpr std::string_view kNoMemoryForDatabase = "minnet räcker inte";
inline constexpr std::string_view kCannotRegisterVal = "Kan inte registrera SQL-funktionen val(): %s";
// A database's library that cannot be loaded at the first connection that needs it (the library;
// the loader's reason).
inline constexpr std::string_view kCannotLoadDatabaseLibrary =
    "Kan inte läsa in databasbiblioteket \"%s\": %s";
// A command on a connection that is closed.
inline constexpr std::string_view kConnectionClosed = "Anslutningen är inte öppen";
// SQL texts the layer refuses before they reach the database (the parameter).
inline constexpr std::string_view kForeignParameter =
    "SQL-texten innehåller parametern \"%s\", som inte har formen :namn";
inline constexpr std::string_view kOdbcQuestionMark =
    "SQL-texten innehåller ett \"?\", som ODBC-drivrutinen skulle ta för en egen parameter";
// Transactions on a server connection.
inline constexpr std::string_view kTransactionOpen = "En transaktion pågår redan på anslutningen";
inline constexpr std::string_view kNoTransaction = "Ingen transaktion pågår på anslutningen";
// The driver failed and said nothing (the driver's call).
inline constexpr std::string_view kOdbcNoDiagnostics = "ODBC-drivrutinen misslyckades i %s utan meddelande";

}  // namespace tv
