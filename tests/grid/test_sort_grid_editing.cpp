// Typed entry and edits through real key and mouse events on the sort grid.
#include "grid_test_support.h"

#include "grid/grid_inplace_edit.h"

#include <QKeySequence>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace grid_test;

namespace {

// A focused grid of five columns that can be edited, the current cell (2, 2).
std::unique_ptr<TSortGrid> makeEditGrid()
{
    // The Polish default locale is set before the grid is built, and each grid helper in these
    // tests sets it again. The real-number cases expect a decimal comma to be kept and a dot to be
    // refused, and they rely on this setting.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // The grid gets five columns and six rows. That makes (2, 2) and the cells the tests move to,
    // such as (3, 2), (2, 3) and (4, 2), real cells.
    auto grid = makeSortGrid(5, 6);
    // goEditing is OR-ed into the current options, so the other options keep their values.
    grid->SetOptions(grid->Options() | goEditing);
    // press and type send keys to QApplication::focusWidget(). For that to reach the grid, the
    // grid must be in the active window and hold the focus. processEvents lets the activation and
    // focus events arrive before the first key.
    QApplication::setActiveWindow(grid.get());
    grid->setFocus();
    QApplication::processEvents();
    grid->FocusCell(2, 2, true);
    return grid;
}

// Before an edit this returns the grid. Once the in-place editor is shown it returns the editor,
// so the key helpers follow the editor without any test having to fetch it.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// Keys go where the user's keys would go: to whatever has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // keyClick sends a press and a release to the widget that has the focus at the moment of the
    // call.
    QTest::keyClick(focused(), key, modifiers);
}

void type(const QString &text)
{
    // QChar::toLatin1 gives 0 for a character outside Latin-1, and such a character is sent as
    // '?'. Text like "ż" must therefore go through typeUnicode.
    for (const QChar c : text)
        QTest::keyClick(focused(), c.toLatin1() ? c.toLatin1() : '?');
}

void typeUnicode(const QString &text)
{
    for (const QChar c : text) {
        // A '\b' in the text is sent as a real Backspace key, not as a text event. This is how the
        // "emptied becomes 0" case deletes the selected start text.
        if (c == u'\b') {
            press(Qt::Key_Backspace);
            continue;
        }
        // The key code is 0 and the character travels only as the event's text, so characters
        // outside Latin-1 reach the editor. Only a KeyPress is sent, with no release.
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focused(), &event);
    }
}

// One typed-entry case. textType is written to ColumnProps(2).TextType; the case names show 0 as
// integer, 1 as real and 2 as text. start is the cell text before F2, typed is the keys sent after
// it, and kept is the text the cell must hold after Enter.
struct EntryCase
{
    const char *name;
    quint8 textType;
    const char *start;
    const char *typed;
    const char *kept;
};

class TypedEntry : public ::testing::TestWithParam<EntryCase>
{
};

} // namespace

// Worked case, "second minus and letters refused": F2 selects "7". The '-' replaces it, 'a' is
// refused, the second '-' is refused and '5' is taken, giving "-5". A lone "-" is tidied to "-0"
// on Enter, and " 12 " loses its blanks even when nothing was typed.
TEST_P(TypedEntry, shouldKeepWhatTheColumnAllowsTidied)
{
    // Given a cell of the column's type
    const EntryCase &c = GetParam();
    auto grid = makeEditGrid();
    // The text type is set on the column before F2, so the editor that F2 opens applies that
    // column's rules from the first key.
    grid->ColumnProps(2).TextType = c.textType;
    grid->SetCellsAbs(2, 2, QString::fromUtf8(c.start));

    // When F2 opens it, the keys are typed over the selected text and Enter ends the edit
    press(Qt::Key_F2);
    typeUnicode(QString::fromUtf8(c.typed));
    press(Qt::Key_Return);

    // Then the cell holds what the rules let in, tidied
    EXPECT_EQ(grid->CellsAbs(2, 2), QString::fromUtf8(c.kept)) << c.name;
    // Both flags are checked because they can differ: in the view-only test, HideEditor leaves
    // Editing true while EditorMode is false.
    EXPECT_FALSE(grid->Editing()) << c.name;
    EXPECT_FALSE(grid->EditorMode()) << c.name;
}

