// The image editor's undo history on a 24-megapixel photo (6000 x 4000, 24 bits): how long
// keeping a step and taking one back take, and how much memory eight steps hold against the
// 576 MB that eight raw copies would. The photo is the imaging benchmarks' generated one, or the
// picture file named by PAGEMOOR_BENCH_EDITOR_PHOTO (any type the kit reads), brought to
// 6000 x 4000 by nearest pixel so that its texture stays a photo's.

#include "bench_photo.h"
#include "imageeditor/undo_history.h"
#include "imaging/file_types.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace pagemoor {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const CxImage& Photo24() {
    static const CxImage photo = [] {
        CxImage image;
        if (const char* path = std::getenv("PAGEMOOR_BENCH_EDITOR_PHOTO")) {
            ImageFormat format = ImageFormat::Unknown;
            if (!FormatFromExtension(path, format) || !image.Load(path, format) ||
                !image.IncreaseBpp(24)) {
                std::fprintf(stderr, "cannot read %s; using the generated photo\n", path);
                image = bench::GeneratedPhoto();
            }
        } else {
            image = bench::GeneratedPhoto();
        }
        if (image.GetWidth() != kWidth || image.GetHeight() != kHeight) {
            (void)image.Resample(kWidth, kHeight, 1);
        }
        return image;
    }();
    return photo;
}

double Megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / 1e6;
}

// Eight edits, each kept as a step first: the time per step and what the eight hold.
void BM_EightUndoSteps(benchmark::State& state) {
    CxImage image = Photo24();
    std::size_t stored = 0;
    for (auto _ : state) {
        UndoHistory history;
        for (int step = 0; step < UndoHistory::kSteps; ++step) {
            history.Push(image);
            state.PauseTiming();
            (void)image.Negative();
            state.ResumeTiming();
        }
        stored = history.StoredBytes();
    }
    const std::size_t raw = static_cast<std::size_t>(image.GetEffWidth()) * image.GetHeight();
    state.counters["steps_MB"] = Megabytes(stored);
    state.counters["raw_steps_MB"] = Megabytes(raw * UndoHistory::kSteps);
    state.counters["kept_of_raw"] = static_cast<double>(stored) / (raw * UndoHistory::kSteps);
    state.counters["s_per_step"] =
        benchmark::Counter(UndoHistory::kSteps, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_EightUndoSteps)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Undo then Redo with a full history: two exchanges of the picture with a packed state.
void BM_UndoAndRedo(benchmark::State& state) {
    CxImage image = Photo24();
    UndoHistory history;
    for (int step = 0; step < UndoHistory::kSteps; ++step) {
        history.Push(image);
        (void)image.Negative();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.Undo(image));
        benchmark::DoNotOptimize(history.Redo(image));
    }
}
BENCHMARK(BM_UndoAndRedo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace pagemoor

BENCHMARK_MAIN();
