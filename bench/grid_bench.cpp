// The sort grid with a million rows of 18 columns, every text served by the content event,
// as the material base window shows its elements: setting the row count, a bulk update,
// scrolling to the end and painting one screen must cost what the screen shows, not what
// the grid holds.
#include "grid/sort_grid.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr int kColumns = 18;
constexpr int kRows = 1'000'000;
// The name column is wider and wrapped. Columns from kFirstLimeColumn on are lime, right-aligned,
// two-decimal, and bold on every seventh row.
constexpr int kNameColumn = 10;
constexpr int kFirstLimeColumn = 14;

// Four names of very different lengths, cycled by row, so wrapped cells differ from row to row.
const std::array<QString, 4> kNames {
    QStringLiteral("Cement portlandzki CEM I 42,5R workowany 25 kg"),
    QStringLiteral("Pręt żebrowany fi 12"),
    QStringLiteral("Bloczek betonowy 38x24x12 klasy 20 MPa"),
    QStringLiteral("Papa"),
};

// Formats a cell the way the window does: numbers and dates made up per row.
void serveCell(int colAbs, int row, QString &content)
{
    // colAbs is an absolute column. Row 10 of column 15 gives 10 * 0.37 + 15 = "18.70". Row 10000
    // of column 3 gives 10000 % 9973 + 3 = "30". Row 5 of columns 8 and 9 gives "6.6.2024".
    switch (colAbs) {
    case 0:
        content = QString::number(row) + QLatin1Char('.');
        break;
    case kNameColumn:
        content = kNames[size_t(row) % kNames.size()];
        break;
    case 8:
    case 9:
        content = QStringLiteral("%1.%2.2024").arg(1 + row % 28).arg(1 + row % 12);
        break;
    default:
        content = colAbs >= kFirstLimeColumn ? QString::number(row * 0.37 + colAbs, 'f', 2)
                                             : QString::number(row % 9973 + colAbs);
        break;
    }
}

std::unique_ptr<TSortGrid> makeGrid()
{
    auto grid = std::make_unique<TSortGrid>();
    grid->SetAbsColCount(kColumns);
    grid->SetDefaultRowHeight(20);
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected
        | goColSizing | goThumbTracking | goDrawFocusRectangle);
    for (int c = 0; c < kColumns; ++c) {
        grid->SetCellsAbs(c, 0, QStringLiteral("Kolumna %1").arg(c));
        grid->SetColWidthsAbs(c, c == kNameColumn ? 150 : 60);
        TColumnProperties &props = grid->ColumnProps(c);
        // Data cells are asked for through OnGetCellContent when drawn, so the grid stores no
        // texts for them.
        props.ContentByEvents = true;
        if (c >= kFirstLimeColumn) {
            props.Color = GridColors::lime();
            props.Alignment = taRightJustify;
        }
    }
    grid->OnGetCellContent = [](const TVisGrid &, int colAbs, int row, QString &content, bool &handled) {
        // Row 0 is left unhandled, so the titles stored with SetCellsAbs are shown.
        if (row == 0)
            return;
        serveCell(colAbs, row, content);
        handled = true;
    };
    grid->OnGetCellType = [](const TSortGrid &sender, int col, int, int &typ) {
        // This handler gets a visible column index, unlike the content handler, hence the mapping
        // to an absolute column.
        if (sender.VisibleToAbs(col) == kNameColumn)
            typ = ctWrapped;
    };
    grid->OnGetCellFormat
        = [](TSortGrid &sender, int col, int row, TGridDrawState, int, TFormatOptions &format) {
              // With kRows + 2 rows, this is row kRows, the line just above the last row, which
              // holds the totals in the bulk update.
              if (row == sender.RowCount() - 2) {
                  format.BottomLine = true;
                  format.BottomLineColor = Qt::black;
              }
              if (row % 7 == 0 && sender.VisibleToAbs(col) >= kFirstLimeColumn)
                  format.Font->setBold(true);
          };
    // Shown and processed before returning, so the viewport has its real size when callers size
    // their images from it.
    grid->resize(1280, 900);
    grid->show();
    QApplication::processEvents();
    return grid;
}

void paintScreen(TSortGrid &grid, QImage &image)
{
    // Renders only the viewport, so the cost follows the cells on screen.
    grid.viewport()->render(&image);
}

void BM_SetRowCount(benchmark::State &state)
{
    auto grid = makeGrid();
    for (auto _ : state) {
        // The grid grows to a million data rows and shrinks back to a title row and one row.
        grid->SetRowCountEx(kRows + 2);
        grid->SetRowCountEx(2);
    }
    state.SetLabel("two row count changes (1 M + 2, then 2)");
}
BENCHMARK(BM_SetRowCount)->Unit(benchmark::kMicrosecond);

// What the window's view rebuild does to the grid: one bulk update that sets the rows,
// writes the totals row, resets the visibility of some columns and scrolls to row 1.
void BM_BulkUpdate(benchmark::State &state)
{
    auto grid = makeGrid();
    int rows = kRows;
    for (auto _ : state) {
        grid->SetUpdateState(true);
        grid->SetRowCountEx(rows + 2);
        for (int c = 0; c < kColumns; ++c)
            grid->SetCellsAbs(c, rows + 1, c == 3 ? QStringLiteral("SUMA:") : QString());
        grid->SetColVisible(1, rows % 2 == 0);
        grid->SetColVisible(4, true);
        grid->SetTopRow(1);
        grid->SetUpdateState(false);
        // Alternating makes every iteration change the row count and column 1's visibility:
        // 1,000,000 is even and shows it, 999,999 is odd and hides it.
        rows = rows == kRows ? kRows - 1 : kRows;
    }
}
BENCHMARK(BM_BulkUpdate)->Unit(benchmark::kMicrosecond);