// Real cases: in "1,5,2" the second comma is refused, giving "1,52". In "3.5" the dot is refused,
// giving "35". The text case keeps the leading and trailing blanks and the ';' that an integer
// cell would trim or refuse.
INSTANTIATE_TEST_SUITE_P(SortGridEditing, TypedEntry,
    ::testing::Values(EntryCase { "integer: minus alone becomes -0", 0, "7", "-", "-0" },
        EntryCase { "integer: second minus and letters refused", 0, "7", "-a-5", "-5" },
        EntryCase { "integer: emptied becomes 0", 0, "7", "\b", "0" },
        EntryCase { "integer: untouched blanks trimmed", 0, " 12 ", "", "12" },
        EntryCase { "real: one decimal comma", 1, "", "1,5,2", "1,52" },
        EntryCase { "real: a dot refused", 1, "", "3.5", "35" },
        EntryCase { "text: anything, kept as typed", 2, "", " ż;x ", " ż;x " }));

// Both cells use MaxLineLength 3 with the text left unselected, so keys land after the existing
// text. In "abc" the 'd' is refused. In "ab" the 'd' fills the third place and the 'e' is refused,
// giving "abd".
TEST(SortGridEditing, shouldRefuseAFourthCharacterOnALineOfThree)
{
    auto grid = makeEditGrid();
    TColumnProperties &props = grid->ColumnProps(2);
    props.MaxLineLength = 3;
    props.SelectAllOnEdit = false;
    grid->SetCellsAbs(2, 2, QStringLiteral("abc"));
    grid->SetCellsAbs(3, 2, QStringLiteral("ab"));
    grid->ColumnProps(3).MaxLineLength = 3;
    grid->ColumnProps(3).SelectAllOnEdit = false;

    press(Qt::Key_F2);
    type(QStringLiteral("d"));
    press(Qt::Key_Return);
    // Enter has already ended the first edit, so FocusCell only moves the current cell to column 3
    // before the second F2.
    grid->FocusCell(3, 2, true);
    press(Qt::Key_F2);
    type(QStringLiteral("de"));
    press(Qt::Key_Return);

    EXPECT_EQ(grid->CellsAbs(2, 2), QStringLiteral("abc"));
    EXPECT_EQ(grid->CellsAbs(3, 2), QStringLiteral("abd"));
}

TEST(SortGridEditing, shouldOpenTheEditorWithTheTypedCharacterInPlaceOfTheText)
{
    auto grid = makeEditGrid();
    grid->SetCellsAbs(2, 2, QStringLiteral("stary"));
    std::vector<QString> events;
    // OnCellEditing is raised as the edit begins and OnCellEdited as it ends. Recording both in
    // one vector checks their order as well as their count.
    grid->OnCellEditing = [&](TSortGrid &, int col, int row, bool &) {
        events.push_back(QStringLiteral("editing %1,%2").arg(col).arg(row));
    };
    grid->OnCellEdited = [&](TSortGrid &, int col, int row) {
        events.push_back(QStringLiteral("edited %1,%2").arg(col).arg(row));
    };

    // No F2 is pressed. The first typed key opens the editor and replaces "stary" in place of the
    // old text, and the rest of the keys follow it into the editor.
    type(QStringLiteral("nowy"));
    // Both flags are read now, because the Down press below ends the edit and closes the editor.
    const bool shown = grid->EditorMode();
    const bool editing = grid->Editing();
    // Down commits "nowy" to (2, 2) and moves to (2, 3) in one key press.
    press(Qt::Key_Down);

    EXPECT_TRUE(shown);
    EXPECT_TRUE(editing);
    EXPECT_EQ(grid->CellsAbs(2, 2), QStringLiteral("nowy"));
    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(2, 3));
    EXPECT_FALSE(grid->EditorMode());
    // Exactly one begin and one end for the whole word shows that the four keys form a single
    // edit, not one edit per key.
    EXPECT_EQ(events, (std::vector<QString> { QStringLiteral("editing 2,2"), QStringLiteral("edited 2,2") }));
}

