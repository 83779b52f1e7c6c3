#pragma once

#include <QByteArray>
#include <QString>

class ByteSink;
class TableSource;

enum class ExportFormat
{
    Html = 0,
    Sylk = 1,
    Delimited = 2
};

// Writes the table's visible columns and rows: format 0 HTML, 1 SYLK, any other value
// delimited text with `separator` between the cells (a cell holding the separator, a
// double quote or a line break in double quotes, its quotes doubled). SYLK starts with
// "ID;P" and `programId`; its texts keep their semicolons doubled, line breaks as SYLK's
// escape and other control characters as visible signs, so no text ends a record. In
// HTML a text cell that a spreadsheet would run as a formula is formatted as text.
// Row 0 (the titles) is written only with `withTitles`. The text is UTF-8, lines end in
// CR LF, and rows go to the sink as they are made, never the whole text at once.
// `fileName` gives the HTML title.
void ExportGridTableTo(const TableSource &table, ByteSink &sink, const QString &fileName, int format,
    const QString &programId, QChar separator, bool withTitles);

// The same into a file (see OutputFile: a regular file is replaced only when complete,
// a FIFO or a device is written straight into). Raises EFileError on failure.
void ExportGridTable(const TableSource &table, const QString &fileName, int format, const QString &programId,
    QChar separator, bool withTitles);

// The same text in memory (tests, small tables).
QByteArray ExportGridTableBytes(const TableSource &table, const QString &fileName, int format,
    const QString &programId, QChar separator, bool withTitles);
