/*
 * Tests the material base window TFormWyborBudowy, mostly through the WindowTest fixture, whose
 * open() shows a window on export lines and whose ids() gives the shown rows' identifiers. The
 * tests drive the site list, the filter panel, the sort menu, the column dialog, the width
 * scaling, the export and the print command, and check the rows, titles, files and message boxes
 * that result. MessageBoxAnswerer is always armed before the call that raises a box: it answers
 * the box and records it. The last test calls ShowMaterialBase directly, without the fixture.
 */
#include "base_window/column_dialog.h"
#include "base_window/column_width_scale.h"
#include "base_window/date_edit.h"
#include "base_window/filter_panel_widget.h"
#include "base_window/form_wybor_budowy.h"
#include "base_window/material_base_table.h"
#include "base_window/material_base_window.h"
#include "base_window/window_layout.h"
#include "common/qt_print.h"
#include "data/codepage.h"
#include "data/elementy.h"
#include "data/errors.h"
#include "grid/sort_grid.h"
#include "output/grid_report.h"
#include "output/table_export.h"
#include "tests/base_window/window_fixture.h"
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
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QToolButton>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

TEST_F(WindowTest, oneSiteIsSelectedAndTheSitePanelCollapses)
{
    TFormWyborBudowy &w = open({ kTwoSites[0], kTwoSites[2] });
    EXPECT_EQ(w.ListaKodow->count(), 2);
    EXPECT_EQ(w.ListaKodow->currentRow(), 1);
    EXPECT_EQ(w.dfsSplitter1->sizes().value(0), 0);
    EXPECT_FALSE(w.grid().ColVisible(1)) << "Budowa is hidden with one site chosen";
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 1.3.2003)"));

    // Choosing the all-sites row by hand is undone inside ListaKodowClick, because a single site
    // has nothing to widen to.
    w.ListaKodow->setCurrentRow(0);
    w.ListaKodowClick();
    EXPECT_EQ(w.ListaKodow->currentRow(), 1) << "the one site stays chosen";
}

TEST_F(WindowTest, twoSitesOpenOnAllAndClickingASiteNarrowsTheRows)
{
    // With two sites the window opens on the all-sites row with the site panel unfolded. The grid
    // has four data rows plus two more, and the last of these carries the sum, as checked below.
    TFormWyborBudowy &w = open(kTwoSites);
    EXPECT_EQ(w.ListaKodow->currentRow(), 0);
    EXPECT_GT(w.dfsSplitter1->sizes().value(0), 0);
    EXPECT_EQ(w.grid().RowCount(), 4 + 2);
    EXPECT_EQ(ids(),
        (QStringList {
            QStringLiteral("1."), QStringLiteral("2."), QStringLiteral("3."), QStringLiteral("4.") }));
    // The net total uses a space between thousands and a comma for decimals.
    EXPECT_EQ(w.lblRazem->text(), QStringLiteral("1 060,00"));
    EXPECT_EQ(w.PanelNaklady->text(), QStringLiteral("Materiały: "));
    EXPECT_EQ(w.PanelFiltr->editFiltrOdDaty->date(), QDate(2003, 3, 1))
        << "one undated element: the caption's minimum is 0, the edit's the earliest date";
    EXPECT_EQ(w.PanelFiltr->editFiltrDoDaty->date(), QDate(2003, 4, 2));
    EXPECT_FALSE(w.PanelFiltr->checkFiltrOdDaty->isChecked());

    // Row 1 is one site: only its elements 2 and 4 remain, and Budowa hides again because one site
    // is shown.
    w.ListaKodow->setCurrentRow(1); // Droga
    w.ListaKodowClick();
    EXPECT_EQ(ids(), (QStringList { QStringLiteral("2."), QStringLiteral("4.") }));
    EXPECT_FALSE(w.grid().ColVisible(1));
    EXPECT_EQ(w.grid().CellsAbs(3, w.grid().RowCount() - 1), QStringLiteral("SUMA:"));
}

// The site list's title, the table's title and the net total are written in blue.
TEST_F(WindowTest, titlesAreBlue)
{
    TFormWyborBudowy &w = open(kTwoSites);
    // The site list's title has no member of its own, so it is found by its object name.
    const auto *budowy = w.findChild<QLabel *>(QStringLiteral("PanelBudowy"));
    ASSERT_NE(budowy, nullptr);
    for (const QLabel *title :
        { budowy, static_cast<const QLabel *>(w.PanelNaklady), static_cast<const QLabel *>(w.lblRazem) }) {
        SCOPED_TRACE(title->objectName().toStdString());
        EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_TRUE(title->font().bold());
    }
}

