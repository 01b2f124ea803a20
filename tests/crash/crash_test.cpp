// The program killed (SIGKILL) at a table of moments of an import and of an export, then run again:
// every record of the file is in the company once (customers, and documents with their rows),
// every running number saved has its file, every document marked as exported has its file, and no
// temporary of the killed run stays. And an export that finds the disk full uses no number up.
// `make test` runs the quick rows; TV_CRASH_TABLE=long (`make crash-table`) runs every row.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/import_journal_file.h"
#include "tests/crash/crash_fixture.h"
#include "tests/support/customers_file.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

using test::LongTable;
using test::RowName;

// A company holding customers 1 to `count`.
std::string CustomersSeed(int count) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(count) + ") INSERT INTO kund (kundnr, namn) SELECT i, 'Kund ' || i FROM n;\n";
}

class CrashTest : public test::CrashFixture {
protected:
    int FileCustomers() const { return Count("SELECT count(*) FROM kund WHERE namn LIKE 'Crash %'"); }
    int DistinctFileCustomers() const {
        return Count("SELECT count(DISTINCT namn) FROM kund WHERE namn LIKE 'Crash %'");
    }
};

// ---------------------------------------------------------------- import

enum class ImportMoment {
    JournalBegun,  // the journal of the file exists, nothing committed yet perhaps
    FirstCommit,   // the company holds the first customers of the file
    Half,          // half of them
    AllWritten,    // all of them (the file may be archived already)
};

struct ImportRow {
    const char* name;
    ImportMoment moment;
    int customers;
    bool quick;
    bool mayEndFirst = false;  // the moment is so near the end that the job may be over before it
};

const ImportRow kImportRows[] = {
    {"killed after the first commit", ImportMoment::FirstCommit, 2500, true},
    {"killed half-way", ImportMoment::Half, 2500, true},
    {"killed as the journal begins", ImportMoment::JournalBegun, 2500, false},
    {"killed with every record written", ImportMoment::AllWritten, 2500, false, true},
    {"killed half-way through a long file", ImportMoment::Half, 8000, false},
};

class ImportCrash : public CrashTest, public ::testing::WithParamInterface<ImportRow> {};

