// Rotation by any angle, counter-clockwise as the picture is seen for a positive angle, about
// the picture's centre. Rows are stored from the bottom up, so with y counted upwards the
// usual mathematical rotation turns the picture counter-clockwise on screen.
//
// Each target pixel centre is mapped back into the source and takes the source pixel it falls
// in (nearest pixel, never a blend): the page drawing rotates a pure white mask the same way and
// combines it with raster operations, which only works while the mask stays pure black and
// white. The mapping steps along each row in 32.32 fixed point; each row starts afresh from its
// own exact position, so rows can be split between threads without changing the result.

#include "imaging/ops/parallel_rows.h"
#include "imaging/packed_pixels.h"
#include "imaging/ximage.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace pagemoor {

namespace {

// The size of the bounding box of a width x height rectangle turned by the angle, each side
// rounded to the nearest integer; the small allowance keeps sides that are whole numbers up to
// rounding error (and sines and cosines that should be 0) from growing by a pixel.
int BoundingSide(double a, double b) {
    return static_cast<int>(std::floor(a + b + 0.5 - 1e-6));
}

struct Mapping {
    // Source position of the centre of target pixel (0, y) and the step per target column, in
    // 32.32 fixed point.
    std::int64_t x0 = 0;
    std::int64_t y0 = 0;
    std::int64_t stepX = 0;
    std::int64_t stepY = 0;
};

constexpr double kFixedOne = 4294967296.0;

class Rotation {
public:
    Rotation(double radians, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
        : cos_(std::cos(radians))
        , sin_(std::sin(radians))
        , sourceWidth_(sourceWidth)
        , sourceHeight_(sourceHeight)
        , targetWidth_(targetWidth)
        , targetHeight_(targetHeight) {}

    // Inverse of the rotation: target (X, Y) relative to the target centre goes to
    // (X cos + Y sin, -X sin + Y cos) relative to the source centre.
    Mapping Row(int y) const {
        const double dx = 0.5 - targetWidth_ / 2.0;
        const double dy = y + 0.5 - targetHeight_ / 2.0;
        const double sx = dx * cos_ + dy * sin_ + sourceWidth_ / 2.0;
        const double sy = -dx * sin_ + dy * cos_ + sourceHeight_ / 2.0;
        return {std::llround(sx * kFixedOne), std::llround(sy * kFixedOne),
                std::llround(cos_ * kFixedOne), std::llround(-sin_ * kFixedOne)};
    }

private:
    double cos_;
    double sin_;
    int sourceWidth_;
    int sourceHeight_;
    int targetWidth_;
    int targetHeight_;
};

// Calls put(targetX, sourceX, sourceY) for pixels with a source and fill(targetX) for the others,
// along target row y.
template <typename Put, typename Fill>
void WalkRow(const Rotation& rotation, int y, int targetWidth, int sourceWidth, int sourceHeight,
             Put put, Fill fill) {
    Mapping m = rotation.Row(y);
    for (int x = 0; x < targetWidth; ++x, m.x0 += m.stepX, m.y0 += m.stepY) {
        // Floor division by 2^32 (an arithmetic shift); negative positions are outside.
        const std::int64_t sx = m.x0 >> 32;
        const std::int64_t sy = m.y0 >> 32;
        if (static_cast<std::uint64_t>(sx) < static_cast<std::uint64_t>(sourceWidth) &&
            static_cast<std::uint64_t>(sy) < static_cast<std::uint64_t>(sourceHeight)) {
            put(x, static_cast<int>(sx), static_cast<int>(sy));
        } else {
            fill(x);
        }
    }
}

template <int Bpp>
void RotateBits(const CxImage& source, CxImage& target, const Rotation& rotation, int background) {
    const int width = target.GetWidth();
    const std::uint8_t* base = source.GetBits();
    const std::size_t stride = source.GetEffWidth();
    const auto rows = [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            std::uint8_t* to = target.GetBits(y);
            const auto put = [&](int x, int sx, int sy) {
                packed::CopyPixel(base + static_cast<std::size_t>(sy) * stride, sx, to, x, Bpp);
            };
            const auto fill = [&](int x) {
                if constexpr (Bpp == 24) {
                    to[3 * x] = 0;
                    to[3 * x + 1] = 0;
                    to[3 * x + 2] = 0;
                } else {
                    packed::WriteIndex(to, x, Bpp, background);
                }
            };
            WalkRow(rotation, y, width, source.GetWidth(), source.GetHeight(), put, fill);
        }
    };
    geometry::ForRowRanges(target.GetHeight(), static_cast<std::uint64_t>(width), rows);
}

void RotatePlane(const PlaneBytes& source, int sourceWidth, int sourceHeight, PlaneBytes& target,
                 int targetWidth, int targetHeight, const Rotation& rotation) {
    geometry::ForRowRanges(
        targetHeight, static_cast<std::uint64_t>(targetWidth), [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                std::uint8_t* to = target.data() + static_cast<std::size_t>(y) * targetWidth;
                WalkRow(
                    rotation, y, targetWidth, sourceWidth, sourceHeight,
                    [&](int x, int sx, int sy) {
                        to[x] = source[static_cast<std::size_t>(sy) * sourceWidth + sx];
                    },
                    [&](int x) { to[x] = 0; });
            }
        });
}

}  // namespace

