// An import disturbed otherwise than by a kill, and run again: a journal that cannot be written, a
// name as long as a file system takes, a work folder it may not write, a full disk under the import
// folder or under the company, the input file replaced while it is read, another program writing
// the company meanwhile. Each run ends with its exact status and a Swedish line for what happened,
// and after the reruns every record of the file is in the company once.
// `make test` runs the quick rows; TV_CRASH_TABLE=long (`make crash-table`) runs every row.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/crash/crash_fixture.h"
#include "tests/support/customers_file.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// The status of a job that ran to its end but reported an error, and of one that failed (a
// company that lost writes answers so at the job's final sync too).
constexpr int kReportedAnError = 2;
constexpr int kFailed = 1;
// The folder the program keeps its journals in, below the settings root.
const char* const kJournals = "journal";

class DisturbedImport : public test::CrashFixture {
protected:
    // The program started on a job, running on while the test looks on.
    TChildProcess Start(const std::vector<std::string>& args) {
        test::ScopedEnv common("TOLLVANE_COMMON_APPDATA", dir.Path("common").c_str());
        return TChildProcess::Start(Program(), args, dir.Path("start"));
    }

    // A file system of its own at `folder`: a tmpfs of `size` bytes (resized later). False where the
    // test may not mount one.
    bool MountTmpfs(const std::string& folder, size_t size) {
        fs::create_directories(folder);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(size)).c_str()) != 0)
            return false;
        fMounted.push_back(folder);
        return true;
    }
    bool Resize(const std::string& folder, size_t size) {
        return ::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT,
                       ("size=" + std::to_string(size)).c_str()) == 0;
    }
    // Fills the file system `file` lies on with `file` until it takes no more; the bytes written.
    static size_t Fill(const std::string& file) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return 0;
        const std::string block(64 << 10, 'x');
        size_t written = 0;
        for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) written += static_cast<size_t>(n);
        ::close(fd);
        return written;
    }

    int FileCustomers() const { return Count("SELECT count(*) FROM kund WHERE namn LIKE 'Crash %'"); }
    int DistinctFileCustomers() const {
        return Count("SELECT count(DISTINCT namn) FROM kund WHERE namn LIKE 'Crash %'");
    }
    // The record lines of the journals (the first line of each names the file).
    int JournalLines() const {
        int lines = 0;
        for (const std::string& name : Entries(kJournals)) {
            if (!name.ends_with(".journal")) continue;
            const std::string text = dir.Read(Root(std::string(kJournals) + "/" + name));
            lines += static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
        }
        return lines;
    }
    // Where the file lies in the import work folder: "obehandlade", "behandlade", "felaktiga" or "".
    std::string WhereIs(const std::string& name) const {
        for (const char* folder : {"obehandlade", "behandlade", "felaktiga"})
            if (fs::exists(Root(std::string("import/") + folder + "/" + name))) return folder;
        return "";
    }
    // The operator puts a file that failed back to be imported again.
    void PutBack(const std::string& name) {
        if (WhereIs(name) == "felaktiga")
            fs::rename(Root("import/felaktiga/" + name), Root("import/obehandlade/" + name));
    }
};

// ---------------------------------------------------------------- disturbed from the start

enum class Disturbance {
    None,
    JournalInTheWay,     // a file stands where the journal's folder would be
    JournalDiskFills,    // the journal's folder is a file system of its own, filled once the job wrote to it
    WorkFolderReadOnly,  // the folder the file waits in may not be written
    ImportDiskFull,      // the import folder is a file system as small as the file
};

struct DisturbanceRow {
    const char* name;
    bool quick;
    const std::string* file;  // the input file's name
    Disturbance disturbance;
    int customers;           // how many the file holds
    int status;              // the disturbed run's exit status ...
    const char* whereAfter;  // ... where it leaves the file
    const char* told;        // ... and a text its log holds ("": none in particular)
    // How many of the file's customers the company keeps after it: -1 for as many as the journal
    // covers (more than none, fewer than all).
    int kept;
};

