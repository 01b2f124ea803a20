// The differential run: every script the suites hold and every program of bench/script/jobs runs
// twice, once through the byte loop alone (which owns what each instruction means) and once as a
// job runs it, through the decoded loop. Both runs must print the same, write the same files, leave
// every global variable alike, and end alike: to their end, or with the same error at the same row
// and column.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/rtl/object.h"
#include "platform/rtl/object_handles.h"
#include "platform/rtl/text_file.h"
#include "script/compiler/host_declarations.h"
#include "script/host/component/script.h"
#include "script/host/units/import_plugins.h"
#include "script/host/units/job_units.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_ops.h"
#include "tests/support/temp_dir.h"

namespace tv::script {
namespace {

namespace fs = std::filesystem;

// ---- what a run leaves

// The value of a script variable as text, all of it: every field and element, reals by their
// bytes, and the dynamic arrays and objects by the order in which the dump first met them, so that
// two variables sharing one array block (or holding one object) show it.
class ValueDump {
public:
    std::string Of(const void* data, const TPSTypeRec* t) {
        std::string out;
        Append(out, data, t, 0);
        return out;
    }

private:
    std::map<const void*, size_t> fBlocks;  // array blocks and objects, numbered when first met

    size_t Number(const void* p) { return fBlocks.try_emplace(p, fBlocks.size() + 1).first->second; }

    static void Bytes(std::string& out, const void* data, size_t n) {
        static const char kHex[] = "0123456789abcdef";
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) out.append({kHex[b[i] >> 4], kHex[b[i] & 15]});
    }

    void Append(std::string& out, const void* data, const TPSTypeRec* t, int depth) {
        if (!t) {
            out += "?";
            return;
        }
        int64_t n = 0;
        if (LoadInteger(data, t->FBaseType, n)) {
            out += std::to_string(n);
            return;
        }
        switch (t->FBaseType) {
            case btSingle:
                Bytes(out, data, 4);
                return;
            case btDouble:
            case btCurrency:
                Bytes(out, data, 8);
                return;
            case btExtended:
                Bytes(out, data, 10);
                return;
            case btString:
            case btPChar:
                out.append("'").append(AnsiString::RawView(data)).append("'");
                return;
            case btWideString:
            case btUnicodeString:
                out.append("'").append(Utf16ToUtf8(UnicodeString::RawView(data))).append("'");
                return;
            case btRecord: {
                const auto* r = static_cast<const TPSTypeRec_Record*>(t);
                out += "(";
                for (size_t i = 0; i < r->FFieldTypes.size(); ++i) {
                    if (i) out += ", ";
                    Append(out, static_cast<const char*>(data) + r->FRealFieldOffsets[i], r->FFieldTypes[i],
                           depth);
                }
                out += ")";
                return;
            }
            case btStaticArray:
            case btArray: {
                const auto* a = static_cast<const TPSTypeRec_Array*>(t);
                const void* first = data;
                int32_t count = 0;
                if (t->FBaseType == btArray) {
                    first = DynamicArrayData(data);
                    count = DynamicArrayLength(data, t);
                    out += "#" + std::to_string(first ? Number(first) : 0);
                } else {
                    count = static_cast<int32_t>(static_cast<const TPSTypeRec_StaticArray*>(t)->FSize);
                }
                out += "[";
                for (int32_t i = 0; i < count; ++i) {
                    if (i) out += ", ";
                    Append(out, static_cast<const char*>(first) + int64_t{i} * a->FArrayType->FRealSize,
                           a->FArrayType, depth);
                }
                out += "]";
                return;
            }
            case btSet:
                out += "{";
                Bytes(out, data, static_cast<const TPSTypeRec_Set*>(t)->FByteSize);
                out += "}";
                return;
            case btPointer: {
                const auto p = Load<PointerValue>(data);
                if (!p.Data) {
                    out += "nil";
                } else if (depth > 8) {
                    out += "^...";  // a pointer chain that goes round
                } else {
                    out += p.Owned ? "^copy " : "^";
                    Append(out, p.Data, p.Type, depth + 1);
                }
                return;
            }
            case btProcPtr: {
                const auto p = Load<ProcPtrValue>(data);
                out += "proc " + std::to_string(p.ProcNo) + (p.Self ? " with object" : "");
                return;
            }
            case btClass: {
                const auto ref = Load<ObjectRefValue>(data);
                if (!ref.Object) {
                    out += "nil";
                } else if (TObject* obj = LiveObjectOf(data)) {
                    out += obj->ClassName() + "#" + std::to_string(Number(obj));
                } else {
                    out += "freed object";
                }
                return;
            }
            case btInterface:
                out += LoadPtr(data) ? "interface" : "nil";
                return;
            case btVariant: {
                const Variant v = LoadVariant(data);
                out += "variant " + std::to_string(v.VarType()) + " ";
                try {
                    out += v.IsNull() ? "Null" : v.AsUtf8();
                } catch (const std::exception& e) {
                    out += e.what();
                }
                return;
            }
            default:
                out += "type " + std::to_string(t->FBaseType);
        }
    }
};

// What a run shows: what it printed and wrote into its folder, its global variables at the end, and
// how it ended.
struct Outcome {
    std::string printed;
    std::map<std::string, std::string> files;
    std::vector<std::string> globals;  // "NAME = value", in the order of the variables
    std::string end;                   // "ran to its end", or the error with its row and column
};

// ---- the host the scripts run against

fs::path Source(const char* relative) {
    return fs::path(TV_SOURCE_DIR) / relative;
}

// The job API as the host declares it, each routine bound to a stand-in that writes its name and
// changes nothing (a function's result stays empty: False, 0, '' or nil), so that job scripts run
// without a company to the end their empty answers lead them to.
class JobApiStandIn {
public:
    JobApiStandIn()
        : JobApiStandIn(
              ReadFileBytes((fs::path(TV_FIXTURES_DIR) / "script" / "hosts" / "job_api.decl").string())) {}
    explicit JobApiStandIn(const std::string& declarations)
        : fDeclarations(THostDeclarations::Parse(declarations)) {
        std::istringstream lines(declarations);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("procedure ", 0) != 0 && line.rfind("function ", 0) != 0) continue;
            const size_t start = line.find(' ') + 1;
            fNames.push_back(line.substr(start, line.find_first_of("(;: ", start) - start));
        }
    }

    void Declare(TPSPascalCompiler& c) const { fDeclarations.Register(c, "SYSTEM"); }
    void Bind(TPSExec& exec, std::ostream& out) const {
        for (const std::string& name : fNames) exec.RegisterFunctionName(name, Called, &out, nullptr);
    }

