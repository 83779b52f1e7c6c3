#include "output/grid_report.h"
#include "output/grid_report_layout.h"
#include "output/table_source.h"

#include <QApplication>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A table as a grid would offer it: titles in row 0, "w<row>k<column>" in the cells.
class FakeTable final : public TableSource
{
public:
    struct Column
    {
        QString title;
        int width = 80;
        Qt::Alignment alignment = Qt::AlignLeft;
        Qt::Alignment titleAlignment = Qt::AlignHCenter;
    };

    explicit FakeTable(std::vector<Column> columns, int dataRows)
        : m_columns(std::move(columns))
        , m_dataRows(dataRows)
    { }

    static FakeTable withWidths(const std::vector<int> &widths, int dataRows = 3)
    {
        std::vector<Column> columns;
        for (std::size_t i = 0; i < widths.size(); ++i)
            columns.push_back({ u"Kol%1"_s.arg(i), widths[i] });
        return FakeTable(std::move(columns), dataRows);
    }

    int visibleColumnCount() const override { return int(m_columns.size()); }
    int rowCount() const override { return m_dataRows + 1; }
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
    return ((orientation == QPageLayout::Portrait ? 210.0 : 297.0) - 20.0) / 25.4 * 96.0;
}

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
    std::optional<PdfWord> find(const QString &text) const
    {
        for (const PdfWord &word : words) {
            if (word.text == text)
                return word;
        }
        return std::nullopt;
    }
    qsizetype count(const QString &text) const { return texts().count(text); }
};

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

QString unescaped(QString text)
{
    text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
    return text.replace(u"&amp;"_s, u"&"_s);
}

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

bool isPortrait(const PdfPage &page)
{
    return page.size.width() < page.size.height();
}

class PdfReport
{
public:
    explicit PdfReport(
        const TableSource &table, const QString &title, int headerHeight = 20, int detailHeight = 20)
        : m_path(m_dir.filePath(u"raport.pdf"_s))
    {
        {
            QPdfWriter writer(m_path);
            RenderGridReport(table, title, headerHeight, detailHeight, writer);
        }
        m_pages = readPdf(m_path);
    }

