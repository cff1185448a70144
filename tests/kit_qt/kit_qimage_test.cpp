/*
 * Converts pictures between CxImage and QImage in both directions and compares them pixel by
 * pixel. Going to QImage, the expected values come from test::ToRgba, a separate path through the
 * picture's own pixel reading, so an error in the row conversion cannot hide in both. Going back,
 * a QImage must survive the trip through CxImage unchanged.
 */
#include "kit_qt/kit_qimage.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pagemoor {
namespace {

struct ConversionCase {
    std::string name;
    std::function<CxImage()> make;
    bool alphaChannel;  // whether the QImage needs one
};

// Every depth the kit holds, with each kind of transparency: the row conversion gives, pixel for
// pixel, what the picture's own pixel reading says (ToRgba reads through GetPixelColor).
TEST(KitQImage, ToQImageGivesEveryPixelAsThePictureReadsIt) {
    const std::vector<ConversionCase> cases = {
        {"1 bit", [] { return test::PatternPicture(13, 5, 1); }, false},
        {"4 bits", [] { return test::PatternPicture(9, 4, 4); }, false},
        {"8 bits", [] { return test::PatternPicture(17, 6, 8); }, false},
        {"24 bits", [] { return test::PatternPicture(11, 7, 24); }, false},
        {"24 bits with an alpha plane",
         [] {
             CxImage image = test::PatternPicture(10, 3, 24);
             EXPECT_OK(image.AlphaCreate());
             for (int x = 0; x < 10; ++x) {
                 // Row 1 gets the alphas 0, 25, up to 225, so it runs from fully transparent to
                 // nearly opaque.
                 image.AlphaSet(x, 1, static_cast<std::uint8_t>(x * 25));
             }
             image.AlphaSetMax(100);  // the overall opacity is not applied
             return image;
         },
         true},
        {"4 bits with a transparent index",
         [] {
             CxImage image = test::PatternPicture(9, 4, 4);
             // Taking the index from a pixel of the picture makes sure that at least that pixel is
             // transparent.
             image.SetTransIndex(image.GetPixelIndex(3, 2));
             return image;
         },
         true},
        {"24 bits with a transparent colour",
         [] {
             CxImage image = test::PatternPicture(8, 8, 24);
             image.SetTransIndex(0);
             image.SetTransColor(image.GetPixelColor(5, 5));
             return image;
         },
         true},
    };
    for (const ConversionCase& c : cases) {
        const CxImage picture = c.make();
        const QImage converted = ToQImage(picture);
        ASSERT_FALSE(converted.isNull()) << c.name;
        EXPECT_EQ(converted.hasAlphaChannel(), c.alphaChannel) << c.name;
        const test::RgbaPicture expected = test::ToRgba(picture);
        for (int row = 0; row < converted.height(); ++row) {
            for (int x = 0; x < converted.width(); ++x) {
                // Expected pixels are four bytes each, red, green, blue, alpha, with rows from the
                // top as in QImage. In a picture 13 wide, x = 3 in row 2 starts at byte (2 * 13 +
                // 3) * 4 = 116.
                const std::uint8_t* e = expected.pixels.data() +
                                        (static_cast<std::size_t>(row) * expected.width + x) * 4;
                const QRgb got = converted.pixel(x, row);
                EXPECT_EQ(got, qRgba(e[0], e[1], e[2], c.alphaChannel ? e[3] : 255))
                    << c.name << " at " << x << "," << row;
            }
        }
        // The opaque form has the same colours.
        const QImage opaque = MakeBitmap(picture);
        EXPECT_EQ(opaque.format(), QImage::Format_RGB32) << c.name;
        // The mask drops the alpha byte, which may differ between the two forms.
        EXPECT_EQ(opaque.pixel(0, 0) & 0xFFFFFF, converted.pixel(0, 0) & 0xFFFFFF) << c.name;
    }
}

TEST(KitQImage, FromQImageKeepsColoursAndAlpha) {
    QImage source(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Alpha runs from 0 at (0, 0) to 162 at (4, 2). The first pixel is fully transparent
            // yet has blue 200, so a conversion that drops or premultiplies colour under zero
            // alpha fails the comparison below.
            source.setPixel(x, y, qRgba(x * 50, y * 80, 200 - x * 10, 40 * x + y));
        }
    }
    const CxImage picture = FromQImage(source);
    ASSERT_TRUE(picture.IsValid());
    EXPECT_EQ(picture.GetBpp(), 24);
    EXPECT_TRUE(ToQImage(picture) == source);

    CxImage none;
    // A null QImage must be refused and leave the target picture invalid.
    EXPECT_FALSE(CreateFromHBITMAP(none, QImage()));
    EXPECT_FALSE(none.IsValid());
}

}  // namespace
}  // namespace pagemoor
