// Rotation by any angle: size of the bounding box, direction, nearest-pixel sampling that
// keeps a mask pure, the new area black and transparent, and exact quarter turns.

#include "geometry_fixtures.h"
#include "imaging/ops/parallel_rows.h"
#include "imaging/ximage.h"
#include "support/case_name.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace pagemoor {
namespace {

using test::Decorated;
using test::ExpectIdentical;

const RgbQuad kWhite{255, 255, 255, 0};
const RgbQuad kBlack{0, 0, 0, 0};

// For palette depths the quad's first byte is the palette index, here the highest one: 1 at 1 bit,
// 255 at 8 bits. The picture is white only if the palette ends in white, which the 1-bit test
// relies on.
CxImage White(int width, int height, int bpp) {
    return test::MakePicture(width, height, bpp, [bpp](int, int) {
        return bpp == 24 ? kWhite : RgbQuad{static_cast<std::uint8_t>((1 << bpp) - 1), 0, 0, 0};
    });
}

struct SizeCase {
    std::string name;
    int width, height;
    float degrees;
    int rotatedWidth, rotatedHeight;
};

class RotateSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(RotateSizeTest, GrowsToTheRoundedBoundingBox) {
    const SizeCase& c = GetParam();
    CxImage image = White(c.width, c.height, 24);
    ASSERT_OK(image.Rotate(c.degrees));
    EXPECT_EQ(image.GetWidth(), c.rotatedWidth);
    EXPECT_EQ(image.GetHeight(), c.rotatedHeight);
}

// The width is |w cos a| + |h sin a| and the height |w sin a| + |h cos a|, each rounded to the
// nearest pixel. Without the absolute values the negative cosine of -150 degrees would spoil the
// size; with them "ObtuseNegative" equals "Bar30". "OnePixel" gives 1.41 and stays 1, and
// "AlmostQuarter" is within a ten-thousandth of 4 x 40.
INSTANTIATE_TEST_SUITE_P(
    Geometry, RotateSizeTest,
    testing::Values(
        // 100 cos 45 + 100 sin 45 = 141.42
        SizeCase{"Square45", 100, 100, 45.0f, 141, 141},
        // 40 cos 30 + 4 sin 30 = 36.64; 40 sin 30 + 4 cos 30 = 23.46
        SizeCase{"Bar30", 40, 4, 30.0f, 37, 23}, SizeCase{"Quarter", 40, 4, 90.0f, 4, 40},
        SizeCase{"Half", 40, 4, 180.0f, 40, 4}, SizeCase{"MinusQuarter", 40, 4, -90.0f, 4, 40},
        SizeCase{"AlmostQuarter", 40, 4, 89.9999f, 4, 40}, SizeCase{"Full", 40, 4, 360.0f, 40, 4},
        SizeCase{"OnePixel", 1, 1, 45.0f, 1, 1},
        // 1 cos 60 + 50 sin 60 = 43.8; 1 sin 60 + 50 cos 60 = 25.87
        SizeCase{"Column60", 1, 50, 60.0f, 44, 26},
        SizeCase{"ObtuseNegative", 40, 4, -150.0f, 37, 23}),
    test::CaseName());

TEST(Rotate, WhiteStaysPureWhiteWithBlackCorners) {
    for (int bpp : {1, 24}) {
        SCOPED_TRACE(bpp);
        CxImage image = White(100, 100, bpp);
        ASSERT_TRUE(image.Rotate(45.0f));
        ASSERT_EQ(image.GetWidth(), 141);
        ASSERT_EQ(image.GetHeight(), 141);
        EXPECT_EQ(image.GetBpp(), bpp);
        int whites = 0;
        for (int y = 0; y < 141; ++y) {
            for (int x = 0; x < 141; ++x) {
                const RgbQuad color = image.GetPixelColor(x, y, false);
                // A blend of white with the black surroundings would give grey along the edges.
                // One bit has no grey to store, and 24 bits must follow the same rule.
                ASSERT_TRUE(color == kWhite || color == kBlack) << x << "," << y;
                whites += color == kWhite ? 1 : 0;
            }
        }
        // The turned square keeps its area, give or take its outline.
        EXPECT_NEAR(whites, 10000, 300);
        // The turned square is the set of points whose distances from the centre, |x - 70| + |y -
        // 70|, add up to at most about 70.7. (20, 20) gives 100 and lies outside even though it is
        // not a corner.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{140, 0}, std::pair{0, 140},
                                   std::pair{140, 140}, std::pair{20, 20}}) {
            EXPECT_EQ(image.GetPixelColor(x, y, false), kBlack) << x << "," << y;
        }
        // The outer four points give 68, just inside the limit of 70.7, so a square turned too
        // small or off centre would miss one of them.
        for (const auto& [x, y] : {std::pair{70, 70}, std::pair{70, 2}, std::pair{2, 70},
                                   std::pair{138, 70}, std::pair{70, 138}}) {
            EXPECT_EQ(image.GetPixelColor(x, y, false), kWhite) << x << "," << y;
        }
    }
}