private:
    static bool Called(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack&) {
        *static_cast<std::ostream*>(p.FExt1) << p.FName << "\n";
        return true;
    }

    THostDeclarations fDeclarations;
    std::vector<std::string> fNames;
};

const JobApiStandIn& JobApi() {
    static const JobApiStandIn api;
    return api;
}

// A folder of its own for a run, the current folder while it lasts: what the script writes lands
// there.
class RunFolder {
public:
    RunFolder() : fBefore(fs::current_path()) { fs::current_path(fFolder.Root()); }
    ~RunFolder() { fs::current_path(fBefore); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(fFolder.Root()))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), fFolder.Root()).string()] =
                    ReadFileBytes(entry.path().string());
        return files;
    }

private:
    fs::path fBefore;
    test::TempDir fFolder;
};

// Compiles and runs a script as a job does (the script component with the import units a job has,
// the job API and Print), through the byte loop alone or through the decoded loop with the lowering
// where `lowering` says.
Outcome RunAsAJob(const std::string& text, bool bytesOnly, TPSExec::Lowering lowering) {
    Outcome outcome;
    std::ostringstream printed;
    RunFolder folder;
    TPSScript script;
    TPSImport_Classes classesPlugin;
    TPSImport_DateUtils datePlugin;
    script.Plugins().Add(&classesPlugin);
    script.Plugins().Add(&datePlugin);
    script.OnCompImport = [](TObject*, TPSPascalCompiler& c) { CompileImportJobUnits(c); };
    script.OnExecImport = [&printed](TObject*, TPSExec& exec, TPSRuntimeClassImporter& ri) {
        ExecImportJobUnits(exec, ri);
        JobApi().Bind(exec, printed);
    };
    script.OnCompile = [&printed](TPSScript& s) {
        s.AddCallable("procedure Print(S: string);",
                      [&printed](const std::string& t) { printed << t << '\n'; });
        JobApi().Declare(s.Comp());
    };
    script.OnExecute = [bytesOnly, lowering](TPSScript& s) {
        s.Exec().SetBytesOnly(bytesOnly);
        s.Exec().SetLowering(lowering);
    };
    script.OnAfterExecute = [&outcome](TPSScript& s) {
        TPSDebugExec& exec = s.Exec();
        ValueDump dump;
        for (uint32_t i = 0; TPSVariant* v = exec.GetGlobalVar(i); ++i) {
            const std::string name =
                i < exec.GlobalVarNames().size() ? exec.GlobalVarNames()[i] : std::to_string(i);
            outcome.globals.push_back(name + " = " + dump.Of(v->Data(), v->FType));
        }
    };
    script.Script().SetText(text);
    if (!script.Compile()) {
        std::string messages;
        for (size_t i = 0; i < script.CompilerMessageCount(); ++i)
            messages += script.CompilerErrorToStr(i) + "\n";
        ADD_FAILURE() << "does not compile:\n" << messages << script.ExecErrorToString();
        return outcome;
    }
    if (script.Execute())
        outcome.end = "ran to its end";
    else
        outcome.end = "(" + std::to_string(script.ExecErrorRow()) + ":" +
                      std::to_string(script.ExecErrorCol()) + "): " + script.ExecErrorToString();
    script.Exec().Stop();
    outcome.printed = printed.str();
    outcome.files = folder.Files();
    return outcome;
}

