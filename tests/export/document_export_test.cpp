// Orders, offers and invoices written through the export facade into the export fixture's company
// with its documents (documents.sql), compared byte for byte with hand-written files, and the marks
// the exports leave in the company read straight from its SQLite file.

#include "export/document_export.h"

#include <gtest/gtest.h>

#include "export/export_messages.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"
#include "platform/xml/xml_document.h"
#include "tests/export/company_database.h"
#include "tests/export/export_world.h"
#include "tests/support/captured_log.h"

namespace tv {
namespace {

using test::CompanyDatabase;
using test::List;

class DocumentExportTest : public ::testing::Test {
protected:
    DocumentExportTest() : world_(test::FixtureBytes("documents.sql")) {}

    void Open(bool forceDot) { world_.OpenSwedish(forceDot); }
    // The printed, pick-list and delivery-note flags of every head of a kit table's SQL table.
    std::string Flags(const std::string& table) {
        return CompanyDatabase(world_.Company())
            .Column("select doknr || ':' || ifnull(utskriven, 0) || ifnull(plocklista, 0) || "
                    "ifnull(foljesedel, 0) from " +
                    table + " order by doknr");
    }

    test::TExportWorld world_;
};

TEST_F(DocumentExportTest, OrdersInOneFileWithEveryInclude) {
    world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TMPL", "orders.xml");
    world_.Set("CDSExportOrderPrefs", "ORDER_INCLUDES_CUSTOMERS", "True");
    world_.Set("CDSExportOrderPrefs", "ORDER_INCLUDES_ARTICLES", "True");
    world_.Set("CDSExportOrderPrefs", "INCLUDES_FTG_INFO", "True");
    world_.Set("CDSExportOrderPrefs", "ORDER_INCLUDES_KOLLI", "1");
    world_.Set("CDSExportArticlesPrefs", "INCLUDE_PACKAGE_ARTICLES", "True");
    Open(true);
    world_.Facade().ExportOrdersFromList(List({"1", "2", " 3 ", "4"}).get());
    // One atKunder per customer however many orders name it, none for the order without one; one
    // atArtiklar per article however often it stands on rows, the components of the nested
    // package P3 (P2, and P2's A1) after them; parcels only under their own order; freight VAT
    // only with a freight VAT code, the fee's VAT at code 1's rate with or without one; the last
    // row adjusted unless its VAT is 0 or there are none. Order 1: rows 316 + 1206 + 0 + 250 =
    // 1772, freight 2500 and fee 1250 make 5522 against the stored 55.20, a difference of 2; the
    // last row becomes 250 - 2 = 248, so the rows, freight and fee add up to the stored 5520.
    // Order 2 (freight without a code, fee 30): rows 500 and fee 750 against the stored 6.00, a
    // difference of 650 that finds its last row at 0.
    EXPECT_EQ(world_.ReadWritten("orders.xml"), test::FixtureBytes("orders_all.xml"));
    EXPECT_EQ(world_.Events().Lines, (std::vector<std::string>{
                                         "item+ Exporterar order",
                                         "  item Använder egendefinerat urval",
                                         "  count 4",
                                         "  1 Exporterar order 1",
                                         "  1 Exporterar order 2",
                                         "  1 Exporterar order 3",
                                         "  1 Exporterar order 4",
                                         "  count 5",
                                         "  count 5",
                                         world_.WritingLine("orders.xml"),
                                     }));
    EXPECT_FALSE(world_.MainDM().XMLDocument1().Active());
    EXPECT_FALSE(world_.MainDM().AdkDataSet("AdkPaketArtiklar").Filtered());
    EXPECT_FALSE(world_.MainDM().CDSTables().Filtered());
    // Nothing asked to be marked.
    EXPECT_EQ(Flags("orderhuvud"), "1:000,2:000,3:000,4:000");
}

TEST_F(DocumentExportTest, OrdersOneFilePerDocumentUnderADecimalComma) {
    world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TYPE", "1");
    world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TMPL", "order_$ordernr.xml");
    world_.Set("CDSExportOrderPrefs", "ORDER_INCLUDES_CUSTOMERS", "True");
    world_.Set("CDSExportOrderPrefs", "ORDER_INCLUDES_ARTICLES", "True");
    world_.Set("CDSExportOrderPrefs", "ORDER_INCLUDES_KOLLI", "1");
    world_.Set("CDSExportArticlesPrefs", "INCLUDE_PACKAGE_ARTICLES", "True");
    Open(false);
    world_.Facade().ExportOrdersFromList(List({"1", "3"}).get());
    // Each file holds its own order with only its own customers, articles and components.
    EXPECT_EQ(world_.Written(), (std::vector<std::string>{"order_1.xml", "order_3.xml"}));
    EXPECT_EQ(world_.ReadWritten("order_1.xml"), test::FixtureBytes("order_1_sv.xml"));
    EXPECT_EQ(world_.ReadWritten("order_3.xml"), test::FixtureBytes("order_3_sv.xml"));
}

TEST_F(DocumentExportTest, OffersInOneFileAndPerDocument) {
    world_.Set("CDSExportOfferPrefs", "FILE_MANAGEMENT_TMPL", "offers.xml");
    world_.Set("CDSExportOfferPrefs", "INCLUDES_CUSTOMERS", "True");
    Open(true);
    test::CapturedLog log;
    world_.Facade().ExportOffersFromList(List({"1", "2"}).get());
    // Offer 2's customer number and name carry characters the document refuses: the reference is
    // written stripped, and the head values keep their elements, logged and stripped.
    EXPECT_EQ(world_.ReadWritten("offers.xml"), test::FixtureBytes("offers_all.xml"));
    EXPECT_EQ(log.Text(),
              "ERROR Fel i OOI_HEAD_CUSTOMER_NUMBER, \"X\x01Y\" (length = 3)\n"
              "ERROR Fel i OOI_HEAD_CUSTOMER_NAME, \"Xavier\x02\" (length = 7)\n");

    world_.Set("CDSExportOfferPrefs", "FILE_MANAGEMENT_TYPE", "1");
    world_.Set("CDSExportOfferPrefs", "FILE_MANAGEMENT_TMPL", "offer_$offertnr.xml");
    world_.Formats() = test::SwedishSettings();
    world_.Facade().ExportOffersFromList(List({"1"}).get());
    EXPECT_EQ(world_.ReadWritten("offer_1.xml"), test::FixtureBytes("offer_1_sv.xml"));
}

TEST_F(DocumentExportTest, InvoicesInOneFile) {
    world_.Set("CDSExportInvoicesPrefs", "INVOICE_FILE_MANAGEMENT_TMPL", "invoices.xml");
    world_.Set("CDSExportInvoicesPrefs", "INVOICE_INCLUDES_CUSTOMERS", "True");
    Open(true);
    world_.Facade().ExportInvoicesFromList(List({"1", "2"}).get());
    // No attributes; every value without the strip set, tabs too. Invoice 1's row 2500, freight
    // 1250 and fee 500 make its stored 42.50: the difference is 0 and its row keeps its VAT.
    EXPECT_EQ(world_.ReadWritten("invoices.xml"), test::FixtureBytes("invoices_all.xml"));
    EXPECT_EQ(world_.Events().Lines, (std::vector<std::string>{
                                         "item+ Exporterar fakturor",
                                         "  item Använder egendefinerat urval",
                                         "  1 Exporterar faktura 1",
                                         "  1 Hämtar fakturor",
                                         "  1 Exporterar faktura 2",
                                         "  1 Hämtar fakturor",
                                         world_.WritingLine("invoices.xml"),
                                     }));
}

// Invoices whose stored VAT total holds their freight and fee VAT, credits among them: heads
// with the rates 25, 12, 6 and 0 % for codes 1 to 4.
constexpr const char* kInvoiceVatSeed = R"(
INSERT INTO fakturahuvud (doknr, kundnr, kundnamn, datum, momssats1, momssats2, momssats3, momssats4,
                          frakt, fraktmomskod, expavgift, moms, antalrader, timestamp) VALUES
    (3, '1002', 'Bengt Berg', '2010-05-27', 25, 12, 6, 0, 50, '1', 20, 45.62, 2, 1274954400),
    (4, '1002', 'Bengt Berg', '2010-05-27', 25, 12, 6, 0, -50, '2', -20, -39.15, 2, 1274954400),
    (5, '1002', 'Bengt Berg', '2010-05-27', 25, 12, 6, 0, 30.1, '3', 12.5, 19.43, 2, 1274954400),
    (6, '1002', 'Bengt Berg', '2010-05-27', 25, 12, 6, 0, -10, '1', -4, -13.52, 1, 1274954400),
    (7, '1002', 'Bengt Berg', '2010-05-27', 25, 12, 6, 0, NULL, NULL, 20, 30, 1, 1274954400);
INSERT INTO fakturarad (doknr, radnr, artnr, belopp, momskod) VALUES
    (3, 1, 'A2', 100, '1'), (3, 2, 'A2', 12.5, '1'),
    (4, 1, 'A2', -100, '1'), (4, 2, 'A2', -12.62, '1'),
    (5, 1, 'A2', 10.1, '1'), (5, 2, 'A2', 100, '2'),
    (6, 1, 'A2', -40, '1'),
    (7, 1, 'A2', 100, '1');
)";

struct InvoiceVatCase {
    const char* number;
    // Freight VAT, fee VAT, rows' sum, whole total, difference; the last row's VAT, what it was
    // before the adjustment ("" when it was not adjusted), and its VAT as a number, which keeps
    // the value before the adjustment.
    const char* head[5];
    const char* lastRow;
    const char* beforeAdjustment;
    const char* lastRowFloat;
    const char* rule;
};

// An invoice's difference is its whole calculated VAT (rows, freight and fee) against the stored
// total, as an order's: a consistent invoice has none, a fee without freight included, and an
// adjusted last row makes the rows, freight and fee add up to the stored total.
TEST(InvoiceVat, FreightAndFeeCountTowardsTheDifference) {
    const InvoiceVatCase cases[] = {
        {"3",
         {"1250", "500", "2812", "4562", "0"},
         "312",
         "",
         "3.12",
         "rows 2500 + 312 (312.5 to the even 312), freight 1250, fee 500: the stored 45.62"},
        {"4",
         {"-600", "-500", "-2816", "-3916", "-1"},
         "-315",
         "-316",
         "-3.16",
         "a credit: -315.5 goes to the even -316; 12 % freight; -3916 against -39.15 moves the last row "
         "up by 1"},
        {"5",
         {"181", "312", "1452", "1945", "2"},
         "1198",
         "1200",
         "12",
         "6 % of 30.10 is 180.6, 25 % of 12.50 is 312.5 to 312, 25 % of 10.10 is 252.5 to 252: 1945 "
         "against 19.43 takes 2 off the last row"},
        {"6",
         {"-250", "-100", "-1000", "-1350", "2"},
         "-1002",
         "-1000",
         "-10",
         "a credit above its stored -13.52: the last row goes down by 2"},
        {"7",
         {"0", "500", "2500", "3000", "0"},
         "2500",
         "",
         "25",
         "a fee of 20 without freight: its VAT 500 at code 1's rate is in the stored 30.00, and the "
         "row keeps its own 25 %"},
    };
    test::TExportWorld world(test::FixtureBytes("documents.sql") + kInvoiceVatSeed);
    world.Set("CDSExportInvoicesPrefs", "INVOICE_FILE_MANAGEMENT_TMPL", "invoices.xml");
    world.OpenSwedish(true);
    world.Facade().ExportInvoicesFromList(List({"3", "4", "5", "6", "7"}).get());
    TXMLDocument written;
    written.LoadFromXML(world.ReadWritten("invoices.xml"));
    const TXMLNode* invoices = written.DocumentElement()->FindNode("invoices");
    ASSERT_NE(invoices, nullptr);
    ASSERT_EQ(invoices->ChildCount(), std::size(cases));
    const char* headElements[] = {"OOI_HEAD_CARGO_CALCULATED_VAT", "OOI_HEAD_DISPATCH_FEE_CALCULATED_VAT",
                                  "OOI_HEAD_SUM_ROW_CALCULATED_VAT", "OOI_HEAD_SUM_CALCULATED_VAT",
                                  "OOI_HEAD_SUM_CALCULATED_VAT_DIFF"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const InvoiceVatCase& c = cases[i];
        const TXMLNode& head = *invoices->ChildNode(i)->FindNode("atFakturor");
        ASSERT_EQ(head.FindNode("OOI_HEAD_DOCUMENT_NUMBER")->Text().str(), c.number);
        for (size_t e = 0; e < std::size(headElements); ++e)
            EXPECT_EQ(head.FindNode(headElements[e])->Text().str(), c.head[e])
                << headElements[e] << ": " << c.rule;
        const TXMLNode& rows = *invoices->ChildNode(i)->FindNode("rows");
        const TXMLNode& last = *rows.ChildNode(rows.ChildCount() - 1);
        EXPECT_EQ(last.FindNode("OOI_ROW_CALCULATED_VAT")->Text().str(), c.lastRow) << c.rule;
        const TXMLNode* before = last.FindNode("OOI_ROW_CALCULATED_VAT_BEFORE_ADJUSTMENT");
        EXPECT_EQ(before ? before->Text().str() : "", c.beforeAdjustment) << c.rule;
        EXPECT_EQ(last.FindNode("OOI_ROW_CALCULATED_VAT_FLOAT")->Text().str(), c.lastRowFloat) << c.rule;
    }
}

TEST_F(DocumentExportTest, InvoicesPerDocumentReportEachStep) {
    world_.Set("CDSExportInvoicesPrefs", "INVOICE_FILE_MANAGEMENT_TYPE", "1");
    world_.Set("CDSExportInvoicesPrefs", "INVOICE_FILE_MANAGEMENT_TMPL", "invoice_$fakturanr.xml");
    world_.Set("CDSExportInvoicesPrefs", "INVOICE_INCLUDES_CUSTOMERS", "True");
    world_.Set("CDSExportInvoicesPrefs", "INVOICE_INCLUDES_ARTICLES", "False");
    world_.Set("CDSExportInvoicesPrefs", "INCLUDES_FTG_INFO", "2");  // acts only when 1
    Open(false);
    world_.Facade().ExportInvoicesFromList(List({"1"}).get());
    EXPECT_EQ(world_.ReadWritten("invoice_1.xml"), test::FixtureBytes("invoice_1_sv.xml"));
    EXPECT_EQ(world_.Events().Lines, (std::vector<std::string>{
                                         "item+ Exporterar fakturor",
                                         "  item Använder egendefinerat urval",
                                         "  1 Exporterar faktura 1",
                                         "  1 Hämtar fakturor",
                                         "  1 Hämtar kunder",
                                         "  1 Skapar filnamn",
                                         world_.WritingLine("invoice_1.xml"),
                                     }));
}

TEST_F(DocumentExportTest, AnEmptySelectionWritesASkeletonInOneFileAndNothingPerDocument) {
    world_.Set("CDSExportOrderPrefs", "ORDER_SELECTION_TYPE", "SQL");
    world_.Set("CDSExportOrderPrefs", "ORDER_SELECTION_SQL", "select doknr from oof where 1 = 0");
    world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TMPL", "orders.xml");
    world_.Set("CDSExportOrderPrefs", "ORDER_INCLUDES_CUSTOMERS", "True");
    world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TYPE", "1");
    Open(true);
    world_.Facade().ExportOrders();
    EXPECT_TRUE(world_.Written().empty());
    world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TYPE", "0");
    world_.Facade().ExportOrders();
    EXPECT_EQ(world_.ReadWritten("orders.xml"), test::FixtureBytes("empty_skeleton.xml"));
}

TEST_F(DocumentExportTest, AFileModeNoExportBuildsWritesAndMarksNothing) {
    for (const char* table : {"CDSExportOrderPrefs", "CDSExportOfferPrefs"})
        world_.Set(table, table == std::string("CDSExportOrderPrefs") ? "ORDER_FILE_MANAGEMENT_TYPE"
                                                                      : "FILE_MANAGEMENT_TYPE",
                   "2");
    world_.Set("CDSExportInvoicesPrefs", "INVOICE_FILE_MANAGEMENT_TYPE", "-1");
    world_.Set("CDSExportOrderPrefs", "ORDER_PRINT_ON_EXPORT", "True");
    world_.Set("CDSExportInvoicesPrefs", "INVOICE_SET_PRINTED", "1");
    Open(true);
    world_.Facade().ExportOrdersFromList(List({"1"}).get());
    world_.Facade().ExportOffersFromList(List({"1"}).get());
    world_.Facade().ExportInvoicesFromList(List({"1"}).get());
    EXPECT_TRUE(world_.Written().empty());
    EXPECT_EQ(world_.Events().Lines, (std::vector<std::string>{
                                         "item+ Exporterar order",
                                         "  item Använder egendefinerat urval",
                                         "  2 Filhantering 2 stöds inte, ingen fil skrevs",
                                         "item+ Exporterar offerter",
                                         "  item Använder egendefinerat urval",
                                         "  2 Filhantering 2 stöds inte, ingen fil skrevs",
                                         "item+ Exporterar fakturor",
                                         "  item Använder egendefinerat urval",
                                         "  2 Filhantering -1 stöds inte, ingen fil skrevs",
                                     }));
    EXPECT_EQ(Flags("orderhuvud"), "1:000,2:000,3:000,4:000");
    EXPECT_EQ(Flags("fakturahuvud"), "1:000,2:000");
}

struct MissingCase {
    const char* kind;
    void (TDMExport::*Export)(const TStrings*);
    const char* printSetting[2];  // table, field
    const char* printValue;
    const char* sqlTable;
    const char* message;
};

TEST_F(DocumentExportTest, AMissingDocumentEndsTheRunWithoutAFileOrMarks) {
    const MissingCase cases[] = {
        {"orders", &TDMExport::ExportOrdersFromList, {"CDSExportOrderPrefs", "ORDER_PRINT_ON_EXPORT"}, "True",
         "orderhuvud", "  2 Kunde inte hitta order9999"},
        {"offers", &TDMExport::ExportOffersFromList, {"CDSExportOfferPrefs", "PRINT_ON_EXPORT"}, "True",
         "offerthuvud",
         "  2 Kunde inte hitta offert9999"},
        {"invoices", &TDMExport::ExportInvoicesFromList, {"CDSExportInvoicesPrefs", "INVOICE_SET_PRINTED"}, "1",
         "fakturahuvud", "  2 Kunde inte hitta faktura: 9999"},
    };
    Open(true);
    for (const MissingCase& c : cases) {
        world_.Set(c.printSetting[0], c.printSetting[1], c.printValue);
        (world_.Facade().*c.Export)(List({"1", "9999", "2"}).get());
        EXPECT_TRUE(world_.Written().empty()) << c.kind;
        EXPECT_EQ(world_.Events().Lines.back(), c.message) << c.kind;
        EXPECT_EQ(world_.Events().Depth(), 0) << c.kind;
        EXPECT_FALSE(world_.MainDM().XMLDocument1().Active()) << c.kind;
        EXPECT_EQ(CompanyDatabase(world_.Company()).Column(std::string("select count(*) from ") + c.sqlTable +
                                                           " where utskriven = 1"),
                  "0")
            << c.kind;
    }
}

TEST_F(DocumentExportTest, ExactlyTheDocumentsWrittenAreMarked) {
    world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TYPE", "1");
    world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TMPL", "order_$ordernr.xml");
    world_.Set("CDSExportOrderPrefs", "ORDER_PRINT_ON_EXPORT", "True");
    world_.Set("CDSExportOrderPrefs", "ORDER_PLOCKLISTA_ON_EXPORT", "True");
    world_.Set("CDSExportOrderPrefs", "ORDER_FS_ON_EXPORT", "1");
    world_.Set("CDSExportOfferPrefs", "PRINT_ON_EXPORT", "True");
    world_.Set("CDSExportInvoicesPrefs", "INVOICE_SET_PRINTED", "1");
    Open(true);
    world_.Facade().ExportOrdersFromList(List({"2", "4"}).get());
    world_.Facade().ExportOffersFromList(List({"2"}).get());
    world_.Facade().ExportInvoicesFromList(List({"1"}).get());
    EXPECT_EQ(Flags("orderhuvud"), "1:000,2:111,3:000,4:111");
    EXPECT_EQ(Flags("offerthuvud"), "1:000,2:100");
    EXPECT_EQ(Flags("fakturahuvud"), "1:100,2:000");
    const auto& lines = world_.Events().Lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  8 Markerar flaggor på order [2]"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  8 Markerar flaggor på offert [2]"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  8 Markerar flaggor på faktura [1]"), 1);

    // Only the delivery note's flag as an integer other than 1: nothing is marked, and an invoice
    // setting other than 0 and 1 posts the invoice without setting its flag.
    world_.Events().Clear();
    world_.Set("CDSExportOrderPrefs", "ORDER_PRINT_ON_EXPORT", "False");
    world_.Set("CDSExportOrderPrefs", "ORDER_PLOCKLISTA_ON_EXPORT", "False");
    world_.Set("CDSExportOrderPrefs", "ORDER_FS_ON_EXPORT", "2");
    world_.Set("CDSExportInvoicesPrefs", "INVOICE_SET_PRINTED", "2");
    world_.Facade().ExportOrdersFromList(List({"1"}).get());
    world_.Facade().ExportInvoicesFromList(List({"2"}).get());
    EXPECT_EQ(Flags("orderhuvud"), "1:000,2:111,3:000,4:111");
    EXPECT_EQ(Flags("fakturahuvud"), "1:100,2:000");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  8 Markerar flaggor på order [1]"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  8 Markerar flaggor på faktura [2]"), 1);
}

