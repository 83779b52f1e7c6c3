#include "data/parallel.h"

#include <algorithm>
#include <exception>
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
    return int(std::min<int64_t>(coreCount(), std::max<int64_t>(1, count / std::max(1, minPerThread))));
}

void forPartsInParallel(
    int32_t count, const std::function<void(int part, int32_t begin, int32_t end)> &fn, int32_t minPerThread)
{
    const int parts = partCount(count, minPerThread);
    auto range = [&](int part, int32_t &begin, int32_t &end) {
        begin = int32_t(int64_t(count) * part / parts);
        end = int32_t(int64_t(count) * (part + 1) / parts);
    };
    if (parts <= 1) {
        fn(0, 0, std::max(0, count));
        return;
    }
    std::vector<std::exception_ptr> failures(static_cast<size_t>(parts));
    auto run = [&](int part) {
        int32_t begin = 0;
        int32_t end = 0;
        range(part, begin, end);
        try {
            fn(part, begin, end);
        } catch (...) {
            failures[size_t(part)] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    for (int part = 1; part < parts; ++part)
        pool.emplace_back(run, part);
    run(0);
    for (std::thread &thread : pool)
        thread.join();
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
