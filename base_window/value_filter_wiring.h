#pragma once

#include "base_window/column_value_filters.h"
#include "base_window/saved_view.h"

#include <QObject>
#include <QString>

#include <functional>

class ColumnValueList;
class MaterialBaseModel;
class QPushButton;
class QWidget;
class TElementy;
class TSortGrid;
struct TFormatOptions;

// The column value filters of the position view and the controls around them: the button
// in a column's title, or Alt+Down on the grid's current column, opens the list of its
// values (or "od … do …"); the filtered columns' titles and buttons are marked, and
// "Wyczyść filtry" clears them too. A change of the filters is announced; the window
// rebuilds its view on it.
class ValueFilterWiring final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ValueFilterWiring)

public:
    // The list is a pop-up of `window`; `positionsShown` says whether the position view
    // is the one shown (the summaries have no value filters).
    ValueFilterWiring(const TElementy &elements, MaterialBaseModel &model, TSortGrid &positionGrid,
        QPushButton *clearFilters, std::function<bool()> positionsShown, QWidget *window);

    void openValueList(int column);
    ColumnValueList *valueList() const { return m_valueList; }
    const ColumnValueFilters &filters() const { return m_filters; }
    // The filters as chosen, by column, and the same set again (a saved view's); setting
    // them announces nothing, the window rebuilds once when the whole view is set.
    QList<ColumnValueChoice> choices() const;
    void setChoices(const QList<ColumnValueChoice> &choices);

    // A filtered column's title: underlined and slanted, with a hint on how to change it.
    void markTitle(int colAbs, int row, TFormatOptions &format) const;
    void addTitleHint(int colAbs, int row, QString &hint) const;
    // "… N z M pozycji" for the title panel while a column filter is on; empty otherwise.
    QString countCaption() const;
    // "Filtr: TAK" while a filter of the panel or of a column is on.
    QString filterButtonCaption() const;

signals:
    void filtersChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void valueListAccepted();

    const TElementy &m_elements;
    MaterialBaseModel &m_model;
    TSortGrid &m_grid;
    std::function<bool()> m_positionsShown;
    ColumnValueFilters m_filters;
    ColumnValueList *m_valueList = nullptr;
    int m_valueListColumn = -1;
};
