// The metafile rasteriser on its own: stretched bitmaps and the work budget, which the metafile
// tests cannot reach until DIBs decode.

#include "imaging/raster/raster.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace pagemoor::raster {
namespace {

// Uses EXPECT because a gtest ASSERT can't be used in a function that returns a value. The white
// ground matters: Art prints an untouched pixel as '.'.
CxImage WhitePage(int width, int height) {
    CxImage image;
    EXPECT_TRUE(image.Create(width, height, 24));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.SetPixelColor(x, y, RgbQuad{255, 255, 255, 0});
        }
    }
    return image;
}

// One string per canvas row, row 0 first. A colour other than pure white, red or blue becomes '?',
// so a blended pixel fails the comparison instead of passing as a near match.
std::vector<std::string> Art(const Canvas& canvas) {
    std::vector<std::string> rows;
    for (int y = 0; y < canvas.Height(); ++y) {
        std::string line;
        for (int x = 0; x < canvas.Width(); ++x) {
            const Color c = canvas.Pixel(x, y);
            line += c == Color{255, 255, 255} ? '.'
                    : c == Color{255, 0, 0}   ? 'R'
                    : c == Color{0, 0, 255}   ? 'B'
                                              : '?';
        }
        rows.push_back(line);
    }
    return rows;
}

// A negative dw mirrors: dx 6 with dw -4 still covers columns 2 to 5. The clip's right and bottom
// edges are exclusive, so {3, 1, 5, 3} leaves columns 3 and 4 of rows 1 and 2.
struct BitmapCase {
    std::string name;
    double dx, dy, dw, dh;
    PixelRect clip;
    std::vector<std::string> expected;
};

// gtest finds this by argument-dependent lookup and prints the case name on failure.
void PrintTo(const BitmapCase& c, std::ostream* os) {
    *os << c.name;
}

class RasterBitmap : public ::testing::TestWithParam<BitmapCase> {};

// A 2 x 1 source, red then blue, stretched by nearest pixel into an 8 x 4 page.
TEST_P(RasterBitmap, StretchesByNearestPixel) {
    const BitmapCase& c = GetParam();
    CxImage source;
    ASSERT_TRUE(source.Create(2, 1, 24));
    // RgbQuad lists blue first, so this is red, while Color in the same test file lists red first.
    source.SetPixelColor(0, 0, RgbQuad{0, 0, 255, 0});
    source.SetPixelColor(1, 0, RgbQuad{255, 0, 0, 0});
    CxImage page = WhitePage(8, 4);
    Canvas canvas(page, 1000);
    canvas.SetClip(c.clip);
    canvas.DrawBitmap(source, 0, 0, 2, 1, c.dx, c.dy, c.dw, c.dh);
    EXPECT_EQ(Art(canvas), c.expected);
}

// In "Clipped" the full target gives red columns 0 to 3 and blue 4 to 7. Seeing "RB" through the
// clip shows that sampling follows the whole target, not the clipped part.
INSTANTIATE_TEST_SUITE_P(
    Cases, RasterBitmap,
    ::testing::Values(
        BitmapCase{"Stretched",
                   2,
                   1,
                   4,
                   2,
                   {0, 0, 8, 4},
                   {"........", "..RRBB..", "..RRBB..", "........"}},
        BitmapCase{"Mirrored",
                   6,
                   1,
                   -4,
                   2,
                   {0, 0, 8, 4},
                   {"........", "..BBRR..", "..BBRR..", "........"}},
        BitmapCase{
            "Clipped", 0, 0, 8, 4, {3, 1, 5, 3}, {"........", "...RB...", "...RB...", "........"}},
        BitmapCase{"OutsideThePage",
                   20,
                   20,
                   4,
                   2,
                   {0, 0, 8, 4},
                   {"........", "........", "........", "........"}}),
    test::CaseName());

// Once the budget is spent, nothing more is drawn.
TEST(Raster, StopsWhenTheWorkBudgetIsSpent) {
    CxImage page = WhitePage(10, 10);
    // The first fill covers 50 pixels and fits in 60. The second needs 50 more with 10 left, so
    // its last row must stay white. The rows between are not checked.
    Canvas canvas(page, 60);
    const Brush red{Brush::Style::Solid, {255, 0, 0}, {}};
    canvas.FillRect({0, 0, 10, 5}, red, {});
    EXPECT_FALSE(canvas.Exhausted());
    canvas.FillRect({0, 5, 10, 10}, red, {});
    EXPECT_TRUE(canvas.Exhausted());
    EXPECT_EQ(canvas.Pixel(0, 0), (Color{255, 0, 0}));
    EXPECT_EQ(canvas.Pixel(0, 9), (Color{255, 255, 255}));
}

// Coordinates far outside and not-a-number draw nothing and do not hang.
TEST(Raster, IgnoresWildCoordinates) {
    CxImage page = WhitePage(10, 10);
    Canvas canvas(page, 1u << 20);
    const Pen pen{false, {0, 0, 255}, 1};
    // Squaring 1e300 overflows a double to infinity, so a length computed that way is useless
    // here.
    const std::vector<PointF> far{{-1e300, -1e300}, {1e300, 1e300}};
    canvas.Stroke(far, false, pen);
    // Comparisons with NaN are false, so a test for "outside" alone would let this point through.
    const std::vector<PointF> nan{{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 5}};
    canvas.Stroke(nan, false, pen);
    const std::vector<Polygon> shapes{{{0, 0}, {1e300, 0}, {0, 1e300}}};
    canvas.Fill(shapes, FillRule::Winding, {Brush::Style::Solid, {255, 0, 0}, {}}, {});
    EXPECT_FALSE(canvas.Exhausted());
    // The huge triangle, cut to the page, covers all of it.
    EXPECT_EQ(Art(canvas), std::vector<std::string>(10, "RRRRRRRRRR"));
}

}  // namespace
}  // namespace pagemoor::raster
