#include "data/dyn_array.h"
#include "data/elementy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EArrayError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

const QString kParams = QStringLiteral("Błędne parametry tablicy dynamicznej");
const QString kRange = QStringLiteral("Przekroczenie zakresu w tablicy dynamicznej");
const QString kOther = QStringLiteral("Błąd w tablicy dynamicznej");

std::vector<int32_t> values(const TIntArray &a)
{
    return { a.begin(), a.end() };
}

// Counts its own destruction, to see what the arrays free.
class CountedRecord final : public TRecord
{
public:
    CountedRecord(TArray *owner, int &destroyed)
        : TRecord(owner)
        , m_destroyed(destroyed)
    { }
    ~CountedRecord() override { ++m_destroyed; }

private:
    int &m_destroyed;
};

} // namespace

TEST(DynArray, raisesThePolishMessageOfEachFailure)
{
    TIntArray a(0, 1, 1);
    a.AddValue(7);
    EXPECT_EQ(errorOf([] { TIntArray(-1, 1, 1); }), kParams);
    EXPECT_EQ(errorOf([] { TIntArray(0, 0, 1); }), kParams);
    EXPECT_EQ(errorOf([] { TIntArray(0, 1, -1); }), kOther);
    EXPECT_EQ(errorOf([&] { a.Value(0); }), kRange);
    EXPECT_EQ(errorOf([&] { a.Value(2); }), kRange);
    EXPECT_EQ(errorOf([&] { a.SetCapacity(0); }), kParams);
    EXPECT_EQ(errorOf([&] { a.SetCapacity(134'217'728); }), kParams);
    EXPECT_EQ(errorOf([&] { a.SetCount(-1); }), kParams);
    EXPECT_EQ(a.Value(1), 7) << "a failed call leaves the array as it was";
    EXPECT_EQ(a.Count(), 1);
}

TEST(DynArray, baseOneIndexesFromOneToCount)
{
    TElementy list;
    for (int i = 0; i < 3; ++i)
        list.dodaj(std::make_unique<TElement>(&list));
    EXPECT_EQ(errorOf([&] { list.Get(0); }), kRange);
    EXPECT_EQ(list.Get(3), &list.Element(3));
    EXPECT_EQ(list.Element(3).Lp, 3);

    TIntArray zeroBased(0, 1, 0);
    EXPECT_EQ(zeroBased.AddValue(5), 0);
    EXPECT_EQ(zeroBased.Value(0), 5);
}

TEST(DynArray, growsByDeltaAndSetCountSetsExactCapacity)
{
    TElementy list;
    EXPECT_EQ(list.Capacity(), 5);
    for (int i = 0; i < 6; ++i)
        list.dodaj(std::make_unique<TElement>(&list));
    EXPECT_EQ(list.Capacity(), 10);

    TIntArray a(1000, 1000, 1);
    a.SetCount(1234);
    EXPECT_EQ(a.Capacity(), 1234);
    EXPECT_EQ(a.Value(1234), 0) << "new slots are zero";
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Capacity(), 0);
}

TEST(DynArray, clearFreesRecordsButNeverIntegers)
{
    int destroyed = 0;
    {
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
    ints.Clear();
    EXPECT_EQ(ints.Count(), 0);
}

TEST(DynArray, quicksortSortsAndIsNotStable)
{
    TIntArray empty(0, 1, 1);
    int calls = 0;
    empty.SortWith([&](int32_t, int32_t) { return ++calls, 0; });
    EXPECT_EQ(calls, 0);

    TIntArray a(10, 10, 1);
    for (int v : { 5, 3, 9, 1, 7, 3, 8 })
        a.AddValue(v);
    a.Sort([](void *, int32_t x, int32_t y) { return x - y; }, nullptr);
    EXPECT_EQ(values(a), (std::vector<int32_t> { 1, 3, 3, 5, 7, 8, 9 }));

    // Equal keys (value / 10) with distinct payloads: the classic quicksort moves them.
    TIntArray ties(10, 10, 1);
    for (int v : { 10, 11, 12, 13, 14 })
        ties.AddValue(v);
    ties.SortWith([](int32_t x, int32_t y) { return x / 10 - y / 10; });
    EXPECT_EQ(values(ties), (std::vector<int32_t> { 13, 14, 12, 10, 11 }));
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
    outer.Sort(
        [](void *ctx, int32_t x, int32_t y) {
            TIntArray inner(3, 3, 1);
            for (int v : { 9, 8, 7 })
                inner.AddValue(v);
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
    TElementy list;
    for (double price : { 3.0, 1.0, 2.0 })
        list.dodaj(std::make_unique<TElement>(&list)).Cena = price;
    int direction = -1;
    list.Sort(
        [](void *ctx, const TRecord *a, const TRecord *b) {
            const double d = static_cast<const TElement *>(a)->Cena - static_cast<const TElement *>(b)->Cena;
            return *static_cast<int *>(ctx) * (d > 0 ? 1 : d < 0 ? -1 : 0);
        },
        &direction);
    EXPECT_EQ(list.Element(1).Cena, 3.0);
    EXPECT_EQ(list.Element(3).Cena, 1.0);
}
