/*
 * Looks up the record an import key stands for, in one of two ways chosen by an integer mode in
 * the import kind's settings table. Mode 0 does an exact find in the kit dataset on the sort order
 * another setting names. Other modes run the kind's SQL statement with the key bound to its
 * parameters. TFinderDef carries what differs per kind, and the finder keeps references to the
 * settings, dataset, query and event sink, which must outlive it. Find and FindAnyKey both go
 * through Search, and every setting error names the setting and, through ImportSettingsPage, its
 * settings page.
 */
#include "import/record_finder.h"

#include <utility>
#include <vector>

#include "adk/adk_dataset.h"
#include "core/event_sink.h"
#include "import/import_policies.h"
#include "import/import_xml.h"
#include "import/key_helper_dm.h"
#include "import/key_text.h"
#include "platform/data/field.h"
#include "platform/db/ado_query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"

namespace tv {

namespace {

// The parts of `key` between the separators, empty ones included ("a;;b" has three).
std::vector<std::string> SplitKey(std::string_view key, std::string_view separator) {
    // Example: key "a;b" with ";" finds 1, keeps "a" and moves start to 2; the next find gives
    // npos and substr(2, npos - 2) takes the rest, "b". An empty key yields one empty part.
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t end = key.find(separator, start);
        parts.emplace_back(key.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + separator.size();
    }
}

// Each parameter gets the text of the item's first element of its name, as the file wrote it.
void BindElements(TParameters& parameters, const TXMLNode* item) {
    // Every parameter must find an element, and the first one without raises, so a null item fails
    // as soon as the statement has any parameter. With no parameters nothing raises.
    for (int i = 0; i < parameters.Count(); ++i) {
        TParameter& parameter = parameters.Items(i);
        const TXMLNode* element = item ? ChildElement(*item, parameter.Name()) : nullptr;
        if (!element) throw EImportError(std::string(kNoElementForParameter) + parameter.Name());
        parameter.SetValue(Variant::FromUtf8(element->Text()));
    }
}

// The settings page of each import kind's settings table, named with a search setting that cannot
// be used, so that the operator knows where to set it.
constexpr std::pair<std::string_view, std::string_view> kSettingsPages[] = {
    {"CDSImportAgreementPrefs", "Import - Avtal"},
    {"CDSImportArticlesPrefs", "Import - Artiklar"},
    {"CDSImportBestPrefs", "Import - Beställning"},
    {"CDSImportCustomersPrefs", "Import - Kunder"},
    {"CDSImportSuppliersPrefs", "Import - Leverantörer"},
    {"CDSImportOffersPrefs", "Import - Offert"},
    {"CDSImportOrderPrefs", "Import - Order"},
    {"CDSImportInvoicesPrefs", "Import - Fakturor"},
    {"CDSImportCustomerPaymentsPrefs", "Import - Kundinbetalningar"},
    {"CDSImportContacts", "Import - Kontakter"},
    {"CDSImportManualDeliveryIn", "Import - Manuella inleveranser"},
    {"CDSImportManualDeliveryOut", "Import - Manuella utleveranser"},
    {"CDSImportInkFS", "Import - Följesedel"},
};

// Whether the key of the dataset's sort order can hold `key`: text where it holds numbers cannot.
bool KeyFits(const TAdkDataSet& data, const std::string& key) {
    // A negative index means the order has no key field, so nothing can rule the key out.
    const int keyField = data.AdkKeyField();
    if (keyField < 0) return true;
    double value = 0;
    // Only a float key is tested: "A12" fails TryStrToFloat under the dataset's format settings
    // and does not fit, while "12" does.
    return data.FieldByAdkIndex(keyField).DataType() != TFieldType::ftFloat ||
           TryStrToFloat(key, value, data.FormatSettings());
}

}  // namespace

std::string_view ImportSettingsPage(std::string_view settingsTable) {
    // An exact, case-sensitive match on the table name; the first matching entry gives the page.
    for (const auto& [table, page] : kSettingsPages)
        if (table == settingsTable) return page;
    return {};
}

std::string SearchSettingHint(const TDataSet& settings, std::string_view field) {
    const std::string_view page = ImportSettingsPage(settings.Name());
    // For example, a field of "CDSImportContacts" gets the hint with the page "Import -
    // Kontakter"; an unlisted table gets only the field.
    return page.empty() ? Format(kSettingHint, {field}) : Format(kSettingOnPageHint, {field, page});
}

TRecordFinder::TRecordFinder(const TFinderDef& def, const TDataSet& settings, TAdkDataSet& dataSet,
                             TADOQuery& query, TADOConnection* connection, IEventSink& events)
    : fDef(def),
      fSettings(settings),
      fDataSet(dataSet),
      fQuery(query),
      fConnection(connection),
      fEvents(events) {}

bool TRecordFinder::Find(const std::string& key, std::string& number, const TXMLNode* item) {
    return Search(key, number, item, false);
}

bool TRecordFinder::FindAnyKey(const std::string& key, std::string& number) {
    return Search(key, number, nullptr, true);
}

bool TRecordFinder::Search(const std::string& key, std::string& number, const TXMLNode* item, bool anyKey) {
    int mode = 0;
    try {
        // Any failure to read the mode becomes an import error carrying the kind's text and the
        // setting hint.
        mode = ReadIntegerSetting(fSettings, fDef.ModeField);
    } catch (const std::exception&) {
        throw EImportError(std::string(fDef.NoModeText) + SearchSettingHint(fSettings, fDef.ModeField));
    }
    // Example: a stored 257 reads as 1 and searches by SQL.
    if (fDef.LowByteMode) mode &= 0xFF;
    // This check comes before the empty-key return, so a bad mode raises even for an empty key.
    if (!fDef.UnknownModeText.empty() && mode != 0 && mode != 1)
        throw EImportError(std::string(fDef.UnknownModeText) + std::to_string(mode));
    // An empty key names no record; a find with it would match whatever record comes first.
    if (key.empty()) return false;
    // Without UnknownModeText, any non-zero mode, 2 included, goes to the SQL search.
    return mode == 0 ? FindByIndex(key, number, anyKey) : FindBySql(key, number, item);
}

int TRecordFinder::SortOrderSetting() const {
    // The hint is formatted only for a failure: the setting is read for every record found.
    const auto hint = [this] { return SearchSettingHint(fSettings, fDef.CdxField); };
    // With EmptyCdxText set, an empty setting raises it before any conversion is tried.
    if (!fDef.EmptyCdxText.empty() && ReadTextSetting(fSettings, fDef.CdxField).empty())
        throw EImportError(std::string(fDef.EmptyCdxText) + hint());
    try {
        return ReadRequiredIntegerSetting(fSettings, fDef.CdxField);
    } catch (const EConvertError& e) {
        // Without UnreadableCdxText, a conversion error is rethrown as a new EConvertError with
        // the hint appended, and other exceptions pass on unchanged.
        if (fDef.UnreadableCdxText.empty()) throw EConvertError(e.what() + hint());
        throw EImportError(std::string(fDef.UnreadableCdxText) + hint());
    } catch (const std::exception&) {
        if (fDef.UnreadableCdxText.empty()) throw;
        throw EImportError(std::string(fDef.UnreadableCdxText) + hint());
    }
}

bool TRecordFinder::FindByIndex(const std::string& key, std::string& number, bool anyKey) {
    bool found = false;
    try {
        // The sort order is set back to DefaultOrder both after a search and on any exception, so
        // later code always sees the dataset in its default order.
        const int order = SortOrderSetting();
        // Stored sort orders are ordinals of which only the low byte counts.
        fDataSet.SetAdkSortOrder(static_cast<TAdkSortOrder>(order & 0xFF));
        // With anyKey, a key that does not fit is never passed to AdkNavFind, so it counts as not
        // found instead of raising the conversion error.
        found = (!anyKey || KeyFits(fDataSet, key)) && fDataSet.AdkNavFind(key, true, true);
        // The field with kit index 0 gives the record's number.
        if (found) number = fDataSet.FieldByAdkIndex(0).AsString();
    } catch (...) {
        fDataSet.SetAdkSortOrder(fDef.DefaultOrder);
        throw;
    }
    fDataSet.SetAdkSortOrder(fDef.DefaultOrder);
    return found;
}

bool TRecordFinder::FindBySql(const std::string& key, std::string& number, const TXMLNode* item) {
    const std::string statement = Trim(ReadTextSetting(fSettings, fDef.SqlField));
    if (statement.empty())
        throw EImportError(std::string(fDef.EmptySqlText) + SearchSettingHint(fSettings, fDef.SqlField));
    bool found = false;
    try {
        fQuery.Close();
        // The SQL text is compared with a trailing CRLF appended, so an unchanged statement is not
        // set again for each key.
        if (fQuery.SQL().Text() != statement + "\r\n") fQuery.SQL().SetText(statement);
        TParameters& parameters = fQuery.Parameters();
        // Parameters are cleared first, so a parameter this binding leaves unset keeps no value
        // from the previous key.
        for (int i = 0; i < parameters.Count(); ++i)
            parameters.Items(i).SetValue(Variant());  // no value kept
        if (!fDef.SplitKeyAt.empty()) {
            const std::vector<std::string> parts = SplitKey(key, fDef.SplitKeyAt);
            // Example: "a;b" with three parameters binds the first two and leaves the third
            // cleared; four parts with two parameters drop the last two.
            const int bound = std::min(parameters.Count(), static_cast<int>(parts.size()));
            for (int i = 0; i < bound; ++i) parameters.Items(i).SetValue(Variant::FromUtf8(parts[i]));
        } else if (fDef.BindElementsByName) {
            BindElements(parameters, item);
        } else {
            // Only this path trims the key. By default only the first parameter is bound, and a
            // statement without parameters binds none.
            const int bound = fDef.BindEveryParameter ? parameters.Count() : std::min(parameters.Count(), 1);
            const Variant value = Variant::FromUtf8(Trim(key));
            for (int i = 0; i < bound; ++i) parameters.Items(i).SetValue(value);
        }
        fQuery.SetConnection(fConnection);
        if (!fDef.SearchingText.empty())
            fEvents.reportError(std::string(fDef.SearchingText) + key + std::string(fDef.SearchingTextAfter),
                                elExcessive);
        fQuery.Open();
        // Only the first row is read; Eof right after Open means the statement returned no rows.
        found = !fQuery.Eof();
        if (found)
            number =
                Trim((fDef.NumberColumn.empty() ? fQuery.Fields(0) : fQuery.FieldByName(fDef.NumberColumn))
                         .AsString());
    } catch (const EImportError&) {
        // A parameter the item cannot fill is a fault of the file, not of the statement: it ends
        // the import.
        fQuery.Close();
        // The query is closed before the import error is rethrown.
        throw;
    } catch (const std::exception& e) {
        // Any other failure of the statement is reported at error level and counted as not found,
        // so the import goes on.
        fEvents.reportError(e.what(), elError);
        found = false;
    }
    // Closing on both normal paths leaves the query closed between searches.
    fQuery.Close();
    return found;
}

}  // namespace tv
