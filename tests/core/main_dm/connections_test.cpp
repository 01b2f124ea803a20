// The company connection, the kit datasets and the two database connections of the central data
// module, against companies made by the kit's tool, and a time-reporting database on the test
// program's own PostgreSQL server.

#include <gtest/gtest.h>

#include "tests/core/main_dm/main_dm_fixture.h"
#include "tests/support/pg_server.h"

namespace tv {
namespace {

// Each test uses the fixture's module dm, the captured log, the recorded window events
// (keep-alives and level:text lines), the folders tree and Set, which writes fields of a settings
// section.
class Connections : public ::testing::Test, public test::MainDMFixture {};

TEST_F(Connections, ConnectSpcsOpensTheCompanyOfTheSettingsOrSaysWhy) {
    // Points SPCSPathSRC at a folder that is not there. connectSPCS must throw, naming the folder,
    // the setting, its section and the settings file.
    Set("InstallningarCDS", {{"SPCSPathSRC", Root("no such company")}});
    try {
        dm->connectSPCS();
        ADD_FAILURE() << "connected to a missing folder";
    } catch (const Exception& e) {
        // The Part's text, then what to mend: the folder, the setting and the settings file.
        EXPECT_EQ(std::string(e.what()),
                  "Kunde inte ansluta till SPCS: Sökvägen till SPCS är felaktig: företagsmappen " +
                      Root("no such company") +
                      " finns inte (inställningen SPCSPathSRC i avsnittet [general] i " +
                      dm->getSettingsFile() + ")");
    }
    const std::string company = MakeDemoCompany("demo");
    // A real company made by the kit's tool. The username reaches the kit connection, yet the
    // password must never reach the log.
    Set("InstallningarCDS",
        {{"SPCSPathSRC", company}, {"CompanyUsername", "kalle"}, {"CompanyPassword", "hemligt"}});
    dm->connectSPCS();
    EXPECT_TRUE(dm->AdkDBSRC().Connected());
    EXPECT_EQ(dm->AdkDBSRC().Username, "kalle");
    // Another company folder in the settings closes the company.
    Set("InstallningarCDS", {{"SPCSPathSRC", Root()}});
    // Only Set is called here; no disconnect is made, yet the connection is closed.
    EXPECT_FALSE(dm->AdkDBSRC().Connected());
    EXPECT_EQ(log.Text().find("hemligt"), std::string::npos);
}

TEST_F(Connections, OpenAdkOpensTheTablesTheCompanyOffers) {
    Set("InstallningarCDS", {{"SPCSPathSRC", MakeDemoCompany("demo")}});
    dm->connectSPCS();
    // Keep-alives are counted from here, so only those sent during openADK count.
    const int keepAlives = events.keepAlives;
    dm->openADK();
    // The window answers between two tables opened (22 tables: each reads the company's catalogue).
    EXPECT_GE(events.keepAlives - keepAlives, 22);
    // Every table openADK opens. AdkKunderTmp is not among them and stays closed.
    for (const char* name : {"AdkKunder",        "ADKLeverantorer",
                             "AdkOrder",         "AdkOffert",
                             "ADKLevFakturor",   "ADKBest",
                             "ADKFakturor",      "AdkPrm",
                             "AdkAvtal",         "AdkArtikelKontering",
                             "ADKKontakter",     "ADKArtiklar",
                             "AdkInkPris",       "ADKKundinbetalningar",
                             "AdkPrislistor",    "AdkForsaljningspriser",
                             "AdkPaketArtiklar", "ADKKolli",
                             "ADKManuellIn",     "AdkManuellUt",
                             "AdkInkFs",         "ADKProjekt",
                             "AdkOrderRader",    "ADKBestRader"})
        EXPECT_TRUE(dm->AdkDataSet(name).Active()) << name;
    EXPECT_FALSE(dm->AdkDataSet("AdkKunderTmp").Active());
    EXPECT_EQ(dm->AdkDataSet("AdkPrm").RecordCount(), 1);  // read whole on open
    // No event line means no table failed to open.
    EXPECT_TRUE(events.lines.empty());

    // The selection timer's tick counts the orders read so far.
    dm->Timer1Timer();
    EXPECT_TRUE(events.lines.empty());  // the selection is not open
    TAdkDataSet& selection = dm->AdkDataSet("AdkOrderUrval");
    // The selection is opened by hand and read whole so the tick's count has a known value. The
    // tick reports it at level 8.
    ASSERT_TRUE(selection.MakeOpen());
    selection.FetchAllNow(false);
    dm->Timer1Timer();
    EXPECT_EQ(events.lines, std::vector<std::string>{"8:Hämtat: " + std::to_string(selection.RecordCount())});
    EXPECT_GT(selection.RecordCount(), 0);

    // closeADK closes the kit tables, checked on the first listed and on one from the middle.
    dm->closeADK();
    EXPECT_FALSE(dm->AdkDataSet("AdkKunder").Active());
    EXPECT_FALSE(dm->AdkDataSet("AdkInkPris").Active());
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

// A kit fault makes every sort-order call from the n-th on throw.
std::string FailSortOrdersFrom(int n) {
    // skip is n - 1. With n = 6 the first five AdkSetSortOrder calls succeed and the sixth is the
    // first to throw.
    return "INSERT INTO kit_faults(function, code, message, skip, times) VALUES('AdkSetSortOrder', 0, "
           "'kit fault', " +
           std::to_string(n - 1) + ", -1);\n";
}

TEST_F(Connections, OpenAdkReportsAFailedTableAtItsLevelAndGoesOnAfterTheFirstFive) {
    // The first five tables open. Each later table that needs a sort order fails and is reported
    // at level 8 by its display name, and openADK carries on rather than throwing.
    Set("InstallningarCDS", {{"SPCSPathSRC", MakeDemoCompany("demo", FailSortOrdersFrom(6))}});
    dm->connectSPCS();
    dm->openADK();
    // Every table from the sixth on fails but the company settings, which need no sort order.
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"8:Beställningar", "8:Fakturor", "8:Avtal", "8:Artikelkontering",
                                        "8:ADKKontakter", "8:Artiklar", "8:Inköpspriser",
                                        "8:Kundinbetalningar", "8:Prislistor", "8:Försäljningspriser",
                                        "8:Paketartiklar", "8:Kolli", "8:Manuellinleverans",
                                        "8:Manuellutleverans", "8:Inkommandeföljesedel", "8:Projekt"}));
    // ADKLevFakturor, fifth in the list, still opens.
    EXPECT_TRUE(dm->AdkDataSet("ADKLevFakturor").Active());
    EXPECT_TRUE(dm->AdkDataSet("AdkPrm").Active());
    EXPECT_FALSE(dm->AdkDataSet("ADKBest").Active());  // a table that failed is not left half open
    // The failure is also logged at debug level with the display name, the dataset name and the
    // kit's message.
    EXPECT_NE(log.Text().find("DEBUG Beställningar: Exception: ADKBest: Error occured in AdkSetSortOrder"),
              std::string::npos)
        << log.Text();
}

