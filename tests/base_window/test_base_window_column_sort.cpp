// A click on a column's title sorts the positions by that column, with real mouse clicks:
// ascending, descending, then the drop-down's order again; the title carries the mark;
// the drop-down's choice ends the column sort; a click on the title's filter button
// opens the value list and sorts nothing.

#include "base_window/column_value_list.h"
#include "grid/sort_grid.h"
#include "tests/base_window/window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

void PrintTo(const ColumnSortState &state, std::ostream *out)
{
    *out << (state.active() ? ColumnSort::toText(state).toStdString() : std::string("none"));
}

namespace {

class ColumnSortWindowTest : public WindowTest
{
protected:
    // A click on the title of a column, left of its button.
    void clickTitle(int colAbs)
    {
        TSortGrid &g = m_window->grid();
        if (g.CellRect(g.AbsToVisible(colAbs), 0).width() < g.ColWidthsAbs(colAbs))
            g.SetLeftCol(g.AbsToVisible(colAbs));
        const QRect title = g.CellRect(g.AbsToVisible(colAbs), 0);
        ASSERT_FALSE(title.isEmpty());
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(title.left() + 4, title.center().y()));
    }
    QString totalsIndeks() const
    {
        TSortGrid &g = m_window->grid();
        return g.CellsAbs(ColIndeks, g.RowCount() - 1);
    }
};

} // namespace

TEST_F(ColumnSortWindowTest, titleClicksSortAscendingThenDescendingThenGiveTheRowsBack)
{
    TFormWyborBudowy &w = open(kFivePositions);
    activate();
    TSortGrid &g = w.grid();
    const struct
    {
        int column;
        ColumnSortState after;
        QStringList ids;
    } clicks[] = {
        // "Cegła pełna" before "Cement"; rows of one name in Lp order, in both directions.
        { ColNazwa, { ColNazwa, false }, lps({ 1, 3, 2, 4, 5 }) },
        { ColNazwa, { ColNazwa, true }, lps({ 2, 4, 5, 1, 3 }) },
        { ColNazwa, {}, lps({ 1, 2, 3, 4, 5 }) },
        // The return (3) has an empty "Wartość": last both ways.
        { ColWartosc, { ColWartosc, false }, lps({ 1, 5, 4, 2, 3 }) },
        { ColWartosc, { ColWartosc, true }, lps({ 2, 4, 5, 1, 3 }) },
        // Another column starts ascending; dates by value, not as text.
        { ColDataDokumentu, { ColDataDokumentu, false }, lps({ 1, 2, 4, 5, 3 }) },
        { ColId, { ColId, false }, lps({ 1, 2, 3, 4, 5 }) },
        { ColId, { ColId, true }, lps({ 5, 4, 3, 2, 1 }) },
    };
    for (const auto &click : clicks) {
        SCOPED_TRACE(columnDef(click.column).title.toStdString());
        clickTitle(click.column);
        EXPECT_EQ(w.columnSort(), click.after);
        EXPECT_EQ(ids(), click.ids);
        EXPECT_EQ(g.SortMarkColumn(), click.after.column);
        EXPECT_EQ(g.SortMarkDescending(), click.after.descending);
        EXPECT_EQ(totalsIndeks(), QStringLiteral("SUMA:")) << "the totals row stays last";
        EXPECT_EQ(g.CellsAbs(ColNazwa, 0), QStringLiteral("Nazwa")) << "the title row stays first";
    }
    EXPECT_EQ(w.btnSortowanie->text(), QStringLiteral("wg Lp")) << "the drop-down keeps its order";
    EXPECT_EQ(w.lblRazem->text(), QStringLiteral("1 908,00"));
}

TEST_F(ColumnSortWindowTest, theDropDownsChoiceEndsTheColumnSort)
{
    TFormWyborBudowy &w = open(kFivePositions);
    activate();
    clickTitle(ColNazwa);
    clickTitle(ColNazwa);
    ASSERT_EQ(w.columnSort(), (ColumnSortState { ColNazwa, true }));
    QAction *byName = nullptr;
    for (QAction *a : w.PopupSortowanie->actions()) {
        if (a->text() == QStringLiteral("wg Nazwy"))
            byName = a;
    }
    ASSERT_NE(byName, nullptr);
    byName->trigger();
    EXPECT_FALSE(w.columnSort().active());
    EXPECT_EQ(w.grid().SortMarkColumn(), -1);
    EXPECT_EQ(w.btnSortowanie->text(), QStringLiteral("wg Nazwy"));
    // Site, then name: Droga's two, then Most's.
    EXPECT_EQ(ids(), lps({ 2, 4, 1, 3, 5 }));
    EXPECT_EQ(w.currentLayout().columnSort, ColumnSortState());

    // A site change keeps a column sort.
    clickTitle(ColWartosc);
    w.ListaKodow->setCurrentRow(2); // "Most"
    EXPECT_EQ(w.columnSort(), (ColumnSortState { ColWartosc, false }));
    EXPECT_EQ(ids(), lps({ 1, 5, 3 }));
    EXPECT_EQ(w.currentLayout().columnSort, (ColumnSortState { ColWartosc, false }));
}

TEST_F(ColumnSortWindowTest, aClickOnTheTitlesButtonOpensTheValueListAndSortsNothing)
{
    TFormWyborBudowy &w = open(kFivePositions);
    activate();
    TSortGrid &g = w.grid();
    const QRect button = g.TitleButtonRect(g.AbsToVisible(ColDokument), 0);
    ASSERT_FALSE(button.isEmpty());
    const QRect title = g.CellRect(g.AbsToVisible(ColDokument), 0);
    EXPECT_TRUE(title.contains(button));
    EXPECT_GE(title.right() - button.right(), 3) << "clear of the border the mouse sizes the column by";

    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, button.center());
    ColumnValueList &list = *w.valueList();
    ASSERT_TRUE(list.isVisible());
    EXPECT_FALSE(w.columnSort().active());
    EXPECT_EQ(list.list->count(), 4) << "(zaznacz wszystkie), PZ, RW, ZW";
    list.btnAnuluj->click();
    // The press and the release must both be on the button: a press on it released
    // elsewhere is nothing.
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, button.center());
    QTest::mouseMove(g.viewport(), QPoint(title.left() + 2, title.center().y()));
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, QPoint(title.left() + 2, title.center().y()));
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(w.columnSort().active());
}
