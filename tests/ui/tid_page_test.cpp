// The time-reporting page ("Visma Tid inställningar"), offscreen with real clicks: against a fake
// time-reporting server, a SQLite file that the connection opens as its "Data Source", holding the
// users and, as a table of its own, the server's list of databases; and against a real server, the
// test program's own PostgreSQL reached through its ODBC driver, where the page's statements written
// for the time-reporting server's dialect fail with the server's own message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/db_lookup_controls_x.h"
#include "platform/db/ado_query.h"
#include "platform/gui/button.h"
#include "platform/gui/db_combo_box.h"
#include "platform/gui/db_edit.h"
#include "settings_fixture.h"
#include "tests/support/pg_server.h"
#include "tests/support/scoped_env.h"

namespace tv {
namespace {

using test::PageWindow;
using test::PgServer;
using test::SettingsFixture;

constexpr const char* kPage = "Visma Tid inställningar";

struct TidSettings : SettingsFixture {
    void SetTid(std::initializer_list<std::pair<const char*, std::string>> values) {
        TDataSet& tid = dm->CDSTidPrefs();
        tid.Edit();
        for (const auto& [field, value] : values) tid.FieldByName(field).SetAsString(value);
        tid.Post();
    }
    std::string LastMessage() const {
        return dialogs.Requests().empty() ? "" : dialogs.Requests().back().Text;
    }
};

struct TidFixture : TidSettings {
    TidFixture() {
        server = test::MakeFakeTidServer(
            *this, "server.sqlite",
            std::string(test::kTidUsersSql) +
                "create table sysdatabases (name text, dbid integer);"
                "insert into sysdatabases values ('master', 1), ('TID', 5), ('TIDTEST', 6);");
        // The server's catalogue "master..sysdatabases" is the fake's own table.
        dm->ADODbs().SQL().SetText("select name, dbid from sysdatabases order by dbid");
        SetTid({{"TIDDBServer", server},
                {"TIDDBName", "TID"},
                {"TIDDBUser", "tid"},
                {"TIDDBPassword", "hemligt"}});
    }
    // A database file that is not there.
    std::string Missing() const { return folders.dir.Path("tid/saknas.sqlite"); }

    std::string server;
};

// A time-reporting database with its users on the test program's server, as the settings name it.
struct TidServerFixture : TidSettings {
    TidServerFixture() {
        server.Psql(database, test::kTidUsersSql);
        SetTid({{"TIDDBServer", server.Host()},
                {"TIDDBName", database},
                {"TIDDBUser", PgServer::kUser},
                {"TIDDBPassword", PgServer::kPassword},
                {"TIDDBDriver", server.OdbcDriver()}});
    }

