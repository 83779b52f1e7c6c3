// The editor's buttons: the pick list and its drop-down, the ellipsis.
#include "grid_test_support.h"

#include "grid/grid_inplace_edit.h"
#include "grid/popup_listbox.h"

#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace grid_test;

namespace {

// Numbers are padded to two digits, as in "pozycja 07", so every item reads alike.
QStringList numbered(int n)
{
    QStringList items;
    for (int i = 1; i <= n; ++i)
        items.append(QStringLiteral("pozycja %1").arg(i, 2, 10, QLatin1Char('0')));
    return items;
}

// A focused editable grid whose column 2 is a pick list of `items` and column 3 an ellipsis.
std::unique_ptr<TSortGrid> makePickGrid(const QStringList &items)
{
    auto grid = makeSortGrid(5, 6);
    grid->SetOptions(grid->Options() | goEditing);
    grid->ColumnProps(2).EditStyle = 3;
    grid->ColumnProps(3).EditStyle = 2;
    // The items are captured by value, so the handler keeps its own copy after the argument is
    // gone, and fills the list each time it drops down.
    grid->OnPicklistDropdown = [items](TInplaceEdit &, int, int, QStringList &picklist) { picklist = items; };
    QApplication::setActiveWindow(grid.get());
    grid->setFocus();
    // The pending events are processed so that the window and focus changes take effect before the
    // cell is focused.
    QApplication::processEvents();
    // Column 2, row 2: the column comes first, as the ellipsis test's QPoint(col, row) shows.
    grid->FocusCell(2, 2, true);
    return grid;
}

TGridInplaceEdit *editorOf(TSortGrid &grid)
{
    // qobject_cast gives nullptr when no editor is open, which the tests assert against.
    return qobject_cast<TGridInplaceEdit *>(grid.InplaceEditor());
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Keys go to whatever widget has the focus: the grid before F2, the editor after it.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

struct RowsCase
{
    int items;
    int dropDownRows;
    int shownRows;
    bool scrolls;
};

class DropDownHeight : public ::testing::TestWithParam<RowsCase>
{
};

} // namespace

TEST_P(DropDownHeight, shouldShowAtMostDropDownRows)
{
    const RowsCase &c = GetParam();
    auto grid = makePickGrid(numbered(c.items));
    grid->SetDropDownRows(c.dropDownRows);

    press(Qt::Key_F2);
    press(Qt::Key_Down, Qt::AltModifier);

    TGridInplaceEdit *editor = editorOf(*grid);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->ListVisible());
    TPopupListbox *list = editor->PickList();
    EXPECT_TRUE(list->isVisible());
    // The viewport holds whole items only. With 20 items and 15 rows, 15 are shown and the bar
    // scrolls; with 3 items, 3 are shown and there is no bar.
    EXPECT_EQ(list->viewport()->height(), c.shownRows * list->ItemHeight());
    EXPECT_EQ(list->verticalScrollBar()->isVisible(), c.scrolls);
    EXPECT_EQ(list->currentRow(), -1) << "no item selected";
    EXPECT_EQ(list->count(), c.items);
    EXPECT_TRUE(editor->hasFocus()) << "the editor keeps the focus";
}

INSTANTIATE_TEST_SUITE_P(GridEditors, DropDownHeight,
    ::testing::Values(
        RowsCase { 20, 15, 15, true }, RowsCase { 3, 15, 3, false }, RowsCase { 20, 8, 8, true }));

TEST(GridEditors, shouldOpenTheListUnderTheCellOrAboveItNearTheScreensBottom)
{
    auto grid = makePickGrid(numbered(10));
    const QRect screen = grid->screen()->availableGeometry();

    press(Qt::Key_F2);
    TGridInplaceEdit *editor = editorOf(*grid);
    ASSERT_NE(editor, nullptr);
    editor->DropDown();
    const QRect below = editor->PickList()->geometry();
    const QPoint editorTop = editor->mapToGlobal(QPoint(0, 0));
    editor->CloseUp(false);
    // The window is moved to 100 pixels above the screen's bottom, where the list of ten is
    // expected to open above the editor.
    grid->window()->move(grid->window()->x(), screen.bottom() - 100);
    QApplication::processEvents();
    editor->DropDown();
    const QRect above = editor->PickList()->geometry();
    const QPoint movedTop = editor->mapToGlobal(QPoint(0, 0));

    EXPECT_EQ(below.top(), editorTop.y() + editor->height());
    // QRect::bottom is the last pixel row, so bottom() + 1 is the first pixel below the list,
    // which must be the editor's top.
    EXPECT_EQ(above.bottom() + 1, movedTop.y());
    EXPECT_LE(above.bottom(), screen.bottom());
}

struct CloseCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *kept;
};

class ClosingTheList : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P(ClosingTheList, shouldTakeTheItemOnlyWhenAccepted)
{
    const CloseCase &c = GetParam();
    auto grid = makePickGrid({ QStringLiteral("kg"), QStringLiteral("szt"), QStringLiteral("m3") });
    // The cell starts with "t", which is not in the list, so the kept text shows whether an item
    // was taken.
    grid->SetCellsAbs(2, 2, QStringLiteral("t"));

    press(Qt::Key_F2);
    press(Qt::Key_Down, Qt::AltModifier);
    press(Qt::Key_Down); // goes to the list: its first item
    // From "kg" one more step makes "szt" current; Enter and Alt+Up take it, Escape leaves "t".
    press(Qt::Key_Down);
    press(c.key, c.modifiers);

