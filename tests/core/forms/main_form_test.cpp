// The main window in the process, under the offscreen platform: its caption, the commands of its
// creation, the settings action, the folder actions and the update notice. Commands that close the
// program are run as a process by tests/app, because ending the application cannot be undone here.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "core/app_names.h"
#include "core/app_startup.h"
#include "core/environment_info.h"
#include "core/forms/main_form.h"
#include "core/job_guard.h"
#include "core/settings_folders.h"
#include "platform/gui/application.h"
#include "platform/gui/main_thread_bridge.h"
#include "platform/gui/screen.h"
#include "platform/gui/shortcut.h"
#include "platform/win/shell_service.h"
#include "tests/core/job_runner/job_fakes.h"
#include "tests/core/startup/startup_fixture.h"
#include "tests/platform/gui/gui_test_support.h"
#include "tests/support/captured_log.h"
#include "tests/support/main_thread_pump.h"
#include "tests/support/recording_shell.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Builds the start-up folders, one settings table, a fake script host, the data module and the
// pipes. Each test then adjusts the start-up parameters, the services or the tables before calling
// Make to create the window.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program under test is this test program, which carries version 3.1.4.2 of Brismark.
        fs::copy_file("/proc/self/exe", folders.dir.Path("prog/tollvane"));
        RecordStartupEnvironment();
        SetApplicationTitle(kAppProductName);
        // ooi.table is the definition file the settings load. WithoutItsSettings removes it to
        // make loading fail.
        folders.dir.Write("common/Brismark/Tollvane/default/tables/ooi.table",
                          "atKunder;KUNDNR;0;CUSTOMER_NUMBER\r\n");
        // The main-thread queue is connected before the data module and window exist, and
        // disconnected only after TearDown has destroyed them.
        ConnectMainThreadQueue();
        // Every script host asked for wraps the same script, so the test sees all calls and
        // duringExecute runs inside the job.
        services.ScriptHosts = [this] { return std::make_unique<test::FakeScriptHost>(script); };
        dm = std::make_unique<TMainDM>(events, nullptr, false);
        pipes = std::make_unique<TDMPipes>(nullptr, startup);
    }
    // Destroyed in reverse order of making: the window holds references to the data module and the
    // pipes, so it goes first.
    void TearDown() override {
        form.reset();
        pipes.reset();
        dm.reset();
        DisconnectMainThreadQueue();
    }
    // Replaces any earlier window and returns the new one.
    TMainForm& Make() {
        form = std::make_unique<TMainForm>(nullptr, *dm, *pipes, events, services);
        return *form;
    }

    test::StartupFolders folders;
    test::CapturedLog log;
    TEventTree events{[] {}};
    TAppStartup startup;
    test::FakeScript script;
    TMainFormServices services;
    std::unique_ptr<TMainDM> dm;
    std::unique_ptr<TDMPipes> pipes;
    std::unique_ptr<TMainForm> form;
};

// The caption joins company, product, the first three version parts and the instance. The
// application title is the product and instance only, and the window is registered as MainForm().
TEST_F(MainFormTest, TheCaptionNamesCompanyTitleVersionAndInstance) {
    TMainForm& f = Make();
    EXPECT_EQ(f.Caption(), "Brismark Tollvane 3.1.4 - (default)");
    EXPECT_EQ(ApplicationTitle(), "Tollvane - (default)");
    EXPECT_EQ(Application().Title(), "Tollvane - (default)");
    EXPECT_EQ(MainForm(), &f);
    EXPECT_FALSE(f.Interactive()) << "hidden while it is made";
}

