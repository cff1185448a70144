// Crop and raising the depth, over every depth.

#include "geometry_fixtures.h"
#include "imaging/ximage.h"
#include "support/case_name.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagemoor {
namespace {

using test::Decorated;
using test::ExpectIdentical;
using test::ExpectSameInfo;
using test::Seen;

// Cropping and raising the depth are tried on decorated pictures, and each result is compared with
// an untouched copy of its source. A crop row carries both the requested rectangle and the one
// that must remain, so the test body does no clipping of its own. Successful calls must keep the
// picture's other properties as well as its colours. Refused calls on a filled picture must give a
// message and leave the picture identical to the copy.
struct CropCase {
    std::string name;
    int left, top, right, bottom;
    // The rectangle once cut to the 23 x 11 picture.
    int keptLeft, keptTop, keptRight, keptBottom;
};

class CropTest : public testing::TestWithParam<CropCase> {};

// The right and bottom edges are exclusive: 3 to 17 by 2 to 9 leaves 14 x 7 pixels. The size is
// asserted first because the pixel loops run over the cropped picture's own width and height.
TEST_P(CropTest, KeepsTheRectangleCountedFromTheTop) {
    const CropCase& c = GetParam();
    for (int bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(bpp);
        const CxImage original = Decorated(23, 11, bpp);
        CxImage image = original;
        ASSERT_OK(image.Crop(c.left, c.top, c.right, c.bottom));
        ASSERT_EQ(image.GetWidth(), c.keptRight - c.keptLeft);
        ASSERT_EQ(image.GetHeight(), c.keptBottom - c.keptTop);
        ExpectSameInfo(image, original);
        for (int r = 0; r < image.GetHeight(); ++r) {
            for (int col = 0; col < image.GetWidth(); ++col) {
                // A result pixel is looked up in the source shifted by the kept corner. For the
                // Inside row, (0, 0) is compared with (3, 2) and the last pixel (13, 6) with (16,
                // 8).
                ASSERT_TRUE(Seen(image, col, r) == Seen(original, c.keptLeft + col, c.keptTop + r))
                    << col << "," << r;
            }
        }
    }
}

// CutToThePicture asks for -5 to 40 by -3 to 5 and must end as 23 x 5. Column 5 of the last row
// falls inside a byte at 1 and 4 bits per pixel, so the pixels there have to be shifted and whole
// bytes cannot simply be copied.
INSTANTIATE_TEST_SUITE_P(
    Geometry, CropTest,
    testing::Values(CropCase{"Inside", 3, 2, 17, 9, 3, 2, 17, 9},
                    CropCase{"TopLeftPixel", 0, 0, 1, 1, 0, 0, 1, 1},
                    CropCase{"BottomRightPixel", 22, 10, 23, 11, 22, 10, 23, 11},
                    CropCase{"WholePicture", 0, 0, 23, 11, 0, 0, 23, 11},
                    CropCase{"CutToThePicture", -5, -3, 40, 5, 0, 0, 23, 5},
                    CropCase{"OddColumnsOfPackedRows", 5, 1, 14, 10, 5, 1, 14, 10}),
    test::CaseName());

TEST(Crop, EmptyRectanglesFailAndChangeNothing) {
    const CxImage original = Decorated(23, 11, 4);
    struct Rect {
        int left, top, right, bottom;
    };
    // In order: no width, no height, left beyond right, wholly right of the 23 columns, and wholly
    // above the picture. The last two have a positive size and become empty only after clipping,
    // so the check has to follow the cut.
    for (const Rect& r : {Rect{5, 5, 5, 9}, Rect{5, 5, 9, 5}, Rect{9, 2, 4, 8}, Rect{30, 0, 40, 5},
                          Rect{0, -9, 10, -1}}) {
        CxImage image = original;
        const Status cropped = image.Crop(r.left, r.top, r.right, r.bottom);
        EXPECT_FALSE(cropped.ok());
        EXPECT_FALSE(cropped.message().empty());
        ExpectIdentical(image, original);
    }
    // The rectangle is a good one here, so the refusal comes from the picture having no pixels.
    CxImage empty;
    EXPECT_FALSE(empty.Crop(0, 0, 1, 1));
    EXPECT_FALSE(empty.IsValid());
}

struct DepthCase {
    std::string name;
    int from;
    int to;
};

class IncreaseBppTest : public testing::TestWithParam<DepthCase> {};

TEST_P(IncreaseBppTest, KeepsEveryColour) {
    const DepthCase& c = GetParam();
    const CxImage original = Decorated(13, 5, c.from);
    CxImage image = original;
    ASSERT_OK(image.IncreaseBpp(c.to));
    EXPECT_EQ(image.GetBpp(), c.to);
    ASSERT_EQ(image.GetWidth(), 13);
    ASSERT_EQ(image.GetHeight(), 5);
    // Colours, alpha and which pixels are transparent, all at once.
    EXPECT_EQ(test::MaxDifference(test::ToRgba(image), test::ToRgba(original)), 0);
    EXPECT_EQ(image.GetTransIndex(), original.GetTransIndex());
    EXPECT_EQ(image.AlphaGetMax(), original.AlphaGetMax());
    EXPECT_EQ(image.GetType(), original.GetType());
    EXPECT_EQ(image.GetExifOrientation(), original.GetExifOrientation());
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 13; ++x) {
            ASSERT_EQ(image.SelectionGet(x, y), original.SelectionGet(x, y));
        }
    }
    // True colour has no palette, so transparency can no longer rest on an index alone: the
    // transparent colour has to equal the source's palette entry 1.
    if (c.to == 24) {
        EXPECT_EQ(image.GetNumColors(), 0);
        EXPECT_EQ(image.GetTransColor(), original.GetPaletteColor(1));
    } else {
        // The palette grows to the full size of the new depth, with the added entries zeroed. From
        // 1 to 4 bits, entries 0 and 1 are the old ones and 2 to 15 are black.
        ASSERT_EQ(image.GetNumColors(), 1 << c.to);
        for (int i = 0; i < image.GetNumColors(); ++i) {
            const RgbQuad expected =
                i < original.GetNumColors() ? original.GetPaletteColor(i) : RgbQuad{0, 0, 0, 0};
            EXPECT_EQ(image.GetPaletteColor(i), expected) << i;
        }
        // Equal colours would also result from renumbered entries, so the indexes themselves are
        // compared.
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 13; ++x) {
                ASSERT_EQ(image.GetPixelIndex(x, y), original.GetPixelIndex(x, y));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Geometry, IncreaseBppTest,
                         testing::Values(DepthCase{"From1To4", 1, 4}, DepthCase{"From1To8", 1, 8},
                                         DepthCase{"From1To24", 1, 24}, DepthCase{"From4To8", 4, 8},
                                         DepthCase{"From4To24", 4, 24},
                                         DepthCase{"From8To24", 8, 24}),
                         test::CaseName());