const std::string kFile = "kunder.xml";
// What fills the journal's disk, beside the journals.
const std::string kFiller = "filler";
const std::string kLongName = std::string(251, 'k') + ".xml";

const DisturbanceRow kDisturbanceRows[] = {
    {"a name as long as a file system takes", true, &kLongName, Disturbance::None, 300, 0, "behandlade", "",
     300},
    {"a journal that cannot be written", true, &kFile, Disturbance::JournalInTheWay, 300, kReportedAnError,
     "felaktiga", "Kan inte skriva importjournalen", 0},
    {"a journal whose disk fills part-way", false, &kFile, Disturbance::JournalDiskFills, 2500,
     kReportedAnError, "felaktiga", "Kan inte skriva importjournalen", -1},
    {"a work folder the program may not write", false, &kFile, Disturbance::WorkFolderReadOnly, 2500,
     kReportedAnError, "obehandlade", "Kunde inte flytta fil, gör detta manuellt", 2500},
    {"a full disk under the import folder", false, &kFile, Disturbance::ImportDiskFull, 2500, 0, "behandlade",
     "", 2500},
};

class ImportDisturbance : public DisturbedImport, public ::testing::WithParamInterface<DisturbanceRow> {
protected:
    // Disturbs the installation before the job starts; false where it cannot here (no mount).
    bool Disturb(Disturbance disturbance, const std::string& file) {
        switch (disturbance) {
            case Disturbance::None:
                return true;
            case Disturbance::JournalInTheWay:
                Put(kJournals, "in the way of the journal's folder");
                return true;
            case Disturbance::JournalDiskFills:
                // Room for the whole journal, until the run fills it (RunDisturbed).
                return MountTmpfs(Root(kJournals), 1 << 20);
            case Disturbance::WorkFolderReadOnly:
                return MountReadOnly(Root("import/obehandlade"));
            case Disturbance::ImportDiskFull: {
                // Room for the file and the work folders, not for much more.
                const std::string content = dir.Read(Root("import/obehandlade/" + file));
                if (!MountTmpfs(Root("import"), content.size() + (32 << 10))) return false;
                Put("import/obehandlade/" + file, content);
                return true;
            }
        }
        return false;
    }
    // Runs the job disturbed; its exit status, or -1. The journal's disk fills once the job's first
    // commit put record lines on it: however many items a batch holds on this machine, what came
    // before stays and the batches after find no room.
    int RunDisturbed(Disturbance disturbance) {
        if (disturbance != Disturbance::JournalDiskFills) return RunToEnd({"/import"});
        auto job = Start({"/import"});
        while (!job.Ended() && JournalLines() <= 0) job.Wait(1);
        EXPECT_FALSE(job.Ended()) << "the job ended before its first commit";
        EXPECT_GT(Fill(Root(std::string(kJournals) + "/" + kFiller)), 0u);
        const int code = job.Wait(600000);
        if (job.Ended()) return code;
        ::kill(job.Pid(), SIGKILL);
        return -1;
    }
    // Ends the disturbance, as the operator would once told.
    void Mend(Disturbance disturbance) {
        switch (disturbance) {
            case Disturbance::JournalInTheWay:
                fs::remove(Root(kJournals));
                break;
            case Disturbance::JournalDiskFills:
                fs::remove(Root(std::string(kJournals) + "/" + kFiller));
                break;
            case Disturbance::WorkFolderReadOnly:
                Unmount(Root("import/obehandlade"));
                break;
            case Disturbance::None:
            case Disturbance::ImportDiskFull:
                break;
        }
    }
};

