#pragma once

#include "data/errors.h"

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TArray;

// Base of every object a TArray holds. A record knows the container that created it
// (an array, or the element list for its elements) but does not own it.
class TRecord
{
public:
    explicit TRecord(TRecord *owner = nullptr)
        : m_owner(owner)
    { }
    virtual ~TRecord() = default;
    TRecord(const TRecord &) = delete;
    TRecord &operator=(const TRecord &) = delete;

    virtual void Clear() { }
    TRecord *Owner() const { return m_owner; }

protected:
    // Ends a record its array owns. A record placed in storage of its own, not on the
    // heap, runs only its destructor here.
    virtual void Dispose() { delete this; }

private:
    friend class TArray; // re-owns records it takes over, and disposes of them
    friend class TElementy; // the same for its elements
    friend class ExportFileReader;
    TRecord *m_owner;
};

namespace dyn_array {

inline constexpr int32_t kMaxSlots = 134'217'727;

[[noreturn]] void raise(int code);

// One partition of the classic quicksort: from `i` and `j` inwards, the first item not
// below the pivot and the last not above it change places until the two meet.
template <typename Slot, typename Compare>
void partitionSteps(Slot *items, int32_t &i, int32_t &j, const Slot &pivot, Compare &compare)
{
    do {
        while (compare(items[i], pivot) < 0)
            ++i;
        while (compare(items[j], pivot) > 0)
            --j;
        if (i <= j) {
            std::swap(items[i], items[j]);
            ++i;
            --j;
        }
    } while (i <= j);
}

// Which of the 64 items from `from` on stop the scan from the left (those not below the
// pivot) or, with `fromLeft` false, the scan from the right (those not above it): bit k
// for from[k]. A comparison may give its own way to tell, e.g. several items at once.
template <typename Slot, typename Compare>
uint64_t blockStoppers(const Slot *from, const Slot &pivot, Compare &compare, bool fromLeft)
{
    if constexpr (requires { compare.stoppers(from, pivot, fromLeft); }) {
        return compare.stoppers(from, pivot, fromLeft);
    } else {
        uint64_t stops = 0;
        if (fromLeft) {
            for (int k = 0; k < 64; ++k)
                stops |= uint64_t(compare(from[k], pivot) >= 0) << k;
        } else {
            for (int k = 0; k < 64; ++k)
                stops |= uint64_t(compare(from[k], pivot) <= 0) << k;
        }
        return stops;
    }
}

// The same partition, item for item and swap for swap, for a comparison that depends on
// nothing but the two items: blocks of 64 items at both ends are compared with the pivot
// without a branch, those that stop each scan marked in a bit mask, and the k-th marked
// from the left swapped with the k-th marked from the right, as the loop above pairs
// them. Once the unread middle is too short for two blocks, the loop above ends the
// partition from where the last swap left it. Over many items it spares the
// mispredicted branch of nearly every comparison.
template <typename Slot, typename Compare>
void partitionByBlocks(Slot *items, int32_t &i, int32_t &j, const Slot &pivot, Compare &compare)
{
    constexpr int32_t kBlock = 64;
    // Marked and not yet swapped, with the first item of their blocks.
    uint64_t left = 0;
    uint64_t right = 0;
    int32_t leftBlock = 0;
    int32_t rightBlock = 0;
    // The first item not yet read from each end.
    int32_t front = i;
    int32_t back = j;
    bool swapped = false;
    while (back - front + 1 >= 2 * kBlock) {
        if (left == 0) {
            leftBlock = front;
            left = blockStoppers(items + front, pivot, compare, true);
            front += kBlock;
        }
        if (right == 0) {
            rightBlock = back - (kBlock - 1);
            right = blockStoppers(items + rightBlock, pivot, compare, false);
            back -= kBlock;
        }
        if (left != 0 && right != 0) {
            int32_t a = 0;
            int32_t b = 0;
            do {
                // The lowest marked on the left, the highest on the right.
                a = std::countr_zero(left);
                b = 63 - std::countl_zero(right);
                std::swap(items[leftBlock + a], items[rightBlock + b]);
                left &= left - 1;
                right &= ~(uint64_t(1) << b);
            } while (left != 0 && right != 0);
            // Where the loop above stands after the same swaps.
            i = leftBlock + a + 1;
            j = rightBlock + b - 1;
            swapped = true;
        }
    }
    // The items marked but not yet swapped are read again by the loop, as it would have
    // read them; after a swap the loop goes on only while the two have not met.
    if (!swapped || i <= j)
        partitionSteps(items, i, j, pivot, compare);
}

// The classic in-place quicksort on [l, r], the recursion left to the caller: the left
// part of each partition goes to `sortLeft(l, j)` and the loop goes on with the right part.
// Before each partition `arranged(l, r)` may put the range in the order the steps would
// give it by other means, and say so (the range is then done). `ByBlocks` partitions as
// partitionByBlocks does, for a comparison that depends on nothing but the two items:
// the same order.
template <bool ByBlocks = false, typename Slot, typename Compare, typename SortLeft, typename Arranged>
void quickSortSteps(
    Slot *items, int32_t l, int32_t r, Compare &compare, SortLeft &&sortLeft, Arranged &&arranged)
{
    int32_t i;
    do {
        if (arranged(l, r))
            return;
        i = l;
        int32_t j = r;
        const Slot pivot = items[(l + r) >> 1];
        if constexpr (ByBlocks)
            partitionByBlocks(items, i, j, pivot, compare);
        else
            partitionSteps(items, i, j, pivot, compare);
        if (l < j)
            sortLeft(l, j);
        l = i;
    } while (i < r);
}

template <typename Slot, typename Compare, typename SortLeft>
void quickSortSteps(Slot *items, int32_t l, int32_t r, Compare &compare, SortLeft &&sortLeft)
{
    quickSortSteps(items, l, r, compare, sortLeft, [](int32_t, int32_t) { return false; });
}

// The classic in-place quicksort on [l, r]. Equal items may change places; callers
// rely on exactly this order of comparisons and swaps, so it is not std::sort.
template <typename Slot, typename Compare> void quickSort(Slot *items, int32_t l, int32_t r, Compare &compare)
{
    quickSortSteps(items, l, r, compare,
        [items, &compare](int32_t left, int32_t right) { quickSort(items, left, right, compare); });
}

// Count, capacity, growth by Delta and the index base shared by both array kinds.
// Slots past Count are kept value-initialised, so the block can be handed out as is.
template <typename Slot> class Slots
{
public:
    Slots(int32_t initialCapacity, int32_t delta, int32_t base)
    {
        if (initialCapacity < 0 || delta < 1)
            raise(0);
        if (base < 0)
            raise(3);
        m_delta = delta;
        m_base = base;
        SetCapacity(initialCapacity);
    }

    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }
    int32_t Delta() const { return m_delta; }
    int32_t Base() const { return m_base; }

