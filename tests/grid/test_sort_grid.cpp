// The sort grid's cell formats, draw states, widths from contents, hints, menus and sizing.
#include "grid_test_support.h"

#include <QFontMetrics>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace grid_test;

// Each case names a cell and the brush, font and alignment that InitCellFormat should hand it.
struct FormatCase
{
    const char *name;
    int col;
    int row;
    bool fixedBrush; // the fixed colour, else the column's lime
    bool titleFont;
    TAlignment alignment;
};

class InitialFormat : public ::testing::TestWithParam<FormatCase>
{
};

// Every column is set to lime, right-justified and italic, and the format starts dirty, so the
// checks show which fields InitCellFormat overwrites and which it resets.
TEST_P(InitialFormat, shouldComeFromTheColumnAndTheFixedArea)
{
    const FormatCase &c = GetParam();
    auto grid = makeSortGrid(4, 4);
    for (int colAbs = 0; colAbs < 4; ++colAbs) {
        TColumnProperties &props = grid->ColumnProps(colAbs);
        props.Color = GridColors::lime();
        props.Alignment = taRightJustify;
        props.Font.setItalic(true);
    }
    grid->SetAlignmentVert(taMiddle);
    // BottomLine, HideText and BarCount are set beforehand so that the expectations below prove
    // InitCellFormat clears them rather than keeping the caller's values.
    TFormatOptions format;
    format.BottomLine = true;
    format.HideText = 1;
    format.BarCount = 3;

    grid->InitCellFormat(format, c.col, c.row);

    const TColumnProperties &props = grid->ColumnProps(c.col);
    EXPECT_EQ(format.Brush->color(), c.fixedBrush ? grid->FixedColor() : GridColors::lime()) << c.name;
    EXPECT_EQ(*format.Font, c.titleFont ? props.TitleFont : props.Font) << c.name;
    // A title cell is expected to use blue ink, and any other cell the palette's text colour.
    EXPECT_EQ(format.Font->Color, c.titleFont ? QColor(0, 0, 255) : grid->palette().color(QPalette::Text));
    EXPECT_EQ(format.Alignment, c.alignment) << c.name;
    EXPECT_EQ(format.AlignmentVert, taMiddle);
    EXPECT_FALSE(format.BottomLine);
    EXPECT_EQ(format.HideText, 0);
    EXPECT_EQ(format.BarCount, 0);
    EXPECT_EQ(format.BottomLineColor, GridColors::silver());
    // Exactly one bar colour is left, and it equals the brush colour.
    ASSERT_EQ(format.BarColors.size(), 1);
    EXPECT_EQ(format.BarColors[0], format.Brush->color());
}

// A title cell gets the fixed brush, the title font and centred text in place of the column's
// right justification; a data cell in column 0 gets the fixed brush but keeps the column's font
// and alignment.
INSTANTIATE_TEST_SUITE_P(SortGrid, InitialFormat,
    ::testing::Values(FormatCase { "title of a data column", 2, 0, true, true, taCenter },
        FormatCase { "data cell", 2, 1, false, false, taRightJustify },
        FormatCase { "data cell of the fixed column", 0, 2, true, false, taRightJustify }));

// The two formats hold the same Brush and Font pointers, so a handler that changes them changes
// them for the cells drawn after it.
TEST(SortGrid, shouldHandTheSameCanvasObjectsToEveryCell)
{
    auto grid = makeSortGrid(3, 3);
    TFormatOptions first;
    TFormatOptions second;

    grid->InitCellFormat(first, 1, 1);
    // The pen's width is changed between the two calls, so if InitCellFormat reset the pen the
    // second format would report the default width again.
    first.Pen->setWidth(3);
    grid->InitCellFormat(second, 2, 2);

    EXPECT_EQ(first.Brush, second.Brush);
    EXPECT_EQ(first.Font, second.Font);
    EXPECT_EQ(second.Pen->width(), 3) << "the pen is left as the last handler set it";
}

struct BevelColourCase
{
    TCellBevelStyle style;
    QPalette::ColorRole topLeft;
    QPalette::ColorRole bottomRight;
};

class BevelColours : public ::testing::TestWithParam<BevelColourCase>
{
};

