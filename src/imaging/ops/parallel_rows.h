#pragma once

// Splitting the rows of a large geometry operation between the machine's cores. Every row of
// the result is computed on its own from the source, so the result does not depend on how the
// rows are split; tests rely on that to compare one thread against two.

#include <cstdint>
#include <functional>

namespace pagemoor::geometry {

struct ParallelSettings {
    // At most this many threads work on one operation (the calling thread included).
    int maxThreads = 2;
    // Below this many pixels of work one thread does it all: starting a thread costs more.
    std::uint64_t minPixels = 1 << 18;
};

// The settings in force; tests change them to force one path or the other.
ParallelSettings GetParallelSettings();
void SetParallelSettings(const ParallelSettings& settings);

// Calls work(begin, end) on ranges that together cover rows 0..rows-1 exactly once, split into
// maxThreads ranges for the process's task pool when rows x pixelsPerRow reaches minPixels;
// returns when all are done. Ranges no free worker takes are done by the calling thread, so a
// picture resampled while every worker draws a page costs no extra thread.
void ForRowRanges(int rows, std::uint64_t pixelsPerRow, const std::function<void(int, int)>& work);

}  // namespace pagemoor::geometry
