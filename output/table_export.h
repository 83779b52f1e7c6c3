#pragma once

#include <QString>

class TableSource;

enum class ExportFormat
{
    Html = 0,
    Sylk = 1,
    Delimited = 2
};

// Writes the table's visible columns and rows to a file: format 0 HTML, 1 SYLK, any
// other value delimited text with `separator` between the cells (a cell holding the
// separator in double quotes, its quotes doubled). Row 0 (the titles)
// is written only with `withTitles`. The file is written as UTF-8 through a temporary
// file that replaces the target only when complete. Raises EFileError on failure.
void ExportGridTable(const TableSource &table, const QString &fileName, int format, const QString &programId,
    QChar separator, bool withTitles);

// The same text, for writing elsewhere (standard output, tests).
QByteArray ExportGridTableBytes(const TableSource &table, const QString &fileName, int format,
    const QString &programId, QChar separator, bool withTitles);
