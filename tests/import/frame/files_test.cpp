// Finding the files waiting in a work folder and loading one of them.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "core/event_tree.h"
#include "core/job_guard.h"
#include "import/dm_import.h"
#include "platform/win/main_thread.h"
#include "tests/adk/adk_test_support.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

// Fixture that routes the import's events into a recording sink and resolves work folders under a
// temporary root, so each test sees only the files and event lines it makes itself.
class ImportFilesTest : public ::testing::Test {
protected:
    ImportFilesTest() {
        context_.Events = &events_;
        context_.getWorkFolder = [this](int side, std::string_view subfolder) {
            return dir_.Root() + "/work/" + (side == 0 ? "export" : "import") + "/" + std::string(subfolder);
        };
    }
    // The list is seeded with a stale entry, so each expected result also proves that FindFiles
    // empties the list before filling it. Names come back in the list's own order.
    std::vector<std::string> Find(const std::string& mask, int side, const std::string& directory) {
        TStringList files;
        files.Add("left over from before");
        import_.FindFiles(mask, files, side, directory);
        std::vector<std::string> names;
        for (int i = 0; i < files.Count(); ++i) names.push_back(files.Strings(i));
        return names;
    }

    test::TempDir dir_;
    test::TRecordingSink events_;
    TImportContext context_;
    TKeyHelperDM keys_;
    // Members are initialised in declaration order, so context_ and keys_ must stay above import_,
    // which is built from references to both.
    TDMImport import_{context_, keys_};
};

// The mask matches regardless of letter case (b.XML is listed), dot-files are included, and
// results come sorted by full path.
TEST_F(ImportFilesTest, ListsTheMatchingFilesOfAFolderWithOneDelimiter) {
    const std::string in = dir_.MakeFolder("in");
    for (const char* name : {"b.XML", "a.xml", "c.txt", ".hidden.xml", "xformed_Z.xml"})
        dir_.Write(std::string("in/") + name, "x");
    // A folder whose name matches the mask must still be left out of the results.
    dir_.MakeFolder("in/sub.xml");  // folders are never listed
    const std::vector<std::string> expected = {in + "/.hidden.xml", in + "/a.xml", in + "/b.XML",
                                               in + "/xformed_Z.xml"};
    // With and without a trailing slash, the listed paths are identical, and the logged path
    // always ends in exactly one slash.
    for (const std::string& directory : {in, in + "/"}) {
        EXPECT_EQ(Find("*.xml", 1, directory), expected) << directory;
        // Take() empties the sink, so each pass of the loop must log exactly one line of its own.
        EXPECT_EQ(events_.Take(), std::vector<std::string>{"[1] Använder path: " + in + "/"});
    }
    // No match yields an empty list, which also shows the seeded stale entry was cleared.
    EXPECT_EQ(Find("*.csv", 1, in), std::vector<std::string>{});
}

// An empty directory makes FindFiles ask the context for the side's "obehandlade" work folder.
TEST_F(ImportFilesTest, WithoutAFolderTheSideChoosesItsUnprocessedWorkFolder) {
    const std::string import = dir_.MakeFolder("work/import/obehandlade");
    const std::string exportFolder = dir_.MakeFolder("work/export/obehandlade");
    dir_.Write("work/import/obehandlade/order.xml", "x");
    dir_.Write("work/export/obehandlade/kunder.xml", "x");
    EXPECT_EQ(Find("*.xml", 1, ""), std::vector<std::string>{import + "/order.xml"});
    EXPECT_EQ(Find("*.*", 7, ""), std::vector<std::string>{import + "/order.xml"});  // any side but 0
    EXPECT_EQ(Find("*.xml", 0, ""), std::vector<std::string>{exportFolder + "/kunder.xml"});
    // Only the last line is checked, because Take() returns the lines of all three calls at once.
    EXPECT_EQ(events_.Take().back(), "[1] Använder path: " + exportFolder + "/");
}

// FindFiles must not create the folder it looks in.
TEST_F(ImportFilesTest, AMissingWorkFolderListsNothingAndIsNotMade) {
    EXPECT_EQ(Find("*.xml", 1, ""), std::vector<std::string>{});
    EXPECT_FALSE(dir_.Exists("work/import/obehandlade"));
}

// A side of -1 with no folder must raise before anything is logged.
TEST_F(ImportFilesTest, NeitherAFolderNorASideRaises) {
    TStringList files;
    EXPECT_EQ(test::MessageOf([&] { import_.FindFiles("*.xml", files, -1, ""); }),
              "FindFiles:: Angav standardmapp, men har ej angivet varken import eller export");
    EXPECT_TRUE(events_.Lines.empty());
}

constexpr const char* kFirstFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<quorvel><customers><atKunder key=\"c1\"/></customers></quorvel>\n";

