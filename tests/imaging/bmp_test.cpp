// Reading BMP files and header-less DIBs: every depth and header ImageMagick writes, checked
// against ImageMagick's own decoding, and hand-made files for what it cannot write (RLE4,
// top-down rows, runs that leave the picture, unusual bit fields, icon DIBs).

#include "imaging/codecs/codecs.h"
#include "support/case_name.h"
#include "support/status.h"
#include "written_codec_support.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

using test::ByteBuilder;
using test::ColourRows;
using test::DecodeBytes;

// Combines the temporary folder, where the pictures are written, with one MagickCase per test.
class BmpMagick : public test::TempFolderTest,
                  public testing::WithParamInterface<test::MagickCase> {};

TEST_P(BmpMagick, DecodesAsImageMagickDoes) {
    test::ExpectDecodesLikeMagick(folder_, GetParam(), ImageFormat::Bmp);
}

// The bmp2, bmp3 and bmp prefixes make ImageMagick write different header versions. The 565 and
// 555 files hold 16 bits per pixel but are listed with 24, as such pixels are expanded when
// decoded.
const test::MagickCase kBmpCases[] = {
    {"Bilevel", "colours", "-type Bilevel", "bmp3:a.bmp", 1, false},
    {"Palette16", "colours", "-colors 16 -type Palette", "bmp3:a.bmp", 4, false},
    {"Palette256", "colours", "-type Palette", "bmp3:a.bmp", 8, false},
    {"Grey", "colours", "-colorspace Gray -type Palette", "bmp3:a.bmp", 8, false},
    {"Rle8", "colours", "-type Palette -compress RLE", "bmp3:a.bmp", 8, false},
    {"TrueColour", "colours", "-type TrueColor", "bmp3:a.bmp", 24, false},
    {"Os2TrueColour", "colours", "-type TrueColor", "bmp2:a.bmp", 24, false},
    {"Os2Palette", "colours", "-type Palette", "bmp2:a.bmp", 8, false},
    {"Os2Bilevel", "colours", "-type Bilevel", "bmp2:a.bmp", 1, false},
    {"V5TrueColour", "colours", "-type TrueColor", "bmp:a.bmp", 24, false},
    {"V5Palette16", "colours", "-colors 16 -type Palette", "bmp:a.bmp", 4, false},
    {"Rgb565", "colours", "-define bmp:subtype=RGB565", "bmp:a.bmp", 24, false},
    {"Rgb555", "colours", "-define bmp:subtype=RGB555", "bmp:a.bmp", 24, false},
    {"Argb8888", "alpha", "", "bmp:a.bmp", 24, true},
};
INSTANTIATE_TEST_SUITE_P(Variants, BmpMagick, testing::ValuesIn(kBmpCases), test::CaseName());

// A BMP file: BITMAPINFOHEADER (or a V4 header of 108 bytes, whose masks it holds), the masks
// after a short header, the palette as 0xRRGGBB values, then the pixels.
std::vector<std::uint8_t> MakeBmp(std::int32_t width, std::int32_t height, int bpp,
                                  std::uint32_t compression, std::vector<std::uint32_t> palette,
                                  std::vector<std::uint8_t> pixels,
                                  std::vector<std::uint32_t> masks = {},
                                  std::uint32_t headerSize = 40, bool fileHeader = true) {
    // Pixel bytes are appended untouched, so callers supply them in file order and pad each
    // uncompressed row to a multiple of four bytes themselves.
    ByteBuilder b;
    if (fileHeader) {
        // The file header takes 14 bytes: the signature, the file size, the reserved field and the
        // pixel offset. The size stays zero, while the offset is filled in once it is known.
        b.U8('B').U8('M').U32(0).U32(0).U32(0);
    }
    const std::size_t infoStart = b.size();
    b.U32(headerSize).U32(static_cast<std::uint32_t>(width));
    // The cast keeps the bit pattern of a negative height, so -2 is stored as 0xFFFFFFFE and reads
    // back as -2, which marks top-down rows.
    b.U32(static_cast<std::uint32_t>(height)).U16(1).U16(static_cast<unsigned>(bpp));
    b.U32(compression).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(palette.size()));
    b.U32(0);
    // The masks start 40 bytes into the header data. With a 40-byte header they therefore follow
    // it, while with 56 or 108 bytes they are fields within it.
    for (std::uint32_t mask : masks) {
        b.U32(mask);
    }
    // Pads only longer headers: 108 bytes with four masks gets 52 zeros, whereas 56 bytes with
    // four masks is already full, and a 40-byte header with masks has passed its size.
    while (b.size() < infoStart + headerSize) {
        b.U8(0);
    }
    for (std::uint32_t c : palette) {
        // Palette entries are stored as blue, green, red and an unused byte, so 0xff0000 becomes
        // 00 00 ff 00.
        b.U8(c & 0xFF).U8((c >> 8) & 0xFF).U8(c >> 16).U8(0);
    }
    if (fileHeader) {
        // The offset field sits at byte 10. It must be patched before the pixels are appended,
        // while the size still equals their start: 54 for a short header without masks or palette.
        b.Patch32(10, static_cast<std::uint32_t>(b.size()));
    }
    for (std::uint8_t p : pixels) {
        b.U8(p);
    }
    return b.bytes();
}

