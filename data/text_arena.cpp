/*
 * Hands out memory by moving a pointer through the current chunk, and starts a fresh chunk when a
 * request does not fit. A chunk is aligned heap memory or huge-page memory. Chunks are released
 * only together, by clear or destruction, or moved as a whole to another arena by takeAll.
 */
#include "data/text_arena.h"

#include "data/huge_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

void TextArena::FreeChunk::operator()(char *p) const noexcept
{
    // Every chunk is released here with free, from either path in newChunk.
    std::free(p);
}

TextArena::Chunk TextArena::newChunk(std::size_t size) const
{
    if (!m_hugePages) {
        // Aligned for anything an element needs.
        constexpr std::size_t kAlign = 64;
        // aligned_alloc wants a size that is a multiple of the alignment, so a size of 100 is
        // rounded to 128.
        void *p = std::aligned_alloc(kAlign, (size + kAlign - 1) / kAlign * kAlign);
        if (!p)
            throw std::bad_alloc();
        return Chunk(static_cast<char *>(p));
    }
    return Chunk(static_cast<char *>(allocateOnHugePages(size)));
}

char *TextArena::allocate(std::size_t size, std::size_t alignment)
{
    // A zero size uses nothing and returns null.
    if (size == 0)
        return nullptr;
    // This is the distance to the next multiple of alignment. An address ending in 3 with
    // alignment 8 gives 5; an address already aligned gives 0. While m_free is null, m_left is 0,
    // so the first request opens a chunk.
    std::size_t pad = (alignment - reinterpret_cast<std::uintptr_t>(m_free) % alignment) % alignment;
    if (size + pad > m_left) {
        // Chunks start on a boundary that suits any alignment asked here.
        const std::size_t chunk = std::max(size, m_chunkSize);
        m_chunks.push_back(newChunk(chunk));
        m_free = m_chunks.back().get();
        m_left = chunk;
        pad = 0;
    }
    m_free += pad;
    m_left -= pad;
    char *out = m_free;
    m_free += size;
    m_left -= size;
    return out;
}

void TextArena::takeAll(TextArena &other)
{
    if (&other == this)
        return;
    // Our current chunk stays the one we allocate from.
    for (auto &chunk : other.m_chunks)
        m_chunks.push_back(std::move(chunk));
    // other's next allocate opens a new chunk of its own.
    other.m_chunks.clear();
    other.m_free = nullptr;
    other.m_left = 0;
}

void TextArena::clear()
{
    m_chunks.clear();
    m_free = nullptr;
    m_left = 0;
}

void TextArena::swap(TextArena &other) noexcept
{
    std::swap(m_chunkSize, other.m_chunkSize);
    std::swap(m_hugePages, other.m_hugePages);
    m_chunks.swap(other.m_chunks);
    std::swap(m_free, other.m_free);
    std::swap(m_left, other.m_left);
}
