// Channel pictures and what works through them: splitting a picture into the components of a
// colour space, combining it back, and the repair that smooths the channels in between.

#include "imaging/color_models.h"
#include "imaging/ops/parallel_rows.h"
#include "imaging/ximage.h"
#include "support/case_name.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace pagemoor {
namespace {

using test::Rgb;
using test::Show;

// An 8-bit channel picture whose pixel indexes are index(x, y); its palette is all black, so
// that only the indexes can carry the values.
template <typename Index>
CxImage Channel(int width, int height, const Index& index) {
    // MakePicture takes an RgbQuad even at 8 bits, where its first field carries the palette
    // index. The cast to a byte keeps the low 8 bits, so index(x, y) has to stay within 0 to 255
    // for the expected values to hold.
    CxImage image = test::MakePicture(width, height, 8, [&](int x, int y) {
        return RgbQuad{static_cast<std::uint8_t>(index(x, y)), 0, 0, 0};
    });
    // The palette goes in after the pixels and leaves their indexes alone. With the colours
    // blacked out, a reader that looks up the colour gets 0 instead of the index, and the expected
    // values no longer match.
    image.SetPalette({});
    return image;
}

// One channel of a true-colour picture, rows from the top, as text.
std::string ChannelText(const CxImage& image, std::uint8_t RgbQuad::*channel) {
    // The channel arrives as a pointer to member, so one function serves red, green and blue and a
    // test can loop over the three.
    std::string text;
    // Row 0 is the bottom of the picture, so the loop runs downwards to put the top row first.
    // Expected strings therefore read as the picture is seen, with y = 0 on their last line.
    for (int y = image.GetHeight() - 1; y >= 0; --y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            // The space goes between values and not after the last one: a row of 10, 20, 30
            // becomes "10 20 30" and a newline. Expected strings have to follow this to the
            // character.
            text += std::to_string(image.GetPixelColor(x, y).*channel) +
                    (x + 1 < image.GetWidth() ? " " : "");
        }
        text += "\n";
    }
    return text;
}

// Colours for round trips: mid tones, saturated ones, black, white and a grey.
const std::vector<RgbQuad>& SampleColors() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const std::vector<RgbQuad> colors = {
        Rgb(200, 100, 50),  Rgb(10, 20, 240), Rgb(128, 128, 128),
        Rgb(30, 200, 90),   Rgb(250, 250, 5), Rgb(0, 0, 0),
        Rgb(255, 255, 255), Rgb(90, 60, 30),  Rgb(120, 140, 160)};
    return colors;
}

// The sample colours as a 3 x 3 picture: true colour, or 8 bits with them as the palette.
CxImage SamplePicture(int bpp) {
    const auto& colors = SampleColors();
    // Colours are laid out from the bottom row, three to a row: pixel (1, 2) has i = 2 * 3 + 1 =
    // 7, which is (90, 60, 30). At 24 bits the colour itself is stored; at lower depths the pixel
    // gets i.
    CxImage image = test::MakePicture(3, 3, bpp, [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>(y * 3 + x);
        return bpp == 24 ? colors[i] : RgbQuad{static_cast<std::uint8_t>(i), 0, 0, 0};
    });
    // Nine colours need indexes 0 to 8, so a palette depth passed here must be at least 4 bits.
    // RoundTripTest uses 8.
    if (bpp <= 8) {
        image.SetPalette(colors);
    }
    return image;
}

// ---- Split -----------------------------------------------------------------------------------

TEST(Split, WritesEachChannelIntoAnEightBitGreyPicture) {
    const CxImage image = test::PatternPicture(7, 5, 24);
    CxImage red;
    CxImage green;
    CxImage blue;
    ASSERT_TRUE(image.SplitRGB(&red, &green, &blue));
    // The channel must have a grey palette as well as the right indexes, so that it also looks
    // like its component when shown. A source without alpha must not give its channels an alpha
    // plane.
    for (const CxImage* channel : {&red, &green, &blue}) {
        EXPECT_EQ(channel->GetWidth(), 7);
        EXPECT_EQ(channel->GetHeight(), 5);
        EXPECT_EQ(channel->GetBpp(), 8);
        EXPECT_TRUE(channel->IsGrayScale());
        EXPECT_FALSE(channel->AlphaIsValid());
    }
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            const RgbQuad color = image.GetPixelColor(x, y);
            EXPECT_EQ(red.GetPixelIndex(x, y), color.red);
            EXPECT_EQ(green.GetPixelIndex(x, y), color.green);
            EXPECT_EQ(blue.GetPixelIndex(x, y), color.blue);
        }
    }
}

