/*
 * Builds the popup in which a column filter is picked: either a checklist or two range fields. The
 * checklist has "(zaznacz wszystkie)" at row 0 and one checkable item per value. Row 0 is never a
 * value, so each loop over values starts at 1, and each value item keeps its bare text under
 * kTextRole apart from the shown "text (count)". m_updating guards the check-state changes the
 * code makes itself, so itemChanged reacts only to the user's clicks. OK hides the popup and emits
 * accepted, and the caller then reads checkedTexts or the range texts.
 */
#include "base_window/column_value_list.h"

#include "base_window/base_window_panels.h"
#include "widgets/help_context.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kAll = QStringLiteral("(zaznacz wszystkie)");
// The value an item stands for, beside its shown "text (count)".
constexpr int kTextRole = Qt::UserRole + 1;

} // namespace

ColumnValueList::ColumnValueList(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("ListaWartosciKolumny"));
    SetHelpContext(this, base_window_help::kColumnFilters);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("editSzukaj"));
    search->setPlaceholderText(QStringLiteral("Szukaj"));
    search->setAccessibleName(QStringLiteral("Szukaj wartości"));
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("ListaWartosci"));
    list->setAccessibleName(QStringLiteral("Wartości kolumny"));
    list->setMinimumSize(220, 220);
    m_rangeBox = new QWidget(this);
    auto *range = new QFormLayout(m_rangeBox);
    editOd = new QLineEdit(m_rangeBox);
    editOd->setObjectName(QStringLiteral("editOd"));
    editDo = new QLineEdit(m_rangeBox);
    editDo->setObjectName(QStringLiteral("editDo"));
    range->addRow(QStringLiteral("od:"), editOd);
    range->addRow(QStringLiteral("do:"), editDo);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnuluj);
    layout->addWidget(m_title);
    layout->addWidget(search);
    layout->addWidget(list, 1);
    layout->addWidget(m_rangeBox);
    layout->addLayout(buttons);

    connect(search, &QLineEdit::textChanged, this, &ColumnValueList::filterShown);
    connect(list, &QListWidget::itemChanged, this, &ColumnValueList::itemChanged);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        hide();
        emit accepted();
    });
    // Enter in the search field or either range field acts as OK.
    connect(search, &QLineEdit::returnPressed, btnOK, &QPushButton::click);
    connect(editOd, &QLineEdit::returnPressed, btnOK, &QPushButton::click);
    connect(editDo, &QLineEdit::returnPressed, btnOK, &QPushButton::click);
    connect(btnAnuluj, &QPushButton::clicked, this, &QWidget::hide);
}

QString ColumnValueList::folded(const QString &text)
{
    QString out;
    // Form D splits an accented letter into its base letter and non-spacing marks, which are
    // dropped, so "ó" becomes "o".
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // "ł" has no decomposition.
        out += c == QChar(0x0142) || c == QChar(0x0141) ? QLatin1Char('l') : c;
    }
    // Folding the case makes "LODZ" and "Łódź" both give "lodz".
    return out.toCaseFolded();
}

void ColumnValueList::showValues(const QString &title,
    const std::vector<ColumnValueFilters::ValueCount> &values, const std::optional<QStringList> &checked)
{
    m_range = false;
    m_title->setText(title);
    m_rangeBox->hide();
    search->show();
    list->show();
    search->clear();
    // Set before clearing and filling so that the itemChanged signals from adding and ticking
    // items are ignored.
    m_updating = true;
    list->clear();
    auto *all = new QListWidgetItem(kAll, list);
    all->setFlags(all->flags() | Qt::ItemIsUserCheckable);
    for (const ColumnValueFilters::ValueCount &v : values) {
        auto *item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(v.text).arg(v.count), list);
        item->setData(kTextRole, v.text);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Without checked every value starts ticked, as for a column with no filter.
        item->setCheckState(!checked || checked->contains(v.text) ? Qt::Checked : Qt::Unchecked);
    }
    // Row 0 is ticked only when every value is ticked.
    all->setCheckState(allChecked() ? Qt::Checked : Qt::Unchecked);
    m_updating = false;
}

void ColumnValueList::showRange(const QString &title, const QString &from, const QString &to)
{
    m_range = true;
    m_title->setText(title);
    search->hide();
    list->hide();
    m_rangeBox->show();
    editOd->setText(from);
    // fromText and toText return these trimmed, and reading them as numbers or dates is the
    // caller's task.
    editDo->setText(to);
}

QStringList ColumnValueList::checkedTexts() const
{
    QStringList texts;
    // As in a spreadsheet: with a search, only the values it shows count.
    for (int i = 1; i < list->count(); ++i) {
        // A ticked item hidden by the search is left out.
        if (list->item(i)->checkState() == Qt::Checked && !list->item(i)->isHidden())
            texts << list->item(i)->data(kTextRole).toString();
    }
    return texts;
}

bool ColumnValueList::allChecked() const
{
    for (int i = 1; i < list->count(); ++i) {
        // Any hidden item makes this false, so after a search that hides a value OK never means
        // all values, and a list with no values gives true.
        if (list->item(i)->checkState() != Qt::Checked || list->item(i)->isHidden())
            return false;
    }
    return true;
}

QString ColumnValueList::fromText() const
{
    return editOd->text().trimmed();
}

QString ColumnValueList::toText() const
{
    return editDo->text().trimmed();
}

void ColumnValueList::filterShown(const QString &text)
{
    // The needle is folded once, and each item's bare text, not its count, is folded and matched
    // as a substring, so an empty search shows every item.
    const QString needle = folded(text);
    for (int i = 1; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        item->setHidden(!folded(item->data(kTextRole).toString()).contains(needle));
    }
    // "(zaznacz wszystkie)" says whether OK would keep every value.
    m_updating = true;
    list->item(0)->setCheckState(allChecked() ? Qt::Checked : Qt::Unchecked);
    m_updating = false;
}

void ColumnValueList::itemChanged(QListWidgetItem *changed)
{
    // Without this guard, setting row 0 below would fire itemChanged again.
    if (m_updating)
        return;
    m_updating = true;
    QListWidgetItem *all = list->item(0);
    // Row 0's new state is copied to the shown items, while hidden items keep theirs.
    if (changed == all) {
        // "(zaznacz wszystkie)" ticks or clears every value shown by the search.
        for (int i = 1; i < list->count(); ++i) {
            if (!list->item(i)->isHidden())
                list->item(i)->setCheckState(all->checkState());
        }
    } else {
        // A click on a value only brings row 0's tick in line.
        all->setCheckState(allChecked() ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = false;
}
