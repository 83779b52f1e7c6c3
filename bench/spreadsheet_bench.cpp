// The material summary after a filter change, and the spreadsheet formats (XLSX, CSV)
// of a large table, on synthetic export files.
#include "base_window/material_base_model.h"
#include "base_window/material_base_table.h"
#include "base_window/material_summary.h"
#include "bench/opened_base.h"
#include "data/elementy.h"
#include "output/csv_export.h"
#include "output/xlsx_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

// One keystroke in "ze słowem:" while the summary is shown: the filter, the sort, the
// totals and the grouping by material. Arg 1: 0 a letter more ("ce" to "cem"), 1 the
// field emptied ("cem" to "": every position shown again).
void BM_SummaryKeystroke(benchmark::State &state)
{
    OpenedBase open(int(state.range(0)));
    open.model.setSummaryShown(true);
    for (const QString &text :
        { QStringLiteral("c"), QStringLiteral("ce"), QStringLiteral("cem"), QString() })
        open.model.filterTextChanged(FilterText::Word, text);
    const bool emptied = state.range(1) == 1;
    const QString before = emptied ? QStringLiteral("cem") : QStringLiteral("ce");
    const QString after = emptied ? QString() : QStringLiteral("cem");
    for (auto _ : state) {
        state.PauseTiming();
        open.model.filterTextChanged(FilterText::Word, before);
        state.ResumeTiming();
        open.model.filterTextChanged(FilterText::Word, after);
        benchmark::DoNotOptimize(open.model.summary().cellText(SumWartosc, 1));
    }
    state.counters["shown_rows"] = double(open.model.ShownRows().Count());
    state.counters["materials"] = double(open.model.summary().materialCount());
}

// The grouping alone, over all positions (no filter), after a filter change: what the
// summary adds to a rebuild. The first grouping after loading numbers the materials
// once; that is the "first" case.
void BM_SummaryRebuild(benchmark::State &state)
{
    OpenedBase open(int(state.range(0)));
    const bool first = state.range(1) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        MaterialSummary summary(open.elements);
        if (!first)
            summary.rebuild(open.model.ShownRows(), SortOrder::WgLp, 0, {});
        state.ResumeTiming();
        summary.rebuild(open.model.ShownRows(), SortOrder::WgLp, open.model.NetValueTotal(), {});
        benchmark::DoNotOptimize(summary.materialCount());
    }
    state.counters["shown_rows"] = double(open.model.ShownRows().Count());
}

// The position table of `positions` rows to a file. Arg 1: 0 XLSX, 1 CSV.
void BM_SpreadsheetExport(benchmark::State &state)
{
    OpenedBase open(int(state.range(0)));
    const MaterialBaseTable table(open.model);
    const bool xlsx = state.range(1) == 0;
    const QString path = QDir::temp().filePath(
        xlsx ? QStringLiteral("minibrevik-bench.xlsx") : QStringLiteral("minibrevik-bench.csv"));
    for (auto _ : state) {
        if (xlsx)
            ExportTableXlsx(table, path, { QStringLiteral("Wszystkie budowy"), {}, true, true });
        else
            ExportTableCsv(table, path, true, QLatin1Char(','));
    }
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["rows"] = double(table.rowCount());
    QFile::remove(path);
}

} // namespace

BENCHMARK(BM_SummaryKeystroke)
    ->ArgsProduct({ { 100'000, 1'000'000 }, { 0, 1 } })
    ->ArgNames({ "positions", "emptied" })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryRebuild)
    ->ArgsProduct({ { 100'000, 1'000'000 }, { 0, 1 } })
    ->ArgNames({ "positions", "first" })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpreadsheetExport)
    ->ArgsProduct({ { 100'000 }, { 0, 1 } })
    ->ArgNames({ "positions", "csv" })
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
