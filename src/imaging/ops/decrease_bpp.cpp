// Depth reduction: every pixel takes the palette entry nearest to its colour, by the sum of the
// squared differences of blue, green and red, the lowest index winning a tie; with error
// diffusion what each pixel loses spreads to the pixels after it.
//
// A 12-megapixel photo makes a plain search of 256 entries per pixel far too slow, so the search
// is narrowed per cell of the colour cube (see NearestColor), which gives exactly the plain
// search's answer.

#include "imaging/ops/color_ops.h"
#include "imaging/ops/parallel_rows.h"
#include "imaging/ops/standard_palettes.h"
#include "imaging/packed_pixels.h"
#include "imaging/ximage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace pagemoor {

namespace {

// The nearest palette entry to any colour, found among a few candidates of the colour's cell.
// The colour cube is cut into cells of 8 x 8 x 8 colours. For a cell, `bound` is the smallest,
// over all entries, of the largest distance from that entry to any colour of the cell; an entry
// whose smallest distance to the cell exceeds `bound` is strictly farther from every colour of
// the cell than the entry that gave `bound`, so it can neither be the nearest nor tie with it.
// The candidates are the other entries, kept in index order so that the first of equal
// distances still wins. Cells are worked out the first time a colour falls into them.
class NearestColor {
public:
    explicit NearestColor(std::span<const RgbQuad> palette)
        : count_(static_cast<int>(std::min<std::size_t>(palette.size(), 256)))
        , cells_(kCells, 0) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(count_); ++i) {
            blue_[i] = palette[i].blue;
            green_[i] = palette[i].green;
            red_[i] = palette[i].red;
            // A repeated colour always loses the tie to its first copy, so only first copies
            // are candidates; palettes padded with black would otherwise make every dark
            // colour compare against all the padding.
            repeated_[i] =
                std::find(palette.begin(), palette.begin() + static_cast<std::ptrdiff_t>(i),
                          palette[i]) != palette.begin() + static_cast<std::ptrdiff_t>(i);
        }
    }

    int Find(int blue, int green, int red) {
        const std::size_t cell = static_cast<std::size_t>(red >> kCellBits) << (2 * kCellSide) |
                                 static_cast<std::size_t>(green >> kCellBits) << kCellSide |
                                 static_cast<std::size_t>(blue >> kCellBits);
        std::uint32_t packed = cells_[cell];
        if (packed == 0) {
            packed = FillCell(cell);
        }
        const Candidate* candidate = candidates_.data() + (packed >> kCountBits);
        const Candidate* end = candidate + (packed & kCountMask);
        int best = candidate->index;
        int bestDistance = candidate->Distance(blue, green, red);
        for (++candidate; candidate < end && bestDistance != 0; ++candidate) {
            const int distance = candidate->Distance(blue, green, red);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = candidate->index;
            }
        }
        return best;
    }

private:
    static constexpr int kCellBits = 3;
    static constexpr int kCellSide = 8 - kCellBits;  // bits of a cell number per channel
    static constexpr std::size_t kCells = std::size_t{1} << (3 * kCellSide);
    // A cell is packed as (first candidate << kCountBits) | candidate count. Every cell has at
    // least one candidate, so 0 marks a cell not worked out yet; all cells together hold at
    // most 2^15 x 256 = 2^23 candidates, so the first one's position fits the upper 23 bits.
    static constexpr int kCountBits = 9;
    static constexpr std::uint32_t kCountMask = (1u << kCountBits) - 1;
    static_assert(kCells * 256 <= std::size_t{1} << (32 - kCountBits));

    // A candidate carries its colour, so that the search reads one small record per entry.
    struct Candidate {
        std::uint8_t index;
        std::uint8_t blue;
        std::uint8_t green;
        std::uint8_t red;

        int Distance(int b, int g, int r) const {
            const int db = blue - b;
            const int dg = green - g;
            const int dr = red - r;
            return db * db + dg * dg + dr * dr;
        }
    };

    // The smallest and largest squared distance along one axis from v to low..low+side-1.
    static int Nearest(int v, int low) {
        const int high = low + (1 << kCellBits) - 1;
        const int d = v < low ? low - v : (v > high ? v - high : 0);
        return d * d;
    }
    static int Farthest(int v, int low) {
        const int high = low + (1 << kCellBits) - 1;
        const int d = std::max(v - low, high - v);
        return d * d;
    }

    std::uint32_t FillCell(std::size_t cell) {
        constexpr std::size_t mask = (std::size_t{1} << kCellSide) - 1;
        const int lowBlue = static_cast<int>(cell & mask) << kCellBits;
        const int lowGreen = static_cast<int>((cell >> kCellSide) & mask) << kCellBits;
        const int lowRed = static_cast<int>((cell >> (2 * kCellSide)) & mask) << kCellBits;
        std::array<int, 256> nearest{};
        int bound = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < static_cast<std::size_t>(count_); ++i) {
            if (repeated_[i]) {
                continue;
            }
            nearest[i] = Nearest(blue_[i], lowBlue) + Nearest(green_[i], lowGreen) +
                         Nearest(red_[i], lowRed);
            bound = std::min(bound, Farthest(blue_[i], lowBlue) + Farthest(green_[i], lowGreen) +
                                        Farthest(red_[i], lowRed));
        }
        const auto first = static_cast<std::uint32_t>(candidates_.size());
        for (std::size_t i = 0; i < static_cast<std::size_t>(count_); ++i) {
            if (!repeated_[i] && nearest[i] <= bound) {
                candidates_.push_back(Candidate{
                    static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(blue_[i]),
                    static_cast<std::uint8_t>(green_[i]), static_cast<std::uint8_t>(red_[i])});
            }
        }
        const auto count = static_cast<std::uint32_t>(candidates_.size() - first);
        cells_[cell] = first << kCountBits | count;
        return cells_[cell];
    }

    int count_;
    std::array<int, 256> blue_{};
    std::array<int, 256> green_{};
    std::array<int, 256> red_{};
    std::array<bool, 256> repeated_{};
    std::vector<std::uint32_t> cells_;
    std::vector<Candidate> candidates_;
};

