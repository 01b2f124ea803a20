// The program killed (SIGKILL) at a table of moments of an export of every kind of document and
// register, then run again, in some rows killed again too: every document selected is in exactly
// one file of its run (a marked document in exactly one file of all), every document marked has its
// file, the running numbers of the files run on from 0 with none used twice and none skipped, and
// neither a temporary nor the run's journal stays. At 1, 300 and 3,000 documents, one file each and
// all in one file. `make test` runs the quick rows; TV_CRASH_TABLE=long (`make crash-table`) every row.
// A second table has what an operator or another program does between an export and the run after
// it (a tidy-up of the hidden files, another instance on the same work folder, a new order): every
// order goes out once, and none is marked without its file.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "export/export_files.h"
#include "export/export_messages.h"
#include "platform/ini/ini_file.h"
#include "platform/rtl/format.h"
#include "tests/crash/crash_fixture.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

constexpr int kKilled = 128 + SIGKILL;  // the exit status of a program killed

// The value of an environment variable of this process, "" when it has none.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// `count` rows of the numbers 1 to `count` as i, put into `insert` ("INSERT INTO t (a) SELECT i FROM n").
std::string Numbered(int count, const std::string& insert) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(count) + ") " + insert + ";\n";
}

// Heads numbered 1 to `count` of one customer or supplier, each with one row, none printed.
std::string DocumentsSeed(int count, const std::string& head, const std::string& rows,
                          const std::string& party, const std::string& partyTable, bool printed) {
    return "INSERT INTO " + partyTable + " VALUES ('1', 'Part');\n" +
           Numbered(count, "INSERT INTO " + head + " (doknr, " + party + ", datum" +
                               (printed ? ", utskriven" : "") + ", antalrader) SELECT i, '1', '2024-01-15'" +
                               (printed ? ", 0" : "") + ", 1 FROM n") +
           Numbered(count, "INSERT INTO " + rows + " (doknr, radnr, text) SELECT i, 1, 'Rad ' || i FROM n");
}

// One kind of export as a job runs it, and how its files tell which documents they carry.
struct ExportKind {
    const char* name;
    const char* call;     // the job API's call
    const char* section;  // its settings
    const char* modeKey;  // its file management; null: always one file
    const char* templateKey;
    const char* eachTemplate;  // one file each (null: no such mode) and all in one file
    const char* allTemplate;
    const char* identity;  // the running number of its names; null: none
    // A document's number in a file follows this text, up to the first character that is no digit.
    const char* numberAfter;
    std::function<std::string(int)> seed;
    // The settings that select the documents not marked and mark those exported; none: a register.
    std::vector<std::pair<const char*, const char*>> marking;
    const char* markedTable;  // the heads whose "utskriven" marks them; null: a register
};

const ExportKind kOrders{
    "orders",
    "ExportOrders()",
    "exportorders",
    "ORDER_FILE_MANAGEMENT_TYPE",
    "ORDER_FILE_MANAGEMENT_TMPL",
    "o_$lopnr_order.xml",
    "o_$lopnr_order.xml",
    "LOPNR_EXPORT_ORDER",
    "<atOrder key=\"",
    [](int n) { return DocumentsSeed(n, "orderhuvud", "orderrad", "kundnr", "kund (kundnr, namn)", true); },
    {{"ORDER_PRINT_ON_EXPORT", "1"},
     {"ORDER_SELECTION_TYPE", "SQL"},
     {"ORDER_SELECTION_SQL", "select doknr from orderhuvud where utskriven = 0"}},
    "orderhuvud"};
const ExportKind kOffers{
    "offers",
    "ExportOffers()",
    "exportoffers",
    "FILE_MANAGEMENT_TYPE",
    "FILE_MANAGEMENT_TMPL",
    "of_$lopnr_offert.xml",
    "of_$lopnr_offert.xml",
    "LOPNR_EXPORT_OFFER",
    "<atOffert key=\"",
    [](int n) { return DocumentsSeed(n, "offerthuvud", "offertrad", "kundnr", "kund (kundnr, namn)", true); },
    {{"PRINT_ON_EXPORT", "1"},
     {"SELECTION_TYPE", "SQL"},
     {"SELECTION_SQL", "select doknr from offerthuvud where utskriven = 0"}},
    "offerthuvud"};
