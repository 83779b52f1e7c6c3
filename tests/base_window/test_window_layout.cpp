// The material base window remembers its user: column widths, hidden columns, sort
// order, filter panel, site list width; "Przywróć układ domyślny" brings the first
// opening back.

#include "base_window/column_dialog.h"
#include "base_window/column_width_scale.h"
#include "base_window/columns.h"
#include "base_window/filter_panel_widget.h"
#include "base_window/material_base_window.h"
#include "base_window/material_summary.h"
#include "base_window/window_layout.h"
#include "grid/sort_grid.h"
#include "tests/base_window/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using namespace WindowLayoutSettings;

// Each store is a fresh INI file in its own temporary directory, so no test sees another's values.
// Each open() returns a new QSettings on that file; a QSettings writes its changes when destroyed,
// so `*store.open()` used in one expression has written its values before the next open() reads
// them.
class LayoutStore
{
public:
    QString path() const { return m_dir.filePath(QStringLiteral("Selvin.conf")); }
    std::unique_ptr<QSettings> open() const
    {
        return std::make_unique<QSettings>(path(), QSettings::IniFormat);
    }

private:
    // The directory and the file in it are removed when the store is destroyed.
    QTemporaryDir m_dir;
};

// Runs `act` on the shown dialog of type T as soon as it is up.
template <typename T> void whenShown(const std::function<void(T &)> &act)
{
    // Parented to qApp so the timer outlives this call. whenShown returns at once, so it must be
    // called before the call that shows the dialog and waits. The timer then fires inside that
    // call's event loop.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Only a visible top-level widget matches, so an instance that is not shown is passed
            // over.
            if (auto *found = qobject_cast<T *>(w); found && found->isVisible()) {
                // The timer is stopped before `act` runs, because `act` may close the dialog and
                // end the waiting call. Its deleteLater is used because the timer is still inside
                // its own timeout slot.
                timer->stop();
                timer->deleteLater();
                act(*found);
                return;
            }
        }
    });
    // Polls every 10 ms until a shown T appears.
    timer->start(10);
}

} // namespace

// One stored key with its value, and the change to the standard layout that reading it should
// make.
struct DamagedCase
{
    const char *name;
    QStringView key;
    // An invalid QVariant means the key is not written at all.
    QVariant value;
    // An empty lambda means the stored value must be ignored and the standard layout read.
    std::function<void(WindowLayout &)> expected; // applied to the standard layout
};

