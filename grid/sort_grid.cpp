/*
 * Paints each cell of a TVisGrid from a TFormatOptions built from the column's properties. The
 * owner's OnGetCellFormat and OnGetCellLineFormat events may change that format, and the painting
 * uses one shared brush, pen and font in m_canvas. The cells can hold bars, several lines,
 * tab-split parts, index numbers or wrapped text, and title cells can show a push button and a
 * sort mark, which take room from the text. An m_editing state runs beside the in-place editor:
 * StartEditing asks OnCellEditing, EndEditing tidies numeric text and reports OnCellEdited, and
 * keys, clicks and cell moves call them. Sorting permutes the rows and keeps its entries so that
 * Unsort can restore the order.
 */
#include "grid/sort_grid.h"

#include "grid/cell_fit.h"
#include "grid/grid_accessible.h"
#include "grid/grid_inplace_edit.h"
#include "grid/grid_text_file.h"
#include "grid/wrapped_text.h"

#include <QApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

// Cells split into lines only at CR LF; a lone LF stays inside its line.
const QString kLineBreak = QStringLiteral("\r\n");
constexpr int kFocusMarkWidth = 2;

// Reuses the brush's data: cells are drawn by the thousand.
void setSolid(QBrush &brush, const QColor &color)
{
    // The style is set only when it differs; the colour is set every time.
    if (brush.style() != Qt::SolidPattern)
        brush.setStyle(Qt::SolidPattern);
    brush.setColor(color);
}

// |font height| of the classic canvas: the font's em size in pixels.
int emHeight(const QFont &font)
{
    return QFontInfo(font).pixelSize();
}

} // namespace

TSortGrid::TSortGrid(QWidget *parent)
    : TVisGrid(parent)
{
    // A starting state only: InitCellFormat sets the brush colour and the font again for every
    // cell.
    m_canvas.Brush = QBrush(Color());
    m_canvas.Pen = QPen(Qt::black, 1);
    m_canvas.Font = GridFont(font(), palette().color(QPalette::Text));
    GridAccessible::Install();
}

TSortGrid::~TSortGrid() = default;

void TSortGrid::SetAlignmentVert(TVertAlignment value)
{
    m_alignmentVert = value;
    InvalidateGrid();
}

void TSortGrid::SetBevelStyle(TCellBevelStyle value)
{
    m_bevelStyle = value;
    InvalidateGrid();
}

int TSortGrid::SpanColumn() const
{
    // A negative m_spanColumn means the first scrolled column: with FixedCols() 1 that is column
    // 1.
    return m_spanColumn >= 0 ? m_spanColumn : FixedCols();
}

void TSortGrid::SetSpanColumn(int col)
{
    m_spanColumn = col;
    InvalidateGrid();
}

bool TSortGrid::IsRowSpanned(int row) const
{
    // A row is spanned by the type the owner reports for its first scrolled column; a grid with no
    // scrolled column has no column to ask.
    if (!OnGetCellType || FixedCols() >= ColCount())
        return false;
    int typ = ctNormal;
    OnGetCellType(*this, FixedCols(), row, typ);
    return typ == ctSpanRow || typ == ctSpanRowAlt;
}

const QFontMetrics &TSortGrid::metrics()
{
    // The metrics and em height are rebuilt only when the canvas font changed since the last call,
    // which happens often as InitCellFormat swaps fonts per cell. The returned reference stays
    // valid until the next rebuild.
    if (!m_metrics || m_metricsFont != m_canvas.Font) {
        m_metricsFont = m_canvas.Font;
        m_metrics.emplace(m_metricsFont);
        m_emHeight = emHeight(m_metricsFont);
    }
    return *m_metrics;
}

// ---- formats -------------------------------------------------------------------------

void TSortGrid::InitCellFormat(TFormatOptions &formatOptions, int col, int row)
{
    // col is a visible index; the column's properties are looked up by its absolute index.
    const int colAbs = VisibleToAbs(col);
    const TColumnProperties &props = ColumnProps(colAbs);
    const bool fixedRow = row < FixedRows();
    // The format points at the canvas brush, pen and font, so whatever a handler changes through
    // these pointers is what gets painted.
    formatOptions.Brush = &m_canvas.Brush;
    formatOptions.Pen = &m_canvas.Pen;
    formatOptions.Font = &m_canvas.Font;
    // Title rows take the title font and the title alignment; other rows take the column's own.
    m_canvas.Font = fixedRow ? props.TitleFont : props.Font;
    formatOptions.Alignment = fixedRow ? props.TitleAlignment : props.Alignment;
    formatOptions.AlignmentVert = m_alignmentVert;
    formatOptions.BevelStyle = m_bevelStyle;
    switch (m_bevelStyle) {
    case cbRaised:
        formatOptions.BevelTopLeftColor = palette().color(QPalette::Light);
        formatOptions.BevelBottomRightColor = palette().color(QPalette::Dark);
        break;
    case cbLowered:
        formatOptions.BevelTopLeftColor = palette().color(QPalette::Dark);
        formatOptions.BevelBottomRightColor = palette().color(QPalette::Light);
        break;
    case cbNone:
        formatOptions.BevelTopLeftColor = palette().color(QPalette::Base);
        formatOptions.BevelBottomRightColor = palette().color(QPalette::Base);
        break;
    }
    // Every per-cell choice is reset here, since one format object serves cell after cell; without
    // this a line, bar or hidden text set for one cell would carry on to the next.
    formatOptions.BottomLine = false;
    formatOptions.RightLine = false;
    formatOptions.BottomLineColor = GridColors::silver();
    formatOptions.RightLineColor = GridColors::silver();
    formatOptions.HideText = 0;
    formatOptions.BarCount = 0;
    formatOptions.BarWidth = 0;
    // Title rows and fixed columns use FixedColor; other cells use the column colour. The bars
    // read BarColors from index BarCount down to 1, so this background at index 0 goes before the
    // colours a handler appends.
    const QColor background = (fixedRow || colAbs < FixedCols()) ? FixedColor() : props.Color;
    setSolid(m_canvas.Brush, background);
    formatOptions.BarColors.clear();
    formatOptions.BarColors.append(background);
}

TGridDrawState TSortGrid::CellDrawState(int col, int row) const
{
    TGridDrawState state;
    // gdFixed goes only to cells that lie in both a fixed row and a fixed column.
    if (row < FixedRows() && col < FixedCols())
        state |= gdFixed;
    if (hasFocus() && col == Col() && row == Row())
        state |= gdFocused;
    if (Selection().contains(col, row))
        state |= gdSelected;
    return state;
}

void TSortGrid::applySelectionColors(int col, int row, TGridDrawState state)
{
    // The current cell under a shown editor is the editor's; it keeps its own colours.
    const bool current = col == Col() && row == Row() && !EditorMode();
    // The highlight covers the current cell when goDrawFocusSelected is set, and any selected cell
    // when row or range selection is on. With goRangeSelect, for example, a selected cell that is
    // not current is highlighted too.
    if ((current && (Options() & goDrawFocusSelected))
        || ((state & gdSelected) && (Options() & (goRowSelect | goRangeSelect)))) {
        setSolid(m_canvas.Brush, palette().color(QPalette::Highlight));
        m_canvas.Font.Color = palette().color(QPalette::HighlightedText);
    }
}

// ---- drawing -------------------------------------------------------------------------

void TSortGrid::TextRect(QPainter &painter, const QRect &clip, int x, int y, const QString &text)
{
    // metrics() first brings the cached metrics in line with the canvas font. The text sits on the
    // baseline y + ascent, and clipping is switched off at the end so that later fills are not cut
    // by this clip.
    const QFontMetrics &fm = metrics();
    painter.setClipRect(clip);
    painter.fillRect(clip, m_canvas.Brush);
    if (painter.font() != m_canvas.Font)
        painter.setFont(m_canvas.Font);
    painter.setPen(m_canvas.Font.Color);
    painter.drawText(QPoint(x, y + fm.ascent()), text);
    painter.setClipping(false);
}

