// "Widoki" in the window, with real clicks: a view saved, everything changed, the view
// chosen from the menu, and every item is back; a site the files lack; the questions
// before overwriting and deleting; import with clashes and a damaged file.

#include "base_window/column_value_list.h"
#include "base_window/filter_panel_widget.h"
#include "base_window/saved_view.h"
#include "base_window/saved_view_file.h"
#include "base_window/saved_view_store.h"
#include "base_window/saved_views_menu.h"
#include "grid/sort_grid.h"
#include "tests/base_window/window_fixture.h"
#include "widgets/pol_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Clicks the button, then in the menu that drops down the item of each text in turn (a
// submenu's items once it has opened).
void chooseFromMenu(QToolButton *button, QStringList path)
{
    auto *timer = new QTimer(qApp);
    int attempts = 0;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path, attempts]() mutable {
        if (++attempts > 300) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no menu item " << path.value(0).toStdString();
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            return;
        }
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() != path.first() || !action->isVisible())
                continue;
            path.removeFirst();
            if (path.isEmpty()) {
                timer->stop();
                timer->deleteLater();
            }
            if (action->menu()) {
                // A submenu opens on the key that enters it.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Right);
            } else {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            }
            return;
        }
    });
    timer->start(10);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Answers the next message boxes, in turn, with the buttons of `results`, noting their
// texts.
void answerBoxes(QList<int> results, QStringList *texts = nullptr, QString *lastText = nullptr)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, results, texts, lastText]() mutable {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<TMessageForm *>(w);
            if (!box || !box->isVisible())
                continue;
            const int result = results.takeFirst();
            if (results.isEmpty()) {
                timer->stop();
                timer->deleteLater();
            }
            if (texts)
                *texts << box->text();
            if (lastText)
                *lastText = box->text();
            box->done(result);
            return;
        }
    });
    timer->start(10);
}

void answerBox(int result, QString *text = nullptr)
{
    answerBoxes({ result }, nullptr, text);
}

