#include "base_window/sort_order.h"

#include "data/collation.h"
#include "data/elementy.h"
#include "data/hash_slots.h"
#include "data/keyed_position.h"
#include "data/parallel.h"
#include "data/text_utils.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>

QString sortOrderCaption(SortOrder order)
{
    switch (order) {
    case SortOrder::WgIndeksu:
        return QStringLiteral("wg Indeksu");
    case SortOrder::WgNazwy:
        return QStringLiteral("wg Nazwy");
    case SortOrder::WgLp:
        return QStringLiteral("wg Lp");
    case SortOrder::WgDokumentu:
        return QStringLiteral("wg Dokumentu");
    case SortOrder::WgDaty:
        return QStringLiteral("wg Daty dokumentu");
    case SortOrder::WgFaktury:
        return QStringLiteral("wg Faktury");
    case SortOrder::WgDatyFaktury:
        return QStringLiteral("wg Daty faktury");
    case SortOrder::WgCeny:
        return QStringLiteral("wg Ceny");
    }
    Q_UNREACHABLE();
}

namespace {

// Without a branch: the quicksort's partition by blocks counts on it.
template <typename T> int threeWay(T a, T b)
{
    return int(b < a) - int(a < b);
}

int bitsFor(uint64_t maxValue)
{
    return maxValue == 0 ? 0 : 64 - std::countl_zero(maxValue);
}

// An order-keeping integer for a number compared with < and >: -0 equals 0.
uint64_t orderedBits(double value)
{
    if (value == 0)
        value = 0;
    const auto bits = std::bit_cast<uint64_t>(value);
    return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
}

// What the program's quicksort makes of a range whose items all compare equal: each
// step swaps the two ends inwards, which reverses the range, and goes on with both
// halves the same way (the middle item of an odd range stays where it is). Done here
// without a comparison.
template <typename Slot> void arrangeAsEqual(Slot *items, int32_t count)
{
    while (count > 1) {
        std::reverse(items, items + count);
        const int32_t half = count / 2;
        arrangeAsEqual(items, half);
        items += count - half;
        count = half;
    }
}

// The program's quicksort (dyn_array::quickSortSteps, step for step), with its left
// halves on threads of their own while there are cores to spare: the ranges are
// disjoint and each is sorted by the same steps, so the order is the one a single
// thread gives. With `equalIsTransitive` (items that compare equal to a third compare
// equal to each other) a range whose items all compare equal is arranged as the steps
// would arrange it, without them: a sort by a few keys over millions of rows spends
// most of its steps in such ranges.
template <typename Slot, typename Compare>
void parallelQuickSort(Slot *items, int32_t l, int32_t r, const Compare &compare, bool equalIsTransitive,
    std::atomic<int> &spareThreads)
{
    constexpr int32_t kWorthAThread = 8192;
    std::vector<std::jthread> spawned; // joined however this ends
    auto sortPart = [&](int32_t left, int32_t right) {
        if (right - left >= kWorthAThread && spareThreads.fetch_sub(1) > 0) {
            try {
                spawned.emplace_back([=, &compare, &spareThreads] {
                    parallelQuickSort(items, left, right, compare, equalIsTransitive, spareThreads);
                    ++spareThreads;
                });
                return;
            } catch (const std::system_error &) {
                // No thread after all: sorted here.
            }
        }
        if (right - left >= kWorthAThread)
            ++spareThreads; // the spare one was not taken
        std::atomic<int> none = 0;
        parallelQuickSort(items, left, right, compare, equalIsTransitive, none);
    };
    dyn_array::quickSortSteps<true>(items, l, r, compare, sortPart, [&](int32_t left, int32_t right) {
        // A range of mixed rows mostly shows it at its ends or its middle.
        if (!equalIsTransitive || compare(items[right], items[left]) != 0
            || compare(items[(left + right) >> 1], items[left]) != 0)
            return false;
        int32_t k = left + 1;
        while (k <= right && compare(items[k], items[left]) == 0)
            ++k;
        if (k <= right)
            return false;
        arrangeAsEqual(items + left, right - left + 1);
        return true;
    });
}

template <typename Slot, typename Compare>
void sortOnAllCores(Slot *items, int32_t count, const Compare &compare, bool equalIsTransitive)
{
    if (count == 0)
        return;
    std::atomic<int> spare = coreCount() - 1;
    parallelQuickSort(items, 0, count - 1, compare, equalIsTransitive, spare);
}

} // namespace

