#pragma once

#include "grid/grid_types.h"

#include <QBrush>
#include <QPen>
#include <QVarLengthArray>

enum TCellBevelStyle : quint8
{
    cbNone,
    cbRaised,
    cbLowered
};

// Cell types that OnGetCellType chooses per cell.
inline constexpr int ctNormal = 0;
inline constexpr int ctSpanRow = 1;
inline constexpr int ctSpanRowAlt = 2;
inline constexpr int ctIndexNumber = -1;
inline constexpr int ctWrapped = -2;

// Colours of a cell's bars; a few fit without allocating, as one is made per cell drawn.
using TColorArray = QVarLengthArray<QColor, 4>;

// How one cell is drawn. InitCellFormat fills it, then OnGetCellFormat and
// OnGetCellLineFormat change it in place. Brush, Pen and Font point at the grid's own
// drawing objects: what a handler sets on them is what the cell is drawn with, and it stays
// there for the next cell until InitCellFormat sets it again.
struct TFormatOptions
{
    QBrush *Brush = nullptr;
    QPen *Pen = nullptr;
    GridFont *Font = nullptr;
    TAlignment Alignment = taLeftJustify;
    TVertAlignment AlignmentVert = taTopJustify;
    TCellBevelStyle BevelStyle = cbNone;
    QColor BevelTopLeftColor;
    QColor BevelBottomRightColor;
    bool BottomLine = false;
    bool RightLine = false;
    QColor BottomLineColor;
    QColor RightLineColor;
    int HideText = 0;
    // BarCount bars of BarWidth at the cell's left; the k-th from the left (from 0) takes
    // BarColors[BarCount - k], so BarColors needs BarCount + 1 entries.
    int BarCount = 0;
    int BarWidth = 0;
    TColorArray BarColors;
};
