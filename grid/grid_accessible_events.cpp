/*
 * Turns changes in a grid into Qt accessibility events on the grid's accessible table. Each entry
 * point first calls tableOf, which is null when no assistive tool is active or the grid's
 * interface is not a GridAccessible, and returns at once in that case. Grid rows are shifted down
 * by FixedRows, so event rows count scrolled rows only. CurrentCellMoved also reports a selection
 * change, and a row count change is sent as an inserted or removed range.
 */
#include "grid/grid_accessible_events.h"

#include "grid/grid_accessible.h"
#include "grid/my_custom_grid.h"

#include <QAccessible>
#include <QApplication>

namespace GridAccessibleEvents {

namespace {

// The grid's table, only while an assistive tool listens (asking for the interface makes
// it, which costs nothing worth saving later but should not happen for nobody).
GridAccessible *tableOf(TMyCustomGrid &grid)
{
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<GridAccessible *>(QAccessible::queryAccessibleInterface(&grid));
}

void sendModelChange(
    GridAccessible &table, QAccessibleTableModelChangeEvent::ModelChangeType type, int firstRow, int lastRow)
{
    QAccessibleTableModelChangeEvent event(&table, type);
    event.setFirstRow(firstRow);
    event.setLastRow(lastRow);
    event.setFirstColumn(0);
    // The event covers every column, so the last column is columnCount() - 1.
    event.setLastColumn(table.columnCount() - 1);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void CurrentCellMoved(TMyCustomGrid &grid)
{
    GridAccessible *table = tableOf(grid);
    if (!table)
        return;
    // Table rows leave out the fixed rows: with one fixed row, grid row 3 is table row 2. A
    // negative child index means there is no such cell.
    const int child = table->childIndex(grid.Col(), grid.Row() - grid.FixedRows());
    // Focus is announced only while the grid or one of its children holds the keyboard focus.
    if (child >= 0 && (grid.hasFocus() || grid.isAncestorOf(QApplication::focusWidget()))) {
        QAccessibleEvent focus(table, QAccessible::Focus);
        focus.setChild(child);
        QAccessible::updateAccessibility(&focus);
    }
    SelectionChanged(grid);
}

void SelectionChanged(TMyCustomGrid &grid)
{
    if (GridAccessible *table = tableOf(grid)) {
        QAccessibleEvent event(table, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&event);
    }
}

void SizeChanged(TMyCustomGrid &grid, int oldColCount, int oldRowCount)
{
    GridAccessible *table = tableOf(grid);
    if (!table)
        return;
    const int fixed = grid.FixedRows();
    // Clamped at zero so that a grid with no more rows than fixed ones has no table rows. Example:
    // 10 rows and 1 fixed row give oldRows 9; a new rowCount of 12 sends RowsInserted for rows 9
    // to 11.
    const int oldRows = std::max(0, oldRowCount - fixed);
    const int rows = table->rowCount();
    // A change in column count resets the whole model (rows -1), since no row range describes it.
    if (oldColCount != grid.ColCount())
        sendModelChange(*table, QAccessibleTableModelChangeEvent::ModelReset, -1, -1);
    else if (rows > oldRows)
        sendModelChange(*table, QAccessibleTableModelChangeEvent::RowsInserted, oldRows, rows - 1);
    else if (rows < oldRows)
        sendModelChange(*table, QAccessibleTableModelChangeEvent::RowsRemoved, rows, oldRows - 1);
}

void CellChanged(TMyCustomGrid &grid, int col, int row)
{
    GridAccessible *table = tableOf(grid);
    if (!table)
        return;
    // Fixed rows map to -1, the header row, so a change in a header cell is reported on the column
    // header.
    const int tableRow = row < grid.FixedRows() ? -1 : row - grid.FixedRows();
    const int child = table->childIndex(col, tableRow);
    if (child < 0)
        return;
    QAccessibleEvent event(table, QAccessible::NameChanged);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void ContentsChanged(TMyCustomGrid &grid)
{
    if (GridAccessible *table = tableOf(grid))
        sendModelChange(*table, QAccessibleTableModelChangeEvent::DataChanged, 0, table->rowCount() - 1);
}

} // namespace GridAccessibleEvents
