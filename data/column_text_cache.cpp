/*
 * Builds the cache's lookup structures. remember appends an entry's words and then its number to
 * one flat array, and records hash and index in an open-addressed slot table. That table starts at
 * a power of two, and grow asks for twice the slots once more than half are used.
 */
#include "data/column_text_cache.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr size_t kFirstSlots = 256;

} // namespace

ColumnTextCache::ColumnTextCache(int width)
    : m_width(std::clamp(width, 1, kMaxWidth))
    , m_wordCount(m_width >= 8 ? (m_width + 7) / 8 : 1)
    , m_slots(kFirstSlots, 0)
{
    assert(width >= 1 && width <= kMaxWidth);
}

void ColumnTextCache::remember(const char *p, uint32_t hash, uint32_t id)
{
    if (m_size >= kMaxEntries)
        return;
    const uint32_t index = m_size++;
    for (int i = 0; i < m_wordCount; ++i)
        m_entries.push_back(word(p, i));
    m_entries.push_back(id);
    const size_t mask = m_slots.size() - 1;
    size_t slot = hash & mask;
    while (m_slots[slot] != 0)
        slot = (slot + 1) & mask;
    // Storing index + 1 keeps a used slot nonzero, since 0 marks a free one.
    m_slots[slot] = (uint64_t(hash) << 32) | (index + 1);
    if (size_t(m_size) * 2 > m_slots.size())
        grow();
}

void ColumnTextCache::grow()
{
    rehashSlots(m_slots, m_slots.size() * 2);
}
