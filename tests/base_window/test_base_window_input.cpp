// The material base window driven by the keyboard and by typing, as a clerk uses it.

#include "base_window/date_edit.h"
#include "base_window/filter_panel_widget.h"
#include "tests/base_window/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The window on positions dated 1.3, 31.3, none and 2.4.2003, active, its filter panel
// shown.
class DateFilterTest : public WindowTest
{
protected:
    TFormWyborBudowy &openWithDateFilter()
    {
        TFormWyborBudowy &w = open(kTwoSites);
        activate();
        QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
        return w;
    }
};

// Arrow keys in the site list choose the site as a click does, and the keys stay in the
// list so that the next arrow goes on to the next site.
TEST_F(WindowTest, siteListActsOnTheKeyboardAsOnAClick)
{
    TFormWyborBudowy &w = open(kTwoSites); // <wszystkie>, Droga, Most
    activate();
    w.ListaKodow->setFocus();

    QTest::keyClick(w.ListaKodow, Qt::Key_Down);
    EXPECT_EQ(w.ListaKodow->currentRow(), 1);
    EXPECT_EQ(ids(), lps({ 2, 4 }));
    EXPECT_EQ(w.lblRazem->text(), QStringLiteral("950,00"));
    EXPECT_FALSE(w.grid().ColVisible(1)) << "one site: the rebuild with column reset ran";
    EXPECT_EQ(QApplication::focusWidget(), w.ListaKodow);

    QTest::keyClick(w.ListaKodow, Qt::Key_Down);
    EXPECT_EQ(ids(), lps({ 1, 3 }));
    EXPECT_EQ(w.lblRazem->text(), QStringLiteral("110,00"));

    QTest::keyClick(w.ListaKodow, Qt::Key_Home);
    EXPECT_EQ(ids(), lps({ 1, 2, 3, 4 }));
    EXPECT_TRUE(w.grid().ColVisible(1));

    // A click chooses the site too, and hands the keys to the grid.
    const QRect droga = w.ListaKodow->visualItemRect(w.ListaKodow->item(1));
    QTest::mouseClick(w.ListaKodow->viewport(), Qt::LeftButton, {}, droga.center());
    EXPECT_EQ(ids(), lps({ 2, 4 }));
    EXPECT_EQ(QApplication::focusWidget(), &w.grid());
}

// A click on the site already chosen chooses it again, as the first click did: the
// columns are set anew, the table starts at its first row and the grid takes the keys.
TEST_F(WindowTest, clickingTheChosenSiteAgainRebuildsTheView)
{
    TFormWyborBudowy &w = open(kTwoSites); // <wszystkie>, Droga, Most
    activate();
    TSortGrid &g = w.grid();
    const auto clickSite = [&w](int row) {
        const QRect item = w.ListaKodow->visualItemRect(w.ListaKodow->item(row));
        QTest::mouseClick(w.ListaKodow->viewport(), Qt::LeftButton, {}, item.center());
    };
    for (const int site : { 0, 1 }) {
        SCOPED_TRACE(site);
        clickSite(site);
        ASSERT_EQ(w.ListaKodow->currentRow(), site);
        g.FocusCell(4, 2, true);
        g.SetColVisible(ColDokument, false); // the view now differs from what a rebuild makes
        w.ListaKodow->setFocus();

        clickSite(site);
        EXPECT_EQ(w.ListaKodow->currentRow(), site);
        EXPECT_TRUE(g.ColVisible(ColDokument)) << "the columns were set anew";
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(g.TopRow(), 1);
        EXPECT_EQ(QApplication::focusWidget(), &g);
    }
    EXPECT_EQ(ids(), lps({ 2, 4 }));
}

// With one site the keyboard cannot leave it, as a click cannot.
TEST_F(WindowTest, oneSiteStaysChosenUnderTheKeyboard)
{
    TFormWyborBudowy &w = open({ kTwoSites[0], kTwoSites[2] });
    activate();
    w.ListaKodow->setFocus();
    QTest::keyClick(w.ListaKodow, Qt::Key_Up);
    EXPECT_EQ(w.ListaKodow->currentRow(), 1);
    EXPECT_EQ(ids(), lps({ 1, 2 }));
}

