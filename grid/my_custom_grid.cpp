#include "grid/my_custom_grid.h"

#include "grid/sparse_cells.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kSizingMargin = 3;
constexpr int kWheelNotch = 120;

[[noreturn]] void throwOutOfRange()
{
    throw EInvalidGridOperation(kGridIndexOutOfRange);
}

} // namespace

TMyCustomGrid::TMyCustomGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_fixedColor(palette().color(QPalette::Button))
    , m_color(palette().color(QPalette::Base))
    , m_options(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect)
{
    m_colWidths.assign(size_t(m_colCount), m_defaultColWidth);
    m_rowHeightsTotal = qint64(m_rowCount) * m_defaultRowHeight;
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    for (const auto orientation : { Qt::Vertical, Qt::Horizontal }) {
        QScrollBar *bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
        connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, orientation](int action) { onScrollBarAction(orientation, action); });
        connect(bar, &QAbstractSlider::valueChanged, this,
            [this, orientation](int value) { onScrollBarValueChanged(orientation, value); });
        connect(bar, &QAbstractSlider::sliderReleased, this,
            [this, orientation] { ScrollBarReleased(orientation); });
    }
    RefreshScrollBars(true);
}

TMyCustomGrid::~TMyCustomGrid() = default;

// ---- size ----------------------------------------------------------------------------

void TMyCustomGrid::SetColCount(int value)
{
    changeSize(value, m_rowCount);
}

void TMyCustomGrid::SetRowCount(int value)
{
    changeSize(m_colCount, value);
}

void TMyCustomGrid::changeSize(int colCount, int rowCount)
{
    colCount = std::max(1, colCount);
    rowCount = std::max(1, rowCount);
    if (colCount == m_colCount && rowCount == m_rowCount)
        return;
    const int oldCols = m_colCount;
    const int oldRows = m_rowCount;

    m_colWidths.resize(size_t(colCount), m_defaultColWidth);
    if (rowCount < m_rowCount)
        m_rowHeights.erase(m_rowHeights.lower_bound(rowCount), m_rowHeights.end());
    m_colCount = colCount;
    m_rowCount = rowCount;
    m_fixedCols = std::min(m_fixedCols, colCount - 1);
    m_fixedRows = std::min(m_fixedRows, rowCount - 1);
    m_rowHeightsTotal = qint64(rowCount) * m_defaultRowHeight;
    for (const auto &[row, height] : m_rowHeights)
        m_rowHeightsTotal += height - m_defaultRowHeight;

    clampCurrentAndTopLeft();
    SizeChanged(oldCols, oldRows);
    RefreshScrollBars(true);
    InvalidateGrid();
}

void TMyCustomGrid::SetFixedCols(int value)
{
    if (value < 0)
        throwOutOfRange();
    if (value >= m_colCount)
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    if (value == m_fixedCols)
        return;
    m_fixedCols = value;
    clampCurrentAndTopLeft();
    RefreshScrollBars(false);
    InvalidateGrid();
}

void TMyCustomGrid::SetFixedRows(int value)
{
    if (value < 0)
        throwOutOfRange();
    if (value >= m_rowCount)
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    if (value == m_fixedRows)
        return;
    m_fixedRows = value;
    clampCurrentAndTopLeft();
    RefreshScrollBars(false);
    InvalidateGrid();
}

void TMyCustomGrid::clampCurrentAndTopLeft()
{
    const auto clampCell = [this](QPoint p) {
        return QPoint(
            std::clamp(p.x(), m_fixedCols, m_colCount - 1), std::clamp(p.y(), m_fixedRows, m_rowCount - 1));
    };
    m_current = clampCell(m_current);
    m_anchor = clampCell(m_anchor);
    const QPoint oldTopLeft = m_topLeft;
    m_topLeft = QPoint(std::clamp(m_topLeft.x(), m_fixedCols, MaxLeftCol()),
        std::clamp(m_topLeft.y(), m_fixedRows, MaxTopRow()));
    if (m_topLeft != oldTopLeft) {
        UpdateScrollPos();
        TopLeftChanged();
    }
}

void TMyCustomGrid::SetDefaultColWidth(int value)
{
    m_defaultColWidth = std::max(0, value);
    std::fill(m_colWidths.begin(), m_colWidths.end(), m_defaultColWidth);
    ColWidthsChanged();
    RefreshScrollBars(false);
    InvalidateGrid();
}

void TMyCustomGrid::SetDefaultRowHeight(int value)
{
    m_defaultRowHeight = std::max(0, value);
    m_rowHeights.clear();
    m_rowHeightsTotal = qint64(m_rowCount) * m_defaultRowHeight;
    RowHeightsChanged();
    RefreshScrollBars(false);
    InvalidateGrid();
}

