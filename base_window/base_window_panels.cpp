/*
 * Builds the widgets of the base window's panels: the site list, the title strip with its summary,
 * grouping, filter and total controls, the loading panel, the bottom bar and the grid's context
 * menu. Each builder returns a plain struct of pointers, which the window then places and
 * connects; no signals are connected here. Widgets are created as children of the parent passed
 * in, except the bottom bar's layout, which has no parent until the caller installs it. Menu
 * actions keep their choice in data(): a dimension index, -1 for no second level, or the int of an
 * order enum, so the window reads the choice back from the checked action.
 */
#include "base_window/base_window_panels.h"

#include "base_window/dimension_summary.h"
#include "base_window/filter_description.h"
#include "base_window/sort_order.h"
#include "widgets/help_context.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The titles' blue: pure blue, as the window was designed, not navy.
const QColor kTitleBlue(0, 0, 255);

// pointSize 0 keeps the inherited size. The colour goes into the WindowText role of the label's
// own palette, so only this label turns blue.
QLabel *blueBoldLabel(const QString &text, QWidget *parent, int pointSize = 0)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    if (pointSize > 0)
        f.setPointSize(pointSize);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kTitleBlue);
    label->setPalette(p);
    return label;
}

// Returns a copy of the widget's font; the widget itself is not changed.
QFont boldFont(const QWidget *widget)
{
    QFont bold = widget->font();
    bold.setBold(true);
    return bold;
}

