// Quarter turns build the turned picture beside the original and swap it in. Rows are stored
// from the bottom up, so with y counted upwards a turn counter-clockwise as the picture is seen
// sends (x, y) to (height - 1 - y, x), and a clockwise turn sends it to (y, width - 1 - x).

#include "imaging/ops/parallel_rows.h"
#include "imaging/packed_pixels.h"
#include "imaging/ximage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pagemoor {

namespace {

// Calls copy(sourceX, sourceY, targetX, targetY) for every target pixel. Target rows are
// walked in bands so that the source rows a band reads stay in the cache; large pictures share
// the bands between threads (each target row is written by one thread only).
template <typename Copy>
void ForEachTurned(int sourceWidth, int sourceHeight, bool left, Copy copy) {
    constexpr int kBand = 32;
    const int targetWidth = sourceHeight;
    const int targetHeight = sourceWidth;
    const int bands = (targetHeight + kBand - 1) / kBand;
    const auto bandRange = [&](int firstBand, int endBand) {
        for (int band = firstBand * kBand; band < std::min(targetHeight, endBand * kBand);
             band += kBand) {
            const int bandEnd = std::min(targetHeight, band + kBand);
            for (int tx = 0; tx < targetWidth; ++tx) {
                for (int ty = band; ty < bandEnd; ++ty) {
                    const int sx = left ? ty : sourceWidth - 1 - ty;
                    const int sy = left ? sourceHeight - 1 - tx : tx;
                    copy(sx, sy, tx, ty);
                }
            }
        }
    };
    geometry::ForRowRanges(bands, static_cast<std::uint64_t>(targetWidth) * kBand, bandRange);
}

template <int Bpp>
void TurnBits(const CxImage& source, CxImage& target, bool left) {
    const std::uint8_t* sourceBits = source.GetBits();
    std::uint8_t* targetBits = target.GetBits();
    const std::size_t sourceStride = source.GetEffWidth();
    const std::size_t targetStride = target.GetEffWidth();
    ForEachTurned(source.GetWidth(), source.GetHeight(), left, [&](int sx, int sy, int tx, int ty) {
        packed::CopyPixel(sourceBits + sy * sourceStride, sx, targetBits + ty * targetStride, tx,
                          Bpp);
    });
}

void TurnPlane(const std::uint8_t* source, std::uint8_t* target, int width, int height, bool left) {
    const std::size_t targetWidth = static_cast<std::size_t>(height);
    ForEachTurned(width, height, left, [&](int sx, int sy, int tx, int ty) {
        target[ty * targetWidth + tx] = source[static_cast<std::size_t>(sy) * width + sx];
    });
}

// Turns the pixels and the planes (empty vectors for planes the picture does not have).
void TurnAll(const CxImage& source, CxImage& target, bool left, const PlaneBytes& sourceAlpha,
             PlaneBytes& targetAlpha, const PlaneBytes& sourceSelection,
             PlaneBytes& targetSelection) {
    switch (source.GetBpp()) {
    case 24:
        TurnBits<24>(source, target, left);
        break;
    case 8:
        TurnBits<8>(source, target, left);
        break;
    case 4:
        TurnBits<4>(source, target, left);
        break;
    default:
        TurnBits<1>(source, target, left);
        break;
    }
    if (!sourceAlpha.empty()) {
        TurnPlane(sourceAlpha.data(), targetAlpha.data(), source.GetWidth(), source.GetHeight(),
                  left);
    }
    if (!sourceSelection.empty()) {
        TurnPlane(sourceSelection.data(), targetSelection.data(), source.GetWidth(),
                  source.GetHeight(), left);
    }
}

}  // namespace

Status CxImage::QuarterTurn(bool left) {
    if (!IsValid()) {
        return Fail("cannot turn an empty picture");
    }
    CxImage turned;
    if (Status status = turned.Create(height_, width_, bpp_); !status) {
        return status;
    }
    if (AlphaIsValid()) {
        if (Status plane = turned.AlphaCreate(); !plane) {
            return plane;
        }
    }
    if (SelectionIsValid()) {
        if (Status plane = turned.SelectionCreate(); !plane) {
            return plane;
        }
    }
    TurnAll(*this, turned, left, alpha_, turned.alpha_, selection_, turned.selection_);
    turned.CopyInfo(*this);
    Swap(turned);
    return Status();
}

Status CxImage::RotateLeft() {
    return QuarterTurn(true);
}

Status CxImage::RotateRight() {
    return QuarterTurn(false);
}

}  // namespace pagemoor
