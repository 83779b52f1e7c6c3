#include "base_window/column_dialog.h"
#include "base_window/form_wybor_budowy.h"
#include "base_window/material_base_table.h"
#include "base_window/material_base_window.h"
#include "common/qt_print.h"
#include "data/codepage.h"
#include "data/elementy.h"
#include "data/errors.h"
#include "grid/sort_grid.h"
#include "output/table_export.h"
#include "tests/widgets/message_box_answerer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct Line
{
    const char *site;
    const char *kind;
    const char *name;
    const char *supplier;
    const char *date;
    const char *extDate;
    const char *price;
    const char *quantity;
    const char *value;
    const char *unit = "szt";
};

// Writes a tab-separated export file of the given positions.
QString writeExport(const QTemporaryDir &dir, const QString &name, const QList<Line> &lines)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("Zestawienie\r\n");
    int lp = 0;
    for (const Line &l : lines) {
        ++lp;
        const QString text
            = QStringLiteral(
                "%1\tcel\t%2\t%3\t1\t%4\t\t\tIX-%3\t%5\t%6\t%7\t%8\t%9\t%10\tFV/%3\t%11\tJan\t%12\r\n")
                  .arg(lp)
                  .arg(QString::fromUtf8(l.kind))
                  .arg(lp)
                  .arg(QString::fromUtf8(l.date), QString::fromUtf8(l.name), QString::fromUtf8(l.unit),
                      QString::fromUtf8(l.price), QString::fromUtf8(l.quantity), QString::fromUtf8(l.value),
                      QString::fromUtf8(l.supplier), QString::fromUtf8(l.extDate), QString::fromUtf8(l.site));
        f.write(cp1250::fromUnicode(text));
    }
    return path;
}

const QList<Line> kTwoSites = {
    { "Most", "PZ", "Cegła pełna", "Hurtownia Łódź", "2003-03-01", "2003-02-27", "1.20", "100", "120.00" },
    { "Droga", "RW", "Cement", "Skład", "2003-03-31", "", "400.00", "2", "800.00", "t" },
    { "Most", "ZW", "Żółć farba", "Hurtownia", "", "", "10.00", "1", "10.00" },
    { "Droga", "PZ", "Piasek", "Skład", "2003-04-02", "2003-04-01", "50.00", "3", "150.00", "t" },
};

// The base window opened as the shell opens it, not shown modally.
class WindowTest : public ::testing::Test
{
protected:
    TFormWyborBudowy &open(const QList<Line> &lines)
    {
        const QString path = writeExport(m_dir, QStringLiteral("baza_materialow.pz"), lines);
        m_window = std::make_unique<TFormWyborBudowy>(m_elements, QStringList { path });
        m_window->model().setDecimalPoint(QLatin1Char(','));
        m_window->open(QRect(0, 0, 900, 600));
        m_window->show();
        return *m_window;
    }

    QStringList ids() const
    {
        QStringList out;
        TSortGrid &g = m_window->grid();
        for (int row = 1; row < g.RowCount() - 1; ++row)
            out << g.CellsAbs(0, row);
        return out;
    }

    QTemporaryDir m_dir;
    TElementy m_elements;
    std::unique_ptr<TFormWyborBudowy> m_window;
};

} // namespace

TEST_F(WindowTest, oneSiteIsSelectedAndTheSitePanelCollapses)
{
    TFormWyborBudowy &w = open({ kTwoSites[0], kTwoSites[2] });
    EXPECT_EQ(w.ListaKodow->count(), 2);
    EXPECT_EQ(w.ListaKodow->currentRow(), 1);
    EXPECT_EQ(w.dfsSplitter1->sizes().value(0), 0);
    EXPECT_FALSE(w.grid().ColVisible(1)) << "Budowa is hidden with one site chosen";
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 1.3.2003)"));

    w.ListaKodow->setCurrentRow(0);
    w.ListaKodowClick();
    EXPECT_EQ(w.ListaKodow->currentRow(), 1) << "the one site stays chosen";
}