// The indexes of a palette picture are not its colours, so Split has to look up each pixel before
// taking components. Nine pixels do not fill whole bytes at 1 bit (9 bits) or at 4 bits (four and
// a half bytes), which covers a row ending inside a byte.
TEST(Split, ReadsAPalettePictureThroughItsPalette) {
    for (int bpp : {1, 4, 8}) {
        const CxImage image = test::PatternPicture(9, 4, bpp);
        CxImage red;
        CxImage blue;
        // A null output means that this component is not wanted. The call must still succeed and
        // fill the other two.
        ASSERT_TRUE(image.Split(0, &red, nullptr, &blue)) << bpp;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 9; ++x) {
                const RgbQuad color = image.GetPixelColor(x, y);
                EXPECT_EQ(red.GetPixelIndex(x, y), color.red) << bpp;
                EXPECT_EQ(blue.GetPixelIndex(x, y), color.blue) << bpp;
            }
        }
    }
}

TEST(Split, GivesTheComponentsOfTheColourSpace) {
    // The worked colours of the models: (200, 0, 100) is HSL (235, 255, 100) and (200, 100, 50)
    // is YUV (124, 86, 182).
    for (int bpp : {8, 24}) {
        // Both depths end up with the same two colours: at 24 bits they are written straight into
        // the pixels, at 8 bits the pixels are indexes 0 and 1 and the two palette entries set
        // below supply the colours.
        CxImage image = test::MakePicture(2, 1, bpp, [bpp](int x, int) {
            if (bpp == 24) {
                return x == 0 ? Rgb(200, 0, 100) : Rgb(200, 100, 50);
            }
            return RgbQuad{static_cast<std::uint8_t>(x), 0, 0, 0};
        });
        image.SetPaletteColor(0, Rgb(200, 0, 100));
        image.SetPaletteColor(1, Rgb(200, 100, 50));
        // Pixel (0, 0) holds the colour worked for HSL and pixel (1, 0) the one for YUV, so each
        // space is checked at its own pixel of the same picture.
        std::array<CxImage, 3> hsl;
        ASSERT_TRUE(image.Split(1, &hsl[0], &hsl[1], &hsl[2]));
        EXPECT_EQ(Show(Components(static_cast<std::uint8_t>(hsl[0].GetPixelIndex(0, 0)),
                                  static_cast<std::uint8_t>(hsl[1].GetPixelIndex(0, 0)),
                                  static_cast<std::uint8_t>(hsl[2].GetPixelIndex(0, 0)))),
                  Show(Components(235, 255, 100)))
            << bpp;
        std::array<CxImage, 3> yuv;
        ASSERT_TRUE(image.Split(2, &yuv[0], &yuv[1], &yuv[2]));
        EXPECT_EQ(Show(Components(static_cast<std::uint8_t>(yuv[0].GetPixelIndex(1, 0)),
                                  static_cast<std::uint8_t>(yuv[1].GetPixelIndex(1, 0)),
                                  static_cast<std::uint8_t>(yuv[2].GetPixelIndex(1, 0)))),
                  Show(Components(124, 86, 182)))
            << bpp;
    }
}

TEST(Split, AnOutputMayBeThePictureItself) {
    CxImage image = test::PatternPicture(6, 3, 24);
    // Split is about to overwrite image with its red channel, so the expected values have to come
    // from a copy.
    const CxImage before = image;
    CxImage blue;
    // The order of work inside Split matters here. If red were stored into image before blue had
    // been read, blue would be taken from an 8-bit grey picture and would equal red. The sources
    // must be read in full before an output is replaced.
    ASSERT_TRUE(image.Split(0, &image, nullptr, &blue));
    ASSERT_EQ(image.GetBpp(), 8);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(image.GetPixelIndex(x, y), before.GetPixelColor(x, y).red);
            EXPECT_EQ(blue.GetPixelIndex(x, y), before.GetPixelColor(x, y).blue);
        }
    }
}

TEST(Split, FailsWithoutTouchingTheOutputsOnAnEmptyPictureOrAnUnknownSpace) {
    const CxImage image = test::PatternPicture(4, 4, 24);
    // The spaces run from 0 to 4, so these are the nearest values outside the range on either
    // side.
    for (int space : {-1, 5}) {
        // The output differs from the source in size and depth (2 x 2 at 4 bits against 4 x 4 at
        // 24), so even a newly prepared but unfilled channel would show up as a change.
        CxImage first = test::PatternPicture(2, 2, 4);
        const CxImage before = first;
        const Status split = image.Split(space, &first, nullptr, nullptr);
        EXPECT_FALSE(split.ok()) << space;
        EXPECT_TRUE(test::SamePixels(first, before)) << space;
        EXPECT_FALSE(split.message().empty()) << space;
    }
    CxImage first = test::PatternPicture(2, 2, 4);
    const CxImage before = first;
    // A default-constructed picture is empty. Space 0 is valid, which leaves the empty source as
    // the sole reason to fail.
    EXPECT_FALSE(CxImage().Split(0, &first, nullptr, nullptr));
    EXPECT_TRUE(test::SamePixels(first, before));
}

