/*
 * Draws tiny generated pictures onto white in-memory contexts and reads single pixels back, then
 * converts pictures to QImage and back to check that colour and alpha survive. Picture rows count
 * from the bottom while context and QImage rows count from the top, so the expected values flip y
 * wherever a picture has more than one row. A pixel that is still white shows that drawing left it
 * alone, which is why the test pictures use other colours where that matters.
 */
#include "platform/device_context.h"
#include "render/kit_drawing.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

constexpr ColorRef kWhite = Rgb(255, 255, 255);

// A white memory context of width x height.
std::unique_ptr<DeviceContext> WhiteContext(int width, int height) {
    auto context = std::make_unique<DeviceContext>(width, height);
    context->FillRect(CRect{0, 0, width, height}, Brush::Solid(kWhite));
    return context;
}

// Converts a picture's colour for comparison with GetPixel; the fourth member of the quad is
// dropped.
ColorRef ColorOf(RgbQuad c) {
    return Rgb(c.red, c.green, c.blue);
}

TEST(KitDrawing, NaturalSizePutsTheTopRowAtTheTop) {
    const CxImage image = test::PatternPicture(3, 2, 24);
    auto context = WhiteContext(8, 8);
    ASSERT_TRUE(Draw(image, *context, 2, 3));
    auto halfNatural = WhiteContext(8, 8);  // each side -1 on its own is the natural size
    ASSERT_TRUE(Draw(image, *halfNatural, 2, 3, 3, -1));
    EXPECT_EQ(halfNatural->Bitmap()->copy(), context->Bitmap()->copy());
    for (int ty = 0; ty < 8; ++ty) {
        for (int tx = 0; tx < 8; ++tx) {
            const bool inside = tx >= 2 && tx < 5 && ty >= 3 && ty < 5;
            // With two rows drawn from y = 3, ty = 3 reads picture row 1, the top one, and ty = 4
            // reads row 0.
            const ColorRef expected =
                inside ? ColorOf(image.GetPixelColor(tx - 2, 1 - (ty - 3))) : kWhite;
            EXPECT_EQ(context->GetPixel(tx, ty), expected) << tx << "," << ty;
        }
    }
}

TEST(KitDrawing, StretchesByWholePixelsWithoutMixing) {
    CxImage image = test::MakePicture(2, 1, 24, [](int x, int) {
        // The quad's members run blue, green, red, so {0, 0, 255, 0} is red and {255, 0, 0, 0} is
        // blue.
        return x == 0 ? RgbQuad{0, 0, 255, 0} : RgbQuad{255, 0, 0, 0};
    });
    auto context = WhiteContext(5, 2);
    ASSERT_TRUE(Draw(image, *context, 0, 0, 5, 2));
    // Columns 0..2 show the red pixel (x * 2 / 5 is 0 for x < 3), 3..4 the blue one.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(context->GetPixel(x, y), x < 3 ? Rgb(255, 0, 0) : Rgb(0, 0, 255)) << x;
        }
    }
}

TEST(KitDrawing, ClipRectangleLimitsTheDrawing) {
    const CxImage image = test::MakePicture(4, 4, 24, [](int, int) { return RgbQuad{}; });
    auto context = WhiteContext(6, 6);
    // The picture covers 1..4 both ways, but the clip's right and bottom edges are exclusive, so
    // only columns 2 and 3 of row 2 turn black.
    ASSERT_TRUE(Draw(image, *context, 1, 1, 4, 4, CRect{2, 2, 4, 3}));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && x < 4 && y == 2;
            EXPECT_EQ(context->GetPixel(x, y), inside ? Rgb(0, 0, 0) : kWhite) << x << "," << y;
        }
    }
}

TEST(KitDrawing, TransparentPixelsAreSkippedOnlyWhileTheIndexIsZeroOrMore) {
    CxImage image = test::MakePicture(2, 1, 24, [](int x, int) {
        return x == 0 ? RgbQuad{0, 255, 0, 0} : RgbQuad{0, 0, 0, 0};
    });
    // Setting the colour alone does not switch transparency on: the green pixel is still drawn
    // below.
    image.SetTransColor(RgbQuad{0, 255, 0, 0});
    auto opaque = WhiteContext(2, 1);
    ASSERT_TRUE(Draw(image, *opaque, 0, 0));
    EXPECT_EQ(opaque->GetPixel(0, 0), Rgb(0, 255, 0));

    // In a 24-bit picture the index only acts as the switch, and pixels are matched by the
    // transparent colour, so black stays drawn.
    image.SetTransIndex(0);
    auto skipped = WhiteContext(2, 1);
    ASSERT_TRUE(Draw(image, *skipped, 0, 0));
    EXPECT_EQ(skipped->GetPixel(0, 0), kWhite);
    EXPECT_EQ(skipped->GetPixel(1, 0), Rgb(0, 0, 0));

    CxImage palette = test::PatternPicture(2, 1, 8);
    // With a palette the index itself selects the skipped pixels, so the two pixels must have
    // different indexes for the first to remain visible.
    palette.SetTransIndex(palette.GetPixelIndex(1, 0));
    auto context = WhiteContext(2, 1);
    ASSERT_TRUE(Draw(palette, *context, 0, 0));
    EXPECT_EQ(context->GetPixel(0, 0), ColorOf(palette.GetPixelColor(0, 0)));
    EXPECT_EQ(context->GetPixel(1, 0), kWhite);
}