// A second load clears the customer, article, supplier and invoice registries and keys_' known
// keys. The order, offer and agreement registries and the imported items survive it.
TEST_F(ImportFilesTest, ASecondFileEmptiesTheRegistriesOfTheFirstButNotThoseOfItsDocuments) {
    ASSERT_TRUE(import_.LoadXML(dir_.Write("first.xml", kFirstFile)));
    for (TKeyRegistry* registry :
         {&import_.ValidCustomerKyes, &import_.ValidArticleKeys, &import_.ValidSuppliers,
          &import_.ValidInvoiceKeys, &import_.ValidOrderKeys, &import_.ValidOfferKeys,
          &import_.ValidAgreementKeys})
        registry->Register("k1", "");
    keys_.AddKnownKey(TKnownKey_Contacts, "k1", "");
    import_.AddImportedItem("1001");

    ASSERT_TRUE(import_.LoadXML(dir_.Write("second.xml", kFirstFile)));
    EXPECT_EQ(import_.ValidCustomerKyes.Count(), 0u);
    EXPECT_EQ(import_.ValidArticleKeys.Count(), 0u);
    EXPECT_EQ(import_.ValidSuppliers.Count(), 0u);
    EXPECT_EQ(import_.ValidInvoiceKeys.Count(), 0u);
    EXPECT_TRUE(keys_.ValidKeys().empty());
    EXPECT_EQ(import_.ValidOrderKeys.Count(), 1u);
    EXPECT_EQ(import_.ValidOfferKeys.Count(), 1u);
    EXPECT_EQ(import_.ValidAgreementKeys.Count(), 1u);
    EXPECT_EQ(import_.ImportedItems(), std::vector<std::string>{"1001"});
    EXPECT_TRUE(events_.Lines.empty());
}

// The second file leaves its atKunder element unclosed on row 3. The report must name that row,
// and the first file's document must not stay loaded.
TEST_F(ImportFilesTest, AMalformedFileIsReportedAndLeavesNoDocument) {
    ASSERT_TRUE(import_.LoadXML(dir_.Write("good.xml", kFirstFile)));
    const std::string bad =
        dir_.Write("bad.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<quorvel>\n<customers><atKunder key=\"c2\"></customers>\n</quorvel>\n");
    EXPECT_FALSE(import_.LoadXML(bad));
    const std::vector<std::string> lines = events_.Take();
    // A failed parse must yield exactly one event line, no more.
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = "[2] Fel vid inläsning av XML-fil: " + bad + ": rad 3";
    EXPECT_EQ(lines[0].substr(0, prefix.size()), prefix) << lines[0];
    // Nothing of the good file before it, nor of the bad file, can be checked or imported now.
    EXPECT_FALSE(import_.XMLDocument1.Active());
}

// One row of the root-element table. The rule text is only shown when an expectation fails.
struct RootCase {
    const char* xml;
    const char* refusedRoot;  // the root the line names; null when the file loads
    const char* rule;
};

// A file loads when its root is exactly <quorvel>, or when a direct child of the root is exactly
// one of the import's container names. <Customers> fails on letter case, and <orders> fails
// because it sits below <x> rather than directly under the root.
TEST_F(ImportFilesTest, AFileOfAnotherProgramFailsButAnyRootHoldingAContainerLoads) {
    const RootCase cases[] = {
        {"<?xml version=\"1.0\"?><html><body/></html>", "html", "another program's document"},
        {"<Quorvel/>", "Quorvel", "an empty root of another name"},
        {"<data><Customers/><x><orders/></x></data>", "data",
         "names compare exactly, and only below the root"},
        {"<export><customers/></export>", nullptr, "another root holding a container, even an empty one"},
        {"<data><!-- x --><manualDeliveryOut/></data>", nullptr, "any of the import's containers"},
        {"<quorvel/>", nullptr, "an interchange document without containers"},
        {"<quorvel><html/></quorvel>", nullptr, "an interchange document holding nothing the import reads"},
    };
    for (const RootCase& c : cases) {
        const std::string file = dir_.Write("file.xml", c.xml);
        // A null refusedRoot means the file must load and leave an active document.
        EXPECT_EQ(import_.LoadXML(file), !c.refusedRoot) << c.rule;
        EXPECT_EQ(import_.XMLDocument1.Active(), !c.refusedRoot) << c.rule;
        std::vector<std::string> expected;
        if (c.refusedRoot)
            expected.push_back("[2] Filen " + file + " importeras inte: rotelementet är <" + c.refusedRoot +
                               ">, inte <quorvel>, och filen har inget element som kan importeras "
                               "(customers, articles, orders ...)");
        // Only a refused file produces a line, and the line names its root element.
        EXPECT_EQ(events_.Take(), expected) << c.rule;
    }
}

