/*
 * Adapts a TVisGrid to the TableSource interface by forwarding each query to the grid, which it
 * holds by reference, so the grid must outlive this object. Column indexes arrive in visible
 * order. Width, fonts and alignments go through VisibleToAbs to reach the absolute column's
 * properties, while cell text comes from CellsVis with the visible index directly. The two helpers
 * translate Qt fonts and the grid's alignment enum into the export's own types.
 */
#include "grid/grid_table_source.h"

#include "grid/vis_grid.h"

namespace {

TableFont toTableFont(const QFont &font)
{
    TableFont result;
    result.family = font.family();
    // QFont::pointSize() is -1 for a font sized in pixels, so such a font leaves the TableFont's
    // own default point size in place.
    if (font.pointSize() > 0)
        result.pointSize = font.pointSize();
    result.bold = font.bold();
    return result;
}

Qt::Alignment toQtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    case taLeftJustify:
        // Left justification, and any value outside the three cases, ends in left alignment after
        // the switch.
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

GridTableSource::GridTableSource(const TVisGrid &grid)
    : m_grid(grid)
{ }

int GridTableSource::visibleColumnCount() const
{
    return m_grid.ColCount();
}

int GridTableSource::rowCount() const
{
    return m_grid.RowCount();
}

QString GridTableSource::cellText(int visibleColumn, int row) const
{
    return m_grid.CellsVis(visibleColumn, row);
}

int GridTableSource::columnWidth(int visibleColumn) const
{
    return m_grid.ColWidthsAbs(m_grid.VisibleToAbs(visibleColumn));
}

TableFont GridTableSource::font() const
{
    return toTableFont(m_grid.font());
}

TableFont GridTableSource::columnFont(int visibleColumn) const
{
    return toTableFont(m_grid.ColumnProps(m_grid.VisibleToAbs(visibleColumn)).Font);
}

TableFont GridTableSource::titleFont(int visibleColumn) const
{
    return toTableFont(m_grid.ColumnProps(m_grid.VisibleToAbs(visibleColumn)).TitleFont);
}

Qt::Alignment GridTableSource::columnAlignment(int visibleColumn) const
{
    return toQtAlignment(m_grid.ColumnProps(m_grid.VisibleToAbs(visibleColumn)).Alignment);
}

Qt::Alignment GridTableSource::titleAlignment(int visibleColumn) const
{
    return toQtAlignment(m_grid.ColumnProps(m_grid.VisibleToAbs(visibleColumn)).TitleAlignment);
}
