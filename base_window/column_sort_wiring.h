#pragma once

#include "base_window/column_sort.h"

#include <QObject>

#include <functional>

class MaterialBaseModel;
class TElementy;
class TSortGrid;

// The column sort of the position view: a click on a column's title (outside its filter
// button) sorts the shown positions by that column, a second click the other way round,
// a third gives the rows back to the sort drop-down's order; the sorted column's title
// carries the mark. A change is announced; the window rebuilds its view on it.
class ColumnSortWiring final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnSortWiring)

public:
    ColumnSortWiring(
        const TElementy &elements, MaterialBaseModel &model, TSortGrid &positionGrid, QObject *parent);

    const ColumnSortState &state() const { return m_sort.state(); }
    // Without an announcement: the caller rebuilds.
    void setState(const ColumnSortState &state);
    void clear() { setState({}); }

signals:
    void sortChanged();

private:
    void showMark();

    TSortGrid &m_grid;
    ColumnSort m_sort;
};
