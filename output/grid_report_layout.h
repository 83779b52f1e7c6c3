#pragma once

// Layout of the printed table report: bands, labels, page orientation, the columns that
// fit and the pagination, computed from a table without painting anything.
//
// Units: pixels at design scale, that is at 96 dots per inch, as the table's column
// widths are; the renderer maps them to the device through its resolution. Every band
// spans the page's printable width (page minus margins); coordinates of labels are
// relative to their band's top-left corner.

#include "output/table_source.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

enum class ReportBand
{
    Title, // first page only, and only with a title
    Description, // first page only, and only with lines to show: under the title
    ColumnHeader, // every page
    Detail, // one per table row from row 1
    PageFooter, // every page, at its bottom
};

// What the report says besides the table.
struct ReportOptions
{
    // Lines under the title on the first page (the site, the filters, the order), each
    // wrapped to the page's width.
    QStringList descriptionLines;
    // "Wydrukowano: …" in every page's footer; none while invalid.
    QDateTime printedAt;
    // The whole report scaled down so that every column fits the page's width.
    bool fitToWidth = false;
};

// A band placed on a page: its top in the printable area and, for a detail band, the
// table row it shows.
struct PlacedBand
{
    ReportBand band = ReportBand::Detail;
    int top = 0;
    int row = 0;

    friend bool operator==(const PlacedBand &, const PlacedBand &) = default;
};

// A table column that made it into the report: its header label and its detail label
// share left edge and width.
struct ReportColumn
{
    int visibleColumn = 0;
    int left = 0;
    int width = 0;
    QString title;
    QFont titleFont;
    Qt::Alignment titleAlignment;
    QFont font;
    Qt::Alignment alignment;
};

class GridReportLayout final
{
public:
    static constexpr int kDesignDpi = 96;
    // Gap between neighbouring column labels, and the left edge of the first one.
    static constexpr int kColumnGap = 10;
    static constexpr int kFirstColumnLeft = 1;
    // Column header and detail bands are this much higher than their labels.
    static constexpr int kBandExtra = 8;

    // Page margins in millimetres, all four sides.
    static constexpr double kMarginMm = 10.0;

    explicit GridReportLayout(const TableSource &table, const QString &title, int headerHeight,
        int detailHeight, const QPageSize &pageSize = QPageSize(QPageSize::A4),
        const ReportOptions &options = {});

    // The title as the report's name (print job, PDF title): trimmed.
    QString reportTitle() const { return m_reportTitle; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    // Page size, orientation and margins for the device.
    QPageLayout pageLayout() const;
    // Printable width (every band's width) and height; scaled to fit the width, the
    // report is laid out on a larger page that scale() brings down to the paper's.
    int bandWidth() const { return m_bandWidth; }
    int pageHeight() const { return m_pageHeight; }
    // 1, or below 1 when the report is scaled to fit the page's width.
    double scale() const { return m_scale; }
    static QSize printableSize(const QPageSize &pageSize, QPageLayout::Orientation orientation);

    bool hasTitleBand() const { return !m_title.isEmpty(); }
    QString title() const { return m_title; }
    int titleBandHeight() const { return m_titleBandHeight; }
    QRect titleLabelRect() const { return m_titleLabelRect; }
    QFont titleFont() const { return m_titleFont; }

    // The description lines and the note naming the columns left out, as wrapped to the
    // band's width: one text per printed line, each in descriptionLineRect().
    bool hasDescriptionBand() const { return !m_descriptionLines.isEmpty(); }
    const QStringList &descriptionLines() const { return m_descriptionLines; }
    QRect descriptionLineRect(int line) const;
    QFont descriptionFont() const { return m_pageNumberFont; }
    int descriptionBandHeight() const { return m_descriptionBandHeight; }
    // "Kolumny pominięte na wydruku …" naming the columns left out; empty when none is.
    QString droppedColumnsLine() const;

    int headerBandHeight() const { return m_headerBandHeight; }
    int detailBandHeight() const { return m_detailBandHeight; }
    // Header and detail labels are placed this far below their band's top.
    int labelTop() const { return kBandExtra / 2; }
    int headerLabelHeight() const { return m_headerBandHeight - kBandExtra; }
    int detailLabelHeight() const { return m_detailBandHeight - kBandExtra; }

    int footerBandHeight() const { return m_footerBandHeight; }
    QFont pageNumberFont() const { return m_pageNumberFont; }
    // "Strona 2 z 5".
    QString pageNumberText(int page) const;
    // Right-aligned to the band, half its height below the band's top.
    QRect pageNumberRect(int page) const;
    // "Wydrukowano: 17.12.2026 10:15" on the footer's left; empty without a print time.
    QString printDateText() const;
    QRect printDateRect() const;

    // The columns in the report, left to right; the table's columns after the last of
    // them did not fit even a landscape page.
    const std::vector<ReportColumn> &columns() const { return m_columns; }
    int droppedColumnCount() const { return m_droppedColumns; }
    // Titles of the columns left out, left to right.
    const QStringList &droppedColumnTitles() const { return m_droppedTitles; }

    // Bands of one page, top to bottom; there is always at least one page. Pages are
    // worked out one at a time, so that a table of a million rows costs no more memory
    // than one of a hundred.
    std::vector<PlacedBand> pageBands(int page) const;
    int pageCount() const { return m_pageCount; }

    // Fonts as the table names them, in black text; measured at design scale.
    static QFont toFont(const TableFont &font);
    static QFontMetrics designMetrics(const QFont &font);

private:
    void layOutColumns(const TableSource &table);
    // The report's page grows by the factor the report shrinks by to fit the paper.
    void fitToWidth(const TableSource &table);
    void wrapDescription(const QStringList &lines);
    void paginate(int rowCount);
    // The first data row of a page and how many its page has room for.
    int firstRowOf(int page) const;
    int rowsOn(int page) const { return page == 0 ? m_rowsOnFirstPage : m_rowsPerPage; }

    QString m_title;
    QString m_reportTitle;
    QPageSize m_pageSize;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    int m_bandWidth = 0;
    int m_pageHeight = 0;

    double m_scale = 1.0;
    QDateTime m_printedAt;

    QFont m_titleFont;
    QRect m_titleLabelRect;
    int m_titleBandHeight = 0;
    QStringList m_descriptionLines;
    int m_descriptionLineHeight = 0;
    int m_descriptionBandHeight = 0;
    int m_headerBandHeight = 0;
    int m_detailBandHeight = 0;
    QFont m_pageNumberFont;
    int m_pageNumberHeight = 0;
    int m_footerBandHeight = 0;

    std::vector<ReportColumn> m_columns;
    int m_droppedColumns = 0;
    QStringList m_droppedTitles;
    int m_dataRows = 0;
    int m_rowsOnFirstPage = 1;
    int m_rowsPerPage = 1;
    int m_pageCount = 1;
};
