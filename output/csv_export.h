#pragma once

#include "output/cell_value.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

class ByteSink;
class TableSource;

// Delimited text for a spreadsheet with Polish settings: UTF-8 after a byte-order mark,
// ";" between cells, lines ending in CR LF.
namespace Csv {
inline constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
inline constexpr char kSeparator = ';';
} // namespace Csv

// One line of cells, CR LF included: numbers with the decimals their cells show,
// `decimalPoint` and no digit grouping; dates and texts as shown. A field holding ";",
// ",", a tab, a double quote or a line break goes between double quotes with its quotes
// doubled, so that a reader that splits at commas or tabs too keeps it whole (a quoted
// number is still a number to spreadsheets). A text that a spreadsheet would run as a
// formula ("=…", "+…", "-…", "@…") is quoted with an apostrophe in front, which keeps
// it a text, and control characters other than tab and line breaks become visible signs.
QByteArray CsvLine(const QList<CellValue> &cells, QChar decimalPoint);

// The table's visible columns and rows as CSV into the sink: the byte-order mark, the
// title row (with `withTitles`), then the data rows, handed over as they are made.
void ExportTableCsvTo(const TableSource &table, ByteSink &sink, bool withTitles, QChar decimalPoint);
// The same into a file (a regular file is replaced only when complete). Raises
// EFileError.
void ExportTableCsv(const TableSource &table, const QString &fileName, bool withTitles, QChar decimalPoint);
