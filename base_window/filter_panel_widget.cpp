/*
 * Builds the filter panel as a raised frame holding a grid: in each line a negation box, a caption
 * check box and a value control, plus the date radio buttons, a hint about a reversed date range
 * and the "Wyczyść filtry" button. Check box and radio clicks go straight to controlChanged. Text
 * and date edits first pass through textTyped or datePicked, which apply the FilterPanel rules to
 * a snapshot taken by panel() and write the resulting ticks back with showTicks. controlChanged
 * refreshes the hint and emits changed. setDates, setPanel and fillLists block the edits' signals,
 * so what the window sets from outside never counts as a user change.
 */
#include "base_window/filter_panel_widget.h"

#include "base_window/date_edit.h"
#include "base_window/filter_dates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// The panel's height by design; taller when the font needs it.
constexpr int kMinimumHeight = 113;

// A check box whose text stands on the left of the box, as on the filter panel.
QCheckBox *leftTextCheck(const QString &text, const QString &name, QWidget *parent)
{
    // Laying the box out right to left puts its text before the box, which is what lets each
    // caption check box read as the label of the field beside it.
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

// A combo box to type a filter text into. What is typed is the filter, a part of a name
// as much as a whole one: no completion replaces it with the first item that starts with
// it. The drop-down list still offers the values.
QComboBox *typingCombo(const QString &name, QWidget *parent, int droppedRows = 0)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // With NoInsert, pressing Enter does not add the typed text to the list as a new item, so the
    // list holds only the values the window supplies.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    // With the default of 0, Qt's own number of visible rows is kept; the supplier and taker lists
    // ask for 20.
    if (droppedRows > 0)
        combo->setMaxVisibleItems(droppedRows);
    combo->setMinimumWidth(160);
    return combo;
}

DateEdit *dateEdit(const QString &name, QWidget *parent)
{
    auto *edit = new DateEdit(parent);
    edit->setObjectName(name);
    return edit;
}

void refill(QComboBox *combo, const QStringList &items)
{
    // Clearing an editable combo changes its edit text. Without the blocker that change would
    // reach textTyped as an empty text, clear the line's box and emit changed. The blocker is
    // released when the function returns.
    const QSignalBlocker blocker(combo);
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    // addItems can make the first item current and show it in the edit. Resetting the index and
    // putting the saved text back leaves what the user typed in place, for example a partial name
    // such as "Cas".
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

} // namespace

