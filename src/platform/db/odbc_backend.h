#pragma once
// A database server reached through the ODBC driver manager (unixODBC): connected without a login
// prompt within a login time-out, statements run with their ":name" parameters bound as "?"
// markers, every text passed as UTF-16 so that the driver converts from and to the server's own
// encoding, result fields typed from what the driver describes (integers, decimals as floating
// point, dates and times, texts, NULL). Failures raise EDatabaseError with the driver's messages,
// from which the password is kept out.

#include "platform/db/database_backend.h"

#include <memory>
#include <string>
#include <string_view>

namespace tv::db_detail {

std::unique_ptr<TDatabaseBackend> OpenOdbcDatabase(const std::string& connectionString,
                                                   std::string_view password, int loginTimeoutSeconds);

}  // namespace tv::db_detail
