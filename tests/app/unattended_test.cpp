// The program run as a scheduler runs it: the real program with its default scripts on a company
// of the kit's stand-in, no display, standard error on a pipe. What the exit status tells, and the
// error lines that reach standard error.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/job_lock.h"
#include "tests/app/installation_fixture.h"
#include "tests/support/scoped_env.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using test::Fixture;
using test::WriteFile;

// A customer file that the default import stores: one customer keyed "ny-kund" with a name; it is
// also the file behind the 0, setting, company-folder and lock cases.
constexpr const char* kCustomerFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quorvel><customers>\n"
    "<atKunder key=\"ny-kund\"><CUSTOMER_NAME>Ny Kund AB</CUSTOMER_NAME></atKunder>\n"
    "</customers></quorvel>\n";
// An order whose customerkey "okand" the import must report as not in the system, naming the
// order's place in the file.
constexpr const char* kOrderOfAnUnknownCustomer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quorvel><orders><order>\n"
    "<atOrder customerkey=\"okand\" key=\"900\"/>\n"
    "<rows><row artkey=\"A100\"><OOI_ROW_QUANTITY2>1</OOI_ROW_QUANTITY2></row></rows>\n"
    "</order></orders></quorvel>\n";

// The order's quantity is a word, which the numeric field cannot take; the customer and the
// article it refers to are sent along with option="noedit".
constexpr const char* kOrderWithAWordForANumber =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quorvel><orders><order>\n"
    "<atOrder customerkey=\"1001\" key=\"900\"/>\n"
    "<rows><row artkey=\"A100\"><OOI_ROW_QUANTITY2>tre</OOI_ROW_QUANTITY2></row></rows>\n"
    "</order></orders><customers><atKunder key=\"1001\" option=\"noedit\"/></customers>\n"
    "<articles><atArtiklar key=\"A100\" option=\"noedit\"/></articles></quorvel>\n";

// The same order with the quantity written "2.5"; the cases expect it refused under a Swedish
// locale and stored there once /forcedot is given.
constexpr const char* kOrderWithADotNumber =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quorvel><orders><order>\n"
    "<atOrder customerkey=\"1001\" key=\"900\"/>\n"
    "<rows><row artkey=\"A100\"><OOI_ROW_QUANTITY2>2.5</OOI_ROW_QUANTITY2></row></rows>\n"
    "</order></orders><customers><atKunder key=\"1001\" option=\"noedit\"/></customers>\n"
    "<articles><atArtiklar key=\"A100\" option=\"noedit\"/></articles></quorvel>\n";

class UnattendedTest : public test::InstallationFixture {
protected:
    void SetUp() override {
        InstallationFixture::SetUp();
        Install(dir.Read(Fixture("kit/demo_company.sql")));
    }
    // The work folders and the log as a fresh installation has them.
    void ClearWork() {
        for (const char* side : {"import", "export"})
            for (const char* folder : {"obehandlade", "behandlade", "felaktiga"}) {
                fs::remove_all(Root(std::string(side) + "/" + folder));
                fs::create_directories(Root(std::string(side) + "/" + folder));
            }
        fs::remove_all(Root("logs"));
    }
};

struct StatusCase {
    const char* rule;
    // Paths starting "prog/" are written below the temporary folder, where the program and its
    // scripts are installed; all other paths go below the settings root.
    std::vector<std::pair<std::string, std::string>> files;  // below the settings root, or the
                                                             // program's folder ("prog/...")
    std::vector<std::string> args;                           // "@company" stands for the company
    int status;
    // With an empty string, standard error must hold no "ERROR" at all.
    const char* standardError;       // a line standard error holds; "" for none at all
    // When true, the test takes the instance's job lock itself before the run and releases it
    // after, so the program finds the instance busy the whole time.
    bool instanceHeld = false;       // another process holds the instance's job lock meanwhile
    // Most cases run under C.UTF-8; the two "." cases use sv_SE.UTF-8, where the cases expect ','
    // as the decimal separator.
    const char* locale = "C.UTF-8";  // the program's LC_ALL
    // Settings changed for this case alone: section, key, value.
    std::vector<std::array<std::string, 3>> settings = {};
};

