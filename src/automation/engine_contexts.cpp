/*
 * Builds the import and export engine contexts as views onto one central data module. Each maker
 * starts with FillShared, which wires events, settings tables, field definitions, work folders and
 * write holding. FillDataSets then turns a name table into dataset references that are made only
 * when first needed. Last, each maker adds the handles and callbacks that only its own engine
 * uses. Every callback captures the module by reference and does its lookup when called rather
 * than when built, so a context always sees the module's state at the moment of use.
 */
#include "automation/engine_contexts.h"

#include "core/import_journal_file.h"
#include "core/main_dm.h"
#include "core/settings_root.h"
#include "platform/rtl/format_settings.h"

namespace tv {
namespace {

// The kit datasets of each context and the data module's names of them.
template <class Member>
struct TNamedDataSet {
    // DataSet points to one TAdkDataSetRef member of the context's dataset struct; Name is the
    // string handed to the data module's AdkDataSet when that dataset is first needed.
    Member DataSet;
    std::string_view Name;
};

// Twenty-one import rows. Their order does not matter, since each row names its own member. The
// static_assert below compares the row count with the struct's size, so adding a member to the
// struct without a row here, or dropping a row, stops the build.
constexpr TNamedDataSet<TImportDataSet> kImportDataSets[] = {
    {&TImportDataSets::AdkKunder, "AdkKunder"},
    {&TImportDataSets::ADKLeverantorer, "ADKLeverantorer"},
    {&TImportDataSets::ADKArtiklar, "ADKArtiklar"},
    {&TImportDataSets::AdkInkPris, "AdkInkPris"},
    {&TImportDataSets::AdkPrislistor, "AdkPrislistor"},
    {&TImportDataSets::AdkForsaljningspriser, "AdkForsaljningspriser"},
    {&TImportDataSets::AdkOrder, "AdkOrder"},
    {&TImportDataSets::AdkOffert, "AdkOffert"},
    {&TImportDataSets::ADKFakturor, "ADKFakturor"},
    {&TImportDataSets::ADKLevFakturor, "ADKLevFakturor"},
    {&TImportDataSets::ADKBest, "ADKBest"},
    {&TImportDataSets::AdkAvtal, "AdkAvtal"},
    {&TImportDataSets::AdkInkFs, "AdkInkFs"},
    {&TImportDataSets::ADKManuellIn, "ADKManuellIn"},
    {&TImportDataSets::AdkManuellUt, "AdkManuellUt"},
    {&TImportDataSets::ADKKundinbetalningar, "ADKKundinbetalningar"},
    {&TImportDataSets::ADKKontakter, "ADKKontakter"},
    {&TImportDataSets::ADKProjekt, "ADKProjekt"},
    {&TImportDataSets::AdkArtikelSprak, "AdkArtikelSprak"},
    {&TImportDataSets::ADKAux, "ADKAux"},
    {&TImportDataSets::AdkInventering, "AdkInventering"},
};

// Twenty-six export rows. Several names, such as AdkKunder, also appear in the import table, but
// they fill members of a different struct. Each context therefore gets its own references, and
// those references resolve through the same module name.
constexpr TNamedDataSet<TExportDataSet> kExportDataSets[] = {
    {&TExportDataSets::AdkKunder, "AdkKunder"},
    {&TExportDataSets::ADKLeverantorer, "ADKLeverantorer"},
    {&TExportDataSets::ADKKontakter, "ADKKontakter"},
    {&TExportDataSets::ADKArtiklar, "ADKArtiklar"},
    {&TExportDataSets::AdkPrm, "AdkPrm"},
    {&TExportDataSets::ADKBokfAar, "ADKBokfAar"},
    {&TExportDataSets::ADKKonto, "ADKKonto"},
    {&TExportDataSets::ADKProfitCentres, "ADKProfitCentres"},
    {&TExportDataSets::ADKProjekt, "ADKProjekt"},
    {&TExportDataSets::AdkOrder, "AdkOrder"},
    {&TExportDataSets::AdkOffert, "AdkOffert"},
    {&TExportDataSets::ADKFakturor, "ADKFakturor"},
    {&TExportDataSets::ADKLevFakturor, "ADKLevFakturor"},
    {&TExportDataSets::ADKBest, "ADKBest"},
    {&TExportDataSets::AdkPrislistor, "AdkPrislistor"},
    {&TExportDataSets::ADKKolli, "ADKKolli"},
    {&TExportDataSets::AdkPaketArtiklar, "AdkPaketArtiklar"},
    {&TExportDataSets::AdkForsaljningspriser, "AdkForsaljningspriser"},
    {&TExportDataSets::AdkInkPris, "AdkInkPris"},
    {&TExportDataSets::AdkArtikelSprak, "AdkArtikelSprak"},
    {&TExportDataSets::AdkArtikelKontering, "AdkArtikelKontering"},
    {&TExportDataSets::AdkTmp, "AdkTmp"},
    {&TExportDataSets::AdkOrderUrval, "AdkOrderUrval"},
    {&TExportDataSets::AdkOffertUrval, "AdkOffertUrval"},
    {&TExportDataSets::AdkFakturaUrval, "AdkFakturaUrval"},
    {&TExportDataSets::ADKLevFakturaUrval, "ADKLevFakturaUrval"},
};

// Every dataset of a context has its row.
static_assert(std::size(kImportDataSets) * sizeof(TAdkDataSetRef) == sizeof(TImportDataSets));
// The equality holds only while each struct contains nothing but TAdkDataSetRef members, one per
// row: 26 rows times the reference's size for the export struct, 21 for the import one.
static_assert(std::size(kExportDataSets) * sizeof(TAdkDataSetRef) == sizeof(TExportDataSets));

// Each dataset is made by the data module when the engine first reaches it (the getter holds
// two pointers, so it needs no memory of its own).
template <class DataSets, class Member, size_t N>
void FillDataSets(DataSets& dataSets, const TNamedDataSet<Member> (&rows)[N], const TMainDM& mainDM) {
    // Each row becomes a reference whose maker captures the module and the row by address. Nothing
    // is fetched from the module here. The capture of row stays valid because row refers into a
    // namespace-scope constexpr table, which lives as long as the program.
    for (const auto& row : rows)
        dataSets.*row.DataSet =
            TAdkDataSetRef::MadeBy([&mainDM, &row] { return &mainDM.AdkDataSet(row.Name); });
}

// The pieces both contexts take alike.
void FillShared(TEngineContext& context, TMainDM& mainDM) {
    // The event tree is shared, not copied: the context holds its address.
    context.Events = &mainDM.Events();
    // Each call names a table and gets the module's own dataset by reference, so changes made
    // through the context land in the module.
    context.SettingsTable = [&mainDM](std::string_view table) -> TDataSet& { return mainDM.Table(table); };
    context.FieldDefinitions = [&mainDM]() -> TDataSet& { return mainDM.CDSTables(); };
    // Side and subfolder are passed to the module unchanged, and the folder is worked out at each
    // call.
    context.getWorkFolder = [&mainDM](int side, std::string_view subfolder) {
        return mainDM.getWorkFolder(side, subfolder);
    };
    // The company database is fetched from AdkDBSRC on every call, not once here, and HoldWrites
    // receives the flag as given.
    context.holdWrites = [&mainDM](bool hold) { mainDM.AdkDBSRC().HoldWrites(hold); };
}

}  // namespace

TImportContext MakeImportContext(TMainDM& mainDM) {
    TImportContext context;
    FillShared(context, mainDM);
    FillDataSets(context.DataSets, kImportDataSets, mainDM);
    // The import context holds addresses inside mainDM for these handles, so they stay usable only
    // while the module lives.
    context.adminODBC = &mainDM.adminODBC();
    context.AdkHelper = &mainDM.AdkHelper();
    context.VismaTidConnection = &mainDM.VismaTidConnection();
    context.TidKunder = &mainDM.TidKunder();
    // Both contexts point at the same process-wide default format settings; neither holds a copy.
    context.FormatSettings = &DefaultFormatSettings();
    // Installs a hook to run before the company database commits, but only when that database
    // CommitsWhenAsked. Otherwise it stores an empty function, which also clears any earlier hook.
    // The result tells the caller whether a hook is now set, and it is false as well when before
    // was itself empty.
    context.setBeforeCommit = [&mainDM](std::function<void()> before) {
        TAdkDatabase& company = mainDM.AdkDBSRC();
        company.BeforeCommit = company.CommitsWhenAsked() ? std::move(before) : std::function<void()>();
        return static_cast<bool>(company.BeforeCommit);
    };
    // Commits through the same company database that the hook above is set on.
    context.commitWrites = [&mainDM] { mainDM.AdkDBSRC().CommitWrites(false); };
    // The company folder is read from the SPCSPathSRC settings field at each call, so a setting
    // changed between runs is seen.
    context.companyFolder = [&mainDM] {
        return mainDM.InstallningarCDS().FieldByName("SPCSPathSRC").AsString();
    };
    // The journal folder does not depend on the module, so this closure captures nothing.
    context.journalFolder = [] { return ImportJournalFolder(); };
    context.Input = &mainDM.ImportInput();
    return context;
}

TExportContext MakeExportContext(TMainDM& mainDM) {
    TExportContext context;
    FillShared(context, mainDM);
    FillDataSets(context.DataSets, kExportDataSets, mainDM);
    context.saveSettings = [&mainDM] { mainDM.saveSettings(); };
    context.Identities = &mainDM.CDSLopnr();
    // A saved running number reports the work before it done.
    context.saveIdentities = [&mainDM] {
        // Making writes durable comes first. In the other order, a failure between the two calls
        // could leave a saved running number for work that was never made durable.
        mainDM.MakeWritesDurable();
        mainDM.saveIdentities();
    };
    context.makeWritesDurable = [&mainDM] { mainDM.MakeWritesDurable(); };
    // One job at a time runs per settings root: one journal there serves every export run.
    context.exportJournal = [] { return GetPrefsRoot() + ".~tvexportjournal"; };
    context.companyFolder = [&mainDM] {
        return mainDM.InstallningarCDS().FieldByName("SPCSPathSRC").AsString();
    };
    // The settings file path is asked for at each use, while the identities table's place is read
    // from the settings schema only once, here.
    context.SharedIdentities = {[&mainDM] { return mainDM.getSettingsFile(); },
                                mainDM.Settings().Schema().Table(kIdentitiesTable).Place};
    context.Document = &mainDM.XMLDocument1();
    context.qOrderUrval = &mainDM.qOrderUrval();
    context.ADOArbitrarySQL = &mainDM.ADOArbitrarySQL();
    context.connectODBC = [&mainDM] { mainDM.connectODBC(); };
    context.disconnectODBC = [&mainDM] { mainDM.disconnectODBC(); };
    // Asked of the company database at each call, so the answer follows whichever database
    // AdkDBSRC gives at that moment.
    context.IsSQLDb = [&mainDM] { return mainDM.AdkDBSRC().IsSQLDb(); };
    context.SetTimer1Enabled = [&mainDM](bool enabled) { mainDM.SetTimer1Enabled(enabled); };
    context.FormatSettings = &DefaultFormatSettings();
    context.CustomerPricelistData = &mainDM.CDSExportCustomerPricelistData();
    context.saveCustomerPricelistData = [&mainDM] { mainDM.saveCustomerPricelistData(); };
    return context;
}

}  // namespace tv
