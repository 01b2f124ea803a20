/*
 * Runs a document export for any of five kinds, each described by one TDocumentKind row. Export
 * walks the selection, finds each number in the kind's head dataset and has TDocumentNodes write
 * it into the kind's container. It then either saves one file per document or spools every
 * document and saves a single file at the end, with the includes after the documents. The include
 * selections are emptied at the start and before each per-document file, so the customers,
 * suppliers and articles the node writer collects are exactly those of the file being written.
 * MarksOf computes the marks and hands them to SaveDocument with the file; the writer registered
 * in the constructor sets them, and Mark sets them directly.
 */
#include "export/document_export.h"

#include "export/export_messages.h"
#include "export/export_text.h"
#include "export/package_articles.h"
#include "platform/data/field.h"
#include "platform/rtl/format.h"

namespace tv {
namespace {

// Reported before each include (in TDocumentInclude order; none before suppliers) and the file
// name of the invoices' per-document files.
constexpr std::string_view kIncludeLines[] = {"Hämtar kunder", "Hämtar artiklar", "FTG-Info", ""};
// WriteIncludes indexes this table by the include's enum value, so an enum value added without a
// line here would read past the end; this check stops the build instead.
static_assert(std::size(kIncludeLines) == static_cast<size_t>(TDocumentInclude::Suppliers) + 1);
constexpr std::string_view kMakingFileName = "Skapar filnamn";

// Head field indices (TMarkFlag::KitField) that are set to true on each marked document.
constexpr int kPrinted = 6;
constexpr int kPickListPrinted = 11;
constexpr int kDeliveryNotePrinted = 12;
constexpr int kBestPrinted = 24;

// Orders, offers and invoices collect customers and articles; Export empties both before writing,
// so an include carries only the documents of this run or file.
constexpr std::array<TIncludeSelection, 2> kSalesIncludes{&TSelectionTables::CDSKundUrval,
                                                          &TSelectionTables::CDSArtikelUrval};

// Orders have no MarkSetting, so they are marked when any of their three flags is on; for example,
// ORDER_PRINT_ON_EXPORT and ORDER_FS_ON_EXPORT on give MarksOf the flag bits 1 | 4 = 5.
constexpr TDocumentKind kOrders{
    .WriteNode = &TDocumentNodes::writeOrderNode,
    .Container = &TExportDocument::NodeOrders,
    .Head = &TExportDataSets::AdkOrder,
    .SortOrder = asOrderNr,
    .SettingsTable = "CDSExportOrderPrefs",
    .FileModeSetting = "ORDER_FILE_MANAGEMENT_TYPE",
    .IncludeSelections = kSalesIncludes,
    .Includes = {{{TDocumentInclude::Customers, "ORDER_INCLUDES_CUSTOMERS"},
                  {TDocumentInclude::Articles, "ORDER_INCLUDES_ARTICLES"},
                  {TDocumentInclude::CompanyInformation, "INCLUDES_FTG_INFO"}}},
    .ExportingText = "Exporterar order ",
    .NotFoundText = "Kunde inte hitta order",
    .FileName = &TExportModule::generateOrderFilename,
    .MarkNoun = "order",
    .MarkFlags = {{{"ORDER_PRINT_ON_EXPORT", kPrinted},
                   {"ORDER_PLOCKLISTA_ON_EXPORT", kPickListPrinted},
                   {"ORDER_FS_ON_EXPORT", kDeliveryNotePrinted}}},
};
constexpr TDocumentKind kOffers{
    .WriteNode = &TDocumentNodes::writeOfferNode,
    .Container = &TExportDocument::NodeOffers,
    .Head = &TExportDataSets::AdkOffert,
    .SortOrder = asOffertNr,
    .SettingsTable = "CDSExportOfferPrefs",
    .FileModeSetting = "FILE_MANAGEMENT_TYPE",
    .IncludeSelections = kSalesIncludes,
    .Includes = {{{TDocumentInclude::Customers, "INCLUDES_CUSTOMERS"},
                  {TDocumentInclude::Articles, "INCLUDES_ARTICLES"},
                  {TDocumentInclude::CompanyInformation, "INCLUDES_FTG_INFO"}}},
    .ExportingText = "Exporterar offert ",
    .NotFoundText = "Kunde inte hitta offert",
    .FileName = &TExportModule::generateOfferFilename,
    .MarkNoun = "offert",
    .MarkFlags = {{{"PRINT_ON_EXPORT", kPrinted}}},
};
// Marking follows INCLUDE's integer INVOICE_SET_PRINTED being non-zero, while its flag follows
// SwitchIsOn; so an integer value of 2 marks and posts the document without setting the field.
constexpr TDocumentKind kInvoices{
    .WriteNode = &TDocumentNodes::writeInvoiceNode,
    .Container = &TExportDocument::NodeInvoices,
    .Head = &TExportDataSets::ADKFakturor,
    .SortOrder = asFakturaNr,
    .SettingsTable = "CDSExportInvoicesPrefs",
    .FileModeSetting = "INVOICE_FILE_MANAGEMENT_TYPE",
    .IncludeSelections = kSalesIncludes,
    .Includes = {{{TDocumentInclude::Customers, "INVOICE_INCLUDES_CUSTOMERS"},
                  {TDocumentInclude::Articles, "INVOICE_INCLUDES_ARTICLES"},
                  {TDocumentInclude::CompanyInformation, "INCLUDES_FTG_INFO"}}},
    .ExportingText = "Exporterar faktura ",
    .NotFoundText = "Kunde inte hitta faktura: ",
    .FetchingText = "Hämtar fakturor",
    .FileName = &TExportModule::generateInvoiceFilename,
    .MarkNoun = "faktura",
    .MarkFlags = {{{"INVOICE_SET_PRINTED", kPrinted}}},
    .MarkSetting = "INVOICE_SET_PRINTED",
};
// Purchase orders carry the company information before their suppliers and articles.
constexpr TDocumentKind kBest{
    .WriteNode = &TDocumentNodes::writeBestNode,
    .Container = &TExportDocument::NodeBest,
    .Head = &TExportDataSets::ADKBest,
    .SortOrder = asBestallningNr,
    .OpensHead = true,
    .SettingsTable = "CDSExportBestPrefs",
    .FileModeSetting = "BEST_FILE_MANAGEMENT_TYPE",
    .IncludeSelections = {&TSelectionTables::CDSLeverantorUrval, &TSelectionTables::CDSArtikelUrval},
    .Includes = {{{TDocumentInclude::CompanyInformation, "BEST_INCLUDES_FTG_INFO"},
                  {TDocumentInclude::Suppliers, "BEST_INCLUDES_CUSTOMERS"},
                  {TDocumentInclude::Articles, "BEST_INCLUDES_ARTICLES"}}},
    .ExportingText = "Exporterar beställning ",
    .NotFoundText = "Kunde inte hitta beställning ",
    .FileName = &TExportModule::generateBestFilename,
    .EmptyNameText = "Filnamnet för beställning är tomt, kontrollera inställningarna",
    .MarkNoun = "beställning",
    .MarkFlags = {{{.KitField = kBestPrinted, .Always = true}}},
    .MarkSetting = "BEST_MARK_PRINTED",
};
// Supplier invoices carry their suppliers only, and are not marked.
constexpr TDocumentKind kSupplierInvoices{
    .WriteNode = &TDocumentNodes::writeSupplierInvoiceNode,
    .Container = &TExportDocument::NodeSupplierInvoices,
    .Head = &TExportDataSets::ADKLevFakturor,
    .SortOrder = asLevFakturaNr,
    .SettingsTable = "CDSExportSupplierInvoicePrefs",
    .FileModeSetting = "SUPINV_FILE_MANAGEMENT_TYPE",
    .IncludeSelections = {&TSelectionTables::CDSLeverantorUrval},
    .Includes = {{{TDocumentInclude::Suppliers, "SUPINV_INCLUDES_SUPPLIERS", true}}},
    .ExportingText = "Behandlar leverantörsfaktura[",
    .ExportingItem = true,
    .NotFoundText = "Kunde inte hitta leverantörsfaktura ",
    .FileName = &TExportModule::generateSupplierInvoiceFilename,
};

// A Boolean setting is on when set, an integer one when it is 1.
bool SwitchIsOn(const TDataSet& prefs, std::string_view setting) {
    const TField& field = prefs.FieldByName(setting);
    // An integer setting of 2 reads as off here, although a non-zero MarkSetting test in MarksOf
    // counts the same value as on.
    return field.DataType() == TFieldType::ftBoolean ? field.AsBoolean() : field.AsInteger() == 1;
}

// The kinds that mark their documents, by the name their marks carry.
constexpr const TDocumentKind* kMarkingKinds[] = {&kOrders, &kOffers, &kInvoices, &kBest};

}  // namespace

// The writer captures this, so the module must not call it once this object is gone. It picks the
// kind by MarkNoun, which only the four marking kinds carry.
TDocumentExport::TDocumentExport(TExportModule& module) : fModule(module), fNodes(module) {
    module.Files().SetMarkWriter([this](const TExportMark& marks) {
        for (const TDocumentKind* kind : kMarkingKinds) {
            if (kind->MarkNoun != marks.Kind) continue;
            // Documents of a file in place are marked, or the file's run is not done: a closed
            // dataset (a job that did not connect) raises rather than warn document by document.
            TAdkDataSet& head = fModule.KitDataSet(kind->Head);
            // This raises before any document of the file is touched, so none is marked.
            // MarkDocument's own failures, by contrast, are reported one by one and do not stop
            // the others.
            if (!head.Active()) throw Exception(Format(kMarkingNeedsCompany, {head.Name()}));
            return SetMarks(*kind, marks);
        }
        // A mark whose noun no marking kind has ends here. MarksOf never yields marks for supplier
        // invoices, because all their flags are unset.
        throw Exception(Format(kNoMarkWriter, {marks.Kind}));
    });
}

void TDocumentExport::ExportOrders(TDataSet& selection) {
    Export(kOrders, selection);
}

void TDocumentExport::ExportOffers(TDataSet& selection) {
    Export(kOffers, selection);
}

void TDocumentExport::ExportInvoices(TDataSet& selection) {
    Export(kInvoices, selection);
}

void TDocumentExport::ExportBest(TDataSet& selection) {
    Export(kBest, selection);
}

void TDocumentExport::ExportSupplierInvoices(TDataSet& selection) {
    Export(kSupplierInvoices, selection);
}

void TDocumentExport::onPrintOrder(TDataSet& selection, int single) {
    Mark(kOrders, selection, single);
}

void TDocumentExport::onPrintOffer(TDataSet& selection, int single) {
    Mark(kOffers, selection, single);
}

void TDocumentExport::onSaveInvoice(TDataSet& selection, int single) {
    Mark(kInvoices, selection, single);
}

void TDocumentExport::onPrintBest(TDataSet& selection, int single) {
    Mark(kBest, selection, single);
}

void TDocumentExport::Export(const TDocumentKind& kind, TDataSet& selection) {
    const TDataSet& prefs = fModule.Settings(kind.SettingsTable);
    const int mode = prefs.FieldByName(kind.FileModeSetting).AsInteger();
    // A file mode the module does not build ends the export silently, with no event, no file and
    // no marks.
    if (!fModule.FileModeIsBuilt(mode)) return;
    TAdkDataSet& head = fModule.KitDataSet(kind.Head);
    if (kind.OpensHead && !head.Active()) head.MakeOpen();
    TExportRun run(fModule);
    TExportDocument& doc = fModule.Document();
    TSelectionTables& selections = fModule.Selections();
    const auto emptyIncludes = [&] {
        for (TIncludeSelection include : kind.IncludeSelections)
            if (include) selections.ToFillAfresh(include).EmptyDataSet();
    };
    emptyIncludes();
    // The loop starts from the first row, whatever row the caller left the selection on.
    selection.First();
    // The sort order is set before the first AdkNavFind and is left on the kind's order after the
    // run.
    if (head.AdkSortOrder() != kind.SortOrder) head.SetAdkSortOrder(kind.SortOrder);
    // In one-file mode the default nodes are created once for the whole run; per-document mode
    // clears the root and recreates them for each document.
    if (mode == kOneFile) doc.createDefaultNodes();
    // Only the kinds that take one progress step per document (orders, offers, purchase orders)
    // set a count; invoices report lines and supplier invoices open items instead.
    if (kind.FetchingText.empty() && !kind.ExportingItem)
        fModule.Events().setEventCount(selection.RecordCount());

    // Starts at -1 so the first document gets 0. After the loop it holds the last document's
    // index, e.g. 2 for three documents, or -1 for an empty selection, which in one-file mode
    // still writes the includes and saves a file.
    int position = -1;
    for (; !selection.Eof(); selection.Next()) {
        ++position;
        // The number is the first column, trimmed, while MarksOf collects that column as it
        // stands.
        const std::string number = Trim(selection.Fields(0).AsString());
        ReportDocument(kind, number);
        // A number the head lacks aborts the whole run with this exception: later documents are
        // not written and run.Finish is not reached.
        if (!head.AdkNavFind(number, true, true)) throw Exception(std::string(kind.NotFoundText) + number);
        if (mode == kFilePerRecord) {
            doc.ClearRoot();
            doc.createDefaultNodes();
            // The includes are emptied after the find and before WriteNode, which appends this
            // document's customer or supplier and its articles, so each per-document file carries
            // only its own references.
            emptyIncludes();
        }
        TXMLNode& container = *(doc.*kind.Container);
        (fNodes.*kind.WriteNode)(container);
        if (mode == kFilePerRecord) {
            WriteIncludes(kind, prefs, true);
            // Passing perDocument makes MarksOf use single = 1, so only the selection's current
            // row, the document just written, goes with this file.
            Save(kind, selection, position, true);
        } else {
            // One file of every document: the document written waits in the spool, not the tree.
            doc.SpoolRecords(container);
        }
    }
    if (mode == kOneFile) {
        WriteIncludes(kind, prefs, false);
        // Saved with single = 0, so the marks cover every row of the selection.
        Save(kind, selection, position, false);
    }
    // A caller that moves on after the files (the invoices' start value) learns when they failed.
    run.Finish();
}

void TDocumentExport::ReportDocument(const TDocumentKind& kind, const std::string& number) {
    IEventSink& events = fModule.Events();
    if (kind.ExportingItem) {
        // For number 42 this opens the item "Behandlar leverantörsfaktura[42]"; no progress step
        // is taken, matching the event count Export left unset.
        events.addEventItem(std::string(kind.ExportingText) + number + "]", false);
        return;
    }
    events.reportError(std::string(kind.ExportingText) + number, elInfo);
    // Invoices, which have a FetchingText, report it after their line in place of a step.
    if (kind.FetchingText.empty()) {
        events.StepProgress();
    } else {
        events.reportError(kind.FetchingText, elInfo);
    }
}

void TDocumentExport::WriteIncludes(const TDocumentKind& kind, const TDataSet& prefs, bool perDocument) {
    TExportDocument& doc = fModule.Document();
    TDataSet& articles = fModule.Selections().CDSArtikelUrval();
    for (const TIncludeSwitch& include : kind.Includes) {
        // Unused Includes slots have an empty setting and are skipped, so their value-initialized
        // Include (Customers) is never acted on.
        if (include.Setting.empty() || !SwitchIsOn(prefs, include.Setting)) continue;
        const std::string_view line = kIncludeLines[static_cast<int>(include.Include)];
        // These lines go out only for per-document invoice files, and Suppliers never reports one
        // because its line is empty.
        if (perDocument && !kind.FetchingText.empty() && !line.empty())
            fModule.Events().reportError(line, elInfo);
        switch (include.Include) {
            case TDocumentInclude::Customers:
                // Only the sales kinds include customers, and none of them sets CountsProgress.
                fModule.writeKeyedRegisterNodes(*doc.NodeCustomers, fModule.Selections().CDSKundUrval(),
                                                include.CountsProgress,
                                                fModule.KitDataSet(&TExportDataSets::AdkKunder), "atKunder");
                break;
            case TDocumentInclude::Suppliers:
                // Supplier invoices count a progress step per supplier; purchase orders do not.
                fModule.writeKeyedRegisterNodes(
                    *doc.NodeSuppliers, fModule.Selections().CDSLeverantorUrval(), include.CountsProgress,
                    fModule.KitDataSet(&TExportDataSets::ADKLeverantorer), "atLeverantorer");
                break;
            case TDocumentInclude::Articles: {
                const bool packages = fModule.Settings("CDSExportArticlesPrefs")
                                          .FieldByName("INCLUDE_PACKAGE_ARTICLES")
                                          .AsBoolean();
                // Package articles are added to the article selection whatever
                // INCLUDE_PACKAGE_ARTICLES says; the setting only decides whether the package
                // article nodes are written after the articles.
                addPackageArticles(fModule, articles);
                fModule.writeKeyedRegisterNodes(*doc.NodeArticles, articles, true,
                                                fModule.KitDataSet(&TExportDataSets::ADKArtiklar),
                                                "atArtiklar");
                if (packages)
                    fModule.writeAdkRecordsByKey(*doc.NodeParcelArticles, articles, true,
                                                 fModule.KitDataSet(&TExportDataSets::AdkPaketArtiklar),
                                                 "atPaketArtiklar");
                break;
            }
            case TDocumentInclude::CompanyInformation:
                fModule.writeDataSetNodes(*doc.NodeFTGInfo, "atInstallningar",
                                          fModule.KitDataSet(&TExportDataSets::AdkPrm));
                break;
        }
    }
}

void TDocumentExport::Save(const TDocumentKind& kind, TDataSet& selection, int position, bool perDocument) {
    // Only invoices report the file-name line, and only for per-document files.
    if (perDocument && !kind.FetchingText.empty()) fModule.Events().reportError(kMakingFileName, elInfo);
    const std::string name = (fModule.*kind.FileName)(position);
    // Only purchase orders have this check, and only for the single file of the whole selection;
    // an empty per-document name is passed on.
    if (!perDocument && !kind.EmptyNameText.empty() && Trim(name).empty())
        throw Exception(std::string(kind.EmptyNameText));
    // A mark says the document went out: it goes with its file, set once the file is in place, so
    // that a run that ends before the file is there leaves the document unmarked, to be exported
    // again.
    fModule.SaveDocument(name, MarksOf(kind, selection, perDocument ? 1 : 0));
}

void TDocumentExport::Mark(const TDocumentKind& kind, TDataSet& selection, int single) {
    // The on... handlers use this path: marks are set at once, with no file to wait for.
    if (const std::optional<TExportMark> marks = MarksOf(kind, selection, single)) SetMarks(kind, *marks);
}

std::optional<TExportMark> TDocumentExport::MarksOf(const TDocumentKind& kind, TDataSet& selection,
                                                    int single) {
    const TDataSet& prefs = fModule.Settings(kind.SettingsTable);
    TExportMark marks{std::string(kind.MarkNoun), 0, {}};
    // A MarkSetting alone decides marking; purchase orders, for example, always carry flag bit 0
    // (Always) but are marked only when BEST_MARK_PRINTED is not 0.
    bool marked = !kind.MarkSetting.empty() && prefs.FieldByName(kind.MarkSetting).AsInteger() != 0;
    for (size_t i = 0; i < kind.MarkFlags.size(); ++i) {
        const TMarkFlag& flag = kind.MarkFlags[i];
        // Unused slots are skipped, and so are all three of the supplier invoices' default flags;
        // that leaves Flags at 0 and marked false, so their files carry no marks.
        if (flag.Setting.empty() && !flag.Always) continue;
        const bool on = flag.Always || SwitchIsOn(prefs, flag.Setting);
        // Bit i matches MarkFlags[i], which MarkDocument reads back; offers can set only bit 0.
        if (on) marks.Flags |= 1u << i;
        if (kind.MarkSetting.empty()) marked = marked || on;
    }
    if (!marked) return std::nullopt;
    if (single == 1) {
        marks.Documents.push_back(selection.Fields(0).AsString());
        return marks;
    }
    selection.First();
    // The rows are collected with the filter off, which leaves the selection unfiltered for the
    // caller.
    selection.SetFiltered(false);
    for (; !selection.Eof(); selection.Next()) marks.Documents.push_back(selection.Fields(0).AsString());
    return marks;
}

void TDocumentExport::SetMarks(const TDocumentKind& kind, const TExportMark& marks) {
    TAdkDataSet& head = fModule.KitDataSet(kind.Head);
    // Each document is marked on its own, so one that fails does not stop the rest.
    for (const std::string& number : marks.Documents) MarkDocument(kind, head, number, marks.Flags);
}

void TDocumentExport::MarkDocument(const TDocumentKind& kind, TAdkDataSet& head, const std::string& number,
                                   unsigned flags) {
    IEventSink& events = fModule.Events();
    try {
        // A number the head no longer has is skipped without any report.
        if (!head.AdkNavFind(number, true, true)) return;
        head.Edit();
        events.reportError(std::string(kMarkingFlags) + std::string(kind.MarkNoun) + " [" + number + "]",
                           elExcessive);
        for (size_t i = 0; i < kind.MarkFlags.size(); ++i)
            if (flags & (1u << i)) head.FieldByAdkIndex(kind.MarkFlags[i].KitField).SetAsBoolean(true);
        head.Post();
    } catch (const std::exception& e) {
        // Cancel runs only when Edit got through, so a failure leaves no pending change; the
        // failure becomes a warning naming the noun, the number and the reason.
        if (head.IsEditing()) head.Cancel();
        events.reportError(std::string(kMarkingFailed) + std::string(kind.MarkNoun) + " " + number +
                               std::string(kMarkingFailedReason) + e.what(),
                           elWarning);
    }
}

}  // namespace tv