// One row's keys for an order: the order's own key (a rank, a date, a price) and the
// tie-breakers (site rank + 1 or 0 for no site, then the others), compared as the
// order says, in the same way CompareRows compares two elements.
struct RowComparer::SortRecord
{
    uint64_t first = 0;
    std::array<uint32_t, 4> keys {};
    int32_t position = 0;
};

namespace {

template <typename Record> int compareRecords(const Record &a, const Record &b)
{
    if (int c = threeWay(a.first, b.first))
        return c;
    // An element without a site equals any site on the site key.
    const uint32_t sa = a.keys[0];
    const uint32_t sb = b.keys[0];
    if ((sa == 0) == (sb == 0)) {
        if (int c = threeWay(sa, sb))
            return c;
    }
    for (size_t k = 1; k < a.keys.size(); ++k) {
        if (int c = threeWay(a.keys[k], b.keys[k]))
            return c;
    }
    return 0;
}

// Two keys side by side, compared at once without a branch.
__extension__ typedef unsigned __int128 Both;

// The same keys packed into two integers, for rows that all have a site or all have
// none (then the site rule is a plain comparison) and tie-breakers that fit 64 bits.
struct PackedRecord
{
    uint64_t first;
    uint64_t ties;
    int32_t position;
};

int comparePacked(const PackedRecord &a, const PackedRecord &b)
{
    return threeWay((Both(a.first) << 64) | a.ties, (Both(b.first) << 64) | b.ties);
}

} // namespace

RowComparer::RowComparer(const TElementy &elements)
    : m_elements(elements)
    , m_generation(elements.generation())
{ }

void RowComparer::invalidate()
{
    m_generation = m_elements.generation();
    for (KeyRanks &k : m_ranks) {
        k.ready = false;
        k.ranks = {};
        k.emptyRank = 0;
    }
}

void RowComparer::prepareAll()
{
    for (int key = 0; key < KeyCount; ++key)
        ranks(Key(key));
    // The records of a sort by texts over every element, the common case, take 8 bytes
    // each; a sort that comes first has nothing to wait for.
    const std::unique_lock lock(m_sortSpaceMutex, std::try_to_lock);
    if (lock.owns_lock()) {
        const size_t bytes = size_t(m_elements.Count()) * 8;
        if (char *space = sortSpace(bytes)) {
            // Touched a huge page at a time, on all cores.
            const auto pages = int32_t((bytes + kHugePageSize - 1) / kHugePageSize);
            forRangesInParallel(
                pages,
                [&](int32_t begin, int32_t end) {
                    const size_t from = size_t(begin) * kHugePageSize;
                    std::memset(space + from, 0, std::min(bytes, size_t(end) * kHugePageSize) - from);
                },
                1);
        }
    }
}

char *RowComparer::sortSpace(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    if (m_sortSpace.size() < bytes) {
        m_sortSpace = PageBlock(); // the old block given back first
        m_sortSpace = PageBlock(bytes, true);
    }
    return m_sortSpace.data();
}

const RowComparer::KeyRanks &RowComparer::ranks(Key key)
{
    KeyRanks &k = m_ranks[size_t(key)];
    const std::lock_guard lock(k.mutex);
    if (!k.ready) {
        build(key, k);
        k.ready = true;
    }
    return k;
}

