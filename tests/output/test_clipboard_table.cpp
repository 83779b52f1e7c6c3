/*
 * Checks MakeClipboardTable, which turns column titles and rows of CellValue into a tab-separated
 * text and an HTML table, writing each number with the decimal separator passed in. The text tests
 * compare whole strings. The HTML tests look for the attributes that mark each cell as a text, a
 * number or a date. Two tests hand the HTML to LibreOffice Calc's HTML import, once through a file
 * converted to flat ODS and once through cellsOf, and check the types and values Calc reads back.
 * The last test also covers texts a spreadsheet would run as formulas, and a control character.
 */
#include "output/clipboard_table.h"

#include "common/libreoffice.h"
#include "common/qt_print.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = CellValue::Kind;

const QStringList kTitles = { QStringLiteral("Indeks"), QStringLiteral("Nazwa"), QStringLiteral("Ilość"),
    QStringLiteral("Wartość"), QStringLiteral("Data dok.") };

// One row of each kind of cell, as the base window gives them.
const QList<QList<CellValue>> kRows = {
    { CellValue::ofText(QStringLiteral("00123")), CellValue::ofText(QStringLiteral("Rura <50> & \"kolano\"")),
        CellValue::ofNumber(-2.5, 3, false, QStringLiteral("-2,500")),
        CellValue::ofNumber(1234567.891, 2, true, QStringLiteral("1 234 567,89")),
        CellValue::ofDate(37681, QStringLiteral("1.3.2003")) },
    { CellValue::ofText(QStringLiteral("A\t1")), CellValue::ofText(QStringLiteral("dwie\r\nlinie")),
        CellValue::ofText(QString()), CellValue::ofNumber(0, 2, true, QStringLiteral("0,00")),
        CellValue::ofText(QString()) },
};

} // namespace

TEST(ClipboardTable, textIsTabSeparatedWithTitlesAndUngroupedLocaleNumbers)
{
    // Numbers are written without grouping and with the separator given, so "1 234 567,89" becomes
    // 1234567,89; fields holding a tab or a line break are wrapped in double quotes, empty cells
    // leave empty fields, and every line, the last too, ends with a newline.
    const ClipboardTable table = MakeClipboardTable(kTitles, kRows, QLatin1Char(','));
    EXPECT_EQ(table.text,
        QStringLiteral("Indeks\tNazwa\tIlość\tWartość\tData dok.\n"
                       "00123\tRura <50> & \"kolano\"\t-2,500\t1234567,89\t1.3.2003\n"
                       "\"A\t1\"\t\"dwie\r\nlinie\"\t\t0,00\t\n"));
    // The same number with '.' as separator: its shown text has a comma, yet the output uses the
    // point.
    EXPECT_EQ(MakeClipboardTable(kTitles.mid(3, 1), { { kRows[0][3] } }, QLatin1Char('.')).text,
        QStringLiteral("Wartość\n1234567.89\n"));
}

TEST(ClipboardTable, htmlCarriesValuesAndKinds)
{
    // Text cells carry a text format, so "00123" keeps its zeros; numbers carry their raw value
    // with a point in sdval and x:num, and an sdnum whose second field and pattern follow the
    // separator and the grouping flag.
    const QString html = MakeClipboardTable(kTitles, kRows, QLatin1Char(',')).html;
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Indeks</th><th>Nazwa</th>")));
    EXPECT_TRUE(html.contains(
        QStringLiteral("<td sdnum=\"1033;1033;@\" style=\"mso-number-format:'\\@'\">00123</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Rura &lt;50&gt; &amp; &quot;kolano&quot;</td>")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("sdval=\"-2.5\" sdnum=\"1033;1045;0,000\" x:num=\"-2.5\">-2,500</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral(
        "sdval=\"1234567.891\" sdnum=\"1033;1045;# ##0,00\" x:num=\"1234567.891\">1234567,89</td>")));
    EXPECT_TRUE(MakeClipboardTable(kTitles, kRows, QLatin1Char('.'))
                    .html.contains(QStringLiteral(
                        "sdnum=\"1033;1033;#,##0.00\" x:num=\"1234567.891\">1234567.89</td>")));
    // A CR LF inside a text becomes a <br>, and there is one <tr> for the titles and one per data
    // row.
    EXPECT_TRUE(html.contains(QStringLiteral(">dwie<br>linie</td>")));
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 3);
}