    void SetCapacity(int32_t n)
    {
        if (n < m_count || n > kMaxSlots)
            raise(0);
        if (n == m_capacity)
            return;
        m_items.resize(size_t(n));
        if (n == 0)
            m_items.shrink_to_fit();
        m_capacity = n;
    }

    void SetCount(int32_t n)
    {
        if (n < 0 || n > kMaxSlots)
            raise(0);
        if (n > m_capacity)
            SetCapacity(n);
        for (int32_t k = n; k < m_count; ++k)
            m_items[size_t(k)] = Slot {};
        m_count = n;
    }

    // SetCount(0) and then slots for `n` values, as adding them one by one from an empty
    // array of this Delta would give, with the values copied in: the memory already held
    // is used again rather than given back and taken anew.
    void assign(const Slot *values, int32_t n)
    {
        if (n < 0 || n > kMaxSlots)
            raise(0);
        const qint64 steps = (qint64(n) + m_delta - 1) / m_delta;
        const auto capacity = int32_t(std::min<qint64>(kMaxSlots, steps * m_delta));
        m_items.resize(size_t(capacity)); // within the vector's own capacity when it shrinks
        std::copy(values, values + n, m_items.begin());
        if (n < m_count)
            std::fill(m_items.begin() + n, m_items.begin() + std::min(m_count, capacity), Slot {});
        m_capacity = capacity;
        m_count = n;
    }

    // Index of a new last slot, growing by Delta when full.
    int32_t AddSlot()
    {
        if (m_count == m_capacity) {
            if (qint64(m_capacity) + m_delta > kMaxSlots)
                raise(0);
            SetCapacity(m_capacity + m_delta);
        }
        return m_count++;
    }

    // Slot at a public (based) index, range checked.
    Slot &at(int32_t i)
    {
        const qint64 k = qint64(i) - m_base;
        if (k < 0 || k >= m_count)
            raise(1);
        return m_items[size_t(k)];
    }
    const Slot &at(int32_t i) const { return const_cast<Slots *>(this)->at(i); }

    Slot *data() { return m_items.data(); }
    const Slot *data() const { return m_items.data(); }

    void Reset()
    {
        SetCount(0);
        SetCapacity(0);
    }

