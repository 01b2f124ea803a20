// The time-reporting customer import against a time-reporting database on a real server (the test
// program's own PostgreSQL, reached through its ODBC driver as the settings name it): the cases of
// the embedded database (tid_cases.h) again, names with Swedish letters and with SQL in them bound
// as values, and failures of the server's; the event lines and the server's tables afterwards, as
// the server itself reads them.

#include <gtest/gtest.h>

#include "tests/import/contacts_projects_tid/import_steps.h"
#include "tests/import/contacts_projects_tid/tid_cases.h"
#include "tests/support/pg_server.h"

namespace tv {
namespace {

using test::Lines;
using test::PgServer;
using namespace tid_cases;

// The demo company, and a time-reporting database of its own on the server, seeded from the
// fixture "import/tid.sql" and the statements of `tidSeed`; switched on with the default user 42.
class TTidServerWorld : public test::TImportWorld {
public:
    explicit TTidServerWorld(const std::string& tidSeed = "", const std::string& companySeed = "")
        : TImportWorld({"kit/demo_company.sql"}, "", companySeed) {
        server_.Psql(database_, test::FixtureText("import/tid.sql") + tidSeed);
        Set("CDSTidPrefs", "TIDDBServer", server_.Host());
        Set("CDSTidPrefs", "TIDDBName", database_);
        Set("CDSTidPrefs", "TIDDBUser", PgServer::kUser);
        Set("CDSTidPrefs", "TIDDBPassword", PgServer::kPassword);
        Set("CDSTidPrefs", "TIDDBDriver", server_.OdbcDriver());
        Set("CDSTidPrefs", "TIDActivated", "True");
        Set("CDSTidPrefs", "TIDDefaultUserId", "42");
        Open();
        MainDM().connectVismaTid(false);
    }

    // The rows the server holds, "|" between columns.
    std::vector<std::string> Rows(const std::string& select) {
        return Lines(server_.Psql(database_, select).c_str());
    }

private:
    PgServer& server_ = PgServer::Get();
    std::string database_ = server_.CreateDatabase("tid");
};

constexpr const char* kCustomers =
    "select CustomerId, CustomerNo, CustomerName, OrganisationNo, ProgramUserId "
    "from customer order by CustomerId";
constexpr const char* kLastId = "select LastId from Id";

TEST(TidCustomerImportOnAServer, CopiesTheImportedCustomersAsOnTheEmbeddedDatabase) {
    for (const TidCase& c : kCases) {
        if (c.embeddedOnly) continue;
        TTidServerWorld world(c.tidSeed);
        test::RunSteps(world, c.prepare);
        world.Events().Clear();
        test::RunSteps(world, c.steps);
        EXPECT_EQ(world.Events().Take(), Lines(c.events.c_str())) << c.name;
        EXPECT_EQ(test::Dump(world.AdminODBC(), kCustomerColumns, "kund", "kundnr"), Lines(c.company))
            << c.name;
        EXPECT_EQ(world.Rows(kCustomers), Lines(c.tidCustomers)) << c.name;
        EXPECT_EQ(world.Rows(kLastId), Lines(c.lastId)) << c.name;
    }
}

TEST(TidCustomerImportOnAServer, NamesAndNumbersCarryingSqlAreStoredAsTheyStand) {
    TTidServerWorld world;
    const std::string file = world.WriteFile("hostile.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<quorvel><customers>
	<atKunder key="h1">
		<CUSTOMER_NAME>O'Brien'); delete from customer; --</CUSTOMER_NAME>
		<CUSTOMER_ORGANISATION_NUMBER>55' or '1'='1</CUSTOMER_ORGANISATION_NUMBER>
	</atKunder>
	<atKunder key="h2">
		<CUSTOMER_NAME>Ärlig &amp; Öppen :paramDashlessOrgnr ?</CUSTOMER_NAME>
		<CUSTOMER_ORGANISATION_NUMBER>556677-8899</CUSTOMER_ORGANISATION_NUMBER>
	</atKunder>
</customers></quorvel>)");
    ASSERT_TRUE(world.Import().LoadXML(file));
    test::RunSteps(world, {"CheckCustomers", "ImportCustomers", "TID_ImportCustomers"});
    EXPECT_EQ(world.Events().Lines.back(), "TID_ImportCustomers true");
    // h2 has 1001's organisation number and renames the customer that holds it.
    EXPECT_EQ(world.Rows(kCustomers), Lines(R"(
7|1001|Ärlig & Öppen :paramDashlessOrgnr ?|556677-8899|3
8|9001|Dalarö gammalt|5560001111 |3
9|9002|Blankt nummer|  |3
101|1004|O'Brien'); delete from customer; --|55' or '1'='1|42
)"));
}

struct FailureCase {
    const char* name;
    const char* tidSeed;
    const char* events;
    const char* customers;
    const char* lastId;
};

const FailureCase kFailures[] = {
    {"a time-reporting database without customer table", "DROP TABLE customer;", R"(
step Visma Tid: Importerar kunder (4)
+ Visma Tid: Importerar kunder
  count 6
  [2] TidKunder:: SQL Error: ERROR: relation "customer" does not exist; Error while executing the query
TID_ImportCustomers false
)",
     "", "100"},
    {"a new customer the server refuses: the reserved id stays used",
     "ALTER TABLE customer ADD CHECK (CustomerId < 102);",
     R"(
step Visma Tid: Importerar kunder (4)
+ Visma Tid: Importerar kunder
  count 6
  - Kundnr/nyckel : 1001
  - Kundnr/nyckel : c2
  [1] Reserverade id: 101
  - Kundnr/nyckel : c3
  [1] Reserverade id: 102
  [2] ERROR: new row for relation "customer" violates check constraint "customer_customerid_check" DETAIL: Failing row contains (102, 1006, Ny kund fyra, 5599990002, 42).; Error while executing the query
TID_ImportCustomers false
)",
     R"(
7|1001|Åsa Öberg AB|556677-8899|3
8|9001|Dalarö Bygg|5560001111 |3
9|9002|Blankt nummer|  |3
101|1005|Ny kund tre|5599990001|42
)",
     "102"},
};

TEST(TidCustomerImportOnAServer, AFailureOnTheServerEndsTheImportWithTheServersMessage) {
    for (const FailureCase& c : kFailures) {
        TTidServerWorld world(c.tidSeed);
        test::RunSteps(world, kCustomersImported);
        world.Events().Clear();
        test::RunSteps(world, {"TID_ImportCustomers"});
        EXPECT_EQ(world.Events().Take(), Lines(c.events)) << c.name;
        const auto rows = [&world](const char* select) {
            try {
                return world.Rows(select);
            } catch (const std::exception&) {
                return std::vector<std::string>{};  // the case dropped the table
            }
        };
        EXPECT_EQ(rows(kCustomers), Lines(c.customers)) << c.name;
        EXPECT_EQ(rows(kLastId), Lines(c.lastId)) << c.name;
    }
}

}  // namespace
}  // namespace tv
