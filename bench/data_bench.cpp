// Speed and memory of the material data and the base model on synthetic export files.
#include "base_window/column_sort.h"
#include "base_window/material_base_model.h"
#include "base_window/material_base_table.h"
#include "bench/export_generator.h"
#include "data/elementy.h"
#include "output/table_export.h"

#include <QDir>
#include <QFile>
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

ExportLayout layoutOf(int64_t arg)
{
    return arg == 0 ? ExportLayout::FixedColumns : ExportLayout::TabSeparated;
}

// Args: positions, layout (0 fixed columns, 1 tab-separated), threads (0 = one per core).
void BM_Load(benchmark::State &state)
{
    const QString path = cachedExportFile(int(state.range(0)), layoutOf(state.range(1)));
    const qint64 bytes = QFileInfo(path).size();
    const ReadOptions options { int(state.range(2)) };
    for (auto _ : state) {
        auto list = std::make_unique<TElementy>();
        list->WczytajPlik(path, options);
        benchmark::DoNotOptimize(list->Count());
        // Freeing is not part of loading.
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Args: positions, layout, names (0 repeating, 1 each position its own, differing only
// in their middle bytes). The two name kinds give files of the same size (the same for
// the fixed layout, within a few bytes per line for the tab layout); the look-alike one
// should load, every text column made, within three times the other.
void BM_LoadLookAlikeNames(benchmark::State &state)
{
    const auto names = state.range(2) == 0 ? ExportNames::Repeating : ExportNames::LookAlike;
    const QString path = cachedExportFile(int(state.range(0)), layoutOf(state.range(1)), names);
    const qint64 bytes = QFileInfo(path).size();
    for (auto _ : state) {
        auto list = std::make_unique<TElementy>();
        list->WczytajPlik(path);
        // Every text into its dictionary, where look-alike texts would meet.
        list->makeAllTextColumns();
        benchmark::DoNotOptimize(list->Count());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = double(bytes) / 1e6;
}

// Resident memory of a loaded list per byte of the file (run alone: it reads the
// process's RSS).
void BM_MemoryAfterLoad(benchmark::State &state)
{
    const QString path = cachedExportFile(int(state.range(0)), layoutOf(state.range(1)));
    const double bytes = double(QFileInfo(path).size());
    double ratio = 0;
    for (auto _ : state) {
        const long before = residentBytes();
        TElementy list;
        list.WczytajPlik(path);
        benchmark::DoNotOptimize(list.columns().count);
        ratio = double(residentBytes() - before) / bytes;
        list.makeAllTextColumns();
        state.counters["rss_per_file_byte_all_texts"] = double(residentBytes() - before) / bytes;
    }
    state.counters["file_MB"] = bytes / 1e6;
    state.counters["rss_per_file_byte"] = ratio;
}

// A model opened on one file, as the window opens it.
struct OpenModel
{
    explicit OpenModel(int positions, ExportLayout layout = ExportLayout::TabSeparated)
    {
        model.load({ cachedExportFile(positions, layout) });
        model.selectInitialSite();
    }
    // The texts of a 40-row screen, as the grid asks for them.
    void firstScreen()
    {
        for (int row = 1; row <= 40 && row < model.rowCount(); ++row) {
            for (int c = 0; c < MaterialColumnCount; ++c)
                benchmark::DoNotOptimize(model.cellText(c, row));
        }
    }
    TElementy elements;
    MaterialBaseModel model { elements };
};

// One keystroke in "ze słowem:": the filter, the sort, the totals and the texts of a
// 40-row screen. Arg 1: 0 the first letter ("c"), 1 a letter more ("ce" to "cem", its
// answer not kept from before), 2 Backspace ("cem" to "ce", whose answer the filter
// keeps, as after typing it). Arg 2: 1 once the columns and ranks made after opening
// are ready, 0 from right after opening, while they are made on the other core (at
// 10 M positions that takes seconds and most of the keystrokes measured).
void BM_WordFilterKeystroke(benchmark::State &state)
{
    OpenModel open(int(state.range(0)));
    if (state.range(2) == 1)
        open.model.finishPreparation();
    const int kind = int(state.range(1));
    // Typed before the keystroke, untimed. The whole base's answer, kept first, leaves
    // no room for one kept from an earlier round.
    const QStringList before = kind == 0 ? QStringList { QString() }
        : kind == 1                      ? QStringList { QString(), QStringLiteral("ce") }
                                         : QStringList { QStringLiteral("ce"), QStringLiteral("cem") };
    const QString after = kind == 0 ? QStringLiteral("c")
        : kind == 1                 ? QStringLiteral("cem")
                                    : QStringLiteral("ce");
    // Once through, so that each text has been searched for once, as while typing.
    for (const QString &text :
        { QStringLiteral("c"), QStringLiteral("ce"), QStringLiteral("cem"), QString() })
        open.model.filterTextChanged(FilterText::Word, text);
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString &text : before)
            open.model.filterTextChanged(FilterText::Word, text);
        state.ResumeTiming();
        open.model.filterTextChanged(FilterText::Word, after);
        open.firstScreen();
    }
    state.counters["shown_rows"] = double(open.model.ShownRows().Count());
}

// Choosing "wg Nazwy" over all rows the first time after opening (once the ranks have
// been made on the other thread, as while the user looks at the first screen) and any
// later time.
void BM_SortByName(benchmark::State &state)
{
    const bool first = state.range(1) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OpenModel>(int(state.range(0)));
        open->firstScreen();
        open->model.finishPreparation();
        if (!first)
            open->model.chooseSortOrder(SortOrder::WgNazwy);
        open->model.chooseSortOrder(SortOrder::WgLp);
        state.ResumeTiming();
        open->model.chooseSortOrder(SortOrder::WgNazwy);
        open->firstScreen();
        benchmark::DoNotOptimize(open->model.ShownRows().Count());
        state.PauseTiming();
        open.reset();
        state.ResumeTiming();
    }
}

// A click on a column's title over all rows, as BM_SortByName measures "wg Nazwy": the
// first after opening (a text column's ranks are made by that click) and any later one.
// Args: positions, column, 1 for the first click.
void BM_SortByColumnTitle(benchmark::State &state)
{
    const int column = int(state.range(1));
    const bool first = state.range(2) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OpenModel>(int(state.range(0)));
        ColumnSort sort(open->elements);
        open->model.setRowOrder([&sort](TIntArray &rows) { return sort.sort(rows); });
        open->firstScreen();
        open->model.finishPreparation();
        if (!first) {
            sort.setState({ column, true });
            open->model.RebuildView(false);
        }
        sort.clear();
        open->model.RebuildView(false);
        state.ResumeTiming();
        sort.titleClicked(column);
        open->model.RebuildView(false);
        open->firstScreen();
        benchmark::DoNotOptimize(open->model.ShownRows().Count());
        state.PauseTiming();
        open.reset();
        state.ResumeTiming();
    }
}