void TSortGrid::readIndexColumn(int col, int row, QString &text, int &typ)
{
    const int colAbs = VisibleToAbs(col);
    // The plain cell text is used unless the owner handles OnKolumnaIndeksowa, the column's
    // EditStyle is 1 and the row is below the titles.
    if (!OnKolumnaIndeksowa || ColumnProps(colAbs).EditStyle != 1 || row < FixedRows()) {
        text = CellsVis(col, row);
        return;
    }
    // This index state is cleared before every call because DrawIndexNumber and ShownText read it
    // afterwards.
    m_indexNr.Clear();
    m_indexParametry.Clear();
    m_indexBox = false;
    m_indexBoxState = 0;
    QString extra;
    OnKolumnaIndeksowa(*this, colAbs, row, m_indexNr, m_indexParametry, extra, m_indexBox, m_indexBoxState);
    text = extra;
    // Drawn as index numbers only with at least one number and at most one more number than
    // parameters. The text becomes "1" only so that DrawCell's non-empty path reaches the index
    // drawing; otherwise the cell shows the extra text.
    if (m_indexNr.Count() >= 1 && m_indexNr.Count() <= m_indexParametry.Count() + 1) {
        typ = ctIndexNumber;
        text = QStringLiteral("1");
    }
}

void TSortGrid::DrawIndexNumber(QPainter &painter, const QRect &clip, int, int y, const QString &)
{
    const QFontMetrics &fm = metrics();
    // Room for the box, as wide as "aa" in the current font, only when the handler asked for one.
    const int boxRoom = m_indexBox ? fm.horizontalAdvance(QStringLiteral("aa")) : 0;
    const auto slotWidth = [&](int j) {
        return fm.horizontalAdvance(QString::number(m_indexParametry.Value(j)) + QLatin1Char('.'));
    };
    // The column is as wide as its slots, at every paint, as the numbering may change.
    int width = 4 + boxRoom;
    // Each parameter's slot is as wide as its number followed by a dot; parameters 9 and 12, for
    // example, give slots for "9." and "12.".
    for (int j = 0; j < m_indexParametry.Count(); ++j)
        width += slotWidth(j);
    painter.fillRect(clip, m_canvas.Brush);
    const int left = clip.left();
    // The box appears only for a single number with a non-zero state. State 2 adds the vertical
    // stroke to make a plus, state 3 leaves the box empty, and any other non-zero state draws only
    // the horizontal stroke.
    if (m_indexNr.Count() == 1 && m_indexBoxState != 0 && m_indexBox) {
        const int side = (3 * boxRoom) / 4;
        const QRect box(left + 2, clip.top() + (clip.height() - side) / 2, side, side);
        painter.fillRect(box, Qt::white);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        const int middleY = box.top() + side / 2;
        const int middleX = box.left() + side / 2;
        if (m_indexBoxState != 3)
            painter.drawLine(box.left() + 2, middleY, box.right() - 2, middleY);
        if (m_indexBoxState == 2)
            painter.drawLine(middleX, box.top() + 2, middleX, box.bottom() - 2);
    }
    int x = left + 2 + boxRoom;
    // The numbers from index 1 on are drawn, each one right-aligned in slot j, which is sized by
    // parameter j; n numbers fill n - 1 slots.
    for (int j = 0; j + 1 < m_indexNr.Count(); ++j) {
        const int slot = slotWidth(j);
        const QString number = QString::number(m_indexNr.Value(j + 1)) + QLatin1Char('.');
        const int numberX = x + slot - fm.horizontalAdvance(number);
        TextRect(painter, QRect(x, clip.top(), slot, clip.height()), numberX, y, number);
        x += slot;
    }
    // DrawCell compares this width with the column's and resizes the column to it.
    m_indexColumnWidth = width;
}

void TSortGrid::drawLine(QPainter &painter, const QColor &color, QPoint from, QPoint to)
{
    // The one shared pen is recoloured for every line drawn.
    m_canvas.Pen.setColor(color);
    // Extra lines are one device pixel on any scale, as the grid lines are.
    m_canvas.Pen.setCosmetic(true);
    painter.setPen(m_canvas.Pen);
    painter.drawLine(from, to);
}

void TSortGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    // A repaint forced from inside a column change may meet a position not mapped yet.
    if (VisibleToAbs(col) < 0)
        return;
    QRect cellRect = rect;
    QRect textRect = rect;
    const qintptr object = Objects(col, row);
    // An object of 2 lets the text run on to the right edge of the viewport, or of the cell if
    // that is further. Such cells are also drawn left-aligned and are never reported as cut.
    if (object == 2) {
        // The text runs on over the following cells.
        const int screenRight = std::max(rect.right(), viewport()->width() - 1);
        cellRect.setRight(screenRight);
        textRect.setRight(screenRight);
    }

    int typ = ctNormal;
    // The type is asked only for scrolled columns; fixed columns stay ctNormal.
    if (col >= FixedCols() && OnGetCellType)
        OnGetCellType(*this, col, row, typ);
    // A spanned row is drawn as the span column's cell: format and text come from that column,
    // while the rectangle stays the one passed in.
    if ((typ == ctSpanRow || typ == ctSpanRowAlt) && SpanColumn() >= 0)
        col = SpanColumn();

    InitCellFormat(m_format, col, row);
    QString text;
    readIndexColumn(col, row, text, typ);

    // After every handler call the selection colours are applied again, as the handler may have
    // recoloured the cell. The text then starts after the bars: 2 bars of 4 pixels move it 8
    // pixels right.
    const auto afterFormat = [&] {
        applySelectionColors(col, row, state);
        if (object == 2)
            m_format.Alignment = taLeftJustify;
        textRect.setLeft(cellRect.left() + m_format.BarCount * m_format.BarWidth);
    };
    const auto readCellFormat = [&] {
        if (OnGetCellFormat)
            OnGetCellFormat(*this, col, row, state, typ, m_format);
        afterFormat();
    };
    const auto readLineFormat = [&](int line, int subline) {
        // Returns false without a line handler, so the caller falls back to the cell format.
        if (!OnGetCellLineFormat)
            return false;
        OnGetCellLineFormat(*this, col, row, line, subline, state, m_format);
        afterFormat();
        return true;
    };
    readCellFormat();
    // The title's button and sort mark have their own room; the text stops before it.
    const int reserve = titleReserve(col, row);
    textRect.setRight(textRect.right() - reserve);
    // The reserve's edge clips the text only when there is a reserve; otherwise the text may run
    // to the cell's edge.
    const int textRight = reserve > 0 ? textRect.right() : cellRect.right();
    // A spanned row under an open editor is the editor's.
    if ((typ == ctSpanRow || typ == ctSpanRowAlt) && EditorMode() && row == Row())
        return;

    QVarLengthArray<QString, 1> lines;
    // "a\r\nb" gives two lines, while text without CR LF stays one.
    if (text.contains(kLineBreak)) {
        for (const QString &line : text.split(kLineBreak))
            lines.append(line);
    } else {
        lines.append(text);
    }

    // Tab sub-columns line up at the widest first part of the cell's lines.
    int tabOffset = 0;
    // tabOffset becomes the widest part before the first tab over all lines, each measured with
    // its own line format; a tab at position 0 adds nothing.
    if (text.contains(u'\t')) {
        for (int i = 0; i < lines.size(); ++i) {
            readLineFormat(i + 1, 0);
            const int tab = lines[i].indexOf(u'\t');
            if (tab > 0)
                tabOffset = std::max(tabOffset, metrics().horizontalAdvance(lines[i].left(tab)));
        }
    }
    // Called for its side effect: it makes m_emHeight match the canvas font now in use.
    metrics();
    const int fontHeight = m_emHeight;
    // The line pitch is the em height plus 2, so em 13 puts the lines at y 2, 17 and 32.
    const int lineHeight = fontHeight + 2;
    // Without a grid line the cell takes that line's pixel too, so no unpainted strip is left.
    if (!(Options() & goHorzLine) && !m_format.BottomLine)
        cellRect.setBottom(cellRect.bottom() + 1);
    if (!(Options() & goVertLine))
        cellRect.setRight(cellRect.right() + 1);

    // Bars run left to right from BarColors[BarCount] down to BarColors[1]: with BarCount 2 the
    // first bar takes colour 2 and the second colour 1.
    for (int k = 0; k < m_format.BarCount; ++k) {
        const int index = m_format.BarCount - k;
        // A handler that gave too few colours gets the cell colour rather than a fault.
        const QColor color
            = index < m_format.BarColors.size() ? m_format.BarColors[index] : m_canvas.Brush.color();
        painter.fillRect(QRect(cellRect.left() + k * m_format.BarWidth, cellRect.top(), m_format.BarWidth,
                             cellRect.height()),
            color);
    }

    if (text.isEmpty()) {
        // An empty cell whose object is 1 gets no background here; any other empty cell is filled.
        if (object != 1)
            painter.fillRect(
                QRect(QPoint(textRect.left(), cellRect.top()), cellRect.bottomRight()), m_canvas.Brush);
    } else if (DefaultDrawing()) {
        // Background first, so that skipped and hidden lines leave the cell's colour.
        painter.fillRect(
            QRect(QPoint(textRect.left(), cellRect.top()), cellRect.bottomRight()), m_canvas.Brush);
        const int cellHeight = cellRect.height();
        const bool single = lines.size() == 1;
        for (int i = 1; i <= lines.size(); ++i) {
            const QString &line = lines[i - 1];
            if (line.isEmpty())
                continue;
            const int width = metrics().horizontalAdvance(line);
            int x = 2;
            // Left-aligned text starts 2 pixels in, right-aligned text ends 3 pixels before the
            // edge, and centred text splits the spare width.
            if (m_format.Alignment == taRightJustify)
                x = textRect.width() - width - 3;
            else if (m_format.Alignment == taCenter)
                x = (textRect.width() - width) / 2;
            int y = (i - 1) * lineHeight + 2;
            // Vertical alignment applies only to cells of one line. With a cell 24 high and em 13,
            // bottom gives y 7 and middle gives y 3.
            if (single) {
                if (m_format.AlignmentVert == taBottomJustify)
                    y = cellHeight - fontHeight - 4;
                else if (m_format.AlignmentVert == taMiddle)
                    y = (cellHeight - fontHeight - 4) / 2;
                else
                    y = 2;
            }
            // A line that would start below the cell ends the loop: with a height of 30 and a
            // pitch of 15, the third line at y 32 is not drawn.
            if (y >= cellHeight)
                break;
            // HideText keeps the background painted above but draws no text.
            if (m_format.HideText)
                continue;

            const int tab = line.indexOf(u'\t');
            // Only left-aligned lines are split at the tab; other alignments draw the tab as part
            // of the line.
            if (tab >= 0 && m_format.Alignment == taLeftJustify) {
                // The first line is clipped from the cell's top and later lines from 2 pixels
                // above their text, so the lines already drawn are not painted over.
                const int clipTop = i == 1 ? cellRect.top() : cellRect.top() + y - 2;
                readLineFormat(i, 0);
                const int x1 = textRect.left() + x;
                painter.fillRect(QRect(QPoint(textRect.left(), clipTop), QPoint(x1 - 1, cellRect.bottom())),
                    m_canvas.Brush);
                TextRect(painter, QRect(x1, clipTop, tabOffset, cellRect.bottom() - clipTop + 1), x1,
                    cellRect.top() + y, line.left(tab));
                readLineFormat(i, 1);
                const int x2 = x1 + tabOffset;
                TextRect(painter, QRect(QPoint(x2, clipTop), cellRect.bottomRight()), x2, cellRect.top() + y,
                    line.mid(tab + 1));
                continue;
            }

            // The line handler decides each line's format when there is one; otherwise the cell
            // handler is asked again and the selection colours are reapplied.
            if (!readLineFormat(i, 0))
                readCellFormat();
            const QRect clip(QPoint(textRect.left(), i == 1 ? cellRect.top() : cellRect.top() + y),
                QPoint(textRight, cellRect.bottom()));
            // The index numbers are drawn once for the whole cell, and the column then takes the
            // width they need; the break ends the line loop.
            if (typ == ctIndexNumber) {
                DrawIndexNumber(painter, clip, textRect.left() + x, cellRect.top() + y, line);
                // The width is set only when it differs, so a repaint with the same numbering
                // leaves the column alone.
                if (ColWidthsAbs(VisibleToAbs(col)) != m_indexColumnWidth)
                    SetColWidthsAbs(VisibleToAbs(col), m_indexColumnWidth);
                break;
            }
            if (typ == ctWrapped) {
                painter.fillRect(clip, m_canvas.Brush);
                const QRect area = clip.adjusted(2, 1, -2, 0);
                const QFontMetrics &fm = metrics();
                // Only top alignment wraps over several lines; middle and bottom get one line,
                // shortened with an ellipsis as needed. An area 40 high with a line spacing of 15
                // allows 2 lines.
                const bool oneLine = m_format.AlignmentVert != taTopJustify;
                const int maxLines = oneLine ? 1 : std::max(1, area.height() / fm.lineSpacing());
                const QStringList wrapped = WrapWithEllipsis(m_canvas.Font, fm, line, area.width(), maxLines);
                int top = area.top();
                if (m_format.AlignmentVert == taBottomJustify)
                    top = area.bottom() + 1 - fm.height();
                else if (m_format.AlignmentVert == taMiddle)
                    top = area.top() + (area.height() - fm.height()) / 2;
                painter.setClipRect(area);
                painter.setFont(m_canvas.Font);
                painter.setPen(m_canvas.Font.Color);
                for (const QString &part : wrapped) {
                    const int partWidth = fm.horizontalAdvance(part);
                    int left = area.left();
                    if (m_format.Alignment == taRightJustify)
                        left = area.right() + 1 - partWidth;
                    else if (m_format.Alignment == taCenter)
                        left = area.left() + (area.width() - partWidth) / 2;
                    painter.drawText(QPoint(left, top + fm.ascent()), part);
                    top += fm.lineSpacing();
                }
                painter.setClipping(false);
            } else {
                // FitCellLine picks the x position and, where the line does not fit, the shortened
                // text.
                const CellLineFit fit
                    = FitCellLine(metrics(), line, width, textRect.width(), m_format.Alignment);
                TextRect(painter, clip, textRect.left() + fit.x, cellRect.top() + y, fit.text);
            }
        }
    }

    // The title decorations go over the text, placed in the original cell rectangle.
    if (reserve > 0)
        drawTitleDecorations(painter, col, row, rect);
    // Without default drawing, the base gets the widened cellRect and no focus mark, bevel or
    // extra line is drawn.
    if (!DefaultDrawing()) {
        TVisGrid::DrawCell(painter, col, row, cellRect, state);
        return;
    }
    // The focus frame uses the original rectangle, not the one widened for missing grid lines.
    if (state & gdFocused)
        drawFocusMark(painter, rect);

    // Bevels appear only on cells that are not fixed, with a bevel style, and only on the sides
    // whose fixed-line option is set; the right and bottom edges take the bottom-right colour.
    if (!(state & gdFixed) && m_format.BevelStyle != cbNone) {
        if (Options() & goFixedVertLine) {
            drawLine(painter, m_format.BevelBottomRightColor, cellRect.topRight(), cellRect.bottomRight());
            drawLine(painter, m_format.BevelTopLeftColor, cellRect.topLeft(), cellRect.bottomLeft());
        }
        if (Options() & goFixedHorzLine) {
            drawLine(painter, m_format.BevelBottomRightColor, cellRect.bottomLeft(), cellRect.bottomRight());
            drawLine(painter, m_format.BevelTopLeftColor, cellRect.topLeft(), cellRect.topRight());
        }
    }

    // On a silver grid the extra lines would vanish in silver, so they are gray there.
    const QColor gridColor = Color();
    // Only exactly 192, 192, 192 counts as silver; any other grid colour keeps the handler's line
    // colours.
    const bool silverGrid = gridColor.red() == 192 && gridColor.green() == 192 && gridColor.blue() == 192;
    // The bottom line starts at the text's left edge, so it does not run under the bars.
    if ((Options() & goFixedHorzLine) && m_format.BottomLine)
        drawLine(painter, silverGrid ? GridColors::gray() : m_format.BottomLineColor,
            QPoint(textRect.left(), cellRect.bottom()), cellRect.bottomRight());
    if ((Options() & goFixedVertLine) && m_format.RightLine)
        drawLine(painter, silverGrid ? GridColors::gray() : m_format.RightLineColor, cellRect.topRight(),
            cellRect.bottomRight());
}

