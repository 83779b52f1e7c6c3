#pragma once

#include "grid/grid_types.h"

#include <QString>

class QFontMetrics;

// How one line of a cell is drawn in the room it has. A line that fits is drawn as it is,
// aligned as asked. One that does not must never read as something else: a number cut at
// either end is another number, so it becomes "###" filling the room, as spreadsheets
// show it; other text keeps its start and ends in an ellipsis.
struct CellLineFit
{
    QString text;
    // Offset of the text from the left of the room.
    int x = 0;
    // The line is not shown whole.
    bool cut = false;
};

// A text of digits with the separators, signs and spaces numbers and dates are written
// with ("22 698 517 688,10", "-0,5", "12.3.2024", "123456.").
bool LooksLikeNumber(QStringView text);

// `width` is the room's width; the offsets follow the cell drawing (2 from the left,
// 3 from the right).
CellLineFit FitCellLine(const QFontMetrics &metrics, const QString &line, int width, TAlignment alignment);
// The same with the line's width already measured, as the cell drawing has it.
CellLineFit FitCellLine(
    const QFontMetrics &metrics, const QString &line, int textWidth, int width, TAlignment alignment);
