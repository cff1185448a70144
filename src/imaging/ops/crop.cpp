// Crop keeps a rectangle given as the picture is seen (rows counted from the top), while the
// rows are stored from the bottom up: seen rows top..bottom-1 are stored rows
// height-bottom..height-top-1.

#include "imaging/packed_pixels.h"
#include "imaging/ximage.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pagemoor {

// Cuts the picture down to the part of the rectangle that lies inside it. Pixels, then the alpha
// and selection planes where present, are copied into a separate picture, which is swapped in
// last, so a failed return leaves this one unchanged.
Status CxImage::Crop(int left, int top, int right, int bottom) {
    if (!IsValid()) {
        return Fail("cannot crop an empty picture");
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    // Clamping trims an overhanging rectangle, but one wholly outside or with swapped edges ends
    // up here.
    if (left >= right || top >= bottom) {
        return Fail("the crop rectangle leaves nothing of the picture");
    }
    const int width = right - left;
    const int height = bottom - top;
    CxImage cropped;
    if (Status status = cropped.Create(width, height, bpp_); !status) {
        return status;
    }
    // With height 100, top 10 and bottom 30, copying starts at stored row 70 and ends at 89.
    const int firstRow = height_ - bottom;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = GetBits(firstRow + y);
        std::uint8_t* target = cropped.GetBits(y);
        if (bpp_ >= 8) {
            const std::size_t bytesPerPixel = static_cast<std::size_t>(bpp_ / 8);
            std::memcpy(target, source + left * bytesPerPixel, width * bytesPerPixel);
        } else {
            // Below 8 bits a pixel can start inside a byte, so whole bytes cannot be copied.
            for (int x = 0; x < width; ++x) {
                packed::CopyPixel(source, left + x, target, x, bpp_);
            }
        }
    }
    const auto cropPlane = [&](const PlaneBytes& from, PlaneBytes& to) {
        for (int y = 0; y < height; ++y) {
            // Planes hold one byte per pixel, rows packed width_ apart whatever the depth.
            const std::size_t start =
                static_cast<std::size_t>(firstRow + y) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(left);
            std::memcpy(to.data() + static_cast<std::size_t>(y) * width, from.data() + start,
                        static_cast<std::size_t>(width));
        }
    };
    if (AlphaIsValid()) {
        if (Status plane = cropped.AlphaCreate(); !plane) {
            return plane;
        }
        cropPlane(alpha_, cropped.alpha_);
    }
    if (SelectionIsValid()) {
        if (Status plane = cropped.SelectionCreate(); !plane) {
            return plane;
        }
        cropPlane(selection_, cropped.selection_);
    }
    // Must precede the swap, while *this still holds the source's info.
    cropped.CopyInfo(*this);
    Swap(cropped);
    return Status();
}

}  // namespace pagemoor