const ExportKind kInvoices{"invoices",
                           "ExportInvoices()",
                           "exportinvoices",
                           "INVOICE_FILE_MANAGEMENT_TYPE",
                           "INVOICE_FILE_MANAGEMENT_TMPL",
                           "f_$lopnr_faktura.xml",
                           "f_$lopnr_faktura.xml",
                           "LOPNR_EXPORT_FAKTUROR",
                           "<OOI_HEAD_DOCUMENT_NUMBER>",
                           [](int n) {
                               return DocumentsSeed(n, "fakturahuvud", "fakturarad", "kundnr",
                                                    "kund (kundnr, namn)", true);
                           },
                           {{"INVOICE_SET_PRINTED", "1"},
                            {"INVOICE_SELECTION_TYPE", "SQL"},
                            {"INVOICE_SELECTION_SQL", "select doknr from fakturahuvud where utskriven = 0"}},
                           "fakturahuvud"};
const ExportKind kPurchaseOrders{
    "purchase orders",
    "ExportBest()",
    "exportbest",
    "BEST_FILE_MANAGEMENT_TYPE",
    "BEST_FILE_MANAGEMENT_TMPL",
    "b_$lopnr_best.xml",
    "b_$lopnr_best.xml",
    "LOPNR_EXPORT_BEST",
    "<BOOKING_DOCUMENT_NUMBER>",
    [](int n) { return DocumentsSeed(n, "best", "bestrad", "levnr", "lev (levnr, namn)", true); },
    {{"BEST_MARK_PRINTED", "1"},
     {"BEST_SELECTION_TYPE", "SQL"},
     {"BEST_SELECTION_SQL", "select doknr from best where utskriven = 0"}},
    "best"};
// Supplier invoices are not marked: each run exports every one.
const ExportKind kSupplierInvoices{"supplier invoices",
                                   "ExportSupplierInvoices()",
                                   "exportsupplierinvoices",
                                   "SUPINV_FILE_MANAGEMENT_TYPE",
                                   "SUPINV_FILE_MANAGEMENT_TMPL",
                                   "lf_$lopnr_order.xml",
                                   "lf_$lopnr_order.xml",
                                   "LOPNR_EXPORT_SUPINV",
                                   "<SUP_INV_HEAD_GIVEN_NUMBER>",
                                   [](int n) {
                                       return DocumentsSeed(n, "levfakturahuvud", "levfakturarad", "levnr",
                                                            "lev (levnr, namn)", false);
                                   },
                                   {},
                                   nullptr};
const ExportKind kCustomers{
    "customers",
    "ExportCustomers()",
    "exportcustomers",
    "FILE_MANAGEMENT_TYPE",
    "FILE_MANAGEMENT_TMPL",
    "k_$lopnr_kunder.xml",
    "k_$lopnr_kunder.xml",
    "LOPNR_EXPORT_KUNDER",
    "<atKunder key=\"",
    [](int n) { return Numbered(n, "INSERT INTO kund (kundnr, namn) SELECT i, 'Kund ' || i FROM n"); },
    {},
    nullptr};
const ExportKind kSuppliers{
    "suppliers",
    "ExportSuppliers()",
    "exportsuppliers",
    nullptr,
    "FILE_MANAGEMENT_TMPL",
    nullptr,
    "l_$lopnr_levnr.xml",
    "LOPNR_EXPORT_LEVERANTORER",
    "<SUPPLIER_NUMBER>",
    [](int n) { return Numbered(n, "INSERT INTO lev (levnr, namn) SELECT i, 'Lev ' || i FROM n"); },
    {},
    nullptr};
const ExportKind kContacts{
    "contacts",
    "ExportContacts()",
    "exportcontacts",
    "FILE_MANAGEMENT_TYPE",
    "FILE_MANAGEMENT_TMPL",
    "c_$lopnr.xml",
    "c_$lopnr.xml",
    "LOPNR_EXPORT_KONTAKTER",
    "<atKontakter key=\"",
    [](int n) {
        return Numbered(n, "INSERT INTO kontakt (kontaktid, namn) SELECT i, 'Kontakt ' || i FROM n");
    },
    {},
    nullptr};
