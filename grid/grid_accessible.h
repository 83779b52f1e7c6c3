#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class TSortGrid;

// What a screen reader sees of a sort grid, which paints its cells itself: a table whose
// rows are the grid's scrolled rows and whose columns are its visible columns, the fixed
// columns included. The title rows give each column its header. The children are the
// header cells, one per column (only when the grid has title rows), then the cells row by
// row; they are made when asked for and kept until the table's shape changes.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccessible(TSortGrid *grid);
    ~GridAccessible() override;
    Q_DISABLE_COPY_MOVE(GridAccessible)

    // Makes every sort grid answer with this table; repeated calls change nothing.
    static void Install();

    TSortGrid *grid() const;
    // Child index of a cell in the table's coordinates (row -1: the column's header);
    // -1 when there is no such child.
    int childIndex(int column, int row) const;
    int headerCount() const;

    // QAccessibleInterface
    bool isValid() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    // The selection in the table's coordinates, the title rows left out; empty (right of
    // left) when it holds no data row.
    QRect selectedArea() const;
    void forgetCells();

    // Interfaces handed out, by (row + 1) * columns + column, owned by QAccessible's
    // registry; dropped when the shape changes so that none outlives its cell.
    mutable QHash<qint64, QAccessible::Id> m_cells;
    mutable int m_cachedColumns = 0;
};
