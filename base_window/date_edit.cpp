/*
 * Wraps a line edit and a calendar button into one date field whose date in force, m_date, changes
 * only in textChanged. setDate, arrow-key stepping and the calendar all write a whole date into
 * the text, and the line edit's textChanged signal carries it on to m_date and dateChanged. Short
 * dates are completed only on editingFinished, which rewrites the text and so takes the same path.
 * The event filter catches the calendar and stepping keys before the line edit sees them.
 */
#include "base_window/date_edit.h"

#include "base_window/filter_dates.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

DateEdit::DateEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
    , m_date(QDate::currentDate())
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);

    m_edit->setText(TypedDateText(m_date));
    m_edit->setMaxLength(20);
    m_edit->setToolTip(QStringLiteral("Data w postaci d.m.rrrr, np. 25.3.2024; także 25.3.24 lub 25.3 "
                                      "(bieżący rok). Alt+strzałka w dół lub F4: kalendarz"));
    // Room for the longest date of the font, whatever the style adds around it.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    m_edit->installEventFilter(this);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("Kalendarz"));
    // An arrow has no text to read.
    m_button->setAccessibleName(QStringLiteral("Kalendarz"));

    connect(m_edit, &QLineEdit::textChanged, this, &DateEdit::textChanged);
    connect(m_edit, &QLineEdit::editingFinished, this, &DateEdit::editingFinished);
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
}

void DateEdit::setDate(QDate date)
{
    if (!date.isValid())
        return;
    const QString text = TypedDateText(date);
    // setText emits textChanged only when the text really changes, so for an unchanged text the
    // handler is called directly.
    if (m_edit->text() != text)
        m_edit->setText(text); // textChanged takes the date over
    else if (date != m_date)
        textChanged(text);
}

bool DateEdit::hasAcceptableText() const
{
    // Short forms are completed against today, e.g. "1.3" as 1 March of the current year.
    return ParseFinishedDate(m_edit->text(), QDate::currentDate()).has_value();
}

void DateEdit::textChanged(const QString &text)
{
    const std::optional<QDate> typed = ParseTypedDate(text);
    showValidity(typed.has_value() || hasAcceptableText());
    // Only a whole date changes the date in force; a short or unreadable text, or the same date
    // again, leaves m_date alone and sends no signal.
    if (!typed || *typed == m_date)
        return;
    m_date = *typed;
    emit dateChanged(m_date);
}

void DateEdit::editingFinished()
{
    // A short date is whole now; a text that is no date gives way to the date in force,
    // never to some other date the table would suddenly be filtered by.
    const std::optional<QDate> finished = ParseFinishedDate(m_edit->text(), QDate::currentDate());
    const QString shown = TypedDateText(finished.value_or(m_date));
    // A text that already parses as a whole date stays as typed, since textChanged has taken it
    // over. Anything else is replaced by the completed date or, failing that, the date in force.
    if (!ParseTypedDate(m_edit->text()) && m_edit->text() != shown)
        m_edit->setText(shown); // textChanged takes the date over
}

void DateEdit::showValidity(bool valid)
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Text, valid ? palette().color(QPalette::Text) : QColor(Qt::red));
    m_edit->setPalette(p);
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt+Down is the calendar's key before Down is the stepping key.
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)) {
            showCalendar();
            return true;
        }
        // Plain Up and Down never reach the line edit; with Alt held, only Alt+Down is handled
        // above, and Alt+Up passes on.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            && !(key->modifiers() & Qt::AltModifier)) {
            stepPart(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateEdit::stepPart(int steps)
{
    const QString text = m_edit->text();
    const int cursor = m_edit->cursorPosition();
    // The part is the number of digit runs that end before the cursor: in "25.3.2024" a cursor at
    // 2 is in the day (0), at 3 or 4 in the month (1), and from 5 on in the year (2).
    int part = 0;
    for (int i = 0; i < cursor && i < text.size(); ++i) {
        if (!text.at(i).isDigit() && i > 0 && text.at(i - 1).isDigit())
            ++part;
    }
    // Any part past the second steps the year; addMonths clamps a day the month lacks, e.g.
    // 31.1.2024 plus one month gives 29.2.2024.
    const QDate date = part == 0 ? m_date.addDays(steps)
        : part == 1              ? m_date.addMonths(steps)
                                 : m_date.addYears(steps);
    setDate(date);
    // Keep the cursor in the part it stepped, so that holding the key goes on stepping it.
    const QStringList parts = m_edit->text().split(QLatin1Char('.'));
    int start = 0;
    for (int i = 0; i < part && i < parts.size(); ++i)
        start += int(parts.at(i).size()) + 1;
    // Selecting leaves the cursor at the end of the part, which the count above still places in
    // the same part: after "3" in "25.3.2024" the cursor is at 4, still the month.
    m_edit->setSelection(start, int(parts.value(part).size()));
}

void DateEdit::showCalendar()
{
    auto *calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setObjectName(QStringLiteral("DateEditCalendar"));
    calendar->setGridVisible(true);
    calendar->setSelectedDate(m_date);
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](QDate picked) {
        setDate(picked);
        calendar->close();
    });
    connect(calendar, &QCalendarWidget::activated, this, [this, calendar](QDate picked) {
        setDate(picked);
        calendar->close();
    });
    calendar->adjustSize();
    // The calendar opens under the field's left edge, is shifted to stay inside the screen's
    // available area, and flips above the field when it would run past the bottom.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        at.setX(qBound(area.left(), at.x(), area.right() - calendar->width()));
        if (at.y() + calendar->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - calendar->height());
    }
    calendar->move(at);
    calendar->show();
    calendar->setFocus();
}
