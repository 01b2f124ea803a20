/*
 * Tests the register exports end to end through the TExportWorld harness. Each test sets export
 * preferences, runs an export through the facade, then checks which files reached the unprocessed
 * folder, their bytes against golden fixtures, the event lines with their nesting, and the state
 * left on the main data module's datasets and document. The fixture takes extra SQL for the
 * company seed, and derived fixtures use it to add or delete rows before the world opens. Cases
 * cover customers, suppliers, contacts and the chart of accounts, one file or one file per record,
 * empty and SQL selections, missing keys and values the document refuses.
 */
#include "export/register_export.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "export/selections.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "tests/export/company_database.h"
#include "tests/export/export_world.h"
#include "tests/support/captured_log.h"

namespace tv {
namespace {

using test::List;

class RegisterExportTest : public ::testing::Test {
protected:
    // The extra seed goes to the world at construction, so a derived fixture's rows are there when
    // SetUp opens it.
    explicit RegisterExportTest(const std::string& extraSeed = "") : world_(extraSeed) {}
    void SetUp() override { world_.Open(); }
    test::TExportWorld world_;
};

TEST_F(RegisterExportTest, CustomersInOneFileWithTheCompanyInformation) {
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "kunder.xml");
    world_.Set("CDSExportCustomersPrefs", "INCLUDES_FTG_INFO", "1");
    // The padded key " 1002 " still finds customer 1002.
    world_.Facade().ExportCustomersFromList(List({"1001", " 1002 "}).get());
    EXPECT_EQ(world_.Written(), std::vector<std::string>{"kunder.xml"});
    EXPECT_EQ(world_.ReadWritten("kunder.xml"), test::FixtureBytes("customers_with_company.xml"));
    const std::string file = world_.Unprocessed() + "kunder.xml";
    // "item+" opens a nested level whose lines are indented below it; the numbered lines carry a
    // level, 1 for progress and file writes, 2 for the errors in later tests.
    EXPECT_EQ(world_.Events().Lines, (std::vector<std::string>{
                                         "item+ Exporterar kunder",
                                         "  item Använder egendefinerat urval",
                                         "  count 2",
                                         "  1 Exporterar kunder 2",
                                         "  1 Skriver fil : [" + file + "] @" + file,
                                     }));
    // Depth 0 and an inactive document show the export closed everything it opened.
    EXPECT_EQ(world_.Events().Depth(), 0);
    EXPECT_FALSE(world_.MainDM().XMLDocument1().Active());
    // Each customer's own price-list code is collected for the price-list include.
    TDataSet& codes = world_.Export().Selections().CDSPrislistUrval();
    EXPECT_EQ(codes.RecordCount(), 2);
    codes.First();
    EXPECT_EQ(codes.Fields(0).AsString(), "Customer:1001");
}

TEST_F(RegisterExportTest, CustomersOneFilePerRecord) {
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TYPE", "1");
    // With type 1 each record gets its own file, $kundnr replaced by the key: 1001 gives
    // kund_1001.xml.
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "kund_$kundnr.xml");
    world_.Facade().ExportCustomersFromList(List({"1001", "1002"}).get());
    EXPECT_EQ(world_.Written(), (std::vector<std::string>{"kund_1001.xml", "kund_1002.xml"}));
    // A per-record file without company information matches the single-customer document from the
    // record-node tests.
    EXPECT_EQ(world_.ReadWritten("kund_1001.xml"), test::FixtureBytes("single_customer.xml"));
    EXPECT_EQ(world_.ReadWritten("kund_1002.xml"), test::FixtureBytes("customer_1002.xml"));
}

TEST_F(RegisterExportTest, AnEmptyCustomerSelectionWritesASkeletonInOneFileAndNothingPerRecord) {
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "kunder.xml");
    world_.Set("CDSExportCustomersPrefs", "SELECTION_TYPE", "SQL");
    world_.Set("CDSExportCustomersPrefs", "SELECTION_SQL", "select kundnr from kund where kundnr = 'none'");
    // Type 1 with an empty selection writes nothing, while type 0 below still writes an empty
    // skeleton.
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TYPE", "1");
    world_.Facade().ExportCustomers();
    EXPECT_TRUE(world_.Written().empty());
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TYPE", "0");
    world_.Facade().ExportCustomers();
    EXPECT_EQ(world_.ReadWritten("kunder.xml"), test::FixtureBytes("empty_skeleton.xml"));
}

