// The program as a process: the provisioning run, command-line jobs that end the program by
// themselves with the right exit status, and a job that connects to a company.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "tests/adk/adk_test_support.h"
#include "tests/app/program_fixture.h"
#include "tests/support/scoped_env.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Each test runs the program built as TV_TOLLVANE_STUB through the ProgramFixture base, whose
// Root, Run, Log, Program and dir the tests use. WriteScript and RunWithClosedOutput are added on
// top of those.
class AppTest : public test::ProgramFixture {
protected:
    AppTest() : ProgramFixture(TV_TOLLVANE_STUB) {}
    // Makes the parent folders of scripts/<relative> first, so a nested name such as
    // "import/default_import.pas" can be written on a fresh root. The ofstream is a temporary, so
    // the file is flushed and closed when the statement ends, before the next Run reads it.
    void WriteScript(const std::string& relative, const std::string& lines) const {
        fs::create_directories(fs::path(Root("scripts/" + relative)).parent_path());
        std::ofstream(Root("scripts/" + relative)) << lines;
    }

    // Runs the program with its standard output and error on a pipe that nobody reads any more;
    // its exit status, or 128 + the signal that ended it.
    int RunWithClosedOutput(const std::vector<std::string>& args) {
        // The child gets environ from posix_spawn, so it sees this common folder while the
        // ScopedEnv lives, which is until this function returns.
        test::ScopedEnv common("TOLLVANE_COMMON_APPDATA", dir.Path("common").c_str());
        int fds[2];
        // The read end is closed at once, so any write the child makes to standard output or error
        // meets a pipe with no reader and gets EPIPE or SIGPIPE.
        if (::pipe(fds) != 0) return -1;
        ::close(fds[0]);
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attr;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
        // The write end goes onto descriptors 1 and 2, and then its original number is closed in
        // the child, so only standard output and error hold it.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        const std::string start = dir.Path("start");
        // The child starts in dir's "start" folder, the same folder the other tests write
        // setup.ini into.
        posix_spawn_file_actions_addchdir_np(&actions, start.c_str());
        sigset_t defaults;  // the program starts with the signal's default action, whatever ours is
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        // setsigdefault takes effect only together with the POSIX_SPAWN_SETSIGDEF flag. Without
        // that flag, an ignored SIGPIPE in the test runner would be inherited, and a death by
        // signal could never show.
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        const std::string program = Program();
        // argv[0] is the program path. The const_casts are needed because posix_spawn takes char*
        // const[]. Both program and args outlive the call.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        // posix_spawn returns an error number instead of setting errno. A nonzero rc means no
        // child exists, so there is nothing to wait for.
        int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        ::close(fds[1]);
        if (rc != 0) return -1;
        int status = 0;
        // The loop polls every 50 ms with WNOHANG. waited first exceeds 60000 at 60050, after 1201
        // sleeps (about 60 s). The child is then killed and reaped so no zombie remains, and -1
        // reports the timeout the same way as a failed spawn.
        for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; waited += 50) {
            if (waited > 60000) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // A child ended by SIGPIPE (13 on Linux) gives 141, so it can never be mistaken for a
        // plain exit status of 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

// The switch is written as -SETUP here, while the other tests use /setup.
TEST_F(AppTest, TheProvisioningRunOfAFirstStartWritesTheSettingsAndShowsNoWindow) {
    EXPECT_EQ(Run({"-SETUP"}), 0);
    std::string ini = dir.Read(Root("tollvane.ini"));
    EXPECT_NE(ini.find("[general]"), std::string::npos);
    EXPECT_NE(ini.find("[importagreements]"), std::string::npos);
    EXPECT_EQ(ini.find("[identities]"), std::string::npos) << "the running numbers are written alone";
    for (const char* folder : {"import/obehandlade", "import/felaktiga", "export/skickas", "export/skickat"})
        EXPECT_TRUE(fs::is_directory(Root(folder))) << folder;
    // Log() is read after the run has ended, so it holds the whole run's lines.
    std::string log = Log();
    EXPECT_NE(log.find("INFO  Setup initialized"), std::string::npos) << log;
    EXPECT_EQ(log.find(" End"), std::string::npos) << "a provisioning run does not log End";
}

// The setup.ini keys VismaPath and IntegrationUsername must appear in tollvane.ini as SPCSPathSRC
// and CompanyUsername. The /import given with /setup must not run, so "Avslutad" must not be
// logged.
TEST_F(AppTest, SetupIniInTheStartFolderIsMergedAndDeleted) {
    dir.Write("start/setup.ini", "[General]\r\nVismaPath=/srv/ftg/demo\r\nIntegrationUsername=kalle\r\n");
    EXPECT_EQ(Run({"/setup", "/import"}), 0) << "only the provisioning run happens";
    EXPECT_FALSE(dir.Exists("start/setup.ini"));
    std::string ini = dir.Read(Root("tollvane.ini"));
    EXPECT_NE(ini.find("SPCSPathSRC=/srv/ftg/demo"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CompanyUsername=kalle"), std::string::npos) << ini;
    EXPECT_EQ(Log().find("Avslutad"), std::string::npos);
}

TEST_F(AppTest, AProvisioningRunThatCannotSaveEndsWithStatus1AndKeepsSetupIni) {
    // The settings file cannot be written (a folder has its name): the run fails, says so without
    // the password, and keeps "setup.ini" so that nothing it held is lost.
    dir.Write("start/setup.ini", "[General]\r\nIntegrationPassword=hemligt\r\n");
    // A folder named tollvane.ini makes the save fail, and the expected status is 1.
    std::filesystem::create_directories(Root("tollvane.ini"));
    EXPECT_EQ(Run({"/setup"}), 1);
    EXPECT_TRUE(dir.Exists("start/setup.ini"));
    std::string log = Log();
    EXPECT_NE(log.find("ERROR Failed to perform setup: "), std::string::npos) << log;
    // The password value from setup.ini must appear nowhere in the log, including in the error
    // line.
    EXPECT_EQ(log.find("hemligt"), std::string::npos) << log;
}

TEST_F(AppTest, APasswordWindows1252CannotHoldIsSavedInAUtf8SettingsFile) {
    // The password ends in bytes that Windows-1252 cannot hold. The saved file must start with the
    // three prefix bytes checked below and keep the password's bytes unchanged. A WARN line is
    // logged, but it must not carry the password.
    dir.Write("start/setup.ini", "[General]\r\nIntegrationPassword=hemligt\xC5\x82\r\n");
    EXPECT_EQ(Run({"/setup"}), 0);
    EXPECT_FALSE(dir.Exists("start/setup.ini"));
    const std::string ini = dir.Read(Root("tollvane.ini"));
    EXPECT_TRUE(ini.starts_with("\xEF\xBB\xBF")) << ini.substr(0, 10);
    EXPECT_NE(ini.find("CompanyPassword=hemligt\xC5\x82"), std::string::npos);
    std::string log = Log();
    EXPECT_NE(log.find("WARN  "), std::string::npos) << log;
    EXPECT_EQ(log.find("hemligt"), std::string::npos) << log;
}

TEST_F(AppTest, AnInstanceThatIsNoFolderNameEndsTheStartWithStatus1) {
    // The /profile value climbs out of the folder tree. Neither dir/elsewhere nor common/elsewhere
    // may be created, and the FATAL line is read from the log in the common folder.
    EXPECT_EQ(Run({"/profile", "../../elsewhere", "/setup"}), 1);
    EXPECT_FALSE(dir.Exists("elsewhere"));
    EXPECT_FALSE(dir.Exists("common/elsewhere"));
    std::string log = dir.Read(dir.Path("common/Brismark/Tollvane/log.txt"));
    EXPECT_NE(log.find("FATAL Failed: Exception: Ogiltigt instansnamn [../../elsewhere]"), std::string::npos)
        << log;
}

TEST_F(AppTest, AFailedStartIsReportedByItsStatusEvenWhenNobodyReadsItsOutput) {
    // "Failed" goes to standard error too; a reader that went away must not end the program by a
    // signal instead of its status.
    dir.Write("afile", "x");
    // /workfolder names a regular file, which makes the start fail. A status of exactly 1, rather
    // than 141, proves that writing to the dead pipe did not kill the program.
    EXPECT_EQ(RunWithClosedOutput({"/workfolder", dir.Path("afile"), "/setup"}), 1);
}

TEST_F(AppTest, WithoutADisplayTheProgramNeverWaitsOnItsWindow) {
    // With the three display variables given nullptr for the test's length, the program finds no
    // screen.
    test::ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
    test::ScopedEnv display("DISPLAY", nullptr);
    test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    // An executable shell script named QuorvelUpdater sits in prog. TFileOpens counts how often it
    // is opened, and the final check expects zero.
    std::string updater = dir.Write("prog/QuorvelUpdater", "#!/bin/sh\n");
    ::chmod(updater.c_str(), 0755);
    test::TFileOpens updaterStarts(updater);

    // No command at all (or one the program does not know): nothing ran, status 1.
    EXPECT_EQ(Run({"/imprt"}), 1);
    EXPECT_NE(Log().find("ERROR Ingen skärm att visa fönstret på och inget jobb att köra"), std::string::npos)
        << Log();
    EXPECT_NE(Log().find("INFO  End"), std::string::npos) << Log();

    // A job that was to leave the window open ends the program with its own status.
    fs::remove_all(Root("logs"));
    WriteScript("import/default_import.pas", "GFXSetFileName kunder.xml\nFinalizeImport\n");
    EXPECT_EQ(Run({"/import", "/nevershutdown"}), 0);
    EXPECT_NE(Log().find("INFO  Avslutad"), std::string::npos) << Log();
    // A "fail" line makes the script fail, so /nevershutdown still ends with status 1 instead of
    // waiting on a window.
    WriteScript("import/default_import.pas", "fail Exception: Kunde inte\n");
    EXPECT_EQ(Run({"/import", "/nevershutdown"}), 1);

    EXPECT_EQ(updaterStarts.Count(), 0) << "nobody would see the updater's answer";
}

// One row per case: rule labels any failure, args go to Run, script is the job's content, status
// is the expected exit status, and every string in logged must occur somewhere in the log.
struct JobCase {
    const char* rule;
    std::vector<std::string> args;
    const char* script;  // written as scripts/import/default_import.pas
    int status;
    std::vector<std::string> logged;
};

TEST_F(AppTest, ACommandLineJobEndsTheProgramWithItsStatus) {
    // The report levels set the outcome. "report 4" logs INFO, "report 3" logs WARN and keeps
    // status 0, and "report 2" logs ERROR yet lets the job finish with status 2. Failures and
    // unknown switches give 1.
    const JobCase cases[] = {
        {"an import that runs to its end",
         {"/import"},
         "GFXSetFileName kunder.xml\nreport 4 Kund 10001\nFinalizeImport\n",
         0,
         {"INFO  kunder.xml", "INFO  Avslutad", "INFO  End"}},
        {"a script that does not compile: every message, status 1",
         {"/import"},
         "compile-error [Error] (3:5): Unknown identifier 'Foo'\ncompile-error [Error] (9:1): 'BEGIN' "
         "expected\n",
         1,
         {"ERROR [Error] (3:5): Unknown identifier 'Foo'", "ERROR [Error] (9:1): 'BEGIN' expected",
          "INFO  End"}},
        {"a script that fails in execution",
         {"/import"},
         "GFXSetFileName a.xml\nfail Exception: Kunde inte\n",
         1,
         {"ERROR Exception: Kunde inte"}},
        {"a job-API call that raises",
         {"/import"},
         "raise Sökvägen till SPCS är felaktig\n",
         1,
         {"ERROR Exception: Sökvägen till SPCS är felaktig"}},
        {"an empty /runscript runs nothing, says so and closes with status 1",
         {"/runscript"},
         "fail should not run\n",
         1,
         {"ERROR /runscript anger inget script att köra", "INFO  End"}},
        {"a job that ran to its end but reported an error: status 2",
         {"/import"},
         "GFXSetFileName kunder.xml\nreport 2 Kunde inte hitta kund: 9999\nFinalizeImport\n",
         2,
         {"ERROR  Kunde inte hitta kund: 9999", "INFO  Avslutad", "INFO  End"}},
        {"an unknown switch is an error: no job runs",
         {"/import", "/frobnicate"},
         "GFXSetFileName kunder.xml\nFinalizeImport\n",
         1,
         {"ERROR  Okänd växel /frobnicate (tollvane --help visar växlarna); kommandot körs inte",
          "INFO  End"}},
        {"so is one after a switch that has its value",
         {"/appinstance", "default", "/bogus", "/import"},
         "GFXSetFileName kunder.xml\nFinalizeImport\n",
         1,
         {"ERROR  Okänd växel /bogus (tollvane --help visar växlarna); kommandot körs inte", "INFO  End"}},
        {"a warning is no error",
         {"/import"},
         "report 3 Kunden saknar namn\nFinalizeImport\n",
         0,
         {"WARN   Kunden saknar namn"}},
    };
    // Each case clears the logs first, so a line from an earlier case cannot satisfy a later case.
    // All cases overwrite the same default_import.pas.
    for (const auto& c : cases) {
        fs::remove_all(Root("logs"));
        WriteScript("import/default_import.pas", c.script);
        EXPECT_EQ(Run(c.args), c.status) << c.rule;
        std::string log = Log();
        for (const auto& line : c.logged)
            EXPECT_NE(log.find(line), std::string::npos) << c.rule << ": " << line << "\n" << log;
    }
}

TEST_F(AppTest, AJobThatClosesTheProgramDoesNotStartTheUpdaterOnItsWayOut) {
    std::string updater = dir.Write("prog/QuorvelUpdater", "#!/bin/sh\n");
    ::chmod(updater.c_str(), 0755);
    test::TFileOpens updaterStarts(updater);
    // The job only finalizes, so it ends with 0. The updater is present and executable but must
    // never be opened on the way out.
    WriteScript("import/default_import.pas", "FinalizeImport\n");
    EXPECT_EQ(Run({"/import"}), 0);
    EXPECT_EQ(updaterStarts.Count(), 0);
}

TEST_F(AppTest, ARunscriptPathIsTakenFromTheScriptFolderOrAsWritten) {
    // The first run gives the script as a relative path with a backslash, and it is found under
    // the scripts folder.
    WriteScript("export/default_smart.pas", "GFXSetFileName smart\nFinalizeImport\n");
    EXPECT_EQ(Run({"/ftg", "/srv/ftg", "/register", "12", "/id", "K-1001", "/runscript",
                   "export\\default_smart.pas"}),
              0);
    EXPECT_NE(Log().find("INFO  smart"), std::string::npos) << Log();

    fs::remove_all(Root("logs"));
    // The second run gives an absolute path outside the scripts folder, and it is run as written.
    std::string elsewhere = dir.Write("jobs/x.pas", "GFXSetFileName elsewhere\n");
    EXPECT_EQ(Run({"/runscript", elsewhere}), 0);
    EXPECT_NE(Log().find("INFO  elsewhere"), std::string::npos) << Log();
}

TEST_F(AppTest, AnImportConnectsToTheCompanyAndClosesItAgain) {
    // The demo SQL fixture builds a company in ftg/demo. Adk.ini points at the kit's folder, and
    // setup.ini's VismaPath names the company.
    std::ifstream demoFile(std::string(TV_FIXTURES_DIR) + "/kit/demo_company.sql");
    std::string demo((std::istreambuf_iterator<char>(demoFile)), std::istreambuf_iterator<char>());
    dir.MakeFolder("ftg");
    std::string company = dir.Path("ftg/demo");
    test::MakeCompany(dir, company, demo);
    dir.Write("prog/Adk.ini", "[Adk]\r\nPath=" + test::FolderOf(TV_KIT) + "\r\n");
    dir.Write("start/setup.ini", "[General]\r\nVismaPath=" + company + "\r\n");
    // ASSERT stops the test here, because the import needs the provisioned settings.
    ASSERT_EQ(Run({"/setup"}), 0);

    WriteScript("import/default_import.pas", "InitiateImport\nGFXSetFileName kunder.xml\nFinalizeImport\n");
    EXPECT_EQ(Run({"/import"}), 0) << Log();
    std::string log = Log();
    EXPECT_NE(log.find("INFO  Start "), std::string::npos) << log;
    EXPECT_NE(log.find("INFO  Avslutad"), std::string::npos) << log;
    // No ERROR may appear anywhere, including while the company is opened and closed.
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
}

// A job runs a rule of the stored rule tables through the plug-in host the program makes at start:
// its put step delivers what waits in "skickas"; a rule that does not exist fails the job.
TEST_F(AppTest, AJobRunsAStoredRuleThroughThePluginHost) {
    // The rule tables sit in the common folder's default instance. rules.txt defines the rule
    // Skicka, and ruleitems.txt gives it one put step that uses plugin_put_folder.
    const std::string root = "common/Brismark/Tollvane/default/";
    dir.Write(root + "data/rules.txt", "Skicka;;0;\r\n");
    dir.Write(root + "data/ruleitems.txt", "Skicka;1;;put;plugin_put_folder;1\r\n");
    fs::create_directories(Root("plugins"));
    fs::copy_file(TV_PUT_FOLDER_PLUGIN, Root("plugins/plugin_put_folder.so"));
    // The plug-in's own ini names the folder the put step delivers into.
    dir.Write(root + "rules/Skicka/1/plugin_put_folder.ini",
              "[settings]\r\nTargetFolder=" + dir.Path("target") + "\r\n");
    dir.Write(root + "export/skickas/a.xml", "a");
    // The script writes the rule as "skicka" in lower case, and the run is still expected to
    // succeed with status 0.
    WriteScript("rule.pas", "RunRule skicka\n");
    EXPECT_EQ(Run({"/runscript", "rule.pas"}), 0) << Log();
    // The file is both delivered to target and found under export/skickat.
    EXPECT_EQ(dir.Read(dir.Path("target/a.xml")), "a");
    EXPECT_EQ(dir.Read(Root("export/skickat/a.xml")), "a");

    WriteScript("missing.pas", "RunRule Saknas\n");
    // A rule that is not in the tables fails the job with status 1 and logs its name.
    EXPECT_EQ(Run({"/runscript", "missing.pas"}), 1);
    EXPECT_NE(Log().find("Kunde inte hitta efterfrågad regel 'Saknas'"), std::string::npos) << Log();
}

}  // namespace
}  // namespace tv
