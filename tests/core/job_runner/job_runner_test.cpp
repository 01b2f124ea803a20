// The job commands: which script a command runs and whether the program closes, what a failing
// compile or run leaves in the log and on screen, the connection steps of a job, and commands that
// arrive while a job runs.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/app_logger.h"
#include "core/app_names.h"
#include "core/event_tree.h"
#include "core/job_guard.h"
#include "core/job_lock.h"
#include "platform/rtl/files.h"
#include "tests/core/job_runner/job_fakes.h"
#include "tests/support/captured_log.h"
#include "tests/support/main_thread_pump.h"
#include "tests/support/other_process_lock.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

// Each test gets a temporary folder with a scripts folder holding mine.pas and
// export/default_smart.pas, recording fakes, and a runner whose host factory makes a
// FakeScriptHost on the shared script, so every host of every job reports into the same
// FakeScript. The runner is declared last because it takes references to the members above it,
// which are constructed in declaration order and so exist before it.
class JobRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dm.scriptFolder = dir.MakeFolder("scripts");
        dir.Write("scripts/mine.pas", "begin end.");
        dir.Write("scripts/export/default_smart.pas", "begin end.");
    }
    // The full path the runner is expected to resolve a name to: the script folder, a slash, the
    // name.
    std::string Script(const std::string& name) { return dm.scriptFolder + "/" + name; }
    // Flattens the event tree depth first into lines "[state] text", indented two spaces per
    // level, so a whole tree is compared as one vector; a child of a root with state 1 and text
    // "Visma tid" gives "  [1] Visma tid".
    std::vector<std::string> Lines(const TEventTree& t) {
        std::vector<std::string> out;
        std::function<void(TEventNodes, int)> walk = [&](TEventNodes nodes, int d) {
            for (TEventNode n : nodes) {
                out.push_back(std::string(2 * d, ' ') + "[" + std::to_string(n.State()) + "] " + n.Text());
                walk(n.Children(), d + 1);
            }
        };
        walk(t.Items(), 0);
        return out;
    }

    test::TempDir dir;
    test::FakeJobDataModule dm;
    test::FakeJobWindow window;
    // The tree's callback does nothing here; the compile test below builds a tree with its own.
    TEventTree events{[] {}};
    test::FakeScript script;
    test::FakeDialogs dialogs;
    TJobRunner runner{dm, window, events, [this] { return std::make_unique<test::FakeScriptHost>(script); },
                      &dialogs};
};

// One command and the script and closing it is expected to give.
struct ChoiceCase {
    const char* rule;
    const char* command;
    const char* script;  // relative to the script folder when it begins with "@"
    bool close;
};
// The table is read in order and holds the edge cases: import wins over export when both are
// given, an empty /runscript chooses no script yet still closes, and switches that name no job
// stay open unless a job switch is present; /nevershutdown keeps any of them open.
constexpr ChoiceCase kChoices[] = {
    {"/import runs the import script", "/import", "@import/default_import.pas", true},
    {"/export runs the export script", "/export", "@export/default_export.pas", true},
    {"import and export together: the later test, import, wins", "/export /import",
     "@import/default_import.pas", true},
    {"a script of the script folder", "/runscript mine.pas", "@mine.pas", true},
    {"the menu's script, its backslash made a slash", "/runscript export\\default_smart.pas",
     "@export/default_smart.pas", true},
    {"a script elsewhere is taken as written", "/runscript /srv/jobs/x.pas", "/srv/jobs/x.pas", true},
    {"an empty /runscript runs nothing and still closes", "/runscript", "", true},
    {"/nevershutdown alone stays open", "/nevershutdown", "", false},
    {"the integration-menu switches alone run nothing", "/ftg /home/f /register 3 /id K-1", "", false},
    {"/nevershutdown keeps the program open after the job", "/import /nevershutdown",
     "@import/default_import.pas", false},
};