TEST(WindowLayoutStore, missingAndDamagedValuesFallBackItemByItem)
{
    // Every case checks that a value is judged on its own. A bad width, an unknown word or a list
    // of the wrong length falls back to the standard for that item only.
    const DamagedCase cases[] = {
        { "nothing stored", kSortOrder, QVariant(), [](WindowLayout &) {} },
        { "sort order by caption", kSortOrder, QStringLiteral("wg Nazwy"),
            [](WindowLayout &l) { l.sortOrder = SortOrder::WgNazwy; } },
        { "unknown sort order", kSortOrder, QStringLiteral("wg Koloru"), [](WindowLayout &) {} },
        { "widths of the wrong count", kColumnWidths,
            QStringList { QStringLiteral("10"), QStringLiteral("20") }, [](WindowLayout &) {} },
        { "one bad width among good ones", kColumnWidths,
            [] {
                // Widths of 70 for every column, except 99999 at column 3 and -5 at column 4.
                // Column 5 is then overwritten with text.
                QStringList w;
                for (int c = 0; c < MaterialColumnCount; ++c)
                    w << QString::number(c == 3 ? 99999 : c == 4 ? -5 : 70);
                w[5] = QStringLiteral("abc");
                return w;
            }(),
            [](WindowLayout &l) {
                // Expected: the 70s are taken and columns 3, 4 and 5 keep their standard widths.
                for (int c = 0; c < MaterialColumnCount; ++c) {
                    if (c != 3 && c != 4 && c != 5)
                        l.columnWidths[size_t(c)] = 70;
                }
            } },
        { "hidden columns, nonsense ignored", kHiddenColumns,
            QStringList {
                QStringLiteral("15"), QStringLiteral("0"), QStringLiteral("99"), QStringLiteral("x") },
            [](WindowLayout &l) { l.columnVisible[ColCena] = false; } },
        { "every column hidden", kHiddenColumns,
            [] {
                // Lists every column from 1 up, which leaves nothing to show. The whole entry is
                // then dropped, not applied.
                QStringList h;
                for (int c = 1; c < MaterialColumnCount; ++c)
                    h << QString::number(c);
                return h;
            }(),
            [](WindowLayout &) {} },
        { "filter panel shown", kFilterPanel, true, [](WindowLayout &l) { l.filterPanelShown = true; } },
        { "filter panel nonsense", kFilterPanel, QStringLiteral("tak"), [](WindowLayout &) {} },
        { "site list too narrow", kSitePanelWidth, 3,
            [](WindowLayout &l) { l.sitePanelWidth = WindowLayout::kMinimumSitePanelWidth; } },
        { "site list width", kSitePanelWidth, 170, [](WindowLayout &l) { l.sitePanelWidth = 170; } },
        { "column sort", kColumnSort, QStringLiteral("Nazwa,malejąco"),
            [](WindowLayout &l) {
                // The stored text "Nazwa,malejąco" reads as column Nazwa, descending (true).
                l.columnSort = { ColNazwa, true };
            } },
        { "column sort typed without quotes", kColumnSort,
            QStringList { QStringLiteral("Cena"), QStringLiteral("rosnąco") },
            [](WindowLayout &l) {
                // The same setting stored as a two-item list, which is the form an INI holds an
                // unquoted comma text in. "rosnąco" reads as ascending (false).
                l.columnSort = { ColCena, false };
            } },
        { "column sort of no column", kColumnSort, QStringLiteral("Kolor,rosnąco"), [](WindowLayout &) {} },
        { "column sort without a direction", kColumnSort, QStringLiteral("Nazwa"), [](WindowLayout &) {} },
        { "summary shown", kSummary, true, [](WindowLayout &l) { l.summaryShown = true; } },
        { "summary columns hidden", kSummaryHiddenColumns,
            QStringList { QStringLiteral("0"), QStringLiteral("8") },
            [](WindowLayout &l) {
                l.summaryColumnVisible[SumIndeks] = false;
                l.summaryColumnVisible[SumIloscZW] = false;
            } },
    };
    // A fresh store for each case, so a value written for one case cannot leak into the next.
    for (const DamagedCase &c : cases) {
        LayoutStore store;
        {
            auto settings = store.open();
            if (c.value.isValid())
                settings->setValue(kGroup.toString() + QLatin1Char('/') + c.key.toString(), c.value);
        }
        WindowLayout expected = WindowLayout::standard();
        c.expected(expected);
        // The case name is streamed so a failure says which stored value was read wrongly.
        EXPECT_TRUE(ReadWindowLayout(*store.open()) == expected) << c.name;
    }
}

// Every part of the layout is changed from the standard, so the round trip checks each item.
TEST(WindowLayoutStore, aWrittenLayoutReadsBackTheSame)
{
    LayoutStore store;
    WindowLayout layout = WindowLayout::standard();
    layout.columnWidths[ColNazwa] = 321;
    layout.columnVisible[ColPrzeznaczenie] = false;
    layout.columnVisible[ColCena] = false;
    layout.sortOrder = SortOrder::WgDatyFaktury;
    layout.columnSort = { ColDostawca, true };
    layout.filterPanelShown = true;
    layout.sitePanelWidth = 140;
    layout.summaryShown = true;
    layout.summaryColumnWidths[SumWartosc] = 123;
    layout.summaryColumnVisible[SumPozycji] = false;
    WriteWindowLayout(*store.open(), layout);

    // The layout read back equals the one written.
    EXPECT_TRUE(ReadWindowLayout(*store.open()) == layout);
    // The sort order is stored as its caption. The column sort is stored as the column title and a
    // direction word, here "Dostaw./Odbior." descending.
    EXPECT_EQ(store.open()->value(QStringLiteral("OknoBazyMaterialow/Sortowanie")).toString(),
        QStringLiteral("wg Daty faktury"));
    EXPECT_EQ(store.open()->value(QStringLiteral("OknoBazyMaterialow/SortowanieKolumny")).toString(),
        QStringLiteral("Dostaw./Odbior.,malejąco"));
}