// Ten pairs reach the call, from 1 to 1 up to 24 to 24. A lower target counts as already
// satisfied; it never reduces the depth.
TEST(IncreaseBpp, LowerOrEqualDepthSucceedsWithoutChange) {
    for (int bpp : {1, 4, 8, 24}) {
        for (int to : {1, 4, 8, 24}) {
            if (to > bpp) {
                continue;
            }
            const CxImage original = Decorated(7, 3, bpp);
            CxImage image = original;
            EXPECT_TRUE(image.IncreaseBpp(to));
            ExpectIdentical(image, original);
        }
    }
}

// 0, 2 and -8 lie below the picture's 4 bits, so the depth has to be validated before the shortcut
// for pictures that are already deep enough; otherwise they would succeed.
TEST(IncreaseBpp, UnknownDepthsFailAndChangeNothing) {
    const CxImage original = Decorated(7, 3, 4);
    for (int to : {0, 2, 16, 32, -8}) {
        CxImage image = original;
        const Status raised = image.IncreaseBpp(to);
        EXPECT_FALSE(raised.ok()) << to;
        EXPECT_FALSE(raised.message().empty());
        ExpectIdentical(image, original);
    }
    CxImage empty;
    EXPECT_FALSE(empty.IncreaseBpp(24));
}

}  // namespace
}  // namespace pagemoor
