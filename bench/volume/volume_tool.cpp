// The volume benchmark's helper (bench/volume/volume-bench drives it): makes the files, runs a
// command and measures it from outside, and holds the two yardsticks the program is measured
// against.
//
//   volume_tool customers N FILE         an interchange file of N new customers: a name, a
//                                        postcode and a city each (the lean file)
//   volume_tool customers-full N FILE    the same customers with every field of a customer the
//                                        import fills from a file that names no other register:
//                                        addresses, phone, e-mail, organisation number ...
//   volume_tool attributes N FILE        a file whose document element carries N attributes
//   volume_tool measure [--log FILE --after TEXT --grace S] [--timeout S] [--max-kb K] -- COMMAND ...
//                                        runs COMMAND and prints "cpu=<s> peak_kb=<kB> wall=<s>
//                                        status=<...>" (CPU of the child: user plus system time,
//                                        peak: its largest resident set). With --log, the child
//                                        is stopped when it has not ended S seconds after a line
//                                        of FILE ended with TEXT; with --timeout after S seconds;
//                                        with --max-kb when its resident set exceeds K kB.
//   volume_tool anchor-import FILE COMPANY
//                                        libxml2's reader over FILE and one SQLite insert per
//                                        customer, in one transaction, into the company's table
//                                        of customers, with the pragmas the kit opens it with;
//                                        every field of the customers file above that the file
//                                        holds goes into its column
//   volume_tool anchor-export COMPANY FILE
//                                        the company's customers read with SQLite, built into a
//                                        libxml2 tree of the export's shape and saved as FILE
//   volume_tool anchor-export-writer COMPANY FILE
//                                        the same document written by libxml2's streaming
//                                        writer (xmlTextWriter) as the rows are read: no tree

#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlwriter.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& message) {
    throw std::runtime_error(message);
}

// ---------------------------------------------------------------- files

// A customers file: the document's head, `count` customers each written by `customer` (its number
// given), and the document's end.
template <class Customer>
void WriteCustomersFile(long count, const char* path, Customer customer) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out) Fail(std::string("cannot write ") + path);
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<quorvel>\r\n\t<customers>\r\n", out);
    for (long i = 1; i <= count; ++i) customer(out, i);
    std::fputs("\t</customers>\r\n</quorvel>\r\n", out);
    if (std::fclose(out) != 0) Fail(std::string("cannot write ") + path);
}

const char* City(long i) {
    return i % 2 ? "G\xC3\xB6teborg" : "Ume\xC3\xA5";
}

// The shape of the customers the import reads: a key, a name, a postcode and a city (the city with
// a letter beyond ASCII), written as the export writes files: tabs, CR LF.
void WriteCustomers(long count, const char* path) {
    WriteCustomersFile(count, path, [](std::FILE* out, long i) {
        std::fprintf(out,
                     "\t\t<atKunder key=\"k%ld\">\r\n"
                     "\t\t\t<CUSTOMER_NAME>Kund %ld AB</CUSTOMER_NAME>\r\n"
                     "\t\t\t<CUSTOMER_POSTCODE>%05ld</CUSTOMER_POSTCODE>\r\n"
                     "\t\t\t<CUSTOMER_CITY>%s</CUSTOMER_CITY>\r\n"
                     "\t\t</atKunder>\r\n",
                     i, i, 10000 + i % 90000, City(i));
    });
}

// The fields of a full customer, in the order the field-definition table gives them, with the
// columns the company keeps them in: those a customers file fills without naming another register
// (the currency and the price list would).
struct Field {
    const char* element;
    const char* column;
};
constexpr Field kImportedFields[] = {
    {"CUSTOMER_NAME", "namn"},           {"CUSTOMER_SHORT_NAME", "kortnamn"},
    {"CUSTOMER_ADDRESS1", "adress1"},    {"CUSTOMER_ADDRESS2", "adress2"},
    {"CUSTOMER_POSTCODE", "postnr"},     {"CUSTOMER_CITY", "ort"},
    {"CUSTOMER_PHONE", "telefon"},       {"CUSTOMER_ORGANISATION_NUMBER", "orgnr"},
    {"CUSTOMER_SORT_KEY", "sortering"},  {"CUSTOMER_EMAIL", "epost"},
    {"CUSTOMER_EAN_LOCATION", "eanlok"},
};

