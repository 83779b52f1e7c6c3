/*
 * A cell grid painted by hand on a QAbstractScrollArea viewport. Two GridAxis objects, m_cols and
 * m_rows, hold each direction's count, fixed count, sizes, line width and first scrolled index.
 * m_current and m_anchor together make the selection. Mouse, keyboard, wheel and scroll bar input
 * end in moveCurrent or MoveTopLeft, which clamp the indexes, call the virtual hooks, sync the
 * scroll bars and repaint through InvalidateGrid, which also keeps the in-place editor over its
 * cell. Subclasses supply DrawCell and the edit text and mask, and override the empty hooks to
 * follow changes.
 */
#include "grid/my_custom_grid.h"

#include "grid/grid_accessible_events.h"
#include "grid/inplace_edit.h"
#include "grid/sparse_cells.h"
#include "grid/text_entry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Distance in pixels from a column or row border within which a press starts sizing and the cursor
// changes.
constexpr int kSizingMargin = 3;
// angleDelta units that make one wheel step.
constexpr int kWheelNotch = 120;

// Device pixels per pixel of the widget where the painter draws: the screen's scale, or
// that of the image a widget is rendered into.
qreal devicePixels(const QPainter &painter)
{
    // m11 is the horizontal scale to device pixels; a zero or negative value falls back to 1.
    const qreal scale = painter.deviceTransform().m11();
    return scale > 0 ? scale : 1;
}

[[noreturn]] void throwOutOfRange()
{
    throw EInvalidGridOperation(kGridIndexOutOfRange);
}

} // namespace

// The fixed and cell colours are read from the palette once here; later palette changes only
// repaint.
TMyCustomGrid::TMyCustomGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_fixedColor(palette().color(QPalette::Button))
    , m_color(palette().color(QPalette::Base))
    , m_options(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect)
{
    // Line widths depend on the options, so they are set before anything measures the axes.
    updateLineWidths();
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole viewport first, so Qt need not clear it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    for (const auto orientation : { Qt::Vertical, Qt::Horizontal }) {
        QScrollBar *bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
        // Each lambda carries its bar's orientation, so one set of handlers serves both bars.
        connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, orientation](int action) { onScrollBarAction(orientation, action); });
        connect(bar, &QAbstractSlider::valueChanged, this,
            [this, orientation](int value) { onScrollBarValueChanged(orientation, value); });
        connect(bar, &QAbstractSlider::sliderReleased, this,
            [this, orientation] { ScrollBarReleased(orientation); });
    }
    // Called with true, as for a change of count, so that a subclass's UpdateScrollRange sets its
    // full range.
    RefreshScrollBars(true);
}

TMyCustomGrid::~TMyCustomGrid()
{
    // The editor is a child of the viewport and is destroyed by the base class after this body has
    // run; from here on, it must not call into the grid.
    if (m_editor)
        m_editor->GridDestroyed();
}

// ---- size ----------------------------------------------------------------------------

void TMyCustomGrid::SetColCount(int value)
{
    changeSize(value, RowCount());
}

void TMyCustomGrid::SetRowCount(int value)
{
    changeSize(ColCount(), value);
}

void TMyCustomGrid::changeSize(int colCount, int rowCount)
{
    // At least one column and one row are always kept; SetRowCount(0) gives 1 row.
    colCount = std::max(1, colCount);
    rowCount = std::max(1, rowCount);
    const int oldCols = ColCount();
    const int oldRows = RowCount();
    if (colCount == oldCols && rowCount == oldRows)
        return;
    m_cols.SetCount(colCount);
    m_rows.SetCount(rowCount);
    // The current cell is clamped before the hooks run, so SizeChanged and the accessibility event
    // see valid indexes.
    clampCurrentAndTopLeft();
    SizeChanged(oldCols, oldRows);
    GridAccessibleEvents::SizeChanged(*this, oldCols, oldRows);
    RefreshScrollBars(true);
    InvalidateGrid();
}

void TMyCustomGrid::SetFixedCols(int value)
{
    setFixedCount(Qt::Horizontal, value);
}

void TMyCustomGrid::SetFixedRows(int value)
{
    setFixedCount(Qt::Vertical, value);
}

void TMyCustomGrid::setFixedCount(Qt::Orientation orientation, int value)
{
    GridAxis &a = axis(orientation);
    // The fixed count must leave at least one scrolling line: with 5 columns, 0 to 4 fixed columns
    // are allowed.
    if (value < 0)
        throwOutOfRange();
    if (value >= a.Count())
        throw EInvalidGridOperation(orientation == Qt::Horizontal
                ? "Fixed column count must be less than column count"
                : "Fixed row count must be less than row count");
    if (value == a.Fixed())
        return;
    a.SetFixed(value);
    // Raising the fixed count can push the current cell, anchor and first shown index into the new
    // fixed area, so they are clamped out of it.
    clampCurrentAndTopLeft();
    RefreshScrollBars(false);
    InvalidateGrid();
}