TEST_F(Connections, OpenAdkRaisesAFailureOfTheFirstFive) {
    // The very first sort order fails. Kunder's failure is reported at level 2 and raised, and
    // openADK stops before the second table.
    Set("InstallningarCDS", {{"SPCSPathSRC", MakeDemoCompany("demo", FailSortOrdersFrom(1))}});
    dm->connectSPCS();
    EXPECT_THROW(dm->openADK(), Exception);
    EXPECT_EQ(events.lines, std::vector<std::string>{"2:Kunder"});
    EXPECT_FALSE(dm->AdkDataSet("ADKLeverantorer").Active());
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

TEST_F(Connections, ATableTheCompanysProgramLacksStaysClosedWithoutAReport) {
    const std::string company = folders.dir.Path("small");
    // The company made with variant 2 lacks offers and ADKBest. A missing table stays closed
    // without an event line, and the tables after it still open.
    ASSERT_EQ(test::RunAdkctl({"create", company, "--variant", "2"}, folders.dir.Path("adkctl.log")), 0);
    Set("InstallningarCDS", {{"SPCSPathSRC", company}});
    dm->connectSPCS();
    dm->openADK();  // offers are fourth and would be raised again
    EXPECT_FALSE(dm->AdkDataSet("AdkOffert").Active());
    EXPECT_FALSE(dm->AdkDataSet("ADKBest").Active());
    EXPECT_TRUE(dm->AdkDataSet("ADKLeverantorer").Active());
    EXPECT_TRUE(dm->AdkDataSet("ADKLevFakturor").Active());
    EXPECT_TRUE(events.lines.empty());
}

// Collects the names of the module's components that are kit datasets, in component order; the
// dynamic_cast skips every other component.
std::vector<std::string> MadeKitDataSets(const TMainDM& dm) {
    std::vector<std::string> names;
    for (int i = 0; i < dm.ComponentCount(); ++i)
        if (auto* dataSet = dynamic_cast<TAdkDataSet*>(dm.Components(i))) names.push_back(dataSet->Name());
    return names;
}

// The kit datasets are made as a job first asks for them (a rows dataset with its head, in the
// order the module lists them); closing and the selection timer make none. The module goes with
// those made, open or not, and the company keeps what they wrote.
TEST_F(Connections, KitDataSetsAreMadeWhenAskedForAndGoWithTheModule) {
    const std::string company = MakeDemoCompany("demo");
    Set("InstallningarCDS", {{"SPCSPathSRC", company}});
    dm->connectSPCS();
    // Neither closeADK nor the timer tick may make a dataset, so the list is still empty.
    dm->closeADK();
    dm->Timer1Timer();
    EXPECT_EQ(MadeKitDataSets(*dm), std::vector<std::string>{});
    // Asking for the rows makes their head too. AdkOrder is listed before AdkOrderRader, and the
    // head's ChildTable is the rows dataset.
    TAdkDataSet& rows = dm->AdkDataSet("AdkOrderRader");
    TAdkDataSet& orders = dm->AdkDataSet("AdkOrder");
    EXPECT_EQ(orders.ChildTable(), &rows);
    dm->AdkDataSet("AdkKunder");
    EXPECT_EQ(MadeKitDataSets(*dm), (std::vector<std::string>{"AdkOrder", "AdkOrderRader", "AdkKunder"}));
    ASSERT_TRUE(orders.MakeOpen());
    ASSERT_TRUE(orders.AdkNavFirst(true));
    // Keeps the first order's number, to find the same order after the module is rebuilt.
    const std::string number = orders.FieldByAdkIndex(0).AsString();
    EXPECT_GT(rows.RecordCount(), 0);
    // Field 28 of the order is changed and posted. The module is then destroyed with its datasets
    // still made.
    orders.Edit();
    orders.FieldByAdkIndex(28).SetAsString("PO-78");
    orders.Post();
    dm.reset();

    // A second module on the same company is set up here by hand (kit path, empty arguments,
    // settings loaded). It reads the order back to show the company kept the write.
    dm = std::make_unique<TMainDM>(events, nullptr, false);
    dm->AdkDBSRC().AdkPath = test::FolderOf(TV_KIT);
    dm->AdkDBSRC().SetArguments({});
    dm->loadSettings();
    Set("InstallningarCDS", {{"SPCSPathSRC", company}});
    dm->connectSPCS();
    TAdkDataSet& again = dm->AdkDataSet("AdkOrder");
    ASSERT_TRUE(again.MakeOpen());
    ASSERT_TRUE(again.AdkNavFirst(true));
    EXPECT_EQ(again.FieldByAdkIndex(0).AsString(), number);
    EXPECT_EQ(again.FieldByAdkIndex(28).AsString(), "PO-78");
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(Connections, ConnectOdbcOpensTheCompanyDatabaseAndLogsNoPassword) {
    const std::string company = MakeDemoCompany("demo");
    Set("InstallningarCDS", {{"SPCSPathSRC", company}});
    // connectODBC opens the company's own SQLite file. It logs the connection string with the
    // password masked as ***.
    dm->connectODBC();
    EXPECT_TRUE(dm->adminODBC().Connected());
    EXPECT_EQ(dm->adminODBC().DatabaseFile(), company + "/company.sqlite");
    EXPECT_NE(log.Text().find("DEBUG Provider=VFPOLEDB.1;Data Source=" + company + ";Password=***;"),
              std::string::npos)
        << log.Text();
    dm->disconnectODBC();
    EXPECT_FALSE(dm->adminODBC().Connected());
}

TEST_F(Connections, TheUserOfAnSqlCompanyFollowsTheAuthenticationMode) {
    const std::string company = folders.dir.Path("sqlco");
    // An Ftg.ini with a DataSource section marks the company as kept on a server, and IsSQLDb must
    // see that before the rows are tried.
    folders.dir.Write(
        "sqlco/Ftg.ini",
        "[DataSource]\r\nDBInstance=srv\\SQL\r\nDBName=F01\r\nDBUser=dbu\r\nDBPassword=dbpw\r\n");
    dm->AdkDBSRC().SetCompanyPath(company);
    ASSERT_TRUE(dm->AdkDBSRC().IsSQLDb());
    struct Row {
        const char* mode;
        const char* companyUser;
        const char* expected;  // in the logged connection string
    };
    // Each row gives an auth mode, a company user and a part of the logged string. Mode 0 with no
    // user falls back to Ftg.ini's DBUser, and mode 1 with no user and mode 3 use integrated
    // security. Mode 2 joins the database name and the user with an underscore, e.g. F01_kalle.
    constexpr Row kRows[] = {
        {"0", "kalle",
         "Password=***;Persist Security Info=False;User ID=kalle;Initial Catalog=F01;Data Source=srv\\SQL"},
        {"0", "", "User ID=dbu;"},  // the company's own user
        {"1", "kalle", "User ID=kalle;"},
        {"1", "", "Integrated Security=SSPI;"},  // no user: Windows authentication
        {"2", "kalle", "User ID=F01_kalle;"},
        {"3", "kalle",
         "Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=F01;Data Source=srv\\SQL"},
    };
    for (const auto& row : kRows) {
        Set("InstallningarCDS", {{"CompanySQLAuthMode", row.mode},
                                 {"CompanySQLUsername", row.companyUser},
                                 {"CompanySQLPassword", "pw1"}});
        // Only the log written during this row is searched, from this offset on.
        const size_t from = log.Text().size();
        try {
            // A server company is refused in every mode, with the server, the database and the
            // Ftg.ini it came from. The connection string is in the log though the connect failed.
            dm->connectODBC();
            ADD_FAILURE() << "opened a company kept on a server";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Företagets databas ligger på databasservern srv\\SQL (databas F01) enligt " + company +
                          "/Ftg.ini. Här kan bara företag vars databas ligger i "
                          "företagsmappen öppnas.");
        }
        EXPECT_FALSE(dm->adminODBC().Connected());
        const std::string logged = log.Text().substr(from);
        EXPECT_NE(logged.find(row.expected), std::string::npos) << row.mode << " " << row.companyUser << "\n"
                                                                << logged;
    }
    // Neither the settings password nor Ftg.ini's DBPassword appears in the log in any mode.
    EXPECT_EQ(log.Text().find("pw1"), std::string::npos);
    EXPECT_EQ(log.Text().find("dbpw"), std::string::npos);
}

TEST_F(Connections, VismaTidOpensWithTheSettingsPutIntoItsConnectionString) {
    const std::string tidFile = folders.dir.Write("tid/tid.sqlite", "");
    Set("CDSTidPrefs",
        {{"TIDDBServer", tidFile}, {"TIDDBName", "TID"}, {"TIDDBUser", "tu"}, {"TIDDBPassword", "tidpw"}});
    // With false, the settings are filled in: the server as Data Source, the name as catalog, and
    // the user and password.
    EXPECT_EQ(dm->TransformConnectionString(dm->VismaTidConnection().ConnectionString(), false),
              "Provider=SQLOLEDB.1;Password=tidpw;Persist Security Info=True;User ID=tu;Initial "
              "Catalog=TID;Data Source=" +
                  tidFile);
    // With true, the catalog is emptied and only the data source is set.
    EXPECT_EQ(dm->TransformConnectionString("Initial Catalog=TID;Data Source=x", true),
              "Initial Catalog=;Data Source=" + tidFile);
    // A local file named as the server opens as a file database.
    dm->connectVismaTid(false);
    EXPECT_TRUE(dm->VismaTidConnection().Connected());
    dm->disconnectVismaTid();

    // A database file that is not there.
    Set("CDSTidPrefs", {{"TIDDBServer", folders.dir.Path("tid/saknas.sqlite")}});
    // A file that is not there is refused, and the message quotes its path.
    try {
        dm->connectVismaTid(false);
        ADD_FAILURE() << "connected to a missing file";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Kunde inte ansluta till Visma Tid databas: Databasen \"" +
                                             folders.dir.Path("tid/saknas.sqlite") + "\" finns inte");
    }
}

