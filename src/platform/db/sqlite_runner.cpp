/*
 * Runs a parsed SQL text on one SQLite connection, one statement at a time, until the text is used
 * up. Statement compiles the next statement, moves the shared tail pointer past it and finalizes
 * it when it goes out of scope. Bind turns each named parameter's value into an SQLite integer,
 * real, text or NULL according to the parameter's declared field type. ReadRow copies each column
 * of the current row into a Cell. RunStatements returns the column names, declared types and rows
 * of the last statement that has columns, and reports the change count of the last statement.
 */
#include "platform/db/sqlite_runner.h"

#include "platform/data/db_error.h"
#include "platform/db/db_messages.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/format_settings.h"

#include <sqlite3.h>

namespace tv::db_detail {

namespace {

// Date, time and date-time parameters are bound as text in this layout.
constexpr std::string_view kParameterDateFormat = "yyyy-mm-dd hh:nn:ss";

// One default-constructed settings object, built at first use, serves every conversion of a
// parameter value.
const TFormatSettings& Neutral() {
    static const TFormatSettings settings;
    return settings;
}

class Statement {
public:
    // The prepare call reads from tail up to end and moves tail past the statement it compiled. If
    // what remains is only blanks or a comment, stmt_ stays null and tail reaches end.
    Statement(sqlite3* db, const char*& tail, const char* end) : db_(db) {
        if (sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &stmt_, &tail) != SQLITE_OK)
            RaiseSqliteError(db);
    }
    // Finalizing a null statement does nothing, so an empty statement needs no special case.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the string may be a temporary, such as
    // the date text built in Bind.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void Bind(sqlite3_stmt* stmt, int index, const TParameter& parameter) {
    const Variant& v = parameter.Value();
    // An empty or null value binds NULL whatever the parameter's declared type.
    if (v.IsEmpty() || v.IsNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (parameter.DataType()) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftLargeint:
            sqlite3_bind_int64(stmt, index, v.AsInt64(&Neutral()));
            break;
        case TFieldType::ftBoolean:
            // Booleans are stored as the integers 1 and 0.
            sqlite3_bind_int64(stmt, index, v.AsBoolean(&Neutral()) ? 1 : 0);
            break;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
            sqlite3_bind_double(stmt, index, v.AsDouble(&Neutral()));
            break;
        case TFieldType::ftDate:
        case TFieldType::ftTime:
        case TFieldType::ftDateTime:
            // The company database keeps date-times as this text, which sorts and compares.
            BindText(stmt, index, FormatDateTime(kParameterDateFormat, v.AsDate(&Neutral()), Neutral()));
            break;
        // Strings, and any type not listed above, are bound as UTF-8 text.
        default:
            BindText(stmt, index, v.AsUtf8(&Neutral()));
            break;
    }
}

void ReadRow(sqlite3_stmt* stmt, int columns, std::vector<Cell>& row) {
    row.resize(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        Cell& cell = row[static_cast<size_t>(c)];
        switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                cell.kind = TValueView::Kind::Integer;
                cell.integer = sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                cell.kind = TValueView::Kind::Float;
                cell.number = sqlite3_column_double(stmt, c);
                break;
            case SQLITE_NULL:
                cell.kind = TValueView::Kind::Null;
                break;
            // This branch handles text and blobs. The pointer is fetched before the byte count,
            // because SQLite gives the size of the value in its converted form. A null pointer, as
            // for a zero-length value, becomes an empty string.
            default: {
                cell.blob = sqlite3_column_type(stmt, c) == SQLITE_BLOB;
                const void* data = cell.blob ? sqlite3_column_blob(stmt, c) : sqlite3_column_text(stmt, c);
                const int bytes = sqlite3_column_bytes(stmt, c);
                cell.kind = TValueView::Kind::Text;
                cell.text.assign(static_cast<const char*>(data ? data : ""),
                                 data ? static_cast<size_t>(bytes) : 0);
                break;
            }
        }
    }
}

}  // namespace

void RaiseSqliteError(sqlite3* db) {
    throw EDatabaseError(sqlite3_errmsg(db));
}

ResultSet RunStatements(sqlite3* db, const TParsedSql& sql, const TParameters& parameters, int* changes) {
    // A non-empty foreignParameter raises before any statement runs.
    if (!sql.foreignParameter.empty()) DatabaseError(kForeignParameter, {sql.foreignParameter});
    ResultSet result;
    const char* tail = sql.text.data();
    const char* end = sql.text.data() + sql.text.size();
    int changed = 0;
    while (tail < end) {
        Statement statement(db, tail, end);
        // The tail has already reached the end here, so the loop stops.
        if (!statement) continue;  // blanks or a comment after the last statement
        sqlite3_stmt* stmt = statement.get();
        const int count = sqlite3_bind_parameter_count(stmt);
        // SQLite counts parameters from 1. Parameter i takes item i-1, so the items must follow
        // SQLite's numbering. A parameter with no name, such as a bare "?", is left unbound.
        for (int i = 1; i <= count; ++i)
            if (sqlite3_bind_parameter_name(stmt, i)) Bind(stmt, i, parameters.Items(i - 1));
        const int columns = sqlite3_column_count(stmt);
        if (columns > 0) {
            // A later statement with columns replaces the result of an earlier one. Statements
            // without columns leave the result as it was.
            result = ResultSet{};
            result.hasColumns = true;
            for (int c = 0; c < columns; ++c) {
                const char* name = sqlite3_column_name(stmt, c);
                const char* declared = sqlite3_column_decltype(stmt, c);
                result.names.emplace_back(name ? name : "");
                result.declaredTypes.emplace_back(declared ? declared : "");
            }
        }
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            // Any code other than a row or done raises, for example SQLITE_BUSY once the busy
            // timeout has passed. The Statement's destructor still finalizes the statement.
            if (rc != SQLITE_ROW) RaiseSqliteError(db);
            if (columns > 0) {
                result.rows.emplace_back();
                ReadRow(stmt, columns, result.rows.back());
            }
        }
        // A read-only statement counts as 0, because sqlite3_changes still holds the count of the
        // last write. Each statement overwrites changed, so only the last one is reported.
        changed = sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes(db);
    }
    if (changes) *changes = changed;
    return result;
}

}  // namespace tv::db_detail
