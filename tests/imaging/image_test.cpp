/*
 * Checks the picture class in memory: how rows and palettes are laid out, how pixels, transparency
 * and alpha are read and written, what copies and moves carry over, and how bad input is refused.
 * Pictures come from Create, which starts palette depths with a grey ramp, or from
 * test::PatternPicture where varied pixels are needed. Row 0 is the bottom row throughout. The
 * tests share no state, so they can run in any order, but inside a test the order often matters,
 * since later checks build on earlier settings.
 */
#include "imaging/ximage.h"
#include "support/case_name.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

TEST(CxImage, EmptyPictureIsInvalidAndOperationsDoNothing) {
    CxImage image;
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_FALSE(image.AlphaCreate());
    EXPECT_EQ(image.GetPixelColor(0, 0), RgbQuad{});
    // There is no storage behind an empty picture, so this write has to return without touching
    // memory.
    image.SetPixelColor(0, 0, RgbQuad{1, 2, 3, 0});
    std::vector<std::uint8_t> out;
    const Status encoded = image.Encode(ImageFormat::Bmp, out);
    EXPECT_FALSE(encoded.ok());
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(encoded.message().empty());
}

struct LayoutCase {
    const char* name;
    int width;
    int bpp;
    // Width times depth in bits, rounded up to whole groups of 32: 33 pixels at 1 bit take 8
    // bytes, and 5 pixels at 24 bits are 120 bits, which take 16 bytes.
    std::uint32_t rowBytes;
    // Two to the power of the depth up to 8 bits, and 0 for true colour, which has no palette.
    int colors;
};

class CreateTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(CreateTest, RowsArePaddedToFourBytes) {
    const LayoutCase& c = GetParam();
    CxImage image;
    ASSERT_TRUE(image.Create(c.width, 3, c.bpp));
    EXPECT_EQ(image.GetEffWidth(), c.rowBytes);
    EXPECT_EQ(image.GetNumColors(), c.colors);
    // Rows follow each other upwards in memory without gaps, so the distance between two of them
    // is the padded row size.
    EXPECT_EQ(image.GetBits(1) - image.GetBits(0), static_cast<std::ptrdiff_t>(c.rowBytes));
    // The picture has rows 0 to 2; asking for the row after the last gives null, not a pointer
    // past the end.
    EXPECT_EQ(image.GetBits(3), nullptr);
    // True colour is left out, as its last index would be -1. The other depths must start with
    // black first and white last.
    if (c.colors > 0) {
        EXPECT_EQ(image.GetPaletteColor(0), (RgbQuad{0, 0, 0, 0}));
        EXPECT_EQ(image.GetPaletteColor(c.colors - 1), (RgbQuad{255, 255, 255, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, CreateTest,
                         testing::Values(LayoutCase{"OneBit33", 33, 1, 8, 2},
                                         LayoutCase{"FourBit9", 9, 4, 8, 16},
                                         LayoutCase{"EightBit5", 5, 8, 8, 256},
                                         LayoutCase{"TrueColor5", 5, 24, 16, 0}),
                         test::CaseName());

TEST(CxImage, CreateRefusesBadDepthsAndSizes) {
    CxImage image;
    EXPECT_FALSE(image.Create(4, 4, 16));
    EXPECT_FALSE(image.Create(0, 4, 24));
    // 100000 x 100000 is more than 32 bits can hold and would wrap to 1410065408, so the size must
    // be checked without such a product.
    const Status created = image.Create(100000, 100000, 24);
    EXPECT_FALSE(created.ok());
    EXPECT_NE(created.message().find("too large"), std::string::npos);
    EXPECT_FALSE(image.IsValid());
}

TEST(CxImage, PixelsAreAddressedFromTheBottomRow) {
    // A byte holds eight, two or one pixels at these depths, so each needs its own shifting and
    // masking.
    for (const int bpp : {1, 4, 8}) {
        CxImage image;
        ASSERT_TRUE(image.Create(10, 2, bpp));
        image.SetPixelIndex(9, 0, 1);
        image.SetPixelIndex(0, 1, 1);
        EXPECT_EQ(image.GetPixelIndex(9, 0), 1) << bpp;
        // At 1 and 4 bits pixel 8 shares a byte with pixel 9, so this shows that writing one
        // leaves the other alone.
        EXPECT_EQ(image.GetPixelIndex(8, 0), 0) << bpp;
        EXPECT_EQ(image.GetPixelIndex(0, 1), 1) << bpp;
        // The bottom row is stored first; in it, pixel 9 sits in the last byte used.
        const std::uint8_t* bottom = image.GetBits(0);
        // Gives byte 1 at 1 bit, byte 4 at 4 bits and byte 9 at 8 bits.
        const int byte = 9 * bpp / 8;
        EXPECT_NE(bottom[byte], 0) << bpp;
    }
    CxImage color;
    ASSERT_TRUE(color.Create(2, 2, 24));
    // Pixel 1 starts at byte 3, as true colour takes three bytes a pixel. RgbQuad lists blue
    // first, so 10 is the blue value.
    color.SetPixelColor(1, 0, RgbQuad{10, 20, 30, 0});
    const std::uint8_t* bottom = color.GetBits(0);
    EXPECT_EQ(bottom[3], 10);  // blue, green, red
    EXPECT_EQ(bottom[4], 20);
    EXPECT_EQ(bottom[5], 30);
}

TEST(CxImage, PaletteIndexesBeyondThePaletteTakeTheLastEntry) {
    CxImage image;
    ASSERT_TRUE(image.Create(2, 1, 4));
    // Two colours go into a palette of sixteen. The remaining entries must be cleared, or the grey
    // ramp from Create would show through.
    image.SetPalette(std::vector<RgbQuad>{{1, 1, 1, 0}, {2, 2, 2, 0}});
    EXPECT_EQ(image.GetPaletteColor(1), (RgbQuad{2, 2, 2, 0}));
    EXPECT_EQ(image.GetPaletteColor(2), (RgbQuad{0, 0, 0, 0}));  // missing entries are black
    // The limit is the last of the sixteen entries, 15, not the last colour that was supplied.
    EXPECT_EQ(image.GetPaletteColor(99), image.GetPaletteColor(15));
}

TEST(CxImage, SettingAColourOnAPalettePictureStoresTheNearestIndexLowestFirst) {
    CxImage image;
    ASSERT_TRUE(image.Create(1, 1, 8));
    image.SetPalette(std::vector<RgbQuad>{{0, 0, 0, 0}, {10, 10, 10, 0}, {20, 20, 20, 0}});
    image.SetPixelColor(0, 0, RgbQuad{15, 15, 15, 0});  // as far from 10 as from 20
    EXPECT_EQ(image.GetPixelIndex(0, 0), 1);
    // 16 is 6 away from entry 1 and 4 away from entry 2, so the nearer, higher index wins once
    // there is no tie.
    image.SetPixelColor(0, 0, RgbQuad{16, 16, 16, 0});
    EXPECT_EQ(image.GetPixelIndex(0, 0), 2);
}

// Reads outside the picture: pixel (0, 0), the transparent index's colour, or the transparent
// colour.
TEST(CxImage, ReadsOutsideThePictureFollowTheTransparency) {
    CxImage palette = test::PatternPicture(3, 2, 8);
    EXPECT_EQ(palette.GetPixelColor(-1, 0), palette.GetPixelColor(0, 0));
    EXPECT_EQ(palette.GetPixelColor(3, 5), palette.GetPixelColor(0, 0));
    EXPECT_EQ(palette.GetPixelIndex(-1, -1), palette.GetPixelIndex(0, 0));
    // From here on, reads outside give index 5 and its colour in place of pixel (0, 0).
    palette.SetTransIndex(5);
    EXPECT_EQ(palette.GetPixelColor(-1, 0), palette.GetPaletteColor(5));
    EXPECT_EQ(palette.GetPixelIndex(7, 0), 5);

    CxImage color = test::PatternPicture(3, 2, 24);
    // The colour alone changes nothing: the read below still gives pixel (0, 0) until
    // SetTransIndex(0) switches transparency on. True colour has no palette, so the index serves
    // only as that switch.
    color.SetTransColor(RgbQuad{9, 8, 7, 0});
    EXPECT_EQ(color.GetPixelColor(0, -1), color.GetPixelColor(0, 0));
    color.SetTransIndex(0);
    EXPECT_EQ(color.GetPixelColor(0, -1), (RgbQuad{9, 8, 7, 0}));
}

TEST(CxImage, TransparentPixelsCountOnlyWhileTheIndexIsZeroOrMore) {
    CxImage color = test::PatternPicture(2, 1, 24);
    const RgbQuad first = color.GetPixelColor(0, 0);
    color.SetTransColor(first);
    EXPECT_FALSE(color.IsTransparentPixel(0, 0));
    color.SetTransIndex(0);
    EXPECT_TRUE(color.IsTransparentPixel(0, 0));
    // Relies on the pattern giving the two pixels different colours.
    EXPECT_FALSE(color.IsTransparentPixel(1, 0));

    CxImage palette = test::PatternPicture(2, 1, 4);
    // The index is taken from the pixel itself, so the test does not depend on the pattern's
    // actual values, only on the two pixels having different ones.
    palette.SetTransIndex(palette.GetPixelIndex(1, 0));
    EXPECT_FALSE(palette.IsTransparentPixel(0, 0));
    EXPECT_TRUE(palette.IsTransparentPixel(1, 0));
}

TEST(CxImage, AlphaPlaneAndOverallOpacity) {
    CxImage image = test::PatternPicture(3, 2, 24);
    EXPECT_EQ(image.AlphaGet(1, 1), 255);  // no plane: opaque
    ASSERT_TRUE(image.AlphaCreate());
    EXPECT_EQ(image.AlphaGet(2, 1), 255);
    image.AlphaSet(2, 1, 40);
    // A colour read carries the pixel's alpha in reserved unless the third argument is false,
    // which leaves it 0.
    EXPECT_EQ(image.GetPixelColor(2, 1).reserved, 40);
    EXPECT_EQ(image.GetPixelColor(2, 1, false).reserved, 0);
    // The call must succeed without filling the plane again; otherwise the 40 set above would
    // return to 255.
    ASSERT_TRUE(image.AlphaCreate());  // an existing plane is kept
    EXPECT_EQ(image.AlphaGet(2, 1), 40);
    // With one argument the whole plane is filled, so pixel (0, 0), until now 255, becomes 7.
    image.AlphaSet(7);
    EXPECT_EQ(image.AlphaGet(0, 0), 7);
    image.AlphaSetMax(128);
    EXPECT_EQ(image.AlphaGetMax(), 128);
    image.AlphaDelete();
    EXPECT_FALSE(image.AlphaIsValid());
}

TEST(CxImage, CopyFlagsChooseWhatIsCopied) {
    CxImage source = test::PatternPicture(4, 3, 8);
    EXPECT_OK(source.AlphaCreate());
    source.AlphaSet(1, 1, 9);
    EXPECT_OK(source.SelectionCreate());
    source.SetTransIndex(3);

    const CxImage all(source, true, true, true);
    EXPECT_TRUE(test::SamePixels(all, source));
    EXPECT_TRUE(all.SelectionIsValid());
    EXPECT_EQ(all.GetTransIndex(), 3);

    // With all flags off, size, depth and palette still come across. The pixels are index 0, and
    // there is neither an alpha plane nor a selection.
    const CxImage bare(source, false, false, false);
    EXPECT_EQ(bare.GetWidth(), 4);
    EXPECT_EQ(bare.GetHeight(), 3);
    EXPECT_EQ(bare.GetBpp(), 8);
    EXPECT_EQ(bare.GetPixelIndex(1, 0), 0);
    EXPECT_EQ(bare.GetPaletteColor(5), source.GetPaletteColor(5));
    EXPECT_FALSE(bare.AlphaIsValid());
    EXPECT_FALSE(bare.SelectionIsValid());

    // A deep copy: changing the copy leaves the source alone.
    CxImage copy(source, true, false, true);
    copy.SetPixelIndex(0, 0, 200);
    copy.AlphaSet(1, 1, 10);
    // Holds only while the pattern has some other index than 200 at this pixel.
    EXPECT_NE(source.GetPixelIndex(0, 0), 200);
    EXPECT_EQ(source.AlphaGet(1, 1), 9);
}

TEST(CxImage, MovingLeavesTheSourceEmpty) {
    CxImage source = test::PatternPicture(2, 2, 24);
    CxImage target(std::move(source));
    EXPECT_TRUE(target.IsValid());
    EXPECT_FALSE(
        source.IsValid());  // NOLINT(bugprone-use-after-move): a moved-from picture is empty
}

TEST(CxImage, GreyTestWantsTheExactGreyPalette) {
    CxImage grey;
    ASSERT_TRUE(grey.Create(1, 1, 8));
    EXPECT_TRUE(grey.IsGrayScale());
    // One channel of one entry is off by a single level, and that is enough to stop the picture
    // counting as grey.
    grey.SetPaletteColor(200, RgbQuad{200, 200, 201, 0});
    EXPECT_FALSE(grey.IsGrayScale());
    CxImage small;
    // This palette is the untouched one from Create, yet the answer is no: 4-bit pictures do not
    // count as grey.
    ASSERT_TRUE(small.Create(1, 1, 4));
    EXPECT_FALSE(small.IsGrayScale());
    EXPECT_FALSE(test::PatternPicture(1, 1, 24).IsGrayScale());
}

TEST(CxImage, DetectsFormatsByTheirFirstBytes) {
    // TIFF appears twice because its number 42 follows II with the low byte first and MM with the
    // high byte first. The empty input must give Unknown without a byte being read.
    const std::vector<std::pair<std::vector<std::uint8_t>, ImageFormat>> cases = {
        {{'B', 'M', 0, 0}, ImageFormat::Bmp},
        {{0xFF, 0xD8, 0xFF, 0xE0}, ImageFormat::Jpg},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, ImageFormat::Png},
        {{'G', 'I', 'F', '8', '9', 'a'}, ImageFormat::Gif},
        {{'I', 'I', 42, 0}, ImageFormat::Tif},
        {{'M', 'M', 0, 42}, ImageFormat::Tif},
        {{0xD7, 0xCD, 0xC6, 0x9A, 0, 0}, ImageFormat::Wmf},
        {{'h', 'e', 'l', 'l', 'o'}, ImageFormat::Unknown},
        {{}, ImageFormat::Unknown},
    };
    for (const auto& [bytes, format] : cases) {
        EXPECT_EQ(DetectFormat(bytes), format) << FormatName(format);
    }
}

TEST(CxImage, LoadRefusesMissingFilesFoldersAndText) {
    CxImage image;
    const Status loaded = image.Load("/nonexistent/picture.png", ImageFormat::Png);
    EXPECT_FALSE(loaded.ok());
    EXPECT_NE(loaded.message().find("cannot read"), std::string::npos);
    // On Unix a folder can often be opened like a file and fails only when read, so it is tried
    // apart from the missing file. Just a non-empty message is asked for.
    const Status folder = image.Load("/tmp", ImageFormat::Png);
    EXPECT_FALSE(folder.ok());
    EXPECT_FALSE(folder.message().empty());
    const std::string text = "plain words, not a picture";
    // The bytes are a view into text, not a copy, so text must outlive the call.
    const Status decoded = image.Decode(
        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, ImageFormat::Jpg);
    EXPECT_FALSE(decoded.ok());
    // The same picture went through all three failures and must still be empty.
    EXPECT_FALSE(image.IsValid());
    EXPECT_FALSE(decoded.message().empty());
}

}  // namespace
}  // namespace pagemoor