// With no bevel both edges take the Base colour; raised puts Light top-left and Dark bottom-right,
// and lowered swaps the two.
TEST_P(BevelColours, shouldFollowTheBevelStyle)
{
    const BevelColourCase &c = GetParam();
    auto grid = makeSortGrid(3, 3);
    grid->SetBevelStyle(c.style);
    TFormatOptions format;

    grid->InitCellFormat(format, 1, 1);

    EXPECT_EQ(format.BevelStyle, c.style);
    EXPECT_EQ(format.BevelTopLeftColor, grid->palette().color(c.topLeft));
    EXPECT_EQ(format.BevelBottomRightColor, grid->palette().color(c.bottomRight));
}

INSTANTIATE_TEST_SUITE_P(SortGrid, BevelColours,
    ::testing::Values(BevelColourCase { cbNone, QPalette::Base, QPalette::Base },
        BevelColourCase { cbRaised, QPalette::Light, QPalette::Dark },
        BevelColourCase { cbLowered, QPalette::Dark, QPalette::Light }));

// The first FocusCell call sets the anchor at (1,1), and the second extends the range to (2,2).
TEST(SortGrid, shouldGiveTheDrawStateOfACell)
{
    auto grid = makeSortGrid(4, 4);
    grid->SetOptions(grid->Options() | goRangeSelect);
    grid->FocusCell(1, 1, true);
    grid->FocusCell(2, 2, false);

    // Only the corner cell reports gdFixed here; (1,2) lies in the range and is selected, while
    // (3,3) lies outside it.
    EXPECT_EQ(grid->CellDrawState(0, 0), TGridDrawState(gdFixed));
    EXPECT_EQ(grid->CellDrawState(1, 0), TGridDrawState());
    EXPECT_EQ(grid->CellDrawState(0, 1), TGridDrawState());
    EXPECT_EQ(grid->CellDrawState(1, 2), TGridDrawState(gdSelected));
    EXPECT_EQ(grid->CellDrawState(3, 3), TGridDrawState());
}

// The expected width is the widest line plus the advance of one 'x'; the text with "\r\n" counts
// only its longer second line, and row 3 is measured bold because the format handler makes it so.
TEST(SortGrid, shouldSizeAColumnToItsWidestLineInTheCellsFont)
{
    auto grid = makeSortGrid(4, 4);
    grid->SetCellsAbs(2, 0, QStringLiteral("Tytuł"));
    grid->SetCellsAbs(2, 1, QStringLiteral("krótki"));
    grid->SetCellsAbs(2, 2, QStringLiteral("a\r\ndłuższa linia tekstu"));
    grid->SetCellsAbs(2, 3, QStringLiteral("pogrubiony tekst"));
    grid->OnGetCellFormat = [](TSortGrid &, int, int row, TGridDrawState, int, TFormatOptions &format) {
        if (row == 3)
            format.Font->setBold(true);
    };
    GridFont bold = grid->ColumnProps(2).Font;
    bold.setBold(true);
    const QFontMetrics plainMetrics(grid->ColumnProps(2).Font);
    const QFontMetrics boldMetrics(bold);
    const int expected = std::max(plainMetrics.horizontalAdvance(QStringLiteral("dłuższa linia tekstu"))
            + plainMetrics.horizontalAdvance(u'x'),
        boldMetrics.horizontalAdvance(QStringLiteral("pogrubiony tekst"))
            + boldMetrics.horizontalAdvance(u'x'));

    // The second argument behaves as a lower bound in these calls: at 10 the natural width wins,
    // and at 500 the column takes 500.
    grid->AutoSizeColumn(2, 10);
    const int sized = grid->ColWidthsAbs(2);
    grid->AutoSizeColumn(2, 500);

    EXPECT_EQ(sized, expected);
    EXPECT_EQ(grid->ColWidthsAbs(2), 500);
}

// Column 0 and the hidden column 3 keep the 50 pixels they started with; only the shown data
// columns get their natural width plus the extra 5.
TEST(SortGrid, shouldSizeShownColumnsOnlyAndAddTheExtra)
{
    auto grid = makeSortGrid(4, 2);
    for (int colAbs = 0; colAbs < 4; ++colAbs)
        grid->SetCellsAbs(colAbs, 1, QStringLiteral("MMMMMMMMMM"));
    grid->SetColVisible(3, false);
    const QFontMetrics fm(grid->ColumnProps(1).Font);
    const int natural = fm.horizontalAdvance(QStringLiteral("MMMMMMMMMM")) + fm.horizontalAdvance(u'x');

    grid->AutoSizeColumns(false, 5);

    EXPECT_EQ(grid->ColWidthsAbs(0), 50);
    EXPECT_EQ(grid->ColWidthsAbs(1), natural + 5);
    EXPECT_EQ(grid->ColWidthsAbs(2), natural + 5);
    EXPECT_EQ(grid->ColWidthsAbs(3), 50);
}