// ---- Split and combine -----------------------------------------------------------------------

struct RoundTripCase {
    std::string name;
    // The number handed to Split and Combine: 0 is RGB, 1 HSL, 2 YUV, 3 YIQ and 4 XYZ. Both calls
    // must get the same one, or the components are read as those of another space.
    int space;
    int bpp;
    // The largest change of a channel over the sample colours, as measured: the components are
    // truncated to bytes, so only RGB comes back exactly.
    int tolerance;
};

// Holds no state. It ties the parameter type to the TEST_P body and to the list of cases below,
// which refer to it by name.
class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, SplitThenCombineGivesTheColoursBack) {
    const RoundTripCase& c = GetParam();
    const CxImage image = SamplePicture(c.bpp);
    std::array<CxImage, 3> channels;
    // The channels come out as 8-bit pictures, which is the form Combine accepts; it refuses
    // true-colour ones. They can be passed on without conversion.
    ASSERT_TRUE(image.Split(c.space, &channels[0], &channels[1], &channels[2]));
    CxImage combined;
    ASSERT_OK(combined.Combine(&channels[0], &channels[1], &channels[2], nullptr, c.space));
    EXPECT_EQ(combined.GetBpp(), 24);
    // The source may be a palette picture while the combined one has 24 bits, so both are expanded
    // to RGBA before they are compared.
    const int difference = test::MaxDifference(test::ToRgba(combined), test::ToRgba(image));
    // A negative result would slip under the tolerance and pass as a perfect match, so it is ruled
    // out first.
    EXPECT_GE(difference, 0);
    EXPECT_LE(difference, c.tolerance);
}

// Each space runs at both depths with the same tolerance, because the palette version shows the
// same nine colours as the true-colour one. A new space needs two entries and a measured
// tolerance.
INSTANTIATE_TEST_SUITE_P(
    Channels, RoundTripTest,
    testing::Values(RoundTripCase{"RgbTrueColour", 0, 24, 0}, RoundTripCase{"RgbPalette", 0, 8, 0},
                    RoundTripCase{"HslTrueColour", 1, 24, 3}, RoundTripCase{"HslPalette", 1, 8, 3},
                    RoundTripCase{"YuvTrueColour", 2, 24, 2}, RoundTripCase{"YuvPalette", 2, 8, 2},
                    RoundTripCase{"YiqTrueColour", 3, 24, 2}, RoundTripCase{"YiqPalette", 3, 8, 2},
                    RoundTripCase{"XyzTrueColour", 4, 24, 3}, RoundTripCase{"XyzPalette", 4, 8, 3}),
    test::CaseName());

// ---- Combine ---------------------------------------------------------------------------------

TEST(Combine, TakesThePixelIndexesOfTheChannelsNotTheirColours) {
    // YUV (124, 86, 182) is red 199, green 99, blue 49; the channels' palettes are black.
    const CxImage y = Channel(3, 2, [](int, int) { return 124; });
    const CxImage u = Channel(3, 2, [](int, int) { return 86; });
    const CxImage v = Channel(3, 2, [](int, int) { return 182; });
    CxImage combined;
    // The order of the arguments carries the meaning: first, second and third component of the
    // space, then alpha. Swapping u and v would give a different colour and no error.
    ASSERT_TRUE(combined.Combine(&y, &u, &v, nullptr, 2));
    EXPECT_EQ(combined.GetWidth(), 3);
    EXPECT_EQ(combined.GetHeight(), 2);
    EXPECT_EQ(combined.GetBpp(), 24);
    // This is one below (200, 100, 50) in each channel, the colour that Split turns into these
    // components. The loss comes from truncation and lies within the tolerance of 2 for YUV in the
    // round trip.
    EXPECT_EQ(Show(combined.GetPixelColor(2, 1)), Show(Rgb(199, 99, 49)));
}

