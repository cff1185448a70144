// JPEG decoding and re-encoding of a 24-megapixel photo, the work behind opening a camera file
// and exporting pages. The input is $PAGEMOOR_BENCH_JPEG when set; otherwise a photo-like
// picture (smooth colour with grain) is made once and written with our own encoder.

#include "imaging/ximage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace pagemoor {
namespace {

// Fills a 6000 x 4000 picture from formulas and encodes it once. The seed is fixed, so each run
// gets the same pixels and timings can be compared. A failure aborts, as no benchmark state is at
// hand to report it through.
std::vector<std::uint8_t> MakePhotoJpeg() {
    constexpr int kWidth = 6000;
    constexpr int kHeight = 4000;
    CxImage image;
    if (!image.Create(kWidth, kHeight, 24)) {
        std::abort();
    }
    // Unsigned arithmetic wraps modulo 2^32, which this generator relies on; a signed seed would
    // overflow.
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = image.GetBits(y);
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the grain runs from -8 to 7. All three channels
            // of a pixel share it.
            const int grain = static_cast<int>(seed >> 28) - 8;
            // The ramp reaches 254 at x = 5999 and the bands add up to 31, so with grain red can
            // reach 292, or fall to -8 at the left edge.
            const int r = (x * 255 / kWidth + (y / 16) % 32 + grain);
            const int g = (y * 255 / kHeight + grain);
            const int b =
                ((x + y) * 255 / (kWidth + kHeight) + ((x / 64 + y / 64) % 2) * 24 + grain);
            // Bytes go in as blue, green, red. Without the clamp the cast would wrap: 292 would
            // turn into 36, a dark speck in a bright area.
            row[3 * x] = static_cast<std::uint8_t>(b < 0 ? 0 : b > 255 ? 255 : b);
            row[3 * x + 1] = static_cast<std::uint8_t>(g < 0 ? 0 : g > 255 ? 255 : g);
            row[3 * x + 2] = static_cast<std::uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
        }
    }
    std::vector<std::uint8_t> bytes;
    if (!image.Encode(ImageFormat::Jpg, bytes)) {
        std::abort();
    }
    return bytes;
}

const std::vector<std::uint8_t>& PhotoJpeg() {
    // The static is filled on the first call only. Benchmarks call this before their timed loop,
    // so reading or making the photo stays out of the figures.
    static const std::vector<std::uint8_t> bytes = [] {
        if (const char* path = std::getenv("PAGEMOOR_BENCH_JPEG"); path != nullptr) {
            std::ifstream in(path, std::ios::binary);
            std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
            // A file that can't be opened and an empty one both end up here as no bytes. Other
            // content is passed on unchecked, and a bad JPEG shows up as a decoding error in the
            // benchmarks.
            if (!file.empty()) {
                return file;
            }
            std::fprintf(stderr, "cannot read %s; using a made-up photo\n", path);
        }
        return MakePhotoJpeg();
    }();
    return bytes;
}

void BM_JpegDecode(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = PhotoJpeg();
    for (auto _ : state) {
        CxImage image;
        if (Status decoded = image.Decode(bytes, ImageFormat::Jpg); !decoded) {
            state.SkipWithError(decoded.message().c_str());
            // SkipWithError doesn't end a range-based loop by itself, so the loop has to be left
            // here.
            break;
        }
        benchmark::DoNotOptimize(image.GetBits(0));
    }
}
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);

void BM_JpegEncode(benchmark::State& state) {
    CxImage image;
    // Decoded once, outside the loop, so that only encoding is timed.
    if (Status decoded = image.Decode(PhotoJpeg(), ImageFormat::Jpg); !decoded) {
        state.SkipWithError(decoded.message().c_str());
        return;
    }
    for (auto _ : state) {
        // A new vector each time, so growing the output buffer is part of the cost measured.
        std::vector<std::uint8_t> out;
        if (Status encoded = image.Encode(ImageFormat::Jpg, out); !encoded) {
            state.SkipWithError(encoded.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMillisecond);

// In memory, the work that scripts/compare-speed times `pagemoor-cli convert` doing against
// djpeg + cjpeg -quality 75.
void BM_JpegDecodeEncode(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = PhotoJpeg();
    for (auto _ : state) {
        CxImage image;
        std::vector<std::uint8_t> out;
        // One status serves both steps: encoding runs only after a good decode, so the message
        // below belongs to the step that failed.
        Status done = image.Decode(bytes, ImageFormat::Jpg);
        if (done) {
            done = image.Encode(ImageFormat::Jpg, out);
        }
        if (!done) {
            state.SkipWithError(done.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_JpegDecodeEncode)->Unit(benchmark::kMillisecond);

// Decoding at an eighth of the size, as thumbnails are made.
void BM_JpegDecodeEighth(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = PhotoJpeg();
    DecodeOptions options;
    // The 6000 x 4000 made-up photo comes out at 750 x 500.
    options.scaleDenominator = 8;
    for (auto _ : state) {
        CxImage image;
        if (Status decoded = image.Decode(bytes, ImageFormat::Jpg, options); !decoded) {
            state.SkipWithError(decoded.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(image.GetBits(0));
    }
}
BENCHMARK(BM_JpegDecodeEighth)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pagemoor

BENCHMARK_MAIN();
