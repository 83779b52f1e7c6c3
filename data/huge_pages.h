#pragma once

#include <cstddef>

// Memory for big blocks that are filled right away: aligned to a huge page and marked
// for huge pages, so that where the system offers them a block costs one page fault per
// 2 MB instead of one per 4 KB. Freed with std::free.
void *allocateOnHugePages(std::size_t size);

// The size from which a block is worth that.
inline constexpr std::size_t kHugePageSize = 2 * 1024 * 1024;
