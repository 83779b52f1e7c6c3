// Opening the base window on files whose load takes a while: the progress shown in the
// window meanwhile, the rows when the load ends, a load cancelled by closing the window
// and a load that fails after the window was shown. The loads are held at a chosen part
// of the file, so nothing depends on how fast the machine is.
#include "base_window/form_wybor_budowy.h"
#include "base_window/material_base_window.h"
#include "data/elementy.h"
#include "data/errors.h"
#include "grid/cell_fit.h"
#include "grid/sort_grid.h"
#include "tests/base_window/window_fixture.h"
#include "tests/common/load_gate.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// The four positions of kTwoSites over and over: `count` positions on two sites.
QList<Line> manyLines(int count)
{
    QList<Line> out;
    for (int i = 0; i < count; ++i)
        out << kTwoSites.at(i % kTwoSites.size());
    return out;
}

// Read in parts of 2 kB on two threads, held from the gate's part on; the window shows
// its progress at once.
MaterialBaseLoading heldAt(LoadGate &gate)
{
    MaterialBaseLoading loading;
    loading.quietMs = 0;
    loading.readOptions = ReadOptions { 2, 2048 };
    loading.afterPart = [&gate](const ReadProgress &progress) { gate.partRead(progress); };
    return loading;
}

TFormWyborBudowy *shownBaseWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TFormWyborBudowy *>(w); form && form->isVisible())
            return form;
    }
    return nullptr;
}

// The controls that act on the elements, which a load leaves nothing to act on yet.
QList<QWidget *> elementControls(TFormWyborBudowy &w)
{
    return { w.ListaKodow, w.btnFiltr, w.btnZestawienie, w.btnDrukuj, w.ToolbarButton971, w.btnWykres,
        w.btnSortowanie };
}

constexpr int kPositions = 3000;
constexpr int kHoldFrom = 5;

class BaseWindowLoading : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
    const QString m_file = writeExport(m_dir, QStringLiteral("baza_materialow.pz"), manyLines(kPositions));
};

} // namespace

TEST_F(BaseWindowLoading, aLongLoadShowsItsProgressInTheWindowThenTheRows)
{
    TElementy elements;
    TFormWyborBudowy w(elements, { m_file });
    LoadGate gate(kHoldFrom);
    EXPECT_FALSE(w.beginOpening(QRect(0, 0, 900, 600), heldAt(gate))) << "still loading";
    w.show();
    gate.waitUntilHeld();

    // The window goes on handling its events: the bar follows the load.
    QTRY_VERIFY(w.ProgressWczytywanie->value() > 0);
    EXPECT_LT(w.ProgressWczytywanie->value(), 100);
    EXPECT_TRUE(w.isLoading());
    EXPECT_TRUE(w.PanelWczytywanie->isVisible());
    EXPECT_TRUE(w.lblWczytywanie->text().startsWith(QStringLiteral("Wczytywanie bazy materiałów…")));
    EXPECT_FALSE(w.grid().isVisible());
    for (QWidget *control : elementControls(w))
        EXPECT_FALSE(control->isEnabled()) << qPrintable(control->objectName());
    EXPECT_TRUE(w.BitBtn2->isEnabled()) << "the load can be cancelled";
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Baza materiałów PZ, RW, ZW"));
    EXPECT_EQ(w.lblRazem->text(), QString()) << "no total yet";
    EXPECT_EQ(elements.Count(), 0) << "nothing half loaded";

    gate.open();
    QTRY_VERIFY(!w.isLoading());
    // As an opening without a wait: caption, sites, "<wszystkie>" chosen, all rows.
    EXPECT_FALSE(w.loadError());
    EXPECT_FALSE(w.PanelWczytywanie->isVisible());
    EXPECT_TRUE(w.grid().isVisible());
    for (QWidget *control : elementControls(w))
        EXPECT_TRUE(control->isEnabled()) << qPrintable(control->objectName());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 2.4.2003)"));
    EXPECT_EQ(w.lblRazem->text(), w.model().razemText());
    EXPECT_FALSE(w.lblRazem->text().isEmpty());
    EXPECT_EQ(w.ListaKodow->count(), 3);
    EXPECT_EQ(w.ListaKodow->currentRow(), 0);
    EXPECT_EQ(w.grid().RowCount(), kPositions + 2);
    EXPECT_EQ(w.grid().CellsAbs(0, kPositions), QStringLiteral("%1.").arg(kPositions));
    EXPECT_EQ(elements.Count(), kPositions);
}

