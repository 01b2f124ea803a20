// adkctl: the kit's tool for demos, tests and support. It makes companies, seeds them from SQL or
// CSV fixtures, lists tables and fields, dumps tables, and finds and edits records, all through the
// kit's own exports (linked in), so what it shows is what the system sees.

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue.h"
#include "company.h"
#include "dates.h"
#include "kit_state.h"
#include "kit/adk_abi.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/number_text.h"

extern "C" {
// The kit's exports, declared with C linkage and linked into the tool; each reports through an
// AdkErrorRec, which Check turns into a Failure when its code is not zero.
AdkErrorRec AdkOpen(const char*, const char*);
AdkErrorRec AdkClose(void);
AdkHandle AdkCreateData(int32_t);
AdkErrorRec AdkDeleteStruct(AdkHandle);
AdkErrorRec AdkGetStr(AdkHandle, int32_t, char*, int32_t);
AdkErrorRec AdkGetBool(AdkHandle, int32_t, int32_t*);
AdkErrorRec AdkGetDouble(AdkHandle, int32_t, double*);
AdkErrorRec AdkGetDate(AdkHandle, int32_t, int32_t*);
AdkErrorRec AdkGetData(AdkHandle, int32_t, int32_t, AdkHandle*);
AdkErrorRec AdkSetStr(AdkHandle, int32_t, const char*);
AdkErrorRec AdkSetBool(AdkHandle, int32_t, uint8_t);
AdkErrorRec AdkSetDouble(AdkHandle, int32_t, double);
AdkErrorRec AdkSetDate(AdkHandle, int32_t, int32_t);
AdkErrorRec AdkAdd(AdkHandle);
AdkErrorRec AdkUpdate(AdkHandle);
AdkErrorRec AdkFirst(AdkHandle);
AdkErrorRec AdkNext(AdkHandle);
AdkErrorRec AdkFind(AdkHandle);
AdkErrorRec AdkSetSortOrder(AdkHandle, int32_t);
AdkErrorRec AdkGetErrorText(const AdkErrorRec*, int32_t, char*, int32_t);
}

