#include "grid/sort_grid.h"

#include "grid/cell_fit.h"
#include "grid/wrapped_text.h"

#include <QFontInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVarLengthArray>

#include <algorithm>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
constexpr int kFocusMarkWidth = 2;

// Reuses the brush's data: cells are drawn by the thousand.
void setSolid(QBrush &brush, const QColor &color)
{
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
    m_canvas.Brush = QBrush(Color());
    m_canvas.Pen = QPen(Qt::black, 1);
    m_canvas.Font = GridFont(font(), palette().color(QPalette::Text));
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
    return m_spanColumn >= 0 ? m_spanColumn : FixedCols();
}

void TSortGrid::SetSpanColumn(int col)
{
    m_spanColumn = col;
    InvalidateGrid();
}

bool TSortGrid::IsRowSpanned(int row) const
{
    if (!OnGetCellType || FixedCols() >= ColCount())
        return false;
    int typ = ctNormal;
    OnGetCellType(*this, FixedCols(), row, typ);
    return typ == ctSpanRow || typ == ctSpanRowAlt;
}

const QFontMetrics &TSortGrid::metrics()
{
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
    const int colAbs = VisibleToAbs(col);
    const TColumnProperties &props = ColumnProps(colAbs);
    const bool fixedRow = row < FixedRows();
    formatOptions.Brush = &m_canvas.Brush;
    formatOptions.Pen = &m_canvas.Pen;
    formatOptions.Font = &m_canvas.Font;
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
    formatOptions.BottomLine = false;
    formatOptions.RightLine = false;
    formatOptions.BottomLineColor = GridColors::silver();
    formatOptions.RightLineColor = GridColors::silver();
    formatOptions.HideText = 0;
    formatOptions.BarCount = 0;
    formatOptions.BarWidth = 0;
    const QColor background = (fixedRow || colAbs < FixedCols()) ? FixedColor() : props.Color;
    setSolid(m_canvas.Brush, background);
    formatOptions.BarColors.clear();
    formatOptions.BarColors.append(background);
}

TGridDrawState TSortGrid::CellDrawState(int col, int row) const
{
    TGridDrawState state;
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
    const bool current = col == Col() && row == Row();
    if ((current && (Options() & goDrawFocusSelected))
        || ((state & gdSelected) && (Options() & (goRowSelect | goRangeSelect)))) {
        setSolid(m_canvas.Brush, palette().color(QPalette::Highlight));
        m_canvas.Font.Color = palette().color(QPalette::HighlightedText);
    }
}

// ---- drawing -------------------------------------------------------------------------

void TSortGrid::TextRect(QPainter &painter, const QRect &clip, int x, int y, const QString &text)
{
    const QFontMetrics &fm = metrics();
    painter.setClipRect(clip);
    painter.fillRect(clip, m_canvas.Brush);
    if (painter.font() != m_canvas.Font)
        painter.setFont(m_canvas.Font);
    painter.setPen(m_canvas.Font.Color);
    painter.drawText(QPoint(x, y + fm.ascent()), text);
    painter.setClipping(false);
}

void TSortGrid::DrawIndexNumber(QPainter &painter, const QRect &clip, int x, int y, const QString &text)
{
    TextRect(painter, clip, x, y, text);
}

