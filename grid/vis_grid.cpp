/*
 * Lays logical column numbers over the visible string grid. m_attributes holds each logical
 * column's properties, m_map translates between logical and visible positions, and m_hidden keeps
 * the texts of hidden columns by row. Hiding a column copies its stored texts and width aside and
 * deletes the visible column. Showing it inserts a column back and writes the texts in. Access by
 * logical column goes either to the visible grid or to the hidden store, and the content events
 * get the first chance when the column's ContentByEvents is set. Proportional scroll bars turn the
 * first shown row or column into thumb positions through ProportionalScroll.
 */
#include "grid/vis_grid.h"

#include <QContextMenuEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

void TVisGrid::HiddenColumn::resize(int rowCount)
{
    // Texts at or past rowCount are dropped, and the length remembers the row count they now
    // match.
    texts.erase(texts.lower_bound(rowCount), texts.end());
    length = rowCount;
}

TVisGrid::TVisGrid(QWidget *parent)
    : TMyStringGrid(parent)
{
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPointSize(8);
    setFont(gridFont);
    // Sizes the logical columns to the base grid's starting column count before the first scroll
    // bar update.
    rebuildLayout();
    UpdateScrollBars();
}

TVisGrid::~TVisGrid() = default;

// ---- properties ----------------------------------------------------------------------

void TVisGrid::SetAlignmentHorz(TAlignment value)
{
    m_alignmentHorz = value;
    InvalidateGrid();
}

void TVisGrid::SetDefaultPopupMenu(QMenu *menu)
{
    m_defaultPopupMenu = menu;
    // Also becomes the menu in use, but only when no popup menu is set. A deleted menu reads as
    // null through the QPointer.
    if (!m_popupMenu)
        m_popupMenu = menu;
}

void TVisGrid::SetDefaultHint(const QString &hint)
{
    m_defaultHint = hint;
    if (m_hint.isEmpty())
        m_hint = hint;
}

void TVisGrid::SetProportionalScrollBars(bool value)
{
    if (value == m_proportionalScrollBars)
        return;
    m_proportionalScrollBars = value;
    UpdateScrollBars();
}

TColumnProperties &TVisGrid::ColumnProps(int colAbs)
{
    return ColumnAttributes(colAbs).Properties;
}

const TColumnProperties &TVisGrid::ColumnProps(int colAbs) const
{
    // Same range check as ColumnAttributes, which the const overload cannot call.
    if (colAbs < 0 || colAbs >= m_absColCount)
        throw EInvalidGridOperation(kGridIndexOutOfRange);
    return m_attributes[size_t(colAbs)]->Properties;
}

TAtrybutyKolumny &TVisGrid::ColumnAttributes(int colAbs)
{
    if (colAbs < 0 || colAbs >= m_absColCount)
        throw EInvalidGridOperation(kGridIndexOutOfRange);
    return *m_attributes[size_t(colAbs)];
}

// ---- layout and maps -----------------------------------------------------------------

void TVisGrid::SetAbsColCount(int value)
{
    {
        // The flag is restored when this block ends, even if SetColCount throws.
        const QScopedValueRollback quiet(m_settingAbsColCount, true);
        SetColCount(value);
    }
    // Afterwards every column is shown again and hidden texts are discarded.
    rebuildLayout();
    if (!Updating())
        UpdateScrollBars();
}

void TVisGrid::rebuildLayout()
{
    const int n = ColCount();
    m_absColCount = n;
    // Existing attributes are kept by logical index. New ones take the current font, palette,
    // alignment and that position's width, and attributes past n are dropped.
    m_hidden.assign(size_t(n), HiddenColumn());
    while (m_attributes.size() < size_t(n)) {
        const int col = int(m_attributes.size());
        m_attributes.push_back(
            std::make_unique<TAtrybutyKolumny>(font(), palette(), m_alignmentHorz, ColWidths(col)));
    }
    m_attributes.resize(size_t(n));
    m_map.Reset(n);
}

int TVisGrid::VisibleToAbs(int col) const
{
    return m_map.ToAbs(col);
}

