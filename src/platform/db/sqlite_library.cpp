// The embedded database's functions that the program calls, defined here and forwarded to the
// library, which is opened at the first of them (the first connection to a database file) rather
// than at the program's start. The library's header declares each one, so the compiler checks each
// forwarder against it; they are hidden, so that neither the library nor the kit, which links the
// library itself and shares it, ever binds to them.

#include "platform/db/loaded_library.h"

#pragma GCC visibility push(hidden)
#include <sqlite3.h>
#pragma GCC visibility pop

namespace tv::db_detail {

namespace {

// clang-format off
#define TV_SQLITE_FUNCTIONS(X) \
    X(sqlite3_bind_double) X(sqlite3_bind_int64) X(sqlite3_bind_null) X(sqlite3_bind_parameter_count) \
    X(sqlite3_bind_parameter_name) X(sqlite3_bind_text) X(sqlite3_busy_timeout) X(sqlite3_changes) \
    X(sqlite3_close_v2) X(sqlite3_column_blob) X(sqlite3_column_bytes) X(sqlite3_column_count) \
    X(sqlite3_column_decltype) X(sqlite3_column_double) X(sqlite3_column_int64) X(sqlite3_column_name) \
    X(sqlite3_column_text) X(sqlite3_column_type) X(sqlite3_config) X(sqlite3_create_function_v2) \
    X(sqlite3_errmsg) X(sqlite3_exec) X(sqlite3_finalize) X(sqlite3_get_autocommit) X(sqlite3_open_v2) \
    X(sqlite3_prepare_v2) X(sqlite3_result_double) X(sqlite3_result_int64) X(sqlite3_result_null) \
    X(sqlite3_step) X(sqlite3_stmt_readonly) X(sqlite3_value_bytes) X(sqlite3_value_double) \
    X(sqlite3_value_int64) X(sqlite3_value_text) X(sqlite3_value_type)
// clang-format on

struct TSqlite {
#define TV_MEMBER(name) decltype(&::name) name;
    TV_SQLITE_FUNCTIONS(TV_MEMBER)
#undef TV_MEMBER
};

TSqlite Load() {
    const TLoadedLibrary library("libsqlite3.so.0");
    TSqlite sqlite{};
#define TV_FIND(name) sqlite.name = library.Find<decltype(::name)>(#name);
    TV_SQLITE_FUNCTIONS(TV_FIND)
#undef TV_FIND
    // SQLite's count of its memory costs a lock on every allocation and nobody reads it; said
    // before SQLite starts, unless the kit, which shares the library, started it first.
    sqlite.sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return sqlite;
}

// Loaded once, by whichever thread connects first; a load that failed is tried again.
const TSqlite& Sqlite() {
    static const TSqlite sqlite = Load();
    return sqlite;
}

}  // namespace

}  // namespace tv::db_detail

using tv::db_detail::Sqlite;

