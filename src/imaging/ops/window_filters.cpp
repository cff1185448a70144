// The window filters: convolution, erode, dilate and median over K x K neighbourhoods.
//
// Every output pixel is computed from the unchanged input, so rows can be shared between the
// cores. The input is first copied into one plane per channel with a border of K / 2 pixels
// before and K - K / 2 - 1 after, holding the colour the picture gives for pixels outside it;
// after that the inner loops read plain arrays without a bounds check and the compiler turns
// them into vector instructions.

#include "imaging/ops/color_ops.h"
#include "imaging/packed_pixels.h"
#include "imaging/ximage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pagemoor {

namespace {

using color_ops::ClampByte;

// Large windows cost K * K reads per pixel; beyond this the filters refuse rather than hang.
constexpr int kMaxWindow = 64;

// Blue, green and red planes of the picture with the border around it.
class PaddedPlanes {
public:
    PaddedPlanes(const CxImage& image, int size)
        : before_(size / 2)
        , width_(image.GetWidth() + size - 1)
        , height_(image.GetHeight() + size - 1) {
        const std::size_t area =
            static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
        const RgbQuad outside = image.GetPixelColor(-1, -1, false);
        const std::uint8_t fill[3] = {outside.blue, outside.green, outside.red};
        const int pictureWidth = image.GetWidth();
        const int pictureHeight = image.GetHeight();
        const int after = size - 1 - before_;
        // Plane memory arrives without a clearing pass; only the border is filled here, the
        // rest is the picture's.
        for (int c = 0; c < 3; ++c) {
            planes_[c] = PlaneBytes(area);
            for (int y = -before_; y < pictureHeight + after; ++y) {
                std::uint8_t* row = Row(c, y);
                if (y < 0 || y >= pictureHeight) {
                    std::fill_n(row, width_, fill[c]);
                } else {
                    std::fill_n(row, before_, fill[c]);
                    std::fill_n(row + before_ + pictureWidth, after, fill[c]);
                }
            }
        }
        const int bpp = image.GetBpp();
        const auto palette = image.GetPalette();
        geometry::ForRowRanges(
            pictureHeight, static_cast<std::uint64_t>(pictureWidth), [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    const std::uint8_t* source = image.GetBits(y);
                    std::uint8_t* blue = Row(0, y) + before_;
                    std::uint8_t* green = Row(1, y) + before_;
                    std::uint8_t* red = Row(2, y) + before_;
                    if (bpp == 24) {
                        for (int x = 0; x < pictureWidth; ++x) {
                            blue[x] = source[3 * x];
                            green[x] = source[3 * x + 1];
                            red[x] = source[3 * x + 2];
                        }
                        continue;
                    }
                    for (int x = 0; x < pictureWidth; ++x) {
                        const auto index =
                            static_cast<std::size_t>(packed::ReadIndex(source, x, bpp));
                        const RgbQuad color = index < palette.size() ? palette[index] : RgbQuad{};
                        blue[x] = color.blue;
                        green[x] = color.green;
                        red[x] = color.red;
                    }
                }
            });
    }

    // The padded row of window row ky (offset ky - K / 2) for output row y; its element x + kx
    // is the pixel at window column kx (offset kx - K / 2) of output column x.
    const std::uint8_t* WindowRow(int channel, int y, int ky) const {
        return planes_[static_cast<std::size_t>(channel)].data() +
               static_cast<std::size_t>(y + ky) * static_cast<std::size_t>(width_);
    }

    // The luminance of every padded pixel, in the same layout.
    PlaneBytes Luminances() const {
        PlaneBytes luminance(planes_[0].size());
        geometry::ForRowRanges(
            height_, static_cast<std::uint64_t>(width_), [&](int begin, int end) {
                const std::size_t first =
                    static_cast<std::size_t>(begin) * static_cast<std::size_t>(width_);
                const std::size_t last =
                    static_cast<std::size_t>(end) * static_cast<std::size_t>(width_);
                for (std::size_t i = first; i < last; ++i) {
                    luminance[i] =
                        color_ops::Luminance(planes_[2][i], planes_[1][i], planes_[0][i]);
                }
            });
        return luminance;
    }
    int Width() const { return width_; }

private:
    std::uint8_t* Row(int channel, int y) {
        return planes_[static_cast<std::size_t>(channel)].data() +
               static_cast<std::size_t>(y + before_) * static_cast<std::size_t>(width_);
    }

    int before_;
    int width_;
    int height_;
    std::array<PlaneBytes, 3> planes_;
};

// Makes the true-colour result, fills its rows with fill(y, row) on the cores and swaps it in.
template <typename FillRow>
Status BuildResult(CxImage& image, std::uint64_t costPerRow, const FillRow& fill) {
    CxImage result;
    if (Status status = result.Create(image.GetWidth(), image.GetHeight(), 24); !status) {
        return status;
    }
    result.CarryPlanesAndInfo(image);
    geometry::ForRowRanges(image.GetHeight(), costPerRow, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            fill(y, result.GetBits(y));
        }
    });
    image.Swap(result);
    return Status();
}

