// The default jobs the program ships (data/scripts), run end to end by the program in an
// installation of its own against a company made with adkctl: "/import" of a file holding every
// kind, a file whose check fails, "/export" of every kind compared with hand-written files, and
// the integration menu's "/runscript export\default_smart.pas" for each register it knows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/installation_fixture.h"
#include "tests/support/scoped_env.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using test::Count;
using test::Fixture;
using test::WriteFile;

class DefaultJobsTest : public test::InstallationFixture {};

// The kit tables the import kinds write.
const char* const kKindTables[] = {
    "atKunder",   "atLeverantorer",      "atArtiklar",      "atKontakter",   "atProjekt",
    "atInkopspriser", "atForsaljningspriser", "atOrder",     "atOfferter",    "atFakturor",
    "atAvtal",    "atKundinbetalningar", "atBestallningar", "atLevFakturor", "atInkommandeFoljesedel",
    "atManuellinleverans", "atManuellutleverans",
};

// A fresh installation, nothing set by hand: the import of a file holding every kind, then the
// export of every kind.
TEST_F(DefaultJobsTest, AFreshInstallationImportsAFileOfEveryKindAndExportsEveryKind) {
    Install(dir.Read(Fixture("kit/demo_company.sql")));
    std::vector<size_t> before;
    for (const char* table : kKindTables) before.push_back(Records(table));
    WriteFile(Root("import/obehandlade/demo.xml"), dir.Read(std::string(TV_SOURCE_DIR) + "/tools/demo/demo_import.xml"));

    EXPECT_EQ(Run({"/import"}), 0) << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("INFO  Avslutad"), std::string::npos) << log;
    EXPECT_EQ(log.find(" ERROR "), std::string::npos) << log;
    EXPECT_EQ(log.find(" WARN "), std::string::npos) << "the shipped example imports without a warning\n"
                                                     << log;
    EXPECT_EQ(Files("import/behandlade"), std::vector<std::string>{"demo.xml"});
    EXPECT_TRUE(Files("import/obehandlade").empty());
    EXPECT_TRUE(Files("import/felaktiga").empty());

    // One new record of every kind: the file's new records and the ones written for them. The
    // purchase order the file names by its head's key, 600, is the company's, and is changed.
    for (size_t i = 0; i < std::size(kKindTables); ++i)
        EXPECT_EQ(Records(kKindTables[i]),
                  before[i] + (kKindTables[i] == std::string("atBestallningar") ? 0 : 1))
            << kKindTables[i];
    // The changed customer, and the new records refer to one another by their new numbers.
    EXPECT_NE(Dump("atKunder").find("KUNDNR=1002; NAMN=Bengt Berg AB"), std::string::npos);
    EXPECT_NE(Dump("atKunder").find("KUNDNR=1003; NAMN=Cecilia Ek; ORT=Gävle"), std::string::npos) << "aux";
    EXPECT_NE(Dump("atKunder").find("KUNDNR=1004; NAMN=Demo Kund AB"), std::string::npos);
    EXPECT_NE(Dump("atKontakter").find("KUNDNR=1004"), std::string::npos) << Dump("atKontakter");
    EXPECT_NE(Dump("atOrder").find("KUNDNR=1004"), std::string::npos);
    EXPECT_NE(Dump("atOrder").find("ARTNR=D100"), std::string::npos);
    EXPECT_NE(Dump("atBestallningar").find("DOKNR=600; LEVNR="), std::string::npos)
        << Dump("atBestallningar");
    EXPECT_NE(Dump("atBestallningar").find("DATUM=2024-03-07"), std::string::npos) << Dump("atBestallningar");

    fs::remove_all(Root("logs"));
    EXPECT_EQ(Run({"/export"}), 0) << Log();
    EXPECT_EQ(Log().find(" ERROR "), std::string::npos) << Log();
    std::vector<std::string> written = Files("export/obehandlade");
    const std::string date = Log().substr(0, 10);  // the export's date, as its log lines begin
    EXPECT_EQ(written, (std::vector<std::string>{"Best_" + date + ".xml", "Invoice_" + date,
                                                 "Levfakturor_" + date + ".xml", "Offert_" + date,
                                                 "Order_" + date, "artiklar.xml", "export.xml",
                                                 "kontakter.xml", "kunder.xml", "leverantorer.xml"}));
    EXPECT_NE(dir.Read(Root("export/obehandlade/kunder.xml")).find("<CUSTOMER_NUMBER>1004</CUSTOMER_NUMBER>"),
              std::string::npos);
}

