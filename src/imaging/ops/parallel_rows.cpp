#include "imaging/ops/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace pagemoor::geometry {

namespace {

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
    int threads = total >= minPixels.load() ? std::min(maxThreads.load(), rows) : 1;
    threads = std::max(threads, 1);
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(threads));
    std::vector<std::pair<int, int>> leftover;
    for (int i = 1; i < threads; ++i) {
        const int begin = static_cast<int>(static_cast<std::int64_t>(rows) * i / threads);
        const int end = static_cast<int>(static_cast<std::int64_t>(rows) * (i + 1) / threads);
        try {
            helpers.emplace_back(work, begin, end);
        } catch (const std::system_error&) {
            leftover.emplace_back(begin, end);
        }
    }
    work(0, static_cast<int>(static_cast<std::int64_t>(rows) / threads));
    for (const auto& [begin, end] : leftover) {
        work(begin, end);
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

}  // namespace pagemoor::geometry