// Real key presses of any letters, Polish ones too.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void clickSite(TFormWyborBudowy &w, const QString &site)
{
    const QList<QListWidgetItem *> found = w.ListaKodow->findItems(site, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << site.toStdString();
    QTest::mouseClick(
        w.ListaKodow->viewport(), Qt::LeftButton, {}, w.ListaKodow->visualItemRect(found.first()).center());
}

class ViewsTest : public WindowTest
{
protected:
    TFormWyborBudowy &openWithStore(const QList<Line> &lines)
    {
        TFormWyborBudowy &w = open(lines);
        w.savedViews().setStore([this] { return settings(); });
        w.savedViews().askName = [this](const QString &, const QString &label, const QString &) {
            m_askedLabels << label;
            return m_names.isEmpty() ? std::nullopt : std::optional<QString>(m_names.takeFirst());
        };
        w.savedViews().askFile = [this](bool) { return m_file; };
        return w;
    }

    std::unique_ptr<QSettings> settings() const
    {
        return std::make_unique<QSettings>(
            m_dir.filePath(QStringLiteral("Selvin.conf")), QSettings::IniFormat);
    }

    // Views of these names in the settings, as a new window would save them.
    QList<SavedView> storeViews(const QStringList &names) const
    {
        QList<SavedView> views;
        for (const QString &name : names) {
            SavedView v;
            v.name = name;
            views << v;
        }
        WriteSavedViews(*settings(), views);
        return views;
    }

    QStringList storedNames() const
    {
        QStringList names;
        for (const SavedView &v : ReadSavedViews(*settings()).views)
            names << v.name;
        return names;
    }

    QStringList m_names; // what the name dialog answers, in turn
    QStringList m_askedLabels;
    QString m_file;
};

QString viewText(SavedView view)
{
    view.name.clear();
    QStringList lines;
    const SavedViewItems items = savedViewItems(view);
    for (auto it = items.begin(); it != items.end(); ++it)
        lines << it.key() + QLatin1Char('=') + it->toStringList().join(QLatin1Char('|')) + it->toString();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TEST_F(ViewsTest, aSavedViewChosenFromTheMenuBringsEveryItemBack)
{
    TFormWyborBudowy &w = openWithStore(kFivePositions);
    activate();

    // Given: a site, panel filters, a column value filter, an order, the material
    // summary, a narrower column and a hidden one.
    clickSite(w, QStringLiteral("Most"));
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    QTest::mouseClick(w.PanelFiltr->checkFiltrNieDlaDostawcy, Qt::LeftButton);
    typeText(w.PanelFiltr->editFiltrDlaDostawcy->lineEdit(), QStringLiteral("Łódź"));
    TSortGrid &g = w.grid();
    g.setFocus();
    g.FocusCell(g.AbsToVisible(ColDokument), 1, true);
    QTest::keyClick(&g, Qt::Key_Down, Qt::AltModifier);
    ColumnValueList &list = *w.valueList();
    ASSERT_TRUE(list.isVisible());
    list.list->setFocus();
    list.list->setCurrentRow(0);
    QTest::keyClick(list.list, Qt::Key_Space); // none
    list.list->setCurrentRow(2);
    QTest::keyClick(list.list, Qt::Key_Space); // ZW
    QTest::mouseClick(list.btnOK, Qt::LeftButton);
    chooseFromMenu(w.btnSortowanie, { QStringLiteral("wg Nazwy") });
    // Two clicks on a title: sorted by that column, descending. The grid sorts while it
    // has the focus, which a click gives it in an active window; the menu just closed may
    // have left the window inactive for a moment.
    activate();
    g.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&g] { return g.hasFocus(); }));
    for (int click = 0; click < 2; ++click) {
        const QRect title = g.CellRect(g.AbsToVisible(ColNazwa), 0);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(title.left() + 4, title.center().y()));
    }
    ASSERT_EQ(w.columnSort(), (ColumnSortState { ColNazwa, true }));
    g.SetColWidthsAbs(ColNazwa, 222);
    w.model().setColumnVisible(ColPrzeznaczenie, false);
    QTest::mouseClick(w.btnZestawienie, Qt::LeftButton);
    ASSERT_EQ(w.btnSortowanie->text(), QStringLiteral("wg Nazwy"));
    ASSERT_TRUE(w.valueFilters().isActive(ColDokument));
    const SavedView saved = w.currentView();
    const QString caption = w.PanelNaklady->text();
    const QString total = w.lblRazem->text();

    // When: it is saved, everything is changed, and it is chosen from the menu.
    m_names = QStringList { QStringLiteral("  Zwroty na moście ") };
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Zapisz bieżący widok…") });
    EXPECT_EQ(storedNames(), QStringList { QStringLiteral("Zwroty na moście") });

    clickSite(w, QStringLiteral("<wszystkie>"));
    QTest::mouseClick(w.PanelFiltr->btnWyczyscFiltry, Qt::LeftButton);
    QTest::mouseClick(w.PanelFiltr->radioDataFaktury, Qt::LeftButton);
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    chooseFromMenu(w.btnSortowanie, { QStringLiteral("wg Ceny") });
    QTest::mouseClick(w.btnZestawienieWg, Qt::LeftButton, {}, QPoint(5, 5));
    g.SetColWidthsAbs(ColNazwa, 90);
    w.model().setColumnVisible(ColPrzeznaczenie, true);
    w.model().setColumnVisible(ColJm, false);
    ASSERT_NE(viewText(w.currentView()), viewText(saved));
    // Every rebuild of the view passes the rows through the column filters once.
    int rebuilds = 0;
    const ColumnValueFilters &columnFilters = w.valueFilters();
    w.model().setRowFilter([&rebuilds, &columnFilters](TIntArray &rows) {
        ++rebuilds;
        columnFilters.apply(rows);
    });

    chooseFromMenu(w.btnWidoki, { QStringLiteral("Zwroty na moście") });
    EXPECT_EQ(rebuilds, 1) << "one rebuild for the whole view";

    // Then: every item is back, and the window shows it.
    EXPECT_EQ(viewText(w.currentView()), viewText(saved));
    EXPECT_EQ(w.ListaKodow->currentItem()->text(), QStringLiteral("Most"));
    EXPECT_EQ(w.btnSortowanie->text(), QStringLiteral("wg Nazwy"));
    EXPECT_EQ(w.columnSort(), (ColumnSortState { ColNazwa, true }));
    EXPECT_EQ(w.btnFiltr->text(), QStringLiteral("Filtr: TAK"));
    EXPECT_TRUE(w.btnFiltr->isChecked());
    EXPECT_TRUE(w.PanelFiltr->isVisible());
    EXPECT_TRUE(w.PanelFiltr->checkFiltrNieDlaDostawcy->isChecked());
    EXPECT_EQ(w.PanelFiltr->editFiltrDlaDostawcy->currentText(), QStringLiteral("Łódź"));
    EXPECT_TRUE(w.btnZestawienie->isChecked());
    EXPECT_FALSE(w.btnZestawienieWg->isChecked());
    EXPECT_EQ(&w.shownGrid(), &w.summaryGrid());
    EXPECT_EQ(w.PanelNaklady->text(), caption);
    EXPECT_EQ(w.lblRazem->text(), total);
    EXPECT_EQ(w.model().ShownRows().Count(), 1) << "the return of Cegła on Most";
    EXPECT_FALSE(w.grid().ColVisible(ColPrzeznaczenie));
    EXPECT_TRUE(w.grid().ColVisible(ColJm));
}