void TMyCustomGrid::clampCurrentAndTopLeft()
{
    const auto clampCell = [this](QPoint p) {
        // Clamps a cell into the scrolling area, so neither the current cell nor the anchor can
        // rest in a fixed row or column.
        return QPoint(
            std::clamp(p.x(), FixedCols(), ColCount() - 1), std::clamp(p.y(), FixedRows(), RowCount() - 1));
    };
    m_current = clampCell(m_current);
    m_anchor = clampCell(m_anchor);
    bool moved = false;
    for (const auto orientation : { Qt::Horizontal, Qt::Vertical }) {
        GridAxis &a = axis(orientation);
        // The first shown index is kept between the fixed count and the last index that still
        // fills the viewport.
        const int first = std::clamp(a.First(), a.Fixed(), a.MaxFirst(clientExtent(orientation)));
        moved = moved || first != a.First();
        a.SetFirst(first);
    }
    // The scroll bars and TopLeftChanged are touched only when a first index really changed.
    if (moved) {
        UpdateScrollPos();
        TopLeftChanged();
    }
}

void TMyCustomGrid::SetDefaultColWidth(int value)
{
    m_cols.SetDefaultSize(value);
    ColWidthsChanged();
    RefreshScrollBars(false);
    InvalidateGrid();
}

void TMyCustomGrid::SetDefaultRowHeight(int value)
{
    m_rows.SetDefaultSize(value);
    RowHeightsChanged();
    RefreshScrollBars(false);
    InvalidateGrid();
}

void TMyCustomGrid::SetGridLineWidth(int value)
{
    // A negative width is taken as 0, which removes the gaps between cells.
    m_gridLineWidth = std::max(0, value);
    updateLineWidths();
    RefreshScrollBars(false);
    InvalidateGrid();
}

void TMyCustomGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= ColCount())
        throwOutOfRange();
    // SetSize returns false for an unchanged size, and then no hook runs and nothing repaints.
    if (!m_cols.SetSize(col, width))
        return;
    ColWidthsChanged();
    RefreshScrollBars(false);
    InvalidateGrid();
}

void TMyCustomGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= RowCount())
        throwOutOfRange();
    if (!m_rows.SetSize(row, height))
        return;
    RowHeightsChanged();
    RefreshScrollBars(false);
    InvalidateGrid();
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
    // Only ssVertical and ssBoth allow a vertical bar, only ssHorizontal and ssBoth a horizontal
    // one; an allowed bar still appears only when needed.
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
    // Without range selection, the anchor collapses onto the current cell so the selection is one
    // cell.
    if (!(m_options & goRangeSelect))
        m_anchor = m_current;
    updateLineWidths();
    RefreshScrollBars(false);
    InvalidateGrid();
}

// ---- geometry ------------------------------------------------------------------------

void TMyCustomGrid::updateLineWidths()
{
    // The gap between columns is kept when either fixed or scrolling vertical lines are on, so
    // both areas keep the same spacing even if only one draws lines.
    m_cols.SetLineWidth((m_options & (goVertLine | goFixedVertLine)) ? m_gridLineWidth : 0);
    m_rows.SetLineWidth((m_options & (goHorzLine | goFixedHorzLine)) ? m_gridLineWidth : 0);
}

int TMyCustomGrid::clientExtent(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? viewport()->width() : viewport()->height();
}

// Start is given the viewport extent plus one as its limit, so it need not measure beyond the
// screen.
int TMyCustomGrid::start(Qt::Orientation orientation, int index) const
{
    // Only items near the first shown one are ever asked for; far ones are "off screen".
    return Axis(orientation).Start(index, clientExtent(orientation) + 1);
}

QRect TMyCustomGrid::CellRect(int col, int row) const
{
    // An empty rectangle is returned for any cell off the grid, scrolled out to the left or top,
    // or starting beyond the viewport; a partly visible cell is returned whole.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return {};
    if ((col >= FixedCols() && col < LeftCol()) || (row >= FixedRows() && row < TopRow()))
        return {};
    const QRect rect(colX(col), rowY(row), ColWidths(col), RowHeights(row));
    if (rect.left() >= viewport()->width() || rect.top() >= viewport()->height())
        return {};
    return rect;
}

QPoint TMyCustomGrid::MouseCoord(int x, int y) const
{
    int col = m_cols.Hit(x);
    const int row = m_rows.Hit(y);
    if (col < 0 || row < 0)
        return { -1, -1 };
    const int span = SpanColumn();
    // On a spanned row, a click anywhere from the span column rightwards lands on the span column,
    // which holds the row's one wide cell.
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
    // Row select covers every scrolling column of the rows between anchor and current. Range
    // select covers their rectangle: for example, anchor (3,5) and current (1,2) give Left 1, Top
    // 2, Right 3, Bottom 5. Otherwise the selection is just the current cell.
    if (m_options & goRowSelect)
        return { FixedCols(), std::min(m_anchor.y(), m_current.y()), ColCount() - 1,
            std::max(m_anchor.y(), m_current.y()) };
    if (m_options & goRangeSelect)
        return { std::min(m_anchor.x(), m_current.x()), std::min(m_anchor.y(), m_current.y()),
            std::max(m_anchor.x(), m_current.x()), std::max(m_anchor.y(), m_current.y()) };
    return { m_current.x(), m_current.y(), m_current.x(), m_current.y() };
}

void TMyCustomGrid::SetSelection(const TGridRect &value)
{
    const auto valid = [this](int c, int r) { return c >= 0 && r >= 0 && c < ColCount() && r < RowCount(); };
    // Both corners must lie in the grid. SelectCell is not asked and nothing scrolls, unlike
    // moveCurrent.
    if (!valid(value.Left, value.Top) || !valid(value.Right, value.Bottom))
        throwOutOfRange();
    // Left and Top become the anchor, Right and Bottom the current cell.
    m_anchor = QPoint(value.Left, value.Top);
    m_current = QPoint(value.Right, value.Bottom);
    InvalidateGrid();
    GridAccessibleEvents::SelectionChanged(*this);
}

