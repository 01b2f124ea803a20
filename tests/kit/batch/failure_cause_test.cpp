// Why the company's storage failed, as the kit tells it with the error: from SQLite's result code
// and the system's error below it, and in the message the system shows.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>

#include "errors.h"

namespace tv::kit {
namespace {

// Each case pairs an SQLite result code, extended codes included, with a system errno and the
// cause FailureCause must give for the two together. A zero in either column means no code from
// that side, so EROFS alone still yields a cause. An SQLite code alone falls back to its own
// class: SQLITE_CANTOPEN with EACCES reads as missing permission, but alone it reads as a disk
// error.
TEST(KitFailureCause, TheCauseComesFromSqliteOrTheSystem) {
    const struct {
        int sqlite;
        int system;
        int32_t cause;
    } cases[] = {
        {SQLITE_FULL, 0, ADK_CAUSE_DISK_FULL},
        {SQLITE_IOERR_WRITE, ENOSPC, ADK_CAUSE_DISK_FULL},
        {SQLITE_IOERR_FSYNC, EDQUOT, ADK_CAUSE_DISK_FULL},
        {SQLITE_READONLY, 0, ADK_CAUSE_NO_PERMISSION},
        {SQLITE_READONLY_DIRECTORY, 0, ADK_CAUSE_NO_PERMISSION},
        {SQLITE_CANTOPEN, EACCES, ADK_CAUSE_NO_PERMISSION},
        {0, EROFS, ADK_CAUSE_NO_PERMISSION},
        {SQLITE_IOERR_READ, EIO, ADK_CAUSE_DISK_ERROR},
        {SQLITE_CANTOPEN, 0, ADK_CAUSE_DISK_ERROR},
        {SQLITE_BUSY, 0, ADK_CAUSE_BUSY},
        {SQLITE_BUSY_SNAPSHOT, 0, ADK_CAUSE_BUSY},
        {SQLITE_LOCKED_SHAREDCACHE, 0, ADK_CAUSE_BUSY},
        {SQLITE_CONSTRAINT, 0, ADK_CAUSE_NONE},
        {0, ENOENT, ADK_CAUSE_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureCause(c.sqlite, c.system), c.cause) << c.sqlite << " " << c.system;
}

TEST(KitFailureCause, TheMessageSaysTheCauseAfterItsOwnText) {
    EXPECT_EQ(ErrorMessage(ADK_ERR_HELD_WRITES_LOST, ADK_CAUSE_DISK_FULL),
              "Väntande skrivningar har gått förlorade: disken är full");
    EXPECT_EQ(ErrorMessage(ADK_ERR_NO_COMPANY, ADK_CAUSE_NO_PERMISSION),
              "Företaget hittades inte: behörighet saknas till företagets mapp eller filer");
    EXPECT_EQ(ErrorMessage(ADK_ERR_STORAGE, ADK_CAUSE_DISK_ERROR),
              "Fel i företagets databas: läs- eller skrivfel på disken");
    // Without a cause the message is the error's own text alone, with nothing appended after it.
    EXPECT_EQ(ErrorMessage(ADK_ERR_NO_COMPANY), "Företaget hittades inte");
    EXPECT_EQ(ErrorMessage(ADK_ERR_STORAGE, ADK_CAUSE_BUSY),
              "Fel i företagets databas: företaget används av ett annat program");
    // The loop relies on the causes being consecutive integers from ADK_CAUSE_NONE to
    // ADK_CAUSE_BUSY. For each one, the message behind the held-writes error must stay within 100
    // bytes.
    for (int32_t cause = ADK_CAUSE_NONE; cause <= ADK_CAUSE_BUSY; ++cause)
        EXPECT_LE(ErrorMessage(ADK_ERR_HELD_WRITES_LOST, cause).size(), 100u);
}

}  // namespace
}  // namespace tv::kit
