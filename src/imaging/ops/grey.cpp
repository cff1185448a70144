// Grey values: the grey scale every other grey operation starts from, the threshold to black and
// white, and the mean brightness that presets the threshold level.

#include "imaging/ops/color_ops.h"
#include "imaging/packed_pixels.h"
#include "imaging/ximage.h"

#include <numeric>

namespace pagemoor {

using color_ops::Luminance;

namespace {

// The grey value of every pixel of row y into `grey` (width bytes).
void GreyRow(const CxImage& image, int y, const color_ops::Table& paletteGrey, std::uint8_t* grey) {
    const std::uint8_t* row = image.GetBits(y);
    const int width = image.GetWidth();
    if (image.GetBpp() == 24) {
        for (int x = 0; x < width; ++x) {
            // The pixel bytes are stored blue, green, red, while Luminance takes red first, hence
            // the falling offsets.
            grey[x] = Luminance(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        }
    } else if (image.GetBpp() == 8) {
        for (int x = 0; x < width; ++x) {
            grey[x] = paletteGrey[row[x]];
        }
    } else {
        for (int x = 0; x < width; ++x) {
            grey[x] = paletteGrey[packed::ReadIndex(row, x, image.GetBpp())];
        }
    }
}

color_ops::Table PaletteGrey(const CxImage& image) {
    // Starts all zero, so an index past the end of the palette reads as grey 0 in GreyRow.
    color_ops::Table grey{};
    const auto palette = image.GetPalette();
    for (std::size_t i = 0; i < palette.size() && i < grey.size(); ++i) {
        grey[i] = Luminance(palette[i]);
    }
    return grey;
}

}  // namespace

Status CxImage::GrayScale() {
    if (!IsValid()) {
        return Fail("cannot turn an empty picture grey");
    }
    // The result is built in a separate picture and swapped in last, so a failed Create leaves
    // this one as it was.
    CxImage grey;
    if (Status status = grey.Create(width_, height_, 8); !status) {
        return status;
    }
    const color_ops::Table paletteGrey = PaletteGrey(*this);
    // Ranges may run on several threads: they share paletteGrey for reading only, and each writes
    // its own rows of the new picture.
    geometry::ForRowRanges(height_, static_cast<std::uint64_t>(width_), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            GreyRow(*this, y, paletteGrey, grey.GetBits(y));
        }
    });
    grey.CarryPlanesAndInfo(*this);
    // With entry i set to the grey (i, i, i), a pixel's index is also its brightness: index 77
    // shows as 77, 77, 77.
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<std::uint8_t>(i);
        grey.palette_[static_cast<std::size_t>(i)] = RgbQuad{level, level, level, 0};
    }
    // The transparent pixels keep their transparency under their grey value.
    if (transIndex_ >= 0) {
        // In true colour the transparent colour is held in transColor_; at lower depths
        // transIndex_ names a palette entry, whose colour must be looked up before the swap
        // replaces the palette.
        grey.transIndex_ = bpp_ == 24 ? Luminance(transColor_)
                                      : Luminance(GetPaletteColor(static_cast<int>(transIndex_)));
    }
    Swap(grey);
    return Status();
}

Status CxImage::Threshold(std::uint8_t level) {
    if (!IsValid()) {
        return Fail("cannot threshold an empty picture");
    }
    // A 1-bit picture is left as it is, whatever the level.
    if (bpp_ == 1) {
        return Status();
    }
    CxImage black;
    if (Status status = black.Create(width_, height_, 1); !status) {
        return status;
    }
    const color_ops::Table paletteGrey = PaletteGrey(*this);
    geometry::ForRowRanges(height_, static_cast<std::uint64_t>(width_), [&](int begin, int end) {
        // Allocated inside the range function so that ranges running at the same time do not share
        // a row buffer.
        std::vector<std::uint8_t> grey(static_cast<std::size_t>(width_));
        for (int y = begin; y < end; ++y) {
            GreyRow(*this, y, paletteGrey, grey.data());
            std::uint8_t* row = black.GetBits(y);
            for (int x = 0; x < width_; ++x) {
                // The comparison is strict: with level 128, grey 128 gives index 0 and 129 gives
                // index 1, and level 255 gives 0 everywhere.
                packed::WriteIndex(row, x, 1, grey[static_cast<std::size_t>(x)] > level ? 1 : 0);
            }
        }
    });
    black.CarryPlanesAndInfo(*this);
    // Black and white have no room for the old transparent colour.
    black.transIndex_ = -1;
    Swap(black);
    return Status();
}

float CxImage::Mean() const {
    if (!IsValid()) {
        return 0;
    }
    const color_ops::Table paletteGrey = PaletteGrey(*this);
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width_));
    std::uint64_t sum = 0;
    for (int y = 0; y < height_; ++y) {
        GreyRow(*this, y, paletteGrey, grey.data());
        // accumulate adds in the type of its start value, so passing the 64-bit sum keeps the
        // total from wrapping; 32 bits would overflow after about 16.8 million white pixels.
        sum = std::accumulate(grey.begin(), grey.end(), sum);
    }
    // Divided as doubles and narrowed last, so fractions survive: greys 0 and 255 average 127.5.
    return static_cast<float>(static_cast<double>(sum) /
                              (static_cast<double>(width_) * static_cast<double>(height_)));
}

}  // namespace pagemoor
