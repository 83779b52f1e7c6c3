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
    // The first, a middle and the last eight bytes with the length: the texts of a field
    // are short, and the few longer ones that share all three are told apart by their
    // bytes anyway.
    const char *p = text.data();
    const size_t n = size_t(text.size());
    uint64_t a = 0;
    uint64_t b = 0;
    uint64_t c = 0;
    if (n >= 8) {
        a = load64(p);
        b = load64(p + n - 8);
        if (n > 16)
            c = load64(p + n / 2 - 4);
    } else if (n > 0) {
        std::memcpy(&a, p, n);
    }
    const uint64_t h
        = (a * 0x9E3779B97F4A7C15ULL) ^ (b * 0xC2B2AE3D27D4EB4FULL) ^ (c * 0x165667B19E3779F9ULL) ^ n;
    return uint32_t(mix(h));
}

bool TextDictionary::same(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
}

void TextDictionary::clear()
{
    m_bytes.clear();
    m_texts.clear();
    m_hashes.clear();
    m_slots.assign(kFirstSlots, 0);
    // The empty text is number 0 and needs no slot: intern and find answer it at once.
    m_texts.emplace_back();
    m_hashes.push_back(0);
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
    if (text.isEmpty())
        return 0;
    const uint32_t h = hash(text);
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
        const uint32_t entry = m_slots[slot];
        if (entry == 0)
            return std::nullopt;
        const uint32_t id = entry - 1;
        if (m_hashes[id] == h && same(m_texts[id], text))
            return id;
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
        const uint32_t entry = m_slots[slot];
        if (entry == 0)
            break;
        const uint32_t id = entry - 1;
        if (m_hashes[id] == h && same(m_texts[id], text))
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
    for (uint32_t id = 1; id < m_texts.size(); ++id) {
        size_t slot = m_hashes[id] & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = id + 1;
    }
}
