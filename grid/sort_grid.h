#pragma once

#include "grid/format_options.h"
#include "grid/vis_grid.h"

#include <QFontMetrics>

#include <functional>
#include <optional>

// The string grid the program shows its tables in: cells of a type chosen per cell by the
// owner (plain, spanned row, index numbering, word-wrapped), formatted per cell and per
// line through events that change the drawing objects in place, multi-line cells with
// tab-split sub-columns, colour bars, bevels and extra lines, cell and column hints,
// per-column and per-cell pop-up menus and column widths from contents.
class TSortGrid : public TVisGrid
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSortGrid)

public:
    explicit TSortGrid(QWidget *parent = nullptr);
    ~TSortGrid() override;

    TVertAlignment AlignmentVert() const { return m_alignmentVert; }
    void SetAlignmentVert(TVertAlignment value);
    TCellBevelStyle BevelStyle() const { return m_bevelStyle; }
    void SetBevelStyle(TCellBevelStyle value);
    // Visible column whose text and format a spanned row shows; by default the first
    // scrolled column.
    int SpanColumn() const override;
    void SetSpanColumn(int col);
    bool IsRowSpanned(int row) const override;

    // The cell under the mouse (-1 when none) and the area in which its hint stays valid.
    int HintCol() const { return m_hintCol; }
    int HintRow() const { return m_hintRow; }
    QRect HintRect() const { return m_hintRect; }

    void InitCellFormat(TFormatOptions &formatOptions, int col, int row);
    // True when a line of the cell does not fit and is drawn as "###" or with an
    // ellipsis; the hint then shows the whole text.
    bool IsCellTextCut(int col, int row);
    TGridDrawState CellDrawState(int col, int row) const;
    virtual void AutoSizeColumn(int colAbs, int minWidth);
    virtual void AutoSizeColumns(bool includeFixed, int extra);

    std::function<void(const TSortGrid &Sender, int Col, int Row, int &TypKomorki)> OnGetCellType;
    std::function<void(TSortGrid &Sender, int Col, int Row, TGridDrawState State, int TypKomorki,
        TFormatOptions &FormatOptions)>
        OnGetCellFormat;
    // Line counts from 1; Subline is 0 for the part before a tab and 1 for the part after it.
    std::function<void(TSortGrid &Sender, int Col, int Row, int Line, int Subline, TGridDrawState State,
        TFormatOptions &FormatOptions)>
        OnGetCellLineFormat;
    std::function<void(TSortGrid &Sender, int Col, int Row, QString &Hint, QRect &HintRect)> OnCellGetHint;
    std::function<void(TSortGrid &Sender, int Col, int Row, QMenu *&Menu)> OnCellGetPopupMenu;
    std::function<void(TSortGrid &Sender)> OnRowHeightsChanged;
    // Not raised while SetAbsColCount changes the column count.
    std::function<void(TSortGrid &Sender, int OldColCount, int OldRowCount)> OnSizeChanged;

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) override;
    // Draws a cell of type ctIndexNumber; the numbering itself belongs to the index column.
    virtual void DrawIndexNumber(QPainter &painter, const QRect &clip, int x, int y, const QString &text);
    void RowHeightsChanged() override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

    // Opaque text clipped to a rectangle, its top-left corner at (x, y).
    void TextRect(QPainter &painter, const QRect &clip, int x, int y, const QString &text);

private:
    struct Canvas
    {
        QBrush Brush;
        QPen Pen;
        GridFont Font;
    };

    const QFontMetrics &metrics();
    void applySelectionColors(int col, int row, TGridDrawState state);
    void updateHint(const QPoint &pos);
    void scrollBackIntoEmptySpace();
    void drawFocusMark(QPainter &painter, const QRect &rect);
    void drawLine(QPainter &painter, const QColor &color, QPoint from, QPoint to);

    TVertAlignment m_alignmentVert = taTopJustify;
    TCellBevelStyle m_bevelStyle = cbNone;
    int m_spanColumn = -1;
    int m_hintCol = -1;
    int m_hintRow = -1;
    QRect m_hintRect;

    Canvas m_canvas;
    TFormatOptions m_format;
    QFont m_metricsFont;
    std::optional<QFontMetrics> m_metrics;
    int m_emHeight = 0;
};
