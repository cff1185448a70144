// Grey values, colour adjustments and window filters, on tiny generated pictures: the
// editor's arithmetic worked out by hand, palette pictures against true colour, and the window
// filters against a plain reading of their definition through GetPixelColor.

#include "imaging/noise_source.h"
#include "imaging/ops/parallel_rows.h"
#include "imaging/picture_commands.h"
#include "support/case_name.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace pagemoor {
namespace {

using test::Grey;
using test::Indexes;
using test::Rgb;

// Grey conversion, colour adjustments, noise and window filters run on small generated pictures,
// and their results are held against hand-worked numbers or a slow reference. Palette pictures
// have indexes that run through a known palette, which shows whether an operation altered the
// palette, the indexes or the depth. For the window filters, single tests first fix orientation,
// rounding and the rule for pixels outside the picture. A parameterised test then compares whole
// pictures with the reference at four depths, with one and two threads; it changes the shared
// parallel settings and puts them back at its end.
CxImage Flat(int width, int height, RgbQuad color) {
    return test::MakePicture(width, height, 24, [color](int, int) { return color; });
}

// A 4-bit picture whose palette holds the given colours and whose pixels run through them.
CxImage PalettePicture(std::vector<RgbQuad> colors, int width = 5, int height = 3) {
    // At 4 bits the first field of the returned colour serves as the palette index. With three
    // colours and a width of 5, pixel (0, 1) gets 5 % 3 = 2. The list must hold 1 to 16 colours:
    // an empty one would divide by zero, and a longer one does not fit the depth.
    CxImage image = test::MakePicture(width, height, 4, [&](int x, int y) {
        return RgbQuad{static_cast<std::uint8_t>((x + y * width) % colors.size()), 0, 0, 0};
    });
    image.SetPalette(colors);
    return image;
}

// Depth is not compared, so a palette picture equals a true colour one showing the same colours.
// Tests that care about the depth check it separately.
bool SameColors(const CxImage& a, const CxImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
        return false;
    }
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            if (!(a.GetPixelColor(x, y, false) == b.GetPixelColor(x, y, false))) {
                return false;
            }
        }
    }
    return true;
}

// ---- Grey values ------------------------------------------------------------------------

TEST(GrayScale, TrueColourBecomesTheLuminanceUnderTheGreyPalette) {
    // (200 * 306 + 100 * 601 + 50 * 117) >> 10 = 124 (127 150 / 1024 = 124.2).
    CxImage image = test::MakePicture(
        2, 1, 24, [](int x, int) { return x == 0 ? Rgb(200, 100, 50) : Rgb(255, 255, 255); });
    ASSERT_TRUE(image.GrayScale());
    EXPECT_EQ(image.GetBpp(), 8);
    EXPECT_TRUE(image.IsGrayScale());
    EXPECT_EQ(image.GetPixelIndex(0, 0), 124);
    // 255 * 1024 >> 10 would be 255, but the weights add up to 1024 exactly.
    EXPECT_EQ(image.GetPixelIndex(1, 0), 255);
}

TEST(GrayScale, PalettePicturesOfEveryDepthBecomeEightBitGrey) {
    for (const int bpp : {1, 4, 8}) {
        CxImage image = test::PatternPicture(7, 4, bpp);
        const CxImage before = image;
        image.SetTransIndex(1);
        ASSERT_TRUE(image.GrayScale()) << bpp;
        EXPECT_EQ(image.GetBpp(), 8) << bpp;
        EXPECT_TRUE(image.IsGrayScale()) << bpp;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 7; ++x) {
                // In the grey result an index is its own grey value, so the index can be compared
                // directly with the luminance of the old colour.
                const RgbQuad old = before.GetPixelColor(x, y);
                EXPECT_EQ(image.GetPixelIndex(x, y),
                          (old.red * 306 + old.green * 601 + old.blue * 117) >> 10)
                    << bpp << " at " << x << "," << y;
            }
        }
        // The transparent index has to move along with the pixels: those that used entry 1 now
        // hold the luminance of its colour, and an index left at 1 would mark a different grey.
        const RgbQuad trans = before.GetPaletteColor(1);
        EXPECT_EQ(image.GetTransIndex(),
                  (trans.red * 306 + trans.green * 601 + trans.blue * 117) >> 10);
    }
}

