// Reading Targa files: every type, depth and origin ImageMagick writes, checked against its own
// decoding, and hand-made files for 15/16-bit colours and colour maps, image IDs, packets that
// cross rows or the picture's end.

#include "imaging/codecs/codecs.h"
#include "support/case_name.h"
#include "written_codec_support.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

using test::ByteBuilder;
using test::ColourRows;
using test::DecodeBytes;

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from TempFolderTest.
class TgaMagick : public test::TempFolderTest,
                  public testing::WithParamInterface<test::MagickCase> {};

TEST_P(TgaMagick, DecodesAsImageMagickDoes) {
    test::ExpectDecodesLikeMagick(folder_, GetParam(), ImageFormat::Tga);
}

// Colour-mapped and grey files must decode to 8 bits and the rest to 24. The last flag is set for
// the two files with transparency, whose alpha goes into a separate plane rather than a 32-bit
// picture. The "tga:" prefix selects ImageMagick's writer.
const test::MagickCase kTgaCases[] = {
    {"Mapped", "colours", "-type Palette", "tga:a.tga", 8, false},
    {"MappedRle", "colours", "-type Palette -compress RLE", "tga:a.tga", 8, false},
    {"MappedFewColours", "colours", "-colors 5 -type Palette", "tga:a.tga", 8, false},
    {"Grey", "colours", "-colorspace Gray", "tga:a.tga", 8, false},
    {"GreyRle", "colours", "-colorspace Gray -compress RLE", "tga:a.tga", 8, false},
    {"TrueColour", "colours", "-type TrueColor", "tga:a.tga", 24, false},
    {"TrueColourRle", "colours", "-compress RLE", "tga:a.tga", 24, false},
    {"TopLeft", "colours", "-orient TopLeft", "tga:a.tga", 24, false},
    {"TopRight", "colours", "-orient TopRight", "tga:a.tga", 24, false},
    {"BottomRight", "colours", "-orient BottomRight -compress RLE", "tga:a.tga", 24, false},
    {"MappedTopLeft", "colours", "-type Palette -orient TopLeft", "tga:a.tga", 8, false},
    {"Alpha", "alpha", "", "tga:a.tga", 24, true},
    {"AlphaRleTopLeft", "alpha", "-compress RLE -orient TopLeft", "tga:a.tga", 24, true},
};
INSTANTIATE_TEST_SUITE_P(Variants, TgaMagick, testing::ValuesIn(kTgaCases), test::CaseName());

// The defaults describe a 1 x 1 uncompressed true-colour picture, so a test sets only what it is
// about. In the descriptor the low four bits count the attribute bits of a pixel, 0x10 means right
// to left and 0x20 means top row first.
struct TgaHeader {
    unsigned type = 2;
    unsigned mapFirst = 0;
    unsigned mapLength = 0;
    unsigned mapBits = 0;
    unsigned width = 1;
    unsigned height = 1;
    unsigned depth = 24;
    unsigned descriptor = 0;
    std::vector<std::uint8_t> id;
};

// Writes the 18-byte header, the image ID, the colour map and the pixels in file order. Nothing is
// checked against the header, so a test can declare more data than it supplies.
std::vector<std::uint8_t> MakeTga(const TgaHeader& h, std::initializer_list<unsigned> map,
                                  std::initializer_list<unsigned> pixels) {
    ByteBuilder b;
    // The map flag follows from mapLength, so a mapped type with length 0 yields a file that lacks
    // its map.
    b.U8(static_cast<unsigned>(h.id.size())).U8(h.mapLength > 0 ? 1 : 0).U8(h.type);
    b.U16(h.mapFirst).U16(h.mapLength).U8(h.mapBits).U16(0).U16(0);
    b.U16(h.width).U16(h.height).U8(h.depth).U8(h.descriptor);
    for (std::uint8_t c : h.id) {
        b.U8(c);
    }
    b.Bytes(map).Bytes(pixels);
    return b.bytes();
}

TEST(TgaLayout, FifteenBitPixelsRightToLeftAfterAnImageId) {
    TgaHeader h;
    h.width = 3;
    h.depth = 15;
    h.descriptor = 0x10;
    // Five ID bytes stand between header and pixels. A reader that did not skip them would take
    // letters for colours.
    h.id = {'h', 'e', 'l', 'l', 'o'};
    // Stored from the right: 31,0,0 then 0,31,0 then 1,2,3.
    const auto file = MakeTga(h, {}, {0x00, 0x7C, 0xE0, 0x03, 0x43, 0x04});
    const CxImage image = DecodeBytes(file, ImageFormat::Tga);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetBpp(), 24);
    // Each pixel is a little-endian word with five bits per channel: 0x0443 is red 1, green 2,
    // blue 3. Widening to eight bits gives 08, 10 and 18, and 31 becomes ff. The last stored pixel
    // comes out leftmost.
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{"081018 00ff00 ff0000"}));
}

