#include "data/collation.h"

#include "data/codepage.h"

#include <QLocale>

namespace {

QLocale collationLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::Polish, QLocale::Poland) : system;
}

} // namespace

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
