// The import of invoices and agreements end to end: the demo company with a printed invoice and two
// agreements, a file whose customers and articles are checked and imported first, then the kind's
// check and import as a job script calls them; the event lines, the document tables afterwards,
// what the import wrote into the loaded document and its registry, all written by hand.

#include <gtest/gtest.h>

#include "adk/adk_dataset.h"
#include "import/document_marks.h"
#include "tests/import/invoices/invoice_support.h"

namespace tv {
namespace {

using test::Lines;
using test::Setting;
using test::Visible;

// The setting groups the cases write to: each Setting names one of these groups, then a setting in
// it and its value.
constexpr const char* kPrefs = "CDSImportInvoicesPrefs";
constexpr const char* kAgreementPrefs = "CDSImportAgreementPrefs";

// The demo company's two invoice heads as InvoiceHeads reads them before any import. The last
// field matches the number of that invoice's rows in kRowsBefore: one for invoice 1 and two for
// invoice 2.
constexpr const char* kHeadsBefore = R"(
1|1002|Bengt Berg|2024-01-20|2024-02-19|0||1
2|1001|Åsa Öberg AB|2024-02-01|2024-03-02|1||2
)";
// The stored rows before any import, one line per row: invoice number, row number, article,
// quantity, text, row type, account and row date. The expected rows bear this out, for example
// "3|2|||Tack för köpet|T|3010|" for a text row.
constexpr const char* kRowsBefore = R"(
1|1|A100|1||||
2|1|A100|3|Skruv|||
2|2|A200|1|Kaffe|||
)";

// The kit fails its next update: shows whether an invoice took its second pass.
constexpr const char* kUpdateFails =
    "INSERT INTO kit_faults(function, code, message, skip, times) VALUES('AdkUpdate', 0, 'kit fault', 0, "
    "1);\n";

// One end-to-end case of the invoice import. RunInvoiceCase turns each case into a company, a file
// and the two calls, then compares everything that follows.
struct InvoiceCase {
    const char* name;
    std::vector<Setting> settings;
    // The invoices element the file carries, given as it stands in the XML.
    const char* containers;
    // The visible event lines from the import step on; the check's lines up to "CheckInvoices
    // true" are dropped before comparing.
    const char* events;
    const char* heads;
    const char* rows;
    const char* document;       // per invoice: "vismakey" and the customer number written in
    const char* registry = "";  // the invoice registry afterwards
    // SQL given to the world for the company before the import, such as the kit_faults row of
    // kUpdateFails; it is empty for every case in kInvoiceCases.
    const char* seed = "";
};

// Invoices are searched by number in SQL unless a case says otherwise.
std::vector<Setting> WithSqlSearch(std::vector<Setting> settings) {
    // The two search settings go before the case's own, so a case that names them again lists its
    // values after these.
    settings.insert(settings.begin(), {{kPrefs, "SEARCH_INVOICE_MODE", "1"},
                                       {kPrefs, "SEARCH_INVOICE_SQL", test::kInvoiceSql}});
    return settings;
}

// Keeps only the lines of the one registry named. The space after the name keeps out any other
// registry whose name merely begins with it.
std::vector<std::string> RegistryOf(test::TImportWorld& world, const std::string& registry) {
    std::vector<std::string> lines;
    for (const std::string& line : test::RegistryLines(world.Import()))
        if (line.starts_with(registry + " ")) lines.push_back(line);
    return lines;
}

// Checks and then imports the invoices in a fresh world. It then compares the events, heads, rows,
// the loaded document and, when the case gives one, the invoice registry.
void RunInvoiceCase(const InvoiceCase& c) {
    test::TInvoiceWorld world(c.seed, WithSqlSearch(c.settings), c.containers,
                              {"CheckInvoices", "ImportInvoices"});
    std::vector<std::string> events = Visible(world.Events().Take());
    // The check's own lines are the check pass's business.
    events.erase(events.begin(), std::find(events.begin(), events.end(), "CheckInvoices true") + 1);
    EXPECT_EQ(events, Lines(c.events)) << c.name;
    EXPECT_EQ(test::InvoiceHeads(world), Lines(c.heads)) << c.name;
    EXPECT_EQ(test::InvoiceRows(world), Lines(c.rows)) << c.name;
    // Reads back, for each atFakturor item of the loaded document, the vismakey the import wrote
    // and the customer number. An item the import never reached keeps both empty, as the cases
    // that end the import show.
    EXPECT_EQ(test::ItemLines(world, "invoices", "atFakturor", "OOI_HEAD_CUSTOMER_NUMBER"), Lines(c.document))
        << c.name;
    // An empty registry text means the case does not check the registry at all.
    if (*c.registry) {
        EXPECT_EQ(RegistryOf(world, "ValidInvoiceKeys"), Lines(c.registry)) << c.name;
    }
}