// The palette the reduced picture gets: exactly 2^bits entries, from the given colours (missing
// ones black) or the standard table of that depth.
std::vector<RgbQuad> TargetPalette(int bits, std::span<const RgbQuad> given) {
    const std::size_t size = std::size_t{1} << bits;
    std::vector<RgbQuad> palette(size);
    if (given.empty()) {
        switch (bits) {
        case 1:
            std::copy(palettes::kStandard2.begin(), palettes::kStandard2.end(), palette.begin());
            break;
        case 4:
            std::copy(palettes::kStandard16.begin(), palettes::kStandard16.end(), palette.begin());
            break;
        default:
            std::copy(palettes::kStandard256.begin(), palettes::kStandard256.end(),
                      palette.begin());
            break;
        }
    } else {
        std::copy_n(given.begin(), std::min(size, given.size()), palette.begin());
    }
    for (RgbQuad& entry : palette) {
        entry.reserved = 0;
    }
    return palette;
}

// Row y of any picture as blue, green, red bytes.
void ReadRow(const CxImage& image, int y, std::uint8_t* out) {
    const std::uint8_t* row = image.GetBits(y);
    const int width = image.GetWidth();
    if (image.GetBpp() == 24) {
        std::copy_n(row, 3 * static_cast<std::size_t>(width), out);
        return;
    }
    for (int x = 0; x < width; ++x, out += 3) {
        const RgbQuad color = image.GetPaletteColor(packed::ReadIndex(row, x, image.GetBpp()));
        out[0] = color.blue;
        out[1] = color.green;
        out[2] = color.red;
    }
}

void WriteIndex(std::uint8_t* row, int x, int bits, int index) {
    if (bits == 8) {
        row[x] = static_cast<std::uint8_t>(index);
    } else {
        packed::WriteIndex(row, x, bits, index);
    }
}

// Each pixel on its own; rows are split between threads, each with its own search cells.
void MapIndependently(const CxImage& source, CxImage& target, std::span<const RgbQuad> palette) {
    const int width = source.GetWidth();
    const int bits = target.GetBpp();
    if (source.GetBpp() <= 8) {
        // Every pixel of a palette picture has one of its palette's colours: look each up once.
        NearestColor nearest(palette);
        std::array<std::uint8_t, 256> map{};
        for (int i = 0; i < std::min(source.GetNumColors(), 256); ++i) {
            const RgbQuad color = source.GetPaletteColor(i);
            map[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(nearest.Find(color.blue, color.green, color.red));
        }
        geometry::ForRowRanges(
            source.GetHeight(), static_cast<std::uint64_t>(width), [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    const std::uint8_t* in = source.GetBits(y);
                    std::uint8_t* out = target.GetBits(y);
                    for (int x = 0; x < width; ++x) {
                        // GetPaletteColor takes indexes beyond the palette as its last entry.
                        const int index = std::min(packed::ReadIndex(in, x, source.GetBpp()),
                                                   std::max(source.GetNumColors() - 1, 0));
                        WriteIndex(out, x, bits, map[static_cast<std::size_t>(index)]);
                    }
                }
            });
        return;
    }
    geometry::ForRowRanges(source.GetHeight(), static_cast<std::uint64_t>(width),
                           [&](int begin, int end) {
                               NearestColor nearest(palette);
                               for (int y = begin; y < end; ++y) {
                                   const std::uint8_t* in = source.GetBits(y);
                                   std::uint8_t* out = target.GetBits(y);
                                   for (int x = 0; x < width; ++x, in += 3) {
                                       WriteIndex(out, x, bits, nearest.Find(in[0], in[1], in[2]));
                                   }
                               }
                           });
}

