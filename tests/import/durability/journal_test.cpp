// The rerun of a file whose import did not end (killed, or stopped before the archive) changes the
// records it had made instead of making them again: the journal beside the file says which number
// each key was given. A number the company no longer holds is made anew, a journal of another file
// under the same name is no guide, and the archive takes the journal away. Knowing a large file
// again and reading its journal keep the window answering.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/import_journal_file.h"
#include "import/import_journal.h"
#include "platform/rtl/files.h"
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
    void Import(const std::string& file) {
        ASSERT_TRUE(world_.Import().LoadXML(file));
        ASSERT_TRUE(world_.Import().CheckCustomers());
        ASSERT_TRUE(world_.Import().ImportCustomers());
    }
    std::vector<std::string> Customers() {
        return test::Dump(world_.AdminODBC(), "kundnr || ' ' || namn", "kund", "cast(kundnr as integer)");
    }
    test::TImportWorld world_;
};

TEST_F(JournalTest, ARerunChangesTheRecordsTheFileMadeAndTheArchiveEndsTheJournal) {
    const std::string file = world_.WriteFile(kWaiting, test::CustomersFile("K-", "Kund", 3));
    Import(file);
    const std::vector<std::string> made = Customers();
    ASSERT_EQ(made.size(), 3u);
    // The journal is on the disk: written before the company committed the records.
    const std::string journal = ReadFileBytes(ImportJournalOf(file));
    EXPECT_NE(journal.find("customers\tk-3\t"), std::string::npos) << journal;
    EXPECT_EQ(ListFolder(ExtractFilePath(file), "*", TListKind::Files),
              std::vector<std::string>{"kunder.xml"});

    Import(file);
    EXPECT_EQ(Customers(), made);

    world_.MainDM().ArchiveCompleteFile(file, "", kImportSide, true);
    EXPECT_FALSE(FileExists(ImportJournalOf(file)));
}

TEST_F(JournalTest, ANumberTheCompanyDoesNotHoldIsMadeAnew) {
    const std::string file = world_.WriteFile(kWaiting, test::CustomersFile("K-", "Kund", 2));
    Import(file);
    const std::vector<std::string> made = Customers();
    ASSERT_EQ(made.size(), 2u);
    // As if the company had never committed the second one.
    const std::string second = made[1].substr(0, made[1].find(' '));
    TAdkDataSet& customers = world_.DataSet("AdkKunder");
    customers.SetAdkSortOrder(asKundnr);
    ASSERT_TRUE(customers.AdkNavFind(second, true, true));
    customers.Delete();

    Import(file);
    const std::vector<std::string> after = Customers();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], made[0]);
    EXPECT_NE(after[1].substr(0, after[1].find(' ')), second);
    EXPECT_EQ(after[1].substr(after[1].find(' ')), " Kund 2");
}

TEST_F(JournalTest, OnlyAFileWaitingInTheWorkFolderHasAJournal) {
    const std::string file = world_.WriteFile("elsewhere/kunder.xml", test::CustomersFile("K-", "Kund", 2));
    Import(file);
    EXPECT_FALSE(FileExists(ImportJournalOf(file)));
}

TEST_F(JournalTest, AJournalOfAnotherFileUnderTheSameNameIsNoGuide) {
    const std::string file = world_.WriteFile(kWaiting, test::CustomersFile("K-", "Kund", 2));
    Import(file);
    // The file was taken away without being archived; a new one came under its name.
    world_.WriteFile(kWaiting, test::CustomersFile("K-", "Ny kund", 2));
    Import(file);
    EXPECT_EQ(Customers().size(), 4u);
}

TEST_F(JournalTest, KnowingALargeFileAgainAndReadingItsJournalKeepTheWindowAnswering) {
    const std::string file = world_.WriteFile(kWaiting, std::string(1 << 20, ' ') + "<quorvel/>");
    const std::string folder = ExtractFilePath(file);
    TImportJournal journal({}, {});
    journal.Open(file, folder, "Bolaget");
    journal.Record("customers", "k-0", "1");
    {
        std::ofstream more(ImportJournalOf(file), std::ios::app);
        for (int i = 1; i <= 10000; ++i) more << "customers\tk-" << i << "\t" << i + 1 << "\n";
    }
    int calls = 0;
    journal.Open(file, folder, "Bolaget", [&] { ++calls; });
    EXPECT_EQ(journal.NumberOf("customers", "k-10000"), "10001") << "the journal was read";
    // A call for each 64 kB of the file at least, and for each few thousand lines of the journal.
    EXPECT_GE(calls, 16 + 2);
}

}  // namespace
}  // namespace tv