void WriteFullCustomers(long count, const char* path) {
    WriteCustomersFile(count, path, [](std::FILE* out, long i) {
        std::fprintf(out,
                     "\t\t<atKunder key=\"k%ld\">\r\n"
                     "\t\t\t<CUSTOMER_NAME>Kund %ld Handelsbolag</CUSTOMER_NAME>\r\n"
                     "\t\t\t<CUSTOMER_SHORT_NAME>K%ld</CUSTOMER_SHORT_NAME>\r\n"
                     "\t\t\t<CUSTOMER_ADDRESS1>Storgatan %ld</CUSTOMER_ADDRESS1>\r\n"
                     "\t\t\t<CUSTOMER_ADDRESS2>Box %ld</CUSTOMER_ADDRESS2>\r\n"
                     "\t\t\t<CUSTOMER_POSTCODE>%05ld</CUSTOMER_POSTCODE>\r\n"
                     "\t\t\t<CUSTOMER_CITY>%s</CUSTOMER_CITY>\r\n"
                     "\t\t\t<CUSTOMER_PHONE>08-%07ld</CUSTOMER_PHONE>\r\n"
                     "\t\t\t<CUSTOMER_ORGANISATION_NUMBER>55%04ld-%04ld</CUSTOMER_ORGANISATION_NUMBER>\r\n"
                     "\t\t\t<CUSTOMER_SORT_KEY>KUND%ld</CUSTOMER_SORT_KEY>\r\n"
                     "\t\t\t<CUSTOMER_EMAIL>kund%ld@exempel.se</CUSTOMER_EMAIL>\r\n"
                     "\t\t\t<CUSTOMER_EAN_LOCATION>73%011ld</CUSTOMER_EAN_LOCATION>\r\n"
                     "\t\t</atKunder>\r\n",
                     i, i, i % 100000, 1 + i % 200, 1000 + i % 9000, 10000 + i % 90000, City(i), i % 10000000,
                     i / 10000 % 10000, i % 10000, i, i, i);
    });
}

void WriteAttributes(long count, const char* path) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out) Fail(std::string("cannot write ") + path);
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<quorvel", out);
    for (long i = 0; i < count; ++i) std::fprintf(out, " a%ld=\"%ld\"", i, i % 10);
    std::fputs(">\r\n\t<customers/>\r\n</quorvel>\r\n", out);
    if (std::fclose(out) != 0) Fail(std::string("cannot write ") + path);
}

// ---------------------------------------------------------------- measuring

bool LogHasLineEnding(const std::string& path, const std::string& text, std::streamoff& scanned) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    if (in.tellg() < scanned) scanned = 0;  // the log rolled over: a new file
    in.seekg(scanned);
    std::string line;
    bool found = false;
    std::streamoff at = scanned;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // a line still being written
        at += static_cast<std::streamoff>(line.size()) + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
            found = true;
    }
    scanned = at;
    return found;
}

long ResidentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

