// Opening the material base window on an export file until the grid has painted its
// first rows, as the shell opens it once the exports are written (the file is in the
// system's cache): the load on a worker thread, the caption, the sites, the opening
// selection and the first screen. A load longer than the window's quiet time shows its
// progress first; the counter says how often that happened.
#include "base_window/form_wybor_budowy.h"
#include "bench/export_generator.h"
#include "grid/sort_grid.h"

#include <QApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Sees the first paint of the grid that shows elements, and lets it paint before saying so.
class FirstRowsPainted final : public QObject
{
public:
    explicit FirstRowsPainted(TFormWyborBudowy &window)
        : m_window(window)
    {
        window.grid().viewport()->installEventFilter(this);
    }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_inside || m_painted || m_window.isLoading()
            || m_window.model().ShownRows().Count() == 0)
            return false;
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        m_painted = true;
        return true;
    }

private:
    TFormWyborBudowy &m_window;
    bool m_inside = false;
    bool m_painted = false;
};

// Args: positions, layout (0 fixed columns, 1 tab-separated).
void BM_OpenUntilFirstRowsPainted(benchmark::State &state)
{
    const QString path = cachedExportFile(
        int(state.range(0)), state.range(1) == 0 ? ExportLayout::FixedColumns : ExportLayout::TabSeparated);
    int withProgress = 0;
    for (auto _ : state) {
        TElementy elements;
        auto window = std::make_unique<TFormWyborBudowy>(elements, QStringList { path });
        const FirstRowsPainted probe(*window);
        if (!window->beginOpening(QRect(0, 0, 1280, 900), MaterialBaseLoading()))
            ++withProgress;
        window->show();
        while (!probe.painted())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["progress_shown"] = double(withProgress) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_OpenUntilFirstRowsPainted)
    ->Args({ 100'000, 0 })
    ->Args({ 1'000'000, 0 })
    ->Args({ 1'000'000, 1 })
    ->ArgNames({ "positions", "tab" })
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenUntilFirstRowsPainted)
    ->Args({ 10'000'000, 1 })
    ->ArgNames({ "positions", "tab" })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
