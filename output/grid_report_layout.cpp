#include "output/grid_report_layout.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

int roundedOneAndHalf(int height)
{
    return int(std::lround(1.5 * height));
}

Qt::Alignment horizontalPart(Qt::Alignment alignment)
{
    return alignment & Qt::AlignHorizontal_Mask;
}

} // namespace

QFont GridReportLayout::toFont(const TableFont &font)
{
    QFont result;
    if (!font.family.isEmpty())
        result.setFamily(font.family);
    result.setPointSize(font.pointSize > 0 ? font.pointSize : 8);
    result.setBold(font.bold);
    return result;
}

QFontMetrics GridReportLayout::designMetrics(const QFont &font)
{
    // A paint device at design resolution, so that point sizes turn into design pixels
    // whatever the screen's resolution is, or without any screen.
    QImage device(1, 1, QImage::Format_ARGB32);
    const int dotsPerMeter = int(std::lround(kDesignDpi / 0.0254));
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return QFontMetrics(font, &device);
}

QSize GridReportLayout::printableSize(const QPageSize &pageSize, QPageLayout::Orientation orientation)
{
    const QPageLayout layout(pageSize, orientation, QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
        QPageLayout::Millimeter);
    // In points, as the paged devices size their pages; whole pixels that stay inside.
    const QSizeF points = layout.paintRect(QPageLayout::Point).size();
    const double pixelsPerPoint = kDesignDpi / 72.0;
    return QSize(
        int(std::floor(points.width() * pixelsPerPoint)), int(std::floor(points.height() * pixelsPerPoint)));
}

GridReportLayout::GridReportLayout(const TableSource &table, const QString &title, int headerHeight,
    int detailHeight, const QPageSize &pageSize)
    : m_title(title)
    , m_reportTitle(title.trimmed())
    , m_pageSize(pageSize)
    , m_headerBandHeight(headerHeight + kBandExtra)
    , m_detailBandHeight(detailHeight + kBandExtra)
{
    const QFont gridFont = toFont(table.font());

    m_titleFont = gridFont;
    m_titleFont.setPointSize(gridFont.pointSize() + 4);
    m_titleFont.setBold(true);

    m_pageNumberFont = gridFont;
    m_pageNumberFont.setBold(false);
    m_pageNumberHeight = designMetrics(m_pageNumberFont).height();
    m_footerBandHeight = roundedOneAndHalf(m_pageNumberHeight);

    layOutColumns(table);

    // The orientation is settled once the columns are placed: the title centres on the
    // page it will be printed on.
    if (hasTitleBand()) {
        const QFontMetrics metrics = designMetrics(m_titleFont);
        const QSize size(metrics.horizontalAdvance(m_title), metrics.height());
        m_titleLabelRect = QRect(QPoint((m_bandWidth - size.width()) / 2, 0), size);
        m_titleBandHeight = roundedOneAndHalf(size.height());
    }

    paginate(table.rowCount());
}

void GridReportLayout::layOutColumns(const TableSource &table)
{
    m_orientation = QPageLayout::Portrait;
    QSize printable = printableSize(m_pageSize, m_orientation);
    m_bandWidth = printable.width();
    m_pageHeight = printable.height();

    const int columnCount = table.visibleColumnCount();
    const bool hasTitleRow = table.rowCount() > 0;
    int right = 0;
    for (int column = 0; column < columnCount; ++column) {
        const int width = table.columnWidth(column);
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
            if (m_bandWidth < left + width) {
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
    m_rowsOnFirstPage = rowsFitting((hasTitleBand() ? m_titleBandHeight : 0) + m_headerBandHeight);
    m_rowsPerPage = rowsFitting(m_headerBandHeight);
    m_dataRows = std::max(0, rowCount - 1);
    const int rest = std::max(0, m_dataRows - m_rowsOnFirstPage);
    m_pageCount = 1 + (rest + m_rowsPerPage - 1) / m_rowsPerPage;
}

int GridReportLayout::firstRowOf(int page) const
{
    return page == 0 ? 1 : 1 + m_rowsOnFirstPage + (page - 1) * m_rowsPerPage;
}

std::vector<PlacedBand> GridReportLayout::pageBands(int page) const
{
    std::vector<PlacedBand> bands;
    if (page < 0 || page >= m_pageCount)
        return bands;
    int top = 0;
    if (page == 0 && hasTitleBand()) {
        bands.push_back({ ReportBand::Title, top, 0 });
        top += m_titleBandHeight;
    }
    bands.push_back({ ReportBand::ColumnHeader, top, 0 });
    top += m_headerBandHeight;
    const int first = firstRowOf(page);
    const int last = std::min(m_dataRows, first + rowsOn(page) - 1);
    for (int row = first; row <= last; ++row) {
        bands.push_back({ ReportBand::Detail, top, row });
        top += m_detailBandHeight;
    }
    bands.push_back({ ReportBand::PageFooter, m_pageHeight - m_footerBandHeight, 0 });
    return bands;
}

QPageLayout GridReportLayout::pageLayout() const
{
    return QPageLayout(m_pageSize, m_orientation, QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
        QPageLayout::Millimeter);
}

QRect GridReportLayout::pageNumberRect(int page) const
{
    const int width = designMetrics(m_pageNumberFont).horizontalAdvance(pageNumberText(page));
    return QRect(m_bandWidth - width, m_pageNumberHeight / 2, width, m_pageNumberHeight);
}