int Measure(int argc, char** argv) {
    std::string log, after;
    double grace = -1, timeout = -1;
    long maxKb = -1;
    int i = 0;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) Fail("measure: " + option + " needs a value");
        if (option == "--log")
            log = argv[++i];
        else if (option == "--after")
            after = argv[++i];
        else if (option == "--grace")
            grace = std::atof(argv[++i]);
        else if (option == "--timeout")
            timeout = std::atof(argv[++i]);
        else if (option == "--max-kb")
            maxKb = std::atol(argv[++i]);
        else
            Fail("measure: unknown option " + option);
    }
    if (i + 1 >= argc) Fail("measure: no command after --");
    char** command = argv + i + 1;

    // Lines already in the log belong to earlier runs.
    std::streamoff scanned = 0;
    if (!log.empty()) {
        std::ifstream in(log, std::ios::binary | std::ios::ate);
        if (in) scanned = in.tellg();
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child < 0) Fail("measure: fork failed");
    if (child == 0) {
        execv(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double seenAt = -1;
    std::string stopped;
    int status = 0;
    struct rusage usage {};
    for (;;) {
        pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (done < 0) Fail("measure: wait failed");
        if (!log.empty() && seenAt < 0 && LogHasLineEnding(log, after, scanned)) seenAt = seconds();
        if (stopped.empty() && seenAt >= 0 && grace >= 0 && seconds() - seenAt > grace)
            stopped = "stopped " + std::to_string(static_cast<int>(grace)) + " s after the last line";
        if (stopped.empty() && timeout >= 0 && seconds() > timeout)
            stopped = "stopped after " + std::to_string(static_cast<int>(timeout)) + " s";
        if (stopped.empty() && maxKb > 0 && ResidentKb(child) > maxKb)
            stopped = "stopped at " + std::to_string(maxKb / 1024) + " MB";
        if (!stopped.empty()) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double wall = seconds();
    // A line written just before the process ended, between two looks at the log: it ended
    // within one look's interval of it.
    if (!log.empty() && seenAt < 0 && LogHasLineEnding(log, after, scanned)) seenAt = wall;
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::string how = !stopped.empty()    ? stopped
                      : WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                          : "signal " + std::to_string(WTERMSIG(status));
    // after_last_line: how long the process went on after the log's line (-1: no such line).
    std::printf("cpu=%.4f peak_kb=%ld wall=%.4f after_last_line=%.2f status=%s\n", cpu, usage.ru_maxrss, wall,
                seenAt >= 0 ? wall - seenAt : -1.0, how.c_str());
    return 0;
}

// ---------------------------------------------------------------- the yardsticks

class Company {
public:
    explicit Company(const std::string& folder) {
        if (sqlite3_open((folder + "/company.sqlite").c_str(), &db_) != SQLITE_OK) Check(SQLITE_ERROR);
        // As the kit opens a company.
        Exec(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-8192; "
            "PRAGMA cache_spill=-32768; PRAGMA temp_store=MEMORY; PRAGMA wal_autocheckpoint=10000;");
    }
    ~Company() {
        for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        Check(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr));
        statements_.push_back(st);
        return st;
    }
    void Check(int rc) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(sqlite3_errmsg(db_));
    }

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

// The time stamp the kit stores with a record: local time to the second.
const char* TimeStamp() {
    static time_t last = 0;
    static char text[32];
    time_t now = time(nullptr);
    if (now != last) {
        struct tm local {};
        localtime_r(&now, &local);
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        last = now;
    }
    return text;
}

int AnchorImport(const char* file, const char* companyFolder) {
    constexpr size_t kFields = std::size(kImportedFields);
    // One pass over the file tells which fields it holds: the lean file fills three of them, the
    // full one all; a column the file does not fill is not written, as the import leaves it.
    std::vector<bool> present(kFields, false);
    {
        xmlTextReaderPtr scan = xmlReaderForFile(file, nullptr, XML_PARSE_NONET);
        if (!scan) Fail(std::string("cannot read ") + file);
        int customers = 0;
        while (xmlTextReaderRead(scan) == 1 && customers < 2) {
            if (xmlTextReaderNodeType(scan) != XML_READER_TYPE_ELEMENT) continue;
            const char* local = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(scan));
            if (xmlTextReaderDepth(scan) == 2) ++customers;
            for (size_t f = 0; f < kFields; ++f)
                if (std::strcmp(local, kImportedFields[f].element) == 0) present[f] = true;
        }
        xmlFreeTextReader(scan);
    }
    Company company(companyFolder);
    std::string columns = "kundnr", marks = "?";
    for (size_t f = 0; f < kFields; ++f)
        if (present[f]) {
            columns += std::string(", ") + kImportedFields[f].column;
            marks += ", ?";
        }
    const std::string sql = "INSERT INTO kund (" + columns + ", timestamp) VALUES (" + marks + ", ?)";
    sqlite3_stmt* insert = company.Prepare(sql.c_str());
    xmlTextReaderPtr reader = xmlReaderForFile(file, nullptr, XML_PARSE_NONET);
    if (!reader) Fail(std::string("cannot read ") + file);
    company.Exec("BEGIN");
    long number = 0;
    int field = -1;
    std::vector<std::string> values(kFields);
    bool inCustomer = false;
    int rc;
    while ((rc = xmlTextReaderRead(reader)) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        const int depth = xmlTextReaderDepth(reader);
        const char* local = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader));
        if (type == XML_READER_TYPE_ELEMENT && depth == 2 && std::strcmp(local, "atKunder") == 0) {
            xmlChar* key = xmlTextReaderGetAttribute(reader, BAD_CAST "key");  // read as the import reads it
            xmlFree(key);
            for (std::string& v : values) v.clear();
            inCustomer = !xmlTextReaderIsEmptyElement(reader);
        } else if (inCustomer && type == XML_READER_TYPE_ELEMENT && depth == 3) {
            field = -1;
            for (size_t f = 0; f < kFields; ++f)
                if (std::strcmp(local, kImportedFields[f].element) == 0) field = static_cast<int>(f);
        } else if (inCustomer && type == XML_READER_TYPE_TEXT && depth == 4) {
            if (field >= 0) values[field] = reinterpret_cast<const char*>(xmlTextReaderConstValue(reader));
        } else if (inCustomer && type == XML_READER_TYPE_END_ELEMENT && depth == 2) {
            const std::string kundnr = std::to_string(++number);
            int at = 1;
            sqlite3_bind_text(insert, at++, kundnr.c_str(), -1, SQLITE_TRANSIENT);
            for (size_t f = 0; f < kFields; ++f)
                if (present[f]) sqlite3_bind_text(insert, at++, values[f].c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, at, TimeStamp(), -1, SQLITE_TRANSIENT);
            company.Check(sqlite3_step(insert));
            sqlite3_reset(insert);
            inCustomer = false;
        }
    }
    xmlFreeTextReader(reader);
    if (rc != 0) Fail(std::string("not well-formed: ") + file);
    company.Exec("COMMIT");
    std::printf("%ld customers\n", number);
    return 0;
}