TEST(Threshold, GreyAboveTheLevelIsWhite) {
    // Greys 127, 128 and 129 around a level of 128: a pixel equal to the level stays black.
    CxImage image = test::MakePicture(3, 1, 24, [](int x, int) { return Grey(127 + x); });
    ASSERT_TRUE(image.Threshold(128));
    EXPECT_EQ(image.GetBpp(), 1);
    EXPECT_EQ(image.GetPaletteColor(0), Grey(0));
    EXPECT_EQ(image.GetPaletteColor(1), Grey(255));
    EXPECT_EQ(Indexes(image), (std::vector<int>{0, 0, 1}));
}

TEST(Threshold, ReadsPalettePicturesThroughTheirPalette) {
    // Pixels run through the entries 100, 200, 150: only 200 lies above the level.
    CxImage image = PalettePicture({Grey(100), Grey(200), Grey(150)}, 3, 2);
    ASSERT_TRUE(image.Threshold(150));
    EXPECT_EQ(image.GetBpp(), 1);
    EXPECT_EQ(Indexes(image), (std::vector<int>{0, 1, 0, 0, 1, 0}));
}

TEST(Threshold, OneBitPicturesStayAsTheyAre) {
    CxImage image = test::PatternPicture(9, 2, 1);
    const CxImage before = image;
    // A picture that already has 1 bit is accepted and left alone, even at level 0, the level at
    // which anything but black would count as white.
    ASSERT_TRUE(image.Threshold(0));
    EXPECT_EQ(Indexes(image), Indexes(before));
    EXPECT_EQ(image.GetPaletteColor(0), before.GetPaletteColor(0));
}

TEST(Mean, IsTheAverageGreyAndPresetsTheThreshold) {
    CxImage image = test::MakePicture(2, 1, 24, [](int x, int) { return Grey(x == 0 ? 10 : 21); });
    // (10 + 21) / 2 = 15.5, which the preset cuts to 15 where rounding would give 16.
    EXPECT_FLOAT_EQ(image.Mean(), 15.5f);
    EXPECT_EQ(ThresholdPreset(image), 15);
    CxImage palette = PalettePicture({Grey(100), Grey(50)}, 2, 1);
    // The average is taken over the palette's colours, (100 + 50) / 2 = 75; averaging the indexes
    // 0 and 1 would give 0.5. An empty picture yields 0, with no division by its pixel count.
    EXPECT_FLOAT_EQ(palette.Mean(), 75.0f);
    EXPECT_EQ(CxImage().Mean(), 0.0f);
}

// ---- Colour adjustments ---------------------------------------------------------------

struct ChannelCase {
    const char* name;
    std::function<Status(CxImage&)> operation;
    // The same pair serves twice: as the colour of true colour pixels and as entry 1 of a palette.
    RgbQuad before;
    RgbQuad after;
};

class ChannelAdjustment : public testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelAdjustment, GivesTheWorkedValuesOnPixelsAndOnPalettes) {
    const ChannelCase& c = GetParam();
    CxImage image = Flat(3, 2, c.before);
    ASSERT_OK(c.operation(image));
    EXPECT_EQ(image.GetBpp(), 24);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(image.GetPixelColor(x, y), c.after);
        }
    }
    // A palette picture: the palette changes and the indexes stay.
    CxImage palette = PalettePicture({Grey(0), c.before, Grey(255)});
    const std::vector<int> indexes = Indexes(palette);
    // Read before the operation, which changes the palette. The same colour then goes through the
    // operation as a single true colour pixel, and the two results must agree. That covers entry 0
    // without an expected value in the row: ShiftRgb, for one, turns black into (50, 0, 0) both
    // ways.
    const RgbQuad black = palette.GetPaletteColor(0);
    ASSERT_OK(c.operation(palette));
    EXPECT_EQ(palette.GetBpp(), 4);
    EXPECT_EQ(Indexes(palette), indexes);
    EXPECT_EQ(palette.GetPaletteColor(1), c.after);
    CxImage alone = Flat(1, 1, black);
    ASSERT_OK(c.operation(alone));
    EXPECT_EQ(palette.GetPaletteColor(0), alone.GetPixelColor(0, 0));
}

