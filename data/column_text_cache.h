#pragma once

#include "data/hash_slots.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Remembers which dictionary number the bytes of one fixed-width column stand for. The
// texts of a base repeat, so nearly every column of a fixed-column line has been met
// before; found here by its raw bytes, it needs no trimming, no search for its length
// and no lookup in the dictionary. A column of known width is hashed and compared in a
// few word loads whose count never changes, so the work has no branches that depend on
// the text. Columns not yet met are looked up the long way by the caller and remembered,
// up to a limit that keeps a column of ever new texts from growing a second dictionary.
// Stopping there is safe: the cache only ever answers with the number the dictionary gave
// for the same bytes, and a column it no longer takes in is looked up in the dictionary
// each time, which gives that same number (the dictionary hashes every byte, so the
// long way costs a hash and a probe more, never a search among look-alikes). The limit
// bounds the memory, not the result.
class ColumnTextCache final
{
public:
    static constexpr int kMaxWidth = 64;
    static constexpr uint32_t kMissing = ~uint32_t(0);
    static constexpr uint32_t kMaxEntries = 1u << 16;

    // `width` bytes per column, 1..kMaxWidth.
    explicit ColumnTextCache(int width);

    int width() const { return m_width; }
    uint32_t size() const { return m_size; }

    // The hash of the column at `p`; exactly width() bytes are read.
    uint32_t hashOf(const char *p) const
    {
        uint64_t sum = 0;
        for (int i = 0; i < m_wordCount; ++i)
            sum += word(p, i) * kMultipliers[size_t(i)];
        return uint32_t(((sum ^ (sum >> 29)) * 0x9E3779B97F4A7C15ULL) >> 32);
    }

    // Asks for the slot of a hash to be brought close: a lookup some lines later then
    // finds it there instead of waiting for it.
    void prefetchSlot(uint32_t hash) const { __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]); }
    // The same for the words of the column the slot names (the slot should be close).
    void prefetchEntry(uint32_t hash) const
    {
        const uint64_t entry = m_slots[hash & (m_slots.size() - 1)];
        if (entry != 0)
            __builtin_prefetch(&m_entries[size_t(uint32_t(entry) - 1) * size_t(m_wordCount + 1)]);
    }

    // The column at `p` with the hash hashOf() gave: its remembered number, or kMissing.
    uint32_t find(const char *p, uint32_t hash) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const uint64_t entry = m_slots[slot];
            if (entry == 0)
                return kMissing;
            if (uint32_t(entry >> 32) == hash) {
                const auto index = uint32_t(entry) - 1;
                const uint64_t *stored = &m_entries[size_t(index) * size_t(m_wordCount + 1)];
                if (sameWords(stored, p))
                    return uint32_t(stored[m_wordCount]);
            }
        }
    }

    // Remembers the number of the column at `p` that find() did not know; does nothing
    // once the cache is full.
    void remember(const char *p, uint32_t hash, uint32_t id);

private:
    // The column as whole words, the last one ending at the column's last byte (it may
    // overlap the one before); a column narrower than a word as one word. Equal words
    // mean equal bytes. Each word is mixed into the hash with a multiplier of its own,
    // so that texts differing in any word differ in the hash.
    uint64_t word(const char *p, int i) const
    {
        if (m_width >= 8)
            return loadWord64(p + (i + 1 < m_wordCount ? 8 * i : m_width - 8));
        if (m_width >= 4)
            return uint64_t(loadWord32(p)) | (uint64_t(loadWord32(p + m_width - 4)) << 32);
        return uint64_t(uint8_t(p[0])) | (uint64_t(uint8_t(p[m_width / 2])) << 8)
            | (uint64_t(uint8_t(p[m_width - 1])) << 16);
    }

    bool sameWords(const uint64_t *stored, const char *p) const
    {
        uint64_t differ = 0;
        for (int i = 0; i < m_wordCount; ++i)
            differ |= stored[i] ^ word(p, i);
        return differ == 0;
    }

    void grow();

    static constexpr std::array<uint64_t, kMaxWidth / 8> kMultipliers
        = { 0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL, 0xD6E8FEB86659FD93ULL,
              0xFF51AFD7ED558CCDULL, 0xC4CEB9FE1A85EC53ULL, 0x94D049BB133111EBULL, 0xBF58476D1CE4E5B9ULL };

    int m_width;
    int m_wordCount;
    // Per entry its words and then its number, which come in with the words.
    std::vector<uint64_t> m_entries;
    uint32_t m_size = 0;
    // Open addressing: 0 is free, else the hash above the entry's index + 1.
    std::vector<uint64_t> m_slots;
};