void RowComparer::build(Key key, KeyRanks &out) const
{
    auto fieldOf = [](Key k) {
        switch (k) {
        case Budowa:
            return TextField::Budowa;
        case Indeks:
            return TextField::Indeks;
        case Dokument:
            return TextField::Dokument;
        case Jm:
            return TextField::Jm;
        case Nazwa:
            return TextField::Nazwa;
        case NrDokZewn:
            return TextField::NrDokZewn;
        case DocumentText:
        case KeyCount:
            break;
        }
        return TextField::Count;
    };
    if (key != DocumentText) {
        m_elements.textIds(fieldOf(key)); // every text of the field is in the dictionary
        const TextDictionary &dictionary = m_elements.dictionary(fieldOf(key));
        std::vector<QByteArrayView> texts(dictionary.size());
        for (uint32_t id = 0; id < dictionary.size(); ++id)
            texts[id] = dictionary.text(id);
        out.ranks = collationRanks(texts);
        out.emptyRank = out.ranks.empty() ? 0 : out.ranks[0];
        return;
    }

    // The document text joins three fields: each distinct combination is joined once,
    // and combinations that join to the same text ("1" + "23", "12" + "3") share it.
    const int32_t count = m_elements.Count();
    TextDictionary joined;
    std::vector<uint32_t> joinedId(static_cast<size_t>(count));
    QByteArray buffer;
    m_elements.makeTextColumns({ TextField::Dokument, TextField::NrDokumentu, TextField::PozycjaDokumentu });
    const auto &kinds = m_elements.textIds(TextField::Dokument);
    const auto &numbers = m_elements.textIds(TextField::NrDokumentu);
    const auto &places = m_elements.textIds(TextField::PozycjaDokumentu);
    auto join = [&](uint32_t kind, uint32_t number, uint32_t place) {
        buffer.clear();
        buffer.append(m_elements.dictionary(TextField::Dokument).text(kind))
            .append(m_elements.dictionary(TextField::NrDokumentu).text(number))
            .append(m_elements.dictionary(TextField::PozycjaDokumentu).text(place));
        return joined.intern(buffer);
    };
    // Few kinds, numbers and places together: a place for every combination, found
    // without a search.
    const uint64_t numberCount = m_elements.dictionary(TextField::NrDokumentu).size();
    const uint64_t placeCount = m_elements.dictionary(TextField::PozycjaDokumentu).size();
    const uint64_t kindCount = m_elements.dictionary(TextField::Dokument).size();
    constexpr uint64_t kDirect = uint64_t(1) << 22;
    // Each count is below 2^32: neither product can overflow.
    const uint64_t combinations
        = numberCount * placeCount <= kDirect ? kindCount * numberCount * placeCount : ~uint64_t(0);
    if (combinations <= kDirect) {
        std::vector<uint32_t> joinedPlusOne(size_t(combinations), 0);
        for (int32_t k = 0; k < count; ++k) {
            const uint32_t kind = kinds[size_t(k)];
            const uint32_t number = numbers[size_t(k)];
            const uint32_t place = places[size_t(k)];
            uint32_t &id = joinedPlusOne[size_t((kind * numberCount + number) * placeCount + place)];
            if (id == 0)
                id = join(kind, number, place) + 1;
            joinedId[size_t(k)] = id - 1;
        }
    } else {
        // Else an open-addressed table of the distinct combinations: they are a few per
        // cent of the elements, so it stays in the cache where a node each would not. A
        // slot holds the combination's hash and its place among the distinct ones + 1.
        struct Combination
        {
            uint32_t kind, number, place;
            uint32_t joined;
            bool is(uint32_t k, uint32_t n, uint32_t p) const
            {
                return kind == k && number == n && place == p;
            }
        };
        std::vector<Combination> distinct;
        std::vector<uint64_t> table(1024, 0);
        for (int32_t k = 0; k < count; ++k) {
            const uint32_t kind = kinds[size_t(k)];
            const uint32_t number = numbers[size_t(k)];
            const uint32_t place = places[size_t(k)];
            const uint64_t mixed = uint64_t(kind) * 0x9E3779B97F4A7C15ULL
                + uint64_t(number) * 0xC2B2AE3D27D4EB4FULL + uint64_t(place) * 0x165667B19E3779F9ULL;
            const auto hash = uint32_t((mixed * 0xD6E8FEB86659FD93ULL) >> 32);
            const size_t mask = table.size() - 1;
            size_t at = hash & mask;
            while (table[at] != 0
                && !(uint32_t(table[at] >> 32) == hash
                    && distinct[uint32_t(table[at]) - 1].is(kind, number, place)))
                at = (at + 1) & mask;
            if (table[at] != 0) {
                joinedId[size_t(k)] = distinct[uint32_t(table[at]) - 1].joined;
                continue;
            }
            distinct.push_back({ kind, number, place, join(kind, number, place) });
            joinedId[size_t(k)] = distinct.back().joined;
            table[at] = (uint64_t(hash) << 32) | distinct.size();
            if (distinct.size() * 2 > table.size())
                rehashSlots(table, table.size() * 2);
        }
    }
    std::vector<QByteArrayView> texts(joined.size());
    for (uint32_t id = 0; id < joined.size(); ++id)
        texts[id] = joined.text(id);
    const std::vector<uint32_t> rankOf = collationRanks(texts);
    out.ranks.resize(size_t(count));
    for (size_t k = 0; k < size_t(count); ++k)
        out.ranks[k] = rankOf[joinedId[k]];
}