namespace {

using namespace tv::kit;

// Printed to standard error with exit code 2 for a missing or unknown command, and to standard
// output with exit code 0 for help.
constexpr const char* kUsage =
    "usage: adkctl <command> ...\n"
    "  create <company> [--name NAME] [--variant N]     make a company folder with an empty database\n"
    "  seed <company> <fixture.sql>                     run the INSERT, UPDATE and DELETE statements of a "
    "fixture\n"
    "  seed <company> <fixture.csv> --table T           add one record per line (first line: field names)\n"
    "  tables                                           list the kit's tables\n"
    "  fields <table>                                   list a table's named fields\n"
    "  dump <company> <table> [--sort N]                print every record (and its rows); with --sort\n"
    "                                                   only those the sort order walks, in its order\n"
    "  find <company> <table> FIELD=VALUE... [--sort N] find a record and print it\n"
    "  edit <company> <table> FIELD=VALUE... --set FIELD=VALUE...\n"
    "                                                   change the record whose key the first values give\n"
    "A table is a kit number or name (atKunder); a field a number or name; text is UTF-8, dates\n"
    "yyyy-mm-dd, time stamps yyyy-mm-dd hh:nn:ss, numbers with a decimal point, Booleans 1 or 0.\n";

// Every refusal of the tool; main catches it with any other std::exception, prints "adkctl: " and
// its text, and exits with 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds "kit code N: message", with the message converted from code page 1252 to UTF-8 and "
// (field F)" appended when the error names a field.
std::string ErrorText(const AdkErrorRec& e) {
    char buf[101];
    AdkGetErrorText(&e, ADK_TEXT_MESSAGE, buf, 100);
    std::string text = "kit code " + std::to_string(e.lRc) + ": " + tv::Cp1252ToUtf8(buf);
    if (e.lField != ADK_NO_FIELD) text += " (field " + std::to_string(e.lField) + ")";
    return text;
}

void Check(const AdkErrorRec& e, const std::string& what) {
    if (e.lRc) throw Failure(what + ": " + ErrorText(e));
}

// Matches the table's number as plain decimal text, its kit name in any case, or its SQL name
// exactly; the first match in AllTables wins, so "07" never finds table 7.
const TableDef& TableArg(const std::string& arg) {
    for (const TableDef* t : AllTables())
        if (arg == std::to_string(t->no) || strcasecmp(arg.c_str(), t->name) == 0 || arg == t->sqlName)
            return *t;
    throw Failure("no table " + arg);
}

// Names are compared in any case; a number must be written as plain decimal text, as with tables.
const FieldDef& FieldArg(const TableDef& t, const std::string& arg) {
    for (uint16_t i = 0; i < t.fieldCount; ++i)
        if (strcasecmp(arg.c_str(), t.fields[i].name) == 0 || arg == std::to_string(t.fields[i].no))
            return t.fields[i];
    throw Failure("no field " + arg + " in " + t.name);
}

// Converts the UTF-8 argument into the field's kit type and sets it; `what` carries the field and
// the text into every refusal.
void SetField(AdkHandle h, const FieldDef& f, const std::string& utf8) {
    std::string what = std::string("field ") + f.name + " = \"" + utf8 + "\"";
    switch (f.type) {
        case FieldType::Char:
            Check(AdkSetStr(h, f.no, tv::Utf8ToCp1252(utf8).c_str()), what);
            return;
        case FieldType::Bool:
            if (utf8 != "0" && utf8 != "1") throw Failure(what + ": 1 or 0 expected");
            Check(AdkSetBool(h, f.no, utf8 == "1"), what);
            return;
        case FieldType::Date: {
            // Time stamps parse date and time, other dates the date alone; an empty text is never
            // refused and sets 0 when it gives no number.
            auto n = f.stamp ? DateTimeTextToNumber(utf8) : DateTextToNumber(utf8);
            if (!n && !utf8.empty()) throw Failure(what + ": not a date");
            Check(AdkSetDate(h, f.no, n.value_or(0)), what);
            return;
        }
        case FieldType::Double: {
            double d = 0;
            // from_chars ignores the locale, so the decimal point is always '.', and the check
            // below requires the whole text to be used: "12,5", "3 " and "+3" are refused.
            auto res = std::from_chars(utf8.data(), utf8.data() + utf8.size(), d);
            if (res.ec != std::errc() || res.ptr != utf8.data() + utf8.size())
                throw Failure(what + ": not a number");
            Check(AdkSetDouble(h, f.no, d), what);
            return;
        }
        // Data fields and any other type are refused rather than set.
        default:
            throw Failure(what + ": the field cannot be set here");
    }
}

// The field's value as text, or nullopt when it holds none.
std::optional<std::string> GetField(AdkHandle h, const FieldDef& f) {
    AdkErrorRec e{};
    std::string out;
    switch (f.type) {
        case FieldType::Char: {
            // The buffer starts zero-filled and is one byte longer than the size handed to the
            // kit.
            std::vector<char> buf(static_cast<size_t>(f.length) + 1);
            e = AdkGetStr(h, f.no, buf.data(), f.length);
            out = tv::Cp1252ToUtf8(buf.data());
            break;
        }
        case FieldType::Bool: {
            int32_t v = 0;
            e = AdkGetBool(h, f.no, &v);
            // Booleans print as 1 or 0, the form SetField accepts, so a dumped value can be fed
            // back.
            out = v ? '1' : '0';
            break;
        }
        case FieldType::Double: {
            double v = 0;
            e = AdkGetDouble(h, f.no, &v);
            char buf[64];
            // Up to 15 significant digits in the shortest form: 12.5 prints as "12.5", 100 as
            // "100", 1e20 as "1e+20".
            std::snprintf(buf, sizeof buf, "%.15g", v);
            out = buf;
            break;
        }
        case FieldType::Date: {
            int32_t v = 0;
            e = AdkGetDate(h, f.no, &v);
            // A date number the text conversion rejects shows as an empty value instead of
            // failing.
            out = (f.stamp ? DateTimeNumberToText(v) : DateNumberToText(v)).value_or("");
            break;
        }
        // Types without a text form, such as data fields, are skipped without asking the kit.
        default:
            return std::nullopt;
    }
    // The kit's "no value" answer drops the field from the output; any other error is thrown with
    // the field's name.
    if (e.lRc == ADK_ERR_NO_VALUE) return std::nullopt;
    Check(e, std::string("reading ") + f.name);
    return out;
}

// Joins "name=value" for the fields in catalogue order with "; ", leaving out those GetField gives
// nothing for: a=1, b without value and c=x give "a=1; c=x".
std::string RecordLine(AdkHandle h, const TableDef& t) {
    std::string line;
    for (uint16_t i = 0; i < t.fieldCount; ++i) {
        auto v = GetField(h, t.fields[i]);
        if (!v) continue;
        line += (line.empty() ? "" : "; ") + std::string(t.fields[i].name) + "=" + *v;
    }
    return line;
}

// Prints the record, then, for a head with a rows table, each row indented by two spaces.
void PrintRecord(AdkHandle h, const TableDef& t) {
    std::cout << RecordLine(h, t) << "\n";
    if (t.rowsTable < 0) return;
    const TableDef& rt = *FindTable(t.rowsTable);
    // The row count is read from the head's count field and truncated; a count of 3 fetches rows
    // 0, 1 and 2 from the rows field.
    double count = 0;
    AdkGetDouble(h, t.countField, &count);
    for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
        AdkHandle row = nullptr;
        Check(AdkGetData(h, t.rowsField, i, &row), "reading row " + std::to_string(i));
        std::cout << "  " << RecordLine(row, rt) << "\n";
    }
}

