// adkprobe: opens a company through the kit-access layer (TAdkDatabase, TAdkDataSet) and reads,
// finds or changes records the way the import and export engines do, printing what the kit gave
// back. It is how the layer is checked by hand against a kit and a company.

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "adk/adk_catalogue.h"
#include "adk/adk_database.h"
#include "adk/adk_dataset.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/number_text.h"

namespace {

using namespace tv;

// Parses the command line into Arguments, opens a company through a TAdkDatabase, then opens the
// named table through a TAdkDataSet, with a second dataset as its child table when the table has
// rows. list walks records with AdkNavFirst and AdkNavNext up to --max; find and edit first
// position with AdkNavFind on the search text, and edit then sets fields between Edit and Post.
// After each kit step the kit's error record is printed. A Failure reaches main and is printed
// with the usage text, any other exception is printed alone, and both end with exit status 1.
constexpr const char* kUsage =
    "usage: adkprobe --kit <folder of Adk.dll> --company <company folder> [--adklog] <command> ...\n"
    "  list <table> [--sort <order>] [--max N]     read records one kit step at a time\n"
    "  find <table> <text> [--sort <order>]        find by the key field of the sort order\n"
    "  edit <table> <text> FIELD=VALUE... [--sort <order>]\n"
    "                                              find a record, set fields through the dataset, post\n"
    "Tables and sort orders by name (atKunder, asKundnr); a field by kit number or name; values as\n"
    "text in the current number and date format. A head table is read with its rows.\n"
    "Exit status: 0 done, 1 a failure, 2 the record was not found.\n";

// Marks mistakes in the command line or its words; main adds kUsage only after this type.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Options may come before or after the command; every other word after the command lands in words,
// in order.
struct Arguments {
    std::string kit, company, command, sort;
    bool adklog = false;
    bool help = false;
    // Applies when --max is absent; with --max 0 the table is still opened and positioned, but no
    // record is printed.
    int max = 1000;
    // words[0] is the table, words[1] the search text, and any further words are FIELD=VALUE pairs
    // for edit.
    std::vector<std::string> words;  // the command's own words
};

// The number of records an option allows: a whole number, 0 or more.
int CountOption(const std::string& option, const std::string& text) {
    int32_t value = 0;
    // TryStrToInt rejects text that is not a whole number, and negatives are refused here, so
    // "--max -1" throws while "--max 0" passes.
    if (!TryStrToInt(text, value) || value < 0)
        throw Failure(option + ": \"" + text + "\" is not a number of records; give a whole number, 0 or more");
    return value;
}

Arguments Parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument by advancing the loop index, so "--sort asKundnr" uses two
        // slots; an option at the end of argv throws.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw Failure(arg + " needs a value");
            return argv[++i];
        };
        // Returns at once, so nothing after it is read and kit, company and command are not
        // required.
        if (arg == "--help" || arg == "-h") {
            a.help = true;
            return a;
        }
        if (arg == "--kit")
            a.kit = value();
        else if (arg == "--company")
            a.company = value();
        else if (arg == "--sort")
            a.sort = value();
        else if (arg == "--max")
            a.max = CountOption(arg, value());
        else if (arg == "--adklog")
            a.adklog = true;
        else if (a.command.empty())
            a.command = arg;
        else
            a.words.push_back(arg);
    }
    if (a.kit.empty() || a.company.empty() || a.command.empty())
        throw Failure("missing --kit, --company or command");
    return a;
}

TAdkSortOrder SortOrderNamed(const std::string& name) {
    // Compares against each sort order's name ignoring ASCII case, so "askundnr" selects the same
    // order as "asKundnr".
    for (int o = 0; o < kAdkSortOrderCount; ++o)
        if (SameTextAscii(AdkSortOrderName(TAdkSortOrder(o)), name)) return TAdkSortOrder(o);
    throw Failure("no sort order " + name);
}

std::string KitResult(const AdkErrorRec& e) {
    return "kit: lRc=" + std::to_string(e.lRc) + " lDbTable=" + std::to_string(e.lDbTable) +
           " lField=" + std::to_string(e.lField) + " lFunction=" + std::to_string(e.lFunction);
}

void PrintRecord(const TAdkDataSet& dataSet, const std::string& indent) {
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TField& field = dataSet.Fields(i);
        // Prints only fields with a tag of 0 or more that hold a value and whose name does not
        // begin with "unnamed".
        if (field.Tag() < 0 || field.IsNull() || field.FieldName().starts_with("unnamed")) continue;
        std::cout << indent << field.Tag() << " " << field.FieldName() << " = " << field.AsString() << "\n";
    }
}

