#include "data/row_totals.h"

#include "data/parallel.h"

#include <atomic>
#include <bit>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The value when its sign is clear, else +0: exact, and without a branch.
double positivePart(double value)
{
    const auto bits = std::bit_cast<uint64_t>(value);
    const uint64_t keep = (bits >> 63) - 1; // all ones unless the sign bit is set
    return std::bit_cast<double>(bits & keep);
}

struct Columns
{
    const double *ilosc;
    const double *wartosc;
    const uint8_t *isReturn;

    SignedNumbers at(int32_t position) const
    {
        const auto i = size_t(position - 1);
        const uint64_t sign = uint64_t(isReturn[i]) << 63;
        return { std::bit_cast<double>(std::bit_cast<uint64_t>(ilosc[i]) ^ sign),
            std::bit_cast<double>(std::bit_cast<uint64_t>(wartosc[i]) ^ sign) };
    }
    void prefetch(int32_t position) const
    {
        const auto i = size_t(position - 1);
        __builtin_prefetch(ilosc + i);
        __builtin_prefetch(wartosc + i);
        __builtin_prefetch(isReturn + i);
    }
};

struct Pairs
{
    const SignedNumbers *numbers;

    SignedNumbers at(int32_t position) const { return numbers[position - 1]; }
    void prefetch(int32_t position) const { __builtin_prefetch(numbers + (position - 1)); }
};

// In locals, which stores elsewhere cannot change under the loop. A row without price
// and quantity adds a quantity of zero, which leaves any sum as it is (the sum starts
// at +0 and is never -0).
struct Adder
{
    double quantity = 0;
    double plusValue = 0;
    double minusValue = 0;
    double netValue = 0;

    void add(SignedNumbers n)
    {
        quantity += n.quantity;
        // Each side takes its share without a branch, which the signs of the values
        // would make unpredictable.
        plusValue += positivePart(n.value);
        minusValue += positivePart(-n.value);
        netValue += n.value;
    }
};

constexpr size_t kAhead = 16;

template <typename Source>
void addRows(Adder &adder, const Source &columns, const int32_t *rows, size_t count)
{
    for (size_t r = 0; r < count; ++r) {
        if (r + kAhead < count)
            columns.prefetch(rows[r + kAhead]);
        adder.add(columns.at(rows[r]));
    }
}

template <typename Source>
void fetchRows(SignedNumbers *out, const Source &columns, const int32_t *rows, size_t count)
{
    for (size_t r = 0; r < count; ++r) {
        if (r + kAhead < count)
            columns.prefetch(rows[r + kAhead]);
        out[r] = columns.at(rows[r]);
    }
}

// A wait for the other thread: a few turns on the spot, then the core is given up, as
// the thread waited for may be waiting for this very core (another program busy).
class Waiting final
{
public:
    void once()
    {
#if defined(__x86_64__) || defined(__i386__)
        if (++m_turns < 64) {
            __builtin_ia32_pause();
            return;
        }
#endif
        std::this_thread::yield();
    }

private:
    int m_turns = 0;
};

template <typename Source> RowTotals totalsOf(const int32_t *positions, size_t count, const Source &columns)
{
    Adder adder;
    // The rows in chunks: the adding thread fetches the even chunks' numbers itself and
    // takes the odd ones' from a ring the other thread fills ahead of it. A chunk the
    // other thread has not begun is done by the adding thread, so it never waits for a
    // thread the system did not give.
    constexpr size_t kChunk = 16384;
    constexpr size_t kRing = 4;
    const size_t chunks = (count + kChunk - 1) / kChunk;
    if (chunks < 4 || coreCount() < 2) {
        addRows(adder, columns, positions, count);
        return { adder.quantity, adder.plusValue, adder.minusValue, adder.netValue };
    }

    enum : uint8_t
    {
        Open,
        Fetching,
        Fetched,
        TakenByAdder
    };
    const auto state = std::make_unique<std::atomic<uint8_t>[]>(chunks);
    const auto ring = std::make_unique<SignedNumbers[]>(kRing * kChunk);
    std::atomic<size_t> oddChunksDone = 0; // by the adding thread, in order
    std::atomic<int> nextRole = 0;
    auto chunkRows = [&](size_t chunk) {
        const size_t begin = chunk * kChunk;
        return std::pair { positions + begin, std::min(kChunk, count - begin) };
    };
    auto slotOf = [&](size_t chunk) { return ring.get() + (chunk / 2 % kRing) * kChunk; };

    runOnThreads(2, [&] {
        if (nextRole++ == 0) {
            for (size_t chunk = 0; chunk < chunks; ++chunk) {
                const auto [rows, n] = chunkRows(chunk);
                uint8_t open = Open;
                if (chunk % 2 == 0 || state[chunk].compare_exchange_strong(open, TakenByAdder)) {
                    addRows(adder, columns, rows, n);
                } else {
                    Waiting waiting;
                    while (state[chunk].load(std::memory_order_acquire) != Fetched)
                        waiting.once();
                    const SignedNumbers *fetched = slotOf(chunk);
                    for (size_t r = 0; r < n; ++r)
                        adder.add(fetched[r]);
                }
                if (chunk % 2 == 1)
                    oddChunksDone.store(chunk / 2 + 1, std::memory_order_release);
            }
            return;
        }
        for (size_t chunk = 1; chunk < chunks; chunk += 2) {
            // The ring's place for this chunk is free once the adding thread is done
            // with the chunk kRing odd chunks before.
            Waiting waiting;
            while (chunk / 2 >= oddChunksDone.load(std::memory_order_acquire) + kRing) {
                if (state[chunk].load(std::memory_order_relaxed) != Open)
                    break;
                waiting.once();
            }
            uint8_t open = Open;
            if (!state[chunk].compare_exchange_strong(open, Fetching))
                continue; // the adding thread took it: it is ahead
            const auto [rows, n] = chunkRows(chunk);
            fetchRows(slotOf(chunk), columns, rows, n);
            state[chunk].store(Fetched, std::memory_order_release);
        }
    });
    return { adder.quantity, adder.plusValue, adder.minusValue, adder.netValue };
}

} // namespace

RowTotals totalsInRowOrder(const int32_t *positions, size_t count, const double *ilosc, const double *wartosc,
    const uint8_t *isReturn)
{
    return totalsOf(positions, count, Columns { ilosc, wartosc, isReturn });
}

RowTotals totalsInRowOrder(const int32_t *positions, size_t count, const SignedNumbers *numbers)
{
    return totalsOf(positions, count, Pairs { numbers });
}

ColumnVector<SignedNumbers> signedNumbersOf(
    const double *ilosc, const double *wartosc, const uint8_t *isReturn, size_t count)
{
    ColumnVector<SignedNumbers> numbers(count);
    const Columns columns { ilosc, wartosc, isReturn };
    forRangesInParallel(int32_t(count), [&](int32_t begin, int32_t end) {
        for (int32_t i = begin; i < end; ++i)
            numbers[size_t(i)] = columns.at(i + 1);
    });
    return numbers;
}
