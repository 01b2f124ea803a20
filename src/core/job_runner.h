#pragma once
// The job commands behind the main window: choosing the script a command asks for, running it
// through a script host, and the job API's operations that open and close a job's connections and
// its section of the event tree. TMainForm hands these to one TJobRunner; the runner reaches the
// window, the central data module and the script host through the small interfaces below, so it
// runs (and is tested) without any of them.
//
// Only one job runs at a time (TJobGuard): a command that arrives while one runs, for example
// handed over by a second start while a report pumps messages, waits and runs after it. Across
// processes each job holds its instance's job lock (TJobLock): a job of another process waits for
// it, up to JobWaitLimit(), and otherwise does not run.

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "core/event_sink.h"
#include "core/event_tree.h"
#include "core/script_host.h"
#include "core/xml_command_helper.h"
#include "platform/rtl/dialog_service.h"

namespace tv {

class TJobLock;

inline constexpr std::string_view kImportScript = "import/default_import.pas";
inline constexpr std::string_view kExportScript = "export/default_export.pas";

inline constexpr std::string_view kLogLoadingScript = "Laddar script[";
inline constexpr std::string_view kLogRunningScript = "Kör script [%s]";
inline constexpr std::string_view kLogScriptException = "Fel uppstod vid script: ";
inline constexpr std::string_view kCompileFailedQuestion = "Kompilering av script misslyckades";
inline constexpr std::string_view kExecutionFailedMessage = "Fel uppstod när script kördes.";
inline constexpr std::string_view kErrorMessagePrefix = "Fel";
inline constexpr std::string_view kStartItem = "Start ";
inline constexpr std::string_view kConnectingCaption = "Ansluter till Visma";
inline constexpr std::string_view kVismaTidLine = "Visma tid";
inline constexpr std::string_view kFinishedItem = "Avslutad";
// Reported at level 2 for a command's arguments that it did not take (the command then runs no
// job): logged, on standard error, and shown in the event window when the window opens.
inline constexpr std::string_view kLogUnknownSwitch =
    "Okänd växel %s (tollvane --help visar växlarna); kommandot körs inte";
inline constexpr std::string_view kLogArgumentIgnored =
    "Argumentet %s hör inte till någon växel; kommandot körs inte";
// The step the event window shows for such a command, its bar empty: nothing connects or runs.
inline constexpr std::string_view kCommandRefusedStep = "Kommandot körs inte";
inline constexpr int kCommandRefusedStepPicture = 15;
// Logged while a job waits for another job of its instance, and when it gave up waiting.
inline constexpr std::string_view kLogWaitingForJob =
    "Ett annat jobb i instansen pågår (%s); jobbet väntar på det i högst %d s";
inline constexpr std::string_view kLogJobHeldOff =
    "Jobbet kördes inte: ett annat jobb i instansen pågick fortfarande efter %d s (%s, låsfil %s)";
inline constexpr std::string_view kUnknownHolder = "okänd process";
// Raised for a job script that is not there: where it was looked for.
inline constexpr std::string_view kScriptNotFound = "Scriptet %s hittades inte";
inline constexpr std::string_view kScriptNotFoundIn =
    "Scriptet %s hittades inte, varken i scriptmappen %s eller i %s";
// Reported at level 2 when a job ends that read the integration menu's selection but not of the
// register the menu was opened on: the record was not exported.
inline constexpr std::string_view kMenuRegisterNotHandled =
    "Posten %s i register %d exporterades inte: jobbets script hanterar inte det registret";

// What the job commands use of the central data module.
class IJobDataModule {
public:
    virtual ~IJobDataModule() = default;
    // The script folder, without a trailing delimiter.
    virtual std::string getScriptFolder() = 0;
    // The instance's settings file, which the provisioning run (/setup) writes; "" for none.
    virtual std::string getSettingsFile() const { return ""; }
    // Keeps a copy of the command being handled (`getCommandLineSelection` reads it).
    virtual void SetLastCommand(std::unique_ptr<TXmlCommandHelper> command) = 0;
    // The "Visma Tid" setting TIDActivated.
    virtual bool TidActivated() = 0;
    virtual void connectSPCS() = 0;
    virtual void openADK() = 0;
    virtual void connectODBC() = 0;
    virtual void connectVismaTid(bool ignoreDatabase) = 0;
    virtual void closeADK() = 0;
    virtual void disconnectODBC() = 0;
    virtual void disconnectSPCSSRC() = 0;
    // Puts everything written to the company on the disk before a job reports its end; raises
    // when it cannot.
    virtual void MakeWritesDurable() {}
    // The lock file that keeps other processes' jobs of the instance out while one runs; "" for
    // none.
    virtual std::string JobLockFile() { return ""; }
    // When the job asked for the integration menu's selection (the last command's "/id") of
    // registers, but never of the command's own: what it left undone (kMenuRegisterNotHandled),
    // else "".
    virtual std::string UnhandledMenuSelection() { return ""; }
};

// What the job commands use of the main window.
class IJobWindow {
public:
    virtual ~IJobWindow() = default;
    // A run is interactive exactly when the main window is visible.
    virtual bool Interactive() const = 0;
    virtual void CollapseScriptList() = 0;
    // Hides the button panel and fills the display panel with the event window; pumps messages.
    virtual void ShowEventWindow() = 0;
    virtual void HideEventWindow() = 0;
    // Closes the main window and ends the program (also before its message loop has started).
    virtual void CloseAndTerminate() = 0;
};

// How a job ended, as the exit status of a command-line run tells it to whoever started it.
enum class TJobStatus {
    Succeeded = 0,       // ran and reported no error
    Failed = 1,          // did not compile, failed in execution or raised, or could not start
    ReportedErrors = 2,  // ran to its end but reported an event at level 2 or logged an error line
    Locked = 3,          // another job of the instance held it past the wait
};

class TJobRunner {
public:
    // Without `dialogs` the process-wide dialog service is asked each time. The event tree is the
    // jobs' sink and tells whether a job reported errors.
    TJobRunner(IJobDataModule& dm, IJobWindow& window, TEventTree& events, TScriptHostFactory hosts,
               IDialogService* dialogs = nullptr);
    ~TJobRunner();
    TJobRunner(const TJobRunner&) = delete;
    TJobRunner& operator=(const TJobRunner&) = delete;

