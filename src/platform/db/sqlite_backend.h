#pragma once
// The embedded database: a SQLite file, opened in WAL mode with a busy timeout (so a writer of the
// same file, the kit, never blocks its readers) and the FoxPro function val() registered.

#include "platform/db/database_backend.h"

#include <memory>
#include <string>

namespace tv::db_detail {

// How long a statement waits for another connection's write to end before it fails.
inline constexpr int kBusyTimeoutMilliseconds = 5000;

// Opens an existing database file; EDatabaseError when it is missing or is no database.
std::unique_ptr<TDatabaseBackend> OpenSqliteDatabase(const std::string& file);

}  // namespace tv::db_detail