TEST_P(ImportCrash, TheRerunMakesEachRecordOnce) {
    const ImportRow& row = GetParam();
    if (!row.quick && !LongTable()) GTEST_SKIP() << "a row of the long table (make crash-table)";
    {
        Install("");
        dir.Write("common/Brismark/Tollvane/default/import/obehandlade/kunder.xml",
                  test::CustomersFile("K-", "Crash", row.customers));
        const std::string journal = ImportJournalOf(Root("journal"), Root("import/obehandlade/kunder.xml"));
        const bool killed = RunAndKill(
            {"/import"},
            [&] {
                switch (row.moment) {
                    case ImportMoment::JournalBegun:
                        return fs::exists(journal);
                    case ImportMoment::FirstCommit:
                        return FileCustomers() > 0;
                    case ImportMoment::Half:
                        return FileCustomers() >= row.customers / 2;
                    case ImportMoment::AllWritten:
                        return FileCustomers() == row.customers;
                }
                return false;
            },
            HangGuard(row.customers));
        EXPECT_TRUE(killed || row.mayEndFirst) << "the job ended before the moment came\n" << Log();
        const int kept = FileCustomers();
        EXPECT_LE(kept, row.customers);

        EXPECT_EQ(RunToEnd({"/import"}), 0) << Log();
        EXPECT_EQ(FileCustomers(), row.customers) << kept << " were kept by the killed run";
        EXPECT_EQ(DistinctFileCustomers(), row.customers);
        EXPECT_TRUE(fs::exists(Root("import/behandlade/kunder.xml")));
        EXPECT_EQ(Entries("import/obehandlade"), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, ImportCrash, ::testing::ValuesIn(kImportRows),
                         [](const ::testing::TestParamInfo<ImportRow>& info) {
                             return RowName(info.param.name);
                         });

// ---------------------------------------------------------------- import of a file changed since

// The customers file of a killed run changed before the rerun, as an operator might: the rerun
// knows each customer the killed run made by its key and content, and makes only the rest.
struct ChangedFileRow {
    const char* name;
    std::function<std::string(const std::string&)> change;
    int customers;  // "Crash" customers of the file afterwards, each once
    bool quick;
    int others = 0;  // "Annan" customers of another document, each once
    // What the rerun says of the killed run's journal.
    const char* told = "känns igen på sitt innehåll och sparas inte en gång till";
};

// The file's items (each "\t\t<atKunder ..." to its line end) between its head and its tail.
struct CustomerItems {
    std::string head;
    std::vector<std::string> items;
    std::string tail;
    std::string Joined() const {
        std::string xml = head;
        for (const std::string& item : items) xml += item;
        return xml + tail;
    }
};
CustomerItems Split(const std::string& xml) {
    CustomerItems split;
    size_t at = xml.find("\t\t<atKunder");
    split.head = xml.substr(0, at);
    for (size_t end; at != std::string::npos; at = xml.find("\t\t<atKunder", end)) {
        end = xml.find("</atKunder>\r\n", at) + 13;
        split.items.push_back(xml.substr(at, end - at));
        split.tail = xml.substr(end);
    }
    return split;
}

constexpr int kChangedFileCustomers = 2500;

const ChangedFileRow kChangedFileRows[] = {
    {"a comment appended", [](const std::string& xml) { return xml + "<!-- tillagd -->\r\n"; },
     kChangedFileCustomers, true},
    {"its items reversed and the first changed",
     [](const std::string& xml) {
         CustomerItems split = Split(xml);
         std::reverse(split.items.begin(), split.items.end());
         std::string& first = split.items.back();
         first.replace(first.find("Crash 1<"), 8, "Crash 1 ny<");
         return split.Joined();
     },
     kChangedFileCustomers, true},
    {"re-indented",
     [](const std::string& xml) {
         std::string flat;
         for (char c : xml)
             if (c != '\t' && c != '\r') flat += c;
         return flat;
     },
     kChangedFileCustomers, false},
    {"its last hundred items removed",
     [](const std::string& xml) {
         CustomerItems split = Split(xml);
         split.items.resize(split.items.size() - 100);
         return split.Joined();
     },
     kChangedFileCustomers - 100, false},
    {"another document altogether",
     [](const std::string&) { return test::CustomersFile("L-", "Annan", 1000); }, -1, false, 1000,
     "är inte den fil med samma namn som en tidigare körning inte avslutade"},
};

class ChangedFileCrash : public CrashTest, public ::testing::WithParamInterface<ChangedFileRow> {};

TEST_P(ChangedFileCrash, TheRerunMakesOnlyWhatTheKilledRunDidNotMake) {
    const ChangedFileRow& row = GetParam();
    if (!row.quick && !LongTable()) GTEST_SKIP() << "a row of the long table (make crash-table)";
    {
        Install("");
        const std::string xml = test::CustomersFile("K-", "Crash", kChangedFileCustomers);
        const std::string name = "common/Brismark/Tollvane/default/import/obehandlade/kunder.xml";
        dir.Write(name, xml);
        // The import commits at most 1,000 records at once (more often when it runs slowly): the
        // first state at or past half of the 2,500 holds at most 2,249 of them.
        const bool killed = RunAndKill(
            {"/import"}, [&] { return FileCustomers() >= kChangedFileCustomers / 2; },
            HangGuard(kChangedFileCustomers));
        EXPECT_TRUE(killed) << "the job ended before the moment came\n" << Log();
        const int kept = FileCustomers();
        ASSERT_LT(kept, kChangedFileCustomers - 100) << "the killed run made more than the rows allow for";

        dir.Write(name, row.change(xml));
        EXPECT_EQ(RunToEnd({"/import"}), 0) << Log();
        const int customers = row.customers < 0 ? kept : row.customers;
        EXPECT_EQ(FileCustomers(), customers) << kept << " were kept by the killed run";
        EXPECT_EQ(DistinctFileCustomers(), customers);
        EXPECT_EQ(Count("SELECT count(*) FROM kund WHERE namn LIKE 'Annan %'"), row.others);
        EXPECT_EQ(Count("SELECT count(DISTINCT namn) FROM kund WHERE namn LIKE 'Annan %'"), row.others);
        EXPECT_NE(Log().find(row.told), std::string::npos) << Log();
        EXPECT_TRUE(fs::exists(Root("import/behandlade/kunder.xml")));
        EXPECT_EQ(Entries("import/obehandlade"), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedFileCrash, ::testing::ValuesIn(kChangedFileRows),
                         [](const ::testing::TestParamInfo<ChangedFileRow>& info) {
                             return RowName(info.param.name);
                         });

// ---------------------------------------------------------------- import of documents

// The kinds of documents a rerun could make twice, one of each family, as the company stores them:
// the head table, the column that carries "Crash-<kind>-<n>" and the rows table (none: no rows).
// The payments, which carry no text of their own, are counted apart.
struct DocumentFamily {
    const char* head;
    const char* column;
    const char* rows;
    const char* kind;
};

const DocumentFamily kOrders{"orderhuvud", "ertordernr", "orderrad", "O"};
const DocumentFamily kInvoices{"fakturahuvud", "ertordernr", "fakturarad", "F"};
const DocumentFamily kSupplierInvoices{"levfakturahuvud", "fakturanr", "levfakturarad", "S"};
const DocumentFamily kReceipts{"manin", "text", nullptr, "M"};
const DocumentFamily* const kFamilies[] = {&kOrders, &kInvoices, &kSupplierInvoices, &kReceipts};

// A file of one new customer, supplier and article and `count` documents of each family: orders
// and invoices of three rows, keyed by numbers no document of the company has (searched for, not
// found, made under the company's next number), a payment of each invoice, supplier invoices of
// three rows, and manual stock receipts.
std::string DocumentsFile(int count) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<quorvel>\r\n"
        "<customers><atKunder key=\"K-1\"><CUSTOMER_NAME>Crash</CUSTOMER_NAME></atKunder>"
        "</customers>\r\n<suppliers><atLeverantorer key=\"L-1\"><SUPPLIER_NAME>Crash"
        "</SUPPLIER_NAME></atLeverantorer></suppliers>\r\n<articles><atArtiklar key=\"A-1\">"
        "<ARTICLE_NUMBER>CRASH1</ARTICLE_NUMBER><ARTICLE_NAME>Crash</ARTICLE_NAME></atArtiklar>"
        "</articles>\r\n";
    // `count` documents of three rows; `key` makes the attributes of the n-th head.
    auto documents = [&](const char* container, const char* item, const char* head, const char* element,
                         const char* quantity, const DocumentFamily& family,
                         const std::function<std::string(int)>& key) {
        xml += std::string("<") + container + ">\r\n";
        for (int i = 1; i <= count; ++i) {
            xml += std::string("<") + item + "><" + head + key(i) + "><" + element + ">Crash-" + family.kind +
                   "-" + std::to_string(i) + "</" + element + "></" + head + "><rows>";
            for (int row = 1; row <= 3; ++row)
                xml += std::string("<row artkey=\"A-1\"><") + quantity + ">" + std::to_string(row) + "</" +
                       quantity + "></row>";
            xml += std::string("</rows></") + item + ">\r\n";
        }
        xml += std::string("</") + container + ">\r\n";
    };
    constexpr int kOrderKeys = 500000;
    constexpr int kInvoiceKeys = 600000;
    auto customerDocument = [](int keys) {
        return [keys](int i) { return " key=\"" + std::to_string(keys + i) + "\" customerkey=\"K-1\""; };
    };
    documents("orders", "order", "atOrder", "OOI_HEAD_CUSTOMER_ORDER_NUMBER", "OOI_ROW_QUANTITY2", kOrders,
              customerDocument(kOrderKeys));
    documents("invoices", "invoice", "atFakturor", "OOI_HEAD_CUSTOMER_ORDER_NUMBER", "OOI_ROW_QUANTITY2",
              kInvoices, customerDocument(kInvoiceKeys));
    xml += "<customerpayments>\r\n";
    for (int i = 1; i <= count; ++i)
        xml += "<payment invoiceKey=\"" + std::to_string(kInvoiceKeys + i) + "\"><CUSTOMERPAYMENT_AMOUNT>" +
               std::to_string(i) + "</CUSTOMERPAYMENT_AMOUNT></payment>\r\n";
    xml += "</customerpayments>\r\n";
    documents("supplierinvoices", "supplierinvoice", "atLevFakturor", "SUP_INV_HEAD_INVOICE_NUMBER",
              "OOI_ROW_QUANTITY1", kSupplierInvoices,
              [](int) { return std::string(" supplierkey=\"L-1\""); });
    xml += "<manualDeliveryIn>\r\n";
    for (int i = 1; i <= count; ++i)
        xml += "<item key=\"M-" + std::to_string(i) +
               "\" artkey=\"A-1\"><MANUAL_DELIVERY_IN_QUANTITY>1</MANUAL_DELIVERY_IN_QUANTITY>"
               "<MANUAL_DELIVERY_IN_TEXT>Crash-M-" +
               std::to_string(i) + "</MANUAL_DELIVERY_IN_TEXT></item>\r\n";
    return xml + "</manualDeliveryIn>\r\n</quorvel>\r\n";
}

// The documents file with its orders in the reverse order and a comment at its end.
std::string OrdersReversed(const std::string& xml) {
    const size_t start = xml.find("<orders>\r\n") + 10;
    const size_t end = xml.find("</orders>");
    std::vector<std::string> orders;
    for (size_t at = start; at < end; at = xml.find("\r\n", at) + 2)
        orders.push_back(xml.substr(at, xml.find("\r\n", at) + 2 - at));
    std::string reversed;
    for (auto it = orders.rbegin(); it != orders.rend(); ++it) reversed += *it;
    return xml.substr(0, start) + reversed + xml.substr(end) + "<!-- tillagd -->\r\n";
}

// A killed run of the documents file stops half-way through the documents of a family (none: the
// payments); with `change` the file is changed before the rerun.
struct DocumentRow {
    const char* name;
    const DocumentFamily* family;
    bool quick;
    std::string (*change)(const std::string&) = nullptr;
    int documents = 100;  // of each family
};

const DocumentRow kDocumentRows[] = {
    {"killed half-way through the orders then the orders reversed", &kOrders, true, &OrdersReversed},
    {"killed half-way through the orders", &kOrders, true},
    {"killed half-way through the invoices", &kInvoices, true},
    {"killed half-way through the payments", nullptr, true},
    {"killed half-way through the supplier invoices", &kSupplierInvoices, true},
    {"killed half-way through the stock receipts", &kReceipts, true},
    {"killed half-way through three thousand invoices", &kInvoices, false, nullptr, 3000},
    {"killed half-way through three thousand payments", nullptr, false, nullptr, 3000},
};

class DocumentImportCrash : public CrashTest, public ::testing::WithParamInterface<DocumentRow> {
protected:
    // How many documents of the file a family's head table holds, and how many of them differ.
    int Heads(const DocumentFamily& family) const {
        return Count(std::string("SELECT count(*) FROM ") + family.head + OfTheFile(family));
    }
    int DistinctHeads(const DocumentFamily& family) const {
        return Count(std::string("SELECT count(DISTINCT ") + family.column + ") FROM " + family.head +
                     OfTheFile(family));
    }
    int Rows(const DocumentFamily& family) const {
        return Count(std::string("SELECT count(*) FROM ") + family.rows +
                     " WHERE doknr IN (SELECT doknr FROM " + family.head + OfTheFile(family) + ")");
    }
    int Payments() const { return Count("SELECT count(*) FROM kundinbet"); }
    int PaidInvoices() const { return Count("SELECT count(DISTINCT fakturanr) FROM kundinbet"); }

private:
    static std::string OfTheFile(const DocumentFamily& family) {
        return std::string(" WHERE ") + family.column + " LIKE 'Crash-" + family.kind + "-%'";
    }
};

TEST_P(DocumentImportCrash, TheRerunMakesEveryDocumentOnceWithItsRows) {
    const DocumentRow& row = GetParam();
    if (!row.quick && !LongTable()) GTEST_SKIP() << "a row of the long table (make crash-table)";
    {
        Install("");
        const std::string name = "common/Brismark/Tollvane/default/import/obehandlade/dokument.xml";
        dir.Write(name, DocumentsFile(row.documents));
        // Each family's documents and the payments.
        const int items = row.documents * static_cast<int>(std::size(kFamilies) + 1);
        const bool killed = RunAndKill(
            {"/import"}, [&] { return (row.family ? Heads(*row.family) : Payments()) >= row.documents / 2; },
            HangGuard(items));
        EXPECT_TRUE(killed) << "the job ended before the moment came\n" << Log();
        if (row.change) dir.Write(name, row.change(DocumentsFile(row.documents)));

        EXPECT_EQ(RunToEnd({"/import"}), 0) << Log();
        for (const DocumentFamily* family : kFamilies) {
            EXPECT_EQ(Heads(*family), row.documents) << family->head;
            EXPECT_EQ(DistinctHeads(*family), row.documents) << family->head;
            if (family->rows) {
                EXPECT_EQ(Rows(*family), 3 * row.documents) << family->rows;
            }
        }
        EXPECT_EQ(Payments(), row.documents);
        EXPECT_EQ(PaidInvoices(), row.documents);
        EXPECT_TRUE(fs::exists(Root("import/behandlade/dokument.xml")));
        EXPECT_EQ(Entries("import/obehandlade"), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, DocumentImportCrash, ::testing::ValuesIn(kDocumentRows),
                         [](const ::testing::TestParamInfo<DocumentRow>& info) {
                             return RowName(info.param.name);
                         });

// ---------------------------------------------------------------- between a run and the next

// What the operator or another program does between a run of a file and the next run.
enum class Between {
    ArchivedByHand,     // the work folder refused the archive: the file moved away by hand as told
    ThrownAway,         // the file failed part-way: thrown away from "felaktiga"
    CompanyRestored,    // killed: the company put back from the copy taken before the run, and a
                        // customer added by hand under number 1
    NewOrderPutFirst,   // killed: the file sent again with a new order first and the first order's
                        // quantity changed
    Renamed,            // killed: the file renamed
    RenamedAndChanged,  // killed: the file renamed and sent again with a new order first
    FailedFiles,        // order files the company refused an article of, and what `days` say
};

// What the operator does before a run in the rows of failed order files (Between::FailedFiles).
enum class Day {
    First,                    // order.xml: five orders and an article the company refuses
    Second,                   // another order.xml: three other orders
    SecondFailing,            // the same with an article the company refuses too
    MendFirst,                // felaktiga/order.xml mended and moved back as order.xml
    MendSecond,               // felaktiga/order.2.xml mended and moved back as order.xml
    SecondBesideFirstMended,  // Second, and felaktiga/order.xml mended and moved back as
                              // order_rattad.xml, for one run
    ThrowFirstAway,           // felaktiga/order.xml deleted
};

struct BetweenRunsRow {
    const char* name;
    Between act;
    bool quick;
    int status;        // the run after the act's exit status
    const char* told;  // a text its log holds
    int crash;         // "Crash" records of the first file afterwards, each once
    int others = 0;    // "Annan" customers of a file put under the same name afterwards, each once
    // Between::FailedFiles: each followed by a run, the last by the run the row's status is of.
    std::vector<Day> days = {};
};

void PrintTo(const BetweenRunsRow& row, std::ostream* out) {
    *out << row.name;
}

constexpr int kBetweenCustomers = 2500;
constexpr int kBetweenOrders = 100;
// What the log says of a failed file mended and put back, and of the journal of one thrown away.
constexpr const char* kPutBackMended = "lades i felaktiga av en tidigare körning och har ändrats sedan dess";
constexpr const char* kLeftJournalRetired =
    "finns inte längre där och ingen fil i denna körning hörde till dess journal";

const BetweenRunsRow kBetweenRunsRows[] = {
    {"archived by hand then another file of its name", Between::ArchivedByHand, true, 0,
     "är inte den fil med samma namn som en tidigare körning inte avslutade", 30, 10},
    {"thrown away from felaktiga then another file of its name", Between::ThrownAway, true, 0,
     kLeftJournalRetired, 19, 10},
    {"killed then the company restored and a customer added by hand", Between::CompanyRestored, true, 0,
     "är inte längre den som körningen sparade", kBetweenCustomers},
    {"killed then sent again with a new order first and the first changed", Between::NewOrderPutFirst, true,
     0, "av en avbruten körning och har ändrats sedan dess", kBetweenOrders + 1},
    {"killed then renamed", Between::Renamed, true, 0, "har samma innehåll som en fil under ett annat namn",
     kBetweenOrders},
    {"killed then renamed and sent again with a new order first", Between::RenamedAndChanged, true, 0,
     "har bytt namn och ändrats sedan en tidigare körning", kBetweenOrders + 1},
    {"failed then another file of its name then mended and put back",
     Between::FailedFiles,
     true,
     0,
     kPutBackMended,
     8,
     0,
     {Day::First, Day::Second, Day::MendFirst}},
    {"both failed then mended and put back first to last",
     Between::FailedFiles,
     true,
     0,
     kPutBackMended,
     8,
     0,
     {Day::First, Day::SecondFailing, Day::MendFirst, Day::MendSecond}},
    {"both failed then mended and put back last to first",
     Between::FailedFiles,
     true,
     0,
     kPutBackMended,
     8,
     0,
     {Day::First, Day::SecondFailing, Day::MendSecond, Day::MendFirst}},
    {"failed then mended and put back under another name beside another file of its name",
     Between::FailedFiles,
     true,
     0,
     kPutBackMended,
     8,
     0,
     {Day::First, Day::SecondBesideFirstMended}},
    {"failed then thrown away",
     Between::FailedFiles,
     true,
     0,
     kLeftJournalRetired,
     5,
     0,
     {Day::First, Day::ThrowFirstAway}},
};

// A file of customer K-1, the articles `articles` and `count` orders of three rows of article A-1
// without keys (each made anew, never searched for), their customer order numbers "Crash-O-<n>"
// from `from` on; `first` goes before them.
std::string OrdersFile(const std::string& articles, int from, int count, const std::string& first = "") {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<quorvel>\r\n"
        "<customers><atKunder key=\"K-1\"><CUSTOMER_NAME>Crash</CUSTOMER_NAME></atKunder></customers>\r\n"
        "<articles>" +
        articles + "</articles>\r\n<orders>\r\n" + first;
    for (int i = from; i < from + count; ++i) {
        xml += "<order><atOrder customerkey=\"K-1\"><OOI_HEAD_CUSTOMER_ORDER_NUMBER>Crash-O-" +
               std::to_string(i) + "</OOI_HEAD_CUSTOMER_ORDER_NUMBER></atOrder><rows>";
        for (int row = 1; row <= 3; ++row)
            xml += "<row artkey=\"A-1\"><OOI_ROW_QUANTITY2>" + std::to_string(row) +
                   "</OOI_ROW_QUANTITY2></row>";
        xml += "</rows></order>\r\n";
    }
    return xml + "</orders>\r\n</quorvel>\r\n";
}

std::string Article(const std::string& key, const std::string& number, const std::string& more = "") {
    return "<atArtiklar key=\"" + key + "\"><ARTICLE_NUMBER>" + number +
           "</ARTICLE_NUMBER><ARTICLE_NAME>Crash</ARTICLE_NAME>" + more + "</atArtiklar>";
}

// The file of the orders of a kill, of article CRASH1.
std::string OrdersFile(int count, const std::string& first = "") {
    return OrdersFile(Article("A-1", "CRASH1"), 1, count, first);
}

// What the company refuses in a failed order file, and the mend.
constexpr const char* kRefusedWeight = "<ARTICLE_WEIGHT>tung</ARTICLE_WEIGHT>";
constexpr const char* kMendedWeight = "<ARTICLE_WEIGHT>2</ARTICLE_WEIGHT>";

// The order file of day `day`: article A-1 ("DAG<day>"), with `refused` article A-2 too, whose
// weight the company refuses, and `count` orders from `from` on.
std::string DayFile(int day, int from, int count, bool refused) {
    const std::string number = "DAG" + std::to_string(day);
    return OrdersFile(Article("A-1", number) + (refused ? Article("A-2", number + "B", kRefusedWeight) : ""),
                      from, count);
}

class ImportBetweenRuns : public CrashTest, public ::testing::WithParamInterface<BetweenRunsRow> {
protected:
    int Orders() const { return Count("SELECT count(*) FROM orderhuvud WHERE ertordernr LIKE 'Crash-O-%'"); }
    int DistinctOrders() const {
        return Count("SELECT count(DISTINCT ertordernr) FROM orderhuvud WHERE ertordernr LIKE 'Crash-O-%'");
    }
    int OrderRows() const {
        return Count(
            "SELECT count(*) FROM orderrad WHERE doknr IN "
            "(SELECT doknr FROM orderhuvud WHERE ertordernr LIKE 'Crash-O-%')");
    }
    int Others() const { return Count("SELECT count(*) FROM kund WHERE namn LIKE 'Annan %'"); }
    int DistinctOthers() const {
        return Count("SELECT count(DISTINCT namn) FROM kund WHERE namn LIKE 'Annan %'");
    }
    // The journals left in the settings root.
    std::vector<std::string> Journals() const {
        std::vector<std::string> journals;
        for (const std::string& name : Entries("journal"))
            if (name.ends_with(".journal")) journals.push_back(name);
        return journals;
    }
    // Copies the company's files to `to` (the program not running), or back.
    void CopyCompany(const std::string& from, const std::string& to) {
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
    }

    // Does what each day says and runs the import after each day but the last: a run ends with 2
    // while it leaves a file the company refused an article of, else with 0.
    void LiveTheDays(const std::vector<Day>& days) {
        for (size_t at = 0; at < days.size(); ++at) {
            if (at > 0) {
                EXPECT_EQ(RunToEnd({"/import"}), BringsRefused(days[at - 1]) ? 2 : 0) << Log();
            }
            Live(days[at]);
        }
    }
    // Whether the day brings a new file; one with an article the company refuses.
    static bool BringsRefused(Day day) { return day == Day::First || day == Day::SecondFailing; }
    static bool Brings(Day day) {
        return BringsRefused(day) || day == Day::Second || day == Day::SecondBesideFirstMended;
    }
    static bool Mends(Day day) {
        return day == Day::MendFirst || day == Day::MendSecond || day == Day::SecondBesideFirstMended;
    }
    void Live(Day day) {
        switch (day) {
            case Day::First:
                Put("import/obehandlade/order.xml", DayFile(1, 1, 5, true));
                break;
            case Day::Second:
            case Day::SecondFailing:
                Put("import/obehandlade/order.xml", DayFile(2, 6, 3, day == Day::SecondFailing));
                break;
            case Day::MendFirst:
                MendBack("order.xml", "order.xml");
                break;
            case Day::MendSecond:
                MendBack("order.2.xml", "order.xml");
                break;
            case Day::SecondBesideFirstMended:
                Live(Day::Second);
                MendBack("order.xml", "order_rattad.xml");
                break;
            case Day::ThrowFirstAway:
                EXPECT_TRUE(fs::remove(Root("import/felaktiga/order.xml")));
                break;
        }
    }
    // The operator mends the refused weight in the failed file `failed` and moves it back as `back`.
    void MendBack(const std::string& failed, const std::string& back) {
        std::string xml = dir.Read(Root("import/felaktiga/" + failed));
        const size_t at = xml.find(kRefusedWeight);
        ASSERT_NE(at, std::string::npos) << failed;
        xml.replace(at, std::string_view(kRefusedWeight).size(), kMendedWeight);
        Put("import/felaktiga/" + failed, xml);
        fs::rename(Root("import/felaktiga/" + failed), Root("import/obehandlade/" + back));
    }
};

TEST_P(ImportBetweenRuns, EveryRecordAndDocumentIsThereOnce) {
    const BetweenRunsRow& row = GetParam();
    if (!row.quick && !LongTable()) GTEST_SKIP() << "a row of the long table (make crash-table)";
    Install("");
    const bool orders = row.act == Between::NewOrderPutFirst || row.act == Between::Renamed ||
                        row.act == Between::RenamedAndChanged;
    const std::string name = orders ? "o.xml" : "c.xml";
    std::string file =
        test::CustomersFile("K-", "Crash", row.act == Between::CompanyRestored ? kBetweenCustomers : 30);
    // The 20th customer asks for the number the first one took: the company refuses it, which ends
    // the import of the file there.
    if (row.act == Between::ThrownAway) {
        const size_t at = file.find("</CUSTOMER_NAME>", file.find(">Crash 20<"));
        file.insert(at + 16, "<CUSTOMER_NUMBER>1</CUSTOMER_NUMBER>");
    }
    if (orders) file = OrdersFile(kBetweenOrders);
    if (row.act != Between::FailedFiles) Put("import/obehandlade/" + name, file);

    // The first run, and what follows it.
    switch (row.act) {
        case Between::ArchivedByHand:
            if (!MountReadOnly(Root("import/obehandlade"))) GTEST_SKIP() << "the test may not mount here";
            EXPECT_EQ(RunToEnd({"/import"}), 2) << Log();
            EXPECT_NE(Log().find("Kunde inte flytta fil, gör detta manuellt"), std::string::npos) << Log();
            Unmount(Root("import/obehandlade"));
            fs::create_directories(Root("import/behandlade"));
            fs::rename(Root("import/obehandlade/" + name), Root("import/behandlade/" + name));
            break;
        case Between::ThrownAway:
            EXPECT_EQ(RunToEnd({"/import"}), 2) << Log();
            EXPECT_TRUE(fs::remove(Root("import/felaktiga/" + name)));
            break;
        case Between::CompanyRestored: {
            const std::string copy = dir.Path("ftg/copy");
            CopyCompany(Company(), copy);
            EXPECT_TRUE(RunAndKill(
                {"/import"}, [&] { return FileCustomers() >= kBetweenCustomers / 2; },
                HangGuard(kBetweenCustomers)))
                << "the job ended before the moment came\n"
                << Log();
            CopyCompany(copy, Company());
            const std::string seed =
                dir.Write("hand.sql", "INSERT INTO kund (kundnr, namn) VALUES ('1', 'Handlagd');\n");
            ASSERT_EQ(test::RunAdkctl({"seed", Company(), seed}, dir.Path("adkctl.log")), 0)
                << dir.Read("adkctl.log");
            break;
        }
        case Between::NewOrderPutFirst:
        case Between::Renamed:
        case Between::RenamedAndChanged:
            EXPECT_TRUE(RunAndKill(
                {"/import"}, [&] { return Orders() >= kBetweenOrders / 2; }, HangGuard(kBetweenOrders)))
                << "the job ended before the moment came\n"
                << Log();
            if (row.act == Between::Renamed) {
                fs::rename(Root("import/obehandlade/o.xml"), Root("import/obehandlade/o_igen.xml"));
                break;
            }
            {
                // A new order first; the first order's first row takes 7 of the article instead of 1,
                // unless the file is renamed too.
                std::string again =
                    OrdersFile(kBetweenOrders,
                               "<order><atOrder customerkey=\"K-1\"><OOI_HEAD_CUSTOMER_ORDER_NUMBER>"
                               "Crash-O-0</OOI_HEAD_CUSTOMER_ORDER_NUMBER></atOrder><rows><row "
                               "artkey=\"A-1\"><OOI_ROW_QUANTITY2>5</OOI_ROW_QUANTITY2></row>"
                               "</rows></order>\r\n");
                if (row.act == Between::RenamedAndChanged) {
                    fs::remove(Root("import/obehandlade/o.xml"));
                    Put("import/obehandlade/o_igen.xml", again);
                    break;
                }
                const size_t first = again.find("<OOI_ROW_QUANTITY2>1<", again.find(">Crash-O-1<"));
                again.replace(first, 21, "<OOI_ROW_QUANTITY2>7<");
                Put("import/obehandlade/o.xml", again);
            }
            break;
        case Between::FailedFiles:
            LiveTheDays(row.days);
            break;
    }
    if (row.others) Put("import/obehandlade/" + name, test::CustomersFile("K-", "Annan", row.others));

    EXPECT_EQ(RunToEnd({"/import"}), row.status) << Log();
    EXPECT_NE(Log().find(row.told), std::string::npos) << Log();
    if (row.act == Between::FailedFiles) {
        EXPECT_EQ(Orders(), row.crash) << Log();
        EXPECT_EQ(DistinctOrders(), row.crash);
        EXPECT_EQ(OrderRows(), 3 * row.crash);
        // Each file's customer and articles once; a refused article once its file was mended.
        int files = 0;
        int mends = 0;
        for (Day day : row.days) {
            files += Brings(day);
            mends += Mends(day);
        }
        EXPECT_EQ(Count("SELECT count(*) FROM kund"), files);
        EXPECT_EQ(Count("SELECT count(*) FROM art"), Count("SELECT count(DISTINCT artnr) FROM art"));
        EXPECT_EQ(Count("SELECT count(*) FROM art WHERE artnr LIKE 'DAG%B'"), mends);
        EXPECT_EQ(Log().find("Posten finns redan"), std::string::npos) << Log();
        EXPECT_EQ(Entries("import/felaktiga"), std::vector<std::string>{});
    } else if (orders) {
        EXPECT_EQ(Orders(), row.crash) << Log();
        EXPECT_EQ(DistinctOrders(), row.crash);
        // The new order has one row, each of the others three.
        EXPECT_EQ(OrderRows(), 3 * kBetweenOrders + (row.crash - kBetweenOrders));
        EXPECT_EQ(Count("SELECT count(*) FROM kund"), 1);
    } else {
        EXPECT_EQ(FileCustomers(), row.crash) << Log();
        EXPECT_EQ(DistinctFileCustomers(), row.crash);
        EXPECT_EQ(Others(), row.others);
        EXPECT_EQ(DistinctOthers(), row.others);
    }
    if (row.act == Between::CompanyRestored) {
        EXPECT_EQ(Query("SELECT namn FROM kund WHERE kundnr = '1'"), "Handlagd");
        EXPECT_EQ(Count("SELECT count(*) FROM kund"), kBetweenCustomers + 1);
    }
    if (row.act == Between::NewOrderPutFirst) {
        // The first order stands as the killed run made it: the setting skips an existing order.
        EXPECT_EQ(Query("SELECT CAST(min(r.bestantal) AS INTEGER) FROM orderrad r JOIN orderhuvud h ON "
                        "h.doknr = r.doknr "
                        "WHERE h.ertordernr = 'Crash-O-1'"),
                  "1");
    }
    // Each file in its archive and no journal left to meet a later file of the same name.
    EXPECT_EQ(Entries("import/obehandlade"), std::vector<std::string>{});
    EXPECT_EQ(Journals(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Acts, ImportBetweenRuns, ::testing::ValuesIn(kBetweenRunsRows),
                         [](const ::testing::TestParamInfo<BetweenRunsRow>& info) {
                             return RowName(info.param.name);
                         });

// ---------------------------------------------------------------- export

enum class ExportMoment {
    TemporaryWritten,  // a file of the run waits under its temporary name
    FirstFilePlaced,   // the first file is in place
    NumberSaved,       // the run's numbers are saved
};

struct ExportRow {
    const char* name;
    ExportMoment moment;
    bool quick;
};

const ExportRow kExportRows[] = {
    {"killed while the files are written", ExportMoment::TemporaryWritten, true},
    {"killed while the files are put in place", ExportMoment::FirstFilePlaced, true},
    {"killed as the numbers are saved", ExportMoment::NumberSaved, false},
};

constexpr int kExportedCustomers = 300;

class ExportCrashTest : public CrashTest {
protected:
    void InstallExport() {
        Install(CustomersSeed(kExportedCustomers));
        Set("exportcustomers", "FILE_MANAGEMENT_TYPE", "1");
        Set("exportcustomers", "FILE_MANAGEMENT_TMPL", "k_$lopnr_kunder.xml");
        script_ = dir.Write("jobs/kunder.pas",
                            "begin\n  InitiateExport();\n  try\n    ExportCustomers();\n  finally\n"
                            "    FinalizeExport();\n  end;\nend.\n");
    }
    int Saved() const {
        const std::string text = Setting("identities", "LOPNR_EXPORT_KUNDER");
        return text.empty() ? 0 : std::stoi(text);
    }
    // The export files, as numbers: k_<n>.xml.
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const std::string& name : Entries("export/obehandlade"))
            if (!name.starts_with(".~tv")) files.push_back(name);
        return files;
    }
    // Every saved number has its file, and no file's name was moved on for a number used twice.
    void ExpectEverySavedNumberHasItsFile() const {
        const int saved = Saved();
        for (int n = 0; n < saved; ++n)
            EXPECT_TRUE(fs::exists(Root("export/obehandlade/k_" + std::to_string(n) + ".xml"))) << n;
        for (const std::string& file : Files())
            EXPECT_EQ(std::count(file.begin(), file.end(), '_'), 1) << file;
    }
    std::string script_;
};

class ExportCrash : public ExportCrashTest, public ::testing::WithParamInterface<ExportRow> {};

TEST_P(ExportCrash, EverySavedNumberHasItsFileAndTheNextRunLeavesNoTemporary) {
    const ExportRow& row = GetParam();
    if (!row.quick && !LongTable()) GTEST_SKIP() << "a row of the long table (make crash-table)";
    {
        InstallExport();
        const bool killed = RunAndKill({"/runscript", script_}, [&] {
            switch (row.moment) {
                case ExportMoment::TemporaryWritten:
                    return !Hidden("export/obehandlade").empty();
                case ExportMoment::FirstFilePlaced:
                    return !Files().empty();
                case ExportMoment::NumberSaved:
                    return Saved() > 0;
            }
            return false;
        });
        EXPECT_TRUE(killed) << "the job ended before the moment came\n" << Log();
        ExpectEverySavedNumberHasItsFile();

        EXPECT_EQ(Run({"/runscript", script_}), 0) << Log();
        ExpectEverySavedNumberHasItsFile();
        EXPECT_EQ(Hidden("export/obehandlade"), std::vector<std::string>{});
        EXPECT_EQ(static_cast<int>(Files().size()), Saved());
        EXPECT_GE(Saved(), kExportedCustomers);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, ExportCrash, ::testing::ValuesIn(kExportRows),
                         [](const ::testing::TestParamInfo<ExportRow>& info) {
                             return RowName(info.param.name);
                         });

// ---------------------------------------------------------------- export of documents that are marked

// Where a killed export of orders, one file each, marked printed as they go out, stands.
enum class MarkMoment {
    TemporaryWritten,  // a file of the run waits under its temporary name
    FirstFilePlaced,   // the first file is in place
    FirstMarked,       // the company holds the first order marked printed
};

struct MarkRow {
    const char* name;
    MarkMoment moment;
    bool quick;
};

const MarkRow kMarkRows[] = {
    {"killed as the first order is marked", MarkMoment::FirstMarked, true},
    {"killed while the files are written", MarkMoment::TemporaryWritten, false},
    {"killed while the files are put in place", MarkMoment::FirstFilePlaced, false},
};

constexpr int kExportedOrders = 400;

// Orders 1 to `count` of customer 1, each of one row, none printed.
std::string OrdersSeed(int count) {
    const std::string n = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                          std::to_string(count) + ") ";
    return "INSERT INTO kund (kundnr, namn) VALUES ('1', 'Kund');\n" + n +
           "INSERT INTO orderhuvud (doknr, kundnr, datum, utskriven, antalrader) "
           "SELECT i, '1', '2024-01-15', 0, 1 FROM n;\n" +
           n + "INSERT INTO orderrad (doknr, radnr, text) SELECT i, 1, 'Rad ' || i FROM n;\n";
}

class MarkCrash : public CrashTest, public ::testing::WithParamInterface<MarkRow> {
protected:
    void InstallExport() {
        Install(OrdersSeed(kExportedOrders));
        Set("exportorders", "ORDER_FILE_MANAGEMENT_TYPE", "1");
        Set("exportorders", "ORDER_FILE_MANAGEMENT_TMPL", "o_$ordernr.xml");
        Set("exportorders", "ORDER_PRINT_ON_EXPORT", "1");
        Set("exportorders", "ORDER_SELECTION_TYPE", "SQL");
        Set("exportorders", "ORDER_SELECTION_SQL", "select doknr from orderhuvud where utskriven = 0");
        script_ = dir.Write("jobs/order.pas",
                            "begin\n  InitiateExport();\n  try\n    ExportOrders();\n  finally\n"
                            "    FinalizeExport();\n  end;\nend.\n");
    }
    int Marked() const { return Count("SELECT count(*) FROM orderhuvud WHERE utskriven = 1"); }
    // Every order marked printed has its file, which holds it.
    void ExpectEveryMarkedOrderHasItsFile() const {
        for (const std::string& number : Values("SELECT doknr FROM orderhuvud WHERE utskriven = 1")) {
            const std::string file = Root("export/obehandlade/o_" + number + ".xml");
            ASSERT_TRUE(fs::exists(file)) << "order " << number << " is marked printed without its file";
            EXPECT_NE(dir.Read(file).find("<OOI_HEAD_DOCUMENT_NUMBER>" + number + "<"), std::string::npos)
                << file;
        }
    }
    std::string script_;
};

TEST_P(MarkCrash, AnOrderIsMarkedOnlyOnceItsFileIsInPlace) {
    const MarkRow& row = GetParam();
    if (!row.quick && !LongTable()) GTEST_SKIP() << "a row of the long table (make crash-table)";
    {
        InstallExport();
        const bool killed = RunAndKill({"/runscript", script_}, [&] {
            switch (row.moment) {
                case MarkMoment::TemporaryWritten:
                    return !Hidden("export/obehandlade").empty();
                case MarkMoment::FirstFilePlaced:
                    return Entries("export/obehandlade").size() > Hidden("export/obehandlade").size();
                case MarkMoment::FirstMarked:
                    return Marked() > 0;
            }
            return false;
        });
        EXPECT_TRUE(killed) << "the job ended before the moment came\n" << Log();
        ExpectEveryMarkedOrderHasItsFile();

        // The rerun exports every order the killed run did not mark, and marks it.
        EXPECT_EQ(Run({"/runscript", script_}), 0) << Log();
        ExpectEveryMarkedOrderHasItsFile();
        EXPECT_EQ(Marked(), kExportedOrders) << Log();
        EXPECT_EQ(Hidden("export/obehandlade"), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, MarkCrash, ::testing::ValuesIn(kMarkRows),
                         [](const ::testing::TestParamInfo<MarkRow>& info) {
                             return RowName(info.param.name);
                         });

// A full disk: the file that cannot be written takes no number, the files written before it keep
// theirs. On a small file system of its own where the test may mount one; elsewhere the system's
// limit on the size of a file stands in for the full disk (one file of every customer, too large).
TEST_F(ExportCrashTest, AFullDiskUsesNoNumberUp) {
    InstallExport();
    const std::string folder = Root("export/obehandlade");
    fs::create_directories(folder);
    const bool mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") == 0;
    // The job reports the failure at level 2 and ends with the status of a job that reported an error.
    if (mounted) {
        EXPECT_EQ(Run({"/runscript", script_}), 2) << Log();
        EXPECT_GT(Files().size(), 0u);
        EXPECT_LT(static_cast<int>(Files().size()), kExportedCustomers);
        EXPECT_EQ(static_cast<int>(Files().size()), Saved());
        ExpectEverySavedNumberHasItsFile();
        EXPECT_EQ(Hidden("export/obehandlade"), std::vector<std::string>{});
        EXPECT_NE(Log().find("No space left on device"), std::string::npos) << Log();
        ::umount2(folder.c_str(), MNT_DETACH);
        return;
    }
    Set("exportcustomers", "FILE_MANAGEMENT_TYPE", "0");
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    small.rlim_cur = 96 * 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending it
    ::setrlimit(RLIMIT_FSIZE, &small);
    const int status = Run({"/runscript", script_});
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(status, 2) << Log();
    EXPECT_NE(Log().find("ERROR"), std::string::npos) << Log();
    EXPECT_EQ(Files(), std::vector<std::string>{});
    EXPECT_EQ(Saved(), 0);
    EXPECT_EQ(Hidden("export/obehandlade"), std::vector<std::string>{});
    EXPECT_EQ(Run({"/runscript", script_}), 0) << Log();
    EXPECT_EQ(Files(), std::vector<std::string>{"k_0.xml"});
    EXPECT_EQ(Saved(), 1);
}

}  // namespace
}  // namespace tv
