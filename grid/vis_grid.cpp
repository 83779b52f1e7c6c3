#include "grid/vis_grid.h"

#include <QContextMenuEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The proportional scroll bars run from 1 to 100, the page being the shown share in per cent.
constexpr int kBarMin = 1;
constexpr int kBarMax = 100;

// Largest thumb position for a page: the classic bar's max - page + 1, never below min.
int lastThumbPosition(int page)
{
    return std::max(kBarMin, kBarMax - std::max(page - 1, 0));
}

} // namespace

void TVisGrid::HiddenColumn::resize(int rowCount)
{
    texts.erase(texts.lower_bound(rowCount), texts.end());
    length = rowCount;
}

TVisGrid::TVisGrid(QWidget *parent)
    : TMyStringGrid(parent)
{
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPointSize(8);
    setFont(gridFont);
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
        const QScopedValueRollback quiet(m_settingAbsColCount, true);
        SetColCount(value);
    }
    rebuildLayout();
    if (!Updating())
        UpdateScrollBars();
}

void TVisGrid::rebuildLayout()
{
    const int n = ColCount();
    m_absColCount = n;
    m_hidden.assign(size_t(n), HiddenColumn());
    while (m_attributes.size() < size_t(n)) {
        const int col = int(m_attributes.size());
        m_attributes.push_back(
            std::make_unique<TAtrybutyKolumny>(font(), palette(), m_alignmentHorz, ColWidths(col)));
    }
    m_attributes.resize(size_t(n));
    m_visible.assign(size_t(n), true);
    m_order.resize(size_t(n));
    std::iota(m_order.begin(), m_order.end(), 0);
    rebuildMaps();
}

void TVisGrid::rebuildMaps()
{
    const size_t n = size_t(m_absColCount);
    m_visToAbs.assign(n, -1);
    m_absToVis.assign(n, -1);
    for (size_t i = 0; i < n; ++i)
        m_visToAbs[size_t(m_order[i])] = int(i);
    std::erase_if(m_visToAbs, [this](int colAbs) { return !m_visible[size_t(colAbs)]; });
    for (size_t k = 0; k < m_visToAbs.size(); ++k)
        m_absToVis[size_t(m_visToAbs[k])] = int(k);
}

int TVisGrid::VisibleToAbs(int col) const
{
    if (col < 0 || size_t(col) >= m_visToAbs.size())
        return -1;
    return m_visToAbs[size_t(col)];
}

int TVisGrid::AbsToVisible(int colAbs) const
{
    if (colAbs < 0 || size_t(colAbs) >= m_absToVis.size())
        return -1;
    return m_absToVis[size_t(colAbs)];
}

bool TVisGrid::ColVisible(int colAbs) const
{
    if (colAbs < 0 || colAbs >= m_absColCount)
        throw EInvalidGridOperation(kGridIndexOutOfRange);
    return m_visible[size_t(colAbs)];
}

