// Logical columns: hiding and showing, order, widths, content events, scroll bars, wheel.
#include "grid_test_support.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <vector>

using namespace grid_test;

namespace {

// Logical columns in visible order, e.g. "0,3,1".
QString visibleOrder(const TVisGrid &grid)
{
    // ColCount counts visible positions only, so hidden columns drop out and each entry is the
    // logical column at that position; for six columns with 2 and 4 hidden the result is 0,1,3,5.
    QStringList parts;
    for (int col = 0; col < grid.ColCount(); ++col)
        parts.append(QString::number(grid.VisibleToAbs(col)));
    return parts.join(u',');
}

// Texts of a logical column from row 0 down, e.g. "T|a1||".
QString columnTexts(const TVisGrid &grid, int colAbs)
{
    // CellsAbs reads by logical column, so this works on a hidden column too; an empty cell leaves
    // nothing between the bars, as in the empty rows of "a0|b1|a2|a3||b5|".
    QStringList parts;
    for (int row = 0; row < grid.RowCount(); ++row)
        parts.append(grid.CellsAbs(colAbs, row));
    return parts.join(u'|');
}

} // namespace

TEST(VisGrid, shouldMapVisiblePositionsAroundHiddenColumns)
{
    auto grid = makeSortGrid(6, 3);

    // Hiding 2 and 4 leaves four visible positions; the checks below cover both directions of the
    // mapping, and -1 for a hidden logical column and for a position past the last visible one.
    grid->SetColVisible(2, false);
    grid->SetColVisible(4, false);

    EXPECT_EQ(visibleOrder(*grid), QStringLiteral("0,1,3,5"));
    EXPECT_EQ(grid->AbsToVisible(4), -1);
    EXPECT_EQ(grid->AbsToVisible(5), 3);
    EXPECT_EQ(grid->VisibleToAbs(4), -1);
}

TEST(VisGrid, shouldKeepAndReceiveTextsWhileAColumnIsHidden)
{
    // Given a column with texts in rows 0 to 3
    auto grid = makeSortGrid(4, 4);
    for (int row = 0; row < 4; ++row)
        grid->SetCellsAbs(2, row, QStringLiteral("a%1").arg(row));

    // When it is hidden, the grid grows, one kept row and one new row are written, and it is shown
    grid->SetColVisible(2, false);
    // Rows 4 to 6 are added while column 2 is hidden; row 1 replaces a kept text and row 5 is new,
    // so rows 0, 2 and 3 must keep their texts and rows 4 and 6 must come back empty.
    grid->SetRowCountEx(7);
    grid->SetCellsAbs(2, 1, QStringLiteral("b1"));
    grid->SetCellsAbs(2, 5, QStringLiteral("b5"));
    // Read before showing, so the hidden column's texts are checked already in place and not only
    // after it is shown.
    const QString whileHidden = columnTexts(*grid, 2);
    grid->SetColVisible(2, true);

    // Then the texts are in their rows and the rows added meanwhile are empty unless written
    EXPECT_EQ(whileHidden, QStringLiteral("a0|b1|a2|a3||b5|"));
    EXPECT_EQ(columnTexts(*grid, 2), QStringLiteral("a0|b1|a2|a3||b5|"));
    EXPECT_EQ(grid->Cells(grid->AbsToVisible(2), 5), QStringLiteral("b5"));
}

TEST(VisGrid, shouldDropKeptTextsOfRowsCutWhileHidden)
{
    auto grid = makeSortGrid(3, 5);
    for (int row = 0; row < 5; ++row)
        grid->SetCellsAbs(1, row, QStringLiteral("a%1").arg(row));
    grid->SetColVisible(1, false);

    // Shrinking to three rows drops the kept texts of rows 3 and 4; growing back to five must not
    // bring them back, hence the two empty entries in T|a1|a2||.
    grid->SetRowCountEx(3);
    grid->SetCellsAbs(1, 0, QStringLiteral("T"));
    grid->SetRowCountEx(5);
    grid->SetColVisible(1, true);

    EXPECT_EQ(columnTexts(*grid, 1), QStringLiteral("T|a1|a2||"));
}

