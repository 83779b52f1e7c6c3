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
    TextArena() = default;
    TextArena(const TextArena &) = delete;
    TextArena &operator=(const TextArena &) = delete;

    char *allocate(std::size_t size, std::size_t alignment = 1);
    // Takes over every chunk of `other`, whose texts stay where they are.
    void takeAll(TextArena &other);
    void clear();
    void swap(TextArena &other) noexcept;

private:
    // Two huge pages: where the system offers them, a chunk costs one page fault
    // instead of five hundred.
    static constexpr std::size_t kChunkSize = 4 * 1024 * 1024;

    struct FreeChunk
    {
        void operator()(char *p) const noexcept;
    };
    using Chunk = std::unique_ptr<char[], FreeChunk>;
    static Chunk newChunk(std::size_t size);

    std::vector<Chunk> m_chunks;
    char *m_free = nullptr;
    std::size_t m_left = 0;
};
