// Database servers through ODBC: how the connection strings of the time-reporting database turn
// into a driver's string (as text), and the same connection and query surface as on SQLite against
// a real server, the test program's own PostgreSQL (tests/support/pg_server.h): field types,
// parameters bound and never spliced, texts converted from and to the server's Windows-1252,
// transactions, time-outs and the driver's messages, without the password.

#include "db_test_support.h"
#include "platform/data/db_error.h"
#include "platform/db/ado_query.h"
#include "platform/db/connection_string.h"
#include "platform/db/connection_target.h"
#include "platform/rtl/date_time.h"
#include "tests/support/pg_server.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace tv {
namespace {

using test::PgServer;

// ---------------------------------------------------------------- the strings, as text

struct TargetCase {
    // Labels the case in every failure message through the << streams below.
    const char* name;
    const char* connectionString;
    const char* driver;
    const char* odbcString;  // or the message of the error
    // The password the target must carry on its own. The refused cases leave it null because their
    // loop never reads it.
    const char* password;
};

TEST(ServerConnectionString, TheTimeReportingStringBecomesTheDriversString) {
    const TargetCase cases[] = {
        {"FreeTDS by default, its TDS version with it",
         "Provider=SQLOLEDB.1;Password=hemligt;Persist Security Info=True;User ID=tid;Initial "
         "Catalog=TID;Data "
         "Source=srv01\\SQLEXPRESS",
         "", "Driver=FreeTDS;TDS_Version=7.4;Server=srv01\\SQLEXPRESS;Database=TID;UID=tid;PWD=hemligt",
         "hemligt"},
        {"the server alone, without a database: its login's default database",
         "Provider=SQLOLEDB.1;Password=p;Persist Security Info=True;User ID=tid;Initial Catalog=;Data "
         "Source=srv,1433",
         "", "Driver=FreeTDS;TDS_Version=7.4;Server=srv,1433;UID=tid;PWD=p", "p"},
        {"values that would end or open a pair go in braces",
         "Provider=SQLOLEDB.1;Password=\"a;b}c\";User ID=\" tid\";Initial Catalog=T{1};Data Source=srv", "",
         "Driver=FreeTDS;TDS_Version=7.4;Server=srv;Database={T{1}}};UID={ tid};PWD={a;b}}c}", "a;b}c"},
        {"the driver the setting names, with its own keys",
         "Provider=SQLOLEDB.1;Password=p;User ID=tid;Initial Catalog=TID;Data Source=srv",
         "Driver={ODBC Driver 18 for SQL Server};Encrypt=optional;",
         "Driver={ODBC Driver 18 for SQL Server};Encrypt=optional;Server=srv;Database=TID;UID=tid;PWD=p",
         "p"},
        {"an ODBC string of its own goes to the driver manager as it is",
         "Driver={PostgreSQL Unicode};Server=h;PWD=x", "", "Driver={PostgreSQL Unicode};Server=h;PWD=x", "x"},
        {"so does a data source name", "DSN=Tid;UID=a;Password=b", "", "DSN=Tid;UID=a;Password=b", "b"},
        {"and the ODBC provider's properties when they name no company folder",
         "Provider=MSDASQL.1;Extended Properties=\"DSN=Tid;UID=a;PWD=b\"", "", "DSN=Tid;UID=a;PWD=b", "b"},
    };
    for (const auto& c : cases) {
        // The second argument is the driver setting; an empty one means the FreeTDS default. In
        // the brace case a '}' inside a value is doubled and the whole value braced, so T{1}
        // becomes {T{1}}}. A leading space, as in " tid", is braced as well.
        const TConnectionTarget target = ResolveConnectionTarget(c.connectionString, c.driver);
        EXPECT_EQ(target.Kind, TConnectionTarget::TKind::Odbc) << c.name;
        EXPECT_EQ(target.OdbcString, c.odbcString) << c.name;
        EXPECT_EQ(target.Password, c.password) << c.name;
    }
}

// A server string whose user is empty or only blank, or one with a driver setting that names
// neither Driver= nor DSN=, must throw EDatabaseError with exactly the expected message.
TEST(ServerConnectionString, AServerWithoutAUserOrADriverIsRefused) {
    const TargetCase cases[] = {
        {"Windows authentication",
         "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=TID;Data "
         "Source=srv",
         "",
         "Windows-inloggning (tomt användarnamn) kan inte användas mot databasservern \"srv\" på den här "
         "datorn: "
         "fyll i Användarnamn och Lösenord för en SQL Server-inloggning i inställningarna",
         nullptr},
        {"an empty user", "Provider=SQLOLEDB.1;Password=secret;User ID= ;Initial Catalog=TID;Data Source=srv",
         "",
         "Windows-inloggning (tomt användarnamn) kan inte användas mot databasservern \"srv\" på den här "
         "datorn: "
         "fyll i Användarnamn och Lösenord för en SQL Server-inloggning i inställningarna",
         nullptr},
        {"a driver setting that names no driver",
         "Provider=SQLOLEDB.1;Password=secret;User ID=tid;Data Source=srv", "TDS_Version=7.4",
         "ODBC-inställningen \"TDS_Version=7.4\" anger ingen drivrutin (\"Driver=\" eller \"DSN=\")",
         nullptr},
    };
    for (const auto& c : cases) {
        try {
            ResolveConnectionTarget(c.connectionString, c.driver);
            // Reached only when ResolveConnectionTarget returned instead of throwing.
            ADD_FAILURE() << c.name;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message, c.odbcString) << c.name;
        }
    }
    // A data source that is a database file, existing or by its extension, stays the embedded one.
    test::TempDir dir;
    // One path exists as an empty file with no extension; the other does not exist but ends in
    // .sqlite. Either one alone must pick the embedded database, with the path kept unchanged as
    // the file.
    for (const std::string& source : {dir.Write("tid", ""), dir.Path("tid.sqlite")}) {
        const TConnectionTarget target =
            ResolveConnectionTarget("Provider=SQLOLEDB.1;Data Source=" + source, "");
        EXPECT_EQ(target.Kind, TConnectionTarget::TKind::SqliteFile) << source;
        EXPECT_EQ(target.File, source);
    }
}