void TMyCustomGrid::SetGridLineWidth(int value)
{
    m_gridLineWidth = std::max(0, value);
    RefreshScrollBars(false);
    InvalidateGrid();
}

int TMyCustomGrid::ColWidths(int col) const
{
    if (col < 0 || col >= m_colCount)
        return m_defaultColWidth;
    return m_colWidths[size_t(col)];
}

void TMyCustomGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= m_colCount)
        throwOutOfRange();
    width = std::max(0, width);
    if (m_colWidths[size_t(col)] == width)
        return;
    m_colWidths[size_t(col)] = width;
    ColWidthsChanged();
    RefreshScrollBars(false);
    InvalidateGrid();
}

int TMyCustomGrid::RowHeights(int row) const
{
    if (m_rowHeights.empty())
        return m_defaultRowHeight;
    const auto it = m_rowHeights.find(row);
    return it == m_rowHeights.end() ? m_defaultRowHeight : it->second;
}

void TMyCustomGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= m_rowCount)
        throwOutOfRange();
    height = std::max(0, height);
    const int old = RowHeights(row);
    if (old == height)
        return;
    if (height == m_defaultRowHeight)
        m_rowHeights.erase(row);
    else
        m_rowHeights[row] = height;
    m_rowHeightsTotal += height - old;
    RowHeightsChanged();
    RefreshScrollBars(false);
    InvalidateGrid();
}

qint64 TMyCustomGrid::TotalColExtent() const
{
    qint64 sum = 0;
    for (const int w : m_colWidths)
        sum += w + colLineWidth();
    return sum;
}

// ---- looks ---------------------------------------------------------------------------

void TMyCustomGrid::SetDefaultDrawing(bool value)
{
    m_defaultDrawing = value;
    InvalidateGrid();
}

void TMyCustomGrid::SetFixedColor(const QColor &value)
{
    m_fixedColor = value;
    InvalidateGrid();
}

void TMyCustomGrid::SetColor(const QColor &value)
{
    m_color = value;
    InvalidateGrid();
}

