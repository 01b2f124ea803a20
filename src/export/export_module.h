#pragma once
// The export engine's own module: its context (what the application hands it), the export document
// with the container references, the field mapping and record writers, the running numbers and the
// file-name generators of every kind, and the selection tables. One lives for the whole process.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "export/export_context.h"
#include "export/export_document.h"
#include "export/export_files.h"
#include "export/export_messages.h"
#include "export/field_mapping.h"
#include "export/file_names.h"
#include "export/record_nodes.h"
#include "export/running_numbers.h"
#include "export/selection_tables.h"

namespace tv {

// Reported with the file attached, at level 1, before a file is saved.
inline constexpr std::string_view kWritingFile = "Skriver fil : [";
// Reported at level 3 when a file still waits under the name an export made.
inline constexpr std::string_view kFileWaiting = "Filen [%s] väntar redan, filen skrivs som [%s]";

// File management of the exports that write one or many files: the whole selection in one file,
// or one file per record. Any other mode writes nothing, which is reported at level 2.
inline constexpr int kOneFile = 0;
inline constexpr int kFilePerRecord = 1;
inline constexpr std::string_view kFileModeNotBuilt = "Filhantering %d stöds inte, ingen fil skrevs";

class TExportModule {
public:
    // Raises kExportLacks when the context lacks the event tree, the settings tables and their
    // save, the field definitions, the running numbers, the document or the work folders. `clock`
    // gives the current date and time for names and periods.
    explicit TExportModule(TExportContext context, std::function<TDateTime()> clock = Now);

    const TExportContext& Context() const { return fContext; }
    IEventSink& Events() const { return *fContext.Events; }
    // The settings table of that name ("CDSExportCustomersPrefs").
    TDataSet& Settings(std::string_view table) const { return fContext.SettingsTable(table); }
    // The kit dataset of the context; raises kExportLacks when it has none.
    TAdkDataSet& KitDataSet(TExportDataSet dataSet) const;
    // The rows dataset of a head dataset; raises kExportLacks when it has none.
    TAdkDataSet& RowsOf(const TAdkDataSet& head) const;
    TADOQuery& qOrderUrval() const;
    TADOQuery& ADOArbitrarySQL() const;
    TExportDocument& Document() { return fDocument; }
    TFieldMapping& Mapping() { return fMapping; }
    TRecordNodes& Nodes() { return fNodes; }
    TDateTime CurrentTime() const { return fClock(); }
    TSelectionTables& Selections() const { return *fSelections; }

    // The run's files, their numbers and marks (export_files.h).
    TExportFiles& Files() { return fFiles; }
    // Saves the document under the name made for it, with the running numbers taken for the name
    // and the marks of its documents: the folder's leftover temporaries removed on the run's first
    // save into it; the next free name when a file already waits under this one (said at level 3);
    // "Skriver fil : [" + name + "]" with the file attached; the file's folder made; the document
    // written beside its name, put in place with its numbers and marks when the run ends
    // (PutFilesInPlace). A failure to write it gives its numbers back.
    void SaveDocument(const std::string& fileName, std::optional<TExportMark> marks = std::nullopt);
    // The name a file made as `madeName` is saved under: the next free one when a file already
    // waits there (said at level 3). The folder's leftover temporaries go on the run's first use.
    std::string FreeName(const std::string& madeName);
    // True when a file (anything but a symbolic link) stands under the name, or a file of the run
    // waits to be put there.
    bool NameTaken(const std::string& fileName) const;
    // Puts the run's files in place with their numbers and marks, and saves the numbers used by
    // files that stood under their names already. Raises the first failure.
    void PutFilesInPlace() { fFiles.PutInPlace(); }
    // The run is over: files not put in place are dropped, and running numbers taken for names
    // that no file was saved under go back.
    void EndRun();
    // What the context runs before an export file is renamed into place (nothing when it has none).
    void MakeWritesDurable();
    // False, with the level-2 report, for a file-management mode no export builds.
    bool FileModeIsBuilt(int mode);