    // The OnNewCommand handler: keeps a copy of the command, runs the script that "/export",
    // "/import" or "/runscript" names (the last of them that is present wins), then closes the
    // program when one of them was given, unless "/nevershutdown" was. A command that arrives while
    // a job runs is kept and handled when that job has ended. A command holding arguments it did
    // not take (an unknown switch, text before the first switch) is an error: each is reported (in
    // the event window too when the window stays open), and it runs no job and counts as a failed
    // one, as does a "/runscript" that names no script.
    void HandleCommand(const TXmlCommandHelper& command);
    // The script list's and "Kör annat script"'s run: without a name, and only from the window, the
    // open dialog asks for one. A failure outside the script is reported at level 2.
    void RunScript(const std::string& scriptName, bool keepList, bool fromGui = false);
    // Runs one job script through a new script host; failures are logged, and shown in an
    // interactive run. False when a job was already running and this one was refused.
    bool DefaultImport(const std::string& script, bool keepList);

    // The job API of the window.
    void InitiateImport();
    void FinalizeImport();
    void GFXSetFileName(std::string_view fileName);
    void GFXCloseSection();
    void GFXClearProgressForm();
    void GFXHideProgressForm();
    // The errors (level 2) the running job has reported so far: a script compares the count before
    // and after a file to learn whether anything of it failed, also where every operation it called
    // went on and answered true.
    int GetErrorCount() const;

    // The script a command names ("" for none) and whether the program closes after it.
    struct TCommandChoice {
        std::string Script;
        bool CloseAfterwards = false;
    };
    TCommandChoice ChooseScript(const TXmlCommandHelper& command);

    // True when the last job failed to compile, failed in execution or raised, or named no script:
    // a command-line run then ends with exit status 1.
    bool LastJobFailed() const { return fLastStatus == TJobStatus::Failed; }
    // A failure outweighs every other outcome of the run.
    bool AnyJobFailed() const { return fRunStatus == TJobStatus::Failed; }
    // How the last job ended.
    TJobStatus LastJobStatus() const { return fLastStatus; }
    // The exit status of a command-line run, from every job it ran: 1 when one failed, else 3 when
    // one was held off by another job, else 2 when one reported errors, else 0.
    int ExitStatus() const { return static_cast<int>(fRunStatus); }
    // True once a job has run (whatever its outcome).
    bool AnyJobRan() const { return fAnyJobRan; }
    // True while a job's script runs.
    bool JobRunning() const { return fJobRunning; }
    // True once a command asked the program to close.
    bool TerminateRequested() const { return fTerminateRequested; }

private:
    void RunPendingCommands();
    // Reports what a command did not take, in the event window when the window stays open.
    void RefuseCommand(const TXmlCommandHelper& command, bool windowStays);
    bool RunJob(IScriptHost& host, const std::string& script);
    // Takes the instance's job lock, waiting as long as allowed; false (logged) when another
    // process's job held it all that time.
    bool AcquireInstance(TJobLock& lock);
    void JobEnded(TJobStatus status);

    IJobDataModule& fDM;
    IJobWindow& fWindow;
    TEventTree& fEvents;
    TScriptHostFactory fHosts;
    IDialogService& Dialogs() const { return fDialogs ? *fDialogs : DialogService(); }

    IDialogService* fDialogs;
    // The error lines logged (ErrorLinesLogged) when the last job ended, or when the runner was
    // made.
    size_t fErrorLinesSeen;
    std::deque<std::unique_ptr<TXmlCommandHelper>> fPending;
    TJobStatus fLastStatus = TJobStatus::Succeeded;
    TJobStatus fRunStatus = TJobStatus::Succeeded;
    bool fAnyJobRan = false;
    bool fJobRunning = false;
    bool fTerminateRequested = false;
    std::shared_ptr<TJobRunner*> fSelf;  // what posted work finds; nil once the runner is gone
};

}  // namespace tv