// The "@" marks a name under the script folder and c.script + 1 skips it, so "@mine.pas" expects
// the folder, "/" and "mine.pas"; an entry without it, the empty one too, is compared exactly as
// written.
TEST_F(JobRunnerTest, TheCommandChoosesTheScriptAndWhetherTheProgramCloses) {
    for (const auto& c : kChoices) {
        auto choice = runner.ChooseScript(TXmlCommandHelper(c.command));
        std::string expected = c.script[0] == '@' ? Script(c.script + 1) : c.script;
        EXPECT_EQ(choice.Script, expected) << c.rule;
        EXPECT_EQ(choice.CloseAfterwards, c.close) << c.rule;
    }
}

// HandleCommand hands the command to the data module before the job, then loads, compiles and runs
// the chosen script, destroys the host, and without /nevershutdown collapses the script list and
// terminates; the log names the script on a DEBUG line.
TEST_F(JobRunnerTest, HandleCommandKeepsTheCommandRunsTheScriptAndCloses) {
    test::CapturedLog log;
    runner.HandleCommand(TXmlCommandHelper("/ftg /f /register 12 /id K-1001 /import"));
    ASSERT_TRUE(dm.lastCommand);
    EXPECT_EQ(dm.lastCommand->UniqueID(), "K-1001");
    EXPECT_EQ(script.calls, (std::vector<std::string>{"load " + Script("import/default_import.pas"),
                                                      "compile", "execute"}));
    EXPECT_EQ(script.hostsAlive, 0) << "the host is freed after the job";
    EXPECT_EQ(window.calls, (std::vector<std::string>{"collapse", "terminate"}));
    EXPECT_TRUE(runner.TerminateRequested());
    EXPECT_FALSE(runner.LastJobFailed());
    EXPECT_NE(log.Text().find("DEBUG Laddar script[" + Script("import/default_import.pas") + "]"),
              std::string::npos);

    // A command that runs no job and stays open does not touch the window at all.
    window.calls.clear();
    runner.HandleCommand(TXmlCommandHelper("/nevershutdown"));
    EXPECT_EQ(window.calls, std::vector<std::string>{});
}

// A /runscript without a value loads nothing, still ends the program and counts as a failed run,
// with an ERROR line saying so. A command with a stray argument or an unknown switch also runs no
// job, each fault on its own ERROR line, while its job switch still ends the program.
TEST_F(JobRunnerTest, AJobSwitchWithoutItsValueFailsAndWhatTheCommandIgnoredIsLogged) {
    test::CapturedLog log;
    runner.HandleCommand(TXmlCommandHelper("/runscript"));
    EXPECT_TRUE(script.calls.empty());
    EXPECT_TRUE(runner.TerminateRequested());
    EXPECT_TRUE(runner.AnyJobFailed()) << "the command-line run ends with exit status 1";
    EXPECT_NE(log.Text().find("ERROR /runscript anger inget script att köra\n"), std::string::npos)
        << log.Text();

    // A second runner, so the exit status checked below comes only from the command it handles.
    TJobRunner other{dm, window, events, [this] { return std::make_unique<test::FakeScriptHost>(script); },
                     &dialogs};
    other.HandleCommand(TXmlCommandHelper("stray /import /frobnicate"));
    EXPECT_TRUE(script.calls.empty()) << "a command with arguments it did not take runs no job";
    EXPECT_EQ(other.ExitStatus(), 1);
    EXPECT_TRUE(other.TerminateRequested()) << "the job switch still closes the program";
    EXPECT_NE(log.Text().find("ERROR  Argumentet stray hör inte till någon växel; kommandot körs inte\n"),
              std::string::npos)
        << log.Text();
    EXPECT_NE(log.Text().find("ERROR  Okänd växel /frobnicate"), std::string::npos) << log.Text();
}

// When the window is not interactive, each compiler message becomes an ERROR line of its own and
// the run's error follows, with no dialog shown; execution is still attempted after the failed
// compile.
TEST_F(JobRunnerTest, AFailedCompileOfAnUnattendedRunLogsEveryMessageAndCountsAsFailed) {
    test::CapturedLog log;
    script.compiles = false;
    script.messages = {"[Error] (3:5): Unknown identifier 'Foo'", "[Error] (9:1): 'BEGIN' expected"};
    script.execError = "Exception: No program loaded";
    runner.HandleCommand(TXmlCommandHelper("/import"));
    EXPECT_TRUE(runner.LastJobFailed());
    EXPECT_TRUE(runner.AnyJobFailed());
    EXPECT_TRUE(dialogs.shown.empty()) << "an unattended run never shows a dialog";
    EXPECT_EQ(script.calls.back(), "execute") << "execution is still attempted";
    std::string text = log.Text();
    EXPECT_NE(text.find("ERROR [Error] (3:5): Unknown identifier 'Foo'\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR [Error] (9:1): 'BEGIN' expected\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR Exception: No program loaded\n"), std::string::npos) << text;
}

