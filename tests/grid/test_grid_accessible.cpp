// The grid's accessible table as a screen reader asks for it: shape, headers, the whole
// text of cut cells, the current cell, the selection and the events of changes.
#include "grid_test_support.h"

#include <QAccessible>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace grid_test;

// Title row 0 is not a table row, so six grid rows give five table rows. The fixed column 0 is
// counted among the four columns. Table row r is grid row r + 1.
TEST(GridAccessible, shouldBeATableOfTheScrolledRowsAndTheVisibleColumns)
{
    auto grid = makeTitledGrid(4, 6);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.get());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Table);
    QAccessibleTableInterface *table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->columnCount(), 4);
    // A header per column, then the cells.
    EXPECT_EQ(iface->childCount(), 4 + 5 * 4);

    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            QAccessibleInterface *cell = table->cellAt(r, c);
            ASSERT_NE(cell, nullptr) << r << "," << c;
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(nameOf(cell), QStringLiteral("r%1c%2").arg(r + 1).arg(c));
            EXPECT_EQ(cell->parent(), iface);
            const int index = iface->indexOfChild(cell);
            EXPECT_EQ(index, 4 + r * 4 + c);
            EXPECT_EQ(iface->child(index), cell);
            QAccessibleTableCellInterface *cellInfo = cell->tableCellInterface();
            ASSERT_NE(cellInfo, nullptr);
            EXPECT_EQ(cellInfo->rowIndex(), r);
            EXPECT_EQ(cellInfo->columnIndex(), c);
            EXPECT_EQ(cellInfo->table(), iface);
        }
    }
    EXPECT_EQ(table->cellAt(5, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, 4), nullptr);
    EXPECT_EQ(table->cellAt(-1, 0), nullptr);
}

// The headers are children 0..2, carrying the row-0 titles. Each cell points back to the header of
// its own column.
TEST(GridAccessible, shouldGiveEveryCellTheTitleOfItsColumnAsHeader)
{
    auto grid = makeTitledGrid(3, 4);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.get());
    QAccessibleTableInterface *table = iface->tableInterface();
    for (int c = 0; c < 3; ++c) {
        QAccessibleInterface *header = iface->child(c);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(nameOf(header), QStringLiteral("Kol %1").arg(c));
        EXPECT_EQ(table->columnDescription(c), QStringLiteral("Kol %1").arg(c));
        const QList<QAccessibleInterface *> headers
            = table->cellAt(2, c)->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers[0], header);
    }
    // The fixed first column heads its row.
    const QList<QAccessibleInterface *> rowHeaders
        = table->cellAt(2, 1)->tableCellInterface()->rowHeaderCells();
    ASSERT_EQ(rowHeaders.size(), 1);
    EXPECT_EQ(nameOf(rowHeaders[0]), QStringLiteral("r3c0"));
    EXPECT_EQ(table->rowDescription(2), QStringLiteral("r3c0"));
}

// Hiding column 1 leaves three table columns, so child 1 is column 2's header. Table (1,2) is
// logical column 3 in grid row 2, whose text comes from the event and not from storage.
TEST(GridAccessible, shouldFollowHiddenAndMovedColumnsAndContentEvents)
{
    auto grid = makeTitledGrid(4, 3);
    grid->ColumnProps(3).ContentByEvents = true;
    grid->OnGetCellContent = [](const TVisGrid &, int colAbs, int row, QString &content, bool &handled) {
        if (colAbs == 3 && row > 0) {
            content = QStringLiteral("z modelu %1").arg(row);
            handled = true;
        }
    };
    grid->SetColVisible(1, false);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.get());
    QAccessibleTableInterface *table = iface->tableInterface();
    ASSERT_EQ(table->columnCount(), 3);
    EXPECT_EQ(nameOf(iface->child(1)), QStringLiteral("Kol 2"));
    EXPECT_EQ(nameOf(table->cellAt(0, 1)), QStringLiteral("r1c2"));
    EXPECT_EQ(nameOf(table->cellAt(1, 2)), QStringLiteral("z modelu 2"));
}

// Both texts are wider than a 50-pixel column: one right-justified and one left-aligned. The
// accessible name still gives each one whole.
TEST(GridAccessible, shouldReadTheWholeTextOfACellDrawnCut)
{
    auto grid = makeTitledGrid(3, 4);
    grid->ColumnProps(1).Alignment = taRightJustify;
    const QString longText = QStringLiteral("Cement portlandzki CEM I 42,5R w workach");
    const QString longNumber = QStringLiteral("1234567890123,45");
    grid->SetCellsAbs(1, 1, longNumber);
    grid->SetCellsAbs(2, 1, longText);
    ASSERT_TRUE(grid->IsCellTextCut(1, 1));
    ASSERT_TRUE(grid->IsCellTextCut(2, 1));
    QAccessibleTableInterface *table = tableOf(*grid);
    EXPECT_EQ(nameOf(table->cellAt(0, 1)), longNumber);
    EXPECT_EQ(nameOf(table->cellAt(0, 2)), longText);
}

