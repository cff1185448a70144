// Colour adjustments that map each channel on its own: negative, brightness and contrast, gamma,
// colour shift, and the noise that draws a random amount per channel.

#include "imaging/noise_source.h"
#include "imaging/ops/color_ops.h"
#include "imaging/ximage.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace pagemoor {

using color_ops::ClampByte;
using color_ops::Table;

namespace color_ops {

void ApplyTables(CxImage& image, const Table& red, const Table& green, const Table& blue) {
    if (image.GetBpp() <= 8) {
        ForEachColor(image, [&](RgbQuad& color) {
            color.red = red[color.red];
            color.green = green[color.green];
            color.blue = blue[color.blue];
        });
        return;
    }
    // The stored bytes of a row run blue, green, red; one table for all three (gamma,
    // brightness, negative) maps them in one plain pass.
    const bool same = red == green && green == blue;
    const std::size_t bytes = 3 * static_cast<std::size_t>(image.GetWidth());
    // With one table, pairs of bytes go through a table of every pair: half the lookups, and
    // its 128 KB stay in the cache.
    std::vector<std::uint16_t> pairs;
    if (same) {
        pairs.resize(65536);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            pairs[i] = static_cast<std::uint16_t>(red[i & 0xFF] | red[i >> 8] << 8);
        }
    }
    geometry::ForRowRanges(image.GetHeight(), static_cast<std::uint64_t>(image.GetWidth()),
                           [&](int begin, int end) {
                               for (int y = begin; y < end; ++y) {
                                   std::uint8_t* row = image.GetBits(y);
                                   if (same) {
                                       std::size_t i = 0;
                                       for (; i + 1 < bytes; i += 2) {
                                           std::uint16_t pair;
                                           std::memcpy(&pair, row + i, 2);
                                           pair = pairs[pair];
                                           std::memcpy(row + i, &pair, 2);
                                       }
                                       if (i < bytes) {
                                           row[i] = red[row[i]];
                                       }
                                       continue;
                                   }
                                   for (std::size_t i = 0; i < bytes; i += 3) {
                                       row[i] = blue[row[i]];
                                       row[i + 1] = green[row[i + 1]];
                                       row[i + 2] = red[row[i + 2]];
                                   }
                               }
                           });
}

}  // namespace color_ops

namespace {

template <typename Formula>
Table MakeTable(const Formula& formula) {
    Table table{};
    for (int v = 0; v < 256; ++v) {
        table[static_cast<std::size_t>(v)] = formula(v);
    }
    return table;
}

}  // namespace

Status CxImage::Negative() {
    if (!IsValid()) {
        return Fail("cannot invert an empty picture");
    }
    const Table invert = MakeTable([](int v) { return static_cast<std::uint8_t>(255 - v); });
    color_ops::ApplyTables(*this, invert, invert, invert);
    return Status();
}

Status CxImage::Light(int brightness, int contrast) {
    if (!IsValid()) {
        return Fail("cannot lighten an empty picture");
    }
    const float k = static_cast<float>(static_cast<long long>(contrast) + 100) * 0.01f;
    const Table table = MakeTable([&](int v) {
        const float value =
            k * static_cast<float>(v - 128) + static_cast<float>(brightness) + 128.0f;
        // Far beyond a channel's range every value saturates alike.
        return ClampByte(static_cast<int>(std::clamp(value, -1024.0f, 1024.0f)));
    });
    color_ops::ApplyTables(*this, table, table, table);
    return Status();
}

Status CxImage::Gamma(float gamma) {
    if (!IsValid()) {
        return Fail("cannot correct the gamma of an empty picture");
    }
    if (!(gamma > 0) || !std::isfinite(gamma)) {
        return Fail("a gamma correction must be above 0");
    }
    const double power = 1.0 / static_cast<double>(gamma);
    const double scale = std::pow(255.0, power) / 255.0;
    const Table table = MakeTable([&](int v) {
        double corrected = std::pow(static_cast<double>(v), power) / scale;
        if (!std::isfinite(corrected)) {
            // 255^p overflows for gammas near 0; the same value computed the other way round.
            corrected = 255.0 * std::pow(static_cast<double>(v) / 255.0, power);
        }
        return ClampByte(static_cast<int>(std::clamp(corrected, 0.0, 255.0)));
    });
    color_ops::ApplyTables(*this, table, table, table);
    return Status();
}

Status CxImage::ShiftRGB(int red, int green, int blue) {
    if (!IsValid()) {
        return Fail("cannot shift the colours of an empty picture");
    }
    // Amounts beyond a full channel saturate the same way; keeping them small keeps v + amount
    // from overflowing.
    const auto shift = [](int amount) {
        amount = std::clamp(amount, -256, 256);
        return MakeTable([amount](int v) { return ClampByte(v + amount); });
    };
    color_ops::ApplyTables(*this, shift(red), shift(green), shift(blue));
    return Status();
}

Status CxImage::Noise(int level, NoiseSource& source) {
    if (!IsValid()) {
        return Fail("cannot add noise to an empty picture");
    }
    // Every pixel gets its own amounts, which a palette cannot hold.
    if (bpp_ < 24) {
        if (Status raised = IncreaseBpp(24); !raised) {
            return raised;
        }
    }
    const double amount = static_cast<double>(level);
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* pixel = GetBits(y);
        for (int x = 0; x < width_; ++x, pixel += 3) {
            for (const int channel : {2, 1, 0}) {
                const double draw =
                    (static_cast<double>(source.Next()) * 0.00003051851 - 0.5) * amount;
                // Levels far beyond a channel's range saturate all the same.
                const int change = static_cast<int>(std::clamp(draw, -1024.0, 1024.0));
                pixel[channel] = ClampByte(change + pixel[channel]);
            }
        }
    }
    return Status();
}

}  // namespace pagemoor