// One forwarder for each function of the list but sqlite3_config, whose option decides the
// arguments that follow: it is said once, above, with the one form the program uses. Declared
// with C linkage here too, so that a forwarder whose signature differs from the header's is an error.
extern "C" {

int sqlite3_bind_double(sqlite3_stmt* s, int i, double v) {
    return Sqlite().sqlite3_bind_double(s, i, v);
}
int sqlite3_bind_int64(sqlite3_stmt* s, int i, sqlite3_int64 v) {
    return Sqlite().sqlite3_bind_int64(s, i, v);
}
int sqlite3_bind_null(sqlite3_stmt* s, int i) {
    return Sqlite().sqlite3_bind_null(s, i);
}
int sqlite3_bind_parameter_count(sqlite3_stmt* s) {
    return Sqlite().sqlite3_bind_parameter_count(s);
}
const char* sqlite3_bind_parameter_name(sqlite3_stmt* s, int i) {
    return Sqlite().sqlite3_bind_parameter_name(s, i);
}
int sqlite3_bind_text(sqlite3_stmt* s, int i, const char* text, int bytes, void (*destroy)(void*)) {
    return Sqlite().sqlite3_bind_text(s, i, text, bytes, destroy);
}
int sqlite3_busy_timeout(sqlite3* db, int ms) {
    return Sqlite().sqlite3_busy_timeout(db, ms);
}
int sqlite3_changes(sqlite3* db) {
    return Sqlite().sqlite3_changes(db);
}
int sqlite3_close_v2(sqlite3* db) {
    return Sqlite().sqlite3_close_v2(db);
}
const void* sqlite3_column_blob(sqlite3_stmt* s, int c) {
    return Sqlite().sqlite3_column_blob(s, c);
}
int sqlite3_column_bytes(sqlite3_stmt* s, int c) {
    return Sqlite().sqlite3_column_bytes(s, c);
}
int sqlite3_column_count(sqlite3_stmt* s) {
    return Sqlite().sqlite3_column_count(s);
}
const char* sqlite3_column_decltype(sqlite3_stmt* s, int c) {
    return Sqlite().sqlite3_column_decltype(s, c);
}
double sqlite3_column_double(sqlite3_stmt* s, int c) {
    return Sqlite().sqlite3_column_double(s, c);
}
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* s, int c) {
    return Sqlite().sqlite3_column_int64(s, c);
}
const char* sqlite3_column_name(sqlite3_stmt* s, int c) {
    return Sqlite().sqlite3_column_name(s, c);
}
const unsigned char* sqlite3_column_text(sqlite3_stmt* s, int c) {
    return Sqlite().sqlite3_column_text(s, c);
}
int sqlite3_column_type(sqlite3_stmt* s, int c) {
    return Sqlite().sqlite3_column_type(s, c);
}
int sqlite3_create_function_v2(sqlite3* db, const char* name, int arguments, int encoding, void* data,
                               void (*function)(sqlite3_context*, int, sqlite3_value**),
                               void (*step)(sqlite3_context*, int, sqlite3_value**),
                               void (*final)(sqlite3_context*), void (*destroy)(void*)) {
    return Sqlite().sqlite3_create_function_v2(db, name, arguments, encoding, data, function, step, final,
                                               destroy);
}
const char* sqlite3_errmsg(sqlite3* db) {
    return Sqlite().sqlite3_errmsg(db);
}
int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* data,
                 char** error) {
    return Sqlite().sqlite3_exec(db, sql, callback, data, error);
}
int sqlite3_finalize(sqlite3_stmt* s) {
    return Sqlite().sqlite3_finalize(s);
}
int sqlite3_get_autocommit(sqlite3* db) {
    return Sqlite().sqlite3_get_autocommit(db);
}
int sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
    return Sqlite().sqlite3_open_v2(file, db, flags, vfs);
}
int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** s, const char** tail) {
    return Sqlite().sqlite3_prepare_v2(db, sql, bytes, s, tail);
}
void sqlite3_result_double(sqlite3_context* c, double v) {
    Sqlite().sqlite3_result_double(c, v);
}
void sqlite3_result_int64(sqlite3_context* c, sqlite3_int64 v) {
    Sqlite().sqlite3_result_int64(c, v);
}
void sqlite3_result_null(sqlite3_context* c) {
    Sqlite().sqlite3_result_null(c);
}
int sqlite3_step(sqlite3_stmt* s) {
    return Sqlite().sqlite3_step(s);
}
int sqlite3_stmt_readonly(sqlite3_stmt* s) {
    return Sqlite().sqlite3_stmt_readonly(s);
}
int sqlite3_value_bytes(sqlite3_value* v) {
    return Sqlite().sqlite3_value_bytes(v);
}
double sqlite3_value_double(sqlite3_value* v) {
    return Sqlite().sqlite3_value_double(v);
}
sqlite3_int64 sqlite3_value_int64(sqlite3_value* v) {
    return Sqlite().sqlite3_value_int64(v);
}
const unsigned char* sqlite3_value_text(sqlite3_value* v) {
    return Sqlite().sqlite3_value_text(v);
}
int sqlite3_value_type(sqlite3_value* v) {
    return Sqlite().sqlite3_value_type(v);
}

}  // extern "C"
