// The base grid: navigation, spanned rows, sizes, storage and the focus rectangle.
#include "grid_test_support.h"

#include "grid/my_string_grid.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace grid_test;

namespace {

// Exposes the protected geometry and reports row 3 as spanned when asked to.
class ProbeGrid final : public TMyStringGrid
{
public:
    using TMyCustomGrid::IsLastRowVisible;
    using TMyCustomGrid::MaxTopRow;
    using TMyCustomGrid::TotalRowExtent;

    // Off by default, so the probe behaves as a plain grid until a test switches it on.
    bool spanRow3 = false;

protected:
    // With spanRow3 on, row 3 is the only spanned row.
    bool IsRowSpanned(int row) const override { return spanRow3 && row == 3; }
    // -1 means no span column while spanning is off.
    int SpanColumn() const override { return spanRow3 ? 1 : -1; }
};

// A cols x rows probe with 20-pixel rows and 50-pixel columns, shown with no scroll bars at width
// x height.
std::unique_ptr<ProbeGrid> makeProbe(int cols, int rows, int width = 400, int height = 300)
{
    application();
    auto grid = std::make_unique<ProbeGrid>();
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    grid->SetDefaultRowHeight(20);
    grid->SetDefaultColWidth(50);
    show(*grid, width, height, ssNone);
    return grid;
}

// start and expected are (column, row). The keys are pressed in order, each with the same
// modifiers.
struct NavigationCase
{
    const char *name;
    QPoint start;
    std::vector<Qt::Key> keys;
    Qt::KeyboardModifiers modifiers;
    QPoint expected;
};

class SpannedRowNavigation : public ::testing::TestWithParam<NavigationCase>
{
};

} // namespace

TEST_P(SpannedRowNavigation, shouldLandWhereTheSpanRulesSay)
{
    const NavigationCase &c = GetParam();
    auto grid = makeProbe(5, 7);
    grid->SetOptions(grid->Options() | goRangeSelect);
    grid->spanRow3 = true;
    // The span has to be switched on before the start cell is focused.
    grid->FocusCell(c.start.x(), c.start.y(), true);

    for (const Qt::Key key : c.keys)
        QTest::keyClick(grid.get(), key, c.modifiers);

    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), c.expected) << c.name;
}

// Row 3 spans from column 1. Down from (2,2) lands on (1,3), and the next Down goes back to column
// 2 at (2,4). With Shift held, the selection skips row 3 both ways.
INSTANTIATE_TEST_SUITE_P(BaseGrid, SpannedRowNavigation,
    ::testing::Values(NavigationCase { "down into the spanned row takes the span column", { 2, 2 },
                          { Qt::Key_Down }, {}, { 1, 3 } },
        NavigationCase {
            "down out of it gives the column back", { 2, 2 }, { Qt::Key_Down, Qt::Key_Down }, {}, { 2, 4 } },
        NavigationCase {
            "up through it likewise", { 3, 5 }, { Qt::Key_Up, Qt::Key_Up, Qt::Key_Up }, {}, { 3, 2 } },
        NavigationCase {
            "an extended selection passes over it", { 2, 2 }, { Qt::Key_Down }, Qt::ShiftModifier, { 2, 4 } },
        NavigationCase { "and back up over it", { 2, 4 }, { Qt::Key_Up }, Qt::ShiftModifier, { 2, 2 } }));

// In a spanned row, any x right of the span column hits the span column. x over column 0 still
// hits column 0, and the same x in row 2 hits its own column.
TEST(BaseGrid, shouldHitTheSpanColumnAnywhereRightOfItInASpannedRow)
{
    auto grid = makeProbe(5, 7);
    grid->spanRow3 = true;
    const QRect rowRect = grid->CellRect(0, 3);
    const int y = rowRect.center().y();

    EXPECT_EQ(grid->MouseCoord(grid->CellRect(3, 2).center().x(), y), QPoint(1, 3));
    EXPECT_EQ(grid->MouseCoord(rowRect.center().x(), y), QPoint(0, 3));
    EXPECT_EQ(
        grid->MouseCoord(grid->CellRect(3, 2).center().x(), grid->CellRect(3, 2).center().y()), QPoint(3, 2));
}

// Only the top one-pixel edge of the current cell is checked for ink. The grid must hold focus, or
// the rectangle would not be drawn either way.
TEST(BaseGrid, shouldDrawTheDottedFocusRectangleOnlyWithItsOption)
{
    for (const bool withOption : { false, true }) {
        auto grid = makeProbe(4, 4);
        grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine
            | (withOption ? goDrawFocusRectangle : TGridOption(0)));
        QApplication::setActiveWindow(grid.get());
        grid->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(grid->hasFocus());
        grid->FocusCell(2, 2, true);

        const QImage image = grab(*grid);
        const QRect cell = grid->CellRect(2, 2);
        const QRect border(cell.topLeft(), QSize(cell.width(), 1));
        EXPECT_EQ(countInk(image, border) > 0, withOption) << "option " << withOption;
    }
}