// Three invoices the company does not hold. The comment node takes a position among the items, so
// the event count is 4, the invoices are events #2 to #4 and document items #1 to #3. The first
// invoice gets the next free number 3, the second the 500 its element gives, and the third 501.
// The day number 45412 reads back as 2024-04-30.
constexpr const char* kNewInvoices = R"(	<invoices>
		<!-- positions count this comment -->
		<invoice>
			<atFakturor customerkey="1001" key="F-Ny">
				<OOI_HEAD_DOCUMENT_DATE1>2024-04-01</OOI_HEAD_DOCUMENT_DATE1>
				<OOI_HEAD_DOCUMENT_DATE2>45412</OOI_HEAD_DOCUMENT_DATE2>
				<OOI_HEAD_CUSTOMER_ORDER_NUMBER>K-1</OOI_HEAD_CUSTOMER_ORDER_NUMBER>
				<OOI_HEAD_DOCUMENT_PRINTED>True</OOI_HEAD_DOCUMENT_PRINTED>
			</atFakturor>
			<rows>
				<row artkey="A100">
					<OOI_ROW_QUANTITY1>2</OOI_ROW_QUANTITY1>
					<OOI_ROW_DATE3>2024-04-02</OOI_ROW_DATE3>
				</row>
				<row>
					<OOI_ROW_TYPE_OF_ROW>T</OOI_ROW_TYPE_OF_ROW>
					<OOI_ROW_TEXT>Tack för köpet</OOI_ROW_TEXT>
					<OOI_ROW_QUANTITY1>9</OOI_ROW_QUANTITY1>
					<OOI_ROW_ACCOUNT_NUMBER>3010</OOI_ROW_ACCOUNT_NUMBER>
				</row>
				<row artkey="a200">
					<OOI_ROW_TYPE_OF_ROW></OOI_ROW_TYPE_OF_ROW>
					<OOI_ROW_QUANTITY1>1.5</OOI_ROW_QUANTITY1>
				</row>
			</rows>
		</invoice>
		<invoice>
			<atFakturor customerkey="1002">
				<OOI_HEAD_DOCUMENT_NUMBER>500</OOI_HEAD_DOCUMENT_NUMBER>
				<OOI_HEAD_DOCUMENT_DATE2>2024-05-31</OOI_HEAD_DOCUMENT_DATE2>
				<OOI_HEAD_DOCUMENT_PRINTED>1</OOI_HEAD_DOCUMENT_PRINTED>
			</atFakturor>
		</invoice>
		<invoice>
			<atFakturor customerkey="1002" key="f-tredje"/>
		</invoice>
	</invoices>
)";

// An invoice of the printed invoice 2 by its key attribute; its number element names no invoice.
constexpr const char* kExistingInvoice = R"(	<invoices>
		<invoice>
			<atFakturor customerkey="1001" key="2">
				<OOI_HEAD_DOCUMENT_NUMBER>F-77</OOI_HEAD_DOCUMENT_NUMBER>
				<OOI_HEAD_CUSTOMER_ORDER_NUMBER>K-2</OOI_HEAD_CUSTOMER_ORDER_NUMBER>
			</atFakturor>
			<rows>
				<row artkey="a100">
					<OOI_ROW_QUANTITY1>7</OOI_ROW_QUANTITY1>
					<OOI_ROW_TEXT>Ny skruv</OOI_ROW_TEXT>
					<OOI_ROW_DATE3>2024-07-01</OOI_ROW_DATE3>
				</row>
				<row>
					<OOI_ROW_TEXT>Sista raden</OOI_ROW_TEXT>
				</row>
			</rows>
		</invoice>
	</invoices>
)";

// The document line for an invoice the import passed over or stopped at: no vismakey is written,
// but the customer number 1001 already is.
constexpr const char* kUnchangedDocument = "#0 vismakey= OOI_HEAD_CUSTOMER_NUMBER=1001";

