#include "data/collation.h"

#include "data/codepage.h"

#include <QLocale>

#include <algorithm>
#include <numeric>

QLocale collationLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::Polish, QLocale::Poland) : system;
}

TextCollator::TextCollator()
    : m_collator(collationLocale())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

int TextCollator::compare(QByteArrayView a, QByteArrayView b) const
{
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
    const TextCollator collator;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QByteArrayView text : texts)
        keys.push_back(collator.sortKey(text));
    std::vector<uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(
        order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<uint32_t> rankOf(texts.size());
    uint32_t rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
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
