// The rerun of a file whose import did not end (killed, or stopped before the archive) changes the
// records it had made instead of making them again: the journal in the settings root says which
// number each key was given. A number the company no longer holds is made anew, a journal of another
// file under the same name is no guide and says so, and the archive as complete takes the journal
// away. A journal that cannot be written stops the import, and the company keeps only what the
// journal covers. Reading a large journal keeps the window answering.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "core/import_journal_file.h"
#include "import/import_journal.h"
#include "import/import_messages.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text_file.h"
#include "tests/import/import_world.h"
#include "tests/support/customers_file.h"

namespace tv {
namespace {

constexpr int kImportSide = 1;
// The file as it waits in the import work folder, where a killed run leaves it to be run again.
constexpr const char* kWaiting = "common/Brismark/Tollvane/default/import/obehandlade/kunder.xml";

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override { world_.Open(); }
    bool Import(const std::string& file) {
        return world_.Import().LoadXML(file) && world_.Import().CheckCustomers() &&
               world_.Import().ImportCustomers();
    }
    std::vector<std::string> Customers() {
        return test::Dump(world_.AdminODBC(), "kundnr || ' ' || namn", "kund", "cast(kundnr as integer)");
    }
    std::string JournalOf(const std::string& file) const {
        return ImportJournalOf(ImportJournalFolder(), file);
    }
    // The lines of a level the runs wrote, without their indentation.
    std::vector<std::string> LinesOf(int level) {
        const std::string mark = "[" + std::to_string(level) + "] ";
        std::vector<std::string> lines;
        for (const std::string& line : world_.Events().Lines)
            if (const size_t at = line.find_first_not_of(' '); line.compare(at, mark.size(), mark) == 0)
                lines.push_back(line.substr(at + mark.size()));
        return lines;
    }
    std::vector<std::string> Warnings() { return LinesOf(3); }
    test::TImportWorld world_;
};

TEST_F(JournalTest, ARerunChangesTheRecordsTheFileMadeAndTheArchiveEndsTheJournal) {
    const std::string file = world_.WriteFile(kWaiting, test::CustomersFile("K-", "Kund", 3));
    ASSERT_TRUE(Import(file));
    const std::vector<std::string> made = Customers();
    ASSERT_EQ(made.size(), 3u);
    // The journal is on the disk, in the settings root: written before the company committed the
    // records. The work folder holds the file alone.
    const std::string journal = ReadFileBytes(JournalOf(file));
    EXPECT_NE(journal.find("customers\tk-3\t"), std::string::npos) << journal;
    EXPECT_EQ(ListFolder(ExtractFilePath(file), "*", TListKind::Files),
              std::vector<std::string>{"kunder.xml"});
    EXPECT_EQ(Warnings(), std::vector<std::string>{});

    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Customers(), made);
    EXPECT_EQ(Warnings(), std::vector<std::string>{Format(kResumingEarlierRun, {file})});

    world_.MainDM().ArchiveCompleteFile(file, "", kImportSide, true);
    EXPECT_FALSE(FileExists(JournalOf(file)));
}

TEST_F(JournalTest, AFileArchivedAsFailedKeepsItsJournalForTheFilePutBack) {
    const std::string file = world_.WriteFile(kWaiting, test::CustomersFile("K-", "Kund", 2));
    ASSERT_TRUE(Import(file));
    world_.MainDM().ArchiveFailedFile(file, "", kImportSide);
    ASSERT_TRUE(FileExists(JournalOf(file)));
    // The operator puts it back unchanged.
    MoveFile(world_.MainDM().getArchiveFolder(kImportSide, "felaktiga/kunder.xml"), file);
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Customers().size(), 2u);
}

TEST_F(JournalTest, ANumberTheCompanyDoesNotHoldIsMadeAnew) {
    const std::string file = world_.WriteFile(kWaiting, test::CustomersFile("K-", "Kund", 2));
    ASSERT_TRUE(Import(file));
    const std::vector<std::string> made = Customers();
    ASSERT_EQ(made.size(), 2u);
    // As if the company had never committed the second one.
    const std::string second = made[1].substr(0, made[1].find(' '));
    TAdkDataSet& customers = world_.DataSet("AdkKunder");
    customers.SetAdkSortOrder(asKundnr);
    ASSERT_TRUE(customers.AdkNavFind(second, true, true));
    customers.Delete();

    ASSERT_TRUE(Import(file));
    const std::vector<std::string> after = Customers();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], made[0]);
    EXPECT_NE(after[1].substr(0, after[1].find(' ')), second);
    EXPECT_EQ(after[1].substr(after[1].find(' ')), " Kund 2");
}

TEST_F(JournalTest, OnlyAFileWaitingInTheWorkFolderHasAJournal) {
    const std::string file = world_.WriteFile("elsewhere/kunder.xml", test::CustomersFile("K-", "Kund", 2));
    ASSERT_TRUE(Import(file));
    EXPECT_FALSE(FileExists(JournalOf(file)));
}

TEST_F(JournalTest, AJournalOfAnotherFileUnderTheSameNameIsNoGuideAndTheOperatorIsTold) {
    const std::string file = world_.WriteFile(kWaiting, test::CustomersFile("K-", "Kund", 2));
    ASSERT_TRUE(Import(file));
    // The file was taken away without being archived; a new one came under its name.
    world_.WriteFile(kWaiting, test::CustomersFile("K-", "Ny kund", 2));
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Customers().size(), 4u);
    EXPECT_EQ(Warnings(), std::vector<std::string>{Format(kJournalOfOtherContent, {file})});
}