void BM_ScrollToEndAndPaint(benchmark::State &state)
{
    auto grid = makeGrid();
    grid->SetRowCountEx(kRows + 2);
    QImage image(grid->viewport()->size(), QImage::Format_RGB32);
    QScrollBar *bar = grid->verticalScrollBar();
    for (auto _ : state) {
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        paintScreen(*grid, image);
        // The return to the top is untimed, so each timed pass scrolls the whole range.
        state.PauseTiming();
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        state.ResumeTiming();
    }
    // Scrolled to the end once more, so the label describes the end screen.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    state.SetLabel(QStringLiteral("top row %1 of %2, %3 x %4 cells shown")
                       .arg(grid->TopRow())
                       .arg(grid->RowCount())
                       .arg(grid->VisibleRowCount())
                       .arg(grid->VisibleColCount() + grid->FixedCols())
                       .toStdString());
}
BENCHMARK(BM_ScrollToEndAndPaint)->Unit(benchmark::kMicrosecond);

void BM_PaintScreen(benchmark::State &state)
{
    auto grid = makeGrid();
    grid->SetRowCountEx(kRows + 2);
    // The top row is set in the middle, so large row numbers are formatted.
    grid->SetTopRow(kRows / 2);
    QImage image(grid->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state)
        paintScreen(*grid, image);
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMicrosecond);

void BM_WheelStepAndPaint(benchmark::State &state)
{
    auto grid = makeGrid();
    grid->SetRowCountEx(kRows + 2);
    grid->SetTopRow(kRows / 2);
    QImage image(grid->viewport()->size(), QImage::Format_RGB32);
    // 120 is one wheel notch in Qt's eighths of a degree. Alternating the sign keeps the top row
    // near the middle, so no step is lost at an end.
    int direction = -120;
    for (auto _ : state) {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, direction), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
        paintScreen(*grid, image);
        direction = -direction;
    }
}
BENCHMARK(BM_WheelStepAndPaint)->Unit(benchmark::kMicrosecond);

// A click on a title of a grid of 100,000 rows whose texts the grid holds: the handler
// sorts by the column (numbers detected), one index sort and one move of whole rows.
// Directions alternate, so that every click really reorders.
void BM_ClickSort100k(benchmark::State &state)
{
    constexpr int kSortRows = 100'000;
    constexpr int kSortColumns = 6;
    // Column 1 is then written with a decimal comma, which the number detection must read.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    TSortGrid grid;
    grid.SetUpdateState(true);
    grid.SetAbsColCount(kSortColumns);
    grid.SetRowCountEx(kSortRows + 1);
    grid.SetDefaultRowHeight(20);
    for (int c = 0; c < kSortColumns; ++c)
        grid.SetCellsAbs(c, 0, QStringLiteral("Kolumna %1").arg(c));
    for (int r = 1; r <= kSortRows; ++r) {
        // Scatters the keys over 0 to 1,000,002 in no row order, so the first sort really moves
        // rows.
        const int key = int((quint64(r) * 2654435761u) % 1'000'003u);
        grid.SetCellsAbs(0, r, QString::number(r) + QLatin1Char('.'));
        grid.SetCellsAbs(1, r, QLocale().toString(key / 100.0, 'f', 2));
        grid.SetCellsAbs(2, r, kNames[size_t(r) % kNames.size()]);
        grid.SetCellsAbs(3, r, QStringLiteral("%1.%2.2024").arg(1 + r % 28).arg(1 + r % 12));
        grid.SetCellsAbs(4, r, QString::number(r % 977));
        grid.SetCellsAbs(5, r, QStringLiteral("szt"));
    }
    grid.SetUpdateState(false);
    grid.SetClickSorting(true);
    grid.OnClickSort
        = [](TSortGrid &sender, int col, int, TSortOptions &options) { sender.SortByColumn(col, options); };
    grid.resize(1280, 900);
    grid.show();
    // Active window and focus let the grid take the clicks as a user's clicks.
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    QApplication::processEvents();
    // The centre of column 1's title cell.
    const QPoint title = grid.CellRect(1, 0).center();
    bool right = false;
    for (auto _ : state) {
        // The button changes on every iteration.
        const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
        QMouseEvent press(
            QEvent::MouseButtonPress, QPointF(title), QPointF(title), button, button, Qt::NoModifier);
        QMouseEvent release(
            QEvent::MouseButtonRelease, QPointF(title), QPointF(title), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &press);
        QApplication::sendEvent(grid.viewport(), &release);
        right = !right;
    }
    // Shows column 1 of the first data row, for checking the last order by eye.
    state.SetLabel(
        QStringLiteral("first row after the last click: %1").arg(grid.CellsAbs(1, 1)).toStdString());
}
BENCHMARK(BM_ClickSort100k)->Unit(benchmark::kMillisecond);

} // namespace
