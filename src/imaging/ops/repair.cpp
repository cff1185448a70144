// Repair: the picture is split into the channels of a colour space, each channel is smoothed a
// number of times by a curvature flow that evens out noise while it spares edges, and the
// channels are combined back. The result is a true-colour picture.

#include "imaging/color_models.h"
#include "imaging/ops/parallel_rows.h"
#include "imaging/ximage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace pagemoor {

namespace {

// Limits to 0..255 in floating point before the conversion, so that no value outside an int
// reaches it; a NaN (which a finite radius cannot produce) becomes 0.
std::uint8_t TruncByte(float value) {
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 255.0f) {
        return 255;
    }
    return static_cast<std::uint8_t>(static_cast<int>(value));
}

// One smoothing step of an 8-bit channel picture. Every interior pixel is computed from the
// channel as it was before the step, so the new interior is gathered aside and copied in at
// the end; the border rows and columns have no full neighbourhood and keep their values.
//
// The arithmetic is single precision, as the radius is. The derivatives are exact in a float
// (multiples of 1/4 below 512); N and the quotient round as single-precision values do.
void Smooth(CxImage& channel, float radius, std::vector<std::uint8_t>& interior) {
    const int width = channel.GetWidth();
    const int height = channel.GetHeight();
    if (width < 3 || height < 3) {
        return;
    }
    const std::size_t innerWidth = static_cast<std::size_t>(width) - 2;
    interior.resize(innerWidth * static_cast<std::size_t>(height - 2));
    const auto smoothRows = [&](int begin, int end) {
        for (int y = begin + 1; y < end + 1; ++y) {
            const std::uint8_t* below = channel.GetBits(y - 1);
            const std::uint8_t* row = channel.GetBits(y);
            const std::uint8_t* above = channel.GetBits(y + 1);
            std::uint8_t* out = interior.data() + static_cast<std::size_t>(y - 1) * innerWidth;
            for (int x = 1; x < width - 1; ++x) {
                const int centre = row[x];
                const float ix = static_cast<float>(row[x + 1] - row[x - 1]) * 0.5f;
                const float iy = static_cast<float>(above[x] - below[x]) * 0.5f;
                const auto ixx = static_cast<float>(row[x + 1] - 2 * centre + row[x - 1]);
                const auto iyy = static_cast<float>(above[x] - 2 * centre + below[x]);
                const float ixy =
                    static_cast<float>(above[x + 1] + below[x - 1] - above[x - 1] - below[x + 1]) *
                    0.25f;
                const float n = (iy * iy + 1.0f) * ixx - iy * ixy * ix + (ix * ix + 1.0f) * iyy;
                const float value =
                    n / (ix * ix + iy * iy + 1.0f) * radius + static_cast<float>(centre);
                out[x - 1] = TruncByte(value);
            }
        }
    };
    geometry::ForRowRanges(height - 2, static_cast<std::uint64_t>(width), smoothRows);
    for (int y = 1; y < height - 1; ++y) {
        std::memcpy(channel.GetBits(y) + 1,
                    interior.data() + static_cast<std::size_t>(y - 1) * innerWidth, innerWidth);
    }
}

}  // namespace

Status CxImage::Repair(float radius, int iterations, int colorSpace) {
    if (!IsValid()) {
        return Fail("cannot repair an empty picture");
    }
    if (!IsColorSpace(colorSpace)) {
        return Fail("unknown colour space " + std::to_string(colorSpace));
    }
    if (iterations < 0) {
        return Fail("a repair needs 0 or more iterations");
    }
    if (!std::isfinite(radius)) {
        return Fail("a repair radius must be a finite number");
    }
    std::array<CxImage, 3> channels;
    if (Status split = Split(colorSpace, &channels[0], &channels[1], &channels[2]); !split) {
        return split;
    }
    std::vector<std::uint8_t> interior;
    for (int i = 0; i < iterations; ++i) {
        for (CxImage& channel : channels) {
            Smooth(channel, radius, interior);
        }
    }
    CxImage repaired;
    if (Status status =
            repaired.Combine(&channels[0], &channels[1], &channels[2], nullptr, colorSpace);
        !status) {
        return status;
    }
    // Same size, so the alpha plane and the selection carry over as they are.
    repaired.CarryPlanesAndInfo(*this);
    Swap(repaired);
    return Status();
}

}  // namespace pagemoor