// The database on a server, through the driver the settings name; a login the server refuses says
// why in the driver's words, without the password.
TEST_F(Connections, VismaTidOnAServerConnectsThroughTheDriverTheSettingsName) {
    // A database on the test program's PostgreSQL server, with one empty table to query.
    test::PgServer& server = test::PgServer::Get();
    const std::string database = server.CreateDatabase("tid");
    server.Psql(database, "create table ProgramUser (Signature text)");
    Set("CDSTidPrefs", {{"TIDDBServer", server.Host()},
                        {"TIDDBName", database},
                        {"TIDDBUser", test::PgServer::kUser},
                        {"TIDDBPassword", test::PgServer::kPassword},
                        {"TIDDBDriver", server.OdbcDriver()}});
    dm->connectVismaTid(false);
    ASSERT_TRUE(dm->VismaTidConnection().Connected());
    // Through a driver no database file is opened, so DatabaseFile is empty.
    EXPECT_EQ(dm->VismaTidConnection().DatabaseFile(), "");
    TADOQuery tables;
    tables.SetConnection(&dm->VismaTidConnection());
    tables.SQL().SetText("select count(*) from ProgramUser");
    tables.Open();
    // A count of 0 from the one table made shows the connection reached the named database.
    EXPECT_EQ(tables.Fields(0).AsInteger(), 0) << "the database the settings name";
    dm->connectVismaTid(false);  // open already: stays as it is
    dm->disconnectVismaTid();

    test::TempDir nowhere;
    // Each case changes some settings and names the driver text its error must carry. Changes stay
    // for the next case, so the third sets the server back while the wrong password remains.
    const std::pair<std::vector<std::pair<const char*, std::string>>, const char*> failures[] = {
        {{{"TIDDBPassword", "fel-lösen"}}, "password authentication failed for user \"tollvane\""},
        {{{"TIDDBServer", nowhere.Root()}}, "No such file or directory"},
        {{{"TIDDBServer", server.Host()}, {"TIDDBDriver", "Driver=Ingen sådan"}},
         "[unixODBC][Driver Manager]"},
    };
    for (const auto& [settings, cause] : failures) {
        for (const auto& [field, value] : settings) Set("CDSTidPrefs", {{field, value}});
        try {
            dm->connectVismaTid(false);
            ADD_FAILURE() << cause;
        } catch (const Exception& e) {
            const std::string message = e.what();
            // Every message starts with the module's prefix, carries the driver's cause and never
            // the wrong password.
            EXPECT_EQ(message.rfind("Kunde inte ansluta till Visma Tid databas: ", 0), 0u) << message;
            EXPECT_NE(message.find(cause), std::string::npos) << message;
            EXPECT_EQ(message.find("fel-lösen"), std::string::npos) << message;
        }
        // A failed connect leaves the connection closed.
        EXPECT_FALSE(dm->VismaTidConnection().Connected());
    }
}

}  // namespace
}  // namespace tv