int TVisGrid::AbsToVisible(int colAbs) const
{
    return m_map.ToVisible(colAbs);
}

bool TVisGrid::ColVisible(int colAbs) const
{
    if (colAbs < 0 || colAbs >= m_absColCount)
        throw EInvalidGridOperation(kGridIndexOutOfRange);
    return m_map.IsVisible(colAbs);
}

void TVisGrid::SetColVisible(int colAbs, bool visible)
{
    if (ColVisible(colAbs) == visible)
        return;
    TColumnProperties &props = ColumnProps(colAbs);
    HiddenColumn &hidden = m_hidden[size_t(colAbs)];
    if (!visible) {
        // b is the column's current visible position, taken before the map changes.
        const int b = m_map.ToVisible(colAbs);
        // The last scrolled column stays: a grid needs one.
        if (b >= FixedCols() && ColCount() - FixedCols() <= 1)
            return;
        // Texts and width are saved before DeleteColumn removes them from the grid.
        hidden.texts = StoredColumnTexts(b);
        hidden.length = RowCount();
        props.Width = ColWidths(b);
        const int current = Col();
        DeleteColumn(b);
        // Keeps focus on the same cell, or on its left neighbour if that cell is the hidden one.
        // Example: current 4, b 2, FixedCols 1 gives 3. If current is b itself at position 1, it
        // gives 0, which the clamp raises to 1.
        const int wanted = (current >= b && b >= FixedCols()) ? current - 1 : current;
        const int col = std::clamp(wanted, FixedCols(), ColCount() - 1);
        m_map.SetVisible(colAbs, false);
        if (col != Col())
            FocusCell(col, Row(), true);
    } else {
        // The map is updated first so that ToVisible gives the position where the column goes
        // back.
        m_map.SetVisible(colAbs, true);
        const int b = m_map.ToVisible(colAbs);
        const int current = Col();
        InsertColumn(b);
        // The insert shifts the focused cell right by one, so focus follows it.
        if (current >= b)
            FocusCell(current + 1, Row(), true);
        // Drops texts kept for rows removed while the column was hidden. ClearStoredColumn then
        // empties whatever the inserted column holds before the saved texts are written in.
        hidden.resize(RowCount());
        ClearStoredColumn(b);
        for (const auto &[row, text] : hidden.texts)
            SetCells(b, row, text);
        hidden.texts.clear();
        hidden.length = 0;
        SetColWidths(b, props.Width);
    }
    if (!Updating())
        UpdateScrollBars();
}

void TVisGrid::InsertColumn(int at)
{
    if (at < 0 || at > ColCount())
        throw EInvalidGridOperation(kGridIndexOutOfRange);
    {
        // The column is appended and shifted to `at`. m_shiftingColumns keeps ColWidthsChanged
        // from copying the widths of the shift into the properties.
        const QScopedValueRollback shifting(m_shiftingColumns, true);
        SetColCount(ColCount() + 1);
        ShiftColumn(ColCount() - 1, at);
    }
    if (OnColumnInsert)
        OnColumnInsert(*this, at);
}

void TVisGrid::DeleteColumn(int at)
{
    if (at < 0 || at >= ColCount())
        throw EInvalidGridOperation(kGridIndexOutOfRange);
    // The last column is never deleted.
    if (ColCount() <= 1)
        return;
    {
        const QScopedValueRollback shifting(m_shiftingColumns, true);
        withoutAlwaysShowEditor([&] {
            // Moving the column to the end first lets the count cut remove exactly that column.
            ShiftColumn(at, ColCount() - 1);
            SetColCount(ColCount() - 1);
        });
    }
    if (OnColumnDelete)
        OnColumnDelete(*this, at);
}

void TVisGrid::ExchangeColumns(int a, int b)
{
    // Example: a 1, b 3 on ABCD. Moving 3 to 1 gives ADBC, and moving 2 to 3 gives ADCB, so B and
    // D swap and C stays.
    if (a < b) {
        MoveColumn(b, a);
        MoveColumn(a + 1, b);
    } else if (b < a) {
        MoveColumn(a, b);
        MoveColumn(b + 1, a);
    }
}

