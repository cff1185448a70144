#pragma once

// Storing pixels that a codec library hands out as red-green-blue(-alpha) runs, rows counted
// from the top, into a 24-bit picture (and its alpha plane), whose rows count from the bottom.

#include "imaging/ximage.h"

#include <cstddef>
#include <cstdint>

namespace pagemoor::codecs {

// Stores `count` pixels of `channels` (3: RGB, 4: RGBA) bytes each, starting at column x of row
// `rowFromTop`. The caller keeps the run inside the picture; an alpha byte is stored only when
// the picture has an alpha plane.
inline void StoreRgbRun(const std::uint8_t* in, int channels, int x, int rowFromTop,
                        std::size_t count, CxImage& image) {
    const int y = image.GetHeight() - 1 - rowFromTop;
    std::uint8_t* out = image.GetBits(y) + static_cast<std::size_t>(x) * 3;
    std::uint8_t* alpha = image.AlphaIsValid() ? image.AlphaGetPointer(x, y) : nullptr;
    for (std::size_t i = 0; i < count; ++i, in += channels, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        if (alpha != nullptr) {
            alpha[i] = channels == 4 ? in[3] : 255;
        }
    }
}

}  // namespace pagemoor::codecs
