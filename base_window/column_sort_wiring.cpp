/*
 * Connects a ColumnSort to the model and the position grid. The model asks the sort for its row
 * order and for the text fields it reads. A click on a grid title steps the sort's state, moves
 * the title mark and emits sortChanged, while setState moves the mark without emitting anything.
 */
#include "base_window/column_sort_wiring.h"

#include "base_window/columns.h"
#include "base_window/material_base_model.h"
#include "grid/sort_grid.h"
#include "widgets/command_guard.h"

ColumnSortWiring::ColumnSortWiring(
    const TElementy &elements, MaterialBaseModel &model, TSortGrid &positionGrid, QObject *parent)
    : QObject(parent)
    , m_grid(positionGrid)
    , m_sort(elements)
{
    model.setRowOrder([this](TIntArray &rows) { return m_sort.sort(rows); },
        [this](std::vector<TextField> &fields) { m_sort.addTextFieldsRead(fields); });
    m_grid.SetClickSorting(true);
    m_grid.OnClickSort = [this](TSortGrid &sender, int col, int, TSortOptions &options) {
        // The right button opens the grid's menu; only the left one sorts.
        if (options.Descending)
            return;
        // The grid reports a visible column index, but the sort keeps absolute column numbers, and
        // anything outside the material columns is ignored.
        const int column = sender.VisibleToAbs(col);
        if (column < 0 || column >= MaterialColumnCount)
            return;
        RunGuarded([this, column] {
            m_sort.titleClicked(column);
            showMark();
            emit sortChanged();
        });
    };
}

void ColumnSortWiring::setState(const ColumnSortState &state)
{
    m_sort.setState(state);
    showMark();
}

void ColumnSortWiring::showMark()
{
    m_grid.SetSortMark(m_sort.state().column, m_sort.state().descending);
}