void TVisGrid::Clear()
{
    SetAbsColCount(1);
    SetRowCount(1);
    SetCells(0, 0, QString());
}

void TVisGrid::StopEditing()
{
    HideEditor();
}

void TVisGrid::SetRowCountEx(int value)
{
    StopEditing();
    SetRowCount(value);
    if (!Updating())
        UpdateScrollBars();
    InvalidateGrid();
}

void TVisGrid::ColumnMoved(int fromIndex, int toIndex)
{
    // The map follows the drag before the base class handles it.
    m_map.Moved(fromIndex, toIndex);
    TMyStringGrid::ColumnMoved(fromIndex, toIndex);
}

void TVisGrid::ColWidthsChanged()
{
    if (m_shiftingColumns)
        return;
    // Copies each visible width into its logical column's properties. lastChanged ends as the
    // highest position whose width differed.
    int lastChanged = -1;
    for (int k = 0; k < ColCount() && k < m_map.VisibleCount(); ++k) {
        TColumnProperties &props = m_attributes[size_t(m_map.ToAbs(k))]->Properties;
        if (props.Width != ColWidths(k)) {
            props.Width = ColWidths(k);
            lastChanged = k;
        }
    }
    TMyStringGrid::ColWidthsChanged();
    if (OnColumnWidthsChanged)
        OnColumnWidthsChanged(*this, lastChanged);
}

// ---- cell texts ----------------------------------------------------------------------

bool TVisGrid::contentByEvents(int colAbs) const
{
    // A position outside the grid maps to -1 and counts as not event-driven.
    return colAbs >= 0 && m_attributes[size_t(colAbs)]->Properties.ContentByEvents;
}

QString TVisGrid::CellsVis(int col, int row, bool useEvents) const
{
    if (useEvents && OnGetCellContent) {
        const int colAbs = VisibleToAbs(col);
        if (contentByEvents(colAbs)) {
            QString content;
            bool handled = false;
            OnGetCellContent(*this, colAbs, row, content, handled);
            if (handled)
                return content;
        }
    }
    return Cells(col, row);
}

void TVisGrid::SetCellsVis(int col, int row, const QString &text, bool useEvents)
{
    if (useEvents && OnSetCellContent) {
        const int colAbs = VisibleToAbs(col);
        if (contentByEvents(colAbs)) {
            bool handled = false;
            OnSetCellContent(*this, colAbs, row, text, handled);
            if (handled)
                return;
        }
    }
    SetCells(col, row, text);
}

QString TVisGrid::CellsAbs(int colAbs, int row, bool useEvents) const
{
    // Hidden column path: events first, then the hidden store, where rows at or past the kept
    // length read empty.
    if (colAbs < 0 || colAbs >= m_absColCount || row < 0 || row >= RowCount())
        return {};
    const int col = m_map.ToVisible(colAbs);
    if (col >= 0)
        return CellsVis(col, row, useEvents);
    if (useEvents && OnGetCellContent && contentByEvents(colAbs)) {
        QString content;
        bool handled = false;
        OnGetCellContent(*this, colAbs, row, content, handled);
        if (handled)
            return content;
    }
    const HiddenColumn &hidden = m_hidden[size_t(colAbs)];
    if (row >= hidden.length)
        return {};
    const auto it = hidden.texts.find(row);
    return it == hidden.texts.end() ? QString() : it->second;
}

void TVisGrid::SetCellsAbs(int colAbs, int row, const QString &text, bool useEvents)
{
    if (colAbs < 0 || colAbs >= m_absColCount || row < 0 || row >= RowCount())
        return;
    const int col = m_map.ToVisible(colAbs);
    if (col >= 0) {
        SetCellsVis(col, row, text, useEvents);
        return;
    }
    HiddenColumn &hidden = m_hidden[size_t(colAbs)];
    // Brings the store to the current row count before the write, so old texts past it are
    // dropped.
    hidden.resize(RowCount());
    if (useEvents && OnSetCellContent && contentByEvents(colAbs)) {
        bool handled = false;
        OnSetCellContent(*this, colAbs, row, text, handled);
        if (handled)
            return;
    }
    // Only non-empty texts are kept, so an empty write removes the entry.
    if (text.isEmpty())
        hidden.texts.erase(row);
    else
        hidden.texts[row] = text;
}

