// What the customer and supplier imports write back into the loaded document, and how they end on
// items they cannot take.

#include <gtest/gtest.h>

#include "tests/import/check_pass/check_support.h"

namespace tv {
namespace {

using test::Lines;

// Each test gets its own world on the demo company, opened in the constructor. Within one test
// every Import call shares that world, so numbers run on from case to case.
class RegisterItems : public ::testing::Test {
protected:
    RegisterItems() : world_({"kit/demo_company.sql"}) { world_.Open(); }

    // Loads a file of these root children, runs the check and the import, and answers the import's
    // event lines with its result.
    std::vector<std::string> Import(const std::string& body, bool suppliers, bool check = true) {
        // The body is wrapped in a quorvel root and written to items.xml before loading. A failed
        // load is recorded as a failure without stopping the case.
        EXPECT_TRUE(
            world_.Import().LoadXML(world_.WriteFile("items.xml", "<quorvel>" + body + "</quorvel>")));
        // With check false no keys are registered. That is how the cases for an unregistered
        // customer or supplier are built.
        if (check) test::RunChecks(world_, {suppliers ? "CheckSuppliers" : "CheckCustomers"});
        // Clearing here keeps the check's lines out of the answer.
        world_.Events().Clear();
        const bool result = suppliers ? world_.Import().ImportSuppliers() : world_.Import().ImportCustomers();
        // The result is appended as the last line, so one comparison covers both lines and result.
        world_.Events().Lines.push_back(result ? "true" : "false");
        return world_.Events().Take();
    }
    // Reads a child of the named container in the file loaded last, which is the document the
    // import wrote back into.
    const TXMLNode& Item(const char* container, size_t position) {
        return *world_.Import().XMLDocument1.DocumentElement()->FindNode(container)->ChildNode(position);
    }

