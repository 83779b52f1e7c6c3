#include "data/huge_pages.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

void *allocateOnHugePages(std::size_t size)
{
    const std::size_t rounded = (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    void *p = std::aligned_alloc(kHugePageSize, rounded);
    if (!p)
        throw std::bad_alloc();
#ifdef __linux__
    madvise(p, rounded, MADV_HUGEPAGE); // a hint: without huge pages it simply does nothing
#endif
    return p;
}