TEST(SortGridEditing, shouldPutTheOldTextBackOnEscape)
{
    auto grid = makeEditGrid();
    grid->SetCellsAbs(2, 2, QStringLiteral("stary"));

    press(Qt::Key_F2);
    type(QStringLiteral("xyz"));
    // The cell already holds the editor's text while typing goes on. Escape therefore has to put
    // back the text that was there when the edit began.
    const QString whileTyping = grid->CellsAbs(2, 2);
    press(Qt::Key_Escape);

    EXPECT_EQ(whileTyping, QStringLiteral("xyz")) << "the cell follows the editor";
    EXPECT_EQ(grid->CellsAbs(2, 2), QStringLiteral("stary"));
    EXPECT_FALSE(grid->EditorMode());
    // After Escape the focus returns to the grid, not to the hidden editor, so later keys reach
    // the grid again.
    EXPECT_TRUE(grid->hasFocus());
}

struct OpenCase
{
    const char *name;
    // Each way a test tries to start an edit on the current cell, (2, 2).
    enum class How
    {
        F2,
        Enter,
        Click,
        Typing
    } how;
};

class ReadOnlyCell : public ::testing::TestWithParam<OpenCase>
{
};

namespace {

void open(TSortGrid &grid, OpenCase::How how)
{
    switch (how) {
    case OpenCase::How::F2:
        press(Qt::Key_F2);
        break;
    case OpenCase::How::Enter:
        press(Qt::Key_Return);
        break;
    // The click goes to the viewport at the centre of the current cell's rectangle. As
    // shouldOpenTheEditorByAClickOnTheCurrentCell shows, a click on the cell that is already
    // current is what opens an edit.
    case OpenCase::How::Click: {
        const QPoint pos = grid.CellRect(grid.Col(), grid.Row()).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        break;
    }
    case OpenCase::How::Typing:
        // A single 'x' stands for typing a first character over the cell.
        type(QStringLiteral("x"));
        break;
    }
}

} // namespace

TEST_P(ReadOnlyCell, shouldOpenNoEdit)
{
    const OpenCase &c = GetParam();
    auto grid = makeEditGrid();
    grid->SetCellsAbs(2, 2, QStringLiteral("stały"));
    // ReadOnly is set for every row of column 2 only; other columns stay editable. None of the
    // four ways may open the editor or change "stały".
    grid->OnTextType = [](TSortGrid &, int col, int, TTextOptions &options) { options.ReadOnly = col == 2; };

    open(*grid, c.how);

    EXPECT_FALSE(grid->Editing()) << c.name;
    EXPECT_FALSE(grid->EditorMode()) << c.name;
    EXPECT_EQ(grid->CellsAbs(2, 2), QStringLiteral("stały")) << c.name;
}

INSTANTIATE_TEST_SUITE_P(SortGridEditing, ReadOnlyCell,
    ::testing::Values(OpenCase { "F2", OpenCase::How::F2 }, OpenCase { "Enter", OpenCase::How::Enter },
        OpenCase { "click on the current cell", OpenCase::How::Click },
        OpenCase { "typing", OpenCase::How::Typing }));

class RefusedEdit : public ::testing::TestWithParam<OpenCase>
{
};