void TSortGrid::drawLine(QPainter &painter, const QColor &color, QPoint from, QPoint to)
{
    m_canvas.Pen.setColor(color);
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
    if (object == 2) {
        // The text runs on over the following cells.
        const int screenRight = std::max(rect.right(), viewport()->width() - 1);
        cellRect.setRight(screenRight);
        textRect.setRight(screenRight);
    }

    int typ = ctNormal;
    if (col >= FixedCols() && OnGetCellType)
        OnGetCellType(*this, col, row, typ);
    if ((typ == ctSpanRow || typ == ctSpanRowAlt) && SpanColumn() >= 0)
        col = SpanColumn();

    InitCellFormat(m_format, col, row);
    const QString text = CellsVis(col, row);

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
        if (!OnGetCellLineFormat)
            return false;
        OnGetCellLineFormat(*this, col, row, line, subline, state, m_format);
        afterFormat();
        return true;
    };
    readCellFormat();

    QVarLengthArray<QString, 1> lines;
    if (text.contains(kLineBreak)) {
        for (const QString &line : text.split(kLineBreak))
            lines.append(line);
    } else {
        lines.append(text);
    }

    // Tab sub-columns line up at the widest first part of the cell's lines.
    int tabOffset = 0;
    if (text.contains(u'\t')) {
        for (int i = 0; i < lines.size(); ++i) {
            readLineFormat(i + 1, 0);
            const int tab = lines[i].indexOf(u'\t');
            if (tab > 0)
                tabOffset = std::max(tabOffset, metrics().horizontalAdvance(lines[i].left(tab)));
        }
    }
    metrics();
    const int fontHeight = m_emHeight;
    const int lineHeight = fontHeight + 2;
    if (!(Options() & goHorzLine) && !m_format.BottomLine)
        cellRect.setBottom(cellRect.bottom() + 1);
    if (!(Options() & goVertLine))
        cellRect.setRight(cellRect.right() + 1);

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
            if (m_format.Alignment == taRightJustify)
                x = textRect.width() - width - 3;
            else if (m_format.Alignment == taCenter)
                x = (textRect.width() - width) / 2;
            int y = (i - 1) * lineHeight + 2;
            if (single) {
                if (m_format.AlignmentVert == taBottomJustify)
                    y = cellHeight - fontHeight - 4;
                else if (m_format.AlignmentVert == taMiddle)
                    y = (cellHeight - fontHeight - 4) / 2;
                else
                    y = 2;
            }
            if (y >= cellHeight)
                break;
            if (m_format.HideText)
                continue;

            const int tab = line.indexOf(u'\t');
            if (tab >= 0 && m_format.Alignment == taLeftJustify) {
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

            if (!readLineFormat(i, 0))
                readCellFormat();
            const QRect clip(QPoint(textRect.left(), i == 1 ? cellRect.top() : cellRect.top() + y),
                cellRect.bottomRight());
            if (typ == ctIndexNumber) {
                DrawIndexNumber(painter, clip, textRect.left() + x, cellRect.top() + y, line);
                break;
            }
            if (typ == ctWrapped) {
                painter.fillRect(clip, m_canvas.Brush);
                const QRect area = clip.adjusted(2, 1, -2, 0);
                const QFontMetrics &fm = metrics();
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
                const CellLineFit fit = FitCellLine(metrics(), line, textRect.width(), m_format.Alignment);
                TextRect(painter, clip, textRect.left() + fit.x, cellRect.top() + y, fit.text);
            }
        }
    }

    if (!DefaultDrawing()) {
        TVisGrid::DrawCell(painter, col, row, cellRect, state);
        return;
    }
    if (state & gdFocused)
        drawFocusMark(painter, rect);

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
    const bool silverGrid = gridColor.red() == 192 && gridColor.green() == 192 && gridColor.blue() == 192;
    if ((Options() & goFixedHorzLine) && m_format.BottomLine)
        drawLine(painter, silverGrid ? GridColors::gray() : m_format.BottomLineColor,
            QPoint(textRect.left(), cellRect.bottom()), cellRect.bottomRight());
    if ((Options() & goFixedVertLine) && m_format.RightLine)
        drawLine(painter, silverGrid ? GridColors::gray() : m_format.RightLineColor, cellRect.topRight(),
            cellRect.bottomRight());
}

void TSortGrid::drawFocusMark(QPainter &painter, const QRect &rect)
{
    // A frame as spreadsheets draw it, so that the cell that takes the keys shows in any
    // colours, highlighted or not.
    const QColor color = palette().color(QPalette::Text);
    const int w = kFocusMarkWidth;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), w), color);
    painter.fillRect(QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), color);
    painter.fillRect(QRect(rect.left(), rect.top(), w, rect.height()), color);
    painter.fillRect(QRect(rect.right() - w + 1, rect.top(), w, rect.height()), color);
}

bool TSortGrid::IsCellTextCut(int col, int row)
{
    const QRect rect = CellRect(col, row);
    if (rect.isEmpty() || VisibleToAbs(col) < 0 || Objects(col, row) == 2 || IsRowSpanned(row))
        return false;
    int typ = ctNormal;
    if (col >= FixedCols() && OnGetCellType)
        OnGetCellType(*this, col, row, typ);
    if (typ != ctNormal)
        return false;
    TFormatOptions format;
    InitCellFormat(format, col, row);
    if (OnGetCellFormat)
        OnGetCellFormat(*this, col, row, CellDrawState(col, row), typ, format);
    const int width = rect.width() - format.BarCount * format.BarWidth;
    const QString text = CellsVis(col, row);
    for (const QString &line : text.split(kLineBreak)) {
        if (!line.contains(u'\t') && FitCellLine(metrics(), line, width, format.Alignment).cut)
            return true;
    }
    return false;
}

