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
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/import_journal_file.h"
#include "import/import_journal.h"
#include "import/import_messages.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text_file.h"
#include "platform/xml/xml_document.h"
#include "tests/import/import_world.h"
#include "tests/support/customers_file.h"

namespace tv {
namespace {

constexpr int kImportSide = 1;

// Runs `write` while no file may grow beyond `size` bytes: a write past it fails (EFBIG).
void WithFileSizeLimit(int64_t size, const std::function<void()>& write) {
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    small.rlim_cur = static_cast<rlim_t>(size);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending us
    ::setrlimit(RLIMIT_FSIZE, &small);
    write();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
}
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

// A file archived as failed takes its journal along: another file arriving under its old name meets
// none and makes its own records, and the file put back, as it was or mended, under its name or
// another, makes nothing twice; the operator is told which, and the archive as complete ends it.
TEST_F(JournalTest, AFailedFileTakesItsJournalAlongForTheFilePutBack) {
    struct Case {
        const char* back;  // the name it is put back under
        bool mended;       // a customer added
        std::string_view told;
    };
    const Case kCases[] = {
        {"kunder.xml", false, kFailedFilePutBack},
        {"kunder.xml", true, kFailedFilePutBackChanged},
        {"kunder_igen.xml", false, kFailedFilePutBack},
        {"kunder_rattad.xml", true, kFailedFilePutBackChanged},
    };
    size_t customers = 0;
    for (const Case& c : kCases) {
        const std::string prefix = std::to_string(customers);
        const std::string xml = test::CustomersFile("K" + prefix + "-", "Kund" + prefix, 2);
        const std::string file = world_.WriteFile(kWaiting, xml);
        ASSERT_TRUE(Import(file));
        world_.MainDM().ArchiveFailedFile(file, "", kImportSide);
        EXPECT_EQ(ListFolder(ImportJournalFolder(), "*.journal", TListKind::Files).size(), 1u);

        world_.Events().Clear();
        world_.WriteFile(kWaiting, test::CustomersFile("A" + prefix + "-", "Annan" + prefix, 1));
        ASSERT_TRUE(Import(file));
        EXPECT_EQ(Warnings(), std::vector<std::string>{}) << c.back;
        world_.MainDM().ArchiveCompleteFile(file, "", kImportSide, true);
        customers += 3;
        ASSERT_EQ(Customers().size(), customers);

        // The operator puts it back, mended or not.
        const std::string failed = world_.MainDM().getArchiveFolder(kImportSide, "felaktiga/kunder.xml");
        const std::string back = ExtractFilePath(file) + c.back;
        MoveFile(failed, back);
        if (c.mended) {
            WriteFileBytes(back, test::CustomersFile("K" + prefix + "-", "Kund" + prefix, 3));
            ++customers;
        }
        world_.Events().Clear();
        ASSERT_TRUE(Import(back));
        EXPECT_EQ(Customers().size(), customers) << c.back;
        EXPECT_EQ(Warnings(), std::vector<std::string>{Format(c.told, {back})}) << c.back;
        world_.MainDM().ArchiveCompleteFile(back, "", kImportSide, true);
        EXPECT_EQ(ListFolder(ImportJournalFolder(), "*.journal", TListKind::Files),
                  std::vector<std::string>{});
    }
}

// A kill between the failed file's move and its journal's leaves the journal under the old name,
// its last place line naming the file in felaktiga: a new file of the old name hands it on to that
// file instead of taking it or retiring it, and the file put back finds it.
TEST_F(JournalTest, AJournalWhoseHandOverAKillCutGoesOnToItsFile) {
    const std::string file = world_.WriteFile(kWaiting, test::CustomersFile("K-", "Kund", 2));
    ASSERT_TRUE(Import(file));
    const std::string failed = world_.MainDM().getArchiveFolder(kImportSide, "felaktiga/kunder.xml");
    ForceDirectories(ExtractFilePath(failed));
    ASSERT_TRUE(AppendPlaceLine(JournalOf(file), failed));
    MoveFile(file, failed);

    world_.WriteFile(kWaiting, test::CustomersFile("A-", "Annan", 1));
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Customers().size(), 3u);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
    EXPECT_TRUE(FileExists(JournalOf(failed)));
    world_.MainDM().ArchiveCompleteFile(file, "", kImportSide, true);