// The whole table to a file. Arg: 0 text, 1 SYLK, 2 HTML.
void BM_Export(benchmark::State &state)
{
    OpenModel open(int(state.range(0)), ExportLayout::FixedColumns);
    const MaterialBaseTable table(open.model);
    const int format = state.range(1) == 0 ? 2 : state.range(1) == 1 ? 1 : 0;
    const QString path = QDir::temp().filePath(QStringLiteral("minibrevik-bench-export"));
    for (auto _ : state)
        ExportGridTable(table, path, format, QStringLiteral("MiniBrevik"), QLatin1Char('\t'), true);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    QFile::remove(path);
}

} // namespace

BENCHMARK(BM_Load)
    ->ArgsProduct({ { 100'000, 1'000'000 }, { 0, 1 }, { 1, 0 } })
    ->ArgNames({ "positions", "tab", "threads" })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)
    ->Args({ 10'000'000, 1, 0 })
    ->ArgNames({ "positions", "tab", "threads" })
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLookAlikeNames)
    ->ArgsProduct({ { 40'000, 80'000 }, { 0, 1 }, { 0, 1 } })
    ->ArgNames({ "positions", "tab", "lookalike" })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryAfterLoad)
    ->Args({ 1'000'000, 0 })
    ->Args({ 1'000'000, 1 })
    ->Args({ 10'000'000, 1 })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordFilterKeystroke)
    ->ArgsProduct({ { 100'000, 1'000'000, 10'000'000 }, { 0, 1, 2 }, { 0, 1 } })
    ->ArgNames({ "positions", "kind", "ready" })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)
    ->ArgsProduct({ { 100'000, 1'000'000, 10'000'000 }, { 1, 0 } })
    ->ArgNames({ "positions", "first" })
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByColumnTitle)
    ->ArgsProduct({ { 1'000'000 }, { ColNazwa, ColDostawca, ColCena, ColDataDokumentu }, { 1, 0 } })
    ->ArgNames({ "positions", "column", "first" })
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)
    ->ArgsProduct({ { 1'000'000 }, { 0, 1, 2 } })
    ->ArgNames({ "positions", "format" })
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