void TMyCustomGrid::moveCurrent(int col, int row, bool moveAnchor, bool show)
{
    // An index outside the grid throws, but an index in the fixed area is raised to the first
    // scrolling line.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        throwOutOfRange();
    col = std::max(col, FixedCols());
    row = std::max(row, FixedRows());
    const int span = SpanColumn();
    // On a spanned row the current cell is always the span column.
    if (span >= 0 && IsRowSpanned(row))
        col = span;
    // The SelectCell hook can veto the move, and then nothing at all changes.
    if (!SelectCell(col, row))
        return;
    const bool moved = QPoint(col, row) != m_current;
    // Read before HideEditor, which hands the focus back to the grid.
    const bool editorFocused = EditorMode() && m_editor->hasFocus();
    if (moved)
        HideEditor();
    m_current = QPoint(col, row);
    // The anchor stays put only when the caller extends and range or row selection is on.
    if (moveAnchor || !(m_options & (goRangeSelect | goRowSelect)))
        m_anchor = m_current;
    if (show)
        ScrollIntoView(col, row);
    InvalidateGrid();
    // With goAlwaysShowEditor, the editor reopens on the new cell, but only if the grid or its
    // editor had the focus.
    if (moved && (m_options & goAlwaysShowEditor) && (hasFocus() || editorFocused))
        ShowEditor();
    CurrentCellMoved();
    // Accessibility hears of a move of the current cell, or else of a selection change alone.
    if (moved)
        GridAccessibleEvents::CurrentCellMoved(*this);
    else
        GridAccessibleEvents::SelectionChanged(*this);
}

void TMyCustomGrid::moveVertically(int targetRow, bool extend)
{
    targetRow = std::clamp(targetRow, FixedRows(), RowCount() - 1);
    const int span = SpanColumn();
    // An extended selection on a spanned target row skips over the spanned rows in the direction
    // of travel. If it runs off the grid, it stays on the current row.
    if (extend && span >= 0 && m_current.x() != span && IsRowSpanned(targetRow)) {
        // An extended selection keeps its column, so it passes over spanned rows.
        const int step = targetRow < m_current.y() ? -1 : 1;
        int r = targetRow;
        while (r >= FixedRows() && r < RowCount() && IsRowSpanned(r))
            r += step;
        targetRow = (r >= FixedRows() && r < RowCount()) ? r : m_current.y();
        moveCurrent(m_current.x(), targetRow, false, true);
        return;
    }
    int col = m_current.x();
    if (span >= 0 && IsRowSpanned(targetRow)) {
        // The column is remembered when entering spanned rows from a normal row and restored on
        // leaving them. For example, from column 4 into a spanned row with span column 1, the cell
        // goes to column 1; the next normal row returns to column 4, clamped to the last column.
        if (m_spanReturnCol < 0 && !IsRowSpanned(m_current.y()))
            m_spanReturnCol = m_current.x();
        col = span;
    } else if (m_spanReturnCol >= 0) {
        col = std::min(m_spanReturnCol, ColCount() - 1);
        m_spanReturnCol = -1;
    }
    moveCurrent(col, targetRow, !extend, true);
}

void TMyCustomGrid::SetTopRow(int value)
{
    MoveTopLeft(LeftCol(), value);
}

void TMyCustomGrid::SetLeftCol(int value)
{
    MoveTopLeft(value, TopRow());
}

void TMyCustomGrid::SetFirst(Qt::Orientation orientation, int first)
{
    if (orientation == Qt::Horizontal)
        MoveTopLeft(first, TopRow());
    else
        MoveTopLeft(LeftCol(), first);
}

void TMyCustomGrid::MoveTopLeft(int leftCol, int topRow)
{
    // Only clamped to the scrolling indexes; limiting to the last screenful is left to callers, as
    // KeyDown does with MaxTopRow and WheelSteps with MaxFirst.
    leftCol = std::clamp(leftCol, FixedCols(), ColCount() - 1);
    topRow = std::clamp(topRow, FixedRows(), RowCount() - 1);
    if (leftCol == LeftCol() && topRow == TopRow())
        return;
    m_cols.SetFirst(leftCol);
    m_rows.SetFirst(topRow);
    InvalidateGrid();
    UpdateScrollPos();
    TopLeftChanged();
}

void TMyCustomGrid::ScrollIntoView(int col, int row)
{
    // FirstShowing gives the first index for which the given one is in view, so the view scrolls
    // only as far as needed.
    MoveTopLeft(m_cols.FirstShowing(col, clientExtent(Qt::Horizontal)),
        m_rows.FirstShowing(row, clientExtent(Qt::Vertical)));
}

void TMyCustomGrid::MoveColumn(int fromIndex, int toIndex)
{
    moveLine(Qt::Horizontal, fromIndex, toIndex);
}

void TMyCustomGrid::MoveRow(int fromIndex, int toIndex)
{
    moveLine(Qt::Vertical, fromIndex, toIndex);
}