// Indexes 0 to 4 have distinct colours and the others are all grey, so a wrongly read index shows
// up in the expected rows.
const std::vector<std::uint32_t> kPalette16 = {
    0x000000, 0xff0000, 0x00ff00, 0x0000ff, 0xffffff, 0x808080, 0x808080, 0x808080,
    0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080};

// Rows are stored bottom-up, so the first run fills the last expected row, whose sixth pixel stays
// at index 0. In the middle row the absolute run covers x 0 to 2, the delta skips x 3, and only
// two of the eight pixels fit. The run after the end marker must not be drawn.
TEST(BmpRle, Rle4RunsAbsoluteRunsDeltasAndEndsAreDrawnAndClipped) {
    const auto file = MakeBmp(6, 3, 4, 2, kPalette16,
                              {
                                  0x05, 0x12, 0x00, 0x00,              // 1 2 1 2 1, end of line
                                  0x00, 0x03, 0x34, 0x10,              // absolute 3 4 1
                                  0x00, 0x02, 0x01, 0x00,              // one pixel right
                                  0x08, 0x22, 0x00, 0x00,              // 2 x 8, cut at the edge
                                  0x02, 0x33, 0x00, 0x01, 0x06, 0x11,  // 3 3, end, ignored
                              });
    const CxImage image = DecodeBytes(file, ImageFormat::Bmp);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetBpp(), 4);
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{
                                     "0000ff 0000ff 000000 000000 000000 000000",
                                     "0000ff ffffff ff0000 000000 00ff00 00ff00",
                                     "ff0000 00ff00 ff0000 00ff00 ff0000 000000",
                                 }));
}

// The fifth absolute pixel falls outside the row, yet its byte and the padding must still be
// consumed, or the delta after it would be read out of step. That delta moves from row 1 to row 6
// of a picture two rows high, so the last run has nowhere to go.
TEST(BmpRle, Rle8RunsLeavingThePictureAreDropped) {
    const auto file = MakeBmp(4, 2, 8, 1, {0x000000, 0xff0000, 0x00ff00, 0x0000ff},
                              {
                                  0xFF, 0x01, 0x00, 0x00,                    // 255 x 1, cut
                                  0x00, 0x05, 0x02, 0x03, 0x02, 0x03, 0x02,  // absolute, cut
                                  0x00,                                      // padding
                                  0x00, 0x02, 0x00, 0x05,                    // five rows up
                                  0x04, 0x01,                                // outside: dropped
                              });
    const CxImage image = DecodeBytes(file, ImageFormat::Bmp);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{
                                     "00ff00 0000ff 00ff00 0000ff",
                                     "ff0000 ff0000 ff0000 ff0000",
                                 }));
}

// Both a true-colour and a palette picture are read with height -2. Their first stored row must
// come out on top, red then green, instead of at the bottom.
TEST(BmpLayout, TopDownRowsAreReadFromTheTop) {
    const auto trueColour = MakeBmp(2, -2, 24, 0, {},
                                    {0x00, 0x00, 0xff, 0x00, 0xff, 0x00, 0, 0,  // top row
                                     0xff, 0x00, 0x00, 0xff, 0xff, 0xff, 0, 0});
    const auto palette =
        MakeBmp(2, -2, 8, 0, {0x000000, 0xff0000, 0x00ff00, 0x0000ff}, {1, 2, 0, 0, 3, 0, 0, 0});
    const CxImage a = DecodeBytes(trueColour, ImageFormat::Bmp);
    const CxImage b = DecodeBytes(palette, ImageFormat::Bmp);
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(ColourRows(a), (std::vector<std::string>{"ff0000 00ff00", "0000ff ffffff"}));
    EXPECT_EQ(ColourRows(b), (std::vector<std::string>{"ff0000 00ff00", "0000ff 000000"}));
}