// The customers' elements in the order the field-definition table gives them, with their columns.
constexpr Field kCustomerFields[] = {
    {"CUSTOMER_NUMBER", "kundnr"},
    {"CUSTOMER_NAME", "namn"},
    {"CUSTOMER_SHORT_NAME", "kortnamn"},
    {"CUSTOMER_ADDRESS1", "adress1"},
    {"CUSTOMER_ADDRESS2", "adress2"},
    {"CUSTOMER_POSTCODE", "postnr"},
    {"CUSTOMER_CITY", "ort"},
    {"CUSTOMER_PHONE", "telefon"},
    {"CUSTOMER_ORGANISATION_NUMBER", "orgnr"},
    {"CUSTOMER_CURRENCY_CODE", "valuta"},
    {"CUSTOMER_PRICE_LIST", "prislista"},
    {"CUSTOMER_SORT_KEY", "sortering"},
    {"CUSTOMER_EMAIL", "epost"},
    {"CUSTOMER_EAN_LOCATION", "eanlok"},
};
constexpr const char* kContainers[] = {"companydata", "articles",      "customers",      "suppliers",
                                       "orders",      "bests",         "invoices",       "supplierinvoices",
                                       "pricelists",  "parcels",       "purchaseprices", "offers",
                                       "accounts",    "profitcentres", "projects",       "contacts"};

// The customers' fields the export writes, in the export's order.
sqlite3_stmt* SelectCustomers(Company& company) {
    std::string sql = "SELECT ";
    for (const Field& f : kCustomerFields) sql += std::string(f.column) + ", ";
    sql += "1 FROM kund ORDER BY kundnr";
    return company.Prepare(sql.c_str());
}