    PgServer& server = PgServer::Get();
    std::string database = server.CreateDatabase("tid");
};

void Press(PageWindow& w, const char* button) {
    QTest::mouseClick(w.Named<TButton>(button)->Widget(), Qt::LeftButton);
}

TEST(TidPage, TestingSaysHowTheConnectionWentAndClosesIt) {
    TidFixture f;
    PageWindow w(f, kPage);
    EXPECT_EQ(w.Control<TDBEdit>("TIDDBPassword")->PasswordChar(), '*');
    EXPECT_EQ(w.Control<TDBEdit>("TIDDBServer")->PasswordChar(), '\0');

    f.dialogs.QueueAnswer(TMsgAnswer::Ok);
    Press(w, "TestTidConnection");
    EXPECT_EQ(f.LastMessage(), "Anslutningen lyckades");
    EXPECT_FALSE(f.dm->VismaTidConnection().Connected());

    // A database that is not there: the data module's error, wrapped, with the cause.
    f.SetTid({{"TIDDBServer", f.Missing()}});
    f.dialogs.QueueAnswer(TMsgAnswer::Ok);
    Press(w, "TestTidConnection");
    EXPECT_EQ(f.LastMessage().rfind("Ett fel uppstod: Kunde inte ansluta till Visma Tid databas: ", 0), 0u)
        << f.LastMessage();
    EXPECT_GT(f.LastMessage().size(),
              std::string("Ett fel uppstod: Kunde inte ansluta till Visma Tid databas: ").size());
    EXPECT_EQ(f.LastMessage().find("hemligt"), std::string::npos);
    EXPECT_FALSE(f.dm->VismaTidConnection().Connected());
}

TEST(TidPage, FetchingTheDatabasesListsEachNameOnceAndClosesTheConnection) {
    TidFixture f;
    PageWindow w(f, kPage);
    auto* combo = w.Named<TDBComboBox>("DBComboBox1");
    for (int press = 0; press < 2; ++press) {
        Press(w, "FetchDBList");
        ASSERT_EQ(combo->Items()->Count(), 3) << "press " << press;
        EXPECT_EQ(combo->Items()->Strings(0), "master");
        EXPECT_EQ(combo->Items()->Strings(1), "TID");
        EXPECT_EQ(combo->Items()->Strings(2), "TIDTEST");
        EXPECT_FALSE(f.dm->VismaTidConnection().Connected());
        EXPECT_NE(f.dm->VismaTidConnection().ConnectionString().find("Initial Catalog=;"), std::string::npos)
            << "the server alone: " << f.dm->VismaTidConnection().ConnectionString();
    }
    EXPECT_TRUE(f.dialogs.Requests().empty());
    EXPECT_EQ(f.Text("CDSTidPrefs", "TIDDBName"), "TID") << "the list does not change the choice";

    // A failure goes to the application's error box; the list stays as it was.
    f.SetTid({{"TIDDBServer", f.Missing()}});
    f.dialogs.QueueAnswer(TMsgAnswer::Ok);
    Press(w, "FetchDBList");
    ASSERT_EQ(f.dialogs.Requests().size(), 1u);
    EXPECT_EQ(f.dialogs.Requests()[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(f.LastMessage().rfind("Kunde inte ansluta till Visma Tid databas: ", 0), 0u) << f.LastMessage();
    EXPECT_EQ(combo->Items()->Count(), 3);
    EXPECT_FALSE(f.dm->VismaTidConnection().Connected());
}

TEST(TidPage, FetchingTheUsersReadsTheNamedDatabaseAndKeepsTheListOpen) {
    TidFixture f;
    f.SetTid({{"TIDDefaultUserId", "42"}});
    PageWindow w(f, kPage);
    auto* users = w.Named<TDBLookupComboX>("DBLookupComboX1");
    EXPECT_EQ(users->Text(), "") << "no list before Hämta";

    Press(w, "FetchAlternatives");
    EXPECT_TRUE(f.dialogs.Requests().empty());
    EXPECT_TRUE(f.dm->VismaTidConnection().Connected()) << "open until the window's caller closes it";
    EXPECT_NE(f.dm->VismaTidConnection().ConnectionString().find("Initial Catalog=TID;"), std::string::npos)
        << "the database the settings name: " << f.dm->VismaTidConnection().ConnectionString();
    EXPECT_EQ(f.dm->TIDUsers().RecordCount(), 2);
    EXPECT_EQ(users->Text(), "AK") << "the stored user shows by its signature";
    users->LookupList().ChooseKeyValue(Variant(int32_t{7}));
    EXPECT_EQ(f.Text("CDSTidPrefs", "TIDDefaultUserId"), "7");
    EXPECT_EQ(users->Text(), "BE");

    // A database without the users: the connection is closed and the cause shown.
    const std::string empty = f.folders.dir.Write("tid/tom.sqlite", "");
    f.SetTid({{"TIDDBServer", empty}});
    f.dialogs.QueueAnswer(TMsgAnswer::Ok);
    Press(w, "FetchAlternatives");
    EXPECT_EQ(f.LastMessage().rfind("Ett fel uppstod: ", 0), 0u);
    EXPECT_NE(f.LastMessage().find("ProgramUser"), std::string::npos) << f.LastMessage();
    EXPECT_FALSE(f.dm->VismaTidConnection().Connected());
}

struct TestCase {
    const char* name;
    std::vector<std::pair<const char*, std::string>> settings;
    std::string message;  // what the box begins with
    const char* cause;    // and holds after that
};

TEST(TidPageOnAServer, TestingSaysHowTheConnectionWentWithTheDriversReason) {
    TidServerFixture f;
    PageWindow w(f, kPage);
    // The driver's and the system's reasons as they read under the C locale, whatever the
    // operator's language (the server's own are in English: it runs under C). Set after the
    // toolkit started, which sets the whole process to the environment's locale.
    const test::ScopedLocale englishReasons(LC_MESSAGES, "C");
    const std::string failed = "Ett fel uppstod: Kunde inte ansluta till Visma Tid databas: ";
    test::TempDir nowhere;
    const TestCase cases[] = {
        {"the database the settings name", {}, "Anslutningen lyckades", ""},
        {"a wrong password",
         {{"TIDDBPassword", "fel-lösen"}},
         failed,
         "password authentication failed for user \"tollvane\""},
        {"a server that is down", {{"TIDDBServer", nowhere.Root()}}, failed, "No such file or directory"},
        {"a database the server lacks",
         {{"TIDDBName", "saknas"}},
         failed,
         "database \"saknas\" does not exist"},
        {"no user",
         {{"TIDDBUser", ""}},
         failed + "Windows-inloggning (tomt användarnamn)",
         "fyll i Användarnamn"},
    };
    for (const auto& c : cases) {
        f.SetTid({{"TIDDBServer", f.server.Host()},
                  {"TIDDBName", f.database},
                  {"TIDDBUser", PgServer::kUser},
                  {"TIDDBPassword", PgServer::kPassword}});
        for (const auto& [field, value] : c.settings) f.SetTid({{field, value}});
        f.dialogs.QueueAnswer(TMsgAnswer::Ok);
        Press(w, "TestTidConnection");
        const std::string message = f.LastMessage();
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.name << ": " << message;
        EXPECT_NE(message.find(c.cause, c.message.size()), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(message.find("fel-lösen"), std::string::npos) << c.name;
        EXPECT_EQ(message.find(PgServer::kPassword), std::string::npos) << c.name;
        EXPECT_FALSE(f.dm->VismaTidConnection().Connected()) << c.name;
    }
}

// The catalogue "master..sysdatabases" and the joining of names with "+" belong to the
// time-reporting server's dialect: another server refuses them, and the operator reads why.
TEST(TidPageOnAServer, TheListsOfTheOtherDialectFailWithTheServersMessage) {
    TidServerFixture f;
    PageWindow w(f, kPage);
    auto* combo = w.Named<TDBComboBox>("DBComboBox1");
    f.dialogs.QueueAnswer(TMsgAnswer::Ok);
    Press(w, "FetchDBList");
    ASSERT_EQ(f.dialogs.Requests().size(), 1u);
    EXPECT_EQ(f.dialogs.Requests()[0].Icon, TMsgIcon::Error);
    EXPECT_NE(f.LastMessage().find("syntax error at or near \"..\""), std::string::npos) << f.LastMessage();
    EXPECT_EQ(combo->Items()->Count(), 0);
    EXPECT_FALSE(f.dm->VismaTidConnection().Connected());

    f.dialogs.QueueAnswer(TMsgAnswer::Ok);
    Press(w, "FetchAlternatives");
    ASSERT_EQ(f.dialogs.Requests().size(), 2u);
    EXPECT_EQ(f.LastMessage().rfind("Ett fel uppstod: ", 0), 0u) << f.LastMessage();
    EXPECT_NE(f.LastMessage().find("operator does not exist: text + unknown"), std::string::npos)
        << f.LastMessage();
    EXPECT_FALSE(f.dm->VismaTidConnection().Connected());
}

}  // namespace
}  // namespace tv