// Light scales the distance from 128 by k = (100 + contrast) / 100, adds the brightness and clamps
// to 0..255. Darken takes 10 to -10 and so to 0, and Contrast takes 250 to about 396 and so to
// 255. With the largest contrast only 128 itself, at distance zero, keeps its value.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelAdjustment,
    testing::Values(
        // k = 1: 100 - 128 + 20 + 128.
        ChannelCase{"Lighten", [](CxImage& i) { return i.Light(20, 0); }, Grey(100), Grey(120)},
        ChannelCase{"Darken", [](CxImage& i) { return i.Light(-20, 0); }, Grey(10), Grey(0)},
        // k = 2.2: trunc(2.2 * -28 + 128) = 66 and trunc(2.2 * 27 + 128) = 187.
        ChannelCase{"Contrast", [](CxImage& i) { return i.Light(0, 120); }, Rgb(100, 155, 250),
                    Rgb(66, 187, 255)},
        // 255 * (128 / 255)^(1 / 1.23) = 145.6; the ends stay.
        ChannelCase{"Gamma", [](CxImage& i) { return i.Gamma(1.23f); }, Rgb(128, 0, 255),
                    Rgb(145, 0, 255)},
        ChannelCase{"ShiftRgb", [](CxImage& i) { return i.ShiftRGB(50, 0, -50); }, Rgb(250, 7, 30),
                    Rgb(255, 7, 0)},
        ChannelCase{"ShiftRgbHugeAmounts",
                    [](CxImage& i) {
                        // 1 plus the largest int does not fit in an int, so the sum has to be
                        // limited without wrapping round; a wrapped red would come out as 0 and
                        // not 255.
                        return i.ShiftRGB(std::numeric_limits<int>::max(), 0,
                                          std::numeric_limits<int>::min());
                    },
                    Rgb(1, 7, 254), Rgb(255, 7, 0)},
        ChannelCase{"LightHugeContrast",
                    [](CxImage& i) { return i.Light(0, std::numeric_limits<int>::max()); },
                    Rgb(100, 128, 200), Rgb(0, 128, 255)},
        ChannelCase{"Negative", [](CxImage& i) { return i.Negative(); }, Rgb(0, 100, 255),
                    Rgb(255, 155, 0)}),
    test::CaseName());

TEST(Gamma, RefusesCorrectionsThatAreNotAboveZero) {
    // NaN compares false with every number, so a plain test for gamma <= 0 would let it through.
    // Infinity is above zero and is refused as well.
    for (const float gamma : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()}) {
        CxImage image = Flat(2, 2, Grey(77));
        EXPECT_FALSE(image.Gamma(gamma)) << gamma;
        EXPECT_EQ(image.GetPixelColor(1, 1), Grey(77));
    }
    // A tiny correction drives everything below white to black without overflowing.
    CxImage image = test::MakePicture(2, 1, 24, [](int x, int) { return Grey(x ? 255 : 254); });
    // The exponent is 1 / 0.0001 = 10000. (254 / 255)^10000 is around 10^-17, so 254 falls to 0,
    // while white stays because 1 to any power is 1. Raising 255 itself to that power would exceed
    // a double, hence the ratio.
    ASSERT_TRUE(image.Gamma(0.0001f));
    EXPECT_EQ(image.GetPixelColor(0, 0), Grey(0));
    EXPECT_EQ(image.GetPixelColor(1, 0), Grey(255));
}