int AnchorExport(const char* companyFolder, const char* file) {
    Company company(companyFolder);
    sqlite3_stmt* select = SelectCustomers(company);
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, BAD_CAST "quorvel", nullptr);
    xmlDocSetRootElement(doc, root);
    xmlNodePtr customers = nullptr;
    for (const char* name : kContainers) {
        xmlNodePtr container = xmlNewChild(root, nullptr, BAD_CAST name, nullptr);
        if (std::strcmp(name, "customers") == 0) customers = container;
    }
    long count = 0;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        xmlNodePtr customer = xmlNewChild(customers, nullptr, BAD_CAST "atKunder", nullptr);
        xmlNewProp(customer, BAD_CAST "key", sqlite3_column_text(select, 0));
        for (int c = 0; c < static_cast<int>(std::size(kCustomerFields)); ++c) {
            const unsigned char* value = sqlite3_column_text(select, c);
            xmlNewTextChild(customer, nullptr, BAD_CAST kCustomerFields[c].element,
                            value && *value ? value : nullptr);
        }
        ++count;
    }
    company.Check(rc);
    xmlTreeIndentString = "\t";
    if (xmlSaveFormatFileEnc(file, doc, "ISO-8859-1", 1) < 0) Fail(std::string("cannot save ") + file);
    xmlFreeDoc(doc);
    std::printf("%ld customers\n", count);
    return 0;
}

// The same document written as it is read, by libxml2's streaming writer: no tree.
int AnchorExportWriter(const char* companyFolder, const char* file) {
    Company company(companyFolder);
    sqlite3_stmt* select = SelectCustomers(company);
    xmlTextWriterPtr writer = xmlNewTextWriterFilename(file, 0);
    if (!writer) Fail(std::string("cannot write ") + file);
    xmlTextWriterSetIndent(writer, 1);
    xmlTextWriterSetIndentString(writer, BAD_CAST "\t");
    xmlTextWriterStartDocument(writer, nullptr, "ISO-8859-1", nullptr);
    xmlTextWriterStartElement(writer, BAD_CAST "quorvel");
    long count = 0;
    int rc = SQLITE_DONE;
    for (const char* name : kContainers) {
        xmlTextWriterStartElement(writer, BAD_CAST name);
        if (std::strcmp(name, "customers") == 0) {
            while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
                xmlTextWriterStartElement(writer, BAD_CAST "atKunder");
                xmlTextWriterWriteAttribute(writer, BAD_CAST "key", sqlite3_column_text(select, 0));
                for (int c = 0; c < static_cast<int>(std::size(kCustomerFields)); ++c) {
                    const unsigned char* value = sqlite3_column_text(select, c);
                    xmlTextWriterWriteElement(writer, BAD_CAST kCustomerFields[c].element,
                                              value ? value : BAD_CAST "");
                }
                xmlTextWriterEndElement(writer);
                ++count;
            }
        }
        xmlTextWriterEndElement(writer);
    }
    company.Check(rc);
    xmlTextWriterEndDocument(writer);
    xmlFreeTextWriter(writer);
    std::printf("%ld customers\n", count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string verb = argc > 1 ? argv[1] : "";
        if (verb == "customers" && argc == 4) {
            WriteCustomers(std::atol(argv[2]), argv[3]);
            return 0;
        }
        if (verb == "customers-full" && argc == 4) {
            WriteFullCustomers(std::atol(argv[2]), argv[3]);
            return 0;
        }
        if (verb == "attributes" && argc == 4) {
            WriteAttributes(std::atol(argv[2]), argv[3]);
            return 0;
        }
        if (verb == "measure") return Measure(argc - 2, argv + 2);
        if (verb == "anchor-import" && argc == 4) return AnchorImport(argv[2], argv[3]);
        if (verb == "anchor-export" && argc == 4) return AnchorExport(argv[2], argv[3]);
        if (verb == "anchor-export-writer" && argc == 4) return AnchorExportWriter(argv[2], argv[3]);
        std::fprintf(stderr, "usage: see the head of bench/volume/volume_tool.cpp\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "volume_tool: %s\n", e.what());
        return 1;
    }
}
