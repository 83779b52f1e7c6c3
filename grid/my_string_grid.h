#pragma once

#include "grid/my_draw_grid.h"
#include "grid/sparse_cells.h"

#include <QStringList>

// The base grid with a text and an object value per cell, kept sparsely: an empty cell
// costs nothing, so the row count can be large when the texts come from events.
class TMyStringGrid : public TMyDrawGrid
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMyStringGrid)

public:
    explicit TMyStringGrid(QWidget *parent = nullptr);
    ~TMyStringGrid() override;

    // Cells by grid position; an index outside the grid raises EInvalidGridOperation.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);
    qintptr Objects(int col, int row) const;
    void SetObjects(int col, int row, qintptr object);
    QStringList Rows(int row) const;
    void SetRows(int row, const QStringList &texts);
    QStringList Cols(int col) const;
    void SetCols(int col, const QStringList &texts);

    // Frames a bulk change: while updating, cell changes only mark the grid for one repaint
    // at the end.
    virtual void SetUpdateState(bool updating);
    bool Updating() const { return m_updating; }

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void MoveColumnContents(int fromIndex, int toIndex) override;
    void MoveRowContents(int fromIndex, int toIndex) override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString &value) override;
    // Row first + i takes the texts and objects of row sources[i] (a permutation of the
    // rows from first on).
    virtual void PermuteRows(int first, const std::vector<int> &sources);

    // Texts a column holds, by row; for setting a column aside while it is hidden.
    std::map<int, QString> StoredColumnTexts(int col) const { return m_cells.columnTexts(col); }
    void ClearStoredColumn(int col) { m_cells.clearColumn(col); }

private:
    void checkCell(int col, int row) const;
    void cellChanged(int col, int row);
    void manyCellsChanged();

    SparseCells m_cells;
    bool m_updating = false;
    bool m_needsUpdating = false;
};
