// Held writes and the sync that makes them durable: other connections see held writes once they
// are committed, a refused write leaves the others, reads join the held transaction, and after a
// power cut the company holds exactly what the last sync put on the disk.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/kit/kit_library.h"
#include "tests/support/power_cut_vfs.h"

namespace tv::kit_test {
namespace {

AdkErrorRec AddCustomer(AdkHandle h, const std::string& number) {
    K().ResetStruct(h);
    K().SetStr(h, 0, number.c_str());
    K().SetStr(h, 1, ("Kund " + number).c_str());
    return K().Add(h);
}

std::string Customers(const OpenCompany& company) {
    return QueryText(company.Database(),
                     "SELECT group_concat(kundnr, ',') FROM (SELECT kundnr FROM kund ORDER BY kundnr)");
}

AdkErrorRec FindCustomer(AdkHandle h, const std::string& number) {
    K().ResetStruct(h);
    K().SetStr(h, 0, number.c_str());
    return K().Find(h);
}

TEST(KitDurability, HeldWritesAreSeenByOtherConnectionsOnceCommitted) {
    OpenCompany company;
    AdkHandle h = K().CreateData(0);
    ASSERT_EQ(K().HoldWrites(1).lRc, 0);
    ASSERT_EQ(AddCustomer(h, "1").lRc, 0);
    EXPECT_EQ(Customers(company), "");
    // The kit itself reads what it holds.
    K().ResetStruct(h);
    K().SetStr(h, 0, "1");
    EXPECT_EQ(K().Find(h).lRc, 0);
    ASSERT_EQ(K().Commit().lRc, 0);
    EXPECT_EQ(Customers(company), "1");

    // A refused write inside the held transaction leaves the others as they were.
    ASSERT_EQ(AddCustomer(h, "2").lRc, 0);
    EXPECT_EQ(AddCustomer(h, "2").lRc, ADK_ERR_DUPLICATE_KEY);
    ASSERT_EQ(AddCustomer(h, "3").lRc, 0);
    ASSERT_EQ(K().Sync().lRc, 0);
    EXPECT_EQ(Customers(company), "1,2,3");

    // Ending the holding commits, and each write commits on its own again.
    ASSERT_EQ(AddCustomer(h, "4").lRc, 0);
    ASSERT_EQ(K().HoldWrites(0).lRc, 0);
    EXPECT_EQ(Customers(company), "1,2,3,4");
    ASSERT_EQ(AddCustomer(h, "5").lRc, 0);
    EXPECT_EQ(Customers(company), "1,2,3,4,5");
    K().DeleteStruct(h);
}

// While writes are held, reads join the held transaction: they read one state of the company until
// it is committed, and a write after them is not refused for another connection's newer commit.
TEST(KitDurability, HeldReadsReadOneStateUntilCommitted) {
    OpenCompany company;
    const std::string database = company.Database();
    AdkHandle h = K().CreateData(0);
    ASSERT_EQ(AddCustomer(h, "1").lRc, 0);
    ASSERT_EQ(K().HoldWrites(1).lRc, 0);
    ASSERT_EQ(FindCustomer(h, "1").lRc, 0);
    ExecElsewhere(database, "INSERT INTO kund (kundnr, namn) VALUES ('7', 'Kund 7')");
    EXPECT_EQ(FindCustomer(h, "7").lRc, ADK_ERR_NOT_FOUND);
    ASSERT_EQ(K().Commit().lRc, 0);
    EXPECT_EQ(FindCustomer(h, "7").lRc, 0);

    // A newer commit elsewhere after the reads: the write still goes in, after it.
    ExecElsewhere(database, "INSERT INTO kund (kundnr, namn) VALUES ('8', 'Kund 8')");
    ASSERT_EQ(AddCustomer(h, "9").lRc, 0);
    ASSERT_EQ(FindCustomer(h, "8").lRc, 0);
    ASSERT_EQ(K().HoldWrites(0).lRc, 0);
    EXPECT_EQ(Customers(company), "1,7,8,9");

    // Without holding, every read sees the last commit.
    ExecElsewhere(database, "INSERT INTO kund (kundnr, namn) VALUES ('6', 'Kund 6')");
    EXPECT_EQ(FindCustomer(h, "6").lRc, 0);
    K().DeleteStruct(h);
}

TEST(KitDurability, CloseAndTheBoundOfHeldWritesCommit) {
    OpenCompany company;
    const std::string database = company.Database();
    AdkHandle h = K().CreateData(0);
    ASSERT_EQ(K().HoldWrites(1).lRc, 0);
    // The kit commits a held transaction on its own once it has served 1,000 calls (or sooner,
    // when it has been open for a quarter of a second).
    for (int i = 1; i <= 1000; ++i) ASSERT_EQ(AddCustomer(h, std::to_string(i)).lRc, 0);
    const int seen = std::stoi(QueryText(database, "SELECT count(*) FROM kund"));
    EXPECT_GT(seen, 0);
    EXPECT_LE(seen, 1000);
    ASSERT_EQ(AddCustomer(h, "1001").lRc, 0);
    K().DeleteStruct(h);
    ASSERT_EQ(K().Close().lRc, 0);
    EXPECT_EQ(QueryText(database, "SELECT count(*) FROM kund"), "1001");
    ASSERT_EQ(K().Open("", company.folder().c_str()).lRc, 0);  // for the company's own close
}

// Mode 2: the caller decides when held writes are committed (after putting its journal on the
// disk); the kit never commits them on its own, however many or however long.
TEST(KitDurability, AHoldThatOnlyTheCallerCommitsWaitsForItsCommit) {
    OpenCompany company;
    const std::string database = company.Database();
    AdkHandle h = K().CreateData(0);
    ASSERT_EQ(K().HoldWrites(2).lRc, 0);
    for (int i = 1; i <= 1200; ++i) ASSERT_EQ(AddCustomer(h, std::to_string(i)).lRc, 0);
    EXPECT_EQ(QueryText(database, "SELECT count(*) FROM kund"), "0");
    ASSERT_EQ(K().Commit().lRc, 0);
    EXPECT_EQ(QueryText(database, "SELECT count(*) FROM kund"), "1200");
    // Holding again in mode 1 lets the kit commit on its own once more; an unknown mode is refused.
    EXPECT_EQ(K().HoldWrites(3).lRc, ADK_ERR_VALUE_REFUSED);
    ASSERT_EQ(K().HoldWrites(1).lRc, 0);
    for (int i = 1201; i <= 2200; ++i) ASSERT_EQ(AddCustomer(h, std::to_string(i)).lRc, 0);
    EXPECT_NE(QueryText(database, "SELECT count(*) FROM kund"), "1200");
    ASSERT_EQ(K().HoldWrites(0).lRc, 0);
    EXPECT_EQ(QueryText(database, "SELECT count(*) FROM kund"), "2200");
    K().DeleteStruct(h);
}

// Held writes stay in the page cache until their commit, also when they are more than the pages it
// keeps of what was only read: a page spilled into the WAL ahead of the commit is written twice.
TEST(KitDurability, HeldWritesReachTheWalOnlyAtTheirCommit) {
    OpenCompany company;
    const std::string wal = company.Database() + "-wal";
    auto walBytes = [&] {
        struct stat st {};
        return ::stat(wal.c_str(), &st) == 0 ? st.st_size : 0;
    };
    AdkHandle h = K().CreateData(0);
    ASSERT_EQ(K().HoldWrites(2).lRc, 0);
    const auto before = walBytes();
    // Some 12 MB of table and index pages: more than the cache keeps of pages read.
    const std::string padding(60, 'x');
    for (int i = 1; i <= 30000; ++i) {
        K().ResetStruct(h);
        const std::string number = std::to_string(i);
        K().SetStr(h, 0, number.c_str());
        K().SetStr(h, 1, (padding + number).c_str());
        K().SetStr(h, 2, (number + padding).c_str());
        ASSERT_EQ(K().Add(h).lRc, 0);
    }
    EXPECT_EQ(walBytes(), before);
    ASSERT_EQ(K().Commit().lRc, 0);
    EXPECT_GT(walBytes(), before + 8 * 1024 * 1024);
    ASSERT_EQ(K().HoldWrites(0).lRc, 0);
    K().DeleteStruct(h);
}

TEST(KitDurability, WithoutACompanyTheyAnswer308) {
    EXPECT_EQ(K().HoldWrites(1).lRc, ADK_ERR_NOT_OPEN);
    EXPECT_EQ(K().Commit().lRc, ADK_ERR_NOT_OPEN);
    EXPECT_EQ(K().Sync().lRc, ADK_ERR_NOT_OPEN);
    EXPECT_EQ(K().Rollback().lRc, ADK_ERR_NOT_OPEN);
}

// A rollback undoes the held writes not yet committed, as if they had never been made: the numbers
// they took are given again. What was committed stays; with nothing held it does nothing.
TEST(KitDurability, ARollbackUndoesWhatIsHeldAndKeepsWhatWasCommitted) {
    OpenCompany company;
    AdkHandle h = K().CreateData(0);
    for (int mode : {1, 2}) {
        ASSERT_EQ(K().HoldWrites(mode).lRc, 0);
        ASSERT_EQ(AddCustomer(h, std::to_string(mode * 10 + 1)).lRc, 0);
        ASSERT_EQ(K().Commit().lRc, 0);
        ASSERT_EQ(AddCustomer(h, std::to_string(mode * 10 + 2)).lRc, 0);
        ASSERT_EQ(K().Rollback().lRc, 0);
        EXPECT_EQ(FindCustomer(h, std::to_string(mode * 10 + 2)).lRc, ADK_ERR_NOT_FOUND) << mode;
        EXPECT_EQ(K().Rollback().lRc, 0);
        ASSERT_EQ(K().HoldWrites(0).lRc, 0);
    }
    EXPECT_EQ(Customers(company), "11,21");

    ASSERT_EQ(K().HoldWrites(2).lRc, 0);
    K().ResetStruct(h);
    ASSERT_EQ(K().Add(h).lRc, 0);
    EXPECT_EQ(GetStr(h, 0), "22");
    ASSERT_EQ(K().Rollback().lRc, 0);
    K().ResetStruct(h);
    ASSERT_EQ(K().Add(h).lRc, 0);
    EXPECT_EQ(GetStr(h, 0), "22") << "the number of an undone write is given again";
    ASSERT_EQ(K().HoldWrites(0).lRc, 0);
    EXPECT_EQ(Customers(company), "11,21,22");
    K().DeleteStruct(h);
}

// Writes that only the caller commits (mode 2) were never said to be committable: closing the
// company undoes them, where a hold the kit commits on its own (mode 1) is committed.
TEST(KitDurability, ClosingUndoesWhatOnlyTheCallerCommits) {
    OpenCompany company;
    AdkHandle h = K().CreateData(0);
    ASSERT_EQ(K().HoldWrites(2).lRc, 0);
    ASSERT_EQ(AddCustomer(h, "1").lRc, 0);
    K().DeleteStruct(h);
    ASSERT_EQ(K().Close().lRc, 0);
    EXPECT_EQ(Customers(company), "");
    ASSERT_EQ(K().Open("", company.folder().c_str()).lRc, 0);  // for the company's own close
}

// Another program's write that finds the company locked (here adkctl's) says that it waits, and
// the connection that holds the lock lets it in at its next commit, however closely it writes
// commit after commit: the writer is seen waiting across one commit at most.
TEST(KitDurability, AWriterThatWaitsGetsInAtTheNextCommit) {
    OpenCompany company;
    AdkHandle h = K().CreateData(0);
    ASSERT_EQ(AddCustomer(h, "1").lRc, 0);
    // Whether a writer says that it waits: the lock on the file alone is refused meanwhile.
    const int writers = ::open((company.Database() + "-writers").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writers, 0);
    auto writerWaits = [&] {
        if (::flock(writers, LOCK_EX | LOCK_NB) != 0) return true;
        ::flock(writers, LOCK_UN);
        return false;
    };
    std::atomic<int> edited{-1};
    std::string output;
    ASSERT_EQ(K().HoldWrites(2).lRc, 0);
    ASSERT_EQ(AddCustomer(h, "2").lRc, 0);
    std::thread writer([&] {
        edited =
            RunAdkctl({"edit", company.folder(), "atKunder", "KUNDNR=1", "--set", "ORT=Waited"}, &output);
    });
    // Batches of writes, each committed, one right after the other, until the writer is through.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int next = 3, passedWhileWaiting = 0;
    while (edited < 0 && std::chrono::steady_clock::now() < until) {
        for (int i = 0; i < 20; ++i) ASSERT_EQ(AddCustomer(h, std::to_string(next++)).lRc, 0);
        ASSERT_EQ(K().Commit().lRc, 0);
        if (writerWaits()) ++passedWhileWaiting;
    }
    writer.join();
    ::close(writers);
    ASSERT_EQ(K().HoldWrites(0).lRc, 0);
    K().DeleteStruct(h);
    EXPECT_EQ(edited, 0) << output;
    EXPECT_EQ(QueryText(company.Database(), "SELECT ort FROM kund WHERE kundnr = '1'"), "Waited");
    // One commit may come between the writer's saying so and the look after it.
    EXPECT_LE(passedWhileWaiting, 2);
}

// SQLite undoes the whole held transaction by itself after some failures (here the disk fails a
// read of a table not read before). The writes the kit had answered as done are then reported
// lost by every later write while holding, commit, end of holding and sync, until a sync has
// answered it; nothing claims success, reads go on, and later work is stored as usual.
TEST(KitDurability, HeldWritesTheDatabaseUndidAreReportedLostUntilASync) {
    test::PowerCutVfs vfs;
    OpenCompany company;
    AdkHandle h = K().CreateData(0);
    AdkHandle settings = K().CreateData(27);
    ASSERT_EQ(K().HoldWrites(1).lRc, 0);
    ASSERT_EQ(AddCustomer(h, "1").lRc, 0);
    vfs.readFailure = SQLITE_IOERR_READ;
    EXPECT_EQ(K().First(settings).lRc, ADK_ERR_HELD_WRITES_LOST);
    vfs.readFailure = SQLITE_OK;

    EXPECT_EQ(AddCustomer(h, "2").lRc, ADK_ERR_HELD_WRITES_LOST);
    EXPECT_EQ(K().Commit().lRc, ADK_ERR_HELD_WRITES_LOST);
    EXPECT_EQ(K().First(settings).lRc, 0);
    EXPECT_EQ(K().HoldWrites(0).lRc, ADK_ERR_HELD_WRITES_LOST);
    EXPECT_EQ(K().Sync().lRc, ADK_ERR_HELD_WRITES_LOST);
    EXPECT_EQ(Customers(company), "");

    ASSERT_EQ(K().HoldWrites(1).lRc, 0);
    ASSERT_EQ(AddCustomer(h, "3").lRc, 0);
    EXPECT_EQ(K().Sync().lRc, 0);
    EXPECT_EQ(Customers(company), "3");
    K().DeleteStruct(settings);
    K().DeleteStruct(h);
}

// The kit's own commit of the held transaction (here at kMostHeldCalls, on a full disk) fails the
// call that made it, and the sync after it, though that sync finds nothing held; both tell that the
// disk is full.
TEST(KitDurability, AHeldCommitTheDiskRefusesIsReportedLostBySync) {
    test::PowerCutVfs vfs;
    OpenCompany company;
    AdkHandle h = K().CreateData(0);
    ASSERT_EQ(K().HoldWrites(1).lRc, 0);
    ASSERT_EQ(AddCustomer(h, "1").lRc, 0);
    vfs.writeFailure = SQLITE_FULL;
    AdkErrorRec failed{};
    for (int call = 0; call < 2000 && failed.lRc == ADK_OK; ++call) failed = FindCustomer(h, "1");
    vfs.writeFailure = SQLITE_OK;
    EXPECT_EQ(failed.lRc, ADK_ERR_HELD_WRITES_LOST);
    EXPECT_EQ(failed.lProgramPart, ADK_CAUSE_DISK_FULL);
    const AdkErrorRec sync = K().Sync();
    EXPECT_EQ(sync.lRc, ADK_ERR_HELD_WRITES_LOST);
    EXPECT_EQ(sync.lProgramPart, ADK_CAUSE_DISK_FULL);
    EXPECT_EQ(Customers(company), "");
    EXPECT_EQ(K().Sync().lRc, 0);
    K().DeleteStruct(h);
}

// A power cut keeps what the last sync put on the disk, and only that: the commit that followed
// it is lost with the writes still held, and the company opens clean.
TEST(KitDurability, APowerCutKeepsWhatTheLastSyncPutOnTheDisk) {
    test::PowerCutVfs vfs;
    TempDir dir;
    const std::string folder = dir / "company";
    ASSERT_EQ(RunAdkctl({"create", folder}), 0);
    ASSERT_EQ(K().Open("", folder.c_str()).lRc, 0);
    AdkHandle h = K().CreateData(0);
    ASSERT_EQ(K().HoldWrites(1).lRc, 0);
    for (const char* n : {"1", "2", "3"}) ASSERT_EQ(AddCustomer(h, n).lRc, 0);
    ASSERT_EQ(K().Sync().lRc, 0);
    const int syncs = vfs.Syncs();
    EXPECT_GT(syncs, 0);
    // A sync with nothing new committed does not wait for the disk again.
    ASSERT_EQ(K().Sync().lRc, 0);
    EXPECT_EQ(vfs.Syncs(), syncs);
    ASSERT_EQ(AddCustomer(h, "4").lRc, 0);
    ASSERT_EQ(K().Commit().lRc, 0);
    ASSERT_EQ(AddCustomer(h, "5").lRc, 0);
    vfs.Cut();
    K().DeleteStruct(h);
    EXPECT_EQ(K().Close().lRc, ADK_ERR_HELD_WRITES_LOST);  // the held write could not be committed
    vfs.PutBackSyncedContent();

    const std::string database = folder + "/company.sqlite";
    EXPECT_EQ(QueryText(database, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(QueryText(database,
                        "SELECT group_concat(kundnr, ',') FROM (SELECT kundnr FROM kund ORDER BY kundnr)"),
              "1,2,3");
    ASSERT_EQ(K().Open("", folder.c_str()).lRc, 0);
    EXPECT_EQ(K().Close().lRc, 0);
}

}  // namespace
}  // namespace tv::kit_test
