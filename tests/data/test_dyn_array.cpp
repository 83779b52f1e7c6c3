/*
 * Tests the dynamic arrays: their Polish EArrayError messages, indexing from a base of one or
 * zero, growth by a delta, freeing of owned records on Clear and SetCount, and a quicksort whose
 * unstable order of equal items is pinned. The block partition and the vector comparison of keyed
 * positions are checked to swap items exactly as the plain loop does, and ColumnVector to keep its
 * values across the huge-page size. errorOf turns a throwing call into its message, so each
 * failure case compares text.
 */
#include "data/column_vector.h"
#include "data/dyn_array.h"
#include "data/elementy.h"
#include "data/keyed_position.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <limits>
#include <type_traits>
#include <vector>

namespace {

// Runs f and returns the message of the EArrayError it throws, or a marker text when nothing is
// thrown; any other exception passes on and fails the test.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EArrayError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// The three messages the arrays raise, for bad parameters, an index out of range and any other
// failure; they are compared exactly.
const QString kParams = QStringLiteral("Błędne parametry tablicy dynamicznej");
const QString kRange = QStringLiteral("Przekroczenie zakresu w tablicy dynamicznej");
const QString kOther = QStringLiteral("Błąd w tablicy dynamicznej");

// Copies the values from begin to end, so a whole array is checked in one assertion.
std::vector<int32_t> values(const TIntArray &a)
{
    return { a.begin(), a.end() };
}

// Counts its own destruction, to see what the arrays free.
class CountedRecord final : public TRecord
{
public:
    // Takes the owning array and a counter that the destructor increments once; the key is read
    // only by comparisons in the sort tests.
    CountedRecord(TArray *owner, int &destroyed, int key = 0)
        : TRecord(owner)
        , m_destroyed(destroyed)
        , m_key(key)
    { }
    ~CountedRecord() override { ++m_destroyed; }
    int key() const { return m_key; }

private:
    int &m_destroyed;
    int m_key;
};

} // namespace

TEST(DynArray, raisesThePolishMessageOfEachFailure)
{
    TIntArray a(0, 1, 1);
    a.AddValue(7);
    // A negative first argument and a delta of 0 are bad parameters, while a base of -1 falls to
    // the general message.
    EXPECT_EQ(errorOf([] { TIntArray(-1, 1, 1); }), kParams);
    EXPECT_EQ(errorOf([] { TIntArray(0, 0, 1); }), kParams);
    EXPECT_EQ(errorOf([] { TIntArray(0, 1, -1); }), kOther);
    // With base 1 and one value, indexes 0 and 2 both lie outside 1..Count.
    EXPECT_EQ(errorOf([&] { a.Value(0); }), kRange);
    EXPECT_EQ(errorOf([&] { a.Value(2); }), kRange);
    EXPECT_EQ(errorOf([&] { a.SetCapacity(0); }), kParams);
    // Capacities 0 and 134,217,728 are refused as bad parameters, not as range errors.
    EXPECT_EQ(errorOf([&] { a.SetCapacity(134'217'728); }), kParams);
    EXPECT_EQ(errorOf([&] { a.SetCount(-1); }), kParams);
    EXPECT_EQ(a.Value(1), 7) << "a failed call leaves the array as it was";
    EXPECT_EQ(a.Count(), 1);
}

TEST(DynArray, baseOneIndexesFromOneToCount)
{
    int destroyed = 0;
    // With base 1, Get accepts 1 to 3 for three records.
    TArray records(0, 1, 1);
    for (int i = 0; i < 3; ++i)
        records.Add(std::make_unique<CountedRecord>(&records, destroyed));
    EXPECT_EQ(errorOf([&] { records.Get(0); }), kRange);
    EXPECT_EQ(errorOf([&] { records.Get(4); }), kRange);
    EXPECT_NE(records.Get(3), nullptr);

    // The element list indexes from one as well, and the third element added has Lp 3.
    TElementy list;
    for (int i = 0; i < 3; ++i)
        list.dodaj(std::make_unique<TElement>(list));
    EXPECT_EQ(errorOf([&] { list.Element(0); }), kRange);
    EXPECT_EQ(list.Element(3).Lp, 3);

    // With base 0, AddValue returns the index of the new value, here 0, and Value(0) is valid.
    TIntArray zeroBased(0, 1, 0);
    EXPECT_EQ(zeroBased.AddValue(5), 0);
    EXPECT_EQ(zeroBased.Value(0), 5);
}