TEST_F(ViewsTest, aViewsSiteTheFilesLackIsToldOfAndAllSitesAreShown)
{
    TFormWyborBudowy &w = openWithStore(kFivePositions);
    SavedView view;
    view.name = QStringLiteral("Stara budowa");
    view.site = QStringLiteral("Tama");
    view.layout.sortOrder = SortOrder::WgCeny;
    WriteSavedViews(*settings(), { view });

    QString notice;
    answerBox(ModalResult::OK, &notice);
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Stara budowa") });
    EXPECT_EQ(notice,
        QStringLiteral("Budowy „Tama” z widoku „Stara budowa” nie ma w tej bazie materiałów.\r\n"
                       "Widok pokazuje wszystkie budowy."));
    EXPECT_EQ(w.ListaKodow->currentRow(), 0);
    EXPECT_EQ(w.model().ShownRows().Count(), 5);
    EXPECT_EQ(w.btnSortowanie->text(), QStringLiteral("wg Ceny"));
}

TEST_F(ViewsTest, overwritingRenamingAndDeletingAskFirst)
{
    TFormWyborBudowy &w = openWithStore(kTwoSites);
    m_names = QStringList { QStringLiteral("Pierwszy") };
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Zapisz bieżący widok…") });
    chooseFromMenu(w.btnSortowanie, { QStringLiteral("wg Ceny") });

    // The same name in other letters: "Nie" asks for the name again, "Tak" replaces.
    m_names = QStringList { QStringLiteral("PIERWSZY"), QStringLiteral("pierwszy") };
    QStringList questions;
    answerBoxes({ ModalResult::No, ModalResult::Yes }, &questions);
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Zapisz bieżący widok…") });
    EXPECT_EQ(questions,
        QStringList(2, QStringLiteral("Widok „Pierwszy” już istnieje.\r\nZastąpić go bieżącym widokiem?")));
    QString question;
    EXPECT_EQ(storedNames(), QStringList { QStringLiteral("pierwszy") });
    EXPECT_EQ(ReadSavedViews(*settings()).views.value(0).layout.sortOrder, SortOrder::WgCeny);

    // An empty name is refused, then a new one saved.
    m_names = QStringList { QStringLiteral("   "), QStringLiteral("Drugi") };
    QString refusal;
    answerBox(ModalResult::OK, &refusal);
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Zapisz bieżący widok…") });
    EXPECT_EQ(refusal, QStringLiteral("Nazwa widoku nie może być pusta."));
    EXPECT_EQ(storedNames(), (QStringList { QStringLiteral("pierwszy"), QStringLiteral("Drugi") }));

    // Renaming onto another view's name is refused; then a free name is taken.
    m_names = QStringList { QStringLiteral("DRUGI"), QStringLiteral("Żółty") };
    answerBox(ModalResult::OK, &refusal);
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Zmień nazwę…"), QStringLiteral("pierwszy") });
    EXPECT_EQ(refusal, QStringLiteral("Widok o nazwie „Drugi” już istnieje."));
    EXPECT_EQ(m_askedLabels.last(), QStringLiteral("Nowa nazwa widoku „pierwszy”:"));
    EXPECT_EQ(storedNames(), (QStringList { QStringLiteral("Żółty"), QStringLiteral("Drugi") }));

    // Deleting asks; "Nie" keeps the view, "Tak" deletes it.
    answerBox(ModalResult::No, &question);
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Usuń…"), QStringLiteral("Drugi") });
    EXPECT_EQ(question, QStringLiteral("Usunąć widok „Drugi”?"));
    EXPECT_EQ(storedNames().size(), 2);
    answerBox(ModalResult::Yes);
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Usuń…"), QStringLiteral("Drugi") });
    EXPECT_EQ(storedNames(), QStringList { QStringLiteral("Żółty") });
}