// Opens the company folder through the kit for one scope and closes it on leaving; the path is
// handed over in code page 1252. A failed open throws from the constructor, so no close follows
// it.
class Open {
public:
    explicit Open(const std::string& folder) {
        Check(AdkOpen("", tv::Utf8ToCp1252(folder).c_str()), "opening " + folder);
    }
    ~Open() { AdkClose(); }
};

// Owns a kit structure of one table and deletes it on scope exit; commands declare it after their
// Open, so it is deleted before the company closes.
class Data {
public:
    explicit Data(const TableDef& t) : h_(AdkCreateData(t.no)) {
        if (!h_) throw Failure(std::string("cannot make a structure of ") + t.name);
    }
    ~Data() { AdkDeleteStruct(h_); }
    AdkHandle get() const { return h_; }

private:
    AdkHandle h_;
};

// The whole number an option gives; a text that is none is refused with the option and `allowed`.
int WholeNumber(const std::string& option, const std::string& text, const std::string& allowed) {
    int32_t value = 0;
    if (!tv::TryStrToInt(text, value))
        throw Failure(option + ": \"" + text + "\" is not a number; " + allowed);
    return value;
}

// The value after an option at a[i]; refused when the option stands last.
const std::string& OptionValue(const std::vector<std::string>& a, size_t i) {
    if (i + 1 >= a.size()) throw Failure(a[i] + " needs a value");
    return a[i + 1];
}

// Splits at the first '=', so the value may hold more: "F=a=b" gives field "F" and value "a=b";
// "F=" gives an empty value.
std::pair<std::string, std::string> Assignment(const std::string& arg) {
    auto eq = arg.find('=');
    if (eq == std::string::npos) throw Failure("FIELD=VALUE expected: " + arg);
    return {arg.substr(0, eq), arg.substr(eq + 1)};
}

// a[0] is the folder; the options follow as pairs, each read with its value, so the loop steps by
// two: "c --variant 3 --name X" reads a[1] and a[3].
int Create(const std::vector<std::string>& a) {
    if (a.empty()) throw Failure("create needs a company folder");
    std::string name = "Demoföretaget";
    int variant = kDefaultVariant;
    const std::string allowedVariants = "the variants are " + ProgramVariantList();
    for (size_t i = 1; i < a.size(); i += 2) {
        if (a[i] == "--name") {
            name = OptionValue(a, i);
        } else if (a[i] == "--variant") {
            variant = WholeNumber(a[i], OptionValue(a, i), allowedVariants);
            // The variant is checked before Company::Create, so a wrong number is refused before
            // any folder is made.
            if (std::none_of(std::begin(kProgramVariants), std::end(kProgramVariants),
                             [&](const ProgramVariant& v) { return v.number == variant; }))
                throw Failure("--variant: " + std::to_string(variant) + " is no program variant; " + allowedVariants);
        } else {
            throw Failure("unknown option " + a[i] + "; the options are --name and --variant");
        }
    }
    std::string message;
    // Company::Create makes the folder, the database with its schema and the settings file; a
    // nonzero code comes with its message.
    if (int32_t rc = Company::Create(a[0], name, variant, message))
        throw Failure("kit code " + std::to_string(rc) + ": " + message);
    // The company's settings records; the company name is field 0 of the settings table.
    Open open(a[0]);
    // Once the database exists, the kit opens it and one record is added to each of tables 27, 58
    // and 84; only table 27 gets the company name, in field 0.
    for (int table : {27, 58, 84}) {
        Data d(*FindTable(table));
        if (table == 27) Check(AdkSetStr(d.get(), 0, tv::Utf8ToCp1252(name).c_str()), "company name");
        Check(AdkAdd(d.get()), "settings record");
    }
    return 0;
}

