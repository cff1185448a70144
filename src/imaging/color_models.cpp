#include "imaging/color_models.h"

#include <algorithm>

namespace pagemoor {

namespace {

// Limits a floating value to 0..255 before truncating it, so that no value outside an int (nor
// a NaN, which becomes 0) ever reaches the conversion. Truncation is monotonic and 0 and 255 are
// whole, so limiting first gives what truncating first and limiting after would.
template <typename Real>
std::uint8_t TruncByte(Real value) {
    if (!(value > Real{0})) {
        return 0;
    }
    if (value >= Real{255}) {
        return 255;
    }
    return static_cast<std::uint8_t>(static_cast<int>(value));
}

// The HSL lightness of a colour whose largest and smallest channels add up to maxPlusMin.
int Lightness(int maxPlusMin) {
    return (maxPlusMin * 255 + 255) / 510;
}

// One channel of HSL to RGB, for the hue angle a in degrees. Hues come in at most one turn
// outside 0..360 (H x 360 / 255 plus or minus 120), so a single correction brings them in.
float HueChannel(float m1, float m2, float a) {
    if (a > 360.0f) {
        a -= 360.0f;
    } else if (a < 0.0f) {
        a += 360.0f;
    }
    if (a < 60.0f) {
        return m1 + (m2 - m1) * a * 0.016666668f;
    }
    if (a < 180.0f) {
        return m2;
    }
    if (a < 240.0f) {
        return m1 + (m2 - m1) * (240.0f - a) * 0.016666668f;
    }
    return m1;
}

RgbQuad WithReserved(RgbQuad triple, std::uint8_t reserved) {
    triple.reserved = reserved;
    return triple;
}

}  // namespace

bool IsColorSpace(int space) {
    return space >= kColorSpaceRgb && space <= kColorSpaceXyz;
}

RgbQuad RgbToHsl(RgbQuad color) {
    const int red = color.red;
    const int green = color.green;
    const int blue = color.blue;
    const int max = std::max({red, green, blue});
    const int min = std::min({red, green, blue});
    const int lightness = Lightness(max + min);
    if (max == min) {
        // A grey has no hue; it gets the hue of blue.
        return WithReserved(Components(170, 0, static_cast<std::uint8_t>(lightness)),
                            color.reserved);
    }
    // Neither divisor can be 0: max > min, so max + min >= 1, and a lightness above 127 needs
    // max + min >= 255 while max + min <= 509.
    const int total = lightness <= 127 ? max + min : 510 - max - min;
    const int saturation = ((max - min) * 255 + total / 2) / total;
    const int spread = max - min;
    const auto distance = [&](int channel) {
        return ((max - channel) * 42 + spread / 2) / spread;
    };
    const int rd = distance(red);
    const int gd = distance(green);
    const int bd = distance(blue);
    int hue = 0;
    if (red == max) {
        hue = bd - gd;
    } else if (green == max) {
        hue = 85 + rd - bd;
    } else {
        hue = 170 + gd - rd;
    }
    // Hues just below red (-42..-1) wrap to the top of the byte.
    return WithReserved(Components(static_cast<std::uint8_t>(hue),
                                   static_cast<std::uint8_t>(std::min(saturation, 255)),
                                   static_cast<std::uint8_t>(lightness)),
                        color.reserved);
}

std::uint8_t HslLightness(RgbQuad color) {
    const int max = std::max({color.red, color.green, color.blue});
    const int min = std::min({color.red, color.green, color.blue});
    return static_cast<std::uint8_t>(Lightness(max + min));
}

RgbQuad HslToRgb(RgbQuad hsl) {
    const float s = static_cast<float>(hsl.green) * 0.003921569f;
    const float l = static_cast<float>(hsl.blue) * 0.003921569f;
    if (s == 0.0f) {
        const std::uint8_t grey = TruncByte(l * 255.0f);
        return RgbQuad{grey, grey, grey, hsl.reserved};
    }
    const float m2 = l > 0.5f ? l + s - l * s : l * (1.0f + s);
    const float m1 = 2.0f * l - m2;
    const float h = static_cast<float>(hsl.red) * 1.4117647f;
    RgbQuad color;
    color.red = TruncByte(HueChannel(m1, m2, h + 120.0f) * 255.0f);
    color.green = TruncByte(HueChannel(m1, m2, h) * 255.0f);
    color.blue = TruncByte(HueChannel(m1, m2, h - 120.0f) * 255.0f);
    color.reserved = hsl.reserved;
    return color;
}

RgbQuad RgbToYuv(RgbQuad color) {
    const long double r = color.red;
    const long double g = color.green;
    const long double b = color.blue;
    const std::uint8_t y = TruncByte(0.299L * r + 0.587L * g + 0.114L * b);
    // U and V take the luma as it is stored, already a whole number.
    const long double luma = y;
    const std::uint8_t u = TruncByte((b - luma) * 0.565L + 128.0L);
    const std::uint8_t v = TruncByte((r - luma) * 0.713L + 128.0L);
    return WithReserved(Components(y, u, v), color.reserved);
}

RgbQuad YuvToRgb(RgbQuad yuv) {
    const long double y = yuv.red;
    const long double u = static_cast<long double>(yuv.green) - 128.0L;
    const long double v = static_cast<long double>(yuv.blue) - 128.0L;
    RgbQuad color;
    color.red = TruncByte(y + 1.403L * v);
    color.green = TruncByte(y - 0.344L * u - 0.714L * v);
    color.blue = TruncByte(y + 1.77L * u);
    color.reserved = yuv.reserved;
    return color;
}

RgbQuad RgbToYiq(RgbQuad color) {
    const long double r = color.red;
    const long double g = color.green;
    const long double b = color.blue;
    const std::uint8_t y = TruncByte(0.2992L * r + 0.5868L * g + 0.114L * b);
    const std::uint8_t i = TruncByte(0.596L * r - 0.2742L * g - 0.3219L * b + 128.0L);
    const std::uint8_t q = TruncByte(0.2109L * r - 0.5229L * g + 0.312L * b + 128.0L);
    return WithReserved(Components(y, i, q), color.reserved);
}

RgbQuad YiqToRgb(RgbQuad yiq) {
    const long double y = yiq.red;
    const long double i = static_cast<long double>(yiq.green) - 128.0L;
    const long double q = static_cast<long double>(yiq.blue) - 128.0L;
    RgbQuad color;
    color.red = TruncByte(y + 0.956L * i + 0.621L * q);
    color.green = TruncByte(y - 0.273L * i - 0.647L * q);
    color.blue = TruncByte(y - 1.104L * i + 1.701L * q);
    color.reserved = yiq.reserved;
    return color;
}

RgbQuad RgbToXyz(RgbQuad color) {
    const long double r = color.red;
    const long double g = color.green;
    const long double b = color.blue;
    const std::uint8_t x = TruncByte(0.412453L * r + 0.35758L * g + 0.180423L * b);
    const std::uint8_t y = TruncByte(0.212671L * r + 0.71516L * g + 0.072169L * b);
    // White's Z is 1.088754 of a byte; the factor brings it back within one.
    const std::uint8_t z = TruncByte((0.019334L * r + 0.119193L * g + 0.950227L * b) * 0.9184837L);
    return WithReserved(Components(x, y, z), color.reserved);
}

RgbQuad XyzToRgb(RgbQuad xyz) {
    const long double x = xyz.red;
    const long double y = xyz.green;
    const long double z = xyz.blue;
    // 1.088751 undoes the scaling of Z.
    RgbQuad color;
    color.red = TruncByte(3.240479L * x - 1.53715L * y - 0.498535L * 1.088751L * z);
    color.green = TruncByte(-0.969256L * x + 1.875992L * y + 0.041556L * 1.088751L * z);
    color.blue = TruncByte(0.055648L * x - 0.204043L * y + 1.057311L * 1.088751L * z);
    color.reserved = xyz.reserved;
    return color;
}

RgbQuad ToColorSpace(int space, RgbQuad color) {
    switch (space) {
    case kColorSpaceHsl:
        return RgbToHsl(color);
    case kColorSpaceYuv:
        return RgbToYuv(color);
    case kColorSpaceYiq:
        return RgbToYiq(color);
    case kColorSpaceXyz:
        return RgbToXyz(color);
    default:
        return color;
    }
}

RgbQuad FromColorSpace(int space, RgbQuad components) {
    switch (space) {
    case kColorSpaceHsl:
        return HslToRgb(components);
    case kColorSpaceYuv:
        return YuvToRgb(components);
    case kColorSpaceYiq:
        return YiqToRgb(components);
    case kColorSpaceXyz:
        return XyzToRgb(components);
    default:
        return components;
    }
}

}  // namespace pagemoor
