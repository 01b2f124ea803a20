// The imports of purchase orders and supplier invoices, one row per kind driving one routine: each
// document's number is found (purchase orders by their key, else by their number element, else by
// their head's key; supplier invoices by their given number), its supplier key turned into the
// supplier's number, the kind's existence settings decide, and the head is written through the
// field mapping with its rows. An existing purchase order found by a key gets its number stored
// against the key. Supplier invoice rows that refer to a purchase order can get the purchase order
// row guessed. The written number goes into the imported items and onto the document element as
// "vismakey".

#include <optional>

#include "adk/adk_dataset.h"
#include "import/booking_row_guess.h"
#include "import/dm_import.h"
#include "import/document_head.h"
#include "import/document_rows.h"
#include "import/import_frame.h"
#include "import/import_messages.h"
#include "import/import_policies.h"
#include "import/import_xml.h"
#include "import/key_text.h"
#include "import/record_finder.h"
#include "import/record_write.h"
#include "import/rows_management.h"
#include "platform/data/data_set.h"
#include "platform/rtl/format.h"

namespace tv {

// What the purchase order and the supplier invoice import differ in.
struct TPurchaseKind {
    TImportFrame Frame;
    // The plain event item of each document, followed by its position from 1; the noun of the lines
    // about a document, followed by its position from 0; raised for an item that is no element.
    std::string_view ItemText;
    std::string_view Noun;
    // One document in the warning for one a setting skips ("Beställning").
    std::string_view Word;
    std::string_view UnreadableText;
    // The head element, which is also the head's mapping table, and the rows' mapping table.
    std::string_view Head;
    std::string_view RowsMapping;
    std::string_view SettingsTable;
    TImportDataSet DataSet = nullptr;
    std::string_view DataSetName;
    TAdkSortOrder NumberOrder = asIngen;
    // The document is found by the document element's "key" through this finder; without a key, and
    // for kinds without a finder, by the text of NumberElement; without that text either, by the
    // head's "key" through the finder.
    bool FindsByKey = false;
    TFinderDef Finder;
    std::string_view NumberElement;
    // A head without "supplierkey": reported after the noun and position, the document passed over
    // with the result false; otherwise the element is left as the file has it.
    bool SupplierRequired = false;
    std::string_view SupplierElement;
    std::string_view SupplierUnknownText;
    std::string_view ExistsSetting;
    std::string_view MissingSetting;
    std::string_view RowsManagementSetting;
    std::string_view IgnoreEmptyTextRowsSetting;  // empty: empty texts stay
    std::string_view GuessSetting;                // empty: no purchase order row guess
    std::string_view ArticleBasisSetting;
    // Raised by the existence settings' value 2, followed by RefusedDocument.
    std::string_view ExistsText;
    std::string_view MissingText;
    std::string_view WrittenText;  // level 4, followed by the written document's number
    // Head fields the kit reports as not writable are passed over.
    bool SkipsReadOnly = false;
};

namespace {

inline constexpr std::string_view kSupplierKeyMissing = " saknar supplierkey attribut";
inline constexpr std::string_view kSupplierKey = "supplierkey";
// A changed supplier invoice keeps its number: its given number is never written into it.
inline constexpr std::string_view kGivenNumber = "SUP_INV_HEAD_GIVEN_NUMBER";

// The rows of a purchase document: text rows as an order's, texts never split.
constexpr TRowRules kPurchaseRows{.TextRowTitles = kOrderTextRowTitles, .SplitsText = false};

constexpr TPurchaseKind kBookings{
    .Frame = {.Caption = "Importerar beställningar",
              .StepPicture = 5,
              .Container = "bests",
              .EmptyText = "Inga beställningar att importera",
              .Journaled = true},
    .ItemText = "Beställning - #",
    .Noun = "Beställning #",
    .Word = "Beställning",
    .UnreadableText = "Felaktigt XML format saknar huvud",
    .Head = "atBestallningar",
    .RowsMapping = "atBestallningrader",
    .SettingsTable = "CDSImportBestPrefs",
    .DataSet = &TImportDataSets::ADKBest,
    .DataSetName = "ADKBest",
    .NumberOrder = asBestallningNr,
    .FindsByKey = true,
    // FindBooking.
    .Finder = {.ModeField = "SEARCH_MODE",
               .CdxField = "SEARCH_CDX",
               .SqlField = "SEARCH_SQL",
               .NoModeText =
                   "Ingen urvalsmetod har satts för att hitta dokumenten. Kontrollera inställningarna.",
               .EmptySqlText = kNoSqlStatement,
               .DefaultOrder = asBestallningNr,
               .LowByteMode = true,
               .UnknownModeText = "Unimplemented searchmode for ImportBookingFindBooking: ",
               .SearchingText = "Söker efter dokument med nyckel:"},
    .NumberElement = "BOOKING_DOCUMENT_NUMBER",
    .SupplierElement = "BOOKING_SUPPLIER_NUMBER",
    .SupplierUnknownText = "Leverantörsnyckeln fanns ej i systemet",
    .ExistsSetting = "ON_BEST_EXIST",
    .MissingSetting = "ON_BEST_DOES_NOT_EXIST",
    .RowsManagementSetting = "BEST_ROWS_MANAGEMENT",
    .IgnoreEmptyTextRowsSetting = "IGNORE_EMPTY_TEXTROWS",
    .ExistsText = "Beställning existerar redan ",
    .MissingText = "Beställning existerar inte ",
    .WrittenText = "Skapade beställning : ",
};

// The refusals say "Order": stored texts and scripts may look for them as they are. The document's
// place in the file that follows says which kind it is.
constexpr TPurchaseKind kSupplierInvoices{
    .Frame = {.Caption = "Importerar leverantörsfaktura",
              .Container = "supplierinvoices",
              .EmptyText = "Inga leverantörsfakturor att importera",
              .ShowsStep = false,
              .Journaled = true},
    .ItemText = "Leverantörsfaktura - #",
    .Noun = "Leverantörsfaktura #",
    .Word = "Leverantörsfaktura",
    .UnreadableText = "Felaktigt XML format saknar kundinformation",
    .Head = "atLevFakturor",
    .RowsMapping = "atLevFakturaRader",
    .SettingsTable = "CDSImportSupplierInvoicePrefs",
    .DataSet = &TImportDataSets::ADKLevFakturor,
    .DataSetName = "ADKLevFakturor",
    .NumberOrder = asLevFakturaNr,
    .NumberElement = kGivenNumber,
    .SupplierRequired = true,
    .SupplierElement = "SUP_INV_HEAD_SUPPLIER_NUMBER",
    .SupplierUnknownText = "Nyckeln fanns ej i systemet",
    .ExistsSetting = "ON_SUPINVOICE_EXIST",
    .MissingSetting = "ON_SUPINVOICE_DOES_NOT_EXIST",
    .RowsManagementSetting = "SUPINVOICE_ROWS_MANAGEMENT",
    .GuessSetting = "ON_SUPINVOIC_GUESS_BESTROW",
    .ArticleBasisSetting = "ON_SUPINVOIC_ARTICLE_BASIS",
    .ExistsText = "Order existerar redan ",
    .MissingText = "Order existerar inte ",
    .WrittenText = "Skapade leverantörsfaktura : ",
    .SkipsReadOnly = true,
};

bool BooleanSetting(const TDataSet& settings, std::string_view field) {
    return !field.empty() && settings.FieldByName(field).AsBoolean();
}

// What a refusal says after its words ("Beställning existerar inte "): the number the document was
// looked for by (none where its key found nothing), its key in the file and its place there, as the
// check names a document: "[B-9] (Beställning nr 3 i filen)", "1 [1] (Beställning nr 2 i filen)".
std::string RefusedDocument(const std::string& number, const std::string& key, std::string_view noun,
                            int position) {
    std::string text = number;
    if (!key.empty()) text.append(text.empty() ? "" : " ").append("[").append(key).append("]");
    return text.append(text.empty() ? "" : " ").append(DocumentPlace(noun, position));
}

// The key a purchase document is known by: searched with the finder, and the key the number found
// is stored against, as the check registered it. A head's key may be any text the file gives its
// purchase order: one that cannot be a number of the search names none.
struct TPurchaseKey {
    std::string Search;
    std::string Registered;
    bool ByHead = false;
};

TPurchaseKey PurchaseKey(const TPurchaseKind& kind, const TXMLNode& document, const TXMLNode& head) {
    if (!kind.FindsByKey) return {};
    const std::string key = Trim(document.Attribute("key"));
    if (!key.empty() || !ChildText(head, kind.NumberElement).empty()) return {key, key};
    // The check registers the head's key as the file writes it; the search takes it trimmed.
    const std::string& headKey = head.Attribute("key");
    return {Trim(headKey), headKey, true};
}

}  // namespace

// What one call of a purchase document import works with: the kind's settings and datasets, its
// mappings read once, the finder and the row guess.
struct TPurchaseRun {
    TPurchaseRun(const TPurchaseKind& kind, const TDataSet& settings, TAdkDataSet& head,
                 TAdkDataSet* bookings, TDataSet& fieldDefinitions, TADOQuery& query,
                 TADOConnection* connection, IEventSink& events)
        : Head(head),
          Rows(RowsOf(head)),
          HeadMapping(TFieldMapping::For(fieldDefinitions, kind.Head)),
          RowMapping(TFieldMapping::For(fieldDefinitions, kind.RowsMapping)),
          HeadWriter(HeadMapping, head, kind.SkipsReadOnly),
          RowWriter(RowMapping, Rows, kPurchaseRows),
          FindBooking(kind.Finder, settings, head, query, connection, events),
          OnExist(ReadIntegerSetting(settings, kind.ExistsSetting)),
          OnMissing(ReadIntegerSetting(settings, kind.MissingSetting)),
          RowsManagement(ReadIntegerSetting(settings, kind.RowsManagementSetting)),
          IgnoreEmptyTextRows(BooleanSetting(settings, kind.IgnoreEmptyTextRowsSetting)) {
        if (BooleanSetting(settings, kind.GuessSetting) && bookings)
            Guess.emplace(*bookings, ReadIntegerSetting(settings, kind.ArticleBasisSetting), events);
    }

