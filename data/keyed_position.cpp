#include "data/keyed_position.h"

#include <QtGlobal>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

static_assert(sizeof(KeyedPosition) == 8 && alignof(KeyedPosition) == 4);

uint64_t stoppersPortable(const KeyedPosition *from, uint32_t pivot, bool fromLeft)
{
    uint64_t stops = 0;
    if (fromLeft) {
        for (int k = 0; k < 64; ++k)
            stops |= uint64_t(from[k].key >= pivot) << k;
    } else {
        for (int k = 0; k < 64; ++k)
            stops |= uint64_t(from[k].key <= pivot) << k;
    }
    return stops;
}

#if defined(__x86_64__)
// Four keyed positions a register: each 64-bit lane is a key in its low half (the machine
// is little-endian), which masked alone is a non-negative 64-bit number, so the signed
// 64-bit comparison orders it as an unsigned key.
__attribute__((target("avx2"))) uint64_t stoppersWide(
    const KeyedPosition *from, uint32_t pivot, bool fromLeft)
{
    const __m256i low = _mm256_set1_epi64x(0xFFFF'FFFF);
    const __m256i p = _mm256_set1_epi64x(int64_t(pivot));
    // The keys on the other side: below the pivot from the left, above it from the right.
    uint64_t passed = 0;
    for (int k = 0; k < 64; k += 4) {
        const __m256i keys
            = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + k)), low);
        const __m256i beyond = fromLeft ? _mm256_cmpgt_epi64(p, keys) : _mm256_cmpgt_epi64(keys, p);
        passed |= uint64_t(uint32_t(_mm256_movemask_pd(_mm256_castsi256_pd(beyond)))) << k;
    }
    return ~passed;
}
#endif

} // namespace

KeyedPositionCompare::KeyedPositionCompare(Instructions instructions)
    : m_stoppers(stoppersPortable)
{
#if defined(__x86_64__)
    if (instructions == Instructions::Fastest && __builtin_cpu_supports("avx2"))
        m_stoppers = stoppersWide;
#else
    Q_UNUSED(instructions);
#endif
}