int TVisGrid::ColWidthsAbs(int colAbs) const
{
    const int col = AbsToVisible(colAbs);
    // A hidden column's width is the one saved in its properties.
    return col >= 0 ? ColWidths(col) : ColumnProps(colAbs).Width;
}

void TVisGrid::SetColWidthsAbs(int colAbs, int width)
{
    TColumnProperties &props = ColumnProps(colAbs);
    const int col = AbsToVisible(colAbs);
    if (col >= 0)
        SetColWidths(col, width);
    // The property keeps the width for a hidden column, and also for one shown later.
    props.Width = width;
}

// ---- update state, scroll bars and wheel ---------------------------------------------

void TVisGrid::SetUpdateState(bool updating)
{
    // Leaving the update state sets the scroll bars once for all the changes made inside it.
    TMyStringGrid::SetUpdateState(updating);
    if (!updating)
        UpdateScrollBars();
}

void TVisGrid::UpdateScrollRange(bool countChanged)
{
    TMyStringGrid::UpdateScrollRange(countChanged);
    if (m_proportionalScrollBars)
        UpdateScrollBars();
}

void TVisGrid::UpdateScrollBars()
{
    if (!m_proportionalScrollBars) {
        UpdateScrollBarsStandard();
        return;
    }
    // A nested call returns here, and ScrollBarAction also does nothing while the flag is set.
    if (m_inScrollUpdate)
        return;
    {
        const QScopedValueRollback guard(m_inScrollUpdate, true);
        const TScrollStyle bars = ScrollBars();
        for (const auto orientation : { Qt::Vertical, Qt::Horizontal }) {
            QScrollBar *bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
            const bool shown
                = bars == ssBoth || bars == (orientation == Qt::Vertical ? ssVertical : ssHorizontal);
            // The page is derived from the client extent against the axis's total extent, and
            // whether the bar is shown is passed in.
            const int page
                = ProportionalScroll::Page(clientExtent(orientation), Axis(orientation).TotalExtent(), shown);
            bar->setRange(ProportionalScroll::kMin, ProportionalScroll::LastThumbPosition(page));
            bar->setPageStep(page);
            bar->setSingleStep(1);
        }
    }
    // Thumbs are placed after the guard ends, from the grid's current first cell.
    placeThumbs();
}

void TVisGrid::UpdateScrollPos()
{
    if (!m_proportionalScrollBars) {
        TMyStringGrid::UpdateScrollPos();
        return;
    }
    placeThumbs();
}

ProportionalScroll::Span TVisGrid::span(Qt::Orientation orientation) const
{
    const GridAxis &a = Axis(orientation);
    const int visible = a.VisibleCount(clientExtent(orientation));
    // The last value is true once the visible cells reach the end. Example: First 90, 10 visible,
    // Count 100.
    return { a.First(), a.Fixed(), a.Count(), visible, a.First() + visible >= a.Count() };
}

void TVisGrid::placeThumbs()
{
    for (const auto orientation : { Qt::Vertical, Qt::Horizontal }) {
        QScrollBar *bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
        // A thumb the user is dragging is left where it is.
        if (!bar->isSliderDown())
            bar->setValue(ProportionalScroll::ThumbPosition(span(orientation), bar->pageStep()));
    }
}

void TVisGrid::scrollTo(Qt::Orientation orientation, int target)
{
    SetFirst(orientation, ProportionalScroll::Clamp(target, span(orientation)));
}