TEST(TgaLayout, SixteenBitColourMapStartsAtItsFirstEntry) {
    TgaHeader h;
    h.type = 1;
    // The file holds two entries only, and the first belongs to index 2. Without this offset,
    // indices 2 and 3 would point past the stored map.
    h.mapFirst = 2;
    h.mapLength = 2;
    h.mapBits = 16;
    h.width = 3;
    h.depth = 8;
    // Entries 2 and 3 are red and blue; index 0 has no entry and is black.
    const auto file = MakeTga(h, {0x00, 0x7C, 0x1F, 0x00}, {2, 3, 0});
    const CxImage image = DecodeBytes(file, ImageFormat::Tga);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetBpp(), 8);
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{"ff0000 0000ff 000000"}));
}

TEST(TgaLayout, RunsCrossRowEndsButStopAtThePicturesEnd) {
    TgaHeader h;
    // In run-length data the top bit of a packet's first byte marks a run and the other seven bits
    // hold the count less one: 0x83 is a run of four, 0x00 one raw pixel, 0xFF a run of 128. Four
    // and one leave room for a single blue in the six pixels.
    h.type = 10;
    h.width = 3;
    h.height = 2;
    const auto file = MakeTga(h, {},
                              {
                                  0x83, 0x00, 0x00, 0xFF,  // four red: a row and one more
                                  0x00, 0x00, 0xFF, 0x00,  // one raw green
                                  0xFF, 0xFF, 0x00, 0x00,  // 128 blue, one of them used
                              });
    const CxImage image = DecodeBytes(file, ImageFormat::Tga);
    ASSERT_TRUE(image.IsValid());
    // The file starts with the bottom row, so the three reds stored first appear in the second
    // string. The fourth red opens the row above.
    EXPECT_EQ(ColourRows(image),
              (std::vector<std::string>{"ff0000 00ff00 0000ff", "ff0000 ff0000 ff0000"}));
}

TEST(TgaLayout, ThirtyTwoBitsWithoutAttributeBitsOrAlphaAreOpaque) {
    TgaHeader h;
    h.width = 2;
    h.depth = 32;
    // The descriptor declares no attribute bits, so the zero in each fourth byte must not be read
    // as fully transparent.
    const auto clear = MakeTga(h, {}, {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0});
    // With eight attribute bits declared the fourth byte is real alpha, and the same zero now
    // means transparent.
    h.descriptor = 8;
    const auto blended = MakeTga(h, {}, {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x80});
    const CxImage a = DecodeBytes(clear, ImageFormat::Tga);
    const CxImage b = DecodeBytes(blended, ImageFormat::Tga);
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    EXPECT_EQ(ColourRows(a), (std::vector<std::string>{"302010 605040"}));
    EXPECT_FALSE(a.AlphaIsValid());
    ASSERT_TRUE(b.AlphaIsValid());
    EXPECT_EQ(b.AlphaGet(0, 0), 0);
    EXPECT_EQ(b.AlphaGet(1, 0), 0x80);
}