// The job in the start-up parameters runs inside Make. It loads the default import script from the
// preferences scripts folder, and "/nevershutdown" keeps the program from ending afterwards.
TEST_F(MainFormTest, TheStartUpCommandRunsItsJobWhileTheWindowIsMade) {
    startup.Params().Add("/id");
    startup.Params().Add("K-7");
    startup.Params().Add("/import");
    startup.Params().Add("/nevershutdown");
    TMainForm& f = Make();
    ASSERT_FALSE(script.calls.empty());
    EXPECT_EQ(script.calls.front(),
              "load " + GetPrefsFolder("scripts") + "scripts/import/default_import.pas");
    EXPECT_FALSE(f.TerminateRequested());
    // The start-up parameters are used up, and the last command keeps the "/id" value.
    EXPECT_EQ(startup.Params().Count(), 0);
    ASSERT_NE(dm->LastCommand(), nullptr);
    EXPECT_EQ(dm->LastCommand()->UniqueID(), "K-7");
}

// Without ooi.table the window is still made, but settings fail and no job runs. The log names the
// missing file, and events can still be reported.
TEST_F(MainFormTest, WithoutItsSettingsTheWindowIsStillMadeButRefusesJobs) {
    fs::remove(folders.Root() + "tables/ooi.table");
    startup.Params().Add("/import");
    startup.Params().Add("/nevershutdown");
    TMainForm& f = Make();
    EXPECT_TRUE(f.SettingsFailed());
    EXPECT_TRUE(script.calls.empty()) << "no job runs on missing settings";
    EXPECT_TRUE(f.Runner().LastJobFailed());
    EXPECT_NE(log.Text().find("Hittade inte definitionsfil : ooi.table"), std::string::npos) << log.Text();
    f.GFXSetFileName("still reports");
    EXPECT_EQ(events.Items().back().Text(), "still reports");
}

