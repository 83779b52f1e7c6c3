// "Zestawienie materiałów" in the window: the toggle, the rows, sorting, filtering,
// copying and exporting the summary, and the export dialog's formats.

#include "base_window/filter_panel_widget.h"
#include "base_window/material_summary.h"
#include "grid/sort_grid.h"
#include "tests/base_window/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Four positions on two sites; lines without a unit show as "szt" in the summary, and the ZW line
// counts negatively, 10 × 1.20 giving -10 and -12,00. The total is 120 + 800 - 12 + 600 = 1
// 508,00.
const QList<Line> kPositions = {
    { "Most", "PZ", "Cegła pełna", "Hurtownia Łódź", "2003-03-01", "2003-02-27", "1.20", "100", "120.00" },
    { "Droga", "RW", "Cement", "Skład", "2003-03-31", "", "400.00", "2", "800.00", "t" },
    { "Most", "ZW", "Cegła pełna", "Hurtownia", "", "", "1.20", "10", "12.00" },
    { "Droga", "RW", "Cement", "Skład", "2003-04-02", "2003-04-01", "400.00", "1.5", "600.00", "t" },
};

// The summary rows as the grid shows them, "Indeks|Nazwa|Jm|Ilość|Wartość|Pozycji".
QStringList shownRows(const TSortGrid &g)
{
    // Row 0 is the title row; cells are read by absolute column, so hiding a column does not shift
    // what is read.
    QStringList rows;
    for (int row = 1; row < g.RowCount(); ++row) {
        QStringList cells;
        for (int c = SumIndeks; c <= SumPozycji; ++c)
            cells << g.CellsAbs(c, row);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString sheetXml(const QString &workbook)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
        { QStringLiteral("-p"), workbook, QStringLiteral("xl/worksheets/sheet1.xml") });
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

TEST_F(WindowTest, theSummaryButtonAndMenuItemShowOneRowPerMaterial)
{
    TFormWyborBudowy &w = open(kPositions);
    // Exactly one stacked widget is expected, switching between the positions grid and the summary
    // grid.
    auto *views = w.findChild<QStackedWidget *>();
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->currentWidget(), &w.grid());
    EXPECT_EQ(w.btnZestawienie->text(), QStringLiteral("Zestawienie materiałów"));
    ASSERT_TRUE(w.GridPopupMenu->actions().contains(w.Zestawienie1));
    EXPECT_EQ(w.Zestawienie1->text(), QStringLiteral("Zestawienie materiałów"));

    QTest::mouseClick(w.btnZestawienie, Qt::LeftButton);

    EXPECT_EQ(views->currentWidget(), &w.summaryGrid());
    EXPECT_TRUE(w.Zestawienie1->isChecked());
    EXPECT_EQ(w.PanelNaklady->text(), QStringLiteral("Zestawienie materiałów: "));
    // The RAZEM row leaves the unit and quantity empty because the units differ (szt and t); the
    // value sums to 1 508,00 and Pozycji counts 4.
    EXPECT_EQ(shownRows(w.summaryGrid()),
        (QStringList { QStringLiteral("IX-1|Cegła pełna|szt|100,000|120,00|1"),
            QStringLiteral("IX-2|Cement|t|2,000|800,00|1"),
            QStringLiteral("IX-3|Cegła pełna|szt|-10,000|-12,00|1"),
            QStringLiteral("IX-4|Cement|t|1,500|600,00|1"), QStringLiteral("|RAZEM:|||1 508,00|4") }));
    EXPECT_EQ(w.lblRazem->text(), QStringLiteral("1 508,00"));

    // The site list, the filters and the sort order act on the summary.
    w.ListaKodow->setCurrentRow(int(w.model().siteItems().indexOf(QStringLiteral("Most"))));
    // Most has two positions, plus the RAZEM row, giving 3.
    EXPECT_EQ(shownRows(w.summaryGrid()).size(), 3);
    w.ListaKodow->setCurrentRow(0);
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    QTest::keyClicks(w.PanelFiltr->editFiltrDlaSlowa, QStringLiteral("cement"));
    // With only "t" rows left, the total row can show the unit and the quantity sum 2 + 1,5 =
    // 3,500.
    EXPECT_EQ(shownRows(w.summaryGrid()),
        (QStringList { QStringLiteral("IX-2|Cement|t|2,000|800,00|1"),
            QStringLiteral("IX-4|Cement|t|1,500|600,00|1"), QStringLiteral("|RAZEM:|t|3,500|1 400,00|2") }));
    w.PanelFiltr->clearFilters();
    // Sorting by name puts both "Cegła pełna" rows first, so Cement appears from row 3.
    w.PopupSortowanie->findChild<QAction *>(QStringLiteral("menuwgNazwy"))->trigger();
    EXPECT_EQ(w.summaryGrid().CellsAbs(SumNazwa, 1), QStringLiteral("Cegła pełna"));
    EXPECT_EQ(w.summaryGrid().CellsAbs(SumNazwa, 3), QStringLiteral("Cement"));

    // The menu item goes back to the positions.
    w.Zestawienie1->trigger();
    EXPECT_EQ(views->currentWidget(), &w.grid());
    EXPECT_FALSE(w.btnZestawienie->isChecked());
    EXPECT_EQ(w.PanelNaklady->text(), QStringLiteral("Materiały: "));
}