// ---- title buttons and the sort mark --------------------------------------------------

void TSortGrid::SetTitleButtons(bool value)
{
    // The same value does nothing. A change clears the hot and pressed buttons so that none stays
    // marked on a column.
    if (m_titleButtons == value)
        return;
    m_titleButtons = value;
    m_hotTitleButton = m_pressedTitleButton = -1;
    InvalidateGrid();
}

void TSortGrid::SetSortMark(int colAbs, bool descending)
{
    // Repaints only when the column or the direction changes.
    if (m_sortMarkColumn == colAbs && m_sortMarkDescending == descending)
        return;
    m_sortMarkColumn = colAbs;
    m_sortMarkDescending = descending;
    InvalidateGrid();
}

bool TSortGrid::hasTitleButton(int col, int row, bool &down) const
{
    down = false;
    // Only the last title row, inside the grid, with buttons on. OnGetTitleButton can remove the
    // button for a column and can set down, which draws it as a filter funnel.
    if (!m_titleButtons || row != FixedRows() - 1 || col < 0 || col >= ColCount())
        return false;
    const int colAbs = VisibleToAbs(col);
    if (colAbs < 0)
        return false;
    bool has = true;
    if (OnGetTitleButton)
        OnGetTitleButton(*this, colAbs, has, down);
    return has;
}

namespace {

// Sizes of the title decorations, from the grid's font so that they grow with it.
int titleButtonWidth(const QFontMetrics &fm)
{
    // A font 16 pixels high gives 16 * 3 / 4 + 3 = 15; small fonts get at least 11.
    return std::max(11, fm.height() * 3 / 4 + 3);
}

int sortMarkWidth(const QFontMetrics &fm)
{
    // The width is kept odd so that the mark's tip lies on a whole pixel: a height of 16 gives 8 |
    // 1 = 9.
    return std::max(7, (fm.height() / 2) | 1);
}

// The column border takes the mouse within a few pixels of it for sizing; the button
// keeps clear of that.
constexpr int kTitleButtonMargin = 4;

} // namespace

bool TSortGrid::titleButtonShown(int col, int row) const
{
    bool down = false;
    if (!hasTitleButton(col, row, down))
        return false;
    // A button that is down, in the hot title or held pressed always shows. Any other button shows
    // only if the title text, its padding, the button, the margin and any sort mark fit: a text of
    // 40 with a button of 11 needs 61 pixels.
    if (down || col == m_hotTitle || col == m_pressedTitleButton)
        return true;
    const int colAbs = VisibleToAbs(col);
    // The decoration sizes come from the widget font, while the title text is measured with the
    // column's title font.
    const QFontMetrics fm = fontMetrics();
    int needed = QFontMetrics(ColumnProps(colAbs).TitleFont).horizontalAdvance(CellsVis(col, row)) + 5
        + titleButtonWidth(fm) + kTitleButtonMargin + 1;
    if (colAbs == m_sortMarkColumn)
        needed += sortMarkWidth(fm) + 2;
    return needed <= ColWidths(col);
}

QRect TSortGrid::titleButtonRectIn(const QRect &cell) const
{
    const int width = titleButtonWidth(fontMetrics());
    // Height is width + 3, at most the cell height less 4 and never below 4: width 11 in a cell 24
    // high gives 14.
    const int height = std::max(4, std::min(cell.height() - 4, width + 3));
    // The right edge stays kTitleButtonMargin pixels inside the cell, clear of the sizing border.
    return QRect(cell.right() - kTitleButtonMargin - width + 1, cell.top() + (cell.height() - height) / 2,
        width, height);
}

QRect TSortGrid::TitleButtonRect(int col, int row)
{
    bool down = false;
    if (!hasTitleButton(col, row, down))
        return {};
    // The cell's viewport rectangle; it is empty when the title is scrolled out of view.
    const QRect cell = CellRect(col, row);
    if (cell.isEmpty())
        return {};
    const QRect button = titleButtonRectIn(cell);
    // A column too narrow for its button has none to click.
    return button.left() > cell.left() + 2 ? button : QRect();
}

int TSortGrid::titleReserve(int col, int row) const
{
    // Only the last title row reserves room.
    if (row != FixedRows() - 1 || col < 0 || col >= ColCount())
        return 0;
    const QFontMetrics fm = fontMetrics();
    int reserve = 0;
    if (titleButtonShown(col, row))
        reserve += titleButtonWidth(fm) + kTitleButtonMargin + 1;
    // The sort mark is 2 pixels from a button, or 4 pixels from the cell edge: a mark of 7 alone
    // reserves 11.
    if (m_sortMarkColumn >= 0 && VisibleToAbs(col) == m_sortMarkColumn)
        reserve += sortMarkWidth(fm) + (reserve > 0 ? 2 : 4);
    return reserve;
}

void TSortGrid::drawTitleDecorations(QPainter &painter, int col, int row, const QRect &cell)
{
    const QFontMetrics fm = fontMetrics();
    painter.save();
    painter.setClipRect(cell);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The mark sits 3 pixels from the right edge, or 2 pixels left of the button when a button
    // shows.
    int markRight = cell.right() - 3;
    bool down = false;
    if (titleButtonShown(col, row) && hasTitleButton(col, row, down)) {
        const QRect button = titleButtonRectIn(cell);
        markRight = button.left() - 2;
        const QPalette &pal = palette();
        // A button looks pressed only while the mouse is still over the button it went down on;
        // moving off shows it raised again.
        const bool pressed = m_pressedTitleButton == col && m_hotTitleButton == col;
        const bool hot = m_hotTitleButton == col;
        QColor face = pal.color(QPalette::Button);
        if (down)
            face = pal.color(QPalette::Highlight);
        if (hot)
            face = face.lighter(down ? 120 : 112);
        if (pressed)
            face = face.darker(125);
        painter.setPen(hot || down ? pal.color(QPalette::Dark) : pal.color(QPalette::Mid));
        painter.setBrush(face);
        painter.drawRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5));
        const QColor ink = down ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ButtonText);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        // A pressed button shifts its glyph half a pixel down and right.
        const QPointF c = QRectF(button).center() + (pressed ? QPointF(0.5, 0.5) : QPointF());
        const qreal half = button.width() / 2.0 - 2.5;
        if (down) {
            // A funnel: the column is filtered.
            const qreal top = c.y() - half * 0.8;
            const qreal neck = c.y() + half * 0.1;
            const qreal bottom = c.y() + half * 0.9;
            const QPointF funnel[] = { { c.x() - half, top }, { c.x() + half, top },
                { c.x() + half * 0.25, neck }, { c.x() + half * 0.25, bottom },
                { c.x() - half * 0.25, bottom - half * 0.3 }, { c.x() - half * 0.25, neck } };
            painter.drawPolygon(funnel, int(std::size(funnel)));
        } else {
            const QPointF arrow[] = { { c.x() - half * 0.8, c.y() - half * 0.35 },
                { c.x() + half * 0.8, c.y() - half * 0.35 }, { c.x(), c.y() + half * 0.5 } };
            painter.drawPolygon(arrow, int(std::size(arrow)));
        }
    }
    if (m_sortMarkColumn >= 0 && VisibleToAbs(col) == m_sortMarkColumn) {
        const qreal width = sortMarkWidth(fm);
        // A mark 7 wide is ceil(3.5) + 1 = 5 high.
        const qreal height = std::ceil(width / 2.0) + 1;
        const qreal left = markRight - width + 1;
        const qreal middle = cell.top() + cell.height() / 2.0;
        const qreal top = middle - height / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_canvas.Font.Color);
        // Descending points down and ascending points up.
        if (m_sortMarkDescending) {
            const QPointF mark[]
                = { { left, top }, { left + width, top }, { left + width / 2.0, top + height } };
            painter.drawPolygon(mark, 3);
        } else {
            const QPointF mark[]
                = { { left, top + height }, { left + width, top + height }, { left + width / 2.0, top } };
            painter.drawPolygon(mark, 3);
        }
    }
    // Undoes the clip, antialiasing, pen and brush set above.
    painter.restore();
}