    MoveFile(failed, file);
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Customers().size(), 3u);
    EXPECT_EQ(Warnings(), std::vector<std::string>{Format(kFailedFilePutBack, {file})});
}

// The journal of a failed file thrown away from felaktiga goes, with a line, once the run has read
// every file it found waiting and none took it; a file that came while the run read keeps it for the
// next run, which may be the file's own.
TEST_F(JournalTest, AJournalWhoseFileLeftGoesOnceTheRunReadEveryFileItFound) {
    struct Case {
        const char* name;
        bool waiting;  // another file waits as the run starts
        bool arrives;  // a file comes while the run reads
        bool retired;
    };
    const Case kCases[] = {
        {"nothing waits", false, false, true},
        {"another file waits and is read", true, false, true},
        {"a file comes while the run reads", true, true, false},
    };
    int day = 0;
    for (const Case& c : kCases) {
        const std::string tag = std::to_string(++day);
        const std::string file =
            world_.WriteFile(kWaiting, test::CustomersFile("F" + tag + "-", "Fel" + tag, 1));
        ASSERT_TRUE(Import(file));
        world_.MainDM().ArchiveFailedFile(file, "", kImportSide);
        const std::string failed = world_.MainDM().getArchiveFolder(kImportSide, "felaktiga/kunder.xml");
        DeleteFile(failed);
        const std::string other = ExtractFilePath(file) + "annan.xml";
        if (c.waiting) WriteFileBytes(other, test::CustomersFile("A" + tag + "-", "Annan", 1));

        world_.Events().Clear();
        TStringList files;
        world_.Import().FindFiles("*.xml", files, kImportSide, "");
        const std::string later = ExtractFilePath(file) + "sen.xml";
        if (c.arrives) WriteFileBytes(later, "<quorvel/>");
        if (c.waiting) {
            ASSERT_TRUE(Import(other));
        }

        const std::vector<std::string> journals =
            ListFolder(ImportJournalFolder(), "*.journal", TListKind::Files);
        // The file read has a journal of its own; the failed file's is there unless retired.
        EXPECT_EQ(journals.size(), (c.waiting ? 1u : 0u) + (c.retired ? 0u : 1u)) << c.name;
        const std::vector<std::string> warnings = Warnings();
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), Format(kLeftJournalRetired, {failed})),
                  c.retired ? 1 : 0)
            << c.name;
        for (const std::string& name : journals) DeleteFile(ImportJournalFolder() + name);
        for (const std::string& left : {other, later})
            if (FileExists(left)) DeleteFile(left);
    }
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

// A file renamed after a run that did not finish finds the run's journal by its content, which
// takes the new name: nothing is made twice, the operator is told, and a later file of the old
// name meets no journal of this one.
TEST_F(JournalTest, ARenamedFileFindsItsJournalByItsContentAndTakesIt) {
    const std::string xml = test::CustomersFile("K-", "Kund", 3);
    const std::string file = world_.WriteFile(kWaiting, xml);
    ASSERT_TRUE(Import(file));
    ASSERT_EQ(Customers().size(), 3u);
    const std::string renamed = ExtractFilePath(file) + "kunder_igen.xml";
    MoveFile(file, renamed);

    ASSERT_TRUE(Import(renamed));
    EXPECT_EQ(Customers().size(), 3u);
    EXPECT_EQ(Warnings(), std::vector<std::string>{Format(kJournalOfRenamedFile, {renamed})});
    EXPECT_FALSE(FileExists(JournalOf(file)));
    EXPECT_TRUE(FileExists(JournalOf(renamed)));

    world_.Events().Clear();
    world_.WriteFile(kWaiting, test::CustomersFile("K-", "Annan", 2));
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Customers().size(), 5u);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

