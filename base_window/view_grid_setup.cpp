/*
 * Sets up the window's view grids in a common way. It covers the grid options, each column's
 * alignment, colour and width scaled from design units to screen, and the reading back of the
 * columns in visible order with design widths for tables. It also keeps the current cell on a data
 * row and widens a column to fit a text.
 */
#include "base_window/view_grid_setup.h"

#include "base_window/column_width_scale.h"
#include "base_window/columns.h"
#include "grid/sort_grid.h"

#include <QFont>
#include <QFontMetrics>

namespace {

TAlignment gridAlignment(Qt::Alignment a)
{
    // When both bits are set, right wins over center; anything else is left.
    if (a & Qt::AlignRight)
        return taRightJustify;
    if (a & Qt::AlignHCenter)
        return taCenter;
    return taLeftJustify;
}

} // namespace

void setUpViewGrid(TSortGrid &g, int columns, int fixedCols, QMenu *menu)
{
    g.SetAbsColCount(columns);
    g.SetFixedCols(fixedCols);
    // One fixed row, the title; the data rows follow it.
    g.SetFixedRows(1);
    g.SetRowCountEx(2);
    g.SetDefaultRowHeight(20);
    // Range selection, for copying a block of cells.
    g.SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected
        | goColSizing | goThumbTracking | goDrawFocusRectangle | goRangeSelect);
    g.SetAlignmentVert(taTopJustify);
    g.SetBevelStyle(cbNone);
    g.SetProportionalScrollBars(true);
    g.SetDefaultPopupMenu(menu);
}

void setUpViewGridColumns(TSortGrid &g, int columns, int fixedCols, QMenu *menu,
    const ColumnWidthScale &scale, const std::function<ColumnDef(int)> &definitionOf)
{
    g.SetUpdateState(true);
    setUpViewGrid(g, columns, fixedCols, menu);
    for (int c = 0; c < columns; ++c)
        setUpColumn(g, c, definitionOf(c), scale);
    g.SetUpdateState(false);
}

void setUpColumn(TSortGrid &g, int colAbs, const ColumnDef &def, const ColumnWidthScale &scale)
{
    TColumnProperties &p = g.ColumnProps(colAbs);
    p.ContentByEvents = true;
    p.Alignment = gridAlignment(def.alignment);
    if (def.background == ColumnBackground::Lime)
        p.Color = QColor(0, 255, 0);
    // The width is kept in design units and scaled for the screen; columnsAsShown converts it back
    // with design.
    g.SetColWidthsAbs(colAbs, scale.shown(def.width));
}

QList<MaterialTableColumn> columnsAsShown(const TSortGrid &grid, const ColumnWidthScale &scale)
{
    QList<MaterialTableColumn> columns;
    // Visible order, as the user arranged it, with each column's absolute index and its width in
    // design units.
    for (int col = 0; col < grid.ColCount(); ++col) {
        const int colAbs = grid.VisibleToAbs(col);
        columns.append({ colAbs, scale.design(grid.ColWidthsAbs(colAbs)) });
    }
    return columns;
}

TableFont fontOf(const TSortGrid &grid)
{
    const QFont &font = grid.font();
    // A font sized in pixels has pointSize -1 and falls back to 8 points.
    return { font.family(), font.pointSize() > 0 ? font.pointSize() : 8, font.bold() };
}

void keepCurrentCellOnData(TSortGrid &g, bool hasDataRow, int totalsRow)
{
    // The data rows run from 1 to totalsRow - 1. With totalsRow 10, a current row of 0 or 10 moves
    // to row 1 of the same column, and rows 1 to 9 stay.
    if (hasDataRow && (g.Row() < 1 || g.Row() > totalsRow - 1))
        g.FocusCell(g.Col(), 1, true);
}

void widenColumnToFit(TSortGrid &grid, int colAbs, const QString &text, bool bold)
{
    QFont font = grid.font();
    font.setBold(bold);
    // The column is only ever widened; a wider one is left as it is.
    const int needed = QFontMetrics(font).horizontalAdvance(text) + 6; // the cell's margins
    if (grid.ColWidthsAbs(colAbs) < needed)
        grid.SetColWidthsAbs(colAbs, needed);
}