void TMyCustomGrid::SetScrollBars(TScrollStyle value)
{
    m_scrollBars = value;
    setVerticalScrollBarPolicy(
        value == ssVertical || value == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(
        value == ssHorizontal || value == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    RefreshScrollBars(false);
}

void TMyCustomGrid::SetBorderStyle(TBorderStyle value)
{
    m_borderStyle = value;
    setFrameStyle(value == bsSingle ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
}

void TMyCustomGrid::SetOptions(TGridOptions value)
{
    if (value == m_options)
        return;
    m_options = value;
    if (!(m_options & goRangeSelect))
        m_anchor = m_current;
    RefreshScrollBars(false);
    InvalidateGrid();
}

// ---- geometry ------------------------------------------------------------------------

int TMyCustomGrid::colLineWidth() const
{
    return (m_options & (goVertLine | goFixedVertLine)) ? m_gridLineWidth : 0;
}

int TMyCustomGrid::rowLineWidth() const
{
    return (m_options & (goHorzLine | goFixedHorzLine)) ? m_gridLineWidth : 0;
}

int TMyCustomGrid::fixedWidth() const
{
    int sum = 0;
    for (int c = 0; c < m_fixedCols; ++c)
        sum += ColWidths(c) + colLineWidth();
    return sum;
}

int TMyCustomGrid::fixedHeight() const
{
    int sum = 0;
    for (int r = 0; r < m_fixedRows; ++r)
        sum += RowHeights(r) + rowLineWidth();
    return sum;
}

int TMyCustomGrid::colX(int col) const
{
    const int lw = colLineWidth();
    if (col < m_fixedCols) {
        int x = 0;
        for (int c = 0; c < col; ++c)
            x += ColWidths(c) + lw;
        return x;
    }
    int x = fixedWidth();
    for (int c = m_topLeft.x(); c < col; ++c)
        x += ColWidths(c) + lw;
    for (int c = col; c < m_topLeft.x(); ++c)
        x -= ColWidths(c) + lw;
    return x;
}

int TMyCustomGrid::rowY(int row) const
{
    const int lw = rowLineWidth();
    if (row < m_fixedRows) {
        int y = 0;
        for (int r = 0; r < row; ++r)
            y += RowHeights(r) + lw;
        return y;
    }
    // Only rows near the top one are ever asked for; far rows are clamped to "off screen".
    const int limit = viewport()->height() + 1;
    int y = fixedHeight();
    for (int r = m_topLeft.y(); r < row && y <= limit; ++r)
        y += RowHeights(r) + lw;
    for (int r = row; r < m_topLeft.y() && y >= -limit; ++r)
        y -= RowHeights(r) + lw;
    return y;
}

int TMyCustomGrid::VisibleRowCount() const
{
    const int height = viewport()->height();
    const int lw = rowLineWidth();
    int y = fixedHeight();
    int n = 0;
    for (int r = m_topLeft.y(); r < m_rowCount; ++r) {
        const int h = RowHeights(r);
        if (y + h > height)
            break;
        ++n;
        y += h + lw;
    }
    return n;
}

int TMyCustomGrid::VisibleColCount() const
{
    const int width = viewport()->width();
    const int lw = colLineWidth();
    int x = fixedWidth();
    int n = 0;
    for (int c = m_topLeft.x(); c < m_colCount; ++c) {
        const int w = ColWidths(c);
        if (x + w > width)
            break;
        ++n;
        x += w + lw;
    }
    return n;
}

int TMyCustomGrid::MaxTopRow() const
{
    const int avail = viewport()->height() - fixedHeight();
    const int lw = rowLineWidth();
    int used = 0;
    int top = m_rowCount - 1;
    for (int r = m_rowCount - 1; r >= m_fixedRows; --r) {
        if (used + RowHeights(r) > avail)
            break;
        used += RowHeights(r) + lw;
        top = r;
    }
    return std::max(m_fixedRows, top);
}

int TMyCustomGrid::MaxLeftCol() const
{
    const int avail = viewport()->width() - fixedWidth();
    const int lw = colLineWidth();
    int used = 0;
    int left = m_colCount - 1;
    for (int c = m_colCount - 1; c >= m_fixedCols; --c) {
        if (used + ColWidths(c) > avail)
            break;
        used += ColWidths(c) + lw;
        left = c;
    }
    return std::max(m_fixedCols, left);
}

bool TMyCustomGrid::IsLastRowVisible() const
{
    return m_topLeft.y() + VisibleRowCount() >= m_rowCount;
}

bool TMyCustomGrid::IsLastColVisible() const
{
    return m_topLeft.x() + VisibleColCount() >= m_colCount;
}

QRect TMyCustomGrid::CellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return {};
    if ((col >= m_fixedCols && col < m_topLeft.x()) || (row >= m_fixedRows && row < m_topLeft.y()))
        return {};
    const QRect rect(colX(col), rowY(row), ColWidths(col), RowHeights(row));
    if (rect.left() >= viewport()->width() || rect.top() >= viewport()->height())
        return {};
    return rect;
}

int TMyCustomGrid::hitColumn(int x) const
{
    if (x < 0)
        return -1;
    const int lw = colLineWidth();
    int left = 0;
    for (int c = 0; c < m_fixedCols; ++c) {
        left += ColWidths(c) + lw;
        if (x < left)
            return c;
    }
    for (int c = m_topLeft.x(); c < m_colCount && left <= x; ++c) {
        left += ColWidths(c) + lw;
        if (x < left)
            return c;
    }
    return -1;
}

int TMyCustomGrid::hitRow(int y) const
{
    if (y < 0)
        return -1;
    const int lw = rowLineWidth();
    int top = 0;
    for (int r = 0; r < m_fixedRows; ++r) {
        top += RowHeights(r) + lw;
        if (y < top)
            return r;
    }
    for (int r = m_topLeft.y(); r < m_rowCount && top <= y; ++r) {
        top += RowHeights(r) + lw;
        if (y < top)
            return r;
    }
    return -1;
}

QPoint TMyCustomGrid::MouseCoord(int x, int y) const
{
    int col = hitColumn(x);
    const int row = hitRow(y);
    if (col < 0 || row < 0)
        return { -1, -1 };
    const int span = SpanColumn();
    if (span >= 0 && col >= span && IsRowSpanned(row))
        col = span;
    return { col, row };
}

// ---- current cell and scrolling ------------------------------------------------------

void TMyCustomGrid::SetCol(int value)
{
    FocusCell(value, m_current.y(), true);
}

void TMyCustomGrid::SetRow(int value)
{
    FocusCell(m_current.x(), value, true);
}

void TMyCustomGrid::FocusCell(int col, int row, bool moveAnchor)
{
    moveCurrent(col, row, moveAnchor, true);
}

TGridRect TMyCustomGrid::Selection() const
{
    if (m_options & goRowSelect)
        return { m_fixedCols, std::min(m_anchor.y(), m_current.y()), m_colCount - 1,
            std::max(m_anchor.y(), m_current.y()) };
    if (m_options & goRangeSelect)
        return { std::min(m_anchor.x(), m_current.x()), std::min(m_anchor.y(), m_current.y()),
            std::max(m_anchor.x(), m_current.x()), std::max(m_anchor.y(), m_current.y()) };
    return { m_current.x(), m_current.y(), m_current.x(), m_current.y() };
}

void TMyCustomGrid::SetSelection(const TGridRect &value)
{
    const auto valid = [this](int c, int r) { return c >= 0 && r >= 0 && c < m_colCount && r < m_rowCount; };
    if (!valid(value.Left, value.Top) || !valid(value.Right, value.Bottom))
        throwOutOfRange();
    m_anchor = QPoint(value.Left, value.Top);
    m_current = QPoint(value.Right, value.Bottom);
    InvalidateGrid();
}

void TMyCustomGrid::moveCurrent(int col, int row, bool moveAnchor, bool show)
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        throwOutOfRange();
    col = std::max(col, m_fixedCols);
    row = std::max(row, m_fixedRows);
    const int span = SpanColumn();
    if (span >= 0 && IsRowSpanned(row))
        col = span;
    if (!SelectCell(col, row))
        return;
    m_current = QPoint(col, row);
    if (moveAnchor || !(m_options & (goRangeSelect | goRowSelect)))
        m_anchor = m_current;
    if (show)
        ScrollIntoView(col, row);
    InvalidateGrid();
    CurrentCellMoved();
}

void TMyCustomGrid::moveVertically(int targetRow, bool extend)
{
    targetRow = std::clamp(targetRow, m_fixedRows, m_rowCount - 1);
    const int span = SpanColumn();
    if (extend && span >= 0 && m_current.x() != span && IsRowSpanned(targetRow)) {
        // An extended selection keeps its column, so it passes over spanned rows.
        const int step = targetRow < m_current.y() ? -1 : 1;
        int r = targetRow;
        while (r >= m_fixedRows && r < m_rowCount && IsRowSpanned(r))
            r += step;
        targetRow = (r >= m_fixedRows && r < m_rowCount) ? r : m_current.y();
        moveCurrent(m_current.x(), targetRow, false, true);
        return;
    }
    int col = m_current.x();
    if (span >= 0 && IsRowSpanned(targetRow)) {
        if (m_spanReturnCol < 0 && !IsRowSpanned(m_current.y()))
            m_spanReturnCol = m_current.x();
        col = span;
    } else if (m_spanReturnCol >= 0) {
        col = std::min(m_spanReturnCol, m_colCount - 1);
        m_spanReturnCol = -1;
    }
    moveCurrent(col, targetRow, !extend, true);
}

void TMyCustomGrid::SetTopRow(int value)
{
    MoveTopLeft(m_topLeft.x(), value);
}

void TMyCustomGrid::SetLeftCol(int value)
{
    MoveTopLeft(value, m_topLeft.y());
}

void TMyCustomGrid::MoveTopLeft(int leftCol, int topRow)
{
    leftCol = std::clamp(leftCol, m_fixedCols, m_colCount - 1);
    topRow = std::clamp(topRow, m_fixedRows, m_rowCount - 1);
    if (leftCol == m_topLeft.x() && topRow == m_topLeft.y())
        return;
    m_topLeft = QPoint(leftCol, topRow);
    InvalidateGrid();
    UpdateScrollPos();
    TopLeftChanged();
}

void TMyCustomGrid::ScrollIntoView(int col, int row)
{
    int top = m_topLeft.y();
    if (row >= m_fixedRows) {
        if (row < top) {
            top = row;
        } else if (row >= top + VisibleRowCount()) {
            const int avail = viewport()->height() - fixedHeight();
            int used = RowHeights(row);
            top = row;
            while (top - 1 >= m_fixedRows && used + RowHeights(top - 1) + rowLineWidth() <= avail) {
                used += RowHeights(top - 1) + rowLineWidth();
                --top;
            }
        }
    }
    int left = m_topLeft.x();
    if (col >= m_fixedCols) {
        if (col < left) {
            left = col;
        } else if (col >= left + VisibleColCount()) {
            const int avail = viewport()->width() - fixedWidth();
            int used = ColWidths(col);
            left = col;
            while (left - 1 >= m_fixedCols && used + ColWidths(left - 1) + colLineWidth() <= avail) {
                used += ColWidths(left - 1) + colLineWidth();
                --left;
            }
        }
    }
    MoveTopLeft(left, top);
}

void TMyCustomGrid::MoveColumn(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= m_colCount || toIndex >= m_colCount)
        throwOutOfRange();
    if (fromIndex == toIndex)
        return;
    ShiftColumn(fromIndex, toIndex);
    // The current cell travels with its column.
    m_current.setX(shiftedIndex(m_current.x(), fromIndex, toIndex));
    m_anchor.setX(shiftedIndex(m_anchor.x(), fromIndex, toIndex));
    ColumnMoved(fromIndex, toIndex);
}

