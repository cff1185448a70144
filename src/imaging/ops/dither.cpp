// Dithering to black and white from the grey values: Floyd-Steinberg error diffusion, or an
// ordered dither with a 4 x 4 matrix.

#include "imaging/ops/color_ops.h"
#include "imaging/ops/parallel_rows.h"
#include "imaging/packed_pixels.h"
#include "imaging/ximage.h"

#include <array>
#include <string>

namespace pagemoor {

namespace {

// Rows from the bottom up, pixels left to right, on the grey rows themselves: a value below
// 129 becomes black and any other white, and what that loses goes 7/16 to the next pixel of the
// row and 3/16, 5/16 and 1/16 to the pixels left of, at and right of it in the row above (the
// next one done), each sum kept within 0..255. Shares that would leave the picture are dropped.
void FloydSteinberg(CxImage& grey, CxImage& target) {
    const int width = grey.GetWidth();
    const int height = grey.GetHeight();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = grey.GetBits(y);
        std::uint8_t* above = grey.GetBits(y + 1);  // null on the top row
        std::uint8_t* out = target.GetBits(y);
        for (int x = 0; x < width; ++x) {
            const int value = row[x];
            const bool white = value >= 129;
            const int error = white ? value - 255 : value;
            packed::WriteIndex(out, x, 1, white ? 1 : 0);
            if (error == 0) {
                continue;
            }
            const bool hasRight = x + 1 < width;
            if (hasRight) {
                row[x + 1] = color_ops::ClampByte(row[x + 1] + 7 * error / 16);
            }
            if (above != nullptr) {
                if (x > 0) {
                    above[x - 1] = color_ops::ClampByte(above[x - 1] + 3 * error / 16);
                }
                above[x] = color_ops::ClampByte(above[x] + 5 * error / 16);
                if (hasRight) {
                    above[x + 1] = color_ops::ClampByte(above[x + 1] + 1 * error / 16);
                }
            }
        }
    }
}

// Each pixel on its own: with t = grey * 16 / 255, the pixel is t / 16 plus one where the
// matrix entry for its position is below t mod 16. Only pure white reaches t = 16.
void Ordered(const CxImage& grey, CxImage& target) {
    static constexpr std::array<std::array<int, 4>, 4> kMatrix = {{
        {0, 8, 2, 10},
        {12, 4, 14, 6},
        {3, 11, 1, 9},
        {15, 7, 13, 5},
    }};
    const int width = grey.GetWidth();
    geometry::ForRowRanges(
        grey.GetHeight(), static_cast<std::uint64_t>(width), [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                const std::uint8_t* row = grey.GetBits(y);
                std::uint8_t* out = target.GetBits(y);
                const auto& line = kMatrix[static_cast<std::size_t>(y % 4)];
                for (int x = 0; x < width; ++x) {
                    const int t = row[x] * 16 / 255;
                    const int level = t / 16;
                    const int rest = t % 16;
                    const int pixel =
                        line[static_cast<std::size_t>(x % 4)] < rest ? level + 1 : level;
                    packed::WriteIndex(out, x, 1, pixel);
                }
            }
        });
}

}  // namespace

Status CxImage::Dither(int method) {
    if (!IsValid()) {
        return Fail("cannot dither an empty picture");
    }
    if (method != 0 && method != 1) {
        return Fail("there is no dither method " + std::to_string(method));
    }
    if (bpp_ == 1) {
        return Status();
    }
    // The grey values come from a copy, so that a failure on the way leaves this picture as it
    // was; GrayScale makes every pixel's index its grey value.
    CxImage grey(*this, true, false, false);
    if (Status status = grey.GrayScale(); !status) {
        return status;
    }
    CxImage black;
    if (Status status = black.Create(width_, height_, 1); !status) {
        return status;
    }
    if (method == 0) {
        FloydSteinberg(grey, black);
    } else {
        Ordered(grey, black);
    }
    black.CarryPlanesAndInfo(*this);
    black.SetPalette(std::array<RgbQuad, 2>{RgbQuad{0, 0, 0, 0}, RgbQuad{255, 255, 255, 0}});
    // Black and white have no room for the old transparent colour.
    black.transIndex_ = -1;
    Swap(black);
    return Status();
}

}  // namespace pagemoor
