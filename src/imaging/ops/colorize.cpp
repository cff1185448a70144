// Colours through the HSL model: colorize, which gives every colour one hue and saturation and
// keeps its lightness, and the hue palette, which turns a palette into a run of hues (the
// editor's pseudo colours for grey pictures).

#include "imaging/color_models.h"
#include "imaging/ops/color_ops.h"
#include "imaging/ximage.h"

#include <array>
#include <cmath>

namespace pagemoor {

Status CxImage::Colorize(std::uint8_t hue, std::uint8_t saturation) {
    if (!IsValid()) {
        return Fail("cannot colorize an empty picture");
    }
    // With hue and saturation fixed, the new colour depends on the lightness alone, so the 256
    // possible results are worked out once instead of once per pixel.
    std::array<RgbQuad, 256> byLightness;
    for (int l = 0; l < 256; ++l) {
        byLightness[static_cast<std::size_t>(l)] =
            HslToRgb(Components(hue, saturation, static_cast<std::uint8_t>(l)));
    }
    color_ops::ForEachColor(*this, [&byLightness](RgbQuad& color) {
        const std::uint8_t reserved = color.reserved;
        color = byLightness[HslLightness(color)];
        color.reserved = reserved;
    });
    return Status();
}

// Entry i of n gets the hue trunc(255 / (n - 1) * i * correction), stored in a byte the way a
// truncated whole number is: modulo 256. Hue is a circle, so a correction above 1 runs round
// it again and a negative one runs backwards (-10 gives 246). A correction that is not a finite
// number has no hue to give and is refused.
Status CxImage::HuePalette(float correction) {
    if (!IsValid()) {
        return Fail("cannot make a hue palette for an empty picture");
    }
    if (palette_.empty()) {
        return Status();
    }
    if (!std::isfinite(correction)) {
        return Fail("a hue correction must be a finite number");
    }
    const int entries = static_cast<int>(palette_.size());
    const int step = 255 / std::max(entries - 1, 1);
    for (int i = 0; i < entries; ++i) {
        const float hue = std::trunc(static_cast<float>(step * i) * correction);
        // fmod is exact, and the truncated value is whole, so this is the value modulo 256 even
        // where it lies beyond any integer type.
        float wrapped = std::fmod(hue, 256.0f);
        if (wrapped < 0.0f) {
            wrapped += 256.0f;
        }
        palette_[static_cast<std::size_t>(i)] =
            HslToRgb(Components(static_cast<std::uint8_t>(static_cast<int>(wrapped)), 240, 120));
    }
    return Status();
}

}  // namespace pagemoor