void TVisGrid::ScrollBarAction(Qt::Orientation orientation, int action)
{
    using ProportionalScroll::Action;
    if (!m_proportionalScrollBars || m_inScrollUpdate)
        return;
    QScrollBar *bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    std::optional<Action> what;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        what = Action::LineBack;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        what = Action::LineForward;
        break;
    case QAbstractSlider::SliderPageStepSub:
        what = Action::PageBack;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        what = Action::PageForward;
        break;
    case QAbstractSlider::SliderToMinimum:
        what = Action::ToStart;
        break;
    case QAbstractSlider::SliderToMaximum:
        what = Action::ToEnd;
        break;
    case QAbstractSlider::SliderMove:
        // While dragging, the grid follows the thumb only with goThumbTracking. Otherwise it
        // scrolls once in ScrollBarReleased.
        if (!bar->isSliderDown() || (Options() & goThumbTracking))
            what = Action::Thumb;
        break;
    default:
        break;
    }
    if (what) {
        if (const std::optional<int> target
            = ProportionalScroll::Target(*what, span(orientation), bar->sliderPosition()))
            scrollTo(orientation, *target);
    }
    // The thumb shows where the grid stands, not where the bar's own step would put it.
    placeThumbs();
}

void TVisGrid::ScrollBarReleased(Qt::Orientation orientation)
{
    if (!m_proportionalScrollBars)
        return;
    QScrollBar *bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    // Without tracking, the release alone scrolls to the thumb's position.
    if (!(Options() & goThumbTracking))
        scrollTo(orientation, ProportionalScroll::FirstFromThumb(bar->sliderPosition(), span(orientation)));
    placeThumbs();
}

void TVisGrid::WheelSteps(Qt::KeyboardModifiers modifiers, int steps, bool horizontal)
{
    // A plain vertical wheel scrolls rows. Shift or a horizontal wheel scrolls columns, and any
    // other modifier goes to the base grid.
    const bool rows = modifiers == Qt::NoModifier && !horizontal;
    const bool cols = modifiers == Qt::ShiftModifier || (modifiers == Qt::NoModifier && horizontal);
    if (!rows && !cols) {
        TMyStringGrid::WheelSteps(modifiers, steps, horizontal);
        return;
    }
    const Qt::Orientation orientation = rows ? Qt::Vertical : Qt::Horizontal;
    // One step per notch, with the span recomputed each time because SetFirst changes First. A
    // positive steps value scrolls forward.
    for (int i = 0; i < std::abs(steps); ++i)
        SetFirst(orientation, ProportionalScroll::WheelStep(span(orientation), steps > 0));
}

void TVisGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_popupMenu) {
        // The grid's own menu takes the click, and the base handling is skipped.
        m_popupMenu->exec(event->globalPos());
        event->accept();
        return;
    }
    TMyStringGrid::contextMenuEvent(event);
}

// ---- the editor and row moves ------------------------------------------------------------

QString TVisGrid::GetEditText(int col, int row)
{
    // The editor starts from the text the content events give, not only the stored cell.
    return OfferEditText(col, row, CellsVis(col, row));
}

void TVisGrid::SetEditText(int col, int row, const QString &value)
{
    // The text is stored through the content events first, and then the draw grid's own edit
    // handling runs.
    SetCellsVis(col, row, value);
    TMyDrawGrid::SetEditText(col, row, value);
}

void TVisGrid::MoveRowContents(int fromIndex, int toIndex)
{
    // Hidden columns keep their texts by row: they move with the rows they belong to.
    for (HiddenColumn &hidden : m_hidden) {
        // Each map is rebuilt because the keys change. shiftedIndex gives the same mapping the
        // base class applies to the visible rows.
        std::map<int, QString> moved;
        for (auto &[row, text] : hidden.texts)
            moved.emplace(shiftedIndex(row, fromIndex, toIndex), std::move(text));
        hidden.texts.swap(moved);
    }
    TMyStringGrid::MoveRowContents(fromIndex, toIndex);
}

void TVisGrid::PermuteRows(int first, const std::vector<int> &sources)
{
    // Same inversion as SparseCells::permuteRows. Rows outside [first, end) keep their keys.
    std::vector<int> target(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
        target[size_t(sources[i] - first)] = first + int(i);
    const int end = first + int(sources.size());
    for (HiddenColumn &hidden : m_hidden) {
        std::map<int, QString> moved;
        for (auto &[row, text] : hidden.texts)
            moved.emplace(row >= first && row < end ? target[size_t(row - first)] : row, std::move(text));
        hidden.texts.swap(moved);
    }
    TMyStringGrid::PermuteRows(first, sources);
}