TEST_F(BaseWindowLoading, closingTheWindowCancelsTheLoadAndLeavesTheElements)
{
    const QString earlier = writeExport(m_dir, QStringLiteral("wczesniej.pz"), kTwoSites);
    struct Case
    {
        const char *name;
        std::function<void(TFormWyborBudowy &)> close;
    };
    const Case cases[] = {
        { "Zamknij", [](TFormWyborBudowy &w) { QTest::mouseClick(w.BitBtn2, Qt::LeftButton); } },
        { "Escape", [](TFormWyborBudowy &w) { QTest::keyClick(&w, Qt::Key_Escape); } },
        { "the close box", [](TFormWyborBudowy &w) { w.close(); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TElementy elements;
        elements.WczytajPlik(earlier);
        TFormWyborBudowy w(elements, { m_file });
        LoadGate gate(kHoldFrom);
        ASSERT_FALSE(w.beginOpening(QRect(0, 0, 900, 600), heldAt(gate)));
        w.show();
        gate.waitUntilHeld();

        c.close(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.isLoading());
        EXPECT_FALSE(w.loadError());
        // Each of the two threads stopped after the part it was held in.
        EXPECT_LE(gate.parts(), kHoldFrom + 1);
        EXPECT_EQ(elements.Count(), 4) << "the elements the window was given";
    }
}

TEST_F(BaseWindowLoading, zamknijDuringALoadReturnsToTheMainWindow)
{
    QWidget main;
    main.show();
    TElementy elements;
    LoadGate gate(kHoldFrom);
    bool mainHiddenMeanwhile = false;
    bool progressShown = false;
    QTimer::singleShot(0, [&] {
        gate.waitUntilHeld();
        TFormWyborBudowy *w = shownBaseWindow();
        ASSERT_NE(w, nullptr);
        mainHiddenMeanwhile = !main.isVisible();
        progressShown = w->PanelWczytywanie->isVisible();
        w->BitBtn2->click();
    });
    ShowMaterialBaseLoading(elements, { m_file }, 10, 20, 700, &main, heldAt(gate));
    EXPECT_TRUE(mainHiddenMeanwhile);
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(elements.Count(), 0);
}

TEST_F(BaseWindowLoading, aLoadCancelledByClosingKeepsTheLayoutTheUserLeftLastTime)
{
    const QString storePath = m_dir.filePath(QStringLiteral("Selvin.conf"));
    const LayoutStoreOpener opener
        = [&storePath] { return std::make_unique<QSettings>(storePath, QSettings::IniFormat); };
    opener()->setValue(QStringLiteral("OknoBazyMaterialow/Sortowanie"), QStringLiteral("wg Ceny"));
    TElementy elements;
    LoadGate gate(kHoldFrom);
    QTimer::singleShot(0, [&] {
        gate.waitUntilHeld();
        if (TFormWyborBudowy *w = shownBaseWindow())
            w->BitBtn2->click();
    });
    ShowMaterialBaseLoading(elements, { m_file }, 10, 20, 700, nullptr, heldAt(gate), opener);
    EXPECT_EQ(elements.Count(), 0);
    EXPECT_EQ(opener()->value(QStringLiteral("OknoBazyMaterialow/Sortowanie")).toString(),
        QStringLiteral("wg Ceny"));
}

TEST_F(BaseWindowLoading, aFileThatFailsAfterTheWindowWasShownClosesItAndTheErrorReachesTheOpener)
{
    // A price written with a comma far into the file, read after the window is shown.
    QList<Line> lines = manyLines(kPositions);
    lines[2500].price = "12,50";
    const QString damaged = writeExport(m_dir, QStringLiteral("baza_materialow.rw"), lines);
    QWidget main;
    main.show();
    TElementy elements;
    LoadGate gate(kHoldFrom);
    bool shownWithProgress = false;
    QTimer::singleShot(0, [&] {
        gate.waitUntilHeld();
        TFormWyborBudowy *w = shownBaseWindow();
        shownWithProgress = w && w->isLoading() && !main.isVisible();
        gate.open();
    });
    try {
        ShowMaterialBaseLoading(elements, { m_file, damaged }, 10, 20, 700, &main, heldAt(gate));
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &error) {
        // The title line is line 1: position 2501 is on line 2502.
        EXPECT_TRUE(error.message().endsWith(QStringLiteral("wiersz 2502: '12,50' nie jest poprawną liczbą")))
            << qPrintable(error.message());
    }
    EXPECT_TRUE(shownWithProgress);
    EXPECT_EQ(shownBaseWindow(), nullptr);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(elements.Count(), 0);
}

TEST_F(BaseWindowLoading, aFileThatFailsWithinTheQuietTimeNeverShowsTheWindow)
{
    QList<Line> lines = manyLines(50);
    lines[20].quantity = "dwa";
    const QString damaged = writeExport(m_dir, QStringLiteral("baza_materialow.zw"), lines);
    QWidget main;
    main.show();
    // Every show of a base window is seen here.
    int baseWindowsShown = 0;
    struct ShowCounter : QObject
    {
        int &count;
        explicit ShowCounter(int &c)
            : count(c)
        { }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<TFormWyborBudowy *>(watched))
                ++count;
            return false;
        }
    } counter(baseWindowsShown);
    qApp->installEventFilter(&counter);
    MaterialBaseLoading loading;
    loading.quietMs = -1; // however slow the machine, the load ends within the quiet time
    TElementy elements;
    EXPECT_THROW(ShowMaterialBaseLoading(elements, { damaged }, 10, 20, 700, &main, loading), EConvertError);
    qApp->removeEventFilter(&counter);
    EXPECT_EQ(baseWindowsShown, 0);
    EXPECT_TRUE(main.isVisible());
}