// Every occurrence of the password becomes ***. An empty password leaves the text as it is instead
// of matching everywhere. With "aaa" and the password "a", each of the three letters becomes ***,
// which gives nine stars.
TEST(ServerConnectionString, MessagesLoseThePassword) {
    EXPECT_EQ(WithoutPassword("login 'x' failed: pw=hemligt, again hemligt", "hemligt"),
              "login 'x' failed: pw=***, again ***");
    EXPECT_EQ(WithoutPassword("nothing to hide", ""), "nothing to hide");
    EXPECT_EQ(WithoutPassword("aaa", "a"), "*********");
}

// ---------------------------------------------------------------- against the server

std::string AdoString(const std::string& database, const std::string& password,
                      const std::string& host = PgServer::Get().Host()) {
    // Quoting the password keeps a ';' or quote inside it from ending the pair. The host defaults
    // to the test server. The login cases pass a temporary directory instead, used as the
    // directory where the client looks for the server's Unix socket.
    return "Provider=SQLOLEDB.1;Password=" + QuoteConnectionStringValue(password) +
           ";Persist Security Info=True;User ID=" + PgServer::kUser + ";Initial Catalog=" + database +
           ";Data Source=" + host;
}

// A database of its own on the server, and a connection and a query to it.
struct ServerDatabase : test::QueryOn {
    // Members are initialised in declaration order, so server is set before name uses it. Each
    // ServerDatabase therefore gets a fresh database of its own.
    PgServer& server = PgServer::Get();
    std::string name = server.CreateDatabase("db");

    // The setup SQL runs through psql before the connection is configured, so the tables exist
    // when the tests first open.
    explicit ServerDatabase(const std::string& setup = "") {
        if (!setup.empty()) server.Psql(name, setup);
        // The driver comes from the server fixture, while the connection string names only the
        // host, user, password and database.
        connection.SetOdbcDriver(server.OdbcDriver());
        connection.SetConnectionString(AdoString(name, PgServer::kPassword));
    }
    // What psql reads in the table, the rows in order, "|" between columns.
    std::string Rows(const std::string& select) const { return server.Psql(name, select); }
};