// Grey with alpha, 16 bits a pixel (grey, then alpha), raw and run-length coded, from either
// origin: an 8-bit grey picture and its alpha plane. Seen from the top: grey 10, 20 and 30 at
// alpha 255, 128 and 0 above three opaque 40s.
TEST(TgaLayout, GreyWithAlphaIsAGreyPictureWithItsAlphaPlane) {
    const struct {
        const char* name;
        unsigned type;
        unsigned descriptor;
        std::initializer_list<unsigned> pixels;
    } cases[] = {
        {"raw from the bottom", 3, 8, {40, 255, 40, 255, 40, 255, 10, 255, 20, 128, 30, 0}},
        {"raw from the top", 3, 0x28, {10, 255, 20, 128, 30, 0, 40, 255, 40, 255, 40, 255}},
        {"run-length from the bottom", 11, 8, {0x82, 40, 255, 0x02, 10, 255, 20, 128, 30, 0}},
        {"run-length from the top", 11, 0x28, {0x02, 10, 255, 20, 128, 30, 0, 0x82, 40, 255}},
    };
    for (const auto& c : cases) {
        TgaHeader h;
        h.type = c.type;
        h.width = 3;
        h.height = 2;
        h.depth = 16;
        h.descriptor = c.descriptor;
        const CxImage image = DecodeBytes(MakeTga(h, {}, c.pixels), ImageFormat::Tga);
        ASSERT_TRUE(image.IsValid()) << c.name;
        EXPECT_EQ(image.GetBpp(), 8) << c.name;
        EXPECT_TRUE(image.IsGrayScale()) << c.name;
        EXPECT_EQ(ColourRows(image),
                  (std::vector<std::string>{"0a0a0a 141414 1e1e1e", "282828 282828 282828"}))
            << c.name;
        ASSERT_TRUE(image.AlphaIsValid()) << c.name;
        // AlphaGet counts rows from the bottom, so y = 1 is the top row, which ColourRows lists
        // first.
        EXPECT_EQ((std::vector<int>{image.AlphaGet(0, 1), image.AlphaGet(1, 1),
                                    image.AlphaGet(2, 1), image.AlphaGet(0, 0)}),
                  (std::vector<int>{255, 128, 0, 255}))
            << c.name;
    }
}

// The reason is only a fragment of the expected message, so the wording around it can change.
struct Refusal {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
};

class TgaRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(TgaRefusal, SaysWhy) {
    CxImage image;
    // Calls the decoder directly, because the test needs the Status and its message as well as the
    // picture.
    const Status decoded = codecs::DecodeTga(GetParam().bytes, {}, image);
    EXPECT_FALSE(decoded.ok());
    EXPECT_FALSE(image.IsValid());
    EXPECT_NE(decoded.message().find(GetParam().reason), std::string::npos) << decoded.message();
}

TgaHeader Header(unsigned type, unsigned width, unsigned height, unsigned depth) {
    TgaHeader h;
    h.type = type;
    h.width = width;
    h.height = height;
    h.depth = depth;
    return h;
}

// A 1 x 1 picture of type 1 with 8-bit indices. A length above zero also makes MakeTga set the map
// flag.
TgaHeader Mapped(unsigned length, unsigned bits) {
    TgaHeader h = Header(1, 1, 1, 8);
    h.mapLength = length;
    h.mapBits = bits;
    return h;
}

// "HeaderTruncated" has 9 of the 18 header bytes, and "MapBeyondFile" declares 200 entries of
// three bytes but supplies three bytes in all. "RleTruncated" holds one run of four where sixteen
// pixels are due. "HugeForLimits" would need about 17 GB and carries no pixel data, so the
// expected reason requires the size to be refused before missing data is reported.
const Refusal kRefusals[] = {
    {"HeaderTruncated", {0, 0, 2, 0, 0, 0, 0, 0, 0}, "header is truncated"},
    {"NoPicture", MakeTga(Header(0, 1, 1, 24), {}, {}), "holds no picture"},
    {"UnknownType", MakeTga(Header(32, 1, 1, 24), {}, {}), "type 32"},
    {"MappedWithoutMap", MakeTga(Header(1, 1, 1, 8), {}, {0}), "has no colour map"},
    {"MapBeyondFile", MakeTga(Mapped(200, 24), {1, 2, 3}, {}), "colour map runs past"},
    {"OddMapEntries", MakeTga(Mapped(1, 12), {1, 2}, {0}), "12-bit entries"},
    {"OddDepth", MakeTga(Header(2, 1, 1, 20), {}, {1, 2, 3}), "20 bits per pixel"},
    {"GreyOf24Bits", MakeTga(Header(3, 1, 1, 24), {}, {1, 2, 3}), "grey TGA pictures of 24"},
    {"ZeroWidth", MakeTga(Header(2, 0, 5, 24), {}, {}), "no pixels"},
    {"PixelsTruncated", MakeTga(Header(2, 4, 4, 24), {}, {1, 2, 3}), "pixel data is truncated"},
    {"RleTruncated", MakeTga(Header(10, 4, 4, 24), {}, {0x83, 1, 2, 3}), "pixel data is truncated"},
    {"HugeForLimits", MakeTga(Header(2, 65535, 65535, 32), {}, {}), "too large"},
};
INSTANTIATE_TEST_SUITE_P(Faults, TgaRefusal, testing::ValuesIn(kRefusals), test::CaseName());

}  // namespace
}  // namespace pagemoor
