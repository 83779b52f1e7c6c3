/*
 * Checks the CSV export: CsvLine turns a row of CellValue cells into one semicolon-separated byte
 * line ending in CRLF, and ExportTableCsv writes a whole TypedTable, column titles included, to a
 * file. The first two tests compare single lines byte for byte against expected output. The last
 * test reopens the written file through libreoffice::cellsOf under two separator settings. It
 * checks that every cell stays in its column, that numbers come back as numbers and that no cell
 * holds a formula.
 */
#include "output/csv_export.h"

#include "common/libreoffice.h"
#include "common/qt_print.h"
#include "typed_table.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string_view>

TEST(CsvLine, numbersUngroupedWithTheLocaleSeparatorAndTextsQuotedOnlyWhenNeeded)
{
    struct Case
    {
        const char *name;
        CellValue cell;
        QByteArray expected;
    };
    // Numbers are written from their value, with the given number of decimals and the passed
    // decimal separator, never from the grouped display text. A field is quoted when it holds a
    // semicolon, a quote, a line break, a comma or a tab, so 1234567.891 with two decimals becomes
    // "1234567,89" in quotes. Dates keep their display text as shown.
    const Case cases[] = {
        { "plain text", CellValue::ofText(QStringLiteral("Cegła pełna")), "Cegła pełna" },
        { "index keeps its zeros", CellValue::ofText(QStringLiteral("00123")), "00123" },
        { "semicolon", CellValue::ofText(QStringLiteral("a;b")), "\"a;b\"" },
        { "quote", CellValue::ofText(QStringLiteral("rura 6\"")), "\"rura 6\"\"\"" },
        { "line break", CellValue::ofText(QStringLiteral("dwie\r\nlinie")), "\"dwie\r\nlinie\"" },
        // A reader may split at commas and tabs too (Calc ticks them with the semicolon).
        { "comma", CellValue::ofText(QStringLiteral("Folia budowlana 0,2 mm")),
            "\"Folia budowlana 0,2 mm\"" },
        { "tab", CellValue::ofText(QStringLiteral("a\tb")), "\"a\tb\"" },
        { "grouped value", CellValue::ofNumber(1234567.891, 2, true, QStringLiteral("1 234 567,89")),
            "\"1234567,89\"" },
        { "quantity", CellValue::ofNumber(-2.5, 3, false, QStringLiteral("-2,500")), "\"-2,500\"" },
        { "whole number", CellValue::ofNumber(37, 0, false, QStringLiteral("37")), "37" },
        { "date as shown", CellValue::ofDate(37681, QStringLiteral("1.3.2003")), "1.3.2003" },
        { "empty", CellValue::ofText(QString()), "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CsvLine({ c.cell }, QLatin1Char(',')), c.expected + "\r\n") << c.name;
    // With a point as the decimal separator, 0.5 needs no quotes, and an empty text still yields
    // its field, which leaves the trailing semicolon.
    EXPECT_EQ(CsvLine({ CellValue::ofText(QStringLiteral("a")), CellValue::ofNumber(0.5, 2, true, {}),
                          CellValue::ofText(QString()) },
                  QLatin1Char('.')),
        QByteArray("a;0.50;\r\n"));
}

TEST(CsvLine, textsThatWouldRunAsFormulasAndControlCharactersStayTexts)
{
    struct Case
    {
        const char *name;
        std::string_view text;
        const char *expected;
    };
    // Texts that start with =, +, -, @, the full-width equals, a tab or a line break get a leading
    // apostrophe and quotes. A lone dash and an equals sign further in are left alone. Control
    // characters, the C1 range included, come out replaced by other characters rather than raw.
    const Case cases[] = {
        { "hyperlink", "=HYPERLINK(\"http://x\";\"a\")", "\"'=HYPERLINK(\"\"http://x\"\";\"\"a\"\")\"" },
        { "plus", "+SUM(1;2)", "\"'+SUM(1;2)\"" },
        { "minus", "-2+3", "\"'-2+3\"" },
        { "at", "@SUM(A1:A2)", "\"'@SUM(A1:A2)\"" },
        { "telephone", "+48 600 100 200", "\"'+48 600 100 200\"" },
        { "title", "-Wartość", "\"'-Wartość\"" },
        { "full-width equals",
            "\xEF\xBC\x9D"
            "1+1",
            "\"'\xEF\xBC\x9D"
            "1+1\"" },
        { "tab first", "\t=1+1", "\"'\t=1+1\"" },
        { "line break first", "\r\n=1+1", "\"'\r\n=1+1\"" },
        { "lone dash", "-", "-" },
        { "equals inside", "a=b", "a=b" },
        { "bell and escape",
            "a\x07"
            "b\x1B"
            "c",
            "a\xE2\x90\x87"
            "b\xE2\x90\x9B"
            "c" },
        { "NUL and DEL", std::string_view("x\0y\x7F", 4), "x\xE2\x90\x80y\xE2\x90\xA1" },
        { "C1 control",
            "a\xC2\x85"
            "b",
            "a\xEF\xBF\xBD"
            "b" },
    };
    for (const Case &c : cases) {
        // The view carries an explicit length so the embedded NUL of the "NUL and DEL" case
        // reaches the QString instead of ending the text there.
        const QString text = QString::fromUtf8(QByteArrayView(c.text.data(), qsizetype(c.text.size())));
        EXPECT_EQ(CsvLine({ CellValue::ofText(text) }, QLatin1Char(',')), QByteArray(c.expected) + "\r\n")
            << c.name;
    }
    // A negative number is a number, not a formula.
    EXPECT_EQ(CsvLine({ CellValue::ofNumber(-2, 0, false, QStringLiteral("-2")) }, QLatin1Char(',')),
        QByteArray("-2\r\n"));
}

namespace {

// One title row and three data rows that mix formula-like texts, a comma inside a name, a grouped
// and a negative number, a telephone number and a control character.
const TypedTable kHostileTable(
    { QStringLiteral("Nazwa"), QStringLiteral("Ilość"), QStringLiteral("-Wartość") },
    {
        { CellValue::ofText(QStringLiteral("=HYPERLINK(\"http://example.invalid\";\"kliknij\")")),
            CellValue::ofNumber(37, 3, false, QStringLiteral("37,000")),
            CellValue::ofNumber(1234.5, 2, true, QStringLiteral("1 234,50")) },
        { CellValue::ofText(QStringLiteral("Folia budowlana 0,2 mm")),
            CellValue::ofNumber(-2.5, 3, false, QStringLiteral("-2,500")),
            CellValue::ofText(QStringLiteral("+48 600 100 200")) },
        { CellValue::ofText(QStringLiteral("-2+3")), CellValue::ofText(QStringLiteral("@SUM(A1:A2)")),
            CellValue::ofText(QStringLiteral("dzwonek\x07 i \"Tytan\" klej")) },
    },
    { 150, 60, 60 });

} // namespace

// Calc opens the file with the semicolon alone (a Polish Excel's list separator) and
// with tab, comma and semicolon ticked together, as its import dialog offers them.
TEST(CsvExport, calcKeepsEveryCellInItsColumnNumbersAsNumbersAndRunsNoFormula)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tabela.csv"));
    ExportTableCsv(kHostileTable, path, true, QLatin1Char(','));

    // Each pass reopens the same file; only the separator part of the filter string changes.
    for (const QString &separators : { QStringLiteral("59"), QStringLiteral("9/44/59") }) {
        SCOPED_TRACE(separators.toStdString());
        QString error;
        const auto rows
            = libreoffice::cellsOf(path, error, QStringLiteral("CSV:%1,34,76,1,,1045").arg(separators));
        // Four rows: the title row plus the three data rows.
        ASSERT_EQ(rows.size(), 4) << qPrintable(error);
        for (const auto &row : rows) {
            ASSERT_EQ(row.size(), 3) << "a cell spilled into the next column";
            for (const auto &cell : row)
                EXPECT_TRUE(cell.formula.isEmpty()) << qPrintable(cell.formula);
        }
        // The apostrophe guard applies to titles too, and it stays visible in the imported text.
        EXPECT_EQ(rows[0][2].type, QStringLiteral("string"));
        EXPECT_EQ(rows[0][2].text, QStringLiteral("'-Wartość"));
        EXPECT_EQ(rows[1][0].type, QStringLiteral("string"));
        EXPECT_EQ(rows[1][0].text, QStringLiteral("'=HYPERLINK(\"http://example.invalid\";\"kliknij\")"));
        // Numbers come back as floats holding their full value, so 1234.5 loses its display
        // grouping and -2.5 keeps its sign.
        EXPECT_EQ(rows[1][1].type, QStringLiteral("float"));
        EXPECT_EQ(rows[1][1].value, QStringLiteral("37"));
        EXPECT_EQ(rows[1][2].value, QStringLiteral("1234.5"));
        EXPECT_EQ(rows[2][0].text, QStringLiteral("Folia budowlana 0,2 mm"));
        EXPECT_EQ(rows[2][1].value, QStringLiteral("-2.5"));
        EXPECT_EQ(rows[2][2].type, QStringLiteral("string")) << "a telephone number stays a text";
        EXPECT_EQ(rows[2][2].text, QStringLiteral("'+48 600 100 200"));
        EXPECT_EQ(rows[3][0].text, QStringLiteral("'-2+3"));
        EXPECT_EQ(rows[3][1].text, QStringLiteral("'@SUM(A1:A2)"));
        // The bell is replaced, and the doubled quotes inside the quoted field come back as single
        // ones.
        EXPECT_EQ(rows[3][2].text, QStringLiteral("dzwonek\u2407 i \"Tytan\" klej"));
    }
}