RowComparer::KeySources RowComparer::sources(SortOrder order)
{
    // A text changed through an element handed out may have no rank yet.
    if (m_generation != m_elements.generation())
        invalidate();
    const bool byName = order == SortOrder::WgNazwy;
    KeySources k;
    k.order = order;
    k.site = &ranks(Budowa);
    k.second = byName ? &ranks(Nazwa) : &ranks(Indeks);
    k.third = byName ? &ranks(Indeks) : &ranks(Dokument);
    k.jm = &ranks(Jm);
    k.secondField = byName ? TextField::Nazwa : TextField::Indeks;
    k.thirdField = byName ? TextField::Indeks : TextField::Dokument;
    k.first = order == SortOrder::WgDokumentu ? &ranks(DocumentText)
        : order == SortOrder::WgFaktury       ? &ranks(NrDokZewn)
                                              : nullptr;
    k.columns = &m_elements.columns();
    k.siteIds = &m_elements.textIds(TextField::Budowa);
    k.secondIds = &m_elements.textIds(k.secondField);
    k.thirdIds = &m_elements.textIds(k.thirdField);
    k.jmIds = &m_elements.textIds(TextField::Jm);
    if (order == SortOrder::WgFaktury)
        k.firstIds = &m_elements.textIds(TextField::NrDokZewn);
    return k;
}

RowComparer::SortRecord RowComparer::record(const KeySources &k, int32_t position) const
{
    const auto i = size_t(position - 1);
    const ElementColumns &c = *k.columns;
    SortRecord r;
    r.position = position;
    const uint32_t siteId = (*k.siteIds)[i];
    r.keys = { siteId == 0 ? 0 : k.site->ranks[siteId] + 1, k.second->ranks[(*k.secondIds)[i]],
        k.third->ranks[(*k.thirdIds)[i]], k.jm->ranks[(*k.jmIds)[i]] };
    switch (k.order) {
    case SortOrder::WgDokumentu:
        r.first = k.first->ranks[i];
        break;
    case SortOrder::WgFaktury:
        r.first = k.first->ranks[(*k.firstIds)[i]];
        break;
    case SortOrder::WgDaty:
        r.first = orderedBits(c.dataDokumentu[i]);
        break;
    case SortOrder::WgDatyFaktury:
        r.first = orderedBits(c.dataDokZewn[i]);
        break;
    case SortOrder::WgCeny:
        r.first = orderedBits(c.cena[i]);
        break;
    case SortOrder::WgIndeksu:
    case SortOrder::WgNazwy:
    case SortOrder::WgLp:
        break;
    }
    return r;
}

int RowComparer::CompareRows(SortOrder order, int32_t a, int32_t b)
{
    if (order == SortOrder::WgLp) {
        const ElementColumns &c = m_elements.columns();
        return threeWay(c.Lp(size_t(a - 1)), c.Lp(size_t(b - 1)));
    }
    const KeySources k = sources(order);
    return compareRecords(record(k, a), record(k, b));
}