TEST(VisGrid, shouldKeepADraggedOrderWhenAnotherColumnIsHiddenAndShown)
{
    auto grid = makeSortGrid(6, 3);

    // Visible position 3 (logical 3) goes to position 1, giving 0,3,1,2,4,5; hiding and showing a
    // column behind the moved one, and the one it was moved in front of, must both leave that
    // order.
    grid->MoveColumn(3, 1);
    const QString dragged = visibleOrder(*grid);
    grid->SetColVisible(4, false);
    grid->SetColVisible(4, true);
    grid->SetColVisible(1, false);
    grid->SetColVisible(1, true);

    EXPECT_EQ(dragged, QStringLiteral("0,3,1,2,4,5"));
    EXPECT_EQ(visibleOrder(*grid), QStringLiteral("0,3,1,2,4,5"));
}

TEST(VisGrid, shouldPutAHiddenColumnBackAtItsPlaceInADraggedOrder)
{
    auto grid = makeSortGrid(6, 3);
    grid->SetColVisible(2, false);

    // With 2 hidden the order is 0,1,3,4,5, so position 4 is logical 5; after the move it is
    // 0,5,1,3,4, and 2 must return after logical 1 rather than at visible position 2, which would
    // give 0,5,2,1,3,4.
    grid->MoveColumn(4, 1); // logical 5 to the front of the scrolled columns
    grid->SetColVisible(2, true);

    EXPECT_EQ(visibleOrder(*grid), QStringLiteral("0,5,1,2,3,4"));
}

TEST(VisGrid, shouldReorderByAMouseDragOfATitle)
{
    auto grid = makeSortGrid(6, 3);
    // The drag below needs goColMoving; pressing on position 3 and releasing on position 1 must
    // end like MoveColumn(3, 1).
    grid->SetOptions(grid->Options() | goColMoving);
    QWidget *viewport = grid->viewport();

    sendMouse(viewport, QEvent::MouseButtonPress, grid->CellRect(3, 0).center(), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, grid->CellRect(1, 0).center(), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, grid->CellRect(1, 0).center(), Qt::LeftButton);

    EXPECT_EQ(visibleOrder(*grid), QStringLiteral("0,3,1,2,4,5"));
}

TEST(VisGrid, shouldRestoreTheWidthOfAColumnShownAgain)
{
    auto grid = makeSortGrid(4, 3);
    // One width is set by logical column and one by visible position, and the columns are shown
    // again in the opposite order to their hiding, so each width must follow its own logical
    // column.
    grid->SetColWidthsAbs(2, 77);
    grid->SetColWidths(grid->AbsToVisible(3), 33); // as a drag of the border would

    grid->SetColVisible(2, false);
    grid->SetColVisible(3, false);
    // A hidden column still reports its kept width by logical index.
    const int whileHidden = grid->ColWidthsAbs(2);
    grid->SetColVisible(3, true);
    grid->SetColVisible(2, true);

    EXPECT_EQ(whileHidden, 77);
    EXPECT_EQ(grid->ColWidths(grid->AbsToVisible(2)), 77);
    EXPECT_EQ(grid->ColWidths(grid->AbsToVisible(3)), 33);
}

// Hiding a column deletes it from the grid with goAlwaysShowEditor out of the options,
// so that no editor is shown on the cells the delete passes over; the option is back
// afterwards.
TEST(VisGrid, shouldDeleteAColumnWithoutAnEditorAlwaysShown)
{
    auto grid = makeSortGrid(5, 4);
    grid->SetOptions(grid->Options() | goEditing | goAlwaysShowEditor);
    // The current cell is in the column about to be hidden, so the delete passes over the cell an
    // always-shown editor would sit on.
    grid->FocusCell(4, 2, true);
    std::vector<bool> alwaysShownMeanwhile;
    // OnSizeChanged fires during the delete, so recording the option there shows it is off
    // meanwhile; exactly one size change is expected.
    grid->OnSizeChanged = [&alwaysShownMeanwhile](TSortGrid &sender, int, int) {
        alwaysShownMeanwhile.push_back(sender.Options() & goAlwaysShowEditor);
    };
    grid->SetColVisible(4, false);
    EXPECT_EQ(alwaysShownMeanwhile, std::vector<bool> { false });
    EXPECT_TRUE(grid->Options() & goAlwaysShowEditor);
    EXPECT_EQ(grid->ColCount(), 4);
}

