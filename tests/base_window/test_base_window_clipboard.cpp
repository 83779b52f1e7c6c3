// Ctrl+C and "Kopiuj" in the material base window: the selected cells or the current
// row, with their titles, as text and as an HTML table.

#include "base_window/columns.h"
#include "grid/sort_grid.h"
#include "tests/base_window/window_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Four positions that land in grid rows 1 to 4 under the title row, with the totals row in row 5.
// The third is a ZW document with no dates, and it is the row the first test copies.
const QList<Line> kPositions = {
    { "Most", "PZ", "Cegła pełna", "Hurtownia Łódź", "2003-03-01", "2003-02-27", "1.20", "100", "120.00" },
    { "Droga", "RW", "Cement", "Skład", "2003-03-31", "", "400.00", "2", "800.00", "t" },
    { "Most", "ZW", "Żółć farba", "Hurtownia", "", "", "10.00", "1", "10.00" },
    { "Droga", "PZ", "Stal", "Skład", "2003-04-02", "2003-04-01", "1234.50", "1", "1234.50", "t" },
};

// Without mime data this reads as an empty string, so a copy that never happened fails the
// comparisons instead of dereferencing null.
QString clipboardText()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    return mime ? mime->text() : QString();
}

QString clipboardHtml()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    return mime ? mime->html() : QString();
}

// The value under each title of a two-line copy (titles, one row).
QMap<QString, QString> byTitle(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QStringList titles = lines.value(0).split(QLatin1Char('\t'));
    const QStringList cells = lines.value(1).split(QLatin1Char('\t'));
    QMap<QString, QString> out;
    for (int i = 0; i < titles.size(); ++i)
        out[titles[i]] = cells.value(i);
    return out;
}

class ClipboardTest : public WindowTest
{
protected:
    // Clearing the clipboard first means text left by an earlier test cannot satisfy this test's
    // expectations.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }

    // colAbs is an absolute column. AbsToVisible turns it into the visible index that CellRect
    // takes, so the click lands on that column's cell wherever it is shown.
    QPoint cellCentre(int colAbs, int row) const
    {
        const TSortGrid &g = m_window->grid();
        return g.CellRect(g.AbsToVisible(colAbs), row).center();
    }
};

} // namespace

TEST_F(ClipboardTest, ctrlCWithOneCellSelectedCopiesTheCurrentRowWithTheTitles)
{
    TFormWyborBudowy &w = open(kPositions);
    activate();
    TSortGrid &g = w.grid();
    g.setFocus();
    // Row 3 is the third position, "Żółć farba", because row 0 holds the titles.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(ColNazwa, 3));

    QTest::keyClick(&g, Qt::Key_C, Qt::ControlModifier);

    const QString text = clipboardText();
    // Two line ends mean exactly the title line and one row, each ending in a newline, which is
    // what byTitle reads.
    ASSERT_EQ(text.count(QLatin1Char('\n')), 2) << qPrintable(text);
    EXPECT_TRUE(text.startsWith(QStringLiteral("ID\tBudowa\tPrzezn.\tIndeks\tDok.\t")));
    const QMap<QString, QString> row = byTitle(text);
    EXPECT_EQ(row.value(QStringLiteral("ID")), QStringLiteral("3."));
    EXPECT_EQ(row.value(QStringLiteral("Nazwa")), QStringLiteral("Żółć farba"));
    EXPECT_EQ(row.value(QStringLiteral("Dok.")), QStringLiteral("ZW"));
    EXPECT_EQ(row.value(QStringLiteral("Data dok.")), QString());
    EXPECT_EQ(row.value(QStringLiteral("Ilość")), QStringLiteral("-1,000"));
    EXPECT_EQ(row.value(QStringLiteral("Cena")), QStringLiteral("10,00"));
    EXPECT_EQ(row.value(QStringLiteral("Wartość")), QString());
    // The title would run as a formula in a spreadsheet that takes the text.
    EXPECT_EQ(row.value(QStringLiteral("'-Wartość")), QStringLiteral("10,00"));
    EXPECT_TRUE(clipboardHtml().contains(QStringLiteral("sdval=\"-1\"")));
}

TEST_F(ClipboardTest, aRangeSelectedWithShiftClickIsCopiedByTheMenuItemWithNumbersUngrouped)
{
    TFormWyborBudowy &w = open(kPositions);
    TSortGrid &g = w.grid();
    // Rows 2 to 5: three positions and the totals row, Cena to Wartość.
    g.SetLeftCol(g.AbsToVisible(ColNazwa));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(ColCena, 2));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(ColWartosc, 5));
    // Row 5 is the totals row, so the range takes in all the positions from row 2 down, and the
    // totals.
    ASSERT_EQ(g.Selection().Bottom, 5);

    ASSERT_TRUE(w.GridPopupMenu->actions().contains(w.Kopiuj1));
    EXPECT_EQ(w.Kopiuj1->text(), QStringLiteral("Kopiuj"));
    w.Kopiuj1->trigger();

    // The last line is the totals row. Its 2154,50 is 120,00 + 800,00 + 1234,50, the three
    // positions with a Wartość, since row 3 shows none.
    EXPECT_EQ(clipboardText(),
        QStringLiteral("Cena\tWartość\n"
                       "400,00\t800,00\n"
                       "10,00\t\n"
                       "1234,50\t1234,50\n"
                       "\t2154,50\n"));
    EXPECT_EQ(g.CellsAbs(ColWartosc, 4), QStringLiteral("1 234,50")) << "the grid itself groups the digits";
    const QString html = clipboardHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Cena</th><th>Wartość</th>")));
    // The HTML keeps the number in sdval and x:num with a dot decimal, apart from the text shown
    // in the cell.
    EXPECT_TRUE(html.contains(
        QStringLiteral("sdval=\"1234.5\" sdnum=\"1033;1045;# ##0,00\" x:num=\"1234.5\">1234,50</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("sdval=\"2154.5\"")));
}

TEST_F(ClipboardTest, datesAndTextsKeepTheirKindInTheHtml)
{
    TFormWyborBudowy &w = open(kPositions);
    TSortGrid &g = w.grid();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(ColDataDokumentu, 1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(ColNazwa, 1));

    w.copySelection();

    EXPECT_EQ(clipboardText(), QStringLiteral("Data dok.\tNazwa\n1.3.2003\tCegła pełna\n"));
    const QString html = clipboardHtml();
    // 1.3.2003 is day 37681 counted from 30.12.1899, as spreadsheets count.
    EXPECT_TRUE(html.contains(QStringLiteral("sdval=\"37681\" sdnum=\"1033;1045;D.MM.YYYY\">1.3.2003</td>")))
        << qPrintable(html);
    // A text cell such as the name carries the @ format, so a spreadsheet keeps it as text.
    EXPECT_TRUE(html.contains(QStringLiteral("sdnum=\"1033;1033;@\"")));
}
