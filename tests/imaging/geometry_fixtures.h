#pragma once

// Fixtures shared by the geometry tests: a picture with everything an operation must carry
// along, exact comparisons, and pixels addressed as the picture is seen.

#include "imaging/ximage.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pagemoor::test {

// A pattern picture that also has an alpha plane, a selection plane, a transparent index and
// colour, an overall opacity, a type and a declared orientation, all of which must travel.
inline CxImage Decorated(int width, int height, int bpp) {
    CxImage image = PatternPicture(width, height, bpp);
    EXPECT_OK(image.AlphaCreate());
    EXPECT_OK(image.SelectionCreate());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.AlphaSet(x, y, static_cast<std::uint8_t>(x * 31 + y * 17 + 1));
            image.SelectionSet(x, y, static_cast<std::uint8_t>(x * 5 + y * 11));
        }
    }
    image.SetTransIndex(bpp <= 8 ? 1 : 0);
    image.SetTransColor(RgbQuad{10, 20, 30, 0});
    image.AlphaSetMax(200);
    image.SetType(ImageFormat::Png);
    image.SetExifOrientation(6);
    return image;
}

inline void ExpectSameInfo(const CxImage& actual, const CxImage& expected) {
    EXPECT_EQ(actual.GetBpp(), expected.GetBpp());
    EXPECT_EQ(actual.GetTransIndex(), expected.GetTransIndex());
    EXPECT_EQ(actual.GetTransColor(), expected.GetTransColor());
    EXPECT_EQ(actual.AlphaGetMax(), expected.AlphaGetMax());
    EXPECT_EQ(actual.GetType(), expected.GetType());
    EXPECT_EQ(actual.GetExifOrientation(), expected.GetExifOrientation());
    EXPECT_EQ(actual.AlphaIsValid(), expected.AlphaIsValid());
    EXPECT_EQ(actual.SelectionIsValid(), expected.SelectionIsValid());
    const auto a = actual.GetPalette();
    const auto b = expected.GetPalette();
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
}

// The same picture down to the stored bytes, row padding included, and the same planes.
inline void ExpectIdentical(const CxImage& actual, const CxImage& expected) {
    ASSERT_EQ(actual.GetWidth(), expected.GetWidth());
    ASSERT_EQ(actual.GetHeight(), expected.GetHeight());
    ASSERT_EQ(actual.GetEffWidth(), expected.GetEffWidth());
    ExpectSameInfo(actual, expected);
    for (int y = 0; y < actual.GetHeight(); ++y) {
        const std::uint8_t* a = actual.GetBits(y);
        const std::uint8_t* b = expected.GetBits(y);
        ASSERT_TRUE(std::equal(a, a + actual.GetEffWidth(), b)) << "row " << y;
        for (int x = 0; x < actual.GetWidth(); ++x) {
            ASSERT_EQ(actual.AlphaGet(x, y), expected.AlphaGet(x, y)) << x << "," << y;
            ASSERT_EQ(actual.SelectionGet(x, y), expected.SelectionGet(x, y)) << x << "," << y;
        }
    }
}

// Everything about one pixel, addressed as the picture is seen: column c from the left, row r
// from the top.
struct SeenPixel {
    RgbQuad color;
    std::uint8_t selection = 0;
    bool transparent = false;
    friend bool operator==(const SeenPixel&, const SeenPixel&) = default;
};

inline SeenPixel Seen(const CxImage& image, int c, int r) {
    const int y = image.GetHeight() - 1 - r;
    return {image.GetPixelColor(c, y, true), image.SelectionGet(c, y),
            image.IsTransparentPixel(c, y)};
}

}  // namespace pagemoor::test