// A record the journal names is changed only while it is the one the run made: one that holds
// another record under the number (the company put back from a copy taken before the run, and the
// number given to another) stays as it is, and the item is made anew, with a line that says so.
TEST_F(JournalTest, ARecordNoLongerTheOneTheRunMadeIsLeftAndItsItemMadeAnew) {
    const std::string file = world_.WriteFile(kWaiting, test::CustomersFile("K-", "Kund", 3));
    ASSERT_TRUE(Import(file));
    const std::vector<std::string> made = Customers();
    ASSERT_EQ(made.size(), 3u);
    const std::string first = made[0].substr(0, made[0].find(' '));
    TAdkDataSet& customers = world_.DataSet("AdkKunder");
    customers.EmptyDataSet();
    customers.SetAdkSortOrder(asKundnr);
    ASSERT_TRUE(customers.AdkNavFind(first, true, true));
    customers.Edit();
    customers.FieldByAdkIndex(1).SetAsString("Handlagd");
    customers.Post();
    world_.Events().Clear();

    ASSERT_TRUE(Import(file));
    const std::vector<std::string> after = Customers();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], first + " Handlagd");
    EXPECT_EQ(std::vector<std::string>(after.begin() + 1, after.begin() + 3),
              std::vector<std::string>(made.begin() + 1, made.end()));
    EXPECT_EQ(after[3].substr(after[3].find(' ')), " Kund 1");
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{Format(kResumingEarlierRun, {file}),
                                        Format(kKeyMadeBeforeWordings.NoLongerMade, {"k-1", first})}));
}

// A file changed after a run that did not finish keeps its journal: the rerun knows each record
// the file made by its item's key and content. An item unchanged, wherever it stands now, is its
// record; one changed since finds its record existing (the customers' setting for an existing one
// changes it); the rest is made. The operator is told, naming the file.
struct ChangedFileRow {
    const char* name;  // what happened to the file
    std::function<std::string(std::string)> change;
    std::vector<std::string> names;    // the customers' names afterwards, by number
    std::vector<std::string> changed;  // the keys said to be changed since (as registered: lower case)
    // What the operator is told of the journal as the file is loaded.
    std::string_view told = kJournalOfChangedContent;
};
void PrintTo(const ChangedFileRow& row, std::ostream* out) {
    *out << row.name;
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    text.replace(text.find(what), what.size(), with);
    return text;
}
// The customer item of key K-<n> of a CustomersFile, with its layout.
std::string CustomerItem(const std::string& xml, int n) {
    const size_t start = xml.rfind("\t\t<atKunder", xml.find("\"K-" + std::to_string(n) + "\""));
    return xml.substr(start, xml.find("</atKunder>\r\n", start) + 13 - start);
}

const std::vector<std::string> kFour = {"Kund 1", "Kund 2", "Kund 3", "Kund 4"};

const ChangedFileRow kChangedFileRows[] = {
    {"ACommentAppended", [](std::string xml) { return xml + "<!-- tillagd -->\r\n"; }, kFour, {}},
    {"OnlyItsLayoutChanged",
     [](std::string xml) {
         std::erase(xml, '\t');
         std::erase(xml, '\r');
         return Replaced(xml, "<customers>", "<!-- kunder --><customers>");
     },
     kFour,
     {}},
    {"ItsItemsReordered",
     [](std::string xml) {
         const std::string first = CustomerItem(xml, 1);
         const std::string last = CustomerItem(xml, 4);
         return Replaced(Replaced(Replaced(xml, first, "@1@"), last, first), "@1@", last);
     },
     kFour,
     {}},
    {"AnItemChanged",
     [](std::string xml) { return Replaced(xml, "Kund 2<", "Kund 2 ny<"); },
     {"Kund 1", "Kund 2 ny", "Kund 3", "Kund 4"},
     {"k-2"}},
    {"AnItemRemovedAndOneAdded",
     [](std::string xml) {
         return Replaced(
             Replaced(xml, CustomerItem(xml, 3), ""), "</customers>",
             "<atKunder key=\"K-5\"><CUSTOMER_NAME>Kund 5</CUSTOMER_NAME></atKunder></customers>");
     },
     {"Kund 1", "Kund 2", "Kund 3", "Kund 4", "Kund 5"},
     {}},
    {"AnotherDocumentAltogether",
     [](std::string) { return test::CustomersFile("L-", "Annan", 2); },
     {"Kund 1", "Kund 2", "Kund 3", "Kund 4", "Annan 1", "Annan 2"},
     {},
     kJournalOfOtherFile},
    // The same keys with other customers: the file is another one, not the killed file changed,
    // and none of the records made before is taken for one of its customers.
    {"AnotherDocumentOfTheSameKeys",
     [](std::string) { return test::CustomersFile("K-", "Annan", 2); },
     {"Kund 1", "Kund 2", "Kund 3", "Kund 4", "Annan 1", "Annan 2"},
     {},
     kJournalOfOtherFile},
};