TEST_F(ViewsTest, anImportAsksAtAClashAndADamagedFileChangesNothing)
{
    TFormWyborBudowy &w = openWithStore(kTwoSites);
    QList<SavedView> views = storeViews({ QStringLiteral("Cement"), QStringLiteral("Piasek") });
    SavedView &a = views[0];
    SavedView &b = views[1];

    // Export, then import a file whose views clash with both.
    m_file = m_dir.filePath(QStringLiteral("widoki.json"));
    answerBox(ModalResult::OK);
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Eksportuj widoki…") });
    ASSERT_EQ(ImportSavedViews(m_file).size(), 2);

    a.name = QStringLiteral("CEMENT");
    a.layout.sortOrder = SortOrder::WgCeny;
    b.name = QStringLiteral("piasek");
    b.layout.sortOrder = SortOrder::WgCeny;
    SavedView c;
    c.name = QStringLiteral("Żwir");
    ExportSavedViews(m_file, { a, c, b });
    QStringList boxes;
    answerBoxes({ ModalResult::YesToAll, ModalResult::OK }, &boxes);
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Importuj widoki…") });
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], QStringLiteral("Widok „CEMENT” już jest zapisany.\r\nZastąpić go widokiem z pliku?"));
    EXPECT_EQ(
        boxes[1], QStringLiteral("Widoki z pliku „%1”: nowe 1, zastąpione 2, pominięte 0.").arg(m_file));
    const QList<SavedView> stored = ReadSavedViews(*settings()).views;
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].name, QStringLiteral("CEMENT"));
    EXPECT_EQ(stored[0].layout.sortOrder, SortOrder::WgCeny);
    EXPECT_EQ(stored[1].layout.sortOrder, SortOrder::WgCeny);
    EXPECT_EQ(stored[2].name, QStringLiteral("Żwir"));

    // A damaged file: an error naming it, and the views stay as they were.
    QFile damaged(m_file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{ \"format\": \"minibrevik-widoki\", \"wersja\": 1, \"widoki\": [ { \"Nazwa\": \"x\", "
                  "\"Sortowanie\": \"wg Koloru\" } ] }");
    damaged.close();
    QString error;
    answerBox(ModalResult::OK, &error);
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Importuj widoki…") });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Plik „%1” nie jest poprawnym plikiem widoków").arg(m_file)))
        << error.toStdString();
    EXPECT_EQ(ReadSavedViews(*settings()).views, stored);
}

TEST_F(ViewsTest, aDamagedEntryIsToldOfOnceWhenTheMenuCloses)
{
    TFormWyborBudowy &w = openWithStore(kTwoSites);
    storeViews({ QStringLiteral("Dobry"), QStringLiteral("Zły") });
    settings()->setValue(QStringLiteral("Widoki/Widok2/Sortowanie"), QStringLiteral("wg Koloru"));
    w.savedViews().reload();

    QString notice;
    answerBox(ModalResult::OK, &notice);
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Dobry") });
    QTRY_VERIFY_WITH_TIMEOUT(!notice.isEmpty(), 3000);
    EXPECT_EQ(notice,
        QStringLiteral("Zapisany widok „Zły” jest uszkodzony (Sortowanie: „wg Koloru”) i został pominięty."));
    EXPECT_EQ(w.savedViews().views().names(), QStringList { QStringLiteral("Dobry") });

    // Told once: the next time the menu closes, no box.
    chooseFromMenu(w.btnWidoki, { QStringLiteral("Dobry") });
    QTest::qWait(100);
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TMessageForm *>(top) && top->isVisible());
}
