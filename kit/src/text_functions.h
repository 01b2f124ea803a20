#pragma once
// The kit's own replace(), upper() and rtrim() of a character set on its connection. Every index key
// of a text field folds letter case through sixteen nested replace() calls, an upper() and an
// rtrim() (sql_expr.h); SQLite's built-in ones take each result from the process's heap and SQLite
// copies it again to end it with a zero (rtrim() takes a list of its characters from the heap too),
// several hundred calls into the heap for each record written, slower the more the heap holds.
// These give the very same results (the same bytes and the same type for every argument, so that
// the keys the kit writes are the keys any other connection computes) in texts the kit keeps on
// lists of its own and takes back when SQLite is done with them.

#include <sqlite3.h>

namespace tv::kit {

// SQLITE_OK, or the code of the failure. The functions keep their texts under the kit's
// process-wide lock: only the kit's own connections, used under that lock, may have them.
int InstallTextFunctions(sqlite3* db);

}  // namespace tv::kit