class WindowLayoutTest : public WindowTest
{
protected:
    // Replaces the window with one that reads the same export file written by open(), so open()
    // must run first. The layout is set before open() so the window opens with it.
    TFormWyborBudowy &reopen(const WindowLayout &layout)
    {
        // The old window is destroyed before m_elements is cleared and refilled by the new one.
        m_window.reset();
        m_elements.Clear();
        const QString path = m_dir.filePath(QStringLiteral("baza_materialow.pz"));
        m_window = std::make_unique<TFormWyborBudowy>(m_elements, QStringList { path });
        m_window->model().setDecimalPoint(QLatin1Char(','));
        m_window->setRememberedLayout(layout);
        m_window->open(QRect(0, 0, 900, 600));
        m_window->show();
        return *m_window;
    }

    // Drags the right border of a shown column in the title row by dx pixels.
    void dragColumnBorder(int colAbs, int dx)
    {
        // CellRect takes a visible column index, hence the conversion from the absolute one. Row 0
        // is the title row.
        TSortGrid &g = m_window->grid();
        const QRect title = g.CellRect(g.AbsToVisible(colAbs), 0);
        // One pixel right of the title cell, on the border the grid drags.
        const QPoint border(title.right() + 1, title.center().y());
        QTest::mousePress(g.viewport(), Qt::LeftButton, {}, border);
        QTest::mouseMove(g.viewport(), border + QPoint(dx, 0));
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, border + QPoint(dx, 0));
    }
};

TEST_F(WindowLayoutTest, aReopenedWindowHasTheLayoutItsUserLeftAndTheMenuBringsTheFirstOneBack)
{
    // Given: the user widens "Nazwa", hides "Cena" in the column dialog, sorts by name,
    // shows the filter panel and widens the site list.
    TFormWyborBudowy &first = open(kTwoSites);
    TSortGrid &g1 = first.grid();
    // Widths are kept as design widths; the grid shows them scaled for its font.
    const ColumnWidthScale scale = first.widthScale();
    // A width shown after one trip through design units, which can differ by rounding from the
    // width that was shown before.
    const auto keptAndShown = [&scale](int shown) { return scale.shown(scale.design(shown)); };
    // Nazwa's standard design width is 150. After the drag it is shown 40 px wider.
    dragColumnBorder(ColNazwa, 40);
    ASSERT_EQ(g1.ColWidthsAbs(ColNazwa), scale.shown(150) + 40);
    // Registered before Widocznekolumny1Click, which shows the column dialog and waits until OK
    // closes it.
    whenShown<TFormWidocznoscKolumn>([](TFormWidocznoscKolumn &dialog) {
        const QList<QListWidgetItem *> cena
            = dialog.list()->findItems(QStringLiteral("Cena"), Qt::MatchExactly);
        ASSERT_EQ(cena.size(), 1);
        cena[0]->setCheckState(Qt::Unchecked);
        dialog.okButton()->click();
    });
    first.Widocznekolumny1Click();
    ASSERT_FALSE(g1.ColVisible(ColCena));
    first.PopupSortowanie->findChild<QAction *>(QStringLiteral("menuwgNazwy"))->trigger();
    QTest::mouseClick(first.btnFiltr, Qt::LeftButton);
    // Handle 1 sits between the site list and the grid. Dragging it from x 1 to 61 widens the
    // list.
    QSplitterHandle *handle = first.dfsSplitter1->handle(1);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(1, 50));
    QTest::mouseMove(handle, QPoint(61, 50));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(61, 50));
    const int siteWidth = first.dfsSplitter1->sizes().value(0);
    ASSERT_GT(siteWidth, WindowLayout::kStandardSitePanelWidth);

    first.showSummary(true);
    first.summaryGrid().SetColWidthsAbs(SumNazwa, 260);
    first.summaryGrid().SetColVisible(SumIloscPZ, false);

    LayoutStore store;
    // Written from what the window reports now, not from the steps above.
    WriteWindowLayout(*store.open(), first.currentLayout());

    // When: the window opens again with what was stored.
    TFormWyborBudowy &w = reopen(ReadWindowLayout(*store.open()));
    TSortGrid &g = w.grid();

    // Then: everything is as the user left it.
    EXPECT_EQ(g.ColWidthsAbs(ColNazwa), keptAndShown(scale.shown(150) + 40));
    EXPECT_FALSE(g.ColVisible(ColCena));
    EXPECT_TRUE(g.ColVisible(ColIlosc));
    EXPECT_EQ(w.btnSortowanie->text(), QStringLiteral("wg Nazwy"));
    // "wg Nazwy" orders by site first, then by name. Droga: Cement (2), Piasek (4). Most: Cegła
    // (1), Żółć (3).
    EXPECT_EQ(ids(), lps({ 2, 4, 1, 3 })) << "Droga: Cement, Piasek; Most: Cegła, Żółć";
    EXPECT_TRUE(w.btnFiltr->isChecked());
    EXPECT_TRUE(w.PanelFiltr->isVisible());
    EXPECT_EQ(w.dfsSplitter1->sizes().value(0), siteWidth);
    EXPECT_TRUE(w.model().summaryShown());
    EXPECT_TRUE(w.btnZestawienie->isChecked());
    EXPECT_EQ(w.summaryGrid().ColWidthsAbs(SumNazwa), keptAndShown(260));
    EXPECT_FALSE(w.summaryGrid().ColVisible(SumIloscPZ));

    // When: "Przywróć układ domyślny" from the grid's menu.
    ASSERT_TRUE(w.GridPopupMenu->actions().contains(w.PrzywrocUklad1));
    EXPECT_EQ(w.PrzywrocUklad1->text(), QStringLiteral("Przywróć układ domyślny"));
    w.PrzywrocUklad1->trigger();

    // Then: the layout of the first opening.
    EXPECT_EQ(g.ColWidthsAbs(ColNazwa), scale.shown(150));
    EXPECT_TRUE(g.ColVisible(ColCena));
    EXPECT_EQ(w.btnSortowanie->text(), QStringLiteral("wg Lp"));
    EXPECT_EQ(ids(), lps({ 1, 2, 3, 4 }));
    EXPECT_FALSE(w.PanelFiltr->isVisible());
    EXPECT_EQ(w.dfsSplitter1->sizes().value(0), WindowLayout::kStandardSitePanelWidth);
    EXPECT_FALSE(w.model().summaryShown());
    EXPECT_EQ(w.summaryGrid().ColWidthsAbs(SumNazwa), scale.shown(200));
    EXPECT_TRUE(w.summaryGrid().ColVisible(SumIloscPZ));
    // The restored window reports exactly the standard layout, so the next writing stores it.
    EXPECT_TRUE(w.currentLayout() == WindowLayout::standard());
}

