/*
 * Keeps cell texts and object values in an ordered map from row to a vector of cells indexed by
 * column. A row's vector is created only when something non-empty is written, and the row is
 * erased again once all its cells are empty. Reads go through find, which gives null for an absent
 * row or a column past the vector, so a read then yields an empty text or 0. Column moves rotate
 * each stored vector. Row moves and permutations extract the map nodes in the affected key range
 * and reinsert them under new keys, so rows outside the range are never touched.
 */
#include "grid/sparse_cells.h"

#include <algorithm>

namespace {

// Moves one element from `from` to `to` and shifts those between by one; both indices must lie
// inside the sequence. Example: abcd with from 0, to 2 rotates the first three left into bcad;
// from 2, to 0 rotates them right into cabd.
template <typename Sequence> void rotateOne(Sequence &items, int from, int to)
{
    const auto first = items.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

} // namespace

// Gives the same mapping as rotateOne. Example with from 1, to 3: index 1 goes to 3, 2 to 1 and 3
// to 2, while 0 and 4 stay where they are.
int shiftedIndex(int index, int from, int to)
{
    if (index == from)
        return to;
    if (from < to && index > from && index <= to)
        return index - 1;
    if (from > to && index >= to && index < from)
        return index + 1;
    return index;
}

const SparseCells::Cell *SparseCells::find(int col, int row) const
{
    const auto it = m_rows.find(row);
    // An existing row is not enough: a negative column, or one past the row's vector, counts as
    // absent.
    if (it == m_rows.end() || col < 0 || size_t(col) >= it->second.size())
        return nullptr;
    return &it->second[size_t(col)];
}

SparseCells::Cell &SparseCells::cell(int col, int row)
{
    // Creates the row if needed and pads its vector with empty cells up to col, so the index below
    // is in range.
    std::vector<Cell> &cells = m_rows[row];
    if (cells.size() <= size_t(col))
        cells.resize(size_t(col) + 1);
    return cells[size_t(col)];
}

void SparseCells::dropIfEmpty(int row)
{
    const auto it = m_rows.find(row);
    if (it == m_rows.end())
        return;
    // A row is erased only when every cell is empty (no text and object 0). This keeps
    // storedRowCount equal to the number of rows with content. Trailing empty cells in a row that
    // still has content are kept.
    const bool empty = std::all_of(it->second.begin(), it->second.end(),
        [](const Cell &c) { return c.text.isEmpty() && c.object == 0; });
    if (empty)
        m_rows.erase(it);
}

QString SparseCells::text(int col, int row) const
{
    const Cell *c = find(col, row);
    return c ? c->text : QString();
}

qintptr SparseCells::object(int col, int row) const
{
    const Cell *c = find(col, row);
    return c ? c->object : 0;
}

void SparseCells::setText(int col, int row, const QString &text)
{
    // Clearing a cell that does not exist returns here, so no row is created only to be dropped
    // again.
    if (text.isEmpty() && !find(col, row))
        return;
    cell(col, row).text = text;
    if (text.isEmpty())
        dropIfEmpty(row);
}

void SparseCells::setObject(int col, int row, qintptr object)
{
    if (object == 0 && !find(col, row))
        return;
    cell(col, row).object = object;
    if (object == 0)
        dropIfEmpty(row);
}

void SparseCells::moveColumn(int from, int to)
{
    // Example: from 5 to 1 on a row of 3 cells grows it to 6, then the empty cell 5 lands at 1 and
    // cells 1 and 2 shift to 2 and 3. A row shorter than or equal to min(from, to) holds nothing
    // in the moved range and is skipped.
    const size_t needed = size_t(std::max(from, to)) + 1;
    for (auto &[row, cells] : m_rows) {
        if (cells.size() <= size_t(std::min(from, to)))
            continue;
        if (cells.size() < needed)
            cells.resize(needed);
        rotateOne(cells, from, to);
    }
}

void SparseCells::moveRow(int from, int to)
{
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    // All nodes in [low, high] are extracted before any is rekeyed. Rekeying them one at a time
    // would collide with keys in the range that have not moved yet. extract(it++) advances the
    // iterator before the node leaves the map.
    std::vector<decltype(m_rows)::node_type> nodes;
    for (auto it = m_rows.lower_bound(low); it != m_rows.end() && it->first <= high;)
        nodes.push_back(m_rows.extract(it++));
    for (auto &node : nodes) {
        node.key() = shiftedIndex(node.key(), from, to);
        m_rows.insert(std::move(node));
    }
}

void SparseCells::permuteRows(int first, const std::vector<int> &sources)
{
    // Inverts sources into a new row for each old one. Example: first 10, sources {12, 10, 11}
    // gives target {11, 12, 10}, so old row 10 goes to 11, row 11 to 12 and row 12 to 10.
    std::vector<int> target(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
        target[size_t(sources[i] - first)] = first + int(i);
    const int end = first + int(sources.size());
    std::vector<decltype(m_rows)::node_type> nodes;
    for (auto it = m_rows.lower_bound(first); it != m_rows.end() && it->first < end;)
        nodes.push_back(m_rows.extract(it++));
    for (auto &node : nodes) {
        node.key() = target[size_t(node.key() - first)];
        m_rows.insert(std::move(node));
    }
}

void SparseCells::truncateRows(int rowCount)
{
    // lower_bound keeps exactly the keys below rowCount.
    m_rows.erase(m_rows.lower_bound(rowCount), m_rows.end());
}

void SparseCells::truncateColumns(int colCount)
{
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it->second.size() > size_t(colCount))
            it->second.resize(size_t(colCount));
        // After cutting, a row may hold only empty cells, and then it is erased. A row that held
        // content only in the cut columns goes away here.
        const bool empty = std::all_of(it->second.begin(), it->second.end(),
            [](const Cell &c) { return c.text.isEmpty() && c.object == 0; });
        it = empty ? m_rows.erase(it) : std::next(it);
    }
}

std::map<int, QString> SparseCells::columnTexts(int col) const
{
    std::map<int, QString> texts;
    for (const auto &[row, cells] : m_rows) {
        // Rows too short for col, and cells with empty text, are left out. Object values are not
        // included.
        if (size_t(col) < cells.size() && !cells[size_t(col)].text.isEmpty())
            texts.emplace(row, cells[size_t(col)].text);
    }
    return texts;
}

void SparseCells::clearColumn(int col)
{
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        // Resets both the text and the object value but keeps the vector's length. A row left with
        // no content is then erased.
        if (size_t(col) < it->second.size())
            it->second[size_t(col)] = Cell();
        const bool empty = std::all_of(it->second.begin(), it->second.end(),
            [](const Cell &c) { return c.text.isEmpty() && c.object == 0; });
        it = empty ? m_rows.erase(it) : std::next(it);
    }
}