// Statements of a fixture may read and change the company's tables, nothing else.
int Authorize(void*, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
        case SQLITE_READ:
        case SQLITE_SELECT:
        case SQLITE_FUNCTION:
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

void SeedSql(const std::string& folder, const std::string& file) {
    // The whole fixture is read before anything is opened, so an unreadable file changes nothing.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Failure("cannot read " + file);
    std::stringstream text;
    text << in.rdbuf();
    {
        Open open(folder);  // the same checks as the kit: the folder holds a company of this kit
    }
    sqlite3* db = nullptr;
    std::string path = folder + "/" + ADK_COMPANY_DATABASE_NAME;
    // Read-write without create: a missing database file fails here instead of being made empty.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string m = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw Failure("cannot open " + path + ": " + m);
    }
    // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_set_authorizer(db, Authorize, nullptr);
    // The fixture runs as one transaction: a failing statement stops sqlite3_exec before COMMIT,
    // and closing the connection with the transaction open rolls it back. A fixture with its own
    // BEGIN fails, since transactions do not nest. Its rows go straight into the tables, past the
    // kit.
    std::string sql = "BEGIN;\n" + text.str() + "\nCOMMIT;";
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string m = error ? error : "";
    sqlite3_free(error);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) throw Failure(file + ": " + m);
}

// Both ',' and ';' end a cell, double quotes group text with separators, "" inside quotes gives
// one quote, and '\r' outside quotes is dropped. Cells are not trimmed and there is always one:
// `a;"b,c";"x""y"` gives a, b,c and x"y; an empty line one empty cell; "a," two cells.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                cell += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                cell += c;
        } else if (c == '"')
            quoted = true;
        else if (c == ',' || c == ';')
            out.push_back(cell), cell.clear();
        else if (c != '\r')
            cell += c;
    }
    out.push_back(cell);
    return out;
}

void SeedCsv(const std::string& folder, const std::string& file, const TableDef& t) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Failure("cannot read " + file);
    std::string line;
    if (!std::getline(in, line)) throw Failure(file + ": no header line");
    std::vector<const FieldDef*> fields;
    // Each header cell must name a field by name or number, so an unknown column refuses the file
    // before the company is opened.
    for (const auto& name : SplitCsv(line)) fields.push_back(&FieldArg(t, name));
    Open open(folder);
    // All or nothing: a refused line leaves the company as it was.
    Company& company = *State().company;
    // State().company is read only after the Open above; BeginBatch begins an immediate
    // transaction that holds the write lock for the whole file.
    if (int32_t rc = company.BeginBatch()) throw Failure("kit code " + std::to_string(rc) + ": " + company.LastError());
    // Ends the batch with an undo on any exit before `done` is set, whatever exception leaves the
    // loop; declared after `open`, it runs before the company closes.
    struct Batch {
        Company& company;
        bool done = false;
        ~Batch() {
            if (!done) company.EndBatch(false);
        }
    } batch{company};
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        // A blank line, or one holding only the '\r' of a CRLF file, is skipped.
        if (line.empty() || line == "\r") continue;
        auto cells = SplitCsv(line);
        // A line with more or fewer cells than the header refuses the whole file.
        if (cells.size() != fields.size())
            throw Failure(file + ":" + std::to_string(number) + ": " + std::to_string(fields.size()) +
                          " values expected; nothing of the file was stored");
        Data d(t);
        try {
            for (size_t i = 0; i < cells.size(); ++i)
                if (!cells[i].empty()) SetField(d.get(), *fields[i], cells[i]);
            Check(AdkAdd(d.get()), "adding the record");
        } catch (const Failure& f) {
            throw Failure(file + ":" + std::to_string(number) + ": " + f.what() +
                          "; nothing of the file was stored");
        }
    }
    // Set before the commit, so a failing EndBatch(true) is not followed by a second EndBatch from
    // the destructor.
    batch.done = true;
    if (int32_t rc = company.EndBatch(true)) throw Failure("kit code " + std::to_string(rc) + ": " + company.LastError());
}