// A missing file and a FIFO must each fail with one line that names the path.
TEST_F(ImportFilesTest, AFileThatCannotBeReadIsReported) {
    // A pipe in the folder is listed like a file; loading it answers at once instead of waiting
    // for a writer.
    ASSERT_EQ(::mkfifo(dir_.Path("pipe.xml").c_str(), 0600), 0);
    ASSERT_EQ(Find("pipe.xml", 1, dir_.Root()).size(), 1u);
    // This drops the path line that the Find call above logged.
    events_.Clear();
    for (const std::string& name : {dir_.Path("missing.xml"), dir_.Path("pipe.xml")}) {
        EXPECT_FALSE(import_.LoadXML(name));
        const std::vector<std::string> lines = events_.Take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("[2] Fel vid inläsning av XML-fil: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
    }
}

// 30000 customers make the read long enough for several messages to be pumped while it runs.
TEST_F(ImportFilesTest, ALargeFileKeepsTheWindowAnsweringWhileItLoadsButStartsNoJob) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quorvel><customers>\n";
    for (int i = 0; i < 30000; ++i)
        xml += "<atKunder key=\"K" + std::to_string(i) + "\"><CUSTOMER_NAME>Kund " + std::to_string(i) +
               "</CUSTOMER_NAME></atKunder>\n";
    xml += "</customers></quorvel>\n";
    const std::string file = dir_.Write("large.xml", xml);
    // The messages pumped during the load, on the window's thread while a helper thread reads the
    // file: a click on Import among them.
    std::vector<bool> secondJob;
    bool pumpedElsewhere = false;
    // The step the window shows meanwhile: the read as a step of its own, its bar never full.
    std::vector<std::string> stepsShown;
    bool loading = false;
    // The callback runs for every pumped message. It notes whether it ran off the main thread,
    // tries to start a second job, and records the step shown while loading.
    TEventTree tree([&] {
        if (!IsMainThread()) pumpedElsewhere = true;
        TJobGuard::TScope second(JobGuard());
        secondJob.push_back(second.Acquired());
        // The bar counts as full only when a maximum is set and the position has reached it. The
        // connection's three finished steps start the bar full.
        const bool fullBar = tree.ProgressMax() > 0 && tree.ProgressPosition() == tree.ProgressMax();
        if (loading) stepsShown.push_back(tree.StepCaption() + (fullBar ? ", the bar full" : ""));
    });
    context_.Events = &tree;
    {
        // The guard stays held from before the load until after it ends.
        TJobGuard::TScope job(JobGuard());
        // Connected: the connection's steps all done.
        tree.setEventCount(3);
        for (int connected = 0; connected < 3; ++connected) tree.StepProgress();
        // Step captions are recorded only from this point on.
        loading = true;
        ASSERT_TRUE(import_.LoadXML(file));
    }
    // At least two pumped messages show the window kept answering during the load.
    EXPECT_GE(secondJob.size(), 2u) << "the window answers while the file loads";
    EXPECT_FALSE(pumpedElsewhere) << "only the window's thread handles its messages";
    EXPECT_EQ(std::count(secondJob.begin(), secondJob.end(), true), 0) << "no job starts inside the load";
    // A successful load adds no nodes to the event tree.
    EXPECT_EQ(tree.NodeCount(), 0u) << "the load reports nothing";
    ASSERT_FALSE(stepsShown.empty());
    EXPECT_EQ(stepsShown.front(), "Läser in large.xml");
    for (const std::string& step : stepsShown)
        EXPECT_TRUE(step == "Läser in large.xml" || step == "Kontrollerar large.xml") << step;
    // After the read, the window moves on to the check step for the same file.
    EXPECT_EQ(tree.StepCaption(), "Kontrollerar large.xml") << "the check's step follows";
    const TXMLNode* customers = import_.XMLDocument1.DocumentElement()->FindNode("customers");
    // Every item is parsed, down to the last key.
    ASSERT_EQ(customers->ChildCount(), 30000u);
    EXPECT_EQ(customers->ChildNode(29999)->Attribute("key"), "K29999");
}

TEST_F(ImportFilesTest, ALatinOneFileKeepsItsLetters) {
    const std::string latin1 =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<quorvel><customers>"
        "<atKunder key=\"\xC5sa \xF6\"/></customers></quorvel>\r\n";  // "Åsa ö"
    // The file is declared ISO-8859-1 and ends its lines with CR LF.
    ASSERT_TRUE(import_.LoadXML(dir_.Write("latin1.xml", latin1)));
    const TXMLNode* customer = import_.XMLDocument1.DocumentElement()->FindNode("customers")->ChildNode(0);
    EXPECT_EQ(customer->Attribute("key"), "Åsa ö");
}

}  // namespace
}  // namespace tv
