/*
 * Answers accessibility queries for one cell from the live grid state on every call. It holds only
 * the grid, through a QPointer, the column and the table row (the grid row minus FixedRows, or -1
 * for the header). Validity is checked again on each query because the grid may shrink or be
 * destroyed, and text, rect and state come back empty or invalid in that case. A row for which
 * IsRowSpanned holds is shown as one cell that starts at the first scrolled column and covers the
 * rest of that row. The table interface is looked up from the grid each time.
 */
#include "grid/grid_cell_accessible.h"

#include "grid/grid_accessible.h"
#include "grid/sort_grid.h"

GridCellAccessible::GridCellAccessible(TSortGrid *grid, int column, int row)
    : m_grid(grid)
    , m_column(column)
    , m_row(row)
{ }

GridAccessible *GridCellAccessible::tableInterface() const
{
    return m_grid ? dynamic_cast<GridAccessible *>(QAccessible::queryAccessibleInterface(m_grid.data()))
                  : nullptr;
}

int GridCellAccessible::gridRow() const
{
    // Example: with FixedRows 1, table row 4 is grid row 5.
    return m_row + m_grid->FixedRows();
}

bool GridCellAccessible::isValid() const
{
    if (!m_grid || m_column >= m_grid->ColCount())
        return false;
    // A header exists only when the grid has fixed rows, and a body cell needs its grid row below
    // RowCount.
    return isHeader() ? m_grid->FixedRows() > 0 : gridRow() < m_grid->RowCount();
}

QObject *GridCellAccessible::object() const
{
    return nullptr;
}

QAccessibleInterface *GridCellAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface *GridCellAccessible::parent() const
{
    return tableInterface();
}

QAccessibleInterface *GridCellAccessible::child(int) const
{
    return nullptr;
}

int GridCellAccessible::childCount() const
{
    return 0;
}

int GridCellAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

bool GridCellAccessible::isSpanStart() const
{
    // Example: with FixedCols 1, column 1 of a spanned row starts the span and columns 2 onwards
    // are covered by it.
    return !isHeader() && m_column == m_grid->FixedCols() && m_grid->IsRowSpanned(gridRow());
}

bool GridCellAccessible::isCoveredBySpan() const
{
    return !isHeader() && m_column > m_grid->FixedCols() && m_grid->IsRowSpanned(gridRow());
}

QString GridCellAccessible::text(QAccessible::Text t) const
{
    // Only Name and Value carry text, and an invalid cell has none.
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
        return {};
    if (isHeader()) {
        if (const GridAccessible *table = tableInterface())
            return table->columnDescription(m_column);
        return {};
    }
    // A spanned row reads once, from its first scrolled cell.
    if (isCoveredBySpan())
        return {};
    return m_grid->ShownText(m_column, gridRow());
}

void GridCellAccessible::setText(QAccessible::Text, const QString &) { }

QRect GridCellAccessible::rect() const
{
    if (!isValid())
        return {};
    QRect cell;
    if (isHeader()) {
        // A header's rectangle joins the cells of that column in every fixed row.
        for (int r = 0; r < m_grid->FixedRows(); ++r)
            cell |= m_grid->CellRect(m_column, r);
    } else if (isSpanStart()) {
        // A span start reaches from its column to the last column.
        for (int c = m_column; c < m_grid->ColCount(); ++c)
            cell |= m_grid->CellRect(c, gridRow());
    } else {
        cell = m_grid->CellRect(m_column, gridRow());
    }
    // An empty union gives an empty rectangle, so no global position is reported for a cell that
    // is not shown.
    if (cell.isEmpty())
        return {};
    // The cell rectangles are taken in viewport coordinates, so the viewport maps the top left
    // corner to the screen.
    return QRect(m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::Role GridCellAccessible::role() const
{
    return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State GridCellAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    // A cell without an on-screen rectangle is both invisible and offscreen.
    const bool shown = !rect().isEmpty();
    s.invisible = !shown;
    s.offscreen = !shown;
    if (isHeader())
        return s;
    s.selectable = true;
    s.focusable = true;
    s.selected = isSelected();
    s.focused = m_grid->hasFocus() && m_column == m_grid->Col() && gridRow() == m_grid->Row();
    // Read-only unless the grid options include goEditing.
    s.readOnly = !(m_grid->Options() & goEditing);
    s.multiLine = text(QAccessible::Name).contains(QLatin1Char('\n'));
    return s;
}

void *GridCellAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    return nullptr;
}

bool GridCellAccessible::isSelected() const
{
    if (!isValid() || isHeader())
        return false;
    return m_grid->Selection().contains(m_column, gridRow());
}

QList<QAccessibleInterface *> GridCellAccessible::columnHeaderCells() const
{
    QList<QAccessibleInterface *> headers;
    const GridAccessible *table = tableInterface();
    // The column header is child childIndex(column, -1), and there is none when the table has no
    // header.
    if (!table || isHeader() || table->headerCount() == 0)
        return headers;
    if (QAccessibleInterface *header = table->child(table->childIndex(m_column, -1)))
        headers.append(header);
    return headers;
}

QList<QAccessibleInterface *> GridCellAccessible::rowHeaderCells() const
{
    QList<QAccessibleInterface *> headers;
    GridAccessible *table = tableInterface();
    // Cells in fixed columns get no row headers. Other cells get the cells of the fixed columns in
    // the same table row.
    if (!table || isHeader() || m_column < m_grid->FixedCols())
        return headers;
    for (int c = 0; c < m_grid->FixedCols(); ++c)
        headers.append(table->cellAt(m_row, c));
    return headers;
}

int GridCellAccessible::columnExtent() const
{
    // Example: ColCount 6 and FixedCols 1 give a span start an extent of 5, and every other cell
    // an extent of 1.
    return isValid() && isSpanStart() ? m_grid->ColCount() - m_column : 1;
}

QAccessibleInterface *GridCellAccessible::table() const
{
    return tableInterface();
}
