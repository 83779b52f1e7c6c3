#pragma once

#include <cstddef>
#include <vector>

// Which logical columns a grid shows and where: a visible flag and an order position per
// logical column, and the two maps between visible positions and logical columns that
// follow from them. Hiding or dragging a column changes the flags or the order, and the
// maps are rebuilt from those, so a hidden column comes back at its place in the order.
class ColumnMap final
{
public:
    // `count` columns, all shown, in their natural order.
    void Reset(int count);

    int Count() const { return int(m_order.size()); }
    int VisibleCount() const { return int(m_visToAbs.size()); }
    // -1 for a position outside the map, and ToVisible gives -1 for a hidden column.
    int ToAbs(int col) const;
    int ToVisible(int colAbs) const;
    bool IsVisible(int colAbs) const { return m_visible[std::size_t(colAbs)]; }
    void SetVisible(int colAbs, bool visible);
    // The column shown at visible position `from` was dragged to `to` (positions before
    // the move): it takes the order place of the column that was there, and the columns
    // between move one place towards where it came from.
    void Moved(int from, int to);

private:
    void rebuild();

    std::vector<bool> m_visible;
    std::vector<int> m_order;
    std::vector<int> m_visToAbs;
    std::vector<int> m_absToVis;
};
