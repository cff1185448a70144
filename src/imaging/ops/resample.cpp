// Resampling in fixed point, one axis after the other.
//
// Nearest pixel (mode 1): target column X takes source column X * sourceWidth / targetWidth
// (integer division), and target row R, counted from the top as the picture is seen, takes
// source row R * sourceHeight / targetHeight from the top. Doubling then halving therefore gives
// the original back: doubling repeats pixel x at 2x and 2x + 1, halving picks 2x.
//
// Smooth (mode 0), per axis: enlarging interpolates linearly between the two source pixels
// around the target pixel's centre (centres aligned, edges held); shrinking averages the source
// area the target pixel covers, weighting the pixels cut by its edges by the part covered.
// Weights are 14-bit fixed point and add up to exactly one, so a flat colour stays exactly that
// colour. Rows are first resampled across (kept with 7 extra bits) and then combined down;
// each target row is computed on its own, so the rows can be split between threads.

#include "imaging/ops/parallel_rows.h"
#include "imaging/packed_pixels.h"
#include "imaging/ximage.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace pagemoor {

namespace {

constexpr int kWeightBits = 14;
constexpr std::int32_t kOne = 1 << kWeightBits;
// Bits kept below the 8 of a channel between the two passes.
constexpr int kInterBits = 7;

// For each target pixel along one axis: the first source pixel, how many follow, and their
// weights (stride `taps`).
struct Axis {
    int taps = 1;
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::int32_t> weights;
};

std::int32_t Scaled(std::int64_t part, std::int64_t whole) {
    return static_cast<std::int32_t>((part * kOne + whole / 2) / whole);
}

Axis SmoothAxis(int source, int target) {
    Axis axis;
    axis.first.resize(static_cast<std::size_t>(target));
    axis.count.resize(static_cast<std::size_t>(target));
    if (target == source) {
        axis.taps = 1;
        axis.weights.assign(static_cast<std::size_t>(target), kOne);
        for (int i = 0; i < target; ++i) {
            axis.first[i] = i;
            axis.count[i] = 1;
        }
        return axis;
    }
    if (target > source) {
        axis.taps = 2;
        axis.weights.assign(static_cast<std::size_t>(target) * 2, 0);
        const std::int64_t den = 2 * static_cast<std::int64_t>(target);
        for (int i = 0; i < target; ++i) {
            // The target centre (i + 1/2) in source pixels, minus the half pixel of the source
            // centres: ((2i + 1) * source - target) / (2 * target).
            const std::int64_t num = (2 * static_cast<std::int64_t>(i) + 1) * source - target;
            std::int32_t* w = axis.weights.data() + 2 * static_cast<std::size_t>(i);
            const std::int64_t left = num <= 0 ? 0 : num / den;
            if (num <= 0 || left >= source - 1) {
                axis.first[i] = num <= 0 ? 0 : source - 1;
                axis.count[i] = 1;
                w[0] = kOne;
                continue;
            }
            const std::int32_t right = Scaled(num % den, den);
            axis.first[i] = static_cast<int>(left);
            axis.count[i] = 2;
            w[0] = kOne - right;
            w[1] = right;
        }
        return axis;
    }
    // Shrinking: target pixel i covers [i * source, (i + 1) * source) and source pixel j covers
    // [j * target, (j + 1) * target), in units of 1 / (source * target) of the picture. Weights
    // are rounded from the running sum so that they add up to exactly kOne.
    axis.taps = (source + target - 1) / target + 1;
    axis.weights.assign(static_cast<std::size_t>(target) * axis.taps, 0);
    for (int i = 0; i < target; ++i) {
        const std::int64_t start = static_cast<std::int64_t>(i) * source;
        const std::int64_t end = start + source;
        const int first = static_cast<int>(start / target);
        const int last = static_cast<int>((end - 1) / target);
        axis.first[i] = first;
        axis.count[i] = last - first + 1;
        std::int32_t* w = axis.weights.data() + static_cast<std::size_t>(i) * axis.taps;
        std::int64_t covered = 0;
        for (int j = first; j <= last; ++j) {
            const std::int64_t lo = std::max(start, static_cast<std::int64_t>(j) * target);
            const std::int64_t hi = std::min(end, static_cast<std::int64_t>(j + 1) * target);
            w[j - first] = Scaled(covered + hi - lo, source) - Scaled(covered, source);
            covered += hi - lo;
        }
    }
    return axis;
}

// Produces source row y as `Channels` bytes per pixel; may use the scratch row.
using RowFetcher = std::function<const std::uint8_t*(int y, std::uint8_t* scratch)>;

// Resamples a plane of `Channels` bytes per pixel into target rows (stride targetStride).
template <int Channels>
void SmoothPlane(int sourceWidth, const RowFetcher& fetch, const Axis& across, const Axis& down,
                 std::uint8_t* target, std::size_t targetStride) {
    const int targetWidth = static_cast<int>(across.first.size());
    const int targetHeight = static_cast<int>(down.first.size());
    const std::size_t values = static_cast<std::size_t>(targetWidth) * Channels;
    geometry::ForRowRanges(targetHeight, values + sourceWidth, [&](int begin, int end) {
        std::vector<std::uint8_t> scratch(static_cast<std::size_t>(sourceWidth) * Channels);
        // The last two source rows resampled across, by parity: consecutive target rows share
        // their boundary rows, and each row is used as soon as it is made.
        std::array<std::vector<std::uint16_t>, 2> rows;
        std::array<int, 2> rowOf = {-1, -1};
        rows[0].resize(values);
        rows[1].resize(values);
        std::vector<std::int32_t> sum(values);
        const auto resampledRow = [&](int y) -> const std::uint16_t* {
            const int slot = y & 1;
            if (rowOf[slot] == y) {
                return rows[slot].data();
            }
            const std::uint8_t* source = fetch(y, scratch.data());
            std::uint16_t* out = rows[slot].data();
            for (int x = 0; x < targetWidth; ++x) {
                const std::uint8_t* pixel = source + across.first[x] * Channels;
                const std::int32_t* w =
                    across.weights.data() + static_cast<std::size_t>(x) * across.taps;
                std::array<std::int32_t, Channels> acc{};
                for (int t = 0; t < across.count[x]; ++t, pixel += Channels) {
                    for (int c = 0; c < Channels; ++c) {
                        acc[c] += pixel[c] * w[t];
                    }
                }
                for (int c = 0; c < Channels; ++c) {
                    out[x * Channels + c] = static_cast<std::uint16_t>(
                        (acc[c] + (1 << (kWeightBits - kInterBits - 1))) >>
                        (kWeightBits - kInterBits));
                }
            }
            rowOf[slot] = y;
            return out;
        };
        for (int ty = begin; ty < end; ++ty) {
            std::fill(sum.begin(), sum.end(), 0);
            const std::int32_t* w = down.weights.data() + static_cast<std::size_t>(ty) * down.taps;
            for (int t = 0; t < down.count[ty]; ++t) {
                const std::uint16_t* row = resampledRow(down.first[ty] + t);
                const std::int32_t weight = w[t];
                for (std::size_t i = 0; i < values; ++i) {
                    sum[i] += row[i] * weight;
                }
            }
            std::uint8_t* out = target + static_cast<std::size_t>(ty) * targetStride;
            constexpr int kShift = kWeightBits + kInterBits;
            for (std::size_t i = 0; i < values; ++i) {
                out[i] = static_cast<std::uint8_t>((sum[i] + (1 << (kShift - 1))) >> kShift);
            }
        }
    });
}

// Source index for each target index, nearest pixel.
std::vector<int> NearestAxis(int source, int target) {
    std::vector<int> map(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        map[i] = static_cast<int>(static_cast<std::int64_t>(i) * source / target);
    }
    return map;
}

template <int Bpp>
void NearestBits(const CxImage& source, CxImage& target, const std::vector<int>& columns,
                 const std::vector<int>& rows) {
    const int width = target.GetWidth();
    const auto rowRange = [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* from = source.GetBits(rows[y]);
            std::uint8_t* to = target.GetBits(y);
            for (int x = 0; x < width; ++x) {
                packed::CopyPixel(from, columns[x], to, x, Bpp);
            }
        }
    };
    geometry::ForRowRanges(target.GetHeight(), static_cast<std::uint64_t>(width), rowRange);
}