TEST(VisGrid, shouldRefuseToHideTheLastScrolledColumn)
{
    auto grid = makeSortGrid(3, 3);

    // Column 0 is not scrolled, so hiding 1 leaves column 2 as the only scrolled one; the second
    // call must be refused and leave it visible.
    grid->SetColVisible(1, false);
    grid->SetColVisible(2, false);

    EXPECT_TRUE(grid->ColVisible(2));
    EXPECT_EQ(visibleOrder(*grid), QStringLiteral("0,2"));
}

// show tells whether the case shows a column hidden beforehand or hides a visible one; currentAbs
// is the logical column of the current cell.
struct CurrentCase
{
    bool show;
    int column;
    int currentAbs;
};

class KeepCurrentCell : public ::testing::TestWithParam<CurrentCase>
{
};

TEST_P(KeepCurrentCell, shouldKeepTheSameLogicalCellCurrent)
{
    const CurrentCase &c = GetParam();
    auto grid = makeSortGrid(6, 4);
    // A column to be shown is hidden first, so the call below changes the visible positions in
    // either case.
    if (c.show)
        grid->SetColVisible(c.column, false);
    grid->FocusCell(grid->AbsToVisible(c.currentAbs), 2, true);

    grid->SetColVisible(c.column, c.show);

    // The current visible position shifts by one when a column before it comes or goes; mapped
    // back it must still be the same logical column, on row 2.
    EXPECT_EQ(grid->VisibleToAbs(grid->Col()), c.currentAbs);
    EXPECT_EQ(grid->Row(), 2);
}

// Each case changes a column before the current logical column 3 (1, 2) or after it (4, 5), never
// the current one itself.
INSTANTIATE_TEST_SUITE_P(VisGrid, KeepCurrentCell,
    ::testing::Values(CurrentCase { true, 1, 3 }, CurrentCase { true, 2, 3 }, CurrentCase { true, 4, 3 },
        CurrentCase { false, 1, 3 }, CurrentCase { false, 2, 3 }, CurrentCase { false, 5, 3 }));

TEST(VisGrid, shouldIgnoreCellsOutsideTheLogicalColumnsAndRows)
{
    auto grid = makeSortGrid(3, 3);
    // One step outside each edge of the 3 by 3 grid: writes there must be dropped, and reads must
    // give an empty text.
    const std::vector<QPoint> outside { { -1, 0 }, { 3, 0 }, { 0, -1 }, { 0, 3 } };
    for (const QPoint &p : outside) {
        grid->SetCellsAbs(p.x(), p.y(), QStringLiteral("x"));
        EXPECT_EQ(grid->CellsAbs(p.x(), p.y()), QString());
    }
}

// byEvents is the column's ContentByEvents, handles what both handlers put in handled, useEvents
// the flag passed to CellsAbs and SetCellsAbs, and hidden whether the column is hidden before the
// read.
struct ContentCase
{
    const char *name;
    bool byEvents;
    bool handles;
    bool useEvents;
    bool hidden;
    const char *read; // what CellsAbs gives
    const char *stored; // what the grid itself keeps after a write of "w"
};

class ContentEvents : public ::testing::TestWithParam<ContentCase>
{
};

