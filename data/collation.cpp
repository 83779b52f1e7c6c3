/*
 * Orders Windows-1250 texts by the locale's case-insensitive collation, turning each text into
 * Unicode and passing it to a QCollator. collationRanks builds sort keys for parts of the input on
 * several threads and sorts each part by its keys. It then merges the sorted parts in part order
 * and gives each text a dense rank. SortedTextList keeps its items in collation order by binary
 * search and refuses a text the collator calls equal to one it holds.
 */
#include "data/collation.h"

#include "data/codepage.h"
#include "data/parallel.h"

#include <QLocale>

#include <algorithm>
#include <iterator>
#include <numeric>

QLocale collationLocale()
{
    const QLocale system = QLocale::system();
    // Only the language is checked: a "C" system locale yields Polish in Poland, and any other
    // locale is used as the system gives it.
    return system.language() == QLocale::C ? QLocale(QLocale::Polish, QLocale::Poland) : system;
}

TextCollator::TextCollator()
    : m_collator(collationLocale())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

int TextCollator::compare(QByteArrayView a, QByteArrayView b) const
{
    // Byte-equal texts skip both conversions; texts that differ in bytes may still give 0, e.g.
    // when they differ only in case.
    if (a == b)
        return 0;
    return m_collator.compare(cp1250::toUnicode(a), cp1250::toUnicode(b));
}

QCollatorSortKey TextCollator::sortKey(QByteArrayView text) const
{
    return m_collator.sortKey(cp1250::toUnicode(text));
}

std::vector<uint32_t> collationRanks(const std::vector<QByteArrayView> &texts)
{
    const auto count = int32_t(texts.size());
    // A sort key costs the collator microseconds: each core makes those of a part and
    // sorts that part, and the sorted parts are merged.
    constexpr int32_t kWorthAThread = 2000;
    std::vector<std::vector<QCollatorSortKey>> keysByPart(size_t(partCount(count, kWorthAThread)));
    std::vector<uint32_t> order(texts.size());
    std::vector<int32_t> partEnds(keysByPart.size());
    forPartsInParallel(
        count,
        [&](int part, int32_t begin, int32_t end) {
            // Each part makes its own collator, so no collator is shared between threads.
            const TextCollator collator;
            std::vector<QCollatorSortKey> &keys = keysByPart[size_t(part)];
            keys.reserve(size_t(end - begin));
            for (int32_t k = begin; k < end; ++k)
                keys.push_back(collator.sortKey(texts[size_t(k)]));
            const auto first = order.begin() + begin;
            std::iota(first, order.begin() + end, uint32_t(begin));
            // keys holds only this part's keys, so a position in the whole input is shifted by
            // begin: in a part starting at 2000, position 2005 reads keys[5].
            std::sort(first, order.begin() + end, [&](uint32_t a, uint32_t b) {
                return keys[a - uint32_t(begin)].compare(keys[b - uint32_t(begin)]) < 0;
            });
            partEnds[size_t(part)] = end;
        },
        kWorthAThread);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    // Appending the parts in order lines the keys up with input positions again, as the merge
    // below also takes the parts to follow one another.
    for (auto &part : keysByPart)
        std::move(part.begin(), part.end(), std::back_inserter(keys));
    auto before = [&](uint32_t a, uint32_t b) { return keys[a].compare(keys[b]) < 0; };
    // Each step merges the prefix merged so far with the next part: with ends 2000, 4000 and 5000
    // it merges [0,2000) with [2000,4000), then [0,4000) with [4000,5000).
    for (size_t part = 1; part < partEnds.size(); ++part)
        std::inplace_merge(
            order.begin(), order.begin() + partEnds[part - 1], order.begin() + partEnds[part], before);
    std::vector<uint32_t> rankOf(texts.size());
    uint32_t rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        // The rank rises only where sorted neighbours compare unequal, so ranks have no gaps: keys
        // ordered a, A, b give 0, 0, 1.
        if (k > 0 && keys[order[k - 1]].compare(keys[order[k]]) != 0)
            ++rank;
        rankOf[order[k]] = rank;
    }
    return rankOf;
}

bool SortedTextList::add(QByteArrayView text)
{
    qsizetype lo = 0;
    qsizetype hi = m_items.size();
    // On leaving the loop, lo is the first item ordered after the text, where it is inserted.
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        const int c = m_collator.compare(m_items.at(mid), text);
        if (c == 0)
            return false;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    m_items.insert(lo, text.toByteArray());
    return true;
}
