// "Zestawienie wg" in the window: off until chosen, the levels and the order from its
// menu, bold subtotals, a double click or Enter on a row shows the positions behind it
// and the way back, copy and export of the summary as shown.

#include "base_window/filter_panel_widget.h"
#include "grid/sort_grid.h"
#include "tests/base_window/window_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Reads every row below the title row, including the totals row, as its visible cells joined with
// '|', so one string compares a whole row.
QStringList shownRows(const TSortGrid &g)
{
    QStringList rows;
    for (int row = 1; row < g.RowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < g.ColCount(); ++c)
            cells << g.CellsVis(c, row);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Finds a grouping-menu action by its object name. A missing name is reported as a failure that
// carries the name.
QAction *menuAction(TFormWyborBudowy &w, const char *name)
{
    auto *action = w.PopupZestawienieWg->findChild<QAction *>(QLatin1String(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
}

} // namespace

TEST_F(WindowTest, theSummaryByDimensionsIsOffUntilChosenAndShowsSubtotals)
{
    TFormWyborBudowy &w = open(kFivePositions);
    // The first stacked widget under the window. Its current page tells which of the positions,
    // summary, group and group-positions grids is showing.
    auto *views = w.findChild<QStackedWidget *>();
    EXPECT_EQ(views->currentWidget(), &w.grid()) << "the positions, as always, at opening";
    EXPECT_FALSE(w.btnZestawienieWg->isChecked());

    // A click on the button shows the default grouping: by material.
    QTest::mouseClick(w.btnZestawienieWg, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(w.groupSummaryShown());
    EXPECT_EQ(views->currentWidget(), &w.groupGrid());
    EXPECT_EQ(w.PanelNaklady->text(), QStringLiteral("Zestawienie wg: Materiał"));
    EXPECT_EQ(w.groupGrid().CellsVis(0, 0), QStringLiteral("Indeks"));

    // Site, then material: subtotals in bold under each site.
    menuAction(w, "grupa1_site")->trigger();
    menuAction(w, "grupa2_material")->trigger();
    EXPECT_EQ(w.PanelNaklady->text(), QStringLiteral("Zestawienie wg: Budowa, Materiał"));
    // Droga's subtotal of 1 400,00 is 800,00 + 600,00, and Most's 508,00 is 120,00 − 12,00 +
    // 400,00. Together these make the 1 908,00 of the RAZEM row, which lblRazem also shows.
    EXPECT_EQ(shownRows(w.groupGrid()),
        (QStringList { QStringLiteral("Droga|IX-2|Cement|t|2,000|800,00|1||2,000||-2,000"),
            QStringLiteral("Droga|IX-4|Cement|t|1,500|600,00|1||1,500||-1,500"),
            QStringLiteral("Droga||Razem:||3,500|1 400,00|2||3,500||-3,500"),
            QStringLiteral("Most|IX-1|Cegła pełna|szt|100,000|120,00|1|100,000|||100,000"),
            QStringLiteral("Most|IX-3|Cegła pełna|szt|-10,000|-12,00|1|||-10,000|10,000"),
            QStringLiteral("Most|IX-5|Cement|t|1,000|400,00|1||1,000||-1,000"),
            QStringLiteral("Most||Razem:|||508,00|3||||"), QStringLiteral("RAZEM:|||||1 908,00|5||||") }));
    EXPECT_EQ(w.lblRazem->text(), QStringLiteral("1 908,00"));
    // Row 3 is Droga's "Razem:" row and row 1 a detail row, counting the title row as 0.
    EXPECT_TRUE(w.groupSummary().isBoldRow(3));
    EXPECT_FALSE(w.groupSummary().isBoldRow(1));

    // The order of the groups: by value, descending.
    menuAction(w, "porzadek_1")->trigger();
    menuAction(w, "porzadekMalejaco")->trigger();
    EXPECT_TRUE(w.groupGrid().CellsVis(0, 1) == QStringLiteral("Droga"));
    EXPECT_EQ(w.groupGrid().CellsVis(1, 1), QStringLiteral("IX-2")) << "800 before 600";

    // Filters act on it.
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    QTest::keyClicks(w.PanelFiltr->editFiltrDlaSlowa, QStringLiteral("pe"));
    // The title row, three body rows and the RAZEM row remain after the filter.
    EXPECT_EQ(w.groupGrid().RowCount(), 1 + 3 + 1);
    // The filters are cleared so that the later steps see all five positions again.
    w.PanelFiltr->clearFilters();

    // The material summary and this one exclude each other.
    QTest::mouseClick(w.btnZestawienie, Qt::LeftButton);
    EXPECT_FALSE(w.groupSummaryShown());
    EXPECT_FALSE(w.btnZestawienieWg->isChecked());
    EXPECT_EQ(views->currentWidget(), &w.summaryGrid());
    QTest::mouseClick(w.btnZestawienieWg, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(w.model().summaryShown());
    EXPECT_FALSE(w.btnZestawienie->isChecked());
    // A second click on the button turns the grouping off and brings back the positions grid.
    QTest::mouseClick(w.btnZestawienieWg, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(views->currentWidget(), &w.grid());
    EXPECT_EQ(w.PanelNaklady->text(), QStringLiteral("Materiały: "));
}

TEST_F(WindowTest, aDoubleClickOrEnterOnASummaryRowShowsItsPositionsWithAWayBack)
{
    TFormWyborBudowy &w = open(kFivePositions);
    activate();
    w.setGrouping({ SummaryDimension::Site, SummaryDimension::Material });
    auto *views = w.findChild<QStackedWidget *>();
    TSortGrid &g = w.groupGrid();
    EXPECT_FALSE(w.btnWrocDoZestawienia->isVisible());

    // The "Most" subtotal (row 7): its three positions.
    const QPoint cell = g.CellRect(2, 7).center();
    // The single click puts the focus on the cell before the double click opens it.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(w.showsGroupPositions());
    EXPECT_EQ(views->currentWidget(), &w.groupPositionsGrid());
    EXPECT_EQ(w.PanelNaklady->text(), QStringLiteral("Pozycje: Budowa: Most"));
    EXPECT_TRUE(w.btnWrocDoZestawienia->isVisible());
    TSortGrid &d = w.groupPositionsGrid();
    // Three positions plus the title row and the totals row.
    ASSERT_EQ(d.RowCount(), 3 + 2);
    QStringList ids;
    for (int row = 1; row <= 3; ++row)
        ids << d.CellsAbs(ColId, row);
    EXPECT_EQ(ids, lps({ 1, 3, 5 }));
    EXPECT_EQ(d.CellsAbs(ColWartosc, 4), QStringLiteral("508,00")) << "the group's total";

    // Copying a position copies its cells.
    d.FocusCell(d.AbsToVisible(ColNazwa), 3, true);
    w.copySelection();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->text().contains(QStringLiteral("Cement")));

    // Back, then Enter on a detail row.
    QTest::mouseClick(w.btnWrocDoZestawienia, Qt::LeftButton);
    EXPECT_FALSE(w.showsGroupPositions());
    EXPECT_EQ(views->currentWidget(), &g);
    EXPECT_EQ(w.PanelNaklady->text(), QStringLiteral("Zestawienie wg: Budowa, Materiał"));
    // Row 2 is Droga's IX-4 row, so its positions are just Lp 4: the title row, one position and
    // the totals row.
    g.FocusCell(1, 2, true);
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Return);
    ASSERT_TRUE(w.showsGroupPositions());
    EXPECT_EQ(d.RowCount(), 1 + 2);
    EXPECT_EQ(d.CellsAbs(ColId, 1), QStringLiteral("4."));
    // Backspace goes back as the button does; a change of the filters does too.
    QTest::keyClick(&d, Qt::Key_Backspace);
    EXPECT_FALSE(w.showsGroupPositions());
    g.FocusCell(1, 1, true);
    w.openGroupRow(1);
    ASSERT_TRUE(w.showsGroupPositions());
    // The row for "Most" is looked up among the site items rather than assumed, so a change of
    // site alone is what closes the positions view.
    w.ListaKodow->setCurrentRow(int(w.model().siteItems().indexOf(QStringLiteral("Most"))));
    EXPECT_FALSE(w.showsGroupPositions());
    EXPECT_EQ(views->currentWidget(), &g);
}

TEST_F(WindowTest, theSummaryByDimensionsIsCopiedAndExportedAsShown)
{
    TFormWyborBudowy &w = open(kFivePositions);
    w.setGrouping({ SummaryDimension::Site, SummaryDimension::Kind });
    TSortGrid &g = w.groupGrid();
    // Only one cell is focused, yet the copy is expected to carry the summary's own titles and its
    // Most PZ row.
    g.FocusCell(1, 3, true);
    w.copySelection();
    const QString copied = QGuiApplication::clipboard()->mimeData()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Budowa\tRodzaj dokumentu\tIlość\tWartość\tPozycji\t")))
        << qPrintable(copied);
    EXPECT_TRUE(copied.contains(QStringLiteral("\nMost\tPZ\t100,000\t120,00\t1\t"))) << qPrintable(copied);

    QString opened;
    // Both hooks replace the file dialog and the opening of the file. The export therefore writes
    // to a path under the test's directory, and no window is shown.
    w.openExportedFile = [&opened](const QString &path) { opened = path; };
    const QString slk = m_dir.filePath(QStringLiteral("zestawienie.slk"));
    w.askExportFile = [&](const QString &) { return slk; };
    w.Eksporttabeli1Click();
    EXPECT_EQ(opened, slk);
    QFile sylk(slk);
    ASSERT_TRUE(sylk.open(QIODevice::ReadOnly));
    const QByteArray text = sylk.readAll();
    // In SYLK a K field holds a cell's value, so the subtotal and grand-total labels are exported
    // just as they are shown.
    EXPECT_TRUE(text.contains("K\"Razem:\"")) << text.constData();
    EXPECT_TRUE(text.contains("K\"RAZEM:\""));
}

// "Zestawienie materiałów" chosen while a group's positions are shown: the way back to a
// summary that is no longer shown goes with it.
TEST_F(WindowTest, theMaterialSummaryChosenFromAGroupsPositionsLeavesNoWayBackShown)
{
    TFormWyborBudowy &w = open(kFivePositions);
    activate();
    w.setGrouping({ SummaryDimension::Site, SummaryDimension::Material });
    auto *views = w.findChild<QStackedWidget *>();
    TSortGrid &g = w.groupGrid();
    // Row 1 is Droga's IX-2 detail row. Opening it shows a group's positions together with the way
    // back.
    const QPoint cell = g.CellRect(2, 1).center();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(w.showsGroupPositions());
    ASSERT_TRUE(w.btnWrocDoZestawienia->isVisible());

    // Choosing the material summary here must close the group's positions and hide the way back
    // along with them.
    QTest::mouseClick(w.btnZestawienie, Qt::LeftButton);
    EXPECT_TRUE(w.model().summaryShown());
    EXPECT_FALSE(w.groupSummaryShown());
    EXPECT_FALSE(w.showsGroupPositions());
    EXPECT_EQ(views->currentWidget(), &w.summaryGrid());
    EXPECT_FALSE(w.btnWrocDoZestawienia->isVisible());
    EXPECT_EQ(w.PanelNaklady->text(), QStringLiteral("Zestawienie materiałów: "));
}
