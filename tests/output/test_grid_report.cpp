/*
 * Checks the grid report in three layers: GridReportLayout's decisions (printable size,
 * orientation, which columns fit, band heights, pages, description wrapping, scaling),
 * RenderGridReport's PDF as read back by the pdftotext and pdfinfo programs, and PrintGridReport's
 * preview dialog caught by a ModalProbe. FakeTable serves titles in row 0 and "w<row>k<column>" in
 * every cell, so each word found in the PDF names its row and column. PdfReport renders into a
 * temporary PDF and parses it into pages of words boxed in points. Design positions are 96 dpi
 * pixels inside a 10 mm margin, which kMarginPt and kPtPerPx convert. Expected pagination is
 * usually taken from a GridReportLayout built with the same arguments.
 */
#include "common/modal_probe.h"
#include "output/grid_report.h"
#include "output/grid_report_layout.h"
#include "output/table_source.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A table as a grid would offer it: titles in row 0, "w<row>k<column>" in the cells.
class FakeTable final : public TableSource
{
public:
    // Filled positionally as { title, width, alignment, titleAlignment }; omitted members fall
    // back to 80 pixels, left-aligned cells and centred titles.
    struct Column
    {
        QString title;
        int width = 80;
        Qt::Alignment alignment = Qt::AlignLeft;
        Qt::Alignment titleAlignment = Qt::AlignHCenter;
    };

    // dataRows counts the rows below the title row, so rowCount reports one more.
    explicit FakeTable(std::vector<Column> columns, int dataRows)
        : m_columns(std::move(columns))
        , m_dataRows(dataRows)
    { }

    // Columns are titled Kol0, Kol1 and onward in order, with three data rows unless told
    // otherwise.
    static FakeTable withWidths(const std::vector<int> &widths, int dataRows = 3)
    {
        std::vector<Column> columns;
        for (std::size_t i = 0; i < widths.size(); ++i)
            columns.push_back({ u"Kol%1"_s.arg(i), widths[i] });
        return FakeTable(std::move(columns), dataRows);
    }

    int visibleColumnCount() const override { return int(m_columns.size()); }
    int rowCount() const override { return m_dataRows + 1; }
    // Data rows start at 1, so the first cell of the first data row reads w1k0, while row 0 gives
    // the titles the layout uses for its header.
    QString cellText(int visibleColumn, int row) const override
    {
        if (row == 0)
            return m_columns.at(std::size_t(visibleColumn)).title;
        return u"w%1k%2"_s.arg(row).arg(visibleColumn);
    }
    int columnWidth(int visibleColumn) const override
    {
        return m_columns.at(std::size_t(visibleColumn)).width;
    }
    // The report's title font and page number font are derived from this 8-point face, as the band
    // test checks.
    TableFont font() const override { return { u"DejaVu Sans"_s, 8, false }; }
    Qt::Alignment columnAlignment(int visibleColumn) const override
    {
        return m_columns.at(std::size_t(visibleColumn)).alignment;
    }
    Qt::Alignment titleAlignment(int visibleColumn) const override
    {
        return m_columns.at(std::size_t(visibleColumn)).titleAlignment;
    }

private:
    std::vector<Column> m_columns;
    int m_dataRows;
};

// Printable size of an A4 page with 10 mm margins, in 96 dpi pixels.
double printableWidthPx(QPageLayout::Orientation orientation)
{
    // Worked: portrait gives (210 − 20) / 25.4 × 96 ≈ 718.1 pixels and landscape (297 − 20) / 25.4
    // × 96 ≈ 1046.9. A portrait page's printable height equals the landscape width, which the size
    // test relies on.
    return ((orientation == QPageLayout::Portrait ? 210.0 : 297.0) - 20.0) / 25.4 * 96.0;
}

// The 10 mm margin is about 28.35 points; one design pixel is 0.75 points.
constexpr double kMarginPt = 10.0 / 25.4 * 72.0;
constexpr double kPtPerPx = 72.0 / 96.0;

// ---- reading the PDF back ----

struct PdfWord
{
    QString text;
    QRectF box; // points, from the page's top-left
};

struct PdfPage
{
    QSizeF size;
    std::vector<PdfWord> words;

    QStringList texts() const
    {
        QStringList result;
        for (const PdfWord &word : words)
            result << word.text;
        return result;
    }
    // Returns the first word equal to the text, so texts looked up with it are expected to appear
    // once on the page.
    std::optional<PdfWord> find(const QString &text) const
    {
        for (const PdfWord &word : words) {
            if (word.text == text)
                return word;
        }
        return std::nullopt;
    }
    qsizetype count(const QString &text) const { return texts().count(text); }
    // The words of the lowest line, left to right.
    std::vector<PdfWord> lastLine() const
    {
        double bottom = 0;
        for (const PdfWord &word : words)
            bottom = std::max(bottom, word.box.top());
        std::vector<PdfWord> line;
        for (const PdfWord &word : words) {
            if (std::abs(word.box.top() - bottom) < 1.0)
                line.push_back(word);
        }
        std::sort(line.begin(), line.end(),
            [](const PdfWord &a, const PdfWord &b) { return a.box.left() < b.box.left(); });
        return line;
    }
    // The words of the page as lines of text, top to bottom.
    QStringList lines() const
    {
        std::vector<PdfWord> sorted = words;
        std::stable_sort(sorted.begin(), sorted.end(), [](const PdfWord &a, const PdfWord &b) {
            return std::abs(a.box.top() - b.box.top()) < 1.0 ? a.box.left() < b.box.left()
                                                             : a.box.top() < b.box.top();
        });
        QStringList result;
        double top = -100;
        for (const PdfWord &word : sorted) {
            if (std::abs(word.box.top() - top) >= 1.0 || result.isEmpty())
                result << word.text;
            else
                result.last() += u' ' + word.text;
            top = word.box.top();
        }
        return result;
    }
};

QString joined(const std::vector<PdfWord> &words)
{
    QStringList texts;
    for (const PdfWord &word : words)
        texts << word.text;
    return texts.join(u' ');
}

// Waits up to 30 seconds. A timeout or a non-zero exit records a non-fatal failure and returns an
// empty string, so callers find no pages or matches and fail on their own checks.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.errorString().toStdString() << " "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// &amp; is replaced last so that an escaped "&amp;lt;" ends as the literal "&lt;" and is not
// unescaped twice.
QString unescaped(QString text)
{
    text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
    return text.replace(u"&amp;"_s, u"&"_s);
}

