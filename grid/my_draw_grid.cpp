/*
 * Forwards the base grid's hooks for drawing, cell selection, scrolling, column and row moves and
 * edit text to the owner's std::function events, and each hook does nothing extra when its event
 * is unset. Results come back through the reference argument that the event may change, so an
 * unset event leaves the starting value: true for selection, an empty string for the edit text and
 * the mask.
 */
#include "grid/my_draw_grid.h"

TMyDrawGrid::TMyDrawGrid(QWidget *parent)
    : TMyCustomGrid(parent)
{ }

TMyDrawGrid::~TMyDrawGrid() = default;

void TMyDrawGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    // Without OnDrawCell the cell stays as the base painted it.
    if (OnDrawCell)
        OnDrawCell(*this, painter, col, row, rect, state);
}

bool TMyDrawGrid::SelectCell(int col, int row)
{
    // Starts true, so without an OnSelectCell handler every cell can be selected.
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(*this, col, row, canSelect);
    return canSelect;
}

void TMyDrawGrid::TopLeftChanged()
{
    // The base hook runs before the owner's event, and the same order holds for the moves below.
    TMyCustomGrid::TopLeftChanged();
    if (OnTopLeftChanged)
        OnTopLeftChanged(*this);
}

void TMyDrawGrid::ColumnMoved(int fromIndex, int toIndex)
{
    TMyCustomGrid::ColumnMoved(fromIndex, toIndex);
    if (OnColumnMoved)
        OnColumnMoved(*this, fromIndex, toIndex);
}

void TMyDrawGrid::RowMoved(int fromIndex, int toIndex)
{
    TMyCustomGrid::RowMoved(fromIndex, toIndex);
    if (OnRowMoved)
        OnRowMoved(*this, fromIndex, toIndex);
}

// The value is taken by copy; the handler changes that copy and it is returned, so subclasses pass
// in their own text as the starting value.
QString TMyDrawGrid::OfferEditText(int col, int row, QString value)
{
    if (OnGetEditText)
        OnGetEditText(*this, col, row, value);
    return value;
}

QString TMyDrawGrid::GetEditText(int col, int row)
{
    return OfferEditText(col, row, QString());
}

void TMyDrawGrid::SetEditText(int col, int row, const QString &value)
{
    if (OnSetEditText)
        OnSetEditText(*this, col, row, value);
}

QString TMyDrawGrid::GetEditMask(int col, int row)
{
    QString mask;
    if (OnGetEditMask)
        OnGetEditMask(*this, col, row, mask);
    return mask;
}
