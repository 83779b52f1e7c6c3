#pragma once

#include "data/column_vector.h"
#include "data/element.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TElementy;
class TIntArray;

// Which column the position view is sorted by, if any, and which way.
struct ColumnSortState
{
    int column = -1; // a MaterialColumn; -1: the drop-down's order holds
    bool descending = false;

    bool active() const { return column >= 0; }
    friend bool operator==(const ColumnSortState &, const ColumnSortState &) = default;
};

// Sorting the shown positions by one column, as a click on its title asks: by what the
// cell shows, texts in the locale's collation with letter case ignored, numbers and
// dates by value. Empty cells come last in both directions, as spreadsheets put them,
// and rows equal in the column keep their Lp order, so the result is one and the same
// whatever order the rows came in. The sort is a stable radix sort of the rows' keys:
// a text's key is its rank among the field's distinct texts, made once per element list.
class ColumnSort final
{
public:
    // The elements must outlive the sort.
    explicit ColumnSort(const TElementy &elements);

    const ColumnSortState &state() const { return m_state; }
    void setState(const ColumnSortState &state) { m_state = state; }
    void clear() { m_state = {}; }
    // A click on a column's title: ascending first, then descending, then the drop-down's
    // order again. Another column starts ascending.
    void titleClicked(int column);

    // Sorts the rows (element positions) by the column; false, the rows untouched, while no
    // column sort is on.
    bool sort(TIntArray &rows);
    // Adds the text field `sort` reads: that of the sorted column when it shows a text.
    void addTextFieldsRead(std::vector<TextField> &fields) const;

    // As the window layout keeps it: "Nazwa,malejąco" (the column's title and the
    // direction), empty for none. Reading gives nothing for a text that names no column
    // or no direction.
    static QString toText(const ColumnSortState &state);
    static std::optional<ColumnSortState> fromText(QStringView text);

private:
    // Per distinct text of a field, by its number: the rank of the text the cell shows
    // (0 for an empty cell, which sorts apart); made when first needed after a change.
    const std::vector<uint32_t> &ranks(int column);

    const TElementy &m_elements;
    ColumnSortState m_state;
    struct FieldRanks
    {
        uint64_t generation = ~uint64_t(0);
        std::vector<uint32_t> ranks;
    };
    std::array<FieldRanks, kTextFieldCount> m_ranks;
    // A row and its key; the radix sort's second array is kept for the next sort.
    struct Keyed
    {
        uint64_t key;
        int32_t position;
    };
    using KeyedRows = ColumnVector<Keyed>;
    static void radixSort(KeyedRows &items, KeyedRows &buffer);
    KeyedRows m_scratch;
};