TEST(Noise, FollowsTheClassicRandomSequenceChannelByChannel) {
    // The classic rand() seeded 1 starts 41, 18467, 6334: (41 * 0.00003051851 - 0.5) * 50 =
    // -24.94, (18467 * ... - 0.5) * 50 = 3.18, (6334 * ... - 0.5) * 50 = -15.33, truncated, for
    // red, green and blue of the first pixel.
    NoiseSource source(1);
    CxImage image = Flat(1, 1, Grey(100));
    ASSERT_TRUE(image.Noise(50, source));
    // The amounts are cut toward zero, giving 100 - 24, 100 + 3 and 100 - 15. A floor would give
    // 75 and 84 for red and blue.
    EXPECT_EQ(image.GetPixelColor(0, 0), Rgb(76, 103, 85));

    NoiseSource again(1);
    // Amount 0 multiplies each random number by zero, so the picture must come back unchanged.
    CxImage quiet = Flat(4, 3, Grey(9));
    ASSERT_TRUE(quiet.Noise(0, again));
    EXPECT_TRUE(SameColors(quiet, Flat(4, 3, Grey(9))));
}

TEST(Noise, EachSourceGoesOnWhereItStoppedWhateverOtherThreadsDo) {
    // One source noising two pictures one after the other gives what one call over both would;
    // sources used on other threads at the same time change nothing of that.
    const auto noised = [](NoiseSource& source, int grey) {
        CxImage picture = Flat(64, 64, Grey(grey));
        EXPECT_TRUE(picture.Noise(80, source));
        return picture;
    };
    // The baseline is made before other threads exist. Its two pictures must differ, which rules
    // out a source that restarts from its seed on each call.
    NoiseSource alone(3);
    const CxImage firstAlone = noised(alone, 100);
    const CxImage secondAlone = noised(alone, 100);
    EXPECT_FALSE(SameColors(firstAlone, secondAlone));

    // Same seed as the baseline. The other threads use that seed too and draw while these pictures
    // are made, so a generator state shared between sources would be moved on by them and spoil
    // the comparison.
    NoiseSource mine(3);
    std::vector<std::thread> others;
    for (int t = 0; t < 3; ++t) {
        others.emplace_back([&noised] {
            NoiseSource theirs(3);
            for (int i = 0; i < 20; ++i) {
                noised(theirs, 50);
            }
        });
    }
    const CxImage first = noised(mine, 100);
    const CxImage second = noised(mine, 100);
    // Joining is required before the vector goes away, since destroying a joinable std::thread
    // ends the program. The threads also hold a reference to the local lambda.
    for (std::thread& other : others) {
        other.join();
    }
    EXPECT_TRUE(SameColors(first, firstAlone));
    EXPECT_TRUE(SameColors(second, secondAlone));
}

TEST(Noise, GivesEveryPixelOfAPalettePictureItsOwnAmount) {
    NoiseSource source(7);
    CxImage image = PalettePicture({Grey(128)}, 16, 16);
    // All 256 pixels share one palette entry. Noise applied to the palette would give them a
    // single new colour, so the picture has to become 24-bit first.
    ASSERT_TRUE(image.Noise(100, source));
    EXPECT_EQ(image.GetBpp(), 24);
    std::vector<int> reds;
    for (int x = 0; x < 16; ++x) {
        reds.push_back(image.GetPixelColor(x, 0).red);
    }
    // std::unique only drops neighbouring duplicates, so the values are sorted first. Amounts
    // between -50 and 50 may coincide by chance, which is why more than 8 different reds among 16
    // pixels is enough.
    std::sort(reds.begin(), reds.end());
    EXPECT_GT(std::unique(reds.begin(), reds.end()) - reds.begin(), 8);
}

TEST(ColourAdjustments, RefuseAnEmptyPicture) {
    const std::function<Status(CxImage&)> operations[] = {
        [](CxImage& i) { return i.Negative(); },
        [](CxImage& i) { return i.GrayScale(); },
        [](CxImage& i) { return i.Threshold(9); },
        [](CxImage& i) { return i.Light(1, 1); },
        [](CxImage& i) { return i.Gamma(1); },
        [](CxImage& i) {
            NoiseSource source;
            return i.Noise(5, source);
        },
        [](CxImage& i) { return i.ShiftRGB(1, 1, 1); },
        [](CxImage& i) { return i.Median(3); },
        [](CxImage& i) { return i.Erode(2); },
        [](CxImage& i) { return i.Dilate(2); },
        [](CxImage& i) { return ApplyConvolution(i, Convolution::Blur); },
    };
    // Each operation gets a new picture without pixels. It must fail with a message and must not
    // create pixels on the way.
    for (const auto& operation : operations) {
        CxImage empty;
        const Status status = operation(empty);
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(empty.IsValid());
        EXPECT_FALSE(status.message().empty());
    }
}

