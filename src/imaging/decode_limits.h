#pragma once

// One set of limits for every decoder, checked before any pixel memory is allocated, and the
// size arithmetic that cannot overflow.

#include "base/status.h"

#include <cstdint>

namespace pagemoor {

struct DecodeLimits {
    // Neither side may exceed this many pixels.
    int maxDimension = 65535;
    // Width times height.
    std::uint64_t maxPixels = std::uint64_t{1} << 28;
    // Every plane a picture needs (pixels, alpha), and any buffer a decoder allocates on the
    // file's word, together.
    std::uint64_t maxBytes = std::uint64_t{1} << 30;
    // Files larger than this are not read at all.
    std::uint64_t maxFileBytes = std::uint64_t{1} << 30;

    static DecodeLimits Default() { return {}; }
    // Small enough that a fuzzer's many inputs never allocate much.
    static DecodeLimits ForFuzzing() {
        return {8192, std::uint64_t{1} << 22, 64u << 20, 16u << 20};
    }
};

// Bytes per row of a bottom-up device-independent bitmap: width x bpp bits rounded up to a
// multiple of 32 bits. Zero when the result would not fit (callers check the size first).
std::uint64_t DibRowBytes(std::uint64_t width, int bitsPerPixel);

// Checks a picture of width x height at bitsPerPixel, with an alpha plane or not, against the
// limits; a refusal says why.
Status CheckImageSize(std::int64_t width, std::int64_t height, int bitsPerPixel, bool withAlpha,
                      const DecodeLimits& limits);

// Checks an extra buffer of count x size bytes a decoder wants to allocate from values read in a
// file (a strip, a decompression buffer, a colour table).
Status CheckBufferSize(std::uint64_t count, std::uint64_t size, const DecodeLimits& limits);

}  // namespace pagemoor
