// The buttons in the sort grid's titles and the sort mark: the title text stops before
// them, a click on a button is the button's and no title click, the button looks hot under
// the mouse and pressed while held, and the mark points up or down.
#include "grid_test_support.h"

#include <gtest/gtest.h>

using namespace grid_test;

namespace {

struct Clicks
{
    std::vector<int> buttons;
    std::vector<int> titles;
};

// Three columns with titles; column 2 has no button; column 1 is filtered.
std::unique_ptr<TSortGrid> makeButtonGrid(Clicks &clicks)
{
    auto grid = makeTitledGrid(3, 4);
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing);
    grid->SetColWidthsAbs(0, 120);
    grid->SetColWidthsAbs(1, 120);
    grid->SetTitleButtons(true);
    grid->OnGetTitleButton = [](const TSortGrid &, int colAbs, bool &hasButton, bool &down) {
        hasButton = colAbs != 2;
        down = colAbs == 1;
    };
    grid->OnTitleButtonClick = [&clicks](TSortGrid &, int col, int row) {
        EXPECT_EQ(row, 0);
        clicks.buttons.push_back(col);
    };
    grid->SetClickSorting(true);
    grid->OnClickSort
        = [&clicks](TSortGrid &, int col, int, TSortOptions &) { clicks.titles.push_back(col); };
    grid->activateWindow();
    grid->setFocus();
    QApplication::processEvents();
    return grid;
}

QColor faceOf(TSortGrid &grid, int col)
{
    const QRect button = grid.TitleButtonRect(col, 0);
    return grab(grid).pixelColor(button.topLeft() + QPoint(2, 2));
}

} // namespace

TEST(SortGridTitleButtons, shouldStopTheTitleTextBeforeTheButtonAndSayItIsCut)
{
    Clicks clicks;
    auto grid = makeButtonGrid(clicks);
    const QString title = QStringLiteral("Dostawca i odbiorca");
    grid->SetCellsAbs(0, 0, title);
    const int textWidth = QFontMetrics(grid->font()).horizontalAdvance(title);
    const QRect button = grid->TitleButtonRect(0, 0);
    ASSERT_FALSE(button.isEmpty());
    // Room for the text and the button: the button stands beside the whole title.
    grid->SetColWidthsAbs(0, textWidth + 8 + button.width() + 8);
    EXPECT_FALSE(grid->IsCellTextCut(0, 0));
    EXPECT_GT(countInk(grab(*grid), grid->TitleButtonRect(0, 0)), 0) << "the button's glyph";

    // Room for the text alone: the title stays whole until the mouse comes over it; then
    // the button shows and the text stops before it, cut, its hint the whole title.
    grid->SetColWidthsAbs(0, textWidth + 8);
    EXPECT_FALSE(grid->IsCellTextCut(0, 0));
    const QRect cell = grid->CellRect(0, 0);
    const QImage withButtons = grab(*grid).copy(cell);
    grid->SetTitleButtons(false);
    EXPECT_EQ(grab(*grid).copy(cell), withButtons) << "no button yet: the title as it is without one";
    grid->SetTitleButtons(true);
    sendMouse(grid->viewport(), QEvent::MouseMove, cell.topLeft() + QPoint(3, 3), Qt::NoButton);
    EXPECT_TRUE(grid->IsCellTextCut(0, 0));
    const QRect shown = grid->TitleButtonRect(0, 0);
    EXPECT_TRUE(cell.contains(shown));
    const QImage image = grab(*grid);
    EXPECT_GT(countInk(image, shown), 0) << "the button's glyph";
    const QRect beside(shown.left() - 2, cell.top() + 1, 2, cell.height() - 2);
    EXPECT_EQ(countInk(image, beside), 0) << "no text runs into the button";
    const auto [first, last]
        = inkSpan(image, QRect(cell.left(), cell.top() + 1, shown.left() - cell.left(), cell.height() - 2));
    EXPECT_GE(first, cell.left());
    EXPECT_LT(last, shown.left() - 1);
}