class ChangedFileTest : public JournalTest, public ::testing::WithParamInterface<ChangedFileRow> {
protected:
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const std::string& customer : Customers())
            names.push_back(customer.substr(customer.find(' ') + 1));
        return names;
    }
};

TEST_P(ChangedFileTest, TheRerunMakesOnlyWhatTheJournalDoesNotKnow) {
    const ChangedFileRow& row = GetParam();
    const std::string xml = test::CustomersFile("K-", "Kund", 4);
    const std::string file = world_.WriteFile(kWaiting, xml);
    ASSERT_TRUE(Import(file));
    ASSERT_EQ(Names(), kFour);
    const std::vector<std::string> made = Customers();

    world_.WriteFile(kWaiting, row.change(xml));
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Names(), row.names);
    // The records made before keep their numbers.
    const std::vector<std::string> after = Customers();
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(after[i].substr(0, after[i].find(' ')), made[i].substr(0, made[i].find(' ')));
    std::vector<std::string> warnings{Format(row.told, {file})};
    for (const std::string& key : row.changed) {
        const size_t n = static_cast<size_t>(std::stoi(key.substr(2)));
        warnings.push_back(
            Format(kKeyMadeBeforeWordings.ChangedSince, {key, made[n - 1].substr(0, made[n - 1].find(' '))}));
    }
    EXPECT_EQ(Warnings(), warnings);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedFileTest, ::testing::ValuesIn(kChangedFileRows),
                         [](const ::testing::TestParamInfo<ChangedFileRow>& info) {
                             return info.param.name;
                         });

// A journal an earlier version wrote has lines without the items' contents: the same file resumes
// from it. For a changed one it cannot tell the file changed since from another file of that name
// whose keys name other records: it is retired rather than let it change records of another file,
// and the operator is told that records may be made again.
TEST_F(JournalTest, AJournalOfAnEarlierVersionResumesTheSameFileAndIsRetiredForAChangedOne) {
    const std::string xml = test::CustomersFile("K-", "Kund", 2);
    const std::string file = world_.WriteFile(kWaiting, xml);
    ASSERT_TRUE(Import(file));
    // As an earlier version wrote it: its lines end with the number.
    std::string earlier;
    std::istringstream lines(ReadFileBytes(JournalOf(file)));
    for (std::string line; std::getline(lines, line);)
        earlier += (line[0] == '#' ? line : line.substr(0, line.rfind('\t'))) + "\n";
    std::ofstream(JournalOf(file), std::ios::trunc) << earlier << "orders\t#0\t5001\n";

    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Customers().size(), 2u);
    EXPECT_EQ(Warnings(), std::vector<std::string>{Format(kResumingEarlierRun, {file})});

    world_.WriteFile(kWaiting, xml + "<!-- tillagd -->");
    ASSERT_TRUE(Import(file));
    EXPECT_EQ(Customers().size(), 4u);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{Format(kResumingEarlierRun, {file}),
                                                    Format(kJournalOfOtherContent, {file})}));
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

    std::string failure;
    WithFileSizeLimit(whole + 10, [&] {
        try {
            journal.Record("customers", "k-2", "102");
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });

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
    EXPECT_NE(ReadFileBytes(ImportJournalOf(journals, file)).find("k-2\t102\t"), std::string::npos);
}