FilterPanelWidget::FilterPanelWidget(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("PanelFiltr"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setMinimumHeight(kMinimumHeight);
    // A fixed vertical policy keeps the panel at its own height when the window grows; the extra
    // room goes to the table below.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Columns of the grid: 0 holds the negation boxes, 1 the caption boxes, 2 the value controls,
    // and 3 the button, the date hint and the stretch.
    auto *g = new QGridLayout(this);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(0);
    g->setHorizontalSpacing(8);

    checkFiltrNieDlaDostawcy
        = leftTextCheck(QStringLiteral("bez"), QStringLiteral("checkFiltrNieDlaDostawcy"), this);
    checkFiltrDlaDostawcy
        = leftTextCheck(QStringLiteral("dostaw./odbior."), QStringLiteral("checkFiltrDlaDostawcy"), this);
    editFiltrDlaDostawcy = typingCombo(QStringLiteral("editFiltrDlaDostawcy"), this, 20);
    checkFiltrNieDlaOdbiorcy
        = leftTextCheck(QStringLiteral("bez"), QStringLiteral("checkFiltrNieDlaOdbiorcy"), this);
    checkFiltrDlaOdbiorcy
        = leftTextCheck(QStringLiteral("pobrał/zwrócił"), QStringLiteral("checkFiltrDlaOdbiorcy"), this);
    EditFiltrDlaOdbiorcy = typingCombo(QStringLiteral("EditFiltrDlaOdbiorcy"), this, 20);
    checkFiltrNieOdDoDaty
        = leftTextCheck(QStringLiteral("nie"), QStringLiteral("checkFiltrNieOdDoDaty"), this);
    checkFiltrOdDaty = leftTextCheck(QStringLiteral("od daty:"), QStringLiteral("checkFiltrOdDaty"), this);
    editFiltrOdDaty = dateEdit(QStringLiteral("editFiltrOdDaty"), this);
    checkFiltrDoDaty = leftTextCheck(QStringLiteral("do daty:"), QStringLiteral("checkFiltrDoDaty"), this);
    editFiltrDoDaty = dateEdit(QStringLiteral("editFiltrDoDaty"), this);
    radioDataFaktury = new QRadioButton(QStringLiteral("data dok.zewn."), this);
    radioDataFaktury->setObjectName(QStringLiteral("radioDataFaktury"));
    radioDataDokumentu = new QRadioButton(QStringLiteral("data dokumentu"), this);
    radioDataDokumentu->setObjectName(QStringLiteral("radioDataDokumentu"));
    // The default matches FilterPanel::byExtDocDate being false, so a fresh panel and a fresh
    // widget agree.
    radioDataDokumentu->setChecked(true);
    m_dateRangeHint = new QLabel(QStringLiteral("Data „od” jest późniejsza niż data „do”."), this);
    m_dateRangeHint->setObjectName(QStringLiteral("lblZakresDat"));
    QPalette red = m_dateRangeHint->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_dateRangeHint->setPalette(red);
    QFont bold = m_dateRangeHint->font();
    bold.setBold(true);
    m_dateRangeHint->setFont(bold);
    // The hint stays hidden until setPanel or controlChanged finds a reversed range.
    m_dateRangeHint->hide();
    checkFiltrNieDlaSlowa
        = leftTextCheck(QStringLiteral("nie"), QStringLiteral("checkFiltrNieDlaSlowa"), this);
    checkFiltrDlaSlowa
        = leftTextCheck(QStringLiteral("ze słowem:"), QStringLiteral("checkFiltrDlaSlowa"), this);
    editFiltrDlaSlowa = new QLineEdit(this);
    editFiltrDlaSlowa->setObjectName(QStringLiteral("editFiltrDlaSlowa"));
    checkFiltrNieDlaNrFaktury
        = leftTextCheck(QStringLiteral("bez"), QStringLiteral("checkFiltrNieDlaNrFaktury"), this);
    checkFiltrDlaNrFaktury
        = leftTextCheck(QStringLiteral("nr dok.zewn.:"), QStringLiteral("checkFiltrDlaNrFaktury"), this);
    editFiltrDlaNrFaktury = typingCombo(QStringLiteral("editFiltrDlaNrFaktury"), this);

    btnWyczyscFiltry = new QPushButton(QStringLiteral("Wyczyść filtry"), this);
    btnWyczyscFiltry->setObjectName(QStringLiteral("btnWyczyscFiltry"));
    btnWyczyscFiltry->setToolTip(QStringLiteral("Wyłącza wszystkie filtry"));
    btnWyczyscFiltry->setAutoDefault(false);

    // The date line puts the "od" edit, the "do daty" box and edit, and both radio buttons into
    // one layout. The layout spans columns 2 and 3 of row 2, while the "od daty" box stands in
    // column 1 like the other captions.
    auto *dates = new QHBoxLayout;
    dates->addWidget(editFiltrOdDaty);
    dates->addWidget(checkFiltrDoDaty);
    dates->addWidget(editFiltrDoDaty);
    dates->addSpacing(10);
    dates->addWidget(radioDataFaktury);
    dates->addWidget(radioDataDokumentu);
    dates->addStretch(1);

    g->addWidget(checkFiltrNieDlaDostawcy, 0, 0);
    g->addWidget(checkFiltrDlaDostawcy, 0, 1);
    g->addWidget(editFiltrDlaDostawcy, 0, 2);
    g->addWidget(checkFiltrNieDlaOdbiorcy, 1, 0);
    g->addWidget(checkFiltrDlaOdbiorcy, 1, 1);
    g->addWidget(EditFiltrDlaOdbiorcy, 1, 2);
    g->addWidget(checkFiltrNieOdDoDaty, 2, 0);
    g->addWidget(checkFiltrOdDaty, 2, 1);
    g->addLayout(dates, 2, 2, 1, 2);
    g->addWidget(checkFiltrNieDlaSlowa, 3, 0);
    g->addWidget(checkFiltrDlaSlowa, 3, 1);
    g->addWidget(editFiltrDlaSlowa, 3, 2);
    // Right under the dates, where the line of the word filter leaves room.
    g->addWidget(m_dateRangeHint, 3, 3);
    g->addWidget(checkFiltrNieDlaNrFaktury, 4, 0);
    g->addWidget(checkFiltrDlaNrFaktury, 4, 1);
    g->addWidget(editFiltrDlaNrFaktury, 4, 2);
    g->addWidget(btnWyczyscFiltry, 0, 3, Qt::AlignRight | Qt::AlignVCenter);
    g->setColumnStretch(3, 1);

    // The check boxes stand as the labels of the fields after them; a screen reader reads
    // each field, and each "bez"/"nie", with the words of its line.
    const auto nameLine = [](QCheckBox *negation, QCheckBox *caption, QWidget *field) {
        // A trailing colon is dropped from the caption: "od daty:" becomes "od daty", and
        // "dostaw./odbior." is kept whole. The negation box then reads, for example, "bez –
        // dostaw./odbior.".
        const QString words = caption->text().chopped(caption->text().endsWith(u':') ? 1 : 0);
        negation->setAccessibleName(negation->text() + QStringLiteral(" – ") + words);
        if (field)
            field->setAccessibleName(words);
    };
    nameLine(checkFiltrNieDlaDostawcy, checkFiltrDlaDostawcy, editFiltrDlaDostawcy);
    nameLine(checkFiltrNieDlaOdbiorcy, checkFiltrDlaOdbiorcy, EditFiltrDlaOdbiorcy);
    // The name goes on the date edit's inner line edit. The "do daty" edit gets its own name next,
    // because its check box sits inside the date line rather than in a caption column.
    nameLine(checkFiltrNieOdDoDaty, checkFiltrOdDaty, editFiltrOdDaty->lineEdit());
    editFiltrDoDaty->lineEdit()->setAccessibleName(QStringLiteral("do daty"));
    nameLine(checkFiltrNieDlaSlowa, checkFiltrDlaSlowa, editFiltrDlaSlowa);
    nameLine(checkFiltrNieDlaNrFaktury, checkFiltrDlaNrFaktury, editFiltrDlaNrFaktury);
    // Tab reads the panel line by line: the button at the end of the first line comes
    // before the second.
    setTabOrder(editFiltrDlaDostawcy, btnWyczyscFiltry);
    setTabOrder(btnWyczyscFiltry, checkFiltrNieDlaOdbiorcy);

    // Connected to clicked rather than toggled, so only the user's clicks emit changed; the
    // setChecked calls in setPanel, showTicks and clearFilters stay silent.
    for (QCheckBox *box : { checkFiltrNieDlaDostawcy, checkFiltrDlaDostawcy, checkFiltrNieDlaOdbiorcy,
             checkFiltrDlaOdbiorcy, checkFiltrNieOdDoDaty, checkFiltrOdDaty, checkFiltrDoDaty,
             checkFiltrNieDlaSlowa, checkFiltrDlaSlowa, checkFiltrNieDlaNrFaktury, checkFiltrDlaNrFaktury })
        connect(box, &QCheckBox::clicked, this, &FilterPanelWidget::controlChanged);
    for (QRadioButton *radio : { radioDataFaktury, radioDataDokumentu })
        connect(radio, &QRadioButton::clicked, this, &FilterPanelWidget::controlChanged);
    // editTextChanged fires for programmatic setEditText as well as for typing, which is why
    // setPanel, clearFilters and refill block these combos before setting their texts.
    connect(editFiltrDlaDostawcy, &QComboBox::editTextChanged, this,
        [this](const QString &t) { textTyped(FilterText::Supplier, t); });
    connect(EditFiltrDlaOdbiorcy, &QComboBox::editTextChanged, this,
        [this](const QString &t) { textTyped(FilterText::Taker, t); });
    connect(editFiltrDlaSlowa, &QLineEdit::textChanged, this,
        [this](const QString &t) { textTyped(FilterText::Word, t); });
    connect(editFiltrDlaNrFaktury, &QComboBox::editTextChanged, this,
        [this](const QString &t) { textTyped(FilterText::ExtDoc, t); });
    connect(btnWyczyscFiltry, &QPushButton::clicked, this, &FilterPanelWidget::clearFilters);
    // A changed date ticks its bound and emits changed; setDates and setPanel block these signals
    // so that their dates tick nothing.
    connect(editFiltrOdDaty, &DateEdit::dateChanged, this, [this](QDate d) { datePicked(true, d); });
    connect(editFiltrDoDaty, &DateEdit::dateChanged, this, [this](QDate d) { datePicked(false, d); });
}

FilterPanel FilterPanelWidget::panel() const
{
    // A snapshot of every control. A combo's currentText is its edit text, so a partial name typed
    // by the user is kept even when it matches no list item.
    FilterPanel p;
    p.supplierChecked = checkFiltrDlaDostawcy->isChecked();
    p.supplierText = editFiltrDlaDostawcy->currentText();
    p.notSupplier = checkFiltrNieDlaDostawcy->isChecked();
    p.takerChecked = checkFiltrDlaOdbiorcy->isChecked();
    p.takerText = EditFiltrDlaOdbiorcy->currentText();
    p.notTaker = checkFiltrNieDlaOdbiorcy->isChecked();
    p.dateFromChecked = checkFiltrOdDaty->isChecked();
    p.dateFrom = editFiltrOdDaty->date();
    p.dateToChecked = checkFiltrDoDaty->isChecked();
    p.dateTo = editFiltrDoDaty->date();
    p.notDates = checkFiltrNieOdDoDaty->isChecked();
    p.byExtDocDate = radioDataFaktury->isChecked();
    p.wordChecked = checkFiltrDlaSlowa->isChecked();
    p.wordText = editFiltrDlaSlowa->text();
    p.notWord = checkFiltrNieDlaSlowa->isChecked();
    p.extDocChecked = checkFiltrDlaNrFaktury->isChecked();
    p.extDocText = editFiltrDlaNrFaktury->currentText();
    p.notExtDoc = checkFiltrNieDlaNrFaktury->isChecked();
    return p;
}

void FilterPanelWidget::setDates(QDate from, QDate to)
{
    // Blocked so that showing the opening dates does not go through datePicked, which would tick
    // both bounds and switch the date filter on.
    const QSignalBlocker blockFrom(editFiltrOdDaty);
    const QSignalBlocker blockTo(editFiltrDoDaty);
    editFiltrOdDaty->setDate(from);
    editFiltrDoDaty->setDate(to);
}

void FilterPanelWidget::setPanel(const FilterPanel &value)
{
    {
        // Each blocker in the array holds until the inner block ends, so none of the text or date
        // edits below reach textTyped or datePicked.
        const QSignalBlocker blockers[]
            = { QSignalBlocker(editFiltrDlaDostawcy), QSignalBlocker(EditFiltrDlaOdbiorcy),
                  QSignalBlocker(editFiltrDlaSlowa), QSignalBlocker(editFiltrDlaNrFaktury),
                  QSignalBlocker(editFiltrOdDaty), QSignalBlocker(editFiltrDoDaty) };
        editFiltrDlaDostawcy->setEditText(value.supplierText);
        EditFiltrDlaOdbiorcy->setEditText(value.takerText);
        editFiltrDlaSlowa->setText(value.wordText);
        editFiltrDlaNrFaktury->setEditText(value.extDocText);
        // An invalid date in the value leaves the edit showing its current date rather than
        // clearing it.
        if (value.dateFrom.isValid())
            editFiltrOdDaty->setDate(value.dateFrom);
        if (value.dateTo.isValid())
            editFiltrDoDaty->setDate(value.dateTo);
    }
    // Check boxes and radio buttons tell only of clicks.
    checkFiltrNieDlaDostawcy->setChecked(value.notSupplier);
    checkFiltrNieDlaOdbiorcy->setChecked(value.notTaker);
    checkFiltrNieOdDoDaty->setChecked(value.notDates);
    checkFiltrNieDlaSlowa->setChecked(value.notWord);
    checkFiltrNieDlaNrFaktury->setChecked(value.notExtDoc);
    // The value boxes are set from the value as given, not from the typing rule, so a saved view
    // can keep a text whose box is clear.
    showTicks(value);
    (value.byExtDocDate ? radioDataFaktury : radioDataDokumentu)->setChecked(true);
    // Only the hint is refreshed; no changed is emitted, since the caller applies the panel
    // itself.
    m_dateRangeHint->setVisible(IsDateRangeReversed(panel(), QDate::currentDate()));
}

void FilterPanelWidget::fillLists(
    const QStringList &suppliers, const QStringList &takers, const QStringList &extDocs)
{
    refill(editFiltrDlaDostawcy, suppliers);
    refill(EditFiltrDlaOdbiorcy, takers);
    refill(editFiltrDlaNrFaktury, extDocs);
}

void FilterPanelWidget::clearFilters()
{
    {
        // Blocked so that emptying four fields does not run textTyped four times, each emitting
        // its own changed.
        const QSignalBlocker blockers[]
            = { QSignalBlocker(editFiltrDlaDostawcy), QSignalBlocker(EditFiltrDlaOdbiorcy),
                  QSignalBlocker(editFiltrDlaSlowa), QSignalBlocker(editFiltrDlaNrFaktury) };
        editFiltrDlaDostawcy->setEditText(QString());
        EditFiltrDlaOdbiorcy->setEditText(QString());
        editFiltrDlaSlowa->clear();
        editFiltrDlaNrFaktury->setEditText(QString());
    }
    for (QCheckBox *box : { checkFiltrNieDlaDostawcy, checkFiltrDlaDostawcy, checkFiltrNieDlaOdbiorcy,
             checkFiltrDlaOdbiorcy, checkFiltrNieOdDoDaty, checkFiltrOdDaty, checkFiltrDoDaty,
             checkFiltrNieDlaSlowa, checkFiltrDlaSlowa, checkFiltrNieDlaNrFaktury, checkFiltrDlaNrFaktury })
        box->setChecked(false);
    radioDataDokumentu->setChecked(true);
    // After every control is reset, exactly one changed tells the window to rebuild. The dates
    // remain shown because only the boxes are cleared.
    controlChanged();
}

void FilterPanelWidget::textTyped(FilterText field, const QString &text)
{
    // The field already shows the new text, so the snapshot contains it; typeText recomputes that
    // line's tick. Typing "A" with the supplier box clear gives supplierChecked true, and
    // showTicks then ticks the box.
    FilterPanel value = panel();
    value.typeText(field, text);
    showTicks(value);
    controlChanged();
}

void FilterPanelWidget::datePicked(bool from, QDate date)
{
    // As with typing: the edit already shows the new date, and pickDate ticks its bound in the
    // snapshot before showTicks shows it.
    FilterPanel value = panel();
    value.pickDate(from, date);
    showTicks(value);
    controlChanged();
}

void FilterPanelWidget::showTicks(const FilterPanel &value)
{
    // Only the six value boxes; the negation boxes and the radio buttons keep whatever the user or
    // setPanel set.
    checkFiltrDlaDostawcy->setChecked(value.supplierChecked);
    checkFiltrDlaOdbiorcy->setChecked(value.takerChecked);
    checkFiltrOdDaty->setChecked(value.dateFromChecked);
    checkFiltrDoDaty->setChecked(value.dateToChecked);
    checkFiltrDlaSlowa->setChecked(value.wordChecked);
    checkFiltrDlaNrFaktury->setChecked(value.extDocChecked);
}

void FilterPanelWidget::controlChanged()
{
    // The hint is refreshed before the signal, so whatever reacts to changed already sees the
    // current hint.
    m_dateRangeHint->setVisible(IsDateRangeReversed(panel(), QDate::currentDate()));
    emit changed();
}