// Each case starts from the same company and differs only in its settings and file. The cases that
// pass every invoice over, or end the import at the first one, expect kHeadsBefore and kRowsBefore
// unchanged. In the first case the text row's quantity 9 is not written, and the A200 row's
// emptied type element leaves its type field empty.
const InvoiceCase kInvoiceCases[] = {
    {"new invoices: mapped fields, the dates (a day number as that day), rows with a text row and an "
     "emptied row type, the number element as the number; printed under setting 2 for \"True\" only, "
     "not for \"1\" nor for an invoice without the element after a printed one",
     {{kPrefs, "ON_IMPORT_SET_PRINTED", "2"}},
     kNewInvoices,
     R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 4
  - Faktura - #2
  [4] Skapade faktura : 3
  - Faktura - #3
  [4] Skapade faktura : 500
  - Faktura - #4
  [4] Skapade faktura : 501
ImportInvoices true
)",
     R"(
1|1002|Bengt Berg|2024-01-20|2024-02-19|0||1
2|1001|Åsa Öberg AB|2024-02-01|2024-03-02|1||2
3|1001||2024-04-01|2024-04-30|1|K-1|3
500|1002|||2024-05-31|||0
501|1002||||||0
)",
     R"(
1|1|A100|1||||
2|1|A100|3|Skruv|||
2|2|A200|1|Kaffe|||
3|1|A100|2||||2024-04-02
3|2|||Tack för köpet|T|3010|
3|3|A200|1.5||||
)",
     R"(
#1 vismakey=3 OOI_HEAD_CUSTOMER_NUMBER=1001
#2 vismakey=500 OOI_HEAD_CUSTOMER_NUMBER=1002
#3 vismakey=501 OOI_HEAD_CUSTOMER_NUMBER=1002
)",
     R"(
ValidInvoiceKeys "f-ny" [Not implemented] = 3
ValidInvoiceKeys "500" [Not implemented] = 500
ValidInvoiceKeys "f-tredje" [Not implemented] = 501
)"},

    {"a missing invoice under ON_INVOICE_DOES_NOT_EXIST 1 is passed over, named by its key at warning level",
     {{kPrefs, "ON_INVOICE_DOES_NOT_EXIST", "1"}},
     kNewInvoices,
     R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 4
  - Faktura - #2
  [3] Faktura [F-Ny] importeras inte: finns inte i Visma, och inställningen ON_INVOICE_DOES_NOT_EXIST är 1
  - Faktura - #3
  [3] Faktura [500] importeras inte: finns inte i Visma, och inställningen ON_INVOICE_DOES_NOT_EXIST är 1
  - Faktura - #4
  [3] Faktura [f-tredje] importeras inte: finns inte i Visma, och inställningen ON_INVOICE_DOES_NOT_EXIST är 1
ImportInvoices true
)",
     kHeadsBefore,
     kRowsBefore,
     R"(
#1 vismakey= OOI_HEAD_CUSTOMER_NUMBER=1001
#2 vismakey= OOI_HEAD_CUSTOMER_NUMBER=1002
#3 vismakey= OOI_HEAD_CUSTOMER_NUMBER=1002
)"},

    {"a missing invoice under ON_INVOICE_DOES_NOT_EXIST 2 ends the import with its key",
     {{kPrefs, "ON_INVOICE_DOES_NOT_EXIST", "2"}},
     kNewInvoices,
     R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 4
  - Faktura - #2
  [2] Faktura existerar inte F-Ny
ImportInvoices false
)",
     kHeadsBefore,
     kRowsBefore,
     R"(
#1 vismakey= OOI_HEAD_CUSTOMER_NUMBER=1001
#2 vismakey= OOI_HEAD_CUSTOMER_NUMBER=
#3 vismakey= OOI_HEAD_CUSTOMER_NUMBER=
)"},

    {"the key attribute before the number element; a printed invoice under row management 2 is "
     "un-printed, emptied and filled with the file's rows, its row date written for a row not the last",
     {{kPrefs, "ON_INVOICE_EXIST", "0"}, {kPrefs, "INVOICE_ROWS_MANAGEMENT", "2"}},
     kExistingInvoice,
     R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 1
  - Faktura - #1
  [4] Ändrade faktura : 2
ImportInvoices true
)",
     R"(
1|1002|Bengt Berg|2024-01-20|2024-02-19|0||1
2|1001|Åsa Öberg AB|2024-02-01|2024-03-02|0|K-2|2
)",
     R"(