const ExportKind kArticles{
    "articles",
    "ExportArticles()",
    "exportarticles",
    nullptr,
    "FILE_MANAGEMENT_TMPL",
    nullptr,
    "a_$lopnr.xml",
    "LOPNR_EXPORT_ARTIKLAR",
    "<atArtiklar key=\"",
    [](int n) { return Numbered(n, "INSERT INTO art (artnr, benamning) SELECT i, 'Artikel ' || i FROM n"); },
    {},
    nullptr};
// Price-list names carry no running number.
const ExportKind kPriceLists{
    "price lists",
    "ExportPricelists()",
    "exportpricelists",
    "FILE_MANAGEMENT_TYPE",
    "FILE_MANAGEMENT_TMPL",
    "p_$prislista.xml",
    "p.xml",
    nullptr,
    "<CODE_OF_PRICE_LIST_CODE>",
    [](int n) {
        return Numbered(n, "INSERT INTO prislista (kod, benamning) SELECT i, 'Lista ' || i FROM n");
    },
    {},
    nullptr};
const ExportKind kAccounts{
    "chart of accounts",
    "ExportAccountPlan('1')",
    "exportaccountplan",
    nullptr,
    "FILE_MANAGEMENT_TMPL",
    nullptr,
    "kp_$lopnr.xml",
    "LOPNR_EXPORT_ACCOUNTPLAN",
    "<atKonto key=\"",
    [](int n) {
        return "INSERT INTO bokfar (ar_id, start, slut) VALUES (1, '2024-01-01', '2024-12-31');\n" +
               Numbered(n,
                        "INSERT INTO konto (aar_id, kontonr, benamning) SELECT 1, i, 'Konto ' || i FROM n");
    },
    {},
    nullptr};

const ExportKind* const kKinds[] = {&kOrders,           &kOffers,     &kInvoices,  &kPurchaseOrders,
                                    &kSupplierInvoices, &kCustomers,  &kSuppliers, &kContacts,
                                    &kArticles,         &kPriceLists, &kAccounts};

// Where the first run is killed.
enum class Moment {
    FilesWritten,    // a file of the run waits under its temporary name
    JournalWritten,  // the run's journal is on the disk
    FirstPlaced,     // the first file is in place
    ThousandPlaced,  // a thousand files are in place
    FirstMarked,     // the company holds the first document marked
    NumbersSaved,    // the running number is saved
};
constexpr const char* kMomentNames[] = {"as its files are written",    "as its journal is written",
                                        "as its files go in place",    "past a thousand files",
                                        "as its documents are marked", "as its numbers are saved"};

struct ExportCrashRow {
    const ExportKind* kind;
    int documents;
    bool oneFileEach;
    Moment moment;
    bool rerunKilled;  // the run after it is killed too, as it puts files in place
    bool quick;
};

std::string RowName(const ExportCrashRow& row) {
    return test::RowName(std::string(row.kind->name) + " " + std::to_string(row.documents) +
                         (row.oneFileEach ? " one file each " : " all in one file ") + "killed " +
                         kMomentNames[static_cast<int>(row.moment)] +
                         (row.rerunKilled ? " and the rerun too" : ""));
}