// A mark says the document went out: a file that never comes to be (a file stands where its
// folder should) leaves its documents unmarked, in one file and in one file per document, and
// the next export that writes them marks them.
TEST_F(DocumentExportTest, DocumentsWhoseFileIsNotWrittenStayUnmarked) {
    world_.Dir().Write("blocked", "a file, not a folder");
    world_.Set("CDSExportOrderPrefs", "ORDER_PRINT_ON_EXPORT", "True");
    Open(true);
    for (const char* mode : {"0", "1"}) {
        world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TYPE", mode);
        world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TMPL",
                   world_.Dir().Path("blocked/order_$ordernr.xml"));
        world_.Facade().ExportOrdersFromList(List({"1", "2"}).get());
        EXPECT_EQ(Flags("orderhuvud"), "1:000,2:000,3:000,4:000") << "mode " << mode;
    }
    world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TMPL", "order_$ordernr.xml");
    world_.Facade().ExportOrdersFromList(List({"1", "2"}).get());
    EXPECT_EQ(world_.Written(), (std::vector<std::string>{"order_1.xml", "order_2.xml"}));
    EXPECT_EQ(Flags("orderhuvud"), "1:100,2:100,3:000,4:000");
}

TEST_F(DocumentExportTest, AFailedMarkIsAWarningAndTheOthersAreMarked) {
    CompanyDatabase(world_.Company())
        .Exec("INSERT INTO kit_faults (function, code, message, skip, times) VALUES ('AdkUpdate', 312, NULL, 0, 1)");
    world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TMPL", "orders.xml");
    world_.Set("CDSExportOrderPrefs", "ORDER_PRINT_ON_EXPORT", "True");
    Open(true);
    world_.Facade().ExportOrdersFromList(List({"1", "2"}).get());
    EXPECT_EQ(world_.Written(), std::vector<std::string>{"orders.xml"});
    const auto& lines = world_.Events().Lines;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[lines.size() - 2].starts_with("  3 Kunde inte markera flagga på order 1 Fel: "))
        << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "  8 Markerar flaggor på order [2]");
    EXPECT_EQ(Flags("orderhuvud"), "1:000,2:100,3:000,4:000");
}