TEST_P(ImportDisturbance, EachRecordIsStoredOnceAfterTheReruns) {
    const DisturbanceRow& row = GetParam();
    if (!row.quick && !test::LongTable()) GTEST_SKIP() << "a row of the long table (make crash-table)";
    Install("");
    const std::string& file = *row.file;
    Put("import/obehandlade/" + file, test::CustomersFile("K-", "Crash", row.customers));
    if (!Disturb(row.disturbance, file)) GTEST_SKIP() << "the test may not mount a file system here";

    EXPECT_EQ(RunDisturbed(row.disturbance), row.status) << Log();
    EXPECT_EQ(WhereIs(file), row.whereAfter);
    EXPECT_NE(Log().find(row.told), std::string::npos) << Log();
    if (row.kept < 0) {
        EXPECT_GT(FileCustomers(), 0);
        EXPECT_LT(FileCustomers(), row.customers);
        EXPECT_EQ(FileCustomers(), JournalLines()) << "the company keeps what the journal covers";
    } else {
        EXPECT_EQ(FileCustomers(), row.kept);
    }
    EXPECT_EQ(DistinctFileCustomers(), FileCustomers());
    // A file left waiting is run again as things stand: nothing is stored twice.
    const int kept = FileCustomers();
    if (row.status != 0 && std::string(row.whereAfter) == "obehandlade") {
        EXPECT_EQ(RunToEnd({"/import"}), row.status) << Log();
        EXPECT_EQ(FileCustomers(), kept);
    }

    Mend(row.disturbance);
    PutBack(file);
    EXPECT_EQ(RunToEnd({"/import"}), 0) << Log();
    EXPECT_EQ(FileCustomers(), row.customers) << kept << " were kept by the disturbed run";
    EXPECT_EQ(DistinctFileCustomers(), row.customers);
    EXPECT_EQ(WhereIs(file), "behandlade");
    EXPECT_EQ(Entries("import/obehandlade"), std::vector<std::string>{});
    EXPECT_EQ(Entries(kJournals), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, ImportDisturbance, ::testing::ValuesIn(kDisturbanceRows),
                         [](const ::testing::TestParamInfo<DisturbanceRow>& info) {
                             return test::RowName(info.param.name);
                         });

// ---------------------------------------------------------------- the archive folders

// One day of the operator's: a file put into obehandlade (with `putBack`, the file of that name
// taken out of felaktiga and put back mended), the job run, its status and where the file lands.
struct Day {
    const char* file;
    std::string content;
    int status;
    const char* lands;  // below import/
    bool putBack = false;
};

struct ArchiveRow {
    const char* name;
    bool quick;
    std::vector<Day> days;
    std::vector<std::pair<const char*, const char*>> archived;  // below import/: a text the file holds
    const char* records;  // the column of the file's records, "<table>.<column>", with a "Crash" text
    int count;            // how many the company holds afterwards, each once
    const char* told;     // a text the log holds
};

// A file of orders of a customer the file does not name: it fails its check, nothing imported.
std::string OrderOfAnUnknownCustomer(const std::string& mark) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<quorvel><orders><order><atOrder "
           "customerkey=\"X-okand\">"
           "<OOI_HEAD_CUSTOMER_ORDER_NUMBER>" +
           mark +
           "</OOI_HEAD_CUSTOMER_ORDER_NUMBER></atOrder><rows><row/></rows></order></orders></quorvel>\r\n";
}

// Three new articles "Crash 1" to "Crash 3"; the second weighs `weight`.
std::string ArticlesFile(const std::string& weight) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<quorvel><articles>\r\n";
    for (int i = 1; i <= 3; ++i)
        xml += "<atArtiklar key=\"ART-" + std::to_string(i) + "\"><ARTICLE_NUMBER>ART" + std::to_string(i) +
               "</ARTICLE_NUMBER><ARTICLE_NAME>Crash " + std::to_string(i) +
               "</ARTICLE_NAME><ARTICLE_WEIGHT>" + (i == 2 ? weight : "1") +
               "</ARTICLE_WEIGHT></atArtiklar>\r\n";
    return xml + "</articles></quorvel>\r\n";
}