// ---- Window filters --------------------------------------------------------------------

TEST(Convolution, TheFirstKernelRowWeighsTheRowBelow) {
    // Rows of grey 10, 20, 30 from the bottom; the kernel copies the pixel below, and the bottom
    // row reads the outside, which is pixel (0, 0).
    CxImage image = test::MakePicture(3, 3, 24, [](int, int y) { return Grey(10 + 10 * y); });
    // The 1 is the middle of the first row of weights, which belongs to (x, y - 1). Were that row
    // to weigh the pixels above, row 1 would come out as 30 and not 10.
    const int below[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(image.Filter(below, 3, 1, 0));
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(image.GetPixelColor(x, 0), Grey(10));
        EXPECT_EQ(image.GetPixelColor(x, 1), Grey(10));
        EXPECT_EQ(image.GetPixelColor(x, 2), Grey(20));
    }
}

TEST(Convolution, DividesTowardZeroBeforeTheOffset) {
    // -3 / 2 is -1 in C, where a floor would give -2: 100 - 1 = 99; -5 / 2 = -2: 98.
    CxImage image = test::MakePicture(2, 1, 24, [](int x, int) { return Grey(x ? 5 : 3); });
    const int minusCentre[9] = {0, 0, 0, 0, -1, 0, 0, 0, 0};
    // The offset joins after the division: (-3 + 100) / 2 would be 48, not 99.
    ASSERT_TRUE(image.Filter(minusCentre, 3, 2, 100));
    EXPECT_EQ(image.GetPixelColor(0, 0), Grey(99));
    EXPECT_EQ(image.GetPixelColor(1, 0), Grey(98));
}

// On a flat picture a kernel comes down to the sum of its weights. Sharpen has 15 - 8 = 7, divided
// by 7, which keeps 77. Edge and Emboss sum to zero, leaving just their offsets, 0 and 127.
struct KernelCase {
    const char* name;
    Convolution convolution;
    int flat;      // a flat picture of this grey...
    int filtered;  // ...comes out as this
};

class EditorKernel : public testing::TestWithParam<KernelCase> {};

// Border pixels need no special treatment here, because the outside reads pixel (0, 0), which has
// the same grey as the rest.
TEST_P(EditorKernel, KeepsOrMapsAFlatPicture) {
    const KernelCase& c = GetParam();
    CxImage image = Flat(4, 3, Grey(c.flat));
    ASSERT_TRUE(ApplyConvolution(image, c.convolution));
    EXPECT_TRUE(SameColors(image, Flat(4, 3, Grey(c.filtered))));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorKernel,
                         testing::Values(KernelCase{"Blur", Convolution::Blur, 77, 77},
                                         KernelCase{"Soften", Convolution::Soften, 77, 77},
                                         KernelCase{"Sharpen", Convolution::Sharpen, 77, 77},
                                         KernelCase{"Edge", Convolution::Edge, 77, 0},
                                         KernelCase{"Emboss", Convolution::Emboss, 77, 127}),
                         test::CaseName());

TEST(Convolution, EditorKernelsOnAStep) {
    // The left column is 0 and the rest 90, so the window of pixel (1, 1) holds a column of
    // zeros, then two columns of 90.
    const CxImage image = test::MakePicture(3, 3, 24, [](int x, int) { return Grey(x ? 90 : 0); });
    // Only the middle and right columns add to the sums, as the left one is zero. For Sharpen the
    // middle weights make 15 - 1 - 1 = 13 and the right ones -3, so 10 * 90 / 7 is cut to 128.
    const struct {
        Convolution convolution;
        int value;
    } cases[] = {
        {Convolution::Blur, 60},      // 6 * 90 / 9
        {Convolution::Soften, 73},    // (10 + 3) * 90 / 16 = 73.1
        {Convolution::Sharpen, 128},  // (13 - 3) * 90 / 7 = 128.6
        {Convolution::Edge, 255},     // (6 - 3) * 90 = 270, clamped
        {Convolution::Emboss, 217},   // 127 - 0 + 90: -1 below left, +1 above right
    };
    for (const auto& c : cases) {
        CxImage copy = image;
        ASSERT_TRUE(ApplyConvolution(copy, c.convolution));
        EXPECT_EQ(copy.GetPixelColor(1, 1), Grey(c.value)) << static_cast<int>(c.convolution);
    }
}