// ---- the scripts

// The benchmark programs run at their full size in the optimised build; here, under the
// sanitizers, each runs a small part of its work: every place a text of its size stands takes a
// smaller one (the same statements with a smaller literal, so the code keeps its shape). A program
// of bench/script/jobs must have a row: one without is named as a failure instead of run whole.
struct SmallerSize {
    const char* program;  // a program of bench/script/jobs
    const char* full;     // a text its size is written in
    const char* smaller;  // what the differential run puts in each place it stands
};
constexpr SmallerSize kSmallerSizes[] = {
    {"account_flags.pas", "n := 15000", "n := 50"},
    {"account_flags.pas", "period := 1 to 36", "period := 1 to 12"},
    {"account_hash.pas", "to 200000", "to 3000"},
    {"append_result.pas", "to 60000", "to 1000"},
    {"append_var.pas", "to 60000", "to 1000"},
    {"appends.pas", "to 1000000", "to 5000"},
    {"bit_mixing.pas", "to 300000", "to 3000"},
    {"budget_knapsack.pas", "Budget = 6000", "Budget = 700"},
    {"budget_knapsack.pas", "Projects = 120", "Projects = 12"},
    {"budget_knapsack.pas", "pass := 1 to 6", "pass := 1 to 1"},
    {"builtin_calls.pas", "to 150000", "to 1500"},
    {"bytecode_vm.pas", "400000", "4000"},
    {"calls.pas", "to 6000000", "to 30000"},
    {"char_sets.pas", "pass := 1 to 90", "pass := 1 to 2"},
    {"check_digits.pas", "to 40000", "to 400"},
    {"concat_chain.pas", "to 60000", "to 600"},
    {"crc32_lines.pas", "round := 1 to 40", "round := 1 to 1"},
    {"crc32_lines.pas", "count := 2000", "count := 200"},
    {"csv.pas", "to 250000", "to 2500"},
    {"csv_states.pas", "pass := 1 to 180", "pass := 1 to 2"},
    {"customer_months.pas", "round := 1 to 15", "round := 1 to 1"},
    {"customer_months.pas", "k := 1 to 8000", "k := 1 to 200"},
    {"dijkstra_heap.pas", "Side = 90", "Side = 12"},
    {"dijkstra_heap.pas", "source := 0 to 9", "source := 0 to 1"},
    {"due_dates.pas", "to 9000", "to 100"},
    {"edit_distance.pas", "Names = 120", "Names = 12"},
    {"exceptions_loop.pas", "to 1200000", "to 6000"},
    {"expr_parser.pas", "count := 600", "count := 20"},
    {"expr_parser.pas", "round := 1 to 15", "round := 1 to 1"},
    {"ext_euclid.pas", "moduli < 24", "moduli < 2"},
    {"ext_euclid.pas", "a := 1 to 20000", "a := 1 to 300"},
    {"fib.pas", "Fib(34)", "Fib(20)"},
    {"fixed_report.pas", "round := 1 to 6", "round := 1 to 1"},
    {"fixed_report.pas", "i := 1 to 9000", "i := 1 to 200"},
    {"gauss_rates.pas", "n := 70", "n := 8"},
    {"gauss_rates.pas", "system := 1 to 80", "system := 1 to 2"},
    {"heap_sort.pas", "n := 150000", "n := 1500"},
    {"host_methods.pas", "j := 1 to 10000", "j := 1 to 100"},
    {"int64_hash.pas", "to 5000000", "to 20000"},
    {"invoice_records.pas", "InvoiceCount = 150", "InvoiceCount = 20"},
    {"invoice_records.pas", "pass := 1 to 40", "pass := 1 to 1"},
    {"invoice_text.pas", "to 12000", "to 100"},
    {"invoice_text.pas", "pass := 1 to 5", "pass := 1 to 1"},
    {"justify_text.pas", "to 3000", "to 200"},
    {"justify_text.pas", "pass := 1 to 25", "pass := 1 to 1"},
    {"ledger_int64.pas", "day := 1 to 365", "day := 1 to 3"},
    {"ledger_int64.pas", "k := 1 to 2000", "k := 1 to 100"},
    {"log_states.pas", "n := 4000", "n := 200"},
    {"log_states.pas", "pass := 1 to 24", "pass := 1 to 1"},
    {"mandel_bulbs.pas", "width := 384", "width := 24"},
    {"mandel_bulbs.pas", "height := 320", "height := 20"},
    {"mandel_bulbs.pas", "0.0078125", "0.125"},
    {"mandel_globals.pas", "y := 0 to 199", "y := 100 to 101"},
    {"mandel_globals.pas", "400", "100"},
    {"mandel_local.pas", "y := 0 to 199", "y := 100 to 101"},
    {"mandel_local.pas", "400", "100"},
    {"mandelbrot.pas", "y := 0 to 239", "y := 120 to 121"},
    {"mandelbrot.pas", "800", "100"},
    {"merge_records.pas", "n := 40000", "n := 300"},
    {"pair_arrays.pas", "r := 1 to 500", "r := 1 to 3"},
    {"pair_calls.pas", "r := 1 to 100", "r := 1 to 1"},
    {"pair_calls.pas", "to 100000", "to 3000"},
    {"pair_int64_loop.pas", "r := 1 to 40", "r := 1 to 1"},
    {"pair_int64_loop.pas", "to 1000000", "to 10000"},
    {"pair_loop.pas", "r := 1 to 60", "r := 1 to 1"},
    {"pair_loop.pas", "to 1000000", "to 10000"},
    {"pair_real.pas", "r := 1 to 60", "r := 1 to 1"},
    {"pair_real.pas", "to 1000000", "to 10000"},
    {"pair_records.pas", "r := 1 to 300", "r := 1 to 3"},
    {"pair_recursion.pas", "r := 1 to 120", "r := 1 to 1"},
    {"pair_recursion.pas", "Fib(24)", "Fib(16)"},
    {"pair_string_routines.pas", "r := 1 to 60", "r := 1 to 1"},
    {"pair_string_routines.pas", "to 20000", "to 2000"},
    {"pair_strings.pas", "r := 1 to 40", "r := 1 to 2"},
    {"pair_strings.pas", "to 20000", "to 2000"},
    {"particles.pas", "step := 1 to 3600", "step := 1 to 20"},
    {"payment_match.pas", "Count := 22", "Count := 10"},
    {"payment_match.pas", "invoice := 1 to 60", "invoice := 1 to 4"},
    {"prime_sieve.pas", "limit := 2000000", "limit := 20000"},
    {"queens.pas", "size := 1 to 12", "size := 1 to 7"},
    {"record_pairs.pas", "n := 6000", "n := 300"},
    {"register_vm.pas", "rLimit, 10000", "rLimit, 200"},
    {"row_errors.pas", "to 150000", "to 1500"},
    {"shell_strings.pas", "n := 60000", "n := 500"},
    {"shift_sets.pas", "staff := 1300", "staff := 60"},
    {"shift_sets.pas", "shift := 1 to 600", "shift := 1 to 20"},
    {"sorted_find.pas", "to 20000", "to 2000"},
    {"sorted_find.pas", "to 1000000", "to 10000"},
    {"string_list.pas", "to 250000", "to 2500"},
    {"string_tree.pas", "to 100 do", "to 2 do"},
    {"string_tree.pas", "Tree(15)", "Tree(10)"},
    {"tak.pas", "Tak(26, 18, 9)", "Tak(18, 12, 6)"},
    {"teller_queue.pas", "customers := 60000", "customers := 600"},
    {"tokenizer.pas", "pass := 1 to 150", "pass := 1 to 2"},
    {"tree_walk.pas", "60000", "600"},
    {"vat_currency.pas", "to 120000", "to 1200"},
    {"word_counts.pas", "i := 1 to 30000", "i := 1 to 300"},
    {"word_counts.pas", "for k := 1 to 8 do", "for k := 1 to 1 do"},
};

