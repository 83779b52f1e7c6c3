#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCollator>
#include <QList>
#include <QLocale>

#include <cstdint>
#include <vector>

// The locale whose collation orders texts: the user's; the bare "C" locale, which has no
// real collation, falls back to Polish, the language of every text this program shows.
QLocale collationLocale();

// The locale's comparison of texts with letter case ignored, for Windows-1250 bytes.
// The user's locale decides; the bare "C" locale, which has no real collation,
// falls back to Polish, the language of every text this program shows.
class TextCollator final
{
public:
    TextCollator();

    int compare(QByteArrayView a, QByteArrayView b) const;
    QCollatorSortKey sortKey(QByteArrayView text) const;

private:
    QCollator m_collator;
};

// Dense ranks of the texts in the collation: equal texts (letter case aside) share a
// rank, so ranks compare as the texts do.
std::vector<uint32_t> collationRanks(const std::vector<QByteArrayView> &texts);

// A sorted list of distinct texts: a text equal to one already there, letter case
// ignored, is not added, so the spelling met first stays.
class SortedTextList final
{
public:
    // Returns whether the text was added.
    bool add(QByteArrayView text);
    void clear() { m_items.clear(); }

    const QList<QByteArray> &items() const { return m_items; }
    qsizetype size() const { return m_items.size(); }

private:
    TextCollator m_collator;
    QList<QByteArray> m_items;
};
