#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A date field with a calendar button, for the filter panel. The user may type a whole
// date over the text, paste one, or change one part (select it and type, or step the
// part under the cursor with the arrow keys); Alt+Down and F4 open the calendar. A whole
// date counts at once. A short one ("1.3.24", "1.3") counts when the user leaves the
// field (Tab, Enter, a click elsewhere), which then shows it whole. A text that is not a
// date changes nothing and shows in red; when the user leaves the field with it, the
// field shows the date in force again.
class DateEdit final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateEdit)

public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The date in force: the last one typed, pasted, picked or set; today at first.
    QDate date() const { return m_date; }
    // Shows the date; emits dateChanged when it differs from the one in force.
    void setDate(QDate date);
    // Whether the text is a date, whole or short (false while a date is being typed).
    bool hasAcceptableText() const;

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *calendarButton() const { return m_button; }

signals:
    void dateChanged(QDate date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(const QString &text);
    void editingFinished();
    // Adds `steps` to the day, month or year under the cursor.
    void stepPart(int steps);
    void showCalendar();
    void showValidity(bool valid);

    QLineEdit *m_edit;
    QToolButton *m_button;
    QDate m_date;
};
