// The material base window driven by the keyboard and by typing, as a clerk uses it.

#include "base_window/date_edit.h"
#include "base_window/filter_panel_widget.h"
#include "tests/base_window/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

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
TEST_F(WindowTest, datesCanBeTypedPastedAndEditedByPart)
{
    TFormWyborBudowy &w = open(kTwoSites); // dated 1.3, 31.3, undated, 2.4.2003
    activate();
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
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

    // An impossible date changes nothing; leaving the field makes it today's date.
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, QStringLiteral("31.2.2003"));
    EXPECT_FALSE(from->hasAcceptableText());
    EXPECT_EQ(from->date(), QDate(2003, 3, 31));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(from->date(), QDate::currentDate());
    EXPECT_EQ(text->text(), QDate::currentDate().toString(QStringLiteral("d.M.yyyy")));
    EXPECT_TRUE(w.isVisible());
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
