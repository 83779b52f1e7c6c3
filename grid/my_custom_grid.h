#pragma once

#include "grid/grid_types.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>

#include <map>
#include <vector>

class QPainter;

// The scrollable grid of rows and columns that every grid of the program builds on:
// fixed (title) rows and columns at the top and left that never scroll, a current cell
// and a rectangular selection, column and row sizing and moving by mouse and keyboard
// navigation. It scrolls by whole cells: TopRow and LeftCol name the first scrolled row
// and column shown, and the widget paints from them instead of scrolling pixels, so that
// a grid of a million rows costs no more to show than one of fifty.
//
// Columns are as narrow as ColWidths says; a grid line of GridLineWidth pixels follows
// every column and every row when the matching line options are on.
class TMyCustomGrid : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMyCustomGrid)

public:
    explicit TMyCustomGrid(QWidget *parent = nullptr);
    ~TMyCustomGrid() override;

    int ColCount() const { return m_colCount; }
    void SetColCount(int value);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int value);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int value);

    int DefaultColWidth() const { return m_defaultColWidth; }
    // Gives every column the new width, as the classic grid does.
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    // Gives every row the new height; cheap for any row count.
    void SetDefaultRowHeight(int value);
    int GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(int value);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);

    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool value);
    QColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(const QColor &value);
    // Background of the grid outside its cells; also the reference for the silver-grid rule.
    QColor Color() const { return m_color; }
    void SetColor(const QColor &value);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    TGridOptions Options() const { return m_options; }
    void SetOptions(TGridOptions value);

    // The current cell. Setting it moves the selection anchor too and scrolls it into view.
    int Col() const { return m_current.x(); }
    void SetCol(int value);
    int Row() const { return m_current.y(); }
    void SetRow(int value);
    void FocusCell(int col, int row, bool moveAnchor);
    TGridRect Selection() const;
    void SetSelection(const TGridRect &value);

    int TopRow() const { return m_topLeft.y(); }
    void SetTopRow(int value);
    int LeftCol() const { return m_topLeft.x(); }
    void SetLeftCol(int value);
    // Scrolled rows and columns that are shown whole.
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // Rectangle of a cell in viewport coordinates; empty when no part of it is shown.
    QRect CellRect(int col, int row) const;
    // Cell under a viewport point as (column, row); (-1, -1) outside the cells.
    QPoint MouseCoord(int x, int y) const;

    void InvalidateCell(int col, int row);
    void InvalidateGrid();

    // Moving a column or row of the grid, as a drag by mouse does it.
    void MoveColumn(int fromIndex, int toIndex);
    void MoveRow(int fromIndex, int toIndex);

protected:
    // Replaceable scroll bar handling: the standard one keeps one step per row or column.
    virtual void UpdateScrollPos();
    // Called after the column or row count changed (true) and after size or width changes.
    virtual void UpdateScrollRange(bool countChanged);
    virtual void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) = 0;
    // Asked before the current cell moves; false keeps it where it is.
    virtual bool SelectCell(int col, int row);
    virtual void CurrentCellMoved();
    // A spanned row draws its scrolled part as one cell (as column SpanColumn when >= 0).
    virtual bool IsRowSpanned(int row) const;
    virtual int SpanColumn() const;
    virtual void ColumnMoved(int fromIndex, int toIndex);
    virtual void RowMoved(int fromIndex, int toIndex);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    virtual void TopLeftChanged();
    // Moves the contents of a column or row (not its size) as part of a move.
    virtual void MoveColumnContents(int fromIndex, int toIndex);
    virtual void MoveRowContents(int fromIndex, int toIndex);
    // False when a subclass drives the scroll bars itself.
    virtual bool UsesStandardScrollBars() const { return true; }
    // A scroll bar action (QAbstractSlider::SliderAction) about to change the bar's value.
    virtual void ScrollBarAction(Qt::Orientation orientation, int action);
    virtual void ScrollBarReleased(Qt::Orientation orientation);
    // Wheel turned by whole notches (positive: away from the user).
    virtual void WheelSteps(Qt::KeyboardModifiers modifiers, int steps, bool horizontal);

    // Moves a column's width and contents without reporting a column move.
    void ShiftColumn(int fromIndex, int toIndex);
    int MaxTopRow() const;
    int MaxLeftCol() const;
    bool IsLastRowVisible() const;
    bool IsLastColVisible() const;
    // Sum of all row heights (with a grid line each) and of all column widths.
    qint64 TotalRowExtent() const { return m_rowHeightsTotal + qint64(m_rowCount) * rowLineWidth(); }
    qint64 TotalColExtent() const;
    int colLineWidth() const;
    int rowLineWidth() const;
    int fixedWidth() const;
    int fixedHeight() const;
    // Where a column or row begins in the viewport, scrolled ones counted from LeftCol/TopRow.
    int colX(int col) const;
    int rowY(int row) const;
    void MoveTopLeft(int leftCol, int topRow);
    void ScrollIntoView(int col, int row);
    void UpdateScrollBarsStandard();
    void RefreshScrollBars(bool countChanged);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class MouseMode : quint8
    {
        None,
        Selecting,
        ColSizing,
        RowSizing,
        ColMoving,
        RowMoving
    };

    void changeSize(int colCount, int rowCount);
    void moveCurrent(int col, int row, bool moveAnchor, bool show);
    void moveVertically(int targetRow, bool extend);
    void clampCurrentAndTopLeft();
    void drawLines(QPainter &painter, const QRect &area, int firstCol, int lastColRight, int firstRow,
        int lastRowBottom) const;
    void drawRow(QPainter &painter, int row, int y, int height, int fixedRight, int clientWidth);
    void drawFixedEdges(QPainter &painter, const QRect &rect) const;
    int sizingBorderAt(const QPoint &pos, Qt::Orientation orientation) const;
    int hitColumn(int x) const;
    int hitRow(int y) const;
    void onScrollBarAction(Qt::Orientation orientation, int action);
    void onScrollBarValueChanged(Qt::Orientation orientation, int value);

    int m_colCount = 5;
    int m_rowCount = 5;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    int m_gridLineWidth = 1;
    std::vector<int> m_colWidths;
    // Rows of a height other than the default; the total is kept so that no operation
    // has to walk all rows.
    std::map<int, int> m_rowHeights;
    qint64 m_rowHeightsTotal = 0;
    bool m_defaultDrawing = true;
    QColor m_fixedColor;
    QColor m_color;
    TScrollStyle m_scrollBars = ssBoth;
    TBorderStyle m_borderStyle = bsSingle;
    TGridOptions m_options;

    QPoint m_current { 1, 1 };
    QPoint m_anchor { 1, 1 };
    QPoint m_topLeft { 1, 1 };
    // Column the current cell came from when it entered a spanned row.
    int m_spanReturnCol = -1;

    MouseMode m_mouseMode = MouseMode::None;
    int m_sizingIndex = -1;
    int m_sizingOrigin = 0;
    int m_moveFrom = -1;
    int m_moveTo = -1;
    QPoint m_pressPos;
    int m_wheelRemainder = 0;
    bool m_settingScrollBars = false;
};