// Every kind at 1, 300 and 3,000 documents in each of its modes, the moments taken in turn, a kill
// past a thousand files (and of the rerun) for 3,000 files each; of them the quick rows. The rows
// past a thousand files take no turn, so that every other moment comes round to each kind: the
// first mark falls on each marked kind's 3,000 in one file.
std::vector<ExportCrashRow> Rows() {
    constexpr Moment kTurns[] = {Moment::FilesWritten, Moment::JournalWritten, Moment::FirstPlaced,
                                 Moment::NumbersSaved, Moment::FirstMarked};
    const ExportCrashRow quick[] = {
        {&kOrders, 300, true, Moment::FirstPlaced, false, true},
        {&kCustomers, 300, true, Moment::FirstPlaced, true, true},
        {&kInvoices, 300, false, Moment::JournalWritten, false, true},
    };
    std::vector<ExportCrashRow> rows;
    int turn = 0;
    for (const ExportKind* kind : kKinds)
        for (int documents : {1, 300, 3000})
            for (bool each : {true, false}) {
                if (each && !kind->eachTemplate) continue;
                const bool past1000 = documents == 3000 && each;
                Moment moment = past1000 ? Moment::ThousandPlaced : kTurns[turn++ % std::size(kTurns)];
                if (moment == Moment::FirstMarked && !kind->markedTable) moment = Moment::NumbersSaved;
                if (moment == Moment::NumbersSaved && !kind->identity) moment = Moment::JournalWritten;
                ExportCrashRow row{kind, documents, each, moment, past1000, false};
                for (const ExportCrashRow& q : quick)
                    if (q.kind == kind && q.documents == documents && q.oneFileEach == each) row = q;
                rows.push_back(row);
            }
    return rows;
}

// The program exporting one kind, and what its work folder and company hold.
class ExportFixture : public test::CrashFixture {
protected:
    virtual const ExportKind& Kind() const = 0;

    // The program installed with a company of `documents` of the kind (and what `moreSeed` adds),
    // exported one file each or all in one, by the kind's template or by `eachTemplate`.
    void InstallExport(int documents, bool oneFileEach, const char* eachTemplate = nullptr,
                       const std::string& moreSeed = "") {
        Install(Kind().seed(documents) + moreSeed);
        if (Kind().modeKey) Set(Kind().section, Kind().modeKey, oneFileEach ? "1" : "0");
        Set(Kind().section, Kind().templateKey,
            oneFileEach ? (eachTemplate ? eachTemplate : Kind().eachTemplate) : Kind().allTemplate);
        for (const auto& [key, value] : Kind().marking) Set(Kind().section, key, value);
        fScript = dir.Write("jobs/export.pas", std::string("begin\n  InitiateExport();\n  try\n    ") +
                                                   Kind().call +
                                                   ";\n  finally\n    FinalizeExport();\n  end;\nend.\n");
    }