TEST(Rotate, PositiveAnglesTurnCounterClockwiseAsSeen) {
    CxImage bar = White(40, 4, 24);
    ASSERT_TRUE(bar.Rotate(30.0f));
    ASSERT_EQ(bar.GetWidth(), 37);
    ASSERT_EQ(bar.GetHeight(), 23);
    // The bar's right end rises: it lands near (34, 20) with y counted from the bottom, and
    // nothing lands at the mirrored place below.
    EXPECT_EQ(bar.GetPixelColor(34, 20), kWhite);
    // The left end sinks as far as the right end rises. A clockwise turn would swap the white and
    // black pairs, so these four pixels fix the direction.
    EXPECT_EQ(bar.GetPixelColor(2, 2), kWhite);
    EXPECT_EQ(bar.GetPixelColor(34, 2), kBlack);
    EXPECT_EQ(bar.GetPixelColor(2, 20), kBlack);
}

TEST(Rotate, QuarterTurnsAreExact) {
    struct Turn {
        float degrees;
        std::vector<int> ops;  // 0 left, 1 right, 2 flip and mirror
    };
    for (int bpp : {1, 4, 8, 24}) {
        const CxImage original = Decorated(13, 6, bpp);
        // Angles differing by whole turns must act alike: -270 and 450 both count as 90, and 720
        // as 0. An empty list means the picture stays as it was, though the call must still
        // succeed.
        for (const Turn& turn : {Turn{90.0f, {0}}, Turn{-270.0f, {0}}, Turn{450.0f, {0}},
                                 Turn{270.0f, {1}}, Turn{-90.0f, {1}}, Turn{180.0f, {2}},
                                 Turn{-180.0f, {2}}, Turn{0.0f, {}}, Turn{720.0f, {}}}) {
            SCOPED_TRACE(std::to_string(bpp) + " bits " + std::to_string(turn.degrees));
            CxImage rotated = original;
            ASSERT_TRUE(rotated.Rotate(turn.degrees));
            CxImage expected = original;
            for (int op : turn.ops) {
                if (op == 0) {
                    ASSERT_OK(expected.RotateLeft());
                } else if (op == 1) {
                    ASSERT_OK(expected.RotateRight());
                } else {
                    // Reversing the rows and then the columns is the same as a half turn.
                    ASSERT_OK(expected.Flip());
                    ASSERT_OK(expected.Mirror());
                }
            }
            // The general path could round an edge pixel away or fill it with black, so equality
            // with the lossless operations is required for the pixels and everything else
            // compared.
            ExpectIdentical(rotated, expected);
        }
    }
}

TEST(Rotate, TinyAngleKeepsEveryPixel) {
    for (int bpp : {1, 4, 8, 24}) {
        const CxImage original = Decorated(31, 17, bpp);
        CxImage image = original;
        // The sine of 0.01 degrees is about 0.00017, so a pixel 15 columns from the centre moves
        // by less than 0.003. The box is 31.003 x 17.005 and rounds back to 31 x 17, and each
        // target still finds its own source pixel.
        ASSERT_TRUE(image.Rotate(0.01f));
        ExpectIdentical(image, original);
    }
}