1|1|A100|1||||
2|1|A100|7|Ny skruv|||2024-07-01
2|2|||Sista raden|||
)",
     "#0 vismakey=2 OOI_HEAD_CUSTOMER_NUMBER=1001",
     R"(ValidInvoiceKeys "2" [Not implemented] = 2)"},

    {"a printed invoice under UPDATE_IGNORES_PRINTED 1 is passed over, whatever the row management",
     {{kPrefs, "ON_INVOICE_EXIST", "0"},
      {kPrefs, "INVOICE_ROWS_MANAGEMENT", "2"},
      {kPrefs, "UPDATE_IGNORES_PRINTED", "1"}},
     kExistingInvoice,
     R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 1
  - Faktura - #1
  [4] Hoppar över faktura : 2, redan fakturerad
  [3] Faktura [2] importeras inte: är redan utskriven i Visma, och inställningen UPDATE_IGNORES_PRINTED är 1
ImportInvoices true
)",
     kHeadsBefore,
     kRowsBefore,
     kUnchangedDocument},

    {"another row management appends the file's rows to the stored ones; the second pass finds the "
     "dated row by its number after them",
     {{kPrefs, "ON_INVOICE_EXIST", "0"}, {kPrefs, "INVOICE_ROWS_MANAGEMENT", "1"}},
     kExistingInvoice,
     R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 1
  - Faktura - #1
  [4] Ändrade faktura : 2
ImportInvoices true
)",
     R"(
1|1002|Bengt Berg|2024-01-20|2024-02-19|0||1
2|1001|Åsa Öberg AB|2024-02-01|2024-03-02|1|K-2|4
)",
     R"(
1|1|A100|1||||
2|1|A100|3|Skruv|||
2|2|A200|1|Kaffe|||
2|3|A100|7|Ny skruv|||2024-07-01
2|4|||Sista raden|||
)",
     "#0 vismakey=2 OOI_HEAD_CUSTOMER_NUMBER=1001"},

    {"row management 0 changes the head and leaves the rows",
     {{kPrefs, "ON_INVOICE_EXIST", "0"}},
     kExistingInvoice,
     R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 1
  - Faktura - #1
  [4] Ändrade faktura : 2
ImportInvoices true
)",
     R"(
1|1002|Bengt Berg|2024-01-20|2024-02-19|0||1
2|1001|Åsa Öberg AB|2024-02-01|2024-03-02|1|K-2|2
)",
     kRowsBefore,
     "#0 vismakey=2 OOI_HEAD_CUSTOMER_NUMBER=1001"},

    {"an existing invoice under ON_INVOICE_EXIST 1 (the default) is passed over with its number",
     {},
     kExistingInvoice,
     R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 1
  - Faktura - #1
  [3] Faktura [2] importeras inte: finns redan i Visma, och inställningen ON_INVOICE_EXIST är 1
  [4] Hoppar över faktura : 2
ImportInvoices true
)",
     kHeadsBefore,
     kRowsBefore,
     kUnchangedDocument},

    {"an existing invoice under ON_INVOICE_EXIST 2 ends the import; another value is no choice",
     {{kPrefs, "ON_INVOICE_EXIST", "2"}},
     kExistingInvoice,
     R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 1
  - Faktura - #1
  [2] Faktura existerar redan 2
ImportInvoices false
)",
     kHeadsBefore,
     kRowsBefore,
     kUnchangedDocument},

    {"an invalid ON_INVOICE_EXIST ends the import",
     {{kPrefs, "ON_INVOICE_EXIST", "7"}},
     kExistingInvoice,
     R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 1
  - Faktura - #1
  [2] Ogiltligt alternativ
ImportInvoices false
)",
     kHeadsBefore,
     kRowsBefore,
     kUnchangedDocument},

    {"an invoice without customerkey is reported and the next imported; one without its head ends the "
     "import",
     {},
     R"(	<invoices>
		<invoice>
			<atFakturor key="F-1"/>
		</invoice>
		<invoice>
			<atFakturor customerkey="1002" key="F-2"/>
		</invoice>
		<invoice>
			<rows/>
		</invoice>
		<invoice>
			<atFakturor customerkey="1002" key="F-4"/>
		</invoice>
	</invoices>
)",
     R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 4
  - Faktura - #1
  [2] Faktura #0 saknar customerkey attribut
  - Faktura - #2
  [4] Skapade faktura : 3
  - Faktura - #3
  [2] Faktura #2 saknar taggen atFakturor
ImportInvoices false
)",
     R"(
1|1002|Bengt Berg|2024-01-20|2024-02-19|0||1
2|1001|Åsa Öberg AB|2024-02-01|2024-03-02|1||2
3|1002||||||0
)",
     kRowsBefore,
     R"(
#0 vismakey= OOI_HEAD_CUSTOMER_NUMBER=
#1 vismakey=3 OOI_HEAD_CUSTOMER_NUMBER=1002
#2 vismakey= OOI_HEAD_CUSTOMER_NUMBER=
#3 vismakey= OOI_HEAD_CUSTOMER_NUMBER=
)"},
};

// Parameterized by an index into kInvoiceCases, so each case shows up as its own test.
class InvoiceImport : public testing::TestWithParam<size_t> {};

