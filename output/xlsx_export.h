#pragma once

#include <QString>
#include <QStringList>

class ByteSink;
class TableSource;

struct XlsxOptions
{
    QString sheetName; // made fit for a sheet name by XlsxSheetName
    QString title; // the workbook's title property
    bool withTitles = true; // row 0 as the title row: bold and frozen
    bool boldLastRow = false; // the totals row
    // What the table shows, in words (the site, the filters, the order): one line a row
    // on a second sheet, "Filtry", under the title in bold; the table's sheet stays a
    // plain table, its titles in row 1, for sorting and filtering in the spreadsheet.
    // No second sheet without lines.
    QStringList descriptionLines;
};

// The name of the sheet of description lines.
inline constexpr char16_t kXlsxDescriptionSheet[] = u"Filtry";

// Writes the table's visible columns as a workbook of one sheet into `fileName`, which
// libxlsxwriter creates or replaces (callers give a temporary file): numbers as numbers
// with the number format their cells show, dates as dates, texts as texts aligned as
// their column, column widths from the table's pixel widths. Large tables are written
// in libxlsxwriter's constant-memory mode, one row at a time. Raises EFileError.
void WriteXlsxWorkbook(const TableSource &table, const QString &fileName, const XlsxOptions &options);

// The workbook into the sink: written into a temporary file first (a workbook is a ZIP
// archive, finished only at its end), then handed over piece by piece.
void ExportTableXlsxTo(const TableSource &table, ByteSink &sink, const XlsxOptions &options);
// The same into a file (a regular file is replaced only when complete). Raises
// EFileError.
void ExportTableXlsx(const TableSource &table, const QString &fileName, const XlsxOptions &options);

// A name a spreadsheet takes for a sheet: none of : \ / ? * [ ], no apostrophe at
// either end, 1 to 31 characters; an empty name becomes "Arkusz1".
QString XlsxSheetName(const QString &name);

// Most rows a sheet holds.
inline constexpr int kXlsxMaxRows = 1048576;