void TMyCustomGrid::moveLine(Qt::Orientation orientation, int fromIndex, int toIndex)
{
    const int count = Axis(orientation).Count();
    // Both indexes are checked against the whole axis, fixed lines included.
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= count || toIndex >= count)
        throwOutOfRange();
    if (fromIndex == toIndex)
        return;
    // Sizes move with the line before the contents hook, so MoveColumnContents or MoveRowContents
    // sees the new geometry.
    axis(orientation).Move(fromIndex, toIndex);
    // The current cell and the anchor travel with their column or row.
    if (orientation == Qt::Horizontal) {
        MoveColumnContents(fromIndex, toIndex);
        m_current.setX(shiftedIndex(m_current.x(), fromIndex, toIndex));
        m_anchor.setX(shiftedIndex(m_anchor.x(), fromIndex, toIndex));
    } else {
        MoveRowContents(fromIndex, toIndex);
        m_current.setY(shiftedIndex(m_current.y(), fromIndex, toIndex));
        m_anchor.setY(shiftedIndex(m_anchor.y(), fromIndex, toIndex));
    }
    InvalidateGrid();
    if (orientation == Qt::Horizontal)
        ColumnMoved(fromIndex, toIndex);
    else
        RowMoved(fromIndex, toIndex);
}

// Moves the axis entry and the contents only. The current cell, the anchor and the ColumnMoved
// hook are left as they are, and the indexes are not range-checked.
void TMyCustomGrid::ShiftColumn(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex)
        return;
    m_cols.Move(fromIndex, toIndex);
    MoveColumnContents(fromIndex, toIndex);
    InvalidateGrid();
}

void TMyCustomGrid::InvalidateCell(int col, int row)
{
    const QRect rect = CellRect(col, row);
    // Widened by the line width so that the lines drawn right of and below the cell repaint too.
    if (!rect.isEmpty())
        viewport()->update(rect.adjusted(0, 0, m_gridLineWidth, m_gridLineWidth));
}

void TMyCustomGrid::InvalidateGrid()
{
    viewport()->update();
    // Everything that moves cells asks for a repaint: the editor follows its cell.
    placeEditor();
}

// ---- hooks ---------------------------------------------------------------------------

bool TMyCustomGrid::SelectCell(int, int)
{
    // By default every cell may become current.
    return true;
}

void TMyCustomGrid::CurrentCellMoved() { }

bool TMyCustomGrid::IsRowSpanned(int) const
{
    // No row is spanned by default, so the span column of -1 is never used.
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
    // The standard bars are set only when UsesStandardScrollBars; the UpdateScrollRange hook is
    // called either way, for grids that keep their own range.
    if (UsesStandardScrollBars())
        UpdateScrollBarsStandard();
    UpdateScrollRange(countChanged);
}

void TMyCustomGrid::UpdateScrollBarsStandard()
{
    // While set, onScrollBarValueChanged ignores the value changes that setRange and setValue
    // cause.
    m_settingScrollBars = true;
    for (const auto orientation : { Qt::Vertical, Qt::Horizontal }) {
        const GridAxis &a = Axis(orientation);
        QScrollBar *bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
        const int client = clientExtent(orientation);
        // Bar values count scrolled lines from the first scrolling one: value 0 means first equals
        // the fixed count. With 2 fixed rows and MaxFirst 30, the range is 0 to 28.
        bar->setRange(0, a.MaxFirst(client) - a.Fixed());
        // One page is the number of lines that fit, and at least 1.
        bar->setPageStep(std::max(1, a.VisibleCount(client)));
        bar->setSingleStep(1);
    }
    m_settingScrollBars = false;
    UpdateScrollPos();
}

void TMyCustomGrid::UpdateScrollPos()
{
    if (!UsesStandardScrollBars())
        return;
    m_settingScrollBars = true;
    verticalScrollBar()->setValue(TopRow() - FixedRows());
    horizontalScrollBar()->setValue(LeftCol() - FixedCols());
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
    // The bar value plus the fixed count gives the first shown index; MoveTopLeft clamps it.
    SetFirst(orientation, Axis(orientation).Fixed() + value);
}

void TMyCustomGrid::scrollContentsBy(int, int)
{
    // The grid paints from TopRow and LeftCol; there are no pixels to move.
}

void TMyCustomGrid::WheelSteps(Qt::KeyboardModifiers, int steps, bool horizontal)
{
    const Qt::Orientation orientation = horizontal ? Qt::Horizontal : Qt::Vertical;
    const GridAxis &a = Axis(orientation);
    // A positive step scrolls towards lower indexes. With 3 lines per notch, one step moves first
    // from 10 to 7. min keeps it at or before MaxFirst, and MoveTopLeft keeps it at or after the
    // fixed count.
    const int lines = steps * QApplication::wheelScrollLines();
    SetFirst(orientation, std::min(a.First() - lines, a.MaxFirst(clientExtent(orientation))));
}