// All cases share one installation. Each clears the work folders and log before its run and
// restores the settings file after it, so no case's files, log lines or settings reach the next
// case.
TEST_F(UnattendedTest, TheExitStatusTellsHowTheJobEnded) {
    // The menu script is named relative to the script folder, with a backslash; both menu cases
    // expect it to be found and run.
    const std::string menu = "export\\default_smart.pas";
    const StatusCase cases[] = {
        {"an import that stored its file: 0",
         {{"import/obehandlade/kunder.xml", kCustomerFile}},
         {"/import"},
         0,
         ""},
        {"an import whose file failed its check, naming the key and the document: 2",
         {{"import/obehandlade/order.xml", kOrderOfAnUnknownCustomer}},
         {"/import"},
         2,
         "ERROR  Kundnyckel fanns ej i systemet [okand] (Order nr 1 i filen)"},
        {"a number the field cannot take, in Swedish with the element, the field and the value: 2",
         {{"import/obehandlade/order.xml", kOrderWithAWordForANumber}},
         {"/import"},
         2,
         "ERROR  Värdet 'tre' i elementet OOI_ROW_QUANTITY2 kan inte sparas i fältet BESTANTAL, som tar ett "
         "tal"},
        {"an import of a file that is no XML: 2",
         {{"import/obehandlade/trasig.xml", "<quorvel><customers>"}},
         {"/import"},
         2,
         "ERROR  Fel vid inläsning av XML-fil"},
        {"the integration menu opened on a register the menu's script does not handle: 2",
         {},
         {"/ftg", "@company", "/register", "12", "/id", "L10", "/runscript", menu},
         2,
         "ERROR  Posten L10 i register 12 exporterades inte"},
        {"the integration menu names a customer the company lacks: 2",
         {},
         {"/ftg", "@company", "/register", "0", "/id", "9999", "/runscript", menu},
         2,
         "ERROR  Kunde inte hitta kund: 9999"},
        {"an export whose file cannot be written: 2",
         {{"export-hinder", "a file where the export's folder would be"}},
         {"/export"},
         2,
         "ERROR  "},
        {"a script that does not compile: 1",
         {{"prog/scripts/trasig.pas", "program Trasig;\nbegin\n  Foo();\nend.\n"}},
         {"/runscript", "trasig.pas"},
         1,
         "ERROR [Error]"},
        {"a script that is not there, naming where it was looked for: 1",
         {},
         {"/runscript", "saknas.pas"},
         1,
         "Scriptet saknas.pas hittades inte, varken i scriptmappen "},
        {"an unknown switch: 1", {}, {"/import", "/imprt"}, 1, "ERROR  Okänd växel /imprt"},
        {"a number written with \".\" under a Swedish locale: 2, saying what /forcedot does",
         {{"import/obehandlade/order.xml", kOrderWithADotNumber}},
         {"/import"},
         2,
         "ERROR  Värdet '2.5' i elementet OOI_ROW_QUANTITY2 kan inte sparas i fältet BESTANTAL, som tar ett "
         "tal; "
         "decimaltecknet är ',' (startat med /forcedot läser programmet '.' som decimaltecken)",
         false,
         "sv_SE.UTF-8"},
        {"the same file under a Swedish locale with /forcedot: 0",
         {{"import/obehandlade/order.xml", kOrderWithADotNumber}},
         {"/import", "/forcedot"},
         0,
         "",
         false,
         "sv_SE.UTF-8"},
        {"a file of another program, whose root holds nothing to import: 2, naming the file and its root",
         {{"import/obehandlade/sida.xml", "<?xml version=\"1.0\"?><html><body/></html>"}},
         {"/import"},
         2,
         "importeras inte: rotelementet är <html>, inte <quorvel>"},
        {"a setting typed by hand that cannot be read: 2, naming the file, section, key and value",
         {{"import/obehandlade/kunder.xml", kCustomerFile}},
         {"/import"},
         2,
         "ERROR Inställningen TIDActivated=True i avsnittet [visma_tid_settings] i ",
         false,
         "C.UTF-8",
         {{"visma_tid_settings", "TIDActivated", "True"}}},
        {"a company folder that is gone: 1, naming the folder and the setting",
         {{"import/obehandlade/kunder.xml", kCustomerFile}},
         {"/import"},
         1,
         "Kunde inte ansluta till SPCS: Sökvägen till SPCS är felaktig: företagsmappen /finns/inte finns "
         "inte "
         "(inställningen SPCSPathSRC i avsnittet [general] i ",
         false,
         "C.UTF-8",
         {{"general", "SPCSPathSRC", "/finns/inte"}}},
        {"another job of the instance runs all the while: 3",
         {{"import/obehandlade/kunder.xml", kCustomerFile}},
         {"/import"},
         3,
         "ERROR Jobbet kördes inte: ett annat jobb i instansen pågick fortfarande efter 1 s (process ",
         true},
    };
    // The held-lock case expects the message to say the other job was still running "efter 1 s",
    // which matches this value of 1.
    test::ScopedEnv wait("TOLLVANE_JOB_WAIT", "1");
    // As a system service runs it: no runtime folder, which the toolkit warns of on its own.
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    // The supplier export's file template points into "export-hinder"; the export case writes a
    // plain file under that name, so the export cannot write there and ends with 2.
    Set("exportsuppliers", "FILE_MANAGEMENT_TMPL", Root("export-hinder/lev.xml"));
    for (const auto& c : cases) {
        ClearWork();
        // A case's files are written after ClearWork, so they are the only ones in the work
        // folders when the program starts.
        for (const auto& [path, text] : c.files)
            WriteFile(path.starts_with("prog/") ? dir.Path(path) : Root(path), text);
        std::vector<std::string> args;
        for (const auto& a : c.args) args.push_back(a == "@company" ? Company() : a);
        // This lock object is built on the instance's job.lock in every case, but it is acquired,
        // with no wait, only when instanceHeld is set; the assertion stops the test if the lock
        // cannot be taken.
        TJobLock instance(Root("job.lock"));
        if (c.instanceHeld) {
            ASSERT_TRUE(instance.Acquire(std::chrono::milliseconds(0)));
        }
        // LC_ALL is set only for this case's run; the program inherits it when Capture starts it.
        test::ScopedEnv locale("LC_ALL", c.locale);
        // The settings file is read before this case's Set calls and written back right after the
        // run, so a setting broken for one case, such as SPCSPathSRC=/finns/inte, does not reach
        // the next.
        const std::string settings = dir.Read(Root("tollvane.ini"));
        for (const auto& [section, key, value] : c.settings) Set(section, key, value);
        const test::TRunOutput run = Capture(args);
        WriteFile(Root("tollvane.ini"), settings);
        instance.Release();
        // The log is added to the failure message because standard error holds only the error
        // lines.
        EXPECT_EQ(run.Status, c.status) << c.rule << "\n" << run.Err << Log();
        // A case with an expected line needs only that line to appear anywhere in standard error;
        // a case with an empty line needs standard error to hold no "ERROR" at all.
        if (*c.standardError)
            EXPECT_NE(run.Err.find(c.standardError), std::string::npos) << c.rule << "\n" << run.Err;
        else
            EXPECT_EQ(run.Err.find("ERROR"), std::string::npos) << c.rule << "\n" << run.Err;
        // Whatever the outcome, no INFO line may reach standard error, only error lines.
        EXPECT_EQ(run.Err.find("INFO"), std::string::npos) << c.rule << ": only error lines\n" << run.Err;
        // The toolkit's own lines start with its class or category name ("QStandardPaths: ...",
        // "qt.qpa...."); "Qt" inside a line can be part of the random work folder's name.
        std::istringstream lines(run.Err);
        // Each line of standard error is checked on its own, so only a line's start can mark it as
        // the toolkit's.
        for (std::string line; std::getline(lines, line);)
            EXPECT_FALSE(line.starts_with("Q") || line.starts_with("qt."))
                << c.rule << ": no line of the toolkit's\n" << run.Err;
    }
}