TEST(KitDrawing, AlphaTimesOverallOpacityBlends) {
    CxImage image = test::MakePicture(2, 1, 24, [](int, int) { return RgbQuad{}; });
    EXPECT_OK(image.AlphaCreate());
    image.AlphaSet(1, 0, 0);
    // Pixel 0 keeps the full alpha it was created with, so black covers white at 128 / 255 and
    // leaves 255 - 128 = 127.
    image.AlphaSetMax(128);
    auto context = WhiteContext(2, 1);
    ASSERT_TRUE(Draw(image, *context, 0, 0));
    const ColorRef half = context->GetPixel(0, 0);
    EXPECT_NEAR(RedOf(half), 127, 1);
    EXPECT_EQ(RedOf(half), GreenOf(half));
    EXPECT_EQ(context->GetPixel(1, 0), kWhite);  // alpha 0 stays clear at any opacity
}

TEST(KitDrawing, InvalidPicturesAndEmptyRectanglesDrawNothing) {
    auto context = WhiteContext(2, 2);
    EXPECT_FALSE(Draw(CxImage(), *context, 0, 0));
    const CxImage image = test::PatternPicture(2, 2, 24);
    EXPECT_FALSE(Draw(image, *context, 0, 0, 0, 2));
    // The negative width is -3 because -1 would ask for the natural size.
    EXPECT_FALSE(Draw(image, *context, 0, 0, -3, 2));
    EXPECT_EQ(context->GetPixel(0, 0), kWhite);
}

TEST(KitDrawing, BitmapConversionsKeepEveryColour) {
    for (const int bpp : {1, 4, 8, 24}) {
        const CxImage image = test::PatternPicture(5, 3, bpp);
        auto context = WhiteContext(1, 1);
        const QImage bitmap = MakeBitmap(image);
        ASSERT_EQ(bitmap.size(), QSize(5, 3));
        // Row 0 of the bitmap is the top, which is row 2 of a picture three high.
        EXPECT_EQ(bitmap.pixel(0, 0),
                  qRgb(image.GetPixelColor(0, 2).red, image.GetPixelColor(0, 2).green,
                       image.GetPixelColor(0, 2).blue));
        CxImage back;
        ASSERT_TRUE(CreateFromHBITMAP(back, bitmap));
        // The way back yields 24 bits whatever the source depth, so the pictures are compared as
        // RGBA values, not by palette index.
        EXPECT_EQ(back.GetBpp(), 24);
        EXPECT_EQ(test::MaxDifference(test::ToRgba(back), test::ToRgba(image)), 0) << bpp;
    }
    CxImage none;
    EXPECT_FALSE(CreateFromHBITMAP(none, QImage()));
    EXPECT_FALSE(none.IsValid());
}

TEST(KitDrawing, QImageConversionsCarryAlphaAndTransparency) {
    CxImage image = test::PatternPicture(3, 2, 24);
    EXPECT_OK(image.AlphaCreate());
    image.AlphaSet(2, 0, 77);
    const QImage converted = ToQImage(image);
    EXPECT_EQ(qAlpha(converted.pixel(2, 1)), 77);  // bottom row is the last QImage row
    const CxImage back = FromQImage(converted);
    EXPECT_TRUE(back.AlphaIsValid());
    EXPECT_EQ(test::MaxDifference(test::ToRgba(back), test::ToRgba(image)), 0);

    CxImage palette = test::PatternPicture(2, 1, 4);
    palette.SetTransIndex(palette.GetPixelIndex(0, 0));
    // A transparent palette index turns into alpha 0 in the QImage, and the other pixel becomes
    // fully opaque.
    EXPECT_EQ(qAlpha(ToQImage(palette).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(ToQImage(palette).pixel(1, 0)), 255);
}

}  // namespace
}  // namespace pagemoor
