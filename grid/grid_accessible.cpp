/*
 * Presents a TSortGrid to assistive tools as a table. A factory makes a GridAccessible for each
 * grid, and it maps table rows to grid rows by leaving out the title rows. Cell children are made
 * on demand as GridCellAccessible, registered with QAccessible, which owns them, and cached in
 * m_cells by a key that depends on the column count. forgetCells deletes them when the shape or
 * column count changes, or when the table itself goes. Selection queries read the grid's current
 * selection rectangle, and every request to change it is refused.
 */
#include "grid/grid_accessible.h"

#include "grid/grid_cell_accessible.h"
#include "grid/sort_grid.h"

#include <QApplication>

namespace {

QAccessibleInterface *gridFactory(const QString &, QObject *object)
{
    // Any other object gets null, leaving it to other factories or the default handling.
    if (auto *grid = qobject_cast<TSortGrid *>(object))
        return new GridAccessible(grid);
    return nullptr;
}

} // namespace

GridAccessible::GridAccessible(TSortGrid *grid)
    : QAccessibleWidget(grid, QAccessible::Table)
{ }

GridAccessible::~GridAccessible()
{
    forgetCells();
}

void GridAccessible::Install()
{
    // QAccessible keeps a factory once however often it is installed.
    QAccessible::installFactory(gridFactory);
}

TSortGrid *GridAccessible::grid() const
{
    return static_cast<TSortGrid *>(widget());
}

int GridAccessible::headerCount() const
{
    // One header per column, however many title rows the grid has.
    return grid()->FixedRows() > 0 ? columnCount() : 0;
}

// With title rows and 4 columns, cell (column 1, row 2) is 4 + 2*4 + 1 = 13 and column 1's header
// is 1. Row -1 without title rows, a row below -1, or any coordinate out of range gives -1.
int GridAccessible::childIndex(int column, int row) const
{
    const int columns = columnCount();
    if (column < 0 || column >= columns || row >= rowCount())
        return -1;
    if (row < 0)
        return headerCount() > 0 && row == -1 ? column : -1;
    return headerCount() + row * columns + column;
}

bool GridAccessible::isValid() const
{
    return QAccessibleWidget::isValid();
}

QAccessible::Role GridAccessible::role() const
{
    return QAccessible::Table;
}

QAccessible::State GridAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiSelectable = (grid()->Options() & (goRangeSelect | goRowSelect)) != 0;
    return s;
}

QString GridAccessible::text(QAccessible::Text t) const
{
    QString value = QAccessibleWidget::text(t);
    // Without a name of its own the grid is named by its hint, as its tooltip shows it.
    if (t == QAccessible::Name && value.isEmpty())
        value = grid()->Hint().section(QLatin1Char('|'), 0, 0);
    return value;
}

int GridAccessible::columnCount() const
{
    return grid()->ColCount();
}

int GridAccessible::rowCount() const
{
    // Clamped so that a grid with no more rows than title rows has none.
    return std::max(0, grid()->RowCount() - grid()->FixedRows());
}

int GridAccessible::childCount() const
{
    return headerCount() + rowCount() * columnCount();
}

QAccessibleInterface *GridAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || index >= childCount() || columns == 0)
        return nullptr;
    const int headers = headerCount();
    // The inverse of childIndex: with 4 headers and 4 columns, index 13 gives column (13-4)%4 = 1
    // and row 9/4 = 2.
    const int column = index < headers ? index : (index - headers) % columns;
    const int row = index < headers ? -1 : (index - headers) / columns;
    if (columns != m_cachedColumns) {
        // The keys below count on the column count.
        const_cast<GridAccessible *>(this)->forgetCells();
        m_cachedColumns = columns;
    }
    // Headers, with row -1, get key = column. Row 2, column 1 in 4 columns gives 3*4 + 1 = 13. A
    // cached id whose interface is gone yields null and is replaced by a fresh cell.
    const qint64 key = qint64(row + 1) * columns + column;
    if (const auto it = m_cells.constFind(key); it != m_cells.cend()) {
        if (QAccessibleInterface *cell = QAccessible::accessibleInterface(*it))
            return cell;
    }
    auto *cell = new GridCellAccessible(grid(), column, row);
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int GridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || child->parent() != this)
        return -1;
    const auto *cell = dynamic_cast<const GridCellAccessible *>(child);
    return cell ? childIndex(cell->columnIndex(), cell->rowIndex()) : -1;
}

