#pragma once

// The printed table report: a title, what the table shows in words, the column headers
// on every page, one detail line per table row, and the page number with the print time,
// laid out by GridReportLayout.

#include "output/grid_report_layout.h"
#include "output/table_source.h"

#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QWidget;

// Paints the report onto any paged device (a PDF writer, a printer): sets the device's
// page orientation and margins (keeping its page size), names the print job or PDF
// after the trimmed title and paints every page. Throws std::runtime_error when the
// device cannot be painted on.
void RenderGridReport(const TableSource &table, const QString &title, int headerHeight, int detailHeight,
    QPagedPaintDevice &device, const ReportOptions &options = {});

// What the preview tells the user besides the pages.
struct ReportPreviewOptions
{
    // Offered as the file name when the user prints to a PDF file; empty: Qt's own
    // choice from the title.
    QString pdfFileName;
    // The text of a note shown above the pages while columns are left out of the
    // report, given their titles; no note without it.
    std::function<QString(const QStringList &droppedTitles)> droppedColumnsNote;
    // The description lines and the first choice of "Dopasuj do szerokości strony"; the
    // print time is the time each page is painted.
    ReportOptions report;
    // Told when the user changes "Dopasuj do szerokości strony", to remember it.
    std::function<void(bool fitToWidth)> fitToWidthChanged;
};

// Opens the print preview of the report on an A4 page, from which the user prints or
// prints to a file; its tool bar carries the check box "Dopasuj do szerokości strony".
// Returns when the preview closes. Nothing happens without a table.
// An error while painting closes the preview and is thrown from here.
void PrintGridReport(const TableSource *table, const QString &title, int headerHeight, int detailHeight,
    QWidget *parent, const ReportPreviewOptions &options = {});
