// The time-reporting customer import end to end: the demo company and a time-reporting database
// seeded by hand, the customers of a fixture file checked and imported into the company, then the
// time-reporting check and import as a job script calls them; the event lines, the company's
// customers and both tables of the time-reporting database afterwards, all written by hand.

#include <gtest/gtest.h>

#include "tests/import/contacts_projects_tid/import_steps.h"
#include "tests/import/contacts_projects_tid/tid_cases.h"

namespace tv {
namespace {

using test::Lines;
using namespace tid_cases;

class TidCustomerImport : public ::testing::Test {
protected:
    static std::vector<std::string> TidRows(test::TTidWorld& world, const char* columns, const char* table,
                                            const char* key) {
        try {
            return test::Dump(world.Tid(), columns, table, key);
        } catch (const std::exception&) {
            return {};  // the case dropped the table
        }
    }
};

TEST_F(TidCustomerImport, CopiesTheImportedCustomers) {
    for (const TidCase& c : kCases) {
        test::TTidWorld world("", c.tidSeed);
        test::RunSteps(world, c.prepare);
        world.Events().Clear();
        test::RunSteps(world, c.steps);
        EXPECT_EQ(world.Events().Take(), Lines(c.events.c_str())) << c.name;
        EXPECT_EQ(test::Dump(world.AdminODBC(), kCustomerColumns, "kund", "kundnr"), Lines(c.company))
            << c.name;
        EXPECT_EQ(TidRows(world, kTidCustomerColumns, "customer", "CustomerId"), Lines(c.tidCustomers))
            << c.name;
        EXPECT_EQ(TidRows(world, "LastId", "Id", "LastId"), Lines(c.lastId)) << c.name;
    }
}

struct FileCase {
    const char* name;
    const char* body;                  // the root's children
    std::vector<std::string> prepare;  // steps whose lines are not compared
    std::vector<std::string> steps;
    const char* events;
};

const FileCase kFileCases[] = {
    {"a customer without key fails the check; its next customer is checked",
     "<customers><atKunder/><atKunder key='1001'/></customers>",
     {"CheckCustomers"},
     {"TID_CheckCustomers"},
     R"(
+ Visma TID: Kontrollerar kunder
  count 2
  - Kund: [0]
  [2] Kund saknar nyckelattribut
  - Kund: [1]
TID_CheckCustomers false
)"},
    {"a customer never checked reaches the caller",
     "<customers><atKunder key=' c1 '/></customers>",
     {},
     {"TID_CheckCustomers"},
     R"(
+ Visma TID: Kontrollerar kunder
  count 1
  - Kund: [0]
TID_CheckCustomers raises: Nyckelvärdet har inte importerats till Visma: c1
)"},
    {"a file without customers",
     "<suppliers/>",
     {},
     kTidSteps,
     R"(
+ Visma TID: Kontrollerar kunder
TID_CheckCustomers true
step Visma Tid: Importerar kunder (4)
+ Visma Tid: Importerar kunder
  [1] Ingen kundtag i denna fil
TID_ImportCustomers true
)"},
    {"an empty customer container",
     "<customers/>",
     {},
     {"TID_ImportCustomers"},
     R"(
step Visma Tid: Importerar kunder (4)
+ Visma Tid: Importerar kunder
  [1] Visma Tid: Inga kunder att importera
TID_ImportCustomers true
)"},
};

TEST_F(TidCustomerImport, ChecksAndFramesOfTheFile) {
    test::TTidWorld world;
    for (const FileCase& c : kFileCases) {
        const std::string file = world.WriteFile("tid.xml", "<quorvel>" + std::string(c.body) + "</quorvel>");
        ASSERT_TRUE(world.Import().LoadXML(file));
        test::RunSteps(world, c.prepare);
        world.Events().Clear();
        test::RunSteps(world, c.steps);
        EXPECT_EQ(world.Events().Take(), Lines(c.events)) << c.name;
    }
}

TEST_F(TidCustomerImport, SwitchedOffTheCheckWarnsAndNothingIsCopied) {
    test::TTidWorld world;
    world.Set("CDSTidPrefs", "TIDActivated", "False");
    test::RunSteps(world, kCustomersImported);
    world.Events().Clear();
    test::RunSteps(world, kTidSteps);
    EXPECT_EQ(world.Events().Take(), Lines(R"(
[3] Tid import ej aktiverad
TID_CheckCustomers true
TID_ImportCustomers true
)"));
    EXPECT_EQ(test::Dump(world.Tid(), kTidCustomerColumns, "customer", "CustomerId"), Lines(kTidSeeded));
    EXPECT_EQ(test::Dump(world.Tid(), "LastId", "Id", "LastId"), Lines("100"));
}

}  // namespace
}  // namespace tv