TEST(Combine, ChannelsOfFewerBitsGiveTheirIndexes) {
    // Indexes 12 to 15, the top of the 4-bit range. They must arrive as they are: 15 stays 15 and
    // is not stretched to 255, and in the 1-bit channel below 1 stays 1.
    const CxImage red = test::MakePicture(4, 1, 4, [](int x, int) {
        return RgbQuad{static_cast<std::uint8_t>(x + 12), 0, 0, 0};
    });
    const CxImage green = test::MakePicture(4, 1, 1, [](int x, int) {
        return RgbQuad{static_cast<std::uint8_t>(x % 2), 0, 0, 0};
    });
    const CxImage blue = Channel(4, 1, [](int x, int) { return 200 + x; });
    CxImage combined;
    ASSERT_TRUE(combined.Combine(&red, &green, &blue, nullptr, 0));
    EXPECT_EQ(Show(combined.GetPixelColor(0, 0)), Show(Rgb(12, 0, 200)));
    EXPECT_EQ(Show(combined.GetPixelColor(3, 0)), Show(Rgb(15, 1, 203)));
}

TEST(Combine, ResamplesSmallerChannelsToTheFirstByNearestPixel) {
    // The first channel sets the size of the result, here 4 x 4. Its own values are flat, since it
    // is not resampled.
    const CxImage red = Channel(4, 4, [](int, int) { return 10; });
    // 2 x 2 values 10 + x + 2y: doubled, pixel (x, y) takes (x / 2, y / 2).
    const CxImage green = Channel(2, 2, [](int x, int y) { return 10 + x + 2 * y; });
    // Larger channels shrink: 8 x 8 to 4 x 4 takes every other column and, counting from the
    // top row as the picture is seen, every other row: (2x, 2y + 1).
    const CxImage blue = Channel(8, 8, [](int x, int y) { return x + 8 * y; });
    // A single row of two pixels, stretched by two across and by four upwards. Each row of the
    // result then reads 100, 100, 101, 101.
    const CxImage alpha = Channel(2, 1, [](int x, int) { return 100 + x; });
    CxImage combined;
    ASSERT_TRUE(combined.Combine(&red, &green, &blue, &alpha, 0));
    ASSERT_EQ(combined.GetWidth(), 4);
    ASSERT_EQ(combined.GetHeight(), 4);
    // The top line is y = 3, which takes green row 3 / 2 = 1 with the values 10 + 2 = 12 and 13.
    // The bottom line takes row 0 with 10 and 11.
    EXPECT_EQ(ChannelText(combined, &RgbQuad::green), "12 12 13 13\n"
                                                      "12 12 13 13\n"
                                                      "10 10 11 11\n"
                                                      "10 10 11 11\n");
    // The top line is y = 3, so blue comes from row 2 * 3 + 1 = 7 and starts at 8 * 7 = 56; the
    // bottom line comes from row 1 and starts at 8. Counting rows from the bottom instead would
    // give rows 6 and 0, and so 48 and 0.
    EXPECT_EQ(ChannelText(combined, &RgbQuad::blue), "56 58 60 62\n"
                                                     "40 42 44 46\n"
                                                     "24 26 28 30\n"
                                                     "8 10 12 14\n");
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(combined.AlphaGet(x, y), 100 + x / 2) << x << "," << y;
        }
    }
}

TEST(Combine, AnAlphaPictureGivesTheAlphaPlane) {
    // The formulas stay within a byte: red reaches 4 * 50 = 200, green 2 * 100 = 200 and alpha 4 *
    // 40 + 2 = 162. No value wraps and hides a mix-up between channels.
    const CxImage red = Channel(5, 3, [](int x, int) { return x * 50; });
    const CxImage green = Channel(5, 3, [](int, int y) { return y * 100; });
    const CxImage blue = Channel(5, 3, [](int, int) { return 7; });
    const CxImage alpha = Channel(5, 3, [](int x, int y) { return x * 40 + y; });
    CxImage combined;
    ASSERT_TRUE(combined.Combine(&red, &green, &blue, &alpha, 0));
    ASSERT_TRUE(combined.AlphaIsValid());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(combined.AlphaGet(x, y), x * 40 + y);
            EXPECT_EQ(Show(combined.GetPixelColor(x, y, false)),
                      Show(Rgb(static_cast<std::uint8_t>(x * 50),
                               static_cast<std::uint8_t>(y * 100), 7)));
        }
    }
    // An empty alpha picture is no alpha picture.
    CxImage withoutAlpha;
    ASSERT_TRUE(withoutAlpha.Combine(&red, &green, &blue, nullptr, 0));
    EXPECT_FALSE(withoutAlpha.AlphaIsValid());
    const CxImage empty;
    // The target already holds a picture from the call before, so this also covers combining over
    // an earlier result.
    ASSERT_TRUE(withoutAlpha.Combine(&red, &green, &blue, &empty, 0));
    EXPECT_FALSE(withoutAlpha.AlphaIsValid());
}