void TMyCustomGrid::ShiftColumn(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex)
        return;
    const auto first = m_colWidths.begin();
    if (fromIndex < toIndex)
        std::rotate(first + fromIndex, first + fromIndex + 1, first + toIndex + 1);
    else
        std::rotate(first + toIndex, first + fromIndex, first + fromIndex + 1);
    MoveColumnContents(fromIndex, toIndex);
    InvalidateGrid();
}

void TMyCustomGrid::MoveRow(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= m_rowCount || toIndex >= m_rowCount)
        throwOutOfRange();
    if (fromIndex == toIndex)
        return;
    if (!m_rowHeights.empty()) {
        std::map<int, int> moved;
        for (const auto &[row, height] : m_rowHeights)
            moved[shiftedIndex(row, fromIndex, toIndex)] = height;
        m_rowHeights.swap(moved);
    }
    MoveRowContents(fromIndex, toIndex);
    m_current.setY(shiftedIndex(m_current.y(), fromIndex, toIndex));
    m_anchor.setY(shiftedIndex(m_anchor.y(), fromIndex, toIndex));
    InvalidateGrid();
    RowMoved(fromIndex, toIndex);
}

void TMyCustomGrid::InvalidateCell(int col, int row)
{
    const QRect rect = CellRect(col, row);
    if (!rect.isEmpty())
        viewport()->update(rect.adjusted(0, 0, m_gridLineWidth, m_gridLineWidth));
}