// Only the rows on screen are measured, so the long text in row 90 counts only after the grid is
// scrolled to show it.
TEST(SortGrid, doubleClickOnAColumnBorderFitsTheColumnToTheTextsOnScreen)
{
    // Given: 100 rows with room for about 10; a long text far below the visible rows.
    auto grid = makeSortGrid(3, 100, 400, 215);
    grid->SetOptions(grid->Options() | goColSizing);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->SetCellsAbs(1, 0, QStringLiteral("Nazwa"));
    grid->SetCellsAbs(1, 3, QStringLiteral("średnio długi tekst"));
    grid->SetCellsAbs(1, 90, QStringLiteral("tekst bardzo długi, którego nie widać na ekranie"));
    const QFontMetrics fm(grid->ColumnProps(1).Font);
    const int onScreen
        = fm.horizontalAdvance(QStringLiteral("średnio długi tekst")) + fm.horizontalAdvance(u'x');
    // The border is taken as the first pixel right of column 1.
    const int border = grid->CellRect(1, 0).right() + 1;
    // The column must be at least 40 pixels wide for the click point to fall on a real border.
    ASSERT_GE(grid->CellRect(1, 0).width(), 40);

    // When: a double click on the border right of column 1, in the title row.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border, 5));

    // Then: the column fits the widest text shown; the hidden rows do not count.
    EXPECT_EQ(grid->ColWidthsAbs(1), onScreen);
    EXPECT_EQ(grid->ColWidthsAbs(2), 50) << "the next column keeps its width";

    // Scrolled down to the long text, the same double click widens the column to it.
    grid->SetTopRow(85);
    QTest::mouseDClick(
        grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(grid->CellRect(1, 0).right() + 1, 5));
    EXPECT_EQ(grid->ColWidthsAbs(1),
        fm.horizontalAdvance(QStringLiteral("tekst bardzo długi, którego nie widać na ekranie"))
            + fm.horizontalAdvance(u'x'));
}

// Two double clicks leave the width alone: one with goColSizing off, and one at the centre of a
// cell rather than on a border.
TEST(SortGrid, doubleClickOnABorderDoesNothingWithoutColumnSizingOrInsideACell)
{
    auto grid = makeSortGrid(3, 5);
    grid->SetFixedRows(1);
    grid->SetCellsAbs(1, 1, QStringLiteral("długi tekst w komórce, szerszy niż kolumna"));
    grid->SetOptions(grid->Options() & ~TGridOptions(goColSizing));
    const QPoint border(grid->CellRect(1, 0).right() + 1, 5);

    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, border);
    EXPECT_EQ(grid->ColWidthsAbs(1), 50) << "columns cannot be sized";

    grid->SetOptions(grid->Options() | goColSizing);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(1, 0).center());
    EXPECT_EQ(grid->ColWidthsAbs(1), 50) << "not on a border";
}

// ---- hints ------------------------------------------------------------------------------

struct HintCase
{
    // The expected text is the hint the grid should end with, and area says which rectangle
    // HintRect should be.
    const char *name;
    bool showHint;
    bool columnHint;
    bool cellHandler;
    const char *expected;
    enum class Area
    {
        Client,
        Column,
        Cell
    } area;
};

class Hints : public ::testing::TestWithParam<HintCase>
{
};

