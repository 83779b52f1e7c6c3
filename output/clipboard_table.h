#pragma once

#include "output/cell_value.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// A block of cells as the clipboard carries it: tab-separated text with a title line,
// and the same as an HTML table for the programs that take HTML first (LibreOffice
// Calc, Excel, word processors).
struct ClipboardTable
{
    QString text;
    QString html;
};

// Numbers are written without digit grouping and with `decimalPoint`, so that a
// spreadsheet of the same locale reads them as numbers. In the HTML the values also go
// into the attributes that Calc (sdval) and Excel (x:num) take as the cell's value, and
// a text cell is marked as text so that an index like "00123" stays a text.
ClipboardTable MakeClipboardTable(
    const QStringList &titles, const QList<QList<CellValue>> &rows, QChar decimalPoint);
