#include "platform/db/odbc_backend.h"

#include "platform/data/db_error.h"
#include "platform/db/connection_target.h"
#include "platform/db/result_fields.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace tv::db_detail {

namespace {

constexpr std::string_view kNoDiagnostics = "The ODBC driver failed in %s without a message";
constexpr std::string_view kQuestionMark =
    "The SQL text holds a \"?\", which the ODBC driver would take for a parameter of its own";
constexpr std::string_view kTransactionOpen = "A transaction is already open on the connection";
constexpr std::string_view kNoTransaction = "No transaction is open on the connection";
// A text parameter longer than this goes to the server as a long text.
constexpr size_t kLongestShortParameter = 4000;
// SQLWCHARs read in one piece of a text or bytes in one piece of binary data.
constexpr size_t kPiece = 4096;

using Wide = std::vector<SQLWCHAR>;

Wide ToWide(std::string_view utf8) {
    const std::u16string text = Utf8ToUtf16(utf8);
    return Wide(text.begin(), text.end());
}

std::string FromWide(const SQLWCHAR* text, size_t length) {
    return Utf16ToUtf8(std::u16string(text, text + length));
}

const TFormatSettings& Neutral() {
    static const TFormatSettings settings;
    return settings;
}

// The driver's messages about a handle, one after the other on one line.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    std::string text;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, record, state, &native, message,
                                          static_cast<SQLSMALLINT>(std::size(message)), &length)))
            break;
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

// The connection's password, which no message may show, and the handles' messages.
class TFailures {
public:
    explicit TFailures(std::string password) : password_(std::move(password)) {}

    [[noreturn]] void Raise(SQLSMALLINT type, SQLHANDLE handle, std::string_view call) const {
        const std::string text = handle ? Diagnostics(type, handle) : std::string();
        if (text.empty()) DatabaseError(kNoDiagnostics, {call});
        throw EDatabaseError(WithoutPassword(text, password_));
    }
    void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, std::string_view call) const {
        if (!SQL_SUCCEEDED(rc)) Raise(type, handle, call);
    }

private:
    std::string password_;
};

// ---------------------------------------------------------------- parameters

// One parameter marker's value, in the C form the driver reads it from.
struct TBoundValue {
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN columnSize = 1;
    SQLSMALLINT digits = 0;
    SQLLEN indicator = SQL_NULL_DATA;
    std::int64_t integer = 0;
    std::int32_t integer32 = 0;
    double number = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    Wide text = {0};

    SQLPOINTER Data() {
        switch (cType) {
            case SQL_C_SBIGINT:
                return &integer;
            case SQL_C_SLONG:
                return &integer32;
            case SQL_C_DOUBLE:
                return &number;
            case SQL_C_BIT:
                return &bit;
            case SQL_C_TYPE_TIMESTAMP:
                return &timestamp;
            default:
                return text.data();
        }
    }
    // The text's bytes, without the terminating zero that keeps an empty one a buffer.
    SQLLEN BufferLength() const {
        return cType == SQL_C_WCHAR ? static_cast<SQLLEN>((text.size() - 1) * sizeof(SQLWCHAR)) : 0;
    }
};