TEST_F(DefaultJobsTest, AFileWhoseOnlyKindFailsItsCheckGoesToFailedAndChangesNothing) {
    Install(dir.Read(Fixture("kit/demo_company.sql")));
    std::vector<std::string> before;
    for (const char* table : kKindTables) before.push_back(Dump(table));
    // An order of a customer the file does not hold.
    WriteFile(Root("import/obehandlade/order.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quorvel><orders><order>\n"
              "<atOrder customerkey=\"okand\" key=\"900\"/>\n"
              "<rows><row artkey=\"A100\"><OOI_ROW_QUANTITY2>1</OOI_ROW_QUANTITY2></row></rows>\n"
              "</order></orders></quorvel>\n");

    EXPECT_EQ(Run({"/import"}), 2) << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("ERROR  Kundnyckel fanns ej i systemet"), std::string::npos) << log;
    EXPECT_EQ(log.find("Importerar"), std::string::npos) << "nothing is imported after a failed check\n" << log;
    EXPECT_NE(log.find("INFO  Avslutad"), std::string::npos) << log;
    EXPECT_EQ(Files("import/felaktiga"), std::vector<std::string>{"order.xml"});
    EXPECT_TRUE(Files("import/behandlade").empty());
    for (size_t i = 0; i < std::size(kKindTables); ++i) EXPECT_EQ(Dump(kKindTables[i]), before[i]) << kKindTables[i];
}

// The first `count` fields of each record line of a dump (the rest, time stamps among them, differ
// between companies).
std::vector<std::string> LeadingFields(const std::string& dump, int count) {
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        size_t end = 0;
        for (int i = 0; i < count && end != std::string::npos; ++i) end = line.find("; ", end + (i ? 2 : 0));
        lines.push_back(line.substr(0, end));
    }
    return lines;
}

// The article export with sales prices (base prices and brackets of two lists), as the system
// writes it, goes by "tollvane /import" into a company that has neither the article nor the lists:
// the file is processed, the lists are made with their codes, and the prices are the same.
TEST_F(DefaultJobsTest, AnArticleExportWithSalesPricesImportsIntoAnEmptyCompany) {
    Install(dir.Read(Fixture("export/company.sql")) + dir.Read(Fixture("export/articles.sql")));
    Set("exportarticles", "FILE_MANAGEMENT_TMPL", "artiklar.xml");
    dir.Write(
        "prog/scripts/export/prices.pas",
        "var items, lists: TStringList;\r\nbegin\r\n"
        "  items := TStringList.Create;\r\n  lists := TStringList.Create;\r\n  try\r\n"
        "    InitiateExport();\r\n    items.Add('A1');\r\n    lists.Add('BAS');\r\n    lists.Add('VIP');\r\n"
        "    ExportArticlesFromList2(items, lists, 1, 0);\r\n"
        "  finally\r\n    items.Free;\r\n    lists.Free;\r\n    FinalizeExport();\r\n  end;\r\nend.\r\n");
    ASSERT_EQ(Run({"/runscript", "export\\prices.pas"}), 0) << Log();
    ASSERT_EQ(Files("export/obehandlade"), std::vector<std::string>{"artiklar.xml"}) << Log();
    const std::string exported = dir.Read(Root("export/obehandlade/artiklar.xml"));
    EXPECT_NE(exported.find("<atPrislistor key=\"BAS\"/>"), std::string::npos) << exported;

    test::MakeCompany(dir, dir.Path("ftg/empty"));
    dir.Write("start/setup.ini", "[General]\r\nVismaPath=" + dir.Path("ftg/empty") + "\r\n");
    ASSERT_EQ(Run({"/setup"}), 0) << Log();
    fs::create_directories(Root("import/obehandlade"));
    fs::rename(Root("export/obehandlade/artiklar.xml"), Root("import/obehandlade/artiklar.xml"));
    EXPECT_EQ(Run({"/import"}), 0) << Log();
    EXPECT_EQ(Files("import/behandlade"), std::vector<std::string>{"artiklar.xml"}) << Log();
    EXPECT_TRUE(Files("import/felaktiga").empty()) << Log();

    const std::vector<std::string> expected = {
        "PRISLISTA=BAS; ARTNR=A1; ANTAL=0; PRIS=12.5",
        "PRISLISTA=BAS; ARTNR=A1; ANTAL=10; PRIS=11.25",
        "PRISLISTA=BAS; ARTNR=A1; ANTAL=50; PRIS=10",
        "PRISLISTA=VIP; ARTNR=A1; ANTAL=0; PRIS=11",
    };
    EXPECT_EQ(LeadingFields(Dump("atForsaljningspriser", dir.Path("ftg/empty")), 4), expected);
    EXPECT_EQ(LeadingFields(Dump("atPrislistor", dir.Path("ftg/empty")), 1),
              (std::vector<std::string>{"KOD=BAS", "KOD=VIP"}));
    // The same prices as the company the file came from.
    std::vector<std::string> source;
    for (const std::string& line : LeadingFields(Dump("atForsaljningspriser"), 4))
        if (line.find("ARTNR=A1;") != std::string::npos) source.push_back(line);
    EXPECT_EQ(source, expected);
}