QAccessibleInterface *GridAccessible::childAt(int x, int y) const
{
    // x and y are screen coordinates. MouseCoord gives a negative column off the cells.
    const QPoint pos = grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const QPoint cell = grid()->MouseCoord(pos.x(), pos.y());
    if (cell.x() < 0)
        return nullptr;
    const int row = cell.y() - grid()->FixedRows();
    // Of several title rows all belong to the one header cell of the column.
    return child(childIndex(cell.x(), row < 0 ? -1 : row));
}

QAccessibleInterface *GridAccessible::focusChild() const
{
    // No focus child while focus lies outside the grid and its children. A current cell in the
    // title rows also gives null, since cellAt refuses negative rows.
    if (!grid()->hasFocus() && !grid()->isAncestorOf(QApplication::focusWidget()))
        return nullptr;
    return cellAt(grid()->Row() - grid()->FixedRows(), grid()->Col());
}

void *GridAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface *GridAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *GridAccessible::summary() const
{
    return nullptr;
}

QAccessibleInterface *GridAccessible::cellAt(int row, int column) const
{
    return row >= 0 ? child(childIndex(column, row)) : nullptr;
}

QRect GridAccessible::selectedArea() const
{
    const TGridRect s = grid()->Selection();
    const int fixedRows = grid()->FixedRows();
    // A selection starting in the title rows is clipped to the first data row. One lying wholly
    // inside them gives bottom < top, an empty rectangle.
    const int top = std::max(s.Top, fixedRows) - fixedRows;
    const int bottom = s.Bottom - fixedRows;
    if (bottom < top)
        return {};
    return QRect(QPoint(s.Left, top), QPoint(s.Right, bottom));
}

int GridAccessible::selectedCellCount() const
{
    const QRect area = selectedArea();
    return area.isEmpty() ? 0 : area.width() * area.height();
}

QList<QAccessibleInterface *> GridAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    const QRect area = selectedArea();
    if (area.isEmpty())
        return cells;
    cells.reserve(area.width() * area.height());
    for (int r = area.top(); r <= area.bottom(); ++r)
        for (int c = area.left(); c <= area.right(); ++c)
            cells.append(cellAt(r, c));
    return cells;
}

QString GridAccessible::columnDescription(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    QStringList titles;
    for (int r = 0; r < grid()->FixedRows(); ++r) {
        // Joins the non-empty titles of every title row with whitespace collapsed, so "Net" over
        // "value" gives "Net value".
        const QString title = grid()->ShownText(column, r).simplified();
        if (!title.isEmpty())
            titles.append(title);
    }
    return titles.join(QLatin1Char(' '));
}

QString GridAccessible::rowDescription(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    QStringList titles;
    for (int c = 0; c < grid()->FixedCols(); ++c) {
        // The fixed columns of that data row serve as its title.
        const QString title = grid()->ShownText(c, row + grid()->FixedRows()).simplified();
        if (!title.isEmpty())
            titles.append(title);
    }
    return titles.join(QLatin1Char(' '));
}

int GridAccessible::selectedColumnCount() const
{
    return int(selectedColumns().size());
}

int GridAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> GridAccessible::selectedColumns() const
{
    QList<int> columns;
    const QRect area = selectedArea();
    // A column counts only when the selection covers every data row.
    if (area.isEmpty() || area.top() > 0 || area.bottom() < rowCount() - 1)
        return columns;
    for (int c = area.left(); c <= area.right(); ++c)
        columns.append(c);
    return columns;
}

QList<int> GridAccessible::selectedRows() const
{
    QList<int> rows;
    const QRect area = selectedArea();
    // A row counts as selected when all its scrolled cells are.
    if (area.isEmpty() || area.left() > grid()->FixedCols() || area.right() < columnCount() - 1)
        return rows;
    for (int r = area.top(); r <= area.bottom(); ++r)
        rows.append(r);
    return rows;
}

bool GridAccessible::isColumnSelected(int column) const
{
    return selectedColumns().contains(column);
}

bool GridAccessible::isRowSelected(int row) const
{
    const QRect area = selectedArea();
    // The same test as selectedRows, without building the list.
    return !area.isEmpty() && row >= area.top() && row <= area.bottom() && area.left() <= grid()->FixedCols()
        && area.right() >= columnCount() - 1;
}

// The grid selects by moving its current cell; an assistive tool moves that through the
// keys like anyone else.
bool GridAccessible::selectRow(int)
{
    return false;
}

bool GridAccessible::selectColumn(int)
{
    return false;
}

bool GridAccessible::unselectRow(int)
{
    return false;
}

bool GridAccessible::unselectColumn(int)
{
    return false;
}

void GridAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    // Changed texts are read afresh from the grid; only a new shape makes old cells wrong.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
        forgetCells();
}

void GridAccessible::forgetCells()
{
    // Each interface is deleted through the registry, which owns it, before the cache is emptied.
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}