TEST(Combine, BuildsANewPictureInPlaceOfTheOldOne) {
    // The target gets a palette, a transparent index, an alpha plane and a selection, and a size
    // and depth unlike the result. Anything carried over from the old picture is then caught by
    // one of the checks below.
    CxImage target = test::PatternPicture(9, 9, 8);
    target.SetTransIndex(2);
    EXPECT_OK(target.AlphaCreate());
    EXPECT_OK(target.SelectionCreate());
    const CxImage red = Channel(3, 2, [](int, int) { return 1; });
    // One picture may serve as several channels, since the sources are only read.
    ASSERT_TRUE(target.Combine(&red, &red, &red, nullptr, 0));
    EXPECT_EQ(target.GetWidth(), 3);
    EXPECT_EQ(target.GetHeight(), 2);
    EXPECT_EQ(target.GetBpp(), 24);
    EXPECT_EQ(target.GetNumColors(), 0);
    EXPECT_FALSE(target.IsTransparent());
    EXPECT_FALSE(target.AlphaIsValid());
    EXPECT_FALSE(target.SelectionIsValid());
    EXPECT_EQ(Show(target.GetPixelColor(2, 1)), Show(Rgb(1, 1, 1)));
}

TEST(Combine, AChannelMayBeTheTargetItself) {
    CxImage image = Channel(4, 3, [](int x, int y) { return x + 10 * y; });
    const CxImage green = Channel(4, 3, [](int, int) { return 99; });
    // The target is both the first and the third channel. Its indexes have to be read before its
    // pixels are replaced: pixel (3, 2) holds 3 + 10 * 2 = 23, and that value must reach red as
    // well as blue.
    ASSERT_TRUE(image.Combine(&image, &green, &image, nullptr, 0));
    EXPECT_EQ(image.GetBpp(), 24);
    EXPECT_EQ(Show(image.GetPixelColor(3, 2)), Show(Rgb(23, 99, 23)));
}

// Names the one argument that a failing case spoils. The test body turns it into arguments, so a
// new value needs a branch there and an entry in the list of cases.
enum class Fault {
    NullSecond,
    EmptyFirst,
    TrueColourThird,
    TrueColourAlpha,
    SpaceFive,
    SpaceBelow
};

struct CombineFailure {
    std::string name;
    Fault fault;
};

class CombineFailureTest : public testing::TestWithParam<CombineFailure> {};

TEST_P(CombineFailureTest, FailsAndLeavesThePictureAsItWas) {
    const Fault fault = GetParam().fault;
    const CxImage good = Channel(3, 3, [](int x, int y) { return x * 3 + y; });
    const CxImage trueColour = test::PatternPicture(3, 3, 24);
    const CxImage empty;
    // One argument is replaced and the others stay valid, so a failure can be traced to that
    // fault. The alpha picture is a good one in the remaining cases, which keeps a bad alpha from
    // being the cause there.
    const CxImage* first = fault == Fault::EmptyFirst ? &empty : &good;
    const CxImage* second = fault == Fault::NullSecond ? nullptr : &good;
    const CxImage* third = fault == Fault::TrueColourThird ? &trueColour : &good;
    const CxImage* alpha = fault == Fault::TrueColourAlpha ? &trueColour : &good;
    const int space = fault == Fault::SpaceFive ? 5 : fault == Fault::SpaceBelow ? -1 : 0;

    // The target has its own size, depth, alpha value and transparent index, so that work begun
    // before the arguments were checked leaves a trace. Combine has to refuse the arguments before
    // it changes the target.
    CxImage target = test::PatternPicture(5, 4, 4);
    EXPECT_OK(target.AlphaCreate());
    target.AlphaSet(1, 1, 9);
    target.SetTransIndex(3);
    const CxImage before = target;
    const Status combined = target.Combine(first, second, third, alpha, space);
    EXPECT_FALSE(combined.ok());
    EXPECT_FALSE(combined.message().empty());
    EXPECT_EQ(target.GetBpp(), 4);
    EXPECT_EQ(target.GetTransIndex(), 3);
    EXPECT_TRUE(test::SamePixels(target, before));
}

INSTANTIATE_TEST_SUITE_P(Channels, CombineFailureTest,
                         testing::Values(CombineFailure{"NullSecond", Fault::NullSecond},
                                         CombineFailure{"EmptyFirst", Fault::EmptyFirst},
                                         CombineFailure{"TrueColourThird", Fault::TrueColourThird},
                                         CombineFailure{"TrueColourAlpha", Fault::TrueColourAlpha},
                                         CombineFailure{"SpaceFive", Fault::SpaceFive},
                                         CombineFailure{"SpaceBelowZero", Fault::SpaceBelow}),
                         test::CaseName());