TEST_F(RegisterExportTest, AFileModeNoExportBuildsIsReportedAndWritesNothing) {
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TYPE", "2");
    world_.Set("CDSExportContactsPrefs", "FILE_MANAGEMENT_TYPE", "2");
    world_.Facade().ExportCustomersFromList(List({"1001"}).get());
    world_.Facade().ExportContacts();
    EXPECT_TRUE(world_.Written().empty());
    // Type 2 is reported at level 2 for both registers; contacts, run without a list, have no line
    // for a user-defined selection.
    EXPECT_EQ(world_.Events().Lines, (std::vector<std::string>{
                                         "item+ Exporterar kunder",
                                         "  item Använder egendefinerat urval",
                                         "  2 Filhantering 2 stöds inte, ingen fil skrevs",
                                         "item+ Exporterar kontakter",
                                         "  2 Filhantering 2 stöds inte, ingen fil skrevs",
                                     }));
}

// The first column of every row, "a,b".
std::string Column(TDataSet& table) {
    std::string values;
    // Appended: GCC 12 took a text put before a temporary string for a copy of impossible size.
    for (table.First(); !table.Eof(); table.Next())
        values.append(values.empty() ? "" : ",").append(table.Fields(0).AsString());
    return values;
}

// Every customer into one file: the register is walked once more instead of each key found, and
// the selection and the price-list codes stand for their rows until read.
TEST_F(RegisterExportTest, EveryCustomerInOneFileIsTheFileOfTheirListAndTheTablesHoldTheirRows) {
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "alla.xml");
    world_.Facade().ExportCustomers();
    const std::string file = world_.Unprocessed() + "alla.xml";
    // Without a list there is no selection line; the count covers every customer in the register.
    EXPECT_EQ(world_.Events().Lines, (std::vector<std::string>{
                                         "item+ Exporterar kunder",
                                         "  count 4",
                                         "  1 Exporterar kunder 4",
                                         "  1 Skriver fil : [" + file + "] @" + file,
                                     }));
    TSelectionTables& tables = world_.Export().Selections();
    EXPECT_EQ(Column(tables.CDSKundUrval()), "1001,1002,1003,K1004");
    EXPECT_EQ(Column(tables.CDSPrislistUrval()), "Customer:1001,Customer:1002,Customer:1003,Customer:K1004");
    // The dataset is left on the last customer, read whole.
    EXPECT_EQ(world_.MainDM().AdkDataSet("AdkKunder").FieldByAdkIndex(1).AsString(), "Dag Dal");

    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "lista.xml");
    world_.Facade().ExportCustomersFromList(List({"1001", "1002", "1003", "K1004"}).get());
    // Walking the register and finding each listed key give identical files.
    EXPECT_EQ(world_.ReadWritten("alla.xml"), world_.ReadWritten("lista.xml"));
}

// A customer added or removed after the selection: the one added is not written, the one removed
// is missed, as when each selected key is found.
TEST_F(RegisterExportTest, TheWalkOfEveryCustomerKeepsToTheSelectionWhenTheRegisterChanges) {
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "kunder.xml");
    world_.Facade().ExportCustomersFromList(List({"1001", "1002", "1003", "K1004"}).get());
    const std::string expected = world_.ReadWritten("kunder.xml");
    // Removed so the next write reuses the name; a file still in the folder makes the next one
    // take a numbered name, as with lev_1.xml below.
    std::filesystem::remove(world_.Unprocessed() + "kunder.xml");

    TExportSelections selections(world_.Export());
    TSelectionTables& tables = world_.Export().Selections();
    // The customer selection table is emptied and refilled from the register before the register
    // itself is changed.
    TClientDataSet& selection = tables.ToFillAfresh(&TSelectionTables::CDSKundUrval);
    selection.EmptyDataSet();
    selections.getSelectionCustomers(selection);
    test::CompanyDatabase company(world_.Company());
    // 1001A is added after the selection was built, so it is not written and the file equals the
    // one from the explicit list.
    company.Exec("INSERT INTO kund (kundnr, namn, timestamp) VALUES ('1001A', 'Ny', '2024-01-07 00:00:00');");
    world_.Writers().ExportCustomers(selection);
    EXPECT_EQ(world_.ReadWritten("kunder.xml"), expected);

    tables.ToFillAfresh(&TSelectionTables::CDSKundUrval).EmptyDataSet();
    selections.getSelectionCustomers(selection);
    // 1003 is still in the selection but gone from the register, so the export ends naming it.
    company.Exec("DELETE FROM kund WHERE kundnr = '1003';");
    EXPECT_THROW(
        {
            try {
                world_.Writers().ExportCustomers(selection);
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Kunde inte hitta kund: 1003");
                // Rethrown after checking the message so EXPECT_THROW still sees the exception
                // type.
                throw;
            }
        },
        Exception);
}