TBoundValue BoundValue(const TParameter& parameter) {
    TBoundValue b;
    const Variant& v = parameter.Value();
    if (v.IsEmpty() || v.IsNull()) return b;  // NULL, typed as a text the server converts
    switch (parameter.DataType()) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftLargeint:
            b.integer = v.AsInt64(&Neutral());
            if (parameter.DataType() != TFieldType::ftLargeint &&
                b.integer >= std::numeric_limits<std::int32_t>::min() &&
                b.integer <= std::numeric_limits<std::int32_t>::max()) {
                b.cType = SQL_C_SLONG;
                b.sqlType = SQL_INTEGER;
                b.integer32 = static_cast<std::int32_t>(b.integer);
                b.columnSize = 10;
            } else {
                b.cType = SQL_C_SBIGINT;
                b.sqlType = SQL_BIGINT;
                b.columnSize = 19;
            }
            b.indicator = 0;
            return b;
        case TFieldType::ftBoolean:
            b.cType = SQL_C_BIT;
            b.sqlType = SQL_BIT;
            b.bit = v.AsBoolean(&Neutral()) ? 1 : 0;
            b.indicator = 0;
            return b;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
            b.cType = SQL_C_DOUBLE;
            b.sqlType = SQL_DOUBLE;
            b.number = v.AsDouble(&Neutral());
            b.columnSize = 15;
            b.indicator = 0;
            return b;
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime: {
            int year, month, day, hour, minute, second, millisecond;
            const TDateTime value = v.AsDate(&Neutral());
            DecodeDate(value, year, month, day);
            DecodeTime(value, hour, minute, second, millisecond);
            b.cType = SQL_C_TYPE_TIMESTAMP;
            b.sqlType = SQL_TYPE_TIMESTAMP;
            b.timestamp = {static_cast<SQLSMALLINT>(year),
                           static_cast<SQLUSMALLINT>(month),
                           static_cast<SQLUSMALLINT>(day),
                           static_cast<SQLUSMALLINT>(hour),
                           static_cast<SQLUSMALLINT>(minute),
                           static_cast<SQLUSMALLINT>(second),
                           static_cast<SQLUINTEGER>(millisecond) * 1000000u};
            b.columnSize = 23;
            b.digits = 3;
            b.indicator = 0;
            return b;
        }
        default:
            b.text = ToWide(v.AsUtf8(&Neutral()));
            b.columnSize = std::max<SQLULEN>(b.text.size(), 1);
            if (b.text.size() > kLongestShortParameter) b.sqlType = SQL_WLONGVARCHAR;
            b.text.push_back(0);
            b.indicator = b.BufferLength();
            return b;
    }
}

// ---------------------------------------------------------------- results

// How a column's values are read.
enum class TReader { Integer, Bit, Double, Date, Time, Timestamp, Text, Binary };

struct TColumn {
    TResultField field;
    TReader reader = TReader::Text;
};

TColumn DescribeColumn(std::string name, SQLSMALLINT dataType, SQLULEN size) {
    TColumn c;
    c.field.column.Name = std::move(name);
    auto as = [&c](TFieldType type, TReader reader) {
        c.field.column.DataType = type;
        c.reader = reader;
    };
    switch (dataType) {
        case SQL_BIT:
            as(TFieldType::ftBoolean, TReader::Bit);
            break;
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
            as(TFieldType::ftInteger, TReader::Integer);
            break;
        case SQL_BIGINT:
            as(TFieldType::ftLargeint, TReader::Integer);
            break;
        case SQL_DECIMAL:
        case SQL_NUMERIC:
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            as(TFieldType::ftFloat, TReader::Double);
            break;
        case SQL_TYPE_DATE:
        case SQL_DATE:
            as(TFieldType::ftDate, TReader::Date);
            break;
        case SQL_TYPE_TIME:
        case SQL_TIME:
            as(TFieldType::ftTime, TReader::Time);
            break;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            as(TFieldType::ftDateTime, TReader::Timestamp);
            break;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            as(TFieldType::ftBlob, TReader::Binary);
            break;
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR:
            as(TFieldType::ftMemo, TReader::Text);
            break;
        default:  // texts, and whatever else the driver can give as one
            if (size == 0 || size > static_cast<SQLULEN>(kLongestString)) {
                as(TFieldType::ftMemo, TReader::Text);
            } else {
                as(TFieldType::ftString, TReader::Text);
                c.field.column.Size = static_cast<int>(size);
            }
            break;
    }
    return c;
}

class TCellReader {
public:
    TCellReader(SQLHSTMT stmt, const TFailures& failures) : stmt_(stmt), failures_(failures) {}