// In the interactive window a failed compile asks a yes/no question: yes opens the editor in place
// of the run, no goes on to execute, which fails because the compile did.
TEST_F(JobRunnerTest, AFailedCompileInTheWindowAsksWhetherToOpenTheEditor) {
    window.interactive = true;
    script.compiles = false;
    dialogs.yes = true;
    runner.RunScript(Script("mine.pas"), true);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"? Kompilering av script misslyckades"});
    EXPECT_EQ(script.calls, (std::vector<std::string>{"load " + Script("mine.pas"), "compile", "editor"}));
    EXPECT_TRUE(runner.LastJobFailed());

    script.calls.clear();
    dialogs.shown.clear();
    dialogs.yes = false;
    runner.RunScript(Script("mine.pas"), true);
    EXPECT_EQ(script.calls.back(), "execute") << "No: the run goes on and fails";
}

// With no window shown nothing waits for an answer: the compile runs on the job's thread.
TEST_F(JobRunnerTest, TheScriptCompilesOffTheShownWindowsThreadWhichHandlesItsMessagesMeanwhile) {
    // The runner here gets the tree `answering`, whose callback is the one the window's thread
    // runs while it handles its messages.
    window.interactive = true;
    std::promise<void> answered;
    std::atomic<bool> compiling = false;
    // exchange clears the flag as it reads it, so one compile sets the promise once and a callback
    // outside a compile sets nothing.
    TEventTree answering{[&] {
        if (compiling.exchange(false)) answered.set_value();
    }};
    TJobRunner jobs{dm, window, answering, [this] { return std::make_unique<test::FakeScriptHost>(script); },
                    &dialogs};
    std::thread::id compiledOn;
    // The compile blocks for up to a minute until the callback has run; that happens only if the
    // window's thread keeps handling its messages while the compile runs elsewhere.
    script.duringCompile = [&] {
        compiledOn = std::this_thread::get_id();
        compiling = true;
        // Ends once the window's thread has handled its messages while this compile ran.
        EXPECT_EQ(answered.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
    };
    for (const bool compiles : {true, false}) {
        script.compiles = compiles;
        script.calls.clear();
        // A fresh promise each round, because a promise can be set only once and its future
        // fetched only once.
        answered = {};
        jobs.RunScript(Script("mine.pas"), true);
        // The compile ran off the test's thread whether it succeeded or failed.
        EXPECT_NE(compiledOn, std::this_thread::get_id()) << compiles;
        EXPECT_EQ(script.calls,
                  (std::vector<std::string>{"load " + Script("mine.pas"), "compile", "execute"}))
            << "the run follows the compile as before; compiles: " << compiles;
        EXPECT_EQ(jobs.LastJobFailed(), !compiles);
    }

    // With the window not interactive the compile runs on the calling thread, and nothing waits.
    window.interactive = false;
    script.compiles = true;
    script.duringCompile = [&] { compiledOn = std::this_thread::get_id(); };
    jobs.RunScript(Script("mine.pas"), true);
    EXPECT_EQ(compiledOn, std::this_thread::get_id());
    EXPECT_FALSE(jobs.LastJobFailed());
}

// A failed run shows a dialog only when the window is interactive, but always logs a DEBUG line
// naming the script and an ERROR line with the run's error. LastJobFailed follows each job, while
// AnyJobFailed stays true after the first failure even once a later job succeeds.
TEST_F(JobRunnerTest, AFailedRunIsShownOnlyInTheWindowAndAlwaysLogged) {
    test::CapturedLog log;
    script.executes = false;
    script.execError = "Exception: Kunde inte ansluta";
    runner.RunScript(Script("mine.pas"), false);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(runner.LastJobFailed());
    window.interactive = true;
    runner.RunScript(Script("mine.pas"), false);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Fel uppstod när script kördes."});
    std::string text = log.Text();
    EXPECT_NE(text.find("DEBUG Kör script [" + Script("mine.pas") + "]"), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR Exception: Kunde inte ansluta"), std::string::npos) << text;

    script.executes = true;
    runner.RunScript(Script("mine.pas"), false);
    EXPECT_FALSE(runner.LastJobFailed());
    EXPECT_TRUE(runner.AnyJobFailed());
}

// After a successful run the data module's writes are made durable, once. If that step throws, the
// job counts as failed and its message is logged; a job whose run failed skips the step.
TEST_F(JobRunnerTest, AJobEndsWithStatus0OnlyOnceItsWritesAreOnTheDisk) {
    test::CapturedLog log;
    runner.RunScript(Script("mine.pas"), false);
    EXPECT_EQ(dm.calls, std::vector<std::string>{"MakeWritesDurable"});
    EXPECT_FALSE(runner.LastJobFailed());

    dm.failAt = "MakeWritesDurable";
    runner.RunScript(Script("mine.pas"), false);
    EXPECT_TRUE(runner.LastJobFailed());
    EXPECT_TRUE(runner.AnyJobFailed()) << "the run ends with exit status 1";
    EXPECT_NE(log.Text().find("MakeWritesDurable misslyckades"), std::string::npos) << log.Text();

    // A job that failed reports nothing done: there is nothing to make durable for it.
    dm.calls.clear();
    script.executes = false;
    runner.RunScript(Script("mine.pas"), false);
    EXPECT_TRUE(dm.calls.empty());
}

// What each job's end makes of the exit status of the run: the job's own status, and for the run
// the weightiest so far (a failure, then a job held off, then reported errors).
TEST_F(JobRunnerTest, EachJobEndsWithTheStatusOfWhatItReported) {
    // One job in a sequence: what its script reports while running, whether the run succeeds, and
    // the job's and the run's expected status.
    struct StatusCase {
        const char* rule;
        std::function<void()> during;
        bool executes;
        TJobStatus status;
        int runStatus;
    };
    // The cases run in order on one runner, so the run's status carries over: after an error only
    // logged the run is 2, the next clean job is Succeeded but the run stays 2, a failed run makes
    // it 1, and the clean job after that leaves it at 1.
    const StatusCase cases[] = {
        {"a job that reported nothing", [] {}, true, TJobStatus::Succeeded, 0},
        {"a warning is no error", [&] { events.reportError("Saknar namn", elWarning); }, true,
         TJobStatus::Succeeded, 0},
        {"an error only logged, as a document's message is",
         [&] { events.logOrderMessage("Artikelnyckeln fanns ej i systemet", elError); }, true,
         TJobStatus::ReportedErrors, 2},
        {"the next job starts counting afresh", [] {}, true, TJobStatus::Succeeded, 2},
        {"an error line with a file", [&] { events.reportFilename("Kunde inte skriva", elError, "a.xml"); },
         true, TJobStatus::ReportedErrors, 2},
        {"a failed run outweighs its reported errors", [&] { events.reportError("Fel", elError); }, false,
         TJobStatus::Failed, 1},
        {"and stays the run's status", [] {}, true, TJobStatus::Succeeded, 1},
    };
    for (const auto& c : cases) {
        script.duringExecute = c.during;
        script.executes = c.executes;
        runner.RunScript(Script("mine.pas"), false);
        EXPECT_EQ(runner.LastJobStatus(), c.status) << c.rule;
        EXPECT_EQ(runner.ExitStatus(), c.runStatus) << c.rule;
    }
}

// An error line that reaches the log alone (a setting the start could not read, a document a
// writer logs) counts as an error reported: the job that follows it, or logs it, ends with 2.
TEST_F(JobRunnerTest, AnErrorLineLoggedBeforeOrDuringAJobMakesItEndWith2) {
    // An error logged before any job counts toward the next job only; warnings and lines of
    // information do not count; an error logged during the run counts, making the run's status 2.
    test::CapturedLog log;
    AppLogger().LogError("Inställningen TIDActivated=True i avsnittet [visma_tid_settings] kan inte läsas");
    runner.RunScript(Script("mine.pas"), false);
    EXPECT_EQ(runner.LastJobStatus(), TJobStatus::ReportedErrors);
    runner.RunScript(Script("mine.pas"), false);
    EXPECT_EQ(runner.LastJobStatus(), TJobStatus::Succeeded) << "each line counts once";
    AppLogger().LogWarn("Saknar namn");
    script.duringExecute = [] { AppLogger().LogInfo("Avslutad"); };
    runner.RunScript(Script("mine.pas"), false);
    EXPECT_EQ(runner.LastJobStatus(), TJobStatus::Succeeded)
        << "warnings and lines of information are no errors";
    script.duringExecute = [] { AppLogger().LogError("Fel i OOI_HEAD_CUSTOMER_NAME"); };
    runner.RunScript(Script("mine.pas"), false);
    EXPECT_EQ(runner.LastJobStatus(), TJobStatus::ReportedErrors);
    EXPECT_EQ(runner.ExitStatus(), 2);
}

TEST_F(JobRunnerTest, AJobOfAnotherProcessIsWaitedForAndOtherwiseHoldsThisOneOff) {
    test::CapturedLog log;
    // A wait of 0 seconds, so a held lock is given up on at once rather than after the ten-minute
    // default.
    test::ScopedEnv wait("TOLLVANE_JOB_WAIT", "0");
    dm.lockFile = dir.Path("job.lock");
    bool heldWhileRunning = false;
    // Records whether the lock is held at the moment the script runs.
    script.duringExecute = [&] { heldWhileRunning = JobLockHeld(dm.lockFile); };
    {
        test::TOtherProcessLock other(dm.lockFile);
        ASSERT_TRUE(other.Held());
        runner.HandleCommand(TXmlCommandHelper("/import"));
        // Held off by the other process: the job ends Locked with exit status 3, no script is
        // loaded, and the ERROR line gives the wait in seconds and the holding process's number.
        EXPECT_EQ(runner.LastJobStatus(), TJobStatus::Locked);
        EXPECT_EQ(runner.ExitStatus(), 3);
        EXPECT_TRUE(script.calls.empty()) << "the script is not even loaded";
        EXPECT_NE(log.Text().find(
                      "ERROR Jobbet kördes inte: ett annat jobb i instansen pågick fortfarande efter 0 s "
                      "(process " +
                      std::to_string(other.Pid()) + " sedan "),
                  std::string::npos)
            << log.Text();
    }
    // The other process's lock ended with its scope, so the same command now runs, holds the lock
    // while executing and releases it at the end.
    runner.HandleCommand(TXmlCommandHelper("/import"));
    EXPECT_EQ(runner.LastJobStatus(), TJobStatus::Succeeded);
    EXPECT_TRUE(heldWhileRunning) << "the job holds the lock while it runs";
    EXPECT_FALSE(JobLockHeld(dm.lockFile)) << "and lets it go at its end";
}

// A relative name that is not found is reported with both places searched: the script folder and
// the current folder. An absolute path is reported by itself, the line ending straight after it.
TEST_F(JobRunnerTest, AScriptThatIsNotThereNamesWhereItWasLookedFor) {
    test::CapturedLog log;
    script.loadFails = true;
    runner.HandleCommand(TXmlCommandHelper("/runscript saknas.pas"));
    EXPECT_TRUE(runner.LastJobFailed());
    EXPECT_NE(log.Text().find("Scriptet saknas.pas hittades inte, varken i scriptmappen " + dm.scriptFolder +
                              " eller i " + GetCurrentDir()),
              std::string::npos)
        << log.Text();
    runner.HandleCommand(TXmlCommandHelper("/runscript /srv/jobb/saknas.pas"));
    EXPECT_NE(log.Text().find("Scriptet /srv/jobb/saknas.pas hittades inte\n"), std::string::npos)
        << log.Text();
    // An instance that was never set up has no settings file: the line says how to set it up.
    dm.settingsFile = dir.Path("tollvane.ini");
    // Points at a file that was never written, so the message explains that the instance is not
    // set up and how to set it up.
    runner.HandleCommand(TXmlCommandHelper("/import"));
    EXPECT_TRUE(runner.LastJobFailed());
    EXPECT_NE(
        log.Text().find("Scriptet " + Script("import/default_import.pas") + " hittades inte: instansen " +
                        AppInstanceName() + " är inte uppsatt (inställningsfilen " + dm.settingsFile +
                        " finns inte). Kör tollvane /setup i en mapp med en setup.ini"),
        std::string::npos)
        << log.Text();
}

// When loading throws, the interactive dialog shows "Fel" followed directly by the exception's
// text, the log has an ERROR line with it, the host is still destroyed and the job fails.
TEST_F(JobRunnerTest, AnExceptionDuringTheJobIsLoggedShownAndTheHostStillFreed) {
    test::CapturedLog log;
    script.loadFails = true;
    window.interactive = true;
    runner.RunScript(Script("mine.pas"), false);
    std::string message = "Cannot open file \"" + Script("mine.pas") + "\"";
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Fel" + message});
    EXPECT_NE(log.Text().find("ERROR Fel uppstod vid script: "), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find(message), std::string::npos);
    EXPECT_EQ(script.hostsAlive, 0);
    EXPECT_TRUE(runner.LastJobFailed());
}

// Memory that runs out while the script is read (a script too large for the memory there is) is
// said in Swedish with the script's name, never as the bare name of the exception.
TEST_F(JobRunnerTest, AScriptThatRunsOutOfMemorySaysSoAndFails) {
    // A std::bad_alloc from the load is reported under the script's name in Swedish, in the dialog
    // and the log alike, and the text "bad_alloc" never reaches the log.
    test::CapturedLog log;
    script.loadRunsOutOfMemory = true;
    window.interactive = true;
    runner.RunScript(Script("mine.pas"), false);
    const std::string message =
        "Fel uppstod vid script " + Script("mine.pas") + ": minnet räckte inte (Out Of Memory)";
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{message});
    EXPECT_NE(log.Text().find("ERROR " + message), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("bad_alloc"), std::string::npos) << log.Text();
    EXPECT_EQ(script.hostsAlive, 0);
    EXPECT_TRUE(runner.LastJobFailed());
}

// With an empty script name and the third argument true the open dialog asks for one: a cancel
// runs nothing, a chosen file is loaded. With the argument false no dialog is shown and nothing
// runs.
TEST_F(JobRunnerTest, TheOpenDialogAsksForAScriptOnlyFromTheWindow) {
    runner.RunScript("", false, true);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"open dialog"});
    EXPECT_TRUE(script.calls.empty()) << "cancelled: nothing runs";
    dialogs.file = Script("mine.pas");
    runner.RunScript("", false, true);
    EXPECT_EQ(script.calls.front(), "load " + Script("mine.pas"));
    script.calls.clear();
    runner.RunScript("", false, false);
    EXPECT_TRUE(script.calls.empty());
}