// Keys the selection would trim into one: the rows are posted, and the second is refused.
class CustomerWithALeadingBlank : public RegisterExportTest {
protected:
    // The seeded key " 1001" trims to the same key as customer 1001, so the selection of every
    // customer cannot hold both.
    CustomerWithALeadingBlank()
        : RegisterExportTest(
              "INSERT INTO kund (kundnr, namn, timestamp) VALUES (' 1001', 'Blank', "
              "'2024-01-03 10:00:00');\n") {}
};

TEST_F(CustomerWithALeadingBlank, TheSelectionOfEveryCustomerRefusesTheKeyTwice) {
    world_.Facade().ExportCustomers();
    EXPECT_TRUE(world_.Written().empty());
    ASSERT_EQ(world_.Events().Lines.size(), 2u);
    // The refused key ends the export before any file is written; only the opening line and this
    // level-2 error are recorded.
    EXPECT_EQ(world_.Events().Lines[1], "  2 Nyckeln [1001] står redan i urvalet. Key violation.");
}

TEST_F(RegisterExportTest, AMissingCustomerEndsTheRunAfterTheFilesBefore) {
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TYPE", "1");
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "kund_$kundnr.xml");
    // 1001 is written, 9999 is not found and ends the run, and 1002 is never reached.
    world_.Facade().ExportCustomersFromList(List({"1001", "9999", "1002"}).get());
    EXPECT_EQ(world_.Written(), std::vector<std::string>{"kund_1001.xml"});
    EXPECT_EQ(world_.Events().Lines.back(), "  2 Kunde inte hitta kund: 9999");
    // The nesting is closed and the document inactive even though the run ended with an error.
    EXPECT_EQ(world_.Events().Depth(), 0);
    EXPECT_FALSE(world_.MainDM().XMLDocument1().Active());
}

TEST_F(RegisterExportTest, SuppliersAlwaysMakeOneFileEvenForNone) {
    world_.Set("CDSExportSuppliersPrefs", "FILE_MANAGEMENT_TMPL", "lev.xml");
    world_.Set("CDSExportSuppliersPrefs", "FILE_MANAGEMENT_TYPE", "1");  // not read
    world_.Facade().ExportSuppliers();
    EXPECT_EQ(world_.ReadWritten("lev.xml"), test::FixtureBytes("suppliers.xml"));
    world_.Set("CDSExportSuppliersPrefs", "SELECTION_TYPE", "SQL");
    world_.Set("CDSExportSuppliersPrefs", "SELECTION_SQL", "select levnr from lev where 1 = 0");
    // This export selects no suppliers, yet a skeleton file is still written.
    world_.Facade().ExportSuppliers();
    // The first file still waits: the second is written beside it.
    EXPECT_EQ(world_.ReadWritten("lev_1.xml"), test::FixtureBytes("empty_skeleton.xml"));
}

TEST_F(RegisterExportTest, ContactsCarryTheirReferencesAndARefusedNameIsLoggedNotDropped) {
    test::CapturedLog log;
    world_.Facade().ExportContacts();
    EXPECT_EQ(world_.ReadWritten("kontakter.xml"), test::FixtureBytes("contacts.xml"));
    // Length 10 counts "Cilla", the refused character, the blank and "Cas": 5 + 1 + 1 + 3; the
    // contact is still written.
    EXPECT_EQ(log.Text(), "ERROR Fel i CONTACTS_NAME, \"Cilla\x02 Cas\" (length = 10)\n");
}

TEST_F(RegisterExportTest, ContactsOneFilePerRecordWithTheCompanyInformation) {
    world_.Set("CDSExportContactsPrefs", "FILE_MANAGEMENT_TYPE", "1");
    world_.Set("CDSExportContactsPrefs", "FILE_MANAGEMENT_TMPL", "kontakt_$lopnr.xml");
    world_.Set("CDSExportContactsPrefs", "INCLUDES_FTG_INFO", "1");
    world_.Set("CDSExportContactsPrefs", "SELECTION_TYPE", "SQL");
    world_.Set("CDSExportContactsPrefs", "SELECTION_SQL",
               "select kontaktid from kontakt where kontaktid <> 1");
    world_.Facade().ExportContacts();
    // $lopnr numbers the files from 0 in writing order, so kontakt_0.xml holds contact 2, not
    // contact 0.
    EXPECT_EQ(world_.Written(), (std::vector<std::string>{"kontakt_0.xml", "kontakt_1.xml"}));
    EXPECT_EQ(world_.ReadWritten("kontakt_0.xml"), test::FixtureBytes("contact_2_with_company.xml"));
}

TEST_F(RegisterExportTest, AMissingContactIsReported) {
    world_.Set("CDSExportContactsPrefs", "SELECTION_TYPE", "SQL");
    // The query returns id 42, which no contact has, so the export reports it and writes nothing.
    world_.Set("CDSExportContactsPrefs", "SELECTION_SQL", "select 42");
    world_.Facade().ExportContacts();
    EXPECT_TRUE(world_.Written().empty());
    EXPECT_EQ(world_.Events().Lines.back(), "  2 Kunde inte hitta kontakt med id: 42");
}