// ---- Repair ----------------------------------------------------------------------------------

// 5 x 5: red a flat 100 with a bright 200 in the middle; green the slope 10x + 20y with the same
// bright middle (200); blue a flat 50.
CxImage BrightPixelPicture() {
    // The slope peaks at 10 * 4 + 20 * 4 = 120 in the top right corner, below the 200 in the
    // middle and well within a byte. The middle is the same pixel whether rows are counted from
    // the top or the bottom.
    return test::MakePicture(5, 5, 24, [](int x, int y) {
        const bool middle = x == 2 && y == 2;
        return Rgb(middle ? 200 : 100, static_cast<std::uint8_t>(middle ? 200 : 10 * x + 20 * y),
                   50);
    });
}

// Green after one step at radius 0.25, rows from the top, each interior value worked by hand:
// O = trunc(N / (Ix^2 + Iy^2 + 1) * 0.25 + I), N = (Iy^2 + 1) Ixx - Iy Ixy Ix + (Ix^2 + 1) Iyy.
//   (1, 1): Ix 10, Iy 20, Ixx 0, Iyy 0, Ixy (200 + 0 - 40 - 20) / 4 = 35: N = -20 * 35 * 10
//           = -7000, -7000 / 501 * 0.25 + 30 = 26.51 -> 26 (a middle term of 2 would give 23).
//   (3, 3): the same derivatives around 90: 86.49 -> 86.  (1, 3) and (3, 1): Ixy -35, so
//           +3.49: 73 and 53.
//   (2, 2): Ix 10, Iy 20, Ixx = Iyy = 70 - 400 + 50 = -280, Ixy 0: N = 401 * -280 + 101 * -280
//           = -140560, -140560 / 501 * 0.25 + 200 = 129.86 -> 129.
//   (1, 2): Ix 80, Iy 20, Ixx 140, Iyy 0: N = 401 * 140 = 56140, / 6801 * 0.25 + 50 = 52.06.
//   (3, 2): Ix -60, Iy 20, Ixx 140: 56140 / 4001 * 0.25 + 70 = 73.51 -> 73.
//   (2, 3): Ix 10, Iy -50, Iyy 140: N = 101 * 140 = 14140, / 2601 * 0.25 + 80 = 81.36 -> 81.
//   (2, 1): Ix 10, Iy 90, Iyy 140: 14140 / 8201 * 0.25 + 40 = 40.43 -> 40.
// The border keeps 10x + 20y.
constexpr const char* kGreenAfterOneStep = "80 90 100 110 120\n"
                                           "60 73 81 86 100\n"
                                           "40 52 129 73 80\n"
                                           "20 26 40 53 60\n"
                                           "0 10 20 30 40\n";

TEST(Repair, SmoothsTheInteriorAndLeavesTheBorder) {
    CxImage image = BrightPixelPicture();
    // Space 0 makes the smoothed channels the colours themselves, with no conversion loss. In the
    // middle of red, Ix = Iy = 0 and Ixx = Iyy = 100 - 400 + 100 = -200, so the value becomes -400
    // / 1 * 0.25 + 200 = 100.
    ASSERT_TRUE(image.Repair(0.25f, 1, 0));
    ASSERT_EQ(image.GetBpp(), 24);
    // Red: the middle gets N = -400 and drops to 100; next to it N / D * 0.25 is 0.01.
    EXPECT_EQ(ChannelText(image, &RgbQuad::red), "100 100 100 100 100\n"
                                                 "100 100 100 100 100\n"
                                                 "100 100 100 100 100\n"
                                                 "100 100 100 100 100\n"
                                                 "100 100 100 100 100\n");
    // These values hold only if a step reads the old picture throughout. Pixel (3, 2) uses the
    // middle as 200, giving Ix = (80 - 200) / 2 = -60; with the new 129 it would be -24.5 and the
    // result would differ.
    EXPECT_EQ(ChannelText(image, &RgbQuad::green), kGreenAfterOneStep);
    EXPECT_EQ(ChannelText(image, &RgbQuad::blue), "50 50 50 50 50\n"
                                                  "50 50 50 50 50\n"
                                                  "50 50 50 50 50\n"
                                                  "50 50 50 50 50\n"
                                                  "50 50 50 50 50\n");
}