// Enter, wherever the focus is, keeps the window and the user's filters; Escape closes.
TEST_F(WindowTest, enterKeepsTheWindowOpenAndEscapeClosesIt)
{
    TFormWyborBudowy &w = open(kTwoSites);
    activate();
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    QTest::keyClicks(w.PanelFiltr->editFiltrDlaSlowa, QStringLiteral("cegla"));
    const QList<QWidget *> targets = { w.PanelFiltr->editFiltrDlaSlowa, w.PanelFiltr->editFiltrDlaDostawcy,
        w.PanelFiltr->editFiltrOdDaty->lineEdit(), w.ListaKodow, &w.grid(), w.btnFiltr };
    for (QWidget *target : targets) {
        SCOPED_TRACE(target->objectName().toStdString());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.result(), 0);
    }
    EXPECT_EQ(ids(), lps({ 1 })) << "the filter is still in force";

    QTest::keyClick(&w.grid(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// A filter that shortens the table must not leave the current cell on "SUMA:".
TEST_F(WindowTest, currentCellStaysOnADataRowAfterFiltering)
{
    TFormWyborBudowy &w = open(kTwoSites);
    TSortGrid &g = w.grid();
    g.FocusCell(3, 4, true);
    ASSERT_EQ(g.Row(), 4);

    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    QTest::keyClicks(w.PanelFiltr->editFiltrDlaSlowa, QStringLiteral("zolc"));
    ASSERT_EQ(ids(), lps({ 3 }));
    EXPECT_EQ(g.Row(), 1) << "row 2 is the totals row";
    EXPECT_EQ(g.Col(), 3);

    w.PanelFiltr->editFiltrDlaSlowa->clear();
    g.FocusCell(3, 3, true);
    QTest::keyClicks(w.PanelFiltr->editFiltrDlaSlowa, QStringLiteral("e")); // Cegła, Cement, Piasek
    ASSERT_EQ(ids(), lps({ 1, 2, 4 }));
    EXPECT_EQ(g.Row(), 3) << "a data row still: it stays";

    QTest::keyClicks(w.PanelFiltr->editFiltrDlaSlowa, QStringLiteral("xyz"));
    ASSERT_TRUE(ids().isEmpty());
    EXPECT_EQ(g.Row(), 1) << "no data row: the only row left";
}

// A date can be typed over as a whole, pasted, or changed one part at a time; the
// filter follows each complete date and ignores the text while it is being typed.
TEST_F(DateFilterTest, datesCanBeTypedPastedAndEditedByPart)
{
    TFormWyborBudowy &w = openWithDateFilter();
    DateEdit *from = w.PanelFiltr->editFiltrOdDaty;
    QLineEdit *text = from->lineEdit();
    text->setFocus();

    // Typed over the whole text.
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, QStringLiteral("25.3.200"));
    EXPECT_FALSE(w.PanelFiltr->checkFiltrOdDaty->isChecked()) << "not a date yet: nothing changes";
    EXPECT_FALSE(from->hasAcceptableText());
    EXPECT_EQ(ids().size(), 4);
    QTest::keyClicks(text, QStringLiteral("3"));
    EXPECT_TRUE(w.PanelFiltr->checkFiltrOdDaty->isChecked());
    EXPECT_EQ(from->date(), QDate(2003, 3, 25));
    EXPECT_EQ(ids(), lps({ 2, 3, 4 }));

    // One part: the day selected and typed over.
    text->setSelection(0, 2);
    QTest::keyClicks(text, QStringLiteral("1"));
    EXPECT_EQ(text->text(), QStringLiteral("1.3.2003"));
    EXPECT_EQ(ids(), lps({ 1, 2, 3, 4 }));

    // One part: the month under the cursor stepped with the arrow key.
    text->setCursorPosition(2);
    QTest::keyClick(text, Qt::Key_Up);
    EXPECT_EQ(text->text(), QStringLiteral("1.4.2003"));
    EXPECT_EQ(ids(), lps({ 3, 4 }));

    // Pasted, as a spreadsheet copies a date.
    QApplication::clipboard()->setText(QStringLiteral("2003-03-31\n"));
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(from->date(), QDate(2003, 3, 31));
    EXPECT_EQ(ids(), lps({ 2, 3, 4 }));

    // An impossible date changes nothing; leaving the field shows the date in force again.
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, QStringLiteral("31.2.2003"));
    EXPECT_FALSE(from->hasAcceptableText());
    EXPECT_EQ(from->date(), QDate(2003, 3, 31));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(from->date(), QDate(2003, 3, 31));
    EXPECT_EQ(text->text(), QStringLiteral("31.3.2003"));
    EXPECT_EQ(ids(), lps({ 2, 3, 4 }));
    EXPECT_TRUE(w.isVisible());
}