// An undated element among dated ones: the caption starts with "?", as ever, but "od daty"
// starts from the earliest real date, so that ticking it alone hides nothing. With no
// dated element at all both edits show today.
TEST_F(WindowTest, odDatyStartsFromTheEarliestRealDate)
{
    TFormWyborBudowy &w = open(kTwoSites); // dated 1.3, 31.3, undated, 2.4.2003
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("(od ? do 2.4.2003)")))
        << w.windowTitle().toStdString();
    // Opening the panel is not needed for the checks, but it shows the edits as the user would see
    // them.
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    EXPECT_EQ(w.PanelFiltr->editFiltrOdDaty->date(), QDate(2003, 3, 1));
    EXPECT_EQ(w.PanelFiltr->editFiltrDoDaty->date(), QDate(2003, 4, 2));
    // Ticking only "od daty" keeps all four rows: the edit starts at 1.3.2003, the earliest date,
    // and the undated element is never filtered out.
    QTest::mouseClick(w.PanelFiltr->checkFiltrOdDaty, Qt::LeftButton);
    EXPECT_EQ(ids(), lps({ 1, 2, 3, 4 }));
    // "do daty" starts at 2.4.2003, the latest date, so it also hides nothing.
    QTest::mouseClick(w.PanelFiltr->checkFiltrDoDaty, Qt::LeftButton);
    EXPECT_EQ(ids(), lps({ 1, 2, 3, 4 }));

    // With every date cleared there is no real date to start from, so the caption shows "?" at
    // both ends and both edits fall back to today.
    QList<Line> undated = kTwoSites;
    for (Line &line : undated)
        line.date = "";
    TFormWyborBudowy &none = open(undated);
    EXPECT_TRUE(none.windowTitle().endsWith(QStringLiteral("(od ? do ?)")));
    EXPECT_EQ(none.PanelFiltr->editFiltrOdDaty->date(), QDate::currentDate());
    EXPECT_EQ(none.PanelFiltr->editFiltrDoDaty->date(), QDate::currentDate());
}

