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

    // Opened again, the list ticks what the filter keeps, so a look and OK keep it.
    g.FocusCell(g.AbsToVisible(ColDokument), 1, true);
    QTest::keyClick(&g, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(list.checkedTexts(), QStringList { QStringLiteral("RW") });
    QTest::mouseClick(list.btnOK, Qt::LeftButton);
    EXPECT_EQ(ids(), lps({ 2, 4, 5 }));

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

namespace {

// The colour of the middle of a title button's face, as the grid draws it, away from
// its glyph.
QColor buttonFace(TSortGrid &g, int colAbs)
{
    const QRect button = g.TitleButtonRect(g.AbsToVisible(colAbs), 0);
    const QImage image = g.viewport()->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    return image.pixelColor(QPoint(qRound((button.left() + 2) * scale), qRound((button.top() + 2) * scale)));
}

// Positions with more distinct prices and dates than a list of values shows.
QList<Line> manyValues(std::vector<QByteArray> &texts)
{
    QList<Line> lines;
    texts.reserve(320 * 3);
    for (int i = 0; i < 320; ++i) {
        texts.push_back(QDate(2003, 1, 1).addDays(i).toString(u"yyyy-MM-dd").toUtf8());
        const char *date = texts.back().constData();
        texts.push_back(QByteArray::number(i) + ".50");
        const char *price = texts.back().constData();
        lines.append({ "Most", "RW", "Cement", "Skład", date, "", price, "1", price });
    }
    return lines;
}

} // namespace

TEST_F(WindowTest, theTitlesButtonOpensTheListAndShowsAFilteredColumnAndTheFilterCaptionSaysSo)
{
    TFormWyborBudowy &w = open(kFivePositions);
    activate();
    TSortGrid &g = w.grid();
    const QColor plainFace = buttonFace(g, ColDokument);
    EXPECT_EQ(w.btnFiltr->text(), QStringLiteral("Filtr: NIE"));

    QTest::mouseClick(
        g.viewport(), Qt::LeftButton, {}, g.TitleButtonRect(g.AbsToVisible(ColDokument), 0).center());
    ColumnValueList &list = *w.valueList();
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(items(*list.list),
        (QStringList { QStringLiteral("(zaznacz wszystkie)"), QStringLiteral("PZ (1)"),
            QStringLiteral("RW (3)"), QStringLiteral("ZW (1)") }));
    list.list->setFocus();
    list.list->setCurrentRow(1);
    QTest::keyClick(list.list, Qt::Key_Space); // PZ off
    QTest::keyClick(list.search, Qt::Key_Return);
    EXPECT_EQ(ids(), lps({ 2, 3, 4, 5 }));

    // Only a column's filter is on: the filter button says so, and the column's button is
    // drawn "on", unlike the others.
    EXPECT_FALSE(w.model().filterPanel().anyActive());
    EXPECT_EQ(w.btnFiltr->text(), QStringLiteral("Filtr: TAK"));
    QTest::mouseMove(g.viewport(), QPoint(2, g.viewport()->height() - 2));
    EXPECT_NE(buttonFace(g, ColDokument), plainFace);
    EXPECT_EQ(buttonFace(g, ColNazwa), plainFace);

    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    QTest::mouseClick(w.PanelFiltr->btnWyczyscFiltry, Qt::LeftButton);
    EXPECT_EQ(w.btnFiltr->text(), QStringLiteral("Filtr: NIE"));
    EXPECT_EQ(buttonFace(g, ColDokument), plainFace);
}

// A number or date column of more values than a list shows offers "od … do …"; typed
// with real keys, the bounds keep the rows within them, both included.
TEST_F(WindowTest, theRangeOfANumberOrDateColumnOfManyValuesIsTypedIntoOdAndDo)
{
    std::vector<QByteArray> texts;
    const QList<Line> lines = manyValues(texts);
    const struct
    {
        int column;
        const char *from;
        const char *to;
        QStringList ids;
        const char *caption;
    } cases[] = {
        { ColCena, "100", "104,5", lps({ 101, 102, 103, 104, 105 }), "Materiały: 5 z 320 pozycji" },
        { ColDataDokumentu, "1.2.2003", "3.2.2003", lps({ 32, 33, 34 }), "Materiały: 3 z 320 pozycji" },
        { ColWartosc, "", "1,5", lps({ 1, 2 }), "Materiały: 2 z 320 pozycji" },
    };
    TFormWyborBudowy &w = open(lines);
    activate();
    TSortGrid &g = w.grid();
    for (const auto &c : cases) {
        SCOPED_TRACE(columnDef(c.column).title.toStdString());
        if (g.CellRect(g.AbsToVisible(c.column), 0).width() < g.ColWidthsAbs(c.column))
            g.SetLeftCol(g.AbsToVisible(c.column));
        QTest::mouseClick(
            g.viewport(), Qt::LeftButton, {}, g.TitleButtonRect(g.AbsToVisible(c.column), 0).center());
        ColumnValueList &list = *w.valueList();
        ASSERT_TRUE(list.isVisible());
        ASSERT_TRUE(list.isRange());
        EXPECT_TRUE(list.editOd->isVisible());
        EXPECT_FALSE(list.list->isVisible());
        QTest::keyClicks(list.editOd, QString::fromUtf8(c.from));
        QTest::keyClick(list.editOd, Qt::Key_Tab);
        EXPECT_TRUE(list.editDo->hasFocus());
        QTest::keyClicks(list.editDo, QString::fromUtf8(c.to));
        QTest::keyClick(list.editDo, Qt::Key_Return);
        EXPECT_FALSE(list.isVisible());
        EXPECT_EQ(ids(), c.ids);
        EXPECT_EQ(w.PanelNaklady->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w.btnFiltr->text(), QStringLiteral("Filtr: TAK"));
        // Opened again, the list shows the bounds in force, and OK keeps them.
        QTest::mouseClick(
            g.viewport(), Qt::LeftButton, {}, g.TitleButtonRect(g.AbsToVisible(c.column), 0).center());
        ASSERT_TRUE(list.isRange());
        EXPECT_EQ(list.editOd->text(), QString::fromUtf8(c.from));
        EXPECT_EQ(list.editDo->text(), QString::fromUtf8(c.to));
        QTest::keyClick(list.editOd, Qt::Key_Return);
        EXPECT_EQ(ids(), c.ids);
        // Emptied bounds end the column's filter.
        QTest::mouseClick(
            g.viewport(), Qt::LeftButton, {}, g.TitleButtonRect(g.AbsToVisible(c.column), 0).center());
        ASSERT_TRUE(list.isRange());
        list.editOd->clear();
        list.editDo->clear();
        QTest::keyClick(list.editOd, Qt::Key_Return);
        EXPECT_FALSE(w.valueFilters().anyActive());
        EXPECT_EQ(ids().size(), 320);
    }
}
