// Raising the depth never changes a colour: palette pictures keep their indexes under a longer
// palette, true colour takes each pixel's palette colour.

#include "imaging/packed_pixels.h"
#include "imaging/ximage.h"

#include <algorithm>
#include <string>

namespace pagemoor {

Status CxImage::IncreaseBpp(int bitsPerPixel) {
    if (!IsValid()) {
        return Fail("cannot change the depth of an empty picture");
    }
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) {
        return Fail("a picture cannot have " + std::to_string(bitsPerPixel) + " bits per pixel");
    }
    if (bitsPerPixel <= bpp_) {
        return Status();
    }
    CxImage raised;
    if (Status status = raised.Create(width_, height_, bitsPerPixel); !status) {
        return status;
    }
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* source = GetBits(y);
        std::uint8_t* target = raised.GetBits(y);
        for (int x = 0; x < width_; ++x) {
            const int index = packed::ReadIndex(source, x, bpp_);
            if (bitsPerPixel == 24) {
                const RgbQuad color = GetPaletteColor(index);
                target[3 * x] = color.blue;
                target[3 * x + 1] = color.green;
                target[3 * x + 2] = color.red;
            } else {
                packed::WriteIndex(target, x, bitsPerPixel, index);
            }
        }
    }
    raised.CarryPlanesAndInfo(*this);
    if (bitsPerPixel != 24) {
        // The new entries are black.
        raised.SetPalette(palette_);
    }
    Swap(raised);
    return Status();
}

}  // namespace pagemoor
