#include "export/register_export.h"

#include <optional>
#include <vector>

#include "core/app_logger.h"
#include "core/string_utils.h"
#include "export/export_text.h"
#include "export/value_text.h"
#include "platform/data/field.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/format.h"
#include "platform/rtl/key_fold.h"
#include "platform/rtl/trim.h"

namespace tv {
namespace {

constexpr std::string_view kKey = "key";
// A run of customers spooled together: about four kilobytes, copied to the spool in one piece.
constexpr size_t kCustomersSpooledTogether = 8;

int IntegerSetting(const TDataSet& prefs, std::string_view field) {
    return prefs.FieldByName(field).AsInteger();
}

// Adds an attribute holding a kit field's text, when that text is not blank.
void SetReferenceAttribute(TXMLNode& record, std::string_view name, const TField& field) {
    const std::string text = field.AsString();
    if (!TrimView(text).empty()) record.SetAttribute(name, text);
}

}  // namespace

void TRegisterExport::WriteCompanyInformation() {
    fModule.writeDataSetNodes(*fModule.Document().NodeFTGInfo, "atInstallningar",
                              fModule.KitDataSet(&TExportDataSets::AdkPrm));
}

void TRegisterExport::writeCustomerPriceLists(int askForMetaData) {
    TSelectionTables& selections = fModule.Selections();
    fPriceLists.writeCustomerPriceLists(*fModule.Document().NodePriceLists, askForMetaData,
                                        selections.CDSArtikelUrval(), selections.CDSPrislistUrval());
}

void TRegisterExport::WriteCustomerIncludes(const TDataSet& prefs) {
    TExportDocument& doc = fModule.Document();
    if (IntegerSetting(prefs, "INCLUDES_PRICE_LIST") == 1) {
        writeCustomerPriceLists(IntegerSetting(prefs, "INCLUDES_PRICELIST_META_DATA"));
        if (IntegerSetting(prefs, "INCLUDES_ART_INFO") == 1)
            fModule.writeKeyedRegisterNodes(*doc.NodeArticles, fModule.Selections().CDSArtikelUrval(), true,
                                            fModule.KitDataSet(&TExportDataSets::ADKArtiklar), "atArtiklar");
    }
    if (IntegerSetting(prefs, "INCLUDES_FTG_INFO") == 1) WriteCompanyInformation();
}

void TRegisterExport::writeCustomerNode(TXMLNode& container) {
    TAdkDataSet& customers = fModule.KitDataSet(&TExportDataSets::AdkKunder);
    TXMLNode* record = container.AddChild("atKunder");
    const std::string number = customers.FieldByAdkIndex(0).AsString();
    record->SetAttribute(kKey, StripCharsInSet2(number));
    // The customer's own prices are asked for by this code; a code that cannot be added is left
    // out and the run goes on. A walk of every customer stands for the codes without a row each.
    if (!fModule.Selections().StandForNextCode(number)) {
        try {
            AppendSelectionKey(fModule.Selections().CDSPrislistUrval(),
                               std::string(kCustomerPriceListPrefix) + number);
        } catch (const std::exception& e) {
            AppLogger().LogWarn(std::string(kCustomerPriceListPrefix) + number, e);
        }
    }
    fModule.Nodes().AddMappedFields(*record, "atKunder", customers, TRefusedValue::StripAndLogReads);
}

void TRegisterExport::writeContactNode(TXMLNode& container) {
    TAdkDataSet& contacts = fModule.KitDataSet(&TExportDataSets::ADKKontakter);
    TXMLNode* record = container.AddChild("atKontakter");
    SetReferenceAttribute(*record, "customerkey", contacts.FieldByAdkIndex(3));
    SetReferenceAttribute(*record, "supplierkey", contacts.FieldByAdkIndex(4));
    record->SetAttribute(kKey, contacts.FieldByAdkIndex(0).AsString());
    // A value that cannot be read or set is logged and written stripped, as for customers,
    // rather than its element left out without a word.
    fModule.Nodes().AddMappedFields(*record, "atKontakter", contacts, TRefusedValue::StripAndLogReads);
}

void TRegisterExport::ExportCustomers(TDataSet& selection) {
    const TDataSet& prefs = fModule.Settings("CDSExportCustomersPrefs");
    const int mode = IntegerSetting(prefs, "FILE_MANAGEMENT_TYPE");
    if (!fModule.FileModeIsBuilt(mode)) return;
    TExportRun run(fModule);
    TExportDocument& doc = fModule.Document();
    TSelectionTables& selections = fModule.Selections();
    selections.ToFillAfresh(&TSelectionTables::CDSPrislistUrval).EmptyDataSet();
    selections.ToFillAfresh(&TSelectionTables::CDSArtikelUrval).EmptyDataSet();
    // Every customer into one file: the selection stands for the keys of a walk of the register,
    // which is walked again instead of each key found. Otherwise the selection's rows are read.
    const std::shared_ptr<const TKeyList> walked =
        mode == kOneFile ? selections.WalkedCustomers(selection) : nullptr;
    if (!walked) selections.PostStanding(selection);
    selection.First();
    TAdkDataSet& customers = fModule.KitDataSet(&TExportDataSets::AdkKunder);
    customers.SetAdkSortOrder(asKundnr);
    if (mode == kOneFile) doc.createDefaultNodes();
    // Of each customer found only the fields the document carries are read, not the whole record,
    // unless each file's price lists read the customer (its EAN location and name) as well.
    std::optional<TAdkDataSet::OnlyFieldsScope> onlyMapped;
    if (mode == kOneFile || IntegerSetting(prefs, "INCLUDES_PRICE_LIST") != 1)
        onlyMapped.emplace(customers, fModule.Mapping().FieldNumbers("atKunder"));

    const int count = walked ? static_cast<int>(walked->Count()) : selection.RecordCount();
    fModule.Events().setEventCount(count);
    fModule.Events().reportError(Format(kExportingCustomersCount, {count}), elInfo);
    if (walked)
        WriteWalkedCustomers(walked);
    else
        WriteSelectedCustomers(selection, prefs, mode);
    // The dataset is left holding the last customer whole, as a read without the scope leaves it.
    onlyMapped.reset();
    if (!customers.IsEmpty()) customers.RefreshAdkRow();
    if (mode == kOneFile) {
        WriteCustomerIncludes(prefs);
        fModule.SaveDocument(fModule.generateCustomerFilename());
    }
}

// The customer of the number, alone in the dataset; one that is gone fails the export.
void TRegisterExport::FindCustomer(TAdkDataSet& customers, const std::string& number) {
    customers.EmptyDataSet();
    if (!customers.AdkNavFind(number, true, true)) throw Exception(std::string(kCustomerNotFound) + number);
}

void TRegisterExport::WriteSelectedCustomers(TDataSet& selection, const TDataSet& prefs, int mode) {
    TAdkDataSet& customers = fModule.KitDataSet(&TExportDataSets::AdkKunder);
    TExportDocument& doc = fModule.Document();
    TSelectionTables& selections = fModule.Selections();
    for (; !selection.Eof(); selection.Next()) {
        fModule.Events().StepProgress();
        // Each customer read replaces the one before: the dataset never holds the whole register.
        FindCustomer(customers, Trim(selection.Fields(0).AsString()));
        if (mode == kFilePerRecord) {
            doc.ClearRoot();
            doc.createDefaultNodes();
            selections.ToFillAfresh(&TSelectionTables::CDSPrislistUrval).EmptyDataSet();
            selections.ToFillAfresh(&TSelectionTables::CDSArtikelUrval).EmptyDataSet();
        }
        writeCustomerNode(*doc.NodeCustomers);
        if (mode == kFilePerRecord) {
            WriteCustomerIncludes(prefs);
            fModule.SaveDocument(fModule.generateCustomerFilename());
        } else {
            // One file of every customer: the customers written wait in the spool, not the tree.
            doc.SpoolRecords(*doc.NodeCustomers, kCustomersSpooledTogether);
        }
    }
    if (mode != kFilePerRecord) doc.SpoolRecords(*doc.NodeCustomers);
}

// The walk reads each customer where the selection's walk read it, in the sort order the
// customers are found by; a record the walk does not stand on (one changed since the selection) is
// found by its key as the selection's rows are. So the file is the one the rows would give, and the
// dataset holds one customer at a time.
void TRegisterExport::WriteWalkedCustomers(const std::shared_ptr<const TKeyList>& walked) {
    const TKeyList& keys = *walked;
    TAdkDataSet& customers = fModule.KitDataSet(&TExportDataSets::AdkKunder);
    TExportDocument& doc = fModule.Document();
    // The price-list codes of the customers written stand for rows as well.
    fModule.Selections().StandForCodes(walked);
    bool walking = customers.Active();
    for (size_t i = 0; i < keys.Count(); ++i) {
        fModule.Events().StepProgress();
        const std::string_view number = TrimView(keys[i]);
        walking = walking && customers.ReadAloneInWalk(i == 0, true);
        if (!walking || !SameKeyText(customers.FieldByAdkIndex(0).AsString(), number)) {
            FindCustomer(customers, std::string(number));
            walking = true;  // on from the customer found
        }
        writeCustomerNode(*doc.NodeCustomers);
        doc.SpoolRecords(*doc.NodeCustomers, kCustomersSpooledTogether);
    }
    doc.SpoolRecords(*doc.NodeCustomers);
}

void TRegisterExport::ExportSuppliers(TDataSet& selection) {
    TExportRun run(fModule);
    fModule.createDefaultNodes();
    fModule.writeKeyedRegisterNodes(*fModule.Document().NodeSuppliers, selection, true,
                                    fModule.KitDataSet(&TExportDataSets::ADKLeverantorer), "atLeverantorer");
    fModule.SaveDocument(fModule.generateSupplierFilename());
}

void TRegisterExport::ExportContacts(TDataSet& selection) {
    const TDataSet& prefs = fModule.Settings("CDSExportContactsPrefs");
    const int mode = IntegerSetting(prefs, "FILE_MANAGEMENT_TYPE");
    if (!fModule.FileModeIsBuilt(mode)) return;
    TExportRun run(fModule);
    TExportDocument& doc = fModule.Document();
    fModule.Selections().ToFillAfresh(&TSelectionTables::CDSPrislistUrval).EmptyDataSet();
    fModule.Selections().ToFillAfresh(&TSelectionTables::CDSArtikelUrval).EmptyDataSet();
    selection.First();
    TAdkDataSet& contacts = fModule.KitDataSet(&TExportDataSets::ADKKontakter);
    contacts.SetAdkSortOrder(asKontaktID);
    if (mode == kOneFile) doc.createDefaultNodes();
    const bool companyInformation = IntegerSetting(prefs, "INCLUDES_FTG_INFO") == 1;

    fModule.Events().setEventCount(selection.RecordCount());
    fModule.Events().reportError(Format(kExportingContactsCount, {selection.RecordCount()}), elInfo);
    for (; !selection.Eof(); selection.Next()) {
        fModule.Events().StepProgress();
        const std::string id = Trim(selection.Fields(0).AsString());
        if (!contacts.AdkNavFind(id, true, true)) throw Exception(std::string(kContactNotFound) + id);
        if (mode == kFilePerRecord) {
            doc.ClearRoot();
            doc.createDefaultNodes();
        }
        writeContactNode(*doc.NodeContacts);
        if (mode == kFilePerRecord) {
            if (companyInformation) WriteCompanyInformation();
            fModule.SaveDocument(fModule.generateContactsFilename());
        } else {
            doc.SpoolRecords(*doc.NodeContacts);
        }
    }
    if (mode == kOneFile) {
        if (companyInformation) WriteCompanyInformation();
        fModule.SaveDocument(fModule.generateContactsFilename());
    }
}

}  // namespace tv
