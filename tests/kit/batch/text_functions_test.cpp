// The kit's own replace(), upper() and rtrim() give what SQLite's built-in ones give, byte for byte and type
// for type, for every kind of value a field may hold: the index keys the kit writes must be the keys
// any other connection to the company computes, or that connection finds the index corrupt.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "kit/src/sql_expr.h"
#include "text_functions.h"

namespace tv::kit_test {
namespace {

// Owns one in-memory SQLite database. With kitFunctions set, the kit's replace(), upper() and
// rtrim() are installed over the built-ins; without it the connection answers with SQLite's own,
// so one Eval on each gives the pair to compare.
class Connection {
public:
    explicit Connection(bool kitFunctions) {
        EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        if (kitFunctions) {
            EXPECT_EQ(kit::InstallTextFunctions(db_), SQLITE_OK);
        }
    }
    ~Connection() { sqlite3_close(db_); }
    sqlite3* Db() const { return db_; }

    // typeof() and quote() of the expression over ?1, ?2, ?3 bound as SQL literals are.
    std::string Eval(const std::string& expression, const std::vector<std::string>& literals) const {
        // The literals become columns a1..a3 of an inner subquery, so each keeps the type it has
        // as an SQL literal and the expression sees a column value. For upper(a1) with 'abc' the
        // statement is SELECT typeof(v) || ':' || quote(v) FROM (SELECT upper(a1) AS v FROM
        // (SELECT 'abc' AS a1, NULL AS a2, NULL AS a3)), and it answers text:'ABC'.
        std::string sql = "SELECT typeof(v) || ':' || quote(v) FROM (SELECT " + expression + " AS v FROM (SELECT";
        for (size_t i = 0; i < 3; ++i)
            sql += std::string(i ? "," : "") + " " + (i < literals.size() ? literals[i] : "NULL") + " AS a" +
                   std::to_string(i + 1);
        sql += "))";
        sqlite3_stmt* st = nullptr;
        // A failure to prepare or step returns SQLite's error text in place of a result. A
        // function that fails on one connection and not on the other therefore still shows up as a
        // mismatch.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
        std::string out = sqlite3_step(st) == SQLITE_ROW
                              ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                              : std::string("error: ") + sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Covers every storage class: NULL, integer, real, empty and non-empty blobs, plain and multi-byte
// text, and text with a zero byte inside. It also holds one long result, so the kit's handling of
// larger outputs is compared too.
const std::vector<std::string> kValues = {
    "NULL", "''", "12", "-0.5", "1e300", "x'616263'", "x''", "x'00ff61'", "'abc'", "'à'", "'ààà'", "'aàbàc à'",
    "'Åsa ÖBERG ab-7  '", "'k1'", "'ÄäÖöÅå ÜüÉé ñ ø æ ç'", "'a' || char(0) || 'à'", "'\xff\xfe'",
    "replace(hex(zeroblob(400)), '0', 'àb')",  // a result longer than a slot of the connection's own memory
};

TEST(KitTextFunctions, ReplaceAndUpperAnswerAsSqlitesOwn) {
    const Connection kit(true), plain(false);
    const std::vector<std::string> patterns = {"'à'", "'aa'", "'a'", "''", "NULL", "12", "x'00'", "'ààà'"};
    const std::vector<std::string> replacements = {"'À'", "''", "'xyz'", "NULL", "7"};
    for (const std::string& value : kValues) {
        EXPECT_EQ(kit.Eval("upper(a1)", {value}), plain.Eval("upper(a1)", {value})) << value;
        for (const std::string& pattern : patterns)
            for (const std::string& replacement : replacements) {
                const std::vector<std::string> args = {value, pattern, replacement};
                EXPECT_EQ(kit.Eval("replace(a1, a2, a3)", args), plain.Eval("replace(a1, a2, a3)", args))
                    << value << " " << pattern << " " << replacement;
            }
        // The key expression the kit builds for text index keys goes through the same comparison.
        // An index written with the kit's functions must give the same keys on a connection that
        // has only SQLite's own.
        const std::string key = kit::KeyExpression("a1", kit::KeyKind::Text);
        EXPECT_EQ(kit.Eval(key, {value}), plain.Eval(key, {value})) << value;
    }
    // replace() scans left to right without overlap: in 'aaa' the first two a's become 'b' and the
    // third stays, giving 'ba'.
    EXPECT_EQ(kit.Eval("replace('aaa', 'aa', 'b')", {}), "text:'ba'");
    // upper() changes only ASCII letters; å, ä and ö stay lower case, which is what the comparison
    // above requires the kit to match.
    EXPECT_EQ(kit.Eval("upper('abcåäö')", {}), "text:'ABCåäö'");
}

TEST(KitTextFunctions, RtrimOfACharacterSetAnswersAsSqlitesOwn) {
    const Connection kit(true), plain(false);
    // The sets include an empty set, NULL, an integer, partial UTF-8 sequences given as blobs,
    // multi-byte characters and a zero byte. The kit's rtrim must split each of them into
    // characters exactly as SQLite's own does.
    const std::vector<std::string> sets = {"' '",   "''",       "NULL", "'a'",   "'à '",
                                           "'Åsa'", "x'c3'",    "'à'",  "x'a0'", "' ' || char(0) || 'a'",
                                           "12",    "x'c3a0a0'"};
    std::vector<std::string> values = kValues;
    values.insert(values.end(),
                  {"'ab à  '", "'aaa'", "'xà'", "'x' || x'a0'", "'   '", "'a ' || char(0) || ' '"});
    for (const std::string& value : values)
        for (const std::string& set : sets) {
            const std::vector<std::string> args = {value, set};
            EXPECT_EQ(kit.Eval("rtrim(a1, a2)", args), plain.Eval("rtrim(a1, a2)", args))
                << value << " " << set;
        }
}

// The file is written on a connection with the kit's functions installed, so its index keys are
// computed by them. integrity_check then runs on a connection without them and compares each index
// entry with the row it belongs to.
TEST(KitTextFunctions, AnIndexTheKitWroteIsWholeForAConnectionWithoutThem) {
    const std::string file = ::testing::TempDir() + "kit_text_functions.sqlite";
    // Removing a file left by an earlier run lets CREATE TABLE start on an empty database; a table
    // still present would make the exec fail.
    std::remove(file.c_str());
    const std::string key = kit::KeyExpression("k", kit::KeyKind::Text);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(kit::InstallTextFunctions(db), SQLITE_OK);
        std::string sql = "CREATE TABLE t (k); CREATE INDEX t_k ON t (" + key + ");";
        for (const std::string& value : kValues) sql += "INSERT INTO t VALUES (" + value + ");";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    const Connection plain(false);
    sqlite3* db = nullptr;
    // This handle has no kit functions installed, so the check below evaluates the key expression
    // with SQLite's built-in functions.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::remove(file.c_str());
}

}  // namespace
}  // namespace tv::kit_test