// Hovering (2,3) sets HintCol and HintRow in every case, even with hints off, while the text falls
// back to the default.
TEST_P(Hints, shouldComeFromTheCellTheColumnOrTheDefault)
{
    const HintCase &c = GetParam();
    auto grid = makeSortGrid(4, 10);
    grid->SetShowHint(c.showHint);
    grid->SetDefaultHint(QStringLiteral("domyślna"));
    grid->ColumnProps(2).UseColumnHint = c.columnHint;
    // The column hint keeps its '|' and the text after it, since the expected hint is the whole
    // string.
    grid->ColumnProps(2).Hint = QStringLiteral("kolumna|długi opis");
    QRect offered;
    if (c.cellHandler) {
        // The handler records the rectangle it is offered and prefixes the hint it receives, so
        // the expected text shows which hint reached it first.
        grid->OnCellGetHint = [&](TSortGrid &, int col, int row, QString &hint, QRect &rect) {
            offered = rect;
            hint = QStringLiteral("komórka %1,%2 po %3").arg(col).arg(row).arg(hint);
        };
    }
    const QRect cell = grid->CellRect(2, 3);

    sendMouse(grid->viewport(), QEvent::MouseMove, cell.center(), Qt::NoButton);

    EXPECT_EQ(grid->Hint(), QString::fromUtf8(c.expected)) << c.name;
    EXPECT_EQ(QPoint(grid->HintCol(), grid->HintRow()), QPoint(2, 3));
    switch (c.area) {
    case HintCase::Area::Client:
        EXPECT_EQ(grid->HintRect(), grid->viewport()->rect()) << c.name;
        break;
    case HintCase::Area::Column:
        // A column hint covers the column's width over the full viewport height.
        EXPECT_EQ(grid->HintRect(), QRect(cell.left(), 0, cell.width(), grid->viewport()->height()))
            << c.name;
        break;
    case HintCase::Area::Cell:
        // The handler is offered the cell grown by one pixel on each side, and HintRect keeps that
        // rectangle.
        EXPECT_EQ(offered, cell.adjusted(-1, -1, 1, 1)) << c.name;
        EXPECT_EQ(grid->HintRect(), offered) << c.name;
        break;
    }
}

// The last case shows that the column hint is chosen before the cell handler runs, and the handler
// then builds on it.
INSTANTIATE_TEST_SUITE_P(SortGrid, Hints,
    ::testing::Values(HintCase { "hints off", false, true, true, "domyślna", HintCase::Area::Client },
        HintCase { "default", true, false, false, "domyślna", HintCase::Area::Client },
        HintCase { "column hint", true, true, false, "kolumna|długi opis", HintCase::Area::Column },
        HintCase { "cell handler", true, false, true, "komórka 2,3 po domyślna", HintCase::Area::Cell },
        HintCase { "cell handler after the column", true, true, true, "komórka 2,3 po kolumna|długi opis",
            HintCase::Area::Cell }));

// The point (390,290) lies past the two-by-two cells, so the hint cell is reset to (-1,-1).
TEST(SortGrid, shouldForgetTheHintCellOutsideTheCells)
{
    auto grid = makeSortGrid(2, 2, 400, 300);

    sendMouse(grid->viewport(), QEvent::MouseMove, QPoint(390, 290), Qt::NoButton);

    EXPECT_EQ(QPoint(grid->HintCol(), grid->HintRow()), QPoint(-1, -1));
}

// ---- pop-up menus -----------------------------------------------------------------------

TEST(SortGrid, shouldOfferTheDefaultTheColumnOrTheCellMenu)
{
    // The handler is handed the menu already chosen, either the default or the column's, and may
    // replace it; column 3 has a menu but no HasPopupMenu, so it falls back to the default.
    auto grid = makeSortGrid(4, 5);
    QMenu defaultMenu;
    QMenu columnMenu;
    QMenu cellMenu;
    grid->SetDefaultPopupMenu(&defaultMenu);
    grid->ColumnProps(2).HasPopupMenu = true;
    grid->ColumnProps(2).PopupMenu = &columnMenu;
    grid->ColumnProps(3).PopupMenu = &columnMenu; // not used without HasPopupMenu
    std::vector<QMenu *> offered;
    grid->OnCellGetPopupMenu = [&](TSortGrid &, int, int row, QMenu *&menu) {
        offered.push_back(menu);
        if (row == 4)
            menu = &cellMenu;
    };
    const struct
    {
        QPoint cell;
        QMenu *expected;
    } cases[] = { { { 1, 1 }, &defaultMenu }, { { 2, 1 }, &columnMenu }, { { 3, 1 }, &defaultMenu },
        { { 2, 4 }, &cellMenu } };

    for (const auto &c : cases) {
        const QPoint pos = grid->CellRect(c.cell.x(), c.cell.y()).center();
        sendMouse(grid->viewport(), QEvent::MouseButtonPress, pos, Qt::RightButton);
        sendMouse(grid->viewport(), QEvent::MouseButtonRelease, pos, Qt::RightButton);
        EXPECT_EQ(grid->PopupMenu(), c.expected) << c.cell.x() << "," << c.cell.y();
    }
    // The fourth entry is the column menu, the one offered before the handler swapped in the cell
    // menu for row 4.
    EXPECT_EQ(offered, (std::vector<QMenu *> { &defaultMenu, &columnMenu, &defaultMenu, &columnMenu }));
}

