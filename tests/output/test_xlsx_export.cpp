/*
 * Checks the XLSX writer from outside the code. Each test writes a TypedTable through
 * WriteXlsxWorkbook into the fixture's temporary folder. It then either pulls single parts out of
 * the zip with unzip and matches their XML with regular expressions, or lets Calc convert the
 * workbook to flat ODS and compares the cells it reads back. The shared kTable mixes texts,
 * numbers with different decimals and grouping, a date serial and empty cells. Every write in a
 * test reuses the same file name, so a later write replaces the earlier one.
 */
#include "output/xlsx_export.h"

#include "common/libreoffice.h"
#include "common/qt_print.h"
#include "data/errors.h"
#include "typed_table.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Five titles over three data rows. The first row has an index with leading zeros that must stay
// text, a name full of XML special characters, an ungrouped 3-decimal number, a grouped 2-decimal
// number and a date serial. The second row leaves C and E as empty texts. The third is a totals
// row with an empty name.
const TypedTable kTable({ QStringLiteral("Indeks"), QStringLiteral("Nazwa"), QStringLiteral("Ilość"),
                            QStringLiteral("Wartość"), QStringLiteral("Data dok.") },
    {
        { CellValue::ofText(QStringLiteral("00123")),
            CellValue::ofText(QStringLiteral("Cegła <pełna> & \"biała\"")),
            CellValue::ofNumber(-2.5, 3, false, QStringLiteral("-2,500")),
            CellValue::ofNumber(1234567.891, 2, true, QStringLiteral("1 234 567,89")),
            CellValue::ofDate(37681.5, QStringLiteral("1.3.2003")) },
        { CellValue::ofText(QStringLiteral("A2")), CellValue::ofText(QStringLiteral("Żółć")),
            CellValue::ofText(QString()), CellValue::ofNumber(0.1, 2, true, QStringLiteral("0,10")),
            CellValue::ofText(QString()) },
        { CellValue::ofText(QStringLiteral("SUMA:")), CellValue::ofText(QString()),
            CellValue::ofNumber(-2.5, 2, true, QStringLiteral("-2,50")),
            CellValue::ofNumber(1234567.991, 2, true, QStringLiteral("1 234 567,99")),
            CellValue::ofText(QString()) },
    },
    { 65, 150, 60, 60, 56 },
    { Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft });

// One part of the workbook, as its XML text.
QString part(const QString &workbook, const QString &name)
{
    // unzip -p writes the named member to standard output, and nothing for a member the archive
    // lacks.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), workbook, name });
    // A run longer than 30 seconds gives an empty string, which callers assert against or match
    // nothing in.
    if (!unzip.waitForFinished(30000))
        return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// The <c> element of a cell ("C2"), attributes and content.
QString cellXml(const QString &sheet, const QString &ref)
{
    // The match is either a self-closed <c .../> or the shortest run up to the first </c>, so it
    // stays within one cell. The closing quote after the reference keeps "C2" from matching "C20".
    // With no match, captured(0) is empty.
    const QRegularExpression cell(QStringLiteral("<c r=\"%1\"[^>]*(/>|>.*?</c>)").arg(ref));
    return cell.match(sheet).captured(0);
}

// Gives each test its own temporary folder, removed with the fixture.
class XlsxTest : public ::testing::Test
{
protected:
    QString write(const TableSource &table, const XlsxOptions &options)
    {
        const QString path = m_dir.filePath(QStringLiteral("tabela.xlsx"));
        WriteXlsxWorkbook(table, path, options);
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

// Each case pairs a requested name with the sheet name expected. The characters :/[]*? become
// hyphens and surrounding apostrophes are dropped. An empty or blank name becomes Arkusz1, and the
// reserved name history gets a suffix. A long name is cut to 31 characters: "Bardzo długa nazwa
// budowy przy " is exactly 31, trailing space included.
TEST(XlsxSheetName, keepsWhatASpreadsheetAccepts)
{
    const std::pair<const char *, const char *> cases[] = {
        { "Most", "Most" },
        { "Budowa: A/B [2]*?", "Budowa- A-B -2---" },
        { "'Zielona'", "Zielona" },
        { "", "Arkusz1" },
        { "   ", "Arkusz1" },
        { "Bardzo długa nazwa budowy przy ulicy Długiej", "Bardzo długa nazwa budowy przy " },
        { "history", "history 1" },
    };
    // fromUtf8 because the literals hold Polish letters.
    for (const auto &[in, out] : cases)
        EXPECT_EQ(XlsxSheetName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// With both flags on, the title row is written, bold and frozen.
TEST_F(XlsxTest, cellsAreTypedWithTheWindowsFormatsAndTheTitleRowIsBoldAndFrozen)
{
    const QString path
        = write(kTable, { QStringLiteral("Most"), QStringLiteral("Baza materiałów"), true, true });

    const QString sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    // The split below row 1 keeps the titles in view, and scrolling starts at A2.
    EXPECT_TRUE(sheet.contains(QStringLiteral(
        "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>")));
    // Numbers carry no type (t) attribute and hold the value itself.
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("C2")).contains(QStringLiteral("<v>-2.5</v>")))
        << qPrintable(sheet);
    EXPECT_FALSE(cellXml(sheet, QStringLiteral("C2")).contains(QStringLiteral(" t=")));
    // The stored value is the full double, not the rounded display text "1 234 567,89"; the cell's
    // format does the rounding.
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("D2")).contains(QStringLiteral("<v>1234567.891</v>")));
    // A date is stored as its serial number and gets its look from the d.m.yyyy format checked
    // below.
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("E2")).contains(QStringLiteral("<v>37681.5</v>")));
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("A2")).contains(QStringLiteral(" t=\"s\"")))
        << "the index is a text";
    // C3 is the second data row's Ilość, an empty text, and no <c> is written for it.
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("C3")).isEmpty()) << "an empty cell is not written";
    // B4 is the totals row's empty name; unlike C3 it is written, which the message ties to the
    // bold look of that row.
    EXPECT_FALSE(cellXml(sheet, QStringLiteral("B4")).isEmpty())
        << "an empty totals cell keeps the bold look";
    // A <col> entry for column B shows the pixel widths reached the sheet.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<col min=\"2\" max=\"2\" width=")));

    // The formats follow what each CellValue carries: 3 ungrouped decimals give 0.000, 2 grouped
    // decimals give #,##0.00, and dates give d.m.yyyy. <b/> is the bold font.
    const QString styles = part(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"0.000\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"d.m.yyyy\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<b/>")));
    // The sheet takes the name from the options, and the title text lands in the document
    // properties.
    EXPECT_TRUE(
        part(path, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("<sheet name=\"Most\"")));
    EXPECT_TRUE(part(path, QStringLiteral("docProps/core.xml")).contains(QStringLiteral("Baza materiałów")));
}

// Calc opens the workbook and finds numbers, dates and texts where they were written.
TEST_F(XlsxTest, calcReadsTheWorkbookBack)
{
    const QString path = write(kTable, { QStringLiteral("Most"), {}, true, true });
    QString error;
    // Calc writes a flat ODS (one XML file) into the fixture folder. An empty path means the
    // conversion failed, and error says why.
    const QString converted = libreoffice::convert(path, QStringLiteral("fods"), m_dir.path(), error);
    ASSERT_FALSE(converted.isEmpty()) << qPrintable(error);
    QFile file(converted);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // readFlatOds returns rows of cells, each with type, shown text and stored value.
    const QList<QList<libreoffice::Cell>> rows = libreoffice::readFlatOds(file.readAll());

    // The title row plus three data rows.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].value(1).text, QStringLiteral("Nazwa"));
    EXPECT_EQ(rows[1][0].type, QStringLiteral("string"));
    EXPECT_EQ(rows[1][0].text, QStringLiteral("00123"));
    EXPECT_EQ(rows[1][1].text, QStringLiteral("Cegła <pełna> & \"biała\""));
    EXPECT_EQ(rows[1][2].type, QStringLiteral("float"));
    EXPECT_EQ(rows[1][2].value, QStringLiteral("-2.5"));
    EXPECT_EQ(rows[1][3].value, QStringLiteral("1234567.891"));
    EXPECT_EQ(rows[1][4].type, QStringLiteral("date"));
    // Serial 37681.5 is 1 March 2003, and the .5 is half a day, hence 12:00.
    EXPECT_EQ(rows[1][4].value, QStringLiteral("2003-03-01T12:00:00"));
    EXPECT_EQ(rows[2][3].value, QStringLiteral("0.1"));
    EXPECT_EQ(rows[3][0].text, QStringLiteral("SUMA:"));
    EXPECT_EQ(rows[3][3].value, QStringLiteral("1234567.991"));
}

TEST_F(XlsxTest, withoutTitlesTheFirstDataRowComesFirstAndNothingIsFrozen)
{
    // Both flags off: no title row, so the first data row (C = -2.5) is row 1, and no pane is
    // written.
    const QString path = write(kTable, { QStringLiteral("Most"), {}, false, false });
    const QString sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("C1")).contains(QStringLiteral("<v>-2.5</v>")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<pane")));
}