// Neither a name as long as a file system takes nor a journal a killed run of an earlier version
// left beside the file (".~tvjournal." + its name) stops the journal or is lost.
TEST_F(JournalTest, ALongNameHasAJournalAndOneLeftBesideTheFileIsStillRead) {
    const std::string name = std::string(250, 'k') + ".xml";
    const std::string file = world_.WriteFile("common/Brismark/Tollvane/default/import/obehandlade/" + name,
                                              test::CustomersFile("K-", "Kund", 2));
    ASSERT_TRUE(Import(file));
    ASSERT_TRUE(FileExists(JournalOf(file)));
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Customers().size(), 2u);

    const std::string other = world_.WriteFile(kWaiting, test::CustomersFile("L-", "Lev", 2));
    ASSERT_TRUE(Import(other));
    ASSERT_EQ(Customers().size(), 4u);
    MoveFile(JournalOf(other), EarlierImportJournalOf(other));
    ASSERT_TRUE(Import(other));
    EXPECT_EQ(Customers().size(), 4u);
    // Carried into the journal's own place once that was written; a third run finds it there.
    EXPECT_FALSE(FileExists(EarlierImportJournalOf(other)));
    ASSERT_TRUE(Import(other));
    EXPECT_EQ(Customers().size(), 4u);
}

// A journal that cannot be written (here: a file stands where its folder would be) stops the import
// at the item whose commit it had to precede; the company's writes it does not cover are undone,
// also when the company is closed at the job's end, and the rerun makes each record once.
TEST_F(JournalTest, AJournalThatCannotBeWrittenStopsTheImportAndCommitsNothingItDoesNotCover) {
    const std::string file = world_.WriteFile(kWaiting, test::CustomersFile("K-", "Kund", 3));
    const std::string folder = ExcludeTrailingPathDelimiter(ImportJournalFolder());
    world_.WriteFile("common/Brismark/Tollvane/default/journal", "in the way");
    EXPECT_FALSE(Import(file));
    world_.MainDM().AdkDBSRC().SetConnected(false);
    EXPECT_EQ(Customers(), std::vector<std::string>{});
    const std::vector<std::string> errors = LinesOf(2);
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        Format(kCannotWriteJournal, {JournalOf(file), std::string(kJournalCauseNoFolder)})),
              errors.end())
        << ::testing::PrintToString(errors);

    DeleteFile(folder);
    world_.Open();
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Customers().size(), 3u);
}

// The journal that fails part-way keeps its whole lines: what it wrote before stays the rerun's
// guide, what it could not write is forgotten, and every flush after raises the same until the
// next file.
TEST(ImportJournal, AJournalThatFailsPartWayKeepsWhatItWroteAndForgetsTheRest) {
    test::TempDir dir;
    const std::string folder = dir.MakeFolder("obehandlade");
    const std::string file = dir.Write("obehandlade/kunder.xml", "<quorvel/>");
    const std::string journals = dir.Path("journal/");
    TContentHash content;
    content.Add("<quorvel/>");
    TImportJournal journal({}, {});
    journal.Open(file, content, folder, journals, "Bolaget");
    journal.Record("customers", "k-1", "101");
    const int64_t whole = FileSize(ImportJournalOf(journals, file));

    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    small.rlim_cur = static_cast<rlim_t>(whole + 10);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending us
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string failure;
    try {
        journal.Record("customers", "k-2", "102");
    } catch (const std::exception& e) {
        failure = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(failure, Format(kCannotWriteJournal,
                              {ImportJournalOf(journals, file), std::string(kJournalCauseTooLarge)}));
    EXPECT_EQ(FileSize(ImportJournalOf(journals, file)), whole);
    EXPECT_EQ(journal.NumberOf("customers", "k-2"), std::nullopt);
    EXPECT_EQ(journal.NumberOf("customers", "k-1"), "101");
    EXPECT_THROW(journal.Record("customers", "k-3", "103"), std::exception);

    EXPECT_EQ(journal.Open(file, content, folder, journals, "Bolaget"), TImportJournal::TEarlierRun::Resumed);
    EXPECT_EQ(journal.NumberOf("customers", "k-1"), "101");
    EXPECT_EQ(journal.NumberOf("customers", "k-2"), std::nullopt);
    journal.Record("customers", "k-2", "102");
    EXPECT_NE(ReadFileBytes(ImportJournalOf(journals, file)).find("k-2\t102\n"), std::string::npos);
}

TEST_F(JournalTest, ReadingALargeFileAndItsJournalKeepTheWindowAnswering) {
    const std::string file = world_.WriteFile(kWaiting, std::string(1 << 20, ' ') + "<quorvel/>");
    const int before = world_.Events().KeepAlives;
    ASSERT_TRUE(world_.Import().LoadXML(file));
    // The file is read on a helper thread while the window's thread answers: how often it answers
    // depends on how long the read takes, so only that it answered is certain.
    EXPECT_GT(world_.Events().KeepAlives, before);

    TImportJournal journal({}, {});
    TContentHash content;
    content.Add(ReadFileBytes(file));
    const std::string folder = ExtractFilePath(file);
    journal.Open(file, content, folder, ImportJournalFolder(), "Bolaget");
    journal.Record("customers", "k-0", "1");
    {
        std::ofstream more(JournalOf(file), std::ios::app);
        for (int i = 1; i <= 10000; ++i) more << "customers\tk-" << i << "\t" << i + 1 << "\n";
    }
    int calls = 0;
    journal.Open(file, content, folder, ImportJournalFolder(), "Bolaget", [&] { ++calls; });
    EXPECT_EQ(journal.NumberOf("customers", "k-10000"), "10001") << "the journal was read";
    // A call for each few thousand lines of the journal.
    EXPECT_GE(calls, 2);
}

}  // namespace
}  // namespace tv
