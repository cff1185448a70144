// Geometry operations of the picture kit, over every depth: mirror, flip and quarter turns.

#include "geometry_fixtures.h"
#include "imaging/ops/parallel_rows.h"
#include "imaging/ximage.h"
#include "support/case_name.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pagemoor {
namespace {

using test::Decorated;
using test::ExpectIdentical;
using test::ExpectSameInfo;
using test::Seen;

enum class Op { Mirror, Flip, Left, Right };

Status Apply(CxImage& image, Op op) {
    switch (op) {
    case Op::Mirror:
        return image.Mirror();
    case Op::Flip:
        return image.Flip();
    case Op::Left:
        return image.RotateLeft();
    case Op::Right:
        return image.RotateRight();
    }
    return Status::Failure("unknown operation");
}

struct MoveCase {
    std::string name;
    Op op;
    int bpp;
    int width;
    int height;
};

std::vector<MoveCase> MoveCases() {
    const std::vector<std::pair<Op, std::string>> ops = {
        {Op::Mirror, "Mirror"}, {Op::Flip, "Flip"}, {Op::Left, "Left"}, {Op::Right, "Right"}};
    // Odd widths leave part of a byte and padding bytes in packed rows; 1 x 1 and single rows
    // and columns are the edges of the loops.
    const std::vector<std::pair<int, int>> sizes = {{13, 7}, {1, 1}, {9, 1}, {1, 5}, {70, 33}};
    std::vector<MoveCase> cases;
    for (const auto& [op, opName] : ops) {
        for (int bpp : {1, 4, 8, 24}) {
            for (const auto& [w, h] : sizes) {
                cases.push_back({opName + "_" + std::to_string(bpp) + "bit_" + std::to_string(w) +
                                     "x" + std::to_string(h),
                                 op, bpp, w, h});
            }
        }
    }
    return cases;
}

class MoveTest : public testing::TestWithParam<MoveCase> {};

TEST_P(MoveTest, FourTimesGiveTheOriginal) {
    const MoveCase& c = GetParam();
    const CxImage original = Decorated(c.width, c.height, c.bpp);
    CxImage image = original;
    for (int i = 0; i < 4; ++i) {
        ASSERT_OK(Apply(image, c.op));
    }
    ExpectIdentical(image, original);
}

TEST_P(MoveTest, EveryPixelLandsWhereItShould) {
    const MoveCase& c = GetParam();
    const CxImage original = Decorated(c.width, c.height, c.bpp);
    CxImage image = original;
    ASSERT_OK(Apply(image, c.op));
    const bool turned = c.op == Op::Left || c.op == Op::Right;
    ASSERT_EQ(image.GetWidth(), turned ? c.height : c.width);
    ASSERT_EQ(image.GetHeight(), turned ? c.width : c.height);
    ExpectSameInfo(image, original);
    // Seen coordinates: a counter-clockwise turn sends the top-right corner to the top-left,
    // a clockwise one sends the top-left corner to the top-right.
    const int w = c.width;
    const int h = c.height;
    for (int r = 0; r < image.GetHeight(); ++r) {
        for (int col = 0; col < image.GetWidth(); ++col) {
            int sc = col;
            int sr = r;
            switch (c.op) {
            case Op::Mirror:
                sc = w - 1 - col;
                break;
            case Op::Flip:
                sr = h - 1 - r;
                break;
            case Op::Left:
                sc = w - 1 - r;
                sr = col;
                break;
            case Op::Right:
                sc = r;
                sr = h - 1 - col;
                break;
            }
            ASSERT_TRUE(Seen(image, col, r) == Seen(original, sc, sr))
                << "target " << col << "," << r << " source " << sc << "," << sr;
        }
    }
    // The padding stays zero in packed and padded rows.
    const int usedBits = image.GetWidth() * image.GetBpp();
    for (int y = 0; y < image.GetHeight(); ++y) {
        const std::uint8_t* row = image.GetBits(y);
        if (usedBits % 8 != 0) {
            EXPECT_EQ(row[usedBits / 8] & (0xFF >> (usedBits % 8)), 0) << "row " << y;
        }
        for (std::uint32_t i = (usedBits + 7) / 8; i < image.GetEffWidth(); ++i) {
            EXPECT_EQ(row[i], 0) << "row " << y << " byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Geometry, MoveTest, testing::ValuesIn(MoveCases()), test::CaseName());

TEST(QuarterTurn, LeftThenRightGivesTheOriginal) {
    for (int bpp : {1, 4, 8, 24}) {
        const CxImage original = Decorated(11, 6, bpp);
        CxImage image = original;
        ASSERT_TRUE(image.RotateLeft());
        ASSERT_TRUE(image.RotateRight());
        ExpectIdentical(image, original);
    }
}

TEST(QuarterTurn, TurnsAsThePictureIsSeen) {
    // Two pixels side by side: red on the left, blue on the right.
    const RgbQuad red{0, 0, 255, 0};
    const RgbQuad blue{255, 0, 0, 0};
    const auto pair = [&](int x, int) {
        return x == 0 ? red : blue;
    };
    CxImage left = test::MakePicture(2, 1, 24, pair);
    ASSERT_TRUE(left.RotateLeft());
    ASSERT_EQ(left.GetWidth(), 1);
    ASSERT_EQ(left.GetHeight(), 2);
    // Counter-clockwise: the right pixel rises to the top (y = 1 is the top row).
    EXPECT_EQ(left.GetPixelColor(0, 1), blue);
    EXPECT_EQ(left.GetPixelColor(0, 0), red);
    CxImage right = test::MakePicture(2, 1, 24, pair);
    ASSERT_TRUE(right.RotateRight());
    EXPECT_EQ(right.GetPixelColor(0, 1), red);
    EXPECT_EQ(right.GetPixelColor(0, 0), blue);
}

TEST(MoveOps, TwoThreadsGiveTheSingleThreadResult) {
    const geometry::ParallelSettings saved = geometry::GetParallelSettings();
    for (int bpp : {1, 4, 8, 24}) {
        for (Op op : {Op::Mirror, Op::Flip, Op::Left, Op::Right}) {
            // Wider than two bands of rows once turned, with a part band at the end.
            const CxImage original = Decorated(77, 45, bpp);
            CxImage single = original;
            geometry::SetParallelSettings({1, 0});
            ASSERT_TRUE(Apply(single, op));
            CxImage parallel = original;
            geometry::SetParallelSettings({2, 0});
            ASSERT_TRUE(Apply(parallel, op));
            ExpectIdentical(parallel, single);
        }
    }
    geometry::SetParallelSettings(saved);
}

TEST(MoveOps, EmptyPicturesFailWithAReason) {
    for (Op op : {Op::Mirror, Op::Flip, Op::Left, Op::Right}) {
        CxImage image;
        const Status status = Apply(image, op);
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(image.IsValid());
        EXPECT_FALSE(status.message().empty());
    }
}

}  // namespace
}  // namespace pagemoor
