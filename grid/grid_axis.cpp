/*
 * Keeps the sizes of one axis, either in a vector or in a map of the sizes that differ from the
 * default, together with m_sizesTotal, which every size change updates so that TotalExtent needs
 * no walk. Positions come from a walk that starts at 0 through the fixed items and then goes from
 * m_first through the scrolled ones, adding each size plus the line width. Hit, Start,
 * VisibleCount and FirstEndingAt are built on that walk, and FirstShowing, DragTarget and
 * BorderNear combine them for scrolling, dragging and sizing by mouse.
 */
#include "grid/grid_axis.h"

#include "grid/sparse_cells.h"

#include <algorithm>
#include <cstdlib>

GridAxis::GridAxis(int count, int fixed, int defaultSize, Storage storage)
    : m_count(count)
    , m_fixed(fixed)
    , m_defaultSize(defaultSize)
    , m_first(fixed)
    , m_storage(storage)
    , m_sizesTotal(qint64(count) * defaultSize)
{
    if (storage == Storage::Dense)
        m_dense.assign(size_t(count), defaultSize);
}

void GridAxis::SetCount(int count)
{
    // Dense: subtracts the sizes of the items cut off and adds the default for the new ones.
    // Example: 5 to 3 with default 64 and item 4 at 100 subtracts 64 + 100.
    count = std::max(1, count);
    if (m_storage == Storage::Dense) {
        for (int i = count; i < m_count; ++i)
            m_sizesTotal -= m_dense[size_t(i)];
        m_sizesTotal += qint64(std::max(0, count - m_count)) * m_defaultSize;
        m_dense.resize(size_t(count), m_defaultSize);
        m_count = count;
        // Keeps at least one scrolled item after a shrink.
        m_fixed = std::min(m_fixed, count - 1);
        return;
    }
    if (count < m_count) {
        // Sparse: only the stored sizes differ from the default, so only their excess is taken off
        // here, and the line below takes off the default for each removed item. Example: 5 to 3
        // with item 4 at 100 removes 36, then 2 * 64.
        for (auto it = m_sizes.lower_bound(count); it != m_sizes.end(); it = m_sizes.erase(it))
            m_sizesTotal -= it->second - m_defaultSize;
    }
    m_sizesTotal += qint64(count - m_count) * m_defaultSize;
    m_count = count;
    m_fixed = std::min(m_fixed, count - 1);
}

void GridAxis::SetDefaultSize(int size)
{
    m_defaultSize = std::max(0, size);
    // Every stored size is dropped, because all items now take the new default.
    m_sizes.clear();
    std::fill(m_dense.begin(), m_dense.end(), m_defaultSize);
    m_sizesTotal = qint64(m_count) * m_defaultSize;
}

int GridAxis::Size(int index) const
{
    if (m_storage == Storage::Dense)
        return index >= 0 && index < m_count ? m_dense[size_t(index)] : m_defaultSize;
    if (m_sizes.empty())
        return m_defaultSize;
    const auto it = m_sizes.find(index);
    return it == m_sizes.end() ? m_defaultSize : it->second;
}

bool GridAxis::SetSize(int index, int size)
{
    size = std::max(0, size);
    const int old = Size(index);
    if (old == size)
        return false;
    // Sparse storage erases an entry that equals the default, so the map only ever holds the sizes
    // that differ from it.
    if (m_storage == Storage::Dense)
        m_dense[size_t(index)] = size;
    else if (size == m_defaultSize)
        m_sizes.erase(index);
    else
        m_sizes[index] = size;
    // Keeps the running total in step for both storages.
    m_sizesTotal += size - old;
    return true;
}

int GridAxis::FixedExtent() const
{
    int sum = 0;
    for (int i = 0; i < m_fixed; ++i)
        sum += Size(i) + m_lineWidth;
    return sum;
}

int GridAxis::Start(int index, int limit) const
{
    if (index < m_fixed) {
        int pos = 0;
        for (int i = 0; i < index; ++i)
            pos += Size(i) + m_lineWidth;
        return pos;
    }
    int pos = FixedExtent();
    for (int i = m_first; i < index && pos <= limit; ++i)
        pos += Size(i) + m_lineWidth;
    for (int i = index; i < m_first && pos >= -limit; ++i)
        pos -= Size(i) + m_lineWidth;
    return pos;
}

int GridAxis::Hit(int pos) const
{
    if (pos < 0)
        return -1;
    int end = 0;
    for (int i = 0; i < m_fixed; ++i) {
        end += Size(i) + m_lineWidth;
        if (pos < end)
            return i;
    }
    // The walk stops once an item ends beyond pos, so the result is only an item whose span holds
    // pos.
    for (int i = m_first; i < m_count && end <= pos; ++i) {
        end += Size(i) + m_lineWidth;
        if (pos < end)
            return i;
    }
    return -1;
}

int GridAxis::VisibleCount(int client) const
{
    int pos = FixedExtent();
    int n = 0;
    for (int i = m_first; i < m_count; ++i) {
        const int size = Size(i);
        // Counts only the items shown whole.
        if (pos + size > client)
            break;
        ++n;
        pos += size + m_lineWidth;
    }
    return n;
}

int GridAxis::FirstEndingAt(int index, int client) const
{
    const int avail = client - FixedExtent();
    int used = 0;
    int first = index;
    for (int i = index; i >= m_fixed; --i) {
        if (used + Size(i) > avail)
            break;
        used += Size(i) + m_lineWidth;
        first = i;
    }
    return std::max(m_fixed, first);
}

int GridAxis::FirstShowing(int index, int client) const
{
    // A fixed item is always shown, so no scroll is needed. An item before First becomes First. An
    // item past the visible ones is brought to the far end.
    if (index < m_fixed)
        return m_first;
    if (index < m_first)
        return index;
    if (index >= m_first + VisibleCount(client))
        return FirstEndingAt(index, client);
    return m_first;
}

int GridAxis::DragTarget(int pos, int client) const
{
    // Beyond the far edge the target is the first hidden item after the visible ones, capped at
    // the last item.
    if (pos >= client)
        return std::min(m_count - 1, m_first + VisibleCount(client));
    const int fixedExtent = FixedExtent();
    // Over the fixed area the target is the item just before First, but never below Fixed().
    if (pos < fixedExtent)
        return std::max(m_fixed, m_first - 1);
    const int hit = Hit(pos);
    // Hit gives -1 past the last shown item, which aims at the last item.
    return hit < 0 ? m_count - 1 : hit;
}

int GridAxis::BorderNear(int pos, int margin, int limit) const
{
    // Probes on both sides of pos because the border may lie just before or just after it. A match
    // is an item whose end lies within margin.
    for (const int probe : { pos + margin, pos - margin }) {
        const int index = Hit(probe);
        if (index >= 0 && std::abs(pos - (Start(index, limit) + Size(index))) <= margin)
            return index;
    }
    return -1;
}

void GridAxis::Move(int from, int to)
{
    if (from == to)
        return;
    if (m_storage == Storage::Dense) {
        const auto first = m_dense.begin();
        // Rotation carries the size at from to to, and the sizes in between shift by one towards
        // from.
        if (from < to)
            std::rotate(first + from, first + from + 1, first + to + 1);
        else
            std::rotate(first + to, first + from, first + from + 1);
        return;
    }
    if (m_sizes.empty())
        return;
    // The sparse map is rebuilt with each stored index remapped through shiftedIndex.
    std::map<int, int> moved;
    for (const auto &[index, size] : m_sizes)
        moved.emplace(shiftedIndex(index, from, to), size);
    m_sizes.swap(moved);
}
