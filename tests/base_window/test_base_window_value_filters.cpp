// A column's value filter in the window, with real keys and clicks: Alt+Down opens the
// list of the current column's values, Space ticks, OK applies; the search ignores case
// and accents; the caption counts the positions; "Wyczyść filtry" clears it too.

#include "base_window/column_value_list.h"
#include "base_window/filter_panel_widget.h"
#include "grid/sort_grid.h"
#include "tests/base_window/window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QStringList items(const QListWidget &list, bool onlyShown = false)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i) {
        if (!onlyShown || !list.item(i)->isHidden())
            out << list.item(i)->text();
    }
    return out;
}

} // namespace

TEST_F(WindowTest, altDownOpensTheColumnsValuesAndAChoiceFiltersThePositions)
{
    TFormWyborBudowy &w = open(kFivePositions);
    activate();
    TSortGrid &g = w.grid();
    g.FocusCell(g.AbsToVisible(ColDokument), 1, true);
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Down, Qt::AltModifier);
    ColumnValueList &list = *w.valueList();
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(items(*list.list),
        (QStringList { QStringLiteral("(zaznacz wszystkie)"), QStringLiteral("PZ (1)"),
            QStringLiteral("RW (3)"), QStringLiteral("ZW (1)") }));

    // Clear all, tick RW, OK.
    list.list->setFocus();
    list.list->setCurrentRow(0);
    QTest::keyClick(list.list, Qt::Key_Space);
    EXPECT_TRUE(list.checkedTexts().isEmpty());
    list.list->setCurrentRow(2);
    QTest::keyClick(list.list, Qt::Key_Space);
    EXPECT_EQ(list.checkedTexts(), QStringList { QStringLiteral("RW") });
    QTest::mouseClick(list.btnOK, Qt::LeftButton);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(ids(), lps({ 2, 4, 5 }));
    EXPECT_TRUE(w.valueFilters().isActive(ColDokument));
    EXPECT_EQ(w.PanelNaklady->text(), QStringLiteral("Materiały: 3 z 5 pozycji"));
    EXPECT_EQ(w.lblRazem->text(), QStringLiteral("1 800,00"));

    // A second column: its list counts only what the first leaves; the search ignores
    // letter case and accents.
    g.FocusCell(g.AbsToVisible(ColBudowa), 1, true);
    QTest::keyClick(&g, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(items(*list.list),
        (QStringList { QStringLiteral("(zaznacz wszystkie)"), QStringLiteral("Droga (2)"),
            QStringLiteral("Most (1)") }));
    list.btnAnuluj->click();
    g.FocusCell(g.AbsToVisible(ColDostawca), 1, true);
    w.valueFilters();
    QTest::keyClick(&g, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(items(*list.list).size(), 2) << "only Skład among the RW rows";
    list.btnAnuluj->click();

    // "Wyczyść filtry" clears the column filters with the panel's.
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    QTest::mouseClick(w.PanelFiltr->btnWyczyscFiltry, Qt::LeftButton);
    EXPECT_FALSE(w.valueFilters().anyActive());
    EXPECT_EQ(ids().size(), 5);
    EXPECT_EQ(w.PanelNaklady->text(), QStringLiteral("Materiały: "));
}

TEST_F(WindowTest, theValueSearchIgnoresCaseAndPolishAccents)
{
    EXPECT_EQ(ColumnValueList::folded(QStringLiteral("Hurtownia ŁÓDŹ")), QStringLiteral("hurtownia lodz"));
    TFormWyborBudowy &w = open(kFivePositions);
    activate();
    TSortGrid &g = w.grid();
    g.FocusCell(g.AbsToVisible(ColDostawca), 1, true);
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Down, Qt::AltModifier);
    ColumnValueList &list = *w.valueList();
    QTest::keyClicks(list.search, QStringLiteral("lodz"));
    EXPECT_EQ(items(*list.list, true),
        (QStringList { QStringLiteral("(zaznacz wszystkie)"), QStringLiteral("Hurtownia Łódź (1)") }));
    // With values hidden by the search, not all would be kept; "(zaznacz wszystkie)"
    // acts on the values the search shows.
    EXPECT_EQ(list.list->item(0)->checkState(), Qt::Unchecked);
    list.list->setFocus();
    list.list->setCurrentRow(0);
    QTest::keyClick(list.list, Qt::Key_Space);
    EXPECT_EQ(list.checkedTexts(), QStringList { QStringLiteral("Hurtownia Łódź") });
    QTest::keyClick(list.list, Qt::Key_Space);
    EXPECT_TRUE(list.checkedTexts().isEmpty());
    QTest::keyClick(list.list, Qt::Key_Space);
    EXPECT_EQ(list.checkedTexts(), QStringList { QStringLiteral("Hurtownia Łódź") });
    QTest::keyClick(list.search, Qt::Key_Return);
    EXPECT_EQ(ids(), lps({ 1 }));
}