TEST(DynArray, growsByDeltaAndSetCountSetsExactCapacity)
{
    TElementy list;
    // A fresh element list has capacity 5, and the sixth element grows it to 10.
    EXPECT_EQ(list.Capacity(), 5);
    for (int i = 0; i < 6; ++i)
        list.dodaj(std::make_unique<TElement>(list));
    EXPECT_EQ(list.Capacity(), 10);

    TIntArray a(1000, 1000, 1);
    // SetCount(1234) sets the capacity to exactly 1234 rather than growing by the delta of 1000 to
    // 2000.
    a.SetCount(1234);
    EXPECT_EQ(a.Capacity(), 1234);
    EXPECT_EQ(a.Value(1234), 0) << "new slots are zero";
    // Clear drops the capacity to 0 as well as the count.
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Capacity(), 0);
}

TEST(DynArray, clearFreesRecordsButNeverIntegers)
{
    int destroyed = 0;
    {
        // An owning TArray frees its records both on Clear and in its destructor, and destroyed
        // counts each one.
        TArray records(2, 2, 1);
        records.Add(std::make_unique<CountedRecord>(&records, destroyed));
        records.Add(std::make_unique<CountedRecord>(&records, destroyed));
        records.Clear();
        EXPECT_EQ(destroyed, 2);
        records.Add(std::make_unique<CountedRecord>(&records, destroyed));
    }
    EXPECT_EQ(destroyed, 3) << "the destructor frees what is left";

    // Values that would be wild pointers if taken as objects.
    TIntArray ints(4, 4, 1);
    ints.AddValue(0x12345678);
    ints.AddValue(-1);
    // Clear on an integer array only resets its count, so reaching the check without a crash is
    // the test.
    ints.Clear();
    EXPECT_EQ(ints.Count(), 0);
}

TEST(DynArray, quicksortSortsAndIsNotStable)
{
    // Sorting an empty array makes no comparison at all.
    TIntArray empty(0, 1, 1);
    int calls = 0;
    empty.SortWith([&](int32_t, int32_t) { return ++calls, 0; });
    EXPECT_EQ(calls, 0);

    TIntArray a(10, 10, 1);
    for (int v : { 5, 3, 9, 1, 7, 3, 8 })
        a.AddValue(v);
    // Sort takes a comparison with a context pointer, here null, and returns negative, zero or
    // positive as x - y does.
    a.Sort([](void *, int32_t x, int32_t y) { return x - y; }, nullptr);
    EXPECT_EQ(values(a), (std::vector<int32_t> { 1, 3, 3, 5, 7, 8, 9 }));

    // Equal keys (value / 10) with distinct payloads: the classic quicksort moves them.
    TIntArray ties(10, 10, 1);
    for (int v : { 10, 11, 12, 13, 14 })
        ties.AddValue(v);
    // x / 10 is 1 for every value from 10 to 14, so each comparison returns 0 and only the swaps
    // decide the order; the expected 13, 14, 12, 10, 11 pins those swaps exactly.
    ties.SortWith([](int32_t x, int32_t y) { return x / 10 - y / 10; });
    EXPECT_EQ(values(ties), (std::vector<int32_t> { 13, 14, 12, 10, 11 }));
}

