#pragma once

#include "base_window/filter_panel.h"

#include <QFrame>

class DateEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The filter panel of the material base window: five lines of a negation box, a check
// box and a value control. It yields its state as a FilterPanel value and says
// "changed" after every change the user makes; typing ticks a line's box by the
// value's own rule. Nothing it is told to show (dates at opening, combo lists) counts
// as a change.
class FilterPanelWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilterPanelWidget)

public:
    explicit FilterPanelWidget(QWidget *parent = nullptr);

    FilterPanel panel() const;
    // The dates the edits show at opening; no box is ticked, no filter changes.
    void setDates(QDate from, QDate to);
    // Refills the three combo lists; the texts typed into them stay.
    void fillLists(const QStringList &suppliers, const QStringList &takers, const QStringList &extDocs);
    // Every control as the value says (a saved view's panel); nothing counts as a change.
    // An invalid date leaves its edit's date as it is.
    void setPanel(const FilterPanel &value);
    // "Wyczyść filtry": every filter off in one step (boxes clear, texts empty, the
    // date radio back on "data dokumentu"), then one "changed". The dates stay shown.
    void clearFilters();
    // Shown while both date bounds are ticked and the first is after the last.
    QLabel *dateRangeHint() const { return m_dateRangeHint; }

    // Controls, named after the form's, for the window's tests.
    QCheckBox *checkFiltrNieDlaDostawcy = nullptr;
    QCheckBox *checkFiltrDlaDostawcy = nullptr;
    QComboBox *editFiltrDlaDostawcy = nullptr;
    QCheckBox *checkFiltrNieDlaOdbiorcy = nullptr;
    QCheckBox *checkFiltrDlaOdbiorcy = nullptr;
    QComboBox *EditFiltrDlaOdbiorcy = nullptr;
    QCheckBox *checkFiltrNieOdDoDaty = nullptr;
    QCheckBox *checkFiltrOdDaty = nullptr;
    DateEdit *editFiltrOdDaty = nullptr;
    QCheckBox *checkFiltrDoDaty = nullptr;
    DateEdit *editFiltrDoDaty = nullptr;
    QRadioButton *radioDataFaktury = nullptr;
    QRadioButton *radioDataDokumentu = nullptr;
    QCheckBox *checkFiltrNieDlaSlowa = nullptr;
    QCheckBox *checkFiltrDlaSlowa = nullptr;
    QLineEdit *editFiltrDlaSlowa = nullptr;
    QCheckBox *checkFiltrNieDlaNrFaktury = nullptr;
    QCheckBox *checkFiltrDlaNrFaktury = nullptr;
    QComboBox *editFiltrDlaNrFaktury = nullptr;
    QPushButton *btnWyczyscFiltry = nullptr;

signals:
    void changed();

private:
    void textTyped(FilterText field, const QString &text);
    void datePicked(bool from, QDate date);
    // Ticks the value boxes as the value says.
    void showTicks(const FilterPanel &value);
    void controlChanged();

    QLabel *m_dateRangeHint = nullptr;
};
