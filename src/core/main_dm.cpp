/*
 * Data module that owns the kit company database component and its named datasets, the ADO
 * connections and queries for the company's SQL side and for Visma Tid, and the settings, work
 * folder, archiving and rule-move helpers, which are reachable through MainDM() once SetMainDM has
 * registered an instance. Kit datasets are created lazily from kKitDataSets the first time
 * AdkDataSet asks for one by name, and a bit per table row records that it was made, so a dataset
 * freed later is never recreated. connectSPCS opens the company named in the settings. openADK
 * then closes and reopens the datasets in kOpenOrder, creating them as needed, while closeADK
 * touches only datasets already made. Time stamps, log file choice, running programs and
 * command-line selections are answered from the settings and the helpers.
 */
#include "core/main_dm.h"

#include <array>

#include "adk/connection_strings.h"
#include "core/app_logger.h"
#include "core/app_names.h"
#include "core/core_messages.h"
#include "core/job_lock.h"
#include "core/settings_folders.h"
#include "core/settings_root.h"
#include "core/shell_helper.h"
#include "core/string_utils.h"
#include "core/timestamp_helper.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/environment_info.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/win/blocking_step.h"
#include "platform/win/main_thread.h"
#include "platform/win/posted_timer.h"

namespace tv {
namespace {

// Why the company folder cannot be opened, with what an operator mends: the folder the setting
// names, or the setting that is empty, or the settings file that is missing.
std::string WrongCompanyPath(const std::string& path, const std::string& settingsFile) {
    // Picks the message: a non-empty path names that folder and the settings file; an empty path
    // names the settings file as missing if it does not exist, and otherwise as not setting the
    // folder.
    if (!path.empty())
        return Format(kCompanyFolderMissing, {std::string(kWrongSpcsPath), path, settingsFile});
    if (!FileExists(settingsFile))
        return Format(kSettingsFileMissing, {std::string(kWrongSpcsPath), settingsFile});
    return Format(kCompanyFolderNotSet, {std::string(kWrongSpcsPath), settingsFile});
}

// Set by SetMainDM and cleared by the destructor only when it still points at the module being
// destroyed.
TMainDM* gMainDM = nullptr;

// The kit datasets of the module: name, table, sort order, and for a rows dataset its head.
struct KitDataSetRow {
    const char* name;
    TAdkTable table;
    TAdkSortOrder order;
    // The name of the head dataset whose child table this is; null for heads and for standalone
    // datasets.
    const char* rowsOf;
};
// A row's index is its bit in kitDataSetsMade_, and each rows dataset comes after its head,
// because MakeKitDataSet looks only at later rows for children.
constexpr KitDataSetRow kKitDataSets[] = {
    {"AdkKunder", atKunder, asKundnr, nullptr},
    {"AdkKunderTmp", atKunder, asKundnr, nullptr},
    {"ADKLeverantorer", atLeverantorer, asLevNr, nullptr},
    {"ADKArtiklar", atArtiklar, asArtikelnr, nullptr},
    {"AdkArtikelKontering", atArtikelkonto, asArtikelkontoKod, nullptr},
    {"AdkArtikelSprak", atArtikelbenamningar, asArtikelbenamningNr, nullptr},
    {"AdkPaketArtiklar", atPaketartiklar, asPaketArtiklarRadNrPaket, nullptr},
    {"AdkInkPris", atInkopspriser, asInkopspriserLevNrArtNr, nullptr},
    {"AdkPrislistor", atPrislistor, asPrislista, nullptr},
    {"AdkForsaljningspriser", atForsaljningspriser, asForsaljningspriserArtNr, nullptr},
    {"AdkOrder", atOrder, asOrderNr, nullptr},
    {"AdkOrderRader", atOrderrader, asIngen, "AdkOrder"},
    {"AdkOrderUrval", atOrder, asOrderNr, nullptr},
    {"AdkOffert", atOfferter, asOffertNr, nullptr},
    {"AdkOffertRader", atOffertrader, asIngen, "AdkOffert"},
    {"AdkOffertUrval", atOfferter, asOffertNr, nullptr},
    {"ADKFakturor", atFakturor, asFakturaNr, nullptr},
    {"AdkFakturaRader", atFakturarader, asIngen, "ADKFakturor"},
    {"AdkFakturaUrval", atFakturor, asFakturaNr, nullptr},
    {"ADKLevFakturor", atLevFakturor, asLevFakturaNr, nullptr},
    {"ADKLevFakturaRader", atLevFakturarader, asIngen, "ADKLevFakturor"},
    {"ADKLevFakturaUrval", atLevFakturor, asLevFakturaNr, nullptr},
    {"ADKBest", atBestallningar, asBestallningNr, nullptr},
    {"ADKBestRader", atBestallningrader, asIngen, "ADKBest"},
    {"AdkAvtal", atAvtal, asAvtalnr, nullptr},
    {"AdkAvtalRader", atAvtalrader, asIngen, "AdkAvtal"},
    {"ADKKolli", atKolli, asKolliOrderNr, nullptr},
    {"AdkKolliRader", atKollirader, asIngen, "ADKKolli"},
    {"AdkInkFs", atInkommandeFoljesedel, asInkommandefoljesedelNr, nullptr},
    {"ADKInkFsRader", atInkommandeFoljesedelrader, asIngen, "AdkInkFs"},
    {"ADKManuellIn", atManuellinleverans, asManuellInleverans, nullptr},
    {"AdkManuellUt", atManuellutleverans, asManuellUtleverans, nullptr},
    {"AdkInventering", atInventering, asInventeringArtikelnr, nullptr},
    {"ADKKundinbetalningar", atKundinbetalningar, asKundInbetFaktura, nullptr},
    {"ADKKontakter", atKontakter, asKontaktID, nullptr},
    {"ADKProjekt", atProjekt, asProjektkod, nullptr},
    {"ADKAux", atResultatenheter, asResultatenhet, nullptr},
    {"ADKProfitCentres", atResultatenheter, asResultatenhet, nullptr},
    {"ADKKonto", atKonto, asKontonr, nullptr},
    {"ADKBokfAar", atBokforingsar, asBokforingsar, nullptr},
    {"AdkPrm", atInstallningar, asIngen, nullptr},
    {"ADKInstallningar", atInstallningar, asIngen, nullptr},
    {"ADKPrm2", atInstallningar2, asIngen, nullptr},
    {"AdkTmp", atIngen, asIngen, nullptr},
};

static_assert(std::size(kKitDataSets) <= 64, "a bit of TMainDM::kitDataSetsMade_ per row");

// The row of the kit dataset of that name (as components are found, in any letter case of ASCII);
// past the table's end for none.
size_t KitDataSetRowOf(std::string_view name) {
    // Returns std::size(kKitDataSets) when no row matches, so callers test row < size before using
    // it.
    size_t row = 0;
    while (row < std::size(kKitDataSets) && !SameTextAscii(kKitDataSets[row].name, name)) ++row;
    return row;
}

// The datasets openADK opens, in order, with the event line and level of a failure; the first
// five raise it again.
struct OpenRow {
    const char* dataSet;
    const char* label;
    int level;
    // Whether openADK throws the failure again after reporting it, rather than logging it and
    // continuing.
    bool raise;
};
// The raising rows come first, so a failure on one of them stops the opening before any optional
// table is tried.
constexpr OpenRow kOpenOrder[] = {
    {"AdkKunder", "Kunder", elError, true},
    {"ADKLeverantorer", "Leverantörer", elError, true},
    {"AdkOrder", kOrderTableLabel.data(), elError, true},
    {"AdkOffert", "Offert", elExcessive, true},
    {"ADKLevFakturor", "Leverantörsfakturor", elExcessive, true},
    {"ADKBest", "Beställningar", elExcessive, false},
    {"ADKFakturor", "Fakturor", elExcessive, false},
    {"AdkPrm", "Inställningar", elExcessive, false},
    {"AdkAvtal", "Avtal", elExcessive, false},
    {"AdkArtikelKontering", "Artikelkontering", elExcessive, false},
    {"ADKKontakter", "ADKKontakter", elExcessive, false},
    {"ADKArtiklar", "Artiklar", elExcessive, false},
    {"AdkInkPris", "Inköpspriser", elExcessive, false},
    {"ADKKundinbetalningar", "Kundinbetalningar", elExcessive, false},
    {"AdkPrislistor", "Prislistor", elExcessive, false},
    {"AdkForsaljningspriser", "Försäljningspriser", elExcessive, false},
    {"AdkPaketArtiklar", "Paketartiklar", elExcessive, false},
    {"ADKKolli", "Kolli", elExcessive, false},
    {"ADKManuellIn", "Manuellinleverans", elExcessive, false},
    {"AdkManuellUt", "Manuellutleverans", elExcessive, false},
    {"AdkInkFs", "Inkommandeföljesedel", elExcessive, false},
    {"ADKProjekt", "Projekt", elExcessive, false},
};

// The datasets closeADK closes.
constexpr const char* kCloseOrder[] = {
    "ADKArtiklar",    "AdkKunder",       "AdkOrder",      "ADKLeverantorer",       "ADKFakturor",
    "ADKLevFakturor", "AdkPrm",          "ADKBest",       "AdkArtikelKontering",   "ADKKundinbetalningar",
    "ADKKontakter",   "ADKProjekt",      "AdkPrislistor", "AdkForsaljningspriser", "AdkPaketArtiklar",
    "AdkAvtal",       "ADKKolli",        "AdkOffert",     "ADKManuellIn",          "AdkManuellUt",
    "AdkInkFs",       "AdkArtikelSprak", "AdkInkPris",
};

// "Visma Tid": its connection string before the settings fill it, and its queries.
constexpr std::string_view kTidConnectionString =
    "Provider=SQLOLEDB.1;Password=;Persist Security Info=True;User ID=;Initial Catalog=;Data Source=";
// ":paramOrgnr" is a query parameter that is filled before the query is opened.
constexpr std::string_view kTidCustomersSql = "select * from Customer where OrganisationNo = :paramOrgnr";
constexpr std::string_view kTidDatabasesSql = "select * from master..sysdatabases";
constexpr std::string_view kTidUsersSql =
    "select Signature, ProgramUserId, (Firstname +' ' + Name) as Descr from ProgramUser order by Signature;";

// Names the component and returns it, so creation and naming fit in one expression; these names
// are what FindComponent and AdkDataSet look up later.
template <typename T>
T* Named(T* component, const char* name) {
    component->SetName(name);
    return component;
}

// The folder of a log file named in the settings exists or can be made; a name without a folder
// part has none to make, and the dated log file is used instead.
bool LogFolderUsable(const std::string& folder) {
    // An empty folder counts as unusable, which sends getLogFile to the dated log file.
    if (folder.empty()) return false;
    if (DirectoryExists(folder)) return true;
    try {
        ForceDirectories(folder);
        return true;
    } catch (const Exception& e) {
        AppLogger().LogDebug(folder, e);
        return false;
    }
}

// Trims spaces only, not tabs; used to tell a blank setting or user name from a real one.
std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

// Builds the parts in dependency order: the settings and rule tables first, then the work folders
// over the general settings dataset, then the store, archiver and rule moves over them, and only
// then the components and environment values that read them.
TMainDM::TMainDM(IEventSink& events, TComponent* owner, bool setUpLogging)
    : TComponent(owner),
      events_(events),
      timer1_(std::make_unique<TPostedTimer>(kTimer1IntervalMs, [this] { Timer1Timer(); })) {
    SetName("MainDM");
    if (setUpLogging) {
        UpdateApplicationInstance();
        UpdateLogInstance();
    }
    settings_ = new TSettingsTables(this);
    rules_ = new TRuleTables(this);
    workFolders_ = std::make_unique<TWorkFolders>(settings_->InstallningarCDS());
    store_ = std::make_unique<TSettingsStore>(*settings_, *rules_, *workFolders_);
    archiver_ = std::make_unique<TFileArchiver>(
        *workFolders_, events_, [this] { MakeWritesDurable(); }, &importInput_);
    ruleMoves_ = std::make_unique<TRuleFileMoves>(*workFolders_, events_);
    dsInstallningar_ = Named(new TDataSource(this), "DSInstallningar");
    dsInstallningar_->SetDataSet(&settings_->InstallningarCDS());
    dsTidInstallningar_ = Named(new TDataSource(this), "DSTidInstallningar");
    dsTidInstallningar_->SetDataSet(&settings_->CDSTidPrefs());
    // Another company folder closes the company that is open.
    settings_->InstallningarCDS().FieldByName("SPCSPathSRC").OnChange = [this](TField*) {
        disconnectSPCSSRC();
    };
    CreateKitComponents();
    CreateDatabaseComponents();
    xmlDocument1_ = std::make_unique<TXMLDocument>();

    // Published last, since the folder getters read what the constructor set up.
    SetEnvironmentInfo("ApplicationInstance", getApplicationInstance());
    SetEnvironmentInfo("FolderDataPath", getDataFolder());
    SetEnvironmentInfo("FolderPlugin", getPluginFolder());
    SetEnvironmentInfo("FolderRule", getRuleFolder());
    SetEnvironmentInfo("FolderScript", getScriptFolder());
}

TMainDM::~TMainDM() {
    // The timer goes first so that no tick runs against components that are being destroyed.
    timer1_.reset();
    if (gMainDM == this) gMainDM = nullptr;
    // A company still open is closed as the components go, with no messages handled meanwhile.
    adkDBSRC_->OnKeepAlive = nullptr;
    // The datasets go before the company they are registered with.
    DestroyComponents();
}

void TMainDM::CreateKitComponents() {
    // IgnoredErrorsOnRead and ProgramSettings are set before any connection, so they apply to
    // every company the module opens.
    adkDBSRC_ = Named(new TAdkDatabase(this), "AdkDBSRC");
    adkDBSRC_->IgnoredErrorsOnRead = {bsBarCode, bsTaxReduction, bsCurrencyAndLanguage, bsBuildService};
    adkDBSRC_->ProgramSettings = {piArtikelStreckkod, piOmvandByggSkatt};
    // While the kit works, keep-alive calls are passed on to the event sink so the window keeps
    // answering.
    adkDBSRC_->OnKeepAlive = [this] { events_.KeepAlive(); };
}

// Lists every table row in order, including datasets that were never made.
std::vector<std::string_view> TMainDM::KitDataSetNames() {
    std::vector<std::string_view> names;
    for (const auto& row : kKitDataSets) names.emplace_back(row.name);
    return names;
}

TAdkDataSet* TMainDM::MadeKitDataSet(std::string_view name) const {
    const size_t row = KitDataSetRowOf(name);
    // Returns null for a known name whose dataset was never made; otherwise it defers to
    // AdkDataSet, which cannot create one here, because a set bit or an unknown name never leads
    // to creation.
    return row < std::size(kKitDataSets) && !(kitDataSetsMade_ >> row & 1) ? nullptr : &AdkDataSet(name);
}

void TMainDM::MakeKitDataSet(size_t row) const {
    // Asking for a rows dataset makes its head instead, and the head makes its rows, so asking for
    // "AdkOrderRader" creates AdkOrder and AdkOrderRader together.
    if (const char* head = kKitDataSets[row].rowsOf) return MakeKitDataSet(KitDataSetRowOf(head));
    TAdkDataSet& dataSet = NewKitDataSet(row);
    // Each later row whose rowsOf names this head is created and attached as a child table.
    for (size_t rows = row + 1; rows < std::size(kKitDataSets); ++rows)
        if (kKitDataSets[rows].rowsOf && SameTextAscii(kKitDataSets[rows].rowsOf, kKitDataSets[row].name))
            dataSet.SetChildTable(&NewKitDataSet(rows));
}

TAdkDataSet& TMainDM::NewKitDataSet(size_t row) const {
    // Made with the module as its owner, as at the start: the owner's list and notifications
    // change, not what the module answers.
    auto* dataSet = Named(new TAdkDataSet(const_cast<TMainDM*>(this)), kKitDataSets[row].name);
    // The table and sort order are set without opening it; openADK opens it later.
    dataSet->SetTableAsUnopened(kKitDataSets[row].table, kKitDataSets[row].order);
    // A const method changes this field, so it has to be mutable; the bit is set once the dataset
    // exists, and AdkDataSet relies on this to stop recursing.
    kitDataSetsMade_ |= uint64_t{1} << row;
    return *dataSet;
}

void TMainDM::CreateDatabaseComponents() {
    adminODBC_ = Named(new TADOConnection(this), "adminODBC");
    adminODBC_->SetLoginPrompt(false);
    // The SQL side sees what the kit wrote, held or not.
    adminODBC_->OnBeforeStatement = [this] { adkDBSRC_->CommitWrites(false); };
    adoArbitrarySQL_ = Named(new TADOQuery(this), "ADOArbitrarySQL");
    adoArbitrarySQL_->SetConnection(adminODBC_);
    qOrderUrval_ = Named(new TADOQuery(this), "qOrderUrval");
    qOrderUrval_->SetConnection(adminODBC_);
    clientDataSet1_ = Named(new TClientDataSet(this), "ClientDataSet1");

    vismaTidConnection_ = Named(new TADOConnection(this), "VismaTidConnection");
    vismaTidConnection_->SetLoginPrompt(false);
    // The template's fields are empty; TransformConnectionString fills them from the Tid settings
    // when connecting.
    vismaTidConnection_->SetConnectionString(std::string(kTidConnectionString));
    tidKunder_ = Named(new TADOQuery(this), "TidKunder");
    tidKunder_->SetConnection(vismaTidConnection_);
    tidKunder_->SQL().SetText(kTidCustomersSql);
    adoDbs_ = Named(new TADOQuery(this), "ADODbs");
    adoDbs_->SetConnection(vismaTidConnection_);
    adoDbs_->SQL().SetText(kTidDatabasesSql);
    tidUsers_ = Named(new TADOQuery(this), "TIDUsers");
    tidUsers_->SetConnection(vismaTidConnection_);
    tidUsers_->SQL().SetText(kTidUsersSql);
}

TAdkDataSet& TMainDM::AdkDataSet(std::string_view name) const {
    // An existing component of that name is returned first, whether it was made lazily or
    // otherwise.
    if (auto* dataSet = dynamic_cast<TAdkDataSet*>(FindComponent(name))) return *dataSet;
    // One made and freed since is not made again.
    const size_t row = KitDataSetRowOf(name);
    // Creates the dataset and then looks it up again; the second lookup finds it by name, so the
    // recursion goes only one level deep.
    if (row < std::size(kKitDataSets) && !(kitDataSetsMade_ >> row & 1)) {
        MakeKitDataSet(row);
        return AdkDataSet(name);
    }
    // Reached for a name not in the table, or for a dataset that was made and then freed.
    throw Exception(std::string(kNoMainDMKitDataSet) + std::string(name));
}

// ---------------------------------------------------------------- folders

std::string TMainDM::getApplicationInstance() const {
    return AppInstanceName();
}
std::string TMainDM::getDataFolder() const {
    return GetDataFolder();
}
std::string TMainDM::getPluginFolder() const {
    return GetPluginFolder();
}
std::string TMainDM::getRuleFolder() const {
    return GetRuleFolder();
}
std::string TMainDM::getScriptFolder() {
    return GetScriptFolder();
}
std::string TMainDM::getLogsFolder() const {
    return GetLogsFolder();
}
std::string TMainDM::getPluginTmpFolder() const {
    return GetPluginTmpFolder();
}
std::string TMainDM::getTimestampFile() const {
    return GetTimestampFile();
}
std::string TMainDM::getSettingsFile() const {
    return GetSettingsFile();
}
std::string TMainDM::getSchemaFile() const {
    return GetSchemaFile();
}
// Both folder getters pass side and subfolder straight to the work folders object.
std::string TMainDM::getWorkFolder(int side, std::string_view subfolder) const {
    return workFolders_->getWorkFolder(side, subfolder);
}
std::string TMainDM::getArchiveFolder(int side, std::string_view subfolder) const {
    return workFolders_->getArchiveFolder(side, subfolder);
}

// ---------------------------------------------------------------- connections

void TMainDM::connectSPCS() {
    try {
        const TClientDataSet& general = InstallningarCDS();
        const std::string path = general.FieldByName("SPCSPathSRC").AsString();
        // The message from WrongCompanyPath is caught below like any other error and gets the
        // kCannotConnectSpcs prefix.
        if (path.empty() || !DirectoryExists(path))
            throw Exception(WrongCompanyPath(path, getSettingsFile()));
        // Path, user name and password are all set before SetConnected(true).
        adkDBSRC_->SetCompanyPath(path);
        adkDBSRC_->Username = general.FieldByName("CompanyUsername").AsString();
        adkDBSRC_->Password = general.FieldByName("CompanyPassword").AsString();
        adkDBSRC_->SetConnected(true);
    } catch (const std::exception& e) {
        throw Exception(std::string(kCannotConnectSpcs) + e.what());
    }
}

void TMainDM::disconnectSPCSSRC() {
    adkDBSRC_->SetConnected(false);
}

std::string TMainDM::JobLockFile() {
    return InstanceJobLockFile();
}

void TMainDM::MakeWritesDurable() {
    adkDBSRC_->CommitWrites(true);
}

void TMainDM::openADK() {
    // Closing first means a second call reopens everything from a closed state.
    closeADK();
    for (const auto& row : kOpenOrder) {
        // Outside the try: a dataset that cannot be found or made throws without being reported
        // per table.
        TAdkDataSet& dataSet = AdkDataSet(row.dataSet);
        try {
            // A table the company does not have is skipped without a report.
            if (dataSet.AdkTableAvailible()) dataSet.MakeOpen();
        } catch (const std::exception& e) {
            // A failed dataset is closed before reporting, so no later step finds it half open.
            dataSet.Close();  // not left half open for the engines
            events_.reportError(row.label, row.level);
            // The bare throw passes on the original exception, not a wrapped one.
            if (row.raise) throw;
            // The job goes on without this table; its reason stays in the log.
            AppLogger().LogDebug(row.label, e);
        }
        // Opening a table reads the company's catalogue: the window answers between two of them.
        events_.KeepAlive();
    }
}

void TMainDM::closeADK() {
    // A dataset not made is closed already.
    for (const char* name : kCloseOrder)
        if (TAdkDataSet* dataSet = MadeKitDataSet(name)) dataSet->Close();
}

void TMainDM::connectODBC() {
    // The connection is closed before being reconfigured, including when the SQL branch below
    // throws.
    adminODBC_->Close();
    const TClientDataSet& general = InstallningarCDS();
    // For a company on SQL Server the connection string is only built and logged with passwords
    // masked. The method then throws a message naming the server, the database and the company's
    // settings file, so adminODBC_ stays closed.
    if (adkDBSRC_->IsSQLDb()) {
        std::string user = adkDBSRC_->SQLUserName();
        std::string password = adkDBSRC_->SQLPassword();
        const std::string companyUser = general.FieldByName("CompanySQLUsername").AsString();
        const std::string companyPassword = general.FieldByName("CompanySQLPassword").AsString();
        // Mode 0 uses the company's SQL user only if one is set and otherwise the kit's own
        // credentials; mode 1 always uses the company's user; mode 2 prefixes the database name,
        // so database "F1" and user "ab" give "F1_ab"; any other mode clears both.
        switch (general.FieldByName("CompanySQLAuthMode").AsInteger()) {
            case 0:
                if (!companyUser.empty()) user = companyUser, password = companyPassword;
                break;
            case 1:
                user = companyUser, password = companyPassword;
                break;
            case 2:
                user = adkDBSRC_->SQLDbName() + "_" + companyUser, password = companyPassword;
                break;
            default:
                user.clear(), password.clear();
                break;
        }
        // A user name that is empty or made only of spaces selects Windows authentication.
        const bool windowsAuthentication = Trimmed(user).empty();
        const std::string connectionString = MakeSQLServerConnectionString(
            "", adkDBSRC_->SQLServerName(), adkDBSRC_->SQLDbName(), windowsAuthentication, password, user);
        AppLogger().LogDebug(MaskConnectionStringPasswords(connectionString));
        throw Exception(Format(kServerCompany, {adkDBSRC_->SQLServerName(), adkDBSRC_->SQLDbName(),
                                                IncludeTrailingPathDelimiter(adkDBSRC_->CompanyPath()) +
                                                    std::string(kCompanySettingsFile)}));
    }
    const std::string connectionString =
        MakeCompanyConnectionString("", general.FieldByName("SPCSPathSRC").AsString(), 0);
    AppLogger().LogDebug(MaskConnectionStringPasswords(connectionString));
    adminODBC_->SetConnectionString(connectionString);
    // Opening the company's database connects to its server, or opens its file and puts it in
    // WAL mode (SQLite reading the file's schema for that first statement): either can wait on the
    // network or the disk, so the window answers meanwhile.
    RunBlockingStep([this] { adminODBC_->Open(); }, [this] { events_.KeepAlive(); });
}

void TMainDM::disconnectODBC() {
    adminODBC_->Close();
}

void TMainDM::connectVismaTid(bool ignoreDatabase) {
    try {
        // A connection already open is kept as it is, so changed Tid settings take effect only
        // after disconnectVismaTid.
        if (vismaTidConnection_->Connected()) return;
        vismaTidConnection_->SetConnectionString(
            TransformConnectionString(vismaTidConnection_->ConnectionString(), ignoreDatabase));
        // The ODBC driver comes from the Tid settings and is set before Open.
        vismaTidConnection_->SetOdbcDriver(CDSTidPrefs().FieldByName("TIDDBDriver").AsString());
        vismaTidConnection_->Open();
    } catch (const std::exception& e) {
        // Any error while connecting is rethrown inside the kCannotConnectTid message.
        throw Exception(Format(kCannotConnectTid, {e.what()}));
    }
}

void TMainDM::disconnectVismaTid() {
    vismaTidConnection_->Close();
}

std::string TMainDM::TransformConnectionString(std::string_view connectionString, bool ignoreDatabase) const {
    const TClientDataSet& tid = CDSTidPrefs();
    std::string text =
        ReplaceConnectionStringValue(connectionString, "Source", tid.FieldByName("TIDDBServer").AsString());
    text = ReplaceConnectionStringValue(
        text, "Initial Catalog", ignoreDatabase ? std::string() : tid.FieldByName("TIDDBName").AsString());
    text = ReplaceConnectionStringValue(text, "User ID", tid.FieldByName("TIDDBUser").AsString());
    return ReplaceConnectionStringValue(text, "Password", tid.FieldByName("TIDDBPassword").AsString());
}

std::string TMainDM::ReplaceConnectionStringValue(std::string_view text, std::string_view key,
                                                  std::string_view value) {
    return SetConnectionStringValue(text, key, value);
}

// ---------------------------------------------------------------- job operations

void TMainDM::RunProgram(const std::string& pathProgram, const std::string& parameters,
                         const std::string& directory) {
    try {
        int exitCode = 0;
        // Starts the program and waits for it up to kRunProgramWaitMs.
        TShellHelper::CreateAndWaitForProcess(pathProgram, kRunProgramWaitMs, parameters, directory, exitCode,
                                              1);
    } catch (const std::exception& e) {
        // A failure to start or wait is rethrown with the kRunProgramFailed prefix.
        throw Exception(std::string(kRunProgramFailed) + e.what());
    }
}

std::unique_ptr<TStringList> TMainDM::GetChunk(const TStrings& source, int chunkno, int size) {
    return tv::GetChunk(source, chunkno, size);
}

std::unique_ptr<TStringList> TMainDM::getCommandLineSelection(int registry) {
    auto selection = std::make_unique<TStringList>();
    // Records that a selection was asked, which UnhandledMenuSelection checks later.
    menuSelectionAsked_ = true;
    // Only the last command's UniqueID is returned, and only when registry is -1 or equals the
    // command's register; otherwise the list is empty.
    if (lastCommand_ && (registry == -1 || registry == lastCommand_->Register())) {
        menuRegisterAsked_ = true;
        selection->Add(lastCommand_->UniqueID());
    }
    return selection;
}

std::string TMainDM::UnhandledMenuSelection() {
    // A message is given only when a command with an ID exists and a selection was asked, but
    // never for that command's register; in every other case the result is empty.
    if (!lastCommand_ || lastCommand_->UniqueID().empty() || !menuSelectionAsked_ || menuRegisterAsked_)
        return "";
    return Format(kMenuRegisterNotHandled, {lastCommand_->UniqueID(), lastCommand_->Register()});
}

TDateTime TMainDM::GetTimestampByName(std::string_view tname, TDateTime defValue) const {
    // defValue comes back when the file holds no time stamp of that name.
    return TTimestampHelper::GetLastTimeStamp(getTimestampFile(), tname, defValue);
}

void TMainDM::SaveTimestampByName(std::string_view tname, TDateTime value) {
    // A zero time is never saved.
    if (value == 0) return;
    try {
        // A saved time stamp reports the export before it done.
        MakeWritesDurable();
        TTimestampHelper::SaveTimeStamp(getTimestampFile(), tname, value);
    } catch (const std::exception& e) {
        // A failed save is reported as a warning and not thrown, so the job carries on.
        events_.reportError(std::string(kTimestampSaveFailed) + e.what(), elWarning);
    }
}

std::string TMainDM::getLogFile() const {
    try {
        const std::string setting = InstallningarCDS().FieldByName("DEBUG_LOG_TO_FILE").AsString();
        // The setting is used only if it is not blank and its folder exists or can be made;
        // otherwise the log goes to the logs folder under today's date as yyyymmdd plus ".txt".
        if (!Trimmed(setting).empty() && LogFolderUsable(ExtractFileDir(setting))) return setting;
        const std::string logs = getLogsFolder();
        ForceDirectories(logs);
        return logs + FormatDateTime("yyyymmdd", Now()) + ".txt";
    } catch (const std::exception& e) {
        throw Exception(std::string(kLogFileFailed) + e.what());
    }
}

std::string TMainDM::StripCharsInSet(std::string_view text, const std::array<bool, 256>& set) {
    return tv::StripCharsInSet(text, set);
}

std::string TMainDM::StripCharsInSet2(std::string_view text) {
    return tv::StripCharsInSet2(text);
}

void TMainDM::importOrderUpdate(const std::string& fileName) {
    try {
        // Loads the file into xmlDocument1_; a load error is rethrown with the kXmlLoadFailed
        // prefix.
        xmlDocument1_->LoadFromFile(fileName);
    } catch (const std::exception& e) {
        throw Exception(std::string(kXmlLoadFailed) + e.what());
    }
}

void TMainDM::Timer1Timer() {
    // Only a selection made can be open.
    TAdkDataSet* selection = MadeKitDataSet("AdkOrderUrval");
    // The record count is reported at excessive level on every tick while the selection is open.
    if (selection && selection->Active())
        events_.reportError(Format(kFetchedCount, {selection->RecordCount()}), elExcessive);
}

bool TMainDM::TidActivated() {
    return CDSTidPrefs().FieldByName("TIDActivated").AsBoolean();
}

// ---------------------------------------------------------------- provisioning

void TMainDM::EmptyGeneralSettings() {
    // Cancel drops any pending edit before the rows are emptied.
    InstallningarCDS().Cancel();
    InstallningarCDS().EmptyDataSet();
}

std::string TMainDM::GeneralText(std::string_view field) const {
    return InstallningarCDS().FieldByName(field).AsString();
}

void TMainDM::SetGeneralText(std::string_view field, std::string_view value) {
    // Each setter calls Edit first; the change stays pending until PostGeneralSettings posts it.
    InstallningarCDS().Edit();
    InstallningarCDS().FieldByName(field).SetAsString(value);
}

void TMainDM::SetGeneralInteger(std::string_view field, int value) {
    InstallningarCDS().Edit();
    InstallningarCDS().FieldByName(field).SetAsInteger(value);
}

void TMainDM::PostGeneralSettings() {
    // Posts only while editing, so a call with no pending change does nothing.
    if (InstallningarCDS().IsEditing()) InstallningarCDS().Post();
}

// ---------------------------------------------------------------- the instance

TMainDM& MainDM() {
    // Throws kNoMainDM before SetMainDM is called, and after the registered module is destroyed.
    if (!gMainDM) throw Exception(std::string(kNoMainDM));
    return *gMainDM;
}

void SetMainDM(TMainDM* dm) {
    // Stores the pointer only; the caller keeps ownership.
    gMainDM = dm;
}

}  // namespace tv