TEST_F(WindowTest, typingInTheFilterFieldsTicksAndFilters)
{
    TFormWyborBudowy &w = open(kTwoSites);
    // The panel starts hidden, and btnFiltr toggles it.
    EXPECT_FALSE(w.PanelFiltr->isVisible());
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    EXPECT_TRUE(w.PanelFiltr->isVisible());
    EXPECT_EQ(w.PanelFiltr->editFiltrDlaDostawcy->count(), 3) << "distinct suppliers, letter case aside";

    // Typing alone ticks the word filter; no click on the checkbox is needed. "zolc" matches only
    // element 3, and the button caption then reports an active filter.
    QTest::keyClicks(w.PanelFiltr->editFiltrDlaSlowa, QStringLiteral("zolc"));
    EXPECT_TRUE(w.PanelFiltr->checkFiltrDlaSlowa->isChecked());
    EXPECT_EQ(ids(), QStringList { QStringLiteral("3.") });
    EXPECT_EQ(w.btnFiltr->text(), QStringLiteral("Filtr: TAK"));
    // The negating box turns the match around, leaving the other three rows.
    QTest::mouseClick(w.PanelFiltr->checkFiltrNieDlaSlowa, Qt::LeftButton);
    EXPECT_EQ(ids(), (QStringList { QStringLiteral("1."), QStringLiteral("2."), QStringLiteral("4.") }));
    // Clearing the text unticks the filter, and the caption goes back to "Filtr: NIE".
    w.PanelFiltr->editFiltrDlaSlowa->clear();
    EXPECT_FALSE(w.PanelFiltr->checkFiltrDlaSlowa->isChecked());
    EXPECT_EQ(ids().size(), 4);
    EXPECT_EQ(w.btnFiltr->text(), QStringLiteral("Filtr: NIE"));

    QTest::mouseClick(w.PanelFiltr->checkFiltrNieDlaDostawcy, Qt::LeftButton);
    EXPECT_EQ(ids().size(), 4) << "bez without a text has no effect";
    // The negating box for the supplier is still ticked, so "hurt" leaves rows 2 and 4, the ones
    // whose supplier does not match.
    QTest::keyClicks(w.PanelFiltr->editFiltrDlaDostawcy->lineEdit(), QStringLiteral("hurt"));
    EXPECT_EQ(ids(), (QStringList { QStringLiteral("2."), QStringLiteral("4.") }));
    // Emptying the combo's text unticks the supplier filter and restores all rows, even with its
    // negation still ticked.
    w.PanelFiltr->editFiltrDlaDostawcy->setEditText(QString());
    EXPECT_FALSE(w.PanelFiltr->checkFiltrDlaDostawcy->isChecked());
    EXPECT_EQ(ids().size(), 4);

    // "fv/4" in the invoice number field leaves only element 4.
    QTest::keyClicks(w.PanelFiltr->editFiltrDlaNrFaktury->lineEdit(), QStringLiteral("fv/4"));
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
    // The date is first moved away and then back. 1.3.2003 is already the edit's value, and Qt
    // emits no change for a setDate to the same date, so the first step is what ticks the
    // checkbox.
    w.PanelFiltr->editFiltrOdDaty->setDate(QDate(2003, 3, 2));
    w.PanelFiltr->editFiltrOdDaty->setDate(QDate(2003, 3, 1));
    EXPECT_TRUE(w.PanelFiltr->checkFiltrOdDaty->isChecked());
    // Range 1.3 to 31.3: elements 1 (1.3) and 2 (31.3) stay because the bounds are inclusive, 3 is
    // undated, and 4 (2.4) falls out.
    w.PanelFiltr->editFiltrDoDaty->setDate(QDate(2003, 3, 31));
    EXPECT_EQ(ids(), (QStringList { QStringLiteral("1."), QStringLiteral("2."), QStringLiteral("3.") }))
        << "bounds inclusive, the undated element always shown";
    // Negated, the range keeps only what lies outside it, 4, plus the undated 3.
    QTest::mouseClick(w.PanelFiltr->checkFiltrNieOdDoDaty, Qt::LeftButton);
    EXPECT_EQ(ids(), (QStringList { QStringLiteral("3."), QStringLiteral("4.") }));
    // The second click unticks the negation before the filter switches from the document date to
    // the invoice date.
    QTest::mouseClick(w.PanelFiltr->checkFiltrNieOdDoDaty, Qt::LeftButton);
    QTest::mouseClick(w.PanelFiltr->radioDataFaktury, Qt::LeftButton);
    EXPECT_EQ(ids(), QStringList { QStringLiteral("3.") })
        << "by external date: 27.2 and a missing external date (0) are before the range; undated stays";
}

TEST_F(WindowTest, sortMenuRebuildsAndShowsTheOrder)
{
    TFormWyborBudowy &w = open(kTwoSites);
    // The button names the current order; the window opens sorted by Lp.
    EXPECT_EQ(w.btnSortowanie->text(), QStringLiteral("wg Lp"));
    QAction *byName = w.PopupSortowanie->findChild<QAction *>(QStringLiteral("menuwgNazwy"));
    ASSERT_NE(byName, nullptr);
    byName->trigger();
    EXPECT_EQ(w.btnSortowanie->text(), QStringLiteral("wg Nazwy"));
    // Sorted by name, the order becomes 2, 4, 1, 3.
    EXPECT_EQ(ids(),
        (QStringList {
            QStringLiteral("2."), QStringLiteral("4."), QStringLiteral("1."), QStringLiteral("3.") }));
    // The menu is rebuilt on every popup, so the tick marks must still show the order chosen
    // before.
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
    // Hints and cell types are asked for by visible column, so absolute column numbers are mapped
    // through AbsToVisible first; hidden columns would shift them. Row 0 is the header row.
    g.OnCellGetHint(g, g.AbsToVisible(14), 0, hint, rect);
    EXPECT_EQ(hint, QStringLiteral("Ilość zużytego materiału"));
    hint.clear();
    g.OnCellGetHint(g, g.AbsToVisible(14), 1, hint, rect);
    EXPECT_TRUE(hint.isEmpty()) << "data cells have no hint";
    int type = 0;
    // Column 10 in data row 2 is drawn as wrapped text.
    g.OnGetCellType(g, g.AbsToVisible(10), 2, type);
    EXPECT_EQ(type, ctWrapped);
    // The third data row is a return, so its quantity in column 14 is shown negative, with three
    // decimals.
    EXPECT_EQ(g.CellsAbs(14, 3), QStringLiteral("-1,000")) << "a return counts negative";

    // A right click on a cell brings up the window's grid menu.
    QTest::mousePress(g.viewport(), Qt::RightButton, {}, g.CellRect(2, 2).center());
    // The press and the release are both sent at the centre of cell (2, 2), as a real click would
    // be.
    QTest::mouseRelease(g.viewport(), Qt::RightButton, {}, g.CellRect(2, 2).center());
    EXPECT_EQ(g.PopupMenu(), w.GridPopupMenu);
    EXPECT_EQ(g.CellsAbs(17, 3), QStringLiteral("10,00"));
}

