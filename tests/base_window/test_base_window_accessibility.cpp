// The base window for a keyboard and a screen reader: Tab walks the controls in reading
// order, and every control it reaches has a name to read, whether its own text or an
// accessible name.

#include "base_window/filter_panel_widget.h"
#include "tests/base_window/window_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// What a screen reader says for a widget: its accessible name, as Qt's accessibility
// layer gives it (a button's text unless a name is set).
QString spokenName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

class AccessibilityTest : public WindowTest
{
protected:
    // The widgets the focus visits pressing Tab from the site list until it comes back,
    // by name; the filter panel's controls (named by the panel itself) as "PanelFiltr".
    QStringList tabChain()
    {
        QStringList names;
        m_window->ListaKodow->setFocus();
        QWidget *start = QApplication::focusWidget();
        EXPECT_EQ(start, m_window->ListaKodow);
        for (int step = 0; step < 60; ++step) {
            QWidget *w = QApplication::focusWidget();
            if (m_window->PanelFiltr->isAncestorOf(w)) {
                names << QStringLiteral("PanelFiltr");
            } else {
                names << w->objectName();
                EXPECT_FALSE(spokenName(w).trimmed().isEmpty())
                    << qPrintable(w->objectName()) << " has no name";
            }
            QTest::keyClick(w, Qt::Key_Tab);
            if (QApplication::focusWidget() == start)
                break;
        }
        return names;
    }
};

TEST_F(AccessibilityTest, tabWalksTheControlsInReadingOrderAndEachHasAName)
{
    open(kTwoSites);
    activate();

    EXPECT_EQ(tabChain(),
        (QStringList { QStringLiteral("ListaKodow"), QStringLiteral("btnZestawienie"),
            QStringLiteral("btnZestawienieWg"), QStringLiteral("btnFiltr"), QStringLiteral("Grid"),
            QStringLiteral("btnDrukuj"), QStringLiteral("ToolbarButton971"), QStringLiteral("btnWykres"),
            QStringLiteral("btnSortowanie"), QStringLiteral("btnWidoki"), QStringLiteral("BitBtn2") }));

    // With the filter panel open its controls come between its button and the table.
    QTest::mouseClick(m_window->btnFiltr, Qt::LeftButton);
    QStringList withPanel = tabChain();
    EXPECT_GE(withPanel.count(QStringLiteral("PanelFiltr")), 10);
    withPanel.removeDuplicates();
    EXPECT_EQ(withPanel,
        (QStringList { QStringLiteral("ListaKodow"), QStringLiteral("btnZestawienie"),
            QStringLiteral("btnZestawienieWg"), QStringLiteral("btnFiltr"), QStringLiteral("PanelFiltr"),
            QStringLiteral("Grid"), QStringLiteral("btnDrukuj"), QStringLiteral("ToolbarButton971"),
            QStringLiteral("btnWykres"), QStringLiteral("btnSortowanie"), QStringLiteral("btnWidoki"),
            QStringLiteral("BitBtn2") }));

    // A summary's table takes the positions' place in the chain; the way back from a
    // summary row's positions comes first in the strip.
    QTest::mouseClick(m_window->btnFiltr, Qt::LeftButton);
    QTest::mouseClick(m_window->btnZestawienie, Qt::LeftButton);
    EXPECT_TRUE(tabChain().contains(QStringLiteral("GridZestawienie")));
    m_window->setGrouping({ SummaryDimension::Site, std::nullopt });
    EXPECT_TRUE(tabChain().contains(QStringLiteral("GridZestawienieWg")));
    m_window->openGroupRow(1);
    const QStringList drilled = tabChain();
    EXPECT_EQ(drilled.mid(0, 3),
        (QStringList { QStringLiteral("ListaKodow"), QStringLiteral("btnWrocDoZestawienia"),
            QStringLiteral("btnZestawienie") }));
    EXPECT_TRUE(drilled.contains(QStringLiteral("GridPozycjeGrupy")));
}

TEST_F(AccessibilityTest, glyphButtonsAndTextlessControlsHavePolishNames)
{
    open(kTwoSites);
    const struct
    {
        QWidget *widget;
        const char *name;
    } cases[] = {
        { m_window->btnDrukuj, "Drukuj tabelę" },
        { m_window->ToolbarButton971, "Eksportuj tabelę" },
        { m_window->btnWykres, "Wykres" },
        { m_window->btnSortowanie, "Sortowanie" },
        { m_window->btnWidoki, "Widoki" },
        { m_window->ListaKodow, "Budowy" },
        { &m_window->grid(), "Pozycje" },
        { &m_window->summaryGrid(), "Zestawienie materiałów" },
        { m_window->lblRazem, "Razem wartość netto" },
        { m_window->ProgressWczytywanie, "Postęp wczytywania" },
        { &m_window->groupGrid(), "Zestawienie wg" },
        { &m_window->groupPositionsGrid(), "Pozycje grupy" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(spokenName(c.widget), QString::fromUtf8(c.name)) << qPrintable(c.widget->objectName());
    // The glyph buttons show no text: the name is all a reader has.
    EXPECT_TRUE(m_window->btnDrukuj->text().isEmpty());
}