TEST(Repair, APalettePictureBecomesTrueColourWithItsChannelsSmoothed) {
    // The green slope as grey indexes: all three channels carry it.
    CxImage image = test::MakePicture(5, 5, 8, [](int x, int y) {
        return RgbQuad{static_cast<std::uint8_t>(x == 2 && y == 2 ? 200 : 10 * x + 20 * y), 0, 0,
                       0};
    });
    // A condition for the expected values: with a grey palette, index v shows as (v, v, v), so the
    // three channels start out equal and must end equal.
    ASSERT_TRUE(image.IsGrayScale());
    ASSERT_TRUE(image.Repair(0.25f, 1, 0));
    ASSERT_EQ(image.GetBpp(), 24);
    for (auto channel : {&RgbQuad::red, &RgbQuad::green, &RgbQuad::blue}) {
        EXPECT_EQ(ChannelText(image, channel), kGreenAfterOneStep);
    }
}

TEST(Repair, EachIterationIsOneMoreStep) {
    CxImage twice = test::PatternPicture(11, 9, 24);
    CxImage stepByStep = twice;
    // Space 0 is used because its split and combine are exact. The extra round trip between two
    // separate calls then adds no change of its own.
    ASSERT_TRUE(twice.Repair(0.6f, 2, 0));
    ASSERT_TRUE(stepByStep.Repair(0.6f, 1, 0));
    // After one step the pictures must still differ. Without this check, a second iteration that
    // did nothing would pass unnoticed.
    EXPECT_FALSE(test::SamePixels(twice, stepByStep));
    ASSERT_TRUE(stepByStep.Repair(0.6f, 1, 0));
    // Between the two calls the picture holds whole bytes, so the match also shows that a run of
    // two iterations carries no fractions from the first step into the second.
    EXPECT_TRUE(test::SamePixels(twice, stepByStep));
}

TEST(Repair, NoIterationsLeaveAnRgbPictureAsItWasBitForBit) {
    CxImage image = test::PatternPicture(13, 7, 24);
    // The picture is given alpha, selection, transparency and an alpha maximum before the copy is
    // taken, because Repair rebuilds the pixels from channels and has to bring these along.
    EXPECT_OK(image.AlphaCreate());
    image.AlphaSet(3, 4, 17);
    EXPECT_OK(image.SelectionCreate());
    image.SelectionSet(2, 2, 0);
    image.SetTransIndex(0);
    image.SetTransColor(image.GetPixelColor(5, 5, false));
    image.AlphaSetMax(200);
    const CxImage before = image;
    ASSERT_TRUE(image.Repair(0.25f, 0, 0));
    ASSERT_EQ(image.GetBpp(), 24);
    ASSERT_EQ(image.GetWidth(), 13);
    ASSERT_EQ(image.GetHeight(), 7);
    for (int y = 0; y < 7; ++y) {
        // Compares the 13 * 3 = 39 bytes of the pixels and leaves out whatever follows them in the
        // row, which is not part of the picture.
        EXPECT_EQ(std::memcmp(image.GetBits(y), before.GetBits(y), 13 * 3), 0) << y;
        for (int x = 0; x < 13; ++x) {
            EXPECT_EQ(image.AlphaGet(x, y), before.AlphaGet(x, y));
            EXPECT_EQ(image.SelectionGet(x, y), before.SelectionGet(x, y));
        }
    }
    EXPECT_EQ(image.GetTransIndex(), 0);
    EXPECT_EQ(image.GetTransColor(), before.GetTransColor());
    EXPECT_EQ(image.AlphaGetMax(), 200);
}

TEST(Repair, NoIterationsKeepTheColoursOfAPalettePicture) {
    for (int bpp : {1, 4, 8}) {
        CxImage image = test::PatternPicture(10, 6, bpp);
        // Index 1 exists at each of the three depths, 1 bit included.
        image.SetTransIndex(1);
        const CxImage before = image;
        ASSERT_TRUE(image.Repair(0.25f, 0, 0)) << bpp;
        EXPECT_EQ(image.GetBpp(), 24);
        // A 24-bit picture has no indexes to mark as transparent, so the colour of the palette
        // entry has to take over. The RGBA comparison below relies on no other entry in use having
        // that same colour, as its pixels would turn transparent too.
        EXPECT_EQ(image.GetTransColor(), before.GetPaletteColor(1)) << bpp;
        // Transparency included: the transparent colour now marks the same pixels.
        EXPECT_EQ(test::MaxDifference(test::ToRgba(image), test::ToRgba(before)), 0) << bpp;
    }
}