int Seed(const std::vector<std::string>& a) {
    if (a.size() < 2) throw Failure("seed needs a company folder and a fixture");
    const std::string& file = a[1];
    // The fixture kind goes by a case-sensitive ".sql" ending: "x.SQL", and a name of just ".sql",
    // are taken as CSV and need --table.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".sql") == 0) {
        if (a.size() != 2) throw Failure("an SQL fixture takes no options");
        SeedSql(a[0], file);
    } else {
        if (a.size() != 4 || a[2] != "--table") throw Failure("a CSV fixture needs --table T");
        SeedCsv(a[0], file, TableArg(a[3]));
    }
    return 0;
}

int Tables() {
    for (const TableDef* t : AllTables())
        std::cout << t->no << "\t" << t->name << "\t" << t->sqlName << "\tfields 0-" << t->maxField << "\n";
    return 0;
}

int Fields(const std::vector<std::string>& a) {
    if (a.size() != 1) throw Failure("fields needs a table");
    const TableDef& t = TableArg(a[0]);
    // Indexed by FieldType's numeric value, so its order follows that enumeration; time stamps are
    // shown as such, text fields with their length.
    static const char* kTypes[] = {"unused", "bool", "char", "number", "double", "date", "data"};
    for (uint16_t i = 0; i < t.fieldCount; ++i) {
        const FieldDef& f = t.fields[i];
        std::cout << f.no << "\t" << f.name << "\t"
                  << (f.stamp ? "time stamp" : kTypes[static_cast<int>(f.type)]);
        if (f.type == FieldType::Char) std::cout << "(" << f.length << ")";
        std::cout << (f.readOnly ? "\tread-only" : "") << "\n";
    }
    return 0;
}

// The first "--sort" ends the positional arguments and `end` is its index, else the argument
// count; nothing after its value is read: "c T --sort 5 x" gives end 2 and sort 5. Negative values
// are refused, so -1 means no option.
int SortOption(const std::vector<std::string>& a, size_t& end) {
    end = a.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] == "--sort") {
            end = i;
            const std::string allowed = "a sort order is a kit sort constant, 0 or more";
            const int sort = WholeNumber(a[i], OptionValue(a, i), allowed);
            if (sort < 0) throw Failure("--sort: " + a[i + 1] + " is below 0; " + allowed);
            return sort;
        }
    return -1;
}

// The table's sort orders, "117 asForsaljningspriserArtNr, 118 ...".
std::string SortOrderList(const TableDef& t) {
    std::string list;
    for (uint16_t i = 0; i < t.sortCount; ++i)
        list += (i ? ", " : "") + std::to_string(t.sorts[i].constant) + " " + t.sorts[i].name;
    return list.empty() ? "none" : list;
}

// Sets the sort order --sort asked for; one the table lacks is refused with those it has.
void SetSortOption(AdkHandle h, const TableDef& t, int sort) {
    // Checked against the catalogue before the kit is asked, so the refusal can list the orders
    // the table has.
    if (!FindSort(t, sort))
        throw Failure("--sort: " + std::to_string(sort) + " is no sort order of " + t.name +
                      "; its sort orders are " + SortOrderList(t));
    Check(AdkSetSortOrder(h, sort), "sort order");
}

// The first sort order of the table that walks every record: a table's default order may keep to
// part of it (the purchase prices' default walks base prices only).
const SortDef* EveryRecordSort(const TableDef& t) {
    for (uint16_t i = 0; i < t.sortCount; ++i)
        if (t.sorts[i].filter == SortFilter::None) return &t.sorts[i];
    return nullptr;
}