// A "\r\n" break is read as "\n", and the cell is marked multi-line. Grid row 2 (table row 1)
// spans columns 1..3: the first of them carries the text with extent 3, and the two it covers read
// empty.
TEST(GridAccessible, shouldReadLinesApartAndASpannedRowOnce)
{
    auto grid = makeTitledGrid(4, 4);
    grid->SetCellsAbs(1, 1, QStringLiteral("pierwsza\r\ndruga"));
    grid->SetCellsAbs(1, 2, QStringLiteral("Grupa: stal"));
    grid->OnGetCellType = [](const TSortGrid &, int, int row, int &type) {
        if (row == 2)
            type = ctSpanRow;
    };
    QAccessibleTableInterface *table = tableOf(*grid);
    EXPECT_EQ(nameOf(table->cellAt(0, 1)), QStringLiteral("pierwsza\ndruga"));
    EXPECT_TRUE(table->cellAt(0, 1)->state().multiLine);

    QAccessibleInterface *span = table->cellAt(1, 1);
    EXPECT_EQ(nameOf(span), QStringLiteral("Grupa: stal"));
    EXPECT_EQ(span->tableCellInterface()->columnExtent(), 3);
    EXPECT_EQ(nameOf(table->cellAt(1, 2)), QString());
    EXPECT_EQ(nameOf(table->cellAt(1, 3)), QString());
    // The fixed column is not part of the span.
    EXPECT_EQ(nameOf(table->cellAt(1, 0)), QStringLiteral("r2c0"));
}

// Cell rectangles are in global screen coordinates, mapped from the viewport. childAt finds both a
// cell and a header.
TEST(GridAccessible, shouldPlaceCellsOnTheScreenWhereTheyAreDrawn)
{
    auto grid = makeTitledGrid(3, 40);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.get());
    QAccessibleTableInterface *table = iface->tableInterface();
    QAccessibleInterface *cell = table->cellAt(1, 2);
    const QRect drawn = grid->CellRect(2, 2);
    EXPECT_EQ(cell->rect(), QRect(grid->viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
    EXPECT_FALSE(cell->state().invisible);
    const QPoint middle = cell->rect().center();
    EXPECT_EQ(iface->childAt(middle.x(), middle.y()), cell);
    const QPoint title = iface->child(2)->rect().center();
    EXPECT_EQ(iface->childAt(title.x(), title.y()), iface->child(2));

    // A row scrolled out of view is there, but off the screen.
    QAccessibleInterface *far = table->cellAt(35, 1);
    EXPECT_EQ(nameOf(far), QStringLiteral("r36c1"));
    EXPECT_TRUE(far->state().offscreen);
    EXPECT_TRUE(far->rect().isEmpty());
}

// Grid cell (2,3) is table cell (2,2), which is the focus child only while the grid holds focus.
TEST(GridAccessible, shouldShowTheCurrentCellAsFocusAndTheSelection)
{
    auto grid = makeTitledGrid(4, 6);
    grid->SetOptions(grid->Options() | goRangeSelect);
    grid->activateWindow();
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());
    grid->FocusCell(2, 3, true);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid.get());
    QAccessibleTableInterface *table = iface->tableInterface();
    QAccessibleInterface *focus = iface->focusChild();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus, table->cellAt(2, 2));
    EXPECT_TRUE(focus->state().focused);
    EXPECT_FALSE(table->cellAt(2, 1)->state().focused);

    // The selection is columns 1..2, rows 2..4, which is six cells, running from table (1,1) to
    // (3,2). It covers no whole row, so selectedRows is empty.
    grid->SetSelection({ 1, 2, 2, 4 });
    EXPECT_EQ(table->selectedCellCount(), 6);
    const QList<QAccessibleInterface *> selected = table->selectedCells();
    ASSERT_EQ(selected.size(), 6);
    EXPECT_EQ(selected.front(), table->cellAt(1, 1));
    EXPECT_EQ(selected.back(), table->cellAt(3, 2));
    EXPECT_TRUE(table->cellAt(2, 1)->state().selected);
    EXPECT_TRUE(table->cellAt(2, 1)->tableCellInterface()->isSelected());
    EXPECT_FALSE(table->cellAt(2, 3)->state().selected);
    EXPECT_TRUE(table->selectedRows().isEmpty());

    // Whole rows with goRowSelect.
    grid->SetOptions(grid->Options() | goRowSelect);
    // With goRowSelect, grid rows 2..3 come out as table rows 1 and 2.
    grid->SetSelection({ 1, 2, 3, 3 });
    EXPECT_EQ(table->selectedRows(), QList<int>({ 1, 2 }));
    EXPECT_TRUE(table->isRowSelected(2));
    EXPECT_FALSE(table->isRowSelected(3));

    grid->clearFocus();
    EXPECT_EQ(iface->focusChild(), nullptr);
}
