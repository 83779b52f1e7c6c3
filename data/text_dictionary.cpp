/*
 * Keeps each distinct text once in an open-addressed table of 64-bit slots. intern copies a new
 * text's bytes into the arena, appends a view of them to m_texts under its number, and stores the
 * hash and number + 1 in the first free slot of its probe chain. find walks the same chain without
 * inserting. The table doubles once it is more than half full, which keeps chains short and
 * ensures every probe ends at a free slot.
 */
#include "data/text_dictionary.h"

#include <cstring>

// The header alone, inlined: the texts are short and a call would cost as much as the
// hash of one.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

constexpr size_t kFirstSlots = 64;

} // namespace

TextDictionary::TextDictionary()
    : m_bytes(64 * 1024, false)
{
    clear();
}

uint32_t TextDictionary::hash(QByteArrayView text)
{
    const XXH64_hash_t h = XXH3_64bits(text.data(), size_t(text.size()));
    // The two halves of the 64-bit hash are folded together, so both halves affect the 32 bits
    // kept.
    return uint32_t(h >> 32) ^ uint32_t(h);
}

void TextDictionary::clear()
{
    m_bytes.clear();
    m_texts.clear();
    // The slot count stays a power of two, so hash & mask picks a slot.
    m_slots.assign(kFirstSlots, 0);
    // The empty text is number 0 and needs no slot: intern and find answer it at once.
    m_texts.emplace_back();
}

void TextDictionary::swap(TextDictionary &other) noexcept
{
    m_bytes.swap(other.m_bytes);
    m_texts.swap(other.m_texts);
    m_slots.swap(other.m_slots);
}

std::optional<uint32_t> TextDictionary::find(QByteArrayView text) const
{
    if (text.isEmpty())
        return 0;
    const uint32_t h = hash(text);
    const size_t mask = m_slots.size() - 1;
    // The loop always ends, because the table is never more than half full.
    for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
        const uint64_t entry = m_slots[slot];
        if (entry == 0)
            return std::nullopt;
        // The texts are compared only when the stored hash matches.
        if (uint32_t(entry >> 32) == h && same(m_texts[uint32_t(entry) - 1], text))
            return uint32_t(entry) - 1;
    }
}

uint32_t TextDictionary::intern(QByteArrayView text)
{
    if (text.isEmpty())
        return 0;
    const uint32_t h = hash(text);
    const size_t mask = m_slots.size() - 1;
    size_t slot = h & mask;
    for (;; slot = (slot + 1) & mask) {
        const uint64_t entry = m_slots[slot];
        if (entry == 0)
            break;
        if (uint32_t(entry >> 32) == h && same(m_texts[uint32_t(entry) - 1], text))
            return uint32_t(entry) - 1;
    }
    // After clear, m_texts already holds the empty text, so the first real text gets number 1 and
    // its slot stores 2. That leaves 0 to mean a free slot.
    const auto id = uint32_t(m_texts.size());
    char *copy = m_bytes.allocate(size_t(text.size()));
    std::memcpy(copy, text.data(), size_t(text.size()));
    m_texts.push_back(QByteArrayView(copy, text.size()));
    m_slots[slot] = (uint64_t(h) << 32) | (id + 1);
    // The empty text is counted as well: with 64 slots, reaching 33 texts doubles the table to
    // 128.
    if (m_texts.size() * 2 > m_slots.size())
        rehash(m_slots.size() * 2);
    return id;
}

void TextDictionary::rehash(size_t slotCount)
{
    rehashSlots(m_slots, slotCount);
}
