/*
 * Allocates large blocks either from the aligned heap with a huge-page hint, or as PageBlock:
 * anonymous mappings that go straight back to the system when destroyed. On systems other than
 * Linux, plain operator new is used and the hint is dropped.
 */
#include "data/huge_pages.h"

#include <cstdlib>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

void *allocateOnHugePages(std::size_t size)
{
    // aligned_alloc needs a size that is a multiple of the alignment, so, for example, 3 MB is
    // rounded up to 4 MB.
    const std::size_t rounded = (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    void *p = std::aligned_alloc(kHugePageSize, rounded);
    if (!p)
        throw std::bad_alloc();
#ifdef __linux__
    madvise(p, rounded, MADV_HUGEPAGE); // a hint: without huge pages it simply does nothing
#endif
    return p;
}

PageBlock::PageBlock(std::size_t size, bool hugePages)
    : m_size(size)
{
    // A block of size zero keeps m_data null, so the destructor does nothing for it.
    if (size == 0)
        return;
#ifdef __linux__
    void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    m_data = static_cast<char *>(p);
    if (hugePages)
        madvise(p, size, MADV_HUGEPAGE); // a hint, as above
#else
    (void)hugePages;
    m_data = static_cast<char *>(::operator new(size));
#endif
}

PageBlock::~PageBlock()
{
    if (!m_data)
        return;
#ifdef __linux__
    munmap(m_data, m_size);
#else
    ::operator delete(m_data);
#endif
}

PageBlock::PageBlock(PageBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{ }

PageBlock &PageBlock::operator=(PageBlock &&other) noexcept
{
    if (this != &other) {
        // gone takes the old block and unmaps it when it goes out of scope, only after this object
        // has taken over the other's block.
        PageBlock gone(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}
