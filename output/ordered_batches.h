#pragma once

#include <functional>
#include <string>

// Makes numbered batches of bytes on several threads and hands them to `consume` in
// their order, on the calling thread, keeping only a few batches in memory at a time.
// An error in any batch stops the work and is raised here.
void makeBatchesInOrder(int batchCount, int threads,
    const std::function<void(int batch, std::string &out)> &make,
    const std::function<void(std::string &bytes)> &consume);