// A large sheet goes row by row (texts inline, no shared table) and reads the same.
TEST_F(XlsxTest, aLargeTableIsWrittenInConstantMemoryMode)
{
    // Makes 12000 data rows. Row i holds "Mi" and i × 0.5, so the last one holds M12000 and 6000.
    QList<QList<CellValue>> rows;
    for (int i = 1; i <= 12000; ++i)
        rows.append({ CellValue::ofText(QStringLiteral("M%1").arg(i)),
            CellValue::ofNumber(i * 0.5, 2, true, QString::number(i * 0.5)) });
    const TypedTable big({ QStringLiteral("Indeks"), QStringLiteral("Wartość") }, rows, { 65, 60 });
    const QString path = write(big, { QStringLiteral("Duża"), {}, true, false });

    const QString sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // t="inlineStr" means the text is written inside the cell rather than as an index into the
    // shared strings table.
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("A12001")).contains(QStringLiteral("t=\"inlineStr\"")));
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("A12001")).contains(QStringLiteral("M12000")));
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("B12001")).contains(QStringLiteral("<v>6000</v>")));
    // One <row> per data row plus the title row: 12000 + 1.
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 12001);
}

// A missing parent folder throws EFileError. The test checks only the Polish opening words with
// their opening quote, and that the file name appears.
TEST_F(XlsxTest, aFolderThatDoesNotExistIsAPolishError)
{
    const QString path = m_dir.filePath(QStringLiteral("brak/tabela.xlsx"));
    try {
        WriteXlsxWorkbook(kTable, path, {});
        // Reached only if nothing threw.
        FAIL() << "no error";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nie można zapisać pliku „")))
            << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("tabela.xlsx")));
    }
}

// A program runs in the user's locale, where printf writes a decimal comma; numbers in
// the workbook's XML stay in C notation.
TEST_F(XlsxTest, numbersAreWrittenInCNotationUnderAPolishLocale)
{
    // The locale name is copied into a std::string, because the buffer setlocale returns may be
    // overwritten by the next setlocale call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A null return means the system has no pl_PL.UTF-8 locale.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "pl_PL.UTF-8"), nullptr) << "the Polish locale (setup.sh makes it)";
    char probe[16];
    // Shows the locale took effect: printf now writes 2,5.
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5") << "the locale writes a decimal comma";
    // The workbook is written while the comma locale is active.
    const QString path = write(kTable, { QStringLiteral("Most"), {}, true, true });
    // Restored right after writing, so the XML checks and any later tests run under the earlier
    // locale.
    std::setlocale(LC_NUMERIC, previous.c_str());

    const QString sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // The values keep a decimal point although the locale writes a comma.
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("C2")).contains(QStringLiteral("<v>-2.5</v>")))
        << qPrintable(sheet);
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("E2")).contains(QStringLiteral("<v>37681.5</v>")));
    // Proves the restore worked.
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2.5") << "the locale is back";
}

namespace {

// The texts of a sheet's column A, row by row, shared or inline.
QStringList columnATexts(const QString &workbook, int sheetNumber)
{
    // Collects column A's cell texts in document order. Cells with t="s" look their index up in
    // sharedStrings.xml; others take their <is><t> text. The texts stay XML-escaped as stored.
    const QString sheet = part(workbook, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetNumber));
    QStringList shared;
    // Every <si> is read in order, so a list position equals a shared string index. A workbook
    // with no shared table gives an empty list.
    static const QRegularExpression item(QStringLiteral("<si><t[^>]*>(.*?)</t></si>"));
    for (auto it = item.globalMatch(part(workbook, QStringLiteral("xl/sharedStrings.xml"))); it.hasNext();)
        shared << it.next().captured(1);
    // Only cells with content between tags match, so a self-closed A cell is skipped, not counted
    // as empty.
    static const QRegularExpression cell(QStringLiteral("<c r=\"A\\d+\"([^>]*)>(.*?)</c>"));
    static const QRegularExpression inlineText(QStringLiteral("<is><t[^>]*>(.*?)</t></is>"));
    static const QRegularExpression value(QStringLiteral("<v>(\\d+)</v>"));
    QStringList texts;
    for (auto it = cell.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // shared.value gives an empty string for an index out of range.
        if (m.captured(1).contains(QStringLiteral("t=\"s\"")))
            texts << shared.value(value.match(m.captured(2)).captured(1).toInt());
        else
            texts << inlineText.match(m.captured(2)).captured(1);
    }
    return texts;
}

