/*
 * Converts texts between UTF-8 and the driver's UTF-16. A failed ODBC call is raised as
 * EDatabaseError, built from the driver's diagnostic records for the handle and joined on one
 * line.
 */
#include "platform/db/odbc_support.h"

#include "platform/data/db_error.h"
#include "platform/db/connection_target.h"
#include "platform/db/db_messages.h"
#include "platform/rtl/codepage.h"

#include <algorithm>

namespace tv::db_detail {

namespace {

// The driver's messages about a handle, one after the other on one line.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    std::string text;
    // Records are numbered from 1, and the loop ends at the first call to SQLGetDiagRecW that does
    // not succeed, as after the last record.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, record, state, &native, message,
                                          static_cast<SQLSMALLINT>(std::size(message)), &length)))
            break;
        // length can exceed the buffer when a message was cut, so it is kept within the 1023
        // characters that fit before the terminating zero.
        std::string line = FromWide(message, std::min<size_t>(std::max<SQLSMALLINT>(length, 0), 1023));
        std::replace(line.begin(), line.end(), '\n', ' ');
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
            line.pop_back();
        if (line.empty()) continue;
        if (!text.empty()) text += ' ';
        text += line;
    }
    return text;
}

}  // namespace

Wide ToWide(std::string_view utf8) {
    const std::u16string text = Utf8ToUtf16(utf8);
    return Wide(text.begin(), text.end());
}

std::string FromWide(const SQLWCHAR* text, size_t length) {
    return Utf16ToUtf8(std::u16string(text, text + length));
}

void TFailures::Raise(SQLSMALLINT type, SQLHANDLE handle, std::string_view call) const {
    // Without a handle, or without any message, the error names the failing call through
    // kOdbcNoDiagnostics.
    const std::string text = handle ? Diagnostics(type, handle) : std::string();
    if (text.empty()) DatabaseError(kOdbcNoDiagnostics, {call});
    throw EDatabaseError(WithoutPassword(text, password_));
}

}  // namespace tv::db_detail