// A failing step, whether Visma Tid is on, the calls expected, and the progress position expected
// afterwards.
struct ConnectCase {
    const char* failAt;
    bool tid;
    std::vector<std::string> calls;
    int steps;
};

// The connection steps run in order, Visma Tid only when TidActivated is true, and the first
// failure stops them and is rethrown. Progress counts the planned steps (3 or 4) and the steps
// done: failing at openADK leaves 1. A failure marks the root "[2]" with " - <step> misslyckades"
// appended and adds a child at level 2. The "old job" item added first never appears in the lines,
// and each of the six cases shows the event window once.
TEST_F(JobRunnerTest, InitiateImportConnectsStepByStepAndReportsAFailureAtLevel2) {
    const ConnectCase cases[] = {
        {"", false, {"connectSPCS", "openADK", "connectODBC"}, 3},
        {"", true, {"connectSPCS", "openADK", "connectODBC", "connectVismaTid"}, 4},
        {"connectSPCS", true, {"connectSPCS"}, 0},
        {"openADK", false, {"connectSPCS", "openADK"}, 1},
        {"connectODBC", false, {"connectSPCS", "openADK", "connectODBC"}, 2},
        {"connectVismaTid", true, {"connectSPCS", "openADK", "connectODBC", "connectVismaTid"}, 3},
    };
    for (const auto& c : cases) {
        dm.calls.clear();
        dm.failAt = c.failAt;
        dm.tid = c.tid;
        events.addEventItem("old job", true);
        if (*c.failAt) {
            EXPECT_THROW(runner.InitiateImport(), std::runtime_error) << c.failAt;
        } else {
            runner.InitiateImport();
        }
        EXPECT_EQ(dm.calls, c.calls) << c.failAt;
        EXPECT_EQ(events.ProgressMax(), c.tid ? 4 : 3) << c.failAt;
        EXPECT_EQ(events.ProgressPosition(), c.steps) << c.failAt;
        EXPECT_EQ(events.StepCaption(), "Ansluter till Visma");
        std::vector<std::string> expected{"[1] Start "};
        if (*c.failAt) {
            expected[0] = "[2] Start  - " + std::string(c.failAt) + " misslyckades";
            expected.push_back("  [2] " + std::string(c.failAt) + " misslyckades");
        } else if (c.tid) {
            expected.push_back("  [1] Visma tid");
        }
        EXPECT_EQ(Lines(events), expected) << c.failAt;
    }
    EXPECT_EQ(window.calls, std::vector<std::string>(6, "show events"));
}

