#pragma once
// What the ODBC pieces of the ADO stand-in share: texts as the driver's UTF-16 and back, and the
// failures of a call raised with the driver's messages, from which the connection's password is
// kept out.

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>
#include <string_view>
#include <vector>

namespace tv::db_detail {

using Wide = std::vector<SQLWCHAR>;

Wide ToWide(std::string_view utf8);
std::string FromWide(const SQLWCHAR* text, size_t length);

class TFailures {
public:
    explicit TFailures(std::string password) : password_(std::move(password)) {}

    // EDatabaseError with the driver's messages about the handle, on one line; `call` names the
    // function that failed when the driver says nothing.
    [[noreturn]] void Raise(SQLSMALLINT type, SQLHANDLE handle, std::string_view call) const;
    void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, std::string_view call) const {
        if (!SQL_SUCCEEDED(rc)) Raise(type, handle, call);
    }

private:
    std::string password_;
};

}  // namespace tv::db_detail