void TMyCustomGrid::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // A wheel counts as horizontal only when it has no vertical delta at all.
    const bool horizontal = delta.y() == 0 && delta.x() != 0;
    // Fine-grained wheels are summed until a whole notch builds up: two deltas of 60 give one
    // step. Division truncates towards zero, so -180 gives one step back and keeps -60.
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
    // The background covers the whole viewport, including the area past the last cell, as
    // WA_OpaquePaintEvent needs.
    painter.fillRect(client, m_color);
    painter.setFont(font());

    const int fixedRight = fixedWidth();
    const int lw = rowLineWidth();
    int y = 0;
    // Fixed rows are drawn at the top first, then the rows from TopRow onwards, each loop stopping
    // past the viewport's bottom.
    for (int r = 0; r < FixedRows() && y < client.height(); ++r) {
        drawRow(painter, r, y, RowHeights(r), fixedRight, client.width());
        y += RowHeights(r) + lw;
    }
    for (int r = TopRow(); r < RowCount() && y < client.height(); ++r) {
        drawRow(painter, r, y, RowHeights(r), fixedRight, client.width());
        y += RowHeights(r) + lw;
    }

    if (m_mouseMode == MouseMode::Moving && m_moveTo >= 0 && m_moveTo != m_moveFrom) {
        // A bar across the fixed area where the dragged column or row will land.
        const Qt::Orientation o = m_dragOrientation;
        // The bar sits at the far edge of the target when moving towards the end, and at its near
        // edge when moving towards the start. For example, moving column 2 to 5 draws it at the
        // right edge of column 5.
        const int at = start(o, m_moveTo) + (m_moveTo > m_moveFrom ? Axis(o).Size(m_moveTo) : 0) - 1;
        // The bar is as long as the other axis's fixed area, which is the title rows' height for a
        // column.
        const int across = Axis(o == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal).FixedExtent();
        painter.fillRect(o == Qt::Horizontal ? QRect(at, 0, 3, across) : QRect(0, at, across, 3),
            palette().color(QPalette::Highlight));
    }
}

void TMyCustomGrid::drawRow(QPainter &painter, int row, int y, int height, int fixedRight, int clientWidth)
{
    const bool fixedRow = row < FixedRows();
    const int vlw = colLineWidth();
    const int hlw = rowLineWidth();
    const TGridRect selection = Selection();
    const bool focused = hasFocus();
    const QColor fixedLineColor = palette().color(QPalette::Mid);
    const QColor lineColor = GridColors::silver();
    // A line is as many device pixels wide as the grid line width says, on any scale: at
    // 200 % a one-pixel line stays one fine pixel on the cell's side of the gap, not two.
    const qreal dpr = devicePixels(painter);
    const qreal vLine = vlw / dpr;
    const qreal hLine = hlw / dpr;

    const auto drawOne = [&](int col, const QRect &rect) {
        const bool fixed = fixedRow || col < FixedCols();
        // Lines first, as the cell's own drawing may reach into them.
        const bool vert = fixed ? bool(m_options & goFixedVertLine) : bool(m_options & goVertLine);
        const bool horz = fixed ? bool(m_options & goFixedHorzLine) : bool(m_options & goHorzLine);
        const QColor color = fixed ? fixedLineColor : lineColor;
        if (vert && vlw > 0)
            painter.fillRect(QRectF(rect.right() + 1, rect.top(), vLine, rect.height() + hlw), color);
        if (horz && hlw > 0)
            painter.fillRect(QRectF(rect.left(), rect.bottom() + 1, rect.width() + vlw, hLine), color);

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
        // A selected cell is highlighted unless it is the focused current cell;
        // goDrawFocusSelected or goRowSelect highlight that cell too.
        if ((state & gdSelected)
            && (!(state & gdFocused) || (m_options & (goDrawFocusSelected | goRowSelect)))) {
            background = palette().color(QPalette::Highlight);
            text = palette().color(QPalette::HighlightedText);
        }
        // The brush and pen carry the default background and text colours into DrawCell, which may
        // use or replace them.
        painter.setBrush(background);
        painter.setPen(text);
        DrawCell(painter, col, row, rect, state);

        // Fixed cells get the raised edges; the dotted focus rectangle is drawn only for the
        // focused current cell with default drawing on, and not with the always-shown editor or
        // row select.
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
    // Fixed columns are drawn from x 0 on every row, fixed or not.
    for (int c = 0; c < FixedCols() && x < clientWidth; ++c) {
        drawOne(c, QRect(x, y, ColWidths(c), height));
        x += ColWidths(c) + vlw;
    }
    // Nothing more to draw when there are no scrolling columns or the fixed area fills the
    // viewport.
    if (ColCount() <= FixedCols() || fixedRight >= clientWidth)
        return;

    if (IsRowSpanned(row)) {
        // A spanned row is drawn as one cell from the first scrolling column's left edge across
        // all scrolling columns. It is clipped between the fixed area's right edge and one past
        // the viewport, since spanLeft ignores the scroll position.
        int spanLeft = colX(FixedCols());
        int spanWidth = 0;
        for (int c = FixedCols(); c < ColCount(); ++c)
            spanWidth += ColWidths(c) + vlw;
        // The total counts one line width too many, after the last column.
        spanWidth -= vlw;
        const int left = std::max(spanLeft, fixedRight);
        const int right = std::min(spanLeft + spanWidth, clientWidth + 1);
        if (right > left) {
            const int span = SpanColumn();
            // Drawn under the span column's index, so its state, selection and text are that
            // column's.
            drawOne(span >= 0 ? span : FixedCols(), QRect(left, y, right - left, height));
        }
        return;
    }
    x = fixedRight;
    for (int c = LeftCol(); c < ColCount() && x < clientWidth; ++c) {
        drawOne(c, QRect(x, y, ColWidths(c), height));
        x += ColWidths(c) + vlw;
    }
}

void TMyCustomGrid::drawFixedEdges(QPainter &painter, const QRect &rect) const
{
    // A raised top and left edge; the darker grid line below and right completes the bevel.
    // The cell's last row and column stay as drawn, for the lines a cell may draw there.
    const QColor light = palette().color(QPalette::Light);
    const qreal pixel = 1 / devicePixels(painter);
    // A one-device-pixel light edge on the top and left, each drawn only with its fixed grid line
    // option.
    if (m_options & goFixedHorzLine)
        painter.fillRect(QRectF(rect.left(), rect.top(), rect.width() - 1, pixel), light);
    if (m_options & goFixedVertLine)
        painter.fillRect(QRectF(rect.left(), rect.top(), pixel, rect.height() - 1), light);
}

void TMyCustomGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's new size changes how many lines fit, so the ranges and page steps follow.
    RefreshScrollBars(false);
}

void TMyCustomGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The focused current cell draws differently, so a change of focus repaints.
    InvalidateGrid();
}

void TMyCustomGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateGrid();
    // Losing the focus may mean leaving the grid, which closes a temporary editor.
    focusMaybeLeft(event->reason());
}

void TMyCustomGrid::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A font or palette change repaints with the new values; the fixed and cell colours taken at
    // construction stay.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        InvalidateGrid();
}

// ---- mouse ---------------------------------------------------------------------------

namespace {

int along(const QPoint &pos, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? pos.x() : pos.y();
}

Qt::Orientation across(Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
}

} // namespace

// Returns the index of the column or row whose border lies within the sizing margin, or -1
// anywhere outside the other axis's fixed area.
int TMyCustomGrid::sizingBorderAt(const QPoint &pos, Qt::Orientation orientation) const
{
    // Columns are sized in the title rows, rows in the fixed columns.
    if (along(pos, across(orientation)) >= Axis(across(orientation)).FixedExtent())
        return -1;
    return Axis(orientation)
        .BorderNear(along(pos, orientation), kSizingMargin, clientExtent(orientation) + 1);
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
    // Sizing borders are checked first, columns before rows, so a press near a border never
    // selects a cell.
    for (const auto orientation : { Qt::Horizontal, Qt::Vertical }) {
        if (!(m_options & (orientation == Qt::Horizontal ? goColSizing : goRowSizing)))
            continue;
        const int index = sizingBorderAt(pos, orientation);
        if (index >= 0) {
            m_mouseMode = MouseMode::Sizing;
            m_dragOrientation = orientation;
            m_sizingIndex = index;
            // The origin is the press position minus the current size, so the size follows the
            // mouse. For example, a press at x 205 on a 100-pixel column gives origin 105, and
            // moving to 230 sets the width to 125.
            m_sizingOrigin = along(pos, orientation) - Axis(orientation).Size(index);
            return;
        }
    }
    const QPoint cell = MouseCoord(pos.x(), pos.y());
    if (cell.x() < 0)
        return;
    // Title cells exclude the top-left corner, which neither moves columns nor rows.
    const bool inTitles = cell.y() < FixedRows() && cell.x() >= FixedCols();
    const bool inFixedCols = cell.x() < FixedCols() && cell.y() >= FixedRows();
    if ((inTitles && (m_options & goColMoving)) || (inFixedCols && (m_options & goRowMoving))) {
        m_mouseMode = MouseMode::Moving;
        m_dragOrientation = inTitles ? Qt::Horizontal : Qt::Vertical;
        m_moveFrom = m_moveTo = inTitles ? cell.x() : cell.y();
        return;
    }
    // Any other click in a fixed cell, such as the corner, does nothing.
    if (cell.x() < FixedCols() || cell.y() < FixedRows())
        return;
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && (m_options & goRangeSelect);
    const bool onCurrent = cell == m_current;
    // A click ends any remembered column from moving through spanned rows.
    m_spanReturnCol = -1;
    moveCurrent(cell.x(), cell.y(), !extend, true);
    // A click on the cell that is already current opens its editor.
    if (onCurrent && !extend && !EditorMode() && CanEditShow()) {
        ShowEditor();
        return;
    }
    // Dragging from here moves the current cell, extending the selection when range select is on.
    m_mouseMode = MouseMode::Selecting;
}

void TMyCustomGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    switch (m_mouseMode) {
    case MouseMode::None: {
        // With no button held, the cursor shows whether a press would start sizing.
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
    case MouseMode::Sizing:
        if (m_dragOrientation == Qt::Horizontal)
            SetColWidths(m_sizingIndex, pos.x() - m_sizingOrigin);
        else
            SetRowHeights(m_sizingIndex, pos.y() - m_sizingOrigin);
        break;
    case MouseMode::Moving: {
        const GridAxis &a = Axis(m_dragOrientation);
        const int client = clientExtent(m_dragOrientation);
        // The position is clamped into the scrolling part of the viewport, so dragging past an
        // edge picks the first or last line in view.
        const int index = a.Hit(std::clamp(along(pos, m_dragOrientation), a.FixedExtent(), client - 1));
        if (index >= a.Fixed() && index != m_moveTo) {
            m_moveTo = index;
            InvalidateGrid();
        }
        break;
    }
    case MouseMode::Selecting: {
        // Past an edge the selection scrolls one cell at a time.
        const int col = m_cols.DragTarget(pos.x(), clientExtent(Qt::Horizontal));
        const int row = m_rows.DragTarget(pos.y(), clientExtent(Qt::Vertical));
        if (col != m_current.x() || row != m_current.y())
            moveCurrent(col, row, !(m_options & goRangeSelect), true);
        break;
    }
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TMyCustomGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // The mode is reset before moveLine, so the hooks it calls see no drag in progress.
    const MouseMode mode = m_mouseMode;
    m_mouseMode = MouseMode::None;
    if (mode == MouseMode::Moving) {
        if (m_moveTo >= 0 && m_moveTo != m_moveFrom)
            moveLine(m_dragOrientation, m_moveFrom, m_moveTo);
        InvalidateGrid();
    }
    m_moveFrom = m_moveTo = -1;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TMyCustomGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && (m_options & goColSizing)) {
        const int col = sizingBorderAt(event->position().toPoint(), Qt::Horizontal);
        if (col >= 0) {
            // The first click of the pair started a sizing that its release ended; this
            // press sizes nothing.
            m_mouseMode = MouseMode::None;
            ColumnBorderDoubleClicked(col);
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void TMyCustomGrid::ColumnBorderDoubleClicked(int col)
{
    Q_UNUSED(col);
}

// ---- keyboard ------------------------------------------------------------------------

namespace {

// The character a key event types, as the grid's KeyPress sees it; null for none.
QChar typedChar(const QKeyEvent &event)
{
    // Enter, Backspace, Tab and Escape map to the TextEntry control characters; any other key
    // types only as one printable character.
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar((event.modifiers() & Qt::ControlModifier) ? TextEntry::kLineFeed : TextEntry::kEnter);
    case Qt::Key_Backspace:
        return QChar(TextEntry::kBackspace);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QChar(TextEntry::kTab);
    case Qt::Key_Escape:
        return QChar(TextEntry::kEscape);
    default:
        break;
    }
    const QString text = event.text();
    if (text.size() == 1 && text[0].isPrint())
        return text[0];
    return {};
}

} // namespace

void TMyCustomGrid::keyPressEvent(QKeyEvent *event)
{
    // KeyDown and KeyPress set m_keyUsed when they use the key; an unused key goes on to the base
    // class.
    m_keyUsed = false;
    int key = event->key();
    KeyDown(key, event->modifiers());
    // A KeyDown that clears the key marks it used and skips KeyPress.
    if (key == 0) {
        m_keyUsed = true;
    } else {
        QChar ch = typedChar(*event);
        if (!ch.isNull())
            KeyPress(ch);
    }
    if (m_keyUsed)
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void TMyCustomGrid::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    const bool ctrl = shift & Qt::ControlModifier;
    const bool extend = (shift & Qt::ShiftModifier) && (m_options & goRangeSelect);
    // One page is the number of visible rows, and at least 1.
    const int page = std::max(1, VisibleRowCount());
    const int col = m_current.x();
    const int row = m_current.y();
    const auto moveTo = [&](int c, int r) {
        // Horizontal moves end any remembered column from spanned rows.
        m_spanReturnCol = -1;
        moveCurrent(std::clamp(c, FixedCols(), ColCount() - 1), std::clamp(r, FixedRows(), RowCount() - 1),
            !extend, true);
    };
    switch (key) {
    case Qt::Key_Up:
        moveVertically(row - 1, extend);
        break;
    case Qt::Key_Down:
        moveVertically(row + 1, extend);
        break;
    case Qt::Key_PageUp:
        // PageUp scrolls the view first, then moves the current cell by the same count;
        // MoveTopLeft clamps a negative top row.
        MoveTopLeft(LeftCol(), TopRow() - page);
        moveVertically(row - page, extend);
        break;
    case Qt::Key_PageDown:
        MoveTopLeft(LeftCol(), std::min(TopRow() + page, MaxTopRow()));
        moveVertically(row + page, extend);
        break;
    case Qt::Key_Left:
        // With row select, Left and Right only scroll the columns.
        if (m_options & goRowSelect)
            SetLeftCol(LeftCol() - 1);
        else
            moveTo(col - 1, row);
        break;
    case Qt::Key_Right:
        if (m_options & goRowSelect)
            SetLeftCol(std::min(LeftCol() + 1, MaxLeftCol()));
        else
            moveTo(col + 1, row);
        break;
    case Qt::Key_Home:
        if (ctrl)
            moveTo(FixedCols(), FixedRows());
        else
            moveTo(FixedCols(), row);
        break;
    case Qt::Key_End:
        if (ctrl)
            moveTo(ColCount() - 1, RowCount() - 1);
        else
            moveTo(ColCount() - 1, row);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Without goTabs, Tab is left unused, so the base class moves the focus to the next
        // widget.
        if (!(m_options & goTabs))
            return;
        // Backtab, or Tab with Shift, goes backwards.
        MoveToNeighbourCell(key == Qt::Key_Tab && !(shift & Qt::ShiftModifier));
        break;
    case Qt::Key_F2:
        if (!CanEditShow())
            return;
        ShowEditor();
        break;
    default:
        // Every key not listed is left unused.
        return;
    }
    m_keyUsed = true;
}

void TMyCustomGrid::MoveToNeighbourCell(bool forward)
{
    const int col = m_current.x();
    const int row = m_current.y();
    if (forward) {
        // Forward wraps from the last column to the first scrolling column of the next row and
        // stops at the grid's last cell; backward does the reverse.
        if (col + 1 < ColCount())
            moveCurrent(col + 1, row, true, true);
        else if (row + 1 < RowCount())
            moveCurrent(FixedCols(), row + 1, true, true);
    } else {
        if (col - 1 >= FixedCols())
            moveCurrent(col - 1, row, true, true);
        else if (row - 1 >= FixedRows())
            moveCurrent(ColCount() - 1, row - 1, true, true);
    }
}

void TMyCustomGrid::KeyPress(QChar &key)
{
    const char16_t k = key.unicode();
    // Enter toggles the editor unless it is always shown or the cell cannot be edited; then the
    // key is left for others.
    if (k == TextEntry::kEnter) {
        if ((m_options & goAlwaysShowEditor) || !CanEditShow())
            return;
        if (EditorMode())
            HideEditor();
        else
            ShowEditor();
        key = QChar();
        m_keyUsed = true;
        return;
    }
    // Backspace or any character from code 32 up opens the editor and types itself into it, so
    // typing starts editing.
    if ((k == TextEntry::kBackspace || k >= 32) && !EditorMode() && CanEditShow()) {
        ShowEditor();
        if (EditorMode())
            m_editor->TypeChar(key);
        key = QChar();
        m_keyUsed = true;
    }
}

// ---- the in-place editor ---------------------------------------------------------------

bool TMyCustomGrid::EditorMode() const
{
    return m_editor && m_editor->isVisible();
}

void TMyCustomGrid::SetEditorMode(bool value)
{
    if (value)
        ShowEditor();
    else
        HideEditor();
}

TInplaceEdit *TMyCustomGrid::CreateEditor(TInplaceEdit *editor, int, int, bool &created)
{
    // The default reuses an existing editor; an override may return a different one.
    created = editor == nullptr;
    return editor ? editor : new TInplaceEdit(*this);
}

bool TMyCustomGrid::CanEditShow() const
{
    return (m_options & goEditing) && !(m_options & goRowSelect) && m_current.x() >= FixedCols()
        && m_current.y() >= FixedRows();
}

bool TMyCustomGrid::CanEditModify() const
{
    return true;
}

bool TMyCustomGrid::SelectAllOnEditHook() const
{
    return true;
}

QString TMyCustomGrid::GetEditText(int, int)
{
    return {};
}

QString TMyCustomGrid::GetEditMask(int, int)
{
    return {};
}

void TMyCustomGrid::SetEditText(int, int, const QString &) { }

void TMyCustomGrid::ShowEditor()
{
    if (!CanEditShow())
        return;
    bool created = false;
    TInplaceEdit *editor = CreateEditor(m_editor, m_current.x(), m_current.y(), created);
    // A replaced editor is hidden and deleted later, since its own event handler may be on the
    // call stack.
    if (editor != m_editor && m_editor) {
        m_editor->hide();
        m_editor->deleteLater();
    }
    m_editor = editor;
    // Contents reload only for a new editor, another cell or a hidden editor, so F2 on an open
    // editor keeps the typed text. The loaded text is saved for Escape.
    if (created || m_editorCell != m_current || !m_editor->isVisible()) {
        m_editorCell = m_current;
        m_editor->UpdateContents();
        m_editorOriginal = m_editor->Text();
    }
    placeEditor();
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
    // The SelectAllOnEditHook selects the whole text; otherwise the caret goes to the end.
    if (SelectAllOnEditHook())
        m_editor->selectAll();
    else
        m_editor->moveCursor(QTextCursor::End);
}

void TMyCustomGrid::HideEditor()
{
    if (!EditorMode())
        return;
    // Read before hiding, since hide moves the focus away from the editor.
    const bool hadFocus = m_editor->hasFocus();
    m_editor->hide();
    // -1 marks that no cell is being edited, which placeEditor and editorTextChanged check.
    m_editorCell = { -1, -1 };
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    InvalidateGrid();
}

void TMyCustomGrid::placeEditor()
{
    if (!m_editor || m_editorCell.x() < 0)
        return;
    const QRect rect = CellRect(m_editorCell.x(), m_editorCell.y());
    // A cell out of view gets an empty rectangle, and the editor is parked 1x1 just outside the
    // viewport instead of being hidden, so editing stays open.
    if (rect.isEmpty())
        m_editor->Move(QRect(-rect.width() - 10, -10, 1, 1));
    else
        m_editor->Move(rect);
}

void TMyCustomGrid::editorTextChanged()
{
    // Each change is written into the cell at once.
    if (m_editorCell.x() >= 0)
        SetEditText(m_editorCell.x(), m_editorCell.y(), m_editor->Text());
}

void TMyCustomGrid::editorCancelled()
{
    // The original text is written back only if the cell changed.
    if (m_editorCell.x() >= 0 && m_editor->Text() != m_editorOriginal)
        SetEditText(m_editorCell.x(), m_editorCell.y(), m_editorOriginal);
    HideEditor();
}

void TMyCustomGrid::focusMaybeLeft(Qt::FocusReason reason)
{
    // Focus going to the editor, a pop-up or another window is still ours.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    // Focus still inside the grid, in the editor for example, does not count as leaving.
    const QWidget *now = QApplication::focusWidget();
    if (now && (now == this || isAncestorOf(now)))
        return;
    DoExit();
}

void TMyCustomGrid::DoExit()
{
    // With goAlwaysShowEditor, the editor stays open after the grid loses the focus.
    if (!(m_options & goAlwaysShowEditor))
        HideEditor();
}

bool TMyCustomGrid::focusNextPrevChild(bool next)
{
    // With goTabs, Tab never moves the focus out of the grid.
    if (m_options & goTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}
