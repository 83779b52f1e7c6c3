#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QFrame;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;

// The panels of the material base window, one builder each. A builder makes a panel's
// controls with the form's names, texts, fonts, help contexts and accessible names, in
// reading order; the window only places the panels and connects their controls.

// The left side of the splitter: the "Budowy" title over the site list.
struct SitePanel
{
    QWidget *panel = nullptr;
    QListWidget *ListaKodow = nullptr;
};
SitePanel buildSitePanel(QWidget *parent);

// The strip over the table: what the table holds (and the way back from a summary row's
// positions), the two summary toggles, the filter toggle and the net total.
// "Zestawienie wg": a toggle whose menu chooses the first and the second level of the
// summary by dimensions and the order of its groups. Every level action holds its
// SummaryDimension as an int in its data (the second level's "bez" holds -1), every
// order action its SummaryRowOrder.
struct GroupingMenu
{
    QToolButton *button = nullptr;
    QMenu *menu = nullptr;
    QList<QAction *> firstLevel;
    QList<QAction *> secondLevel;
    QList<QAction *> orders;
    QAction *descending = nullptr;
};
struct TitleStrip
{
    QFrame *strip = nullptr;
    QLabel *PanelNaklady = nullptr;
    QToolButton *btnWrocDoZestawienia = nullptr;
    QToolButton *btnZestawienie = nullptr;
    // "Zestawienie wg" beside the material summary.
    GroupingMenu grouping;
    QToolButton *btnFiltr = nullptr;
    QLabel *lblRazem = nullptr;
};
TitleStrip buildTitleStrip(QWidget *parent);

// Shown instead of the table while the files are loaded.
struct LoadingPanel
{
    QFrame *panel = nullptr;
    QLabel *lblWczytywanie = nullptr;
    QProgressBar *ProgressWczytywanie = nullptr;
};
LoadingPanel buildLoadingPanel(QWidget *parent);

// The bottom bar: print, export, the chart, the sort order drop-down and close. The sort
// menu's actions are in menu order, each with its SortOrder as an int in its data.
struct BottomBar
{
    QHBoxLayout *layout = nullptr;
    QToolButton *btnDrukuj = nullptr;
    QToolButton *ToolbarButton971 = nullptr;
    QToolButton *btnWykres = nullptr;
    QToolButton *btnSortowanie = nullptr;
    QMenu *PopupSortowanie = nullptr;
    QPushButton *BitBtn2 = nullptr;
};
BottomBar buildBottomBar(QWidget *parent);

// The grid's pop-up menu.
struct GridMenu
{
    QMenu *menu = nullptr;
    QAction *Widocznekolumny1 = nullptr;
    QAction *Eksporttabeli1 = nullptr;
    QAction *menuDrukujTabele = nullptr;
    QAction *Kopiuj1 = nullptr;
    QAction *Zestawienie1 = nullptr;
    QAction *PrzywrocUklad1 = nullptr;
};
GridMenu buildGridMenu(QWidget *parent);

// Wide enough for the longest of its captions in the button's own font, never narrower
// than `minimum`.
void fitWidthToTexts(QToolButton *button, const QStringList &captions, int minimum);

// Help context numbers of the window and its parts, for F1.
namespace base_window_help {
inline constexpr int kWindow = 20000;
inline constexpr int kSites = 20100;
inline constexpr int kTable = 20200;
inline constexpr int kTotals = 20300;
inline constexpr int kFilter = 20400;
inline constexpr int kSort = 20500;
inline constexpr int kGroups = 20800;
inline constexpr int kColumnFilters = 20900;
inline constexpr int kViews = 21000;
inline constexpr int kChart = 21100;
} // namespace base_window_help