TEST_F(WindowTest, columnDialogHidesAtOnceAndCancelRestores)
{
    TFormWyborBudowy &w = open(kTwoSites);
    TSortGrid &g = w.grid();
    {
        // The dialog offers names, not column numbers. ID never appears, and Budowa appears only
        // while all sites are shown.
        TFormWidocznoscKolumn dialog(g, &w);
        dialog.show();
        QListWidget *list = dialog.list();
        QStringList offered;
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        EXPECT_TRUE(offered.contains(QStringLiteral("Budowa"))) << "all sites shown: Budowa offered";
        EXPECT_FALSE(offered.contains(QStringLiteral("ID")));
        // indexOf returns a size type, so it is narrowed for item().
        const int nazwa = int(offered.indexOf(QStringLiteral("Nazwa")));
        // Unticking applies to the grid at once, so cancelling needs restoreVisibility to put back
        // the state from when the dialog opened.
        list->item(nazwa)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(g.ColVisible(10)) << "the grid changes while the dialog is open";
        dialog.reject();
        dialog.restoreVisibility();
        EXPECT_TRUE(g.ColVisible(10));
    }
    {
        TFormWidocznoscKolumn dialog(g, &w);
        dialog.show();
        // Unticking all still leaves the first item, column 1, ticked: at least one column must
        // stay visible.
        dialog.Odznaczwszystkiekolumny1Click();
        int ticked = 0;
        for (int i = 0; i < dialog.list()->count(); ++i)
            ticked += dialog.list()->item(i)->checkState() == Qt::Checked;
        EXPECT_EQ(ticked, 1);
        EXPECT_EQ(dialog.list()->item(0)->checkState(), Qt::Checked);
        EXPECT_TRUE(g.ColVisible(1));
        EXPECT_FALSE(g.ColVisible(10));

        // Unticking the last ticked item raises a box, answered with OK, and the item is ticked
        // again, so column 1 stays.
        MessageBoxAnswerer answerer;
        answerer.click(ModalResult::OK);
        dialog.list()->item(0)->setCheckState(Qt::Unchecked);
        ASSERT_EQ(answerer.seen().size(), 1);
        EXPECT_EQ(answerer.seen().at(0).text,
            QStringLiteral("Musi być widoczna przynajmniej jedna kolumna widoczna."));
        EXPECT_EQ(dialog.list()->item(0)->checkState(), Qt::Checked)
            << "the last ticked item is ticked again";
        EXPECT_TRUE(g.ColVisible(1));

        // Ticking all and accepting makes every column from 1 to 17 visible.
        dialog.Zaznaczwszystkiekolumny1Click();
        dialog.accept();
    }
    for (int c = 1; c < 18; ++c)
        EXPECT_TRUE(g.ColVisible(c)) << c;

    // Row 2 is a single site, so a dialog built afterwards leaves Budowa out.
    w.ListaKodow->setCurrentRow(2);
    w.ListaKodowClick();
    TFormWidocznoscKolumn oneSite(g, &w);
    for (int i = 0; i < oneSite.list()->count(); ++i)
        EXPECT_NE(oneSite.list()->item(i)->text(), QStringLiteral("Budowa"))
            << "one site: Budowa not offered";
}