TEST(Erode, TakesThePixelItsLeftNeighbourAndTheTwoBelow) {
    // The smallest of (x-1..x, y-1..y); the bottom row and left column read pixel (0, 0).
    CxImage image =
        test::MakePicture(3, 3, 24, [](int x, int y) { return Grey(100 + 10 * x + 40 * y); });
    // The darkest value but one goes into the pixel that stands for the outside, so a window that
    // leaves the picture shows it. The 5 in the far corner must affect that corner alone, as no
    // other window reaches up or right to it.
    image.SetPixelColor(0, 0, Grey(50));
    image.SetPixelColor(2, 2, Grey(5));
    ASSERT_TRUE(image.Erode(2));
    EXPECT_EQ(image.GetPixelColor(2, 1), Grey(100 + 10 * 1 + 0));  // (1, 0)
    EXPECT_EQ(image.GetPixelColor(1, 2), Grey(100 + 0 + 40));      // (0, 1)
    EXPECT_EQ(image.GetPixelColor(2, 2), Grey(5));
    EXPECT_EQ(image.GetPixelColor(2, 0), Grey(50));  // the outside below reads (0, 0)
    EXPECT_EQ(image.GetPixelColor(0, 2), Grey(50));  // the outside on the left too
}

TEST(Median, TakesTheWholeColourOfMiddleLuminance) {
    // One reddish pixel among greys: the median is a whole colour of the window, never a mix of
    // channels.
    CxImage image =
        test::MakePicture(3, 3, 24, [](int x, int y) { return Grey(20 * (x + 3 * y)); });
    image.SetPixelColor(1, 1, Rgb(255, 0, 0));  // luminance 76
    // Medians taken channel by channel would give Rgb(100, 60, 60) here, a colour that is not in
    // the window.
    ASSERT_TRUE(image.Median(3));
    // Window of (1, 1): greys 0, 20, 40, 60, 100, 120, 140, 160 and the red of 76: the fifth
    // smallest is the red.
    EXPECT_EQ(image.GetPixelColor(1, 1), Rgb(255, 0, 0));
}

// The definitions read literally: every window position through GetPixelColor, whose outside
// rule the filters must follow.
RgbQuad Reference(const CxImage& in, int x, int y, int size,
                  const std::function<RgbQuad(const std::vector<RgbQuad>&)>& combine) {
    std::vector<RgbQuad> window;
    // The window runs from -(size / 2) over size positions: -1..1 for 3, -1..0 for 2, -2..1 for 4.
    // Even sizes thus lean to the left and below. Rows are gathered from the lowest y up, the same
    // order in which the kernel's weights are listed.
    for (int dy = -(size / 2); dy <= size - size / 2 - 1; ++dy) {
        for (int dx = -(size / 2); dx <= size - size / 2 - 1; ++dx) {
            window.push_back(in.GetPixelColor(x + dx, y + dy, false));
        }
    }
    return combine(window);
}

std::uint8_t Channel(const RgbQuad& c, int channel) {
    return channel == 0 ? c.blue : channel == 1 ? c.green : c.red;
}

// Calls pick once per channel and clamps what it returns, so pick may hand back a raw sum: 270 is
// stored as 255 and -4 as 0.
RgbQuad PerChannel(const std::vector<RgbQuad>& window,
                   const std::function<int(const std::vector<int>&)>& pick) {
    RgbQuad out;
    // The order must match Channel, since the same number selects the value read there and the
    // field written here.
    std::uint8_t* channels[3] = {&out.blue, &out.green, &out.red};
    for (int c = 0; c < 3; ++c) {
        std::vector<int> values;
        for (const RgbQuad& color : window) {
            values.push_back(Channel(color, c));
        }
        *channels[c] = static_cast<std::uint8_t>(std::clamp(pick(values), 0, 255));
    }
    return out;
}