TEST_F(MainFormTest, SettingsOkSavesAndCancelCancelsOnlyTheTwoTables) {
    // Each helper acts on the named table's field through the data module.
    auto edit = [&](const char* table, const char* field, const char* value) {
        TClientDataSet& t = dm->Table(table);
        t.Edit();
        t.FieldByName(field).SetAsString(value);
    };
    auto text = [&](const char* table, const char* field) {
        return dm->Table(table).FieldByName(field).AsString();
    };
    int answer = mrCancel;
    TForm* owner = nullptr;
    // The fake settings window edits three tables and returns the chosen answer.
    services.ShowSettings = [&](TForm* o) {
        owner = o;
        edit("InstallningarCDS", "CompanyUsername", "ny");
        edit("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TMPL", "ny_order");
        edit("CDSExportArticlesPrefs", "FILE_MANAGEMENT_TMPL", "ny_artikel");
        return answer;
    };
    TMainForm& f = Make();
    f.showSettingsExecute();
    EXPECT_EQ(owner, &f);
    // Cancel reverts only the main settings table and the order table. The articles table keeps
    // its edit and is posted here, so the OK that follows writes all three edits to the settings
    // file.
    EXPECT_EQ(text("InstallningarCDS", "CompanyUsername"), "");
    EXPECT_NE(text("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TMPL"), "ny_order");
    EXPECT_EQ(text("CDSExportArticlesPrefs", "FILE_MANAGEMENT_TMPL"), "ny_artikel")
        << "the other tables keep their edits until the next save";
    dm->Table("CDSExportArticlesPrefs").Post();

    answer = mrOk;
    f.showSettingsExecute();
    std::string ini = folders.dir.Read(GetSettingsFile());
    EXPECT_NE(ini.find("CompanyUsername=ny"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ORDER_FILE_MANAGEMENT_TMPL=ny_order"), std::string::npos);
    EXPECT_NE(ini.find("FILE_MANAGEMENT_TMPL=ny_artikel"), std::string::npos);
}

// While a scope holds the job guard, the settings action does not open the window. Once the guard
// is free it does.
TEST_F(MainFormTest, NoSettingsWindowWhileAJobRuns) {
    int shown = 0;
    services.ShowSettings = [&](TForm*) {
        ++shown;
        return mrOk;
    };
    TMainForm& f = Make();
    {
        TJobGuard::TScope job(JobGuard());
        f.showSettingsExecute();
    }
    EXPECT_EQ(shown, 0);
    f.showSettingsExecute();
    EXPECT_EQ(shown, 1);
}

TEST_F(MainFormTest, TheFolderActionsOpenTheWorkFoldersOfEachSide) {
    // Records the folders the shell is asked to open.
    test::RecordingShell shell;
    TMainForm& f = Make();
    f.ImportFolderExecute();
    f.GotoExportExecute();
    // The import folder action opens work folder 1 and the export action work folder 0, in the
    // order they ran.
    EXPECT_EQ(shell.opened, (std::vector<std::string>{dm->getWorkFolder(1, ""), dm->getWorkFolder(0, "")}));
    EXPECT_NE(shell.opened[0].find("/import"), std::string::npos);
}

TEST_F(MainFormTest, TheUpdateCheckAtCreationShowsTheUpdatersAnswer) {
    struct Case {
        const char* body;
        TUpdateNotice notice;
    };
    for (const Case& c :
         {Case{"exit 1", TUpdateNotice::UpdateAvailable}, Case{"exit 0", TUpdateNotice::LatestInstalled}}) {
        // The updater is a shell script whose exit status is its answer: exit 1 means an update is
        // available, exit 0 that the latest is installed. chmod makes it runnable.
        std::string updater =
            folders.dir.Write("prog/QuorvelUpdater", std::string("#!/bin/sh\n") + c.body + "\n");
        ::chmod(updater.c_str(), 0755);
        // Each case makes a new window so that a new check runs.
        form.reset();
        TMainForm& f = Make();
        // The answer comes back later, so messages are pumped until the notice leaves Hidden.
        ASSERT_TRUE(test::PumpUntil([&] { return f.UpdateNotice() != TUpdateNotice::Hidden; }));
        EXPECT_EQ(f.UpdateNotice(), c.notice) << c.body;
        EXPECT_TRUE(f.Panel1->Visible());
        bool latest = c.notice == TUpdateNotice::LatestInstalled;
        EXPECT_EQ(f.Label1->Caption(), latest ? "Den senaste versionen är installerad"
                                              : "En uppdatering av applikationen  finns att hämta. ");
        EXPECT_EQ(f.Button1->Visible(), !latest);
        // The timer hides the notice and its panel again.
        f.Timer2Timer();
        EXPECT_EQ(f.UpdateNotice(), TUpdateNotice::Hidden);
        EXPECT_FALSE(f.Panel1->Visible());
    }
}

TEST_F(MainFormTest, AVersionCheckStillRunningEndsWithTheWindow) {
    // The window goes while the updater is still being asked: the updater is stopped with it, and
    // no answer comes back to a window that is gone (the sanitizer sees any use of it).
    std::string answered = folders.dir.Path("answered");
    std::string asked = folders.dir.Path("asked");
    // The script writes "asked", sleeps 0.3 s, then writes "answered".
    std::string updater = folders.dir.Write(
        "prog/QuorvelUpdater",
        "#!/bin/sh\necho yes > \"" + asked + "\"\nsleep 0.3\necho done > \"" + answered + "\"\nexit 1\n");
    ::chmod(updater.c_str(), 0755);
    Make();
    ASSERT_TRUE(test::PumpUntil([&] { return folders.dir.Exists("asked"); }));
    // The window is destroyed once "asked" exists. Pumping for 600 ms, longer than the sleep, and
    // still finding no "answered" shows the updater was stopped.
    form.reset();
    test::PumpFor(600);
    EXPECT_FALSE(folders.dir.Exists("answered")) << "the updater was left running";
    EXPECT_EQ(MainForm(), nullptr);
}

TEST_F(MainFormTest, MenusActionsAndTheActionBarCarryTheirCaptions) {
    TMainForm& f = Make();
    // Lists a top menu's caption, then each entry's caption, with " (hidden)" after any entry that
    // is not visible.
    auto items = [&](int menu) {
        std::vector<std::string> out;
        TMenuItem* top = f.MainMenu1->Items()->Items(menu);
        out.push_back(top->Caption());
        for (int i = 0; i < top->Count(); ++i)
            out.push_back(top->Items(i)->Caption() + (top->Items(i)->Visible() ? "" : " (hidden)"));
        return out;
    };
    EXPECT_EQ(items(0), (std::vector<std::string>{"&Arkiv", "&Inställningar", "&Avsluta"}));
    EXPECT_EQ(items(1), (std::vector<std::string>{"Hj&älp", "&Om", "Leta efter uppdatering (hidden)"}));
    std::vector<std::string> bar;
    for (int i = 0; i < f.ActionMainMenuBar1->ItemCount(); ++i)
        bar.push_back(f.ActionMainMenuBar1->ItemCaption(i));
    EXPECT_EQ(bar, (std::vector<std::string>{"&Inställningar", "", "&Export", "I&mport", "&Kör annat script",
                                             "", "&Hoppa till importmapp", "H&oppa till export"}));
    EXPECT_EQ(f.PngBitBtn1->Caption(), "Import");
    EXPECT_EQ(f.PngBitBtn2->Caption(), "Export");
    EXPECT_EQ(f.PngBitBtn3->Caption(), "Hoppa till importmapp");
    EXPECT_EQ(f.PngBitBtn4->Caption(), "Hoppa till export");
    EXPECT_EQ(ShortCutToText(f.Debug->ShortCut()), "Ctrl+Alt+D");
    EXPECT_EQ(f.Label1->Caption(), "En uppdatering av applikationen  finns att hämta. ");
    EXPECT_EQ(f.Button1->Caption(), "Hämta uppdatering");
    EXPECT_FALSE(f.Panel1->Visible());
    // No ShowSettings service is set in this test, so the action stays disabled.
    EXPECT_FALSE(f.showSettings->Enabled()) << "no settings window is installed here";
}

TEST_F(MainFormTest, CtrlAltDOpensTheDebugWindowAndOmTheAboutBox) {
    int debugShown = 0, aboutShown = 0;
    services.ShowDebugFile = [&] { ++debugShown; };
    services.ShowAbout = [&] { ++aboutShown; };
    TMainForm& f = Make();
    f.Show();
    // When the platform cannot activate the window, NoActiveWindow gives the reason and the test
    // is skipped, since key clicks need an active window.
    if (const std::string why = test::NoActiveWindow(f.Widget()); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(QApplication::activeWindow(), f.Widget());
    QTest::keyClick(f.Widget(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(debugShown, 1);
    // Clicking "&Om" in the help menu calls only the about service; the debug count stays at 1.
    f.MainMenu1->Items()->Items(1)->Items(0)->Click();
    EXPECT_EQ(aboutShown, 1);
    EXPECT_EQ(debugShown, 1);
}

TEST_F(MainFormTest, AtItsSmallestTheWindowShowsAllFourButtonsWhole) {
    TMainForm& f = Make();
    // The update panel is shown so that its room is counted too.
    f.Panel1->SetVisible(true);
    // Asking for 100x100 is below the constraints, so the width comes out at least MinWidth.
    f.SetBounds(0, 0, 100, 100);
    EXPECT_GE(f.Width(), f.Constraints()->MinWidth());
    EXPECT_LT(f.Constraints()->MinWidth(), 800) << "and is no larger than it needs";
    // Each button's right and bottom edges must lie inside Panel2's client area.
    for (TBitBtn* b : {f.PngBitBtn1, f.PngBitBtn2, f.PngBitBtn3, f.PngBitBtn4}) {
        EXPECT_LE(b->Left() + b->Width(), f.Panel2->ClientWidth()) << b->Caption();
        EXPECT_LE(b->Top() + b->Height(), f.Panel2->ClientHeight()) << b->Caption();
    }
}

// With the script list open beside them the buttons still show whole: the window widens.
TEST_F(MainFormTest, AtItsSmallestWithTheScriptListOpenTheButtonsShowWhole) {
    // The script list is a window owned by the main form, which becomes the dock tab set's client.
    services.CreateScriptList = [](TForm* owner) {
        auto* list = new TForm(owner);
        list->SetCaption("Scripts");
        return list;
    };
    TMainForm& f = Make();
    f.SetBounds(0, 0, 100, 100);
    for (const bool open : {false, true}) {
        // First checked closed, then with the list expanded.
        if (open) f.DockTabSet1->Expand(f.DockTabSet1->DockClients(0));
        EXPECT_EQ(f.DockTabSet1->Expanded(), open);
        EXPECT_GE(f.Width(), f.Constraints()->MinWidth()) << open;
        for (TBitBtn* b : {f.PngBitBtn1, f.PngBitBtn2, f.PngBitBtn3, f.PngBitBtn4})
            EXPECT_LE(b->Left() + b->Width(), f.Panel2->ClientWidth()) << b->Caption() << " " << open;
    }
}

// The window system hears of the smallest size as soon as the script list opens, also while the
// window is larger than that and keeps its size: the operator's first shrink then stops where
// the buttons still show whole, as every later one does.
TEST_F(MainFormTest, TheWindowSystemHearsTheSmallestSizeAsSoonAsTheScriptListOpens) {
    services.CreateScriptList = [](TForm* owner) {
        auto* list = new TForm(owner);
        list->SetCaption("Scripts");
        return list;
    };
    TMainForm& f = Make();
    // At 1000x700 the window is larger than its minimum either way, so it must keep its width.
    f.SetBounds(0, 0, 1000, 700);
    f.Show();
    for (const bool open : {false, true}) {
        if (open) f.DockTabSet1->Expand(f.DockTabSet1->DockClients(0));
        ASSERT_EQ(f.Width(), 1000) << "the window kept its size";
        const QWindow* window = f.Widget()->windowHandle();
        ASSERT_NE(window, nullptr);
        // The window system's minimum equals the constraints at once, and covers the dock width
        // plus the fourth button's right edge.
        EXPECT_EQ(window->minimumSize(), QSize(f.Constraints()->MinWidth(), f.Constraints()->MinHeight()))
            << open;
        EXPECT_GE(window->minimumSize().width(),
                  f.DockTabSet1->Width() + f.PngBitBtn4->Left() + f.PngBitBtn4->Width())
            << open;
    }
}

// Shown, the window stands in the middle of the screen, where a window manager's title bar shows.
TEST_F(MainFormTest, TheWindowOpensInTheMiddleOfTheScreen) {
    TMainForm& f = Make();
    f.Show();
    // Centred with integer division. A positive top leaves room for a title bar.
    EXPECT_EQ(f.Left(), (Screen().Width() - f.Width()) / 2);
    EXPECT_EQ(f.Top(), (Screen().Height() - f.Height()) / 2);
    EXPECT_GT(f.Top(), 0);
}

TEST_F(MainFormTest, AJobDocksTheEventWindowAndDisablesTheJobActions) {
    std::vector<bool> enabledDuringJob;
    TMainForm* f = nullptr;
    // Runs inside the import job. f is only read here, after Make has set it.
    script.duringExecute = [&] {
        // The company path leads nowhere: the connection fails after the window is docked.
        EXPECT_THROW(f->InitiateImport(), Exception);
        enabledDuringJob = {f->Import->Enabled(), f->AnExport->Enabled(), f->RunNoNListedScript->Enabled(),
                            f->Action1->Enabled()};
        EXPECT_EQ(f->ProgressForm->HostDockSite(), f->DisplayPanel);
        EXPECT_FALSE(f->Panel2->Visible());
        f->FinalizeImport();
    };
    // Set and posted before Make, so the job reads the bad path.
    dm->Table("InstallningarCDS").Edit();
    dm->Table("InstallningarCDS").FieldByName("SPCSPathSRC").SetAsString(folders.dir.Path("nowhere"));
    dm->Table("InstallningarCDS").Post();
    f = &Make();
    f->ImportExecute();
    // All four job actions were disabled during the job and are enabled again after it.
    EXPECT_EQ(enabledDuringJob, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(f->Import->Enabled());
    EXPECT_TRUE(f->Action1->Enabled()) << "the update run is offered again after the job";
    EXPECT_TRUE(f->AnExport->Enabled());
    EXPECT_NE(events.Items().front().Text().find("Start "), std::string::npos);
    // Closing the event window brings back the button panel.
    f->ProgressForm->CloseButtonClick(f->ProgressForm);
    EXPECT_TRUE(f->Panel2->Visible()) << "closing the event window shows the buttons again";
}

// A start-up command's job runs before any control of the window is made (most such runs never show
// it); shown afterwards, the window is whole, its event window docked with the job's events.
TEST_F(MainFormTest, AStartUpCommandsWindowIsMadeWhenFirstShownWithTheJobsEventWindow) {
    services.CreateScriptList = [](TForm* owner) {
        auto* list = new TForm(owner);
        list->SetCaption("Scripts");
        return list;
    };
    script.duringExecute = [&] {
        // Run through MainForm() because this job runs inside Make, before any reference to the
        // window is returned.
        EXPECT_THROW(MainForm()->InitiateImport(), Exception);
        MainForm()->FinalizeImport();
    };
    dm->Table("InstallningarCDS").Edit();
    dm->Table("InstallningarCDS").FieldByName("SPCSPathSRC").SetAsString(folders.dir.Path("nowhere"));
    dm->Table("InstallningarCDS").Post();
    startup.Params().Add("/import");
    startup.Params().Add("/nevershutdown");
    TMainForm& f = Make();
    // Load, compile and execute ran, yet neither the event window nor the button panel has been
    // made.
    ASSERT_EQ(script.calls.size(), 3u) << "load, compile, execute";
    EXPECT_EQ(f.ProgressForm, nullptr);
    EXPECT_EQ(f.Panel2, nullptr);

    // Showing the window makes its controls. The event window is docked and shows the job's step
    // caption, and the script list is one collapsed dock client.
    f.Show();
    ASSERT_NE(f.ProgressForm, nullptr);
    EXPECT_EQ(f.ProgressForm->HostDockSite(), f.DisplayPanel);
    EXPECT_TRUE(f.ProgressForm->Visible());
    EXPECT_FALSE(f.Panel2->Visible());
    EXPECT_EQ(f.ProgressForm->Label2->Caption(), events.StepCaption());
    EXPECT_EQ(f.DockTabSet1->DockClientCount(), 1);
    EXPECT_FALSE(f.DockTabSet1->Expanded());
    EXPECT_TRUE(f.Import->Enabled());
    f.ProgressForm->CloseButtonClick(f.ProgressForm);
    EXPECT_TRUE(f.Panel2->Visible()) << "closing the event window shows the buttons again";
}

// A start-up command the program refuses (a switch it does not know) runs nothing; without a job
// switch the window opens as it does without a command, and its event window says why.
TEST_F(MainFormTest, AStartUpCommandWithAnUnknownSwitchOpensTheWindowWithTheRefusal) {
    // An unknown switch refuses the command: no script runs, the program does not end, and the job
    // counts as failed.
    startup.Params().Add("/bogus");
    TMainForm& f = Make();
    EXPECT_TRUE(script.calls.empty());
    EXPECT_FALSE(f.TerminateRequested());
    EXPECT_TRUE(f.Runner().LastJobFailed());

    f.Show();
    ASSERT_NE(f.ProgressForm, nullptr);
    EXPECT_EQ(f.ProgressForm->HostDockSite(), f.DisplayPanel);
    EXPECT_TRUE(f.ProgressForm->Visible());
    EXPECT_FALSE(f.Panel2->Visible());
    // The refusal is the only event: one error item, logged as ERROR. The step caption says the
    // command is not run, and the progress stays at 0.
    ASSERT_EQ(events.Items().size(), 1u);
    const TEventNode refusal = events.Items().front();
    EXPECT_EQ(refusal.Text(), "Okänd växel /bogus (tollvane --help visar växlarna); kommandot körs inte");
    EXPECT_EQ(refusal.State(), elError);
    EXPECT_TRUE(f.ProgressForm->LabelErrors->Visible());
    EXPECT_EQ(f.ProgressForm->Label2->Caption(), "Kommandot körs inte") << "nothing connects";
    EXPECT_EQ(f.ProgressForm->ProgressBar1->Position(), 0);
    EXPECT_NE(log.Text().find("ERROR  Okänd växel /bogus"), std::string::npos) << log.Text();

    ASSERT_TRUE(f.ProgressForm->CloseButton->Enabled());
    // A real mouse click on the enabled close button gives the button panel back.
    QTest::mouseClick(f.ProgressForm->CloseButton->Widget(), Qt::LeftButton);
    EXPECT_TRUE(f.Panel2->Visible()) << "closed, the event window gives the buttons back";
}

// A job asked for while one runs (what a click on a greyed action could not do) is refused: the
// event window says so beside the running job's events, whose items it leaves unmarked.
TEST_F(MainFormTest, AJobAskedForWhileOneRunsIsRefusedInTheEventWindow) {
    TMainForm* f = nullptr;
    script.duringExecute = [&] {
        f->GFXSetFileName("kunder.xml");
        // A second job asked for inside the running one.
        f->RunScript("/scripts/annat.pas", false);
        f->GFXCloseSection();
    };
    f = &Make();
    f->ImportExecute();
    // Only the first job's load, compile and execute ran.
    ASSERT_EQ(script.calls.size(), 3u) << "only the first job ran";
    ASSERT_EQ(events.Items().size(), 2u);
    const TEventNode file = events.Items()[0];
    EXPECT_EQ(file.Text(), "kunder.xml");
    // The refusal stands at the top level as a warning beside the file item. It marks neither that
    // item nor the job's status.
    EXPECT_EQ(file.State(), elInfo) << "the running job's item is not marked";
    const TEventNode refusal = events.Items()[1];
    EXPECT_EQ(refusal.Text(), "Ett jobb pågår redan; /scripts/annat.pas startas inte");
    EXPECT_EQ(refusal.State(), elWarning);
    EXPECT_EQ(f->Runner().LastJobStatus(), TJobStatus::Succeeded) << "the refusal is no fault of the job";
    EXPECT_NE(log.Text().find("WARN  Ett jobb pågår redan"), std::string::npos) << log.Text();
}

// Closed while a job runs (the desktop's close button, then "Avsluta"), the window says once that
// the program ends when the job has; the job runs on to its end.
TEST_F(MainFormTest, ClosedWhileAJobRunsTheWindowSaysTheProgramEndsWhenTheJobHas) {
    TMainForm* f = nullptr;
    bool jobEnded = false;
    script.duringExecute = [&] {
        f->GFXSetFileName("kunder.xml");
        // Both the window's close and "Avsluta" are asked for during the job. The notice is added
        // and logged only once, and the job runs on to set jobEnded.
        f->Widget()->close();
        f->ExitApplicationExecute();
        f->GFXCloseSection();
        jobEnded = true;
    };
    f = &Make();
    f->Show();
    f->ImportExecute();
    EXPECT_TRUE(jobEnded);
    int said = 0;
    for (const TEventNode node : events.Items())
        said += node.Text() == "Programmet avslutas när jobbet är klart";
    EXPECT_EQ(said, 1) << "said once, at the first close";
    EXPECT_NE(log.Text().find("INFO Programmet avslutas när jobbet är klart"), std::string::npos)
        << log.Text();

    // Closed between jobs, the program just ends.
    f->Show();
    // After the job no new event is added: the file item and the single notice remain.
    f->ExitApplicationExecute();
    EXPECT_EQ(events.Items().size(), 2u);
}

}  // namespace
}  // namespace tv
