// The rule run of the plug-in host: waiting for loading, finding the rule and its plug-ins, and
// each step (get, xform, put, onEvent) with its reports and file moves.

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/automation_messages.h"
#include "automation/dm_plugins.h"
#include "automation/folder_tree.h"
#include "automation/rule_folders.h"
#include "core/app_logger.h"
#include "core/job_lock.h"
#include "core/left_temporaries.h"
#include "core/string_utils.h"
#include "core/work_folders.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/win/main_thread.h"

namespace tv {
namespace {

using plugin::aStringArray;
using plugin::Iquorvel_get;
using plugin::Iquorvel_onEvent;
using plugin::Iquorvel_plugin;
using plugin::Iquorvel_put;
using plugin::Iquorvel_transformer;

// The step kinds, compared exactly.
constexpr std::string_view kTypeGet = "get";
constexpr std::string_view kTypeXform = "xform";
constexpr std::string_view kTypePut = "put";
constexpr std::string_view kTypeOnEvent = "onEvent";

// Texts reported through the event sink. Those containing %s or %d are filled by Format with
// arguments in the order they are passed.
constexpr std::string_view kRunningRule = "Kör regel: ";
constexpr std::string_view kLoadingPlugins = "Laddar in plugin";
constexpr std::string_view kLoadingPlugin = "Laddar : [%s]";
constexpr std::string_view kRunningPlugins = "Kör plugins";
constexpr std::string_view kLookingForNewFiles = "Letar efter nya filer";
constexpr std::string_view kFoundFiles = "Hittade %d filer.";
constexpr std::string_view kMovingFetched = "Flyttar : %s till %s";
constexpr std::string_view kFetchedMoveFailed =
    "Kunde inte flytta fil [%s] till [%s], gör detta manuellt: %s";
constexpr std::string_view kNotAFileName = "inget filnamn";
constexpr std::string_view kXformLooking = "xform::Letar obehandlade filer";
constexpr std::string_view kXformNothing = "xform::Inga filer att behandla";
constexpr std::string_view kXformProcessing = "xform::Behandlar: ";
constexpr std::string_view kXformSucceeded = "xform::Lyckades: ";
constexpr std::string_view kXformFailed = "xform::Misslyckades: ";
constexpr std::string_view kXformDone = "Klar med tranformationer";
constexpr std::string_view kPutPreparing = "Förbereder flytt";
constexpr std::string_view kPutLooking = "Letar filer för flytt";
constexpr std::string_view kPutSending = "Skickar filer: ";
constexpr std::string_view kPutSendingFile = "Skickar fil: [%s]";
constexpr std::string_view kPutNotSent = "Skickades inte";
constexpr std::string_view kEvent = "Event";
constexpr std::string_view kWaitingForRule =
    "Regeln %s körs av en annan process; körningen väntar på den i högst %d s";
constexpr std::string_view kRuleHeldOff =
    "Regeln %s kördes inte: en annan process körde den fortfarande efter %d s (regelmapp %s)";

// Whatever ends a rule run: the module timer goes on (so that loading is allowed again once it has
// unloaded the modules), and the run's event item is closed.
class TRunEnd {
public:
    explicit TRunEnd(IEventSink& events, std::function<void()> startTimer)
        : events_(events), startTimer_(std::move(startTimer)) {}
    // The timer restarts first, even when no event item was opened. A close failure is only
    // logged, because a throw from a destructor running during unwinding would terminate the
    // program.
    ~TRunEnd() {
        startTimer_();
        if (!itemOpen_) return;
        try {
            events_.CloseNestedEventItem();
        } catch (const std::exception& e) {
            AppLogger().LogError(kCloseFailed, e);
        }
    }
    TRunEnd(const TRunEnd&) = delete;
    TRunEnd& operator=(const TRunEnd&) = delete;
    // Called only after addEventItem returns, so that an add that throws does not lead to closing
    // an item that was never opened.
    void ItemOpened() { itemOpen_ = true; }

private:
    IEventSink& events_;
    std::function<void()> startTimer_;
    bool itemOpen_ = false;
};

// Releases the plug-in instance of a step however the step ends.
class TStepEnd {
public:
    explicit TStepEnd(std::function<void()> release) : release_(std::move(release)) {}
    // Any std::exception from the release is logged with an empty text, so that it cannot escape
    // the destructor.
    ~TStepEnd() {
        try {
            release_();
        } catch (const std::exception& e) {
            AppLogger().LogError("", e);
        }
    }
    TStepEnd(const TStepEnd&) = delete;
    TStepEnd& operator=(const TStepEnd&) = delete;

private:
    std::function<void()> release_;
};

}  // namespace

// CheckRuleFolderName runs before the name becomes part of a path. The folder is created if
// missing and returned without a trailing delimiter; for example, rule folder "C:\rules" and rule
// "A" give "C:\rules\A".
std::string TDMPlugins::RuleLockFolder(const std::string& rulename) const {
    CheckRuleFolderName(rulename);
    const std::string folder = IncludeTrailingPathDelimiter(context_.getRuleFolder()) + rulename;
    ForceDirectories(folder);
    return folder;
}

// The result ends in a delimiter, so callers such as RunGetStep append a bare file name to it.
std::string TDMPlugins::UnprocessedFolder(int side) const {
    return IncludeTrailingPathDelimiter(context_.getWorkFolder(side, kFolderUnprocessed));
}

void TDMPlugins::RunRule(const std::string& rulename) {
    WaitForLoadAllowed();
    // Built right after the wait, so that from here on every exit, whether normal or thrown,
    // enables the timer again.
    TRunEnd end(events_, [this] { SetTimer1Enabled(true); });
    allowLoad_ = false;
    events_.addEventItem(std::string(kRunningRule) + rulename, true);
    end.ItemOpened();
    // Each run decides afresh whether its put steps collect the unprocessed files themselves.
    ruleXformRun_ = false;

    // Locate also moves the Rules() cursor to this rule, and the later FieldByName reads on
    // Rules(), here and in RunRulePart, read that record.
    if (!Rules().Locate("RuleName", Variant::FromUtf8(rulename), loCaseInsensitive))
        throw Exception(std::string(kRuleNotFound) + QuotedStr(rulename));
    // Another process's run of this rule (an instance sharing the rule folder) ends first.
    TJobLock ruleLock(RuleLockFolder(rulename));
    // The limit is truncated to whole seconds for the messages only; for example, 90.5 s is
    // reported as 90. The lock wait itself receives the full duration.
    const auto limit = JobWaitLimit();
    const int seconds = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
    // The first callback reports a warning while another holder keeps the lock. The second pumps
    // window messages, so the interface stays responsive during the wait.
    if (!ruleLock.Acquire(
            limit,
            [&](const std::string&) {
                events_.reportError(Format(kWaitingForRule, {rulename, seconds}), elWarning);
            },
            [] { ProcessMessages(); }))
        throw Exception(Format(kRuleHeldOff, {rulename, seconds, ruleLock.Path()}));
    // Any direction value other than WORK_IMPORT is treated as export.
    const int side =
        Rules().FieldByName("RULE_IMPORT_OR_EXPORT").AsInteger() == WORK_IMPORT ? WORK_IMPORT : WORK_EXPORT;
    // Only the first xform step collects the unprocessed files. Later xform steps work on the
    // copies recorded in cachefile.
    bool first = true;
    TClientDataSet& items = RuleItems();
    items.First();
    events_.addEventItem(kLoadingPlugins, false);
    FindPlugins();
    // LoadRulePlugins steps the progress once per item, so the count is the number of items.
    events_.setEventCount(items.RecordCount());
    events_.reportError(kLoadingPlugins, elInfo);
    // Emptied so that file rows from an earlier run do not carry over into this one.
    EmptyTable(CDS_TRANSFORMED_FILES());
    LoadRulePlugins();

    events_.addEventItem(kRunningPlugins, false);
    events_.setEventCount(items.RecordCount());
    QWidget* mainWindow = context_.MainWindow ? context_.MainWindow() : nullptr;
    // Each item gets a fresh plug-in form: the old one is dropped, a new one is created and
    // initialised, and it receives the log file and the rule parameters before its step runs.
    for (items.First(); !items.Eof(); items.Next()) {
        fPluginForm.reset();
        moduleManager_.CreateVisualPlugin(items.FieldByName("RULE_ITEM_PLUGIN_NAME").AsString(), fPluginForm,
                                          mainWindow);
        fPluginForm->Init();
        const TPluginRef<Iquorvel_plugin> plugin = fPluginForm.As<Iquorvel_plugin>();
        const std::string type = plugin->getType();
        plugin->setLogFile(context_.getLogFile().c_str());
        HandRuleParams();
        // Because ruleXformRun_ is set only by RunTransformStep, a put that follows an xform in
        // the same run relies on the xform's file rows and does not collect the files again.
        if (type == kTypePut) {
            if (!ruleXformRun_) {
                std::string folder = UnprocessedFolder(side);
                ForceDirectories(folder);
                CollectUnprocessedFiles(folder, "*.*", side);
            }
            moves_.MoveTempFilesForArchiving(CDS_TRANSFORMED_FILES(), side);
        }
        RunRulePart(first, type);
        // Cleared only after an xform step has run, so get or put steps placed before it leave the
        // first xform still collecting.
        if (type == kTypeXform) first = false;
    }
    // Import rules move their transformed copies for import only when at least one xform step ran.
    if (side == WORK_IMPORT && ruleXformRun_) moves_.MoveTempFilesForImport(CDS_TRANSFORMED_FILES());
}

// Every item's plug-in is in the catalogue (names compared without regard to case) and its module
// loaded, before any step runs.
void TDMPlugins::LoadRulePlugins() {
    // Any plug-in missing from the catalogue throws here, before any step has run. Locate moves
    // the catalogue cursor, so the PLUGIN_FILENAME read below comes from the matched row.
    TClientDataSet& items = RuleItems();
    TClientDataSet& catalogue = CDSAvailablePlugins();
    for (items.First(); !items.Eof(); items.Next()) {
        events_.StepProgress();
        const std::string name = items.FieldByName("RULE_ITEM_PLUGIN_NAME").AsString();
        events_.reportError(Format(kLoadingPlugin, {name}), elDebug);
        if (!catalogue.Locate("PLUGIN_NAME", Variant::FromUtf8(name), loCaseInsensitive))
            throw Exception(std::string(kPluginNotFound) + name);
        const std::string module = catalogue.FieldByName("PLUGIN_FILENAME").AsString();
        // FindModule prevents a second load when several items share one module.
        if (!moduleManager_.FindModule(module)) moduleManager_.LoadModule(module);
    }
}

// The parameters of the run reach every plug-in, afresh for each step.
void TDMPlugins::HandRuleParams() {
    const TPluginRef<Iquorvel_plugin> plugin = fPluginForm.As<Iquorvel_plugin>();
    // Clearing first means that each key-value row of the parameter table is added exactly once.
    plugin->clearParams();
    TClientDataSet& params = CDSRuleKeyValues();
    for (params.First(); !params.Eof(); params.Next())
        plugin->addParam(params.FieldByName("akey").AsString().c_str(),
                         params.FieldByName("aValue").AsString().c_str());
}

// The folder argument is overwritten with the unprocessed work folder of the side given by flag,
// and its value on entry is not used. Leftover temporaries are removed before listing, so they are
// not queued. Each file gets an empty cachefile, which tells the transform step to read the
// original.
void TDMPlugins::CollectUnprocessedFiles(std::string& folder, std::string_view mask, int flag) {
    events_.reportError(kLookingForNewFiles, elExcessive);
    folder = context_.getWorkFolder(flag, kFolderUnprocessed);
    const std::string base = IncludeTrailingPathDelimiter(folder);
    RemoveLeftTemporaries(base, events_);
    TClientDataSet& files = CDS_TRANSFORMED_FILES();
    for (const std::string& name : SortedListing(base, mask, TListKind::Files)) {
        files.Append();
        files.FieldByName("filename").SetAsString(base + name);
        files.FieldByName("cachefile").SetAsString("");
        files.Post();
    }
}

void TDMPlugins::RunRulePart(bool first_run, const std::string& ruletype) {
    // The side is read again from the current Rules() record, using the same rule as RunRule.
    const int side =
        Rules().FieldByName("RULE_IMPORT_OR_EXPORT").AsInteger() == WORK_IMPORT ? WORK_IMPORT : WORK_EXPORT;
    // Created before the step runs, so the plug-in form is released even when the step throws or
    // the type is unknown.
    TStepEnd end([this] { ReleasePluginForm(); });
    fPluginForm->BeforeStep();
    // Lets the interface repaint before a step that may take a long time.
    ProcessMessages();
    if (ruletype == kTypeGet)
        RunGetStep(side);
    else if (ruletype == kTypeXform)
        RunTransformStep(first_run, side);
    else if (ruletype == kTypePut)
        RunPutStep(side);
    else if (ruletype == kTypeOnEvent)
        RunEventStep();
    else
        throw Exception(std::string(kUnknownPluginType));
}

// The fetched files move into "obehandlade"; a file that cannot move is reported and the others go on.
void TDMPlugins::RunGetStep(int side) {
    const TPluginRef<Iquorvel_plugin> plugin = fPluginForm.As<Iquorvel_plugin>();
    plugin->SetPrefsFolder(getRuleItemFolder().c_str());
    plugin->setWorkFolder(context_.getPluginTmpFolder().c_str());
    aStringArray list;
    const bool fetched = fPluginForm.As<Iquorvel_get>()->getFiles(list);
    const std::string folder = UnprocessedFolder(side);
    // The folder is created even when getFiles reports nothing fetched.
    ForceDirectories(folder);
    if (!fetched) return;
    events_.reportError(Format(kFoundFiles, {list.Count()}), elExcessive);
    for (int32_t i = 0; i < list.Count(); ++i) {
        const std::string& entry = list.Items(i);
        const std::string name = ExtractFileName(entry);
        const std::string target = folder + name;
        events_.reportError(Format(kMovingFetched, {entry, target}), elDebug);
        try {
            // An entry ending in a delimiter yields an empty name. This case, like "." and "..",
            // is thrown and caught just below, so it is reported while the remaining entries are
            // still moved.
            if (name.empty() || name == "." || name == "..") throw EInOutError(std::string(kNotAFileName));
            // A file with the same name already in the target folder is replaced.
            MoveFileReplace(entry, target);
        } catch (const std::exception& e) {
            events_.reportError(Format(kFetchedMoveFailed, {entry, target, e.what()}), elError);
        }
    }
}

// Each unprocessed file (or its latest copy) is transformed into a new temporary copy; a file that
// fails moves to "felaktiga" and the others go on.
void TDMPlugins::RunTransformStep(bool first_run, int side) {
    // Set even when there is nothing to transform, so later put steps skip collecting and the
    // import move at the end of the run still takes place.
    ruleXformRun_ = true;
    const aStringArray options;
    events_.addEventItem(kXformLooking, false);
    std::string folder;
    if (first_run) CollectUnprocessedFiles(folder, "*.*", side);
    TClientDataSet& files = CDS_TRANSFORMED_FILES();
    // Returning here leaves the release to the TStepEnd of RunRulePart.
    if (files.IsEmpty()) {
        events_.addEventItem(kXformNothing, false);
        return;
    }
    const TPluginRef<Iquorvel_plugin> plugin = fPluginForm.As<Iquorvel_plugin>();
    plugin->SetPrefsFolder(getRuleItemFolder().c_str());
    // Unlike the other steps, the work folder here is the unprocessed folder, not the plug-in
    // temporary folder.
    plugin->setWorkFolder(UnprocessedFolder(side).c_str());
    // A copy that cannot be deleted is reported; the step goes on.
    auto dropCopy = [this](const std::string& copy) {
        try {
            if (FileExists(copy)) DeleteFile(copy);
        } catch (const std::exception& e) {
            events_.reportError(e.what(), elError);
        }
    };
    for (files.First(); !files.Eof(); files.Next()) {
        const std::string fileName = files.FieldByName("filename").AsString();
        // A file moved to junk by an earlier xform step no longer exists and is skipped. Its
        // cachefile may name a copy that was already deleted.
        if (!FileExists(fileName)) continue;
        std::string target;
        try {
            const std::string cache = files.FieldByName("cachefile").AsString();
            // Steps chain through cachefile. For example, a.txt with an empty cachefile is read
            // and written to copy T1; a second xform step reads T1 and writes T2.
            const std::string source = cache.empty() ? fileName : cache;
            // The new copy is recorded before the transform runs, so the next xform step reads
            // this output.
            target = CreateTempFile();
            files.Edit();
            files.FieldByName("cachefile").SetAsString(target);
            files.Post();
            events_.reportError(std::string(kXformProcessing) + fileName, elInfo);
            if (fPluginForm.As<Iquorvel_transformer>()->Transformfile(source.c_str(), target.c_str(),
                                                                      options)) {
                events_.reportError(std::string(kXformSucceeded) + fileName, elInfo);
            } else {
                events_.reportError(std::string(kXformFailed) + fileName, elError);
                dropCopy(target);
                moves_.ArchiveJunk(fileName, false, side);
            }
        } catch (const std::exception& e) {
            events_.reportError(e.what(), elError);
            // The target stays empty when CreateTempFile itself threw, and then there is no copy
            // to delete.
            if (!target.empty()) dropCopy(target);
            moves_.ArchiveJunk(fileName, false, side);
        }
    }
    ReleasePluginForm();
    events_.addEventItem(kXformDone, false);
}

// Every file waiting in "skickas" is delivered; a delivered file moves to "skickat", one refused or
// failing is reported and stays.
void TDMPlugins::RunPutStep(int side) {
    // Files are sent in sorted name order after leftover temporaries are removed. Progress steps
    // once per file, including files that fail.
    events_.addEventItem(kPutPreparing, false);
    const TPluginRef<Iquorvel_plugin> plugin = fPluginForm.As<Iquorvel_plugin>();
    plugin->SetPrefsFolder(getRuleItemFolder().c_str());
    plugin->setWorkFolder(context_.getPluginTmpFolder().c_str());
    const std::string folder = IncludeTrailingPathDelimiter(context_.getWorkFolder(side, kFolderToSend));
    events_.addEventItem(kPutLooking, false);
    RemoveLeftTemporaries(folder, events_);
    const std::vector<std::string> names = SortedListing(folder, "*", TListKind::Files);
    events_.addEventItem(kPutSending, false);
    events_.setEventCount(static_cast<int>(names.size()));
    for (const std::string& name : names) {
        const std::string file = folder + name;
        events_.reportError(Format(kPutSendingFile, {file}), elExcessive);
        try {
            // A refused or failing file stays in the to-send folder and is listed again by the
            // next put step.
            if (fPluginForm.As<Iquorvel_put>()->PutFile(file.c_str()))
                moves_.MoveToSent(file, side);
            else
                events_.reportError(kPutNotSent, elWarning);
        } catch (const std::exception& e) {
            events_.reportError(e.what(), elError);
        }
        events_.StepProgress();
    }
    ReleasePluginForm();
}

// Every failure is reported rather than thrown, so a failing event plug-in does not end the rule
// run. A false return from execute is reported with the plug-in's last error text.
void TDMPlugins::RunEventStep() {
    events_.reportError(kEvent, elDebug);
    try {
        const TPluginRef<Iquorvel_plugin> plugin = fPluginForm.As<Iquorvel_plugin>();
        plugin->SetPrefsFolder(getRuleItemFolder().c_str());
        plugin->setWorkFolder(context_.getPluginTmpFolder().c_str());
        if (!fPluginForm.As<Iquorvel_onEvent>()->execute())
            events_.reportError(plugin->getLastError(), elError);
    } catch (const std::exception& e) {
        events_.reportError(e.what(), elError);
    }
}

}  // namespace tv