// A date may be left short: "1.3.03" and "1.3" count when the field is left, and the field
// then shows them whole. A text that is no date goes back to the date in force, with the
// table as it was, on Tab as on a click elsewhere. Alt+Down and F4 open the calendar.
TEST_F(DateFilterTest, shortDatesCountWhenTheFieldIsLeftAndNonsenseGivesWay)
{
    TFormWyborBudowy &w = openWithDateFilter();
    DateEdit *from = w.PanelFiltr->editFiltrOdDaty;
    QLineEdit *text = from->lineEdit();
    const auto typeAndLeave = [&](const QString &typed, Qt::Key leaveBy) {
        text->setFocus();
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(text, typed);
        QTest::keyClick(text, leaveBy);
    };

    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, QStringLiteral("31.3.03"));
    EXPECT_TRUE(from->hasAcceptableText()) << "no red: it is a date";
    EXPECT_FALSE(w.PanelFiltr->checkFiltrOdDaty->isChecked()) << "the year may still be typed whole";
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_EQ(from->date(), QDate(2003, 3, 31));
    EXPECT_EQ(text->text(), QStringLiteral("31.3.2003"));
    EXPECT_TRUE(w.PanelFiltr->checkFiltrOdDaty->isChecked());
    EXPECT_EQ(ids(), lps({ 2, 3, 4 }));

    typeAndLeave(QStringLiteral("1.3.99"), Qt::Key_Return);
    EXPECT_EQ(from->date(), QDate(1999, 3, 1));
    EXPECT_EQ(ids(), lps({ 1, 2, 3, 4 }));

    const QDate thisYears(QDate::currentDate().year(), 3, 1);
    typeAndLeave(QStringLiteral("1.3"), Qt::Key_Tab);
    EXPECT_EQ(from->date(), thisYears);
    EXPECT_EQ(text->text(), QStringLiteral("1.3.%1").arg(thisYears.year()));

    typeAndLeave(QStringLiteral("2.4.2003"), Qt::Key_Return);
    ASSERT_EQ(ids(), lps({ 3, 4 }));
    for (const Qt::Key leaveBy : { Qt::Key_Tab, Qt::Key_Return }) {
        typeAndLeave(QStringLiteral("1.3.2"), leaveBy);
        EXPECT_EQ(from->date(), QDate(2003, 4, 2)) << "never today";
        EXPECT_EQ(text->text(), QStringLiteral("2.4.2003"));
        EXPECT_TRUE(from->hasAcceptableText());
        EXPECT_EQ(ids(), lps({ 3, 4 }));
    }
    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, QStringLiteral("abc"));
    EXPECT_FALSE(from->hasAcceptableText());
    w.grid().setFocus(); // a click elsewhere
    EXPECT_EQ(text->text(), QStringLiteral("2.4.2003"));
    EXPECT_EQ(ids(), lps({ 3, 4 }));

    for (const auto &[key, modifiers] :
        { std::pair { Qt::Key_Down, Qt::AltModifier }, { Qt::Key_F4, Qt::NoModifier } }) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        text->setFocus();
        QTest::keyClick(text, key, modifiers);
        auto *calendar = from->findChild<QWidget *>(QStringLiteral("DateEditCalendar"));
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(calendar->isVisible());
        EXPECT_EQ(from->date(), QDate(2003, 4, 2)) << "the date is not stepped";
        calendar->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A range whose start is after its end says so, instead of leaving the table empty
// without a word.
TEST_F(WindowTest, reversedDateRangeGetsAVisibleHint)
{
    TFormWyborBudowy &w = open(kTwoSites);
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    FilterPanelWidget &panel = *w.PanelFiltr;
    QLabel *hint = panel.dateRangeHint();
    EXPECT_FALSE(hint->isVisible());

    panel.editFiltrOdDaty->setDate(QDate(2003, 4, 1));
    panel.editFiltrDoDaty->setDate(QDate(2003, 3, 31));
    EXPECT_EQ(ids(), lps({ 3 })) << "only the undated element passes";
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QStringLiteral("Data „od” jest późniejsza niż data „do”."));

    QTest::mouseClick(panel.checkFiltrDoDaty, Qt::LeftButton); // the end bound off
    EXPECT_FALSE(hint->isVisible());
    QTest::mouseClick(panel.checkFiltrDoDaty, Qt::LeftButton);
    EXPECT_TRUE(hint->isVisible());
    panel.editFiltrDoDaty->setDate(QDate(2003, 4, 30));
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(ids(), lps({ 3, 4 }));
}

