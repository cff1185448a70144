// The colour models, worked by hand from their formulas, and colorize and the hue palette on
// palette and true-colour pictures.

#include "imaging/color_models.h"
#include "imaging/ximage.h"
#include "support/case_name.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace pagemoor {
namespace {

using test::Rgb;
using test::Show;

// ---- Colour spaces -------------------------------------------------------------------------

struct ConversionCase {
    std::string name;
    int space;
    RgbQuad (*named)(RgbQuad);  // the space's own function, which the number must select
    RgbQuad input;
    RgbQuad expected;
};

class ToSpaceTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(ToSpaceTest, GivesTheWorkedComponents) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(Show(ToColorSpace(c.space, c.input)), Show(c.expected));
    EXPECT_EQ(Show(c.named(c.input)), Show(c.expected));
}

// Worked with whole-number arithmetic: a / b is an integer division.
INSTANTIATE_TEST_SUITE_P(
    ColorModels, ToSpaceTest,
    testing::Values(
        // max = min: S 0 and H 170; L = (200 * 255 + 255) / 510 = 51255 / 510 = 100.
        ConversionCase{"HslGrey", 1, RgbToHsl, Rgb(100, 100, 100), Components(170, 0, 100)},
        // L = 255 / 510 = 0.
        ConversionCase{"HslBlack", 1, RgbToHsl, Rgb(0, 0, 0), Components(170, 0, 0)},
        // L = (510 * 255 + 255) / 510 = 255.
        ConversionCase{"HslWhite", 1, RgbToHsl, Rgb(255, 255, 255), Components(170, 0, 255)},
        // L = 65280 / 510 = 128 > 127, t = 510 - 255 = 255, S = (65025 + 127) / 255 = 255;
        // Rd = 127 / 255 = 0, Gd = Bd = (255 * 42 + 127) / 255 = 42; red is max: H = 42 - 42.
        ConversionCase{"HslRed", 1, RgbToHsl, Rgb(255, 0, 0), Components(0, 255, 128)},
        // Green is max: H = 85 + Rd - Bd = 85 + 42 - 42.
        ConversionCase{"HslGreen", 1, RgbToHsl, Rgb(0, 255, 0), Components(85, 255, 128)},
        // Blue is max: H = 170 + Gd - Rd = 170 + 42 - 42.
        ConversionCase{"HslBlue", 1, RgbToHsl, Rgb(0, 0, 255), Components(170, 255, 128)},
        // Red and green tie for max; red wins: H = Bd - Gd = 42 - 0.
        ConversionCase{"HslYellow", 1, RgbToHsl, Rgb(255, 255, 0), Components(42, 255, 128)},
        // d = 200, L = 51255 / 510 = 100, t = 200, S = (51000 + 100) / 200 = 255;
        // Gd = (8400 + 100) / 200 = 42, Bd = (4200 + 100) / 200 = 21; H = 21 - 42 = -21,
        // modulo 256: 235.
        ConversionCase{"HslHueWrapsBelowRed", 1, RgbToHsl, Rgb(200, 0, 100),
                       Components(235, 255, 100)},
        // d = 100, L = 102255 / 510 = 200 > 127, t = 510 - 400 = 110,
        // S = (25500 + 55) / 110 = 232; Gd = (2100 + 50) / 100 = 21,
        // Bd = (4200 + 50) / 100 = 42; H = 42 - 21 = 21.
        ConversionCase{"HslLight", 1, RgbToHsl, Rgb(250, 200, 150), Components(21, 232, 200)},
        // d = 190, L = 53805 / 510 = 105, t = 210, S = (48450 + 105) / 210 = 231;
        // Rd = (7980 + 95) / 190 = 42, Bd = (5880 + 95) / 190 = 31; H = 85 + 42 - 31 = 96.
        ConversionCase{"HslGreenish", 1, RgbToHsl, Rgb(10, 200, 60), Components(96, 231, 105)},
        // Y = 59.8 + 58.7 + 5.7 = 124.2 -> 124; U = (50 - 124) * 0.565 + 128 = 86.19 -> 86;
        // V = (200 - 124) * 0.713 + 128 = 182.188 -> 182.
        ConversionCase{"YuvWarm", 2, RgbToYuv, Rgb(200, 100, 50), Components(124, 86, 182)},
        // Y = 2.99 + 11.74 + 27.36 = 42.09 -> 42; U = 198 * 0.565 + 128 = 239.87 -> 239;
        // V = -32 * 0.713 + 128 = 105.184 -> 105.
        ConversionCase{"YuvBlue", 2, RgbToYuv, Rgb(10, 20, 240), Components(42, 239, 105)},
        // Y = 5.87 + 17.1 = 22.97 -> 22; U = (150 - 22) * 0.565 + 128 = 200.32 -> 200 and
        // V = -22 * 0.713 + 128 = 112.314 -> 112 (Y 22.97 would give 199 and 111).
        ConversionCase{"YuvTakesTheTruncatedY", 2, RgbToYuv, Rgb(0, 10, 150),
                       Components(22, 200, 112)},
        // Y = 59.84 + 58.68 + 5.7 = 124.22 -> 124; I = 119.2 - 27.42 - 16.095 + 128 = 203.685
        // -> 203; Q = 42.18 - 52.29 + 15.6 + 128 = 133.49 -> 133.
        ConversionCase{"YiqWarm", 3, RgbToYiq, Rgb(200, 100, 50), Components(124, 203, 133)},
        // I = 0.596 * 255 - 0.2742 * 255 - 0.3219 * 255 + 128 = 127.9745 -> 127;
        // Q = (0.2109 - 0.5229 + 0.312) * 255 + 128 = 128.
        ConversionCase{"YiqWhite", 3, RgbToYiq, Rgb(255, 255, 255), Components(255, 127, 128)},
        // X = 82.4906 + 35.758 + 9.02115 = 127.26975 -> 127;
        // Y = 42.5342 + 71.516 + 3.60845 = 117.65865 -> 117;
        // Z = (3.8668 + 11.9193 + 47.51135) * 0.9184837 = 58.1377 -> 58.
        ConversionCase{"XyzWarm", 4, RgbToXyz, Rgb(200, 100, 50), Components(127, 117, 58)},
        // X = 0.950456 * 255 = 242.37 -> 242; Z = 1.088754 * 255 * 0.9184837 = 255.0006 -> 255.
        ConversionCase{"XyzWhite", 4, RgbToXyz, Rgb(255, 255, 255), Components(242, 255, 255)}),
    test::CaseName());

class FromSpaceTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(FromSpaceTest, GivesTheWorkedColour) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(Show(FromColorSpace(c.space, c.input)), Show(c.expected));
    EXPECT_EQ(Show(c.named(c.input)), Show(c.expected));
}

// Worked in decimals; no value lies near a whole number, where single or extended precision
// could tip the truncation.
INSTANTIATE_TEST_SUITE_P(
    ColorModels, FromSpaceTest,
    testing::Values(
        // s = 240 / 255 = 0.941176, l = 120 / 255 = 0.470588 <= 0.5: m2 = l (1 + s) = 0.913495,
        // m1 = 2 l - m2 = 0.027682; h = 0: red = f(120) = m2 -> 232.94 -> 232; green = f(0)
        // = m1 -> 7.06 -> 7; blue = f(-120 + 360 = 240) = m1 -> 7.
        ConversionCase{"HslRedOfHuePalette", 1, HslToRgb, Components(0, 240, 120), Rgb(232, 7, 7)},
        // h = 17 * 1.4117647 = 24: red = f(144) = m2 -> 232; green = f(24) = m1 + (m2 - m1)
        // * 24 / 60 = 0.382007 -> 97.41 -> 97; blue = f(-96 + 360) = m1 -> 7.
        ConversionCase{"HslOrange", 1, HslToRgb, Components(17, 240, 120), Rgb(232, 97, 7)},
        // h = 246 * 1.4117647 = 347.29: red = f(467.29 - 360) = m2 -> 232; green = m1 -> 7;
        // blue = f(227.29) = m1 + (m2 - m1) * 12.706 / 60 = 0.215266 -> 54.89 -> 54.
        ConversionCase{"HslPink", 1, HslToRgb, Components(246, 240, 120), Rgb(232, 7, 54)},
        // s = 0.196078, l = 0.392157: m2 = l (1 + s) = 0.469050, m1 = 0.315263;
        // h = 16.941: red = f(136.94) = m2 -> 119.6 -> 119; green = m1 + (m2 - m1) * 16.941 / 60
        // = 0.358686 -> 91.46 -> 91; blue = f(256.94) = m1 -> 80.39 -> 80.
        ConversionCase{"HslDullOrange", 1, HslToRgb, Components(12, 50, 100), Rgb(119, 91, 80)},
        // R = 124 + 1.403 * 54 = 199.762 -> 199; G = 124 + 0.344 * 42 - 0.714 * 54 = 99.892
        // -> 99; B = 124 - 1.77 * 42 = 49.66 -> 49.
        ConversionCase{"YuvWarm", 2, YuvToRgb, Components(124, 86, 182), Rgb(199, 99, 49)},
        // R = 42 - 1.403 * 23 = 9.731 -> 9; G = 42 - 0.344 * 111 + 0.714 * 23 = 20.238 -> 20;
        // B = 42 + 1.77 * 111 = 238.47 -> 238.
        ConversionCase{"YuvBlue", 2, YuvToRgb, Components(42, 239, 105), Rgb(9, 20, 238)},
        // R = 255 + 1.403 * 127 = 433 -> 255; G = 255 - (0.344 + 0.714) * 127 = 120.634 -> 120;
        // B = 255 + 1.77 * 127 -> 255.
        ConversionCase{"YuvClampsHigh", 2, YuvToRgb, Components(255, 255, 255), Rgb(255, 120, 255)},
        // R = 1.403 * -128 -> 0; G = (0.344 + 0.714) * 128 = 135.424 -> 135; B -> 0.
        ConversionCase{"YuvClampsLow", 2, YuvToRgb, Components(0, 0, 0), Rgb(0, 135, 0)},
        // R = 124 + 0.956 * 75 + 0.621 * 5 = 198.805 -> 198; G = 124 - 0.273 * 75 - 0.647 * 5
        // = 100.29 -> 100; B = 124 - 1.104 * 75 + 1.701 * 5 = 49.705 -> 49.
        ConversionCase{"YiqWarm", 3, YiqToRgb, Components(124, 203, 133), Rgb(198, 100, 49)},
        // R = 3.240479 * 127 - 1.53715 * 117 - 0.498535 * 1.088751 * 58 = 411.5408 - 179.8466
        // - 31.4812 = 200.213 -> 200; G = -123.0955 + 219.4911 + 2.6242 = 99.0197 -> 99;
        // B = 7.0673 - 23.8730 + 66.7666 = 49.9608 -> 49.
        ConversionCase{"XyzWarm", 4, XyzToRgb, Components(127, 117, 58), Rgb(200, 99, 49)}),
    test::CaseName());