// Setting a default menu also becomes the grid's PopupMenu when the grid has no menu of its own.
TEST(SortGrid, shouldMakeTheDefaultMenuTheGridsMenuWhenItHasNone)
{
    auto grid = makeSortGrid(2, 2);
    QMenu menu;

    grid->SetDefaultPopupMenu(&menu);

    EXPECT_EQ(grid->PopupMenu(), &menu);
}

// ---- sizes ------------------------------------------------------------------------------

TEST(SortGrid, shouldScrollRowsAndColumnsBackIntoSpaceOpenedByAResize)
{
    // 50 rows of 21 pixels; 12 columns of 51.
    auto grid = makeSortGrid(12, 50, 400, 210);
    grid->SetTopRow(41);
    grid->SetLeftCol(6);

    // The resize adds room for five rows of 21 and two columns of 51, so TopRow moves back from 41
    // to 36 and LeftCol from 6 to 4, keeping the last row and column at the edge.
    grid->resize(400 + 2 * 51, 210 + 5 * 21);
    QApplication::processEvents();

    EXPECT_EQ(grid->TopRow(), 36);
    EXPECT_EQ(grid->LeftCol(), 4);
}

TEST(SortGrid, shouldKeepTheTopRowWhenTheLastRowIsNotShown)
{
    // At 210 pixels, a top row of 20 leaves row 49 off screen, so growing the grid need not pull
    // rows back.
    auto grid = makeSortGrid(3, 50, 400, 210);
    grid->SetTopRow(20);

    grid->resize(400, 300);
    QApplication::processEvents();

    EXPECT_EQ(grid->TopRow(), 20);
}

TEST(SortGrid, shouldReportSizeChangesButNotThoseOfTheColumnLayout)
{
    auto grid = makeSortGrid(4, 3);
    std::vector<QPoint> reported;
    int heightChanges = 0;
    // The reported pairs hold the counts after each change, (6,3) and then (6,10); hiding a column
    // reports nothing.
    grid->OnSizeChanged
        = [&](TSortGrid &, int oldCols, int oldRows) { reported.emplace_back(oldCols, oldRows); };
    grid->OnRowHeightsChanged = [&](TSortGrid &) { ++heightChanges; };

    grid->SetAbsColCount(6);
    grid->SetRowCountEx(10);
    grid->SetColVisible(2, false);
    // Only this row height change counts, once, in OnRowHeightsChanged.
    grid->SetRowHeights(3, 30);

    EXPECT_EQ(reported, (std::vector<QPoint> { { 6, 3 }, { 6, 10 } }));
    EXPECT_EQ(heightChanges, 1);
}

// Once the menus are destroyed, the grid reports null for both the default menu and the menu
// chosen by a right click.
TEST(SortGrid, shouldForgetMenusThatAreDestroyed)
{
    auto grid = makeSortGrid(3, 3);
    auto defaultMenu = std::make_unique<QMenu>();
    auto columnMenu = std::make_unique<QMenu>();
    grid->SetDefaultPopupMenu(defaultMenu.get());
    grid->ColumnProps(1).HasPopupMenu = true;
    grid->ColumnProps(1).PopupMenu = columnMenu.get();

    defaultMenu.reset();
    columnMenu.reset();
    const QPoint pos = grid->CellRect(1, 1).center();
    sendMouse(grid->viewport(), QEvent::MouseButtonPress, pos, Qt::RightButton);
    sendMouse(grid->viewport(), QEvent::MouseButtonRelease, pos, Qt::RightButton);

    EXPECT_EQ(grid->DefaultPopupMenu(), nullptr);
    EXPECT_EQ(grid->PopupMenu(), nullptr);
}

TEST(SortGrid, emptyCellsOfARangeSelectionAreHighlightedToo)
{
    auto grid = makeSortGrid(3, 4);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->SetOptions(grid->Options() | goRangeSelect);
    grid->SetCellsAbs(1, 1, QStringLiteral("tekst"));
    // The selection spans cells (1,1) to (2,2); cell (2,2) has no text.
    grid->SetSelection({ 1, 1, 2, 2 });
    const QImage image = grab(*grid);
    const QColor highlight = stored(grid->palette().color(QPalette::Highlight));
    // The cell is shrunk by two pixels on each side to leave out the grid lines and the focus
    // frame, so every pixel left should be the highlight colour.
    const QRect empty = grid->CellRect(2, 2).adjusted(2, 2, -2, -2);
    EXPECT_EQ(countPixels(image, empty, highlight), empty.width() * empty.height());
}