struct WindowCase {
    const char* name;
    // Must equal the size used inside the filter's lambda, because the reference builds its window
    // from this field alone.
    int size;
    std::function<Status(CxImage&)> filter;
    std::function<RgbQuad(const std::vector<RgbQuad>&)> reference;
};

class WindowFilter : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowFilter, MatchesItsDefinitionAtEveryDepthAndThreadCount) {
    const WindowCase& c = GetParam();
    // The settings are shared beyond this test, so the present ones are kept for putting back
    // after the last depth.
    const auto saved = geometry::GetParallelSettings();
    for (const int bpp : {24, 8, 4, 1}) {
        for (const bool transparent : {false, true}) {
            CxImage in = test::PatternPicture(23, 11, bpp);
            if (transparent) {
                // Transparency is set before the expected picture is computed. Whatever
                // GetPixelColor then answers for positions outside the picture is part of the
                // reference, and the filter has to agree with it.
                in.SetTransIndex(1);
                in.SetTransColor(Rgb(1, 2, 3));
            }
            CxImage expected;
            // Always 24 bits, also for palette sources, because a filtered colour need not exist
            // in the palette.
            ASSERT_TRUE(expected.Create(23, 11, 24));
            for (int y = 0; y < 11; ++y) {
                for (int x = 0; x < 23; ++x) {
                    expected.SetPixelColor(x, y, Reference(in, x, y, c.size, c.reference));
                }
            }
            // Both thread counts are held to one expected picture, so the way the rows are shared
            // out must not show in the result. Each run starts from a new copy of the source.
            for (const int threads : {1, 2}) {
                geometry::SetParallelSettings({threads, 0});
                CxImage out = in;
                ASSERT_OK(c.filter(out));
                EXPECT_EQ(out.GetBpp(), 24);
                EXPECT_TRUE(SameColors(out, expected)) << "depth " << bpp << ", transparent "
                                                       << transparent << ", threads " << threads;
            }
        }
    }
    geometry::SetParallelSettings(saved);
}

// The weights add up to 1024, so the shift by 10 divides by their sum and white stays 255.
int Luminance(const RgbQuad& c) {
    return (c.red * 306 + c.green * 601 + c.blue * 117) >> 10;
}

// A stable sort keeps colours of equal luminance in window order, and a filter has to settle such
// ties the same way: Rgb(255, 0, 0) and Grey(76) both have 76. An even window has no exact middle,
// and the upper one is taken: of 4 colours, the third smallest.
RgbQuad MedianOf(const std::vector<RgbQuad>& window) {
    std::vector<RgbQuad> sorted = window;
    std::stable_sort(sorted.begin(), sorted.end(), [](const RgbQuad& a, const RgbQuad& b) {
        return Luminance(a) < Luminance(b);
    });
    return sorted[sorted.size() / 2];
}

std::function<RgbQuad(const std::vector<RgbQuad>&)> Convolve(std::vector<int> kernel, int divisor,
                                                             int offset) {
    // The kernel, divisor and offset are captured by value because the returned function outlives
    // this call. The kernel needs a weight for each window position, listed in the order Reference
    // collects them.
    return [=](const std::vector<RgbQuad>& window) {
        return PerChannel(window, [&](const std::vector<int>& values) {
            int sum = 0;
            for (std::size_t i = 0; i < values.size(); ++i) {
                sum += kernel[i] * values[i];
            }
            // Divisor 0 means no division, as in the Emboss row. Integer division cuts toward zero
            // before the offset is added; clamping is left to PerChannel.
            return offset + (divisor ? sum / divisor : sum);
        });
    };
}

