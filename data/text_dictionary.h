#pragma once

#include "data/hash_slots.h"
#include "data/text_arena.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstring>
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
    std::optional<uint32_t> find(QByteArrayView text) const;
    QByteArrayView text(uint32_t id) const { return m_texts[id]; }
    uint32_t size() const { return uint32_t(m_texts.size()); }
    // The hash the slots are chosen by (for tests of its spread).
    static uint32_t hashOf(QByteArrayView text) { return hash(text); }

    void clear();
    void swap(TextDictionary &other) noexcept;

private:
    // The bytes of a short text as one word, without calls: two overlapping loads, or
    // three single bytes for up to three.
    static uint64_t word(const char *p, size_t n)
    {
        if (n >= 4)
            return uint64_t(loadWord32(p)) | (uint64_t(loadWord32(p + n - 4)) << 32);
        if (n == 0)
            return 0;
        return uint64_t(uint8_t(p[0])) | (uint64_t(uint8_t(p[n / 2])) << 8)
            | (uint64_t(uint8_t(p[n - 1])) << 16);
    }

    // Every byte of the text counts: texts that share their ends and differ only
    // between them (long names, numbers in the middle of a code) must not share a slot
    // chain, or each new one would be compared with all its look-alikes.
    static uint32_t hash(QByteArrayView text);

    static bool same(QByteArrayView a, QByteArrayView b)
    {
        const auto n = size_t(a.size());
        if (n != size_t(b.size()))
            return false;
        if (n < 8)
            return word(a.data(), n) == word(b.data(), n);
        if (n <= 16)
            return loadWord64(a.data()) == loadWord64(b.data())
                && loadWord64(a.data() + n - 8) == loadWord64(b.data() + n - 8);
        return std::memcmp(a.data(), b.data(), n) == 0;
    }
    void rehash(size_t slotCount);

    TextArena m_bytes;
    std::vector<QByteArrayView> m_texts;
    // Open addressing: 0 is free, else the text's hash above its number + 1, so probing
    // rarely looks at the text itself.
    std::vector<uint64_t> m_slots;
};