// The shares of a difference d (-255..255) that go to the pixels still to come, coefficient * d
// / 16 truncated toward zero as C's division does, and the clamp of a channel plus a share; both
// looked up, since every pixel spreads twelve of them.
class Shares {
public:
    Shares() {
        for (int d = -255; d <= 255; ++d) {
            for (std::size_t k = 0; k < kCoefficients.size(); ++k) {
                share_[k][static_cast<std::size_t>(d + 255)] =
                    static_cast<std::int16_t>(kCoefficients[k] * d / 16);
            }
        }
        for (int v = -kMaxShare; v <= 255 + kMaxShare; ++v) {
            clamp_[static_cast<std::size_t>(v + kMaxShare)] = color_ops::ClampByte(v);
        }
    }

    // Adds share k (0: 7/16, 1: 2/16, 2: 4/16, 3: 1/16) of each channel's difference.
    void Add(std::uint8_t* pixel, std::size_t k, const std::array<int, 3>& difference) const {
        for (std::size_t c = 0; c < 3; ++c) {
            pixel[c] = clamp_[static_cast<std::size_t>(
                pixel[c] + share_[k][static_cast<std::size_t>(difference[c] + 255)] + kMaxShare)];
        }
    }

private:
    static constexpr std::array<int, 4> kCoefficients = {7, 2, 4, 1};
    static constexpr int kMaxShare = 7 * 255 / 16;
    std::array<std::array<std::int16_t, 511>, 4> share_{};
    std::array<std::uint8_t, 256 + 2 * kMaxShare> clamp_{};
};

// Rows from the bottom up, pixels left to right. What a pixel loses to its palette entry goes
// 7/16 to the next pixel of its row and 2/16, 4/16 and 1/16 to the pixels below-left, below and
// below-right of it in the next row up; shares that would leave the picture are dropped. Only
// two working rows are held: the one being mapped and the next. Each pixel receives its shares
// in the order the pixels that give them are visited, which matters since every sum is clamped.
void MapWithDiffusion(const CxImage& source, CxImage& target, std::span<const RgbQuad> palette) {
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const int bits = target.GetBpp();
    NearestColor nearest(palette);
    const Shares shares;
    std::vector<std::uint8_t> current(3 * static_cast<std::size_t>(width));
    std::vector<std::uint8_t> next(current.size());
    ReadRow(source, 0, current.data());
    for (int y = 0; y < height; ++y) {
        const bool hasNext = y + 1 < height;
        if (hasNext) {
            ReadRow(source, y + 1, next.data());
        }
        std::uint8_t* out = target.GetBits(y);
        std::uint8_t* pixel = current.data();
        std::uint8_t* above = next.data();
        for (int x = 0; x < width; ++x, pixel += 3, above += 3) {
            const int index = nearest.Find(pixel[0], pixel[1], pixel[2]);
            WriteIndex(out, x, bits, index);
            const RgbQuad stored = palette[static_cast<std::size_t>(index)];
            const std::array<int, 3> difference = {pixel[0] - stored.blue, pixel[1] - stored.green,
                                                   pixel[2] - stored.red};
            const bool hasRight = x + 1 < width;
            if (hasRight) {
                shares.Add(pixel + 3, 0, difference);
            }
            if (hasNext) {
                if (x > 0) {
                    shares.Add(above - 3, 1, difference);
                }
                shares.Add(above, 2, difference);
                if (hasRight) {
                    shares.Add(above + 3, 3, difference);
                }
            }
        }
        current.swap(next);
    }
}

}  // namespace

Status CxImage::DecreaseBpp(int bitsPerPixel, bool errorDiffusion,
                            std::span<const RgbQuad> palette) {
    if (!IsValid()) {
        return Fail("cannot change the depth of an empty picture");
    }
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) {
        return Fail("a picture cannot be reduced to " + std::to_string(bitsPerPixel) +
                    " bits per pixel");
    }
    const std::vector<RgbQuad> colors = TargetPalette(bitsPerPixel, palette);
    CxImage reduced;
    if (Status status = reduced.Create(width_, height_, bitsPerPixel); !status) {
        return status;
    }
    if (errorDiffusion) {
        MapWithDiffusion(*this, reduced, colors);
    } else {
        MapIndependently(*this, reduced, colors);
    }
    reduced.CarryPlanesAndInfo(*this);
    reduced.SetPalette(colors);
    // The transparent colour survives as the entry nearest to it. Pixels of that colour take
    // that entry too when they are not diffused; with diffusion, or when other colours share the
    // entry, which pixels end up transparent follows the entry, as in any palette picture.
    if (transIndex_ >= 0) {
        const RgbQuad color =
            bpp_ == 24 ? transColor_ : GetPaletteColor(static_cast<int>(transIndex_));
        reduced.transIndex_ = NearestColor(colors).Find(color.blue, color.green, color.red);
    }
    Swap(reduced);
    return Status();
}

}  // namespace pagemoor
