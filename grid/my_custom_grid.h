#pragma once

#include "grid/grid_axis.h"
#include "grid/grid_types.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>

class QPainter;
class TInplaceEdit;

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

    int ColCount() const { return m_cols.Count(); }
    void SetColCount(int value);
    int RowCount() const { return m_rows.Count(); }
    void SetRowCount(int value);
    int FixedCols() const { return m_cols.Fixed(); }
    void SetFixedCols(int value);
    int FixedRows() const { return m_rows.Fixed(); }
    void SetFixedRows(int value);

    int DefaultColWidth() const { return m_cols.DefaultSize(); }
    // Gives every column the new width, as the classic grid does.
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return m_rows.DefaultSize(); }
    // Gives every row the new height; cheap for any row count.
    void SetDefaultRowHeight(int value);
    int GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(int value);
    int ColWidths(int col) const { return m_cols.Size(col); }
    void SetColWidths(int col, int width);
    int RowHeights(int row) const { return m_rows.Size(row); }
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

    int TopRow() const { return m_rows.First(); }
    void SetTopRow(int value);
    int LeftCol() const { return m_cols.First(); }
    void SetLeftCol(int value);
    // Scrolled rows and columns that are shown whole.
    int VisibleRowCount() const { return m_rows.VisibleCount(clientExtent(Qt::Vertical)); }
    int VisibleColCount() const { return m_cols.VisibleCount(clientExtent(Qt::Horizontal)); }

    // Rectangle of a cell in viewport coordinates; empty when no part of it is shown.
    QRect CellRect(int col, int row) const;
    // Cell under a viewport point as (column, row); (-1, -1) outside the cells.
    QPoint MouseCoord(int x, int y) const;

    void InvalidateCell(int col, int row);
    void InvalidateGrid();

    // Moving a column or row of the grid, as a drag by mouse does it.
    void MoveColumn(int fromIndex, int toIndex);
    void MoveRow(int fromIndex, int toIndex);

    // The in-place editor laid over the current cell. Editor mode is whether it is shown;
    // it shows only where CanEditShow allows (goEditing without goRowSelect).
    bool EditorMode() const;
    void SetEditorMode(bool value);
    void ShowEditor();
    void HideEditor();
    TInplaceEdit *InplaceEditor() const { return m_editor; }

