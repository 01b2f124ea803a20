/*
 * Runs the data module's export jobs. Each kind of export is a constant TExportKind giving its
 * caption, selection table, selection kind, writer and event texts, and each public Export method
 * passes one to Run with a way of filling its selection. Run opens an event item and, while
 * holding writes, completes a run a kill left unfinished, makes the selection afresh, fills it
 * through Fill, posts it unless the writer takes standing customers, and then writes. A failure
 * derived from std::exception becomes an error event before the item is closed. ExportInvoices
 * stores its next start value with the written files; GetDocumentsBySQL and GetByTimeStamp collect
 * document keys.
 */
#include "export/dm_export.h"

#include "platform/data/field.h"
#include "platform/db/ado_query.h"
#include "platform/rtl/format.h"

namespace tv {
namespace {

// No selection and no writer: ExportAccountPlan gives Run its own write step, which receives a
// null selection.
constexpr TExportKind kAccountPlan{.Caption = "Exporterar kontoplan"};
// No writer and no empty-list text: the article runs give their own write step, and a list that
// fills nothing still goes on to the writer.
constexpr TExportKind kArticles{.Caption = "Exporterar artiklar",
                                .Selection = &TSelectionTables::CDSArtikelUrval,
                                .SelectionKind = TSelectionKind::Articles};
constexpr TExportKind kBest{.Caption = "Exporterar beställningar",
                            .Selection = &TSelectionTables::CDSBestUrval,
                            .SelectionKind = TSelectionKind::Best,
                            .Writer = &IExportWriters::ExportBest,
                            .EmptyListText = "Inga beställningar kan exporteras"};
constexpr TExportKind kContacts{.Caption = "Exporterar kontakter",
                                .Selection = &TSelectionTables::CDSKontaktUrval,
                                .SelectionKind = TSelectionKind::Contacts,
                                .Writer = &IExportWriters::ExportContacts};
constexpr TExportKind kCustomers{.Caption = "Exporterar kunder",
                                 .Selection = &TSelectionTables::CDSKundUrval,
                                 .SelectionKind = TSelectionKind::Customers,
                                 .Writer = &IExportWriters::ExportCustomers,
                                 .EmptyListText = "Inga kunder att exportera"};
constexpr TExportKind kInvoices{.Caption = "Exporterar fakturor",
                                .Selection = &TSelectionTables::CDSFakturaUrval,
                                .SelectionKind = TSelectionKind::Invoices,
                                .Writer = &IExportWriters::ExportInvoices,
                                .EmptyListText = "Inga fakturor att exportera"};
constexpr TExportKind kOffers{.Caption = "Exporterar offerter",
                              .Selection = &TSelectionTables::CDSOffertUrval,
                              .SelectionKind = TSelectionKind::Offers,
                              .Writer = &IExportWriters::ExportOffers,
                              .EmptyListText = "Inga offerter att exportera",
                              .FetchingText = kFetchingOffers,
                              .FetchingStepPicture = kOfferStepPicture};
constexpr TExportKind kOrders{.Caption = "Exporterar order",
                              .Selection = &TSelectionTables::CDSOrderUrval,
                              .SelectionKind = TSelectionKind::Orders,
                              .Writer = &IExportWriters::ExportOrders,
                              .EmptyListText = "Inga order att exportera",
                              .FetchingText = kFetchingOrders,
                              .FetchingStepPicture = kOrderStepPicture};
// Fetching text without a step picture: Fill adds the event item but sets no step or count.
constexpr TExportKind kPriceLists{.Caption = "Exporterar prislistor",
                                  .Selection = &TSelectionTables::CDSPrislistUrval,
                                  .SelectionKind = TSelectionKind::PriceLists,
                                  .Writer = &IExportWriters::ExportPriceLists,
                                  .FetchingText = kFetchingPriceLists};
constexpr TExportKind kSupplierInvoices{.Caption = "Exporterar leverantörsfakturor",
                                        .Selection = &TSelectionTables::CDSLevFakturaUrval,
                                        .SelectionKind = TSelectionKind::SupplierInvoices,
                                        .Writer = &IExportWriters::ExportSupplierInvoices,
                                        .EmptyListText = "Inga leverantörsfakturor att exportera"};
// No empty-list text, like kContacts: ExportContacts and ExportSuppliers only fill by settings.
constexpr TExportKind kSuppliers{.Caption = "Exporterar leverantörer",
                                 .Selection = &TSelectionTables::CDSLeverantorUrval,
                                 .SelectionKind = TSelectionKind::Suppliers,
                                 .Writer = &IExportWriters::ExportSuppliers};

}  // namespace

template <class Write>
void TDMExport::Run(const TExportKind& kind, TFill fill, const TStrings* items, Write&& write) {
    IEventSink& events = fModule.Events();
    events.addEventItem(kind.Caption, true);
    try {
        // The selection and the writer read record after record: they read one state of the
        // company, without a file lock per record.
        RunHoldingWrites(fModule.Context(), [&] {
            // A run a kill left unfinished is finished before anything is selected: its documents
            // are marked before a selection could take them again.
            fModule.Files().CompleteLeftRun();
            // The selection is filled afresh (or emptied by the writer): what it stood for goes.
            TClientDataSet* selection =
                kind.Selection ? &fModule.Selections().ToFillAfresh(kind.Selection) : nullptr;
            // A false Fill returns from the held step only, skipping the posting and the writer;
            // the event item is still closed below.
            if (!Fill(kind, fill, selection, items)) return;
            // Only the customer selection can stand for rows not posted, and only a writer that
            // takes it so is handed it unposted.
            if (selection && !fWriters.TakesStandingCustomers())
                fModule.Selections().PostStanding(*selection);
            // For kinds without a selection table this is null.
            write(selection);
        });
    } catch (const std::exception& e) {
        events.reportError(e.what(), elError);
    }
    events.CloseNestedEventItem();
}

void TDMExport::Run(const TExportKind& kind, TFill fill, const TStrings* items) {
    // Calls the kind's writer through its member pointer on the dereferenced selection, so the
    // kind needs both a Selection and a Writer.
    Run(kind, fill, items, [&](TClientDataSet* selection) { (fWriters.*kind.Writer)(*selection); });
}

bool TDMExport::Fill(const TExportKind& kind, TFill fill, TClientDataSet* selection, const TStrings* items) {
    IEventSink& events = fModule.Events();
    switch (fill) {
        case TFill::None:
            return true;
        // Dereferences the selection unchecked, so only kinds with a Selection table fill by
        // settings.
        case TFill::BySettings:
            if (!kind.FetchingText.empty()) {
                events.addEventItem(kind.FetchingText, false);
                // A step picture of 0 means none; kOffers and kOrders set one, kPriceLists does
                // not.
                if (kind.FetchingStepPicture != 0) {
                    events.nextEvent(kind.FetchingText, kind.FetchingStepPicture);
                    events.setEventCount(0);
                }
            }
            selection->EmptyDataSet();
            fSelections.getSelection(kind.SelectionKind, *selection);
            return true;
        case TFill::FromList: {
            // Kinds without an empty-list text never warn and pass an empty selection on to their
            // writer.
            const bool reportsEmpty = !kind.EmptyListText.empty();
            if (reportsEmpty) events.addEventItem(kOwnSelection, false);
            selection->EmptyDataSet();
            // A null list leaves the selection empty, which for a kind with an empty-list text
            // gives the warning and stops the run.
            if (items)
                for (int i = 0; i < items->Count(); ++i) AppendSelectionKey(*selection, items->Strings(i));
            if (!reportsEmpty || !selection->IsEmpty()) return true;
            events.reportError(kind.EmptyListText, elWarning);
            return false;
        }
    }
    // Reached only for a value outside the three cases, which stops the run like an empty list.
    return false;
}

// Reads an integer from the article export settings; it serves MAX_ITEMS and the default of the
// translations switch.
int TDMExport::ArticleSetting(std::string_view field) const {
    return fModule.Settings("CDSExportArticlesPrefs").FieldByName(field).AsInteger();
}

void TDMExport::ExportAccountPlan(const std::string& year) {
    Run(kAccountPlan, TFill::None, nullptr, [&](TClientDataSet*) { fWriters.ExportAccountPlan(year); });
}

void TDMExport::ExportArticles() {
    Run(kArticles, TFill::BySettings, nullptr, [&](TClientDataSet* selection) {
        // The selection is already filled by settings when a non-zero MAX_ITEMS stops the run with
        // only a warning.
        const int maxItems = ArticleSetting("MAX_ITEMS");
        if (maxItems != 0) {
            // Nothing exports by MAX_ITEMS; say so rather than end as if the export had run.
            fModule.Events().reportError(Format(kMaxItemsNotBuilt, {maxItems}), elWarning);
            return;
        }
        fWriters.ExportArticles(*selection);
    });
}

void TDMExport::ExportArticlesFromList(const TStrings* items) {
    // Without price lists, quantity prices or supplier prices; the translations follow the
    // INCLUDE_ARTICLE_TRANSLATIONS setting.
    ExportArticleList(items, nullptr, 0, 0, std::nullopt);
}

void TDMExport::ExportArticlesFromList(const TStrings* items, const TStrings* pricelists,
                                       int includeQuantityPrices, int includeSupplierPrices) {
    ExportArticleList(items, pricelists, includeQuantityPrices, includeSupplierPrices, std::nullopt);
}

// An explicit includeTranslations, 0 included, overrides the INCLUDE_ARTICLE_TRANSLATIONS setting.
void TDMExport::ExportArticlesFromList(const TStrings* items, const TStrings* pricelists,
                                       int includeQuantityPrices, int includeSupplierPrices,
                                       int includeTranslations) {
    ExportArticleList(items, pricelists, includeQuantityPrices, includeSupplierPrices, includeTranslations);
}

// The selection holds the listed keys; an empty or null list still reaches the writer, since
// kArticles has no empty-list text.
void TDMExport::ExportArticleList(const TStrings* items, const TStrings* pricelists,
                                  int includeQuantityPrices, int includeSupplierPrices,
                                  std::optional<int> includeTranslations) {
    Run(kArticles, TFill::FromList, items, [&](TClientDataSet* selection) {
        fWriters.ExportArticles(
            *selection, pricelists, includeQuantityPrices, includeSupplierPrices,
            includeTranslations ? *includeTranslations : ArticleSetting("INCLUDE_ARTICLE_TRANSLATIONS"));
    });
}

void TDMExport::ExportBest() {
    Run(kBest, TFill::BySettings);
}

void TDMExport::ExportBestFromList(const TStrings* items) {
    Run(kBest, TFill::FromList, items);
}

void TDMExport::ExportContacts() {
    Run(kContacts, TFill::BySettings);
}

void TDMExport::ExportCustomers() {
    Run(kCustomers, TFill::BySettings);
}

void TDMExport::ExportCustomersFromList(const TStrings* items) {
    Run(kCustomers, TFill::FromList, items);
}

// The incremental export: the next start value is asked for before the selection, and stored only
// once the invoices are written.
void TDMExport::ExportInvoices() {
    // kInvoices has a Selection, so Run hands over a selection made afresh, which this step
    // empties and fills from EXPORT_START_VALUE rather than through Fill.
    Run(kInvoices, TFill::None, nullptr, [&](TClientDataSet* selection) {
        TDataSet& prefs = fModule.Settings("CDSExportInvoicesPrefs");
        const std::string next = fSelections.getSelectionStartInvoices();
        selection->EmptyDataSet();
        fSelections.getSelectionInvoices(*selection, prefs.FieldByName("EXPORT_START_VALUE").AsString());
        // The next start value is stored with the files of the invoices selected from this one, as
        // one unit a kill cannot split: a rerun never selects them again.
        TExportFiles& files = fModule.Files();
        // An empty next value stores nothing, so EXPORT_START_VALUE keeps its old value.
        if (!next.empty()) files.StoreWithFiles({"CDSExportInvoicesPrefs", "EXPORT_START_VALUE", next});
        try {
            fWriters.ExportInvoices(*selection);
        } catch (...) {
            files.ForgetSettings();
            throw;
        }
        // Stored now when the writer wrote no file.
        files.PutInPlace();
    });
}

void TDMExport::ExportInvoicesFromList(const TStrings* items) {
    Run(kInvoices, TFill::FromList, items);
}

void TDMExport::ExportOffers() {
    Run(kOffers, TFill::BySettings);
}

void TDMExport::ExportOffersFromList(const TStrings* items) {
    Run(kOffers, TFill::FromList, items);
}

void TDMExport::ExportOrders() {
    Run(kOrders, TFill::BySettings);
}

void TDMExport::ExportOrdersFromList(const TStrings* items) {
    Run(kOrders, TFill::FromList, items);
}

void TDMExport::ExportPriceLists() {
    Run(kPriceLists, TFill::BySettings);
}

void TDMExport::ExportSupplierInvoices() {
    Run(kSupplierInvoices, TFill::BySettings);
}

void TDMExport::ExportSupplierInvoicesFromList(const TStrings* items) {
    Run(kSupplierInvoices, TFill::FromList, items);
}

void TDMExport::ExportSuppliers() {
    Run(kSuppliers, TFill::BySettings);
}

// Found keys are appended to items without clearing it, one per row, taken from the first column;
// every query parameter is given an empty Variant.
void TDMExport::GetDocumentsBySQL(TStrings& items, const std::string& query) {
    // The documents of a run a kill left unfinished are marked before a query could take them.
    fModule.Files().CompleteLeftRun();
    TADOQuery& sql = fModule.ADOArbitrarySQL();
    // Closed first so the new text replaces the query of an earlier call.
    sql.Close();
    sql.SQL().SetText(query);
    TParameters& parameters = sql.Parameters();
    for (int i = 0; i < parameters.Count(); ++i) parameters.Items(i).SetValue(Variant());
    sql.Open();
    for (sql.First(); !sql.Eof(); sql.Next()) items.Add(sql.Fields(0).AsString());
}

void TDMExport::GetByTimeStamp(TTimestampKind kind, TStrings& items, TDateTime startfrom,
                               const std::string& query) {
    // Reset first, so a lookup that throws leaves 0 rather than an earlier call's date.
    FLastDate = 0;
    fModule.Files().CompleteLeftRun();
    TTimestampLookup lookup(kind, fModule, fSelections);
    lookup.GetModifiedSince(startfrom, query);
    // Keys are appended to items; FLastDate takes the lookup's last date only after all keys are
    // added.
    for (int i = 0; i < lookup.Fitems.Count(); ++i) items.Add(lookup.Fitems.Get(i).FKey);
    FLastDate = lookup.Flastdate;
}

}  // namespace tv