// Finalizing closes ADK, ODBC and the SPCS source but not Visma Tid. The file name opens a section
// that "Avslutad" closes; afterwards no root item is set, closing is enabled and the caption is
// "Avslutad".
TEST_F(JobRunnerTest, FinalizeImportClosesTheJobAndEndsItsTreeWithAvslutad) {
    dm.tid = true;
    runner.InitiateImport();
    runner.GFXSetFileName("kunder.xml");
    events.reportError("Kund 1", elResult);
    events.setRootItem("Regel");
    dm.calls.clear();
    runner.FinalizeImport();
    EXPECT_EQ(dm.calls, (std::vector<std::string>{"closeADK", "disconnectODBC", "disconnectSPCSSRC"}))
        << "the Visma Tid connection stays open";
    EXPECT_EQ(Lines(events), (std::vector<std::string>{"[1] Start ", "  [1] Visma tid", "[1] kunder.xml",
                                                       "  [4] Kund 1", "  [1] Avslutad", "[1] Regel"}))
        << "Avslutad closes the open section";
    EXPECT_FALSE(events.RootItem());
    EXPECT_TRUE(events.CloseEnabled());
    EXPECT_EQ(events.StepCaption(), "Avslutad") << "not the last step's caption";
    // Closing the section and hiding the progress form ends with the window's event panel hidden.
    runner.GFXCloseSection();
    runner.GFXHideProgressForm();
    EXPECT_EQ(window.calls.back(), "hide events");
}