TEST_F(WindowTest, twoSitesOpenOnAllAndClickingASiteNarrowsTheRows)
{
    TFormWyborBudowy &w = open(kTwoSites);
    EXPECT_EQ(w.ListaKodow->currentRow(), 0);
    EXPECT_GT(w.dfsSplitter1->sizes().value(0), 0);
    EXPECT_EQ(w.grid().RowCount(), 4 + 2);
    EXPECT_EQ(ids(),
        (QStringList {
            QStringLiteral("1."), QStringLiteral("2."), QStringLiteral("3."), QStringLiteral("4.") }));
    EXPECT_EQ(w.lblRazem->text(), QStringLiteral("1 060,00"));
    EXPECT_EQ(w.PanelNaklady->text(), QStringLiteral("Materiały: "));
    EXPECT_TRUE(w.editFiltrOdDaty->date() == QDate::currentDate()) << "one undated element: the minimum is 0";
    EXPECT_EQ(w.editFiltrDoDaty->date(), QDate(2003, 4, 2));
    EXPECT_FALSE(w.checkFiltrOdDaty->isChecked());

    w.ListaKodow->setCurrentRow(1); // Droga
    w.ListaKodowClick();
    EXPECT_EQ(ids(), (QStringList { QStringLiteral("2."), QStringLiteral("4.") }));
    EXPECT_FALSE(w.grid().ColVisible(1));
    EXPECT_EQ(w.grid().CellsAbs(3, w.grid().RowCount() - 1), QStringLiteral("SUMA:"));
}

TEST_F(WindowTest, typingInTheFilterFieldsTicksAndFilters)
{
    TFormWyborBudowy &w = open(kTwoSites);
    EXPECT_FALSE(w.PanelFiltr->isVisible());
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    EXPECT_TRUE(w.PanelFiltr->isVisible());
    EXPECT_EQ(w.editFiltrDlaDostawcy->count(), 3) << "distinct suppliers, letter case aside";

    QTest::keyClicks(w.editFiltrDlaSlowa, QStringLiteral("zolc"));
    EXPECT_TRUE(w.checkFiltrDlaSlowa->isChecked());
    EXPECT_EQ(ids(), QStringList { QStringLiteral("3.") });
    EXPECT_EQ(w.btnFiltr->text(), QStringLiteral("Filtr: TAK"));
    QTest::mouseClick(w.checkFiltrNieDlaSlowa, Qt::LeftButton);
    EXPECT_EQ(ids(), (QStringList { QStringLiteral("1."), QStringLiteral("2."), QStringLiteral("4.") }));
    w.editFiltrDlaSlowa->clear();
    EXPECT_FALSE(w.checkFiltrDlaSlowa->isChecked());
    EXPECT_EQ(ids().size(), 4);
    EXPECT_EQ(w.btnFiltr->text(), QStringLiteral("Filtr: NIE"));

    QTest::mouseClick(w.checkFiltrNieDlaDostawcy, Qt::LeftButton);
    EXPECT_EQ(ids().size(), 4) << "bez without a text has no effect";
    QTest::keyClicks(w.editFiltrDlaDostawcy->lineEdit(), QStringLiteral("hurt"));
    EXPECT_EQ(ids(), (QStringList { QStringLiteral("2."), QStringLiteral("4.") }));
    w.editFiltrDlaDostawcy->setEditText(QString());
    EXPECT_FALSE(w.checkFiltrDlaDostawcy->isChecked());
    EXPECT_EQ(ids().size(), 4);

    QTest::keyClicks(w.editFiltrDlaNrFaktury->lineEdit(), QStringLiteral("fv/4"));
    EXPECT_EQ(ids(), QStringList { QStringLiteral("4.") });
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    EXPECT_FALSE(w.PanelFiltr->isVisible());
    EXPECT_EQ(ids(), QStringList { QStringLiteral("4.") }) << "hiding the panel keeps the filter";
    EXPECT_EQ(w.btnFiltr->text(), QStringLiteral("Filtr: TAK"));
}