TEST_P(ContentEvents, shouldPassTextsThroughTheEventsOfTheColumn)
{
    const ContentCase &c = GetParam();
    auto grid = makeSortGrid(3, 3);
    grid->SetCellsAbs(1, 1, QStringLiteral("own"));
    grid->ColumnProps(1).ContentByEvents = c.byEvents;
    if (c.hidden)
        grid->SetColVisible(1, false);
    QString written;
    // The get handler returns a text naming the logical column and row it was asked for, so a read
    // that went through it shows "event 1,1" and not "own".
    grid->OnGetCellContent = [&](const TVisGrid &, int colAbs, int row, QString &content, bool &handled) {
        content = QStringLiteral("event %1,%2").arg(colAbs).arg(row);
        handled = c.handles;
    };
    // When the set handler reports the write handled, the grid keeps nothing of its own, which is
    // why stored is empty in the handled cases.
    grid->OnSetCellContent = [&](TVisGrid &, int, int, const QString &content, bool &handled) {
        written = content;
        handled = c.handles;
    };

    const QString read = grid->CellsAbs(1, 1, c.useEvents);
    grid->SetCellsAbs(1, 2, QStringLiteral("w"), c.useEvents);

    EXPECT_EQ(read, QString::fromLatin1(c.read)) << c.name;
    // Reading with the events off shows what the grid itself holds, whatever the handlers do.
    EXPECT_EQ(grid->CellsAbs(1, 2, false), QString::fromLatin1(c.stored)) << c.name;
}

// The events take effect only when the column takes content by events, the call asks for them and
// the handler sets handled, hidden or not; in every other case the grid's own text is read and the
// write lands in the grid.
INSTANTIATE_TEST_SUITE_P(VisGrid, ContentEvents,
    ::testing::Values(ContentCase { "plain column", false, true, true, false, "own", "w" },
        ContentCase { "handled", true, true, true, false, "event 1,1", "" },
        ContentCase { "not handled", true, false, true, false, "own", "w" },
        ContentCase { "events off", true, true, false, false, "own", "w" },
        ContentCase { "hidden, handled", true, true, true, true, "event 1,1", "" },
        ContentCase { "hidden, not handled", true, false, true, true, "own", "w" }));

TEST(VisGrid, shouldReportTheLastPositionWhoseWidthChanged)
{
    auto grid = makeSortGrid(5, 3);
    std::vector<int> reported;
    grid->OnColumnWidthsChanged = [&](TVisGrid &, int col) { reported.push_back(col); };

    // Setting one width reports its position 2; setting the default reports once, with 4, the last
    // of the five positions, and gives column 1, never set, the new width.
    grid->SetColWidths(2, 70);
    grid->SetDefaultColWidth(30);

    EXPECT_EQ(reported, (std::vector<int> { 2, 4 }));
    EXPECT_EQ(grid->ColWidthsAbs(1), 30);
}

TEST(VisGrid, shouldClearToOneEmptyCell)
{
    auto grid = makeSortGrid(4, 5);
    grid->SetCells(0, 0, QStringLiteral("x"));

    grid->Clear();

    // Clear cuts columns and rows down to a single empty cell, not just the texts.
    EXPECT_EQ(grid->AbsColCount(), 1);
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->Cells(0, 0), QString());
}

TEST(VisGrid, shouldShowAllColumnsInNaturalOrderAfterTheColumnCountIsSet)
{
    auto grid = makeSortGrid(5, 3);
    grid->SetColVisible(2, false);
    grid->ColumnProps(1).Hint = QStringLiteral("kept");

    // Setting the logical column count shows the hidden column 2 again in natural order, keeps the
    // properties of existing columns, gives the new column 6 a left alignment, and makes an index
    // past the new count throw.
    grid->SetAbsColCount(7);

    EXPECT_EQ(visibleOrder(*grid), QStringLiteral("0,1,2,3,4,5,6"));
    EXPECT_EQ(grid->ColumnProps(1).Hint, QStringLiteral("kept"));
    EXPECT_EQ(grid->ColumnProps(6).Alignment, taLeftJustify);
    EXPECT_THROW(grid->ColumnProps(7), EInvalidGridOperation);
}