// The partition by blocks must leave every item where the plain loop leaves it, and stop
// where it stops: a sort's order of equal items depends on it. Items are a key (compared)
// and their first place (not compared), over sizes around the blocks' edges and few or
// many distinct keys; the last comparison makes key 0 equal to every key, so equal is
// not transitive, as with rows without a site.
TEST(DynArray, thePartitionByBlocksSwapsAsThePlainLoopDoes)
{
    struct Item
    {
        int32_t key;
        int32_t place;
        bool operator==(const Item &) const = default;
    };
    auto byKey = [](const Item &a, const Item &b) { return a.key < b.key ? -1 : (b.key < a.key ? 1 : 0); };
    // Returns 0 whenever either key is 0, so 0 equals both 1 and 2 while 1 and 2 still differ.
    auto zeroEqualsAll = [](const Item &a, const Item &b) {
        if (a.key == 0 || b.key == 0)
            return 0;
        return a.key < b.key ? -1 : (b.key < a.key ? 1 : 0);
    };
    uint32_t seed = 12345;
    // A generator with a fixed seed that yields 15 bits per call, so every run checks the same
    // items.
    auto next = [&seed] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7fff; };
    int partitionsChecked = 0;
    for (const int32_t size : { 2, 255, 256, 257, 511, 512, 700, 4096, 20000 }) {
        // distinct 1 makes all keys equal and 1 << 14 makes nearly all of them distinct, since
        // keys are next() % distinct.
        for (const int32_t distinct : { 1, 2, 3, 50, 1 << 14 }) {
            for (int comparison = 0; comparison < 2; ++comparison) {
                std::vector<Item> items(static_cast<size_t>(size));
                for (int32_t k = 0; k < size; ++k)
                    items[size_t(k)] = { int32_t(next()) % distinct, k };
                // Every pivot the sort would take on this range, as well as a few at random.
                for (int round = 0; round < 4; ++round) {
                    // Round 0 partitions the whole range; later rounds take l from the first half
                    // and r from the second, and an empty range is skipped.
                    const int32_t l = round == 0 ? 0 : int32_t(next()) % (size / 2 + 1);
                    const int32_t r = round == 0 ? size - 1 : size - 1 - int32_t(next()) % (size / 2 + 1);
                    if (l >= r)
                        continue;
                    // The pivot is the middle item, (l + r) >> 1, and both versions work on copies
                    // of the same items.
                    const Item pivot = items[size_t((l + r) >> 1)];
                    std::vector<Item> plain = items;
                    std::vector<Item> blocks = items;
                    // The indexes go in and out: after the partition they hold where the scans
                    // stopped, and these must match as well.
                    int32_t i1 = l, j1 = r, i2 = l, j2 = r;
                    if (comparison == 0) {
                        dyn_array::partitionSteps(plain.data(), i1, j1, pivot, byKey);
                        dyn_array::partitionByBlocks(blocks.data(), i2, j2, pivot, byKey);
                    } else {
                        dyn_array::partitionSteps(plain.data(), i1, j1, pivot, zeroEqualsAll);
                        dyn_array::partitionByBlocks(blocks.data(), i2, j2, pivot, zeroEqualsAll);
                    }
                    ASSERT_EQ(blocks, plain) << size << " " << distinct << " " << comparison;
                    ASSERT_EQ(std::pair(i2, j2), std::pair(i1, j1)) << size << " " << distinct;
                    ++partitionsChecked;
                }
                // The whole sort.
                std::vector<Item> plain = items;
                std::vector<Item> blocks = items;
                // byKey... rather, byBlocks is a std::false_type or true_type, whose value picks
                // the plain or block partition; the sort recurses through the self-calling step
                // lambda.
                auto sortBy = [&](auto byBlocks, std::vector<Item> &v) {
                    auto step = [&](auto &self, int32_t l, int32_t r) -> void {
                        dyn_array::quickSortSteps<decltype(byBlocks)::value>(
                            v.data(), l, r, byKey, [&](int32_t a, int32_t b) { self(self, a, b); },
                            [](int32_t, int32_t) { return false; });
                    };
                    step(step, 0, size - 1);
                };
                sortBy(std::false_type(), plain);
                sortBy(std::true_type(), blocks);
                ASSERT_EQ(blocks, plain) << size << " " << distinct;
                ASSERT_TRUE(std::is_sorted(blocks.begin(), blocks.end(),
                    [](const Item &a, const Item &b) { return a.key < b.key; }));
            }
        }
    }
    // Each size, distinct count and comparison tries up to four partitions, at most 360 in all, so
    // more than 300 shows that few ranges were skipped.
    EXPECT_GT(partitionsChecked, 300);
}

