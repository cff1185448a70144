// Converting a 24-megapixel photo (6000 x 4000, 24 bits) from Display P3 to sRGB on one core:
// our matrix-shaper path as every decoding runs it, and littleCMS's own optimised 8-bit
// transform of the same pixels for comparison; and a photo tagged sRGB, which must cost next to
// nothing. The profile is built with littleCMS, as a phone's Display P3 profile is made.

#include "imaging/color_profile.h"
#include "imaging/ops/parallel_rows.h"
#include "imaging/ximage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <lcms2.h>
#include <vector>

namespace {

using pagemoor::CxImage;

// Takes over the profile and closes it, so the caller must not use the handle again. The first
// save, given no buffer, only reports the size; the second fills a vector of that size.
std::vector<std::uint8_t> SaveProfile(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// The caller owns the returned handle and must close it, directly or by passing it to SaveProfile.
cmsHPROFILE DisplayP3() {
    const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE p3 = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
    // In order: the exponent, scale and offset of the power part, the slope of the linear part,
    // and the input where the two meet. An input of 0.5 gives (0.5 / 1.055 + 0.052) to the power
    // 2.4, about 0.214.
    const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &p3, curves);
    // One curve serves all three channels, so it is freed once; the profile keeps its own copies.
    cmsFreeToneCurve(curve);
    return profile;
}

// Built on the first call and kept unchanged from then on; the benchmarks work on copies of it.
const CxImage& Photo() {
    static const CxImage photo = [] {
        CxImage image;
        if (const pagemoor::Status created = image.Create(6000, 4000, 24); !created) {
            std::fprintf(stderr, "cannot make the photo: %s\n", created.message().c_str());
            std::exit(1);
        }
        std::uint32_t noise = 12345;
        for (int y = 0; y < image.GetHeight(); ++y) {
            std::uint8_t* row = image.GetBits(y);
            for (int x = 0; x < image.GetWidth() * 3; ++x) {
                noise = noise * 1664525u + 1013904223u;
                // Here x counts bytes, not pixels. The top three noise bits add 0 to 7 to the
                // gradient: x = 70 and y = 50 give 10 + 10 plus noise, so 20 to 27. The mask wraps
                // sums above 255.
                row[x] = static_cast<std::uint8_t>((x / 7 + y / 5 + (noise >> 29)) & 0xFF);
            }
        }
        return image;
    }();
    return photo;
}

void OneCore() {
    pagemoor::geometry::SetParallelSettings({1, 0});
}

void ConvertTagged(benchmark::State& state, const std::vector<std::uint8_t>& profile) {
    OneCore();
    CxImage image;
    for (auto _ : state) {
        // The conversion changes the image in place, so each round needs the original pixels and
        // the profile again; restoring them is kept out of the time.
        state.PauseTiming();
        image = Photo();
        image.SetIccProfile(profile);
        state.ResumeTiming();
        // The timed call covers whatever work the profile itself needs, not just the pixels.
        pagemoor::ConvertToSrgb(image);
        benchmark::DoNotOptimize(image.GetBits(0));
    }
    state.counters["megapixels"] = 24;
}

void BM_DisplayP3ToSrgb(benchmark::State& state) {
    ConvertTagged(state, SaveProfile(DisplayP3()));
}
BENCHMARK(BM_DisplayP3ToSrgb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SrgbTaggedPhoto(benchmark::State& state) {
    // SaveProfile closes the new sRGB profile, so no handle is left to release here.
    ConvertTagged(state, SaveProfile(cmsCreate_sRGBProfile()));
}
BENCHMARK(BM_SrgbTaggedPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LcmsOwnTransform(benchmark::State& state) {
    cmsHPROFILE from = DisplayP3();
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    // Created outside the loop, so littleCMS's setup is not timed. The flags of 0 leave its
    // default optimisation on.
    cmsHTRANSFORM transform =
        cmsCreateTransform(from, TYPE_BGR_8, to, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    CxImage image = Photo();
    for (auto _ : state) {
        for (int y = 0; y < image.GetHeight(); ++y) {
            // Source and destination can be the same row because both formats take three bytes a
            // pixel. The loop runs on the calling thread, so OneCore is not needed here.
            cmsDoTransform(transform, image.GetBits(y), image.GetBits(y),
                           static_cast<cmsUInt32Number>(image.GetWidth()));
        }
        benchmark::DoNotOptimize(image.GetBits(0));
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
}
BENCHMARK(BM_LcmsOwnTransform)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
