// Colour and window filters on a 12-megapixel photo: the editor's five convolutions, median,
// erode, dilate, grey scale, gamma and brightness.

#include "bench_photo.h"
#include "imaging/picture_commands.h"

namespace {

using pagemoor::ApplyConvolution;
using pagemoor::Convolution;
using pagemoor::CxImage;
using pagemoor::bench::Run;

void BM_Convolution(benchmark::State& state) {
    // The benchmark argument is cast without a check, so the range registered below has to stay in
    // step with the enumerators of Convolution.
    const auto convolution = static_cast<Convolution>(state.range(0));
    Run(state, [convolution](CxImage& image) { return ApplyConvolution(image, convolution); });
}
// DenseRange includes both ends, so this registers five runs, 0 to 4, and the argument name lists
// the filters in that order. Adding a filter means changing both. Real time is used because the
// default, the main thread's processor time, would leave out work done on other threads.
BENCHMARK(BM_Convolution)
    ->ArgName("blur_soften_sharpen_edge_emboss")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Median3(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.Median(3); });
}
BENCHMARK(BM_Median3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Erode2(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.Erode(2); });
}
BENCHMARK(BM_Erode2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Dilate2(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.Dilate(2); });
}
BENCHMARK(BM_Dilate2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrayScale(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.GrayScale(); });
}
BENCHMARK(BM_GrayScale)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Gamma(benchmark::State& state) {
    // A value other than 1, since a gamma of 1 would leave the colours as they are.
    Run(state, [](CxImage& image) { return image.Gamma(1.23f); });
}
BENCHMARK(BM_Gamma)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Lighten(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.Light(20, 0); });
}
BENCHMARK(BM_Lighten)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