Status CxImage::Rotate(float degrees) {
    if (!IsValid()) {
        return Fail("cannot rotate an empty picture");
    }
    if (!std::isfinite(degrees)) {
        return Fail("cannot rotate by an angle that is not a number");
    }
    // Whole quarter turns move pixels exactly, without sampling.
    const double turns = std::fmod(static_cast<double>(degrees), 360.0);
    if (std::fmod(turns, 90.0) == 0.0) {
        switch ((static_cast<int>(turns / 90.0) + 4) % 4) {
        case 1:
            return RotateLeft();
        case 2:
            if (Status flipped = Flip(); !flipped) {
                return flipped;
            }
            return Mirror();
        case 3:
            return RotateRight();
        default:
            return Status();
        }
    }
    const double radians = turns * std::numbers::pi / 180.0;
    const double c = std::abs(std::cos(radians));
    const double s = std::abs(std::sin(radians));
    const int newWidth = BoundingSide(width_ * c, height_ * s);
    const int newHeight = BoundingSide(width_ * s, height_ * c);
    if (Status size = CheckImageSize(newWidth, newHeight, bpp_,
                                     AlphaIsValid() || SelectionIsValid(), DecodeLimits::Default());
        !size) {
        return Fail("cannot rotate: " + size.message());
    }
    CxImage rotated;
    if (Status status = rotated.Create(newWidth, newHeight, bpp_); !status) {
        return status;
    }
    const Rotation rotation(radians, width_, height_, newWidth, newHeight);
    const int background = bpp_ <= 8 ? GetNearestIndex(RgbQuad{0, 0, 0, 0}) : 0;
    switch (bpp_) {
    case 24:
        RotateBits<24>(*this, rotated, rotation, background);
        break;
    case 8:
        RotateBits<8>(*this, rotated, rotation, background);
        break;
    case 4:
        RotateBits<4>(*this, rotated, rotation, background);
        break;
    default:
        RotateBits<1>(*this, rotated, rotation, background);
        break;
    }
    if (AlphaIsValid()) {
        if (Status plane = rotated.AlphaCreate(); !plane) {
            return plane;
        }
        RotatePlane(alpha_, width_, height_, rotated.alpha_, newWidth, newHeight, rotation);
    }
    if (SelectionIsValid()) {
        if (Status plane = rotated.SelectionCreate(); !plane) {
            return plane;
        }
        RotatePlane(selection_, width_, height_, rotated.selection_, newWidth, newHeight, rotation);
    }
    rotated.CopyInfo(*this);
    Swap(rotated);
    return Status();
}

}  // namespace pagemoor
