#pragma once

#include <cstdint>
#include <functional>

// Threads for work that is split between the cores: one per core.
int coreCount();

// Runs `work` on the calling thread and at the same time on up to `threads` - 1 more,
// returning when every run has returned. `work` shares the job out itself (each run takes
// what is left), so a thread the system will not give is simply done without.
void runOnThreads(int threads, const std::function<void()> &work);

// How many consecutive ranges forPartsInParallel cuts [0, count) into: one per core
// when the count is big enough to be worth the threads, else one.
int partCount(int32_t count, int32_t minPerThread = 100'000);

// Calls fn(part, begin, end) for the partCount() consecutive ranges covering
// [0, count), each on a thread of its own (the first on the calling thread). Returns
// when all are done; an error in any range is raised here.
void forPartsInParallel(int32_t count, const std::function<void(int part, int32_t begin, int32_t end)> &fn,
    int32_t minPerThread = 100'000);

// The same when the part does not matter.
void forRangesInParallel(
    int32_t count, const std::function<void(int32_t begin, int32_t end)> &fn, int32_t minPerThread = 100'000);