protected:
    friend class TInplaceEdit;

    enum class MouseMode : quint8
    {
        None,
        Selecting,
        Sizing,
        Moving
    };

    // Asked every time the editor is about to be shown, with the editor in use (or none);
    // returns the editor to use and whether it made a new one. The base makes a TInplaceEdit.
    virtual TInplaceEdit *CreateEditor(TInplaceEdit *editor, int col, int row, bool &created);
    virtual bool CanEditShow() const;
    // Whether the editor may change the cell's text.
    virtual bool CanEditModify() const;
    // True: the editor opens with its text selected; false: the caret at the end.
    virtual bool SelectAllOnEditHook() const;
    virtual QString GetEditText(int col, int row);
    // The edit mask of a cell (EditMask's notation); the base has none.
    virtual QString GetEditMask(int col, int row);
    virtual void SetEditText(int col, int row, const QString &value);
    // A key pressed down, before the character it types; setting `key` to 0 drops the key
    // and its character.
    virtual void KeyDown(int &key, Qt::KeyboardModifiers shift);
    // A character typed: printable ones, Backspace 8, Tab 9, Enter 13, Ctrl+Enter 10 and
    // Escape 27; setting `key` to 0 drops it. Enter switches the editor on and off, and
    // with goEditing a typed character opens the editor and goes into it.
    virtual void KeyPress(QChar &key);
    // The keyboard focus left the grid and its editor.
    virtual void DoExit();
    // A column or row is being sized or moved by the mouse (a press that moved nothing
    // is a click).
    bool MouseDragging() const
    {
        return m_mouseMode == MouseMode::Sizing
            || (m_mouseMode == MouseMode::Moving && m_moveTo != m_moveFrom);
    }
    // Marks the key being handled as used, so that it does not travel on to the parent.
    void KeyUsed() { m_keyUsed = true; }
    // Moves to the next (Tab) or the previous (Shift+Tab) cell, wrapping at row ends.
    void MoveToNeighbourCell(bool forward);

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
    // A double click on the right border of a column, in the title rows, while columns
    // can be sized.
    virtual void ColumnBorderDoubleClicked(int col);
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
    // The columns (Qt::Horizontal) or the rows (Qt::Vertical) and the viewport's extent along them.
    const GridAxis &Axis(Qt::Orientation orientation) const
    {
        return orientation == Qt::Horizontal ? m_cols : m_rows;
    }
    int clientExtent(Qt::Orientation orientation) const;
    // Makes `first` the first scrolled column or row shown.
    void SetFirst(Qt::Orientation orientation, int first);
    int MaxTopRow() const { return m_rows.MaxFirst(clientExtent(Qt::Vertical)); }
    int MaxLeftCol() const { return m_cols.MaxFirst(clientExtent(Qt::Horizontal)); }
    bool IsLastRowVisible() const { return m_rows.IsLastVisible(clientExtent(Qt::Vertical)); }
    bool IsLastColVisible() const { return m_cols.IsLastVisible(clientExtent(Qt::Horizontal)); }
    // Sum of all row heights (with a grid line each) and of all column widths.
    qint64 TotalRowExtent() const { return m_rows.TotalExtent(); }
    qint64 TotalColExtent() const { return m_cols.TotalExtent(); }
    int colLineWidth() const { return m_cols.LineWidth(); }
    int rowLineWidth() const { return m_rows.LineWidth(); }
    int fixedWidth() const { return m_cols.FixedExtent(); }
    int fixedHeight() const { return m_rows.FixedExtent(); }
    // Where a column or row begins in the viewport, scrolled ones counted from LeftCol/TopRow.
    int colX(int col) const { return start(Qt::Horizontal, col); }
    int rowY(int row) const { return start(Qt::Vertical, row); }
    void MoveTopLeft(int leftCol, int topRow);
    void ScrollIntoView(int col, int row);
    void UpdateScrollBarsStandard();
    void RefreshScrollBars(bool countChanged);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    GridAxis &axis(Qt::Orientation orientation) { return orientation == Qt::Horizontal ? m_cols : m_rows; }
    int start(Qt::Orientation orientation, int index) const;
    void changeSize(int colCount, int rowCount);
    void setFixedCount(Qt::Orientation orientation, int value);
    void updateLineWidths();
    void moveCurrent(int col, int row, bool moveAnchor, bool show);
    void moveVertically(int targetRow, bool extend);
    void moveLine(Qt::Orientation orientation, int fromIndex, int toIndex);
    void clampCurrentAndTopLeft();
    void drawRow(QPainter &painter, int row, int y, int height, int fixedRight, int clientWidth);
    void drawFixedEdges(QPainter &painter, const QRect &rect) const;
    int sizingBorderAt(const QPoint &pos, Qt::Orientation orientation) const;
    void onScrollBarAction(Qt::Orientation orientation, int action);
    void onScrollBarValueChanged(Qt::Orientation orientation, int value);
    void placeEditor();
    void editorKeyEvent(QKeyEvent *event) { keyPressEvent(event); }
    void editorTextChanged();
    void editorCancelled();
    void focusMaybeLeft(Qt::FocusReason reason);

    GridAxis m_cols { 5, 1, 64, GridAxis::Storage::Dense };
    GridAxis m_rows { 5, 1, 24 };
    int m_gridLineWidth = 1;
    bool m_defaultDrawing = true;
    QColor m_fixedColor;
    QColor m_color;
    TScrollStyle m_scrollBars = ssBoth;
    TBorderStyle m_borderStyle = bsSingle;
    TGridOptions m_options;

    QPoint m_current { 1, 1 };
    QPoint m_anchor { 1, 1 };
    // Column the current cell came from when it entered a spanned row.
    int m_spanReturnCol = -1;

    MouseMode m_mouseMode = MouseMode::None;
    // The orientation being sized or moved by mouse.
    Qt::Orientation m_dragOrientation = Qt::Horizontal;
    int m_sizingIndex = -1;
    int m_sizingOrigin = 0;
    int m_moveFrom = -1;
    int m_moveTo = -1;
    QPoint m_pressPos;
    int m_wheelRemainder = 0;
    bool m_settingScrollBars = false;
    bool m_keyUsed = false;

    // Parented to the viewport.
    TInplaceEdit *m_editor = nullptr;
    QPoint m_editorCell { -1, -1 };
    // The cell's text when the editor opened, for Escape.
    QString m_editorOriginal;
};
