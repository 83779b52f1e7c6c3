// Speed and memory of the material data and the base model on synthetic export files.
#include "base_window/material_base_model.h"
#include "bench/export_generator.h"
#include "data/elementy.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

namespace {

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

ExportLayout layoutOf(const benchmark::State &state)
{
    return state.range(1) == 0 ? ExportLayout::FixedColumns : ExportLayout::TabSeparated;
}

void BM_Load(benchmark::State &state)
{
    const QString path = cachedExportFile(int(state.range(0)), layoutOf(state));
    const qint64 bytes = QFileInfo(path).size();
    for (auto _ : state) {
        auto list = std::make_unique<TElementy>();
        list->WczytajPlik(path);
        benchmark::DoNotOptimize(list->Count());
        // Freeing is not part of loading.
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_MemoryAfterLoad(benchmark::State &state)
{
    const QString path = cachedExportFile(int(state.range(0)), ExportLayout::FixedColumns);
    const double bytes = double(QFileInfo(path).size());
    double ratio = 0;
    for (auto _ : state) {
        const long before = residentBytes();
        TElementy list;
        list.WczytajPlik(path);
        // The file is mapped while reading only; what stays is the element list.
        ratio = double(residentBytes() - before) / bytes;
    }
    state.counters["file_MB"] = bytes / 1e6;
    state.counters["rss_per_file_byte"] = ratio;
}

// A model opened on one file, as the window opens it.
struct OpenModel
{
    explicit OpenModel(int positions)
    {
        elements.WczytajPlik(cachedExportFile(positions, ExportLayout::TabSeparated));
        model.load({});
        model.selectInitialSite();
    }
    TElementy elements;
    MaterialBaseModel model { elements };
};

// What one keystroke in "ze słowem:" costs: the filter, the sort, the totals and the
// texts of a 40-row screen.
void BM_WordFilterKeystroke(benchmark::State &state)
{
    OpenModel open(int(state.range(0)));
    const QStringList words = { QStringLiteral("c"), QStringLiteral("ce"), QStringLiteral("cem") };
    int k = 0;
    for (auto _ : state) {
        open.model.filterTextChanged(FilterText::Word, words[k++ % words.size()]);
        for (int row = 1; row <= 40 && row < open.model.rowCount(); ++row) {
            for (int c = 0; c < MaterialColumnCount; ++c)
                benchmark::DoNotOptimize(open.model.cellText(c, row));
        }
    }
    state.counters["shown_rows"] = double(open.model.ShownRows().Count());
}

// Choosing "wg Nazwy" over all rows, with the ranks built anew each time (the first
// choice after opening) and with them kept (every later one).
void BM_SortByName(benchmark::State &state)
{
    const bool cold = state.range(1) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OpenModel>(int(state.range(0)));
        if (!cold)
            open->model.chooseSortOrder(SortOrder::WgNazwy);
        open->model.chooseSortOrder(SortOrder::WgLp);
        state.ResumeTiming();
        open->model.chooseSortOrder(SortOrder::WgNazwy);
        benchmark::DoNotOptimize(open->model.ShownRows().Count());
        state.PauseTiming();
        open.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Load)->ArgsProduct({ { 10'000, 100'000, 1'000'000 }, { 0, 1 } })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryAfterLoad)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordFilterKeystroke)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)
    ->ArgsProduct({ { 100'000, 1'000'000 }, { 0, 1 } })
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
