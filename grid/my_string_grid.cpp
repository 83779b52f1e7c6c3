/*
 * Keeps a text and an object per cell in a SparseCells store addressed by grid position, and
 * checks every index against the current counts before touching it. Each change becomes a repaint
 * and an accessibility event. Between SetUpdateState(true) and SetUpdateState(false) a change only
 * sets a flag, which gives one full repaint at the end. Shrinking the grid cuts the store down,
 * and moves and row permutations carry the stored values along with the grid's own rows and
 * columns.
 */
#include "grid/my_string_grid.h"

#include "grid/grid_accessible_events.h"

#include <QPainter>

TMyStringGrid::TMyStringGrid(QWidget *parent)
    : TMyDrawGrid(parent)
{ }

TMyStringGrid::~TMyStringGrid() = default;

void TMyStringGrid::checkCell(int col, int row) const
{
    // Checked against the counts as they are now: with ColCount() 3, columns 0 to 2 pass and
    // column 3 raises.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        throw EInvalidGridOperation(kGridIndexOutOfRange);
}

void TMyStringGrid::cellChanged(int col, int row)
{
    // Inside an update frame nothing is repainted or announced now; the flag makes
    // SetUpdateState(false) repaint the whole grid once.
    if (m_updating)
        m_needsUpdating = true;
    else {
        InvalidateCell(col, row);
        GridAccessibleEvents::CellChanged(*this, col, row);
    }
}

void TMyStringGrid::manyCellsChanged()
{
    if (m_updating)
        m_needsUpdating = true;
    else {
        InvalidateGrid();
        GridAccessibleEvents::ContentsChanged(*this);
    }
}

QString TMyStringGrid::Cells(int col, int row) const
{
    checkCell(col, row);
    return m_cells.text(col, row);
}

void TMyStringGrid::SetCells(int col, int row, const QString &text)
{
    checkCell(col, row);
    m_cells.setText(col, row, text);
    cellChanged(col, row);
}

qintptr TMyStringGrid::Objects(int col, int row) const
{
    checkCell(col, row);
    return m_cells.object(col, row);
}

void TMyStringGrid::SetObjects(int col, int row, qintptr object)
{
    checkCell(col, row);
    m_cells.setObject(col, row, object);
    cellChanged(col, row);
}

QStringList TMyStringGrid::Rows(int row) const
{
    // Passing column 0 checks only the row index; with ColCount() 0 it raises as well.
    checkCell(0, row);
    QStringList texts;
    texts.reserve(ColCount());
    for (int c = 0; c < ColCount(); ++c)
        texts.append(m_cells.text(c, row));
    return texts;
}

void TMyStringGrid::SetRows(int row, const QStringList &texts)
{
    checkCell(0, row);
    // Columns past the end of the list are emptied and extra list entries are ignored: a list of 2
    // for 4 columns clears columns 2 and 3.
    for (int c = 0; c < ColCount(); ++c)
        m_cells.setText(c, row, c < texts.size() ? texts[c] : QString());
    manyCellsChanged();
}

QStringList TMyStringGrid::Cols(int col) const
{
    checkCell(col, 0);
    QStringList texts;
    texts.reserve(RowCount());
    for (int r = 0; r < RowCount(); ++r)
        texts.append(m_cells.text(col, r));
    return texts;
}

void TMyStringGrid::SetCols(int col, const QStringList &texts)
{
    checkCell(col, 0);
    // Same rule as SetRows, by row: rows past the list's end get an empty text.
    for (int r = 0; r < RowCount(); ++r)
        m_cells.setText(col, r, r < texts.size() ? texts[r] : QString());
    manyCellsChanged();
}

void TMyStringGrid::SetUpdateState(bool updating)
{
    // Worked out before m_updating changes, so it is true only on a change from updating to not
    // updating; a second false in a row sends no event.
    const bool ending = m_updating && !updating;
    m_updating = updating;
    // The repaint happens only if a change was held back during the frame.
    if (!updating && m_needsUpdating) {
        m_needsUpdating = false;
        InvalidateGrid();
    }
    // A bulk change may have changed texts that come from the owner's events.
    if (ending)
        GridAccessibleEvents::ContentsChanged(*this);
}

void TMyStringGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    if (DefaultDrawing()) {
        painter.fillRect(rect, painter.brush());
        painter.save();
        painter.setClipRect(rect);
        painter.drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
            m_cells.text(col, row));
        painter.restore();
    }
    TMyDrawGrid::DrawCell(painter, col, row, rect, state);
}

void TMyStringGrid::SizeChanged(int oldColCount, int oldRowCount)
{
    // Only shrinking drops stored values, so cells cut off here stay empty if the grid grows
    // again. Growing needs nothing, as an empty cell is not stored.
    if (RowCount() < oldRowCount)
        m_cells.truncateRows(RowCount());
    if (ColCount() < oldColCount)
        m_cells.truncateColumns(ColCount());
    TMyDrawGrid::SizeChanged(oldColCount, oldRowCount);
}

void TMyStringGrid::MoveColumnContents(int fromIndex, int toIndex)
{
    // The stored cells move before the base's handling runs.
    m_cells.moveColumn(fromIndex, toIndex);
    TMyDrawGrid::MoveColumnContents(fromIndex, toIndex);
}

void TMyStringGrid::MoveRowContents(int fromIndex, int toIndex)
{
    m_cells.moveRow(fromIndex, toIndex);
    TMyDrawGrid::MoveRowContents(fromIndex, toIndex);
}

QString TMyStringGrid::GetEditText(int col, int row)
{
    // The stored text is the starting value, and an OnGetEditText handler may replace it.
    return OfferEditText(col, row, Cells(col, row));
}

void TMyStringGrid::SetEditText(int col, int row, const QString &value)
{
    // The store is written first, so an OnSetEditText handler that reads Cells already sees the
    // new text.
    SetCells(col, row, value);
    TMyDrawGrid::SetEditText(col, row, value);
}

void TMyStringGrid::PermuteRows(int first, const std::vector<int> &sources)
{
    // One full repaint for the whole permutation, or only the flag inside an update frame.
    m_cells.permuteRows(first, sources);
    manyCellsChanged();
}
