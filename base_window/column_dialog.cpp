/*
 * Lets the user tick which of the grid's listed columns are shown, and each tick reaches the grid
 * at once. The constructor builds the list, the OK and "Anuluj" buttons and a popup with tick-all
 * and untick-all. It then fills the list through InicjujWidoczneKolumny and sizes the dialog once
 * with fitToTexts. Every show fills the list again and records each offered column's visibility at
 * that moment. User ticks go through WidoczneKolumnyClickCheck, which keeps always-visible columns
 * and at least one column ticked before it writes the ticks to the grid; m_filling is set while
 * the code changes ticks itself, so those changes do not re-enter the check.
 */
#include "base_window/column_dialog.h"

#include "grid/vis_grid.h"
#include "widgets/command_guard.h"
#include "widgets/help_context.h"
#include "widgets/pol_dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The design's client size: the least the dialog gets.
constexpr int kDesignWidth = 180;
constexpr int kDesignHeight = 253;
// Room a window manager takes for one button or the icon on a caption bar.
constexpr int kTitleBarButtonWidth = 22;
// Help context numbers of the dialog and its controls, for F1.
constexpr int kDialogHelp = 24000;
constexpr int kListHelp = 24200;
constexpr int kOkHelp = 24080;
constexpr int kCancelHelp = 24090;

} // namespace

TFormWidocznoscKolumn::TFormWidocznoscKolumn(TVisGrid &grid, QWidget *parent)
    : QDialog(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("FormWidocznoscKolumn"));
    setWindowTitle(QStringLiteral("Ustawienia tabeli"));
    // Only the title and the close box are asked for on the caption, and fitToTexts fixes the
    // size, so the dialog cannot be resized.
    setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetHelpContext(this, kDialogHelp);

    auto *group = new QGroupBox(QStringLiteral("Kolumna"), this);
    group->setObjectName(QStringLiteral("GroupBox4"));
    m_list = new QListWidget(group);
    m_list->setObjectName(QStringLiteral("WidoczneKolumny"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Named by its frame's title, which a screen reader does not join to it.
    m_list->setAccessibleName(group->title());
    SetHelpContext(m_list, kListHelp);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    groupLayout->addWidget(m_list);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn3"));
    m_ok->setToolTip(QStringLiteral("Akceptuje dokonany wybór ustawień"));
    m_ok->setDefault(true);
    SetHelpContext(m_ok, kOkHelp);
    m_cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn1"));
    m_cancel->setToolTip(QStringLiteral("Przywraca ustawienia tabeli sprzed dokonania zmian"));
    SetHelpContext(m_cancel, kCancelHelp);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu"));
    // Both actions end in WidoczneKolumnyClickCheck, so the grid follows the menu just as it
    // follows a single tick.
    m_popup->addAction(QStringLiteral("Zaznacz wszystkie kolumny"), this,
        Guarded([this] { Zaznaczwszystkiekolumny1Click(); }));
    m_popup->addAction(QStringLiteral("Odznacz wszystkie kolumny"), this,
        Guarded([this] { Odznaczwszystkiekolumny1Click(); }));

    // The position comes in the viewport's coordinates, so it is mapped from the viewport, not
    // from the list, to open the menu under the cursor.
    connect(m_list, &QListWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { m_popup->popup(m_list->viewport()->mapToGlobal(pos)); });
    connect(m_list, &QListWidget::itemChanged, this, Guarded([this] {
        // Ticks that the code sets itself are skipped here; the code that sets them runs the check
        // once at the end where one is needed.
        if (!m_filling)
            WidoczneKolumnyClickCheck();
    }));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The list is filled before fitToTexts, which measures its items.
    InicjujWidoczneKolumny();
    fitToTexts();
}

void TFormWidocznoscKolumn::fitToTexts()
{
    // Every offered column in view, each as high as the style draws it for the font (at
    // least the design's 13 pixels).
    int listWidth = 0;
    int listHeight = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        const QSize item = m_list->sizeHintForIndex(m_list->model()->index(i, 0));
        listWidth = qMax(listWidth, item.width());
        listHeight += qMax(13, item.height());
    }
    const int frame = 2 * m_list->frameWidth();
    m_list->setMinimumSize(listWidth + frame + 4, listHeight + frame + 2);

    // The window manager draws the caption in a bold font beside the window's icon and
    // its buttons; the dialog is wide enough for all of them.
    QFont captionFont = font();
    captionFont.setBold(true);
    const int captionWidth
        = QFontMetrics(captionFont).horizontalAdvance(windowTitle()) + 4 * kTitleBarButtonWidth + 24;

    // totalMinimumSize counts the list minimum just set, the buttons and the margins; the result
    // never goes below 180 × 253.
    QSize size = layout()->totalMinimumSize().expandedTo(QSize(kDesignWidth, kDesignHeight));
    size.setWidth(qMax(size.width(), captionWidth));
    if (const QScreen *s = screen()) {
        // On a small screen the list scrolls instead.
        const int available = s->availableGeometry().height() - 60;
        // For example, with 800 pixels available the limit is 740, so a dialog 900 high takes 160
        // pixels off the list minimum (keeping at least 40) and is set to 740.
        if (size.height() > available) {
            m_list->setMinimumHeight(qMax(40, m_list->minimumHeight() - (size.height() - available)));
            // On a screen too small for even the design height, the dialog stays 253 high anyway.
            size.setHeight(qMax(kDesignHeight, available));
        }
    }
    setFixedSize(size);
}