// Without masks each channel has five bits. 0x7C00 is full red, 0x03FF full green and blue, and
// 0x0421 has 1 in each channel, which widens to 8.
TEST(BmpLayout, SixteenBitPlainPixelsAre555) {
    const auto file = MakeBmp(3, 1, 16, 0, {}, {0x00, 0x7C, 0xFF, 0x03, 0x21, 0x04, 0, 0});
    const CxImage image = DecodeBytes(file, ImageFormat::Bmp);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetBpp(), 24);
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{"ff0000 00ffff 080808"}));
}

// One non-zero fourth byte makes the fourth byte count as alpha for the whole picture, so the
// first pixel of the second file becomes fully transparent with alpha 0. When all are zero, the
// picture has no alpha plane at all.
TEST(BmpLayout, PlainThirtyTwoBitsHaveAlphaOnlyWhenAFourthByteIsSet) {
    const auto opaque = MakeBmp(2, 1, 32, 0, {}, {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0});
    const auto blended = MakeBmp(2, 1, 32, 0, {}, {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0x80});
    const CxImage a = DecodeBytes(opaque, ImageFormat::Bmp);
    const CxImage b = DecodeBytes(blended, ImageFormat::Bmp);
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    EXPECT_EQ(ColourRows(a), (std::vector<std::string>{"302010 605040"}));
    EXPECT_FALSE(a.AlphaIsValid());
    ASSERT_TRUE(b.AlphaIsValid());
    EXPECT_EQ(b.AlphaGet(0, 0), 0);
    EXPECT_EQ(b.AlphaGet(1, 0), 0x80);
}

TEST(BmpLayout, WideBitFieldsAreScaledToEightBits) {
    // 2-10-10-10: red 1023, green 512, blue 4 become 255, 128, 1.
    const std::uint32_t pixel = (1023u << 20) | (512u << 10) | 4u;
    // The pixel is split into bytes lowest first, as the file stores it. Three masks leave the top
    // two bits unclaimed, hence no alpha.
    const auto file =
        MakeBmp(1, 1, 32, 3, {},
                {static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 8),
                 static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 24)},
                {0x3FF00000, 0x000FFC00, 0x000003FF});
    const CxImage image = DecodeBytes(file, ImageFormat::Bmp);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{"ff8001"}));
    EXPECT_FALSE(image.AlphaIsValid());
}

// ImageMagick widens 4-bit fields without repeating their bits (15 becomes 240) and writes
// ARGB1555 with a clear alpha bit, so 16-bit alpha is checked here by hand.
TEST(BmpLayout, SixteenBitFieldsCarryAlphaWidenedByRepeatingBits) {
    // The 56-byte header has room for a fourth mask, the alpha. 0xF0F0 holds alpha 15 and green
    // 15. 0x8421 holds alpha 8, red 4, green 2 and blue 1, and repeating each digit gives 0x88 and
    // 442211.
    const auto file =
        MakeBmp(2, 1, 16, 3, {}, {0xF0, 0xF0, 0x21, 0x84}, {0x0F00, 0x00F0, 0x000F, 0xF000}, 56);
    const CxImage image = DecodeBytes(file, ImageFormat::Bmp);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{"00ff00 442211"}));
    ASSERT_TRUE(image.AlphaIsValid());
    EXPECT_EQ(image.AlphaGet(0, 0), 0xFF);
    EXPECT_EQ(image.AlphaGet(1, 0), 0x88);
}

// Here the alpha comes from a mask inside the header. The first pixel reads as 0x80FF0000, red
// with alpha 0x80, and the second as 0xFF0000FF, opaque blue.
TEST(BmpLayout, V4HeaderMasksCarryAlpha) {
    const auto file = MakeBmp(2, 1, 32, 3, {}, {0x00, 0x00, 0xFF, 0x80, 0xFF, 0x00, 0x00, 0xFF},
                              {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 108);
    const CxImage image = DecodeBytes(file, ImageFormat::Bmp);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{"ff0000 0000ff"}));
    ASSERT_TRUE(image.AlphaIsValid());
    EXPECT_EQ(image.AlphaGet(0, 0), 0x80);
    EXPECT_EQ(image.AlphaGet(1, 0), 0xFF);
}

