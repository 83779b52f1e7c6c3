#pragma once

#include "data/hash_slots.h"
#include "data/text_arena.h"

#include <QByteArrayView>

#include <bit>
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

    // The first, a middle and the last eight bytes with the length: the texts of a field
    // are short, and the few longer ones that share all three are told apart by their
    // bytes anyway. One multiplication; its upper half mixes every bit of the words into
    // the slot bits.
    static uint32_t hash(QByteArrayView text)
    {
        const char *p = text.data();
        const auto n = size_t(text.size());
        uint64_t a;
        uint64_t b = 0;
        uint64_t c = 0;
        if (n >= 8) {
            a = loadWord64(p);
            b = loadWord64(p + n - 8);
            if (n > 16)
                c = loadWord64(p + n / 2 - 4);
        } else {
            a = word(p, n);
        }
        const uint64_t h
            = (a ^ std::rotl(b, 23) ^ std::rotl(c, 47) ^ (uint64_t(n) << 56)) * 0x9E3779B97F4A7C15ULL;
        return uint32_t(h >> 32);
    }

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
