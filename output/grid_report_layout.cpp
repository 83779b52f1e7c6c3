/*
 * Works out, without painting, where every band and label of a printed table report goes and how
 * many pages it takes, all in design pixels. The constructor runs its steps in a fixed order,
 * because each step reads what the earlier ones settled. First come the fonts and the footer
 * height, then the portrait printable area and the optional scale to width, which may turn the
 * page. Column placement follows and may turn the page or drop columns; then the title is centred,
 * the description is wrapped with the dropped-columns note and the rows are paginated. Afterwards
 * pageBands() derives any single page's bands on demand from the stored row counts.
 */
#include "output/grid_report_layout.h"

#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

int roundedOneAndHalf(int height)
{
    // Title and footer bands are one and a half times their text's height; lround rounds halves
    // away from zero, so a height of 15 gives 22.5, rounded to 23.
    return int(std::lround(1.5 * height));
}

Qt::Alignment horizontalPart(Qt::Alignment alignment)
{
    // Keeps only the horizontal flags, dropping any vertical part of the table's alignment.
    return alignment & Qt::AlignHorizontal_Mask;
}

// A paint device at design resolution, so that point sizes turn into design pixels
// whatever the screen's resolution is, or without any screen.
const QImage &designDevice()
{
    // Built once, on first use; a function-local static is initialised thread-safely.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // Dots per metre from dots per inch: 96 / 0.0254 is about 3779.5, rounded to 3780.
        const int dotsPerMeter = int(std::lround(GridReportLayout::kDesignDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// The text broken into lines no wider than `width` at design scale: at spaces where it
// can, inside a word too long for a line.
QStringList wrapped(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font, &designDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // Each createLine() takes the next piece of text; setLineWidth decides where that piece ends,
    // so it has to come before textStart and textLength are read.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Trimmed, so the space a line was broken at neither begins nor ends a line.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // When the layout yields no line, one empty line is returned, so every input line gives at
    // least one output line.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

} // namespace

QFont GridReportLayout::toFont(const TableFont &font)
{
    QFont result;
    if (!font.family.isEmpty())
        result.setFamily(font.family);
    // A table font without a positive size falls back to 8 points; an empty family keeps QFont's
    // default.
    result.setPointSize(font.pointSize > 0 ? font.pointSize : 8);
    result.setBold(font.bold);
    return result;
}

QFontMetrics GridReportLayout::designMetrics(const QFont &font)
{
    // Measured against the design device, so heights and advances come out in design pixels
    // whatever screen there is, if any.
    return QFontMetrics(font, &designDevice());
}

QSize GridReportLayout::printableSize(const QPageSize &pageSize, QPageLayout::Orientation orientation)
{
    const QPageLayout layout(pageSize, orientation, QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
        QPageLayout::Millimeter);
    // In points, as the paged devices size their pages; whole pixels that stay inside.
    const QSizeF points = layout.paintRect(QPageLayout::Point).size();
    // 96 design pixels per 72 points, a factor of 4/3: a paint rect 523.3 points wide gives 697.7,
    // floored to 697.
    const double pixelsPerPoint = kDesignDpi / 72.0;
    return QSize(
        int(std::floor(points.width() * pixelsPerPoint)), int(std::floor(points.height() * pixelsPerPoint)));
}

GridReportLayout::GridReportLayout(const TableSource &table, const QString &title, int headerHeight,
    int detailHeight, const QPageSize &pageSize, const ReportOptions &options)
    : m_title(title)
    , m_reportTitle(title.trimmed())
    , m_pageSize(pageSize)
    , m_printedAt(options.printedAt)
    , m_headerBandHeight(headerHeight + kBandExtra)
    , m_detailBandHeight(detailHeight + kBandExtra)
{
    const QFont gridFont = toFont(table.font());

    m_titleFont = gridFont;
    // The title is four points larger than the grid font, and bold.
    m_titleFont.setPointSize(gridFont.pointSize() + 4);
    m_titleFont.setBold(true);

    m_pageNumberFont = gridFont;
    m_pageNumberFont.setBold(false);
    m_pageNumberHeight = designMetrics(m_pageNumberFont).height();
    // The footer is one and a half page-number lines high; the page number and print date sit half
    // a line below its top, so they end exactly at 1.5 lines.
    m_footerBandHeight = roundedOneAndHalf(m_pageNumberHeight);

    // Portrait first; fitToWidth or layOutColumns may switch to landscape and replace the band
    // width and page height.
    m_orientation = QPageLayout::Portrait;
    const QSize portrait = printableSize(m_pageSize, m_orientation);
    m_bandWidth = portrait.width();
    m_pageHeight = portrait.height();
    // When fitToWidth scales, the band width becomes exactly what all columns need, so
    // layOutColumns then places every column and drops none.
    if (options.fitToWidth)
        fitToWidth(table);
    layOutColumns(table);

    // The orientation is settled once the columns are placed: the title centres on the
    // page it will be printed on.
    if (hasTitleBand()) {
        const QFontMetrics metrics = designMetrics(m_titleFont);
        const QSize size(metrics.horizontalAdvance(m_title), metrics.height());
        // Centred on the band's width; a title wider than the band gets a negative left edge.
        m_titleLabelRect = QRect(QPoint((m_bandWidth - size.width()) / 2, 0), size);
        m_titleBandHeight = roundedOneAndHalf(size.height());
    }

    QStringList description = options.descriptionLines;
    // The dropped-columns note can only be built after layOutColumns has filled m_droppedTitles,
    // and it is wrapped like the other description lines.
    if (const QString dropped = droppedColumnsLine(); !dropped.isEmpty())
        description << dropped;
    wrapDescription(description);

    // Pagination comes last because it needs the title and description band heights.
    paginate(table.rowCount());
}

void GridReportLayout::fitToWidth(const TableSource &table)
{
    int needed = 0;
    for (int column = 0; column < table.visibleColumnCount(); ++column)
        needed = (column == 0 ? kFirstColumnLeft : needed + kColumnGap) + table.columnWidth(column);
    const QSize landscape = printableSize(m_pageSize, QPageLayout::Landscape);
    // What fits the paper as it is (turned if need be) is printed at its own size.
    if (needed <= landscape.width())
        return;
    m_orientation = QPageLayout::Landscape;
    // A landscape width of 1000 against 1250 needed gives a scale of 0.8.
    m_scale = double(landscape.width()) / needed;
    m_bandWidth = needed;
    // The page grows by the inverse factor: 700 pixels of landscape height at 0.8 become 875
    // design pixels.
    m_pageHeight = int(std::floor(landscape.height() / m_scale));
}

void GridReportLayout::wrapDescription(const QStringList &lines)
{
    m_descriptionLines.clear();
    // The description uses the page-number font, as descriptionFont() returns it.
    m_descriptionLineHeight = designMetrics(descriptionFont()).height();
    for (const QString &line : lines)
        m_descriptionLines << wrapped(line, descriptionFont(), m_bandWidth);
    // However long the filters' texts, the description leaves at least half of the first
    // page to the table.
    const int most = std::max(1, m_pageHeight / 2 / std::max(1, m_descriptionLineHeight));
    // With a page height of 1000 and 16-pixel lines, at most 1000 / 2 / 16 = 31 lines are kept.
    if (m_descriptionLines.size() > most) {
        m_descriptionLines.resize(most);
        QString &last = m_descriptionLines.last();
        const QFontMetrics metrics = designMetrics(descriptionFont());
        const QString ellipsis(QChar(0x2026));
        // Characters are chopped from the last kept line until it and the ellipsis fit the band; a
        // line that cannot fit at all becomes the ellipsis alone.
        while (!last.isEmpty() && metrics.horizontalAdvance(last + ellipsis) > m_bandWidth)
            last.chop(1);
        last += ellipsis;
    }
    // Half a line under the last one keeps the table's header apart.
    m_descriptionBandHeight = m_descriptionLines.isEmpty()
        ? 0
        : int(m_descriptionLines.size()) * m_descriptionLineHeight + m_descriptionLineHeight / 2;
}

QRect GridReportLayout::descriptionLineRect(int line) const
{
    // As wide as the line's text, not the band; an out-of-range line measures an empty string and
    // gets width 0.
    const int width = designMetrics(descriptionFont()).horizontalAdvance(m_descriptionLines.value(line));
    return QRect(0, line * m_descriptionLineHeight, width, m_descriptionLineHeight);
}

QString GridReportLayout::droppedColumnsLine() const
{
    // Titles are recorded only when a title row exists, so droppedColumnCount() can be nonzero
    // while this line is empty.
    if (m_droppedTitles.isEmpty())
        return {};
    QStringList quoted;
    for (const QString &title : m_droppedTitles)
        quoted << QStringLiteral("„%1”").arg(title);
    // Singular or plural wording, by the number of dropped titles.
    const QString which = m_droppedTitles.size() == 1
        ? QStringLiteral("Kolumna pominięta na wydruku (nie mieści się na stronie): ")
        : QStringLiteral("Kolumny pominięte na wydruku (nie mieszczą się na stronie): ");
    return which + quoted.join(QStringLiteral(", "));
}

void GridReportLayout::layOutColumns(const TableSource &table)
{
    QSize printable;
    const int columnCount = table.visibleColumnCount();
    // Row 0 of the table gives the column titles; an empty table has no title row, and its columns
    // get empty titles.
    const bool hasTitleRow = table.rowCount() > 0;
    int right = 0;
    for (int column = 0; column < columnCount; ++column) {
        const int width = table.columnWidth(column);
        // The first column starts at kFirstColumnLeft, and each further one starts kColumnGap
        // right of the previous one's right edge.
        const int left = m_columns.empty() ? kFirstColumnLeft : right + kColumnGap;
        if (m_bandWidth < left + width) {
            // One column too many for portrait turns the whole report; past landscape the
            // remaining columns are left out.
            if (m_orientation == QPageLayout::Portrait) {
                m_orientation = QPageLayout::Landscape;
                printable = printableSize(m_pageSize, m_orientation);
                m_bandWidth = printable.width();
                m_pageHeight = printable.height();
            }
            // Checked again against the landscape width; once in landscape only this check
            // applies, so the first column that does not fit ends the placement.
            if (m_bandWidth < left + width) {
                // Every column from this one to the end is dropped, even a later one narrow enough
                // to fit.
                m_droppedColumns = columnCount - column;
                for (int dropped = column; hasTitleRow && dropped < columnCount; ++dropped)
                    m_droppedTitles << table.cellText(dropped, 0);
                break;
            }
        }
        ReportColumn placed;
        placed.visibleColumn = column;
        placed.left = left;
        placed.width = width;
        placed.title = hasTitleRow ? table.cellText(column, 0) : QString();
        placed.titleFont = toFont(table.titleFont(column));
        placed.titleAlignment = horizontalPart(table.titleAlignment(column));
        placed.font = toFont(table.columnFont(column));
        placed.alignment = horizontalPart(table.columnAlignment(column));
        m_columns.push_back(placed);
        right = left + width;
    }
}

void GridReportLayout::paginate(int rowCount)
{
    // Rows fill a page down to its footer; a detail band higher than a whole page still
    // gets a page of its own, so that the report always ends.
    const int footerTop = m_pageHeight - m_footerBandHeight;
    auto rowsFitting
        = [&](int top) { return std::max(1, (footerTop - top) / std::max(1, m_detailBandHeight)); };
    // Page 1000 high, footer 23, title 30, no description, header 28, rows 20: the first page fits
    // (977 - 58) / 20 = 45 rows.
    m_rowsOnFirstPage = rowsFitting(
        (hasTitleBand() ? m_titleBandHeight : 0) + m_descriptionBandHeight + m_headerBandHeight);
    m_rowsPerPage = rowsFitting(m_headerBandHeight);
    // Row 0 holds the titles, so an empty or one-row table has no data rows and still gets one
    // page.
    m_dataRows = std::max(0, rowCount - 1);
    const int rest = std::max(0, m_dataRows - m_rowsOnFirstPage);
    // Ceiling division of the rows after the first page: 100 data rows with 45 first and 48 per
    // page leave 55, giving 1 + 2 = 3 pages.
    m_pageCount = 1 + (rest + m_rowsPerPage - 1) / m_rowsPerPage;
}

int GridReportLayout::firstRowOf(int page) const
{
    // Rows count from 1 because row 0 holds the titles: page index 2 with 45 and 48 rows starts at
    // row 1 + 45 + 48 = 94.
    return page == 0 ? 1 : 1 + m_rowsOnFirstPage + (page - 1) * m_rowsPerPage;
}

std::vector<PlacedBand> GridReportLayout::pageBands(int page) const
{
    std::vector<PlacedBand> bands;
    // An out-of-range page yields no bands at all.
    if (page < 0 || page >= m_pageCount)
        return bands;
    int top = 0;
    if (page == 0 && hasTitleBand()) {
        bands.push_back({ ReportBand::Title, top, 0 });
        top += m_titleBandHeight;
    }
    if (page == 0 && hasDescriptionBand()) {
        bands.push_back({ ReportBand::Description, top, 0 });
        top += m_descriptionBandHeight;
    }
    bands.push_back({ ReportBand::ColumnHeader, top, 0 });
    top += m_headerBandHeight;
    const int first = firstRowOf(page);
    // With no data rows, last is 0 and the loop places no detail band.
    const int last = std::min(m_dataRows, first + rowsOn(page) - 1);
    for (int row = first; row <= last; ++row) {
        bands.push_back({ ReportBand::Detail, top, row });
        top += m_detailBandHeight;
    }
    // The footer sits at the page bottom, however many rows are above it.
    bands.push_back({ ReportBand::PageFooter, m_pageHeight - m_footerBandHeight, 0 });
    return bands;
}

QPageLayout GridReportLayout::pageLayout() const
{
    // The same page size and margins printableSize measured, with the orientation as finally
    // chosen.
    return QPageLayout(m_pageSize, m_orientation, QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
        QPageLayout::Millimeter);
}

QString GridReportLayout::pageNumberText(int page) const
{
    // The text numbers pages from 1, while page indices start at 0.
    return QStringLiteral("Strona %1 z %2").arg(page + 1).arg(m_pageCount);
}

QString GridReportLayout::printDateText() const
{
    if (!m_printedAt.isValid())
        return {};
    return QStringLiteral("Wydrukowano: ") + m_printedAt.toString(u"dd.MM.yyyy HH:mm");
}

QRect GridReportLayout::printDateRect() const
{
    const int width = designMetrics(m_pageNumberFont).horizontalAdvance(printDateText());
    return QRect(0, m_pageNumberHeight / 2, width, m_pageNumberHeight);
}

QRect GridReportLayout::pageNumberRect(int page) const
{
    const int width = designMetrics(m_pageNumberFont).horizontalAdvance(pageNumberText(page));
    // Aligned to the band's right edge; a text wider than the band gets a negative left edge.
    return QRect(m_bandWidth - width, m_pageNumberHeight / 2, width, m_pageNumberHeight);
}
