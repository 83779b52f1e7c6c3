#pragma once

#include "base_window/material_base_table.h"

#include <QList>
#include <QString>

#include <functional>

class ColumnWidthScale;
class QMenu;
class TSortGrid;
struct ColumnDef;

// The settings every table view of the material base window shares: the columns,
// their looks and widths from their definitions, range selection for copying, the
// grid menu.
void setUpViewGrid(TSortGrid &g, int columns, int fixedCols, QMenu *menu);
void setUpColumn(TSortGrid &g, int colAbs, const ColumnDef &def, const ColumnWidthScale &scale);
// Both of the above for a view whose columns are fixed: each column from its definition,
// the grid drawn once at the end.
void setUpViewGridColumns(TSortGrid &g, int columns, int fixedCols, QMenu *menu,
    const ColumnWidthScale &scale, const std::function<ColumnDef(int)> &definitionOf);

// A view's columns as the user arranged them: the grid's visible columns, their order
// and their widths as design widths, so that an export or a report comes out as the
// tool's whatever font the grid shows.
QList<MaterialTableColumn> columnsAsShown(const TSortGrid &grid, const ColumnWidthScale &scale);
TableFont fontOf(const TSortGrid &grid);

// A shorter table can leave the current cell on the totals row; it belongs on a data
// row while there is one.
void keepCurrentCellOnData(TSortGrid &g, bool hasDataRow, int totalsRow);

// A base of millions of positions has numbers and sums the design widths were never meant
// for, and a number that does not fit shows as "###": the column is made just wide enough
// for `text`, never narrower than it was left.
void widenColumnToFit(TSortGrid &grid, int colAbs, const QString &text, bool bold = false);
