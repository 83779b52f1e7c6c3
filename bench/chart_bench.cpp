// The chart at a million positions: its data (the value and quantity per month and
// kind, and the pie by one dimension), as the chart window makes it after every change
// of the base window's view, and the whole update of the window, drawing included.
#include "base_window/chart_data.h"
#include "base_window/chart_window.h"
#include "base_window/material_base_model.h"
#include "bench/opened_base.h"
#include "data/elementy.h"

#include <benchmark/benchmark.h>

namespace {

// A rebuild over every shown position, once the chart has been drawn before (its
// summaries have numbered the elements by month, kind and the pie's dimension).
// Arg 1: the pie's dimension.
void BM_ChartRebuild(benchmark::State &state)
{
    OpenedBase open(int(state.range(0)));
    ChartData chart(open.elements);
    chart.setPieDimension(SummaryDimension(state.range(1)));
    chart.rebuild(open.model.ShownRows());
    for (auto _ : state) {
        chart.rebuild(open.model.ShownRows());
        benchmark::DoNotOptimize(chart.months().data());
    }
    state.counters["months"] = double(chart.months().size());
    state.counters["slices"] = double(chart.slices().size());
}

// The first rebuild after loading: the summaries number every element first.
void BM_ChartFirstRebuild(benchmark::State &state)
{
    OpenedBase open(int(state.range(0)));
    for (auto _ : state) {
        ChartData chart(open.elements);
        chart.setPieDimension(SummaryDimension(state.range(1)));
        chart.rebuild(open.model.ShownRows());
        benchmark::DoNotOptimize(chart.months().data());
    }
}

// The window's update as a new view of the base window brings it: the data made again,
// the series and axes made again and the window painted. Arg 1: the chart's shape.
void BM_ChartWindowUpdate(benchmark::State &state)
{
    OpenedBase open(int(state.range(0)));
    ChartWindow window(
        open.elements,
        [&open] {
            ChartInput input;
            input.shown = &open.model.ShownRows();
            input.site = open.model.shownSiteName();
            return input;
        },
        nullptr);
    window.setShape(ChartShape(state.range(1)));
    window.show();
    window.updateNow();
    for (auto _ : state) {
        window.updateNow();
        window.repaint();
    }
    state.counters["updates"] = double(window.updateCount());
}

} // namespace

BENCHMARK(BM_ChartWindowUpdate)
    ->ArgsProduct({ { 1'000'000 }, { int(ChartShape::Bars), int(ChartShape::Pie) } })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRebuild)
    ->ArgsProduct({ { 1'000'000 }, { int(SummaryDimension::Material), int(SummaryDimension::Site) } })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartFirstRebuild)
    ->ArgsProduct({ { 1'000'000 }, { int(SummaryDimension::Material), int(SummaryDimension::Site) } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
