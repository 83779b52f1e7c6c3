#pragma once

#include "base_window/column_value_filters.h"

#include <QFrame>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The list a column's value filter is chosen in: the column's values among the rows the
// other filters leave, each with its count and a check box, "(zaznacz wszystkie)" and a
// search field that ignores letter case and Polish accents; or, for a number or date
// column with too many values, "od" and "do" fields. OK (Enter) says what was chosen.
class ColumnValueList final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnValueList)

public:
    explicit ColumnValueList(QWidget *parent = nullptr);

    // A list of values, those in `checked` ticked (all of them without `checked`).
    void showValues(const QString &title, const std::vector<ColumnValueFilters::ValueCount> &values,
        const std::optional<QStringList> &checked);
    // "od … do …" for a number or date column.
    void showRange(const QString &title, const QString &from, const QString &to);
    bool isRange() const { return m_range; }

    // The texts ticked among those the search shows; all of them, none hidden, means no
    // filter.
    QStringList checkedTexts() const;
    bool allChecked() const;
    QString fromText() const;
    QString toText() const;

    // Accent- and case-insensitive: "lodz" finds "Łódź".
    static QString folded(const QString &text);

    QLineEdit *search = nullptr;
    QListWidget *list = nullptr;
    QLineEdit *editOd = nullptr;
    QLineEdit *editDo = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnAnuluj = nullptr;

signals:
    void accepted();

private:
    void filterShown(const QString &text);
    void itemChanged(QListWidgetItem *changed);

    QLabel *m_title = nullptr;
    QWidget *m_rangeBox = nullptr;
    bool m_range = false;
    bool m_updating = false;
};
