#include "data/text_dictionary.h"

#include <cstring>

namespace {

constexpr size_t kFirstSlots = 64;

uint64_t load64(const char *p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint64_t mix(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

} // namespace

TextDictionary::TextDictionary()
    : m_bytes(64 * 1024, false)
{
    clear();
}

uint32_t TextDictionary::hash(QByteArrayView text)
{
    const char *p = text.data();
    size_t left = size_t(text.size());
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ left;
    for (; left >= 8; p += 8, left -= 8)
        h = mix(h ^ load64(p)) * 0x9E3779B97F4A7C15ULL;
    if (left > 0) {
        uint64_t tail = 0;
        std::memcpy(&tail, p, left);
        h = mix(h ^ tail) * 0x9E3779B97F4A7C15ULL;
    }
    return uint32_t(mix(h));
}

void TextDictionary::clear()
{
    m_bytes.clear();
    m_texts.clear();
    m_hashes.clear();
    m_slots.assign(kFirstSlots, 0);
    intern(QByteArrayView());
}

void TextDictionary::swap(TextDictionary &other) noexcept
{
    m_bytes.swap(other.m_bytes);
    m_texts.swap(other.m_texts);
    m_hashes.swap(other.m_hashes);
    m_slots.swap(other.m_slots);
}

std::optional<uint32_t> TextDictionary::find(QByteArrayView text) const
{
    const uint32_t h = hash(text);
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
        const uint32_t entry = m_slots[slot];
        if (entry == 0)
            return std::nullopt;
        const uint32_t id = entry - 1;
        if (m_hashes[id] == h && m_texts[id] == text)
            return id;
    }
}

uint32_t TextDictionary::intern(QByteArrayView text)
{
    const uint32_t h = hash(text);
    const size_t mask = m_slots.size() - 1;
    size_t slot = h & mask;
    for (;; slot = (slot + 1) & mask) {
        const uint32_t entry = m_slots[slot];
        if (entry == 0)
            break;
        const uint32_t id = entry - 1;
        if (m_hashes[id] == h && m_texts[id] == text)
            return id;
    }
    const auto id = uint32_t(m_texts.size());
    char *copy = m_bytes.allocate(size_t(text.size()));
    if (!text.isEmpty())
        std::memcpy(copy, text.data(), size_t(text.size()));
    m_texts.push_back(QByteArrayView(copy, text.size()));
    m_hashes.push_back(h);
    m_slots[slot] = id + 1;
    if (m_texts.size() * 2 > m_slots.size())
        rehash(m_slots.size() * 2);
    return id;
}

void TextDictionary::rehash(size_t slotCount)
{
    m_slots.assign(slotCount, 0);
    const size_t mask = slotCount - 1;
    for (uint32_t id = 0; id < m_texts.size(); ++id) {
        size_t slot = m_hashes[id] & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = id + 1;
    }
}
