// Every window but the base window as a screen reader user meets it: Tab, pressed for
// real, visits the controls in reading order, each with a name to read, and every
// control on show has a name, also those that take no focus.
#include "base_window/column_dialog.h"
#include "base_window/filter_panel_widget.h"
#include "grid/sort_grid.h"
#include "shell/about_box.h"
#include "shell/help_book.h"
#include "shell/help_window.h"
#include "shell/progress_form.h"
#include "shell/tool_tip_timing.h"
#include "shell/ustawienia_form.h"
#include "tests/shell/form_fixture.h"
#include "widgets/pol_dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

struct TabStop
{
    QWidget *widget;
    QString name;
    QRect rect; // in the window's coordinates
};

// Shows the window and presses Tab from the control that has the focus until the focus
// comes back to it: the controls in the order Tab visits them, from the first control of
// the window's focus chain.
std::vector<TabStop> walkTabChain(QWidget *window)
{
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    if (!QApplication::focusWidget())
        QTest::keyClick(window, Qt::Key_Tab);
    std::vector<TabStop> stops;
    QWidget *start = QApplication::focusWidget();
    for (QWidget *w = start; w && stops.size() < 60;) {
        stops.push_back({ w, accessibleName(w), QRect(w->mapTo(window, QPoint(0, 0)), w->size()) });
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        if (w == start || w == stops.back().widget)
            break;
    }
    // The cycle told from the first of its controls in the window's focus chain.
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        const auto first
            = std::find_if(stops.begin(), stops.end(), [w](const TabStop &s) { return s.widget == w; });
        if (first != stops.end()) {
            std::rotate(stops.begin(), first, stops.end());
            break;
        }
    }
    return stops;
}

QStringList namesOf(const std::vector<TabStop> &stops)
{
    QStringList names;
    for (const TabStop &s : stops)
        names.append(s.name);
    return names;
}

// A stop is read after the one before it when it begins on a later line, or on the same
// line further right.
std::string readingOrderFaults(const std::vector<TabStop> &stops)
{
    std::string faults;
    for (size_t i = 1; i < stops.size(); ++i) {
        const QRect &a = stops[i - 1].rect;
        const QRect &b = stops[i].rect;
        const bool laterLine = b.top() > a.center().y();
        const bool sameLineRight = b.top() <= a.bottom() && b.bottom() >= a.top() && b.left() >= a.right();
        if (!laterLine && !sameLineRight)
            faults += "\n  \"" + stops[i].name.toStdString() + "\" comes after \""
                + stops[i - 1].name.toStdString() + "\" but stands before it";
    }
    return faults;
}

bool isControl(QWidget *w)
{
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w)
        || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractItemView *>(w)
        || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
        || qobject_cast<QProgressBar *>(w) || qobject_cast<QTabBar *>(w) || qobject_cast<TSortGrid *>(w);
}

// Controls on show without a name; the parts of a composite control (the line of a combo
// box, the arrows of a tab bar) are the composite's.
QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || !isControl(w))
            continue;
        bool part = false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            part = part || qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p)
                || qobject_cast<QTabBar *>(p) || (isControl(p) && !qobject_cast<QAbstractButton *>(p));
        if (!part && accessibleName(w).trimmed().isEmpty())
            unnamed.append(QString::fromUtf8(w->metaObject()->className()) + u' ' + w->objectName());
    }
    return unnamed;
}

// Tab enters a group of radio buttons once; the arrows go on within it.
struct WindowCase
{
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    QStringList tabOrder;
    // Laid out in lines (not in columns side by side): Tab must go line by line.
    bool inLines;
};

std::unique_ptr<QWidget> helpOnTab(int tab)
{
    std::optional<HelpBook> book = HelpBook::open(QStringLiteral(MB_HELP_BOOK_DIR));
    EXPECT_TRUE(book);
    auto window = std::make_unique<HelpWindow>(*book);
    window->findChild<QTabWidget *>(u"HelpTabs"_s)->setCurrentIndex(tab);
    return window;
}

// The grid the column dialog offers the columns of.
TSortGrid &columnGrid()
{
    static TSortGrid *grid = [] {
        auto *g = new TSortGrid;
        g->SetAbsColCount(4);
        for (int c = 0; c < 4; ++c)
            g->SetCellsAbs(c, 0, u"Kolumna %1"_s.arg(c));
        return g;
    }();
    return *grid;
}