TEST_F(WindowTest, theSummaryIsCopiedAndExportedAsShown)
{
    TFormWyborBudowy &w = open(kPositions);
    w.showSummary(true);
    // Hiding the PZ quantity column should drop it from the copy and from every export.
    w.summaryGrid().SetColVisible(SumIloscPZ, false);

    // Row 2 is the Cement RW row: quantity 2 in "Ilość RW" and an empty "Ilość ZW", which is the
    // copied text's last line.
    w.summaryGrid().FocusCell(SumNazwa, 2, true);
    w.copySelection();
    const QString copied = QGuiApplication::clipboard()->mimeData()->text();
    EXPECT_TRUE(copied.startsWith(
        QStringLiteral("Indeks\tNazwa\tJm\tIlość\tWartość\tPozycji\tIlość RW\tIlość ZW\n")));
    EXPECT_TRUE(copied.endsWith(QStringLiteral("IX-2\tCement\tt\t2,000\t800,00\t1\t2,000\t\n")))
        << qPrintable(copied);

    QString opened;
    w.openExportedFile = [&opened](const QString &path) { opened = path; };
    const QString xlsx = m_dir.filePath(QStringLiteral("zestawienie.xlsx"));
    w.askExportFile = [&](const QString &) { return xlsx; };
    w.Eksporttabeli1Click();
    EXPECT_EQ(opened, xlsx);
    const QString sheet = sheetXml(xlsx);
    // The workbook stores plain numbers, 800 and 1508, not the grid's formatted text.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>800</v>"))) << "values as numbers";
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1508</v>"))) << "the total";
    // The eight shown columns fill A to H, so a cell in I1 would mean the hidden column was
    // written.
    EXPECT_FALSE(sheet.contains(QStringLiteral("<c r=\"I1\""))) << "the hidden column stays out";

    const QString csv = m_dir.filePath(QStringLiteral("zestawienie.csv"));
    w.askExportFile = [&](const QString &) { return csv; };
    w.Eksporttabeli1Click();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The CSV starts with a UTF-8 byte order mark, uses semicolons and CRLF line ends, and quotes
    // "1508,00" because it contains the decimal comma.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFIndeks;Nazwa;Jm;"));
    EXPECT_TRUE(bytes.contains("\r\n;RAZEM:;;;\"1508,00\";4;;\r\n")) << bytes.constData();

    const QString slk = m_dir.filePath(QStringLiteral("zestawienie.slk"));
    w.askExportFile = [&](const QString &) { return slk; };
    w.Eksporttabeli1Click();
    QFile sylk(slk);
    ASSERT_TRUE(sylk.open(QIODevice::ReadOnly));
    // The SYLK record puts the text RAZEM: in column 2 of row 6, after the title row and the four
    // summary rows.
    EXPECT_TRUE(sylk.readAll().contains("C;X2;Y6;K\"RAZEM:\""));
}

TEST_F(WindowTest, theExportDialogOffersSylkFirstAndTheSpreadsheetFormats)
{
    // The filter order is fixed: SYLK first, then xlsx, CSV and all files.
    EXPECT_EQ(TFormWyborBudowy::exportNameFilters(),
        (QStringList { QStringLiteral("pliki eksportowe (*.slk)"), QStringLiteral("skoroszyt Excel (*.xlsx)"),
            QStringLiteral("tekst CSV dla Excela (*.csv)"), QStringLiteral("wszystkie pliki (*.*)") }));
    TFormWyborBudowy &w = open(kPositions);
    SaveDialogSeen seen;
    seeSaveDialogSoon(seen);
    w.Eksporttabeli1Click();
    EXPECT_EQ(seen.filters, TFormWyborBudowy::exportNameFilters());
    // SYLK is selected by default, and switching to the next type changes the suggested name's
    // extension to .xlsx.
    EXPECT_EQ(seen.selectedFilter, QStringLiteral("pliki eksportowe (*.slk)"));
    EXPECT_TRUE(seen.nameAfterNextType.endsWith(QStringLiteral(").xlsx")))
        << qPrintable(seen.nameAfterNextType);
}