void PrintCurrent(TAdkDataSet& dataSet) {
    std::cout << "record " << dataSet.RecNo() << "\n";
    PrintRecord(dataSet, "  ");
    // Rows are printed only when a child table exists and is active, each one labelled by its
    // kRowNumberName field.
    if (TAdkDataSet* rows = dataSet.ChildTable(); rows && rows->Active()) {
        for (rows->First(); !rows->Eof(); rows->Next()) {
            std::cout << "  row " << rows->FieldByName(kRowNumberName).AsInteger() << "\n";
            PrintRecord(*rows, "    ");
        }
    }
}

TField& FieldNamed(TAdkDataSet& dataSet, const std::string& name) {
    int32_t number = 0;
    // A name made only of digits is taken as a kit field number, so "12=x" sets kit field 12.
    // Digits too large for int32 fail TryStrToInt and are reported as no field. An empty name goes
    // by name.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
        if (!TryStrToInt(name, number))
            throw Failure("no field " + name + "; a field is a kit field number or name");
        return dataSet.FieldByAdkIndex(number);
    }
    return dataSet.FieldByName(name);
}

int Run(const Arguments& a) {
    TComponent module;
    auto* db = new TAdkDatabase(&module);
    db->SetName("AdkDBSRC");
    db->AdkPath = a.kit;
    db->AdkLogging = a.adklog;
    db->ProgramSettings = {piArtikelStreckkod, piOmvandByggSkatt};
    db->SetCompanyPath(a.company);
    db->SetConnected(true);
    std::cout << "company " << a.company << " (" << db->AdkProgramName() << ", kit " << db->AdkVersion()
              << ")\n";

    // The company is already connected and printed by this point, so a missing table is reported
    // after the company line.
    if (a.words.empty()) throw Failure("the command needs a table");
    const TAdkTable table = TADkExt().getAdkTableForName(a.words[0]);
    auto* dataSet = new TAdkDataSet(&module);
    dataSet->SetName("Probe");
    if (GetAdkHasRows(table)) {
        auto* rows = new TAdkDataSet(&module);
        rows->SetName("ProbeRows");
        dataSet->SetChildTable(rows);
    }
    dataSet->SetAdkTable(table);
    // Without --sort the dataset keeps its own order, which the table line then prints.
    if (!a.sort.empty()) dataSet->SetAdkSortOrder(SortOrderNamed(a.sort));
    if (!dataSet->MakeOpen()) throw Failure("the table could not be opened");
    std::cout << "table " << AdkTableName(table) << " sorted by " << AdkSortOrderName(dataSet->AdkSortOrder())
              << " (key field " << dataSet->AdkKeyField() << ")\n";

    if (a.command == "list") {
        int n = 0;
        // n counts printed records and is checked before each print, so at most max records print.
        // With max 2, AdkNavNext runs after each of the two prints, and the KitResult that follows
        // shows the last step.
        for (bool more = dataSet->AdkNavFirst(true); more && n < a.max; more = dataSet->AdkNavNext(), ++n)
            PrintCurrent(*dataSet);
        std::cout << KitResult(dataSet->AdkErr) << "\n";
        return 0;
    }
    // An unknown command with a search text still runs the search, so it returns 2 when nothing is
    // found before it reaches the unknown-command Failure.
    if (a.words.size() < 2) throw Failure(a.command + " needs a search text");
    const bool found = dataSet->AdkNavFind(a.words[1], true, true);
    std::cout << KitResult(dataSet->AdkErr) << "\n";
    if (!found) {
        std::cout << "not found\n";
        return 2;
    }
    if (a.command == "find") {
        PrintCurrent(*dataSet);
        return 0;
    }
    if (a.command == "edit") {
        dataSet->Edit();
        // Splits at the first '=', so "Namn=a=b" sets Namn to "a=b".
        for (size_t i = 2; i < a.words.size(); ++i) {
            const auto eq = a.words[i].find('=');
            if (eq == std::string::npos) throw Failure("not FIELD=VALUE: " + a.words[i]);
            FieldNamed(*dataSet, a.words[i].substr(0, eq)).SetAsString(a.words[i].substr(eq + 1));
        }
        dataSet->Post();
        std::cout << "posted; " << KitResult(dataSet->AdkErr) << "\n";
        dataSet->RefreshAdkRow();
        PrintCurrent(*dataSet);
        return 0;
    }
    throw Failure("unknown command " + a.command);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments a = Parse(argc, argv);
        if (a.help) {
            std::cout << kUsage;
            return 0;
        }
        return Run(a);
    } catch (const Failure& e) {
        std::cerr << "adkprobe: " << e.what() << "\n" << kUsage;
    } catch (const std::exception& e) {
        std::cerr << "adkprobe: " << e.what() << "\n";
    }
    return 1;
}
