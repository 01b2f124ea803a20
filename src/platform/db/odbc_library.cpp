// The ODBC driver manager's functions that the program calls, defined here and forwarded to the
// library, which is opened at the first of them (the first connection to a database server) rather
// than at the program's start. The library's headers declare each one, so the compiler checks each
// forwarder against them; they are hidden, so that neither the driver manager nor a driver it loads
// ever binds to them.

#include "platform/db/loaded_library.h"

#pragma GCC visibility push(hidden)
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#pragma GCC visibility pop

namespace tv::db_detail {

namespace {

// clang-format off
#define TV_ODBC_FUNCTIONS(X) \
    X(SQLAllocHandle) X(SQLBindParameter) X(SQLDescribeColW) X(SQLDisconnect) X(SQLDriverConnectW) \
    X(SQLEndTran) X(SQLExecDirectW) X(SQLFetch) X(SQLFreeHandle) X(SQLGetData) X(SQLGetDiagRecW) \
    X(SQLMoreResults) X(SQLNumResultCols) X(SQLRowCount) X(SQLSetConnectAttrW) X(SQLSetEnvAttr) \
    X(SQLSetStmtAttrW)
// clang-format on

struct TOdbc {
#define TV_MEMBER(name) decltype(&::name) name;
    TV_ODBC_FUNCTIONS(TV_MEMBER)
#undef TV_MEMBER
};

TOdbc Load() {
    const TLoadedLibrary library("libodbc.so.2");
    TOdbc odbc{};
#define TV_FIND(name) odbc.name = library.Find<decltype(::name)>(#name);
    TV_ODBC_FUNCTIONS(TV_FIND)
#undef TV_FIND
    return odbc;
}

// Loaded once, by whichever thread connects first; a load that failed is tried again.
const TOdbc& Odbc() {
    static const TOdbc odbc = Load();
    return odbc;
}

}  // namespace

}  // namespace tv::db_detail

using tv::db_detail::Odbc;

// Declared with C linkage here too, so that a forwarder whose signature differs from the headers'
// is an error.
extern "C" {

SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
    return Odbc().SQLAllocHandle(type, input, output);
}
SQLRETURN SQLBindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT direction, SQLSMALLINT cType,
                           SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits, SQLPOINTER value,
                           SQLLEN capacity, SQLLEN* length) {
    return Odbc().SQLBindParameter(stmt, number, direction, cType, sqlType, size, digits, value, capacity,
                                   length);
}
SQLRETURN SQLDescribeColW(SQLHSTMT stmt, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT capacity,
                          SQLSMALLINT* length, SQLSMALLINT* sqlType, SQLULEN* size, SQLSMALLINT* digits,
                          SQLSMALLINT* nullable) {
    return Odbc().SQLDescribeColW(stmt, column, name, capacity, length, sqlType, size, digits, nullable);
}
SQLRETURN SQLDisconnect(SQLHDBC dbc) {
    return Odbc().SQLDisconnect(dbc);
}
SQLRETURN SQLDriverConnectW(SQLHDBC dbc, SQLHWND window, SQLWCHAR* in, SQLSMALLINT inLength, SQLWCHAR* out,
                            SQLSMALLINT outCapacity, SQLSMALLINT* outLength, SQLUSMALLINT completion) {
    return Odbc().SQLDriverConnectW(dbc, window, in, inLength, out, outCapacity, outLength, completion);
}
SQLRETURN SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
    return Odbc().SQLEndTran(type, handle, completion);
}
SQLRETURN SQLExecDirectW(SQLHSTMT stmt, SQLWCHAR* text, SQLINTEGER length) {
    return Odbc().SQLExecDirectW(stmt, text, length);
}
SQLRETURN SQLFetch(SQLHSTMT stmt) {
    return Odbc().SQLFetch(stmt);
}
SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
    return Odbc().SQLFreeHandle(type, handle);
}
SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER value, SQLLEN capacity,
                     SQLLEN* length) {
    return Odbc().SQLGetData(stmt, column, cType, value, capacity, length);
}
SQLRETURN SQLGetDiagRecW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                         SQLINTEGER* native, SQLWCHAR* message, SQLSMALLINT capacity, SQLSMALLINT* length) {
    return Odbc().SQLGetDiagRecW(type, handle, record, state, native, message, capacity, length);
}
SQLRETURN SQLMoreResults(SQLHSTMT stmt) {
    return Odbc().SQLMoreResults(stmt);
}
SQLRETURN SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* columns) {
    return Odbc().SQLNumResultCols(stmt, columns);
}
SQLRETURN SQLRowCount(SQLHSTMT stmt, SQLLEN* rows) {
    return Odbc().SQLRowCount(stmt, rows);
}
SQLRETURN SQLSetConnectAttrW(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
    return Odbc().SQLSetConnectAttrW(dbc, attribute, value, length);
}
SQLRETURN SQLSetEnvAttr(SQLHENV env, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
    return Odbc().SQLSetEnvAttr(env, attribute, value, length);
}
SQLRETURN SQLSetStmtAttrW(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
    return Odbc().SQLSetStmtAttrW(stmt, attribute, value, length);
}

}  // extern "C"