// The design sizes are minimums: in a larger font the column dialog and the sort button
// still show every text whole.
TEST_F(WindowTest, columnDialogAndSortButtonFitTheirTexts)
{
    const QFont original = QApplication::font();
    // Each pass sets the application font before opening the window, so the dialog and the button
    // are laid out in that font. The font is restored after the loop so that later tests see the
    // original.
    for (const int pointSize : { original.pointSize(), 14 }) {
        SCOPED_TRACE(pointSize);
        QFont font = original;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
        TFormWyborBudowy &w = open(kTwoSites);

        TFormWidocznoscKolumn dialog(w.grid(), &w);
        dialog.show();
        EXPECT_GE(dialog.width(), 180);
        EXPECT_GE(dialog.height(), 253);
        QFont captionFont = dialog.font();
        captionFont.setBold(true);
        // 80 pixels are left for the window manager's buttons beside the bold caption.
        EXPECT_GT(dialog.width(), QFontMetrics(captionFont).horizontalAdvance(dialog.windowTitle()) + 80)
            << "room for the caption beside the window manager's buttons";
        QListWidget *list = dialog.list();
        // The list offers 17 columns: every column except ID.
        ASSERT_EQ(list->count(), 17);
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i))))
                << list->item(i)->text().toStdString() << " is cut";
        }
        for (QPushButton *button : { dialog.okButton(), dialog.cancelButton() })
            EXPECT_GE(button->width(), button->sizeHint().width());

        // The drop-down arrow is counted twice its indicator metric, as room for the arrow and its
        // margin.
        const int arrow = 2 * w.btnSortowanie->style()->pixelMetric(QStyle::PM_MenuButtonIndicator);
        for (QAction *order : w.PopupSortowanie->actions()) {
            // Each order is triggered in turn, so the button is measured with each caption it can
            // carry.
            order->trigger();
            EXPECT_GE(w.btnSortowanie->width(),
                w.btnSortowanie->fontMetrics().horizontalAdvance(order->text()) + arrow)
                << order->text().toStdString() << " runs into the drop-down arrow";
        }
    }
    QApplication::setFont(original);
}

// The user's choice stands: "Dok." hidden in the dialog stays hidden when another site is
// chosen, and the dialog still offers it.
TEST_F(WindowTest, hiddenDokumentComesBackAfterASiteChange)
{
    TFormWyborBudowy &w = open(kTwoSites);
    // Widocznekolumny1Click shows the dialog modally and blocks in its own event loop. The
    // zero-delay timer queued first therefore runs inside that loop: it unticks Dok. and presses
    // OK.
    QTimer::singleShot(0, &w, [] {
        auto *dialog = qobject_cast<TFormWidocznoscKolumn *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->list()->count(); ++i) {
            if (dialog->list()->item(i)->text() == QStringLiteral("Dok."))
                dialog->list()->item(i)->setCheckState(Qt::Unchecked);
        }
        dialog->okButton()->click();
    });
    w.Widocznekolumny1Click();
    // Column 4 is hidden after OK; choosing the site in row 1 shows it again, and it stays in the
    // dialog's list.
    EXPECT_FALSE(w.grid().ColVisible(4));
    w.ListaKodow->setCurrentRow(1);
    w.ListaKodowClick();
    EXPECT_TRUE(w.grid().ColVisible(4));
    EXPECT_TRUE(w.grid().ColumnProps(4).InColumnList);
}

TEST_F(WindowTest, exportWritesTheShownColumnsAndOpensTheFile)
{
    TFormWyborBudowy &w = open(kTwoSites);
    w.grid().SetColVisible(10, false);
    QString suggested;
    QString opened;
    const QString target = m_dir.filePath(QStringLiteral("eksport.slk"));
    // askExportFile and openExportedFile are replaceable hooks, so no file dialog or outside
    // program is opened. The file name suggested is the window title plus ".slk".
    w.askExportFile = [&](const QString &name) {
        suggested = name;
        return target;
    };
    w.openExportedFile = [&](const QString &path) { opened = path; };
    w.Eksporttabeli1Click();
    EXPECT_EQ(suggested, QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 2.4.2003).slk"));
    EXPECT_EQ(opened, target);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The file starts with the ID record and a B record giving six rows, the four data rows and
    // the two extra ones. The hidden Nazwa column is left out.
    EXPECT_TRUE(text.startsWith(QStringLiteral("ID;PMiniBrevik\r\nB;X17;Y6\r\n")))
        << qPrintable(text.left(60));
    EXPECT_FALSE(text.contains(QStringLiteral("\"Nazwa\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("C;X1;Y2;K\"1.\"")));

    opened.clear();
    // An empty name from askExportFile cancels the export, so nothing is written or opened.
    w.askExportFile = [](const QString &) { return QString(); };
    w.Eksporttabeli1Click();
    EXPECT_TRUE(opened.isEmpty()) << "cancelled";
}