TEST(ColorModels, RgbIsTheColourItselfAndOtherNumbersAreNoSpace) {
    const RgbQuad color = Rgb(12, 34, 56);
    EXPECT_EQ(ToColorSpace(0, color), color);
    EXPECT_EQ(FromColorSpace(0, color), color);
    for (int space : {0, 1, 2, 3, 4}) {
        EXPECT_TRUE(IsColorSpace(space)) << space;
    }
    for (int space : {-1, 5, 1000}) {
        EXPECT_FALSE(IsColorSpace(space)) << space;
        EXPECT_EQ(ToColorSpace(space, color), color) << space;
        EXPECT_EQ(FromColorSpace(space, color), color) << space;
    }
}

TEST(ColorModels, TheReservedByteTravelsThroughEveryConversion) {
    RgbQuad color = Rgb(200, 100, 50);
    color.reserved = 77;
    for (int space = 0; space <= 4; ++space) {
        EXPECT_EQ(ToColorSpace(space, color).reserved, 77) << space;
        EXPECT_EQ(FromColorSpace(space, color).reserved, 77) << space;
    }
}

TEST(ColorModels, EveryGreyLevelComesBackFromHslWhateverTheHue) {
    for (int hue : {0, 90, 255}) {
        for (int level = 0; level < 256; ++level) {
            const auto l = static_cast<std::uint8_t>(level);
            EXPECT_EQ(HslToRgb(Components(static_cast<std::uint8_t>(hue), 0, l)), Rgb(l, l, l))
                << "hue " << hue << " level " << level;
        }
    }
}

TEST(ColorModels, HslToRgbKeepsTheLightnessOfEveryTriple) {
    for (int h = 0; h < 256; h += 3) {
        for (int s = 0; s < 256; s += 5) {
            for (int l = 0; l < 256; ++l) {
                const RgbQuad hsl =
                    Components(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(s),
                               static_cast<std::uint8_t>(l));
                ASSERT_EQ(HslLightness(HslToRgb(hsl)), l) << Show(hsl);
                ASSERT_EQ(RgbToHsl(HslToRgb(hsl)).blue, l) << Show(hsl);
            }
        }
    }
}