// A button that shows only a glyph: the tool tip says what it does, and so does the
// name a screen reader reads.
QToolButton *glyphButton(const QString &name, QStyle::StandardPixmap glyph, const QString &tip,
    const QString &spoken, QWidget *parent)
{
    // The icon comes from the parent's style, so parent must not be null. Auto-raise draws the
    // button flat until the pointer is over it.
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolTip(tip);
    button->setAccessibleName(spoken);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Sets a minimum width that fits the widest caption, so changing the text later does not resize
// the button or move its neighbours. Each caption is put on the button in turn and measured
// through sizeHint.
void fitWidthToTexts(QToolButton *button, const QStringList &captions, int minimum)
{
    // A button that drops a menu down draws its arrow in the bottom right corner, over
    // the centred text unless the text leaves room for it on both sides.
    int arrow = 0;
    // Only an InstantPopup button with a menu gets the extra room, twice the indicator width so
    // the text stays centred; with an indicator metric of 12, 24 pixels are added.
    if (button->menu() && button->popupMode() == QToolButton::InstantPopup)
        arrow = 2 * button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
    const QString shown = button->text();
    int width = minimum;
    for (const QString &caption : captions) {
        button->setText(caption);
        width = qMax(width, button->sizeHint().width() + arrow);
    }
    // Restores the text that was shown, so measuring leaves the button as it was.
    button->setText(shown);
    button->setMinimumWidth(width);
}

// The left panel: a raised title above the site list. The list takes all the height below the
// title through its stretch of 1.
SitePanel buildSitePanel(QWidget *parent)
{
    SitePanel p;
    p.panel = new QWidget(parent);
    p.panel->setObjectName(QStringLiteral("PanelLewy"));
    auto *layout = new QVBoxLayout(p.panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel *title = blueBoldLabel(QStringLiteral("Budowy"), p.panel);
    title->setObjectName(QStringLiteral("PanelBudowy"));
    title->setAlignment(Qt::AlignCenter);
    title->setFrameShape(QFrame::Panel);
    title->setFrameShadow(QFrame::Raised);
    title->setMinimumHeight(22);
    p.ListaKodow = new QListWidget(p.panel);
    p.ListaKodow->setObjectName(QStringLiteral("ListaKodow"));
    p.ListaKodow->setAccessibleName(QStringLiteral("Budowy"));
    SetHelpContext(p.ListaKodow, base_window_help::kSites);
    // The list's own focus mark is faint in most styles; a frame in the selection colour
    // shows plainly that the keys go to the list.
    p.ListaKodow->setStyleSheet(
        QStringLiteral("QListWidget#ListaKodow:focus { border: 2px solid palette(highlight); }"));
    layout->addWidget(title);
    layout->addWidget(p.ListaKodow, 1);
    return p;
}

namespace {

// MenuButtonPopup splits the button: its main part toggles the checked state, and its arrow opens
// the menu.
GroupingMenu buildGroupingMenu(QWidget *parent)
{
    GroupingMenu g;
    g.button = new QToolButton(parent);
    g.button->setObjectName(QStringLiteral("btnZestawienieWg"));
    SetHelpContext(g.button, base_window_help::kGroups);
    g.button->setCheckable(true);
    g.button->setText(QStringLiteral("Zestawienie wg…"));
    g.button->setToolTip(QStringLiteral("Pokazane pozycje zsumowane wg wybranych cech, z sumami "
                                        "pośrednimi; strzałka wybiera cechy i porządek"));
    g.button->setPopupMode(QToolButton::MenuButtonPopup);
    g.menu = new QMenu(g.button);
    g.menu->setObjectName(QStringLiteral("PopupZestawienieWg"));
    // Each section gets its own exclusive group and a name prefix for object names, returned
    // together as a pair.
    const auto section = [&](const QString &title, const QString &name) {
        auto *group = new QActionGroup(g.menu);
        group->setExclusive(true);
        g.menu->addSection(title);
        return std::pair { group, name };
    };
    // Builds one level: optionally a "none" entry with data -1, then every summary dimension with
    // its index as data. Object names are the prefix, an underscore and the dimension's name.
    const auto levelActions = [&](const QString &title, const QString &name, bool withNone) {
        const auto [group, prefix] = section(title, name);
        QList<QAction *> actions;
        if (withNone) {
            QAction *none = g.menu->addAction(QStringLiteral("(bez drugiego poziomu)"));
            none->setObjectName(prefix + QStringLiteral("_bez"));
            none->setData(-1);
            actions << none;
        }
        // The two levels have separate groups, so exclusivity holds within a level, not between
        // the two.
        for (int d = 0; d < kSummaryDimensionCount; ++d) {
            QAction *action = g.menu->addAction(summaryDimensionCaption(SummaryDimension(d)));
            action->setObjectName(prefix + QLatin1Char('_') + summaryDimensionName(SummaryDimension(d)));
            action->setData(d);
            actions << action;
        }
        for (QAction *action : actions) {
            action->setCheckable(true);
            group->addAction(action);
        }
        return actions;
    };
    g.firstLevel = levelActions(QStringLiteral("Grupuj wg"), QStringLiteral("grupa1"), false);
    g.secondLevel = levelActions(QStringLiteral("Następnie wg"), QStringLiteral("grupa2"), true);
    const auto [orderGroup, orderPrefix]
        = section(QStringLiteral("Porządek grup"), QStringLiteral("porzadek"));
    // The order entries are named with the prefix and the enum's number and carry that number as
    // data.
    for (const SummaryRowOrder order : { SummaryRowOrder::ByKey, SummaryRowOrder::ByValue,
             SummaryRowOrder::ByQuantity, SummaryRowOrder::ByPositions }) {
        QAction *action = g.menu->addAction(summaryRowOrderCaption(order));
        action->setObjectName(orderPrefix + QLatin1Char('_') + QString::number(int(order)));
        action->setCheckable(true);
        action->setData(int(order));
        orderGroup->addAction(action);
        g.orders << action;
    }
    // Not in any group: the descending toggle is independent of the chosen order.
    g.descending = g.menu->addAction(QStringLiteral("malejąco"));
    g.descending->setObjectName(QStringLiteral("porzadekMalejaco"));
    g.descending->setCheckable(true);
    g.button->setMenu(g.menu);
    return g;
}

// Starts hidden.
QToolButton *buildBackButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btnWrocDoZestawienia"));
    button->setText(QStringLiteral("« Wróć do zestawienia"));
    button->setToolTip(QStringLiteral("Pokazuje znowu zestawienie (Backspace)"));
    button->hide();
    return button;
}

} // namespace

// The strip across the top: title, back button, summary button, grouping button, filter button and
// the total, in that order from the left.
TitleStrip buildTitleStrip(QWidget *parent)
{
    TitleStrip t;
    t.strip = new QFrame(parent);
    t.strip->setFrameShape(QFrame::Panel);
    t.strip->setFrameShadow(QFrame::Raised);
    auto *layout = new QHBoxLayout(t.strip);
    layout->setContentsMargins(6, 2, 6, 2);
    // Starts empty; its text is set later.
    t.PanelNaklady = blueBoldLabel(QString(), t.strip);
    t.PanelNaklady->setObjectName(QStringLiteral("PanelNaklady"));
    // A long title ("Pozycje: Budowa: …, Materiał: …") gives way to the buttons beside it
    // rather than widening the window; the whole text is its tool tip.
    t.PanelNaklady->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    t.btnZestawienie = new QToolButton(t.strip);
    t.btnZestawienie->setObjectName(QStringLiteral("btnZestawienie"));
    t.btnZestawienie->setCheckable(true);
    t.btnZestawienie->setText(QStringLiteral("Zestawienie materiałów"));
    t.btnZestawienie->setToolTip(
        QStringLiteral("Jeden wiersz na materiał pokazanych pozycji: ilość, wartość, "
                       "liczba pozycji"));

    t.btnWrocDoZestawienia = buildBackButton(t.strip);
    t.grouping = buildGroupingMenu(t.strip);

    t.btnFiltr = new QToolButton(t.strip);
    t.btnFiltr->setObjectName(QStringLiteral("btnFiltr"));
    t.btnFiltr->setCheckable(true);
    t.btnFiltr->setText(QStringLiteral("Filtr: NIE"));
    t.btnFiltr->setFont(boldFont(t.btnFiltr));
    t.btnFiltr->setMinimumWidth(90);
    // Wide enough for both filter texts, so switching between them leaves the strip's layout
    // unchanged; never narrower than 90.
    fitWidthToTexts(t.btnFiltr, { QStringLiteral("Filtr: NIE"), QStringLiteral("Filtr: TAK") }, 90);

    auto *panel2 = new QWidget(t.strip);
    panel2->setObjectName(QStringLiteral("Panel2"));
    SetHelpContext(panel2, base_window_help::kTotals);
    auto *razemLayout = new QHBoxLayout(panel2);
    razemLayout->setContentsMargins(0, 0, 0, 0);
    auto *label1 = new QLabel(QStringLiteral("RAZEM:"), panel2);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont razemFont = boldFont(label1);
    razemFont.setPointSize(10);
    label1->setFont(razemFont);
    // Starts at "0,00", in the same point size as its caption.
    t.lblRazem = blueBoldLabel(QStringLiteral("0,00"), panel2, 10);
    t.lblRazem->setObjectName(QStringLiteral("lblRazem"));
    t.lblRazem->setAccessibleName(QStringLiteral("Razem wartość netto"));
    t.lblRazem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t.lblRazem->setMinimumWidth(110);
    // Ties the caption to the value it names.
    label1->setBuddy(t.lblRazem);
    razemLayout->addWidget(label1);
    razemLayout->addWidget(t.lblRazem);

    // Only the title has a stretch factor, so it takes all spare width and the controls keep their
    // natural sizes.
    layout->addWidget(t.PanelNaklady, 1);
    layout->addWidget(t.btnWrocDoZestawienia);
    layout->addWidget(t.btnZestawienie);
    layout->addWidget(t.grouping.button);
    layout->addSpacing(6);
    layout->addWidget(t.btnFiltr);
    layout->addSpacing(12);
    layout->addWidget(panel2);
    return t;
}

// The loading panel, hidden at first. The stretches of 1 above and 2 below set the text and bar a
// little above the centre; the bar runs from 0 to 100.
LoadingPanel buildLoadingPanel(QWidget *parent)
{
    LoadingPanel l;
    l.panel = new QFrame(parent);
    l.panel->setObjectName(QStringLiteral("PanelWczytywanie"));
    l.panel->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(l.panel);
    layout->addStretch(1);
    l.lblWczytywanie = new QLabel(QStringLiteral("Wczytywanie bazy materiałów…\n"
                                                 "Przycisk „Zamknij” przerywa wczytywanie."),
        l.panel);
    l.lblWczytywanie->setObjectName(QStringLiteral("lblWczytywanie"));
    l.lblWczytywanie->setAlignment(Qt::AlignCenter);
    l.ProgressWczytywanie = new QProgressBar(l.panel);
    l.ProgressWczytywanie->setObjectName(QStringLiteral("ProgressWczytywanie"));
    l.ProgressWczytywanie->setAccessibleName(QStringLiteral("Postęp wczytywania"));
    l.ProgressWczytywanie->setRange(0, 100);
    l.ProgressWczytywanie->setValue(0);
    l.ProgressWczytywanie->setFixedWidth(320);
    layout->addWidget(l.lblWczytywanie);
    layout->addWidget(l.ProgressWczytywanie, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    l.panel->hide();
    return l;
}

// The layout is created without a parent; the caller must put it into a widget or layout. The
// buttons themselves are children of parent.
BottomBar buildBottomBar(QWidget *parent)
{
    BottomBar b;
    b.layout = new QHBoxLayout;
    b.layout->setContentsMargins(4, 2, 4, 4);
    b.btnDrukuj = glyphButton(QStringLiteral("btnDrukuj"), QStyle::SP_FileDialogDetailedView,
        QStringLiteral("Drukuje tabelę"), QStringLiteral("Drukuj tabelę"), parent);
    b.ToolbarButton971 = glyphButton(QStringLiteral("ToolbarButton971"), QStyle::SP_DialogSaveButton,
        QStringLiteral("Eksportuje tabelę"), QStringLiteral("Eksportuj tabelę"), parent);
    b.btnWykres = new QToolButton(parent);
    b.btnWykres->setObjectName(QStringLiteral("btnWykres"));
    b.btnWykres->setText(QStringLiteral("Wykres"));
    b.btnWykres->setToolTip(QStringLiteral("Wykres pokazanych pozycji: wartość lub ilość wg miesięcy, "
                                           "udziały grup w wartości"));
    b.btnWykres->setAccessibleName(QStringLiteral("Wykres"));
    b.btnWykres->setAutoRaise(true);
    SetHelpContext(b.btnWykres, base_window_help::kChart);

    auto *panelSortowanie = new QFrame(parent);
    panelSortowanie->setObjectName(QStringLiteral("panelSortowanie"));
    SetHelpContext(panelSortowanie, base_window_help::kSort);
    panelSortowanie->setToolTip(QStringLiteral("Wybór sposobu posortowania tabeli"));
    auto *sortLayout = new QHBoxLayout(panelSortowanie);
    sortLayout->setContentsMargins(8, 0, 0, 0);
    auto *lblSortowanie = new QLabel(QStringLiteral("Sortowanie:"), panelSortowanie);
    lblSortowanie->setObjectName(QStringLiteral("lblSortowanie"));
    lblSortowanie->setFont(boldFont(lblSortowanie));
    b.btnSortowanie = new QToolButton(panelSortowanie);
    b.btnSortowanie->setObjectName(QStringLiteral("btnSortowanie"));
    b.btnSortowanie->setToolTip(QStringLiteral("Wybór sposobu posortowania tabeli"));
    // The button's text is the order chosen; its name says what it chooses.
    b.btnSortowanie->setAccessibleName(QStringLiteral("Sortowanie"));
    b.btnSortowanie->setPopupMode(QToolButton::InstantPopup);
    b.btnSortowanie->setMinimumWidth(140);
    lblSortowanie->setBuddy(b.btnSortowanie);
    b.PopupSortowanie = new QMenu(b.btnSortowanie);
    b.PopupSortowanie->setObjectName(QStringLiteral("PopupSortowanie"));
    // Object name and order for each sort entry; the action's data is the int of the order.
    const std::pair<const char *, SortOrder> items[] = {
        { "menuwgSWW", SortOrder::WgIndeksu },
        { "menuwgNazwy", SortOrder::WgNazwy },
        { "menuwgLp", SortOrder::WgLp },
        { "menuWgDokumentu", SortOrder::WgDokumentu },
        { "menuWgDaty", SortOrder::WgDaty },
        { "menuWgFaktury", SortOrder::WgFaktury },
        { "menuWgDatyFaktury", SortOrder::WgDatyFaktury },
        { "menuWgCeny", SortOrder::WgCeny },
    };
    QStringList sortCaptions;
    for (const auto &[name, order] : items) {
        QAction *action = b.PopupSortowanie->addAction(sortOrderCaption(order));
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setData(int(order));
        sortCaptions << sortOrderCaption(order);
    }
    b.btnSortowanie->setMenu(b.PopupSortowanie);
    // Sized to the widest sort caption, so the button keeps its width whichever order is shown;
    // never narrower than 140.
    fitWidthToTexts(b.btnSortowanie, sortCaptions, 140);
    sortLayout->addWidget(lblSortowanie);
    sortLayout->addWidget(b.btnSortowanie);

    // The ampersand makes Alt+Z the button's mnemonic.
    b.BitBtn2 = new QPushButton(QStringLiteral("&Zamknij"), parent);
    b.BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    b.BitBtn2->setIcon(parent->style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Enter must not close the window and throw the user's filters away: the close
    // button is no default button. Escape still closes, as the close box does.
    b.BitBtn2->setAutoDefault(false);
    b.BitBtn2->setDefault(false);

    b.layout->addWidget(b.btnDrukuj);
    b.layout->addWidget(b.ToolbarButton971);
    b.layout->addWidget(b.btnWykres);
    b.layout->addWidget(panelSortowanie);
    b.layout->addStretch(1);
    b.layout->addWidget(b.BitBtn2);
    return b;
}

// The grid's context menu. Its actions are returned one by one, so the window can connect each and
// add them where it needs.
GridMenu buildGridMenu(QWidget *parent)
{
    GridMenu m;
    m.menu = new QMenu(parent);
    m.menu->setObjectName(QStringLiteral("GridPopupMenu"));
    // Adds an action with its text and object name and hands the action back.
    const auto item = [&m](const QString &text, const char *name) {
        QAction *action = m.menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    m.Widocznekolumny1 = item(QStringLiteral("Widoczne kolumny..."), "Widocznekolumny1");
    m.Eksporttabeli1 = item(QStringLiteral("Eksportuj tabelę..."), "Eksporttabeli1");
    m.menu->addSeparator();
    m.menuDrukujTabele = item(QStringLiteral("Drukuj tabelę"), "menuDrukujTabele");
    m.menu->addSeparator();
    m.Kopiuj1 = item(QStringLiteral("Kopiuj"), "Kopiuj1");
    m.Kopiuj1->setShortcut(QKeySequence::Copy);
    // The shortcut works wherever the grid has the focus, menu closed.
    m.Kopiuj1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m.Zestawienie1 = item(QStringLiteral("Zestawienie materiałów"), "Zestawienie1");
    // Checkable, so the menu entry can show whether the summary is on.
    m.Zestawienie1->setCheckable(true);
    m.PrzywrocUklad1 = item(QStringLiteral("Przywróć układ domyślny"), "PrzywrocUklad1");
    return m;
}