// The file supplies two colours although eight bits can address 256. Index 200 is therefore drawn
// black, and the picture is not refused.
TEST(BmpLayout, IndexesBeyondTheFilesPaletteAreBlack) {
    const auto file = MakeBmp(2, 1, 8, 0, {0xff0000, 0x00ff00}, {1, 200, 0, 0});
    const CxImage image = DecodeBytes(file, ImageFormat::Bmp);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{"00ff00 000000"}));
}

TEST(Dib, IconHeightHalvesTheHeaderHeightAndLeavesTheMask) {
    // 2 x 2 at 8 bits under a header that says 2 x 4; the mask rows follow.
    const auto dib = MakeBmp(2, 4, 8, 0, {0x000000, 0xff0000, 0x00ff00, 0x0000ff},
                             {1, 2, 0, 0, 3, 1, 0, 0, 0x80, 0, 0, 0, 0x40, 0, 0, 0}, {}, 40, false);
    CxImage image;
    // The bytes start at the info header, as there is no file header. Only the first eight data
    // bytes are colour rows, stored bottom-up; the mask rows after them neither appear as pixels
    // nor create an alpha plane.
    ASSERT_OK(codecs::DecodeDib(dib, {}, image, true));
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{"0000ff ff0000", "ff0000 00ff00"}));
    EXPECT_FALSE(image.AlphaIsValid());
}

// The reason is only a fragment of the expected message, so the rest of the wording can change
// without breaking a case.
struct Refusal {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
};

class BmpRefusal : public testing::TestWithParam<Refusal> {};

// A refusal must also leave the picture invalid, so that a caller never sees a half-decoded one.
TEST_P(BmpRefusal, SaysWhy) {
    CxImage image;
    const Status decoded = codecs::DecodeBmp(GetParam().bytes, {}, image);
    EXPECT_FALSE(decoded.ok());
    EXPECT_FALSE(image.IsValid());
    EXPECT_NE(decoded.message().find(GetParam().reason), std::string::npos) << decoded.message();
}

// Works on its own copy. A size beyond the current length would add zeros instead of cutting.
std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Byte 26 is the low byte of the plane count: 14 bytes of file header, then the header size, width
// and height at four bytes each. It thus fits only data made with a file header.
std::vector<std::uint8_t> WithPlanes(std::vector<std::uint8_t> bytes, std::uint8_t planes) {
    bytes[26] = planes;
    return bytes;
}

// Several cases sit right at a limit: 17 colours where four bits address 16, and 47 pixel bytes
// where four rows of 12 need 48. A full palette would end at byte 1078, so cutting at 300 lands
// inside it. The huge picture carries no pixels, yet the message must name its size rather than
// missing data.
const Refusal kRefusals[] = {
    {"HeaderTruncated", Truncated(MakeBmp(2, 2, 24, 0, {}, {}), 30), "header is truncated"},
    {"PaletteBeyondDepth", MakeBmp(1, 1, 4, 0, std::vector<std::uint32_t>(17), {0, 0, 0, 0}),
     "palette has 17 entries"},
    {"PaletteBeyondFile", Truncated(MakeBmp(1, 1, 8, 0, std::vector<std::uint32_t>(256), {}), 300),
     "palette runs past the end"},
    {"PixelsTruncated", MakeBmp(4, 4, 24, 0, {}, std::vector<std::uint8_t>(47)),
     "pixel data is truncated"},
    {"HugeDimensions", MakeBmp(100000, 100000, 24, 0, {}, {}), "too large"},
    {"ZeroWidth", MakeBmp(0, 5, 24, 0, {}, {}), "no pixels"},
    {"ZeroPlanes", WithPlanes(MakeBmp(1, 1, 24, 0, {}, {0, 0, 0, 0}), 0), "0 planes"},
    {"TopDownRle", MakeBmp(2, -2, 8, 1, {0}, {0, 1}), "top-down"},
    {"OddDepth", MakeBmp(1, 1, 7, 0, {}, {0, 0, 0, 0}), "7 bits per pixel"},
    {"RleOnWrongDepth", MakeBmp(1, 1, 24, 1, {}, {0, 1}), "does not fit"},
    {"EmbeddedJpeg", MakeBmp(1, 1, 24, 4, {}, {0, 1}), "JPEG or PNG"},
    {"EmptyMasks", MakeBmp(1, 1, 32, 3, {}, {0, 0, 0, 0}, {0, 0, 0}), "masks are all empty"},
    {"NotABitmap", {'X', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}, "not a BMP"},
};
INSTANTIATE_TEST_SUITE_P(Faults, BmpRefusal, testing::ValuesIn(kRefusals), test::CaseName());

}  // namespace
}  // namespace pagemoor
