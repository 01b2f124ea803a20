// Scripts of many small routines, as a job script generated from a large table may hold: 10,000 to
// 80,000 routines, each called once from the main block. Each is compiled, loaded with its debug
// information (as the script component loads it) and run in this process, the CPU time of each
// phase counted apart (compile_s, load_s, run_s), and then run as a whole process through psrun
// (psrun_s, less psrun's own start-up on an empty program). Loading ought to grow in proportion to
// the routines; per_routine_us shows where it does not.
//
// Run it with --benchmark_repetitions=N for medians over N runs; bench/script/measure-jobs runs it
// pinned to one core beside the job programs.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "child_process.h"
#include "script/compiler/pascal_compiler.h"
#include "script/runtime/debug_exec.h"

namespace {

namespace fs = std::filesystem;

// The script of `count` routines. Routine Ri adds its argument to a global; the main block calls each
// once with i mod 100 and raises an exception unless the total is the sum it expects, so a run that
// skipped or repeated a call fails.
std::string ManyRoutines(int64_t count) {
    std::string text = "var\n  Total: Integer;\n\n";
    std::string calls;
    int64_t expected = 0;
    for (int64_t i = 0; i < count; ++i) {
        const std::string name = "Routine" + std::to_string(i);
        text += "procedure " + name + "(a: Integer);\nbegin\n  Total := Total + a;\nend;\n\n";
        calls += "  " + name + "(" + std::to_string(i % 100) + ");\n";
        expected += i % 100;
    }
    text += "begin\n  Total := 0;\n" + calls;
    text += "  if Total <> " + std::to_string(expected) +
            " then RaiseException(erCustomError, 'wrong total ' + IntToStr(Total));\nend.\n";
    return text;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// A folder of its own holding the generated scripts and psrun's standard error.
class Scratch {
public:
    Scratch() {
        char pattern[] = "/tmp/tv-loading-bench-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        fRoot = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(fRoot, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path file = fRoot / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    std::string Folder() const { return fRoot.string(); }
    std::string ErrorFile() const { return (fRoot / "stderr.txt").string(); }

private:
    fs::path fRoot;
};

// psrun's CPU seconds on `file` less those on an empty program; negative, with the reason in
// `error`, when a run failed.
double PsrunSeconds(const Scratch& scratch, const std::string& file, std::string& error) {
    const std::string empty = scratch.Write("empty.pas", "begin\nend.\n");
    const tv::bench::ChildRun start =
        tv::bench::RunChild({TV_PSRUN, empty}, scratch.Folder(), scratch.ErrorFile());
    const tv::bench::ChildRun run =
        tv::bench::RunChild({TV_PSRUN, file}, scratch.Folder(), scratch.ErrorFile());
    if (!start.ok || !run.ok) {
        error = "psrun failed: " + tv::bench::FirstLines(scratch.ErrorFile());
        return -1;
    }
    return run.cpu - start.cpu;
}

// CPU seconds of each phase of one script's compile, load and run in this process.
struct Phases {
    double compile = 0, load = 0, run = 0;
};

// Compiles, loads and runs `text` as the script component does (debug information loaded, the
// debugger's hook on); the reason in `error` when a phase failed.
Phases CompileLoadRun(const std::string& text, std::string& error) {
    using namespace tv::script;
    Phases phases;
    const double t0 = CpuSeconds();
    TPSPascalCompiler compiler;
    compiler.OnUses = [](TPSPascalCompiler&, const std::string& unit) { return unit == "SYSTEM"; };
    std::string container, debug;
    if (!compiler.Compile(text) || !compiler.GetOutput(container) || !compiler.GetDebugOutput(debug)) {
        error = "the script did not compile";
        return phases;
    }
    const double t1 = CpuSeconds();
    TPSDebugExec exec;
    if (!exec.LoadData(container)) {
        error = "the script did not load";
        return phases;
    }
    exec.LoadDebugData(debug);
    const double t2 = CpuSeconds();
    if (!exec.RunScript()) error = "the script failed";
    const double t3 = CpuSeconds();
    phases.compile = t1 - t0;
    phases.load = t2 - t1;
    phases.run = t3 - t2;
    return phases;
}

void Loading(benchmark::State& state) {
    const int64_t count = state.range(0);
    const std::string text = ManyRoutines(count);
    const Scratch scratch;
    const std::string file = scratch.Write("routines.pas", text);
    // Once per process, a small script through every phase: the first compile and run of a process
    // pays for memory and tables it keeps, which would otherwise fall on the first count measured.
    static const bool warmedUp = [] {
        std::string ignored;
        CompileLoadRun(ManyRoutines(1000), ignored);
        return true;
    }();
    (void)warmedUp;
    Phases total;
    double psrun = 0;
    for (auto _ : state) {
        std::string error;
        const Phases phases = CompileLoadRun(text, error);
        const double whole = error.empty() ? PsrunSeconds(scratch, file, error) : -1;
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(phases.compile + phases.load + phases.run);
        total.compile += phases.compile;
        total.load += phases.load;
        total.run += phases.run;
        psrun += whole;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["compile_s"] = total.compile / n;
    state.counters["load_s"] = total.load / n;
    state.counters["run_s"] = total.run / n;
    state.counters["psrun_s"] = psrun / n;
    state.counters["per_routine_us"] =
        (total.compile + total.load + total.run) / n / static_cast<double>(count) * 1e6;
}

}  // namespace

BENCHMARK(Loading)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);