// A failing command ends in a Polish error box, whichever control started it, and the
// window goes on working.
TEST_F(WindowTest, failingCommandsEndInAnErrorBoxAndTheWindowStaysUsable)
{
    TFormWyborBudowy &w = open(kTwoSites);
    // Printing is made to throw, and the export target lies in a folder that does not exist, so
    // both commands fail. openExportedFile fails the test if an export ever gets that far.
    w.previewReport = [](const TableSource &, const QString &, const ReportPreviewOptions &) {
        throw std::runtime_error("Nie można rozpocząć wydruku raportu.");
    };
    w.askExportFile
        = [this](const QString &) { return m_dir.filePath(QStringLiteral("brak/folderu/e.slk")); };
    w.openExportedFile = [](const QString &) { FAIL() << "nothing was exported"; };
    QAction *printItem = w.GridPopupMenu->findChild<QAction *>(QStringLiteral("menuDrukujTabele"));
    QAction *exportItem = w.GridPopupMenu->findChild<QAction *>(QStringLiteral("Eksporttabeli1"));
    ASSERT_NE(printItem, nullptr);
    ASSERT_NE(exportItem, nullptr);

    struct Case
    {
        const char *name;
        std::function<void()> start;
        QString message;
    };
    const Case cases[] = {
        { "print button", [&] { QTest::mouseClick(w.btnDrukuj, Qt::LeftButton); },
            QStringLiteral("Nie można rozpocząć wydruku raportu.") },
        { "print menu item", [&] { printItem->trigger(); },
            QStringLiteral("Nie można rozpocząć wydruku raportu.") },
        { "export button", [&] { QTest::mouseClick(w.ToolbarButton971, Qt::LeftButton); }, QString() },
        { "export menu item", [&] { exportItem->trigger(); }, QString() },
    };
    // Each case gets a fresh answerer and must raise exactly one error box. The print error's own
    // text is shown. The export's text must name the file, since its exact wording is not fixed
    // here.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAnswerer answerer;
        answerer.click(ModalResult::OK);
        c.start();
        ASSERT_EQ(answerer.seen().size(), 1);
        EXPECT_EQ(answerer.seen().at(0).kind, MessageKind::Error);
        if (!c.message.isEmpty())
            EXPECT_EQ(answerer.seen().at(0).text, c.message);
        else
            EXPECT_TRUE(answerer.seen().at(0).text.contains(QStringLiteral("e.slk")))
                << qPrintable(answerer.seen().at(0).text);
        EXPECT_TRUE(w.isVisible());
        // No busy cursor may be left set after the failure.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Still usable: the filter works as before.
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    QTest::keyClicks(w.PanelFiltr->editFiltrDlaSlowa, QStringLiteral("cement"));
    // "cement" matches only element 2.
    EXPECT_EQ(ids(), lps({ 2 }));
}

// The design widths were made for a font narrower than the grid's: the grid shows them
// scaled by the ratio of the average character widths, so that a date fits "Data dok."
// whole, in the grid's font and in a larger one. The layout keeps design widths.
TEST_F(WindowTest, columnWidthsFollowTheGridsFont)
{
    QList<Line> lines = kTwoSites;
    // 22.10.2004 gives a long date text, so it tests whether the document date column is wide
    // enough.
    lines[0].date = "2004-10-22";
    TFormWyborBudowy &w = open(lines);
    TSortGrid &g = w.grid();
    // Every column's shown width must equal its design width scaled for the grid's font. The
    // layout, though, keeps the unscaled design widths.
    const ColumnWidthScale scale = ColumnWidthScale::forFont(g.font());
    for (int c = 0; c < MaterialColumnCount; ++c)
        EXPECT_EQ(g.ColWidthsAbs(c), scale.shown(columnDef(c).width)) << c;
    ASSERT_EQ(g.CellsAbs(ColDataDokumentu, 1), QStringLiteral("22.10.2004"));
    EXPECT_FALSE(g.IsCellTextCut(g.AbsToVisible(ColDataDokumentu), 1)) << "a date is shown whole";
    EXPECT_TRUE(w.currentLayout() == WindowLayout::standard()) << "the layout holds design widths";
    w.showSummary(true);
    for (int c = 0; c < SummaryColumnCount; ++c)
        EXPECT_EQ(w.summaryGrid().ColWidthsAbs(c), scale.shown(summaryColumnDef(c).width)) << c;

    for (const int pointSize : { 8, 14 }) {
        QFont font = g.font();
        font.setPointSize(pointSize);
        const ColumnWidthScale larger = ColumnWidthScale::forFont(font);
        // At 8 and 14 pt the date plus 2 pixels of margin fits the scaled width, and design()
        // undoes shown() exactly, even for 2000.
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(QStringLiteral("22.10.2004")) + 2,
            larger.shown(columnDef(ColDataDokumentu).width))
            << pointSize << " pt";
        for (const int width : { 35, 56, 150, 2000 })
            EXPECT_EQ(larger.design(larger.shown(width)), width) << pointSize << " pt";
    }
    // A font narrower than the design font keeps the design widths.
    EXPECT_EQ(ColumnWidthScale(0.8).shown(56), 56);
    EXPECT_EQ(ColumnWidthScale(1.2).shown(35), 42);
    EXPECT_EQ(ColumnWidthScale(1.2).design(42), 35);
}