void TFormWidocznoscKolumn::showEvent(QShowEvent *event)
{
    // The list is filled again at every show, so visibleAtStart records the grid as it is when the
    // dialog appears, and restoreVisibility puts that back.
    InicjujWidoczneKolumny();
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    QDialog::showEvent(event);
}

void TFormWidocznoscKolumn::InicjujWidoczneKolumny()
{
    // While this runs, the itemChanged signals from clear and setCheckState are ignored.
    const QScopedValueRollback<bool> guard(m_filling, true);
    // The current row is kept across the refill when it still exists; otherwise the first row
    // becomes current.
    const int selected = m_list->currentRow();
    m_list->clear();
    m_offered.clear();
    m_lastTicked = -1;
    for (int c = 0; c < m_grid.AbsColCount(); ++c) {
        const TColumnProperties &props = m_grid.ColumnProps(c);
        if (!props.InColumnList)
            continue;
        const bool visible = m_grid.ColVisible(c);
        auto *item = new QListWidgetItem(m_grid.CellsAbs(c, 0), m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // An always-visible column is ticked even if the grid hides it, but visibleAtStart still
        // records it as hidden, so a cancel hides it again.
        const bool ticked = visible || props.AlwaysVisible;
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        // m_offered runs parallel to the list: item i stands for grid column m_offered[i].colAbs.
        m_offered.push_back({ c, visible });
        if (ticked)
            m_lastTicked = m_list->count() - 1;
    }
    if (selected >= 0 && selected < m_list->count())
        m_list->setCurrentRow(selected);
    else if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

bool TFormWidocznoscKolumn::alwaysVisible(int item) const
{
    return m_grid.ColumnProps(m_offered[size_t(item)].colAbs).AlwaysVisible;
}

void TFormWidocznoscKolumn::WidoczneKolumnyClickCheck()
{
    const QScopedValueRollback<bool> guard(m_filling, true);
    for (int i = 0; i < m_list->count(); ++i) {
        // An unticked always-visible column is ticked again and nothing reaches the grid. The
        // re-tick runs under m_filling, so it does not call this check again.
        if (m_list->item(i)->checkState() != Qt::Checked && alwaysVisible(i)) {
            m_list->item(i)->setCheckState(Qt::Checked);
            return;
        }
    }
    // highest ends as the last ticked row, and it becomes m_lastTicked for the next call.
    int highest = -1;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked)
            highest = i;
    }
    if (highest < 0) {
        // When the only tick was removed, the row ticked last time is ticked again and the grid is
        // left unchanged.
        if (m_lastTicked >= 0 && m_lastTicked < m_list->count())
            m_list->item(m_lastTicked)->setCheckState(Qt::Checked);
        PolMessageBox(QStringLiteral("Musi być widoczna przynajmniej jedna kolumna widoczna."),
            MessageKind::Information, MessageButtonSet::OK, 0);
        return;
    }
    m_grid.SetUpdateState(true);
    // Every row is written, not only the one that changed, so a tick-all or untick-all reaches the
    // grid in one pass.
    for (int i = 0; i < m_list->count(); ++i)
        m_grid.SetColVisible(m_offered[size_t(i)].colAbs, m_list->item(i)->checkState() == Qt::Checked);
    m_grid.SetUpdateState(false);
    m_lastTicked = highest;
}

void TFormWidocznoscKolumn::Zaznaczwszystkiekolumny1Click()
{
    {
        const QScopedValueRollback<bool> guard(m_filling, true);
        // Ticking under m_filling keeps itemChanged from running the check once per row; the check
        // runs once below.
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(Qt::Checked);
    }
    WidoczneKolumnyClickCheck();
}

void TFormWidocznoscKolumn::Odznaczwszystkiekolumny1Click()
{
    {
        const QScopedValueRollback<bool> guard(m_filling, true);
        bool anyTicked = false;
        for (int i = 0; i < m_list->count(); ++i) {
            const bool keep = alwaysVisible(i);
            m_list->item(i)->setCheckState(keep ? Qt::Checked : Qt::Unchecked);
            anyTicked = anyTicked || keep;
        }
        // If no column is always visible, the first row stays ticked, so the check below does not
        // find all unticked and show its message.
        if (!anyTicked && m_list->count() > 0)
            m_list->item(0)->setCheckState(Qt::Checked);
    }
    WidoczneKolumnyClickCheck();
}

void TFormWidocznoscKolumn::restoreVisibility()
{
    m_grid.SetUpdateState(true);
    // Only offered columns are touched; columns not listed in the dialog keep their current
    // visibility.
    for (const Offered &o : m_offered)
        m_grid.SetColVisible(o.colAbs, o.visibleAtStart);
    m_grid.SetUpdateState(false);
}

bool ShowColumnDialog(TVisGrid &grid, QWidget *parent)
{
    TFormWidocznoscKolumn dialog(grid, parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // A reject, whether by "Anuluj", the close box or Escape, puts back the visibility recorded at
    // show.
    if (!ok)
        dialog.restoreVisibility();
    return ok;
}