TEST_P(InvoiceImport, WritesTheFilesInvoicesAsTheSettingsSay) {
    RunInvoiceCase(kInvoiceCases[GetParam()]);
}
// The range spans the whole array, so a case appended to it becomes a test with no other change.
INSTANTIATE_TEST_SUITE_P(Cases, InvoiceImport, testing::Range<size_t>(0, std::size(kInvoiceCases)));

// The second pass runs for an invoice with a due date, a dated row or a printed mark to write, and
// for no other: the kit's next update fails, and only an invoice that takes the pass meets it. The
// first save stays.
struct PassCase {
    const char* name;
    // With "1" the invoice takes the second pass even though the file carries no printed element.
    const char* printed;  // ON_IMPORT_SET_PRINTED
    const char* head;     // elements of the head
    const char* row;      // elements of the first of two rows
    // Whether the invoice takes the second pass and so meets the failing update that kUpdateFails
    // puts into the kit.
    bool passes;
    // What stands after the failure: the due date and the row date are in the tables, while in the
    // printed-mark case the printed field stays empty.
    const char* heads;     // the invoice written
    const char* firstRow;  // its first row; the second is a text "Sista raden"
};

// Head and row elements spliced into a file holding one invoice, key F-1. A due date padded with
// spaces reads as the trimmed date. A due date of one space counts as none, so only that case
// saves once and ends true.
const PassCase kPassCases[] = {
    {"a due date as a day number", "0", "<OOI_HEAD_DOCUMENT_DATE2>45412</OOI_HEAD_DOCUMENT_DATE2>", "", true,
     "3|1001|||2024-04-30|||2", "3|1||||||"},
    {"a due date with dashes", "0", "<OOI_HEAD_DOCUMENT_DATE2> 2024-05-31 </OOI_HEAD_DOCUMENT_DATE2>", "",
     true, "3|1001|||2024-05-31|||2", "3|1||||||"},
    {"a dated row that is not the last", "0", "", "<OOI_ROW_DATE3>2024-07-01</OOI_ROW_DATE3>", true,
     "3|1001||||||2", "3|1||||||2024-07-01"},
    {"the printed mark", "1", "", "", true, "3|1001||||||2", "3|1||||||"},
    {"an empty due date and nothing else", "0", "<OOI_HEAD_DOCUMENT_DATE2> </OOI_HEAD_DOCUMENT_DATE2>", "",
     false, "3|1001||||||2", "3|1||||||"},
};

// The cases run in turn within one test; each failure is tagged with the case's name.
TEST(InvoiceImport, TheSecondPassRunsForWhatTheBusinessSystemRecalculates) {
    for (const PassCase& c : kPassCases) {
        // One invoice for customer 1001: the case's head elements, a first row holding the case's
        // row elements, and a second text row "Sista raden", so the case's row is never the last.
        const std::string containers =
            std::string(
                "\t<invoices>\n\t\t<invoice>\n\t\t\t<atFakturor customerkey=\"1001\" "
                "key=\"F-1\">") +
            c.head + "</atFakturor>\n\t\t\t<rows>\n\t\t\t\t<row>" + c.row +
            "</row>\n\t\t\t\t<row><OOI_ROW_TEXT>Sista raden</OOI_ROW_TEXT></row>\n"
            "\t\t\t</rows>\n\t\t</invoice>\n\t</invoices>\n";
        // Each case gets a fresh world seeded with the failing update, so no case sees another's
        // invoice and the new invoice is always number 3.
        test::TInvoiceWorld world(kUpdateFails, WithSqlSearch({{kPrefs, "ON_IMPORT_SET_PRINTED", c.printed}}),
                                  containers, {"CheckInvoices", "ImportInvoices"});
        std::vector<std::string> events = Visible(world.Events().Take());
        // Only the end of the events differs between the cases, so only the last three visible
        // lines are compared.
        const std::vector<std::string> tail(events.end() - 3, events.end());
        EXPECT_EQ(
            tail,
            (c.passes ? std::vector<std::string>{"  [4] Skapade faktura : 3",
                                                 "  [2] Error occured in AdkUpdate:\\r\\n\\r\\nkit fault",
                                                 "ImportInvoices false"}
                      : std::vector<std::string>{"  - Faktura - #1", "  [4] Skapade faktura : 3",
                                                 "ImportInvoices true"}))
            << c.name;
        // The demo company's two heads come first, so the last head is the invoice this case made.
        std::vector<std::string> heads = test::InvoiceHeads(world);
        EXPECT_EQ(heads.back(), c.heads) << c.name;
        std::vector<std::string> rows = test::InvoiceRows(world);
        // The stored invoices' rows come first, so the last two rows are the new invoice's.
        EXPECT_EQ(std::vector<std::string>(rows.end() - 2, rows.end()),
                  (std::vector<std::string>{c.firstRow, "3|2|||Sista raden|||"}))
            << c.name;
    }
}