TEST_P(RefusedEdit, shouldKeepEditingOffAndDropTheKey)
{
    const OpenCase &c = GetParam();
    auto grid = makeEditGrid();
    grid->SetCellsAbs(2, 2, QStringLiteral("bez zmian"));
    int asked = 0;
    // stopIt set to true refuses the edit. asked == 1 checks that each way of opening asks the
    // handler exactly once, even when refused. The unchanged text shows the typed 'x' is dropped,
    // not written into the cell.
    grid->OnCellEditing = [&](TSortGrid &, int, int, bool &stopIt) {
        ++asked;
        stopIt = true;
    };

    open(*grid, c.how);

    EXPECT_EQ(asked, 1) << c.name;
    EXPECT_FALSE(grid->Editing()) << c.name;
    EXPECT_FALSE(grid->EditorMode()) << c.name;
    EXPECT_EQ(grid->CellsAbs(2, 2), QStringLiteral("bez zmian")) << c.name;
}

INSTANTIATE_TEST_SUITE_P(SortGridEditing, RefusedEdit,
    ::testing::Values(OpenCase { "F2", OpenCase::How::F2 }, OpenCase { "Enter", OpenCase::How::Enter },
        OpenCase { "click on the current cell", OpenCase::How::Click },
        OpenCase { "typing", OpenCase::How::Typing }));

TEST(SortGridEditing, shouldOpenAViewOnlyCellReadOnlyAndMoveOnWithTheArrows)
{
    auto grid = makeEditGrid();
    grid->SetCellsAbs(2, 2, QStringLiteral("tylko do wglądu"));
    grid->ColumnProps(2).ViewOnly = true;

    press(Qt::Key_F2);
    // qobject_cast gives nullptr if the in-place editor is not a QPlainTextEdit, and the ASSERT
    // stops the test before it is used.
    auto *editor = qobject_cast<QPlainTextEdit *>(grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    // Both values are read before typing, to show that a ViewOnly cell still opens a shown editor,
    // but one set read-only.
    const bool shown = grid->EditorMode();
    const bool readOnly = editor->isReadOnly();
    type(QStringLiteral("abc"));
    press(Qt::Key_Delete);
    // In a ViewOnly cell Right does not move a caret. It moves the current cell to (3, 2), and
    // Left then brings it back to (2, 2).
    press(Qt::Key_Right);

    EXPECT_TRUE(shown);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(grid->CellsAbs(2, 2), QStringLiteral("tylko do wglądu"));
    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(3, 2)) << "Right moved to the next cell";
    press(Qt::Key_Left);
    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(2, 2));
}

// A cell to look at leaves every key alone: Enter and Tab neither end the edit nor close
// or open the editor there, with the editor shown or not.
TEST(SortGridEditing, shouldLeaveEveryKeyOfAViewOnlyCellAlone)
{
    auto grid = makeEditGrid();
    grid->SetCellsAbs(2, 2, QStringLiteral("tylko do wglądu"));
    grid->ColumnProps(2).ViewOnly = true;

    press(Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_TRUE(grid->Editing());
    // SCOPED_TRACE tags any failure inside the loop with the key's name, so a failing Enter can be
    // told from a failing Tab.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab }) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        press(key);
        EXPECT_TRUE(grid->EditorMode());
        EXPECT_TRUE(grid->Editing());
    }
    EXPECT_EQ(grid->CellsAbs(2, 2), QStringLiteral("tylko do wglądu")) << "no line was added";

    // HideEditor closes the editor while Editing stays true. setFocus gives the focus back to the
    // grid, so the next Return reaches the grid and not the hidden editor.
    grid->HideEditor();
    grid->setFocus();
    press(Qt::Key_Return);
    EXPECT_FALSE(grid->EditorMode()) << "Enter does not show the editor";
    EXPECT_TRUE(grid->Editing()) << "nor end the edit";
    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(2, 2));
}

