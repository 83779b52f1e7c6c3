#pragma once

#include <QAccessible>
#include <QPointer>

class GridAccessible;
class TSortGrid;

// One cell of a sort grid's accessible table, or (row -1) the header of a column. The
// text is the whole text the cell shows, also where the grid draws it cut.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    GridCellAccessible(TSortGrid *grid, int column, int row);

    bool isHeader() const { return m_row < 0; }

    // QAccessibleInterface
    bool isValid() const override;
    QObject *object() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override;
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override;

private:
    GridAccessible *tableInterface() const;
    // The cell's place in the grid (visible column, grid row).
    int gridRow() const;
    // The first scrolled cell of a spanned row stands for the whole span; the other
    // scrolled cells of that row are covered by it.
    bool isSpanStart() const;
    bool isCoveredBySpan() const;

    QPointer<TSortGrid> m_grid;
    int m_column;
    int m_row;
};
