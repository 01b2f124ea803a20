/*
 * Opens one company of the business system through the integration kit and turns the kit's
 * failures into raised Swedish messages or event calls. LoadAdk picks the kit's folder and system
 * folder and loads the library. SetConnected(true) loads it, reads the company's ini file, opens
 * the company with the best open export the kit binds, reads the program variant, then checks the
 * activated modules against the required ones. SetConnected(false) closes the registered datasets,
 * makes the held writes durable and frees the kit. HoldWrites, CommitWrites and UndoWrites share
 * BeforeCommit, which must succeed before any commit this component asks for.
 */
#include "adk/adk_database.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "adk/adk_catalogue.h"
#include "adk/adk_error_text.h"
#include "adk/adk_log_switch.h"
#include "adk/sv_message_dialog.h"
#include "platform/ini/ini_file.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/class_info.h"
#include "platform/rtl/environment_info.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/version_compare.h"
#include "platform/rtl/version_info.h"
#include "platform/win/blocking_step.h"

namespace tv {
namespace {

// Why the kit was not found.
inline constexpr std::string_view kNoPathToAdmin =
    "Programmet kunde inte hitta någon sökväg till Visma Administration. Detta kan bero på att Visma "
    "Administration inte installerats på datorn och att man startar Visma Administration från en annan dator "
    "eller server. Detta åtgärdas genom att göra en klientinstallation eller manuellt uppdatera registret.";
// Each of this message and the next two takes the checked folder as its one %s.
inline constexpr std::string_view kCommonFilesMissing =
    "Sökvägen till Visma Administrations gemensamma filer \"%s\" finns inte. Det kan bero på att datorn inte "
    "har kontakt med en server eller att mappen döpts om.\r\n\r\nKontrollera så du kan komma åt mappen och "
    "starta sedan programmet på nytt.";
inline constexpr std::string_view kAdminWithoutIntegration =
    "Visma Administration hittades i mappen \"%s\" men inte Visma Integration. Detta kan bero på att Visma "
    "Integration (Visma Administration API) inte har installerats eller installerats i en annan mapp, "
    "exempelvis lokalt. \r\n\r\nKontrollera installationen av Visma Integration och starta programmet igen.";
inline constexpr std::string_view kNeitherIntegrationNorAdmin =
    "Sökvägen till Visma Administrations gemensamma filer \"%s\" innehåller varken Visma Integration eller "
    "Visma Administration. Detta kan bero på att Visma Administration flyttats till en annan dator eller "
    "server "
    "men sökvägen till de gemensamma filerna inte ändrats.\r\nKontakta den som är ansvarig för era Visma "
    "program för mer information.\r\n\r\nObs! Om man ändrar sökvägen till de gemensamma filerna så kommer "
    "andra "
    "rapportmallar och rapporter att användas så kom ihåg att flytta med dessa om det är de rätta filerna "
    "som "
    "nu används. Om du är osäker så kontakta den som är ansvarig för Visma-programmen.";

inline constexpr std::string_view kCannotLoadKit = "Kunde inte ladda Adk.dll.\r\n\r\n";
inline constexpr std::string_view kCannotConnect =
    "Det går inte att ansluta till Visma Integration. Kontrollera så att Visma Administration med Visma "
    "Integration är installerat på datorn eller att det finns åtkomligt i nätverket.";
// The first %s of this message and the next two is the kit's error text.
inline constexpr std::string_view kWithKitVersion = "%s\r\n\r\nVisma Integration version: %s";
inline constexpr std::string_view kWithCompanyPath = "%s\r\n\r\nNuvarande sökväg till företag: %s";
inline constexpr std::string_view kInCompanyFolder = "%s Företagets mapp: %s";
// Takes the component's Name() and the text of the failure that closing a dataset raised.
inline constexpr std::string_view kClosingTablesFailed =
    "Ett fel uppstod när AdkDatabase \"%s\" skulle stänga ner sina tabeller.\r\n\r\n%s";
inline constexpr std::string_view kModulesMissing =
    "Följande moduler måste aktiveras i Visma Administration för att det här programmet skall fungera "
    "korrekt:\r\n\r\n%s";

inline constexpr std::string_view kAdminProgramFile = "SPCSAdm.exe";
inline constexpr std::string_view kCompanyIniName = "Ftg.ini";

// Keys under which state is recorded with SetEnvironmentInfo and SetEnvironmentBool.
inline constexpr std::string_view kEnvComponentVersion = "AdkVCL version";
inline constexpr std::string_view kEnvSystemPath = "Adk / System Path";
inline constexpr std::string_view kEnvCompanyPath = "Adk / Company Path";
inline constexpr std::string_view kEnvLogging = "Adk / Logging";
inline constexpr std::string_view kEnvProgram = "Admin / Program";
inline constexpr std::string_view kEnvExclusive = "Admin / Exdlusivt";
inline constexpr std::string_view kEnvSql = "Admin / SQL";
inline constexpr std::string_view kEnvSqlServer = "Admin / SQL Server";
inline constexpr std::string_view kEnvSqlDatabase = "Admin / SQL Database";
inline constexpr std::string_view kEnvCurrencyLanguage = "Admin / Valuta/Språk aktivt";
inline constexpr std::string_view kEnvBuildService = "Admin / Byggtjänst aktivt";

// Codes of a failed open that get a line of their own.
constexpr int32_t kCompanyNewer = ADK_ERR_COMPANY_NEWER, kCompanyOlder = ADK_ERR_COMPANY_OLDER,
                  kNoCompany = ADK_ERR_NO_COMPANY;

// The modules the company's settings record switches on, and their captions, in the order the
// missing ones are listed.
struct ModuleField {
    TAdminActiveModule module;
    int field;
    std::string_view caption;
};
constexpr ModuleField kModuleFields[] = {
    {amBarcode, 74, "Visa streckkod"},
    {amTaxReduction, 42, "Skattereduktion på husarbete"},
    {amQuantityAccounting, 47, "Kvantitetsredovisning"},
    {amTransactionInfo, 48, "Transaktionsinformation"},
    {amSubAccounts, 49, "Subkonton"},
    {amDefaultSupInvAttest, 57, "Standard leverantörsfaktura attest"},
    {amVerificationSeries, 71, "VerificationSerier"},
    {amPriceFourDecimals, 72, "4 decimaler för priser"},
};

// An empty folder yields "./name", so the file is looked for relative to the current folder rather
// than at the root.
std::string FolderFile(std::string_view folder, std::string_view name) {
    return (folder.empty() ? std::string("./") : IncludeTrailingPathDelimiter(folder)) + std::string(name);
}

// The numbers of the kit file's version; zeros when it has none.
TVersionNumbers KitVersionNumbers(std::string_view folder) {
    // ReadFileVersion gives no value for a missing file or one without version data, which yields
    // all-zero numbers.
    auto info = ReadFileVersion(FolderFile(folder, kAdkFileName));
    return info ? info->FileVersion : TVersionNumbers{};
}

// The server of a network path ("//server/share/..." or "\\server\share\..."), when it names one.
std::optional<std::string> ServerOfNetworkPath(std::string_view path) {
    // Examples: "\\srv\share\x" and "//srv/share" both yield "srv". "\\srv" has no delimiter after
    // the server, and a path with one leading slash is not a network path, so both yield nothing.
    auto isDelimiter = [](char c) { return c == '/' || c == '\\'; };
    if (path.size() < 2 || !isDelimiter(path[0]) || !isDelimiter(path[1])) return std::nullopt;
    std::string_view rest = path.substr(2);
    size_t end = rest.find_first_of("/\\");
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(rest.substr(0, end));
}

}  // namespace

const TClassInfo& TAdkDatabase::StaticClassInfo() {
    static const TClassInfo info = TClassBuilder<TAdkDatabase>("TAdkDatabase").Build();
    return info;
}

// A null `info` is replaced by a default TAdkInfo, so info_ is never null for the other methods.
TAdkDatabase::TAdkDatabase(TComponent* AOwner, std::unique_ptr<TAdkInfo> info)
    : TComponent(AOwner), info_(info ? std::move(info) : std::make_unique<TAdkInfo>()) {
    SetEnvironmentInfo(kEnvComponentVersion, kAdkVclVersion);
}

TAdkDatabase::~TAdkDatabase() {
    // A destructor cannot raise; closing errors end here with the component.
    try {
        // Disconnecting can raise while closing datasets or syncing writes. UnloadAdk below still
        // frees the kit when that happens.
        SetConnected(false);
    } catch (const std::exception&) {
    }
    dataSets_.clear();
    artDecimals_.clear();
    UnloadAdk();
}

std::string TAdkDatabase::KitFolder() const {
    // The first non-empty source wins: AdkPath, then the discovered kit file's folder, then the
    // administration folder. An empty result makes CheckIfAdkIsPresent show the no-path message.
    if (!AdkPath.empty()) return AdkPath;
    if (!info_->AdkDll().empty()) return info_->AdkDll();
    if (!info_->AdminPath().empty()) return info_->AdminPath();
    // Nothing names the kit's folder: the program's own when the kit is there, never the current
    // folder.
    const std::string& own = info_->ProgramFolder();
    return !own.empty() && FileExists(FolderFile(own, kAdkFileName)) ? own : std::string();
}

std::string TAdkDatabase::AdkVersion() const {
    // After loading, the version is read from the folder actually loaded, so a later change of
    // AdkPath does not alter it.
    TVersionNumbers v = KitVersionNumbers(loadedKitFolder_.empty() ? KitFolder() : loadedKitFolder_);
    return Format("%d.%d%d.%d", {v.Major, v.Minor, v.Release, v.Build});
}

// The result is cached in productVersion_, which connecting and disconnecting clear.
std::string TAdkDatabase::AdkProductVersion() {
    if (!productVersion_.empty()) return productVersion_;
    TVersionNumbers v = KitVersionNumbers(AdkPath.empty() ? info_->AdminPath() : AdkPath);
    std::string version = Format("%d.%d%d", {v.Major, v.Minor, v.Release});
    // Major plus a tenth of Minor: file version 5.1 gives 5.1 > 5.09 and asks the open kit, while
    // 5.0 gives 5.0 and keeps "5.0x".
    if (v.Major + v.Minor / 10.0 > 5.09 && Connected()) {
        int major = 0, minor = 0;
        // A kit that cannot tell keeps the version its file gives.
        try {
            if (AdkGetVersion(major, minor).lRc == 0) version = Format("%d.%d", {major, minor});
        } catch (const Exception&) {
        }
    }
    productVersion_ = version;
    return productVersion_;
}

void TAdkDatabase::SetCompanyPath(const std::string& value) {
    // The settings are read at once so that properties such as IsSQLDb answer for the new folder
    // before connecting.
    companyPath_ = value;
    // A company whose settings cannot be read now is reported when it is opened, which reads them
    // again.
    try {
        ReadCompanySettings();
    } catch (const std::exception&) {
    }
}

bool TAdkDatabase::Connected() const {
    return opened_ && AdkLibraryLoaded();
}

void TAdkDatabase::SetUseArtDecimalsCache(bool value) {
    useArtDecimalsCache_ = value;
    if (!value) ClearArtDecimalsCache();
}

// Loading is skipped at design time, so the form designer never loads the library.
void TAdkDatabase::Loaded() {
    inherited::Loaded();
    if (AutoLoadAdk && !ComponentState().Contains(csDesigning)) LoadAdk();
}

bool TAdkDatabase::CheckIfAdkIsPresent(const std::string& aPath) {
    // The message chosen depends on why the kit is absent: no folder, a folder that does not
    // exist, a folder with the administration program but not the kit, or neither.
    if (!aPath.empty() && FileExists(FolderFile(aPath, kAdkFileName))) return true;
    std::string message;
    if (aPath.empty())
        message = kNoPathToAdmin;
    else if (!DirectoryExists(aPath))
        message = Format(kCommonFilesMissing, {aPath});
    else if (auto admin = FindNameInFolder(aPath, kAdminProgramFile);
             admin && FileExists(FolderFile(aPath, *admin)))
        message = Format(kAdminWithoutIntegration, {aPath});
    else
        message = Format(kNeitherIntegrationNorAdmin, {aPath});
    SvMessageDlg(message, mtError, TMsgButtons::Ok);
    return false;
}

// With no handler the message always raises. With a handler it raises only when the handler sets
// DoRaise, so the caller continues after this returns.
void TAdkDatabase::ConnectError(const std::string& message) {
    bool doRaise = false;
    if (OnConnectError) OnConnectError(this, message, doRaise);
    if (!OnConnectError || doRaise) throw Exception(message);
}

// Answers false without raising when the kit file is absent, after CheckIfAdkIsPresent has shown
// why.
bool TAdkDatabase::LoadAdk() {
    const std::string folder = KitFolder();
    if (!CheckIfAdkIsPresent(folder)) return false;
    const bool loaded = LoadAdkLibrary(folder, RequiredAdkVersion);
    // Raises unless OnConnectError keeps it quiet. In that case the steps below still run and the
    // method answers false.
    if (!loaded) ConnectError(std::string(kCannotLoadKit) + AdkLastLoadError());

    std::string systemFolder;
    try {
        // Kits below 4.3 use the administration root (AdminRoot, then AdkPath, then the discovered
        // folder) as the system folder. Later kits use the common files folder.
        if (CompareVersions(AdkVersion(), "4.3") < 0)
            systemFolder = !AdminRoot.empty() ? AdminRoot : !AdkPath.empty() ? AdkPath : info_->AdminPath();
        else
            systemFolder = info_->CommonFiles();
    } catch (const Exception&) {
        // The version cannot be read: the folders of an old kit are the safe choice.
        systemFolder = !AdminRoot.empty() ? AdminRoot : info_->AdminPath();
    }
    // systemFolder_ is what the open calls in SetConnected pass as the system folder.
    SetEnvironmentInfo(kEnvSystemPath, systemFolder);
    loadedKitFolder_ = folder;
    systemFolder_ = systemFolder;
    return loaded;
}

void TAdkDatabase::UnloadAdk() {
    // Only an open company is closed. The library is freed whenever it is loaded, even if the
    // company never opened.
    if (Connected()) {
        adkProgram_ = apUnknown;
        // Closing is best effort: the company is left either way, and freeing the kit follows.
        try {
            // The kit copies its write-ahead log into the company and syncs it, which may take a while.
            RunBlockingStep([] { AdkClose(); }, OnKeepAlive);
        } catch (const std::exception& e) {
            bool doRaise = false;
            // A close failure only reaches OnError. Its DoRaise is ignored, so unloading always
            // continues.
            if (OnError) OnError(this, e.what(), doRaise);
        }
    }
    opened_ = false;
    if (AdkLibraryLoaded()) FreeAdkLibrary();
    loadedKitFolder_.clear();
}

void TAdkDatabase::SetConnected(bool value) {
    // Connecting while connected or disconnecting while disconnected does nothing, and no events
    // run.
    if (value == Connected()) return;
    if (!value) {
        if (BeforeDisconnect) BeforeDisconnect(this);
        // A copy is iterated because a dataset may unregister itself while it closes, which would
        // change dataSets_ under the loop.
        for (IAdkDataSetLink* dataSet : std::vector<IAdkDataSetLink*>(dataSets_)) {
            try {
                dataSet->CloseForDisconnect();
            } catch (const std::exception& e) {
                // A failure here stops the disconnect before the writes are synced and the kit is
                // freed.
                throw Exception(Format(kClosingTablesFailed, {Name(), std::string(e.what())}));
            }
        }
        // A job that ends disconnects first: what it wrote is on the disk before it reports its end.
        // The company is closed either way; a failure to sync is raised once it is.
        std::exception_ptr syncFailure;
        try {
            CommitWrites(true);
        } catch (const std::exception&) {
            syncFailure = std::current_exception();
        }
        // Unloading comes after the durable commit: once the kit is freed, nothing can reach the
        // company any more.
        UnloadAdk();
        productVersion_.clear();
        if (AfterDisonnect) AfterDisonnect(this);
        if (syncFailure) std::rethrow_exception(syncFailure);
        return;
    }

    productVersion_.clear();
    // When loading fails and OnConnectError is set, the handler was already called from LoadAdk,
    // or the dialog was shown, so this returns quietly.
    if (!LoadAdk()) {
        if (!OnConnectError) throw Exception(std::string(kCannotConnect));
        return;
    }
    try {
        if (BeforeConnect) BeforeConnect(this);
        SetEnvironmentInfo(kEnvCompanyPath, companyPath_);
        // Arguments set through SetArguments take the place of the process's own.
        const bool logging = AdkLogging || HasAdkLogSwitch(argumentsSet_ ? arguments_ : ProcessArguments());
        SetEnvironmentBool(kEnvLogging, logging);
        ReadCompanySettings();

        // The kit reads the company's catalogue as it opens it, which takes a while on a busy
        // machine: the window answers meanwhile.
        AdkErrorRec opened{};
        RunBlockingStep(
            [&] {
                // AdkOpen2 is chosen only when it is bound and a user name is given. AdkOpenEx
                // comes next and passes the logging flag. Plain AdkOpen comes last.
                if (AdkFunctionBound(TAdkExport::AdkOpen2) && !Username.empty())
                    opened = AdkOpen2(systemFolder_, companyPath_, Username, Password);
                else if (AdkFunctionBound(TAdkExport::AdkOpenEx))
                    opened = AdkOpenEx(systemFolder_, companyPath_, logging ? 1 : 0);
                else
                    opened = AdkOpen(systemFolder_, companyPath_);
            },
            OnKeepAlive);
        AdkErr = opened;
        // The open's result is kept in AdkErr, so a caller can inspect it after a quiet failure.
        opened_ = AdkErr.lRc == 0;
        ReadProgramVariant();
    } catch (...) {
        // A failed open never leaves the kit loaded.
        UnloadAdk();
        throw;
    }

    if (AdkErr.lRc != 0) {
        // With an empty company path, only a missing-company error is reported. Any other failure
        // unloads the kit silently.
        const bool report = !companyPath_.empty() || AdkErr.lRc == kNoCompany;
        std::string message;
        if (report) {
            message = ErrorText(AdkErr);
            // Version mismatches add the kit's version to the message, and a missing company adds
            // the path that was tried.
            if (AdkErr.lRc == kCompanyNewer || AdkErr.lRc == kCompanyOlder)
                message = Format(kWithKitVersion, {message, AdkVersion()});
            else if (AdkErr.lRc == kNoCompany)
                message = Format(kWithCompanyPath, {message, companyPath_});
        }
        UnloadAdk();
        if (report) ConnectError(message);
        return;
    }
    if (AfterConnect) AfterConnect(this);

    // Kits below 5.1 are not asked, so the activated set stays empty and every required module is
    // reported missing.
    activatedModules_ = {};
    if (CompareVersions(AdkVersion(), "5.1") >= 0) ReadActivatedModules();
    std::string missing;
    for (const auto& m : kModuleFields) {
        if (RequiredActiveModules.Contains(m.module) && !activatedModules_.Contains(m.module)) {
            if (!missing.empty()) missing += ", ";
            missing += m.caption;
        }
    }
    // Raised after AfterConnect, so the company stays open. For example, requiring amBarcode and
    // amSubAccounts with neither active gives "Visa streckkod, Subkonton".
    if (!missing.empty()) throw Exception(Format(kModulesMissing, {missing}));
}

void TAdkDatabase::ReadActivatedModules() {
    TAdkData settings = AdkCreateData(GetAdkTableIndex(atInstallningar));
    auto read = [&] {
        AdkErr = AdkFirst(settings);
        // An empty settings table is not an error. The activated set then stays empty.
        if (AdkErr.lRc == ADK_ERR_BEGIN_OF_TABLE) return;  // no settings record: no modules
        if (AdkErr.lRc != 0) {
            // HandleError may return without raising when OnError says so; the read then stops and
            // reports no modules.
            HandleError();
            return;
        }
        for (const auto& m : kModuleFields) {
            bool on = false;
            AdkErrorRec err = AdkGetBool(settings, m.field, on);
            if (err.lRc == 0 && on) activatedModules_.Include(m.module);
            // A field with no value counts as switched off. Any other error goes through
            // HandleError and, if that does not raise, the loop goes on to the next module.
            if (err.lRc != 0 && err.lRc != ADK_ERR_NO_VALUE) {
                AdkErr = err;
                HandleError();
            }
        }
    };
    try {
        read();
    } catch (...) {
        // On failure the struct is freed by the failure variant before the exception goes on, so
        // the kit's data record is not leaked.
        AdkDeleteStructAfterFailure(settings);
        throw;
    }
    AdkDeleteStruct(settings);
}

void TAdkDatabase::HoldWrites(bool hold) {
    if (!Connected() || !AdkFunctionBound(TAdkExport::AdkHoldWrites)) return;
    // Ending the hold runs BeforeCommit first. If it raises, the held writes are undone and the
    // kit is never told to release them.
    if (!hold) RunBeforeCommit();
    // 0 ends holding. 2 asks the kit to hold without ever committing on its own, which applies
    // while BeforeCommit is set. Otherwise the value is 1.
    const AdkErrorRec e = AdkHoldWrites(!hold ? 0 : BeforeCommit ? 2 : 1);
    if (e.lRc != 0) throw Exception(ErrorText(e));
}

bool TAdkDatabase::CommitsWhenAsked() const {
    // All three exports are needed: holding without rollback could not undo what BeforeCommit
    // refuses.
    return Connected() && AdkFunctionBound(TAdkExport::AdkHoldWrites) &&
           AdkFunctionBound(TAdkExport::AdkCommit) && AdkFunctionBound(TAdkExport::AdkRollback);
}

void TAdkDatabase::RunBeforeCommit() {
    if (!BeforeCommit) return;
    try {
        BeforeCommit();
    } catch (...) {
        // What the held writes mean is not on the disk: they must never be committed, by a later
        // commit or by the kit as it closes.
        UndoWrites();
        // The original failure goes on. If UndoWrites itself raises, its exception replaces this
        // one.
        throw;
    }
}

void TAdkDatabase::UndoWrites() {
    if (!Connected() || !AdkFunctionBound(TAdkExport::AdkRollback)) return;
    const AdkErrorRec e = AdkRollback();
    if (e.lRc != 0) throw Exception(ErrorText(e));
}

void TAdkDatabase::CommitWrites(bool durable) {
    // A durable request uses AdkSync and a plain one AdkCommit. If the kit lacks that export,
    // nothing is done.
    const TAdkExport call = durable ? TAdkExport::AdkSync : TAdkExport::AdkCommit;
    if (!Connected() || !AdkFunctionBound(call)) return;
    // The journal's sync before the commit, and a durable commit's own, wait for the disk.
    AdkErrorRec e{};
    RunBlockingStep(
        [&] {
            // BeforeCommit runs inside the blocking step, so it may run on the helper thread when
            // OnKeepAlive is set.
            RunBeforeCommit();
            e = durable ? AdkSync() : AdkCommit();
        },
        OnKeepAlive);
    // Raised directly rather than through HandleError, so OnError cannot suppress a failed commit.
    if (e.lRc != 0) throw Exception(ErrorText(e));
}

std::string TAdkDatabase::ErrorText(const AdkErrorRec& err, std::string_view context,
                                    const TFieldNamesArray* fieldNames) const {
    std::string text = AdkErrorText(err, context, fieldNames);
    // The folder is appended only for a real error whose program part names a cause and when a
    // company path is known.
    if (err.lRc == 0 || err.lProgramPart == ADK_CAUSE_NONE || companyPath_.empty()) return text;
    return Format(kInCompanyFolder, {text, companyPath_});
}

// Always answers false. It either raises or returns after OnError has declined to raise, and a
// zero code does nothing.
bool TAdkDatabase::HandleError() {
    if (AdkErr.lRc == 0) return false;
    const std::string message = ErrorText(AdkErr);
    bool doRaise = false;
    if (OnError) OnError(this, message, doRaise);
    if (!OnError || doRaise) throw Exception(message);
    return false;
}

bool TAdkDatabase::ReportDataSetError(TObject* DataSet, const std::string& Msg) {
    // Unlike HandleError, DoRaise starts true here: a handler that leaves it alone still raises,
    // and OnError is consulted only when there is no dataset handler.
    bool doRaise = true;
    if (OnDataSetError)
        OnDataSetError(this, DataSet, Msg, doRaise);
    else if (OnError)
        OnError(this, Msg, doRaise);
    if (doRaise) throw Exception(Msg);
    return false;
}

// A dataset registered twice gets its first index back. Indexes are positions, so unregistering an
// earlier dataset shifts the later ones.
int TAdkDatabase::RegisterDataSet(IAdkDataSetLink* DataSet) {
    auto it = std::find(dataSets_.begin(), dataSets_.end(), DataSet);
    if (it != dataSets_.end()) return static_cast<int>(it - dataSets_.begin());
    dataSets_.push_back(DataSet);
    return static_cast<int>(dataSets_.size()) - 1;
}

void TAdkDatabase::UnregisterDataSet(IAdkDataSetLink* DataSet) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), DataSet), dataSets_.end());
}

