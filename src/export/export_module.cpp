/*
 * Builds the export module from its context and provides the steps it uses to save export
 * documents and to make their file names. The constructor checks the context, wires the running
 * numbers, the export files and the name generator to one another, and lets the last two call back
 * into the module for settings and taken names. SaveDocument takes the numbers a name used, picks
 * a free name (clearing left temporaries once per folder per run) and stages the file. EndRun
 * drops whatever was not put in place and gives back the numbers.
 */
#include "export/export_module.h"

#include "core/left_temporaries.h"
#include "core/work_folders.h"
#include "platform/data/field.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"

#include <sys/stat.h>

namespace tv {
namespace {

// Per name generator, in TFileNameKind order: the settings table and the kit dataset whose
// current record the placeholders read (none for the kinds without record placeholders).
struct TNameSource {
    std::string_view SettingsTable;
    TExportDataSet DataSet;
};
// Indexed by static_cast<int>(TFileNameKind), so a new kind needs its row at its place in the
// enum's order; the static_assert only checks the count.
constexpr TNameSource kNameSources[] = {
    {"CDSExportAccountingPlanPrefs", nullptr},
    {"CDSExportArticlesPrefs", nullptr},
    {"CDSExportBestPrefs", &TExportDataSets::ADKBest},
    {"CDSExportContactsPrefs", &TExportDataSets::ADKKontakter},
    {"CDSExportCustomersPrefs", &TExportDataSets::AdkKunder},
    {"CDSExportInvoicesPrefs", &TExportDataSets::ADKFakturor},
    {"CDSExportOfferPrefs", &TExportDataSets::AdkOffert},
    {"CDSExportOrderPrefs", &TExportDataSets::AdkOrder},
    {"CDSExportPricelistsPrefs", &TExportDataSets::AdkPrislistor},
    {"CDSExportSQLPrefs", nullptr},
    {"CDSExportSuppliersPrefs", &TExportDataSets::ADKLeverantorer},
    {"CDSExportSupplierInvoicePrefs", &TExportDataSets::ADKLevFakturor},
};
static_assert(std::size(kNameSources) == static_cast<size_t>(TFileNameKind::SupplierInvoice) + 1);

// Being noreturn lets Required dereference the piece right after its check.
[[noreturn]] void RaiseLacks(std::string_view what) {
    throw Exception(Format(kExportLacks, {what}));
}

template <class T>
T& Required(T* piece, std::string_view what) {
    if (!piece) RaiseLacks(what);
    return *piece;
}

// The context itself, once every piece the module works with from the start is there.
TExportContext Checked(TExportContext context) {
    // Raises for the first missing piece in this order. The optional callbacks below get no-op
    // defaults, so callers may call them unchecked, and IsSQLDb then reports false.
    Required(context.Events, kLacksEventTree);
    if (!context.SettingsTable || !context.saveSettings) RaiseLacks(kLacksSettingsTables);
    if (!context.FieldDefinitions) RaiseLacks(kLacksFieldDefinitions);
    Required(context.Identities, kLacksRunningNumbers);
    if (!context.saveIdentities) RaiseLacks(kLacksRunningNumbers);
    Required(context.Document, kLacksExportDocument);
    if (!context.getWorkFolder) RaiseLacks(kLacksWorkFolders);
    if (!context.SetTimer1Enabled) context.SetTimer1Enabled = [](bool) {};
    if (!context.connectODBC) context.connectODBC = [] {};
    if (!context.disconnectODBC) context.disconnectODBC = [] {};
    if (!context.IsSQLDb) context.IsSQLDb = [] { return false; };
    return context;
}

}  // namespace

// The later initializers read fContext, so it must be declared before them in the class. A null
// exportJournal reaches fFiles as no journal.
TExportModule::TExportModule(TExportContext context, std::function<TDateTime()> clock)
    : fContext(Checked(std::move(context))),
      fClock(std::move(clock)),
      fDocument(*fContext.Document),
      fMapping(fContext.FieldDefinitions),
      fNodes(fMapping, *fContext.Events),
      fNumbers(*fContext.Identities, fContext.saveIdentities, fContext.SharedIdentities),
      fFiles(fNumbers, *fContext.Events,
             {fContext.exportJournal, fContext.companyFolder, fContext.makeWritesDurable,
              [this](const TStoredSetting& setting) { StoreSetting(setting); }}),
      fNames(
          fNumbers, [this] { return fContext.getWorkFolder(WORK_EXPORT, kUnprocessedFolder); },
          [this] { return fClock(); },
          fContext.FormatSettings ? *fContext.FormatSettings : DefaultFormatSettings(),
          [this](const std::string& name) { return NameTaken(name); }),
      fSelections(std::make_unique<TSelectionTables>()) {}

TAdkDataSet& TExportModule::KitDataSet(TExportDataSet dataSet) const {
    return Required((fContext.DataSets.*dataSet).get(), kLacksKitDataSet);
}

TAdkDataSet& TExportModule::RowsOf(const TAdkDataSet& head) const {
    return Required(head.ChildTable(), kLacksRowsDataSet);
}

TADOQuery& TExportModule::qOrderUrval() const {
    return Required(fContext.qOrderUrval, "qOrderUrval");
}

TADOQuery& TExportModule::ADOArbitrarySQL() const {
    return Required(fContext.ADOArbitrarySQL, "ADOArbitrarySQL");
}

void TExportModule::SaveDocument(const std::string& madeName, std::optional<TExportMark> marks) {
    // Takes the numbers the name generator took for this name and that are attached to no file
    // yet.
    std::vector<TTakenNumber> numbers = fNumbers.TakeUnattached();
    try {
        const std::string fileName = FreeName(madeName);
        Events().reportFilename(std::string(kWritingFile) + fileName + "]", elInfo, fileName);
        const std::string folder = ExtractFilePath(fileName);
        if (!folder.empty()) ForceDirectories(folder);
        // Stage takes the numbers by value, so the local copy is still there to give back if Stage
        // raises.
        fFiles.Stage(fileName, fDocument.Content(), numbers, std::move(marks));
    } catch (...) {
        // Any failure (naming, folder creation, staging) returns the numbers, so an unwritten file
        // uses none.
        fNumbers.GiveBack(numbers);
        throw;
    }
}

std::string TExportModule::FreeName(const std::string& madeName) {
    const std::string folder = ExtractFilePath(madeName);
    // True only the first time a folder is seen in a run; EndRun clears the set, so the next run
    // cleans it again.
    if (fFoldersSaved.insert(folder).second) {
        RemoveLeftTemporaries(folder, Events());
        // With an empty folder (the current one), the report shows the bare name; otherwise the
        // folder is joined to the name with a delimiter.
        const std::string base = folder.empty() ? folder : IncludeTrailingPathDelimiter(folder);
        for (const std::string& name : fFiles.RemoveLeft(folder))
            Events().reportError(std::string(kRemovedLeftTemporary) + base + name, elExcessive);
    }
    const std::string fileName =
        FreeFileName(madeName, [this](const std::string& name) { return NameTaken(name); });
    if (fileName != madeName) Events().reportError(Format(kFileWaiting, {madeName, fileName}), elWarning);
    return fileName;
}

bool TExportModule::NameTaken(const std::string& fileName) const {
    if (fFiles.Pending(fileName)) return true;
    struct stat st;
    // lstat does not follow links, so a symbolic link at the name, even a dangling one, does not
    // count as taken.
    return ::lstat(fileName.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
}

void TExportModule::EndRun() {
    // Drop comes first and gives back the staged files' numbers. Then any numbers taken but never
    // staged are given back too.
    fFiles.Drop();
    fNumbers.GiveBack(fNumbers.TakeUnattached());
    fFoldersSaved.clear();
}

void TExportModule::StoreSetting(const TStoredSetting& setting) {
    TDataSet& table = Settings(setting.Table);
    // Writes into the table's current record and saves the settings at once; fFiles calls this
    // only after the run's files are in place.
    table.Edit();
    table.FieldByName(setting.Field).SetAsString(setting.Value);
    table.Post();
    fContext.saveSettings();
}

void TExportModule::MakeWritesDurable() {
    if (fContext.makeWritesDurable) fContext.makeWritesDurable();
}

bool TExportModule::FileModeIsBuilt(int mode) {
    if (mode == kOneFile || mode == kFilePerRecord) return true;
    // The run ends without the file it was asked for: a failure, not a note.
    Events().reportError(Format(kFileModeNotBuilt, {mode}), elError);
    return false;
}

std::string TExportModule::generatePricelistFilename(const std::string& code) {
    const TNameSource& source = kNameSources[static_cast<int>(TFileNameKind::Pricelist)];
    TFileNameInputs inputs =
        TExportFileNames::SettingsOf(TFileNameKind::Pricelist, Settings(source.SettingsTable));
    // A price list's name takes its record value from `code` rather than from a dataset, so this
    // path uses Expand instead of Generate.
    inputs.Record.push_back({code, 0});
    return fNames.Expand(TFileNameKind::Pricelist, inputs);
}

std::string TExportModule::Generate(TFileNameKind kind) {
    const TNameSource& source = kNameSources[static_cast<int>(kind)];
    // Only kinds with record placeholders need their dataset; a missing one raises here.
    const TAdkDataSet* record = source.DataSet ? &KitDataSet(source.DataSet) : nullptr;
    return fNames.Generate(kind, Settings(source.SettingsTable), record);
}

}  // namespace tv