void RowComparer::sort(SortOrder order, TIntArray &rows)
{
    const int32_t n = rows.Count();
    if (n == 0)
        return;
    if (order == SortOrder::WgLp) {
        // Numbers that already ascend are the one order the sort can give them; so are
        // positions that ascend while the list numbers its elements by position.
        const int32_t *p = rows.begin();
        const ElementColumns &c = m_elements.columns();
        auto lpOf = [&](int32_t position) { return c.Lp(size_t(position - 1)); };
        const bool ascending = c.numberedInOrder()
            ? std::adjacent_find(p, p + n, std::greater_equal<>()) == p + n
            : std::adjacent_find(p, p + n, [&](int32_t a, int32_t b) { return !(lpOf(a) < lpOf(b)); })
                == p + n;
        if (ascending)
            return;
        rows.SortWith([&](int32_t a, int32_t b) { return threeWay(lpOf(a), lpOf(b)); });
        return;
    }

    const KeySources k = sources(order);
    // Bits for each tie-breaker, from the highest rank it can have.
    auto widthOf = [](const KeyRanks &r, uint32_t plus) {
        return bitsFor(
            r.ranks.empty() ? 0 : uint64_t(*std::max_element(r.ranks.begin(), r.ranks.end())) + plus);
    };
    const int widths[4]
        = { widthOf(*k.site, 1), widthOf(*k.second, 0), widthOf(*k.third, 0), widthOf(*k.jm, 0) };
    const int totalBits = widths[0] + widths[1] + widths[2] + widths[3];
    const auto &sites = *k.siteIds;
    const int32_t *p = rows.begin();
    // Whether the rows have elements with a site and without one: a part each core.
    std::atomic<bool> anyEmptySite = false;
    std::atomic<bool> anySite = false;
    forRangesInParallel(n, [&](int32_t begin, int32_t end) {
        bool empty = false;
        bool site = false;
        for (int32_t r = begin; r < end && !(empty && site); ++r) {
            const bool none = sites[size_t(p[r] - 1)] == 0;
            empty = empty || none;
            site = site || !none;
        }
        if (empty)
            anyEmptySite = true;
        if (site)
            anySite = true;
    });
    const bool noFirstKey = order == SortOrder::WgIndeksu || order == SortOrder::WgNazwy;
    auto ties = [&](const SortRecord &r) {
        uint64_t packed = 0;
        for (size_t key = 0; key < 4; ++key)
            packed = widths[key] == 0 ? packed : (packed << widths[key]) | r.keys[key];
        return packed;
    };

    // The fewer bytes a record has, the faster the sort moves it; every form compares
    // two rows exactly as compareRecords does, so the quicksort decides the same.
    auto sortAs = [&](auto make, auto compare) {
        using Record = decltype(make(int32_t()));
        static_assert(std::is_trivially_copyable_v<Record> && alignof(Record) <= 8);
        const std::lock_guard lock(m_sortSpaceMutex);
        // Filled on both cores right away: pages not yet taken are taken there.
        Record *const records = std::uninitialized_default_construct_n(
                                    reinterpret_cast<Record *>(sortSpace(size_t(n) * sizeof(Record))), n)
            - n;
        forRangesInParallel(n, [&](int32_t begin, int32_t end) {
            for (int32_t i = begin; i < end; ++i)
                records[i] = make(p[i]);
        });
        // Only rows without a site beside rows with one compare equal without being
        // equal to each other (any site equals none).
        sortOnAllCores(records, n, compare, !(anySite && anyEmptySite));
        int32_t *sorted = rows.values();
        forRangesInParallel(n, [&](int32_t begin, int32_t end) {
            for (int32_t i = begin; i < end; ++i)
                sorted[i] = records[i].position;
        });
    };
    // A record made of its row's keys by `make`.
    auto from = [&](auto make) { return [&, make](int32_t position) { return make(record(k, position)); }; };
    if (anySite && anyEmptySite) {
        // An element without a site equals any site: no plain integer order.
        sortAs(from([](const SortRecord &r) { return r; }),
            [](const SortRecord &a, const SortRecord &b) { return compareRecords(a, b); });
    } else if (noFirstKey && totalBits <= 32) {
        // The keys packed straight from the columns: what ties() packs, as a key of no
        // width is 0 in every row.
        const int shift[3] = { widths[1] + widths[2] + widths[3], widths[2] + widths[3], widths[3] };
        const uint32_t *siteIds = k.siteIds->data();
        const uint32_t *secondIds = k.secondIds->data();
        const uint32_t *thirdIds = k.thirdIds->data();
        const uint32_t *jmIds = k.jmIds->data();
        const uint32_t *siteRanks = k.site->ranks.data();
        const uint32_t *secondRanks = k.second->ranks.data();
        const uint32_t *thirdRanks = k.third->ranks.data();
        const uint32_t *jmRanks = k.jm->ranks.data();
        sortAs(
            [&](int32_t position) {
                const auto i = size_t(position - 1);
                const uint32_t siteId = siteIds[i];
                const uint32_t site = siteId == 0 ? 0 : siteRanks[siteId] + 1;
                const uint64_t key = (uint64_t(site) << shift[0])
                    | (uint64_t(secondRanks[secondIds[i]]) << shift[1])
                    | (uint64_t(thirdRanks[thirdIds[i]]) << shift[2]) | jmRanks[jmIds[i]];
                return KeyedPosition { uint32_t(key), position };
            },
            KeyedPositionCompare());
    } else if (totalBits <= 32) {
        struct Wide
        {
            uint64_t first;
            uint32_t ties;
            int32_t position;
        };
        sortAs(from([&](const SortRecord &r) {
            return Wide { r.first, uint32_t(ties(r)), r.position };
        }),
            [](const Wide &a, const Wide &b) {
                return threeWay((Both(a.first) << 32) | a.ties, (Both(b.first) << 32) | b.ties);
            });
    } else if (totalBits <= 64) {
        sortAs(from([&](const SortRecord &r) {
            return PackedRecord { r.first, ties(r), r.position };
        }),
            [](const PackedRecord &a, const PackedRecord &b) { return comparePacked(a, b); });
    } else {
        sortAs(from([](const SortRecord &r) { return r; }),
            [](const SortRecord &a, const SortRecord &b) { return compareRecords(a, b); });
    }
}