TEST_F(WindowLayoutTest, aCollapsedSiteListIsNotRememberedAsItsWidth)
{
    // One site: the list folds away; the width it opens to stays the user's.
    WindowLayout layout = WindowLayout::standard();
    layout.sitePanelWidth = 150;
    // Two positions, both on "Most", so there is one site. Calling open() first also writes the
    // file reopen() reads.
    open({ kTwoSites[0], kTwoSites[2] });
    TFormWyborBudowy &w = reopen(layout);
    EXPECT_EQ(w.dfsSplitter1->sizes().value(0), 0);
    // The folded list shows 0 width, yet the layout keeps 150 to open to later.
    EXPECT_EQ(w.currentLayout().sitePanelWidth, 150);
}

// The real opening keeps the layout in the store it is given and reads it back.
TEST(ShowMaterialBaseLayout, theLayoutIsStoredOnClosingAndUsedAtTheNextOpening)
{
    QTemporaryDir dir;
    const QString path = writeExport(dir, QStringLiteral("a.pz"), kTwoSites);
    LayoutStore store;
    // The opening reads the layout through this opener and writes it back on closing.
    const LayoutStoreOpener opener = [&store] { return store.open(); };
    TElementy elements;

    // Registered first, since ShowMaterialBase shows the window and returns only after BitBtn2
    // closes it.
    whenShown<TFormWyborBudowy>([](TFormWyborBudowy &w) {
        w.PopupSortowanie->findChild<QAction *>(QStringLiteral("menuWgCeny"))->trigger();
        w.grid().SetColWidthsAbs(ColIndeks, 99);
        w.BitBtn2->click();
    });
    ShowMaterialBase(elements, { path }, 0, 0, 800, nullptr, opener);
    EXPECT_EQ(store.open()->value(QStringLiteral("OknoBazyMaterialow/Sortowanie")).toString(),
        QStringLiteral("wg Ceny"));

    // Filled inside the callback, because the window is gone by the time ShowMaterialBase returns.
    QString sortShown;
    int indexWidth = 0;
    int expectedWidth = 0;
    whenShown<TFormWyborBudowy>([&](TFormWyborBudowy &w) {
        sortShown = w.btnSortowanie->text();
        indexWidth = w.grid().ColWidthsAbs(ColIndeks);
        // Kept as a design width: within a pixel of what the user left.
        expectedWidth = w.widthScale().shown(w.widthScale().design(99));
        w.BitBtn2->click();
    });
    TElementy again;
    ShowMaterialBase(again, { path }, 0, 0, 800, nullptr, opener);
    EXPECT_EQ(sortShown, QStringLiteral("wg Ceny"));
    EXPECT_EQ(indexWidth, expectedWidth);
    // 99 px goes to design units and back, so it may move by one pixel.
    EXPECT_LE(std::abs(indexWidth - 99), 1);
}