void NearestPlane(const PlaneBytes& source, int sourceWidth, PlaneBytes& target,
                  const std::vector<int>& columns, const std::vector<int>& rows) {
    const std::size_t width = columns.size();
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const std::uint8_t* from = source.data() + static_cast<std::size_t>(rows[y]) * sourceWidth;
        std::uint8_t* to = target.data() + y * width;
        for (std::size_t x = 0; x < width; ++x) {
            to[x] = from[columns[x]];
        }
    }
}

}  // namespace

Status CxImage::Resample(int newWidth, int newHeight, int mode) {
    CxImage resampled;
    if (Status status = ResampleTo(newWidth, newHeight, mode, resampled); !status) {
        return status;
    }
    Swap(resampled);
    return Status();
}

Status CxImage::ResampleTo(int newWidth, int newHeight, int mode, CxImage& resampled) const {
    resampled.Destroy();
    if (!IsValid()) {
        return Fail("cannot resample an empty picture");
    }
    if (mode != 0 && mode != 1) {
        return Fail("unknown resampling mode " + std::to_string(mode));
    }
    const int bpp = mode == 0 ? 24 : bpp_;
    if (Status size = CheckImageSize(newWidth, newHeight, bpp, AlphaIsValid() || SelectionIsValid(),
                                     DecodeLimits::Default());
        !size) {
        return Fail("cannot resample to that size: " + size.message());
    }
    if (Status created = resampled.Create(newWidth, newHeight, bpp); !created) {
        return created;
    }
    if (AlphaIsValid()) {
        if (Status plane = resampled.AlphaCreate(); !plane) {
            return plane;
        }
    }
    if (SelectionIsValid()) {
        if (Status plane = resampled.SelectionCreate(); !plane) {
            return plane;
        }
    }

    if (mode == 1) {
        const std::vector<int> columns = NearestAxis(width_, newWidth);
        // Chosen counting rows from the top, then turned into stored rows (from the bottom).
        std::vector<int> rows = NearestAxis(height_, newHeight);
        std::reverse(rows.begin(), rows.end());
        for (int& row : rows) {
            row = height_ - 1 - row;
        }
        switch (bpp_) {
        case 24:
            NearestBits<24>(*this, resampled, columns, rows);
            break;
        case 8:
            NearestBits<8>(*this, resampled, columns, rows);
            break;
        case 4:
            NearestBits<4>(*this, resampled, columns, rows);
            break;
        default:
            NearestBits<1>(*this, resampled, columns, rows);
            break;
        }
        if (AlphaIsValid()) {
            NearestPlane(alpha_, width_, resampled.alpha_, columns, rows);
        }
        if (SelectionIsValid()) {
            NearestPlane(selection_, width_, resampled.selection_, columns, rows);
        }
        resampled.CopyInfo(*this);
    } else {
        const Axis across = SmoothAxis(width_, newWidth);
        const Axis down = SmoothAxis(height_, newHeight);
        RowFetcher pixels;
        if (bpp_ == 24) {
            pixels = [this](int y, std::uint8_t*) {
                return GetBits(y);
            };
        } else {
            pixels = [this](int y, std::uint8_t* scratch) {
                const std::uint8_t* row = GetBits(y);
                for (int x = 0; x < width_; ++x) {
                    const RgbQuad color = GetPaletteColor(packed::ReadIndex(row, x, bpp_));
                    scratch[3 * x] = color.blue;
                    scratch[3 * x + 1] = color.green;
                    scratch[3 * x + 2] = color.red;
                }
                return static_cast<const std::uint8_t*>(scratch);
            };
        }
        SmoothPlane<3>(width_, pixels, across, down, resampled.GetBits(), resampled.GetEffWidth());
        const auto plane = [this](const PlaneBytes& data) -> RowFetcher {
            return [&data, this](int y, std::uint8_t*) {
                return data.data() + static_cast<std::size_t>(y) * width_;
            };
        };
        if (AlphaIsValid()) {
            SmoothPlane<1>(width_, plane(alpha_), across, down, resampled.alpha_.data(),
                           static_cast<std::size_t>(newWidth));
        }
        if (SelectionIsValid()) {
            SmoothPlane<1>(width_, plane(selection_), across, down, resampled.selection_.data(),
                           static_cast<std::size_t>(newWidth));
        }
        resampled.CarryInfo(*this);
    }
    return Status();
}

}  // namespace pagemoor
