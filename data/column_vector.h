#pragma once

#include "data/huge_pages.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// An allocator whose value-initialisation leaves the memory as it is: a column of a
// million numbers that is filled right after it is made, on all cores, would otherwise
// be zeroed first on one thread, which costs as much as filling it. Big columns go on
// huge pages, whose faults cost far less when the filling touches them.
template <class T> struct UninitializedAllocator : std::allocator<T>
{
    UninitializedAllocator() noexcept = default;
    template <class U> UninitializedAllocator(const UninitializedAllocator<U> &) noexcept { }

    T *allocate(std::size_t n)
    {
        if (n * sizeof(T) < kHugePageSize)
            return std::allocator<T>::allocate(n);
        return static_cast<T *>(allocateOnHugePages(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < kHugePageSize)
            std::allocator<T>::deallocate(p, n);
        else
            std::free(p);
    }

    template <class U> void construct(U *place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void *>(place)) U;
    }
    template <class U, class... Args> void construct(U *place, Args &&...args)
    {
        ::new (static_cast<void *>(place)) U(std::forward<Args>(args)...);
    }
};

// A vector whose resize leaves the new places unset.
template <class T> using ColumnVector = std::vector<T, UninitializedAllocator<T>>;
