// The report path every imported or exported record takes: one item and a line in the event tree,
// logged through the application logger to a file, as a job of 10,000 records does it. And the
// room a customer import's tree takes per customer, and the time to clear it.

#include "bench/core/file_logger.h"
#include "core/event_tree.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace tv {
namespace {

void RecordReports(benchmark::State& state, int level) {
    bench::FileLogger logger;
    const std::string text = "Lägger till kund 10042";
    for (auto _ : state) {
        TEventTree tree([] {});
        tree.addEventItem("kunder.xml", true);
        for (int i = 0; i < 10000; ++i) {
            tree.addEventItem(text, true);
            tree.reportError(text, level);
            tree.CloseNestedEventItem();
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

// Excessive detail: shown, not written at the shipped INFO threshold.
void BM_ReportNotWritten(benchmark::State& state) {
    RecordReports(state, elExcessive);
}
// Info: shown and written to the log file.
void BM_ReportWritten(benchmark::State& state) {
    RecordReports(state, elInfo);
}
BENCHMARK(BM_ReportNotWritten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWritten)->Unit(benchmark::kMillisecond);

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// What the default import script reports for each customer: a check item, then an import item with
// its "Lägger till" and its new number.
void CustomerImport(TEventTree& tree, int customers) {
    tree.addEventItem("Kontrollerar kunder", true);
    for (int i = 0; i < customers; ++i) tree.addEventItem("Kundnr: [" + std::to_string(i) + "]", false);
    tree.CloseNestedEventItem();
    tree.addEventItem("Importerar kunder", true);
    for (int i = 0; i < customers; ++i) {
        tree.addEventItem("Kund/nyckel : V" + std::to_string(1000000 + i), false);
        tree.reportError("Lägger till", elExcessive);
        tree.reportError("Kundnummer [" + std::to_string(10000 + i) + "]", elResult);
    }
    tree.CloseNestedEventItem();
}

// The heap a customer import's tree holds per customer (four lines each), and the time to clear it.
void BM_CustomerTreeRoomAndClear(benchmark::State& state) {
    const int customers = static_cast<int>(state.range(0));
    bench::FileLogger logger;
    TEventTree tree([] {});
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = HeapInUse();
        CustomerImport(tree, customers);
        bytes = static_cast<double>(HeapInUse() - before);
        state.ResumeTiming();
        tree.Clear();
    }
    state.counters["bytes_per_customer"] = bytes / customers;
}
BENCHMARK(BM_CustomerTreeRoomAndClear)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tv