// Reads pdftotext -bbox output from stdout ("-" as the output file) one line at a time. Each page
// tag opens a PdfPage with its size in points, and each word tag adds a word with its box to the
// latest page. The patterns expect one tag per line.
std::vector<PdfPage> readPdf(const QString &path)
{
    static const QRegularExpression pagePattern(uR"re(<page width="([\d.]+)" height="([\d.]+)">)re"_s);
    static const QRegularExpression wordPattern(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re"_s);
    std::vector<PdfPage> pages;
    const QString html = run(u"pdftotext"_s, { u"-bbox"_s, path, u"-"_s });
    for (const QString &line : html.split(u'\n')) {
        if (const auto page = pagePattern.match(line); page.hasMatch()) {
            pages.push_back({ QSizeF(page.captured(1).toDouble(), page.captured(2).toDouble()), {} });
        } else if (const auto word = wordPattern.match(line); word.hasMatch() && !pages.empty()) {
            const QPointF topLeft(word.captured(1).toDouble(), word.captured(2).toDouble());
            const QPointF bottomRight(word.captured(3).toDouble(), word.captured(4).toDouble());
            pages.back().words.push_back({ unescaped(word.captured(5)), QRectF(topLeft, bottomRight) });
        }
    }
    return pages;
}

// A square page counts as landscape.
bool isPortrait(const PdfPage &page)
{
    return page.size.width() < page.size.height();
}

// Holds the temporary directory for its own lifetime, so path() stays readable for pdfinfo after
// construction.
class PdfReport
{
public:
    explicit PdfReport(const TableSource &table, const QString &title, int headerHeight = 20,
        int detailHeight = 20, const ReportOptions &options = {})
        : m_path(m_dir.filePath(u"raport.pdf"_s))
    {
        {
            // The writer lives in its own scope, so it is gone before pdftotext reads the file.
            QPdfWriter writer(m_path);
            RenderGridReport(table, title, headerHeight, detailHeight, writer, options);
        }
        m_pages = readPdf(m_path);
    }

    const QString &path() const { return m_path; }
    const std::vector<PdfPage> &pages() const { return m_pages; }

private:
    // Declared first because members are built in declaration order, and m_path is derived from
    // this directory in the constructor's initializer list.
    QTemporaryDir m_dir;
    QString m_path;
    std::vector<PdfPage> m_pages;
};

// ---- layout decisions ----

TEST(GridReportLayout, shouldPrintOnA4WithTenMillimetreMargins)
{
    // Heights are compared with the printable width of the other orientation, since turning A4
    // swaps its sides and the margins are equal on all four. The 1.5 pixels allow for rounding to
    // whole pixels.
    for (const auto orientation : { QPageLayout::Portrait, QPageLayout::Landscape }) {
        const QSize size = GridReportLayout::printableSize(QPageSize(QPageSize::A4), orientation);
        EXPECT_NEAR(size.width(), printableWidthPx(orientation), 1.5);
        EXPECT_NEAR(size.height(),
            printableWidthPx(
                orientation == QPageLayout::Portrait ? QPageLayout::Landscape : QPageLayout::Portrait),
            1.5);
    }
}

TEST(GridReportLayout, shouldTurnLandscapeOrDropColumnsThatDoNotFit)
{
    const int portrait
        = GridReportLayout::printableSize(QPageSize(QPageSize::A4), QPageLayout::Portrait).width();
    const int landscape
        = GridReportLayout::printableSize(QPageSize(QPageSize::A4), QPageLayout::Landscape).width();
    struct Case
    {
        const char *name;
        std::vector<int> widths;
        QPageLayout::Orientation orientation;
        std::vector<int> lefts; // of the columns that made it
    };
    // Columns start at x = 1, and each next one starts 10 pixels after the previous right edge; a
    // column fits while its left plus its width stays within the band width. Worked: widths 100
    // and portrait − 111 give lefts 1 and 111 and end exactly at the portrait width, while one
    // pixel more turns the page. In landscape the first column that does not fit is dropped along
    // with every column after it, even a narrow one. A single column wider than landscape leaves
    // no columns but still a landscape page.
    const Case cases[] = {
        { "no columns", {}, QPageLayout::Portrait, {} },
        { "one column filling portrait", { portrait - 1 }, QPageLayout::Portrait, { 1 } },
        { "one pixel too wide for portrait", { portrait }, QPageLayout::Landscape, { 1 } },
        { "two filling portrait", { 100, portrait - 111 }, QPageLayout::Portrait, { 1, 111 } },
        { "two, one pixel more", { 100, portrait - 110 }, QPageLayout::Landscape, { 1, 111 } },
        { "third column turns the page", { 300, 300, 300 }, QPageLayout::Landscape, { 1, 311, 621 } },
        { "fourth column dropped", { 300, 300, 300, 300 }, QPageLayout::Landscape, { 1, 311, 621 } },
        { "all after the first misfit dropped", { 300, 300, 300, 500, 10 }, QPageLayout::Landscape,
            { 1, 311, 621 } },
        { "one pixel too wide for landscape", { landscape }, QPageLayout::Landscape, {} },
        { "filling landscape", { landscape - 1 }, QPageLayout::Landscape, { 1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FakeTable table = FakeTable::withWidths(c.widths);
        const GridReportLayout layout(table, u"Tytuł"_s, 20, 20);
        EXPECT_EQ(layout.orientation(), c.orientation);
        // The band spans the whole printable width of the chosen orientation, whatever width the
        // columns use.
        EXPECT_EQ(layout.bandWidth(), c.orientation == QPageLayout::Portrait ? portrait : landscape);
        EXPECT_EQ(layout.pageLayout().orientation(), c.orientation);
        std::vector<int> lefts;
        for (const ReportColumn &column : layout.columns()) {
            lefts.push_back(column.left);
            EXPECT_EQ(column.width, c.widths.at(std::size_t(column.visibleColumn)));
            EXPECT_EQ(column.title, table.cellText(column.visibleColumn, 0));
        }
        EXPECT_EQ(lefts, c.lefts);
        // Dropped columns are always the tail, so their count and titles follow from how many
        // lefts the case lists.
        EXPECT_EQ(layout.droppedColumnCount(), int(c.widths.size() - c.lefts.size()));
        QStringList dropped;
        for (std::size_t column = c.lefts.size(); column < c.widths.size(); ++column)
            dropped << table.cellText(int(column), 0);
        EXPECT_EQ(layout.droppedColumnTitles(), dropped);
    }
}

TEST(GridReportLayout, shouldSizeBandsFromHeightsAndFonts)
{
    const FakeTable table = FakeTable::withWidths({ 100, 100 });
    // Both bands are 8 pixels taller than the label heights passed in (20 → 28, 16 → 24), and the
    // title is trimmed for display.
    const GridReportLayout layout(table, u"  Budowa: Żółw  "_s, 20, 16);

    EXPECT_EQ(layout.reportTitle(), u"Budowa: Żółw"_s);
    EXPECT_EQ(layout.headerBandHeight(), 28);
    EXPECT_EQ(layout.headerLabelHeight(), 20);
    EXPECT_EQ(layout.detailBandHeight(), 24);
    EXPECT_EQ(layout.detailLabelHeight(), 16);

    // Title: the grid's font 4 points larger and bold, centred, in a band of 1.5 its height.
    EXPECT_EQ(layout.titleFont().pointSize(), 12);
    EXPECT_TRUE(layout.titleFont().bold());
    const QRect title = layout.titleLabelRect();
    EXPECT_EQ(title.height(), GridReportLayout::designMetrics(layout.titleFont()).height());
    // The title rectangle is measured on the untrimmed text, spaces included, and is centred in
    // the band to within a pixel.
    EXPECT_EQ(title.width(),
        GridReportLayout::designMetrics(layout.titleFont()).horizontalAdvance(u"  Budowa: Żółw  "_s));
    EXPECT_LE(std::abs(title.left() - (layout.bandWidth() - title.right() - 1)), 1);
    EXPECT_EQ(layout.titleBandHeight(), std::lround(1.5 * title.height()));
    // 12 points at 96 dpi are 16 pixels: the font's line is a little higher.
    EXPECT_GE(title.height(), 16);
    EXPECT_LE(title.height(), 24);

    // Page number: the grid's font, right-aligned, half its height below the band's top.
    EXPECT_EQ(layout.pageNumberFont().pointSize(), 8);
    EXPECT_FALSE(layout.pageNumberFont().bold());
    const QRect number = layout.pageNumberRect(0);
    // With three data rows the report has a single page.
    EXPECT_EQ(layout.pageNumberText(0), u"Strona 1 z 1"_s);
    EXPECT_EQ(number.right() + 1, layout.bandWidth());
    EXPECT_EQ(number.top(), number.height() / 2);
    EXPECT_EQ(layout.footerBandHeight(), std::lround(1.5 * number.height()));
}

TEST(GridReportLayout, shouldPaginateRowsUnderRepeatedHeader)
{
    struct Case
    {
        const char *name;
        QString title;
        int dataRows;
        int detailHeight;
    };
    // The cases cover a page with no data rows, a page without a title band, many pages and rows
    // taller than a page.
    const Case cases[] = {
        { "only the title row", u"Budowa"_s, 0, 20 },
        { "one row without title", QString(), 1, 20 },
        { "several pages", u"Budowa"_s, 150, 20 },
        { "several pages without title", QString(), 150, 20 },
        { "row higher than a page", u"Budowa"_s, 3, 2000 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FakeTable table = FakeTable::withWidths({ 100 }, c.dataRows);
        const GridReportLayout layout(table, c.title, 20, c.detailHeight);
        EXPECT_EQ(layout.hasTitleBand(), !c.title.isEmpty());
        ASSERT_GE(layout.pageCount(), 1);
        const int footerTop = layout.pageHeight() - layout.footerBandHeight();

        // Rows are numbered continuously across pages from 1, while bands that are not details
        // carry row 0.
        int nextRow = 1;
        for (int p = 0; p < layout.pageCount(); ++p) {
            SCOPED_TRACE(p);
            const std::vector<PlacedBand> bands = layout.pageBands(p);
            std::size_t i = 0;
            int top = 0;
            // Each page runs: title (first page only, and only when titled), column header,
            // details stacked by the detail band height, then the page footer at pageHeight −
            // footerBandHeight.
            if (p == 0 && !c.title.isEmpty()) {
                EXPECT_EQ(bands.at(i++), (PlacedBand { ReportBand::Title, 0, 0 }));
                top = layout.titleBandHeight();
            }
            EXPECT_EQ(bands.at(i++), (PlacedBand { ReportBand::ColumnHeader, top, 0 }));
            top += layout.headerBandHeight();
            for (; i + 1 < bands.size(); ++i) {
                EXPECT_EQ(bands.at(i), (PlacedBand { ReportBand::Detail, top, nextRow++ }));
                top += layout.detailBandHeight();
                // A 2000-pixel row cannot end above the footer, so the bound is only checked for
                // ordinary rows; such rows still go one per page.
                if (c.detailHeight < 1000) {
                    EXPECT_LE(top, footerTop);
                }
            }
            EXPECT_EQ(bands.back(), (PlacedBand { ReportBand::PageFooter, footerTop, 0 }));
            // A page is only cut when the next row would reach into the footer.
            if (p + 1 < layout.pageCount() && c.detailHeight < 1000) {
                EXPECT_GT(top + layout.detailBandHeight(), footerTop);
            }
        }
        EXPECT_EQ(nextRow, c.dataRows + 1);
    }

    const GridReportLayout tall(FakeTable::withWidths({ 100 }, 3), u"Budowa"_s, 20, 2000);
    // Three rows of 2000 pixels, one per page.
    EXPECT_EQ(tall.pageCount(), 3);

    // Pages are worked out when asked for: a million rows need no list of bands.
    const GridReportLayout big(FakeTable::withWidths({ 100 }, 1'000'000), u"Budowa"_s, 20, 20);
    const std::vector<PlacedBand> first = big.pageBands(0);
    const std::vector<PlacedBand> last = big.pageBands(big.pageCount() - 1);
    // Pages after the first hold only header, details and footer, so their detail count is size −
    // 2; the first page also has the title, hence size − 3. Worked: with 40 rows on the first page
    // and 45 on each other page, pageCount is 1 + ceil((1,000,000 − 40) / 45), written as integer
    // division with perPage − 1 added.
    const int perPage = int(big.pageBands(1).size()) - 2;
    EXPECT_EQ(big.pageCount(), 1 + (1'000'000 - (int(first.size()) - 3) + perPage - 1) / perPage);
    EXPECT_EQ(last.at(last.size() - 2).row, 1'000'000);
    // Asking for the page one past the last gives an empty list.
    EXPECT_TRUE(big.pageBands(big.pageCount()).empty());
}

// ---- the report on paper ----

TEST(GridReportPdf, shouldPrintTitleHeadersRowsAndPageNumbers)
{
    // 80 + 200 + 90 pixels fit portrait, and 120 rows of 20 pixels run over more than two pages.
    const FakeTable table(
        { { u"Indeks"_s, 80 }, { u"Nazwa"_s, 200 }, { u"Ilość"_s, 90, Qt::AlignRight } }, 120);
    const QString title = u"Budowa Żółw"_s;
    const GridReportLayout layout(table, title, 20, 20);
    const PdfReport report(table, title);
    const std::vector<PdfPage> &pages = report.pages();

    ASSERT_EQ(int(pages.size()), layout.pageCount());
    ASSERT_GT(pages.size(), 2u);
    QStringList rows;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const PdfPage &page = pages[p];
        EXPECT_TRUE(isPortrait(page));
        // The title's word appears on the first page only, while the column titles repeat once on
        // every page.
        EXPECT_EQ(page.count(u"Żółw"_s), p == 0 ? 1 : 0);
        for (const QString &header : { u"Indeks"_s, u"Nazwa"_s, u"Ilość"_s })
            EXPECT_EQ(page.count(header), 1) << header.toStdString();

        // The page number is the lowest line, at the right edge of the printable area.
        const std::vector<PdfWord> footer = page.lastLine();
        ASSERT_FALSE(footer.empty());
        EXPECT_EQ(joined(footer), u"Strona %1 z %2"_s.arg(p + 1).arg(pages.size()));
        EXPECT_NEAR(footer.back().box.right(), page.size.width() - kMarginPt, 1.5);
        EXPECT_LE(footer.back().box.bottom(), page.size.height() - kMarginPt + 0.5);

        // The column 0 cells of every page, taken in page order, must give rows 1 to 120 with no
        // gap and no repeat.
        for (const PdfWord &word : page.words) {
            if (word.text.startsWith(u'w') && word.text.endsWith(u"k0"_s))
                rows << word.text;
        }
    }
    QStringList expected;
    for (int row = 1; row <= 120; ++row)
        expected << u"w%1k0"_s.arg(row);
    EXPECT_EQ(rows, expected);
}

// Labels land where the layout put them, scaled from 96 dpi to points.
TEST(GridReportPdf, shouldPlaceLabelsAtDesignPositions)
{
    const FakeTable table(
        { { u"Lewa"_s, 120, Qt::AlignLeft, Qt::AlignLeft }, { u"Prawa"_s, 150, Qt::AlignRight } }, 2);
    const GridReportLayout layout(table, u"Tytuł"_s, 20, 20);
    const PdfReport report(table, u"Tytuł"_s);
    ASSERT_EQ(report.pages().size(), 1u);
    const PdfPage &page = report.pages().front();

    // Converts a design x in pixels to points on the page: the left margin plus 0.75 points per
    // pixel.
    const auto x = [](double designX) { return kMarginPt + designX * kPtPerPx; };
    const ReportColumn &left = layout.columns().at(0);
    const ReportColumn &right = layout.columns().at(1);
    ASSERT_TRUE(page.find(u"Lewa"_s));
    // Left-aligned labels start 2 pixels inside their column and right-aligned ones end 2 pixels
    // inside it. Centred titles sit on the column's centre, and the report title sits on the
    // page's centre.
    EXPECT_NEAR(page.find(u"Lewa"_s)->box.left(), x(left.left + 2), 1.5);
    ASSERT_TRUE(page.find(u"w1k1"_s));
    EXPECT_NEAR(page.find(u"w1k1"_s)->box.right(), x(right.left + right.width - 2), 1.5);
    ASSERT_TRUE(page.find(u"Prawa"_s));
    EXPECT_NEAR(page.find(u"Prawa"_s)->box.center().x(), x(right.left + right.width / 2.0), 1.5);
    ASSERT_TRUE(page.find(u"Tytuł"_s));
    EXPECT_NEAR(page.find(u"Tytuł"_s)->box.center().x(), page.size.width() / 2, 1.5);

    // Title above the headers, headers above the rows, rows one detail band apart.
    const double header = page.find(u"Lewa"_s)->box.top();
    // The gaps between tops must equal the band heights in points to within half a point.
    EXPECT_LT(page.find(u"Tytuł"_s)->box.bottom(), header);
    const double first = page.find(u"w1k0"_s)->box.top();
    const double second = page.find(u"w2k0"_s)->box.top();
    EXPECT_GT(first, header);
    EXPECT_NEAR(second - first, layout.detailBandHeight() * kPtPerPx, 0.5);
    EXPECT_NEAR(first - header, layout.headerBandHeight() * kPtPerPx, 0.5);
}

TEST(GridReportPdf, shouldTurnLandscapeAndDropColumnsThatDoNotFit)
{
    struct Case
    {
        const char *name;
        int columns; // of 200 pixels: three fit portrait, five landscape
        bool portrait;
        int printed;
    };
    // Worked with 200-pixel columns: lefts 1, 211 and 421 end at 621, within the 718-pixel
    // portrait band, while a fourth column would end at 831. In landscape the fifth column ends at
    // 1041, within 1046, and a sixth would end at 1251.
    const Case cases[] = {
        { "fits portrait", 3, true, 3 },
        { "one column more", 4, false, 4 },
        { "more than landscape", 7, false, 5 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FakeTable table = FakeTable::withWidths(std::vector<int>(std::size_t(c.columns), 200));
        const PdfReport report(table, u"Szerokość"_s);
        ASSERT_EQ(report.pages().size(), 1u);
        const PdfPage &page = report.pages().front();
        EXPECT_EQ(isPortrait(page), c.portrait);
        for (int column = 0; column < c.columns; ++column) {
            const int expected = column < c.printed ? 1 : 0;
            EXPECT_EQ(page.count(u"Kol%1"_s.arg(column)), expected) << column;
            EXPECT_EQ(page.count(u"w1k%1"_s.arg(column)), expected) << column;
        }
        // pdfinfo reports the page size in points along with the paper name, so comparing width
        // and height confirms the orientation apart from pdftotext.
        const QString info = run(u"pdfinfo"_s, { report.path() });
        static const QRegularExpression sizeLine(u"Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A4\\)"_s);
        const QRegularExpressionMatch size = sizeLine.match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        EXPECT_EQ(size.captured(1).toDouble() < size.captured(2).toDouble(), c.portrait);
    }
}

TEST(GridReportPdf, shouldPrintHeaderAndPageNumberOfTableWithoutRows)
{
    const FakeTable table({ { u"Indeks"_s, 80 }, { u"Nazwa"_s, 200 } }, 0);
    for (const QString &title : { QString(), u"Budowa"_s }) {
        SCOPED_TRACE(title.toStdString());
        const PdfReport report(table, title);
        ASSERT_EQ(report.pages().size(), 1u);
        // With no data rows the page holds only the header labels and the footer, in pdftotext's
        // reading order, with the title first when there is one.
        const QStringList expected = title.isEmpty()
            ? QStringList { u"Indeks"_s, u"Nazwa"_s, u"Strona"_s, u"1"_s, u"z"_s, u"1"_s }
            : QStringList { u"Budowa"_s, u"Indeks"_s, u"Nazwa"_s, u"Strona"_s, u"1"_s, u"z"_s, u"1"_s };
        EXPECT_EQ(report.pages().front().texts(), expected);
    }
}

TEST(GridReportPdf, shouldGiveNoTitleBandForEmptyTitle)
{
    const FakeTable table({ { u"Indeks"_s, 80 } }, 1);
    const PdfReport withTitle(table, u"Budowa"_s);
    const PdfReport without(table, QString());
    ASSERT_TRUE(withTitle.pages().front().find(u"Indeks"_s));
    ASSERT_TRUE(without.pages().front().find(u"Indeks"_s));
    const GridReportLayout layout(table, u"Budowa"_s, 20, 20);
    // Without the title band everything moves up by its height.
    EXPECT_NEAR(withTitle.pages().front().find(u"Indeks"_s)->box.top()
            - without.pages().front().find(u"Indeks"_s)->box.top(),
        layout.titleBandHeight() * kPtPerPx, 0.5);
    // Without a title the header's text starts near the top margin; the 4-point tolerance absorbs
    // where the glyph box sits within its label.
    EXPECT_NEAR(without.pages().front().find(u"Indeks"_s)->box.top(), kMarginPt + 4 * kPtPerPx, 4.0);
}

TEST(GridReportPdf, shouldNameDocumentAfterTrimmedTitle)
{
    const FakeTable table = FakeTable::withWidths({ 80 });
    const PdfReport report(table, u"  Budowa Most  "_s);
    const QString info = run(u"pdfinfo"_s, { report.path() });
    static const QRegularExpression titleLine(u"^Title:\\s+(.*)$"_s, QRegularExpression::MultilineOption);
    // pdfinfo's Title line carries the document name, which must be the trimmed title.
    EXPECT_EQ(titleLine.match(info).captured(1).trimmed(), u"Budowa Most"_s);
}

// The preview prints through a QPrinter: the same report, named after the title, on
// the printer's page size.
TEST(GridReportPdf, shouldPrintThroughPrinterOnItsPageSize)
{
    const FakeTable table = FakeTable::withWidths({ 200, 200, 200, 200 }, 60);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"wydruk.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Four 200-pixel columns do not fit A5 portrait, so the pages come out A5 landscape, 210 mm or
    // about 595 points wide.
    printer.setPageSize(QPageSize(QPageSize::A5));
    RenderGridReport(table, u" Budowa "_s, 20, 20, printer);

    EXPECT_EQ(printer.docName(), u"Budowa"_s);
    // A layout built for A5 predicts the page count the printer produced. A5 landscape has the
    // same printable width as A4 portrait, about 718 pixels, so three of the 200-pixel columns fit
    // there, against all four on A4 landscape.
    const GridReportLayout layout(table, u"Budowa"_s, 20, 20, QPageSize(QPageSize::A5));
    const std::vector<PdfPage> pages = readPdf(path);
    ASSERT_EQ(int(pages.size()), layout.pageCount());
    for (const PdfPage &page : pages) {
        EXPECT_FALSE(isPortrait(page));
        EXPECT_NEAR(page.size.width(), 210.0 / 25.4 * 72.0, 1.0); // A5 turned
        EXPECT_EQ(page.count(u"Kol0"_s), 1);
    }
    // A5 is narrower than A4: fewer columns fit.
    EXPECT_LT(layout.columns().size(), GridReportLayout(table, u"Budowa"_s, 20, 20).columns().size());
}

TEST(GridReportPdf, shouldThrowWhenDeviceCannotBePainted)
{
    const FakeTable table = FakeTable::withWidths({ 80 });
    QTemporaryDir dir;
    // The directory in the path does not exist, so the writer cannot be painted on and the render
    // is expected to throw.
    QPdfWriter writer(dir.filePath(u"brak/folderu/raport.pdf"_s));
    EXPECT_THROW(RenderGridReport(table, u"Budowa"_s, 20, 20, writer), std::runtime_error);
}

// ---- what the report says besides the table ----

const QStringList kFilterLines {
    u"Budowa: Most na Wiśle"_s,
    u"Filtry: bez dostaw./odbior.: Castorama; ze słowem: cement; od daty: 01.01.2003 do daty: 31.03.2003 "
    "(data dokumentu); nie ze słowem: cegła dziurawka pełna i jeszcze kilka słów, aby wiersz nie zmieścił "
    "się na szerokości strony i został złamany"_s,
    u"Sortowanie: wg Nazwy"_s,
};

TEST(GridReportLayout, shouldWrapTheDescriptionUnderTheTitleOfTheFirstPageOnly)
{
    const FakeTable table = FakeTable::withWidths({ 100, 100 }, 200);
    ReportOptions options;
    options.descriptionLines = kFilterLines;
    for (const QString &title : { u"Baza materiałów"_s, QString() }) {
        SCOPED_TRACE(title.toStdString());
        const GridReportLayout plain(table, title, 20, 20);
        const GridReportLayout layout(table, title, 20, 20, QPageSize(QPageSize::A4), options);

        // Every line fits the band; the long one is broken at spaces into several, and
        // nothing is lost or added.
        const QStringList &lines = layout.descriptionLines();
        // Joining the lines with spaces gives back the caller's text, so lines are broken only at
        // spaces and no word is lost, doubled or cut. The short first and last lines stay whole.
        ASSERT_GT(lines.size(), kFilterLines.size());
        const QFontMetrics metrics = GridReportLayout::designMetrics(layout.descriptionFont());
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_LE(metrics.horizontalAdvance(lines.at(i)), layout.bandWidth()) << i;
            // Lines are stacked at whole multiples of the description font's line height, counted
            // from the band's top.
            EXPECT_EQ(layout.descriptionLineRect(i).top(), i * metrics.height());
        }
        EXPECT_EQ(lines.join(u' '), kFilterLines.join(u' '));
        EXPECT_EQ(lines.first(), kFilterLines.first());
        EXPECT_EQ(lines.last(), kFilterLines.last());
        EXPECT_GE(layout.descriptionBandHeight(), int(lines.size()) * metrics.height());

        // Title, description, header on the first page; the header alone on the others.
        const std::vector<PlacedBand> first = layout.pageBands(0);
        std::size_t i = 0;
        int top = 0;
        if (!title.isEmpty()) {
            EXPECT_EQ(first.at(i++).band, ReportBand::Title);
            top += layout.titleBandHeight();
        }
        // The description band sits directly under the title band, or at 0 without a title, and
        // the header follows it after the description band's height.
        EXPECT_EQ(first.at(i++), (PlacedBand { ReportBand::Description, top, 0 }));
        EXPECT_EQ(first.at(i++),
            (PlacedBand { ReportBand::ColumnHeader, top + layout.descriptionBandHeight(), 0 }));
        for (int p = 1; p < layout.pageCount(); ++p) {
            for (const PlacedBand &band : layout.pageBands(p))
                EXPECT_NE(band.band, ReportBand::Description);
        }
        // The first page gives the description the room of some rows.
        const auto rowsOnFirst = [](const GridReportLayout &l) {
            const std::vector<PlacedBand> bands = l.pageBands(0);
            return std::count_if(
                bands.begin(), bands.end(), [](const PlacedBand &b) { return b.band == ReportBand::Detail; });
        };
        const int titleHeight = title.isEmpty() ? 0 : layout.titleBandHeight();
        // The first page holds as many whole detail bands as fit between the fixed bands and the
        // footer, and integer division drops the partial row.
        EXPECT_EQ(rowsOnFirst(layout),
            (layout.pageHeight() - layout.footerBandHeight() - titleHeight - layout.descriptionBandHeight()
                - layout.headerBandHeight())
                / layout.detailBandHeight());
        EXPECT_LT(rowsOnFirst(layout), rowsOnFirst(plain));
    }

    // Without lines and without columns left out there is no description band.
    const GridReportLayout without(table, u"Baza"_s, 20, 20);
    EXPECT_FALSE(without.hasDescriptionBand());
    // Index 1, because the titled first page starts with the title band.
    EXPECT_EQ(without.pageBands(0).at(1).band, ReportBand::ColumnHeader);
}

TEST(GridReportLayout, shouldKeepHalfOfTheFirstPageForTheTableWhateverTheFilters)
{
    const FakeTable table = FakeTable::withWidths({ 100 }, 50);
    ReportOptions options;
    // A single 20000-letter word, which cannot be broken at spaces.
    options.descriptionLines = { u"Filtry: ze słowem: "_s + QString(20000, u'x') };
    const GridReportLayout layout(table, u"Baza"_s, 20, 20, QPageSize(QPageSize::A4), options);
    // The description is capped at about half the page plus one line. The line where the text is
    // cut off ends with an ellipsis character and still fits the band width.
    EXPECT_LE(
        layout.descriptionBandHeight(), layout.pageHeight() / 2 + layout.descriptionLineRect(0).height());
    EXPECT_TRUE(layout.descriptionLines().last().endsWith(QChar(0x2026)));
    const QFontMetrics metrics = GridReportLayout::designMetrics(layout.descriptionFont());
    EXPECT_LE(metrics.horizontalAdvance(layout.descriptionLines().last()), layout.bandWidth());
}

TEST(GridReportLayout, shouldNameTheColumnsLeftOutOnThePaperUnlessFittedToTheWidth)
{
    const int landscape
        = GridReportLayout::printableSize(QPageSize(QPageSize::A4), QPageLayout::Landscape).width();
    struct Case
    {
        const char *name;
        std::vector<int> widths;
        bool fit;
        QString droppedLine;
        QPageLayout::Orientation orientation;
        bool scaled;
    };
    // The note on left-out columns is singular for one title and plural otherwise, with the titles
    // quoted and comma-separated, and fitting to width leaves no column out. Three 300-pixel
    // columns fit landscape, so fitting them changes the orientation but not the scale.
    const Case cases[] = {
        { "all fit", { 300, 300 }, false, QString(), QPageLayout::Portrait, false },
        { "all fit, fitted", { 300, 300 }, true, QString(), QPageLayout::Portrait, false },
        { "landscape, fitted: no scaling needed", { 300, 300, 300 }, true, QString(), QPageLayout::Landscape,
            false },
        { "one left out", { 300, 300, 300, 300 }, false,
            u"Kolumna pominięta na wydruku (nie mieści się na stronie): „Kol3”"_s, QPageLayout::Landscape,
            false },
        { "three left out", { 300, 300, 300, 300, 50, 50 }, false,
            u"Kolumny pominięte na wydruku (nie mieszczą się na stronie): „Kol3”, „Kol4”, „Kol5”"_s,
            QPageLayout::Landscape, false },
        { "fitted", { 300, 300, 300, 300, 50, 50 }, true, QString(), QPageLayout::Landscape, true },
        { "fitted, one pixel too wide", { landscape }, true, QString(), QPageLayout::Landscape, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FakeTable table = FakeTable::withWidths(c.widths);
        ReportOptions options;
        options.descriptionLines = { u"Wszystkie budowy"_s };
        options.fitToWidth = c.fit;
        const GridReportLayout layout(table, u"Baza"_s, 20, 20, QPageSize(QPageSize::A4), options);
        EXPECT_EQ(layout.droppedColumnsLine(), c.droppedLine);
        EXPECT_EQ(layout.orientation(), c.orientation);
        // The note comes last, under the caller's lines.
        const QString description = layout.descriptionLines().join(u' ');
        EXPECT_EQ(description,
            c.droppedLine.isEmpty() ? u"Wszystkie budowy"_s : u"Wszystkie budowy "_s + c.droppedLine);
        if (c.fit) {
            EXPECT_EQ(layout.droppedColumnCount(), 0);
            EXPECT_EQ(layout.columns().size(), c.widths.size());
        }
        const QSize paper = GridReportLayout::printableSize(QPageSize(QPageSize::A4), c.orientation);
        // Worked for the "fitted" case: lefts 1, 311, 621, 931, 1241 and 1301 put the last right
        // edge at 1351, so bandWidth becomes 1351 and the scale is the landscape printable width
        // over 1351, about 0.77.
        if (c.scaled) {
            EXPECT_LT(layout.scale(), 1.0);
            // The last column's right edge lands on the paper's printable edge, and the
            // page's height shrinks with everything else.
            const ReportColumn &last = layout.columns().back();
            EXPECT_NEAR((last.left + last.width) * layout.scale(), paper.width(), 0.01);
            EXPECT_NEAR(layout.bandWidth() * layout.scale(), paper.width(), 0.01);
            // The design page height is the paper height divided by the scale. Scaled back, it
            // never exceeds the paper and falls short by less than a pixel.
            EXPECT_NEAR(layout.pageHeight() * layout.scale(), paper.height(), 1.0);
            EXPECT_LE(layout.pageHeight() * layout.scale(), paper.height());
        } else {
            // Unscaled layouts keep a scale of exactly 1 and a band as wide as the paper.
            EXPECT_EQ(layout.scale(), 1.0);
            EXPECT_EQ(layout.bandWidth(), paper.width());
        }
    }
}

TEST(GridReportLayout, shouldSayPageOfPagesAndThePrintTime)
{
    const FakeTable table = FakeTable::withWidths({ 100 }, 150);
    ReportOptions options;
    // The print time is given with seconds, but the footer text shows it only to the minute.
    options.printedAt = QDateTime(QDate(2026, 12, 17), QTime(10, 15, 42));
    const GridReportLayout layout(table, u"Baza"_s, 20, 20, QPageSize(QPageSize::A4), options);
    ASSERT_GE(layout.pageCount(), 3);
    EXPECT_EQ(layout.pageNumberText(1), u"Strona 2 z %1"_s.arg(layout.pageCount()));
    EXPECT_EQ(layout.printDateText(), u"Wydrukowano: 17.12.2026 10:15"_s);
    // The print date starts at the band's left edge, on the page number's line.
    EXPECT_EQ(layout.printDateRect().left(), 0);
    EXPECT_EQ(layout.printDateRect().top(), layout.pageNumberRect(0).top());
    // Without a print time the footer holds the page number alone.
    EXPECT_TRUE(GridReportLayout(table, u"Baza"_s, 20, 20).printDateText().isEmpty());
}

// The window's report of a known table with filters, read back from the PDF.
TEST(GridReportPdf, shouldPrintTheFilterLinesPagesOfPagesAndThePrintDate)
{
    // Nine columns of 130 pixels: seven fit landscape, two are left out.
    std::vector<FakeTable::Column> columns;
    // Worked: the 130-pixel columns start at 1, 141 and so on up to 841. The seventh ends at 971,
    // within the 1046-pixel landscape band, and the eighth would end at 1111, so Wartość and
    // Przezn. are named in the note. Portrait takes only five columns, which turns the page.
    for (const char *title :
        { "Indeks", "Nazwa", "Jm", "Dostawca", "Pobrał", "Ilość", "Cena", "Wartość", "Przezn." })
        columns.push_back({ QString::fromUtf8(title), 130 });
    const FakeTable table(columns, 90);
    ReportOptions options;
    options.descriptionLines = kFilterLines;
    options.printedAt = QDateTime(QDate(2026, 12, 17), QTime(10, 15));
    const GridReportLayout layout(table, u"Baza materiałów"_s, 20, 20, QPageSize(QPageSize::A4), options);
    const PdfReport report(table, u"Baza materiałów"_s, 20, 20, options);
    const std::vector<PdfPage> &pages = report.pages();
    ASSERT_EQ(int(pages.size()), layout.pageCount());
    ASSERT_GE(pages.size(), 2u);

    // The first page's lines are the title, then the wrapped description whose last line is the
    // note on left-out columns, then the header row starting with the first titles.
    const QStringList first = pages.front().lines();
    // Title, the wrapped description lines as laid out, the left-out columns, the header.
    ASSERT_GE(first.size(), 2 + layout.descriptionLines().size());
    EXPECT_EQ(first.at(0), u"Baza materiałów"_s);
    for (int i = 0; i < layout.descriptionLines().size(); ++i)
        EXPECT_EQ(first.at(1 + i).toStdString(), layout.descriptionLines().at(i).toStdString());
    EXPECT_EQ(first.at(1).toStdString(), "Budowa: Most na Wiśle");
    EXPECT_GT(layout.descriptionLines().size(), kFilterLines.size() + 1); // wrapped
    EXPECT_EQ(first.at(layout.descriptionLines().size()).toStdString(),
        "Kolumny pominięte na wydruku (nie mieszczą się na stronie): „Wartość”, „Przezn.”");
    EXPECT_TRUE(first.at(1 + layout.descriptionLines().size()).startsWith(u"Indeks Nazwa"_s));
    // No word, the wrapped description included, crosses the right printable edge.
    for (const PdfWord &word : pages.front().words)
        EXPECT_LE(word.box.right(), pages.front().size.width() - kMarginPt + 1.5) << word.text.toStdString();

    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        // Each footer reads the print date and then the page number on one line, with the date
        // starting at the left margin.
        EXPECT_EQ(joined(pages[p].lastLine()),
            u"Wydrukowano: 17.12.2026 10:15 Strona %1 z %2"_s.arg(p + 1).arg(pages.size()));
        EXPECT_NEAR(pages[p].lastLine().front().box.left(), kMarginPt, 1.5);
        // The description and the note appear on the first page only.
        if (p > 0) {
            EXPECT_EQ(pages[p].count(u"Wiśle"_s), 0);
            EXPECT_EQ(pages[p].count(u"pominięte"_s), 0);
        }
    }
}

TEST(GridReportPdf, shouldFitEveryColumnToThePageWidthWhenAsked)
{
    std::vector<FakeTable::Column> columns;
    // Without fitting, six of these 160-pixel columns fit landscape: the sixth ends at 1011, and a
    // seventh would end at 1181. So Kol6 to Kol8 are left out of the cut report.
    for (int i = 0; i < 9; ++i)
        columns.push_back({ u"Kol%1"_s.arg(i), 160, Qt::AlignRight });
    const FakeTable table(columns, 60);
    ReportOptions options;
    options.descriptionLines = { u"Wszystkie budowy"_s };
    options.fitToWidth = true;
    const PdfReport fitted(table, u"Baza"_s, 20, 20, options);
    options.fitToWidth = false;
    const PdfReport cut(table, u"Baza"_s, 20, 20, options);

    const PdfPage &page = fitted.pages().front();
    EXPECT_FALSE(isPortrait(page));
    for (int column = 0; column < 9; ++column) {
        EXPECT_EQ(page.count(u"Kol%1"_s.arg(column)), 1) << column;
        EXPECT_EQ(page.count(u"w1k%1"_s.arg(column)), 1) << column;
    }
    // Fitting removes the note in both its singular and its plural wording.
    EXPECT_EQ(page.count(u"pominięta"_s) + page.count(u"pominięte"_s), 0);
    // The last column ends at the printable edge, and so does nothing else beyond it.
    const std::optional<PdfWord> lastCell = page.find(u"w1k8"_s);
    ASSERT_TRUE(lastCell);
    EXPECT_NEAR(lastCell->box.right(), page.size.width() - kMarginPt, 3.0);
    for (const PdfWord &word : page.words)
        EXPECT_LE(word.box.right(), page.size.width() - kMarginPt + 1.5) << word.text.toStdString();
    // Smaller, so more rows on a page, and still every row and a footer on every page.
    EXPECT_LE(fitted.pages().size(), cut.pages().size());
    EXPECT_EQ(joined(page.lastLine()), u"Strona 1 z %1"_s.arg(fitted.pages().size()));
    EXPECT_NEAR(page.lastLine().back().box.bottom(), page.size.height() - kMarginPt, 6.0);
    QStringList rows;
    for (const PdfPage &p : fitted.pages()) {
        for (const PdfWord &word : p.words) {
            if (word.text.startsWith(u'w') && word.text.endsWith(u"k8"_s))
                rows << word.text;
        }
    }
    // Every one of the 60 rows keeps its last column.
    EXPECT_EQ(rows.size(), 60);
    // Without the choice the two last columns are left out and named.
    EXPECT_EQ(cut.pages().front().count(u"Kol8"_s), 0);
    // In the cut report Kol8 appears only as a quoted title inside the note, never as a header
    // word.
    EXPECT_EQ(cut.pages().front().count(u"„Kol8”"_s), 1);
}

// ---- the preview ----

using PreviewProbe = ModalProbe<QPrintPreviewDialog>;

TEST(PrintGridReport, shouldDoNothingWithoutTable)
{
    // With a null table no preview dialog is expected to open, so the probe's callback never runs.
    const PreviewProbe probe([](QPrintPreviewDialog &) {});
    PrintGridReport(nullptr, u"Budowa"_s, 20, 20, nullptr);
    EXPECT_FALSE(probe.seen());
}

TEST(PrintGridReport, shouldPreviewReportPagesInItsOrientation)
{
    const FakeTable table = FakeTable::withWidths({ 200, 200, 200, 200 }, 100);
    const GridReportLayout layout(table, u"Budowa"_s, 20, 20);
    // Four 200-pixel columns need landscape.
    ASSERT_EQ(layout.orientation(), QPageLayout::Landscape);

    int previewPages = -1;
    std::optional<QPageLayout::Orientation> previewOrientation;
    // The callback reads the preview widget's page count and orientation while the dialog is open.
    const PreviewProbe probe([&](QPrintPreviewDialog &preview) {
        if (const auto *widget = preview.findChild<QPrintPreviewWidget *>()) {
            previewPages = widget->pageCount();
            previewOrientation = widget->orientation() == QPageLayout::Landscape ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait;
        }
    });
    PrintGridReport(&table, u"Budowa"_s, 20, 20, nullptr);
    EXPECT_TRUE(probe.seen());
    EXPECT_EQ(previewPages, layout.pageCount());
    EXPECT_EQ(previewOrientation, QPageLayout::Landscape);
    // No override cursor may be left set once the preview has closed.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// "Dopasuj do szerokości strony" in the preview's tool bar: it lays the pages out again
// with every column, the note on the columns left out goes, and the choice is told.
TEST(PrintGridReport, shouldFitThePagesToTheWidthFromThePreviewsToolBar)
{
    const FakeTable table = FakeTable::withWidths(std::vector<int>(9, 160), 100);
    ReportPreviewOptions options;
    // The note's text comes from this callback, here just the comma-joined titles of the left-out
    // columns.
    options.droppedColumnsNote = [](const QStringList &titles) { return titles.join(u", "_s); };
    std::vector<bool> told;
    // Records every change of the fit choice; a single click must report true exactly once.
    options.fitToWidthChanged = [&](bool fit) { told.push_back(fit); };

    bool inToolBar = false;
    bool startsUnchecked = false;
    QString noteBefore;
    bool noteShownAfter = true;
    int pagesBefore = -1;
    int pagesAfter = -1;
    const PreviewProbe probe([&](QPrintPreviewDialog &preview) {
        auto *check = preview.findChild<QCheckBox *>(u"checkDopasujDoSzerokosci"_s);
        auto *pages = preview.findChild<QPrintPreviewWidget *>();
        auto *note = preview.findChild<QLabel *>(u"reportNote"_s);
        // If any widget is missing, the starting values stay and the checks below fail.
        if (!check || !pages || !note)
            return;
        inToolBar = qobject_cast<QToolBar *>(check->parentWidget()) != nullptr;
        startsUnchecked = !check->isChecked() && check->text() == u"Dopasuj do szerokości strony"_s;
        noteBefore = note->isVisible() ? note->text() : QString();
        pagesBefore = pages->pageCount();
        // Clicking lays the pages out again at once: the page count read right after already
        // reflects the fitted layout, and the note is hidden.
        check->click();
        pagesAfter = pages->pageCount();
        noteShownAfter = note->isVisible();
    });
    PrintGridReport(&table, u"Budowa"_s, 20, 20, nullptr, options);

    EXPECT_TRUE(probe.seen());
    EXPECT_TRUE(inToolBar);
    EXPECT_TRUE(startsUnchecked);
    EXPECT_EQ(noteBefore, u"Kol6, Kol7, Kol8"_s);
    EXPECT_FALSE(noteShownAfter);
    EXPECT_EQ(told, std::vector<bool> { true });
    ReportOptions fitted;
    fitted.fitToWidth = true;
    // Before the click the preview matches a plain layout, and after it a layout with fitToWidth
    // on A4.
    EXPECT_EQ(pagesBefore, GridReportLayout(table, u"Budowa"_s, 20, 20).pageCount());
    EXPECT_EQ(pagesAfter,
        GridReportLayout(table, u"Budowa"_s, 20, 20, QPageSize(QPageSize::A4), fitted).pageCount());
    EXPECT_LT(pagesAfter, pagesBefore);
}

} // namespace