struct ScriptFile {
    fs::path path;
    bool benchmark = false;
};

std::string NameOf(const ScriptFile& f) {
    return fs::relative(f.path, TV_SOURCE_DIR).string();
}

void PrintTo(const ScriptFile& f, std::ostream* os) {
    *os << NameOf(f);
}

// Scripts of the suites' folders that are no programs: seeds of the tokenizer's and the
// preprocessor's fuzzing.
constexpr const char* kNoPrograms[] = {"tokens.pas", "directives.pas"};

// Every script of the suites' folders and every program of bench/script/jobs (found anew each run,
// so that a program added later is run too).
std::vector<ScriptFile> Scripts() {
    std::vector<ScriptFile> files;
    for (const char* folder : {"tests/script/runtime/scripts", "tests/fixtures/script/corpus",
                               "tests/fixtures/script/jobs", "tests/script/compiler/execution/jobs",
                               "data/scripts/import", "data/scripts/export", "bench/script/jobs"})
        for (const auto& entry : fs::directory_iterator(Source(folder)))
            if (entry.path().extension() == ".pas" &&
                std::find(std::begin(kNoPrograms), std::end(kNoPrograms), entry.path().filename()) ==
                    std::end(kNoPrograms))
                files.push_back({entry.path(), std::string_view(folder) == "bench/script/jobs"});
    std::sort(files.begin(), files.end(),
              [](const ScriptFile& a, const ScriptFile& b) { return a.path < b.path; });
    return files;
}