    // Runs the job and kills it once `moment` holds (asked as files come and go, and every
    // millisecond); its exit status.
    int RunKilledAt(const std::function<bool()>& moment) {
        test::ScopedEnv common("TOLLVANE_COMMON_APPDATA", dir.Path("common").c_str());
        fs::create_directories(Root("export/obehandlade"));
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(watch, Root("export/obehandlade").c_str(),
                            IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
        ::inotify_add_watch(watch, Root().c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
        auto child = TChildProcess::Start(Program(), {"/runscript", fScript}, dir.Path("start"));
        // The last files go in place a few milliseconds before the job ends: on a machine loaded
        // beyond its cores the watcher could wake only after the end. The job runs at the lowest
        // priority, so the watcher, waking every millisecond, is let in first.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(child.Pid()), 19);
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        int status = -1;
        while (std::chrono::steady_clock::now() < until) {
            if (moment()) {
                ::kill(child.Pid(), SIGKILL);
                status = child.Wait(60000);
                break;
            }
            pollfd ready{watch, POLLIN, 0};
            ::poll(&ready, 1, 1);
            // The events only wake the watcher: the moment is read from the folder and the company.
            alignas(inotify_event) char events[4096];
            while (::read(watch, events, sizeof events) > 0) {
            }
            status = child.Wait(0);
            if (child.Ended()) break;
        }
        ::close(watch);
        if (!child.Ended()) {
            ::kill(child.Pid(), SIGKILL);
            child.Wait(60000);
            return -1;
        }
        return status;
    }
    // Runs the job, which kills itself (SIGKILL) right after its first file is renamed into the
    // work folder, with the others still waiting under their temporary names; its exit status. The
    // kill is the program's own (a library preloaded into it wraps its renames), so it falls there
    // however the machine shares its cores, where a watcher beside the job may be let in only after
    // the job has placed every file.
    int RunKilledAtFirstPlaced() {
        fs::create_directories(Root("export/obehandlade"));
        // What the variables held stays: the library goes before what was preloaded already, and the
        // sanitizers' runtime, which refuses to start behind another library, is told to allow it.
        const std::string preloaded = EnvironmentValue("LD_PRELOAD");
        const std::string options = EnvironmentValue("ASAN_OPTIONS");
        const std::string preload = TV_KILL_AFTER_PLACING + (preloaded.empty() ? "" : " " + preloaded);
        const std::string asan = (options.empty() ? "" : options + ":") + "verify_asan_link_order=0";
        test::ScopedEnv preloading("LD_PRELOAD", preload.c_str());
        test::ScopedEnv asanOptions("ASAN_OPTIONS", asan.c_str());
        test::ScopedEnv folder("TV_KILL_AFTER_RENAME_INTO", Root("export/obehandlade").c_str());
        return RunToItsEnd();
    }
    int RunToItsEnd() { return RunToEnd({"/runscript", fScript}); }
    // The export's files in the work folder; hidden work files apart.
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const std::string& name : Entries("export/obehandlade"))
            if (!name.starts_with(".~tv")) files.push_back(name);
        return files;
    }
    std::vector<std::string> HiddenFiles() const { return Hidden("export/obehandlade"); }
    bool JournalWaits() const { return fs::exists(Root(".~tvexportjournal")); }
    int Marked() const {
        return Kind().markedTable
                   ? Count(std::string("SELECT count(*) FROM ") + Kind().markedTable + " WHERE utskriven = 1")
                   : 0;
    }
    std::vector<int> MarkedDocuments() const {
        std::vector<int> numbers;
        if (!Kind().markedTable) return numbers;
        for (const std::string& number :
             Values(std::string("SELECT doknr FROM ") + Kind().markedTable + " WHERE utskriven = 1"))
            numbers.push_back(std::stoi(number));
        return numbers;
    }
    int SavedNumber() const {
        const std::string text = Kind().identity ? Setting("identities", Kind().identity) : "";
        return text.empty() ? 0 : std::stoi(text);
    }
    // The documents each file carries, by file name; of the files whose names begin with `prefix`.
    std::map<std::string, std::vector<int>> DocumentsByFile(const std::string& prefix = "") const {
        std::map<std::string, std::vector<int>> documents;
        const std::string after = Kind().numberAfter;
        for (const std::string& name : Files()) {
            if (!name.starts_with(prefix)) continue;
            std::vector<int>& numbers = documents[name];
            const std::string text = dir.Read(Root("export/obehandlade/" + name));
            for (size_t at = text.find(after); at != std::string::npos; at = text.find(after, at + 1)) {
                size_t end = at + after.size();
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
                numbers.push_back(std::stoi(text.substr(at + after.size(), end - at - after.size())));
            }
        }
        return documents;
    }
    // The running number in a file's name ("o_12.xml": 12), or -1.
    static int NumberOf(const std::string& name) {
        const size_t underscore = name.find('_'), dot = name.rfind('.');
        if (underscore == std::string::npos || dot == std::string::npos || dot <= underscore + 1) return -1;
        const std::string digits = name.substr(underscore + 1, dot - underscore - 1);
        if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
        return std::stoi(digits);
    }

    std::string fScript;
};

class ExportCrash : public ExportFixture, public ::testing::WithParamInterface<ExportCrashRow> {
protected:
    const ExportKind& Kind() const override { return *GetParam().kind; }
    void InstallExport() { ExportFixture::InstallExport(GetParam().documents, GetParam().oneFileEach); }

    bool MomentCame(Moment moment) const {
        switch (moment) {
            case Moment::FilesWritten:
                return !HiddenFiles().empty();
            case Moment::JournalWritten:
                return JournalWaits();
            case Moment::FirstPlaced:
                return !Files().empty();
            case Moment::ThousandPlaced:
                return Files().size() >= 1000;
            case Moment::FirstMarked:
                return Marked() > 0;
            case Moment::NumbersSaved:
                return SavedNumber() > 0;
        }
        return false;
    }