// A flush writes the lines waiting once: the next flush does not write those on the disk again, and
// a flush that fails forgets the records of its own lines only, whether known by key or position.
TEST(ImportJournal, AFlushWritesEachLineOnceAndAFailureForgetsOnlyItsOwnLines) {
    test::TempDir dir;
    const std::string folder = dir.MakeFolder("obehandlade");
    const std::string xml = "<quorvel><orders><o>A</o><o>B</o></orders></quorvel>";
    const std::string file = dir.Write("obehandlade/order.xml", xml);
    const std::string journalFile = ImportJournalOf(dir.Path("journal/"), file);
    TContentHash content;
    content.Add(xml);
    TXMLDocument document;
    document.LoadFromXML(xml);
    TImportJournal journal({}, {});
    journal.Open(file, content, folder, dir.Path("journal/"), "B");
    journal.KnowItems(document.DocumentElement());
    journal.MadeBefore("orders", 0);
    journal.Record("orders", 0, "1");
    journal.MadeBefore("customers", "k-1", 0);
    journal.Record("customers", "k-1", "101");
    const std::string written = ReadFileBytes(journalFile);
    // Its first line, the line of the file's place, and two.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 4) << written;

    journal.MadeBefore("orders", 1);
    WithFileSizeLimit(static_cast<int64_t>(written.size()) + 10,
                      [&] { EXPECT_THROW(journal.Record("orders", 1, "2"), std::exception); });
    EXPECT_EQ(ReadFileBytes(journalFile), written);
    {
        const std::function<void(bool)> noRehold;
        TImportJournal::TScope nextWalk(journal, noRehold);  // pairs the items with the records anew
    }
    EXPECT_EQ(journal.MadeBefore("orders", 0).Number, "1");
    EXPECT_EQ(journal.MadeBefore("orders", 1).Number, "");
    EXPECT_EQ(journal.NumberOf("customers", "k-1"), "101");
}

// A journal whose first line a kill cut was never ahead of a commit: it is removed unread, in either
// place, without a word to the operator, and the import begins a new one.
TEST(ImportJournal, AJournalWhoseFirstLineAKillCutIsRemovedUnread) {
    test::TempDir dir;
    const std::string folder = dir.MakeFolder("obehandlade");
    const std::string file = dir.Write("obehandlade/kunder.xml", "<quorvel/>");
    const std::string journals = dir.Path("journal/");
    dir.MakeFolder("journal");
    TContentHash content;
    content.Add("<quorvel/>");
    for (const std::string& place : {ImportJournalOf(journals, file), EarlierImportJournalOf(file)}) {
        for (const char* cut : {"#\tB\t1", "#\tAnn"}) {  // of this company, and cut inside its name
            WriteFileBytes(place, cut);
            TImportJournal journal({}, {});
            EXPECT_EQ(journal.Open(file, content, folder, journals, "B"), TImportJournal::TEarlierRun::None)
                << place << " " << cut;
            EXPECT_FALSE(FileExists(place));
            journal.Record("customers", "k-1", "1");
            EXPECT_TRUE(ReadFileBytes(ImportJournalOf(journals, file)).starts_with("#\tB\t10\t"));
            DeleteFile(ImportJournalOf(journals, file));
        }
    }
}

// The place of an item known by its position reads back as it was recorded, whatever the number of
// its digits; a key of the same form ("#3") stays a key, as do other keys holding a "#".
TEST(ImportJournal, PositionsAndKeysReadBackAsTheyWereRecorded) {
    test::TempDir dir;
    const std::string folder = dir.MakeFolder("obehandlade");
    const std::string file = dir.Write("obehandlade/f.xml", "");
    const std::string journals = dir.Path("journal/");
    constexpr int kOrders = 12346;
    std::string xml = "<quorvel><orders>";
    for (int i = 0; i < kOrders; ++i) xml += "<o>" + std::to_string(i) + "</o>";
    xml += "</orders><customers><c>0</c><c>1</c><c>2</c><c>3</c></customers></quorvel>";
    TContentHash content;
    content.Add(xml);
    TXMLDocument document;
    document.LoadFromXML(xml);
    const int positions[] = {0, 7, 10, 123, kOrders - 1};
    const std::vector<std::string> keys = {"#3", "#03", "#", "#x1", "a#1", "\\#2"};
    {
        TImportJournal journal({}, {});
        journal.Open(file, content, folder, journals, "B");
        journal.KnowItems(document.DocumentElement());
        for (int position : positions) {
            journal.MadeBefore("orders", position);
            journal.Record("orders", position, "O" + std::to_string(position));
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            journal.MadeBefore("customers", keys[i], 0);
            journal.Record("customers", keys[i], "C" + std::to_string(i));
        }
    }
    TImportJournal journal({}, {});
    ASSERT_EQ(journal.Open(file, content, folder, journals, "B"), TImportJournal::TEarlierRun::Resumed);
    journal.KnowItems(document.DocumentElement());
    std::vector<std::string> made;  // "position=number" of each order with a record
    for (int position = 0; position < kOrders; ++position)
        if (const std::string number = journal.MadeBefore("orders", position).Number; !number.empty())
            made.push_back(std::to_string(position) + "=" + number);
    EXPECT_EQ(made, (std::vector<std::string>{"0=O0", "7=O7", "10=O10", "123=O123", "12345=O12345"}));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(journal.MadeBefore("customers", keys[i], 0).Number, "C" + std::to_string(i)) << keys[i];
    for (int position = 0; position < 4; ++position)
        EXPECT_EQ(journal.MadeBefore("customers", position).Number, "")
            << "a key read as position " << position;
}