TEST(Rotate, NewCornersAreTransparentInTheAlphaPlane) {
    CxImage image = White(60, 40, 24);
    EXPECT_OK(image.AlphaCreate());
    // A uniform alpha lets the centre be checked for exactly 200 whichever source pixel it comes
    // from, while 0 can come only from the new area.
    image.AlphaSet(200);
    ASSERT_TRUE(image.Rotate(30.0f));
    // 60 x 40 at 30 degrees grows to 72 x 65, so the corners are found from the new size.
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}}) {
        EXPECT_EQ(image.AlphaGet(x, y), 0) << x << "," << y;
        EXPECT_EQ(image.GetPixelColor(x, y, false), kBlack);
    }
    EXPECT_EQ(image.AlphaGet(w / 2, h / 2), 200);
}

TEST(Rotate, PalettePicturesKeepDepthAndPaletteAndFillWithTheNearestToBlack) {
    for (int bpp : {1, 4, 8}) {
        SCOPED_TRACE(bpp);
        const CxImage original = Decorated(20, 12, bpp);
        // Looked up before rotating, because a palette need not contain true black. The new area
        // must use an existing entry, not add one.
        const int blackest = original.GetNearestIndex(kBlack);
        CxImage image = original;
        // The box becomes 23 x 18. The middle of its pixel (11, 9) lies half a pixel above the box
        // centre, and turning that back gives about (10.2, 6.5) in the original, which is pixel
        // (10, 6).
        ASSERT_TRUE(image.Rotate(20.0f));
        test::ExpectSameInfo(image, original);
        EXPECT_EQ(image.GetPixelIndex(0, 0), blackest);
        EXPECT_EQ(image.GetPixelIndex(image.GetWidth() - 1, image.GetHeight() - 1), blackest);
        // The new area belongs to no part of the original, so it is outside the selection too.
        EXPECT_EQ(image.SelectionGet(0, 0), 0);
        // The centre pixel comes from the centre of the original.
        EXPECT_EQ(image.GetPixelIndex(image.GetWidth() / 2, image.GetHeight() / 2),
                  original.GetPixelIndex(10, 6));
    }
}

TEST(Rotate, TwoThreadsGiveTheSingleThreadResult) {
    // Saved once and restored after both loops. Each round sets one thread and then two, so it
    // never depends on what the round before left.
    const geometry::ParallelSettings saved = geometry::GetParallelSettings();
    for (int bpp : {1, 4, 8, 24}) {
        const CxImage original = Decorated(157, 93, bpp);
        // An acute, a clockwise and an obtuse angle give boxes of different shapes and different
        // sloping edges across the rows that the threads share.
        for (float degrees : {45.0f, -17.5f, 123.0f}) {
            CxImage single = original;
            geometry::SetParallelSettings({1, 0});
            ASSERT_TRUE(single.Rotate(degrees));
            CxImage parallel = original;
            geometry::SetParallelSettings({2, 0});
            ASSERT_TRUE(parallel.Rotate(degrees));
            ExpectIdentical(parallel, single);
        }
    }
    geometry::SetParallelSettings(saved);
}

TEST(Rotate, BadAnglesAndEmptyPicturesFail) {
    const CxImage original = Decorated(9, 4, 24);
    // None of these can be reduced to a turn within the circle: the remainder of an infinity is
    // NaN, and NaN would pass into the sine, the cosine and the new size. The call has to refuse
    // them before touching the picture.
    for (float degrees :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        CxImage image = original;
        const Status rotated = image.Rotate(degrees);
        EXPECT_FALSE(rotated.ok());
        EXPECT_FALSE(rotated.message().empty());
        ExpectIdentical(image, original);
    }
    // A valid angle, so the missing picture is the only reason to fail.
    CxImage empty;
    EXPECT_FALSE(empty.Rotate(30.0f));
    EXPECT_FALSE(empty.IsValid());
}

}  // namespace
}  // namespace pagemoor