void TMyCustomGrid::InvalidateGrid()
{
    viewport()->update();
}

// ---- hooks ---------------------------------------------------------------------------

bool TMyCustomGrid::SelectCell(int, int)
{
    return true;
}

void TMyCustomGrid::CurrentCellMoved() { }

bool TMyCustomGrid::IsRowSpanned(int) const
{
    return false;
}

int TMyCustomGrid::SpanColumn() const
{
    return -1;
}

void TMyCustomGrid::ColumnMoved(int, int) { }
void TMyCustomGrid::RowMoved(int, int) { }
void TMyCustomGrid::ColWidthsChanged() { }
void TMyCustomGrid::RowHeightsChanged() { }
void TMyCustomGrid::SizeChanged(int, int) { }
void TMyCustomGrid::TopLeftChanged() { }
void TMyCustomGrid::MoveColumnContents(int, int) { }
void TMyCustomGrid::MoveRowContents(int, int) { }
void TMyCustomGrid::UpdateScrollRange(bool) { }
void TMyCustomGrid::ScrollBarAction(Qt::Orientation, int) { }
void TMyCustomGrid::ScrollBarReleased(Qt::Orientation) { }

// ---- scroll bars ---------------------------------------------------------------------

void TMyCustomGrid::RefreshScrollBars(bool countChanged)
{
    if (UsesStandardScrollBars())
        UpdateScrollBarsStandard();
    UpdateScrollRange(countChanged);
}

void TMyCustomGrid::UpdateScrollBarsStandard()
{
    m_settingScrollBars = true;
    QScrollBar *vbar = verticalScrollBar();
    vbar->setRange(0, MaxTopRow() - m_fixedRows);
    vbar->setPageStep(std::max(1, VisibleRowCount()));
    vbar->setSingleStep(1);
    QScrollBar *hbar = horizontalScrollBar();
    hbar->setRange(0, MaxLeftCol() - m_fixedCols);
    hbar->setPageStep(std::max(1, VisibleColCount()));
    hbar->setSingleStep(1);
    m_settingScrollBars = false;
    UpdateScrollPos();
}

void TMyCustomGrid::UpdateScrollPos()
{
    if (!UsesStandardScrollBars())
        return;
    m_settingScrollBars = true;
    verticalScrollBar()->setValue(m_topLeft.y() - m_fixedRows);
    horizontalScrollBar()->setValue(m_topLeft.x() - m_fixedCols);
    m_settingScrollBars = false;
}

void TMyCustomGrid::onScrollBarAction(Qt::Orientation orientation, int action)
{
    ScrollBarAction(orientation, action);
}

void TMyCustomGrid::onScrollBarValueChanged(Qt::Orientation orientation, int value)
{
    if (m_settingScrollBars || !UsesStandardScrollBars())
        return;
    if (orientation == Qt::Vertical)
        MoveTopLeft(m_topLeft.x(), m_fixedRows + value);
    else
        MoveTopLeft(m_fixedCols + value, m_topLeft.y());
}

void TMyCustomGrid::scrollContentsBy(int, int)
{
    // The grid paints from TopRow and LeftCol; there are no pixels to move.
}

void TMyCustomGrid::WheelSteps(Qt::KeyboardModifiers, int steps, bool horizontal)
{
    const int lines = steps * QApplication::wheelScrollLines();
    if (horizontal)
        MoveTopLeft(std::min(m_topLeft.x() - lines, MaxLeftCol()), m_topLeft.y());
    else
        MoveTopLeft(m_topLeft.x(), std::min(m_topLeft.y() - lines, MaxTopRow()));
}

