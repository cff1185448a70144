// Geometry on a 12-megapixel photo: shrinking to a quarter of the size smoothly and by nearest
// pixel, and rotating by 45 degrees.

#include "bench_photo.h"

namespace {

using pagemoor::CxImage;
using pagemoor::bench::Run;

// The last argument picks the method: 0 is smooth, 1 is nearest pixel. A quarter applies to each
// side, so 4000 x 3000 becomes 1000 x 750, a sixteenth of the pixels.
void BM_ResampleQuarterSmooth(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.Resample(1000, 750, 0); });
}
BENCHMARK(BM_ResampleQuarterSmooth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResampleQuarterNearest(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.Resample(1000, 750, 1); });
}
BENCHMARK(BM_ResampleQuarterNearest)->Unit(benchmark::kMillisecond)->UseRealTime();

// Times two steps: a nearest-pixel reduction to 1000 x 750, then the smooth doubling.
// BM_ResampleQuarterNearest times the first step alone, for comparison.
void BM_ResampleDoubleSmooth(benchmark::State& state) {
    Run(state, [](CxImage& image) {
        // Stopping here keeps a failed reduction from being followed by a resample of the
        // full-size photo.
        if (pagemoor::Status reduced = image.Resample(1000, 750, 1); !reduced) {
            return reduced;
        }
        return image.Resample(2000, 1500, 0);
    });
}
BENCHMARK(BM_ResampleDoubleSmooth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Rotate45(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.Rotate(45.0f); });
}
BENCHMARK(BM_Rotate45)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RotateLeft(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.RotateLeft(); });
}
BENCHMARK(BM_RotateLeft)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
