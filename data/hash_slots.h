#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Helpers of the open-addressed tables that find texts by their bytes: a slot holds the
// text's 32-bit hash in its upper half and a number in its lower half, 0 being empty.

// A word of bytes from anywhere in a line, whatever its alignment.
inline uint64_t loadWord64(const char *p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint32_t loadWord32(const char *p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Moves every entry into a table of `slotCount` slots (a power of two), probing linearly
// from its hash.
inline void rehashSlots(std::vector<uint64_t> &table, size_t slotCount)
{
    std::vector<uint64_t> old(slotCount, 0);
    old.swap(table);
    const size_t mask = slotCount - 1;
    for (const uint64_t entry : old) {
        if (entry == 0)
            continue;
        size_t slot = uint32_t(entry >> 32) & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = entry;
    }
}