// The focused site list is marked in the selection colour; unfocused it is not.
TEST_F(WindowTest, focusedSiteListIsMarked)
{
    TFormWyborBudowy &w = open(kTwoSites);
    activate();
    const QColor highlight = w.ListaKodow->palette().color(QPalette::Active, QPalette::Highlight);
    const auto edgeColour = [&w] {
        const QImage image = w.ListaKodow->grab().toImage();
        return image.pixelColor(0, image.height() - 3);
    };
    w.grid().setFocus();
    ASSERT_FALSE(w.ListaKodow->hasFocus());
    EXPECT_NE(edgeColour(), highlight);
    w.ListaKodow->setFocus();
    ASSERT_TRUE(w.ListaKodow->hasFocus());
    EXPECT_EQ(edgeColour(), highlight);
}

// What a clerk types into a combo is the filter, a part of a value as much as a whole
// one: nothing completes it into the first value that starts with it. The lists still
// offer the values; the supplier and taker lists drop twenty rows, the document list
// as many as a combo box does.
TEST_F(WindowTest, typingInAComboFiltersByExactlyWhatWasTyped)
{
    TFormWyborBudowy &w = open(kTwoSites);
    activate();
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    FilterPanelWidget &p = *w.PanelFiltr;
    const struct
    {
        QComboBox *combo;
        const char *typed;
        QStringList shown;
    } cases[] = {
        { p.editFiltrDlaDostawcy, "Hurtownia", lps({ 1, 3 }) },
        { p.EditFiltrDlaOdbiorcy, "J", lps({ 1, 2, 3, 4 }) },
        { p.editFiltrDlaNrFaktury, "fv/", lps({ 1, 2, 3, 4 }) }, // not "FV/1"
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.combo->objectName().toStdString());
        c.combo->setFocus();
        QTest::keyClicks(c.combo->lineEdit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(c.combo->currentText(), QString::fromUtf8(c.typed));
        EXPECT_EQ(c.combo->lineEdit()->selectedText(), QString());
        EXPECT_EQ(ids(), c.shown);
        EXPECT_GT(c.combo->count(), 0) << "the list offers the values";
        c.combo->setEditText(QString());
    }
    EXPECT_EQ(p.editFiltrDlaDostawcy->maxVisibleItems(), 20);
    EXPECT_EQ(p.EditFiltrDlaOdbiorcy->maxVisibleItems(), 20);
    EXPECT_EQ(p.editFiltrDlaNrFaktury->maxVisibleItems(), QComboBox().maxVisibleItems());
}

} // namespace

// "Wyczyść filtry" switches every filter off in one click: one rebuild, all rows back.
TEST_F(WindowTest, clearFiltersSwitchesEveryFilterOffAtOnce)
{
    TFormWyborBudowy &w = open(kTwoSites);
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    FilterPanelWidget &p = *w.PanelFiltr;
    QTest::keyClicks(p.editFiltrDlaSlowa, QStringLiteral("a"));
    QTest::mouseClick(p.checkFiltrNieDlaSlowa, Qt::LeftButton);
    QTest::keyClicks(p.editFiltrDlaDostawcy->lineEdit(), QStringLiteral("Sk"));
    QTest::mouseClick(p.checkFiltrOdDaty, Qt::LeftButton);
    p.radioDataFaktury->click();
    ASSERT_EQ(w.btnFiltr->text(), QStringLiteral("Filtr: TAK"));
    ASSERT_NE(ids(), lps({ 1, 2, 3, 4 }));
    int rebuilds = 0;
    QObject::connect(&p, &FilterPanelWidget::changed, [&rebuilds] { ++rebuilds; });

    ASSERT_EQ(p.btnWyczyscFiltry->text(), QStringLiteral("Wyczyść filtry"));
    QTest::mouseClick(p.btnWyczyscFiltry, Qt::LeftButton);

    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(ids(), lps({ 1, 2, 3, 4 }));
    EXPECT_EQ(w.btnFiltr->text(), QStringLiteral("Filtr: NIE"));
    EXPECT_EQ(w.lblRazem->text(), QStringLiteral("1 060,00"));
    for (QCheckBox *box : p.findChildren<QCheckBox *>())
        EXPECT_FALSE(box->isChecked()) << qPrintable(box->objectName());
    EXPECT_TRUE(p.editFiltrDlaSlowa->text().isEmpty());
    EXPECT_TRUE(p.editFiltrDlaDostawcy->currentText().isEmpty());
    EXPECT_TRUE(p.radioDataDokumentu->isChecked());
    EXPECT_TRUE(p.isVisible()) << "the panel stays open";
}
