// Job scripts as the jobs run them, against the same programs in Lua 5.4: each program of jobs/ runs
// as a whole process through psrun and through `tollvane /runscript` (the script component with its
// line hook on, as a job has it), and its Lua twin through lua5.4. What is measured is the CPU time
// (user and system) the process used, less that of the same entry point on an empty program, so the
// start-up of each program is not counted. The three run in turn within each iteration, so a
// machine that changes speed changes all three; the ratios to Lua are the figures to read
// (psrun/lua, tollvane/lua; below 1 the script is the faster).
//
// A program with a file <name>.out beside it writes its result into result.txt of the folder it
// runs in, and every entry point's result must be that file's text (line ends aside); the other
// programs check their own result and fail the run when it is wrong. Where fpc was found when the
// build was configured, the programs with an .out file are also built by fpc -O2 (jobs/
// script_prelude.pp gives them the engine's few routines they call) and run as a second yardstick
// (fpc_ms, tollvane/fpc).
//
// tollvane/psrun is the job's time over psrun's for the same program in the same iteration (both
// measured as above, one right after the other): its median is not moved by the Lua run, whose time
// on a busy machine varies by as much as the two entry points could differ. A difference between
// the entry points is read there, not from the two medians of ratios to Lua.
//
// Run it with --benchmark_repetitions=N for minimum and median over N pairs. TV_BENCH_PSRUN and
// TV_BENCH_TOLLVANE name other builds of the two programs to measure instead of this tree's.
// TV_BENCH_BEFORE_PSRUN and TV_BENCH_BEFORE_TOLLVANE (both) name an earlier build measured beside
// this one in each iteration, so that a change is read as the ratios before and after it from one
// run (before_psrun/lua, before_tollvane/lua, before_tollvane/psrun).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using tv::bench::ChildRun;
using tv::bench::FirstLines;
using tv::bench::RunChild;