void TSortGrid::setHotTitleButton(int col)
{
    moveTitleMark(m_hotTitleButton, col);
}

void TSortGrid::setHotTitle(int col)
{
    moveTitleMark(m_hotTitle, col);
}

void TSortGrid::moveTitleMark(int &marked, int col)
{
    // The same column again repaints nothing.
    if (col == marked)
        return;
    // Both title cells are drawn again: the one left and the one marked now.
    const int row = FixedRows() - 1;
    // The old mark may be -1 or past the end of a grid that shrank; only a column that exists is
    // repainted.
    if (marked >= 0 && marked < ColCount())
        InvalidateCell(marked, row);
    marked = col;
    if (col >= 0)
        InvalidateCell(col, row);
}

void TSortGrid::drawFocusMark(QPainter &painter, const QRect &rect)
{
    // A frame as spreadsheets draw it, so that the cell that takes the keys shows in any
    // colours, highlighted or not.
    const QColor color = palette().color(QPalette::Text);
    // Four bars of kFocusMarkWidth pixels, each lying inside the cell rectangle.
    const int w = kFocusMarkWidth;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), w), color);
    painter.fillRect(QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), color);
    painter.fillRect(QRect(rect.left(), rect.top(), w, rect.height()), color);
    painter.fillRect(QRect(rect.right() - w + 1, rect.top(), w, rect.height()), color);
}

bool TSortGrid::IsCellTextCut(int col, int row)
{
    const QRect rect = CellRect(col, row);
    // Cells not shown, columns not mapped, cells whose text runs on (object 2) and spanned rows
    // are never reported as cut, and neither is any type other than ctNormal.
    if (rect.isEmpty() || VisibleToAbs(col) < 0 || Objects(col, row) == 2 || IsRowSpanned(row))
        return false;
    int typ = ctNormal;
    if (col >= FixedCols() && OnGetCellType)
        OnGetCellType(*this, col, row, typ);
    if (typ != ctNormal)
        return false;
    TFormatOptions format;
    // A separate format leaves m_format alone, but InitCellFormat still sets the shared canvas
    // font, so the metrics below measure with this cell's font.
    InitCellFormat(format, col, row);
    if (OnGetCellFormat)
        OnGetCellFormat(*this, col, row, CellDrawState(col, row), typ, format);
    // The room left for the text: the cell width less the bars and the title reserve.
    const int width = rect.width() - format.BarCount * format.BarWidth - titleReserve(col, row);
    const QString text = CellsVis(col, row);
    for (const QString &line : text.split(kLineBreak)) {
        // Lines with a tab are never reported as cut.
        if (!line.contains(u'\t') && FitCellLine(metrics(), line, width, format.Alignment).cut)
            return true;
    }
    return false;
}

QString TSortGrid::ShownText(int col, int row)
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount() || VisibleToAbs(col) < 0)
        return {};
    // A spanned row reports the span column's text, as DrawCell shows it.
    if (row >= FixedRows() && col >= FixedCols() && SpanColumn() >= 0 && IsRowSpanned(row))
        col = SpanColumn();
    int typ = ctNormal;
    QString text;
    readIndexColumn(col, row, text, typ);
    if (typ == ctIndexNumber) {
        // Index cells report their numbers from index 1 on, each followed by a dot: the numbers x,
        // 2 and 5 give "2.5.".
        text.clear();
        for (int j = 1; j < m_indexNr.Count(); ++j)
            text += QString::number(m_indexNr.Value(j)) + QLatin1Char('.');
    }
    // CR LF becomes a plain line feed.
    text.replace(kLineBreak, QStringLiteral("\n"));
    // The two parts of a tab-split line stand side by side.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// ---- column widths -------------------------------------------------------------------

int TSortGrid::widestText(int col, int firstRow, int endRow)
{
    // The canvas font goes back to the widget font before measuring; InitCellFormat then sets each
    // row's column or title font.
    m_canvas.Font = GridFont(font(), m_canvas.Font.Color);
    TFormatOptions format;
    int widest = 0;
    for (int row = firstRow; row < endRow; ++row)
        widest = std::max(widest, textWidthNeeded(col, row, format));
    return widest;
}

int TSortGrid::textWidthNeeded(int col, int row, TFormatOptions &format)
{
    InitCellFormat(format, col, row);
    if (OnGetCellFormat)
        OnGetCellFormat(*this, col, row, CellDrawState(col, row), ctNormal, format);
    const QFontMetrics &fm = metrics();
    const QString text = CellsVis(col, row);
    int width = 0;
    // Only the widest line of the cell counts.
    for (const QStringView line : QStringTokenizer(text, kLineBreak))
        width = std::max(width, fm.horizontalAdvance(line.toString()));
    // One 'x' of padding plus the title reserve: a widest line of 80 with an 'x' of 7 and no
    // reserve needs 87.
    return width + fm.horizontalAdvance(QLatin1Char('x')) + titleReserve(col, row);
}

void TSortGrid::AutoSizeColumn(int colAbs, int minWidth)
{
    // A column with no visible index is skipped.
    const int col = AbsToVisible(colAbs);
    if (col < 0)
        return;
    SetColWidthsAbs(colAbs, std::max(widestText(col, 0, RowCount()), minWidth));
}

void TSortGrid::FitColumnToShownText(int colAbs)
{
    const int col = AbsToVisible(colAbs);
    if (col < 0)
        return;
    const int bottom = clientExtent(Qt::Vertical);
    int endShown = TopRow();
    // Counts the rows from TopRow that start above the viewport's bottom, the partly shown last
    // row included.
    while (endShown < RowCount() && rowY(endShown) < bottom)
        ++endShown;
    // Title rows are always measured: with 1 title row, TopRow 10 and 20 rows shown, rows 0 and 10
    // to 29 count.
    const int widest = std::max(
        widestText(col, 0, std::min(FixedRows(), RowCount())), widestText(col, TopRow(), endShown));
    // A width of 0 means nothing was measured, so the column keeps its width.
    if (widest > 0)
        SetColWidthsAbs(colAbs, widest);
}

void TSortGrid::ColumnBorderDoubleClicked(int col)
{
    FitColumnToShownText(VisibleToAbs(col));
}

void TSortGrid::AutoSizeColumns(bool includeFixed, int extra)
{
    // Absolute columns; FixedCols() serves here as the first absolute index when fixed columns are
    // left out.
    for (int colAbs = includeFixed ? 0 : FixedCols(); colAbs < AbsColCount(); ++colAbs) {
        if (!ColVisible(colAbs))
            continue;
        AutoSizeColumn(colAbs, 0);
        // The extra is added after sizing and may be negative.
        if (extra != 0)
            SetColWidthsAbs(colAbs, ColWidthsAbs(colAbs) + extra);
    }
}

// ---- size, mouse and hints -----------------------------------------------------------

void TSortGrid::RowHeightsChanged()
{
    // The base's handling comes before the owner's event.
    TVisGrid::RowHeightsChanged();
    if (OnRowHeightsChanged)
        OnRowHeightsChanged(*this);
}

void TSortGrid::SizeChanged(int oldColCount, int oldRowCount)
{
    TVisGrid::SizeChanged(oldColCount, oldRowCount);
    // OnSizeChanged is held back while SettingAbsColCount() is true.
    if (!SettingAbsColCount() && OnSizeChanged)
        OnSizeChanged(*this, oldColCount, oldRowCount);
}