// The ranks and texts for later sorts and filters are made on another core only once the
// first rows are painted: before, that core is the rows'.
TEST_F(BaseWindowLoading, whatLaterSortsNeedIsMadeOnlyOnceTheFirstRowsArePainted)
{
    TElementy elements;
    TFormWyborBudowy w(elements, { m_file });
    MaterialBaseLoading loading;
    loading.quietMs = 60'000; // the whole load within the opening
    ASSERT_TRUE(w.beginOpening(QRect(0, 0, 900, 600), loading));
    ASSERT_EQ(elements.Count(), kPositions);
    QApplication::processEvents();
    w.model().finishPreparation();
    EXPECT_FALSE(elements.hasTextIds(TextField::Nazwa)) << "made before any row was painted";

    w.show();
    QTRY_VERIFY(w.grid().isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            w.model().finishPreparation();
            return elements.hasTextIds(TextField::Nazwa);
        }(),
        10000);
    EXPECT_TRUE(elements.hasTextIds(TextField::DostawcaOdbiorca));
    EXPECT_EQ(w.grid().CellsAbs(0, 1), QStringLiteral("1."));
}

// Sums the design widths were never meant for are shown whole after the opening, not as
// "###"; columns wide enough keep their width.
TEST_F(BaseWindowLoading, theTotalsOfABigBaseFitTheirColumnsAfterTheOpening)
{
    const QString big = writeExport(m_dir, QStringLiteral("duza.pz"),
        { { "Most", "PZ", "Stal", "Huta", "2003-03-01", "", "1.00", "99999999999.999", "99999999999.99" },
            { "Most", "PZ", "Stal", "Huta", "2003-03-02", "", "1.00", "99999999999.999", "99999999999.99" },
            { "Most", "ZW", "Stal", "Huta", "2003-03-03", "", "1.00", "0.001", "99999999999.99" },
            { "Most", "ZW", "Stal", "Huta", "2003-03-04", "", "1.00", "0.001", "99999999999.99" } });
    for (const QString &file : { big, m_file }) {
        TElementy elements;
        TFormWyborBudowy w(elements, { file });
        TSortGrid &g = w.grid();
        std::map<int, int> before;
        for (const int column : { ColIlosc, ColWartosc, ColMinusWartosc })
            before[column] = g.ColWidthsAbs(column);
        MaterialBaseLoading loading;
        loading.quietMs = 60'000;
        ASSERT_TRUE(w.beginOpening(QRect(0, 0, 900, 600), loading));
        w.show();
        const int totals = w.model().totalsRow();
        for (const int column : { ColIlosc, ColWartosc, ColMinusWartosc }) {
            const QString text = w.model().cellText(column, totals);
            // The small file's units differ: its quantity has no total.
            ASSERT_EQ(text.isEmpty(), file == m_file && column == ColIlosc) << column;
            QFont font = g.font();
            font.setBold(w.model().isCellBold(column, totals));
            const bool cut
                = FitCellLine(QFontMetrics(font), text, g.ColWidthsAbs(column), taRightJustify).cut;
            EXPECT_FALSE(cut) << qPrintable(file) << ": " << qPrintable(text) << " in "
                              << g.ColWidthsAbs(column);
            if (file == m_file)
                EXPECT_EQ(g.ColWidthsAbs(column), before[column]) << "a column that fits stays as it was";
            else
                EXPECT_GT(g.ColWidthsAbs(column), before[column])
                    << "the sum did not fit the column as it was: " << qPrintable(text);
        }

        // The material summary's totals likewise, when it is shown.
        TSortGrid &s = w.summaryGrid();
        const int summaryWidth = s.ColWidthsAbs(SumIloscPZ);
        w.btnZestawienie->click();
        ASSERT_TRUE(s.isVisible());
        const MaterialSummary &summary = w.model().summary();
        for (const int column : { SumIlosc, SumWartosc, SumPozycji, SumIloscPZ, SumIloscRW, SumIloscZW }) {
            const QString text = summary.cellText(column, summary.totalsRow());
            EXPECT_FALSE(
                FitCellLine(QFontMetrics(s.font()), text, s.ColWidthsAbs(column), taRightJustify).cut)
                << qPrintable(file) << ": " << qPrintable(text);
        }
        if (file == m_file)
            EXPECT_EQ(s.ColWidthsAbs(SumIloscPZ), summaryWidth);
        else
            EXPECT_GT(s.ColWidthsAbs(SumIloscPZ), summaryWidth);

        // And the summary by dimensions, whose totals are bold.
        w.setGrouping({ SummaryDimension::Kind, std::nullopt });
        TSortGrid &groups = w.groupGrid();
        ASSERT_TRUE(groups.isVisible());
        QFont bold = groups.font();
        bold.setBold(true);
        const int totalsRow = groups.RowCount() - 1;
        bool anyText = false;
        for (int column = 0; column < groups.ColCount(); ++column) {
            const QString text = groups.CellsAbs(column, totalsRow);
            anyText = anyText || text.size() > 12;
            EXPECT_FALSE(
                FitCellLine(QFontMetrics(bold), text, groups.ColWidthsAbs(column), taRightJustify).cut)
                << qPrintable(file) << ": " << qPrintable(text);
        }
        EXPECT_EQ(anyText, file != m_file) << "the big file's sums are long";
    }
}
