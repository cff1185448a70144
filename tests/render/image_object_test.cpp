#include "render/canvas_observer.h"
#include "render/image_object.h"
#include "render/page_renderer.h"
#include "render/picture_cache.h"
#include "render_support.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pagemoor {
namespace {

constexpr ColorRef kWhite = Rgb(255, 255, 255);

struct ExtentCase {
    const char* name;
    int width;
    int height;
    int degrees;
    CSize expected;
};

class RotatedExtentCases : public testing::TestWithParam<ExtentCase> {};

TEST_P(RotatedExtentCases, TruncatesEachProductBeforeAdding) {
    const ExtentCase& c = GetParam();
    EXPECT_EQ(RotatedExtent(c.width, c.height, c.degrees), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, RotatedExtentCases,
    testing::Values(
        ExtentCase{"Upright", 320, 240, 0, {320, 240}},
        // The cosine of 90 degrees by this constant is about 4.5e-11: its products vanish.
        ExtentCase{"QuarterTurn", 320, 240, 90, {240, 320}},
        // 100 * 0.7071 = 70.71 truncates to 70 on each of the two products.
        ExtentCase{"FortyFive", 100, 100, 45, {140, 140}},
        ExtentCase{"HalfTurn", 320, 240, 180, {320, 240}},
        ExtentCase{"ThreeQuarters", 320, 240, 270, {240, 320}},
        // The constant is a little below pi / 180, so sin 30 comes out just under 0.5: 60 x
        // sin = 29.999... -> 29 and 100 x sin -> 49, where the exact angle would give 30 and
        // 50; 100 x cos = 86.6 -> 86 and 60 x cos = 51.96 -> 51.
        ExtentCase{"Thirty", 100, 60, 30, {115, 100}}),
    test::CaseName());

TEST(ImageObjectBounds, ScaleByTheFactorsThenTurn) {
    CImageObject picture;
    picture.Origin = {10, 20};
    picture.Size = {640, 480};
    picture.XFactor = 50;
    picture.YFactor = 50;
    EXPECT_EQ(ImageObjectBounds(picture), (CRect{10, 20, 330, 260}));
    picture.Rotate = 90;
    EXPECT_EQ(ImageObjectBounds(picture), (CRect{10, 20, 250, 340}));
    // Hostile factors cannot overflow.
    picture.Rotate = 0;
    picture.XFactor = 2000000000;
    picture.Size.cx = 2000000000;
    EXPECT_GT(ImageObjectBounds(picture).right, 0);
}

using test::CountingCanvas;

class DrawImageObjectTest : public test::TempFolderTest {
protected:
    // Draws the object on a context of the colour and returns the context.
    std::unique_ptr<DeviceContext> DrawOn(CImageObject& picture, ColorRef page, float zoom = 1.0f,
                                          CanvasObserver* canvas = nullptr, bool present = false) {
        auto context = test::FilledContext(120, 120, page);
        CAlbum album;
        PictureCache cache(64 << 20);
        PageRenderer renderer(album, canvas, &cache);
        renderer.DrawImageObject(picture, *context, zoom, zoom, 0, 0, present);
        return context;
    }
};

TEST_F(DrawImageObjectTest, ScalesByTheFactorsAndTheZoom) {
    // Columns: red, green, blue, white, from the left.
    const std::string path =
        test::SavePicture(test::MakePicture(4, 2, 24,
                                            [](int x, int) {
                                                const RgbQuad colours[] = {
                                                    test::Rgb(255, 0, 0), test::Rgb(0, 255, 0),
                                                    test::Rgb(0, 0, 255), test::Rgb(255, 255, 255)};
                                                return colours[x];
                                            }),
                          folder_, "columns.bmp");
    CImageObject picture = test::PictureObject(path, 4, 2, {10, 20});
    picture.XFactor = 500;
    picture.YFactor = 300;
    CountingCanvas canvas;
    auto context = DrawOn(picture, Rgb(0, 0, 0), 0.5f, &canvas, true);
    // 500 % of 4 at zoom 0.5 is 10 wide, 300 % of 2 is 3 high, at (5, 10).
    EXPECT_EQ(ImageObjectBounds(picture), (CRect{10, 20, 30, 26}));
    EXPECT_EQ(context->GetPixel(4, 11), Rgb(0, 0, 0));
    EXPECT_EQ(context->GetPixel(5, 10), Rgb(255, 0, 0));
    EXPECT_EQ(context->GetPixel(7, 12), Rgb(255, 0, 0));  // column x shows x * 4 / 10
    EXPECT_EQ(context->GetPixel(8, 12), Rgb(0, 255, 0));
    EXPECT_EQ(context->GetPixel(14, 12), Rgb(255, 255, 255));
    EXPECT_EQ(context->GetPixel(15, 12), Rgb(0, 0, 0));
    EXPECT_EQ(context->GetPixel(7, 13), Rgb(0, 0, 0));
    EXPECT_EQ(canvas.trackerUpdates, 1);
    EXPECT_EQ(canvas.refreshes, 1);
}

TEST_F(DrawImageObjectTest, APictureThatCannotBeDrawnLeavesPageAndBoundsAlone) {
    test::WriteBytes(folder_ / "broken.jpg", "\xFF\xD8 broken");
    const std::string flat =
        test::SavePicture(test::Flat(4, 4, test::Rgb(255, 0, 0)), folder_, "flat.bmp");
    struct Case {
        std::string path;
        int xFactor;
    };
    for (const Case& c : {Case{(folder_ / "broken.jpg").string(), 100},
                          Case{(folder_ / "missing.png").string(), 100},
                          Case{(folder_ / "flat.txt").string(), 100}, Case{flat, 0}}) {
        CImageObject picture = test::PictureObject(c.path, 4, 4, {1, 1});
        picture.XFactor = c.xFactor;
        auto context = DrawOn(picture, kWhite);
        EXPECT_EQ(context->GetPixel(2, 2), kWhite) << c.path;
    }
}

TEST_F(DrawImageObjectTest, HalfOpacityBlendsOverThePage) {
    const std::string path =
        test::SavePicture(test::Flat(10, 10, test::Rgb(0, 0, 255)), folder_, "blue.bmp");
    CImageObject picture = test::PictureObject(path, 10, 10, {0, 0});
    picture.TransParency = 128;
    auto context = DrawOn(picture, Rgb(255, 0, 0));
    const ColorRef mixed = context->GetPixel(5, 5);
    EXPECT_NEAR(RedOf(mixed), 127, 1);
    EXPECT_EQ(GreenOf(mixed), 0);
    EXPECT_NEAR(BlueOf(mixed), 128, 1);
    // The shared decoded picture is not changed by the drawing: opaque again next time.
    picture.TransParency = 255;
    EXPECT_EQ(DrawOn(picture, Rgb(255, 0, 0))->GetPixel(5, 5), Rgb(0, 0, 255));
}

TEST_F(DrawImageObjectTest, TheTransparentColourShowsThePageOnlyWithAnIndex) {
    // White dots on a dark photograph.
    const std::string path =
        test::SavePicture(test::MakePicture(10, 10, 24,
                                            [](int x, int y) {
                                                return (x + y) % 3 == 0 ? test::Rgb(255, 255, 255)
                                                                        : test::Rgb(30, 40, 50);
                                            }),
                          folder_, "dots.bmp");
    struct Case {
        bool use;
        int index;
        bool pageShows;
    };
    for (const Case& c : {Case{true, 3, true}, Case{true, -1, false}, Case{false, 3, false}}) {
        CImageObject picture = test::PictureObject(path, 10, 10, {0, 0});
        picture.UseTransParencyColor = c.use;
        picture.TransIdx = c.index;
        picture.TransClr = RgbQuad{255, 255, 255, 0};
        auto context = DrawOn(picture, Rgb(0, 255, 0));
        // Row 0 from the top is y = 9 from the bottom: (0, 9) is white in the picture.
        EXPECT_EQ(context->GetPixel(0, 0), c.pageShows ? Rgb(0, 255, 0) : kWhite)
            << c.use << " " << c.index;
        EXPECT_EQ(context->GetPixel(1, 0), Rgb(30, 40, 50));
    }
}

// Every pixel of a page around a turned picture, outside its outline, keeps its exact colour.
TEST_F(DrawImageObjectTest, ATurnedPictureLeavesThePageVisibleInTheCorners) {
    const std::string path =
        test::SavePicture(test::Flat(40, 40, test::Rgb(255, 0, 0)), folder_, "red.bmp");
    CImageObject picture = test::PictureObject(path, 40, 40, {20, 20});
    picture.Rotate = 45;
    auto context = std::make_unique<DeviceContext>(120, 120);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) {
            context->FillRect({x, y, x + 1, y + 1},
                              Brush::Solid(Rgb(x * 2, y * 2, (x ^ y) & 0xFF)));
        }
    }
    const QImage before = context->Bitmap()->copy();
    CAlbum album;
    PageRenderer renderer(album);
    renderer.DrawImageObject(picture, *context, 1.0f, 1.0f, 0, 0, false);
    // The bounds: 40 turned by 45 is 28 + 28 = 56 on each side.
    EXPECT_EQ(ImageObjectBounds(picture), (CRect{20, 20, 76, 76}));
    const QImage after = context->Bitmap()->copy();
    int changedOutside = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) {
            // Distance from the centre of the bounds along the diagonals: the turned square is
            // the set |dx| + |dy| <= 28 (half its diagonal); leave a pixel of slack at the edge.
            const int dx = std::abs(2 * x + 1 - 96);
            const int dy = std::abs(2 * y + 1 - 96);
            const bool clearlyOutside = dx + dy > 2 * 28 + 4;
            const bool clearlyInside = dx + dy < 2 * 28 - 6;
            if (clearlyOutside && before.pixel(x, y) != after.pixel(x, y)) {
                ++changedOutside;
            }
            if (clearlyInside) {
                EXPECT_EQ(after.pixel(x, y) & 0xFFFFFF, 0xFF0000u) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(changedOutside, 0);
    // The corners of the bounding box are the page's own.
    EXPECT_EQ(after.pixel(21, 21), before.pixel(21, 21));
    EXPECT_EQ(after.pixel(74, 74), before.pixel(74, 74));
}

TEST_F(DrawImageObjectTest, ANegativeAngleDrawsNothingButStillHasBounds) {
    const std::string path =
        test::SavePicture(test::Flat(10, 10, test::Rgb(255, 0, 0)), folder_, "red.bmp");
    CImageObject picture = test::PictureObject(path, 10, 10, {5, 5});
    picture.Rotate = -30;
    auto context = DrawOn(picture, kWhite);
    EXPECT_EQ(context->GetPixel(10, 10), kWhite);
    EXPECT_FALSE(ImageObjectBounds(picture).IsEmpty());
}

TEST(DrawRotatedPicture, SaysWhyAPictureWasNotDrawn) {
    DeviceContext context(10, 10);
    CxImage picture = test::Flat(4, 4, test::Rgb(255, 0, 0));
    CxImage empty;
    EXPECT_FALSE(DrawRotatedPicture(context, 0, 0, 4, 4, empty, 0).ok());
    EXPECT_FALSE(DrawRotatedPicture(context, 0, 0, 4, 4, picture, -1).ok());
    EXPECT_FALSE(DrawRotatedPicture(context, 0, 0, 0, 0, picture, 30).ok());
    // Too large to turn (a hostile album's 10000 x 10000 drawing): nothing drawn, quickly, and
    // the failure says so rather than passing for a drawing.
    context.FillRect({0, 0, 10, 10}, Brush::White());
    const Status large = DrawRotatedPicture(context, 0, 0, 10000, 10000, picture, 30);
    EXPECT_FALSE(large.ok());
    EXPECT_NE(large.message().find("10000 x 10000"), std::string::npos) << large.message();
    EXPECT_EQ(context.GetPixel(5, 5), kWhite);
    EXPECT_EQ(picture.GetWidth(), 4);
    // Too small to turn: nothing drawn, but not a failure.
    context.FillRect({0, 0, 10, 10}, Brush::White());
    EXPECT_TRUE(DrawRotatedPicture(context, 0, 0, 1, 1, picture, 30).ok());
    EXPECT_EQ(context.GetPixel(0, 0), kWhite);
    // Turned and drawn.
    EXPECT_TRUE(DrawRotatedPicture(context, 0, 0, 6, 6, picture, 30).ok());
    EXPECT_EQ(context.GetPixel(3, 3), Rgb(255, 0, 0));
}

}  // namespace
}  // namespace pagemoor
