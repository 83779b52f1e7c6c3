#include "data/text_dictionary.h"

#include <bit>
#include <cstring>

namespace {

constexpr size_t kFirstSlots = 64;

uint64_t load64(const char *p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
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
    // One multiplication; its upper half mixes every bit of the words into the slot bits.
    const uint64_t h = (a ^ std::rotl(b, 23) ^ std::rotl(c, 47) ^ (n << 56)) * 0x9E3779B97F4A7C15ULL;
    return uint32_t(h >> 32);
}

bool TextDictionary::same(QByteArrayView a, QByteArrayView b)
{
    const size_t n = size_t(a.size());
    if (n != size_t(b.size()))
        return false;
    // Short texts by two overlapping words, without a call.
    if (n >= 8 && n <= 16)
        return load64(a.data()) == load64(b.data()) && load64(a.data() + n - 8) == load64(b.data() + n - 8);
    return n == 0 || std::memcmp(a.data(), b.data(), n) == 0;
}

void TextDictionary::clear()
{
    m_bytes.clear();
    m_texts.clear();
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
    for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
        const uint64_t entry = m_slots[slot];
        if (entry == 0)
            return std::nullopt;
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
    const auto id = uint32_t(m_texts.size());
    char *copy = m_bytes.allocate(size_t(text.size()));
    std::memcpy(copy, text.data(), size_t(text.size()));
    m_texts.push_back(QByteArrayView(copy, text.size()));
    m_slots[slot] = (uint64_t(h) << 32) | (id + 1);
    if (m_texts.size() * 2 > m_slots.size())
        rehash(m_slots.size() * 2);
    return id;
}

void TextDictionary::internEach(
    TextDictionary *const *dictionaries, const QByteArrayView *texts, uint32_t *ids, int count)
{
    constexpr int kMost = 16;
    if (count > kMost) {
        for (int i = 0; i < count; ++i)
            ids[i] = dictionaries[i]->intern(texts[i]);
        return;
    }
    // Memory is the cost here, not arithmetic: first every slot is asked for, then
    // every text those slots name, and only then is anything compared.
    uint32_t hashes[kMost];
    const uint64_t *slotOf[kMost];
    uint32_t candidates[kMost];
    for (int i = 0; i < count; ++i) {
        if (texts[i].isEmpty())
            continue;
        const TextDictionary &d = *dictionaries[i];
        hashes[i] = hash(texts[i]);
        slotOf[i] = &d.m_slots[hashes[i] & (d.m_slots.size() - 1)];
        __builtin_prefetch(slotOf[i]);
    }
    for (int i = 0; i < count; ++i) {
        candidates[i] = 0;
        if (texts[i].isEmpty())
            continue;
        const uint64_t entry = *slotOf[i];
        if (entry != 0 && uint32_t(entry >> 32) == hashes[i]) {
            candidates[i] = uint32_t(entry);
            __builtin_prefetch(&dictionaries[i]->m_texts[candidates[i] - 1]);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (candidates[i] != 0)
            __builtin_prefetch(dictionaries[i]->m_texts[candidates[i] - 1].data());
    }
    for (int i = 0; i < count; ++i) {
        if (texts[i].isEmpty())
            ids[i] = 0;
        else if (candidates[i] != 0 && same(dictionaries[i]->m_texts[candidates[i] - 1], texts[i]))
            ids[i] = candidates[i] - 1;
        else
            ids[i] = dictionaries[i]->intern(texts[i]);
    }
}

void TextDictionary::rehash(size_t slotCount)
{
    std::vector<uint64_t> old(slotCount, 0);
    old.swap(m_slots);
    const size_t mask = slotCount - 1;
    for (const uint64_t entry : old) {
        if (entry == 0)
            continue;
        size_t slot = uint32_t(entry >> 32) & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = entry;
    }
}