// Columns the user hid stay hidden at the next opening and after every site change, the
// document columns among them; only "Budowa" follows the site list on top of that, and
// what it does is not stored as the user's.
TEST_F(WindowLayoutTest, hiddenColumnsStayHiddenAcrossReopeningUntilASiteChangeShowsThem)
{
    // Site list rows: 0 is all sites, then Droga and Most.
    TFormWyborBudowy &first = open(kTwoSites); // <wszystkie>, Droga, Most
    const QStringList hide
        = { QStringLiteral("Przezn."), QStringLiteral("D.Poz"), QStringLiteral("Data d.zewn.") };
    whenShown<TFormWidocznoscKolumn>([&hide](TFormWidocznoscKolumn &dialog) {
        for (const QString &title : hide) {
            const QList<QListWidgetItem *> items = dialog.list()->findItems(title, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << title.toStdString();
            items[0]->setCheckState(Qt::Unchecked);
        }
        dialog.okButton()->click();
    });
    first.Widocznekolumny1Click();
    const int hidden[] = { ColPrzeznaczenie, ColPozycja, ColDataDokZewn };
    for (const int c : hidden)
        ASSERT_FALSE(first.grid().ColVisible(c)) << c;

    LayoutStore store;
    const QString hiddenKey = kGroup.toString() + QLatin1Char('/') + kHiddenColumns.toString();
    WriteWindowLayout(*store.open(), first.currentLayout());
    // The three hidden columns are stored as their numbers 2, 6 and 8.
    EXPECT_EQ(store.open()->value(hiddenKey).toStringList(),
        QStringList({ QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("8") }));

    // The opening's column reset does not run over what the user left hidden.
    TFormWyborBudowy &w = reopen(ReadWindowLayout(*store.open()));
    TSortGrid &g = w.grid();
    for (const int c : hidden) {
        EXPECT_FALSE(g.ColVisible(c)) << c;
        // Still hidden, but still listed in the column dialog so the user can show it again.
        EXPECT_TRUE(g.ColumnProps(c).InColumnList) << c << " is offered, to be shown again";
    }
    EXPECT_TRUE(g.ColVisible(ColBudowa));
    // The reopened window stores the same hidden list, so the reopening changed nothing.
    WriteWindowLayout(*store.open(), w.currentLayout());
    EXPECT_EQ(store.open()->value(hiddenKey).toStringList(),
        QStringList({ QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("8") }));

    // A site change shows the position columns again and keeps "Przezn." as it was left.
    for (const int site : { 1, 2, 0 }) {
        SCOPED_TRACE(site);
        w.ListaKodow->setCurrentRow(site);
        w.ListaKodowClick();
        EXPECT_FALSE(g.ColVisible(ColPrzeznaczenie));
        EXPECT_TRUE(g.ColumnProps(ColPrzeznaczenie).InColumnList);
        EXPECT_TRUE(g.ColVisible(ColPozycja));
        EXPECT_TRUE(g.ColVisible(ColDataDokZewn));
        EXPECT_EQ(g.ColVisible(ColBudowa), site == 0);
    }
    w.ListaKodow->setCurrentRow(1);
    w.ListaKodowClick();
    WriteWindowLayout(*store.open(), w.currentLayout());
    // On one site Budowa is hidden and 6 and 8 are shown, yet only 2 is stored. Budowa's hiding is
    // not taken as the user's.
    EXPECT_EQ(store.open()->value(hiddenKey).toStringList(), QStringList({ QStringLiteral("2") }))
        << "Budowa hidden with one site is not the user's choice";
}

// The summary by dimensions: its levels and order are kept as readable words; a damaged
// entry falls back to the standard, and a reopened window shows it as it was left.
TEST_F(WindowLayoutTest, theSummaryByDimensionsIsRememberedWithItsLevelsAndOrder)
{
    LayoutStore store;
    WindowLayout layout = WindowLayout::standard();
    EXPECT_FALSE(layout.groupsShown);
    layout.groupsShown = true;
    layout.grouping = { SummaryDimension::Site, SummaryDimension::Material };
    layout.groupOrder = SummaryRowOrder::ByValue;
    layout.groupDescending = true;
    WriteWindowLayout(*store.open(), layout);
    EXPECT_TRUE(ReadWindowLayout(*store.open()) == layout);
    // Levels are stored as words in order. ByValue with descending is stored as "value-desc".
    EXPECT_EQ(store.open()->value(QStringLiteral("OknoBazyMaterialow/ZestawienieWgCech")).toString(),
        QStringLiteral("site,material"));
    EXPECT_EQ(store.open()->value(QStringLiteral("OknoBazyMaterialow/PorzadekZestawieniaWg")).toString(),
        QStringLiteral("value-desc"));

    // A level named twice and an unknown order word, each to be rejected.
    const struct
    {
        const char *key;
        const char *value;
    } damaged[] = {
        { "OknoBazyMaterialow/ZestawienieWgCech", "site,site" },
        { "OknoBazyMaterialow/PorzadekZestawieniaWg", "wg wartości" },
    };
    for (const auto &d : damaged) {
        // A correct layout is written first, so the overwritten key is the only damaged one.
        WriteWindowLayout(*store.open(), layout);
        store.open()->setValue(QLatin1String(d.key), QString::fromUtf8(d.value));
        const WindowLayout read = ReadWindowLayout(*store.open());
        // The summary stays shown: only the damaged item falls back.
        EXPECT_TRUE(read.groupsShown) << d.key;
        if (QLatin1String(d.key).endsWith(QLatin1String("Cech"))) {
            EXPECT_EQ(read.grouping, WindowLayout::standard().grouping);
        } else {
            EXPECT_EQ(read.groupOrder, SummaryRowOrder::ByKey);
            EXPECT_FALSE(read.groupDescending);
        }
    }

    // Writes the export file that reopen() reads.
    open(kTwoSites);
    TFormWyborBudowy &w = reopen(layout);
    EXPECT_TRUE(w.groupSummaryShown());
    EXPECT_EQ(w.groupSummary().grouping(), layout.grouping);
    EXPECT_EQ(w.groupSummary().order(), SummaryRowOrder::ByValue);
    EXPECT_TRUE(w.currentLayout() == layout);
    w.PrzywrocUklad1->trigger();
    EXPECT_FALSE(w.groupSummaryShown());
    EXPECT_EQ(w.groupSummary().grouping(), WindowLayout::standard().grouping);
}

TEST_F(WindowLayoutTest, aColumnSortIsRememberedWithItsMarkAndTheStandardLayoutEndsIt)
{
    open(kFivePositions);
    WindowLayout layout = m_window->currentLayout();
    EXPECT_FALSE(layout.columnSort.active());
    layout.columnSort = { ColNazwa, true };
    TFormWyborBudowy &w = reopen(layout);
    // Nazwa descending puts Cement (2, 4, 5) before Cegła pełna (1, 3). Equal names stay in number
    // order.
    EXPECT_EQ(ids(), lps({ 2, 4, 5, 1, 3 }));
    EXPECT_EQ(w.grid().SortMarkColumn(), int(ColNazwa));
    EXPECT_TRUE(w.grid().SortMarkDescending());
    EXPECT_TRUE(w.currentLayout().columnSort == layout.columnSort);

    w.PrzywrocUklad1->trigger();
    EXPECT_FALSE(w.columnSort().active());
    // -1 means no column carries the sort mark. The rows return to number order.
    EXPECT_EQ(w.grid().SortMarkColumn(), -1);
    EXPECT_EQ(ids(), lps({ 1, 2, 3, 4, 5 }));
}
