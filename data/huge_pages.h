#pragma once

#include <cstddef>

// Memory for big blocks that are filled right away: aligned to a huge page and marked
// for huge pages, so that where the system offers them a block costs one page fault per
// 2 MB instead of one per 4 KB. Freed with std::free.
void *allocateOnHugePages(std::size_t size);

// The size from which a block is worth that.
inline constexpr std::size_t kHugePageSize = 2 * 1024 * 1024;

// A block of memory taken from the system and given back to it when freed, whatever the
// allocator's habits: a reading keeps many such blocks for a moment and frees them one
// by one while the memory they hold moves elsewhere, so the peak stays that of one copy.
// Pages are only taken when first written. Raises std::bad_alloc when none is given.
class PageBlock final
{
public:
    PageBlock() = default;
    // `hugePages`: marked for huge pages, for a block that is filled right away.
    explicit PageBlock(std::size_t size, bool hugePages = false);
    ~PageBlock();
    PageBlock(PageBlock &&other) noexcept;
    PageBlock &operator=(PageBlock &&other) noexcept;
    PageBlock(const PageBlock &) = delete;
    PageBlock &operator=(const PageBlock &) = delete;

    char *data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    char *m_data = nullptr;
    std::size_t m_size = 0;
};