    void Read(SQLUSMALLINT column, TReader reader, Cell& cell) {
        cell = Cell{};
        SQLLEN indicator = 0;
        switch (reader) {
            case TReader::Integer:
                if (Get(column, SQL_C_SBIGINT, &cell.integer, 0, indicator))
                    cell.kind = TValueView::Kind::Integer;
                return;
            case TReader::Bit: {
                unsigned char bit = 0;
                if (!Get(column, SQL_C_BIT, &bit, 0, indicator)) return;
                cell.kind = TValueView::Kind::Integer;
                cell.integer = bit ? 1 : 0;
                return;
            }
            case TReader::Double:
                if (Get(column, SQL_C_DOUBLE, &cell.number, 0, indicator))
                    cell.kind = TValueView::Kind::Float;
                return;
            case TReader::Date: {
                SQL_DATE_STRUCT d{};
                if (Get(column, SQL_C_TYPE_DATE, &d, 0, indicator))
                    SetDate(cell, d.year, d.month, d.day, 0, 0, 0, 0);
                return;
            }
            case TReader::Time: {
                SQL_TIME_STRUCT t{};
                if (Get(column, SQL_C_TYPE_TIME, &t, 0, indicator))
                    SetDate(cell, 0, 0, 0, t.hour, t.minute, t.second, 0);
                return;
            }
            case TReader::Timestamp: {
                SQL_TIMESTAMP_STRUCT t{};
                if (Get(column, SQL_C_TYPE_TIMESTAMP, &t, 0, indicator))
                    SetDate(cell, t.year, t.month, t.day, t.hour, t.minute, t.second,
                            static_cast<int>(t.fraction / 1000000u));
                return;
            }
            case TReader::Text:
                ReadText(column, cell);
                return;
            case TReader::Binary:
                ReadBinary(column, cell);
                return;
        }
    }

private:
    // False for NULL.
    bool Get(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN length, SQLLEN& indicator) {
        const SQLRETURN rc = SQLGetData(stmt_, column, cType, target, length, &indicator);
        failures_.Check(rc, SQL_HANDLE_STMT, stmt_, "SQLGetData");
        return indicator != SQL_NULL_DATA;
    }

    // A date, a time of day (year 0) or both, as a TDateTime; a value outside its range is NULL.
    static void SetDate(Cell& cell, int year, int month, int day, int hour, int minute, int second,
                        int msec) {
        TDateTime date = 0, time = 0;
        if (year != 0 && !TryEncodeDate(year, month, day, date)) return;
        if (!TryEncodeTime(hour, minute, second, msec, time)) return;
        cell.kind = TValueView::Kind::Float;
        cell.number = ComposeDateTime(date, time);
    }

    // A text in pieces, as UTF-16 from the driver, which converts it from the server's encoding.
    void ReadText(SQLUSMALLINT column, Cell& cell) {
        std::u16string text;
        SQLWCHAR piece[kPiece];
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(stmt_, column, SQL_C_WCHAR, piece, sizeof piece, &indicator);
            if (rc == SQL_NO_DATA) break;
            failures_.Check(rc, SQL_HANDLE_STMT, stmt_, "SQLGetData");
            if (indicator == SQL_NULL_DATA) return;
            const bool whole = indicator != SQL_NO_TOTAL && static_cast<size_t>(indicator) < sizeof piece;
            const size_t got = whole ? static_cast<size_t>(indicator) / sizeof(SQLWCHAR) : kPiece - 1;
            text.append(piece, piece + got);
            if (rc == SQL_SUCCESS) break;
        }
        cell.kind = TValueView::Kind::Text;
        cell.text = Utf16ToUtf8(text);
    }

    void ReadBinary(SQLUSMALLINT column, Cell& cell) {
        std::string bytes;
        char piece[kPiece];
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(stmt_, column, SQL_C_BINARY, piece, sizeof piece, &indicator);
            if (rc == SQL_NO_DATA) break;
            failures_.Check(rc, SQL_HANDLE_STMT, stmt_, "SQLGetData");
            if (indicator == SQL_NULL_DATA) return;
            const bool whole = indicator != SQL_NO_TOTAL && static_cast<size_t>(indicator) <= sizeof piece;
            bytes.append(piece, whole ? static_cast<size_t>(indicator) : sizeof piece);
            if (rc == SQL_SUCCESS) break;
        }
        cell.kind = TValueView::Kind::Text;
        cell.blob = true;
        cell.text = std::move(bytes);
    }

    SQLHSTMT stmt_;
    const TFailures& failures_;
};