TEST_F(WindowTest, dateFiltersOnEitherDate)
{
    TFormWyborBudowy &w = open(kTwoSites);
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    w.editFiltrOdDaty->setDate(QDate(2003, 3, 1));
    EXPECT_TRUE(w.checkFiltrOdDaty->isChecked());
    w.editFiltrDoDaty->setDate(QDate(2003, 3, 31));
    EXPECT_EQ(ids(), (QStringList { QStringLiteral("1."), QStringLiteral("2."), QStringLiteral("3.") }))
        << "bounds inclusive, the undated element always shown";
    QTest::mouseClick(w.checkFiltrNieOdDoDaty, Qt::LeftButton);
    EXPECT_EQ(ids(), (QStringList { QStringLiteral("3."), QStringLiteral("4.") }));
    QTest::mouseClick(w.checkFiltrNieOdDoDaty, Qt::LeftButton);
    QTest::mouseClick(w.radioDataFaktury, Qt::LeftButton);
    EXPECT_EQ(ids(), QStringList { QStringLiteral("3.") })
        << "by external date: 27.2 and a missing external date (0) are before the range; undated stays";
}

TEST_F(WindowTest, sortMenuRebuildsAndShowsTheOrder)
{
    TFormWyborBudowy &w = open(kTwoSites);
    EXPECT_EQ(w.btnSortowanie->text(), QStringLiteral("wg Lp"));
    QAction *byName = w.PopupSortowanie->findChild<QAction *>(QStringLiteral("menuwgNazwy"));
    ASSERT_NE(byName, nullptr);
    byName->trigger();
    EXPECT_EQ(w.btnSortowanie->text(), QStringLiteral("wg Nazwy"));
    EXPECT_EQ(ids(),
        (QStringList {
            QStringLiteral("2."), QStringLiteral("4."), QStringLiteral("1."), QStringLiteral("3.") }));
    w.PopupSortowaniePopup();
    const QList<QAction *> actions = w.PopupSortowanie->actions();
    ASSERT_EQ(actions.size(), 8);
    for (QAction *a : actions)
        EXPECT_EQ(a->isChecked(), a == byName) << a->text().toStdString();
}

TEST_F(WindowTest, cellLooksAndHintsComeFromTheModel)
{
    TFormWyborBudowy &w = open(kTwoSites);
    TSortGrid &g = w.grid();
    QString hint;
    QRect rect;
    g.OnCellGetHint(g, g.AbsToVisible(14), 0, hint, rect);
    EXPECT_EQ(hint, QStringLiteral("Ilość zużytego materiału"));
    hint.clear();
    g.OnCellGetHint(g, g.AbsToVisible(14), 1, hint, rect);
    EXPECT_TRUE(hint.isEmpty()) << "data cells have no hint";
    int type = 0;
    g.OnGetCellType(g, g.AbsToVisible(10), 2, type);
    EXPECT_EQ(type, ctWrapped);
    EXPECT_EQ(g.CellsAbs(14, 3), QStringLiteral("-1,000")) << "a return counts negative";

    // A right click on a cell brings up the window's grid menu.
    QTest::mousePress(g.viewport(), Qt::RightButton, {}, g.CellRect(2, 2).center());
    QTest::mouseRelease(g.viewport(), Qt::RightButton, {}, g.CellRect(2, 2).center());
    EXPECT_EQ(g.PopupMenu(), w.GridPopupMenu);
    EXPECT_EQ(g.CellsAbs(17, 3), QStringLiteral("10,00"));
}