    // ---- The skeletons and the generic writers (the data module's operations of these names).
    void createDefaultNodes() { fDocument.createDefaultNodes(); }
    void createCustomXmlDocument() { fDocument.createCustomXmlDocument(); }
    void clearDefaultNodes() { fDocument.clearDefaultNodes(); }
    void writeKeyedRegisterNodes(TXMLNode& container, TDataSet& selection, bool countProgress,
                                 TAdkDataSet& data, std::string_view table) {
        fNodes.writeKeyedRegisterNodes(container, selection, countProgress, data, table);
    }
    void writeDataSetNodes(TXMLNode& container, std::string_view table, TAdkDataSet& data) {
        fNodes.writeDataSetNodes(container, table, data);
    }
    void writeAdkRecordsByKey(TXMLNode& container, TDataSet& selection, bool countProgress, TAdkDataSet& data,
                              std::string_view table) {
        fNodes.writeAdkRecordsByKey(container, selection, countProgress, data, table);
    }
    void writeAdkDataSetNodes(TXMLNode& container, std::string_view table, bool countProgress,
                              TAdkDataSet& data) {
        fNodes.writeAdkDataSetNodes(container, table, countProgress, data);
    }

    // ---- Running numbers and file names. The names read the kind's settings and the kit dataset
    // standing on the record written; `cnt` (the record's position) is not used by any name.
    int getLopNr(std::string_view field) { return fNumbers.getLopNr(field); }
    std::string generateAccountingYearFile() { return Generate(TFileNameKind::AccountingYear); }
    std::string generateArticleFilename() { return Generate(TFileNameKind::Article); }
    std::string generateBestFilename(int cnt) { return Generate(TFileNameKind::Best); }
    std::string generateContactsFilename() { return Generate(TFileNameKind::Contacts); }
    std::string generateCustomerFilename() { return Generate(TFileNameKind::Customer); }
    std::string generateInvoiceFilename(int cnt) { return Generate(TFileNameKind::Invoice); }
    std::string generateOfferFilename(int cnt) { return Generate(TFileNameKind::Offer); }
    std::string generateOrderFilename(int cnt) { return Generate(TFileNameKind::Order); }
    std::string generatePricelistFilename() { return Generate(TFileNameKind::Pricelist); }
    // Named from the list written (its code, "Customer:" + number for a customer's list) rather
    // than from the list the price-list dataset last stood on.
    std::string generatePricelistFilename(const std::string& code);
    // From the current row of the query table.
    std::string generateSQLFileName() { return Generate(TFileNameKind::SQL); }
    std::string generateSupplierFilename() { return Generate(TFileNameKind::Supplier); }
    std::string generateSupplierInvoiceFilename(int cnt) { return Generate(TFileNameKind::SupplierInvoice); }
    std::string Generate(TFileNameKind kind);

private:
    // Stores a setting saved with a run's files and saves the settings.
    void StoreSetting(const TStoredSetting& setting);

    TExportContext fContext;
    std::function<TDateTime()> fClock;
    TExportDocument fDocument;
    TFieldMapping fMapping;
    TRecordNodes fNodes;
    TRunningNumbers fNumbers;
    TExportFiles fFiles;
    TExportFileNames fNames;
    std::unique_ptr<TSelectionTables> fSelections;
    std::set<std::string> fFoldersSaved;  // the folders the run has saved into
};

// One export run: first a run a kill left unfinished is finished (raising when it cannot, so that
// nothing new is written before it); then the field mapping read afresh, the document active with
// the export encoding from here to the end of the scope, and inactive again after it, also after a
// failure. The run's files are put in place at its end with their numbers and marks as one unit,
// also after a failure (a file saved stays saved when a later record fails); a failure to put them
// in place is reported at level 2, or raised by Finish, which a run that reports its work done
// after its files calls at its end.
class TExportRun {
public:
    explicit TExportRun(TExportModule& module) : fModule(module) {
        module.Files().CompleteLeftRun();
        module.Mapping().Reset();
        module.Document().Activate();
    }
    ~TExportRun() {
        if (!fFinished) {
            // The files saved before a failure go out; what the run stores once it is done does not.
            fModule.Files().ForgetSettings();
            try {
                fModule.PutFilesInPlace();
            } catch (const std::exception& e) {
                fModule.Events().reportError(e.what(), elError);
            }
        }
        fModule.Document().Deactivate();
        fModule.EndRun();
    }
    // Puts the run's files in place now; raises when it cannot.
    void Finish() {
        fFinished = true;
        fModule.PutFilesInPlace();
    }
    TExportRun(const TExportRun&) = delete;
    TExportRun& operator=(const TExportRun&) = delete;

private:
    TExportModule& fModule;
    bool fFinished = false;
};

}  // namespace tv