Status CheckSize(const CxImage& image, int size, const char* what) {
    if (!image.IsValid()) {
        return CxImage::Fail(std::string("cannot ") + what + " an empty picture");
    }
    if (size < 1 || size > kMaxWindow) {
        return CxImage::Fail(std::string("a window of ") + std::to_string(size) +
                             " pixels is not between 1 and " + std::to_string(kMaxWindow));
    }
    return Status();
}

// Erode and dilate: each channel the extreme of its window.
template <typename Pick>
Status Extreme(CxImage& image, int size, const char* what, Pick pick) {
    if (Status checked = CheckSize(image, size, what); !checked) {
        return checked;
    }
    const PaddedPlanes planes(image, size);
    const int width = image.GetWidth();
    return BuildResult(image, static_cast<std::uint64_t>(width) * size * size,
                       [&](int y, std::uint8_t* out) {
                           std::vector<std::uint8_t> best(static_cast<std::size_t>(width));
                           for (int c = 0; c < 3; ++c) {
                               std::copy_n(planes.WindowRow(c, y, 0), width, best.begin());
                               for (int ky = 0; ky < size; ++ky) {
                                   const std::uint8_t* row = planes.WindowRow(c, y, ky);
                                   for (int kx = 0; kx < size; ++kx) {
                                       for (int x = 0; x < width; ++x) {
                                           best[x] = pick(best[x], row[x + kx]);
                                       }
                                   }
                               }
                               for (int x = 0; x < width; ++x) {
                                   out[3 * x + c] = best[x];
                               }
                           }
                       });
}

// Median windows of 3 x 3, the common case, go through a selection network that orders nine
// keys with 19 compare-exchanges (Paeth's median of nine) and leaves the middle one at index 4.
// Each key is luminance * 16 + the window position, so keys never tie and the network yields
// what a stable sort of the window would; it runs on whole rows of keys at a time, which the
// compiler turns into vector min and max instructions.
void MedianOfNineRow(std::array<std::vector<std::int16_t>, 9>& keys, int width) {
    const auto sort = [&keys, width](int a, int b) {
        std::int16_t* first = keys[static_cast<std::size_t>(a)].data();
        std::int16_t* second = keys[static_cast<std::size_t>(b)].data();
        for (int x = 0; x < width; ++x) {
            const std::int16_t low = std::min(first[x], second[x]);
            const std::int16_t high = std::max(first[x], second[x]);
            first[x] = low;
            second[x] = high;
        }
    };
    sort(1, 2), sort(4, 5), sort(7, 8), sort(0, 1), sort(3, 4), sort(6, 7);
    sort(1, 2), sort(4, 5), sort(7, 8), sort(0, 3), sort(5, 8), sort(4, 7);
    sort(3, 6), sort(1, 4), sort(2, 5), sort(4, 7), sort(4, 2), sort(6, 4);
    sort(4, 2);
}

// One output row of a convolution: the weighted sums of each channel over the window, then the
// divisor, offset and clamp through the table of every possible sum when there is one.
struct Convolver {
    const PaddedPlanes& planes;
    std::span<const int> kernel;
    int size;
    int width;
    std::int64_t lowest;
    const std::vector<std::uint8_t>& table;
    std::uint8_t (*result)(std::int64_t sum, int divisor, int offset);
    int divisor;
    int offset;

    template <typename Sum>
    void Row(int y, std::uint8_t* out) const {
        std::vector<Sum> sums(static_cast<std::size_t>(width));
        for (int c = 0; c < 3; ++c) {
            std::fill(sums.begin(), sums.end(), Sum{0});
            for (int ky = 0; ky < size; ++ky) {
                const std::uint8_t* row = planes.WindowRow(c, y, ky);
                for (int kx = 0; kx < size; ++kx) {
                    const auto weight =
                        static_cast<Sum>(kernel[static_cast<std::size_t>(ky * size + kx)]);
                    if (weight == 0) {
                        continue;
                    }
                    const std::uint8_t* source = row + kx;
                    for (int x = 0; x < width; ++x) {
                        sums[x] = static_cast<Sum>(sums[x] + weight * source[x]);
                    }
                }
            }
            if (!table.empty()) {
                for (int x = 0; x < width; ++x) {
                    out[3 * x + c] = table[static_cast<std::size_t>(sums[x] - lowest)];
                }
            } else {
                for (int x = 0; x < width; ++x) {
                    out[3 * x + c] = result(sums[x], divisor, offset);
                }
            }
        }
    }
};

std::uint8_t ConvolutionResult(std::int64_t sum, int divisor, int offset) {
    const std::int64_t value = offset + (divisor != 0 ? sum / divisor : sum);
    return ClampByte(static_cast<int>(std::clamp<std::int64_t>(value, -1, 256)));
}

}  // namespace