void TMyCustomGrid::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    const bool horizontal = delta.y() == 0 && delta.x() != 0;
    m_wheelRemainder += horizontal ? delta.x() : delta.y();
    const int steps = m_wheelRemainder / kWheelNotch;
    m_wheelRemainder -= steps * kWheelNotch;
    if (steps != 0)
        WheelSteps(event->modifiers(), steps, horizontal);
    event->accept();
}

// ---- painting ------------------------------------------------------------------------

void TMyCustomGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    painter.fillRect(client, m_color);
    painter.setFont(font());

    const int fixedRight = fixedWidth();
    const int lw = rowLineWidth();
    int y = 0;
    for (int r = 0; r < m_fixedRows && y < client.height(); ++r) {
        drawRow(painter, r, y, RowHeights(r), fixedRight, client.width());
        y += RowHeights(r) + lw;
    }
    for (int r = m_topLeft.y(); r < m_rowCount && y < client.height(); ++r) {
        drawRow(painter, r, y, RowHeights(r), fixedRight, client.width());
        y += RowHeights(r) + lw;
    }

    if (m_mouseMode == MouseMode::ColMoving && m_moveTo >= 0 && m_moveTo != m_moveFrom) {
        const int x = m_moveTo > m_moveFrom ? colX(m_moveTo) + ColWidths(m_moveTo) : colX(m_moveTo);
        painter.fillRect(QRect(x - 1, 0, 3, fixedHeight()), palette().color(QPalette::Highlight));
    } else if (m_mouseMode == MouseMode::RowMoving && m_moveTo >= 0 && m_moveTo != m_moveFrom) {
        const int ly = m_moveTo > m_moveFrom ? rowY(m_moveTo) + RowHeights(m_moveTo) : rowY(m_moveTo);
        painter.fillRect(QRect(0, ly - 1, fixedWidth(), 3), palette().color(QPalette::Highlight));
    }
}

void TMyCustomGrid::drawRow(QPainter &painter, int row, int y, int height, int fixedRight, int clientWidth)
{
    const bool fixedRow = row < m_fixedRows;
    const int vlw = colLineWidth();
    const int hlw = rowLineWidth();
    const TGridRect selection = Selection();
    const bool focused = hasFocus();
    const QColor fixedLineColor = palette().color(QPalette::Mid);
    const QColor lineColor = GridColors::silver();

    const auto drawOne = [&](int col, const QRect &rect) {
        const bool fixed = fixedRow || col < m_fixedCols;
        // Lines first, as the cell's own drawing may reach into them.
        const bool vert = fixed ? bool(m_options & goFixedVertLine) : bool(m_options & goVertLine);
        const bool horz = fixed ? bool(m_options & goFixedHorzLine) : bool(m_options & goHorzLine);
        const QColor color = fixed ? fixedLineColor : lineColor;
        if (vert && vlw > 0)
            painter.fillRect(QRect(rect.right() + 1, rect.top(), vlw, rect.height() + hlw), color);
        if (horz && hlw > 0)
            painter.fillRect(QRect(rect.left(), rect.bottom() + 1, rect.width() + vlw, hlw), color);

        TGridDrawState state;
        if (fixed)
            state |= gdFixed;
        const bool current = col == m_current.x() && row == m_current.y();
        if (focused && current)
            state |= gdFocused;
        if (!fixed && selection.contains(col, row))
            state |= gdSelected;

        // Canvas defaults for the cell, as a plain grid draws it.
        QColor background = fixed ? m_fixedColor : m_color;
        QColor text = palette().color(QPalette::Text);
        if ((state & gdSelected)
            && (!(state & gdFocused) || (m_options & (goDrawFocusSelected | goRowSelect)))) {
            background = palette().color(QPalette::Highlight);
            text = palette().color(QPalette::HighlightedText);
        }
        painter.setBrush(background);
        painter.setPen(text);
        DrawCell(painter, col, row, rect, state);

        if (fixed) {
            drawFixedEdges(painter, rect);
        } else if (current && focused && m_defaultDrawing && (m_options & goDrawFocusRectangle)
            && !(m_options & (goAlwaysShowEditor | goRowSelect))) {
            QPen pen(palette().color(QPalette::Text));
            pen.setStyle(Qt::DotLine);
            painter.save();
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
            painter.restore();
        }
    };

    int x = 0;
    for (int c = 0; c < m_fixedCols && x < clientWidth; ++c) {
        drawOne(c, QRect(x, y, ColWidths(c), height));
        x += ColWidths(c) + vlw;
    }
    if (m_colCount <= m_fixedCols || fixedRight >= clientWidth)
        return;

    if (IsRowSpanned(row)) {
        int spanLeft = colX(m_fixedCols);
        int spanWidth = 0;
        for (int c = m_fixedCols; c < m_colCount; ++c)
            spanWidth += ColWidths(c) + vlw;
        spanWidth -= vlw;
        const int left = std::max(spanLeft, fixedRight);
        const int right = std::min(spanLeft + spanWidth, clientWidth + 1);
        if (right > left) {
            const int span = SpanColumn();
            drawOne(span >= 0 ? span : m_fixedCols, QRect(left, y, right - left, height));
        }
        return;
    }
    x = fixedRight;
    for (int c = m_topLeft.x(); c < m_colCount && x < clientWidth; ++c) {
        drawOne(c, QRect(x, y, ColWidths(c), height));
        x += ColWidths(c) + vlw;
    }
}

