#include "data/line_fields.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int kMax = LineFields::kMaxFields;

// The bytes from `p` on, one at a time, noting TABs after the `n` noted.
const char *scanRest(
    const char *begin, const char *p, const char *end, LineFields::Starts &starts, int n, int &tabs)
{
    for (; p < end && *p != '\r' && *p != '\n'; ++p) {
        if (*p == '\t' && n < kMax)
            starts[size_t(++n)] = p + 1 - begin;
    }
    tabs = std::min(n, kMax);
    return p;
}

// The TABs of a block that come before its first line end: `ends` has a bit for each CR
// or LF; without any, every TAB counts.
constexpr uint32_t tabsBeforeEnd(uint32_t tabs, uint32_t ends)
{
    return tabs & ((ends & (0U - ends)) - 1U);
}

const char *scanPortable(const char *begin, const char *end, LineFields::Starts &starts, int &tabs)
{
    int n = 0;
    const char *p = begin;
#if defined(__x86_64__)
    const __m128i ht = _mm_set1_epi8('\t');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const auto ends
            = uint32_t(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
        uint32_t t = tabsBeforeEnd(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, ht))), ends);
        for (; t != 0 && n < kMax; t &= t - 1)
            starts[size_t(++n)] = p + std::countr_zero(t) + 1 - begin;
        if (ends != 0) {
            tabs = n;
            return p + std::countr_zero(ends);
        }
    }
#endif
    return scanRest(begin, p, end, starts, n, tabs);
}

#if defined(__x86_64__)
// Thirty-two bytes at a time, and a block's TABs noted without a branch per TAB: eight
// starts are written whether or not there are as many (the room after them takes the
// rest), and the count says how many hold. Lines of short fields would otherwise cost
// a mispredicted branch at the end of nearly every block.
__attribute__((target("avx2,bmi,popcnt"))) const char *scanWide(
    const char *begin, const char *end, LineFields::Starts &starts, int &tabs)
{
    int n = 0;
    const char *p = begin;
    const __m256i ht = _mm256_set1_epi8('\t');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    for (; end - p >= 32; p += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
        const auto ends = uint32_t(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr), _mm256_cmpeq_epi8(bytes, lf))));
        uint32_t t = tabsBeforeEnd(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, ht))), ends);
        // A block without a TAB (every block of a fixed-column line) notes nothing.
        if (t != 0 && n < kMax) {
            const int count = std::popcount(t);
            int64_t *out = starts.data() + n + 1;
            const int64_t at = p + 1 - begin;
            for (int j = 0; j < count || j < 8; j += 8) {
                for (int k = 0; k < 8; ++k) {
                    out[j + k] = at + std::countr_zero(t);
                    t &= t - 1;
                }
            }
            n += count;
        }
        if (ends != 0) {
            tabs = std::min(n, kMax);
            return p + std::countr_zero(ends);
        }
    }
    return scanRest(begin, p, end, starts, std::min(n, kMax), tabs);
}
#endif

} // namespace

LineFields::LineFields(Scan scan)
    : m_scan(scanPortable)
{
#if defined(__x86_64__)
    if (scan == Scan::Fastest && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")
        && __builtin_cpu_supports("popcnt"))
        m_scan = scanWide;
#else
    Q_UNUSED(scan);
#endif
}

const char *LineFields::split(const char *begin, const char *end)
{
    const char *stop = m_scan(begin, end, m_starts, m_tabs);
    m_begin = begin;
    m_end = stop;
    return stop;
}