// What Calc makes of the HTML the clipboard carries: the same import reads a pasted
// table.
TEST(ClipboardTable, calcReadsTheHtmlWithNumbersAsNumbersAndTextsAsTexts)
{
    // The HTML goes through a file because convert works on paths; an empty result means it
    // failed, with the reason in error.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("schowek.html"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MakeClipboardTable(kTitles, kRows, QLatin1Char(',')).html.toUtf8());
    }
    QString error;
    const QString converted = libreoffice::convert(
        path, QStringLiteral("fods"), dir.path(), error, QStringLiteral("calc_HTML_WebQuery"));
    ASSERT_FALSE(converted.isEmpty()) << qPrintable(error);
    QFile file(converted);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Row 0 holds the titles and rows 1 and 2 the data; the date serial 37681 must come back as
    // 2003-03-01, compared on its first ten characters only.
    const QList<QList<libreoffice::Cell>> rows = libreoffice::readFlatOds(file.readAll());

    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0].value(2).text, QStringLiteral("Ilość"));
    const QList<libreoffice::Cell> &first = rows[1];
    ASSERT_EQ(first.size(), 5);
    EXPECT_EQ(first[0].type, QStringLiteral("string")) << "an index stays a text";
    EXPECT_EQ(first[0].text, QStringLiteral("00123"));
    EXPECT_EQ(first[1].text, QStringLiteral("Rura <50> & \"kolano\""));
    EXPECT_EQ(first[2].type, QStringLiteral("float"));
    EXPECT_EQ(first[2].value, QStringLiteral("-2.5"));
    EXPECT_EQ(first[3].type, QStringLiteral("float"));
    EXPECT_EQ(first[3].value, QStringLiteral("1234567.891"));
    EXPECT_EQ(first[4].type, QStringLiteral("date"));
    EXPECT_EQ(first[4].value.left(10), QStringLiteral("2003-03-01"));
    EXPECT_EQ(rows[2].value(3).type, QStringLiteral("float"));
}

TEST(ClipboardTable, textsThatWouldRunAsFormulasStayTextsAndControlCharactersShow)
{
    // Texts starting with =, + or - would be taken as formulas by a spreadsheet, and the BEL
    // character would not show.
    const QList<QList<CellValue>> rows = {
        { CellValue::ofText(QStringLiteral("=HYPERLINK(\"http://example.invalid\";\"kliknij\")")),
            CellValue::ofNumber(-2.5, 3, false, QStringLiteral("-2,500")) },
        { CellValue::ofText(QStringLiteral("+48 600 100 200")),
            CellValue::ofText(QStringLiteral("a\x07"
                                             "b")) },
    };
    const ClipboardTable table
        = MakeClipboardTable({ QStringLiteral("Nazwa"), QStringLiteral("-Wartość") }, rows, QLatin1Char(','));

    // In the text those cells and the title get a leading apostrophe, and the BEL becomes the
    // visible symbol U+2407, which the HTML carries too.
    EXPECT_EQ(table.text,
        QStringLiteral("Nazwa\t'-Wartość\n'=HYPERLINK(\"http://example.invalid\";\"kliknij\")\t-2,500\n"
                       "'+48 600 100 200\ta\u2407b\n"));
    EXPECT_TRUE(table.html.contains(QStringLiteral(">a\u2407b</td>"))) << qPrintable(table.html);

    // Calc takes the HTML first: the text cells are marked as texts and run nothing.
    QString error;
    // cellsOf reads the HTML from memory; three rows, the titles and two data rows, must come back
    // with the apostrophe gone and no formula on any text cell, while the number stays a float.
    const QList<QList<libreoffice::Cell>> cells = libreoffice::cellsOf(
        QStringLiteral("schowek.html"), table.html.toUtf8(), error, QStringLiteral("calc_HTML_WebQuery"));
    ASSERT_EQ(cells.size(), 3) << qPrintable(error);
    EXPECT_EQ(cells[0].value(1).text, QStringLiteral("-Wartość"));
    EXPECT_TRUE(cells[0].value(1).formula.isEmpty());
    EXPECT_EQ(cells[1].value(0).type, QStringLiteral("string"));
    EXPECT_EQ(cells[1].value(0).text, QStringLiteral("=HYPERLINK(\"http://example.invalid\";\"kliknij\")"));
    EXPECT_TRUE(cells[1].value(0).formula.isEmpty());
    EXPECT_EQ(cells[1].value(1).type, QStringLiteral("float"));
    EXPECT_EQ(cells[2].value(0).type, QStringLiteral("string"));
    EXPECT_EQ(cells[2].value(0).text, QStringLiteral("+48 600 100 200"));
}