// Sheet names in workbook order, still XML-escaped.
QStringList sheetNames(const QString &workbook)
{
    QStringList names;
    static const QRegularExpression sheet(QStringLiteral("<sheet name=\"([^\"]*)\""));
    for (auto it = sheet.globalMatch(part(workbook, QStringLiteral("xl/workbook.xml"))); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// The second line carries &, < and > to show escaping on the description sheet.
const QStringList kDescription { QStringLiteral("Budowa: Most"),
    QStringLiteral("Filtry: ze słowem: cement; bez dostaw./odbior.: Castorama & <Syn>"),
    QStringLiteral("Sortowanie: wg Nazwy") };

} // namespace

// The lines go on a second sheet; the table's sheet is the same as without them.
TEST_F(XlsxTest, theDescriptionGoesOnASecondSheetAndLeavesTheTableAsItWas)
{
    // site is the sheet name asked for, rows the data row count, and sheets the names the
    // described workbook must have.
    struct Case
    {
        const char *name;
        QString site;
        int rows;
        QStringList sheets;
    };
    // A site named filtry collides with the description sheet's name Filtry even in another case,
    // so the second sheet becomes Filtry (2). The 12000-row case repeats the check in the
    // row-by-row mode.
    const Case cases[] = {
        { "a site", QStringLiteral("Most"), 3, { QStringLiteral("Most"), QStringLiteral("Filtry") } },
        { "a site called so", QStringLiteral("filtry"), 3,
            { QStringLiteral("filtry"), QStringLiteral("Filtry (2)") } },
        { "constant memory", QStringLiteral("Most"), 12000,
            { QStringLiteral("Most"), QStringLiteral("Filtry") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QList<CellValue>> rows;
        for (int i = 1; i <= c.rows; ++i)
            rows.append({ CellValue::ofText(QStringLiteral("M%1").arg(i)),
                CellValue::ofNumber(i * 0.5, 2, true, QString::number(i * 0.5)) });
        const TypedTable table({ QStringLiteral("Indeks"), QStringLiteral("Wartość") }, rows, { 65, 60 });
        XlsxOptions options { c.site, QStringLiteral("Baza materiałów PZ, RW, ZW"), true, true };
        // The same table is written twice, without and then with description lines, so the table
        // sheets of both files can be compared.
        const QString plain = m_dir.filePath(QStringLiteral("bez.xlsx"));
        WriteXlsxWorkbook(table, plain, options);
        options.descriptionLines = kDescription;
        const QString described = write(table, options);

        EXPECT_EQ(sheetNames(plain), QStringList { c.site });
        EXPECT_EQ(sheetNames(described), c.sheets);
        // Sheet 1 is identical XML in both files: the description changes nothing on the table's
        // sheet.
        EXPECT_EQ(part(described, QStringLiteral("xl/worksheets/sheet1.xml")),
            part(plain, QStringLiteral("xl/worksheets/sheet1.xml")));
        EXPECT_EQ(columnATexts(described, 1).value(0), QStringLiteral("Indeks"));
        // The title row plus the data rows.
        EXPECT_EQ(columnATexts(described, 1).size(), c.rows + 1);

        // The title in bold, then a line a row, escaped as XML.
        const QStringList lines = columnATexts(described, 2);
        // The bold title, taken from the options' second field, then one row per description line.
        ASSERT_EQ(lines.size(), 1 + kDescription.size());
        EXPECT_EQ(lines.at(0), QStringLiteral("Baza materiałów PZ, RW, ZW"));
        // The raw XML keeps &amp;, &lt; and &gt;, because columnATexts does not unescape.
        EXPECT_EQ(lines.at(2),
            QStringLiteral("Filtry: ze słowem: cement; bez dostaw./odbior.: Castorama &amp; &lt;Syn&gt;"));
        // The other two lines come through as given.
        EXPECT_EQ(lines.mid(1, 1) + lines.mid(3), (QStringList { kDescription.at(0), kDescription.at(2) }));
        const QString sheet2 = part(described, QStringLiteral("xl/worksheets/sheet2.xml"));
        // A1, the title, carries a style attribute; A2, a plain line, carries none.
        EXPECT_TRUE(cellXml(sheet2, QStringLiteral("A1")).contains(QStringLiteral(" s=\"")));
        EXPECT_FALSE(cellXml(sheet2, QStringLiteral("A2")).contains(QStringLiteral(" s=\"")));
    }
}