    test::TImportWorld world_;
};

// Customers and then suppliers in one world. The second LoadXML replaces the document, so the
// later Item calls read the supplier file.
TEST_F(RegisterItems, TheNumbersGoIntoTheLoadedDocumentAndAChangedCustomerLosesItsNumberElement) {
    ASSERT_TRUE(world_.Import().LoadXML(test::FixturePath("import/registers/new_and_changed.xml")));
    ASSERT_TRUE(world_.Import().CheckCustomers());
    ASSERT_TRUE(world_.Import().ImportCustomers());
    const TXMLNode& created = Item("customers", 1);
    EXPECT_EQ(created.Attribute("visma_customer_number"), "1004");
    EXPECT_NE(created.FindNode("CUSTOMER_NAME"), nullptr);
    const TXMLNode& changed = Item("customers", 2);
    EXPECT_EQ(changed.Attribute("visma_customer_number"), "1002");
    // The changed customer kept its number 1002 but lost its CUSTOMER_NUMBER element, while the
    // created one keeps CUSTOMER_NAME.
    EXPECT_EQ(changed.FindNode("CUSTOMER_NUMBER"), nullptr);
    EXPECT_EQ(changed.Attribute("key"), " 1002 ");  // the key stays as the file wrote it

    ASSERT_TRUE(world_.Import().LoadXML(test::FixturePath("import/registers/suppliers.xml")));
    ASSERT_TRUE(world_.Import().CheckSuppliers());
    ASSERT_TRUE(world_.Import().ImportSuppliers());
    EXPECT_EQ(Item("suppliers", 0).Attribute("visma_supplier_number"), "1");
    EXPECT_EQ(Item("suppliers", 2).Attribute("visma_supplier_number"), "L10");
    EXPECT_NE(Item("suppliers", 2).FindNode("SUPPLIER_NUMBER"), nullptr);  // a supplier's elements all stay
    EXPECT_FALSE(Item("suppliers", 3).HasAttribute("visma_supplier_number"));  // noedit: nothing written
}

struct ItemCase {
    const char* name;
    bool suppliers;
    bool check;  // the check runs first
    const char* body;
    const char* events;
};

// Because the cases share one world, the customers written take 1004, 1005 and 1006 in turn, and
// the blank-keyed supplier is written as number 1. A container holding only a comment still counts
// one child and succeeds, while a childless one is reported as having nothing to import. In the
// noedit case L10 is found without a line, s9 ends the import, and s10 is never reached.
const ItemCase kItemCases[] = {
    {"a file without customers", false, true, "<suppliers/>", R"(
step Importerar kunder (4)
+ Importerar kunder
  [1] Ingen kundtag i denna fil
true
)"},
    {"an empty customer container", false, true, "<customers><!-- inga --></customers>", R"(
step Importerar kunder (4)
+ Importerar kunder
  count 1
true
)"},
    {"no customer container children at all", false, true, "<customers/>", R"(
step Importerar kunder (4)
+ Importerar kunder
  [1] Inga kunder att importera
true
)"},
    {"a customer without key", false, true, "<customers><atKunder key='c1'/><atKunder/></customers>", R"(
step Importerar kunder (4)
+ Importerar kunder
  count 2
  - Kund/nyckel : c1
  [8] Lägger till 
  [4] VISMA Kundnr [1004]
  [2] Fanns ingen nyckel på denna kund, omöjligt scenario om ingen modifierat trädet
false
)"},
    {"a customer key of blanks", false, true, "<customers><atKunder key='  '/></customers>", R"(
step Importerar kunder (4)
+ Importerar kunder
  count 1
  [2] Nyckeln för kunden är tom!
false
)"},
    {"a customer the check did not register", false, false, "<customers><atKunder key='c1'/></customers>", R"(
step Importerar kunder (4)
+ Importerar kunder
  count 1
  [2] Kunde inte hitta kund med nyckel [c1]bland registrerade nycklar
false
)"},
    {"text among the customers", false, true, "<customers><atKunder key='1001'/>text</customers>", R"(
step Importerar kunder (4)
+ Importerar kunder
  count 2
  - Kund/nyckel : 1001
  [4] VISMA Kundnr [1001]
  [2] Felaktigt XML format saknar kundinformation
false
)"},
    {"text the company cannot hold is stored as it can and reported", false, true,
     "<customers><atKunder key='c1'><CUSTOMER_NAME>Иван AB</CUSTOMER_NAME><CUSTOMER_CITY>Åre</CUSTOMER_CITY>"
     "</atKunder></customers>",
     R"(
step Importerar kunder (4)
+ Importerar kunder
  count 1
  - Kund/nyckel : c1
  [8] Lägger till 
  [3] Kund/nyckel : c1, CUSTOMER_NAME: tecken som Visma inte kan lagra sparas som "?" ("???? AB")
  [4] VISMA Kundnr [1005]
true
)"},
    {"a name longer than its field keeps its first 50 characters and is said so", false, true,
     "<customers><atKunder key='c1'><CUSTOMER_NAME>Aktiebolaget Åkesson, Öberg &amp; Söner i Skellefteå "
     "med filialer</CUSTOMER_NAME></atKunder></customers>",
     R"(
step Importerar kunder (4)
+ Importerar kunder
  count 1
  - Kund/nyckel : c1
  [8] Lägger till 
  [3] Kund/nyckel : c1, CUSTOMER_NAME: texten är längre än fältet NAMN rymmer (50 tecken) och sparas som "Aktiebolaget Åkesson, Öberg & Söner i Skellefteå m"
  [4] VISMA Kundnr [1006]
true
)"},
    {"a file without suppliers", true, true, "<customers/>", R"(
step Importerar leverantörer (4)
+ Importerar leverantörer
  [1] Ingen leverantör i denna fil
true
)"},
    {"no supplier container children", true, true, "<suppliers/>", R"(
step Importerar leverantörer (4)
+ Importerar leverantörer
  [1] Inga leverantörer att importera
true
)"},
    {"a supplier without key", true, true, "<suppliers><atLeverantorer/></suppliers>", R"(
step Importerar leverantörer (4)
+ Importerar leverantörer
  count 1
  [2] Fanns ingen nyckel på denna leverantör, omöjligt scenario om ingen modifierat trädet
false
)"},
    {"a supplier the check did not register", true, false,
     "<suppliers><atLeverantorer key='s1'/></suppliers>",
     R"(
step Importerar leverantörer (4)
+ Importerar leverantörer
  count 1
  [2] Kunde inte hitta leverantör med nyckel [s1]bland registrerade nycklar
false
)"},
    {"noedit and not found", true, true,
     "<suppliers><atLeverantorer key='L10' option='noedit'/><atLeverantorer key='s9' option='noedit'/>"
     "<atLeverantorer key='s10'/></suppliers>",
     R"(
step Importerar leverantörer (4)
+ Importerar leverantörer
  count 3
  - Leverantör : L10
  - Leverantör : s9
  [2] No supplier found and noedit
false
)"},
    {"a supplier key of blanks is never searched: a new supplier", true, true,
     "<suppliers><atLeverantorer key=' '><SUPPLIER_NAME>Utan "
     "nyckel</SUPPLIER_NAME></atLeverantorer></suppliers>",
     R"(
step Importerar leverantörer (4)
+ Importerar leverantörer
  count 1
  - Leverantör : 
  [8] Lägger till 
  [4] VISMA Levnr [1]
true
)"},
};

// Each comparison carries the case name, and a mismatch does not stop later cases, though they
// still see what earlier ones wrote.
TEST_F(RegisterItems, ItemsTheImportCannotTake) {
    for (const ItemCase& c : kItemCases)
        EXPECT_EQ(Import(c.body, c.suppliers, c.check), Lines(c.events)) << c.name;
}

}  // namespace
}  // namespace tv