// Each point lies one step outside a 3 x 3 grid. Writing, reading and focusing it all throw, and a
// bad column index gives the fixed message.
TEST(BaseGrid, shouldRaiseGridIndexOutOfRangeForCellsOutsideTheGrid)
{
    auto grid = makeProbe(3, 3);
    const std::vector<QPoint> outside { { -1, 0 }, { 3, 0 }, { 0, 3 }, { 0, -1 } };
    for (const QPoint &p : outside) {
        EXPECT_THROW(grid->SetCells(p.x(), p.y(), QStringLiteral("x")), EInvalidGridOperation);
        EXPECT_THROW((void)grid->Cells(p.x(), p.y()), EInvalidGridOperation);
        EXPECT_THROW(grid->FocusCell(p.x(), p.y(), true), EInvalidGridOperation);
    }
    try {
        grid->SetColWidths(7, 10);
        FAIL() << "no exception";
    } catch (const EInvalidGridOperation &e) {
        EXPECT_STREQ(e.what(), "Grid index out of range");
    }
}

// With three rows, three fixed rows would leave no scrollable row. Shrinking the counts to 1 pulls
// both fixed counts to 0 and the current cell to (0,0).
TEST(BaseGrid, shouldKeepFixedCountsBelowTheCounts)
{
    auto grid = makeProbe(3, 3);
    grid->SetFixedRows(2);
    EXPECT_THROW(grid->SetFixedRows(3), EInvalidGridOperation);

    grid->SetRowCount(1);
    grid->SetColCount(1);

    EXPECT_EQ(grid->FixedRows(), 0);
    EXPECT_EQ(grid->FixedCols(), 0);
    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(0, 0));
}

// Shrinking and then growing back shows that cells cut off by the counts come back empty, while
// cells inside keep their text.
TEST(BaseGrid, shouldForgetCellsCutOffByTheCounts)
{
    auto grid = makeProbe(3, 5);
    grid->SetCells(2, 4, QStringLiteral("corner"));
    grid->SetCells(1, 1, QStringLiteral("kept"));

    grid->SetRowCount(4);
    grid->SetColCount(2);
    grid->SetRowCount(5);
    grid->SetColCount(3);

    EXPECT_EQ(grid->Cells(2, 4), QString());
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("kept"));
}

// Column c is 40 + c wide, so column 1 is 41. After the move it sits at 3 and brings its width and
// the current column with it.
TEST(BaseGrid, shouldMoveTextsWidthsAndCurrentCellWithAColumn)
{
    auto grid = makeProbe(4, 3);
    for (int c = 0; c < 4; ++c) {
        grid->SetCells(c, 1, QString::number(c));
        grid->SetColWidths(c, 40 + c);
    }
    grid->FocusCell(1, 1, true);

    grid->MoveColumn(1, 3);

    EXPECT_EQ(grid->Rows(1).join(u'|'), QStringLiteral("0|2|3|1"));
    EXPECT_EQ(grid->ColWidths(3), 41);
    EXPECT_EQ(grid->Col(), 3);
}

// Row 4 is moved to position 1. Its height of 33 moves with it, and position 4 is left with the
// default 20.
TEST(BaseGrid, shouldMoveTextsAndHeightsWithARow)
{
    auto grid = makeProbe(2, 5);
    for (int r = 0; r < 5; ++r)
        grid->SetCells(1, r, QString::number(r));
    grid->SetRowHeights(4, 33);

    grid->MoveRow(4, 1);

    EXPECT_EQ(grid->Cols(1).join(u'|'), QStringLiteral("0|4|1|2|3"));
    EXPECT_EQ(grid->RowHeights(1), 33);
    EXPECT_EQ(grid->RowHeights(4), 20);
}

// Each row takes 20 pixels plus a 1-pixel line, so 21. The last row takes 41 + 1 = 42, so the
// total is 999,999 * 21 + 42 = 21,000,021.
TEST(BaseGrid, shouldKeepRowExtentWithoutWalkingAMillionRows)
{
    auto grid = makeProbe(3, 5, 300, 210);
    grid->SetRowCount(1'000'000);
    grid->SetRowHeights(999'999, 41);
    grid->SetGridLineWidth(1);

    EXPECT_EQ(grid->TotalRowExtent(), 1'000'000LL * 21 + 21);
    // Below the title row (21 pixels) 189 remain: the tall last row and seven of 20 fit.
    EXPECT_EQ(grid->MaxTopRow(), 999'999 - 7);

    // With ten rows the tall row is gone, leaving 10 * 21.
    grid->SetRowCount(10);
    EXPECT_EQ(grid->TotalRowExtent(), 10 * 21);
}

// Shift+Right and Shift+Down from (1,1) grow the selection to Left 1, Top 1, Right 2, Bottom 2. A
// plain Down then moves the current cell from (2,2) to (2,3) and shrinks the selection to that
// cell.
TEST(BaseGrid, shouldExtendTheSelectionWithShiftAndCollapseItWithoutShift)
{
    auto grid = makeProbe(5, 6);
    grid->FocusCell(1, 1, true);

    QTest::keyClick(grid.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
    const TGridRect extended = grid->Selection();
    QTest::keyClick(grid.get(), Qt::Key_Down);

    EXPECT_EQ(extended, (TGridRect { 1, 1, 2, 2 }));
    EXPECT_EQ(grid->Selection(), (TGridRect { 2, 3, 2, 3 }));
}

// 100 rows cannot fit in 210 pixels, so Ctrl+End has to scroll. It leaves the top row at the
// largest value it may take.
TEST(BaseGrid, shouldScrollTheCurrentCellIntoView)
{
    auto grid = makeProbe(3, 100, 300, 210);

    QTest::keyClick(grid.get(), Qt::Key_End, Qt::ControlModifier);

    EXPECT_EQ(grid->Row(), 99);
    EXPECT_TRUE(grid->IsLastRowVisible());
    EXPECT_EQ(grid->TopRow(), grid->MaxTopRow());
}
