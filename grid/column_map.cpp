/*
 * Keeps a visible flag and an order position for each logical column. Reset, SetVisible and Moved
 * change only those two, then call rebuild, which derives both lookup maps from them. The maps are
 * therefore valid only after Reset has run once, and m_order must stay a permutation of
 * 0..Count-1.
 */
#include "grid/column_map.h"

#include <algorithm>
#include <numeric>

void ColumnMap::Reset(int count)
{
    m_visible.assign(size_t(count), true);
    m_order.resize(size_t(count));
    std::iota(m_order.begin(), m_order.end(), 0);
    rebuild();
}

int ColumnMap::ToAbs(int col) const
{
    if (col < 0 || size_t(col) >= m_visToAbs.size())
        return -1;
    return m_visToAbs[size_t(col)];
}

int ColumnMap::ToVisible(int colAbs) const
{
    if (colAbs < 0 || size_t(colAbs) >= m_absToVis.size())
        return -1;
    return m_absToVis[size_t(colAbs)];
}

void ColumnMap::SetVisible(int colAbs, bool visible)
{
    // No bounds check: colAbs must be below Count().
    m_visible[size_t(colAbs)] = visible;
    rebuild();
}

void ColumnMap::Moved(int from, int to)
{
    const int f = ToAbs(from);
    const int t = ToAbs(to);
    if (f < 0 || t < 0)
        return;
    // With m_order [0,1,2,3], dragging visible 0 to 2 gives oldF 0 and oldT 2. Orders 1 and 2 drop
    // by one, and column 0 takes 2, so m_order becomes [2,0,1,3] and the columns show as 1, 2, 0,
    // 3.
    const int oldF = m_order[size_t(f)];
    const int oldT = m_order[size_t(t)];
    for (size_t i = 0; i < m_order.size(); ++i) {
        int &order = m_order[i];
        if (int(i) == f)
            continue;
        if (oldF > oldT && order >= oldT && order <= oldF)
            ++order;
        else if (oldF < oldT && order >= oldF && order <= oldT)
            --order;
    }
    m_order[size_t(f)] = oldT;
    rebuild();
}

// Inverts m_order into logical columns listed by order position, drops the hidden ones, then fills
// the reverse map. Hidden columns keep -1 in m_absToVis.
void ColumnMap::rebuild()
{
    const size_t n = m_order.size();
    m_visToAbs.assign(n, -1);
    m_absToVis.assign(n, -1);
    for (size_t i = 0; i < n; ++i)
        m_visToAbs[size_t(m_order[i])] = int(i);
    std::erase_if(m_visToAbs, [this](int colAbs) { return colAbs < 0 || !m_visible[size_t(colAbs)]; });
    for (size_t k = 0; k < m_visToAbs.size(); ++k)
        m_absToVis[size_t(m_visToAbs[k])] = int(k);
}