void TSortGrid::resizeEvent(QResizeEvent *event)
{
    TVisGrid::resizeEvent(event);
    // After a resize the view scrolls back so that new space past the end shows rows and columns
    // again.
    scrollBackIntoEmptySpace();
}

void TSortGrid::scrollBackIntoEmptySpace()
{
    // Space opened past the last row or column is filled with those scrolled out before.
    for (const auto orientation : { Qt::Vertical, Qt::Horizontal }) {
        const GridAxis &a = Axis(orientation);
        const int client = clientExtent(orientation);
        // 100 rows with 90 first, and a window that grows to hold 20: MaxFirst is 80, so 80
        // becomes first.
        if (a.First() > a.Fixed() && a.IsLastVisible(client))
            SetFirst(orientation, std::min(a.First(), a.MaxFirst(client)));
    }
}

void TSortGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A press on a title button is taken first and marks it pressed and hot, without selecting a
    // cell.
    if (event->button() == Qt::LeftButton && m_titleButtons) {
        const QPoint cell = MouseCoord(at.x(), at.y());
        if (TitleButtonRect(cell.x(), cell.y()).contains(at)) {
            // A press on the button is the button's: it neither moves nor selects.
            setFocus(Qt::MouseFocusReason);
            setHotTitle(cell.x());
            m_pressedTitleButton = cell.x();
            setHotTitleButton(cell.x());
            InvalidateCell(cell.x(), cell.y());
            event->accept();
            return;
        }
    }
    const TTextOptions options = CurrentTextOptions();
    // A press on the current cell of an editable column starts editing; when OnCellEditing
    // refuses, the press goes no further.
    if (MouseCoord(at.x(), at.y()) == QPoint(Col(), Row()) && !options.ReadOnly && !EditorMode()) {
        EditCell(Col(), Row());
        if (!m_editing)
            return;
    }
    // The right button picks the menu: the default, the column's own when it has one, then
    // whatever OnCellGetPopupMenu leaves. It is set before the base handles the press.
    if (event->button() == Qt::RightButton) {
        const QPoint pos = event->position().toPoint();
        const QPoint cell = MouseCoord(pos.x(), pos.y());
        if (cell.x() >= 0) {
            QMenu *menu = DefaultPopupMenu();
            const TColumnProperties &props = ColumnProps(VisibleToAbs(cell.x()));
            if (props.HasPopupMenu)
                menu = props.PopupMenu;
            if (OnCellGetPopupMenu)
                OnCellGetPopupMenu(*this, cell.x(), cell.y(), menu);
            SetPopupMenu(menu);
        }
    }
    TVisGrid::mousePressEvent(event);
}

void TSortGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (m_titleButtons) {
        const QPoint cell = MouseCoord(at.x(), at.y());
        // The title counts as hot only in the last title row.
        setHotTitle(cell.y() == FixedRows() - 1 ? cell.x() : -1);
        const bool overButton = TitleButtonRect(cell.x(), cell.y()).contains(at);
        // While a button is held, only it looks hot, and only with the mouse over it.
        if (m_pressedTitleButton >= 0)
            setHotTitleButton(overButton && cell.x() == m_pressedTitleButton ? cell.x() : -1);
        else
            setHotTitleButton(overButton ? cell.x() : -1);
        // While a button is held, moves go no further: no drag, no selection and no hint update.
        if (m_pressedTitleButton >= 0) {
            event->accept();
            return;
        }
    }
    TVisGrid::mouseMoveEvent(event);
    updateHint(at);
}

void TSortGrid::updateHint(const QPoint &pos)
{
    const QPoint cell = MouseCoord(pos.x(), pos.y());
    // The cell under the mouse is remembered with the hint.
    m_hintCol = cell.x();
    m_hintRow = cell.y();
    QString hint = DefaultHint();
    // By default the hint applies to the whole viewport.
    m_hintRect = viewport()->rect();
    if (ShowHint() && cell.x() >= 0) {
        const TColumnProperties &props = ColumnProps(VisibleToAbs(cell.x()));
        if (props.UseColumnHint) {
            // A column hint covers the full column strip.
            hint = props.Hint;
            // The whole column down to the row past the last visible one, titles included,
            // so that the hint stays while the mouse runs along the column.
            m_hintRect = QRect(colX(cell.x()), 0, ColWidths(cell.x()), viewport()->height());
        }
        // A cut cell's full text replaces the column hint, and its area is the cell plus one pixel
        // all round.
        if (IsCellTextCut(cell.x(), cell.y())) {
            hint = CellsVis(cell.x(), cell.y());
            m_hintRect = CellRect(cell.x(), cell.y()).adjusted(-1, -1, 1, 1);
        }
        // The handler has the last word; the area is reset to the cell before it is called.
        if (OnCellGetHint) {
            m_hintRect = CellRect(cell.x(), cell.y()).adjusted(-1, -1, 1, 1);
            OnCellGetHint(*this, cell.x(), cell.y(), hint, m_hintRect);
        }
    }
    SetHint(hint);
}

bool TSortGrid::viewportEvent(QEvent *event)
{
    // Leaving the viewport clears the hot button and the hot title.
    if (event->type() == QEvent::Leave) {
        setHotTitleButton(-1);
        setHotTitle(-1);
    }
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        updateHint(help->pos());
        // Only the part before the first '|' is shown: "Short|Long" shows "Short". The tip hides
        // once the mouse leaves m_hintRect.
        const QString shortHint = Hint().section(QLatin1Char('|'), 0, 0);
        if (ShowHint() && !shortHint.isEmpty())
            QToolTip::showText(help->globalPos(), shortHint, viewport(), m_hintRect);
        else
            QToolTip::hideText();
        // Returning true keeps the base from handling the tool-tip event.
        return true;
    }
    return TVisGrid::viewportEvent(event);
}

// ---- edits -------------------------------------------------------------------------------

TTextOptions TSortGrid::CurrentTextOptions()
{
    const int colAbs = VisibleToAbs(Col());
    // The column's text options, or defaults for an unmapped column, which OnTextType may then
    // change for the current cell.
    TTextOptions options
        = colAbs >= 0 ? static_cast<const TTextOptions &>(ColumnProps(colAbs)) : TTextOptions();
    if (OnTextType)
        OnTextType(*this, Col(), Row(), options);
    return options;
}

void TSortGrid::EditCell(int, int)
{
    // The column and row are not used; editing always concerns the current cell.
    StartEditing();
}

void TSortGrid::StartEditing()
{
    // Calling it again while editing does nothing.
    if (m_editing)
        return;
    bool stopIt = false;
    if (OnCellEditing)
        OnCellEditing(*this, Col(), Row(), stopIt);
    m_editing = !stopIt;
}

void TSortGrid::EndEditing()
{
    const TTextOptions options = CurrentTextOptions();
    // Text types 0 and 1 are put through TextEntry::TidyNumber when editing ends.
    if (options.TextType == 0 || options.TextType == 1) {
        const QString text = CellsVis(Col(), Row());
        const QString tidy = TextEntry::TidyNumber(text);
        if (tidy != text) {
            SetCellsVis(Col(), Row(), tidy);
            // A shown editor is refreshed so that it shows the tidied text.
            if (EditorMode())
                InplaceEditor()->UpdateContents();
        }
    }
    // m_editing is cleared before OnCellEdited, so the handler sees the edit as over.
    m_editing = false;
    if (OnCellEdited)
        OnCellEdited(*this, Col(), Row());
}

void TSortGrid::StopEditing()
{
    // The edit ends before the base stops editing.
    if (m_editing)
        EndEditing();
    TVisGrid::StopEditing();
}

TInplaceEdit *TSortGrid::CreateEditor(TInplaceEdit *editor, int, int, bool &created)
{
    created = false;
    // An existing TGridInplaceEdit is kept; any other editor, or none, is replaced by a new one,
    // which `created` reports.
    if (dynamic_cast<TGridInplaceEdit *>(editor))
        return editor;
    created = true;
    return new TGridInplaceEdit(*this);
}

