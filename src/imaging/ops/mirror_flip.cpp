// Mirror and flip, in place: no new picture is needed, rows and planes are reversed where they
// are stored.

#include "imaging/packed_pixels.h"
#include "imaging/ximage.h"

#include <algorithm>
#include <vector>

namespace pagemoor {

namespace {

// Reverses each row of a one-byte-per-pixel plane (alpha or selection).
void MirrorPlane(PlaneBytes& plane, int width, int height) {
    if (plane.empty()) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        auto begin = plane.begin() + static_cast<std::ptrdiff_t>(y) * width;
        std::reverse(begin, begin + width);
    }
}

void FlipPlane(PlaneBytes& plane, std::size_t rowBytes, int height) {
    if (plane.empty()) {
        return;
    }
    for (int top = height - 1, bottom = 0; bottom < top; --top, ++bottom) {
        std::swap_ranges(plane.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes),
                         plane.begin() + static_cast<std::ptrdiff_t>((bottom + 1) * rowBytes),
                         plane.begin() + static_cast<std::ptrdiff_t>(top * rowBytes));
    }
}

}  // namespace

Status CxImage::Mirror() {
    if (!IsValid()) {
        return Fail("cannot mirror an empty picture");
    }
    // Packed rows are rebuilt in a zeroed row, so the bits past the last pixel end up zero.
    std::vector<std::uint8_t> packed(bpp_ < 8 ? rowBytes_ : 0);
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* row = GetBits(y);
        if (bpp_ == 24) {
            for (int left = 0, right = width_ - 1; left < right; ++left, --right) {
                std::swap_ranges(row + 3 * left, row + 3 * left + 3, row + 3 * right);
            }
        } else if (bpp_ == 8) {
            std::reverse(row, row + width_);
        } else {
            std::fill(packed.begin(), packed.end(), std::uint8_t{0});
            for (int x = 0; x < width_; ++x) {
                packed::CopyPixel(row, x, packed.data(), width_ - 1 - x, bpp_);
            }
            std::copy(packed.begin(), packed.end(), row);
        }
    }
    MirrorPlane(alpha_, width_, height_);
    MirrorPlane(selection_, width_, height_);
    return Status();
}

Status CxImage::Flip() {
    if (!IsValid()) {
        return Fail("cannot flip an empty picture");
    }
    FlipPlane(bits_, rowBytes_, height_);
    FlipPlane(alpha_, static_cast<std::size_t>(width_), height_);
    FlipPlane(selection_, static_cast<std::size_t>(width_), height_);
    return Status();
}

}  // namespace pagemoor
