// Resampling: nearest pixel keeps depth and picks the source pixel at x * source / target; smooth
// keeps flat colours, averages what it shrinks and interpolates what it enlarges.

#include "geometry_fixtures.h"
#include "imaging/ops/parallel_rows.h"
#include "imaging/ximage.h"
#include "support/case_name.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pagemoor {
namespace {

using test::Decorated;
using test::ExpectIdentical;
using test::ExpectSameInfo;
using test::Seen;

// Takes red, green, blue in reading order and stores them in RgbQuad's blue-first order.
RgbQuad Color(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return RgbQuad{blue, green, red, 0};
}

// Compares channel by channel. The bytes are promoted to int before the subtraction, so a negative
// difference does not wrap. The fourth byte is ignored.
bool Near(RgbQuad a, RgbQuad b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

TEST(ResampleNearest, PicksTheSourcePixelAtTheScaledPosition) {
    for (int bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(bpp);
        // Odd sides give scale factors of 2.02 and 2.04, so the division has to truncate. Column
        // 49 maps to 98.98 and takes 98, and row 24 maps to 48.96 and takes 48; rounding would
        // take 99 and 49.
        const CxImage original = Decorated(101, 51, bpp);
        CxImage image = original;
        ASSERT_OK(image.Resample(50, 25, 1));
        ASSERT_EQ(image.GetWidth(), 50);
        ASSERT_EQ(image.GetHeight(), 25);
        ExpectSameInfo(image, original);
        // Column c takes c * 101 / 50 and row r (from the top) takes r * 51 / 25.
        for (int r = 0; r < 25; ++r) {
            for (int c = 0; c < 50; ++c) {
                ASSERT_TRUE(Seen(image, c, r) == Seen(original, c * 101 / 50, r * 51 / 25))
                    << c << "," << r;
            }
        }
    }
}

TEST(ResampleNearest, DoublingThenHalvingGivesTheOriginal) {
    for (int bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(bpp);
        const CxImage original = Decorated(13, 7, bpp);
        CxImage image = original;
        // Doubling sends target column c to c * 13 / 26, so source column x fills 2x and 2x + 1.
        // Halving then reads column 2c, the first of each pair, and rows work the same way. That
        // is why no pixel may differ afterwards.
        ASSERT_TRUE(image.Resample(26, 14, 1));
        ASSERT_TRUE(image.Resample(13, 7, 1));
        ExpectIdentical(image, original);
    }
}

TEST(ResampleSmooth, FlatColourStaysThatColour) {
    struct Size {
        int width, height;
    };
    const RgbQuad flat = Color(201, 37, 118);
    // From 37 x 23 these sizes cover widening while flattening, shrinking both ways, a single
    // pixel, the same size and enlarging both ways. The weights must add up to exactly one in
    // each, or the flat colour would drift by a level.
    for (const Size& to : {Size{100, 10}, Size{3, 8}, Size{1, 1}, Size{37, 23}, Size{250, 90}}) {
        for (int bpp : {8, 24}) {
            // For a palette picture the first byte of the returned quad is the index, not a blue
            // level. Index 5 gets its colour from the SetPaletteColor call below, so both depths
            // show the same flat colour.
            CxImage image = test::MakePicture(37, 23, bpp, [&](int, int) {
                return bpp == 24 ? flat : RgbQuad{5, 0, 0, 0};
            });
            image.SetPaletteColor(5, flat);
            // The alpha plane must exist before it can be filled. A constant 77 checks that alpha
            // is resampled with weights that add up to one as well.
            EXPECT_OK(image.AlphaCreate());
            image.AlphaSet(77);
            ASSERT_OK(image.Resample(to.width, to.height, 0));
            EXPECT_EQ(image.GetBpp(), 24);
            ASSERT_EQ(image.GetWidth(), to.width);
            ASSERT_EQ(image.GetHeight(), to.height);
            for (int y = 0; y < to.height; ++y) {
                for (int x = 0; x < to.width; ++x) {
                    ASSERT_EQ(image.GetPixelColor(x, y, false), flat) << x << "," << y;
                    ASSERT_EQ(image.AlphaGet(x, y), 77);
                }
            }
        }
    }
}

TEST(ResampleSmooth, ShrinkingAveragesTheCoveredArea) {
    // Two dark and two light pixels average to red (0 + 200) / 2 = 100, green (10 + 100) / 2 = 55
    // and blue (250 + 50) / 2 = 150.
    const RgbQuad dark = Color(0, 10, 250);
    const RgbQuad light = Color(200, 100, 50);
    CxImage checker =
        test::MakePicture(2, 2, 24, [&](int x, int y) { return (x + y) % 2 ? light : dark; });
    EXPECT_OK(checker.AlphaCreate());
    // The dark pixels get alpha 0 and the light ones 254, which averages to 127. The expected
    // colour is still the plain mean: weighting by alpha would drop the dark pixels and give 200,
    // 100, 50.
    checker.AlphaSet(0, 0, 0);
    checker.AlphaSet(1, 1, 0);
    checker.AlphaSet(1, 0, 254);
    checker.AlphaSet(0, 1, 254);
    ASSERT_TRUE(checker.Resample(1, 1, 0));
    EXPECT_EQ(checker.GetPixelColor(0, 0, false), Color(100, 55, 150));
    EXPECT_EQ(checker.AlphaGet(0, 0), 127);

    // Three pixels into two: each target covers one and a half source pixels.
    const std::vector<std::uint8_t> levels = {0, 90, 180};
    CxImage row = test::MakePicture(
        3, 1, 24, [&](int x, int) { return Color(levels[x], levels[x], levels[x]); });
    // The first target takes pixel 0 whole and half of pixel 1: (0 + 45) / 1.5 = 30. The second
    // takes the other half and pixel 2: (45 + 180) / 1.5 = 150. The weights are thirds, hence the
    // tolerance of one level.
    ASSERT_TRUE(row.Resample(2, 1, 0));
    EXPECT_TRUE(Near(row.GetPixelColor(0, 0), Color(30, 30, 30), 1));
    EXPECT_TRUE(Near(row.GetPixelColor(1, 0), Color(150, 150, 150), 1));
}

TEST(ResampleSmooth, EnlargingInterpolatesBetweenCentres) {
    CxImage row = test::MakePicture(
        2, 1, 24, [](int x, int) { return x == 0 ? Color(0, 0, 0) : Color(200, 100, 40); });
    ASSERT_TRUE(row.Resample(4, 1, 0));
    // Target centres fall at -0.25 (held at the edge), 0.25, 0.75 and 1.25 (held) source pixels.
    EXPECT_EQ(row.GetPixelColor(0, 0), Color(0, 0, 0));
    // At 0.25 the left pixel weighs three quarters and the right one a quarter, so red is 200 / 4
    // = 50. At 0.75 the weights swap and red is 150.
    EXPECT_EQ(row.GetPixelColor(1, 0), Color(50, 25, 10));
    EXPECT_EQ(row.GetPixelColor(2, 0), Color(150, 75, 30));
    EXPECT_EQ(row.GetPixelColor(3, 0), Color(200, 100, 40));
    // The same along the other axis.
    CxImage column = test::MakePicture(
        1, 2, 24, [](int, int y) { return y == 0 ? Color(0, 0, 0) : Color(200, 100, 40); });
    // With a single column only the vertical weights can matter, so rows 1 and 2 must repeat the
    // values of columns 1 and 2 above.
    ASSERT_TRUE(column.Resample(1, 4, 0));
    EXPECT_EQ(column.GetPixelColor(0, 1), Color(50, 25, 10));
    EXPECT_EQ(column.GetPixelColor(0, 2), Color(150, 75, 30));
}

TEST(ResampleSmooth, PalettePicturesBecomeTrueColourWithTheirTransparency) {
    for (int bpp : {1, 4, 8}) {
        const CxImage original = Decorated(10, 6, bpp);
        CxImage image = original;
        // Asking for the size the picture already has must still convert it: smooth mode gives 24
        // bits and no palette even when no pixel moves.
        ASSERT_TRUE(image.Resample(10, 6, 0));
        EXPECT_EQ(image.GetBpp(), 24);
        EXPECT_EQ(image.GetNumColors(), 0);
        EXPECT_EQ(image.GetTransIndex(), original.GetTransIndex());
        // With the palette gone an index can no longer be looked up, so the transparent colour
        // itself has to be carried over from the original's entry 1.
        EXPECT_EQ(image.GetTransColor(), original.GetPaletteColor(1));
        // Same size: every pixel keeps its colour, alpha and transparency.
        EXPECT_EQ(test::MaxDifference(test::ToRgba(image), test::ToRgba(original)), 0);
        EXPECT_EQ(image.AlphaGetMax(), original.AlphaGetMax());
        EXPECT_EQ(image.GetType(), original.GetType());
        EXPECT_EQ(image.GetExifOrientation(), original.GetExifOrientation());
    }
}

// Writes a true-colour picture as a binary PPM, which ImageMagick reads.
void WritePpm(const CxImage& image, const std::filesystem::path& path) {
    // Binary mode keeps the stream from translating pixel bytes that happen to equal a newline.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.GetWidth() << " " << image.GetHeight() << "\n255\n";
    // PPM stores the top row first, while y counts from the bottom here, so the rows are written
    // from the highest y down.
    for (int y = image.GetHeight() - 1; y >= 0; --y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const RgbQuad c = image.GetPixelColor(x, y, false);
            out.put(static_cast<char>(c.red));
            out.put(static_cast<char>(c.green));
            out.put(static_cast<char>(c.blue));
        }
    }
}

// Width and height must repeat the size in magickArguments, because the two results are compared
// pixel by pixel. The "!" makes ImageMagick take that size exactly instead of keeping the aspect
// ratio.
struct OracleCase {
    std::string name;
    int width, height;
    std::string magickArguments;
};

class ResampleOracleTest : public testing::TestWithParam<OracleCase> {};

// ImageMagick's box scaling averages the covered area as our shrinking does, and its triangle
// filter interpolates linearly between centres when enlarging as ours does.
TEST_P(ResampleOracleTest, AgreesWithImageMagick) {
    const OracleCase& c = GetParam();
    // The case name and process id keep test processes running side by side out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("pagemoor-resample-" + c.name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const CxImage original = test::PatternPicture(24, 16, 24);
    WritePpm(original, dir / "in.ppm");
    ASSERT_TRUE(test::Magick(test::Quoted(dir / "in.ppm") + " " + c.magickArguments + " " +
                             test::Quoted(dir / "out.png")));
    const auto expected = test::MagickDecode(dir / "out.png");
    // Removed before the decode result is asserted, so a failed decode does not leave the folder
    // behind.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(expected.has_value());
    CxImage image = original;
    ASSERT_TRUE(image.Resample(c.width, c.height, 0));
    // One level of difference is allowed for rounding.
    EXPECT_LE(test::MaxDifference(test::ToRgba(image), *expected), 1);
}

// From 24 x 16, the first case averages whole 4 x 4 blocks, while 10 x 7 makes targets cover parts
// of pixels. Each case shrinks or enlarges on both axes, since the two directions are matched by
// different ImageMagick operators.
INSTANTIATE_TEST_SUITE_P(
    Geometry, ResampleOracleTest,
    testing::Values(OracleCase{"ShrinkByFour", 6, 4, "-scale 6x4!"},
                    OracleCase{"ShrinkUnevenly", 10, 7, "-scale 10x7!"},
                    OracleCase{"EnlargeTwice", 48, 32, "-filter Triangle -resize 48x32!"},
                    OracleCase{"EnlargeUnevenly", 61, 37, "-filter Triangle -resize 61x37!"}),
    test::CaseName());

struct ThreadCase {
    std::string name;
    int bpp;
    int width, height, mode;
};

class ResampleThreadsTest : public testing::TestWithParam<ThreadCase> {};

TEST_P(ResampleThreadsTest, TwoThreadsGiveTheSingleThreadResult) {
    const ThreadCase& c = GetParam();
    // Resample takes no thread argument and reads these shared settings, so they are saved here
    // and put back for the tests that follow.
    const geometry::ParallelSettings saved = geometry::GetParallelSettings();
    const CxImage original = Decorated(157, 93, c.bpp);
    CxImage single = original;
    geometry::SetParallelSettings({1, 0});
    ASSERT_TRUE(single.Resample(c.width, c.height, c.mode));
    CxImage parallel = original;
    geometry::SetParallelSettings({2, 0});
    ASSERT_TRUE(parallel.Resample(c.width, c.height, c.mode));
    geometry::SetParallelSettings(saved);
    ExpectIdentical(parallel, single);
}

// "SmoothMixed" enlarges the width from 157 to 300 while shrinking the height from 93 to 31.
// "Nearest1" packs eight pixels into a byte, where two threads writing to the same byte could lose
// each other's bits.
INSTANTIATE_TEST_SUITE_P(Geometry, ResampleThreadsTest,
                         testing::Values(ThreadCase{"SmoothShrink", 24, 40, 23, 0},
                                         ThreadCase{"SmoothEnlarge", 24, 301, 200, 0},
                                         ThreadCase{"SmoothMixed", 8, 300, 31, 0},
                                         ThreadCase{"Nearest24", 24, 71, 190, 1},
                                         ThreadCase{"Nearest1", 1, 71, 190, 1}),
                         test::CaseName());

TEST(Resample, BadArgumentsFailAndChangeNothing) {
    const CxImage original = Decorated(9, 4, 8);
    struct Args {
        int width, height, mode;
    };
    // 20000 x 20000 has sides well below the refused 70000, but it needs 400 million pixels, about
    // 1.2 GB at 24 bits, so the area has to be limited too. The last two keep the picture's own
    // size, leaving only the mode to be refused.
    for (const Args& a : {Args{0, 4, 0}, Args{9, 0, 1}, Args{-3, 4, 0}, Args{70000, 4, 1},
                          Args{20000, 20000, 0}, Args{9, 4, 2}, Args{9, 4, -1}}) {
        CxImage image = original;
        const Status resampled = image.Resample(a.width, a.height, a.mode);
        EXPECT_FALSE(resampled.ok()) << a.width << "x" << a.height;
        EXPECT_FALSE(resampled.message().empty());
        ExpectIdentical(image, original);
    }
    // A picture without pixels has nothing to sample. The call must fail and must not create a
    // picture of the requested size.
    CxImage empty;
    EXPECT_FALSE(empty.Resample(5, 5, 0));
    EXPECT_FALSE(empty.IsValid());
}

}  // namespace
}  // namespace pagemoor
