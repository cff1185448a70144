// The image editor's undo history on a 24-megapixel photo (6000 x 4000, 24 bits): how long an
// edit waits for its step, how long packing eight steps and taking one back take, and how much
// memory eight steps hold against the 576 MB that eight raw copies would. The photo is the imaging
// benchmarks' generated one, or the picture file named by PAGEMOOR_BENCH_EDITOR_PHOTO (any type the
// kit reads), brought to 6000 x 4000 by nearest pixel so that its texture stays a photo's.

#include "bench_photo.h"
#include "imageeditor/undo_history.h"
#include "imaging/file_types.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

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

// Eight edits, each kept as a step first, while the steps are packed on the pool's workers: the
// time until all eight are packed, and what the eight hold.
void BM_EightUndoSteps(benchmark::State& state) {
    CxImage image = Photo24();
    std::size_t stored = 0;
    for (auto _ : state) {
        UndoHistory history;
        for (int step = 0; step < UndoHistory::kSteps; ++step) {
            history.Push(image);
            (void)image.Negative();
        }
        stored = history.StoredBytes();
    }
    const std::size_t raw = static_cast<std::size_t>(image.GetEffWidth()) * image.GetHeight();
    state.counters["steps_MB"] = Megabytes(stored);
    state.counters["raw_steps_MB"] = Megabytes(raw * UndoHistory::kSteps);
    state.counters["kept_of_raw"] = static_cast<double>(stored) / (raw * UndoHistory::kSteps);
    // The whole process at its largest: the photo, the picture edited, the steps and the copies
    // waiting to be packed.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_process_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
}
BENCHMARK(BM_EightUndoSteps)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// What an edit waits for before it starts: keeping the step hands the packing to a worker.
void BM_PushBeforeAnEdit(benchmark::State& state) {
    const CxImage& image = Photo24();
    for (auto _ : state) {
        auto history = std::make_unique<UndoHistory>();
        history->Push(image);
        state.PauseTiming();
        history.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PushBeforeAnEdit)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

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
