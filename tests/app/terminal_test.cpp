// The program on a terminal: the usage text asked for with "--help" or "/?" (no display, no
// logging), and the error lines a job logs shown on standard error, a terminal or not.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/program_fixture.h"
#include "tests/support/scoped_env.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Runs the TV_TOLLVANE_STUB executable through ProgramFixture::Capture, so each run yields its
// exit status, standard output and standard error.
class TerminalTest : public test::ProgramFixture {
protected:
    TerminalTest() : ProgramFixture(TV_TOLLVANE_STUB) {}

    // The program without a display.
    test::TRunOutput Run(const std::vector<std::string>& args, bool errorOnTerminal) {
        // The platform plugin choice and both display variables are unset only while these
        // ScopedEnv objects live, which is the length of this call, so the program sees no
        // display.
        test::ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
        test::ScopedEnv display("DISPLAY", nullptr);
        test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        return Capture(args, errorOnTerminal);
    }
};

TEST_F(TerminalTest, HelpPrintsTheSwitchesAndTheFoldersWithoutADisplayOrALog) {
    // Both help switches must print the same switches, folders and exit statuses; standard output
    // is a pipe here, not a terminal.
    for (const char* ask : {"--help", "/?"}) {
        test::TRunOutput run = Run({ask}, false);
        EXPECT_EQ(run.Status, 0) << ask;
        for (const char* text : {"/import", "/export", "/runscript FIL", "/nevershutdown", "/setup",
                                 "/workfolder MAPP", "/appinstance NAMN"})
            EXPECT_NE(run.Out.find(text), std::string::npos) << ask << ": " << text << "\n" << run.Out;
        // The printed folders are the settings root below the test's common folder, because
        // Capture sets TOLLVANE_COMMON_APPDATA to dir/common; the runs of spaces are the label
        // padding the usage text is expected to use.
        EXPECT_NE(run.Out.find("Inställningar    " + Root("tollvane.ini")), std::string::npos) << run.Out;
        EXPECT_NE(run.Out.find("Logg             " + Root("logs/log.txt")), std::string::npos) << run.Out;
        EXPECT_NE(run.Out.find(Root("import/") + " och " + Root("export/")), std::string::npos) << run.Out;
        // Each exit status is searched for with two spaces on both sides, so that "1" is not
        // matched inside "130" or "143".
        for (const char* status : {"  0  ", "  1  ", "  2  ", "  3  ", "  130  ", "  143  "})
            EXPECT_NE(run.Out.find(status), std::string::npos) << "exit status" << status << run.Out;
        EXPECT_EQ(run.Err, "") << ask;
    }
    // Capture points the common folder at dir/common, so its absence shows that neither help run
    // created a settings root, a log or work folders.
    EXPECT_FALSE(fs::exists(dir.Path("common"))) << "asking for help writes nothing";

    // Another instance, a work folder of its own and a forced work root in its settings.
    const std::string other = dir.Path("other/");
    // The other instance's settings file lives in the given work folder, and its FORCED_WORKFOLDER
    // replaces that folder in the import and export paths that the help prints.
    dir.Write("other/tollvane.ini", "[general]\r\nFORCED_WORKFOLDER=/srv/arbete\r\n");
    // The switches before --help are still read, so the printed settings file must be the one in
    // the other folder, and the heading must name the instance "norr".
    test::TRunOutput run = Run({"/workfolder", dir.Path("other"), "/appinstance", "norr", "--help"}, false);
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("Mappar för instansen \"norr\""), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Inställningar    " + other + "tollvane.ini"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("/srv/arbete/import/ och /srv/arbete/export/"), std::string::npos) << run.Out;
}

