/*
 * Writes new incoming delivery notes into the notes dataset from a file's note elements and finds
 * existing ones by key. The constructor builds one record finder and two field writers, one for
 * the head and one for the rows, from the field definitions. ImportDocument appends a note, writes
 * its head, then appends, writes and posts each row, and finally posts the note and reads back its
 * number. ImportDocumentFromSupplier first writes the supplier's registered number into the head
 * and then takes the same path.
 */
#include "import/inkfs_import_helper.h"

#include "adk/adk_dataset.h"
#include "import/document_head.h"
#include "import/import_xml.h"
#include "import/key_helper_dm.h"
#include "import/key_text.h"

namespace tv {

namespace {

// The finder reads its search mode, index and SQL from these settings fields; the texts are the
// messages it raises or reports.
constexpr TFinderDef kFindDeliveryNote{
    .ModeField = "SEARCH_MODE",
    .CdxField = "SEARCH_CDX",
    .SqlField = "SEARCH_SQL",
    .NoModeText = "Ingen urvalsmetod har satts för att hitta dokumenten. Kontrollera inställningarna.",
    .EmptySqlText = "Inget SQL uttryck satt. Kontrollera inställningarna.",
    .DefaultOrder = asInkommandefoljesedelNr,
    .LowByteMode = true,
    .UnknownModeText = "Unimplemented searchmode for TImportInkFsHelper.Find: ",
    .SearchingText = "Söker efter dokument med nyckel:"};

// The rows of a note: text rows as an order's, texts never split.
// The note in the warnings of its head's texts, followed by its key.
inline constexpr std::string_view kNoteRecord = "Följesedel ";
constexpr TRowRules kNoteRows{.TextRowTitles = kOrderTextRowTitles, .SplitsText = false};

}  // namespace

// The mappings are declared before the writers, so they are built first and the writers receive
// finished mappings; the row writer writes into the rows dataset of the same notes.
TImportInkFsHelper::TImportInkFsHelper(const TDataSet& settings, TAdkDataSet& notes,
                                       TDataSet& fieldDefinitions, TADOQuery& query,
                                       TADOConnection* connection, IEventSink& events,
                                       const TKeyRegistry& articles, const TKeyHelperDM& keys)
    : fNotes(notes),
      fArticles(articles),
      fKeys(keys),
      fEvents(events),
      fFinder(kFindDeliveryNote, settings, notes, query, connection, events),
      fHeadMapping(TFieldMapping::For(fieldDefinitions, kDeliveryNoteHead)),
      fRowMapping(TFieldMapping::For(fieldDefinitions, "atInkFsRader")),
      fHeadWriter(fHeadMapping, notes, true),
      fRowWriter(fRowMapping, RowsOf(notes), kNoteRows) {}

std::string TImportInkFsHelper::Find(const std::string& key) {
    std::string number;
    // `number` starts empty and holds whatever the finder left in it.
    fFinder.Find(key, number);
    return number;
}

std::string TImportInkFsHelper::GetDocumentKey(const TXMLNode& head) {
    return Trim(head.Attribute("key"));
}

std::string TImportInkFsHelper::GetSupplierKey(const TXMLNode& head) {
    return Trim(head.Attribute("supplierkey"));
}

int TImportInkFsHelper::ImportDocumentFromSupplier(TXMLNode& document, const std::string& supplierkey) {
    // An unknown supplier key raises here, before any note is appended, so nothing is left
    // pending.
    const std::string supplier = fKeys.GetVismaValue(supplierkey, TKnownKey_Supplier);
    if (TXMLNode* head = ChildElement(document, kDeliveryNoteHead))
        ElementOf(*head, kDeliveryNoteSupplierNumber).SetText(supplier);
    return ImportDocument(document);
}

int TImportInkFsHelper::ImportDocument(TXMLNode& document) {
    int number = 0;
    try {
        GuardDocument(fNotes, [&] {
            fNotes.Append();
            if (TXMLNode* head = ChildElement(document, kDeliveryNoteHead)) {
                fHeadWriter.Write(*head);
                fHeadWriter.ReportUnstorableTexts(fEvents, std::string(kNoteRecord) + GetDocumentKey(*head));
            }
            TAdkDataSet& rows = RowsOf(fNotes);
            // The rows element is optional; without it the note is posted with its head alone.
            if (TXMLNode* fileRows = ChildElement(document, kRowsElement)) {
                ForEachItem(*fileRows, fEvents, [&](TXMLNode& row, int position) {
                    // Positions count comments too, so a stray text as the third child raises
                    // kInvalidRow followed by "2".
                    if (!IsElement(row))
                        throw EImportError(std::string(kInvalidRow) + std::to_string(position));
                    // The article is resolved and the row type read before rows.Append, so
                    // whatever these raise leaves no half-written row open.
                    ResolveRowArticle(row, fArticles);
                    const bool textRow = ReadRowType(row, false);
                    rows.Append();
                    fRowWriter.Write(row, textRow);
                    rows.Post();
                    return true;
                });
            }
            fNotes.Post();
            // The row is refreshed after Post, so the number read from field 0 is the one the
            // posted record holds.
            fNotes.RefreshAdkRow();
            number = fNotes.FieldByAdkIndex(0).AsInteger();
        });
    } catch (const std::exception& e) {
        // Every std::exception from inside, including a row's EImportError, reaches the caller
        // with kDeliveryNoteFailed in front of its message.
        throw EImportError(std::string(kDeliveryNoteFailed) + e.what());
    }
    return number;
}

}  // namespace tv
