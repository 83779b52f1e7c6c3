// Column value filters at a million positions: opening a column's list (its distinct
// values with counts among the rows the other filters leave) and applying a choice (the
// view rebuilt with the filter: filter, sort, totals).
#include "base_window/column_value_filters.h"
#include "base_window/material_base_model.h"
#include "bench/export_generator.h"
#include "data/elementy.h"

#include <benchmark/benchmark.h>

namespace {

struct OpenModel
{
    explicit OpenModel(int positions)
    {
        model.load({ cachedExportFile(positions, ExportLayout::TabSeparated) });
        model.selectInitialSite();
        model.finishPreparation();
        model.setRowFilter([this](TIntArray &rows) { filters.apply(rows); });
    }
    TElementy elements;
    MaterialBaseModel model { elements };
    ColumnValueFilters filters { elements, model };
};

// The list of a column over every shown position, another column filtered. Arg 1: the
// column (a text column, a number column, a date column).
void BM_OpenValueList(benchmark::State &state)
{
    OpenModel open(int(state.range(0)));
    const int column = int(state.range(1));
    // Another column's filter the list must leave out: every unit but the first.
    TIntArray all { 1000, 1000, 1 };
    all.AddValues(open.model.ShownRows().begin(), open.model.ShownRows().Count());
    QStringList units;
    for (const ColumnValueFilters::ValueCount &v : open.filters.distinctValues(ColJm, all))
        units << v.text;
    units.removeFirst();
    open.filters.setValues(ColJm, units);
    open.model.RebuildView(false);
    std::size_t values = 0;
    const FiltrujArgs panel = open.model.shownFilterArgs();
    for (auto _ : state) {
        // The rows the other filters leave: the site's and the panel's (in element order,
        // as a list needs no sort), then every column's but this one.
        TIntArray rows { 1000, 1000, 1 };
        open.elements.Filtruj(panel, rows);
        open.filters.apply(rows, column);
        // A number or date column with too many values offers "od … do …" instead.
        if (open.filters.hasMoreValuesThan(column, rows, ColumnValueFilters::kListLimit)) {
            values = 0;
            continue;
        }
        const auto list = open.filters.distinctValues(column, rows);
        values = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["values"] = double(values);
}

// A choice applied: the view rebuilt with two of a text column's values kept, or with
// a range of a number column (the choice such a column offers).
void BM_ApplyValueChoice(benchmark::State &state)
{
    OpenModel open(int(state.range(0)));
    const int column = int(state.range(1));
    TIntArray all { 1000, 1000, 1 };
    all.AddValues(open.model.ShownRows().begin(), open.model.ShownRows().Count());
    QStringList chosen;
    if (!ColumnValueFilters::isRangeColumn(column)) {
        const auto list = open.filters.distinctValues(column, all);
        for (std::size_t i = 0; i < list.size() && chosen.size() < 2; i += list.size() / 2 + 1)
            chosen << list[i].text;
    }
    for (auto _ : state) {
        state.PauseTiming();
        open.filters.clearAll();
        open.model.RebuildView(false);
        state.ResumeTiming();
        if (chosen.isEmpty())
            open.filters.setRange(column, 10, 20);
        else
            open.filters.setValues(column, chosen);
        open.model.RebuildView(false);
        benchmark::DoNotOptimize(open.model.NetValueTotal());
    }
    state.counters["shown_rows"] = double(open.model.ShownRows().Count());
}

} // namespace

BENCHMARK(BM_OpenValueList)
    ->ArgsProduct({ { 1'000'000 }, { ColDostawca, ColIlosc, ColDataDokumentu } })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyValueChoice)
    ->ArgsProduct({ { 1'000'000 }, { ColDostawca, ColNazwa, ColIlosc, ColDataDokumentu } })
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