// Two imports of one instance started at once: the second waits for the first, which imports every
// file; each file is imported once and each of its customers stored once.
TEST_F(UnattendedTest, TwoJobsStartedAtOnceImportEachFileAndEachCustomerOnce) {
    // Ten files of twenty customers each give 200 customers with distinct keys and names; for
    // example, file 3, customer 7 gets key "k3-7" and name "Samtidig 3-7".
    constexpr int kFiles = 10, kCustomers = 20;
    for (int f = 0; f < kFiles; ++f) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quorvel><customers>\n";
        for (int c = 0; c < kCustomers; ++c) {
            const std::string id = std::to_string(f) + "-" + std::to_string(c);
            xml += "<atKunder key=\"k" + id + "\"><CUSTOMER_NAME>Samtidig " + id +
                   "</CUSTOMER_NAME></atKunder>\n";
        }
        WriteFile(Root("import/obehandlade/kunder" + std::to_string(f) + ".xml"),
                  xml + "</customers></quorvel>\n");
    }
    // Both processes are started before either is waited on, so they run at the same time against
    // the same instance and its job lock.
    std::vector<TChildProcess> jobs;
    {
        // The common folder is set only while the two processes are started; each one inherits it
        // when it starts, so both use the test's settings root.
        test::ScopedEnv common("TOLLVANE_COMMON_APPDATA", dir.Path("common").c_str());
        for (int i = 0; i < 2; ++i)
            jobs.push_back(TChildProcess::Start(Program(), {"/import"}, dir.Path("start")));
    }
    // Each job must end with 0 within 120 s, so the second one must wait out the first rather than
    // give up.
    for (auto& job : jobs) EXPECT_EQ(job.Wait(120000), 0) << Log();

    // All ten files must end in behandlade, none in felaktiga, and none may be left in
    // obehandlade.
    EXPECT_EQ(Files("import/behandlade").size(), size_t(kFiles)) << Log();
    EXPECT_TRUE(Files("import/felaktiga").empty()) << Log();
    EXPECT_TRUE(Files("import/obehandlade").empty());
    // Each stored name is cut from its dump line at "NAMN=Samtidig ", up to the next ';'; a line
    // with no ';' keeps the rest of the line.
    std::istringstream dump(Dump("atKunder"));
    std::multiset<std::string> names;
    for (std::string line; std::getline(dump, line);)
        if (const size_t at = line.find("NAMN=Samtidig "); at != std::string::npos)
            names.insert(line.substr(at, line.find(';', at) - at));
    // Exactly 200 names, and a set of them just as large, mean that every customer was stored once
    // and no name was stored twice.
    EXPECT_EQ(names.size(), size_t(kFiles * kCustomers));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << "a customer stored twice";
    // Neither job may log an error, including one about waiting for the other.
    EXPECT_EQ(Log().find("ERROR"), std::string::npos) << Log();
}

}  // namespace
}  // namespace tv