// What a line says of a key, as the rerun reads it: the number, with any character in it, and
// whether the item changed since; a line that says no number, or that no version wrote, says nothing.
struct LineRow {
    const char* name;
    std::string lines;  // "H": the hash of the item as it stands; "X": another
    std::string key;
    std::optional<std::string> number;  // none: no record known
    bool changed = false;
    std::optional<TRecordPrint> print;  // what the record held as it was made, from the line after
};
void PrintTo(const LineRow& row, std::ostream* out) {
    *out << row.name;
}

const LineRow kLineRows[] = {
    {"ANumber", "customers\tk-1\t5\tH\n", "k-1", "5"},
    {"ANumberWithTheMarkOfNoHashAndHexDigits", "customers\tk-1\t*0123456789abcdef01\tH\n", "k-1",
     "*0123456789abcdef01"},
    {"ANumberWithAnEscapedTabAndBackslash", "customers\tk-1\t7\\t8\\\\9\tH\n", "k-1", "7\t8\\9"},
    {"ALineOfAnEarlierVersionWithoutHash", "customers\tk-1\t*5\n", "k-1", "*5"},
    {"AnItemChangedSince", "customers\tk-1\t5\tX\n", "k-1", "5", true},
    {"TheLastLineCounts", "customers\tk-1\t5\tH\ncustomers\tk-1\t6\tH\n", "k-1", "6"},
    {"AnEmptyNumberForgetsTheOneBefore", "customers\tk-1\t5\tH\ncustomers\tk-1\t\tH\n", "k-1", std::nullopt},
    {"NoNumberField", "customers\tk-1\n", "k-1", std::nullopt},
    {"AHashNotOfSixteenDigits", "customers\tk-1\t5\t123\n", "k-1", std::nullopt},
    {"AKeyWithItsHashSignEscaped", "customers\t\\#4\t44\tH\n", "#4", "44"},
    {"AKeyOfAPositionsFormWrittenBeforeKeysWereEscaped", "customers\t#4\t44\tH\n", "#4", "44"},
    {"ALineWithWhatItsRecordHeld", "customers\tk-1\t5\tH\n=0123456789abcdef00000000000000070,12\n", "k-1",
     "5", false, TRecordPrint{"0,12", 7}},
    {"WhatItsRecordHeldCutByAKill", "customers\tk-1\t5\tH\n=0123456789abcdef0000", "k-1", "5"},
    {"WhatItsRecordHeldInAFormNoVersionWrote", "customers\tk-1\t5\tH\n=0123456789abcdefxyz\n", "k-1", "5"},
    {"TheLastLineCountsWithoutWhatTheOneBeforeHeld",
     "customers\tk-1\t5\tH\n=0123456789abcdef00000000000000070,12\ncustomers\tk-1\t6\tH\n", "k-1", "6"},
};

class JournalLineTest : public ::testing::TestWithParam<LineRow> {};

TEST_P(JournalLineTest, TheRerunReadsWhatTheLineSays) {
    const LineRow& row = GetParam();
    test::TempDir dir;
    const std::string folder = dir.MakeFolder("obehandlade");
    const std::string xml = "<quorvel><customers><c>A</c></customers></quorvel>";
    const std::string file = dir.Write("obehandlade/kunder.xml", xml);
    const std::string journals = dir.Path("journal/");
    TContentHash content;
    content.Add(xml);
    TXMLDocument document;
    document.LoadFromXML(xml);
    TImportJournal journal({}, {});
    journal.Open(file, content, folder, journals, "B");
    journal.KnowItems(document.DocumentElement());
    journal.MadeBefore("customers", "k-0", 0);
    journal.Record("customers", "k-0", "0");  // its first line, and a line with the item's hash
    std::string written = ReadFileBytes(ImportJournalOf(journals, file));
    const std::string hash = written.substr(written.size() - 17, 16);
    std::string lines = row.lines;
    for (size_t at; (at = lines.find("\tH\n")) != std::string::npos;) lines.replace(at + 1, 1, hash);
    for (size_t at; (at = lines.find("\tX\n")) != std::string::npos;)
        lines.replace(at + 1, 1, "0123456789abcdef");
    WriteFileBytes(ImportJournalOf(journals, file), written + lines);

    ASSERT_EQ(journal.Open(file, content, folder, journals, "B"), TImportJournal::TEarlierRun::Resumed);
    journal.KnowItems(document.DocumentElement());
    const TImportJournal::TMadeBefore made = journal.MadeBefore("customers", row.key, 0);
    EXPECT_EQ(journal.NumberOf("customers", row.key), row.number);
    EXPECT_EQ(made.Number, row.number.value_or(""));
    EXPECT_EQ(made.Changed, row.changed);
    EXPECT_EQ(made.Made(), row.number && !row.changed);
    EXPECT_EQ(made.Print, row.print);
}