// Index search: an empty number element is no key, so nothing is searched with it (a search of the
// number order with an empty text would fail to read it as a number) and a new invoice is made; a
// number finds its invoice.
TEST(InvoiceImport, AnEmptyKeyUnderIndexSearchMakesANewInvoice) {
    // Index search (mode 0) with order 12, and only the import called, not the check. The first
    // invoice has an empty number element. The second invoice's key " 1 " is trimmed to 1, finds
    // stored invoice 1 and is passed over under the default ON_INVOICE_EXIST 1.
    test::TInvoiceWorld world("",
                              {{kPrefs, "SEARCH_INVOICE_MODE", "0"}, {kPrefs, "SEARCH_INVOICE_CDX", "12"}},
                              R"(	<invoices>
		<invoice>
			<atFakturor customerkey="1001">
				<OOI_HEAD_DOCUMENT_NUMBER></OOI_HEAD_DOCUMENT_NUMBER>
			</atFakturor>
		</invoice>
		<invoice>
			<atFakturor customerkey="1002" key=" 1 "/>
		</invoice>
	</invoices>
)",
                              {"ImportInvoices"});
    EXPECT_EQ(Visible(world.Events().Take()), Lines(R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 2
  - Faktura - #1
  [4] Skapade faktura : 3
  - Faktura - #2
  [3] Faktura [1] importeras inte: finns redan i Visma, och inställningen ON_INVOICE_EXIST är 1
  [4] Hoppar över faktura : 1
ImportInvoices true
)"));
    // The new invoice is number 3 for customer 1001, with no rows and not printed.
    EXPECT_EQ(test::InvoiceHeads(world).back(), "3|1001||||||0");
}