ResultSet ReadResult(SQLHSTMT stmt, SQLSMALLINT count, const TFailures& failures) {
    ResultSet result;
    result.hasColumns = true;
    std::vector<TReader> readers;
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count); ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, dataType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        failures.Check(SQLDescribeColW(stmt, c, name, static_cast<SQLSMALLINT>(std::size(name)), &nameLength,
                                       &dataType, &size, &digits, &nullable),
                       SQL_HANDLE_STMT, stmt, "SQLDescribeCol");
        TColumn column =
            DescribeColumn(FromWide(name, std::clamp<SQLSMALLINT>(nameLength, 0, 255)), dataType, size);
        result.names.push_back(column.field.column.Name);
        result.declaredTypes.emplace_back();
        result.fields.push_back(std::move(column.field));
        readers.push_back(column.reader);
    }
    MakeNamesUnique(result.fields);
    TCellReader reader(stmt, failures);
    for (;;) {
        const SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA) break;
        failures.Check(rc, SQL_HANDLE_STMT, stmt, "SQLFetch");
        std::vector<Cell>& row = result.rows.emplace_back(readers.size());
        for (size_t c = 0; c < readers.size(); ++c)
            reader.Read(static_cast<SQLUSMALLINT>(c + 1), readers[c], row[c]);
    }
    return result;
}

// ---------------------------------------------------------------- the connection

