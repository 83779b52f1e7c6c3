#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Storage for many small things that live and die together: the elements of one list
// and their texts. Allocating from big chunks spares a heap block per element, which
// is most of the cost of reading a million of them.
class TextArena final
{
public:
    // Big chunks on huge pages for the elements of a big list; a small arena (a text
    // dictionary) takes small chunks, so that an arena barely used costs little memory.
    explicit TextArena(std::size_t chunkSize = kBigChunk, bool hugePages = true)
        : m_chunkSize(chunkSize)
        , m_hugePages(hugePages)
    { }
    TextArena(const TextArena &) = delete;
    TextArena &operator=(const TextArena &) = delete;

    char *allocate(std::size_t size, std::size_t alignment = 1);
    // Takes over every chunk of `other`, whose texts stay where they are.
    void takeAll(TextArena &other);
    // Room for taking all of `other` later without allocating (takeAll then cannot fail).
    void reserveFor(const TextArena &other) { m_chunks.reserve(m_chunks.size() + other.m_chunks.size()); }
    void clear();
    void swap(TextArena &other) noexcept;

    // Two huge pages: where the system offers them, a chunk costs one page fault
    // instead of five hundred.
    static constexpr std::size_t kBigChunk = 4 * 1024 * 1024;

private:
    struct FreeChunk
    {
        void operator()(char *p) const noexcept;
    };
    using Chunk = std::unique_ptr<char[], FreeChunk>;
    Chunk newChunk(std::size_t size) const;

    std::size_t m_chunkSize;
    bool m_hugePages;
    std::vector<Chunk> m_chunks;
    char *m_free = nullptr;
    std::size_t m_left = 0;
};