ToolTipTiming &hints()
{
    static ToolTipTiming *timing = new ToolTipTiming(*qApp);
    return *timing;
}

const std::vector<WindowCase> &windowCases()
{
    static const std::vector<WindowCase> cases {
        { "about box", [] { return std::make_unique<TAboutBox>(); }, { u"więcej..."_s, u"Zamknij"_s }, true },
        { "about box widened",
            [] {
                auto box = std::make_unique<TAboutBox>();
                box->show();
                box->findChild<QAbstractButton *>(u"SpeedButton1"_s)->click();
                return box;
            },
            { u"Zamknij"_s, u"Więcej informacji"_s }, false },
        { "archive progress", [] { return std::make_unique<TProgressForm>(nullptr, [] {}); }, { u"Anuluj"_s },
            true },
        { "hint settings", [] { return std::make_unique<TUstawieniaForm>(hints()); },
            { u"Podpowiedzi"_s, u"pokaż po upłynięciu "_s, u"pokazuj przez"_s,
                u"przerwa między\npodpowiedziami:"_s, u"OK"_s, u"Anuluj"_s },
            true },
        { "column dialog", [] { return std::make_unique<TFormWidocznoscKolumn>(columnGrid()); },
            { u"Kolumna"_s, u"OK"_s, u"Anuluj"_s }, true },
        { "filter panel", [] { return std::make_unique<FilterPanelWidget>(); },
            { u"bez – dostaw./odbior."_s, u"dostaw./odbior."_s, u"dostaw./odbior."_s, u"Wyczyść filtry"_s,
                u"bez – pobrał/zwrócił"_s, u"pobrał/zwrócił"_s, u"pobrał/zwrócił"_s, u"nie – od daty"_s,
                u"od daty:"_s, u"od daty"_s, u"do daty:"_s, u"do daty"_s, u"data dok.zewn."_s,
                u"nie – ze słowem"_s, u"ze słowem:"_s, u"ze słowem"_s, u"bez – nr dok.zewn."_s,
                u"nr dok.zewn.:"_s, u"nr dok.zewn."_s },
            true },
        { "message box",
            [] {
                return std::make_unique<TMessageForm>(u"Czy odtworzyć dokumenty?"_s,
                    MessageKind::Confirmation, MessageButton::Yes | MessageButton::No | MessageButton::Help);
            },
            { u"Tak"_s, u"Nie"_s, u"Pomoc"_s }, true },
        { "help, contents", [] { return helpOnTab(0); },
            { u"Spis treści"_s, u"Spis treści"_s, u"Strona pomocy"_s }, false },
        { "help, index", [] { return helpOnTab(1); },
            { u"Indeks"_s, u"Szukane hasło"_s, u"Indeks"_s, u"Strona pomocy"_s }, false },
        { "help, search", [] { return helpOnTab(2); },
            { u"Szukaj"_s, u"Słowa do wyszukania"_s, u"Szukaj"_s, u"Znalezione strony"_s,
                u"Strona pomocy"_s },
            false },
    };
    return cases;
}

class WindowTabChain : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(WindowTabChain, shouldGoInReadingOrderOverNamedControls)
{
    const WindowCase &c = GetParam();
    std::unique_ptr<QWidget> window = c.make();
    const std::vector<TabStop> stops = walkTabChain(window.get());
    EXPECT_EQ(namesOf(stops), c.tabOrder) << c.name;
    if (c.inLines) {
        EXPECT_EQ(readingOrderFaults(stops), "") << c.name;
    }
    EXPECT_EQ(unnamedControls(window.get()), QStringList()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowTabChain, ::testing::ValuesIn(windowCases()),
    [](const ::testing::TestParamInfo<WindowCase> &param) {
        std::string name = param.param.name;
        for (char &ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

class MainWindowNames : public FormMainFixture
{
};

// The tool bar's buttons take no focus (the menu reaches all they do), but a screen
// reader still reads them.
TEST_F(MainWindowNames, shouldNameEveryButtonAndLeaveTheKeysToTheMenu)
{
    create();
    EXPECT_EQ(unnamedControls(form.get()), QStringList());
    QStringList buttons;
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(form.get()))
            buttons.append(accessibleName(b));
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({ u"PZ"_s, u"RW"_s, u"Utwórz bazę"_s, u"Wyjście"_s, u"ZW"_s }));
}

} // namespace