// Customers "Crash 1" and on, one of whose keys holds more characters than a key may.
std::string CustomersWithAKeyTooLong() {
    std::string xml = test::CustomersFile("K-", "Crash", 3);
    xml.replace(xml.find("K-2"), 3, "K-" + std::string(300, '2'));
    return xml;
}

const ArchiveRow kArchiveRows[] = {
    {"a file that fails twice under one name keeps both in felaktiga",
     true,
     {{"order.xml", OrderOfAnUnknownCustomer("Crash dag 1"), kReportedAnError, "felaktiga/order.xml"},
      {"order.xml", OrderOfAnUnknownCustomer("Crash dag 2"), kReportedAnError, "felaktiga/order.2.xml"}},
     {{"felaktiga/order.xml", "Crash dag 1"}, {"felaktiga/order.2.xml", "Crash dag 2"}},
     "orderhuvud.ertordernr",
     0,
     "fanns redan och ligger kvar; den nya sparas bredvid som"},
    {"a file processed twice under one name replaces its archive and says so",
     true,
     {{"kunder.xml", test::CustomersFile("K-", "Crash", 100), 0, "behandlade/kunder.xml"},
      {"kunder.xml", test::CustomersFile("N-", "Crash ny", 5), 0, "behandlade/kunder.xml"}},
     {{"behandlade/kunder.xml", "Crash ny 5"}},
     "kund.namn",
     105,
     "ersattes av en ny fil med samma namn"},
    {"an article the company refuses fails its file and the mended file makes the rest once",
     true,
     {{"artiklar.xml", ArticlesFile("tung"), kReportedAnError, "felaktiga/artiklar.xml"},
      {"artiklar.xml", ArticlesFile("2"), 0, "behandlade/artiklar.xml", true}},
     {{"behandlade/artiklar.xml", "Crash 3"}},
     "art.benamning",
     3,
     "Värdet 'tung' i elementet ARTICLE_WEIGHT kan inte sparas"},
    {"a key longer than a key may be fails its file before anything is stored",
     true,
     {{"kunder.xml", CustomersWithAKeyTooLong(), kReportedAnError, "felaktiga/kunder.xml"}},
     {{"felaktiga/kunder.xml", "Crash 3"}},
     "kund.namn",
     0,
     "är 302 tecken lång; en nyckel får vara högst 256 tecken"},
};

class ArchiveFolders : public DisturbedImport, public ::testing::WithParamInterface<ArchiveRow> {
protected:
    int Records(const std::string& column, bool distinct) const {
        const size_t dot = column.find('.');
        const std::string name = column.substr(dot + 1);
        return Count("SELECT count(" + std::string(distinct ? "DISTINCT " : "") + name + ") FROM " +
                     column.substr(0, dot) + " WHERE " + name + " LIKE 'Crash%'");
    }
};