TEST_F(WindowTest, columnDialogHidesAtOnceAndCancelRestores)
{
    TFormWyborBudowy &w = open(kTwoSites);
    TSortGrid &g = w.grid();
    {
        TFormWidocznoscKolumn dialog(g, &w);
        dialog.show();
        QListWidget *list = dialog.list();
        QStringList offered;
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        EXPECT_TRUE(offered.contains(QStringLiteral("Budowa"))) << "all sites shown: Budowa offered";
        EXPECT_FALSE(offered.contains(QStringLiteral("ID")));
        const int nazwa = int(offered.indexOf(QStringLiteral("Nazwa")));
        list->item(nazwa)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(g.ColVisible(10)) << "the grid changes while the dialog is open";
        dialog.reject();
        dialog.restoreVisibility();
        EXPECT_TRUE(g.ColVisible(10));
    }
    {
        TFormWidocznoscKolumn dialog(g, &w);
        dialog.show();
        dialog.Odznaczwszystkiekolumny1Click();
        int ticked = 0;
        for (int i = 0; i < dialog.list()->count(); ++i)
            ticked += dialog.list()->item(i)->checkState() == Qt::Checked;
        EXPECT_EQ(ticked, 1);
        EXPECT_EQ(dialog.list()->item(0)->checkState(), Qt::Checked);
        EXPECT_TRUE(g.ColVisible(1));
        EXPECT_FALSE(g.ColVisible(10));

        MessageBoxAnswerer answerer;
        answerer.click(ModalResult::OK);
        dialog.list()->item(0)->setCheckState(Qt::Unchecked);
        ASSERT_EQ(answerer.seen().size(), 1);
        EXPECT_EQ(answerer.seen().at(0).text,
            QStringLiteral("Musi być widoczna przynajmniej jedna kolumna widoczna."));
        EXPECT_EQ(dialog.list()->item(0)->checkState(), Qt::Checked)
            << "the last ticked item is ticked again";
        EXPECT_TRUE(g.ColVisible(1));

        dialog.Zaznaczwszystkiekolumny1Click();
        dialog.accept();
    }
    for (int c = 1; c < 18; ++c)
        EXPECT_TRUE(g.ColVisible(c)) << c;

    w.ListaKodow->setCurrentRow(2);
    w.ListaKodowClick();
    TFormWidocznoscKolumn oneSite(g, &w);
    for (int i = 0; i < oneSite.list()->count(); ++i)
        EXPECT_NE(oneSite.list()->item(i)->text(), QStringLiteral("Budowa"))
            << "one site: Budowa not offered";
}

TEST_F(WindowTest, hiddenDokumentComesBackAfterASiteChange)
{
    TFormWyborBudowy &w = open(kTwoSites);
    {
        TFormWidocznoscKolumn dialog(w.grid(), &w);
        dialog.show();
        for (int i = 0; i < dialog.list()->count(); ++i) {
            if (dialog.list()->item(i)->text() == QStringLiteral("Dok."))
                dialog.list()->item(i)->setCheckState(Qt::Unchecked);
        }
        dialog.accept();
    }
    EXPECT_FALSE(w.grid().ColVisible(4));
    w.ListaKodow->setCurrentRow(1);
    w.ListaKodowClick();
    EXPECT_TRUE(w.grid().ColVisible(4));
}

TEST_F(WindowTest, exportWritesTheShownColumnsAndOpensTheFile)
{
    TFormWyborBudowy &w = open(kTwoSites);
    w.grid().SetColVisible(10, false);
    QString suggested;
    QString opened;
    const QString target = m_dir.filePath(QStringLiteral("eksport.slk"));
    w.askExportFile = [&](const QString &name) {
        suggested = name;
        return target;
    };
    w.openExportedFile = [&](const QString &path) { opened = path; };
    w.Eksporttabeli1Click();
    EXPECT_EQ(suggested, QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 2.4.2003)"));
    EXPECT_EQ(opened, target);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("ID;MiniBrevik\r\nB;X17;Y6\r\n")))
        << qPrintable(text.left(60));
    EXPECT_FALSE(text.contains(QStringLiteral("\"Nazwa\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("C;X1;Y2;K\"1.\"")));

    opened.clear();
    w.askExportFile = [](const QString &) { return QString(); };
    w.Eksporttabeli1Click();
    EXPECT_TRUE(opened.isEmpty()) << "cancelled";
}

