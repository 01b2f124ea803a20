#include "core/job_runner.h"

#include <new>

#include "core/app_logger.h"
#include "core/app_names.h"
#include "core/core_messages.h"
#include "core/job_guard.h"
#include "core/job_lock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/interrupt.h"
#include "platform/win/blocking_step.h"
#include "platform/win/main_thread.h"

namespace tv {

TJobRunner::TJobRunner(IJobDataModule& dm, IJobWindow& window, TEventTree& events, TScriptHostFactory hosts,
                       IDialogService* dialogs)
    : fDM(dm),
      fWindow(window),
      fEvents(events),
      fHosts(std::move(hosts)),
      fDialogs(dialogs),
      fErrorLinesSeen(ErrorLinesLogged()),
      fSelf(std::make_shared<TJobRunner*>(this)) {}

TJobRunner::~TJobRunner() {
    *fSelf = nullptr;
}

TJobRunner::TCommandChoice TJobRunner::ChooseScript(const TXmlCommandHelper& command) {
    TCommandChoice choice;
    std::string folder = IncludeTrailingPathDelimiter(fDM.getScriptFolder());
    if (command.IndexOf("/export") >= 0) {
        choice.Script = folder + std::string(kExportScript);
        choice.CloseAfterwards = true;
    }
    if (command.IndexOf("/import") >= 0) {
        choice.Script = folder + std::string(kImportScript);
        choice.CloseAfterwards = true;
    }
    int run = command.IndexOf("/runscript");
    if (run >= 0) {
        choice.Script = command.Params().ValueFromIndex(run);
        if (!choice.Script.empty() && FileExists(folder + choice.Script))
            choice.Script = folder + choice.Script;
        choice.CloseAfterwards = true;
    }
    if (command.IndexOf("/nevershutdown") >= 0) choice.CloseAfterwards = false;
    return choice;
}

void TJobRunner::HandleCommand(const TXmlCommandHelper& command) {
    if (JobGuard().Busy()) {
        // Inside a running job (a report pumped messages): the command waits for its end.
        fPending.push_back(command.Clone());
        return;
    }
    fDM.SetLastCommand(command.Clone());
    TCommandChoice choice = ChooseScript(command);
    if (!command.Ignored().empty()) {
        // What was meant is unclear (a mistyped switch may have been "/nevershutdown" or a path
        // split by an unquoted blank): better no job than the wrong one.
        RefuseCommand(command, !choice.CloseAfterwards);
        JobEnded(TJobStatus::Failed);
    } else if (!choice.Script.empty()) {
        AppLogger().LogDebug(std::string(kLogLoadingScript) + choice.Script + "]");
        DefaultImport(choice.Script, false);
    } else if (command.IndexOf("/runscript") >= 0) {
        AppLogger().LogError(kLogNoScriptNamed);
        JobEnded(TJobStatus::Failed);
    }
    if (choice.CloseAfterwards) {
        fTerminateRequested = true;
        fWindow.CloseAndTerminate();
    }
}

void TJobRunner::RefuseCommand(const TXmlCommandHelper& command, bool windowStays) {
    // In place of the last job's events, as a job's own would be: each argument the command did not
    // take, an error in the log and on standard error, and in the event window of a window that
    // stays open.
    fEvents.Clear();
    fEvents.nextEvent(kCommandRefusedStep, kCommandRefusedStepPicture);
    fEvents.setEventCount(1);
    for (const std::string& argument : command.Ignored()) {
        const bool switchForm = argument.starts_with('/') || argument.starts_with('-');
        fEvents.reportError(Format(switchForm ? kLogUnknownSwitch : kLogArgumentIgnored, {argument}),
                            elError);
    }
    fEvents.Complete();
    if (windowStays) fWindow.ShowEventWindow();
}

void TJobRunner::RunScript(const std::string& scriptName, bool keepList, bool fromGui) {
    try {
        std::string script = scriptName;
        if (script.empty() && fromGui) {
            TOpenFileRequest request;
            request.InitialFolder = fDM.getScriptFolder();
            auto chosen = Dialogs().OpenFile(request);
            if (!chosen) return;
            script = *chosen;
        }
        if (script.empty()) return;
        AppLogger().LogDebug(Format(kLogRunningScript, {script}));
        DefaultImport(script, keepList);
    } catch (const std::exception& e) {
        fEvents.reportError(e.what(), elError);
    }
}

bool TJobRunner::DefaultImport(const std::string& script, bool keepList) {
    TJobGuard::TScope job(JobGuard());
    if (!job.Acquired()) {
        // Beside the running job's events, where whoever asked for this one looks.
        fEvents.reportApart(Format(kLogJobRefused, {script}), elWarning);
        return false;
    }
    fAnyJobRan = true;
    struct TRunning {
        bool& flag;
        explicit TRunning(bool& f) : flag(f) { flag = true; }
        ~TRunning() { flag = false; }
    } running(fJobRunning);
    fEvents.ResetErrorReports();
    if (!keepList) fWindow.CollapseScriptList();
    std::unique_ptr<IScriptHost> host;
    bool failed = true;
    try {
        TJobLock instance(fDM.JobLockFile());
        if (!instance.Path().empty() && !AcquireInstance(instance)) {
            JobEnded(TJobStatus::Locked);
            return true;
        }
        host = fHosts();
        const bool ran = RunJob(*host, script);
        // Ending with status 0 reports the job's work done.
        if (ran) fDM.MakeWritesDurable();
        failed = !ran;
    } catch (const std::bad_alloc&) {
        const std::string text = Format(kLogScriptOutOfMemory, {script});
        AppLogger().LogError(text);
        if (fWindow.Interactive()) Dialogs().MessageBox({text, "", TMsgButtons::Ok, TMsgIcon::Error});
    } catch (const std::exception& e) {
        AppLogger().LogError(kLogScriptException, e);
        if (fWindow.Interactive())
            Dialogs().MessageBox(
                {std::string(kErrorMessagePrefix) + e.what(), "", TMsgButtons::Ok, TMsgIcon::Error});
    }
    host.reset();
    // An error line logged since the last job ended (a setting that could not be read at start) or
    // during this one counts as much as an error reported into the event tree.
    const bool loggedErrors = ErrorLinesLogged() > fErrorLinesSeen;
    JobEnded(failed                                       ? TJobStatus::Failed
             : fEvents.ErrorReports() > 0 || loggedErrors ? TJobStatus::ReportedErrors
                                                          : TJobStatus::Succeeded);
    // Every line of the job is in the log once it has ended.
    FlushLog();
    // Commands that came in meanwhile run once this job has unwound.
    if (!fPending.empty())
        PostToMainThread([self = fSelf] {
            if (*self) (*self)->RunPendingCommands();
        });
    return true;
}

bool TJobRunner::AcquireInstance(TJobLock& lock) {
    const auto limit = JobWaitLimit();
    const int seconds = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
    auto holderText = [](const std::string& holder) {
        return holder.empty() ? std::string(kUnknownHolder) : holder;
    };
    if (lock.Acquire(
            limit,
            [&](const std::string& holder) {
                AppLogger().LogWarn(Format(kLogWaitingForJob, {holderText(holder), seconds}));
            },
            [] {
                AnswerInterrupt();
                ProcessMessages();
            }))
        return true;
    AppLogger().LogError(
        Format(kLogJobHeldOff, {seconds, holderText(TJobLock::Holder(lock.Path())), lock.Path()}));
    return false;
}

bool TJobRunner::RunJob(IScriptHost& host, const std::string& script) {
    try {
        host.LoadScript(script);
    } catch (const std::exception&) {
        if (FileExists(script)) throw;
        // An instance that was never set up has no scripts either: say how to set it up.
        if (const std::string settings = fDM.getSettingsFile(); !settings.empty() && !FileExists(settings))
            throw Exception(Format(kInstanceNotSetUp, {script, AppInstanceName(), settings}));
        // A relative name was looked for in the script folder, then as written.
        if (script.starts_with('/')) throw Exception(Format(kScriptNotFound, {script}));
        throw Exception(Format(kScriptNotFoundIn, {script, fDM.getScriptFolder(), GetCurrentDir()}));
    }
    // A large script takes a tenth of a second to compile on a busy machine: while the window is
    // shown, the compile runs off its thread, which handles its messages meanwhile
    // (IScriptHost::Compile touches only the host's engine). A job with no window shown compiles
    // here: a helper thread would only add its start and its own heap to the job's.
    bool compiled = false;
    const auto compile = [&] { compiled = host.Compile(); };
    if (fWindow.Interactive())
        RunBlockingStep(compile, [this] { fEvents.KeepAlive(); });
    else
        compile();
    if (!compiled) {
        // Every message, so that an unattended run tells why its script did not compile.
        for (const auto& message : host.CompilerMessages()) AppLogger().LogError(message);
        if (fWindow.Interactive() && Dialogs().AskYesNo(kCompileFailedQuestion, "", false)) {
            host.ShowModal();
            return false;
        }
        host.Execute();  // fails: nothing was compiled
        AppLogger().LogError(host.ExecErrorToString());
        return false;
    }
    if (host.Execute()) return true;
    if (fWindow.Interactive())
        Dialogs().MessageBox({std::string(kExecutionFailedMessage), "", TMsgButtons::Ok, TMsgIcon::Error});
    AppLogger().LogError(host.ExecErrorToString());
    return false;
}

void TJobRunner::JobEnded(TJobStatus status) {
    fLastStatus = status;
    // The lines logged so far belong to this job, whatever ended it.
    fErrorLinesSeen = ErrorLinesLogged();
    // A failure outweighs a job held off, which outweighs reported errors; by status value.
    constexpr int kWeight[] = {0, 3, 1, 2};
    auto weight = [&](TJobStatus s) { return kWeight[static_cast<int>(s)]; };
    if (weight(status) > weight(fRunStatus)) fRunStatus = status;
}

void TJobRunner::RunPendingCommands() {
    while (!fPending.empty() && !JobGuard().Busy()) {
        std::unique_ptr<TXmlCommandHelper> command = std::move(fPending.front());
        fPending.pop_front();
        HandleCommand(*command);
    }
}

void TJobRunner::InitiateImport() {
    fEvents.Clear();
    fWindow.ShowEventWindow();
    bool tid = fDM.TidActivated();
    fEvents.addEventItem(kStartItem, false);
    fEvents.nextEvent(kConnectingCaption, 0);
    fEvents.setEventCount(tid ? 4 : 3);
    try {
        fDM.connectSPCS();
        fEvents.StepProgress();
        ProcessMessages();
        fDM.openADK();
        fEvents.StepProgress();
        ProcessMessages();
        fDM.connectODBC();
        fEvents.StepProgress();
        ProcessMessages();
        if (tid) {
            fDM.connectVismaTid(false);
            fEvents.StepProgress();
            fEvents.reportError(kVismaTidLine, elInfo);
            ProcessMessages();
        }
    } catch (const std::exception& e) {
        fEvents.reportError(e.what(), elError);
        throw;
    }
}

void TJobRunner::FinalizeImport() {
    if (const std::string unhandled = fDM.UnhandledMenuSelection(); !unhandled.empty())
        fEvents.reportError(unhandled, elError);
    fDM.closeADK();
    fDM.disconnectODBC();
    fDM.disconnectSPCSSRC();
    fEvents.setRootItem("");
    fEvents.addEventItem(kFinishedItem, false);
    // The step display says so too, instead of the last step's caption.
    fEvents.nextEvent(kFinishedItem, fEvents.StepPicture());
    fEvents.Complete();
}

void TJobRunner::GFXSetFileName(std::string_view fileName) {
    fEvents.addEventItem(fileName, true);
}

void TJobRunner::GFXCloseSection() {
    fEvents.CloseNestedEventItem();
}

int TJobRunner::GetErrorCount() const {
    return fEvents.ErrorReports();
}

void TJobRunner::GFXClearProgressForm() {
    fEvents.Clear();
}

void TJobRunner::GFXHideProgressForm() {
    fWindow.HideEventWindow();
}

}  // namespace tv
