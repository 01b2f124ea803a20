/*
 * Runs a stored or given SQL query on the module's ADOArbitrarySQL and either writes its result
 * into the export document's custom element and saves it, or only measures how long opening it
 * takes. Export is the shared path: it looks the query text up by name in the settings table,
 * activates the document and connects. It then runs the query once, or once per list key, through
 * AppendResult, which opens the query, converts its rows through SQLResultToXML and SqlCellText,
 * and closes it, before saving under a free file name. The test methods share TimeQuery, which
 * likewise leaves the query closed and the connection dropped.
 */
#include "export/sql_export.h"

#include <chrono>

#include "export/export_messages.h"
#include "platform/data/field.h"
#include "platform/data/field_text.h"
#include "platform/db/ado_query.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/trim.h"
#include "platform/xml/xml_error.h"

namespace tv {
namespace {

// Column that FindQuery locates by the requested name; the kQueryText column of the same row holds
// the SQL that Export and TestSQL load.
constexpr std::string_view kQueryName = "SQL_QUERY_NAME";
constexpr std::string_view kQueryText = "SQL_QUERY";
constexpr std::string_view kQueriesTable = "CDSExportSQLPrefs";

// Two uppercase hexadecimal digits per byte, high nibble first, so the text is twice the input
// length: bytes 0x1F and 0xA0 give "1FA0".
std::string HexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    // Reading each byte as unsigned char keeps byte >> 4 within 0..15 for bytes above 0x7F, where
    // a signed char would give a negative index.
    for (const unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

}  // namespace

std::string SqlCellText(const TField& field) {
    const TValueView value = field.ValueView();
    // A null value ends here, before any type test, so a null blob or money field also yields an
    // empty string rather than hex digits or "0".
    if (value.IsNull()) return {};
    const TFieldType type = field.DataType();
    // Blob bytes go through HexText untrimmed; the hex output holds no blanks to trim.
    if (IsBlobType(type)) return HexText(value.text);
    if (type == TFieldType::ftCurrency) {
        const TFormatSettings& settings = field.DataSet()->FormatSettings();
        // Fixed format with precision 15 and the dataset's CurrencyDecimals, so with two currency
        // decimals 1234.5 is written with exactly two digits after the settings' decimal
        // separator.
        return FloatToStrF(value.number, TFloatFormat::ffFixed, 15, settings.CurrencyDecimals, settings);
    }
    // Text values are trimmed straight from the view; every other kind is first converted by
    // StorageToText and then trimmed.
    if (value.kind == TValueView::Kind::Text) return Trim(value.text);
    return Trim(StorageToText(field, value));
}

void TSqlExport::ExportSQL(const std::string& name, const std::string& fileName) {
    // A plain export: no list, so Export runs the query once.
    Export(name, fileName, nullptr, false);
}

void TSqlExport::ExportSQLFromList(const std::string& name, const std::string& fileName,
                                   const TStrings* items) {
    // fromList makes Export refuse a missing or empty list and bind each entry to the query's
    // first parameter.
    Export(name, fileName, items, true);
}

void TSqlExport::Export(const std::string& name, const std::string& fileName, const TStrings* items,
                        bool fromList) {
    IEventSink& events = fModule.Events();
    // Opens a nested event item; every return path, the early one below included, closes it with
    // CloseNestedEventItem.
    events.addEventItem(Format(kExportingSqlQuery, {name}), true);
    // A list run without entries is reported at info level and ends before the document is
    // activated or the database connected, so no file is written and end() is not needed.
    if (fromList && (!items || items->Count() == 0)) {
        events.reportError(kNoSqlSelection, elInfo);
        events.CloseNestedEventItem();
        return;
    }
    TADOQuery& query = fModule.ADOArbitrarySQL();
    TExportDocument& document = fModule.Document();
    // The query closed, the document inactive and the database disconnected, whatever happened.
    const auto end = [&] {
        query.Close();
        document.Deactivate();
        fModule.EndRun();
        fModule.Context().disconnectODBC();
    };
    try {
        // FindQuery runs first, so an unknown name throws before the document is touched; the
        // catch below still runs end().
        const TDataSet& prefs = FindQuery(name);
        document.Activate();
        document.createCustomXmlDocument();
        // The query is closed before its SQL text is replaced.
        query.Close();
        query.SQL().SetText(prefs.FieldByName(kQueryText).AsString());
        fModule.Context().connectODBC();
        if (fromList) {
            for (int i = 0; i < items->Count(); ++i) {
                // Each entry is bound to parameter 0 as text, and AppendResult reopens the query
                // with it, so each entry adds its own metadata and rows pair to the same document.
                query.Parameters().Items(0).SetValue(Variant::FromUtf8(items->Strings(i)));
                AppendResult(name);
            }
        } else {
            AppendResult(name);
        }
        // An empty fileName takes the generated name; FreeName is applied to either choice before
        // the file is written.
        const std::string file =
            fModule.FreeName(fileName.empty() ? fModule.generateSQLFileName() : fileName);
        events.reportError(std::string(kExportingSqlFile) + file, elInfo);
        Save(file);
        // end() runs here only after a successful save; if it throws, the catch reports that error
        // and calls end() a second time.
        end();
    } catch (const std::exception& e) {
        events.reportError(e.what(), elError);
        // A failure inside end() during error handling is reported and swallowed, so the nested
        // event item is still closed below.
        try {
            end();
        } catch (const std::exception& again) {
            events.reportError(again.what(), elError);
        }
    }
    events.CloseNestedEventItem();
}

TDataSet& TSqlExport::FindQuery(const std::string& name) {
    TDataSet& queries = fModule.Settings(kQueriesTable);
    // Locate moves the settings table's current row to the match; callers read FieldByName on the
    // returned dataset while it still stands on that row.
    if (!queries.Locate(kQueryName, Variant::FromUtf8(name)))
        throw Exception(Format(kNoQueryDefinition, {name}));
    return queries;
}

void TSqlExport::AppendResult(const std::string& queryName) {
    TADOQuery& query = fModule.ADOArbitrarySQL();
    query.Open();
    SQLResultToXML(fModule.Document(), queryName);
    query.Close();
}

void TSqlExport::SQLResultToXML(TExportDocument& document, const std::string& queryName) {
    TADOQuery& query = fModule.ADOArbitrarySQL();
    // The custom node exists only after createCustomXmlDocument; without it an EXMLDocError is
    // raised, which Export's catch reports.
    if (!document.NodeCustom) throw EXMLDocError(Format(kNoContainer, {"custom"}));
    TXMLNode& custom = *document.NodeCustom;
    TXMLNode* metadata = custom.AddChild("metadata");
    metadata->AddChild("queryname")->SetText(queryName);
    // numresult takes RecordCount as the query reports it, read before the rows are walked.
    metadata->AddChild("numresult")->SetText(IntToStr(query.RecordCount()));
    TXMLNode* rows = custom.AddChild("rows");
    // First rewinds the cursor, so every row is written even if the query had been moved.
    for (query.First(); !query.Eof(); query.Next()) {
        TXMLNode* row = rows->AddChild("row");
        for (int c = 0; c < query.FieldCount(); ++c) {
            const TField& field = query.Fields(c);
            row->AddChild(field.FieldName())->SetText(SqlCellText(field));
        }
    }
}

void TSqlExport::Save(const std::string& fileName) {
    try {
        // Any exception from making writes durable or from saving is rethrown as one Exception
        // naming the file and the original message, which Export reports at error level.
        fModule.MakeWritesDurable();
        fModule.Document().SaveNewFile(fileName);
    } catch (const std::exception& e) {
        throw Exception(Format(kCouldNotSaveFile, {fileName, e.what()}));
    }
}

void TSqlExport::TestSQL(const std::string& name, int& reccount, int& ms) {
    // The name is looked up before connecting, so an unknown name throws without opening the
    // connection.
    const std::string sql = FindQuery(name).FieldByName(kQueryText).AsString();
    fModule.Context().connectODBC();
    TimeQuery(sql, reccount, ms);
}

void TSqlExport::TestSQLText(const std::string& query, int& reccount, int& ms) {
    fModule.Context().connectODBC();
    TimeQuery(query, reccount, ms);
}

void TSqlExport::TimeQuery(const std::string& sql, int& reccount, int& ms) {
    TADOQuery& query = fModule.ADOArbitrarySQL();
    try {
        query.Close();
        query.SQL().SetText(sql);
        // Only Open is timed between the two steady_clock readings; RecordCount is read after the
        // second one and is not included.
        const auto start = std::chrono::steady_clock::now();
        query.Open();
        const auto opened = std::chrono::steady_clock::now();
        reccount = query.RecordCount();
        // duration_cast truncates, so an open of 12.9 ms is reported as 12.
        ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(opened - start).count());
    } catch (...) {
        query.Close();
        fModule.Context().disconnectODBC();
        throw;
    }
    query.Close();
    fModule.Context().disconnectODBC();
}

}  // namespace tv
