#pragma once

#include <cstdint>

// A row's sort key packed into 32 bits, beside the row's position: eight bytes, ordered by
// the key alone.
struct KeyedPosition
{
    uint32_t key;
    int32_t position;
};

// Compares two keyed positions for the program's quicksort, and tells for a block of 64 at
// once which stop its scans (see dyn_array::blockStoppers), with vector instructions where
// the processor has them.
class KeyedPositionCompare
{
public:
    enum class Instructions
    {
        Portable,
        Fastest // the widest the processor has
    };
    explicit KeyedPositionCompare(Instructions instructions = Instructions::Fastest);

    int operator()(const KeyedPosition &a, const KeyedPosition &b) const
    {
        return int(b.key < a.key) - int(a.key < b.key);
    }
    // Bit k for from[k]: with `fromLeft`, its key is not below the pivot's; else not above.
    uint64_t stoppers(const KeyedPosition *from, const KeyedPosition &pivot, bool fromLeft) const
    {
        return m_stoppers(from, pivot.key, fromLeft);
    }

private:
    using Stoppers = uint64_t (*)(const KeyedPosition *from, uint32_t pivot, bool fromLeft);
    Stoppers m_stoppers;
};
