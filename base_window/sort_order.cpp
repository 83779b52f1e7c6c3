#include "base_window/sort_order.h"

#include "data/collation.h"
#include "data/elementy.h"
#include "data/text_utils.h"

#include <QHash>

#include <algorithm>
#include <deque>
#include <limits>
#include <numeric>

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

constexpr uint32_t kNoRank = std::numeric_limits<uint32_t>::max();

template <typename T> int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

RowComparer::RowComparer(const TElementy &elements)
    : m_elements(elements)
{ }

void RowComparer::invalidate()
{
    m_ready.fill(false);
    for (auto &r : m_ranks)
        r = {};
}

const std::vector<uint32_t> &RowComparer::ranks(Key key)
{
    if (m_ready[key])
        return m_ranks[key];

    const int32_t n = m_elements.Count();
    // Keys are views into the elements' own texts, which stay put while the ranks live;
    // only the joined document texts need storage of their own.
    QHash<QByteArrayView, uint32_t> ids;
    std::deque<QByteArray> joined;
    std::vector<QByteArrayView> distinct;
    std::vector<uint32_t> idOf(size_t(n) + 1, 0);
    QByteArray buf;
    for (int32_t i = 1; i <= n; ++i) {
        const TElement &e = m_elements.at(i);
        QByteArrayView value;
        switch (key) {
        case Budowa:
            value = e.Budowa();
            break;
        case Indeks:
            value = e.Indeks();
            break;
        case Dokument:
            value = e.Dokument();
            break;
        case Jm:
            value = e.Jm();
            break;
        case Nazwa:
            value = e.Nazwa();
            break;
        case DocumentText:
            buf.clear();
            buf.append(e.Dokument()).append(e.NrDokumentu()).append(e.PozycjaDokumentu());
            value = buf;
            break;
        case NrDokZewn:
            value = e.NrDokZewn();
            break;
        case JmTrimmed:
            value = TrimRightView(e.Jm());
            break;
        case KeyCount:
            Q_UNREACHABLE();
        }
        const auto found = ids.constFind(value);
        if (found != ids.cend()) {
            idOf[size_t(i)] = *found;
            continue;
        }
        if (key == DocumentText)
            value = joined.emplace_back(value.toByteArray());
        const auto id = uint32_t(distinct.size());
        ids.insert(value, id);
        distinct.push_back(value);
        idOf[size_t(i)] = id;
    }

    const TextCollator collator;
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(distinct.size());
    for (const QByteArrayView d : distinct)
        sortKeys.push_back(collator.sortKey(d));
    std::vector<uint32_t> order(distinct.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
        [&](uint32_t a, uint32_t b) { return sortKeys[a].compare(sortKeys[b]) < 0; });
    std::vector<uint32_t> rankOfId(distinct.size());
    uint32_t rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && sortKeys[order[k - 1]].compare(sortKeys[order[k]]) != 0)
            ++rank;
        rankOfId[order[k]] = rank;
    }

    std::vector<uint32_t> &out = m_ranks[key];
    out.assign(size_t(n) + 1, 0);
    for (int32_t i = 1; i <= n; ++i)
        out[size_t(i)] = rankOfId[idOf[size_t(i)]];
    if (key == Budowa) {
        const auto empty = ids.constFind(QByteArrayView());
        m_emptySiteRank = empty == ids.cend() ? kNoRank : rankOfId[*empty];
    }
    m_ready[key] = true;
    return out;
}

uint32_t RowComparer::emptySiteRank()
{
    ranks(Budowa);
    return m_emptySiteRank;
}