// The smallest value is picked per channel, so the result may be a colour the window lacks: (10,
// 200, 0) and (50, 20, 30) give (10, 20, 0). MedianOf, in contrast, returns a whole colour.
const auto kMin = [](const std::vector<RgbQuad>& w) {
    return PerChannel(
        w, [](const std::vector<int>& v) { return *std::min_element(v.begin(), v.end()); });
};
const auto kMax = [](const std::vector<RgbQuad>& w) {
    return PerChannel(
        w, [](const std::vector<int>& v) { return *std::max_element(v.begin(), v.end()); });
};

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFilter,
    testing::Values(WindowCase{"Median3", 3, [](CxImage& i) { return i.Median(3); }, MedianOf},
                    WindowCase{"Median2", 2, [](CxImage& i) { return i.Median(2); }, MedianOf},
                    WindowCase{"Median5", 5, [](CxImage& i) { return i.Median(5); }, MedianOf},
                    WindowCase{"Erode2", 2, [](CxImage& i) { return i.Erode(2); }, kMin},
                    WindowCase{"Erode3", 3, [](CxImage& i) { return i.Erode(3); }, kMin},
                    WindowCase{"Dilate2", 2, [](CxImage& i) { return i.Dilate(2); }, kMax},
                    WindowCase{"Dilate4", 4, [](CxImage& i) { return i.Dilate(4); }, kMax},
                    WindowCase{"Sharpen", 3,
                               [](CxImage& i) { return ApplyConvolution(i, Convolution::Sharpen); },
                               Convolve({-1, -1, -1, -1, 15, -1, -1, -1, -1}, 7, 0)},
                    WindowCase{"Emboss", 3,
                               [](CxImage& i) { return ApplyConvolution(i, Convolution::Emboss); },
                               Convolve({-1, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 127)},
                    WindowCase{"Uneven2", 2,
                               [](CxImage& i) {
                                   // Four different weights make a mirrored or turned kernel show.
                                   // The divisor is negative as well: where the window is a flat
                                   // grey 10, the sum is 3 * 10, and 30 / -3 + 40 = 30.
                                   const int kernel[4] = {3, -7, 2, 5};
                                   return i.Filter(kernel, 2, -3, 40);
                               },
                               Convolve({3, -7, 2, 5}, -3, 40)}),
    test::CaseName());

TEST(WindowFilters, RefuseBadWindowsAndKernelsLeavingThePicture) {
    // Four weights where a window of 3 needs nine, so the call has to be refused before a weight
    // beyond the array is read.
    const int small[4] = {1, 1, 1, 1};
    // The largest int times a channel value above 1 overflows, so such a kernel is refused and not
    // summed.
    const int huge[9] = {std::numeric_limits<int>::max(), 0, 0, 0, 0, 0, 0, 0, 0};
    const std::function<Status(CxImage&)> refused[] = {
        [](CxImage& i) { return i.Median(0); },
        [](CxImage& i) { return i.Erode(-2); },
        [](CxImage& i) { return i.Dilate(65); },
        [&](CxImage& i) { return i.Filter(small, 3, 1, 0); },
        [&](CxImage& i) { return i.Filter(huge, 3, 1, 0); },
    };
    for (const auto& operation : refused) {
        CxImage image = test::PatternPicture(5, 4, 8);
        const CxImage before = image;
        const Status status = operation(image);
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(status.message().empty());
        // Still 8 bits: the checks must come before the conversion to 24 bits that a successful
        // filter makes.
        EXPECT_EQ(image.GetBpp(), 8);
        EXPECT_TRUE(SameColors(image, before));
    }
}

TEST(WindowFilters, KeepTheAlphaPlane) {
    CxImage image = test::PatternPicture(6, 5, 24);
    ASSERT_TRUE(image.AlphaCreate());
    // A lone 17 among values of 255 would vanish if the median ran over the alpha plane too.
    // Finding it again shows that the plane is carried over untouched while the colours are
    // filtered.
    image.AlphaSet(2, 3, 17);
    ASSERT_TRUE(image.Median(3));
    ASSERT_TRUE(image.AlphaIsValid());
    EXPECT_EQ(image.AlphaGet(2, 3), 17);
    EXPECT_EQ(image.AlphaGet(1, 1), 255);
}

}  // namespace
}  // namespace pagemoor
