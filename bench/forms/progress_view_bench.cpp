// What the event window pays for each showing of a job's new lines: a batch of 1,000 customers (an
// item and two lines each) added under an open item, shown and painted, when the tree already holds
// the argument's number of rows. A view that lays out only what it shows pays the same whatever the
// tree holds.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <string>

#include "bench/core/file_logger.h"
#include "core/event_tree.h"
#include "core/forms/progress_form.h"
#include "platform/gui/qt_support.h"

namespace tv {
namespace {

void BM_ShowBatchOfCustomers(benchmark::State& state) {
    EnsureQtApplication();
    bench::FileLogger logger;  // the lines logged as a job logs them, not to the output
    TEventTree tree([] {});
    TProgressForm form(nullptr, tree);
    form.Show();
    tree.addEventItem("Importerar kunder", true);
    // A customer as the import reports it: an item holding two lines, three rows.
    int customer = 0;
    auto addCustomers = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const std::string number = std::to_string(++customer);
            tree.addEventItem("Kund : K" + number, true);
            tree.reportError("Lägger till", elExcessive);
            tree.reportError("Kundnummer [" + number + "]", elInfo);
            tree.CloseNestedEventItem();
        }
    };
    addCustomers(static_cast<int>(state.range(0)) / 3);
    form.ShowChanges();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        addCustomers(1000);
        state.ResumeTiming();
        form.ShowChanges();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ShowBatchOfCustomers)
    ->Arg(20000)
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
}  // namespace tv