int RowComparer::CompareRows(SortOrder order, int32_t a, int32_t b)
{
    const TElement &ea = m_elements.at(a);
    const TElement &eb = m_elements.at(b);
    auto text = [&](Key key) {
        const std::vector<uint32_t> &r = ranks(key);
        return threeWay(r[size_t(a)], r[size_t(b)]);
    };
    // An element without a site equals any site on the site key.
    auto site = [&]() {
        const std::vector<uint32_t> &r = ranks(Budowa);
        const uint32_t ra = r[size_t(a)];
        const uint32_t rb = r[size_t(b)];
        const uint32_t empty = emptySiteRank();
        if ((ra == empty) != (rb == empty))
            return 0;
        return threeWay(ra, rb);
    };
    auto siteIndexKindUnit = [&]() {
        if (int c = site())
            return c;
        if (int c = text(Indeks))
            return c;
        if (int c = text(Dokument))
            return c;
        return text(Jm);
    };

    int c = 0;
    switch (order) {
    case SortOrder::WgIndeksu:
        return siteIndexKindUnit();
    case SortOrder::WgNazwy:
        if ((c = site()) || (c = text(Nazwa)) || (c = text(Indeks)))
            return c;
        return text(Jm);
    case SortOrder::WgLp:
        return threeWay(ea.Lp, eb.Lp);
    case SortOrder::WgDokumentu:
        c = text(DocumentText);
        break;
    case SortOrder::WgDaty:
        c = threeWay(ea.DataDokumentu, eb.DataDokumentu);
        break;
    case SortOrder::WgFaktury:
        c = text(NrDokZewn);
        break;
    case SortOrder::WgDatyFaktury:
        c = threeWay(ea.DataDokZewn, eb.DataDokZewn);
        break;
    case SortOrder::WgCeny:
        c = threeWay(ea.Cena, eb.Cena);
        break;
    }
    return c ? c : siteIndexKindUnit();
}

namespace {

// One row's keys for an order, laid side by side so a comparison touches one record
// instead of an element and several rank tables. Sorting these records with the same
// quicksort makes the same decisions as sorting positions with CompareRows.
struct SortRecord
{
    double first = 0; // the order's own key (a rank, a date, a price, Lp)
    std::array<uint32_t, 4> keys {}; // site rank + 1 (0 = no site), then the tie-breakers
    int32_t position = 0;
};

int compareRecords(const SortRecord &a, const SortRecord &b)
{
    if (int c = threeWay(a.first, b.first))
        return c;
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

} // namespace

void RowComparer::sort(SortOrder order, TIntArray &rows)
{
    const int32_t n = rows.Count();
    if (n == 0)
        return;
    if (order == SortOrder::WgLp) {
        rows.SortWith(
            [&](int32_t a, int32_t b) { return threeWay(m_elements.at(a).Lp, m_elements.at(b).Lp); });
        return;
    }

    const std::vector<uint32_t> &site = ranks(Budowa);
    const uint32_t emptySite = emptySiteRank();
    const std::vector<uint32_t> &indeks = ranks(Indeks);
    const std::vector<uint32_t> &jm = ranks(Jm);
    const bool byName = order == SortOrder::WgNazwy;
    const std::vector<uint32_t> &second = byName ? ranks(Nazwa) : indeks;
    const std::vector<uint32_t> &third = byName ? indeks : ranks(Dokument);
    const std::vector<uint32_t> *firstRanks = order == SortOrder::WgDokumentu ? &ranks(DocumentText)
        : order == SortOrder::WgFaktury                                       ? &ranks(NrDokZewn)
                                                                              : nullptr;

    std::vector<SortRecord> records(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        const int32_t p = rows.Value(k + 1);
        const auto i = size_t(p);
        SortRecord &r = records[size_t(k)];
        r.position = p;
        r.keys = { site[i] == emptySite ? 0 : site[i] + 1, second[i], third[i], jm[i] };
        if (firstRanks) {
            r.first = (*firstRanks)[i];
        } else if (order == SortOrder::WgDaty) {
            r.first = m_elements.at(p).DataDokumentu;
        } else if (order == SortOrder::WgDatyFaktury) {
            r.first = m_elements.at(p).DataDokZewn;
        } else if (order == SortOrder::WgCeny) {
            r.first = m_elements.at(p).Cena;
        }
    }
    dyn_array::quickSort(records.data(), 0, n - 1, compareRecords);
    rows.SetCount(0);
    for (const SortRecord &r : records)
        rows.AddValue(r.position);
}

bool RowComparer::haveCommonUnit(const TIntArray &rows)
{
    if (rows.Count() == 0)
        return false;
    const std::vector<uint32_t> &r = ranks(JmTrimmed);
    const uint32_t first = r[size_t(*rows.begin())];
    return std::all_of(rows.begin(), rows.end(), [&](int32_t i) { return r[size_t(i)] == first; });
}