TEST(VisGrid, shouldExchangeColumns)
{
    auto grid = makeSortGrid(5, 3);

    // Visible positions 1 and 3 swap, and the column between them stays where it is.
    grid->ExchangeColumns(1, 3);

    EXPECT_EQ(visibleOrder(*grid), QStringLiteral("0,3,2,1,4"));
}

// ---- scroll bars and wheel --------------------------------------------------------------

TEST(VisGrid, shouldShowAFifthOfTheBarForTenOfFiftyRows)
{
    // 50 rows of 20 pixels and a line: 1050 pixels, of which the viewport shows 210.
    auto grid = makeSortGrid(3, 50, 300, 210, ssVertical);
    const QScrollBar *bar = grid->verticalScrollBar();

    // A view of 210 of 1050 pixels is a fifth of the bar's 100 steps.
    EXPECT_EQ(bar->pageStep(), 20);
    EXPECT_EQ(bar->minimum(), 1);
    // The thumb can travel from 1 to 100 - 20 + 1, like the classic bar with max 100.
    EXPECT_EQ(bar->maximum(), 81);
    EXPECT_EQ(bar->value(), 1);
}

TEST(VisGrid, shouldHideTheBarWhenEverythingIsShown)
{
    // Five rows fit in 210 pixels, so the page spans the whole range and the thumb has nowhere to
    // go.
    auto grid = makeSortGrid(3, 5, 300, 210, ssBoth);

    EXPECT_EQ(grid->verticalScrollBar()->pageStep(), 100);
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), grid->verticalScrollBar()->minimum());
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
}

TEST(VisGrid, shouldUseRowStepsWithoutProportionalBars)
{
    auto grid = makeSortGrid(3, 50, 300, 210, ssVertical);
    // Without proportional bars the bar counts rows: the top row runs from 1 to 41, that is 50
    // rows less the 9 shown, and the value is the top row less one, so the maximum is 40 and value
    // 5 puts row 6 on top.
    grid->SetProportionalScrollBars(false);
    QScrollBar *bar = grid->verticalScrollBar();

    bar->setValue(5);

    EXPECT_EQ(bar->maximum(), 50 - 9 - 1);
    EXPECT_EQ(grid->TopRow(), 6);
}

struct ScrollCase
{
    const char *name;
    int startTop;
    QAbstractSlider::SliderAction action;
    int expectedTop;
};

class ProportionalScrolling : public ::testing::TestWithParam<ScrollCase>
{
};

TEST_P(ProportionalScrolling, shouldMoveTheTopRowAsTheActionSays)
{
    // 50 rows, 9 data rows visible below the title row.
    const ScrollCase &c = GetParam();
    // The top row runs from 1 to 41; a page moves by the 9 shown rows, from 1 to 10 and from 20 to
    // 11, and every move stops at the ends, so 38 pages down only to 41.
    auto grid = makeSortGrid(3, 50, 300, 210, ssVertical);
    grid->SetTopRow(c.startTop);

    grid->verticalScrollBar()->triggerAction(c.action);

    EXPECT_EQ(grid->TopRow(), c.expectedTop) << c.name;
}

INSTANTIATE_TEST_SUITE_P(VisGrid, ProportionalScrolling,
    ::testing::Values(ScrollCase { "line down", 1, QAbstractSlider::SliderSingleStepAdd, 2 },
        ScrollCase { "line down at the end", 41, QAbstractSlider::SliderSingleStepAdd, 41 },
        ScrollCase { "line up at the start", 1, QAbstractSlider::SliderSingleStepSub, 1 },
        ScrollCase { "page down", 1, QAbstractSlider::SliderPageStepAdd, 10 },
        ScrollCase { "page down near the end", 38, QAbstractSlider::SliderPageStepAdd, 41 },
        ScrollCase { "page up", 20, QAbstractSlider::SliderPageStepSub, 11 },
        ScrollCase { "bottom", 1, QAbstractSlider::SliderToMaximum, 41 },
        ScrollCase { "top", 30, QAbstractSlider::SliderToMinimum, 1 }));

