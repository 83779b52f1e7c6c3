#pragma once

#include "data/text_arena.h"

#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <vector>

// The distinct texts of one element field, each kept once and named by a number. The
// texts of a base repeat a lot (materials, units, sites, suppliers), so a million
// elements hold numbers instead of copies, and everything that depends only on a text
// (its folded form for searching, its place in the collation) is done once per distinct
// text. Numbers are given in the order texts are first met and never change; 0 is the
// empty text.
class TextDictionary final
{
public:
    TextDictionary();
    TextDictionary(const TextDictionary &) = delete;
    TextDictionary &operator=(const TextDictionary &) = delete;

    uint32_t intern(QByteArrayView text);
    // intern() of texts[i] in dictionaries[i] for each i, the same numbers, faster: the
    // lookups of all texts of an element are started before any of them is waited for.
    static void internEach(
        TextDictionary *const *dictionaries, const QByteArrayView *texts, uint32_t *ids, int count);
    std::optional<uint32_t> find(QByteArrayView text) const;
    QByteArrayView text(uint32_t id) const { return m_texts[id]; }
    uint32_t size() const { return uint32_t(m_texts.size()); }

    void clear();
    void swap(TextDictionary &other) noexcept;

private:
    static uint32_t hash(QByteArrayView text);
    static bool same(QByteArrayView a, QByteArrayView b);
    void rehash(size_t slotCount);

    TextArena m_bytes;
    std::vector<QByteArrayView> m_texts;
    // Open addressing: 0 is free, else the text's hash above its number + 1, so probing
    // rarely looks at the text itself.
    std::vector<uint64_t> m_slots;
};