// Keyed positions are told apart by their keys alone, 64 at a time with vector
// instructions: over keys that use all 32 bits (an unsigned order) and keys of few values,
// each way of telling must mark what one comparison per item marks, and a partition and
// a whole sort with it must swap as the plain loop does.
TEST(DynArray, keyedPositionsPartitionAsThePlainLoopDoes)
{
    // A xorshift generator with a fixed seed that gives repeatable 64-bit values.
    uint64_t seed = 0x9E3779B97F4A7C15ULL;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // The portable comparison is the reference, and Fastest is checked against it on whatever
    // instructions it uses.
    const KeyedPositionCompare plainCompare(KeyedPositionCompare::Instructions::Portable);
    auto byKey = [&](const KeyedPosition &a, const KeyedPosition &b) { return plainCompare(a, b); };
    auto same = [](const std::vector<KeyedPosition> &a, const std::vector<KeyedPosition> &b) {
        return std::equal(
            a.begin(), a.end(), b.begin(), b.end(), [](const KeyedPosition &x, const KeyedPosition &y) {
                return x.key == y.key && x.position == y.position;
            });
    };
    for (const auto instructions :
        { KeyedPositionCompare::Instructions::Portable, KeyedPositionCompare::Instructions::Fastest }) {
        const KeyedPositionCompare compare(instructions);
        // 1 << 32 spreads the keys over the whole 32-bit range, while 2 and 7 give many ties.
        for (const uint64_t distinct : { uint64_t(2), uint64_t(7), uint64_t(1000), uint64_t(1) << 32 }) {
            std::vector<KeyedPosition> items(5000);
            for (size_t k = 0; k < items.size(); ++k) {
                // Keys near the top of the range as well as near 0.
                const auto key = uint32_t(next() % distinct);
                // Half the keys are complemented, so with distinct 2 the keys are 0, 1, 0xFFFFFFFF
                // or 0xFFFFFFFE, which tests the unsigned order near the top.
                items[k] = { (next() & 1) ? key : uint32_t(~key), int32_t(k) };
            }
            // The start offsets of 64-item windows; 4936 + 64 = 5000 reaches the last item
            // exactly.
            for (const size_t at : { size_t(0), size_t(1), size_t(999), size_t(4936) }) {
                const KeyedPosition pivot = items[size_t(next() % items.size())];
                for (const bool fromLeft : { true, false }) {
                    // Bit k is set where item at + k would stop a scan: from the left an item not
                    // less than the pivot, from the right an item not greater.
                    uint64_t expected = 0;
                    for (int k = 0; k < 64; ++k) {
                        const int c = byKey(items[at + size_t(k)], pivot);
                        expected |= uint64_t(fromLeft ? c >= 0 : c <= 0) << k;
                    }
                    ASSERT_EQ(compare.stoppers(items.data() + at, pivot, fromLeft), expected)
                        << distinct << " " << at << " " << fromLeft;
                }
            }
            for (int round = 0; round < 6; ++round) {
                const auto l = int32_t(next() % 100);
                const auto r = int32_t(items.size()) - 1 - int32_t(next() % 100);
                const KeyedPosition pivot = items[size_t((l + r) >> 1)];
                std::vector<KeyedPosition> plain = items;
                std::vector<KeyedPosition> blocks = items;
                int32_t i1 = l, j1 = r, i2 = l, j2 = r;
                dyn_array::partitionSteps(plain.data(), i1, j1, pivot, byKey);
                dyn_array::partitionByBlocks(blocks.data(), i2, j2, pivot, compare);
                ASSERT_TRUE(same(blocks, plain)) << distinct << " " << round;
                ASSERT_EQ(std::pair(i2, j2), std::pair(i1, j1)) << distinct << " " << round;
            }
            std::vector<KeyedPosition> plain = items;
            std::vector<KeyedPosition> blocks = items;
            // The reference is the plain quickSort with the portable comparison, while blocks go
            // through quickSortSteps<true> with the comparison under test.
            dyn_array::quickSort(plain.data(), 0, int32_t(plain.size()) - 1, byKey);
            auto step = [&](auto &self, int32_t l, int32_t r) -> void {
                dyn_array::quickSortSteps<true>(
                    blocks.data(), l, r, compare, [&](int32_t a, int32_t b) { self(self, a, b); },
                    [](int32_t, int32_t) { return false; });
            };
            step(step, 0, int32_t(blocks.size()) - 1);
            ASSERT_TRUE(same(blocks, plain)) << distinct;
            ASSERT_TRUE(std::is_sorted(blocks.begin(), blocks.end(),
                [](const KeyedPosition &a, const KeyedPosition &b) { return a.key < b.key; }));
        }
    }
}

