// The register imports of customers, suppliers and articles, one row per kind driving one routine:
// each item of the kind's container is found in the business system (unless its option asks for a
// new record), decided by the kind's existence settings, written through the field mapping unless
// its option forbids it, and its number is stored with its key, added to the imported items and
// written into the loaded document.

#include <optional>

#include "adk/adk_dataset.h"
#include "import/article_steps.h"
#include "import/field_mapping.h"
#include "import/import_frame.h"
#include "import/import_messages.h"
#include "import/import_policies.h"
#include "import/import_xml.h"
#include "import/key_text.h"
#include "import/mapped_field_writer.h"
#include "import/record_write.h"
#include "import/register_kind.h"
#include "platform/rtl/format.h"

namespace tv {

namespace {

inline constexpr std::string_view kAdding = "Lägger till ";
inline constexpr std::string_view kNumberNotFound = "Hittade inte nyckel ";
inline constexpr int kIgnoreOrgNrField = 93;

// With FORCE_IGNORE_ORGNR 1 every written customer tells the business system to accept its
// organisation number as it stands.
void ForceIgnoreOrgNr(TRegisterStep& step) {
    if (ReadIntegerSetting(step.Run.Settings, "FORCE_IGNORE_ORGNR") == 1)
        step.Run.DataSet.FieldByAdkIndex(kIgnoreOrgNrField).SetAsBoolean(true);
}

constexpr TRegisterKind kCustomers{
    .Caption = "Importerar kunder",
    .Container = "customers",
    .NoContainerText = kNoCustomerContainer,
    .EmptyText = "Inga kunder att importera",
    .UnreadableText = kCustomerUnreadable,
    .WithoutKeyText = kCustomerWithoutKey,
    .EmptyKeyText = kCustomerKeyEmpty,
    .KeyUnknownText = kCustomerKeyUnknown,
    .ItemText = "Kund/nyckel : ",
    .Registry = &TDMImport::ValidCustomerKyes,
    .SettingsTable = "CDSImportCustomersPrefs",
    .DataSet = &TImportDataSets::AdkKunder,
    .DataSetName = "AdkKunder",
    .MappingTable = "atKunder",
    .Finder = {.ModeField = "SEARCH_CUSTOMER_MODE",
               .CdxField = "SEARCH_CUSTOMER_CDX",
               .SqlField = "SEARCH_CUSTOMER_SQL",
               .NoModeText = "Ingen urvalsmetod för att hitta kunder är satt. Kontrollera inställningarna",
               .EmptySqlText = kNoSqlStatement,
               .NumberColumn = "kundnr",
               .DefaultOrder = asKundnr},
    .ExistsSetting = "ON_CUSTOMER_EXISTS",
    .MissingSetting = "ON_CUSTOMER_DOES_NOT_EXIST",
    .ExistsText = "Kund existerar redan ",
    .MissingText = "Kund existerar inte ",
    .Word = "Kund",
    // A document naming it then fails: the customer is named where the reason lies.
    .NamesNoEditMissing = true,
    .NumberElement = "CUSTOMER_NUMBER",
    .NumberText = "VISMA Kundnr [",
    .NumberAttribute = "visma_customer_number",
    .AfterWriteFailedText = "Ett fel uppstod vid efterbehandling av XML: ",
    .WriteFailedText = "Fel vid uppläggning av kund: ",
    .WriteFailureEndsImport = true,
    .BeforePost = ForceIgnoreOrgNr,
};

// Suppliers have no existence policy: a found one is changed, a missing one created.
constexpr TRegisterKind kSuppliers{
    .Caption = "Importerar leverantörer",
    .Container = "suppliers",
    .NoContainerText = "Ingen leverantör i denna fil",
    .EmptyText = "Inga leverantörer att importera",
    .UnreadableText = "Felaktigt XML format saknar leverantörinformation",
    .WithoutKeyText = "Fanns ingen nyckel på denna leverantör, omöjligt scenario om ingen modifierat trädet",
    .KeyUnknownText = "Kunde inte hitta leverantör med nyckel [",
    .ItemText = "Leverantör : ",
    .Registry = &TDMImport::ValidSuppliers,
    .KnownKey = TKnownKey_Supplier,
    .SettingsTable = "CDSImportSuppliersPrefs",
    .DataSet = &TImportDataSets::ADKLeverantorer,
    .DataSetName = "ADKLeverantorer",
    .MappingTable = "atLeverantorer",
    .Finder = {.ModeField = "SEARCH_SUPPLIER_MODE",
               .CdxField = "SEARCH_SUPPLIER_CDX",
               .SqlField = "SEARCH_SUPPLIER_SQL",
               .NoModeText =
                   "Ingen urvalsmetod har satts för att söka leverantörer. Kontrollera inställningarna",
               .EmptyCdxText = "Inställningen för urval av leverantörer är inte satt",
               .EmptySqlText = "SQL Sökning av leverantörer aktiverad, men inget SQL uttryck satt!",
               .NumberColumn = "levnr",
               .DefaultOrder = asLevNr,
               .BindEveryParameter = true},
    .NoEditMissingText = "No supplier found and noedit",
    .NumberText = "VISMA Levnr [",
    .NumberAttribute = "visma_supplier_number",
};

// Articles: a compound key is split at ";" for the search by SQL; the inactive flag is applied
// apart from the mapping; the supplier's article number and the names in other languages follow
// the article (import/article_steps.h). A write failure skips the article, not the import.
constexpr TRegisterKind kArticles{
    .Caption = "Importerar artiklar",
    .StepPicture = 9,
    .Container = "articles",
    .NoContainerText = "Ingen artikel i denna fil",
    .EmptyText = "Inga artiklar att importera",
    .UnreadableText = "Felaktigt XML format saknar artikelinformation",
    .WithoutKeyText = "Fanns ingen nyckel på denna artikel, omöjligt scenario om ingen modifierat trädet",
    .KeyUnknownText = kArticleKeyUnknown,
    .Registry = &TDMImport::ValidArticleKeys,
    .SettingsTable = "CDSImportArticlesPrefs",
    .DataSet = &TImportDataSets::ADKArtiklar,
    .DataSetName = "ADKArtiklar",
    .MappingTable = "atArtiklar",
    .Finder = {.ModeField = "SEARCH_ARTICLE_MODE",
               .CdxField = "SEARCH_ARTICLE_CDX",
               .SqlField = "SEARCH_ARTICLE_SQL",
               .NoModeText =
                   "Ingen inställning har gjorts för sökmetod vid artikelimport. Kontrollera inställningarna",
               .EmptySqlText = kNoSqlStatement,
               .NumberColumn = "artnr",
               .DefaultOrder = asArtikelnr,
               .SplitKeyAt = ";"},
    .ExistsSetting = "ON_ARTICLE_EXIST",
    .MissingSetting = "ON_ARTICLE_DOES_NOT_EXIST",
    .ExistsText = "Artikel existerar redan ",
    .MissingText = "Artikel existerar inte ",
    .Word = "Artikel",
    .NumberElement = "ARTICLE_NUMBER",
    .NumberText = "VISMA Artikel [",
    .NumberAttribute = "vismakey",
    .PostFailedText = "Misslyckades spara produkt: ",
    .HeldBackElement = kArticleInactiveElement,
    .BeforePost = ApplyArticleInactive,
    .AfterPost = WriteSupplierArticleNumber,
    .AfterItem = ImportLanguagesOfArticle,
    .SkippedStillWrites = ArticleNamesStillWritten,
};

std::string Bracketed(std::string_view before, std::string_view text, std::string_view after) {
    std::string line(before);
    line.append(text).append(after);
    return line;
}

// Puts the kit dataset on the record to change, found again by the number stored with its key on
// the table's default order, or on a new record. Read records are dropped first: the dataset holds
// only the record being written, however many items the file has.
void OpenRecordForWrite(TAdkDataSet& dataSet, TAdkSortOrder order, const std::string& number,
                        IEventSink& events) {
    dataSet.EmptyDataSet();
    if (!number.empty()) {
        dataSet.SetAdkSortOrder(order);
        if (!dataSet.AdkNavFind(number, true, true))
            throw EImportError(std::string(kNumberNotFound) + number);
        dataSet.Edit();
    } else {
        dataSet.Append();
        events.reportError(kAdding, elExcessive);
    }
}

// Takes every element of that name out of the item; the text of the first, when there was one.
std::optional<std::string> TakeElement(TXMLNode& item, std::string_view name) {
    std::optional<std::string> text;
    while (TXMLNode* element = item.FindNode(name)) {
        if (!text) text = element->Text();
        item.RemoveChild(element);
    }
    return text;
}

}  // namespace

bool TDMImport::ImportCustomers() {
    return RunRegisterImport(kCustomers);
}

bool TDMImport::ImportSuppliers() {
    return RunRegisterImport(kSuppliers);
}

bool TDMImport::ImportArticles() {
    return RunRegisterImport(kArticles);
}

TAdkDataSet& TDMImport::KitDataSet(TImportDataSet member, std::string_view name) const {
    TAdkDataSet* dataSet = fContext.DataSets.*member;
    if (!dataSet) throw EImportError(std::string(kNoKitDataSet) + std::string(name));
    return *dataSet;
}

TKeyRecord& RegisteredItemKey(const TRegisterKind& kind, TKeyRegistry& registry, const TXMLNode& item,
                              std::string& key) {
    if (!IsElement(item)) throw EImportError(std::string(kind.UnreadableText));
    if (!item.HasAttribute("key")) throw EImportError(std::string(kind.WithoutKeyText));
    // Trimmed, as the check registered it, so that a key with blanks around it is found.
    key = Trim(item.Attribute("key"));
    if (key.empty() && !kind.EmptyKeyText.empty()) throw EImportError(std::string(kind.EmptyKeyText));
    TKeyRecord* record = registry.Locate(key);
    if (!record) throw EImportError(Bracketed(kind.KeyUnknownText, key, kKeyUnknownAfterKey));
    return *record;
}

bool TDMImport::RunImportFrame(const TImportFrame& frame, const std::function<void(TXMLNode&)>& walk) {
    IEventSink& events = Events();
    if (frame.ShowsStep) events.nextEvent(frame.Caption, frame.StepPicture);
    events.addEventItem(frame.Caption, true);
    bool result = true;
    try {
        TXMLNode* root = DocumentElement();
        if (!root && !frame.NoDocumentText.empty()) events.reportError(frame.NoDocumentText, elError);
        if (root) {
            TXMLNode* items = root->FindNode(frame.Container);
            if (!items) {
                if (!frame.NoContainerText.empty()) events.reportError(frame.NoContainerText, elInfo);
            } else if (!items->HasChildNodes()) {
                events.reportError(frame.EmptyText, elInfo);
            } else {
                events.setEventCount(CountedItems(*items, frame.GroupedItems));
                RunHoldingWrites(fContext, [&] {
                    std::optional<TImportJournal::TScope> journaled;
                    if (frame.Journaled) journaled.emplace(fJournal, fContext.holdWrites);
                    walk(*items);
                    if (journaled) journaled->End();
                });
            }
        }
    } catch (const std::exception& e) {
        events.reportError(e.what(), elError);
        result = false;
    }
    if (const std::optional<std::string> failure = fJournal.TakeUnreportedFailure()) {
        events.reportError(*failure, elError);
        result = false;
    }
    events.CloseNestedEventItem();
    return result;
}

bool TDMImport::RunRegisterImport(const TRegisterKind& kind, TRegisterItems importItems) {
    // The customers copied into the time-reporting database make no record of the company.
    return RunImportFrame({.Caption = kind.Caption,
                           .StepPicture = kind.StepPicture,
                           .Container = kind.Container,
                           .NoContainerText = kind.NoContainerText,
                           .EmptyText = kind.EmptyText,
                           .Journaled = importItems == &TDMImport::ImportRegisterItems},
                          [&](TXMLNode& items) { (this->*importItems)(kind, items); });
}

void TDMImport::ImportRegisterItems(const TRegisterKind& kind, TXMLNode& container) {
    const TDataSet& settings = fContext.SettingsTable(kind.SettingsTable);
    TAdkDataSet& dataSet = KitDataSet(kind.DataSet, kind.DataSetName);
    TKeyRegistry& registry = this->*kind.Registry;
    TRegisterRun run(settings, dataSet, TFieldMapping::For(fContext.FieldDefinitions(), kind.MappingTable),
                     kind.Finder, qArtikelUrval(), fContext.adminODBC, Events());
    std::string key;
    ForEachCountedItem(container, Events(), [&](TXMLNode& item, int position) {
        TKeyRecord& record = RegisteredItemKey(kind, registry, item, key);
        const std::string option = record.KEY_OPTION;
        // A record a killed run of this file made is this run's, whatever a search would find: it
        // is decided as the killed run decided it (missing) and changed, not made again. An item
        // changed since finds it as an existing record.
        const TImportJournal::TMadeBefore before = ResolveFromJournal(kind, dataSet, record, position);
        const bool made = before.Made();
        const bool found =
            before.Changed || (!made && option != kOptionAutoCreate && FindRegisterRecord(kind, run, key));
        if (!kind.ItemText.empty()) Events().addEventItem(std::string(kind.ItemText) + key, false);
        TRegisterStep step{*this, Events(), run, item, record};
        const std::string_view setting = found ? kind.ExistsSetting : kind.MissingSetting;
        // An existing record the setting skips may still get the parts the kind's own steps write.
        const std::string_view stillWritten =
            found && kind.SkippedStillWrites ? kind.SkippedStillWrites(item) : std::string_view();
        const bool skipped =
            !kind.ExistsSetting.empty() &&
            ApplyExistencePolicy(
                ReadIntegerSetting(settings, setting), found ? kind.ExistsText : kind.MissingText, key,
                Events(),
                {kind.Word, SkippedRecordName(key, "", 0), found ? kRecordExists : kRecordMissing, setting,
                 stillWritten.empty() ? kNotImported : kNotChanged, stillWritten}) == TExistenceAction::Skip;
        if (!skipped && option != kOptionNoEdit)
            WriteRegisterRecord(kind, step, key);
        else if (!skipped && !found && !kind.NoEditMissingText.empty())
            throw EImportError(std::string(kind.NoEditMissingText));
        else if (!skipped && !found && kind.NamesNoEditMissing)
            Events().reportError(Format(kNoEditMissing, {kind.Word, SkippedRecordName(key, "", 0)}),
                                 elWarning);
        if (kind.AfterItem) kind.AfterItem(step);
        return true;
    });
}

TImportJournal::TMadeBefore TDMImport::ResolveFromJournal(const TRegisterKind& kind, TAdkDataSet& dataSet,
                                                          TKeyRecord& record, int position) {
    TImportJournal::TMadeBefore made =
        MadeBefore(kind.Container, record.KEY_KEY_VALUE.str(), position, dataSet);
    if (made.Number.empty()) return made;
    record.KEY_VALUE_IN_VISMA = made.Number;
    if (kind.KnownKey) fKeyHelper.SetKnowVismaKeyValue(record.KEY_KEY_VALUE, made.Number, *kind.KnownKey);
    return made;
}

bool TDMImport::FindRegisterRecord(const TRegisterKind& kind, TRegisterRun& run, const std::string& key) {
    std::string number;
    if (!run.Finder.Find(key, number)) return false;
    SetValidKeyVismaValue(key, number, "", this->*kind.Registry);
    if (kind.KnownKey) fKeyHelper.SetKnowVismaKeyValue(key, number, *kind.KnownKey);
    return true;
}

void TDMImport::WriteRegisterRecord(const TRegisterKind& kind, TRegisterStep& step, const std::string& key) {
    TAdkDataSet& dataSet = step.Run.DataSet;
    TXMLNode& item = step.Item;
    TKeyRecord& record = step.Record;
    try {
        const bool changing = !record.KEY_VALUE_IN_VISMA.empty();
        OpenRecordForWrite(dataSet, kind.Finder.DefaultOrder, record.KEY_VALUE_IN_VISMA, Events());
        if (changing && !kind.NumberElement.empty()) {
            // A changed record keeps its number: the file's number element goes.
            while (TXMLNode* number = item.FindNode(kind.NumberElement)) item.RemoveChild(number);
        }
        if (!kind.HeldBackElement.empty()) step.HeldBack = TakeElement(item, kind.HeldBackElement);
        step.Run.Writer.Write(item, changing);
        try {
            if (kind.BeforePost) kind.BeforePost(step);
            dataSet.Post();
        } catch (const std::exception&) {
            if (!kind.PostFailedText.empty()) {
                CancelPending(dataSet);
                Events().reportError(std::string(kind.PostFailedText) + record.KEY_KEY_VALUE, elError);
            }
            throw;
        }
        step.Run.Writer.ReportUnstorableTexts(Events(), std::string(kind.ItemText) + key);
        const std::string number = ReadBackNumber(dataSet);
        if (!changing) RecordMade(kind.Container, record.KEY_KEY_VALUE.str(), number, dataSet);
        AddImportedItem(number);
        if (kind.KnownKey && !key.empty()) fKeyHelper.SetKnowVismaKeyValue(key, number, *kind.KnownKey);
        record.KEY_VALUE_IN_VISMA = number;
        Events().reportError(Bracketed(kind.NumberText, number, "]"), elResult);
        try {
            item.SetAttribute(kind.NumberAttribute, number);
        } catch (const std::exception& e) {
            if (kind.AfterWriteFailedText.empty()) throw;
            throw EImportError(std::string(kind.AfterWriteFailedText) + e.what());
        }
        step.Number = number;
        if (kind.AfterPost) kind.AfterPost(step);
    } catch (const std::exception& e) {
        Events().reportError(std::string(kind.WriteFailedText) + e.what(), elError);
        CancelPending(dataSet);
        if (kind.WriteFailureEndsImport) throw EImportError(e.what());
    }
}

}  // namespace tv