bool TSortGrid::CanEditShow() const
{
    // A read-only cell shows no editor at all: nothing in it can be edited.
    return TVisGrid::CanEditShow() && !const_cast<TSortGrid *>(this)->CurrentTextOptions().ReadOnly;
}

bool TSortGrid::CanEditModify() const
{
    // ViewOnly still lets the editor show, but no changes can be made in it.
    const TTextOptions options = const_cast<TSortGrid *>(this)->CurrentTextOptions();
    return !options.ReadOnly && !options.ViewOnly;
}

bool TSortGrid::SelectAllOnEditHook() const
{
    return const_cast<TSortGrid *>(this)->CurrentTextOptions().SelectAllOnEdit;
}

bool TSortGrid::SelectCell(int col, int row)
{
    // A refusal from the base keeps the current cell; moving to another cell ends any edit, while
    // selecting the same cell keeps it.
    if (!TVisGrid::SelectCell(col, row))
        return false;
    if (m_editing && (col != Col() || row != Row()))
        EndEditing();
    return true;
}

TextEntry::Typing TSortGrid::currentTyping() const
{
    // With the editor open, the check uses the editor's text outside its selection and the caret
    // line's length outside it.
    if (EditorMode())
        return { InplaceEditor()->TextOutsideSelection(),
            InplaceEditor()->CaretLineLengthOutsideSelection() };
    // Typing opens the editor with all selected, or with the caret at the end.
    if (SelectAllOnEditHook())
        return {};
    // Without the editor, typing is taken to start with the caret at the end of the cell's text.
    const QString text = CellsVis(Col(), Row());
    return { text, int(text.size() - std::max(qsizetype(0), text.lastIndexOf(kLineBreak) + 2)) };
}

int TSortGrid::currentLineCount() const
{
    if (EditorMode())
        return InplaceEditor()->document()->blockCount();
    // The line count is the number of CR LF pairs plus one.
    return int(CellsVis(Col(), Row()).count(kLineBreak)) + 1;
}

void TSortGrid::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    const TTextOptions options = CurrentTextOptions();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Cleared on every key and set again only when this key's Enter opens editing.
    m_enterOpenedEdit = false;
    if (key == Qt::Key_F2 || enter) {
        // In a read-only cell F2 and Enter are dropped, character included.
        if (options.ReadOnly) {
            key = 0;
            return;
        }
        if (!EditorMode()) {
            const bool wasOpen = m_editing;
            EditCell(Col(), Row());
            // When OnCellEditing refuses, the key is dropped.
            if (!m_editing) {
                key = 0;
                return;
            }
            // Remembered so that KeyPress for this same Enter does not end the edit it has just
            // started.
            m_enterOpenedEdit = enter && !wasOpen;
        }
    }
    // With range selection, Shift+Left and Shift+Right are dropped, and in view-only cells
    // Shift+Up and Shift+Down are dropped too.
    if ((Options() & goRangeSelect) && (shift & Qt::ShiftModifier)) {
        if (key == Qt::Key_Left || key == Qt::Key_Right
            || (options.ViewOnly && (key == Qt::Key_Up || key == Qt::Key_Down))) {
            key = 0;
            return;
        }
    }
    TVisGrid::KeyDown(key, shift);
}

void TSortGrid::KeyPress(QChar &key)
{
    const char16_t k = key.unicode();
    // Backspace, Enter and printable characters start an edit; Tab and Escape do not.
    const bool edits = k == TextEntry::kBackspace || k == TextEntry::kEnter || k >= 32;
    const bool willStart = (Options() & goEditing) && edits && !m_editing;
    // noEnd marks an Enter that opened the edit, through KeyDown or by starting it now, so that
    // the same Enter does not also end it.
    const bool noEnd = m_enterOpenedEdit || (willStart && k == TextEntry::kEnter);
    m_enterOpenedEdit = false;

    const TTextOptions options = CurrentTextOptions();
    // A cell to look at leaves every character alone, Enter, Tab and Escape included:
    // none of them opens, ends or closes anything here.
    if (options.ViewOnly)
        return;
    // Backspace and printable characters count as typing.
    const bool typing = k == TextEntry::kBackspace || k >= 32;
    if (typing && options.ReadOnly) {
        // Nothing can be typed into such a cell; the keys that move and close still work.
        KeyUsed();
        // The character is marked as used but not typed.
        return;
    }
    if (k != TextEntry::kBackspace && k != TextEntry::kTab && k != TextEntry::kEnter
        && k != TextEntry::kEscape && k != TextEntry::kLineFeed) {
        // TextEntry::Accepts checks the character against the options, the text typed so far and
        // the locale's decimal point; a refused one is dropped and marked as used.
        if (!TextEntry::Accepts(options, key, currentTyping(), QLocale().decimalPoint().at(0))) {
            key = QChar();
            KeyUsed();
            return;
        }
    }
    // Asked before the editor opens, so that a refused edit shows no editor.
    if (willStart) {
        // OnCellEditing is asked here; on refusal the character is dropped.
        StartEditing();
        if (!m_editing) {
            key = QChar();
            KeyUsed();
            return;
        }
    }
    // In a cell of several lines Enter is a new line while there is room for one, and
    // Ctrl+Enter does what Enter does elsewhere; in a cell of one line Ctrl+Enter is
    // nothing.
    if (k == TextEntry::kEnter && EditorMode() && TextEntry::AllowsAnotherLine(options, currentLineCount()))
        return; // a new line in the editor
    // Ctrl+Enter becomes Enter in cells not limited to one line; in a one-line cell it stays a
    // line feed.
    if (k == TextEntry::kLineFeed && options.MaxLines != 1)
        key = QChar(TextEntry::kEnter);
    // Read after the conversion, so a converted Ctrl+Enter counts as Enter.
    const bool enter = key.unicode() == TextEntry::kEnter;
    TVisGrid::KeyPress(key);
    // After the base, Tab or Enter ends the edit unless this Enter opened it, and the editor hides
    // unless goAlwaysShowEditor is set.
    if (m_editing && (k == TextEntry::kTab || (enter && !noEnd))) {
        EndEditing();
        if (!(Options() & goAlwaysShowEditor))
            HideEditor();
    }
}

void TSortGrid::DoExit()
{
    // The base runs first, then any open edit ends.
    TVisGrid::DoExit();
    if (m_editing)
        EndEditing();
}

// ---- rows --------------------------------------------------------------------------------

void TSortGrid::clearRow(int row)
{
    // Texts are cleared in every absolute column, hidden ones included, and objects in every
    // visible column.
    for (int colAbs = 0; colAbs < AbsColCount(); ++colAbs)
        SetCellsAbs(colAbs, row, QString(), false);
    for (int col = 0; col < ColCount(); ++col)
        SetObjects(col, row, 0);
}

void TSortGrid::GotoCell(int col, int row)
{
    // The target is clamped to the scrolled range: row 500 in a grid of 100 rows becomes 99.
    col = std::clamp(col, FixedCols(), ColCount() - 1);
    row = std::clamp(row, FixedRows(), RowCount() - 1);
    FocusCell(col, row, true);
    // Any edit ends after the move, even when the cell is the same.
    if (m_editing)
        EndEditing();
}

void TSortGrid::InsertRow(int at)
{
    // at may equal RowCount(), which appends at the end.
    if (at < 0 || at > RowCount())
        throw EInvalidGridOperation(kGridIndexOutOfRange);
    SetRowCountEx(RowCount() + 1);
    // The new last row is moved up to `at`, so the rows from `at` on move down one.
    withoutAlwaysShowEditor([&] { TVisGrid::MoveRow(RowCount() - 1, at); });
    // Cleared, so the inserted row starts empty whatever the store held.
    clearRow(at);
    // The current cell moves to the new row, but never above the first scrolled row.
    FocusCell(Col(), std::max(at, FixedRows()), true);
    if (OnRowInsert)
        OnRowInsert(*this, at);
}