Status CxImage::Median(int size) {
    if (Status checked = CheckSize(*this, size, "filter"); !checked) {
        return checked;
    }
    const PaddedPlanes planes(*this, size);
    const PlaneBytes luminance = planes.Luminances();
    const int width = width_;
    const int window = size * size;
    const auto luminanceRow = [&](int y, int ky) {
        return luminance.data() +
               static_cast<std::size_t>(y + ky) * static_cast<std::size_t>(planes.Width());
    };
    const auto copyColor = [&](int y, int x, int position, std::uint8_t* out) {
        const int ky = position / size;
        const int kx = position % size;
        for (int c = 0; c < 3; ++c) {
            out[3 * x + c] = planes.WindowRow(c, y, ky)[x + kx];
        }
    };
    return BuildResult(
        *this, static_cast<std::uint64_t>(width) * window, [&](int y, std::uint8_t* out) {
            if (size == 3) {
                // Rows are done in slices that keep the nine key rows in the fastest cache.
                constexpr int kSlice = 512;
                std::array<std::vector<std::int16_t>, 9> keys;
                for (auto& row : keys) {
                    row.resize(kSlice);
                }
                for (int start = 0; start < width; start += kSlice) {
                    const int count = std::min(kSlice, width - start);
                    for (int position = 0; position < 9; ++position) {
                        const std::uint8_t* source =
                            luminanceRow(y, position / 3) + start + position % 3;
                        std::int16_t* key = keys[static_cast<std::size_t>(position)].data();
                        for (int x = 0; x < count; ++x) {
                            key[x] = static_cast<std::int16_t>(source[x] * 16 + position);
                        }
                    }
                    MedianOfNineRow(keys, count);
                    for (int x = 0; x < count; ++x) {
                        copyColor(y, start + x, keys[4][static_cast<std::size_t>(x)] & 15, out);
                    }
                }
                return;
            }
            // Other sizes: the window's keys, luminance first and position second, and the one
            // that a full sort would put in the middle.
            std::vector<std::uint32_t> keys(static_cast<std::size_t>(window));
            for (int x = 0; x < width; ++x) {
                for (int position = 0; position < window; ++position) {
                    const std::uint32_t level =
                        luminanceRow(y, position / size)[x + position % size];
                    keys[static_cast<std::size_t>(position)] =
                        level << 16 | static_cast<std::uint32_t>(position);
                }
                const auto middle = keys.begin() + window / 2;
                std::nth_element(keys.begin(), middle, keys.end());
                copyColor(y, x, static_cast<int>(*middle & 0xFFFF), out);
            }
        });
}

Status CxImage::Filter(std::span<const int> kernel, int size, int divisor, int offset) {
    if (Status checked = CheckSize(*this, size, "filter"); !checked) {
        return checked;
    }
    if (kernel.size() < static_cast<std::size_t>(size) * static_cast<std::size_t>(size)) {
        return Fail("a kernel of size " + std::to_string(size) + " needs " +
                    std::to_string(size * size) + " weights");
    }
    // The sums run in 32 bits; the range of every sum the kernel can give decides that they
    // fit, and a small range is worth a table from sum to result.
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    for (int i = 0; i < size * size; ++i) {
        const std::int64_t weight = kernel[static_cast<std::size_t>(i)];
        (weight < 0 ? lowest : highest) += weight * 255;
    }
    if (lowest < std::numeric_limits<std::int32_t>::min() ||
        highest > std::numeric_limits<std::int32_t>::max()) {
        return Fail("the kernel's weights are too large");
    }
    std::vector<std::uint8_t> table;
    if (highest - lowest < (1 << 20)) {
        table.resize(static_cast<std::size_t>(highest - lowest + 1));
        for (std::size_t i = 0; i < table.size(); ++i) {
            table[i] = ConvolutionResult(lowest + static_cast<std::int64_t>(i), divisor, offset);
        }
    }
    const PaddedPlanes planes(*this, size);
    const Convolver convolver{planes,  kernel, size, width_, lowest, table, &ConvolutionResult,
                              divisor, offset};
    // Sums that fit 16 bits go twice as many to a vector instruction.
    const bool narrow = lowest >= std::numeric_limits<std::int16_t>::min() &&
                        highest <= std::numeric_limits<std::int16_t>::max();
    return BuildResult(*this, static_cast<std::uint64_t>(width_) * size * size,
                       [&](int y, std::uint8_t* out) {
                           if (narrow) {
                               convolver.Row<std::int16_t>(y, out);
                           } else {
                               convolver.Row<std::int32_t>(y, out);
                           }
                       });
}

Status CxImage::Erode(int size) {
    return Extreme(*this, size, "erode",
                   [](std::uint8_t a, std::uint8_t b) { return std::min(a, b); });
}

Status CxImage::Dilate(int size) {
    return Extreme(*this, size, "dilate",
                   [](std::uint8_t a, std::uint8_t b) { return std::max(a, b); });
}

}  // namespace pagemoor
