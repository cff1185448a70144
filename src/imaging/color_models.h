#pragma once

// Colour models: the conversions between red, green and blue and the components of the HSL,
// YUV, YIQ and XYZ models, as the channel split and combine, the repair and the colorize of the
// kit compute them. Every component is a byte.
//
// Components travel in an RgbQuad as a triple: the first component in `red`, the second in
// `green`, the third in `blue` (HSL: H in red, S in green, L in blue), so that a triple of
// components and a colour are the same type and a picture can hold either. The `reserved` byte
// is carried through every conversion unchanged.
//
// The arithmetic is fixed so that a picture comes out with the same values on every machine:
// - HSL from RGB is integer arithmetic with rounding divisions; H, S and L are 0..255 and a grey
//   gets S 0 and H 170. Hues below 0 wrap modulo 256.
// - RGB from HSL is single-precision arithmetic with the single-precision constants
//   0.003921569 (1 / 255), 1.4117647 (360 / 255, degrees) and 0.016666668 (1 / 60).
// - YUV, YIQ and XYZ are computed in extended precision (long double) from the byte values.
// Every result is limited to 0..255 and then truncated toward zero. Since the linear models are
// computed in binary floating point, a component whose exact value is a whole number may come
// out just below it and truncate one lower (YUV gives grey 63 the Y 62).

#include "base/geometry.h"

#include <cstdint>

namespace pagemoor {

// The colour spaces by the numbers the editor's dialogs and the batch tool use.
inline constexpr int kColorSpaceRgb = 0;
inline constexpr int kColorSpaceHsl = 1;
inline constexpr int kColorSpaceYuv = 2;
inline constexpr int kColorSpaceYiq = 3;
inline constexpr int kColorSpaceXyz = 4;

// Whether a number names one of the five colour spaces.
bool IsColorSpace(int space);

// A triple of components in the order first, second, third (see above).
inline RgbQuad Components(std::uint8_t first, std::uint8_t second, std::uint8_t third) {
    return RgbQuad{third, second, first, 0};
}

// HSL: H, S, L.
RgbQuad RgbToHsl(RgbQuad color);
RgbQuad HslToRgb(RgbQuad hsl);
// The L of RgbToHsl alone, for callers that keep only the lightness.
std::uint8_t HslLightness(RgbQuad color);

// YUV: Y = 0.299 R + 0.587 G + 0.114 B; U and V from the truncated Y, centred on 128.
RgbQuad RgbToYuv(RgbQuad color);
RgbQuad YuvToRgb(RgbQuad yuv);

// YIQ: Y, I, Q; I and Q centred on 128.
RgbQuad RgbToYiq(RgbQuad color);
RgbQuad YiqToRgb(RgbQuad yiq);

// XYZ (CIE, D65 white), Z scaled so that white fits a byte.
RgbQuad RgbToXyz(RgbQuad color);
RgbQuad XyzToRgb(RgbQuad xyz);

// The components of a colour in a colour space, and the colour back from them. Space 0 (RGB)
// gives the colour itself; a number that is no colour space (see IsColorSpace) does too.
RgbQuad ToColorSpace(int space, RgbQuad color);
RgbQuad FromColorSpace(int space, RgbQuad components);

}  // namespace pagemoor
