/*
 * Splits a count of items into consecutive ranges and runs them on several threads, at most one
 * range per core. forPartsInParallel asks partCount how many ranges to make, then runOnThreads
 * starts the same worker on each thread. Each worker pulls range numbers from a shared atomic
 * counter, so every range is done even when fewer threads start. Failures are kept per range and
 * rethrown only after all threads have joined.
 */
#include "data/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

int coreCount()
{
    // Asking the system reads a file each time; the answer does not change.
    static const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return cores;
}

int partCount(int32_t count, int32_t minPerThread)
{
    // A minPerThread of zero or less counts as 1. For example, with 8 cores and 1,000,000 items at
    // 100,000 per thread: min(8, 10) = 8; 150,000 items give 1.
    return int(std::min<int64_t>(coreCount(), std::max<int64_t>(1, count / std::max(1, minPerThread))));
}

void runOnThreads(int threads, const std::function<void()> &work)
{
    std::vector<std::jthread> pool;
    try {
        pool.reserve(size_t(std::max(0, threads - 1)));
    } catch (const std::bad_alloc &) {
        // If even the vector cannot be sized, no extra thread is started.
        threads = 1; // the work is done all the same, on this thread
    }
    for (int t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error &) {
            break; // fewer hands, the same work
        } catch (const std::bad_alloc &) {
            break;
        }
    }
    // The calling thread always takes part; the jthreads are joined when the pool goes out of
    // scope.
    work();
    // The pool joins its threads as it goes.
}

void forPartsInParallel(
    int32_t count, const std::function<void(int part, int32_t begin, int32_t end)> &fn, int32_t minPerThread)
{
    const int parts = partCount(count, minPerThread);
    if (parts <= 1) {
        // A negative count becomes an empty range.
        fn(0, 0, std::max(0, count));
        return;
    }
    std::vector<std::exception_ptr> failures(static_cast<size_t>(parts));
    std::atomic<int> next = 0;
    runOnThreads(parts, [&] {
        for (int part; (part = next++) < parts;) {
            // For count 10 and 3 parts the ranges are [0,3), [3,6) and [6,10); the 64-bit product
            // keeps count * part from overflowing.
            const auto begin = int32_t(int64_t(count) * part / parts);
            const auto end = int32_t(int64_t(count) * (part + 1) / parts);
            try {
                fn(part, begin, end);
            } catch (...) {
                // Each part writes only its own slot, so the threads never write the same place.
                failures[size_t(part)] = std::current_exception();
            }
        }
    });
    // The lowest-numbered failed part is raised; the others are dropped.
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

void forRangesInParallel(
    int32_t count, const std::function<void(int32_t begin, int32_t end)> &fn, int32_t minPerThread)
{
    forPartsInParallel(
        count, [&](int, int32_t begin, int32_t end) { fn(begin, end); }, minPerThread);
}
