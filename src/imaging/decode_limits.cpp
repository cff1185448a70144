/*
 * Checks stated sizes against the caller's DecodeLimits using arithmetic alone and reports a
 * breach as a failed Status. The picture check runs from sides to pixel count to bytes, since each
 * bound keeps the next product within 64 bits.
 */
#include "imaging/decode_limits.h"

#include <string>

namespace pagemoor {

std::uint64_t DibRowBytes(std::uint64_t width, int bitsPerPixel) {
    // width is at most 2^32 and bitsPerPixel at most 32 in every caller, so the product fits.
    if (width > 0xFFFFFFFFu || bitsPerPixel <= 0 || bitsPerPixel > 32) {
        return 0;
    }
    // Rounds the bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 words, so 12 bytes.
    return (width * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32 * 4;
}

Status CheckImageSize(std::int64_t width, std::int64_t height, int bitsPerPixel, bool withAlpha,
                      const DecodeLimits& limits) {
    if (width <= 0 || height <= 0) {
        return Status::Failure("the picture has no pixels (" + std::to_string(width) + " x " +
                               std::to_string(height) + ")");
    }
    if (width > limits.maxDimension || height > limits.maxDimension) {
        return Status::Failure("the picture is too large (" + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels; at most " +
                               std::to_string(limits.maxDimension) + " on a side)");
    }
    // Both sides are at most maxDimension (< 2^31), so their product fits in 64 bits.
    const auto w = static_cast<std::uint64_t>(width);
    const auto h = static_cast<std::uint64_t>(height);
    if (w * h > limits.maxPixels) {
        return Status::Failure("the picture is too large (" + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels)");
    }
    const std::uint64_t rowBytes = DibRowBytes(w, bitsPerPixel);
    // rowBytes <= 4 * w, so rowBytes * h <= 4 * maxPixels-sized products stay far below 2^64.
    const std::uint64_t bytes = rowBytes * h + (withAlpha ? w * h : 0);
    // The width is positive here, so zero row bytes can only mean that DibRowBytes refused the bit
    // depth.
    if (rowBytes == 0 || bytes > limits.maxBytes) {
        return Status::Failure("the picture would need too much memory (" + std::to_string(width) +
                               " x " + std::to_string(height) + " pixels)");
    }
    return Status();
}

Status CheckBufferSize(std::uint64_t count, std::uint64_t size, const DecodeLimits& limits) {
    // Dividing avoids the overflow that count * size could cause. With maxBytes 100 and size 8 the
    // quotient is 12: 12 items pass, 13 fail. A zero size passes with any count.
    if (size != 0 && count > limits.maxBytes / size) {
        return Status::Failure("the file asks for too much memory");
    }
    return Status();
}

}  // namespace pagemoor