INSTANTIATE_TEST_SUITE_P(Lines, JournalLineTest, ::testing::ValuesIn(kLineRows),
                         [](const ::testing::TestParamInfo<LineRow>& info) { return info.param.name; });

// Items known by their positions (the documents) are found by their contents wherever they stand
// after a change of the file: each record made serves one item at most. A document whose rows
// changed is its record changed since, found by its head, where the journal knows other documents
// of the container; any other item the journal does not know is new, whatever stood at its place
// before, and the records left are named. A file none of whose items the journal knows is another
// file: its journal is retired.
struct PlacedRow {
    const char* name;
    std::vector<std::string> orders;    // of the changed file: "head/rows", "!" a comment
    std::vector<std::string> expected;  // for each child: the number made before ("*": changed since)
    std::vector<std::string> left;      // the records no item stands for
    TImportJournal::TEarlierRun found = TImportJournal::TEarlierRun::FileChanged;
    bool customer = true;  // the file keeps the customer the killed run made
};
void PrintTo(const PlacedRow& row, std::ostream* out) {
    *out << row.name;
}

const PlacedRow kPlacedRows[] = {
    {"Unchanged", {"A/1", "B/2", "C/3"}, {"1", "2", "3"}, {}, TImportJournal::TEarlierRun::Resumed},
    {"ACommentBetween", {"A/1", "!", "B/2", "C/3"}, {"1", "", "2", "3"}, {}},
    {"Reordered", {"C/3", "A/1", "B/2"}, {"3", "1", "2"}, {}},
    {"ARowChangedInItsPlace", {"A/1", "B/9", "C/3"}, {"1", "2*", "3"}, {}},
    {"AHeadChangedInItsPlace", {"A/1", "X/2", "C/3"}, {"1", "", "3"}, {"2"}},
    {"OnePutBefore", {"X/1", "A/1", "B/2", "C/3"}, {"", "1", "2", "3"}, {}},
    {"OnePutBeforeAndTheFirstsRowsChanged", {"X/1", "A/9", "B/2", "C/3"}, {"", "1*", "2", "3"}, {}},
    {"OneRemovedAndTheLastsRowsChanged", {"A/1", "C/9"}, {"1", "3*"}, {"2"}},
    {"TwoOfOneHeadWhoseRowsChanged", {"A/1", "A/8", "A/9"}, {"1", "", ""}, {"2", "3"}},
    // The next day's orders of the same customer, none of them the killed run's.
    {"OtherOrdersOfTheSameHeads", {"A/7", "B/8", "C/9"}, {"", "", ""}, {"1", "2", "3"}},
    {"AnotherDocument",
     {"X/1", "Y/2", "Z/3"},
     {"", "", ""},
     {},
     TImportJournal::TEarlierRun::OtherFile,
     false},
};