// A failure while an existing invoice's rows are deleted, before its head is written, leaves no
// change pending on the invoices or their rows.
TEST(InvoiceImport, AFailedRowDeletionLeavesNothingInEdit) {
    // The fault row makes AdkDeleteRow fail under ON_INVOICE_EXIST 0 and row management 2. The
    // expected heads show one of invoice 2's two rows already gone, and the invoice un-printed,
    // when the failure comes.
    test::TInvoiceWorld world(
        "INSERT INTO kit_faults(function, code, message, skip, times) VALUES('AdkDeleteRow', 0, 'kit fault', "
        "1, 1);\n",
        WithSqlSearch({{kPrefs, "ON_INVOICE_EXIST", "0"}, {kPrefs, "INVOICE_ROWS_MANAGEMENT", "2"}}),
        kExistingInvoice, {"ImportInvoices"});
    // The kit's line breaks appear in the event line as the escaped text \r\n, and the import
    // returns false.
    EXPECT_EQ(Visible(world.Events().Take()), Lines(R"(
step Importerar fakturor (5)
+ Importerar fakturor
  count 1
  - Faktura - #1
  [2] Error occured in AdkDeleteRow:\r\n\r\nkit fault
ImportInvoices false
)"));
    EXPECT_FALSE(world.DataSet("ADKFakturor").IsEditing());
    EXPECT_FALSE(world.DataSet("AdkFakturaRader").IsEditing());
    // Un-printed and its first row deleted, each stored at once; nothing else.
    EXPECT_EQ(test::InvoiceHeads(world), Lines(R"(
1|1002|Bengt Berg|2024-01-20|2024-02-19|0||1
2|1001|Åsa Öberg AB|2024-02-01|2024-03-02|0||1
)"));
}

// The marks written straight through the kit change their one field of the stored document.
TEST(DocumentMarks, ChangeTheirOneFieldAndNothingElse) {
    // A world holding only the demo company: no seed, settings, file or calls. The marks write
    // straight into its tables.
    test::TInvoiceWorld world("", {}, "", {});
    const TFormatSettings formats;
    // Marks invoice 1 printed and empties agreement 2's end date. The heads show only those fields
    // changed, with invoice 2 still printed.
    SetInvoicePrinted("1", true, formats);
    ClearAgreementEndDate("2", formats);
    EXPECT_EQ(test::InvoiceHeads(world), Lines(R"(
1|1002|Bengt Berg|2024-01-20|2024-02-19|1||1
2|1001|Åsa Öberg AB|2024-02-01|2024-03-02|1||2
)"));
    // The marks leave every row as it was.
    EXPECT_EQ(test::InvoiceRows(world), Lines(kRowsBefore));
    EXPECT_EQ(test::AgreementHeads(world), Lines(R"(
1|1001|Åsa Öberg AB|Service|2024-01-01|2024-12-31|1
2|1002|Bengt Berg|Hyra|2024-01-01||0
)"));
    // Un-printing works too: invoice 2's printed field goes from 1 to 0.
    SetInvoicePrinted("2", false, formats);
    EXPECT_EQ(test::InvoiceHeads(world)[1], "2|1001|Åsa Öberg AB|2024-02-01|2024-03-02|0||2");
    // The unary plus turns each captureless lambda into a plain function pointer, so both share
    // one type and fit one braced list. Each one marks the absent document 99.
    for (const auto& mark : {+[](const TFormatSettings& f) { SetInvoicePrinted("99", true, f); },
                             +[](const TFormatSettings& f) { ClearAgreementEndDate("99", f); }}) {
        // ADD_FAILURE is reached only if a mark returns normally; the catch takes any
        // std::exception and checks its text.
        try {
            mark(formats);
            ADD_FAILURE() << "a mark of a document that is not there is written";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Misslyckades att sätta utskriven för faktura 99");
        }
    }
}

// ---------------------------------------------------------------- agreements

constexpr const char* kAgreements = R"(	<agreements>
		<agreement>
			<atAvtal customerkey="1001" key="1">
				<AGREEMENT_HEAD_TEXT>Service 2025</AGREEMENT_HEAD_TEXT>
				<AGREEMENT_HEAD_END_DATE></AGREEMENT_HEAD_END_DATE>
				<OOI_HEAD_DOCUMENT_PRINTED>true</OOI_HEAD_DOCUMENT_PRINTED>
			</atAvtal>
			<rows>
				<!-- passed over -->
				<row artkey="a200">
					<OOI_ROW_QUANTITY2>2</OOI_ROW_QUANTITY2>
					<OOI_ROW_TEXT>Kaffe varje månad, malet och levererat till kontoret i Göteborg före nio</OOI_ROW_TEXT>
				</row>
				<row>
					<OOI_ROW_TYPE_OF_ROW>T</OOI_ROW_TYPE_OF_ROW>
					<OOI_ROW_TEXT>Text</OOI_ROW_TEXT>
					<OOI_ROW_QUANTITY2>5</OOI_ROW_QUANTITY2>
					<OOI_ROW_ACCOUNT_NUMBER>3011</OOI_ROW_ACCOUNT_NUMBER>
				</row>
			</rows>
		</agreement>
		<agreement>
			<atAvtal customerkey="1002" key="2">
				<AGREEMENT_HEAD_TEXT>Hyra 2025</AGREEMENT_HEAD_TEXT>
			</atAvtal>
		</agreement>
		<agreement>
			<atAvtal customerkey="1002">
				<AGREEMENT_HEAD_DOCUMENT_NUMBER></AGREEMENT_HEAD_DOCUMENT_NUMBER>
				<AGREEMENT_HEAD_TEXT>Nytt</AGREEMENT_HEAD_TEXT>
				<AGREEMENT_HEAD_END_DATE>2026-01-31</AGREEMENT_HEAD_END_DATE>
			</atAvtal>
		</agreement>
	</agreements>
)";

// One case of the agreement import. Every case uses the file kAgreements, so only the settings and
// the expected outcome differ.
struct AgreementCase {
    const char* name;
    std::vector<Setting> settings;
    // The visible event lines from the import step on, after the check's lines are dropped.
    const char* events;
    const char* heads;
    const char* rows;
    const char* document;
};

// The company holds agreements 1 and 2, which are the file's first two by key; the third has an
// empty number element and becomes the new agreement 3. In the first case the row text is cut to
// 60 characters, counting å and ö as one each. The text row keeps its account 3011 but not its
// quantity 5, and QUANTITY2 fills the quantity field.
const AgreementCase kAgreementCases[] = {
    {"an empty end date is emptied, an absent one kept; the printed element is not written; row "
     "management 2 deletes the stored rows; rows written as text, a long text cut, never split",
     {{kAgreementPrefs, "ON_AGREEMENT_EXIST", "0"}, {kAgreementPrefs, "AGREEMENT_ROWS_MANAGEMENT", "2"}},
     R"(
step Importerar avtal (5)
+ Importerar avtal
  count 3
  - Avtal - #1
  [4] Ändrade avtal : 1
  - Avtal - #2
  [4] Ändrade avtal : 2
  - Avtal - #3
  [4] Skapade avtal : 3
ImportAgreements true
)",
     R"(
1|1001|Åsa Öberg AB|Service 2025|2024-01-01||2
2|1002|Bengt Berg|Hyra 2025|2024-01-01|2025-06-30|0
3|1002||Nytt||2026-01-31|0
)",
     R"(
1|1|A200|2|Kaffe varje månad, malet och levererat till kontoret i Göteb||
1|2|||Text|T|3011
)",
     R"(
#0 vismakey=1 AGREEMENT_HEAD_CUSTOMER_NUMBER=1001
#1 vismakey=2 AGREEMENT_HEAD_CUSTOMER_NUMBER=1002
#2 vismakey=3 AGREEMENT_HEAD_CUSTOMER_NUMBER=1002
)"},

    {"existing agreements under ON_AGREEMENT_EXIST 1 are passed over; the new one is made",
     {{kAgreementPrefs, "ON_AGREEMENT_EXIST", "1"}},
     R"(
step Importerar avtal (5)
+ Importerar avtal
  count 3
  - Avtal - #1
  [3] Avtal [1] importeras inte: finns redan i Visma, och inställningen ON_AGREEMENT_EXIST är 1
  [4] Hoppar över avtal : 1
  - Avtal - #2
  [3] Avtal [2] importeras inte: finns redan i Visma, och inställningen ON_AGREEMENT_EXIST är 1
  [4] Hoppar över avtal : 2
  - Avtal - #3
  [4] Skapade avtal : 3
ImportAgreements true
)",
     R"(
1|1001|Åsa Öberg AB|Service|2024-01-01|2024-12-31|1
2|1002|Bengt Berg|Hyra|2024-01-01|2025-06-30|0
3|1002||Nytt||2026-01-31|0
)",
     "1|1|A100|1|Skruv||",
     R"(