// The export's files, each selected by its kind's settings, against the files the export engine's
// own tests hold for the same records, settings and field mapping (tests/fixtures/export), under
// Swedish formats.
struct ExportedFile {
    const char* name;    // written into export/obehandlade
    const char* golden;  // below tests/fixtures/export; empty: only the records are looked for
    std::vector<const char*> holds;
};

TEST_F(DefaultJobsTest, AnExportWritesTheFilesTheExportSettingsSelect) {
    Install(dir.Read(Fixture("export/company.sql")) + dir.Read(Fixture("export/documents.sql")) +
            dir.Read(Fixture("export/purchases.sql")) + dir.Read(Fixture("export/pricelists.sql")));
    // The field mapping those files were written with.
    fs::copy_file(Fixture("export/ooi.table"), dir.Path("prog/tables/ooi.table"),
                  fs::copy_options::overwrite_existing);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } settings[] = {
        {"exportcustomers", "FILE_MANAGEMENT_TYPE", "1"},
        {"exportcustomers", "FILE_MANAGEMENT_TMPL", "kund_$kundnr.xml"},
        {"exportcustomers", "SELECTION_TYPE", "SQL"},
        {"exportcustomers", "SELECTION_SQL", "select kundnr from kund where kundnr in ('1001', '1002') order by kundnr"},
        {"exportsuppliers", "FILE_MANAGEMENT_TMPL", "lev.xml"},
        {"exportcontacts", "FILE_MANAGEMENT_TMPL", "kontakter.xml"},
        {"exportarticles", "FILE_MANAGEMENT_TMPL", "artiklar.xml"},
        {"exportarticles", "SELECTION_TYPE", "SQL"},
        {"exportarticles", "SELECTION_SQL", "select artnr from art where artnr = 'A1'"},
        {"exportarticles", "INCLUDE_PACKAGE_ARTICLES", "1"},
        {"exportpricelists", "FILE_MANAGEMENT_TMPL", "prislistor.xml"},
        {"exportorders", "ORDER_FILE_MANAGEMENT_TYPE", "1"},
        {"exportorders", "ORDER_FILE_MANAGEMENT_TMPL", "order_$ordernr.xml"},
        {"exportorders", "ORDER_INCLUDES_CUSTOMERS", "1"},
        {"exportorders", "ORDER_INCLUDES_ARTICLES", "1"},
        {"exportorders", "ORDER_INCLUDES_KOLLI", "1"},
        {"exportorders", "ORDER_SELECTION_TYPE", "SQL"},
        {"exportorders", "ORDER_SELECTION_SQL", "select doknr from orderhuvud where doknr in (1, 3) order by doknr"},
        {"exportoffers", "FILE_MANAGEMENT_TYPE", "1"},
        {"exportoffers", "FILE_MANAGEMENT_TMPL", "offer_$offertnr.xml"},
        {"exportoffers", "INCLUDES_CUSTOMERS", "1"},
        {"exportoffers", "SELECTION_TYPE", "SQL"},
        {"exportoffers", "SELECTION_SQL", "select doknr from offerthuvud where doknr = 1"},
        {"exportinvoices", "INVOICE_FILE_MANAGEMENT_TYPE", "1"},
        {"exportinvoices", "INVOICE_FILE_MANAGEMENT_TMPL", "invoice_$fakturanr.xml"},
        {"exportinvoices", "INVOICE_INCLUDES_CUSTOMERS", "1"},
        {"exportinvoices", "INVOICE_INCLUDES_ARTICLES", "0"},
        {"exportinvoices", "INVOICE_SELECTION_TYPE", "SQL"},
        {"exportinvoices", "INVOICE_SELECTION_SQL", "select doknr from fakturahuvud where doknr = 1"},
        {"exportbest", "BEST_FILE_MANAGEMENT_TYPE", "1"},
        {"exportbest", "BEST_FILE_MANAGEMENT_TMPL", "best_$bestnr.xml"},
        {"exportbest", "BEST_INCLUDES_CUSTOMERS", "1"},
        {"exportbest", "BEST_INCLUDES_FTG_INFO", "1"},
        {"exportbest", "BEST_SELECTION_TYPE", "SQL"},
        {"exportbest", "BEST_SELECTION_SQL", "select doknr from best where doknr = 1"},
        {"exportsupplierinvoices", "SUPINV_FILE_MANAGEMENT_TYPE", "1"},
        {"exportsupplierinvoices", "SUPINV_FILE_MANAGEMENT_TMPL", "lf_$ordernr_$kundnr.xml"},
        {"exportsupplierinvoices", "SUPINV_INCLUDES_SUPPLIERS", "1"},
        {"exportsupplierinvoices", "SUPINV_SELECTION_TYPE", "SQL"},
        {"exportsupplierinvoices", "SUPINV_SELECTION_SQL", "select doknr from levfakturahuvud where doknr = 1"},
    };
    for (const auto& s : settings) Set(s.section, s.key, s.value);

    test::ScopedEnv swedish("LC_ALL", "sv_SE.UTF-8");
    // A contact's name and a price list's text carry a character the document refuses: each is
    // logged as an error and written without it, and the job that logged them ends with 2.
    EXPECT_EQ(Run({"/export"}), 2) << Log();
    EXPECT_NE(Log().find("ERROR Fel i CONTACTS_NAME, \"Cilla"), std::string::npos) << Log();
    EXPECT_NE(Log().find("INFO  Avslutad"), std::string::npos) << Log();

    const ExportedFile files[] = {
        {"artiklar.xml", "", {"<ARTICLE_NUMBER>A1</ARTICLE_NUMBER>"}},
        {"best_1.xml", "best_1_sv.xml", {}},
        {"invoice_1.xml", "invoice_1_sv.xml", {}},
        {"kontakter.xml", "contacts.xml", {}},
        {"kund_1001.xml", "single_customer.xml", {}},
        {"kund_1002.xml", "customer_1002.xml", {}},
        {"lev.xml", "suppliers.xml", {}},
        {"lf_1_L10.xml", "supplierinvoice_1_sv.xml", {}},
        {"offer_1.xml", "offer_1_sv.xml", {}},
        {"order_1.xml", "order_1_sv.xml", {}},
        {"order_3.xml", "order_3_sv.xml", {}},
        {"prislistor.xml", "", {"<atPrislistor"}},
    };
    std::vector<std::string> names;
    for (const ExportedFile& file : files) {
        names.push_back(file.name);
        if (!fs::exists(Root("export/obehandlade/") + file.name)) continue;
        const std::string written = dir.Read(Root("export/obehandlade/") + file.name);
        if (*file.golden) {
            EXPECT_EQ(written, dir.Read(Fixture(std::string("export/") + file.golden))) << file.name;
        }
        for (const char* part : file.holds)
            EXPECT_NE(written.find(part), std::string::npos) << file.name << ": " << part;
    }
    EXPECT_EQ(Files("export/obehandlade"), names);
}