int Dump(const std::vector<std::string>& a) {
    size_t end;
    int sort = SortOption(a, end);
    // Exactly a folder and a table must stand before any --sort.
    if (end != 2) throw Failure("dump needs a company folder and a table");
    const TableDef& t = TableArg(a[1]);
    Open open(a[0]);
    Data d(t);
    // Without --sort, the first order that walks every record replaces the default only when they
    // differ; a table with no unfiltered order keeps its default.
    if (sort >= 0)
        SetSortOption(d.get(), t, sort);
    else if (const SortDef* every = EveryRecordSort(t); every && every != DefaultSort(t))
        Check(AdkSetSortOrder(d.get(), every->constant), "sort order");
    AdkErrorRec e = AdkFirst(d.get());
    while (e.lRc == ADK_OK) {
        PrintRecord(d.get(), t);
        e = AdkNext(d.get());
    }
    // Both table-edge codes end the walk normally, so an empty table prints nothing; any other
    // code is thrown after the records printed so far.
    if (e.lRc != ADK_ERR_BEGIN_OF_TABLE && e.lRc != ADK_ERR_END_OF_TABLE) Check(e, "reading");
    return 0;
}

// Every argument between the table and --sort is FIELD=VALUE, set in order before one AdkFind; the
// sort order is set before them.
int Find(const std::vector<std::string>& a) {
    size_t end;
    int sort = SortOption(a, end);
    if (end < 3) throw Failure("find needs a company folder, a table and FIELD=VALUE");
    const TableDef& t = TableArg(a[1]);
    Open open(a[0]);
    Data d(t);
    if (sort >= 0) SetSortOption(d.get(), t, sort);
    for (size_t i = 2; i < end; ++i) {
        auto [field, value] = Assignment(a[i]);
        SetField(d.get(), FieldArg(t, field), value);
    }
    AdkErrorRec e = AdkFind(d.get());
    // Not found is no Failure: a message on standard error and exit code 1, the code failures use
    // too.
    if (e.lRc == ADK_ERR_NOT_FOUND) {
        std::cerr << "adkctl: not found\n";
        return 1;
    }
    Check(e, "find");
    PrintRecord(d.get(), t);
    return 0;
}

// Assignments before the first --set must name key fields and pick the record; those after it may
// name any field: "edit c T 0=100 --set 2=X" sets field 0, then field 2, and updates.
int Edit(const std::vector<std::string>& a) {
    if (a.size() < 3) throw Failure("edit needs a company folder, a table, the key and --set");
    const TableDef& t = TableArg(a[1]);
    Open open(a[0]);
    Data d(t);
    bool setting = false, changes = false;
    for (size_t i = 2; i < a.size(); ++i) {
        if (a[i] == "--set") {
            setting = true;
            continue;
        }
        auto [field, value] = Assignment(a[i]);
        const FieldDef& f = FieldArg(t, field);
        if (!setting && !IsKeyField(t, f.no))
            throw Failure(std::string(f.name) + " is not a key field of " + t.name);
        SetField(d.get(), f, value);
        // Only assignments after --set count as changes, so a --set with nothing after it, or none
        // at all, is refused before the kit is asked.
        changes |= setting;
    }
    if (!changes) throw Failure("nothing to --set");
    Check(AdkUpdate(d.get()), "update");
    // Prints the record as the structure holds it after the update.
    PrintRecord(d.get(), t);
    return 0;
}

}  // namespace

// Exit codes: 0 done, 1 for a failure or a find that finds nothing, 2 for a missing or unknown
// command; "tables" ignores any further arguments.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "create") return Create(args);
        if (command == "seed") return Seed(args);
        if (command == "tables") return Tables();
        if (command == "fields") return Fields(args);
        if (command == "dump") return Dump(args);
        if (command == "find") return Find(args);
        if (command == "edit") return Edit(args);
        if (command == "--help" || command == "help") {
            std::cout << kUsage;
            return 0;
        }
        std::cerr << "adkctl: unknown command " << command << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "adkctl: " << e.what() << "\n";
        return 1;
    }
}