class TStatement {
public:
    TStatement(SQLHDBC dbc, const TFailures& failures) {
        failures.Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_), SQL_HANDLE_DBC, dbc, "SQLAllocHandle");
    }
    ~TStatement() { SQLFreeHandle(SQL_HANDLE_STMT, stmt_); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    SQLHSTMT get() const { return stmt_; }

private:
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

class TOdbcBackend final : public TDatabaseBackend {
public:
    explicit TOdbcBackend(std::string password) : failures_(std::move(password)) {}

    ~TOdbcBackend() override {
        if (connected_) {
            if (inTransaction_) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
            SQLDisconnect(dbc_);
        }
        if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    TOdbcBackend(const TOdbcBackend&) = delete;
    TOdbcBackend& operator=(const TOdbcBackend&) = delete;

    void Connect(const std::string& connectionString, int loginTimeoutSeconds) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
            failures_.Raise(SQL_HANDLE_ENV, nullptr, "SQLAllocHandle");
        failures_.Check(
            SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
            SQL_HANDLE_ENV, env_, "SQLSetEnvAttr");
        failures_.Check(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_), SQL_HANDLE_ENV, env_, "SQLAllocHandle");
        // A driver that cannot keep the time-out says so and connects without one.
        SQLSetConnectAttrW(
            dbc_, SQL_ATTR_LOGIN_TIMEOUT,
            reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(loginTimeoutSeconds, 0))), 0);
        Wide text = ToWide(connectionString);
        SQLSMALLINT written = 0;
        const SQLRETURN rc =
            SQLDriverConnectW(dbc_, nullptr, text.data(), static_cast<SQLSMALLINT>(text.size()), nullptr, 0,
                              &written, SQL_DRIVER_NOPROMPT);
        std::fill(text.begin(), text.end(), SQLWCHAR{0});  // it holds the password
        failures_.Check(rc, SQL_HANDLE_DBC, dbc_, "SQLDriverConnect");
        connected_ = true;
    }

    ResultSet Run(const TParsedSql& sql, const TParameters& parameters, int* changes) override {
        if (sql.questionMark) DatabaseError(kQuestionMark);
        TStatement statement(dbc_, failures_);
        const SQLHSTMT stmt = statement.get();
        // A driver that cannot stop a statement runs it without a time-out.
        SQLSetStmtAttrW(stmt, SQL_ATTR_QUERY_TIMEOUT,
                        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(commandTimeout_)), 0);
        std::vector<TBoundValue> bound;
        bound.reserve(sql.odbcOrder.size());
        for (size_t index : sql.odbcOrder)
            bound.push_back(BoundValue(parameters.Items(static_cast<int>(index))));
        for (size_t i = 0; i < bound.size(); ++i) {
            TBoundValue& b = bound[i];
            failures_.Check(
                SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, b.cType, b.sqlType,
                                 b.columnSize, b.digits, b.Data(), b.BufferLength(), &b.indicator),
                SQL_HANDLE_STMT, stmt, "SQLBindParameter");
        }
        Wide text = ToWide(sql.odbcText);
        SQLRETURN rc = SQLExecDirectW(stmt, text.data(), static_cast<SQLINTEGER>(text.size()));
        ResultSet result;
        int changed = 0;
        // Every result of the batch in turn: the last one with rows is kept, and the count of the
        // last statement.
        for (;;) {
            if (rc == SQL_NO_DATA) {
                changed = 0;  // a change that found no row
            } else {
                failures_.Check(rc, SQL_HANDLE_STMT, stmt, "SQLExecDirect");
                SQLSMALLINT columns = 0;
                failures_.Check(SQLNumResultCols(stmt, &columns), SQL_HANDLE_STMT, stmt, "SQLNumResultCols");
                if (columns > 0) {
                    result = ReadResult(stmt, columns, failures_);
                    changed = 0;
                } else {
                    SQLLEN rows = 0;
                    failures_.Check(SQLRowCount(stmt, &rows), SQL_HANDLE_STMT, stmt, "SQLRowCount");
                    changed = rows < 0 ? 0 : static_cast<int>(rows);
                }
            }
            rc = SQLMoreResults(stmt);
            if (rc == SQL_NO_DATA) break;
        }
        if (changes) *changes = changed;
        return result;
    }

    void BeginTrans() override {
        if (inTransaction_) DatabaseError(kTransactionOpen);
        SetAutoCommit(false);
        inTransaction_ = true;
    }
    void CommitTrans() override { EndTransaction(SQL_COMMIT); }
    void RollbackTrans() override { EndTransaction(SQL_ROLLBACK); }
    bool InTransaction() const override { return inTransaction_; }
    void SetCommandTimeout(int seconds) override { commandTimeout_ = std::max(seconds, 0); }

private:
    void SetAutoCommit(bool on) {
        const SQLULEN value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
        failures_.Check(SQLSetConnectAttrW(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), 0),
                        SQL_HANDLE_DBC, dbc_, "SQLSetConnectAttr");
    }
    void EndTransaction(SQLSMALLINT completion) {
        if (!inTransaction_) DatabaseError(kNoTransaction);
        failures_.Check(SQLEndTran(SQL_HANDLE_DBC, dbc_, completion), SQL_HANDLE_DBC, dbc_, "SQLEndTran");
        inTransaction_ = false;
        SetAutoCommit(true);
    }

    TFailures failures_;
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
    bool inTransaction_ = false;
    int commandTimeout_ = 0;
};

}  // namespace

std::unique_ptr<TDatabaseBackend> OpenOdbcDatabase(const std::string& connectionString,
                                                   std::string_view password, int loginTimeoutSeconds) {
    auto backend = std::make_unique<TOdbcBackend>(std::string(password));
    backend->Connect(connectionString, loginTimeoutSeconds);
    return backend;
}

}  // namespace tv::db_detail