bool RowComparer::haveCommonUnit(const TIntArray &rows)
{
    if (rows.Count() == 0)
        return false;
    const auto &units = m_elements.columns().of(TextField::Jm);
    const TextDictionary &dictionary = m_elements.dictionary(TextField::Jm);
    // Units that are one, letter case and trailing blanks aside, share a class: the
    // ranks of the trimmed texts.
    if (m_unitClasses.generation != m_elements.generation()
        || m_unitClasses.ranks.size() != dictionary.size()) {
        std::vector<QByteArrayView> texts(dictionary.size());
        for (uint32_t id = 0; id < dictionary.size(); ++id)
            texts[id] = TrimRightView(dictionary.text(id));
        m_unitClasses = { m_elements.generation(), collationRanks(texts) };
    }
    const uint32_t *classOf = m_unitClasses.ranks.data();
    const uint32_t *ids = units.data();
    const int32_t *p = rows.begin();
    const uint32_t first = classOf[ids[p[0] - 1]];
    // The rows commonly mix units, which shows within the first few; each core stops at
    // the first stretch with another unit, or once the other core has found one.
    std::atomic<bool> mixed = false;
    forRangesInParallel(rows.Count(), [&](int32_t begin, int32_t end) {
        constexpr int32_t kStretch = 4096;
        for (int32_t from = begin; from < end && !mixed.load(std::memory_order_relaxed); from += kStretch) {
            const int32_t to = std::min(end, from + kStretch);
            bool other = false;
            for (int32_t r = from; r < to; ++r)
                other |= classOf[ids[p[r] - 1]] != first;
            if (other) {
                mixed.store(true, std::memory_order_relaxed);
                return;
            }
        }
    });
    return !mixed.load();
}