// The text of a script as the differential run takes it: a benchmark program at its smaller size;
// empty (a failure reported) where a benchmark program has no row or a row's text is not in it.
std::string TextToRun(const ScriptFile& file) {
    std::string text = DecodeTextBytes(ReadFileBytes(file.path.string()));
    if (!file.benchmark) return text;
    bool sized = false;
    for (const SmallerSize& s : kSmallerSizes) {
        if (file.path.filename() != s.program) continue;
        sized = true;
        const std::string_view full = s.full;
        size_t at = text.find(full);
        if (at == std::string::npos) {
            ADD_FAILURE() << "\"" << full
                          << "\" no longer stands in the program: mend its row of kSmallerSizes";
            return {};
        }
        for (; at != std::string::npos; at = text.find(full, at + std::strlen(s.smaller)))
            text.replace(at, full.size(), s.smaller);
    }
    if (!sized) ADD_FAILURE() << "no smaller size for the program: give it a row in kSmallerSizes";
    return sized ? text : std::string();
}

// Where two long texts first differ: the part of each around that place.
std::string Around(const std::string& decoded, const std::string& bytes) {
    const size_t at =
        std::mismatch(decoded.begin(), decoded.end(), bytes.begin(), bytes.end()).first - decoded.begin();
    const size_t from = at > 60 ? at - 60 : 0;
    const std::string cut = from > 0 ? "..." : "";
    return "  decoded loop: " + cut + decoded.substr(from, 120) + "\n  byte loop:    " + cut +
           bytes.substr(from, 120);
}

class Differential : public ::testing::TestWithParam<ScriptFile> {};

TEST_P(Differential, TheDecodedLoopEndsAsTheByteLoopDoes) {
    const std::string text = TextToRun(GetParam());
    if (text.empty()) return;
    // The byte loop asked for with the lowering on: it lowers nothing.
    const Outcome bytes = RunAsAJob(text, true, TPSExec::Lowering::kEverywhere);
    // The decoded loop with its code lowered nowhere, beside the decoded forms and wherever it can be.
    for (const auto lowering :
         {TPSExec::Lowering::kNowhere, TPSExec::Lowering::kBesideForms, TPSExec::Lowering::kEverywhere}) {
        SCOPED_TRACE("lowering " + std::to_string(static_cast<int>(lowering)));
        const Outcome decoded = RunAsAJob(text, false, lowering);
        EXPECT_EQ(decoded.end, bytes.end);
        EXPECT_EQ(decoded.printed, bytes.printed);
        EXPECT_EQ(decoded.files, bytes.files);
        ASSERT_EQ(decoded.globals.size(), bytes.globals.size());
        for (size_t i = 0; i < bytes.globals.size(); ++i)
            if (decoded.globals[i] != bytes.globals[i])
                ADD_FAILURE() << "the global variables differ:\n"
                              << Around(decoded.globals[i], bytes.globals[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, Differential, ::testing::ValuesIn(Scripts()),
                         [](const ::testing::TestParamInfo<ScriptFile>& info) {
                             std::string name = NameOf(info.param);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace tv::script