TEST_F(WindowTest, exportFollowsTheGridsColumnOrderAndWidthsAndMatchesTheTool)
{
    TFormWyborBudowy &w = open(kTwoSites);
    TSortGrid &g = w.grid();
    // The user moves "Nazwa" to the front of the data columns and widens it.
    const int nazwa = g.AbsToVisible(ColNazwa);
    // Nazwa is moved to visible position 1 and given a design width of 40 times the point size.
    g.ExchangeColumns(1, nazwa);
    g.SetColWidthsAbs(ColNazwa, w.widthScale().shown(40 * g.font().pointSize()));
    const QString target = m_dir.filePath(QStringLiteral("eksport.slk"));
    w.askExportFile = [&](const QString &) { return target; };
    w.openExportedFile = [](const QString &) {};
    w.Eksporttabeli1Click();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> window = f.readAll().split('\n');
    // The width record lists it as column 2 with width 40, and its header sits at X2: visible
    // position 1 is written as column 2.
    EXPECT_TRUE(window.contains("F;W2 2 40\r")) << "the width the user gave";
    EXPECT_TRUE(window.contains("C;X2;Y1;K\"Nazwa\"\r")) << "in the place the user gave";

    // The same files through the tool's path, which knows only design widths: the same
    // rows, texts and widths, cell by cell.
    TElementy elements;
    // The same table is built without the window: the model loads the fixture's file and picks its
    // initial site. The columns follow the grid's visible order, with design widths, and Nazwa
    // keeps 40 times the point size. Its bytes must equal the window's file line by line.
    MaterialBaseModel model(elements);
    model.setDecimalPoint(QLatin1Char(','));
    model.load({ m_dir.filePath(QStringLiteral("baza_materialow.pz")) });
    model.selectInitialSite();
    QList<MaterialTableColumn> columns;
    for (int col = 0; col < g.ColCount(); ++col)
        columns.append({ g.VisibleToAbs(col),
            g.VisibleToAbs(col) == ColNazwa ? 40 * g.font().pointSize()
                                            : columnDef(g.VisibleToAbs(col)).width });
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
        // With no file names, one box reports that no export file was found, and no window opens.
        ShowMaterialBase(elements, {}, 0, 0, 800, &main);
        ASSERT_EQ(answerer.seen().size(), 1);
        EXPECT_TRUE(
            answerer.seen().at(0).text.startsWith(QStringLiteral("Nie znaleziono żadnego pliku eksportu")));
    }
    EXPECT_TRUE(main.isVisible());

    QTemporaryDir dir;
    // A path to a missing file throws EFileError out of ShowMaterialBase; the main window stays
    // visible.
    EXPECT_THROW(ShowMaterialBase(elements, { dir.filePath(QStringLiteral("brak.pz")) }, 0, 0, 800, &main),
        EFileError);
    EXPECT_TRUE(main.isVisible());

    // A real opening: the main window hides while the base is shown and comes back.
    const QString path = writeExport(dir, QStringLiteral("a.pz"), kTwoSites);
    bool mainHiddenMeanwhile = false;
    // The timer fires while ShowMaterialBase is still running. It records whether the main window
    // is hidden, checks that the form's outer frame sits at (10, 20) and is 700 wide, as passed
    // below, and clicks BitBtn2 so that the call can return.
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
    // The four elements read from the file end up in elements.
    EXPECT_EQ(elements.Count(), 4);
}