// One chart-of-accounts case; rule is streamed into any failure message to name the case.
struct AccountPlanCase {
    const char* rule;
    const char* year;
    const char* golden;
};

TEST_F(RegisterExportTest, TheChartOfAccountsOfAYearByIdOrByTodaysDate) {
    // An id picks the year directly, an empty or all-blank string falls back to today's date, and
    // an unknown id still writes a file with empty accounts.
    const AccountPlanCase cases[] = {
        {"by year id", "2010", "accountplan_2010.xml"},
        {"by today's date (2010-05-31)", "", "accountplan_2010.xml"},
        {"blanks are no year", "  ", "accountplan_2010.xml"},
        {"an unknown year: empty accounts, every project, today as the period", "1999",
         "accountplan_unknown_year.xml"},
    };
    for (const AccountPlanCase& c : cases) {
        // Removed so each case writes kontoplan.xml again instead of a numbered name.
        std::filesystem::remove(world_.Unprocessed() + "kontoplan.xml");
        world_.Facade().ExportAccountPlan(c.year);
        EXPECT_EQ(world_.ReadWritten("kontoplan.xml"), test::FixtureBytes(c.golden)) << c.rule;
        const std::string file = world_.Unprocessed() + "kontoplan.xml";
        EXPECT_EQ(world_.Events().Lines,
                  (std::vector<std::string>{"item+ Exporterar kontoplan",
                                            "  1 Skriver fil : [" + file + "] @" + file}))
            << c.rule;
        // Cleared so the next case compares only its own event lines.
        world_.Events().Clear();
        // The year's datasets are left closed and unfiltered, the document inactive.
        EXPECT_FALSE(world_.MainDM().AdkDataSet("ADKKonto").Active()) << c.rule;
        EXPECT_FALSE(world_.MainDM().AdkDataSet("ADKProfitCentres").Filtered()) << c.rule;
        EXPECT_FALSE(world_.MainDM().XMLDocument1().Active()) << c.rule;
    }
}

class AccountPlanWithoutCurrentYear : public RegisterExportTest {
protected:
    // Deleting year 2010 leaves no year for today's date, as used by the empty-year case above.
    AccountPlanWithoutCurrentYear() : RegisterExportTest("DELETE FROM bokfar WHERE ar_id = 2010;\n") {}
};

TEST_F(AccountPlanWithoutCurrentYear, NoYearForTodayIsReportedAndWritesNothing) {
    // An empty year string needs today's year, and without one the export reports it at level 2
    // and writes no file.
    world_.Facade().ExportAccountPlan("");
    EXPECT_TRUE(world_.Written().empty());
    EXPECT_EQ(world_.Events().Lines, (std::vector<std::string>{"item+ Exporterar kontoplan",
                                                               "  2 Inget bokföringsår för dagens datum"}));
}

class CustomerWithControlCharacter : public RegisterExportTest {
protected:
    // Seeds a customer whose key holds a control character the document refuses.
    CustomerWithControlCharacter()
        : RegisterExportTest(
              "INSERT INTO kund (kundnr, namn, timestamp) VALUES ('X' || char(1) || 'Y', 'Xavier', "
              "'2024-01-03 10:00:00');\n") {}
};

TEST_F(CustomerWithControlCharacter, TheKeyLosesItButThePriceListCodeKeepsIt) {
    test::CapturedLog log;
    world_.Set("CDSExportCustomersPrefs", "FILE_MANAGEMENT_TMPL", "kunder.xml");
    world_.Facade().ExportCustomersFromList(List({"X\x01Y"}).get());
    TXMLDocument written;
    // Reading the file back shows the written document still parses after the key was stripped.
    written.LoadFromFile(world_.Unprocessed() + "kunder.xml");
    const TXMLNode* customer = written.DocumentElement()->FindNode("customers")->FindNode("atKunder");
    EXPECT_EQ(customer->Attribute("key"), "XY");
    EXPECT_EQ(customer->FindNode("CUSTOMER_NUMBER")->Text(), "XY");
    TDataSet& codes = world_.Export().Selections().CDSPrislistUrval();
    codes.First();
    // The price-list code takes the key as the selection holds it, before stripping.
    EXPECT_EQ(codes.Fields(0).AsString(), "Customer:X\x01Y");
    // Logged once with the raw key, whose length of 3 counts the refused character.
    EXPECT_EQ(log.Text(), "ERROR Fel i CUSTOMER_NUMBER, \"X\x01Y\" (length = 3)\n");
}

}  // namespace
}  // namespace tv