// The integration menu's job exports the one record its command line names, for each register the
// script knows; a register it does not know, or one without an export from a list, exports nothing
// and says so at level 2 (exit status 2).
struct MenuCase {
    const char* registerNumber;
    const char* id;
    const char* file;    // the one file written, "" for none
    const char* record;  // the kind's record element, which the file holds once
    const char* number;  // the record's number element
};

TEST_F(DefaultJobsTest, TheIntegrationMenuJobExportsExactlyTheRecordItNames) {
    Install(dir.Read(Fixture("export/company.sql")) + dir.Read(Fixture("export/documents.sql")) +
            dir.Read(Fixture("export/purchases.sql")));
    Set("exportorders", "ORDER_FILE_MANAGEMENT_TMPL", "order.xml");
    Set("exportoffers", "FILE_MANAGEMENT_TMPL", "offerter.xml");
    Set("exportinvoices", "INVOICE_FILE_MANAGEMENT_TMPL", "fakturor.xml");
    Set("exportsupplierinvoices", "SUPINV_FILE_MANAGEMENT_TMPL", "leverantorsfakturor.xml");
    Set("exportbest", "BEST_FILE_MANAGEMENT_TMPL", "bestallningar.xml");
    const MenuCase cases[] = {
        {"0", "1002", "kunder.xml", "<atKunder", "<CUSTOMER_NUMBER>1002</CUSTOMER_NUMBER>"},
        {"1", "A2", "artiklar.xml", "<atArtiklar", "<ARTICLE_NUMBER>A2</ARTICLE_NUMBER>"},
        {"2", "3", "order.xml", "<atOrder", "<OOI_HEAD_DOCUMENT_NUMBER>3</OOI_HEAD_DOCUMENT_NUMBER>"},
        {"4", "1", "offerter.xml", "<atOffert", "<OOI_HEAD_DOCUMENT_NUMBER>1</OOI_HEAD_DOCUMENT_NUMBER>"},
        {"6", "2", "fakturor.xml", "<atFakturor", "<OOI_HEAD_DOCUMENT_NUMBER>2</OOI_HEAD_DOCUMENT_NUMBER>"},
        {"8", "3", "leverantorsfakturor.xml", "<atLevFakturor", "<SUP_INV_HEAD_GIVEN_NUMBER>3</SUP_INV_HEAD_GIVEN_NUMBER>"},
        {"32", "2", "bestallningar.xml", "<atBestallningar", "<BOOKING_DOCUMENT_NUMBER>2</BOOKING_DOCUMENT_NUMBER>"},
        {"12", "L10", "", "", ""},
        {"99", "1002", "", "", ""},
    };
    for (const MenuCase& c : cases) {
        fs::remove_all(Root("export/obehandlade"));
        fs::create_directories(Root("export/obehandlade"));
        fs::remove_all(Root("logs"));
        EXPECT_EQ(Run({"/ftg", Company(), "/register", c.registerNumber, "/id", c.id, "/runscript",
                       "export\\default_smart.pas"}),
                  *c.file ? 0 : 2)
            << c.registerNumber << "\n"
            << Log();
        if (!*c.file) {
            EXPECT_TRUE(Files("export/obehandlade").empty()) << c.registerNumber;
            EXPECT_NE(Log().find(std::string("ERROR  Posten ") + c.id + " i register " + c.registerNumber +
                                 " exporterades inte: jobbets script hanterar inte det registret"),
                      std::string::npos)
                << Log();
            continue;
        }
        EXPECT_EQ(Log().find("ERROR"), std::string::npos) << Log();
        ASSERT_EQ(Files("export/obehandlade"), std::vector<std::string>{c.file}) << c.registerNumber;
        const std::string written = dir.Read(Root("export/obehandlade/") + c.file);
        EXPECT_EQ(Count(written, std::string(c.record) + ">") + Count(written, std::string(c.record) + " "), 1u)
            << c.registerNumber << "\n" << written;
        EXPECT_NE(written.find(c.number), std::string::npos) << c.registerNumber << "\n" << written;
    }
}

}  // namespace
}  // namespace tv