void TMyCustomGrid::drawFixedEdges(QPainter &painter, const QRect &rect) const
{
    // A raised top and left edge; the darker grid line below and right completes the bevel.
    // The cell's last row and column stay as drawn, for the lines a cell may draw there.
    const QColor light = palette().color(QPalette::Light);
    if (m_options & goFixedHorzLine)
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, 1), light);
    if (m_options & goFixedVertLine)
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height() - 1), light);
}

void TMyCustomGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    RefreshScrollBars(false);
}

void TMyCustomGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    InvalidateGrid();
}

void TMyCustomGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateGrid();
}

// ---- mouse ---------------------------------------------------------------------------

int TMyCustomGrid::sizingBorderAt(const QPoint &pos, Qt::Orientation orientation) const
{
    if (orientation == Qt::Horizontal) {
        if (pos.y() >= fixedHeight())
            return -1;
        const int col = hitColumn(pos.x() + kSizingMargin);
        if (col >= 0) {
            const int right = colX(col) + ColWidths(col);
            if (std::abs(pos.x() - right) <= kSizingMargin)
                return col;
        }
        const int left = hitColumn(pos.x() - kSizingMargin);
        if (left >= 0 && std::abs(pos.x() - (colX(left) + ColWidths(left))) <= kSizingMargin)
            return left;
        return -1;
    }
    if (pos.x() >= fixedWidth())
        return -1;
    const int row = hitRow(pos.y() - kSizingMargin);
    if (row >= 0 && std::abs(pos.y() - (rowY(row) + RowHeights(row))) <= kSizingMargin)
        return row;
    return -1;
}

void TMyCustomGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    m_pressPos = pos;
    if (m_options & goColSizing) {
        const int col = sizingBorderAt(pos, Qt::Horizontal);
        if (col >= 0) {
            m_mouseMode = MouseMode::ColSizing;
            m_sizingIndex = col;
            m_sizingOrigin = pos.x() - ColWidths(col);
            return;
        }
    }
    if (m_options & goRowSizing) {
        const int row = sizingBorderAt(pos, Qt::Vertical);
        if (row >= 0) {
            m_mouseMode = MouseMode::RowSizing;
            m_sizingIndex = row;
            m_sizingOrigin = pos.y() - RowHeights(row);
            return;
        }
    }
    const QPoint cell = MouseCoord(pos.x(), pos.y());
    if (cell.x() < 0)
        return;
    if (cell.y() < m_fixedRows && cell.x() >= m_fixedCols && (m_options & goColMoving)) {
        m_mouseMode = MouseMode::ColMoving;
        m_moveFrom = m_moveTo = cell.x();
        return;
    }
    if (cell.x() < m_fixedCols && cell.y() >= m_fixedRows && (m_options & goRowMoving)) {
        m_mouseMode = MouseMode::RowMoving;
        m_moveFrom = m_moveTo = cell.y();
        return;
    }
    if (cell.x() < m_fixedCols || cell.y() < m_fixedRows)
        return;
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && (m_options & goRangeSelect);
    m_spanReturnCol = -1;
    moveCurrent(cell.x(), cell.y(), !extend, true);
    m_mouseMode = MouseMode::Selecting;
}

void TMyCustomGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    switch (m_mouseMode) {
    case MouseMode::None: {
        const bool colBorder = (m_options & goColSizing) && sizingBorderAt(pos, Qt::Horizontal) >= 0;
        const bool rowBorder = (m_options & goRowSizing) && sizingBorderAt(pos, Qt::Vertical) >= 0;
        if (colBorder)
            viewport()->setCursor(Qt::SplitHCursor);
        else if (rowBorder)
            viewport()->setCursor(Qt::SplitVCursor);
        else
            viewport()->unsetCursor();
        break;
    }
    case MouseMode::ColSizing:
        SetColWidths(m_sizingIndex, pos.x() - m_sizingOrigin);
        break;
    case MouseMode::RowSizing:
        SetRowHeights(m_sizingIndex, pos.y() - m_sizingOrigin);
        break;
    case MouseMode::ColMoving: {
        const int col = hitColumn(std::clamp(pos.x(), fixedWidth(), viewport()->width() - 1));
        if (col >= m_fixedCols && col != m_moveTo) {
            m_moveTo = col;
            InvalidateGrid();
        }
        break;
    }
    case MouseMode::RowMoving: {
        const int row = hitRow(std::clamp(pos.y(), fixedHeight(), viewport()->height() - 1));
        if (row >= m_fixedRows && row != m_moveTo) {
            m_moveTo = row;
            InvalidateGrid();
        }
        break;
    }
    case MouseMode::Selecting: {
        // Past an edge the selection scrolls one cell at a time.
        int col = hitColumn(std::clamp(pos.x(), fixedWidth(), viewport()->width() - 1));
        int row = hitRow(std::clamp(pos.y(), fixedHeight(), viewport()->height() - 1));
        if (pos.y() >= viewport()->height())
            row = std::min(m_rowCount - 1, m_topLeft.y() + VisibleRowCount());
        else if (pos.y() < fixedHeight())
            row = std::max(m_fixedRows, m_topLeft.y() - 1);
        if (pos.x() >= viewport()->width())
            col = std::min(m_colCount - 1, m_topLeft.x() + VisibleColCount());
        else if (pos.x() < fixedWidth())
            col = std::max(m_fixedCols, m_topLeft.x() - 1);
        if (col < 0)
            col = m_colCount - 1;
        if (row < 0)
            row = m_rowCount - 1;
        if (col != m_current.x() || row != m_current.y())
            moveCurrent(col, row, !(m_options & goRangeSelect), true);
        break;
    }
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TMyCustomGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const MouseMode mode = m_mouseMode;
    m_mouseMode = MouseMode::None;
    if (mode == MouseMode::ColMoving && m_moveTo >= 0 && m_moveTo != m_moveFrom)
        MoveColumn(m_moveFrom, m_moveTo);
    else if (mode == MouseMode::RowMoving && m_moveTo >= 0 && m_moveTo != m_moveFrom)
        MoveRow(m_moveFrom, m_moveTo);
    if (mode == MouseMode::ColMoving || mode == MouseMode::RowMoving)
        InvalidateGrid();
    m_moveFrom = m_moveTo = -1;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// ---- keyboard ------------------------------------------------------------------------

void TMyCustomGrid::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && (m_options & goRangeSelect);
    const int page = std::max(1, VisibleRowCount());
    const int col = m_current.x();
    const int row = m_current.y();
    const auto moveTo = [&](int c, int r) {
        m_spanReturnCol = -1;
        moveCurrent(std::clamp(c, m_fixedCols, m_colCount - 1), std::clamp(r, m_fixedRows, m_rowCount - 1),
            !extend, true);
    };
    switch (event->key()) {
    case Qt::Key_Up:
        moveVertically(row - 1, extend);
        break;
    case Qt::Key_Down:
        moveVertically(row + 1, extend);
        break;
    case Qt::Key_PageUp:
        MoveTopLeft(m_topLeft.x(), m_topLeft.y() - page);
        moveVertically(row - page, extend);
        break;
    case Qt::Key_PageDown:
        MoveTopLeft(m_topLeft.x(), std::min(m_topLeft.y() + page, MaxTopRow()));
        moveVertically(row + page, extend);
        break;
    case Qt::Key_Left:
        if (m_options & goRowSelect)
            SetLeftCol(m_topLeft.x() - 1);
        else
            moveTo(col - 1, row);
        break;
    case Qt::Key_Right:
        if (m_options & goRowSelect)
            SetLeftCol(std::min(m_topLeft.x() + 1, MaxLeftCol()));
        else
            moveTo(col + 1, row);
        break;
    case Qt::Key_Home:
        if (ctrl)
            moveTo(m_fixedCols, m_fixedRows);
        else
            moveTo(m_fixedCols, row);
        break;
    case Qt::Key_End:
        if (ctrl)
            moveTo(m_colCount - 1, m_rowCount - 1);
        else
            moveTo(m_colCount - 1, row);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(m_options & goTabs)) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        if (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier)) {
            if (col + 1 < m_colCount)
                moveCurrent(col + 1, row, true, true);
            else if (row + 1 < m_rowCount)
                moveCurrent(m_fixedCols, row + 1, true, true);
        } else {
            if (col - 1 >= m_fixedCols)
                moveCurrent(col - 1, row, true, true);
            else if (row - 1 >= m_fixedRows)
                moveCurrent(m_colCount - 1, row - 1, true, true);
        }
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TMyCustomGrid::focusNextPrevChild(bool next)
{
    if (m_options & goTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}