    int DocumentRows() const { return rows_management::DocumentRows(RowsManagement, Made); }

    TAdkDataSet& Head;
    TAdkDataSet& Rows;
    TFieldMapping HeadMapping;
    TFieldMapping RowMapping;
    TMappedFieldWriter HeadWriter;
    TDocumentRowWriter RowWriter;
    TRecordFinder FindBooking;
    const int OnExist;
    const int OnMissing;
    const int RowsManagement;
    const bool IgnoreEmptyTextRows;
    std::optional<TBookingRowGuess> Guess;
    // The document being written: its position in the container, and whether a killed run of the
    // file made it.
    int Position = 0;
    bool Made = false;
};

bool TDMImport::ImportBest() {
    return RunPurchaseImport(kBookings);
}

bool TDMImport::ImportSupplierInvoices() {
    return RunPurchaseImport(kSupplierInvoices);
}

bool TDMImport::RunPurchaseImport(const TPurchaseKind& kind) {
    bool everyDocument = true;
    const bool ran = RunImportFrame(kind.Frame, [&](TXMLNode& container) {
        const TDataSet& settings = fContext.SettingsTable(kind.SettingsTable);
        TAdkDataSet* bookings =
            kind.GuessSetting.empty() ? nullptr : &KitDataSet(&TImportDataSets::ADKBest, "ADKBest");
        TPurchaseRun run(kind, settings, KitDataSet(kind.DataSet, kind.DataSetName), bookings,
                         fContext.FieldDefinitions(), qArtikelUrval(), fContext.adminODBC, Events());
        ForEachCountedItem(container, Events(), [&](TXMLNode& document, int position) {
            Events().addEventItem(std::string(kind.ItemText) + std::to_string(position + 1), false);
            if (!IsElement(document)) throw EImportError(std::string(kind.UnreadableText));
            if (!ImportPurchaseDocument(kind, run, document, position)) everyDocument = false;
            return true;
        });
    });
    return ran && everyDocument;
}

bool TDMImport::ImportPurchaseDocument(const TPurchaseKind& kind, TPurchaseRun& run, TXMLNode& document,
                                       int position) {
    TXMLNode* head = ChildElement(document, kind.Head);
    if (!head) throw EImportError(Format(kHeadMissing, {kind.Noun, position, kind.Head}));
    const TPurchaseKey keys = PurchaseKey(kind, document, *head);
    const std::string& key = keys.Search;
    // A document a killed run of this file made is this run's: decided as that run decided it
    // (missing) and written again into the same document, whatever a search would find.
    const TImportJournal::TMadeBefore before = MadeBefore(kind.Frame.Container, position, run.Head);
    std::string number = before.Number;
    run.Position = position;
    run.Made = before.Made();
    if (number.empty()) {
        if (keys.ByHead)
            run.FindBooking.FindAnyKey(key, number);
        else if (!key.empty())
            run.FindBooking.Find(key, number);
        else
            number = ChildText(*head, kind.NumberElement);
    }
    if (!ResolveDocumentReference(*head, kSupplierKey, ValidSuppliers, kind.SupplierElement,
                                  kind.SupplierUnknownText) &&
        kind.SupplierRequired) {
        Events().reportError(
            std::string(kind.Noun) + std::to_string(position) + std::string(kSupplierKeyMissing), elError);
        return false;
    }

    // Read documents are dropped first: the dataset holds only the document being written.
    run.Head.EmptyDataSet();
    run.Head.SetAdkSortOrder(kind.NumberOrder);
    const bool exists = !number.empty() && run.Head.AdkNavFind(number, true, true);
    const bool found = exists && !run.Made;
    // Raises for a key the check did not register.
    if (found && !key.empty()) fKeyHelper.SetKnowVismaKeyValue(keys.Registered, number, TKnownKey_Booking);
    if (ApplyExistencePolicy(
            found ? run.OnExist : run.OnMissing, found ? kind.ExistsText : kind.MissingText,
            RefusedDocument(number, key, kind.Noun, position), Events(),
            {kind.Word, SkippedRecordName(key, number, position), found ? kRecordExists : kRecordMissing,
             found ? kind.ExistsSetting : kind.MissingSetting}) == TExistenceAction::Skip)
        return true;
    GuardDocument(run.Head, [&] { WritePurchaseDocument(kind, run, document, *head, number, exists); });
    return true;
}

void TDMImport::WritePurchaseDocument(const TPurchaseKind& kind, TPurchaseRun& run, TXMLNode& document,
                                      TXMLNode& head, const std::string& number, bool exists) {
    TAdkDataSet& dataSet = run.Head;
    // An existing document keeps its number: no element of the file moves the change onto another
    // document.
    const bool changing = exists && dataSet.FieldByAdkIndex(0).AsString() == number;
    if (changing)
        dataSet.Edit();
    else
        dataSet.Append();
    run.HeadWriter.ForEachMapped(head,
                                 [&](const TFieldMappingRow& row, TField& field, const TXMLNode& element) {
                                     if (changing && (row.Field == 0 || row.Element == kGivenNumber)) return;
                                     field.SetAsString(element.Text());
                                 });
    run.HeadWriter.ReportCutTexts(head, Events(),
                                  std::string(kind.ItemText) + std::to_string(run.Position + 1));

    if (exists && run.DocumentRows() == rows_management::kReplace) {
        DeleteDocumentRows(dataSet);
        dataSet.Post();
        dataSet.AdkNavFind(number, true, true);
        dataSet.Edit();
    }

    // An existing document's rows stay as they are with row management 0; otherwise the file's
    // rows are appended.
    TXMLNode* rows = ChildElement(document, kRowsElement);
    if (rows && !(exists && run.DocumentRows() == rows_management::kKeep)) {
        ForEachItem(*rows, Events(), [&](TXMLNode& row, int position) {
            if (!IsElement(row)) throw EImportError(std::string(kInvalidRow) + std::to_string(position));
            ResolveRowArticle(row, ValidArticleKeys);
            const bool textRow = ReadRowType(row, run.IgnoreEmptyTextRows);
            if (!textRow && run.Guess) run.Guess->Guess(row);
            run.Rows.Append();
            run.RowWriter.Write(row, textRow);
            run.Rows.Post();
            return true;
        });
    }

    dataSet.Post();
    ReportRoundedQuantities(dataSet, Events(), std::string(kind.ItemText) + std::to_string(run.Position + 1));
    const std::string written = ReadBackNumber(dataSet);
    if (!changing) RecordMade(kind.Frame.Container, run.Position, written, dataSet);
    AddImportedItem(written);
    Events().reportError(std::string(kind.WrittenText) + written, elResult);
    document.SetAttribute(kWrittenDocumentAttribute, written);
}

}  // namespace tv