    template <typename Compare> void sort(Compare &&compare)
    {
        if (m_count > 0)
            quickSort(m_items.data(), 0, m_count - 1, compare);
    }

private:
    std::vector<Slot> m_items;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    int32_t m_delta = 1;
    int32_t m_base = 0;
};

} // namespace dyn_array

// Growable array that owns its records. Public indexes count from the base given at
// creation (1 throughout the program).
class TArray : public TRecord
{
public:
    using CompareFunc = int (*)(void *context, const TRecord *a, const TRecord *b);

    TArray(int32_t initialCapacity, int32_t delta, int32_t base, TArray *owner = nullptr);
    ~TArray() override;

    void Clear() override;
    int32_t Count() const { return m_slots.Count(); }
    int32_t Capacity() const { return m_slots.Capacity(); }
    int32_t Delta() const { return m_slots.Delta(); }
    int32_t Base() const { return m_slots.Base(); }

    // Takes ownership; returns the public index of the new item. When no slot can be
    // made the item is freed and the error passes on.
    int32_t Add(std::unique_ptr<TRecord> item);
    // The same for a record that ends through Dispose, wherever it lives.
    int32_t AddOwned(TRecord *item);
    // The record at a public index; nullptr for a slot that SetCount left empty.
    TRecord *Get(int32_t i) const { return m_slots.at(i); }
    void SetCapacity(int32_t n) { m_slots.SetCapacity(n); }
    // The records cut off are freed; new slots stay empty.
    void SetCount(int32_t n);
    void Sort(CompareFunc compare, void *context);
    // Moves every record of `other` to the end of this array, in order; `other` is
    // left empty.
    void TakeAll(TArray &other);

    [[noreturn]] static void Error(int code) { dyn_array::raise(code); }

protected:
    void Reset() { m_slots.Reset(); }
    TRecord *const *items() const { return m_slots.data(); }

private:
    // Owning pointers: Clear and the destructor free them. Plain pointers keep the
    // quicksort's pivot a cheap copy.
    dyn_array::Slots<TRecord *> m_slots;
};

// The same array holding plain 32-bit values that belong to nobody.
class TNoRecordArray
{
public:
    using CompareFunc = int (*)(void *context, int32_t a, int32_t b);

    TNoRecordArray(int32_t initialCapacity, int32_t delta, int32_t base)
        : m_slots(initialCapacity, delta, base)
    { }
    virtual ~TNoRecordArray() = default;

    void Clear() { m_slots.Reset(); }
    int32_t Count() const { return m_slots.Count(); }
    int32_t Capacity() const { return m_slots.Capacity(); }
    int32_t Base() const { return m_slots.Base(); }

    int32_t AddValue(int32_t v)
    {
        const int32_t k = m_slots.AddSlot();
        m_slots.data()[k] = v;
        return k + m_slots.Base();
    }
    // AddValue of each value in turn, growing the array once to what that would give.
    void AddValues(const int32_t *values, int32_t count)
    {
        const qint64 needed = qint64(m_slots.Count()) + count;
        if (needed > dyn_array::kMaxSlots)
            dyn_array::raise(0);
        if (needed > m_slots.Capacity()) {
            const qint64 steps = (needed - m_slots.Capacity() + m_slots.Delta() - 1) / m_slots.Delta();
            m_slots.SetCapacity(int32_t(
                std::min<qint64>(dyn_array::kMaxSlots, m_slots.Capacity() + steps * m_slots.Delta())));
        }
        const int32_t first = m_slots.Count();
        m_slots.SetCount(int32_t(needed));
        std::copy(values, values + count, m_slots.data() + first);
    }
    // Clear followed by AddValues, with the memory the array holds used again.
    void Assign(const int32_t *values, int32_t count) { m_slots.assign(values, count); }
    int32_t Value(int32_t i) const { return m_slots.at(i); }
    void SetCapacity(int32_t n) { m_slots.SetCapacity(n); }
    void SetCount(int32_t n) { m_slots.SetCount(n); }

    void Sort(CompareFunc compare, void *context)
    {
        m_slots.sort([&](int32_t a, int32_t b) { return compare(context, a, b); });
    }
    // The same quicksort with any callable, so hot comparisons can be inlined.
    template <typename Compare> void SortWith(Compare &&compare)
    {
        m_slots.sort(std::forward<Compare>(compare));
    }

    const int32_t *begin() const { return m_slots.data(); }
    const int32_t *end() const { return m_slots.data() + m_slots.Count(); }
    // The values in place, for a caller that puts them in another order.
    int32_t *values() { return m_slots.data(); }

private:
    dyn_array::Slots<int32_t> m_slots;
};

class TIntArray final : public TNoRecordArray
{
public:
    using TNoRecordArray::TNoRecordArray;
};
