#pragma once

#include <QtGlobal>

#include <map>
#include <vector>

// One axis of a grid, its columns or its rows: how many there are, how many of them are
// fixed at the start, their sizes with a grid line after each, and which scrolled one is
// shown first. The grid keeps one for each orientation, so that extents, hit tests,
// visible counts and scrolling are worked out once for both.
//
// Positions are in viewport pixels along the axis: the fixed items from 0, then the
// scrolled ones from First(). `client` is the viewport's extent along the axis.
//
// Sizes are kept with their running total, either one per item (columns: few, read for
// every cell painted) or only those other than the default (rows: an axis of a million
// rows costs what its unusual rows cost).
class GridAxis final
{
public:
    enum class Storage : quint8
    {
        Dense,
        Sparse
    };

    explicit GridAxis(int count = 5, int fixed = 1, int defaultSize = 64, Storage storage = Storage::Sparse);

    int Count() const { return m_count; }
    // At least one item; sizes of the items cut off are forgotten, Fixed stays below Count.
    void SetCount(int count);
    int Fixed() const { return m_fixed; }
    // Unchecked: the grid validates what it is given.
    void SetFixed(int fixed) { m_fixed = fixed; }
    int DefaultSize() const { return m_defaultSize; }
    // Every item takes the new size.
    void SetDefaultSize(int size);
    int Size(int index) const;
    // False when the size was already that.
    bool SetSize(int index, int size);
    int LineWidth() const { return m_lineWidth; }
    void SetLineWidth(int width) { m_lineWidth = width; }
    int First() const { return m_first; }
    void SetFirst(int first) { m_first = first; }

    // All items with their lines, and the fixed ones alone.
    qint64 TotalExtent() const { return m_sizesTotal + qint64(m_count) * m_lineWidth; }
    int FixedExtent() const;
    // Where an item begins. Scrolled items far from First() are clamped to just beyond
    // `limit` either way, so that asking never walks the whole axis.
    int Start(int index, int limit) const;
    // Item under a position; -1 before the start or past the last item shown.
    int Hit(int pos) const;
    // Scrolled items shown whole from First().
    int VisibleCount(int client) const;
    bool IsLastVisible(int client) const { return m_first + VisibleCount(client) >= m_count; }
    // Smallest First() that still shows `index` whole at the far end (never below Fixed()).
    int FirstEndingAt(int index, int client) const;
    int MaxFirst(int client) const { return FirstEndingAt(m_count - 1, client); }
    // First() that brings `index` into view with the least scrolling.
    int FirstShowing(int index, int client) const;
    // Item a drag at `pos` aims at: past either end of the scrolled area the next hidden one.
    int DragTarget(int pos, int client) const;
    // Item whose far edge lies within `margin` of `pos`, for sizing by mouse; -1 when none.
    int BorderNear(int pos, int margin, int limit) const;
    // Moves the size of item `from` to `to`; those between shift by one towards `from`.
    void Move(int from, int to);

private:
    int m_count;
    int m_fixed;
    int m_defaultSize;
    int m_lineWidth = 1;
    int m_first;
    Storage m_storage;
    // Dense: one size per item. Sparse: the sizes other than the default.
    std::vector<int> m_dense;
    std::map<int, int> m_sizes;
    qint64 m_sizesTotal;
};