#0 vismakey= AGREEMENT_HEAD_CUSTOMER_NUMBER=1001
#1 vismakey= AGREEMENT_HEAD_CUSTOMER_NUMBER=1002
#2 vismakey=3 AGREEMENT_HEAD_CUSTOMER_NUMBER=1002
)"},

    {"an existing agreement under ON_AGREEMENT_EXIST 2 ends the import",
     {{kAgreementPrefs, "ON_AGREEMENT_EXIST", "2"}},
     R"(
step Importerar avtal (5)
+ Importerar avtal
  count 3
  - Avtal - #1
  [2] Avtal existerar redan 1
ImportAgreements false
)",
     R"(
1|1001|Åsa Öberg AB|Service|2024-01-01|2024-12-31|1
2|1002|Bengt Berg|Hyra|2024-01-01|2025-06-30|0
)",
     "1|1|A100|1|Skruv||",
     R"(
#0 vismakey= AGREEMENT_HEAD_CUSTOMER_NUMBER=1001
#1 vismakey= AGREEMENT_HEAD_CUSTOMER_NUMBER=
#2 vismakey= AGREEMENT_HEAD_CUSTOMER_NUMBER=
)"},
};

TEST(AgreementImport, WritesTheFilesAgreementsAsTheSettingsSay) {
    for (const AgreementCase& c : kAgreementCases) {
        // The SQL search settings come first and the case's own settings are appended after them,
        // the same order WithSqlSearch gives the invoices.
        std::vector<Setting> settings = {{kAgreementPrefs, "SEARCH_AGREEMENT_MODE", "1"},
                                         {kAgreementPrefs, "SEARCH_AGREEMENT_SQL", test::kAgreementSql}};
        settings.insert(settings.end(), c.settings.begin(), c.settings.end());
        // Each case gets its own world, so the agreements one case changes are not seen by the
        // next.
        test::TInvoiceWorld world("", settings, kAgreements, {"CheckAgreements", "ImportAgreements"});
        std::vector<std::string> events = Visible(world.Events().Take());
        // As for invoices, the check's lines up to "CheckAgreements true" are dropped, so the
        // comparison starts at the import step.
        events.erase(events.begin(), std::find(events.begin(), events.end(), "CheckAgreements true") + 1);
        EXPECT_EQ(events, Lines(c.events)) << c.name;
        EXPECT_EQ(test::AgreementHeads(world), Lines(c.heads)) << c.name;
        EXPECT_EQ(test::AgreementRows(world), Lines(c.rows)) << c.name;
        // One document line per atAvtal item, numbered from #0, since the file has no comment node
        // among the agreements. Agreements passed over, or never reached, keep an empty vismakey.
        EXPECT_EQ(test::ItemLines(world, "agreements", "atAvtal", "AGREEMENT_HEAD_CUSTOMER_NUMBER"),
                  Lines(c.document))
            << c.name;
    }
}

}  // namespace
}  // namespace tv