TEST_P(ArchiveFolders, NoFileIsLostAndTheStatusSaysWhatHappened) {
    const ArchiveRow& row = GetParam();
    if (!row.quick && !test::LongTable()) GTEST_SKIP() << "a row of the long table (make crash-table)";
    Install("");
    test::ScopedEnv noWait("TOLLVANE_JOB_WAIT", "0");
    for (const Day& day : row.days) {
        if (day.putBack) fs::remove(Root(std::string("import/felaktiga/") + day.file));
        Put(std::string("import/obehandlade/") + day.file, day.content);
        EXPECT_EQ(RunToEnd({"/import"}), day.status) << day.file << "\n" << Log();
        EXPECT_EQ(dir.Read(Root(std::string("import/") + day.lands)), day.content) << day.lands;
    }
    for (const auto& [file, text] : row.archived)
        EXPECT_NE(dir.Read(Root(std::string("import/") + file)).find(text), std::string::npos) << file;
    EXPECT_EQ(Records(row.records, false), row.count);
    EXPECT_EQ(Records(row.records, true), row.count);
    EXPECT_NE(Log().find(row.told), std::string::npos) << Log();
    EXPECT_EQ(Entries("import/obehandlade"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, ArchiveFolders, ::testing::ValuesIn(kArchiveRows),
                         [](const ::testing::TestParamInfo<ArchiveRow>& info) {
                             return test::RowName(info.param.name);
                         });

// A kill while the archive copies the file to another file system leaves a partial copy in
// behandlade: the rerun removes it and archives the whole file, each record once.
TEST_F(DisturbedImport, APartialCopyAKilledArchiveLeftGoesAtTheRerun) {
    if (!test::LongTable()) GTEST_SKIP() << "a row of the long table (make crash-table)";
    Install("");
    std::string xml = test::CustomersFile("K-", "Crash", 300);
    xml.insert(xml.find("<quorvel>"), "<!--" + std::string(32 << 20, ' ') + "-->\r\n");
    Put("import/obehandlade/" + kFile, xml);
    if (!MountTmpfs(Root("import/behandlade"), 128 << 20)) GTEST_SKIP() << "the test may not mount here";
    ASSERT_TRUE(RunAndKill({"/import"}, [&] { return !Hidden("import/behandlade").empty(); }))
        << "the job ended before it copied the file\n"
        << Log();
    EXPECT_EQ(WhereIs(kFile), "obehandlade");
    EXPECT_NE(Hidden("import/behandlade"), std::vector<std::string>{});

    EXPECT_EQ(RunToEnd({"/import"}), 0) << Log();
    EXPECT_EQ(Hidden("import/behandlade"), std::vector<std::string>{});
    EXPECT_EQ(dir.Read(Root("import/behandlade/" + kFile)), xml);
    EXPECT_EQ(FileCustomers(), 300);
    EXPECT_EQ(DistinctFileCustomers(), 300);
}

// ---------------------------------------------------------------- a full disk under the company

// The company's disk fills during the import: the job says so, naming the company's folder, keeps
// what it committed, and the rerun on a disk with room stores the rest once.
TEST_F(DisturbedImport, AFullDiskUnderTheCompanySaysSoAndTheRerunStoresTheRest) {
    if (!test::LongTable()) GTEST_SKIP() << "a row of the long table (make crash-table)";
    if (!MountTmpfs(dir.Path("ftg"), 32 << 20)) GTEST_SKIP() << "the test may not mount a file system here";
    Install("");
    // Room for the company as it is and a little more.
    const size_t used = fs::file_size(Company() + "/company.sqlite");
    ASSERT_TRUE(Resize(dir.Path("ftg"), used + (256 << 10)));
    Put("import/obehandlade/" + kFile, test::CustomersFile("K-", "Crash", 20000));

    EXPECT_EQ(RunToEnd({"/import"}), kFailed) << Log();
    EXPECT_NE(Log().find("disken är full. Företagets mapp: " + Company()), std::string::npos) << Log();
    const int kept = FileCustomers();
    EXPECT_EQ(DistinctFileCustomers(), kept);

    ASSERT_TRUE(Resize(dir.Path("ftg"), 256 << 20));
    PutBack(kFile);
    EXPECT_EQ(RunToEnd({"/import"}), 0) << Log();
    EXPECT_EQ(FileCustomers(), 20000) << kept << " were kept by the first run";
    EXPECT_EQ(DistinctFileCustomers(), 20000);
}

// ---------------------------------------------------------------- the input replaced while read

// Whether the process holds `file` open.
bool HoldsOpen(int pid, const std::string& file) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code link;
        if (fs::read_symlink(fd.path(), link) == file) return true;
    }
    return false;
}