// ---- column widths -------------------------------------------------------------------

void TSortGrid::AutoSizeColumn(int colAbs, int minWidth)
{
    const int col = AbsToVisible(colAbs);
    if (col < 0)
        return;
    m_canvas.Font = GridFont(font(), m_canvas.Font.Color);
    TFormatOptions format;
    int widest = 0;
    for (int row = 0; row < RowCount(); ++row) {
        InitCellFormat(format, col, row);
        if (OnGetCellFormat)
            OnGetCellFormat(*this, col, row, CellDrawState(col, row), ctNormal, format);
        const QFontMetrics &fm = metrics();
        const QString text = CellsVis(col, row);
        int width = 0;
        for (const QStringView line : QStringTokenizer(text, kLineBreak))
            width = std::max(width, fm.horizontalAdvance(line.toString()));
        widest = std::max(widest, width + fm.horizontalAdvance(QLatin1Char('x')));
    }
    SetColWidthsAbs(colAbs, std::max(widest, minWidth));
}

void TSortGrid::AutoSizeColumns(bool includeFixed, int extra)
{
    for (int colAbs = includeFixed ? 0 : FixedCols(); colAbs < AbsColCount(); ++colAbs) {
        if (!ColVisible(colAbs))
            continue;
        AutoSizeColumn(colAbs, 0);
        if (extra != 0)
            SetColWidthsAbs(colAbs, ColWidthsAbs(colAbs) + extra);
    }
}

// ---- size, mouse and hints -----------------------------------------------------------

void TSortGrid::RowHeightsChanged()
{
    TVisGrid::RowHeightsChanged();
    if (OnRowHeightsChanged)
        OnRowHeightsChanged(*this);
}

void TSortGrid::SizeChanged(int oldColCount, int oldRowCount)
{
    TVisGrid::SizeChanged(oldColCount, oldRowCount);
    if (!SettingAbsColCount() && OnSizeChanged)
        OnSizeChanged(*this, oldColCount, oldRowCount);
}

void TSortGrid::resizeEvent(QResizeEvent *event)
{
    TVisGrid::resizeEvent(event);
    scrollBackIntoEmptySpace();
}

void TSortGrid::scrollBackIntoEmptySpace()
{
    // Space opened past the last row or column is filled with those scrolled out before.
    for (const auto orientation : { Qt::Vertical, Qt::Horizontal }) {
        const GridAxis &a = Axis(orientation);
        const int client = clientExtent(orientation);
        if (a.First() > a.Fixed() && a.IsLastVisible(client))
            SetFirst(orientation, std::min(a.First(), a.MaxFirst(client)));
    }
}

void TSortGrid::mousePressEvent(QMouseEvent *event)
{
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
    TVisGrid::mouseMoveEvent(event);
    updateHint(event->position().toPoint());
}

void TSortGrid::updateHint(const QPoint &pos)
{
    const QPoint cell = MouseCoord(pos.x(), pos.y());
    m_hintCol = cell.x();
    m_hintRow = cell.y();
    QString hint = DefaultHint();
    m_hintRect = viewport()->rect();
    if (ShowHint() && cell.x() >= 0) {
        const TColumnProperties &props = ColumnProps(VisibleToAbs(cell.x()));
        if (props.UseColumnHint) {
            hint = props.Hint;
            // The whole column down to the row past the last visible one, titles included,
            // so that the hint stays while the mouse runs along the column.
            m_hintRect = QRect(colX(cell.x()), 0, ColWidths(cell.x()), viewport()->height());
        }
        if (IsCellTextCut(cell.x(), cell.y())) {
            hint = CellsVis(cell.x(), cell.y());
            m_hintRect = CellRect(cell.x(), cell.y()).adjusted(-1, -1, 1, 1);
        }
        if (OnCellGetHint) {
            m_hintRect = CellRect(cell.x(), cell.y()).adjusted(-1, -1, 1, 1);
            OnCellGetHint(*this, cell.x(), cell.y(), hint, m_hintRect);
        }
    }
    SetHint(hint);
}

bool TSortGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        updateHint(help->pos());
        const QString shortHint = Hint().section(QLatin1Char('|'), 0, 0);
        if (ShowHint() && !shortHint.isEmpty())
            QToolTip::showText(help->globalPos(), shortHint, viewport(), m_hintRect);
        else
            QToolTip::hideText();
        return true;
    }
    return TVisGrid::viewportEvent(event);
}