// Ctrl+Enter is Enter in a cell of several lines; in a cell of one line it is nothing,
// neither a line break nor the end of the edit.
TEST(SortGridEditing, shouldTakeCtrlEnterForEnterOnlyInACellOfSeveralLines)
{
    auto grid = makeEditGrid();
    grid->SetCellsAbs(2, 2, QStringLiteral("ab"));
    press(Qt::Key_F2);
    // Column 2 allows one line, so Ctrl+Enter neither breaks the line nor ends the edit, and the
    // plain Return after it does end it.
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_TRUE(grid->Editing());
    EXPECT_EQ(grid->CellsAbs(2, 2), QStringLiteral("ab"));
    press(Qt::Key_Return);
    EXPECT_FALSE(grid->Editing());

    // With MaxLines 0 on column 3, Return in the test below adds a line break instead of ending
    // the edit. The row is also made 40 high, as in the two-line test below.
    grid->ColumnProps(3).MaxLines = 0;
    grid->SetRowHeights(2, 40);
    grid->FocusCell(3, 2, true);
    press(Qt::Key_F2);
    type(QStringLiteral("x"));
    press(Qt::Key_Return);
    ASSERT_TRUE(grid->EditorMode()) << "Enter is a new line here";
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_FALSE(grid->Editing());
    // "x" followed by the Return's line break is stored with "\r\n" as the break. Ctrl+Enter then
    // ends the edit without adding a second break.
    EXPECT_EQ(grid->CellsAbs(3, 2), QStringLiteral("x\r\n"));
}