TEST(ColorModels, HslRoundTripsAreExactForGreysAndCloseForPrimaries) {
    for (int level = 0; level < 256; ++level) {
        const auto l = static_cast<std::uint8_t>(level);
        EXPECT_EQ(HslToRgb(RgbToHsl(Rgb(l, l, l))), Rgb(l, l, l)) << level;
    }
    // Single precision puts S 255 just above 1, so the full channels lose a step.
    EXPECT_EQ(Show(HslToRgb(RgbToHsl(Rgb(255, 0, 0)))), Show(Rgb(254, 1, 1)));
    EXPECT_EQ(Show(HslToRgb(RgbToHsl(Rgb(0, 255, 0)))), Show(Rgb(1, 254, 1)));
    EXPECT_EQ(Show(HslToRgb(RgbToHsl(Rgb(0, 0, 255)))), Show(Rgb(1, 1, 254)));
}

TEST(ColorModels, HslRoundTripsStrayByAtMostTwelve) {
    // A sixth of the hue circle is 42 steps one way and 255 / 6 the other, so strongly coloured
    // pictures drift in hue; measured over a grid of the whole cube, the worst channel moves 12.
    int worst = 0;
    for (int r = 0; r < 256; r += 3) {
        for (int g = 0; g < 256; g += 5) {
            for (int b = 0; b < 256; b += 7) {
                const RgbQuad back = HslToRgb(
                    RgbToHsl(Rgb(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                 static_cast<std::uint8_t>(b))));
                worst = std::max({worst, std::abs(back.red - r), std::abs(back.green - g),
                                  std::abs(back.blue - b)});
            }
        }
    }
    EXPECT_LE(worst, 12);
}

// ---- Colorize --------------------------------------------------------------------------------

TEST(Colorize, GivesEveryPixelTheHueAndSaturationAndKeepsItsLightness) {
    // Grey 100, and two colours of lightness 125 ((250 * 255 + 255) / 510).
    const std::vector<RgbQuad> colors = {Rgb(100, 100, 100), Rgb(200, 100, 50),  Rgb(50, 200, 50),
                                         Rgb(0, 0, 0),       Rgb(255, 255, 255), Rgb(10, 20, 240)};
    CxImage image = test::MakePicture(static_cast<int>(colors.size()), 1, 24,
                                      [&](int x, int) { return colors[static_cast<size_t>(x)]; });
    ASSERT_TRUE(image.Colorize(12, 50));
    ASSERT_EQ(image.GetBpp(), 24);
    // The worked case of the HSL model: (12, 50, 100).
    EXPECT_EQ(Show(image.GetPixelColor(0, 0)), Show(Rgb(119, 91, 80)));
    EXPECT_EQ(image.GetPixelColor(1, 0), image.GetPixelColor(2, 0));
    EXPECT_EQ(Show(image.GetPixelColor(3, 0)), Show(Rgb(0, 0, 0)));
    EXPECT_EQ(Show(image.GetPixelColor(4, 0)), Show(Rgb(255, 255, 255)));
    for (std::size_t x = 0; x < colors.size(); ++x) {
        const RgbQuad hsl = RgbToHsl(image.GetPixelColor(static_cast<int>(x), 0));
        EXPECT_EQ(hsl.blue, HslLightness(colors[x])) << x;
    }
}

TEST(Colorize, ChangesThePaletteOfAPalettePictureAndNotItsIndexes) {
    CxImage image = test::MakePicture(4, 3, 4, [](int x, int y) {
        return RgbQuad{static_cast<std::uint8_t>((x + y) % 3), 0, 0, 0};
    });
    image.SetPaletteColor(0, Rgb(100, 100, 100));
    image.SetPaletteColor(1, Rgb(200, 100, 50));
    image.SetPaletteColor(2, Rgb(10, 20, 240));
    const CxImage before = image;
    ASSERT_TRUE(image.Colorize(12, 50));
    ASSERT_EQ(image.GetBpp(), 4);
    EXPECT_EQ(Show(image.GetPaletteColor(0)), Show(Rgb(119, 91, 80)));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(HslLightness(image.GetPaletteColor(i)), HslLightness(before.GetPaletteColor(i)));
    }
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(image.GetPixelIndex(x, y), before.GetPixelIndex(x, y));
        }
    }
}

TEST(Colorize, AnEmptyPictureFails) {
    CxImage empty;
    const Status colorized = empty.Colorize(12, 50);
    EXPECT_FALSE(colorized.ok());
    EXPECT_FALSE(colorized.message().empty());
}

// ---- Hue palette ------------------------------------------------------------------------------