// Another file is renamed over the input while the program reads it: the file read is imported and
// archived, the new one waits in the work folder and is imported by the rerun; the operator is told.
TEST_F(DisturbedImport, AnInputReplacedWhileReadIsArchivedAsReadAndTheNewOneWaits) {
    Install("");
    const std::string waiting = Root("import/obehandlade/" + kFile);
    // A file that takes a while to read (padding in a comment), of few customers.
    std::string read = test::CustomersFile("K-", "Crash", 50);
    read.insert(read.find("<quorvel>"), "<!--" + std::string(8 << 20, ' ') + "-->\r\n");
    Put("import/obehandlade/" + kFile, read);
    const std::string next = dir.Write("next.xml", test::CustomersFile("N-", "Crash ny", 5));

    auto job = Start({"/import"});
    bool replaced = false;
    for (int tries = 0; tries < 120000 && !job.Ended(); ++tries) {
        if (HoldsOpen(job.Pid(), waiting)) {
            fs::rename(next, waiting);
            replaced = true;
            break;
        }
        job.Wait(1);
    }
    ASSERT_TRUE(replaced) << "the job ended before it had the file open";
    EXPECT_EQ(job.Wait(600000), 0) << Log();
    EXPECT_EQ(FileCustomers(), 50);
    EXPECT_EQ(dir.Read(Root("import/behandlade/" + kFile)), read);
    EXPECT_EQ(dir.Read(waiting), test::CustomersFile("N-", "Crash ny", 5));
    EXPECT_NE(Log().find("byttes ut eller flyttades medan den lästes"), std::string::npos) << Log();

    EXPECT_EQ(RunToEnd({"/import"}), 0) << Log();
    EXPECT_EQ(FileCustomers(), 55);
    EXPECT_EQ(DistinctFileCustomers(), 55);
    EXPECT_EQ(Entries("import/obehandlade"), std::vector<std::string>{});
}

// ---------------------------------------------------------------- another writer meanwhile

// Another program writes the company (adkctl, as the business system's own users would) while a
// large import runs: it gets in while the import goes on, at the import's next commit, and the
// import stores each record once. How long the writer waits is told by the import's progress
// meanwhile: the records it stored before the writer was through.
TEST_F(DisturbedImport, AnotherWriterGetsInWhileTheImportRuns) {
    if (!test::LongTable()) GTEST_SKIP() << "a row of the long table (make crash-table)";
    Install("INSERT INTO kund (kundnr, namn, ort) VALUES ('1', 'Kund 1', 'Förr');\n");
    constexpr int kMany = 20000;
    // The import commits at most this many records at once; a waiting writer gets in at the next
    // commit, so it waits while the import stores the rest of one batch and, at worst, the next.
    constexpr int kCommitRecords = 1000;
    Put("import/obehandlade/" + kFile, test::CustomersFile("K-", "Crash", kMany));

    auto job = Start({"/import"});
    while (!job.Ended() && FileCustomers() == 0) job.Wait(1);
    ASSERT_FALSE(job.Ended()) << "the job ended before its first commit";
    const int before = FileCustomers();
    auto writer =
        TChildProcess::Start(TV_ADKCTL, {"edit", Company(), "atKunder", "KUNDNR=1", "--set", "ORT=Nu"});
    EXPECT_EQ(writer.Wait(INFINITE), 0);
    const int whileWaiting = FileCustomers() - before;
    EXPECT_LE(whileWaiting, 2 * kCommitRecords) << "records the import stored while the writer waited";
    EXPECT_FALSE(job.Ended()) << "the import ended before the writer was through";
    EXPECT_EQ(job.Wait(600000), 0) << Log();
    EXPECT_EQ(Query("SELECT ort FROM kund WHERE kundnr = '1'"), "Nu");
    EXPECT_EQ(FileCustomers(), kMany);
    EXPECT_EQ(DistinctFileCustomers(), kMany);

    EXPECT_EQ(RunToEnd({"/import"}), 0) << Log();
    EXPECT_EQ(FileCustomers(), kMany);
}

}  // namespace
}  // namespace tv