    // What holds whenever the program is not running, killed or not: no document twice in one
    // run's files (a killed run's and one after it may both hold a register's), every document
    // marked has its file, every running number saved has its file.
    void ExpectTheKilledRunLeftNoHalfUnit(int runs) const {
        const auto files = DocumentsByFile();
        std::map<int, int> times;
        for (const auto& [name, numbers] : files)
            for (int number : numbers) ++times[number];
        for (const auto& [number, count] : times) EXPECT_LE(count, Kind().markedTable ? 1 : runs) << number;
        for (int number : MarkedDocuments())
            EXPECT_EQ(times[number], 1) << "document " << number << " is marked without its file";
        if (Kind().identity)
            for (int n = 0; n < SavedNumber(); ++n) {
                const bool there = std::any_of(files.begin(), files.end(),
                                               [&](const auto& f) { return NumberOf(f.first) == n; });
                EXPECT_TRUE(there) << "running number " << n << " is saved without its file";
            }
    }

    // After a run to its end: each run's documents in exactly one of its files, each marked
    // document in exactly one file of all, the numbers of the files from 0 on, none twice.
    void ExpectEveryDocumentOnceAndTheNumbersContiguous() const {
        const ExportCrashRow& row = GetParam();
        EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
        EXPECT_FALSE(JournalWaits());
        const auto files = DocumentsByFile();
        std::map<int, int> times;
        for (const auto& [name, numbers] : files)
            for (int number : numbers) ++times[number];
        EXPECT_EQ(static_cast<int>(times.size()), row.documents) << "every document is in a file";
        // The runs whose files are there: one, or the killed ones finished by the next.
        const int runs = times.empty() ? 0 : times.begin()->second;
        for (const auto& [number, count] : times) EXPECT_EQ(count, runs) << "document " << number;
        if (Kind().markedTable) {
            EXPECT_EQ(runs, 1) << "a marked document goes out once";
            EXPECT_EQ(Marked(), row.documents);
        }
        if (!Kind().identity) return;
        std::vector<int> numbers;
        for (const auto& [name, carried] : files) numbers.push_back(NumberOf(name));
        std::sort(numbers.begin(), numbers.end());
        for (size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i], static_cast<int>(i)) << "files run on from 0";
        EXPECT_EQ(SavedNumber(), static_cast<int>(numbers.size()));
        if (Kind().markedTable || !row.oneFileEach) return;
        // The files of one run follow each other: each block of a run's files holds every document once.
        for (int run = 0; run < runs; ++run) {
            std::map<int, int> inRun;
            for (const auto& [name, carried] : files)
                if (NumberOf(name) / row.documents == run)
                    for (int number : carried) ++inRun[number];
            EXPECT_EQ(static_cast<int>(inRun.size()), row.documents) << "run " << run;
        }
    }
};

TEST_P(ExportCrash, EveryDocumentInOneFileOfItsRunAndTheNumbersContiguous) {
    const ExportCrashRow& row = GetParam();
    if (!row.quick && !test::LongTable()) GTEST_SKIP() << "a row of the long table (make crash-table)";
    InstallExport();
    // Few documents may go out before the moment is seen.
    const bool mayEndFirst =
        row.documents < 300 || row.moment == Moment::NumbersSaved || row.moment == Moment::FirstMarked;
    const int killed = RunKilledAt([&] { return MomentCame(row.moment); });
    if (killed != kKilled) {
        EXPECT_TRUE(mayEndFirst && killed == 0) << "exit status " << killed << "\n" << Log();
    }
    ExpectTheKilledRunLeftNoHalfUnit(1);
    int runs = 2;
    int again = 0;
    if (row.rerunKilled) {
        const size_t placed = Files().size();
        again = RunKilledAt([&] { return Files().size() > placed; });
        if (again != kKilled) {
            EXPECT_EQ(again, 0) << Log();
        }
        ExpectTheKilledRunLeftNoHalfUnit(runs++);
    }
    const int last = RunToItsEnd();
    EXPECT_EQ(last, 0) << Log();
    // The exit statuses of the runs, for the table (--gtest_output=xml).
    RecordProperty("exit_statuses", std::to_string(killed) +
                                        (row.rerunKilled ? " " + std::to_string(again) : "") + " " +
                                        std::to_string(last));
    ExpectEveryDocumentOnceAndTheNumbersContiguous();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportCrash, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<ExportCrashRow>& info) {
                             return RowName(info.param);
                         });

