#pragma once

// The picture the imaging benchmarks work on: a generated 12-megapixel photo (4000 x 3000, 24
// bits) of smooth colour gradients with fine texture, so that neither constant areas nor pure
// noise flatter a path; and the loop that runs an operation on a fresh copy of it each time.
// Set PAGEMOOR_BENCH_PHOTO to a BMP file to run every case on that picture instead, to compare
// with another tool on the same real photo.

#include "imaging/ximage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace pagemoor::bench {

inline CxImage GeneratedPhoto() {
    CxImage image;
    if (const Status created = image.Create(4000, 3000, 24); !created) {
        std::fprintf(stderr, "cannot make the generated photo: %s\n", created.message().c_str());
        std::exit(1);
    }
    std::uint32_t noise = 12345;
    for (int y = 0; y < 3000; ++y) {
        std::uint8_t* row = image.GetBits(y);
        for (int x = 0; x < 4000; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>(noise >> 28) - 8;
            const double wave = std::sin(x * 0.003) * std::cos(y * 0.004);
            row[3 * x] = static_cast<std::uint8_t>(
                std::clamp(static_cast<int>(128 + 100 * wave) + grain, 0, 255));
            row[3 * x + 1] = static_cast<std::uint8_t>((x / 16 + y / 12) % 256);
            row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(y * 255 / 3000 + grain, 0, 255));
        }
    }
    return image;
}

inline const CxImage& Photo() {
    static const CxImage photo = [] {
        if (const char* path = std::getenv("PAGEMOOR_BENCH_PHOTO")) {
            CxImage image;
            Status read = image.Load(path, ImageFormat::Bmp);
            if (read) {
                read = image.IncreaseBpp(24);
            }
            if (read) {
                return image;
            }
            std::fprintf(stderr, "cannot read %s: %s; using the generated photo\n", path,
                         read.message().c_str());
        }
        return GeneratedPhoto();
    }();
    return photo;
}

inline std::int64_t PhotoPixels() {
    return std::int64_t{Photo().GetWidth()} * Photo().GetHeight();
}

template <typename Op>
inline void Run(benchmark::State& state, Op op) {
    const CxImage& photo = Photo();
    for (auto _ : state) {
        state.PauseTiming();
        CxImage image = photo;
        state.ResumeTiming();
        if (const Status done = op(image); !done) {
            state.SkipWithError(done.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(image.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * PhotoPixels());
}

}  // namespace pagemoor::bench
