/*
 * Runs make() for each batch number on a pool of worker threads and feeds the results to consume()
 * strictly in batch order, on the calling thread. Workers claim numbers from a shared counter and
 * fill slots of a ring holding twice as many slots as threads. A worker waits once it would get
 * that far ahead of the consumer, and the calling thread waits on the slot of the next batch. One
 * mutex and one condition variable guard the counters, the slots, the stop flag and the first
 * captured exception.
 */
#include "output/ordered_batches.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

void makeBatchesInOrder(int batchCount, int threads,
    const std::function<void(int batch, std::string &out)> &make,
    const std::function<void(std::string &bytes)> &consume)
{
    // With one thread or at most one batch, everything runs inline, reusing a single buffer.
    if (threads <= 1 || batchCount <= 1) {
        std::string bytes;
        for (int batch = 0; batch < batchCount; ++batch) {
            bytes.clear();
            make(batch, bytes);
            consume(bytes);
        }
        return;
    }

    // A ring of slots: batch b is made into slot b % slots once batch b - slots has been
    // consumed, so memory stays bounded however many batches there are.
    const int slotCount = threads * 2;
    struct Slot
    {
        std::string bytes;
        int batch = -1; // the batch the slot holds, when ready
    };
    std::vector<Slot> slots;
    slots.resize(size_t(slotCount));
    std::mutex mutex;
    std::condition_variable changed;
    int nextToMake = 0;
    int nextToConsume = 0;
    bool stop = false;
    std::exception_ptr failure;

    auto worker = [&] {
        for (;;) {
            int batch = 0;
            std::string bytes;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] {
                    // With 8 slots and batch 3 not yet consumed, batches up to 10 may be claimed,
                    // and batch 11 waits.
                    return stop || nextToMake >= batchCount || nextToMake < nextToConsume + slotCount;
                });
                if (stop || nextToMake >= batchCount)
                    return;
                batch = nextToMake++;
                // The slot last held batch - slotCount, already consumed; its buffer is taken to
                // keep its capacity.
                bytes = std::move(slots[size_t(batch % slotCount)].bytes);
            }
            bytes.clear();
            try {
                make(batch, bytes);
            } catch (...) {
                std::lock_guard lock(mutex);
                // Only the first failure is kept; stop wakes every waiter, so the other workers
                // return and the consumer leaves its loop.
                if (!failure)
                    failure = std::current_exception();
                stop = true;
                changed.notify_all();
                return;
            }
            std::lock_guard lock(mutex);
            Slot &slot = slots[size_t(batch % slotCount)];
            slot.bytes = std::move(bytes);
            slot.batch = batch;
            changed.notify_all();
        }
    };

    std::vector<std::jthread> pool;
    auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        pool.clear(); // joins
    };

    try {
        for (int t = 0; t < threads; ++t) {
            try {
                pool.emplace_back(worker);
            } catch (const std::system_error &) {
                break; // fewer threads make the same batches
            }
        }
        if (pool.empty()) {
            // No thread could be started, so the inline path does the work.
            makeBatchesInOrder(batchCount, 1, make, consume);
            return;
        }
        while (nextToConsume < batchCount) {
            std::string bytes;
            {
                std::unique_lock lock(mutex);
                Slot &slot = slots[size_t(nextToConsume % slotCount)];
                changed.wait(lock, [&] { return stop || slot.batch == nextToConsume; });
                if (slot.batch != nextToConsume)
                    break; // stopped by an error
                bytes = std::move(slot.bytes);
            }
            consume(bytes);
            {
                std::lock_guard lock(mutex);
                Slot &slot = slots[size_t(nextToConsume % slotCount)];
                slot.bytes = std::move(bytes); // its buffer is reused
                slot.batch = -1;
                ++nextToConsume;
            }
            changed.notify_all();
        }
    } catch (...) {
        // If consume throws, the workers are stopped and joined before the exception leaves, since
        // they use this frame's locals.
        finish();
        throw;
    }
    finish();
    // A failure in make is rethrown only after every thread has been joined.
    if (failure)
        std::rethrow_exception(failure);
}
