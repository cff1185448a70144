// Palettes on a 12-megapixel photo: building an optimised palette with the octree quantizer,
// reducing the depth with and without error diffusion, and dithering.
//
// BM_EditorOptimizedDiffused8 is what the editor does for "Decrease Bpp" with 8 bits, optimized
// palette and error diffusion; BM_BmpOptimizedDiffused8 adds reading and writing the BMP bytes,
// to compare with a file-to-file tool.

#include "bench_photo.h"
#include "imaging/octree_quantizer.h"
#include "imaging/picture_commands.h"

#include <vector>

namespace {

using pagemoor::COctreeQuantizer;
using pagemoor::CxImage;
using pagemoor::ImageFormat;
using pagemoor::RgbQuad;
using pagemoor::bench::Photo;
using pagemoor::bench::PhotoPixels;
using pagemoor::bench::Run;

// What the editor does for an optimised palette: 7 colour bits, the picture's own rows.
std::vector<RgbQuad> Quantize(const CxImage& image, std::uint32_t colors) {
    COctreeQuantizer quantizer(colors, 7);
    quantizer.AddPixels(image.GetBits(0), image.GetWidth(), image.GetHeight(), image.GetEffWidth());
    std::vector<RgbQuad> table(colors);
    quantizer.WritePalette(table);
    return table;
}

const std::vector<RgbQuad>& PhotoPalette() {
    static const std::vector<RgbQuad> palette = Quantize(Photo(), 256);
    return palette;
}

void BM_Octree256(benchmark::State& state) {
    const CxImage& photo = Photo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Quantize(photo, 256).data());
    }
    state.SetItemsProcessed(state.iterations() * PhotoPixels());
}
BENCHMARK(BM_Octree256)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecreaseBpp8Optimized(benchmark::State& state) {
    const std::vector<RgbQuad>& palette = PhotoPalette();
    Run(state, [&](CxImage& image) { return image.DecreaseBpp(8, false, palette); });
}
BENCHMARK(BM_DecreaseBpp8Optimized)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecreaseBpp8OptimizedDiffused(benchmark::State& state) {
    const std::vector<RgbQuad>& palette = PhotoPalette();
    Run(state, [&](CxImage& image) { return image.DecreaseBpp(8, true, palette); });
}
BENCHMARK(BM_DecreaseBpp8OptimizedDiffused)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecreaseBpp8Standard(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.DecreaseBpp(8, false); });
}
BENCHMARK(BM_DecreaseBpp8Standard)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecreaseBpp4StandardDiffused(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.DecreaseBpp(4, true); });
}
BENCHMARK(BM_DecreaseBpp4StandardDiffused)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Dither0(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.Dither(0); });
}
BENCHMARK(BM_Dither0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Dither1(benchmark::State& state) {
    Run(state, [](CxImage& image) { return image.Dither(1); });
}
BENCHMARK(BM_Dither1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The editor's whole command: depth 24 first, then the palette from the picture, then the
// reduction with diffusion.
pagemoor::Status OptimizedDiffused8(CxImage& image) {
    return pagemoor::DecreaseBppCommand(image, 8, true, true);
}

void BM_EditorOptimizedDiffused8(benchmark::State& state) {
    Run(state, OptimizedDiffused8);
}
BENCHMARK(BM_EditorOptimizedDiffused8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BmpOptimizedDiffused8(benchmark::State& state) {
    CxImage photo = Photo();
    std::vector<std::uint8_t> bmp;
    if (!photo.Encode(ImageFormat::Bmp, bmp)) {
        state.SkipWithError("cannot encode the photo");
        return;
    }
    for (auto _ : state) {
        CxImage image;
        std::vector<std::uint8_t> out;
        if (!image.Decode(bmp, ImageFormat::Bmp) || !OptimizedDiffused8(image) ||
            !image.Encode(ImageFormat::Bmp, out)) {
            state.SkipWithError("the operation failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * PhotoPixels());
}
BENCHMARK(BM_BmpOptimizedDiffused8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