// OnGetEditMask gives a cell's editor its mask: the literals stand in place, the keys fill
// the places one by one, a letter is refused where a digit goes, Backspace blanks a place
// again; the cell keeps the literals or not as the mask says. Cells without a mask are
// edited as ever.
TEST(SortGridEditing, shouldEditThroughTheMaskOnGetEditMaskGives)
{
    auto grid = makeEditGrid();
    std::vector<QPoint> asked;
    // The handler records every cell it is asked about. It gives column 2 a mask whose literals
    // the cell keeps, column 3 one whose literals the cell drops, and leaves column 4 without a
    // mask.
    grid->OnGetEditMask = [&asked](TMyDrawGrid &, int col, int row, QString &mask) {
        asked.emplace_back(col, row);
        if (col == 2)
            mask = QStringLiteral("!99/99/0000;1;_");
        else if (col == 3)
            mask = QStringLiteral(">LL-000;0;*");
    };

    press(Qt::Key_F2);
    auto *editor = qobject_cast<QPlainTextEdit *>(grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    // Before any key, the editor shows a blank mark for each place to fill, and the test expects
    // dots between the groups.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("__.__.____"));
    // Trace: "25" fills the day. The 'a' is refused where a digit goes, and the literal is stepped
    // over. "03" fills the month, 'x' is refused, and "2024" fills the year, giving "25.03.2024".
    type(QStringLiteral("25a03x2024"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("25.03.2024"));
    EXPECT_EQ(grid->CellsAbs(2, 2), QStringLiteral("25.03.2024"));
    press(Qt::Key_Backspace);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("25.03.202_"));
    // Backspace blanks the last place again. The editor shows the blank mark, while the cell
    // stores a space in that place.
    EXPECT_EQ(grid->CellsAbs(2, 2), QStringLiteral("25.03.202 "));
    press(Qt::Key_Return);
    EXPECT_FALSE(grid->EditorMode());
    // std::find is used, not an exact list, so the test does not depend on how often or for which
    // other cells the handler is asked.
    EXPECT_NE(std::find(asked.begin(), asked.end(), QPoint(2, 2)), asked.end());

    grid->FocusCell(3, 2, true);
    press(Qt::Key_F2);
    // The editor pointer taken at the first F2 still shows column 3's text. The same in-place
    // editor object is used again for the next cell.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("**-***"));
    type(QStringLiteral("ab1-23"));
    // "ab" comes out as "AB". The typed '-' lands on the literal's place, and "123" fills the
    // digits.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("AB-123"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->CellsAbs(3, 2), QStringLiteral("AB123")) << "the literals are not kept";
    press(Qt::Key_F2);
    // The cell stores "AB123", yet reopening puts the literal back in the editor. Escape then
    // closes the editor without changing the cell.
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("AB-123")) << "and come back in the editor";
    press(Qt::Key_Escape);

    grid->FocusCell(4, 2, true);
    press(Qt::Key_F2);
    // Column 4 gets no mask, so "a-b" is edited and kept as plain text.
    type(QStringLiteral("a-b"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->CellsAbs(4, 2), QStringLiteral("a-b"));
}

struct EndCase
{
    const char *name;
    enum class How
    {
        Enter,
        Tab,
        CellChange,
        FocusLoss,
        StopEditing,
        GotoCell
    } how;
    // The expected current cell after the edit has ended.
    QPoint after;
};

class EndOfEdit : public ::testing::TestWithParam<EndCase>
{
};

TEST_P(EndOfEdit, shouldRaiseOnCellEditedOnceForTheEditedCell)
{
    // Given a grid in a window with another control, and an edit typed into
    const EndCase &c = GetParam();
    // A window holding a second focusable widget lets the focus actually leave the grid in the
    // FocusLoss case.
    QWidget window;
    auto grid = makeEditGrid();
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.setGeometry(0, 310, 100, 20);
    // The grid is moved under the window so the click, the focus change and the key events happen
    // in one active window.
    grid->setParent(&window);
    window.resize(400, 340);
    window.show();
    grid->show();
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    QApplication::processEvents();
    std::vector<QPoint> edited;
    // The handler also checks that Editing is already false when OnCellEdited is raised.
    grid->OnCellEdited = [&](TSortGrid &sender, int col, int row) {
        edited.emplace_back(col, row);
        EXPECT_FALSE(sender.Editing());
    };
    press(Qt::Key_F2);
    type(QStringLiteral("abc"));
    ASSERT_TRUE(grid->Editing());

    switch (c.how) {
    case EndCase::How::Enter:
        press(Qt::Key_Return);
        break;
    case EndCase::How::Tab:
        press(Qt::Key_Tab);
        break;
    case EndCase::How::CellChange:
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(1, 4).center());
        break;
    case EndCase::How::FocusLoss:
        // Giving the focus to the other widget is enough to end the edit. The current cell stays
        // (2, 2).
        other.setFocus(Qt::MouseFocusReason);
        break;
    case EndCase::How::StopEditing:
        grid->StopEditing();
        break;
    case EndCase::How::GotoCell:
        // GotoCell both ends the edit and moves to (3, 4). The commit still reports (2, 2), not
        // the new cell.
        grid->GotoCell(3, 4);
        break;
    }

    // Exactly one OnCellEdited for (2, 2), whichever way the edit ended. Even when the current
    // cell moves, the report names the cell that was edited.
    EXPECT_EQ(edited, std::vector<QPoint> { QPoint(2, 2) }) << c.name;
    EXPECT_FALSE(grid->Editing()) << c.name;
    EXPECT_FALSE(grid->EditorMode()) << c.name;
    EXPECT_EQ(grid->CellsAbs(2, 2), QStringLiteral("abc")) << c.name;
    EXPECT_EQ(QPoint(grid->Col(), grid->Row()), c.after) << c.name;
    // Detaching the grid leaves its unique_ptr as its only owner when the locals are destroyed.
    grid->setParent(nullptr);
}

// Unlike Down in the typed-character test, Enter and Tab end the edit without moving the current
// cell.
INSTANTIATE_TEST_SUITE_P(SortGridEditing, EndOfEdit,
    ::testing::Values(EndCase { "Enter", EndCase::How::Enter, { 2, 2 } },
        EndCase { "Tab", EndCase::How::Tab, { 2, 2 } },
        EndCase { "a click on another cell", EndCase::How::CellChange, { 1, 4 } },
        EndCase { "the focus leaving", EndCase::How::FocusLoss, { 2, 2 } },
        EndCase { "StopEditing", EndCase::How::StopEditing, { 2, 2 } },
        EndCase { "GotoCell", EndCase::How::GotoCell, { 3, 4 } }));