// What an operator or another program does to the work folder between an export and the run after
// it, the orders exported one file each.
enum class Between {
    TidyUp,         // the work folder's hidden ".~tvexport.*" files removed
    OtherInstance,  // another instance whose work folder is the same (FORCED_WORKFOLDER) exports its
                    // own company's orders to their end
    NewOrder,       // a new order entered in the company
};

struct BetweenRunsRow {
    const char* name;
    int orders;
    const char* customer;  // of every order
    const char* eachTemplate;
    bool killedPartway;  // the first run killed with some files in place and the others waiting
    Between act;
};

const BetweenRunsRow kBetweenRuns[] = {
    {"a tidy-up removes the temporaries of a run killed partway", 300, "1", "o_$lopnr_order.xml", true,
     Between::TidyUp},
    {"another instance on the same work folder exports before the rerun of a run killed partway", 300, "1",
     "o_$lopnr_order.xml", true, Between::OtherInstance},
    {"a customer number that looks like an exports temporary then a new order", 1, ".~tvexport.a",
     "$kundnr_$ordernr.xml", false, Between::NewOrder},
};

// The other instance: its settings root, company and orders, and the names of its files.
constexpr const char* kOtherInstance = "B";
constexpr int kOtherOrders = 30;
constexpr const char* kOtherTemplate = "b_$lopnr_order.xml";

class ExportBetweenRuns : public ExportFixture, public ::testing::WithParamInterface<BetweenRunsRow> {
protected:
    const ExportKind& Kind() const override { return kOrders; }
    // How the names of this instance's own files begin ("o_"), "" when another's are not beside them.
    std::string OwnFiles() const { return GetParam().act == Between::OtherInstance ? "o_" : ""; }