TEST(DynArray, sortInsideAComparisonKeepsTheOuterComparison)
{
    TIntArray outer(4, 4, 1);
    for (int v : { 3, 1, 2 })
        outer.AddValue(v);
    struct Context
    {
        int inner = 0;
    } context;
    // Every comparison of the outer sort runs a whole inner sort, and the outer result must still
    // come out as 1, 2, 3.
    outer.Sort(
        [](void *ctx, int32_t x, int32_t y) {
            TIntArray inner(3, 3, 1);
            for (int v : { 9, 8, 7 })
                inner.AddValue(v);
            // q - p sorts in descending order, so Value(1) is 9.
            inner.Sort([](void *, int32_t p, int32_t q) { return q - p; }, nullptr);
            static_cast<Context *>(ctx)->inner = inner.Value(1);
            return x - y;
        },
        &context);
    EXPECT_EQ(values(outer), (std::vector<int32_t> { 1, 2, 3 }));
    EXPECT_EQ(context.inner, 9);
}

TEST(DynArray, sortOfRecordsPassesTheContext)
{
    int destroyed = 0;
    TArray records(0, 1, 1);
    for (int key : { 3, 1, 2 })
        records.Add(std::make_unique<CountedRecord>(&records, destroyed, key));
    // A direction of -1 flips every comparison, so keys 3, 1, 2 end up as 3, 2, 1.
    int direction = -1;
    records.Sort(
        [](void *ctx, const TRecord *a, const TRecord *b) {
            const int d
                = static_cast<const CountedRecord *>(a)->key() - static_cast<const CountedRecord *>(b)->key();
            return *static_cast<int *>(ctx) * d;
        },
        &direction);
    EXPECT_EQ(static_cast<const CountedRecord *>(records.Get(1))->key(), 3);
    EXPECT_EQ(static_cast<const CountedRecord *>(records.Get(3))->key(), 1);
}

TEST(DynArray, setCountOnAnOwningArrayFreesWhatItCutsAndLeavesEmptySlots)
{
    int destroyed = 0;
    TArray records(0, 4, 1);
    for (int i = 0; i < 3; ++i)
        records.Add(std::make_unique<CountedRecord>(&records, destroyed));
    // SetCount(1) on three records frees the two beyond the new count.
    records.SetCount(1);
    EXPECT_EQ(destroyed, 2) << "the records cut off belong to nobody else";
    // Growing back to 3 adds null slots, and Clear then frees only the one record left, bringing
    // destroyed to 3.
    records.SetCount(3);
    EXPECT_EQ(records.Get(3), nullptr) << "a new slot is empty, not a record";
    records.Clear();
    EXPECT_EQ(destroyed, 3);
}

TEST(DynArray, addKeepsOwnershipUntilTheSlotExists)
{
    int destroyed = 0;
    // Growing by this much is refused before anything is allocated.
    TArray records(0, std::numeric_limits<int32_t>::max(), 1);
    // With a delta of INT32_MAX the first Add must grow by that much and fails with kParams, so
    // the record is destroyed, destroyed becomes 1 and Count stays 0.
    EXPECT_EQ(errorOf([&] { records.Add(std::make_unique<CountedRecord>(&records, destroyed)); }), kParams);
    EXPECT_EQ(destroyed, 1) << "the record that found no slot is freed, not leaked";
    EXPECT_EQ(records.Count(), 0);
}

TEST(DynArray, theElementListIsNoPlainArray)
{
    // A plain array could take the list's elements, which live in the list's own storage.
    EXPECT_FALSE((std::is_convertible_v<TElementy *, TArray *>));
}

TEST(ColumnVector, keepsItsValuesAcrossTheHugePageSizeAndFreesEachBlockItsOwnWay)
{
    // Small columns come from the heap, big ones from aligned huge-page blocks: growing
    // and shrinking across the boundary moves the values between the two kinds (the
    // address sanitizer stage tells a block freed the wrong way).
    const size_t big = kHugePageSize / sizeof(double) + 1000;
    // big is 1000 doubles past kHugePageSize bytes; for big / 2 and big, the resizes to 2n and n /
    // 3 cross that size in both directions.
    for (const size_t n : { size_t(1000), big / 2, big }) {
        ColumnVector<double> column;
        column.resize(n);
        for (size_t i = 0; i < n; ++i)
            column[i] = double(i) * 0.5;
        column.resize(2 * n);
        // The values below n / 3 must survive both the growth to 2n and this shrink, and
        // shrink_to_fit may move them once more.
        column.resize(n / 3);
        column.shrink_to_fit();
        ASSERT_EQ(column.size(), n / 3);
        for (size_t i = 0; i < n / 3; ++i)
            ASSERT_EQ(column[i], double(i) * 0.5) << n << " at " << i;
    }
}