TEST(SortGridEditing, shouldBreakLinesInAMultiLineCellAndEndWithCtrlEnter)
{
    auto grid = makeEditGrid();
    // With MaxLines 2, "ab", Return, "cd" fills both lines. The second Return would start a third
    // line, so it ends the edit instead.
    grid->ColumnProps(2).MaxLines = 2;
    grid->SetRowHeights(2, 40);

    press(Qt::Key_F2);
    type(QStringLiteral("ab"));
    press(Qt::Key_Return);
    type(QStringLiteral("cd"));
    const bool stillOpen = grid->EditorMode();
    press(Qt::Key_Return); // the third line is not allowed: Enter ends the edit
    const QString afterEnter = grid->CellsAbs(2, 2);
    const bool openAfterEnter = grid->EditorMode();
    // F2 reopens the cell on its two lines, and Ctrl+Enter ends this multi-line edit without
    // adding a line.
    press(Qt::Key_F2);
    press(Qt::Key_Return, Qt::ControlModifier);

    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(afterEnter, QStringLiteral("ab\r\ncd"));
    EXPECT_FALSE(openAfterEnter);
    EXPECT_FALSE(grid->EditorMode()) << "Ctrl+Enter ends the edit";
}

TEST(SortGridEditing, shouldOpenTheEditorByAClickOnTheCurrentCell)
{
    auto grid = makeEditGrid();
    grid->SetCellsAbs(2, 3, QStringLiteral("kliknięta"));
    const QPoint pos = grid->CellRect(2, 3).center();

    // The current cell starts at (2, 2), so the first click only makes (2, 3) current. The second
    // click lands on the now-current cell and opens the editor with its text.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    const bool openAfterFirst = grid->EditorMode();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, pos);

    EXPECT_FALSE(openAfterFirst) << "the first click only moves there";
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_TRUE(grid->Editing());
    EXPECT_EQ(grid->InplaceEditor()->Text(), QStringLiteral("kliknięta"));
}

TEST(SortGridEditing, shouldLookLikeTheCellAndLeaveItsBarsInSight)
{
    auto grid = makeEditGrid();
    grid->SetColWidthsAbs(2, 120);
    const QColor yellow(255, 255, 0);
    // The format handler gives cell (2, 2) a yellow brush, a bold font and two bars 5 px wide. The
    // editor is expected to take the brush as its Base colour and the font's boldness.
    grid->OnGetCellFormat = [&](TSortGrid &, int col, int row, TGridDrawState, int, TFormatOptions &format) {
        if (col == 2 && row == 2) {
            format.Brush->setColor(yellow);
            format.Font->setBold(true);
            format.BarCount = 2;
            format.BarWidth = 5;
            format.BarColors = { Qt::white, Qt::red, Qt::blue };
        }
    };
    grid->ColumnProps(2).Alignment = taRightJustify;

    press(Qt::Key_F2);

    auto *editor = qobject_cast<TMojEdytor *>(grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    const QRect cell = grid->CellRect(2, 2);
    // Two bars of 5 px are 10 px, so the editor is expected to start 10 px right of the cell's
    // left edge and cover the rest of the cell.
    EXPECT_EQ(editor->geometry(), cell.adjusted(10, 0, 0, 0));
    EXPECT_EQ(editor->palette().color(QPalette::Base), yellow);
    EXPECT_TRUE(editor->font().bold());
    EXPECT_EQ(editor->Alignment(), taRightJustify);
    const QImage image = grab(*grid);
    // Grabbing the grid with the editor shown, the test expects blue 2 px in from the cell's left
    // edge, so the bars stay drawn beside the editor.
    EXPECT_EQ(image.pixelColor(cell.left() + 2, cell.center().y()), QColor(Qt::blue)) << "bars stay in sight";
}