// Returns what() of a std::exception thrown by the action. When nothing is thrown it returns "<no
// error>", so a find() on the text fails visibly instead of matching. Exceptions that do not
// derive from std::exception pass through.
std::string Message(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

// A size of 0 means the size is not checked (see the if below).
struct FieldCase {
    const char* column;
    TFieldType type;
    int size;
    const char* text;  // AsString, "<null>" for NULL
};

// Covers one column per server type, and a column left NULL. The ts and bin columns are checked
// after the table because they are read as a date value and as raw bytes.
TEST(ServerDatabase, FieldsTakeTheTypesTheServerDescribes) {
    ServerDatabase db(
        "create table t (i integer, s smallint, b bigint, n numeric(12,2), f double precision, flag boolean, "
        "d date, ts timestamp, v varchar(30), c char(4), x text, bin bytea, empty_ integer);"
        "insert into t values (7, -3, 5000000000, 1234.56, 2.5, true, '2024-01-31', '2024-01-31 "
        "10:20:30.250', "
        "'Umeå', 'ab', 'lång text', '\\x0001ff', null);");
    // Default settings, so the date and number texts expected below are the ones AsString gives
    // under them.
    TFormatSettings settings;
    db.query.SetFormatSettings(&settings);
    db.Open("select * from t");
    // A smallint is read as ftInteger too, and numeric(12,2) as ftFloat. char(4) keeps its padding
    // ("ab" reads "ab  "), and text becomes ftMemo.
    const FieldCase cases[] = {
        {"i", TFieldType::ftInteger, 0, "7"},
        {"s", TFieldType::ftInteger, 0, "-3"},
        {"b", TFieldType::ftLargeint, 0, "5000000000"},
        {"n", TFieldType::ftFloat, 0, "1234.56"},  // decimals as floating point
        {"f", TFieldType::ftFloat, 0, "2.5"},
        {"flag", TFieldType::ftBoolean, 0, "True"},
        {"d", TFieldType::ftDate, 0, "2024-01-31"},
        {"v", TFieldType::ftString, 30, "Umeå"},
        {"c", TFieldType::ftString, 4, "ab  "},
        {"x", TFieldType::ftMemo, 0, "lång text"},
        {"empty_", TFieldType::ftInteger, 0, "<null>"},
    };
    // The field checks only make sense on the single inserted row.
    ASSERT_EQ(db.query.RecordCount(), 1);
    for (const auto& c : cases) {
        TField& field = db.query.FieldByName(c.column);
        EXPECT_EQ(field.DataType(), c.type) << c.column;
        if (c.size) {
            EXPECT_EQ(field.Size(), c.size) << c.column;
        }
        EXPECT_EQ(field.IsNull() ? "<null>" : field.AsString(), c.text) << c.column;
    }
    EXPECT_EQ(db.query.FieldByName("ts").DataType(), TFieldType::ftDateTime);
    EXPECT_DOUBLE_EQ(db.query.FieldByName("ts").AsDateTime(), EncodeDateTime(2024, 1, 31, 10, 20, 30, 250));
    EXPECT_EQ(db.query.FieldByName("bin").DataType(), TFieldType::ftBlob);
    // The bytea value is three bytes and the middle one is NUL. The expected string is built with
    // an explicit length so it is not cut short at that byte.
    EXPECT_EQ(db.query.FieldByName("bin").AsString(), std::string("\x00\x01\xff", 3));
}

// Each text would break the statement if spliced into the SQL. The same texts are then read back
// and used as search values.
TEST(ServerDatabase, ParametersAreBoundNeverSplicedAndTextsCrossInBothDirections) {
    ServerDatabase db(
        "create table t (id integer, name varchar(100), amount double precision, day timestamp, "
        "flag boolean)");
    // Named markers in this layer's own syntax, not the driver's "?".
    const std::string insert = "insert into t values (:id, :name, :amount, :day, :flag)";
    // Quotes, a comment opener, tokens that look like markers in other dialects, a backslash,
    // Windows-1252 letters including the euro sign and dash, and the empty string.
    const char* const hostile[] = {
        "'; drop table t; --",
        "Robert'); delete from t where ('1'='1",
        "a :name ? @x $1 \\ \" ''",
        "Åsa Öberg & Co – ÄÖÅ äöå é ü €",
        "",
    };
    // Ids run from 1 to 5. The amount is 1.25 × id, the day is May id at 08:00, and the flag is
    // true for even ids. So row 4 holds 5, 2024-05-04 and t.
    int id = 0;
    for (const char* text : hostile) {
        EXPECT_EQ(db.Exec(insert,
                          {Variant(int32_t{++id}), Variant::FromUtf8(text), Variant(1.25 * id),
                           Variant::FromDate(EncodeDateTime(2024, 5, id, 8, 0, 0, 0)), Variant(id % 2 == 0)}),
                  1)
            << text;
    }
    // A parameter used twice binds one value; one never given binds NULL.
    EXPECT_EQ(db.Exec("insert into t (id, name) values (:n, 'n' || :n)", {Variant(int32_t{99})}), 1);
    // Set through SQL() with no values given, so :never is bound as NULL and not left as text.
    db.query.SQL().SetText("insert into t (id, name) values (100, :never)");
    db.query.ExecSQL();

    // psql shows booleans as t/f and NULL as nothing between the bars, so row 5's empty text and
    // row 100's NULL look the same here. The read-back below tells them apart.
    EXPECT_EQ(db.Rows("select id, name, amount, day, flag from t order by id"),
              "1|'; drop table t; --|1.25|2024-05-01 08:00:00|f\n"
              "2|Robert'); delete from t where ('1'='1|2.5|2024-05-02 08:00:00|t\n"
              "3|a :name ? @x $1 \\ \" ''|3.75|2024-05-03 08:00:00|f\n"
              "4|Åsa Öberg & Co – ÄÖÅ äöå é ü €|5|2024-05-04 08:00:00|t\n"
              "5||6.25|2024-05-05 08:00:00|f\n"
              "99|n99|||\n"
              "100||||\n");
    // Read back through the driver: every text as it went in, found by a bound value.
    for (const char* text : hostile) {
        // The empty text finds only row 5, because NULL = '' is not true for row 100. Every other
        // text matches exactly its own row.
        db.Open("select name from t where name = :name", {Variant::FromUtf8(text)});
        ASSERT_EQ(db.query.RecordCount(), 1) << text;
        EXPECT_EQ(db.query.Fields(0).AsString(), text);
    }
    // Rows 4 and 5 fall after May 3 08:00. The rows without a day are not counted, because the
    // comparison with NULL is not true, which gives 2.
    EXPECT_EQ(db.Open("select count(*) from t where day > :day",
                      {Variant::FromDate(EncodeDateTime(2024, 5, 3, 8, 0, 0, 0))})
                  .Fields(0)
                  .AsInteger(),
              2);
    // A letter the server's code page lacks: the server's own message.
    EXPECT_NE(Message([&] {
                  // Only id and name are given, and the other markers bind NULL. It is the
                  // server's encoding check that fails, and its text reaches the exception.
                  db.Exec(insert, {Variant(int32_t{7}), Variant::FromUtf8("Łódź")});
              }).find("has no equivalent in encoding \"WIN1252\""),
              std::string::npos);
    // A "?" of the text itself would be taken for a marker of the driver's.
    EXPECT_EQ(Message([&] { db.Exec("select * from t where name = ?"); }),
              "SQL-texten innehåller ett \"?\", som ODBC-drivrutinen skulle ta för en egen parameter");
}

TEST(ServerDatabase, ChangesCountAndTransactionsCommitOrRollBack) {
    ServerDatabase db("create table t (id integer); insert into t values (1), (2), (3);");
    // Ids 1 and 2 become 11 and 12, so two rows change. The table then holds 3, 11, 12.
    EXPECT_EQ(db.Exec("update t set id = id + 10 where id < 3"), 2);
    EXPECT_EQ(db.Exec("delete from t where id = 99"), 0);
    // After this the table holds 3, 11, 12, 4, 5.
    EXPECT_EQ(db.Exec("insert into t values (4); insert into t values (5)"), 1)
        << "the last statement's count";

    db.connection.BeginTrans();
    EXPECT_TRUE(db.connection.InTransaction());
    db.Exec("delete from t");
    // psql is a separate session, so the uncommitted delete is not visible to it and all five rows
    // still count.
    EXPECT_EQ(db.Rows("select count(*) from t"), "5\n") << "not seen outside before the commit";
    db.connection.RollbackTrans();
    EXPECT_FALSE(db.connection.InTransaction());
    db.connection.BeginTrans();
    // Removes 11 and 12, leaving 3, 4, 5 once committed.
    db.Exec("delete from t where id > 10");
    db.connection.CommitTrans();
    EXPECT_EQ(db.Rows("select id from t order by id"), "3\n4\n5\n");
    // After the commit no transaction is open, so a second commit is an error and not silently
    // ignored.
    EXPECT_EQ(Message([&] { db.connection.CommitTrans(); }), "Ingen transaktion pågår på anslutningen");

    // The statements the id reservation runs itself.
    db.Exec("begin transaction");
    // Plain statements through Exec, not BeginTrans. The rollback statement undoes the +100, so 3,
    // 4, 5 remain.
    db.Exec("update t set id = id + 100");
    db.Exec("rollback");
    EXPECT_EQ(db.Rows("select id from t order by id"), "3\n4\n5\n");
}

TEST(ServerDatabase, FailuresCarryTheDriversMessageWithoutThePassword) {
    ServerDatabase db("create table t (id integer)");
    // Statements the server rejects, among them the other dialect's.
    EXPECT_NE(Message([&] { db.Open("select * from master..sysdatabases"); }).find("syntax error"),
              std::string::npos);
    // PostgreSQL folds the unquoted Signature to lower case, which is why the expected text names
    // "signature".
    EXPECT_NE(Message([&] {
                  db.Open("select (Signature +' ' + Name) as Descr from t");
              }).find("column \"signature\" does not exist"),
              std::string::npos);
    // The failed statements above must not close the connection, and the count after them proves
    // it still runs queries.
    EXPECT_TRUE(db.connection.Connected()) << "the connection outlives a failed statement";
    EXPECT_EQ(db.Open("select count(*) from t").Fields(0).AsInteger(), 0);

    // A statement that runs past the command time-out is stopped.
    db.connection.SetCommandTimeout(1);
    EXPECT_NE(Message([&] { db.Exec("select pg_sleep(30)"); }).find("cancel"), std::string::npos);
    // Closed so the login cases below use only their own connections.
    db.connection.Close();

    struct LoginCase {
        const char* name;
        std::string connectionString;
        const char* expected;
    };
    test::TempDir nowhere;
    // A wrong password, an empty directory given as the host (no socket file to reach), and a
    // missing database name.
    const LoginCase logins[] = {
        {"a wrong password", AdoString(db.name, "fel-lösen"),
         "password authentication failed for user \"tollvane\""},
        {"a server that is down", AdoString(db.name, PgServer::kPassword, nowhere.Root()),
         "No such file or directory"},
        {"a database that is missing", AdoString("saknas", PgServer::kPassword),
         "database \"saknas\" does not exist"},
    };
    // A fresh connection for each case, so no state carries over. The message must name the cause
    // and contain neither the wrong password nor the right one.
    for (const auto& c : logins) {
        TADOConnection connection;
        connection.SetOdbcDriver(db.server.OdbcDriver());
        connection.SetConnectionString(c.connectionString);
        const std::string message = Message([&] { connection.Open(); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(message.find("fel-lösen"), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(message.find(PgServer::kPassword), std::string::npos) << c.name << ": " << message;
        EXPECT_FALSE(connection.Connected());
    }
    // A server that takes the connection and never answers: the login time-out ends the wait.
    test::TempDir silent;
    // A Unix socket named as the client expects in the silent directory. It listens but never
    // accepts or replies, so the login hangs waiting for the server's answer.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = silent.Path(".s.PGSQL." + std::to_string(PgServer::kPort));
    // The path must fit in sun_path together with its terminating NUL, which the +1 in the copy
    // below includes.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    {
        TADOConnection connection;
        connection.SetOdbcDriver(db.server.OdbcDriver());
        // A two-second login time-out ends the wait that the silent socket would otherwise make
        // endless.
        connection.SetConnectionTimeout(2);
        connection.SetConnectionString(AdoString(db.name, PgServer::kPassword, silent.Root()));
        EXPECT_NE(Message([&] { connection.Open(); }).find("timeout expired"), std::string::npos);
    }
    ::close(listener);

    // A driver that is not installed: the driver manager says so.
    TADOConnection connection;
    // A driver name that is not installed, so the unixODBC driver manager itself produces the
    // error.
    connection.SetOdbcDriver("Driver=Ingen sådan drivrutin");
    connection.SetConnectionString(AdoString(db.name, PgServer::kPassword));
    EXPECT_NE(Message([&] { connection.Open(); }).find("[unixODBC][Driver Manager]"), std::string::npos);
}

}  // namespace
}  // namespace tv
