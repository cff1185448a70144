#pragma once

// What the colour operations share: the luminance every grey value comes from, the clamp to a
// byte, and the rule that a colour operation changes the palette of a palette picture and every
// pixel of a true-colour one.

#include "imaging/ops/parallel_rows.h"
#include "imaging/ximage.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pagemoor::color_ops {

using Table = std::array<std::uint8_t, 256>;

inline std::uint8_t Luminance(int red, int green, int blue) {
    return static_cast<std::uint8_t>((red * 306 + green * 601 + blue * 117) >> 10);
}

inline std::uint8_t Luminance(RgbQuad color) {
    return Luminance(color.red, color.green, color.blue);
}

inline std::uint8_t ClampByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Calls change(RgbQuad&) on every palette entry of a palette picture, or on the colour of every
// pixel of a true-colour picture; rows may be split between threads, so `change` must depend on
// the colour alone.
template <typename Change>
void ForEachColor(CxImage& image, const Change& change) {
    if (image.GetBpp() <= 8) {
        for (RgbQuad& entry : image.GetPalette()) {
            change(entry);
        }
        return;
    }
    const int width = image.GetWidth();
    geometry::ForRowRanges(image.GetHeight(), static_cast<std::uint64_t>(width),
                           [&](int begin, int end) {
                               for (int y = begin; y < end; ++y) {
                                   std::uint8_t* pixel = image.GetBits(y);
                                   for (int x = 0; x < width; ++x, pixel += 3) {
                                       RgbQuad color{pixel[0], pixel[1], pixel[2], 0};
                                       change(color);
                                       pixel[0] = color.blue;
                                       pixel[1] = color.green;
                                       pixel[2] = color.red;
                                   }
                               }
                           });
}

// The same for operations that map each channel on its own through a table.
void ApplyTables(CxImage& image, const Table& red, const Table& green, const Table& blue);

}  // namespace pagemoor::color_ops