TEST_F(TerminalTest, AFailedJobShowsItsErrorLinesOnStandardErrorWhateverItIs) {
    // The default export script below the default settings root is replaced by one that sets a
    // file name and then fails, so that /export fails with a known message.
    dir.Write("common/Brismark/Tollvane/default/scripts/export/default_export.pas",
              "GFXSetFileName a.xml\nfail Exception: Kunde inte\n");
    // Standard error is a pseudo-terminal in one run and a pipe in the other; in both, it must
    // hold the error line and no INFO line.
    for (bool terminal : {true, false}) {
        test::TRunOutput run = Run({"/export"}, terminal);
        EXPECT_EQ(run.Status, 1) << terminal;
        EXPECT_NE(run.Err.find("ERROR Exception: Kunde inte"), std::string::npos) << terminal << run.Err;
        EXPECT_EQ(run.Err.find("INFO"), std::string::npos) << "only the error lines: " << run.Err;
    }
}

// A run that does nothing (no job switch where no window can open, a switch mistyped) ends with 1
// and says why where whoever started it looks; the job a refused command names does not run.
TEST_F(TerminalTest, ARunThatRunsNoJobSaysWhyOnStandardError) {
    // An import script that would log its file name if it ran; finding "kunder.xml" in the log
    // after a case shows that an import job ran.
    dir.Write("common/Brismark/Tollvane/default/scripts/import/default_import.pas",
              "GFXSetFileName kunder.xml\nFinalizeImport\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> said;
    };
    // The first case has no switch and no display. The second has only a mistyped switch. In the
    // third, an unknown switch comes before /import, and that import must then not run.
    const Case cases[] = {
        {{},
         {"ERROR Ingen skärm att visa fönstret på och inget jobb att köra (/import, /export eller "
          "/runscript"}},
        {{"/appinstance", "default", "/imprt"},
         {"ERROR  Okänd växel /imprt (tollvane --help visar växlarna)"}},
        {{"/appinstance", "default", "/bogus", "/import"},
         {"ERROR  Okänd växel /bogus (tollvane --help visar växlarna); kommandot körs inte"}},
    };
    for (const Case& c : cases) {
        // The arguments, printed as text, label every failure message of the case.
        const std::string command = ::testing::PrintToString(c.args);
        test::TRunOutput run = Run(c.args, false);
        EXPECT_EQ(run.Status, 1) << command;
        for (const std::string& line : c.said)
            EXPECT_NE(run.Err.find(line), std::string::npos) << command << "\n" << run.Err;
        // Log() returns an empty string when no log file exists, so a run that wrote no log also
        // passes.
        EXPECT_EQ(Log().find("kunder.xml"), std::string::npos) << command << ": no job ran\n" << Log();
    }
}

TEST_F(TerminalTest, ASetupIniWithAMisspeltKeyIsAnErrorAndIsKept) {
    // VismaPth is not a setting key, so setup.ini sets nothing; the file must still be in the
    // start folder after the run.
    dir.Write("start/setup.ini", "[General]\r\nVismaPth=/srv/ftg\r\n");
    test::TRunOutput run = Run({"/setup"}, false);
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("ERROR setup.ini: nyckeln VismaPth i avsnittet [General] är ingen inställning"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("ERROR setup.ini sätter ingen inställning"), std::string::npos) << run.Err;
    EXPECT_TRUE(dir.Exists("start/setup.ini"));
}

TEST_F(TerminalTest, WhenTheLogCannotBeOpenedStandardErrorSaysWhyAndStillGetsTheErrors) {
    // The log file's name is taken by a folder, and so is the settings file's.
    fs::create_directories(Root("logs/log.txt"));
    fs::create_directories(Root("tollvane.ini"));
    dir.Write("start/setup.ini", "[General]\r\nVismaPath=/srv/ftg\r\n");
    test::TRunOutput run = Run({"/setup"}, false);
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("Loggfilen " + Root("logs/log.txt") + " kan inte öppnas (Is a directory)"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("ERROR Failed to perform setup: "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(Root("tollvane.ini")), std::string::npos) << "the reason, with the file\n"
                                                                     << run.Err;
}

}  // namespace
}  // namespace tv