TEST(HuePalette, AGreyPaletteRunsThroughTheHuesFromRed) {
    CxImage image;
    ASSERT_TRUE(image.Create(3, 2, 8));
    ASSERT_TRUE(image.IsGrayScale());
    ASSERT_TRUE(image.HuePalette(1.0f));
    // a = 255 / 255 = 1, so entry i has H = i, at S 240 and L 120.
    EXPECT_EQ(Show(image.GetPaletteColor(0)), Show(Rgb(232, 7, 7)));
    EXPECT_EQ(Show(image.GetPaletteColor(17)), Show(Rgb(232, 97, 7)));
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(image.GetPaletteColor(i),
                  HslToRgb(Components(static_cast<std::uint8_t>(i), 240, 120)))
            << i;
    }
}

struct HueCase {
    std::string name;
    int bpp;
    float correction;
    int entry;
    RgbQuad expected;
};

class HuePaletteTest : public testing::TestWithParam<HueCase> {};

TEST_P(HuePaletteTest, GivesTheEntryItsHue) {
    const HueCase& c = GetParam();
    CxImage image;
    ASSERT_TRUE(image.Create(2, 2, c.bpp));
    ASSERT_TRUE(image.HuePalette(c.correction));
    EXPECT_EQ(Show(image.GetPaletteColor(c.entry)), Show(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    HuePalette, HuePaletteTest,
    testing::Values(
        // 4 bits: a = 255 / 15 = 17, so entry 1 has H 17.
        HueCase{"FourBitsStepBySeventeen", 4, 1.0f, 1, Rgb(232, 97, 7)},
        // trunc(17 * 15) = 255, which is red again.
        HueCase{"FourBitsEndAtRed", 4, 1.0f, 15, Rgb(232, 7, 7)},
        // 1 bit: a = 255; entry 0 has H 0.
        HueCase{"OneBitStartsAtRed", 1, 1.0f, 0, Rgb(232, 7, 7)},
        // trunc(200 * 2) = 400, modulo 256: 144 (h = 203.29: red = m1, green = f(203.29) =
        // m1 + (m2 - m1) * 36.71 / 60 = 0.569591 -> 145.2 -> 145, blue = f(83.29) = m2 -> 232).
        HueCase{"AboveOneWrapsRoundTheHues", 8, 2.0f, 200, Rgb(7, 145, 232)},
        // trunc(-10) = -10, modulo 256: 246.
        HueCase{"NegativeRunsBackwards", 8, -1.0f, 10, Rgb(232, 7, 54)},
        // trunc(17 * 0.5) = trunc(8.5) = 8.
        HueCase{"BelowOneTruncates", 4, 0.5f, 1, HslToRgb(Components(8, 240, 120))}),
    test::CaseName());

TEST(HuePalette, FractionsTruncateSoNeighboursShareAHue) {
    CxImage image;
    ASSERT_TRUE(image.Create(2, 2, 8));
    ASSERT_TRUE(image.HuePalette(0.5f));
    // trunc(1.0), trunc(1.5) and trunc(2.0): 1, 1, 2.
    EXPECT_EQ(image.GetPaletteColor(2), image.GetPaletteColor(3));
    EXPECT_NE(image.GetPaletteColor(3), image.GetPaletteColor(4));
}

TEST(HuePalette, HugeCorrectionsStayWithinTheByte) {
    // 255 * 1e9 is a whole float far beyond any int; modulo 256 it is what fmod gives.
    CxImage image;
    ASSERT_TRUE(image.Create(2, 2, 8));
    ASSERT_TRUE(image.HuePalette(1e30f));
    const float hue = std::fmod(std::trunc(255.0f * 1e30f), 256.0f);
    EXPECT_EQ(image.GetPaletteColor(255),
              HslToRgb(Components(static_cast<std::uint8_t>(hue), 240, 120)));
}

TEST(HuePalette, ATrueColourPictureHasNoPaletteAndStaysAsItWas) {
    CxImage image = test::PatternPicture(5, 4, 24);
    const CxImage before = image;
    EXPECT_TRUE(image.HuePalette(1.0f));
    EXPECT_TRUE(test::SamePixels(image, before));
}

TEST(HuePalette, ACorrectionThatIsNoNumberFailsAndChangesNothing) {
    for (float correction :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        CxImage image = test::PatternPicture(5, 4, 8);
        const CxImage before = image;
        const Status hued = image.HuePalette(correction);
        EXPECT_FALSE(hued.ok());
        EXPECT_FALSE(hued.message().empty());
        EXPECT_TRUE(test::SamePixels(image, before));
    }
    CxImage empty;
    EXPECT_FALSE(empty.HuePalette(1.0f));
}

}  // namespace
}  // namespace pagemoor