    TGridInplaceEdit *editor = editorOf(*grid);
    EXPECT_FALSE(editor->ListVisible()) << c.name;
    EXPECT_TRUE(grid->EditorMode()) << c.name << ": closing the list leaves the editor open";
    EXPECT_EQ(grid->CellsAbs(2, 2), QString::fromUtf8(c.kept)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(GridEditors, ClosingTheList,
    ::testing::Values(CloseCase { "Enter takes the item", Qt::Key_Return, Qt::NoModifier, "szt" },
        CloseCase { "Escape leaves the cell", Qt::Key_Escape, Qt::NoModifier, "t" },
        CloseCase { "Alt+Up takes the item", Qt::Key_Up, Qt::AltModifier, "szt" }));

TEST(GridEditors, shouldDropTheListFromTheButtonAndTakeTheItemReleasedOn)
{
    auto grid = makePickGrid({ QStringLiteral("kg"), QStringLiteral("szt"), QStringLiteral("m3") });
    press(Qt::Key_F2);
    TGridInplaceEdit *editor = editorOf(*grid);
    ASSERT_NE(editor, nullptr);
    QWidget *button = editor->childAt(editor->ButtonRect().center());
    ASSERT_NE(button, nullptr);

    sendMouse(button, QEvent::MouseButtonPress, button->rect().center(), Qt::LeftButton);
    const bool dropped = editor->ListVisible();
    TPopupListbox *list = editor->PickList();
    const QRect third = list->visualItemRect(list->item(2));
    // All the mouse events go to the button, so the third item's centre is mapped from the list's
    // viewport through global coordinates into the button's.
    const QPoint overThird = button->mapFromGlobal(list->viewport()->mapToGlobal(third.center()));
    sendMouse(button, QEvent::MouseMove, overThird, Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, overThird, Qt::LeftButton);

    EXPECT_TRUE(dropped);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(grid->CellsAbs(2, 2), QStringLiteral("m3"));
}

TEST(GridEditors, shouldFindAnItemByTheLettersTypedWithinTwoSeconds)
{
    auto grid = makePickGrid({ QStringLiteral("bloczek"), QStringLiteral("abak"), QStringLiteral("abcd"),
        QStringLiteral("baza"), QStringLiteral("bbb") });
    qint64 now = 10'000;
    press(Qt::Key_F2);
    press(Qt::Key_Down, Qt::AltModifier);
    TPopupListbox *list = editorOf(*grid)->PickList();
    // The list reads the time through this clock, so the pauses below are exact.
    list->SetClock([&now] { return now; });

    press(Qt::Key_A);
    now += 300;
    press(Qt::Key_B);
    now += 300;
    // "a", "b", "c" each 300 ms apart build "abc", which first matches "abcd"; after 2001 ms the
    // search starts over at "b" ("bloczek"), while 1999 ms later a "b" extends it to "bb" ("bbb").
    press(Qt::Key_C);
    const QString quick = list->currentItem()->text();
    now += 2001;
    press(Qt::Key_B);
    const QString afterPause = list->currentItem()->text();
    now += 1999;
    press(Qt::Key_B);
    const QString withinPause = list->currentItem()->text();
    press(Qt::Key_Backspace);
    const QString clearedSearch = list->SearchText();

    EXPECT_EQ(quick, QStringLiteral("abcd"));
    EXPECT_EQ(afterPause, QStringLiteral("bloczek")) << "\"b\" alone after the pause";
    EXPECT_EQ(withinPause, QStringLiteral("bbb"));
    EXPECT_EQ(clearedSearch, QString());
}

TEST(GridEditors, shouldRaiseTheEllipsisEventOncePerClickOrCtrlEnter)
{
    auto grid = makePickGrid({});
    // Column 3 is the ellipsis column, so F2 opens an editor with that button.
    grid->FocusCell(3, 2, true);
    std::vector<std::tuple<QObject *, int, int>> raised;
    grid->OnElippsisClicked
        = [&](TVisGrid &sender, int col, int row) { raised.emplace_back(&sender, col, row); };

    QTest::keyClick(grid.get(), Qt::Key_F2);
    TGridInplaceEdit *editor = editorOf(*grid);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Style(), TGridInplaceEdit::bsEllipsis);
    QWidget *button = editor->childAt(editor->ButtonRect().center());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    const size_t afterClick = raised.size();
    QTest::mouseDClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    const size_t afterDoubleClick = raised.size();
    press(Qt::Key_Return, Qt::ControlModifier);

    EXPECT_EQ(afterClick, 1u);
    EXPECT_EQ(afterDoubleClick, 1u) << "the double-click event is no further click";
    ASSERT_EQ(raised.size(), 2u);
    for (const auto &[sender, col, row] : raised) {
        EXPECT_EQ(sender, grid.get());
        EXPECT_EQ(QPoint(col, row), QPoint(3, 2));
    }
    EXPECT_TRUE(grid->EditorMode()) << "Ctrl+Enter stays in the cell";
}

TEST(GridEditors, shouldGiveEachCellTheButtonOfItsColumn)
{
    auto grid = makePickGrid({ QStringLiteral("x") });
    const std::pair<int, quint8> cases[] = { { 1, TGridInplaceEdit::bsNoButton },
        { 2, TGridInplaceEdit::bsPickList }, { 3, TGridInplaceEdit::bsEllipsis } };
    for (const auto &[col, style] : cases) {
        grid->FocusCell(col, 2, true);
        QTest::keyClick(grid.get(), Qt::Key_F2);
        TGridInplaceEdit *editor = editorOf(*grid);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Style(), style) << col;
        // The button's width is taken off the viewport only when the column has a button.
        EXPECT_EQ(editor->viewport()->width(),
            editor->width() - (style == TGridInplaceEdit::bsNoButton ? 0 : editor->ButtonWidth()))
            << col;
        // Escape closes the editor, so each column's editor is opened afresh.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}
