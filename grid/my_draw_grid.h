#pragma once

#include "grid/my_custom_grid.h"

#include <functional>

// The base grid with the owner's drawing and cell events.
class TMyDrawGrid : public TMyCustomGrid
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMyDrawGrid)

public:
    explicit TMyDrawGrid(QWidget *parent = nullptr);
    ~TMyDrawGrid() override;

    std::function<void(
        TMyDrawGrid &Sender, QPainter &Canvas, int Col, int Row, const QRect &Rect, TGridDrawState State)>
        OnDrawCell;
    std::function<void(TMyDrawGrid &Sender, int Col, int Row, bool &CanSelect)> OnSelectCell;
    std::function<void(TMyDrawGrid &Sender)> OnTopLeftChanged;
    std::function<void(TMyDrawGrid &Sender, int FromIndex, int ToIndex)> OnColumnMoved;
    std::function<void(TMyDrawGrid &Sender, int FromIndex, int ToIndex)> OnRowMoved;
    std::function<void(TMyDrawGrid &Sender, int Col, int Row, QString &Value)> OnGetEditText;
    std::function<void(TMyDrawGrid &Sender, int Col, int Row, const QString &Value)> OnSetEditText;
    // The edit mask of a cell for its editor, asked each time the editor takes a cell
    // (EditMask's notation; empty: none).
    std::function<void(TMyDrawGrid &Sender, int Col, int Row, QString &Value)> OnGetEditMask;

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    void TopLeftChanged() override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void RowMoved(int fromIndex, int toIndex) override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString &value) override;
    QString GetEditMask(int col, int row) override;
    // The editor's text for a cell as OnGetEditText leaves it.
    QString OfferEditText(int col, int row, QString value);
};