    // The other instance made by the provisioning run for a company of its own, exporting its
    // orders into this one's work folder under names of its own.
    void InstallOtherInstance() {
        MakeCompany(dir, dir.Path("ftg/b"), Kind().seed(kOtherOrders));
        dir.Write("start/setup.ini", "[General]\r\nVismaPath=" + dir.Path("ftg/b") + "\r\n");
        ASSERT_EQ(Run({"/setup", "/appinstance", kOtherInstance}), 0) << Log();
        TIniFile ini(OtherRoot("tollvane.ini"));
        ini.WriteString("general", "FORCED_WORKFOLDER", dir.Path("common/Brismark/Tollvane/default"));
        ini.WriteString(Kind().section, Kind().modeKey, "1");
        ini.WriteString(Kind().section, Kind().templateKey, kOtherTemplate);
        for (const auto& [key, value] : Kind().marking) ini.WriteString(Kind().section, key, value);
        ini.UpdateFile();
    }
    std::string OtherRoot(const std::string& relative) const {
        return dir.Path(std::string("common/Brismark/Tollvane/") + kOtherInstance + "/" + relative);
    }
    int OtherMarked() const {
        sqlite3* db = nullptr;
        int marked = -1;
        if (sqlite3_open_v2(dir.Path("ftg/b/company.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM orderhuvud WHERE utskriven = 1", -1, &st,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                marked = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close_v2(db);
        return marked;
    }

    // Each of the orders 1 to `orders` in exactly one of the files whose names begin with `prefix`,
    // and, when the names carry running numbers, those run on from 0.
    void ExpectEachOrderInOneFile(const std::string& prefix, int orders, bool numbered) const {
        std::map<int, int> times;
        std::vector<int> numbers;
        for (const auto& [name, carried] : DocumentsByFile(prefix)) {
            for (int number : carried) ++times[number];
            numbers.push_back(NumberOf(name));
        }
        std::vector<int> notOnce;
        for (int order = 1; order <= orders; ++order)
            if (times[order] != 1) notOnce.push_back(order);
        EXPECT_EQ(notOnce, std::vector<int>{}) << "the orders not in exactly one file " << prefix;
        EXPECT_EQ(static_cast<int>(times.size()), orders) << prefix;
        if (!numbered) return;
        std::sort(numbers.begin(), numbers.end());
        for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i)) << prefix;
    }
};

TEST_P(ExportBetweenRuns, EveryOrderGoesOutOnceAndNoneIsMarkedWithoutItsFile) {
    const BetweenRunsRow& row = GetParam();
    const std::string customer = row.customer;
    InstallExport(row.orders, true, row.eachTemplate,
                  customer == "1" ? ""
                                  : "INSERT INTO kund (kundnr, namn) VALUES ('" + customer +
                                        "', 'Punkt');\nUPDATE orderhuvud SET kundnr = '" + customer + "';\n");
    int waiting = 0;
    if (row.killedPartway) {
        ASSERT_EQ(RunKilledAtFirstPlaced(), kKilled) << Log();
        ASSERT_TRUE(JournalWaits());
        ASSERT_FALSE(HiddenFiles().empty()) << "the run was killed with every file in place";
        waiting = row.orders - static_cast<int>(Files().size());
        RecordProperty("files_at_kill", std::to_string(row.orders - waiting));
    } else {
        ASSERT_EQ(RunToItsEnd(), 0) << Log();
    }

    int orders = row.orders;
    switch (row.act) {
        case Between::TidyUp:
            for (const std::string& name : HiddenFiles())
                if (name.starts_with(kExportTempPrefix)) fs::remove(Root("export/obehandlade/" + name));
            break;
        case Between::OtherInstance:
            InstallOtherInstance();
            EXPECT_EQ(RunToEnd({"/appinstance", kOtherInstance, "/runscript", fScript}), 0) << Log();
            break;
        case Between::NewOrder: {
            ++orders;
            const std::string seed =
                dir.Write("neworder.sql",
                          "INSERT INTO orderhuvud (doknr, kundnr, datum, utskriven, antalrader) VALUES (" +
                              std::to_string(orders) +
                              ", '1', '2024-01-16', 0, 1);\nINSERT INTO orderrad (doknr, radnr, text) "
                              "VALUES (" +
                              std::to_string(orders) + ", 1, 'Ny');\n");
            ASSERT_EQ(test::RunAdkctl({"seed", Company(), seed}, dir.Path("adkctl.log")), 0);
            break;
        }
    }

    const int status = RunToItsEnd();
    // The figures of the end, for the table (--gtest_output=xml).
    RecordProperty("exit_status", status);
    RecordProperty("files", static_cast<int>(DocumentsByFile(OwnFiles()).size()));
    RecordProperty("marked", Marked());
    RecordProperty("saved_number", SavedNumber());
    EXPECT_EQ(status, 0) << Log();
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
    EXPECT_FALSE(JournalWaits());
    const bool numbered = std::string(row.eachTemplate).find("$lopnr") != std::string::npos;
    ExpectEachOrderInOneFile(OwnFiles(), orders, numbered);
    EXPECT_EQ(Marked(), orders);
    if (numbered) {
        EXPECT_EQ(SavedNumber(), orders);
    }
    if (row.act == Between::TidyUp) {
        EXPECT_NE(Log().find(Format(kKilledExportFilesMissing, {waiting, row.orders, ""})), std::string::npos)
            << "the line that says which orders go out again\n"
            << Log();
    }
    if (row.act == Between::OtherInstance) {
        ExpectEachOrderInOneFile("b_", kOtherOrders, true);
        EXPECT_EQ(OtherMarked(), kOtherOrders);
        EXPECT_EQ(TIniFile(OtherRoot("tollvane.ini")).ReadString("identities", Kind().identity, ""),
                  std::to_string(kOtherOrders));
    }
}

INSTANTIATE_TEST_SUITE_P(Acts, ExportBetweenRuns, ::testing::ValuesIn(kBetweenRuns),
                         [](const ::testing::TestParamInfo<BetweenRunsRow>& info) {
                             return test::RowName(info.param.name);
                         });

}  // namespace
}  // namespace tv