class PlacedItemsTest : public ::testing::TestWithParam<PlacedRow> {
protected:
    // Loads the orders ("head/rows") as the file's content, opening its journal, which the file's
    // items then ask.
    TImportJournal::TEarlierRun Load(const std::vector<std::string>& orders, bool customer = true) {
        std::string xml = customer ? "<quorvel><customers><c>K</c></customers><orders>" : "<quorvel><orders>";
        for (const std::string& order : orders) {
            const size_t slash = order.find('/');
            xml += order == "!" ? "<!-- x -->"
                                : "<o><h>" + order.substr(0, slash) + "</h><rows><r>" +
                                      order.substr(slash + 1) + "</r></rows></o>";
        }
        xml += "</orders></quorvel>";
        TContentHash content;
        content.Add(xml);
        journal_.Open(file_, content, folder_, dir_.Path("journal/"), "B");
        document_.LoadFromXML(xml);
        return journal_.KnowItems(document_.DocumentElement());
    }
    test::TempDir dir_;
    const std::string folder_ = dir_.MakeFolder("obehandlade");
    const std::string file_ = dir_.Write("obehandlade/order.xml", "");
    TXMLDocument document_;
    TImportJournal journal_{{}, {}};
};

TEST_P(PlacedItemsTest, EachItemFindsTheRecordMadeForItsContent) {
    const PlacedRow& row = GetParam();
    ASSERT_EQ(Load({"A/1", "B/2", "C/3"}), TImportJournal::TEarlierRun::None);
    journal_.MadeBefore("customers", "k", 0);
    journal_.Record("customers", "k", "K1");
    const TRecordPrint print{"1", 7};
    for (int position = 0; position < 3; ++position) {
        ASSERT_EQ(journal_.MadeBefore("orders", position).Number, "");
        journal_.Record("orders", position, std::to_string(position + 1), &print);
    }

    EXPECT_EQ(Load(row.orders, row.customer), row.found);
    std::vector<std::string> found;
    std::vector<std::string> left;
    for (size_t position = 0; position < row.expected.size(); ++position) {
        const TImportJournal::TMadeBefore made = journal_.MadeBefore("orders", static_cast<int>(position));
        found.push_back(made.Number + (made.Changed ? "*" : ""));
        if (!made.Number.empty()) {
            EXPECT_EQ(made.Print, print);
        }
        if (position == 0) left = journal_.TakeLeftRecords();
    }
    EXPECT_EQ(found, row.expected);
    EXPECT_EQ(left, row.left);
}

INSTANTIATE_TEST_SUITE_P(Changes, PlacedItemsTest, ::testing::ValuesIn(kPlacedRows),
                         [](const ::testing::TestParamInfo<PlacedRow>& info) { return info.param.name; });

// A journal's lines keep the hash an item had when the line was written: a journal written before
// (here a line as the journal writes it, of an order `<o n="1">A</o>`, for a file changed since)
// still knows that item, with or without a comment in it, and not another.
TEST(ImportJournal, AnItemKeepsTheHashJournalsWrittenBeforeCarry) {
    test::TempDir dir;
    const std::string folder = dir.MakeFolder("obehandlade");
    const std::string file = dir.Write("obehandlade/order.xml", "");
    const std::string journals = dir.Path("journal/");
    const std::pair<const char*, const char*> orders[] = {
        {"<o n=\"1\">A</o>", "5001"}, {"<o n=\"1\"><!-- x -->A</o>", "5001"}, {"<o n=\"1\">B</o>", ""}};
    for (const auto& [order, number] : orders) {
        dir.Write("journal/" + ExtractFileName(ImportJournalOf(journals, file)),
                  "#\tB\t1\t0000000000000001\norders\t#0\t5001\t1a536ad1e1b72bd7\n");
        const std::string xml = std::string("<quorvel><orders>") + order + "</orders></quorvel>";
        TContentHash content;
        content.Add(xml);
        TImportJournal journal({}, {});
        ASSERT_EQ(journal.Open(file, content, folder, journals, "B"),
                  TImportJournal::TEarlierRun::FileChanged);
        TXMLDocument document;
        document.LoadFromXML(xml);
        journal.KnowItems(document.DocumentElement());
        EXPECT_EQ(journal.MadeBefore("orders", 0).Number, number) << order;
    }
}

TEST_F(JournalTest, ReadingALargeFileAndItsJournalKeepTheWindowAnswering) {
    const std::string file = world_.WriteFile(kWaiting, std::string(1 << 24, ' ') + "<quorvel/>");
    const int before = world_.Events().KeepAlives;
    ASSERT_TRUE(world_.Import().LoadXML(file));
    // The file is read on a helper thread while the window's thread answers: how often it answers
    // depends on how long the read takes, so only that it answered is certain. A read within one
    // keep-alive interval is not answered at all: the file is large enough to take many of them.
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