// A command handed over during a job neither replaces the running job's command nor starts a job
// inside it; it waits and runs once the outer job has ended, which the pump waits for. mine.pas is
// loaded once only, by that waiting job, and no job is left marked busy.
TEST_F(JobRunnerTest, ACommandArrivingDuringAJobWaitsForItsEnd) {
    // Starts true so the check shows that DefaultImport was reached and returned false.
    bool nestedStarted = true;
    script.duringExecute = [&] {
        // A second start hands over a command while a report pumps messages.
        runner.HandleCommand(TXmlCommandHelper("/runscript mine.pas /id K-2 /nevershutdown"));
        nestedStarted = runner.DefaultImport(Script("mine.pas"), false);
    };
    runner.HandleCommand(TXmlCommandHelper("/id K-1 /import /nevershutdown"));
    EXPECT_FALSE(nestedStarted) << "no job starts inside another";
    EXPECT_EQ(dm.lastCommand->UniqueID(), "K-1") << "the running job's command stays in place";
    // Cleared so the waiting job's own run does not hand over the command again.
    script.duringExecute = nullptr;
    ASSERT_TRUE(test::PumpUntil([&] { return dm.lastCommand->UniqueID() == "K-2"; }, 2000));
    EXPECT_EQ(script.calls.back(), "execute");
    EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "load " + Script("mine.pas")), 1);
    EXPECT_FALSE(JobGuard().Busy());
}

}  // namespace
}  // namespace tv
