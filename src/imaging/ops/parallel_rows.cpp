/*
 * Splits a count of rows into contiguous ranges and runs them on the shared task pool, or in one
 * direct call when the work is small. The two limits are process-wide atomics, read afresh by each
 * split.
 */
#include "imaging/ops/parallel_rows.h"

#include "tasks/task_pool.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace pagemoor::geometry {

namespace {

// hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1.
std::atomic<int> maxThreads{
    static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 2u))};
std::atomic<std::uint64_t> minPixels{ParallelSettings{}.minPixels};

}  // namespace

ParallelSettings GetParallelSettings() {
    return {maxThreads.load(), minPixels.load()};
}

void SetParallelSettings(const ParallelSettings& settings) {
    maxThreads = std::max(1, settings.maxThreads);
    minPixels = settings.minPixels;
}

void ForRowRanges(int rows, std::uint64_t pixelsPerRow, const std::function<void(int, int)>& work) {
    if (rows <= 0) {
        return;
    }
    const std::uint64_t total = static_cast<std::uint64_t>(rows) * pixelsPerRow;
    const int pieces =
        std::max(1, total >= minPixels.load() ? std::min(maxThreads.load(), rows) : 1);
    if (pieces == 1) {
        work(0, rows);
        return;
    }
    TaskPool::Shared().ForEach(pieces, [&](int i) {
        // Each range ends where the next begins, so no row is missed or done twice: 5 rows in 2
        // pieces give 0..2 and 2..5, ends excluded.
        const int begin = static_cast<int>(static_cast<std::int64_t>(rows) * i / pieces);
        const int end = static_cast<int>(static_cast<std::int64_t>(rows) * (i + 1) / pieces);
        work(begin, end);
    });
}

}  // namespace pagemoor::geometry