void TVisGrid::SetColVisible(int colAbs, bool visible)
{
    if (ColVisible(colAbs) == visible)
        return;
    TColumnProperties &props = ColumnProps(colAbs);
    HiddenColumn &hidden = m_hidden[size_t(colAbs)];
    if (!visible) {
        const int b = m_absToVis[size_t(colAbs)];
        // The last scrolled column stays: a grid needs one.
        if (b >= FixedCols() && ColCount() - FixedCols() <= 1)
            return;
        hidden.texts = StoredColumnTexts(b);
        hidden.length = RowCount();
        props.Width = ColWidths(b);
        const int current = Col();
        DeleteColumn(b);
        const int wanted = (current >= b && b >= FixedCols()) ? current - 1 : current;
        const int col = std::clamp(wanted, FixedCols(), ColCount() - 1);
        m_visible[size_t(colAbs)] = false;
        rebuildMaps();
        if (col != Col())
            FocusCell(col, Row(), true);
    } else {
        m_visible[size_t(colAbs)] = true;
        rebuildMaps();
        const int b = m_absToVis[size_t(colAbs)];
        const int current = Col();
        InsertColumn(b);
        if (current >= b)
            FocusCell(current + 1, Row(), true);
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
    if (ColCount() <= 1)
        return;
    {
        const QScopedValueRollback shifting(m_shiftingColumns, true);
        ShiftColumn(at, ColCount() - 1);
        SetColCount(ColCount() - 1);
    }
    if (OnColumnDelete)
        OnColumnDelete(*this, at);
}

void TVisGrid::ExchangeColumns(int a, int b)
{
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

void TVisGrid::SetRowCountEx(int value)
{
    SetRowCount(value);
    if (!Updating())
        UpdateScrollBars();
    InvalidateGrid();
}

void TVisGrid::ColumnMoved(int fromIndex, int toIndex)
{
    const int f = VisibleToAbs(fromIndex);
    const int t = VisibleToAbs(toIndex);
    if (f >= 0 && t >= 0) {
        const int oldF = m_order[size_t(f)];
        const int oldT = m_order[size_t(t)];
        for (int i = 0; i < m_absColCount; ++i) {
            int &order = m_order[size_t(i)];
            if (i == f)
                continue;
            if (oldF > oldT && order >= oldT && order <= oldF)
                ++order;
            else if (oldF < oldT && order >= oldF && order <= oldT)
                --order;
        }
        m_order[size_t(f)] = oldT;
        rebuildMaps();
    }
    TMyStringGrid::ColumnMoved(fromIndex, toIndex);
}

void TVisGrid::ColWidthsChanged()
{
    if (m_shiftingColumns)
        return;
    int lastChanged = -1;
    for (int k = 0; k < ColCount() && size_t(k) < m_visToAbs.size(); ++k) {
        TColumnProperties &props = m_attributes[size_t(m_visToAbs[size_t(k)])]->Properties;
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
    if (colAbs < 0 || colAbs >= m_absColCount || row < 0 || row >= RowCount())
        return {};
    const int col = m_absToVis[size_t(colAbs)];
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
    const int col = m_absToVis[size_t(colAbs)];
    if (col >= 0) {
        SetCellsVis(col, row, text, useEvents);
        return;
    }
    HiddenColumn &hidden = m_hidden[size_t(colAbs)];
    hidden.resize(RowCount());
    if (useEvents && OnSetCellContent && contentByEvents(colAbs)) {
        bool handled = false;
        OnSetCellContent(*this, colAbs, row, text, handled);
        if (handled)
            return;
    }
    if (text.isEmpty())
        hidden.texts.erase(row);
    else
        hidden.texts[row] = text;
}

int TVisGrid::ColWidthsAbs(int colAbs) const
{
    const int col = AbsToVisible(colAbs);
    return col >= 0 ? ColWidths(col) : ColumnProps(colAbs).Width;
}

void TVisGrid::SetColWidthsAbs(int colAbs, int width)
{
    TColumnProperties &props = ColumnProps(colAbs);
    const int col = AbsToVisible(colAbs);
    if (col >= 0)
        SetColWidths(col, width);
    props.Width = width;
}

// ---- update state, scroll bars and wheel ---------------------------------------------

void TVisGrid::SetUpdateState(bool updating)
{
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
    if (m_inScrollUpdate)
        return;
    {
        const QScopedValueRollback guard(m_inScrollUpdate, true);
        const auto setBar = [](QScrollBar *bar, bool shown, qint64 client, qint64 total) {
            int page = 100;
            if (shown && total > 0)
                page = int(std::min<qint64>(100, 100 * client / total));
            bar->setRange(kBarMin, lastThumbPosition(page));
            bar->setPageStep(page);
            bar->setSingleStep(1);
        };
        const TScrollStyle bars = ScrollBars();
        setBar(verticalScrollBar(), bars == ssVertical || bars == ssBoth, viewport()->height(),
            TotalRowExtent());
        setBar(horizontalScrollBar(), bars == ssHorizontal || bars == ssBoth, viewport()->width(),
            TotalColExtent());
    }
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

void TVisGrid::placeThumbs()
{
    const auto place = [](QScrollBar *bar, bool lastVisible, int first, int fixed, int count) {
        if (bar->isSliderDown())
            return;
        const int position = lastVisible
            ? kBarMax + kBarMin - bar->pageStep()
            : int(std::ceil(double(first - fixed) / double(count + 1) * (kBarMax - kBarMin + 1)));
        bar->setValue(position);
    };
    place(verticalScrollBar(), IsLastRowVisible(), TopRow(), FixedRows(), RowCount());
    place(horizontalScrollBar(), IsLastColVisible(), LeftCol(), FixedCols(), ColCount());
}

int TVisGrid::rowFromThumb(int position) const
{
    return int(std::ceil(double(RowCount() + 1) * (position - kBarMin) / (kBarMax - kBarMin))) + FixedRows();
}

int TVisGrid::colFromThumb(int position) const
{
    return int(std::ceil(double(ColCount() + 1) * (position - kBarMin) / (kBarMax - kBarMin))) + FixedCols();
}

void TVisGrid::scrollTo(Qt::Orientation orientation, int target)
{
    if (orientation == Qt::Vertical) {
        target = std::min({ target, RowCount() - VisibleRowCount(), RowCount() - 1 });
        SetTopRow(std::max(target, FixedRows()));
    } else {
        target = std::min({ target, ColCount() - VisibleColCount(), ColCount() - 1 });
        SetLeftCol(std::max(target, FixedCols()));
    }
}

void TVisGrid::ScrollBarAction(Qt::Orientation orientation, int action)
{
    if (!m_proportionalScrollBars || m_inScrollUpdate)
        return;
    const bool vertical = orientation == Qt::Vertical;
    QScrollBar *bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    const int first = vertical ? FixedRows() : FixedCols();
    const int count = vertical ? RowCount() : ColCount();
    const int current = vertical ? TopRow() : LeftCol();
    const int visible = vertical ? VisibleRowCount() : VisibleColCount();
    const bool lastVisible = vertical ? IsLastRowVisible() : IsLastColVisible();

    int target = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        if (current - 1 >= first)
            target = current - 1;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        if (!lastVisible)
            target = current + 1;
        break;
    case QAbstractSlider::SliderPageStepSub:
        target = current - std::max(1, visible);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        target = current + std::max(1, visible);
        break;
    case QAbstractSlider::SliderToMinimum:
        target = first;
        break;
    case QAbstractSlider::SliderToMaximum:
        target = count - 1;
        break;
    case QAbstractSlider::SliderMove:
        if (!bar->isSliderDown() || (Options() & goThumbTracking))
            target = vertical ? rowFromThumb(bar->sliderPosition()) : colFromThumb(bar->sliderPosition());
        break;
    default:
        break;
    }
    if (target >= 0)
        scrollTo(orientation, target);
    // The thumb shows where the grid stands, not where the bar's own step would put it.
    placeThumbs();
}

void TVisGrid::ScrollBarReleased(Qt::Orientation orientation)
{
    if (!m_proportionalScrollBars)
        return;
    const bool vertical = orientation == Qt::Vertical;
    QScrollBar *bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    if (!(Options() & goThumbTracking))
        scrollTo(orientation,
            vertical ? rowFromThumb(bar->sliderPosition()) : colFromThumb(bar->sliderPosition()));
    placeThumbs();
}

void TVisGrid::WheelSteps(Qt::KeyboardModifiers modifiers, int steps, bool horizontal)
{
    const bool rows = modifiers == Qt::NoModifier && !horizontal;
    const bool cols = modifiers == Qt::ShiftModifier || (modifiers == Qt::NoModifier && horizontal);
    if (!rows && !cols) {
        TMyStringGrid::WheelSteps(modifiers, steps, horizontal);
        return;
    }
    for (int i = 0; i < std::abs(steps); ++i) {
        if (rows) {
            const int top = TopRow();
            if (steps > 0)
                SetTopRow(std::max(FixedRows(), top - 1));
            else if (top + 1 <= RowCount() - VisibleRowCount())
                SetTopRow(top + 1);
        } else {
            const int left = LeftCol();
            if (steps > 0)
                SetLeftCol(std::max(FixedCols(), left - 1));
            else if (left + 1 <= ColCount() - VisibleColCount())
                SetLeftCol(left + 1);
        }
    }
}

void TVisGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_popupMenu) {
        m_popupMenu->exec(event->globalPos());
        event->accept();
        return;
    }
    TMyStringGrid::contextMenuEvent(event);
}