    const QString &path() const { return m_path; }
    const std::vector<PdfPage> &pages() const { return m_pages; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::vector<PdfPage> m_pages;
};

// ---- layout decisions ----

TEST(GridReportLayout, shouldPrintOnA4WithTenMillimetreMargins)
{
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
        EXPECT_EQ(layout.bandWidth(), c.orientation == QPageLayout::Portrait ? portrait : landscape);
        EXPECT_EQ(layout.pageLayout().orientation(), c.orientation);
        std::vector<int> lefts;
        for (const ReportColumn &column : layout.columns()) {
            lefts.push_back(column.left);
            EXPECT_EQ(column.width, c.widths.at(std::size_t(column.visibleColumn)));
            EXPECT_EQ(column.title, table.cellText(column.visibleColumn, 0));
        }
        EXPECT_EQ(lefts, c.lefts);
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
    const QRect number = layout.pageNumberRect(11);
    EXPECT_EQ(layout.pageNumberText(11), u"12"_s);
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

        int nextRow = 1;
        for (int p = 0; p < layout.pageCount(); ++p) {
            SCOPED_TRACE(p);
            const std::vector<PlacedBand> bands = layout.pageBands(p);
            std::size_t i = 0;
            int top = 0;
            if (p == 0 && !c.title.isEmpty()) {
                EXPECT_EQ(bands.at(i++), (PlacedBand { ReportBand::Title, 0, 0 }));
                top = layout.titleBandHeight();
            }
            EXPECT_EQ(bands.at(i++), (PlacedBand { ReportBand::ColumnHeader, top, 0 }));
            top += layout.headerBandHeight();
            for (; i + 1 < bands.size(); ++i) {
                EXPECT_EQ(bands.at(i), (PlacedBand { ReportBand::Detail, top, nextRow++ }));
                top += layout.detailBandHeight();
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
    EXPECT_EQ(tall.pageCount(), 3);

    // Pages are worked out when asked for: a million rows need no list of bands.
    const GridReportLayout big(FakeTable::withWidths({ 100 }, 1'000'000), u"Budowa"_s, 20, 20);
    const std::vector<PlacedBand> first = big.pageBands(0);
    const std::vector<PlacedBand> last = big.pageBands(big.pageCount() - 1);
    const int perPage = int(big.pageBands(1).size()) - 2;
    EXPECT_EQ(big.pageCount(), 1 + (1'000'000 - (int(first.size()) - 3) + perPage - 1) / perPage);
    EXPECT_EQ(last.at(last.size() - 2).row, 1'000'000);
    EXPECT_TRUE(big.pageBands(big.pageCount()).empty());
}

// ---- the report on paper ----

TEST(GridReportPdf, shouldPrintTitleHeadersRowsAndPageNumbers)
{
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
        EXPECT_EQ(page.count(u"Żółw"_s), p == 0 ? 1 : 0);
        for (const QString &header : { u"Indeks"_s, u"Nazwa"_s, u"Ilość"_s })
            EXPECT_EQ(page.count(header), 1) << header.toStdString();

        // The page number is the lowest word, at the right edge of the printable area.
        const PdfWord &last = *std::max_element(page.words.begin(), page.words.end(),
            [](const PdfWord &a, const PdfWord &b) { return a.box.top() < b.box.top(); });
        EXPECT_EQ(last.text, QString::number(p + 1));
        EXPECT_NEAR(last.box.right(), page.size.width() - kMarginPt, 1.5);
        EXPECT_LE(last.box.bottom(), page.size.height() - kMarginPt + 0.5);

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

    const auto x = [](double designX) { return kMarginPt + designX * kPtPerPx; };
    const ReportColumn &left = layout.columns().at(0);
    const ReportColumn &right = layout.columns().at(1);
    ASSERT_TRUE(page.find(u"Lewa"_s));
    EXPECT_NEAR(page.find(u"Lewa"_s)->box.left(), x(left.left + 2), 1.5);
    ASSERT_TRUE(page.find(u"w1k1"_s));
    EXPECT_NEAR(page.find(u"w1k1"_s)->box.right(), x(right.left + right.width - 2), 1.5);
    ASSERT_TRUE(page.find(u"Prawa"_s));
    EXPECT_NEAR(page.find(u"Prawa"_s)->box.center().x(), x(right.left + right.width / 2.0), 1.5);
    ASSERT_TRUE(page.find(u"Tytuł"_s));
    EXPECT_NEAR(page.find(u"Tytuł"_s)->box.center().x(), page.size.width() / 2, 1.5);

    // Title above the headers, headers above the rows, rows one detail band apart.
    const double header = page.find(u"Lewa"_s)->box.top();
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
        const QStringList expected = title.isEmpty()
            ? QStringList { u"Indeks"_s, u"Nazwa"_s, u"1"_s }
            : QStringList { u"Budowa"_s, u"Indeks"_s, u"Nazwa"_s, u"1"_s };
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
    EXPECT_NEAR(without.pages().front().find(u"Indeks"_s)->box.top(), kMarginPt + 4 * kPtPerPx, 4.0);
}

TEST(GridReportPdf, shouldNameDocumentAfterTrimmedTitle)
{
    const FakeTable table = FakeTable::withWidths({ 80 });
    const PdfReport report(table, u"  Budowa Most  "_s);
    const QString info = run(u"pdfinfo"_s, { report.path() });
    static const QRegularExpression titleLine(u"^Title:\\s+(.*)$"_s, QRegularExpression::MultilineOption);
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
    printer.setPageSize(QPageSize(QPageSize::A5));
    RenderGridReport(table, u" Budowa "_s, 20, 20, printer);

    EXPECT_EQ(printer.docName(), u"Budowa"_s);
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
    QPdfWriter writer(dir.filePath(u"brak/folderu/raport.pdf"_s));
    EXPECT_THROW(RenderGridReport(table, u"Budowa"_s, 20, 20, writer), std::runtime_error);
}

// ---- the preview ----

TEST(PrintGridReport, shouldDoNothingWithoutTable)
{
    bool previewSeen = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *preview = qobject_cast<QPrintPreviewDialog *>(window);
                preview && preview->isVisible()) {
                previewSeen = true;
                preview->reject();
            }
        }
    });
    probe.start(10);
    PrintGridReport(nullptr, u"Budowa"_s, 20, 20, nullptr);
    EXPECT_FALSE(previewSeen);
}

TEST(PrintGridReport, shouldPreviewReportPagesInItsOrientation)
{
    const FakeTable table = FakeTable::withWidths({ 200, 200, 200, 200 }, 100);
    const GridReportLayout layout(table, u"Budowa"_s, 20, 20);
    ASSERT_EQ(layout.orientation(), QPageLayout::Landscape);

    int previewPages = -1;
    std::optional<QPageLayout::Orientation> previewOrientation;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(window);
            if (!preview || !preview->isVisible())
                continue;
            if (const auto *widget = preview->findChild<QPrintPreviewWidget *>()) {
                previewPages = widget->pageCount();
                previewOrientation = widget->orientation() == QPageLayout::Landscape ? QPageLayout::Landscape
                                                                                     : QPageLayout::Portrait;
            }
            preview->reject();
        }
    });
    probe.start(10);
    PrintGridReport(&table, u"Budowa"_s, 20, 20, nullptr);
    EXPECT_EQ(previewPages, layout.pageCount());
    EXPECT_EQ(previewOrientation, QPageLayout::Landscape);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
