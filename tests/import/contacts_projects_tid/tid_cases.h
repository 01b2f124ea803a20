#pragma once
// The cases of the time-reporting customer import that run on both time-reporting databases, the
// embedded one and a server: the demo company, a time-reporting database seeded from "import/tid.sql"
// and the case's statements, the steps a job script runs, and, written by hand, the event lines,
// the company's customers and the time-reporting tables afterwards ("|" between columns).

#include <string>
#include <vector>

namespace tv::tid_cases {

inline constexpr const char* kCustomerColumns = "kundnr || '|' || ifnull(namn,'') || '|' || ifnull(orgnr,'')";
inline constexpr const char* kTidCustomerColumns =
    "CustomerId || '|' || ifnull(CustomerNo,'') || '|' || ifnull(CustomerName,'') || '|' || "
    "ifnull(OrganisationNo,'') || '|' || ifnull(ProgramUserId,'')";

// The customers file checked and imported into the company.
inline const std::vector<std::string> kCustomersImported = {"LoadXML tid/customers.xml", "CheckCustomers",
                                                            "ImportCustomers"};
inline const std::vector<std::string> kTidSteps = {"TID_CheckCustomers", "TID_ImportCustomers"};

// The company's customers after the customers file is imported.
inline constexpr const char* kCompanyAfterFile = R"(
1001|Åsa Öberg AB|556677-8899
1002|Bengt Berg|
1003|Cecilia Ek|
1004|Dalarö Bygg|556000-1111
1005|Ny kund tre|559999-0001
1006|Ny kund fyra|5599990002
1007|Utan organisationsnummer|
)";

// The check of the customers file, every customer registered.
inline const std::string kCheckPasses = R"(
+ Visma TID: Kontrollerar kunder
  count 6
  - Kund: [0]
  - Kund: [1]
  - Kund: [2]
  - Kund: [3]
  - Kund: [4]
  - Kund: [5]
TID_CheckCustomers true
)";

// The time-reporting customers as the fixture seeds them.
inline constexpr const char* kTidSeeded = R"(
7|1001|Gammalt namn|556677-8899|3
8|9001|Dalarö gammalt|5560001111 |3
9|9002|Blankt nummer|  |3
)";

struct TidCase {
    const char* name;
    const char* tidSeed;               // statements after the fixture's
    std::vector<std::string> prepare;  // steps whose lines are not compared
    std::vector<std::string> steps;    // then these
    std::string events;                // of the steps
    const char* company;               // the company's customers afterwards
    const char* tidCustomers;          // the time-reporting customers afterwards
    const char* lastId;                // and the "Id" table
    bool embeddedOnly = false;         // the events hold the embedded database's own message
};

inline const TidCase kCases[] = {
    {"organisation numbers with dashes match stored ones with or without dashes and only the name "
     "changes; new customers get consecutive ids; a customer without organisation number leaves the "
     "blank-numbered customer alone and is added",
     "", kCustomersImported, kTidSteps, kCheckPasses + R"(
step Visma Tid: Importerar kunder (4)
+ Visma Tid: Importerar kunder
  count 6
  - Kundnr/nyckel : 1001
  - Kundnr/nyckel : c2
  [1] Reserverade id: 101
  - Kundnr/nyckel : c3
  [1] Reserverade id: 102
  - Kundnr/nyckel : c4
  [1] Reserverade id: 103
  - Kundnr/nyckel : c5
TID_ImportCustomers true
)",
     kCompanyAfterFile,
     R"(
7|1001|Åsa Öberg AB|556677-8899|3
8|9001|Dalarö Bygg|5560001111 |3
9|9002|Blankt nummer|  |3
101|1005|Ny kund tre|5599990001|42
102|1006|Ny kund fyra|5599990002|42
103|1007|Utan organisationsnummer||42
)",
     "103"},

    {"a second run finds the customer without organisation number by its own number and renames it",
     "",
     {"LoadXML tid/customers.xml", "CheckCustomers", "ImportCustomers", "TID_ImportCustomers",
      "LoadXML tid/renamed.xml", "CheckCustomers", "ImportCustomers"},
     {"TID_ImportCustomers"},
     R"(
step Visma Tid: Importerar kunder (4)
+ Visma Tid: Importerar kunder
  count 1
  - Kundnr/nyckel : 1007
TID_ImportCustomers true
)",
     R"(
1001|Åsa Öberg AB|556677-8899
1002|Bengt Berg|
1003|Cecilia Ek|
1004|Dalarö Bygg|556000-1111
1005|Ny kund tre|559999-0001
1006|Ny kund fyra|5599990002
1007|Nytt namn utan nummer|
)",
     R"(
7|1001|Åsa Öberg AB|556677-8899|3
8|9001|Dalarö Bygg|5560001111 |3
9|9002|Blankt nummer|  |3
101|1005|Ny kund tre|5599990001|42
102|1006|Ny kund fyra|5599990002|42
103|1007|Nytt namn utan nummer||42
)",
     "103"},

    {"customers checked but not imported into the company: the check passes and the import stops at "
     "the first",
     "",
     {"LoadXML tid/customers.xml", "CheckCustomers"},
     kTidSteps,
     kCheckPasses + R"(
step Visma Tid: Importerar kunder (4)
+ Visma Tid: Importerar kunder
  count 6
  [2] Kunde inte hitta kundnr: 
TID_ImportCustomers false
)",
     R"(
1001|Åsa Öberg AB|
1002|Bengt Berg|
1003|Cecilia Ek|
)",
     kTidSeeded,
     "100"},

    {"without an id row the reservation is rolled back and the import ends; the names changed before stay",
     "DELETE FROM Id;",
     kCustomersImported,
     {"TID_ImportCustomers"},
     R"(
step Visma Tid: Importerar kunder (4)
+ Visma Tid: Importerar kunder
  count 6
  - Kundnr/nyckel : 1001
  - Kundnr/nyckel : c2
  [2] Performed rollbackRervering misslyckades. Inget ID:nr
TID_ImportCustomers false
)",
     kCompanyAfterFile,
     R"(
7|1001|Åsa Öberg AB|556677-8899|3
8|9001|Dalarö Bygg|5560001111 |3
9|9002|Blankt nummer|  |3
)",
     ""},

    {"a time-reporting database without customer table (the embedded database's message)",
     "DROP TABLE customer;",
     kCustomersImported,
     {"TID_ImportCustomers"},
     R"(
step Visma Tid: Importerar kunder (4)
+ Visma Tid: Importerar kunder
  count 6
  [2] TidKunder:: SQL Error: no such table: customer
TID_ImportCustomers false
)",
     kCompanyAfterFile,
     "",
     "100",
     true},
};

}  // namespace tv::tid_cases