void TSortGrid::DeleteRow(int at)
{
    if (at < 0 || at >= RowCount())
        throw EInvalidGridOperation(kGridIndexOutOfRange);
    // The last remaining row is never deleted.
    if (RowCount() <= 1)
        return;
    StopEditing();
    // The row is emptied, moved to the end and cut off, so its contents go before the count drops.
    clearRow(at);
    withoutAlwaysShowEditor([&] {
        TVisGrid::MoveRow(at, RowCount() - 1);
        SetRowCount(RowCount() - 1);
    });
    if (OnRowDelete)
        OnRowDelete(*this, at);
}

void TSortGrid::MoveRow(int fromIndex, int toIndex)
{
    withoutAlwaysShowEditor([&] { TVisGrid::MoveRow(fromIndex, toIndex); });
}

void TSortGrid::ExchangeRows(int a, int b)
{
    // For a = 2 and b = 5: moving 5 to 2 pushes the old row 2 to 3, then moving 3 to 5 puts it at
    // 5 and brings rows 3 and 4 back to their places.
    if (a < b) {
        MoveRow(b, a);
        MoveRow(a + 1, b);
    } else if (b < a) {
        MoveRow(a, b);
        MoveRow(b + 1, a);
    }
}

bool TSortGrid::LocateText(const QString &text, int &col, int &row)
{
    // Searches column by column, titles included, for a whole text that matches ignoring case; the
    // first match wins.
    for (int c = 0; c < ColCount(); ++c) {
        for (int r = 0; r < RowCount(); ++r) {
            if (CellsVis(c, r).compare(text, Qt::CaseInsensitive) == 0) {
                col = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

// ---- sorting -----------------------------------------------------------------------------

TSortStyle TSortGrid::DetectSortStyle(int col)
{
    std::vector<QString> texts;
    // Nothing below the title rows gives an empty list.
    texts.reserve(size_t(std::max(0, RowCount() - FixedRows())));
    for (int row = FixedRows(); row < RowCount(); ++row)
        texts.push_back(CellsVis(col, row));
    return SortKeys::DetectStyle(texts);
}

void TSortGrid::SortColumn(int col, const TSortOptions &sortOptions)
{
    m_sortEntries.clear();
    const int first = FixedRows();
    m_sortEntries.reserve(size_t(std::max(0, RowCount() - first)));
    for (int row = first; row < RowCount(); ++row)
        m_sortEntries.push_back({ CellsVis(col, row), row });
    SortKeys::SortEntries(m_sortEntries, sortOptions);

    std::vector<int> sources;
    sources.reserve(m_sortEntries.size());
    int currentRow = Row();
    for (size_t i = 0; i < m_sortEntries.size(); ++i) {
        sources.push_back(m_sortEntries[i].Row);
        // The current row is followed to its new place.
        if (m_sortEntries[i].Row == Row())
            currentRow = first + int(i);
    }
    // Row first + i takes the contents of row sources[i].
    PermuteRows(first, sources);
    GotoCell(Col(), currentRow);
}

void TSortGrid::SortByColumn(int col, TSortOptions sortOptions)
{
    // No sort while the editor shows or with fewer than two scrolled rows.
    if (EditorMode() || RowCount() - FixedRows() < 2)
        return;
    // A detected style is settled from the column's texts before OnBeginSort sees the options.
    if (sortOptions.SortStyle == sortDetect)
        sortOptions.SortStyle = DetectSortStyle(col);
    if (OnBeginSort)
        OnBeginSort(*this, col, sortOptions);
    SortColumn(col, sortOptions);
    if (OnEndSort)
        OnEndSort(*this, col);
}

bool TSortGrid::SortKept()
{
    // The kept entries hold only while the scrolled row count is unchanged; otherwise they are
    // dropped.
    if (RowCount() - FixedRows() == int(m_sortEntries.size()))
        return true;
    m_sortEntries.clear();
    return false;
}

void TSortGrid::Unsort()
{
    if (!SortKept() || m_sortEntries.empty())
        return;
    const int first = FixedRows();
    std::vector<int> sources(m_sortEntries.size());
    for (size_t i = 0; i < m_sortEntries.size(); ++i)
        sources[size_t(m_sortEntries[i].Row - first)] = first + int(i);
    // Where the current row stood before the sort; title rows stay as they are.
    const int cameFrom = Row() >= first ? m_sortEntries[size_t(Row() - first)].Row : Row();
    PermuteRows(first, sources);
    m_sortEntries.clear();
    GotoCell(Col(), cameFrom);
}

void TSortGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint cell = MouseCoord(pos.x(), pos.y());
    // A release after a title-button press is always taken here; it clicks only with the left
    // button over the same button.
    if (m_pressedTitleButton >= 0) {
        const int pressed = m_pressedTitleButton;
        m_pressedTitleButton = -1;
        const int row = FixedRows() - 1;
        InvalidateCell(pressed, row);
        event->accept();
        // Released over the button it went down on: a click, as a push button takes it.
        if (event->button() == Qt::LeftButton && cell.x() == pressed
            && TitleButtonRect(cell.x(), cell.y()).contains(pos) && OnTitleButtonClick)
            OnTitleButtonClick(*this, pressed, row);
        return;
    }
    const bool keys = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // A click-sort needs the focus, no drag, no modifier keys and a click in the title rows; the
    // right button sorts descending. The scope guard restores the cursor even if the handler
    // throws.
    if (hasFocus() && m_clickSorting && !MouseDragging() && FixedRows() > 0 && !keys && cell.x() >= 0
        && cell.y() < FixedRows()) {
        TSortOptions options;
        options.Descending = event->button() == Qt::RightButton;
        options.CaseSensitive = m_caseSensitive;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        if (OnClickSort)
            OnClickSort(*this, cell.x(), cell.y(), options);
    }
    TVisGrid::mouseReleaseEvent(event);
}

// ---- text files --------------------------------------------------------------------------

void TSortGrid::SaveToFile(
    const QString &fileName, QChar separator, TSortGrid *appendGrid, const QString &headerLine)
{
    std::vector<QStringList> rows;
    rows.reserve(size_t(RowCount()));
    for (int row = 0; row < RowCount(); ++row) {
        // A spanned row is written only up to its span column.
        int lastCol = ColCount() - 1;
        if (OnGetCellType && SpanColumn() >= 0) {
            int typ = ctNormal;
            OnGetCellType(*this, FixedCols(), row, typ);
            if (typ == ctSpanRow || typ == ctSpanRowAlt)
                lastCol = std::min(lastCol, SpanColumn());
        }
        QStringList cells;
        for (int col = 0; col <= lastCol; ++col)
            cells.append(CellsVis(col, row));
        // The appended cells follow a separator even after an empty cell, so that they
        // read back into their own columns.
        if (appendGrid && row < appendGrid->RowCount()) {
            // Rows past the end of the appended grid get no appended cells.
            for (int col = 0; col < appendGrid->ColCount(); ++col)
                cells.append(appendGrid->CellsVis(col, row));
        }
        rows.push_back(std::move(cells));
    }
    GridTextFile::WriteRows(fileName, headerLine, rows, separator);
}

void TSortGrid::LoadFromFile(const QString &fileName, QChar separator)
{
    // Read everything first: a file that cannot be read leaves the grid as it was.
    const std::vector<QStringList> rows = GridTextFile::Read(fileName, separator);
    // Everything below runs only after the file was read.
    StopEditing();
    // The update frame gives one repaint for the whole load.
    SetUpdateState(true);
    Clear();
    // At least one row, even for an empty file.
    SetRowCountEx(std::max(1, int(rows.size())));
    // At least FixedCols() + 1 columns, or as many as the widest row holds.
    int columns = FixedCols() + 1;
    for (const QStringList &fields : rows)
        columns = std::max(columns, int(fields.size()));
    SetAbsColCount(columns);
    for (size_t row = 0; row < rows.size(); ++row) {
        const QStringList &fields = rows[row];
        for (int col = 0; col < fields.size(); ++col)
            SetCells(col, int(row), fields[col]);
    }
    // The old sort order no longer applies, so Unsort does nothing after a load.
    m_sortEntries.clear();
    SetUpdateState(false);
}