// A file's text without carriage returns and without the line ends at its end; empty when it
// cannot be read.
std::string ResultText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::erase(text, '\r');
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// A settings root of its own for the program (which the build tree already installs beside its
// tables and logging set-up), a start folder, and the empty programs whose cost is the start-up.
class Installation {
public:
    Installation() {
        char pattern[] = "/tmp/tv-job-bench-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        root_ = pattern;
        fs::create_directories(root_ / "start");
        std::ofstream(root_ / "empty.pas") << "begin\nend.\n";
        std::ofstream(root_ / "empty.lua") << "\n";
        setenv("TOLLVANE_COMMON_APPDATA", (root_ / "common").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ~Installation() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    std::string Start() const { return (root_ / "start").string(); }
    std::string Empty(const char* extension) const { return (root_ / "empty").string() + extension; }
    std::string ErrorFile() const { return (root_ / "stderr.txt").string(); }
    std::string ResultFile() const { return (root_ / "start" / "result.txt").string(); }

private:
    fs::path root_;
};

Installation& Install() {
    static Installation installation;
    return installation;
}

// One entry point: the CPU seconds of the program less those of the empty program. `command` runs
// the program of that name (the empty one: ""); a file the program names without a folder lies in
// the start folder, or in `folder` where it gives one (tollvane runs in its program's folder).
struct EntryPoint {
    const char* name;
    std::vector<std::string> (*command)(const std::string& program);
    std::string (*folder)() = nullptr;
};

// The folder of a program file.
std::string FolderOf(const std::string& program) {
    return fs::path(program).parent_path().string();
}

// The file of the program of that name with `extension`: jobs/<name>, or the empty program.
std::string ProgramFile(const std::string& program, const char* extension);

std::string ProgramPath(const char* variable, const char* built) {
    const char* other = std::getenv(variable);
    return other && *other ? other : built;
}

const EntryPoint kPsrun{
    "psrun", [](const std::string& p) {
        return std::vector<std::string>{ProgramPath("TV_BENCH_PSRUN", TV_PSRUN), ProgramFile(p, ".pas")};
    }};
const EntryPoint kTollvane{"tollvane",
                           [](const std::string& p) {
                               return std::vector<std::string>{ProgramPath("TV_BENCH_TOLLVANE", TV_TOLLVANE),
                                                               "/runscript", ProgramFile(p, ".pas")};
                           },
                           [] { return FolderOf(ProgramPath("TV_BENCH_TOLLVANE", TV_TOLLVANE)); }};
const EntryPoint kPsrunBefore{
    "earlier psrun", [](const std::string& p) {
        return std::vector<std::string>{std::getenv("TV_BENCH_BEFORE_PSRUN"), ProgramFile(p, ".pas")};
    }};
const EntryPoint kTollvaneBefore{"earlier tollvane",
                                 [](const std::string& p) {
                                     return std::vector<std::string>{std::getenv("TV_BENCH_BEFORE_TOLLVANE"),
                                                                     "/runscript", ProgramFile(p, ".pas")};
                                 },
                                 [] { return FolderOf(std::getenv("TV_BENCH_BEFORE_TOLLVANE")); }};
const EntryPoint kLua{"lua", [](const std::string& p) {
                          return std::vector<std::string>{TV_LUA, ProgramFile(p, ".lua")};
                      }};
#ifdef TV_FPC_DIR
// The programs fpc built, and its empty program.
const EntryPoint kFpc{
    "fpc", [](const std::string& p) {
        return std::vector<std::string>{std::string(TV_FPC_DIR) + "/" + (p.empty() ? "empty" : p)};
    }};
#endif

std::string ProgramFile(const std::string& program, const char* extension) {
    if (program.empty()) return Install().Empty(extension);
    return std::string(TV_JOBS_DIR) + "/" + program + extension;
}

// The result a program with an .out file must write; nullopt for a program that checks its own.
std::optional<std::string> ExpectedResult(const std::string& program) {
    const std::string file = std::string(TV_JOBS_DIR) + "/" + program + ".out";
    if (!fs::exists(file)) return std::nullopt;
    return ResultText(file);
}

// The net CPU seconds of `program` through `entry`; negative (with the reason in `error`) when a run
// failed or wrote another result than the expected one.
double NetSeconds(const EntryPoint& entry, const std::string& program, std::string& error) {
    Installation& in = Install();
    const ChildRun empty = RunChild(entry.command(""), in.Start(), in.ErrorFile());
    if (!empty.ok) {
        error = std::string(entry.name) + " does not run an empty program: " + FirstLines(in.ErrorFile());
        return -1;
    }
    const std::string resultFile =
        (entry.folder ? fs::path(entry.folder()) / "result.txt" : fs::path(in.ResultFile())).string();
    std::error_code ignored;
    fs::remove(resultFile, ignored);
    const std::vector<std::string> command = entry.command(program);
    const ChildRun run = RunChild(command, in.Start(), in.ErrorFile());
    if (!run.ok) {
        error = std::string(entry.name) + " " + command.back() + " failed: " + FirstLines(in.ErrorFile());
        return -1;
    }
    if (const std::optional<std::string> expected = ExpectedResult(program)) {
        const std::string got = ResultText(resultFile);
        if (got != *expected) {
            error =
                std::string(entry.name) + " " + program + " wrote \"" + got + "\", not \"" + *expected + "\"";
            return -1;
        }
    }
    return std::max(run.cpu - empty.cpu, 1e-6);
}

bool MeasuresEarlierBuild() {
    const char* psrun = std::getenv("TV_BENCH_BEFORE_PSRUN");
    const char* tollvane = std::getenv("TV_BENCH_BEFORE_TOLLVANE");
    return psrun && *psrun && tollvane && *tollvane;
}

void Job(benchmark::State& state, const char* program) {
    const bool earlier = MeasuresEarlierBuild();
#ifdef TV_FPC_DIR
    const bool withFpc = ExpectedResult(program).has_value();
#else
    const bool withFpc = false;
#endif
    double psrun = 0, tollvane = 0, lua = 0, psrunBefore = 0, tollvaneBefore = 0, fpc = 0;
    for (auto _ : state) {
        std::string error;
        const double p = NetSeconds(kPsrun, program, error);
        const double t = p < 0 ? -1 : NetSeconds(kTollvane, program, error);
        const double pb = !earlier || t < 0 ? t : NetSeconds(kPsrunBefore, program, error);
        const double tb = !earlier || pb < 0 ? pb : NetSeconds(kTollvaneBefore, program, error);
        const double l = tb < 0 ? -1 : NetSeconds(kLua, program, error);
#ifdef TV_FPC_DIR
        const double f = !withFpc || l < 0 ? l : NetSeconds(kFpc, program, error);
#else
        const double f = l;
#endif
        if (f < 0) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(t);
        psrun += p;
        tollvane += t;
        psrunBefore += pb;
        tollvaneBefore += tb;
        lua += l;
        fpc += f;
    }
    state.counters["psrun_ms"] = psrun * 1000 / state.iterations();
    state.counters["tollvane_ms"] = tollvane * 1000 / state.iterations();
    state.counters["lua_ms"] = lua * 1000 / state.iterations();
    state.counters["psrun/lua"] = psrun / lua;
    state.counters["tollvane/lua"] = tollvane / lua;
    state.counters["tollvane/psrun"] = tollvane / psrun;
    if (withFpc) {
        state.counters["fpc_ms"] = fpc * 1000 / state.iterations();
        state.counters["tollvane/fpc"] = tollvane / fpc;
    }
    if (earlier) {
        state.counters["before_psrun/lua"] = psrunBefore / lua;
        state.counters["before_tollvane/lua"] = tollvaneBefore / lua;
        state.counters["before_tollvane/psrun"] = tollvaneBefore / psrunBefore;
    }
}

double Minimum(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

#define TV_JOB(program)                       \
    BENCHMARK_CAPTURE(Job, program, #program) \
        ->Unit(benchmark::kMillisecond)       \
        ->UseManualTime()                     \
        ->Iterations(1)                       \
        ->ComputeStatistics("min", Minimum)

// Programs written for this measurement.
TV_JOB(mandelbrot);
TV_JOB(calls);
TV_JOB(fib);
TV_JOB(record_pairs);
TV_JOB(string_tree);
TV_JOB(sorted_find);
TV_JOB(csv);
TV_JOB(host_methods);
TV_JOB(appends);
// Programs of other shapes, each writing a result that its Lua twin and its fpc build write too.
TV_JOB(tokenizer);
TV_JOB(bytecode_vm);
TV_JOB(int64_hash);
TV_JOB(mandel_globals);
TV_JOB(mandel_local);
TV_JOB(tak);
TV_JOB(tree_walk);
TV_JOB(particles);
TV_JOB(char_sets);
TV_JOB(heap_sort);
TV_JOB(string_list);
TV_JOB(builtin_calls);
TV_JOB(exceptions_loop);
TV_JOB(concat_chain);
TV_JOB(csv_states);
// The same string built from a function's results and through a variable.
TV_JOB(append_result);
TV_JOB(append_var);
// The engine benchmark's pairs (bench/script_runtime), repeated to run long enough to measure as
// whole processes.
TV_JOB(pair_loop);
TV_JOB(pair_int64_loop);
TV_JOB(pair_recursion);
TV_JOB(pair_calls);
TV_JOB(pair_arrays);
TV_JOB(pair_records);
TV_JOB(pair_real);
TV_JOB(pair_string_routines);
TV_JOB(pair_strings);
// Programs in the shapes an office's developer writes, each writing a result its Lua twin and its fpc
// build write too; written before the runtime was tuned against any of them, so that they show what
// a tuning gives programs it was not shown.
TV_JOB(crc32_lines);
TV_JOB(merge_records);
TV_JOB(register_vm);
TV_JOB(mandel_bulbs);
TV_JOB(dijkstra_heap);
TV_JOB(ext_euclid);
TV_JOB(queens);
TV_JOB(shell_strings);
TV_JOB(expr_parser);
TV_JOB(shift_sets);
TV_JOB(ledger_int64);
TV_JOB(customer_months);
TV_JOB(word_counts);
TV_JOB(fixed_report);
TV_JOB(prime_sieve);
TV_JOB(log_states);
// A second set in the shapes an office's developer writes, unlike those above: written before any
// tuning of the runtime against them.
TV_JOB(gauss_rates);
TV_JOB(bit_mixing);
TV_JOB(edit_distance);
TV_JOB(budget_knapsack);
TV_JOB(invoice_text);
TV_JOB(invoice_records);
TV_JOB(payment_match);
TV_JOB(check_digits);
TV_JOB(account_flags);
TV_JOB(row_errors);
TV_JOB(account_hash);
TV_JOB(teller_queue);
TV_JOB(due_dates);
TV_JOB(vat_currency);
TV_JOB(justify_text);

}  // namespace