TEST(Repair, APictureWithoutInteriorIsOnlySplitAndCombined) {
    // A step needs a neighbour on each side of a pixel, so there is an interior only from 3 x 3
    // upwards. The cases are too narrow, too low and a single pixel; the large radius and three
    // iterations would make a wrongly smoothed border pixel stand out.
    for (const auto& [width, height] : {std::pair{2, 6}, std::pair{6, 2}, std::pair{1, 1}}) {
        CxImage image = test::PatternPicture(width, height, 24);
        const CxImage before = image;
        ASSERT_TRUE(image.Repair(5.0f, 3, 0));
        EXPECT_TRUE(test::SamePixels(image, before)) << width << "x" << height;
    }
}

TEST(Repair, AnAlphaPlaneIsKept) {
    CxImage image = BrightPixelPicture();
    EXPECT_OK(image.AlphaCreate());
    // The marked pixel is the bright middle, and its alpha stands apart from the 255 around it.
    // Smoothing the plane like a colour channel would pull it away from 30.
    image.AlphaSet(2, 2, 30);
    // HSL does not give colours back exactly, so a plane that passed through the conversion could
    // change as well. Alpha has to go around it.
    ASSERT_TRUE(image.Repair(0.25f, 2, 1));
    ASSERT_TRUE(image.AlphaIsValid());
    EXPECT_EQ(image.AlphaGet(2, 2), 30);
    EXPECT_EQ(image.AlphaGet(0, 0), 255);
}

TEST(Repair, TheResultDoesNotDependOnHowTheRowsAreShared) {
    const geometry::ParallelSettings saved = geometry::GetParallelSettings();
    for (int space = 0; space <= 4; ++space) {
        // 29 rows leave 27 inside the border, which two workers cannot share equally. An uneven
        // split is therefore covered.
        CxImage alone = test::PatternPicture(37, 29, 24);
        CxImage shared = alone;
        geometry::SetParallelSettings({1, std::numeric_limits<std::uint64_t>::max()});
        ASSERT_TRUE(alone.Repair(0.4f, 2, space));
        // The same repair is run under two settings on equal copies. A step that read rows already
        // smoothed would depend on which rows were finished first, and the two results could drift
        // apart.
        geometry::SetParallelSettings({2, 1});
        ASSERT_TRUE(shared.Repair(0.4f, 2, space));
        EXPECT_TRUE(test::SamePixels(alone, shared)) << space;
    }
    geometry::SetParallelSettings(saved);
}

struct RepairFailure {
    std::string name;
    // Must be finite. NaN needs a check of its own kind, since comparing it with a limit is false
    // either way and a plain range test can let it through.
    float radius;
    // Zero is allowed and means split and combine without smoothing, so -1 is the first value to
    // be refused.
    int iterations;
    int space;
};

class RepairFailureTest : public testing::TestWithParam<RepairFailure> {};

TEST_P(RepairFailureTest, FailsAndLeavesThePictureAsItWas) {
    const RepairFailure& c = GetParam();
    // A successful repair turns a palette picture into 24 bits, so a depth still at 8 shows that
    // the failure came before the picture was replaced.
    CxImage image = test::PatternPicture(6, 5, 8);
    const CxImage before = image;
    const Status repaired = image.Repair(c.radius, c.iterations, c.space);
    EXPECT_FALSE(repaired.ok());
    EXPECT_FALSE(repaired.message().empty());
    EXPECT_EQ(image.GetBpp(), 8);
    EXPECT_TRUE(test::SamePixels(image, before));
}

// Each case spoils one argument and keeps the others at 0.25, 1 and 0, a combination that succeeds
// in the tests above.
INSTANTIATE_TEST_SUITE_P(
    Channels, RepairFailureTest,
    testing::Values(RepairFailure{"NegativeIterations", 0.25f, -1, 0},
                    RepairFailure{"SpaceFive", 0.25f, 1, 5},
                    RepairFailure{"SpaceBelowZero", 0.25f, 1, -1},
                    RepairFailure{"RadiusNotANumber", std::numeric_limits<float>::quiet_NaN(), 1,
                                  0},
                    RepairFailure{"RadiusInfinite", std::numeric_limits<float>::infinity(), 1, 0}),
    test::CaseName());

// The arguments are valid, so the empty picture is the sole cause. It must be reported as an
// error, unlike a picture without interior, which succeeds unchanged.
TEST(Repair, AnEmptyPictureFails) {
    CxImage empty;
    const Status repaired = empty.Repair(0.25f, 1, 0);
    EXPECT_FALSE(repaired.ok());
    EXPECT_FALSE(repaired.message().empty());
}

}  // namespace
}  // namespace pagemoor
