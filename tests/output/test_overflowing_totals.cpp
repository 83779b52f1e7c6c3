// A sum beyond the largest number: every writer shows the marker text, none a number
// cell ("INF" in a workbook makes the spreadsheet refuse it).

#include "base_window/material_base_model.h"
#include "base_window/material_base_table.h"
#include "base_window/material_summary.h"
#include "base_window/material_summary_table.h"
#include "common/qt_print.h"
#include "element_fixture.h"
#include "output/byte_sink.h"
#include "output/clipboard_table.h"
#include "output/csv_export.h"
#include "output/table_export.h"
#include "output/xlsx_export.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every writer's output must contain this exact text where a sum overflowed; the window and
// summary tests also compare cell texts to it one for one.
const QString kMarker = QStringLiteral("za duża liczba");
// Whole-word and case-insensitive, so "INF", "inf", "Infinity" and "NaN" are all caught, while a
// word that merely contains "inf" inside it is not.
const QRegularExpression kInfinity(
    QStringLiteral("\\b(inf|infinity|nan)\\b"), QRegularExpression::CaseInsensitiveOption);

class OverflowingTotals : public ::testing::Test
{
protected:
    // Each element is worth 1e308, and the largest double is about 1.8e308. So the value total of
    // 2e308 overflows, and so does the average price drawn from it. The quantity total of 1 + 1 =
    // 2 does not overflow.
    void SetUp() override
    {
        // Two values of 1e308 in one unit: the value total and the average price overflow.
        for (const char *name : { "Stal", "Stal" })
            addElement(m_elements,
                { .budowa = "Most", .nazwa = name, .jm = "t", .ilosc = 1, .wartosc = 1e308, .indeks = "ST" });
        // The comma set here is why the quantity total reads "2,00" below. It is set before load
        // so the texts are built with it.
        m_model.setDecimalPoint(QLatin1Char(','));
        m_model.setPreparesInBackground(false);
        m_model.load({});
        m_model.selectInitialSite();
    }

    // Every writer's text of the table.
    QList<std::pair<const char *, QString>> writtenBy(const TableSource &table)
    {
        // Formats 0, 1 and 2 of ExportGridTableBytes are the HTML, SYLK and delimited-text grids.
        // Each writer's text is tagged with a name so a failing expectation says which writer
        // broke.
        QList<std::pair<const char *, QString>> out;
        for (const auto &[name, format] : { std::pair { "html", 0 }, { "sylk", 1 }, { "text", 2 } })
            out.append({ name,
                QString::fromUtf8(ExportGridTableBytes(table, QStringLiteral("t"), format,
                    QStringLiteral("MiniBrevik"), QLatin1Char('\t'), true)) });
        StringSink csv;
        ExportTableCsvTo(table, csv, true, QLatin1Char(','));
        out.append({ "csv", QString::fromStdString(csv.bytes()) });

        // The workbook is a zip archive. "unzip -p" pipes every member to standard output, so the
        // sheet and its strings are searched as one text.
        const QString workbook = m_dir.filePath(QStringLiteral("t.xlsx"));
        ExportTableXlsx(table, workbook, { QStringLiteral("Most"), {}, true, true });
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), workbook });
        unzip.waitForFinished(30000);
        out.append({ "xlsx", QString::fromUtf8(unzip.readAllStandardOutput()) });

        QList<QList<CellValue>> rows;
        // The loop starts at row 1 because row 0 of a TableSource holds the titles. The clipboard
        // gets empty titles and only the data rows.
        for (int row = 1; row < table.rowCount(); ++row) {
            rows.append(QList<CellValue>());
            for (int c = 0; c < table.visibleColumnCount(); ++c)
                rows.last().append(table.cellValue(c, row));
        }
        const ClipboardTable clipboard = MakeClipboardTable({}, rows, QLatin1Char(','));
        out.append({ "clipboard text", clipboard.text });
        out.append({ "clipboard html", clipboard.html });
        return out;
    }

    // On a failure, the writer's name and the word that kInfinity actually matched are streamed
    // into the message.
    void expectMarkerAndNoInfinity(const TableSource &table)
    {
        for (const auto &[name, text] : writtenBy(table)) {
            EXPECT_TRUE(text.contains(kMarker)) << name;
            EXPECT_FALSE(text.contains(kInfinity))
                << name << ": " << qPrintable(kInfinity.match(text).captured());
        }
    }

    // The members must stay in this order. m_model is built from m_elements, and members are
    // initialised in declaration order, so the container exists before the model reads it.
    TElementy m_elements;
    MaterialBaseModel m_model { m_elements };
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(OverflowingTotals, theWindowShowsTheMarkerWhereTheSumsOverflowed)
{
    const int totals = m_model.totalsRow();
    EXPECT_EQ(m_model.razemText(), kMarker);
    EXPECT_EQ(m_model.cellText(ColWartosc, totals), kMarker);
    EXPECT_EQ(m_model.cellText(ColCena, totals), kMarker);
    // Only the sums that passed the largest double become the marker; the other columns of the
    // totals row keep their numbers.
    EXPECT_EQ(m_model.cellText(ColIlosc, totals), QStringLiteral("2,00")) << "what did not overflow stays";
    EXPECT_EQ(m_model.cellText(ColMinusWartosc, totals), QStringLiteral("0,00"));
    CellValue number;
    // cellNumber returns false for the overflowed value, so it is offered as text and no writer
    // sees an infinite double.
    EXPECT_FALSE(m_model.cellNumber(ColWartosc, totals, number)) << "a text cell, not a number";
    EXPECT_TRUE(m_model.cellNumber(ColIlosc, totals, number));
}

TEST_F(OverflowingTotals, everyWriterOfThePositionsWritesTheMarker)
{
    expectMarkerAndNoInfinity(MaterialBaseTable(m_model));
}

TEST_F(OverflowingTotals, everyWriterOfTheSummaryWritesTheMarker)
{
    m_model.setSummaryShown(true);
    const MaterialSummary &summary = m_model.summary();
    // The two elements share the name "Stal", so they make a single material row. Row 1 is that
    // material's own sum and row 2 is the totals row.
    ASSERT_EQ(summary.rowCount(), 3);
    EXPECT_EQ(summary.cellText(SumWartosc, 1), kMarker) << "the material's own sum";
    EXPECT_EQ(summary.cellText(SumWartosc, 2), kMarker) << "the totals row";
    // The kind is Text rather than a number. This keeps a workbook from receiving an infinite
    // numeric cell.
    EXPECT_EQ(summary.cellValue(SumWartosc, 2).kind, CellValue::Kind::Text);
    expectMarkerAndNoInfinity(MaterialSummaryTable(summary));
}