TEST(SortGridTitleButtons, shouldTakeAClickOnTheButtonAsTheButtonsAndAnyOtherOnTheTitleAsATitleClick)
{
    Clicks clicks;
    auto grid = makeButtonGrid(clicks);
    QWidget *v = grid->viewport();
    const QRect button = grid->TitleButtonRect(0, 0);
    ASSERT_FALSE(button.isEmpty());
    EXPECT_TRUE(grid->TitleButtonRect(2, 0).isEmpty()) << "the column without a button";
    EXPECT_TRUE(grid->TitleButtonRect(0, 1).isEmpty()) << "data cells have none";

    sendMouse(v, QEvent::MouseButtonPress, button.center(), Qt::LeftButton);
    sendMouse(v, QEvent::MouseButtonRelease, button.center(), Qt::LeftButton);
    EXPECT_EQ(clicks.buttons, std::vector<int> { 0 });
    EXPECT_TRUE(clicks.titles.empty());

    const QPoint titleText = grid->CellRect(1, 0).topLeft() + QPoint(5, 5);
    sendMouse(v, QEvent::MouseButtonPress, titleText, Qt::LeftButton);
    sendMouse(v, QEvent::MouseButtonRelease, titleText, Qt::LeftButton);
    EXPECT_EQ(clicks.buttons, std::vector<int> { 0 });
    EXPECT_EQ(clicks.titles, std::vector<int> { 1 });

    // Pressed on the button, released off it: nothing, as with a push button.
    sendMouse(v, QEvent::MouseButtonPress, button.center(), Qt::LeftButton);
    sendMouse(v, QEvent::MouseMove, titleText, Qt::NoButton);
    sendMouse(v, QEvent::MouseButtonRelease, titleText, Qt::LeftButton);
    EXPECT_EQ(clicks.buttons, std::vector<int> { 0 });
    EXPECT_EQ(clicks.titles, std::vector<int> { 1 });

    // The column border beside the button still sizes the column.
    const int width = grid->ColWidthsAbs(0);
    const QPoint border(grid->CellRect(0, 0).right() + 1, button.center().y());
    sendMouse(v, QEvent::MouseButtonPress, border, Qt::LeftButton);
    sendMouse(v, QEvent::MouseMove, border + QPoint(20, 0), Qt::LeftButton);
    sendMouse(v, QEvent::MouseButtonRelease, border + QPoint(20, 0), Qt::LeftButton);
    EXPECT_EQ(grid->ColWidthsAbs(0), width + 20);
    EXPECT_EQ(clicks.buttons, std::vector<int> { 0 });
}

TEST(SortGridTitleButtons, shouldLookOnHotAndPressed)
{
    Clicks clicks;
    auto grid = makeButtonGrid(clicks);
    QWidget *v = grid->viewport();
    const QColor plain = faceOf(*grid, 0);
    EXPECT_NE(faceOf(*grid, 1), plain) << "a filtered column's button is on";

    const QPoint over = grid->TitleButtonRect(0, 0).center();
    sendMouse(v, QEvent::MouseMove, over, Qt::NoButton);
    const QColor hot = faceOf(*grid, 0);
    EXPECT_NE(hot, plain);
    sendMouse(v, QEvent::MouseButtonPress, over, Qt::LeftButton);
    const QColor pressed = faceOf(*grid, 0);
    EXPECT_NE(pressed, hot);
    EXPECT_NE(pressed, plain);
    sendMouse(v, QEvent::MouseButtonRelease, over, Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(v, &leave);
    EXPECT_EQ(faceOf(*grid, 0), plain) << "the mouse left the grid";
}

TEST(SortGridTitleButtons, shouldMarkTheSortedColumnUpwardsOrDownwards)
{
    Clicks clicks;
    auto grid = makeButtonGrid(clicks);
    grid->SetColWidthsAbs(2, 120);
    const QRect cell = grid->CellRect(2, 0);
    // Column 2 has no button: the mark stands at the title's right end.
    const QRect markArea(cell.right() - 16, cell.top() + 1, 14, cell.height() - 2);
    EXPECT_EQ(countInk(grab(*grid), markArea), 0);
    // Ink per row of the mark: widening downwards points up.
    auto widths = [&] {
        const QImage image = grab(*grid);
        std::vector<int> out;
        for (int y = markArea.top(); y <= markArea.bottom(); ++y) {
            const int n = countInk(image, QRect(markArea.left(), y, markArea.width(), 1));
            if (n > 0)
                out.push_back(n);
        }
        return out;
    };
    for (const bool descending : { false, true }) {
        grid->SetSortMark(2, descending);
        const std::vector<int> rows = widths();
        ASSERT_GE(rows.size(), 3u);
        if (descending)
            EXPECT_GT(rows.front(), rows.back());
        else
            EXPECT_LT(rows.front(), rows.back());
    }
    grid->SetSortMark(-1, false);
    EXPECT_TRUE(widths().empty());
}