TEST(VisGrid, shouldPlaceTheThumbFromTheTopRow)
{
    auto grid = makeSortGrid(3, 50, 300, 210, ssVertical);
    QScrollBar *bar = grid->verticalScrollBar();

    grid->SetTopRow(26);
    const int middle = bar->value();
    grid->SetTopRow(41);
    const int end = bar->value();

    EXPECT_EQ(middle, 50); // ceil(25 / 51 * 100)
    EXPECT_EQ(end, 81); // the last row shows: max + min - page
}

TEST(VisGrid, shouldTakeTheTopRowFromAThumbPosition)
{
    auto grid = makeSortGrid(3, 50, 300, 210, ssVertical);
    // With goThumbTracking the top row is expected to follow the slider position itself, before
    // any release.
    grid->SetOptions(grid->Options() | goThumbTracking);
    QScrollBar *bar = grid->verticalScrollBar();

    bar->setSliderPosition(34); // ceil(51 * 33 / 99) + 1 = 18

    EXPECT_EQ(grid->TopRow(), 18);
}

struct WheelCase
{
    const char *name;
    QPoint delta;
    Qt::KeyboardModifiers modifiers;
    QPoint startTopLeft; // (LeftCol, TopRow)
    QPoint expected;
};

class MouseWheel : public ::testing::TestWithParam<WheelCase>
{
};

TEST_P(MouseWheel, shouldScrollByOneRowOrColumnPerNotch)
{
    // 50 rows with 9 shown, 12 columns of 50 with 6 scrolled ones shown.
    const WheelCase &c = GetParam();
    // Column 0 stays fixed, so with 6 of the 11 scrolled columns shown the left column runs from 1
    // to 6; each 120 of wheel delta is one notch, a negative delta scrolls down or right, and with
    // Shift a notch moves columns instead of rows.
    auto grid = makeSortGrid(12, 50, 400, 210, ssNone);
    grid->SetLeftCol(c.startTopLeft.x());
    grid->SetTopRow(c.startTopLeft.y());

    sendWheel(grid->viewport(), c.delta, c.modifiers);

    EXPECT_EQ(QPoint(grid->LeftCol(), grid->TopRow()), c.expected) << c.name;
}

// With Control a notch moves the top row by three, from 1 to 4, instead of by one.
INSTANTIATE_TEST_SUITE_P(VisGrid, MouseWheel,
    ::testing::Values(WheelCase { "down", { 0, -120 }, Qt::NoModifier, { 1, 1 }, { 1, 2 } },
        WheelCase { "two notches down", { 0, -240 }, Qt::NoModifier, { 1, 1 }, { 1, 3 } },
        WheelCase { "down at the end", { 0, -120 }, Qt::NoModifier, { 1, 41 }, { 1, 41 } },
        WheelCase { "up at the start", { 0, 120 }, Qt::NoModifier, { 1, 1 }, { 1, 1 } },
        WheelCase { "up", { 0, 120 }, Qt::NoModifier, { 1, 7 }, { 1, 6 } },
        WheelCase { "shift: right", { 0, -120 }, Qt::ShiftModifier, { 1, 1 }, { 2, 1 } },
        WheelCase { "shift: right at the end", { 0, -120 }, Qt::ShiftModifier, { 6, 1 }, { 6, 1 } },
        WheelCase { "shift: left", { 0, 120 }, Qt::ShiftModifier, { 3, 1 }, { 2, 1 } },
        WheelCase {
            "control: left to the base grid", { 0, -120 }, Qt::ControlModifier, { 1, 1 }, { 1, 4 } }));

TEST(VisGrid, shouldUpdateTheScrollBarsWhenTheUpdateEnds)
{
    // Turning the update state off must recompute the bars for the rows added meanwhile, giving
    // the page of 20 that fifty rows give.
    auto grid = makeSortGrid(3, 5, 300, 210, ssVertical);

    grid->SetUpdateState(true);
    grid->SetRowCountEx(50);
    grid->SetUpdateState(false);

    EXPECT_EQ(grid->verticalScrollBar()->pageStep(), 20);
}
