#pragma once

class TMyCustomGrid;

// Tells assistive tools what changed in a grid, in the terms of its accessible table
// (GridAccessible). Each call costs a flag test while no such tool listens, and does
// nothing for a grid that has no accessible table.
namespace GridAccessibleEvents {

// The current cell or the selection moved.
void CurrentCellMoved(TMyCustomGrid &grid);
void SelectionChanged(TMyCustomGrid &grid);
// The column or row count changed.
void SizeChanged(TMyCustomGrid &grid, int oldColCount, int oldRowCount);
// The text of one cell (grid coordinates) changed.
void CellChanged(TMyCustomGrid &grid, int col, int row);
// Any number of texts may have changed (a bulk change, a sort, contents by events).
void ContentsChanged(TMyCustomGrid &grid);

} // namespace GridAccessibleEvents
