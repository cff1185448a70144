// Palettes on a 12-megapixel photo (4000 x 3000, 24 bits): building an optimised palette with
// the octree quantizer, reducing the depth with and without error diffusion, and dithering.
// The picture is generated: smooth colour gradients with fine texture, so neither constant areas
// nor pure noise flatter a path. Set PAGEMOOR_BENCH_PHOTO to a 24-bit BMP file to run every case
// on that picture instead (to compare with another tool on the same real photo).
//
// BM_EditorOptimizedDiffused8 is what the editor does for "Decrease Bpp" with 8 bits, optimized
// palette and error diffusion; BM_BmpOptimizedDiffused8 adds reading and writing the BMP bytes,
// to compare with a file-to-file tool.

#include "imaging/image_format.h"
#include "imaging/octree_quantizer.h"
#include "imaging/ximage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using pagemoor::COctreeQuantizer;
using pagemoor::CxImage;
using pagemoor::ImageFormat;
using pagemoor::RgbQuad;

CxImage GeneratedPhoto() {
    CxImage image;
    image.Create(4000, 3000, 24);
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

const CxImage& Photo() {
    static const CxImage photo = [] {
        if (const char* path = std::getenv("PAGEMOOR_BENCH_PHOTO")) {
            CxImage image;
            if (image.Load(path, ImageFormat::Bmp) && image.IncreaseBpp(24)) {
                return image;
            }
            std::fprintf(stderr, "cannot read %s: %s; using the generated photo\n", path,
                         image.GetLastError().c_str());
        }
        return GeneratedPhoto();
    }();
    return photo;
}

std::int64_t PhotoPixels() {
    return std::int64_t{Photo().GetWidth()} * Photo().GetHeight();
}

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

template <typename Op>
void Run(benchmark::State& state, Op op) {
    const CxImage& photo = Photo();
    for (auto _ : state) {
        state.PauseTiming();
        CxImage image = photo;
        state.ResumeTiming();
        if (!op(image)) {
            state.SkipWithError("the operation failed");
            break;
        }
        benchmark::DoNotOptimize(image.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * PhotoPixels());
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
bool OptimizedDiffused8(CxImage& image) {
    if (!image.IncreaseBpp(24)) {
        return false;
    }
    const std::vector<RgbQuad> palette = Quantize(image, 256);
    return image.DecreaseBpp(8, true, palette);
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