bool TAdkDatabase::ReadProgramVariant() {
    if (!Connected()) return false;
    int variant = 0;
    std::string name;
    // The newest export the kit binds is used: AdkGetVariant, then AdkGetAdmSizeEx, then
    // AdkGetAdmSize. If none is bound, nothing changes and false is returned.
    if (AdkFunctionBound(TAdkExport::AdkGetVariant)) {
        int flag = 0;
        AdkErr = AdkGetVariant(info_->CommonFiles(), variant, flag, name);
    } else if (AdkFunctionBound(TAdkExport::AdkGetAdmSizeEx)) {
        AdkErr = AdkGetAdmSizeEx(variant, name);
    } else if (AdkFunctionBound(TAdkExport::AdkGetAdmSize)) {
        AdkErr = AdkGetAdmSize(variant, name);
    } else {
        return false;
    }
    adkProgram_ =
        variant >= apUnknown && variant <= apForening ? static_cast<TAdkProgram>(variant) : apUnknown;
    adkProgramName_ = name;
    SetEnvironmentInfo(kEnvProgram, name);
    // The settings are read again, so they always reflect the company that was just opened.
    ReadCompanySettings();
    return true;
}

void TAdkDatabase::ReadCompanySettings() {
    // Without a company folder there is no company file, and every setting is its default.
    std::optional<TIniFile> ini;
    if (!companyPath_.empty()) {
        // The file's name as found in the folder is used, in whatever case it has there. The plain
        // name is used when no match is found, which reads as empty.
        auto found = FindNameInFolder(companyPath_, kCompanyIniName);
        ini.emplace(FolderFile(companyPath_, found ? *found : std::string(kCompanyIniName)));
    }
    auto readBool = [&](std::string_view section, std::string_view key) {
        return ini && ini->ReadBool(section, key, false);
    };
    // Every string comes from the DataSource section. Without a company file all of them are
    // empty.
    auto readString = [&](std::string_view key) { return ini ? ini->ReadString("DataSource", key, "") : ""; };
    companyExclusive_ = readBool("Company", "Exclusive");
    currencyClientActive_ = readBool("Company", "CurrencyClient");
    currencySupplierActive_ = readBool("Company", "CurrencySupplier");
    buildServiceActive_ = readBool("Byggtjanst", "Active");

    std::string server = readString("DBInstance");
    // A leading ':' is dropped. A name starting with "(local)", in any case, gets the server of a
    // network company path in its place. For example, ":(local)\SQLEXPRESS" with the path
    // "\\srv\ftg\a" gives "srv\SQLEXPRESS".
    if (!server.empty() && server.front() == ':') server.erase(0, 1);
    constexpr std::string_view kLocal = "(local)";
    if (server.size() >= kLocal.size() &&
        SameTextAscii(std::string_view(server).substr(0, kLocal.size()), kLocal))
        if (auto host = ServerOfNetworkPath(companyPath_)) server = *host + server.substr(kLocal.size());
    sqlServerName_ = server;
    sqlDbName_ = readString("DBName");
    sqlUserName_ = readString("DBUser");
    sqlPassword_ = readString("DBPassword");
    companyDisplayName_ = readString("DisplayName");
    companyDisplayVersion_ = readString("DisplayVersion");
    CompanyDisplayVariant = readString("DisplayVariant");

    // companyExclusive_ can only be true when the file was opened, so ini is present here.
    if (companyExclusive_) {
        SetEnvironmentBool(kEnvExclusive, true);
        // The business system leaves the flag set after an exclusive session; clear it so that
        // it does not lock the company out.
        ini->WriteString("Company", "Exclusive", "0");
        // The file is written back here, so reading settings also changes the company's file when
        // the exclusive flag is set.
        ini->UpdateFile();
    }
    // The company counts as SQL exactly when a server name was read.
    SetEnvironmentBool(kEnvSql, IsSQLDb());
    if (IsSQLDb()) {
        SetEnvironmentInfo(kEnvSqlServer, sqlServerName_);
        SetEnvironmentInfo(kEnvSqlDatabase, sqlDbName_);
    }
    // Currency and language are reported active only when both the client and the supplier
    // currency flags are set.
    SetEnvironmentBool(kEnvCurrencyLanguage, currencyClientActive_ && currencySupplierActive_);
    SetEnvironmentBool(kEnvBuildService, buildServiceActive_);
}

std::string TAdkDatabase::FormatCurrency(double Value) const {
    return FormatFloat("0.00", Value);
}

double TAdkDatabase::AdkCheckPrice(const std::string& aCustomer, const std::string& aArticle,
                                   double aQuantity, TAdkCurrency aCurrency, bool IncludingVAT,
                                   bool UseInvoiceDiscount, bool UseRowDiscount) {
    double price = 0;
    AdkErr = AdkGetCustomerPrice(aCustomer, aArticle, aQuantity, UseInvoiceDiscount, UseRowDiscount,
                                 IncludingVAT, aCurrency, price);
    // The price stays 0 when the call fails and HandleError does not raise.
    HandleError();
    return price;
}

double TAdkDatabase::AdkVATOnArticle(const std::string& aArtno) {
    double percent = 0;
    // No error handling is done here, and the percentage stays 0 when the call fails.
    AdkErr = AdkGetVatpercentOnArticle(aArtno, percent);
    return percent;
}

}  // namespace tv