// An export killed once its journal was on the disk is finished by the next export before that one
// selects anything: the killed run's file goes in place under its number, its order is marked, and
// the selection of orders not yet marked no longer takes it.
TEST_F(DocumentExportTest, AKilledRunIsFinishedBeforeTheNextSelects) {
    world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TYPE", "1");
    world_.Set("CDSExportOrderPrefs", "ORDER_FILE_MANAGEMENT_TMPL", "o_$lopnr_order.xml");
    world_.Set("CDSExportOrderPrefs", "ORDER_PRINT_ON_EXPORT", "True");
    world_.Set("CDSExportOrderPrefs", "ORDER_SELECTION_TYPE", "SQL");
    world_.Set("CDSExportOrderPrefs", "ORDER_SELECTION_SQL",
               "select doknr from orderhuvud where ifnull(utskriven, 0) = 0 order by doknr");
    Open(true);
    const std::string left = "common/Brismark/Tollvane/default/export/obehandlade/.~tvexport.999999999.1";
    const TExportJournal journal{world_.Company(),
                                 {{world_.Dir().Write(left, "order 2 as the killed run wrote it"),
                                   world_.Unprocessed() + "o_0.xml",
                                   {{"LOPNR_EXPORT_ORDER", 0}},
                                   TExportMark{"order", 1, {"2"}}}},
                                 {},
                                 {}};
    world_.Dir().Write("common/Brismark/Tollvane/default/.~tvexportjournal", JournalText(journal));
    world_.Facade().ExportOrders();
    EXPECT_EQ(world_.Written(), (std::vector<std::string>{"o_0.xml", "o_1.xml", "o_2.xml", "o_3.xml"}));
    EXPECT_EQ(world_.ReadWritten("o_0.xml"), "order 2 as the killed run wrote it");
    for (const char* file : {"o_1.xml", "o_2.xml", "o_3.xml"})
        EXPECT_EQ(world_.ReadWritten(file).find("<atOrder key=\"2\""), std::string::npos) << file;
    EXPECT_EQ(Flags("orderhuvud"), "1:100,2:100,3:100,4:100");
    EXPECT_FALSE(std::filesystem::exists(world_.Root(".~tvexportjournal")));
    const auto& lines = world_.Events().Lines;
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "item+ Exporterar order");
    EXPECT_EQ(lines[1], "  3 " + Format(kFinishingKilledExport, {1, world_.Root(".~tvexportjournal")}));
}

}  // namespace
}  // namespace tv
