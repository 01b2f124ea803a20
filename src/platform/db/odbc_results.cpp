/*
 * Turns a statement's result into a ResultSet. SQLDescribeColW describes each column, and
 * DescribeColumn maps its SQL type to a field type and a TReader. SQLFetch then walks every row,
 * and TCellReader reads each cell with SQLGetData into a Cell. Texts arrive as UTF-16 in pieces
 * and are kept as UTF-8, binary data is kept as bytes flagged as a blob, and dates and times
 * become TDateTime floats. A call that does not succeed is raised through the shared TFailures.
 */
#include "platform/db/odbc_results.h"

#include "platform/db/result_fields.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/date_time.h"

#include <algorithm>

namespace tv::db_detail {

namespace {

// SQLWCHARs read in one piece of a text, or bytes in one piece of binary data.
constexpr size_t kPiece = 4096;

// How a column's values are read.
enum class TReader { Integer, Bit, Double, Date, Time, Timestamp, Text, Binary };

// Pairs the field a column becomes with the reader its cells need; a Bit column, for example, is a
// Boolean field read into an Integer cell.
struct TColumn {
    TResultField field;
    TReader reader = TReader::Text;
};

// The SQL type decides both the field and the reader: decimals and numerics become Float read as
// double, types up to INTEGER become Integer and BIGINT becomes Largeint, all read as 64-bit
// integers.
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
            // A text keeps its declared size only from 1 to kLongestString. A column described as
            // 50 characters becomes a String of Size 50, while 9000 or a size of 0 gives a Memo,
            // which carries no size.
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

    // The cell is reset first, so a NULL or an unencodable date leaves its kind Null; fixed-size C
    // types pass a buffer length of 0, which ODBC ignores for them.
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
                // ODBC gives the fraction in billionths of a second, so 123456789 becomes 123
                // milliseconds.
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
        // A time of day comes with year 0 and keeps date 0, so only its fraction of a day is
        // stored; a date or time the encoders refuse returns with the cell still Null.
        if (year != 0 && !TryEncodeDate(year, month, day, date)) return;
        if (!TryEncodeTime(hour, minute, second, msec, time)) return;
        cell.kind = TValueView::Kind::Float;
        cell.number = ComposeDateTime(date, time);
    }

    // A text in pieces, as UTF-16 from the driver, which converts it from the server's encoding.
    void ReadText(SQLUSMALLINT column, Cell& cell) {
        std::u16string text;
        SQLWCHAR piece[kPiece];
        // Each SQLGetData call hands on the rest of the value: SQL_SUCCESS_WITH_INFO while more
        // remains, SQL_SUCCESS for the last piece, and SQL_NO_DATA once all of it has been read.
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(stmt_, column, SQL_C_WCHAR, piece, sizeof piece, &indicator);
            if (rc == SQL_NO_DATA) break;
            failures_.Check(rc, SQL_HANDLE_STMT, stmt_, "SQLGetData");
            if (indicator == SQL_NULL_DATA) return;
            // The driver ends each piece with a zero, so a piece holds at most kPiece - 1
            // characters, and the rest fits only when its byte count is below the buffer's size.
            // With 2-byte SQLWCHARs, a 5000-character text is read as 4095 characters, then 905.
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
            // Binary data has no terminating zero, so a remainder as large as the buffer still
            // fits and a partial piece fills it whole.
            const bool whole = indicator != SQL_NO_TOTAL && static_cast<size_t>(indicator) <= sizeof piece;
            bytes.append(piece, whole ? static_cast<size_t>(indicator) : sizeof piece);
            if (rc == SQL_SUCCESS) break;
        }
        // A blob is a Text cell with blob set; its text holds raw bytes, not UTF-8.
        cell.kind = TValueView::Kind::Text;
        cell.blob = true;
        cell.text = std::move(bytes);
    }

    SQLHSTMT stmt_;
    const TFailures& failures_;
};

}  // namespace

ResultSet ReadResult(SQLHSTMT stmt, SQLSMALLINT count, const TFailures& failures) {
    ResultSet result;
    result.hasColumns = true;
    std::vector<TReader> readers;
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count); ++c) {
        // A longer name is cut off, and nameLength can then report the full length, which the
        // clamp below keeps inside the buffer.
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, dataType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        failures.Check(SQLDescribeColW(stmt, c, name, static_cast<SQLSMALLINT>(std::size(name)), &nameLength,
                                       &dataType, &size, &digits, &nullable),
                       SQL_HANDLE_STMT, stmt, "SQLDescribeCol");
        TColumn column =
            DescribeColumn(FromWide(name, std::clamp<SQLSMALLINT>(nameLength, 0, 255)), dataType, size);
        result.names.push_back(column.field.column.Name);
        // ODBC gives no declaration here, so each column gets an empty one, which keeps
        // declaredTypes as long as names.
        result.declaredTypes.emplace_back();
        result.fields.push_back(std::move(column.field));
        readers.push_back(column.reader);
    }
    // Only the fields get unique names; names keeps the names as the driver gave them.
    MakeNamesUnique(result.fields);
    TCellReader reader(stmt, failures);
    for (;;) {
        const SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA) break;
        failures.Check(rc, SQL_HANDLE_STMT, stmt, "SQLFetch");
        // Each row starts as one Null cell per column, and Read fills them.
        std::vector<Cell>& row = result.rows.emplace_back(readers.size());
        // Cells are read from the first column up, the order in which SQLGetData may be called
        // across a row.
        for (size_t c = 0; c < readers.size(); ++c)
            reader.Read(static_cast<SQLUSMALLINT>(c + 1), readers[c], row[c]);
    }
    return result;
}

}  // namespace tv::db_detail