TEST_F(WindowTest, exportFollowsTheGridsColumnOrderAndWidthsAndMatchesTheTool)
{
    TFormWyborBudowy &w = open(kTwoSites);
    TSortGrid &g = w.grid();
    // The user moves "Nazwa" to the front of the data columns and widens it.
    const int nazwa = g.AbsToVisible(ColNazwa);
    g.ExchangeColumns(1, nazwa);
    g.SetColWidthsAbs(ColNazwa, 40 * g.font().pointSize());
    const QString target = m_dir.filePath(QStringLiteral("eksport.slk"));
    w.askExportFile = [&](const QString &) { return target; };
    w.openExportedFile = [](const QString &) {};
    w.Eksporttabeli1Click();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> window = f.readAll().split('\n');
    EXPECT_TRUE(window.contains("F;W2 2 40\r")) << "the width the user gave";
    EXPECT_TRUE(window.contains("C;X2;Y1;K\"Nazwa\"\r")) << "in the place the user gave";

    // The same files through the tool's path: the same rows and texts, cell by cell.
    TElementy elements;
    MaterialBaseModel model(elements);
    model.setDecimalPoint(QLatin1Char(','));
    model.load({ m_dir.filePath(QStringLiteral("baza_materialow.pz")) });
    model.selectInitialSite();
    QList<MaterialTableColumn> columns;
    for (int col = 0; col < g.ColCount(); ++col)
        columns.append({ g.VisibleToAbs(col), g.ColWidthsAbs(g.VisibleToAbs(col)) });
    const MaterialBaseTable table(model, columns, { g.font().family(), g.font().pointSize(), false });
    EXPECT_EQ(ExportGridTableBytes(table, target, 1, QStringLiteral("MiniBrevik"), QLatin1Char(';'), true)
                  .split('\n'),
        window);
}

TEST(ShowMaterialBase, noFileTellsTheUserAndLoadErrorsKeepTheMainWindow)
{
    QWidget main;
    main.show();
    TElementy elements;
    {
        MessageBoxAnswerer answerer;
        answerer.click(ModalResult::OK);
        ShowMaterialBase(elements, {}, 0, 0, 800, &main);
        ASSERT_EQ(answerer.seen().size(), 1);
        EXPECT_TRUE(
            answerer.seen().at(0).text.startsWith(QStringLiteral("Nie znaleziono żadnego pliku eksportu")));
    }
    EXPECT_TRUE(main.isVisible());

    QTemporaryDir dir;
    EXPECT_THROW(ShowMaterialBase(elements, { dir.filePath(QStringLiteral("brak.pz")) }, 0, 0, 800, &main),
        EFileError);
    EXPECT_TRUE(main.isVisible());

    // A real opening: the main window hides while the base is shown and comes back.
    const QString path = writeExport(dir, QStringLiteral("a.pz"), kTwoSites);
    bool mainHiddenMeanwhile = false;
    QTimer::singleShot(50, [&] {
        mainHiddenMeanwhile = !main.isVisible();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *form = qobject_cast<TFormWyborBudowy *>(w)) {
                EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(10, 20)) << "the outer corner";
                EXPECT_EQ(form->frameGeometry().width(), 700) << "the outer width, frame included";
                form->BitBtn2->click();
            }
        }
    });
    ShowMaterialBase(elements, { path }, 10, 20, 700, &main);
    EXPECT_TRUE(mainHiddenMeanwhile);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(elements.Count(), 4);
}
