// Reading icons: the entries ImageMagick writes (4 and 8-bit palettes, 32 bits with alpha, PNG
// for 256 pixels, several sizes) checked against its own decoding, the choice of the largest,
// deepest entry, the AND mask as transparency, and files whose directory lies.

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
using test::Magick;
using test::Quoted;

// Joins the temporary folder with a case parameter, so each conversion in the table below writes
// and reads its icon inside folder_.
class IcoMagick : public test::TempFolderTest,
                  public testing::WithParamInterface<test::MagickCase> {};

TEST_P(IcoMagick, DecodesAsImageMagickDoes) {
    test::ExpectDecodesLikeMagick(folder_, GetParam(), ImageFormat::Ico);
}

// ImageMagick writes opaque true colour as 32 bits with alpha 255, which is kept as a plane.
const test::MagickCase kIcoCases[] = {
    {"Palette256", "colours", "-scale 32x32! -type Palette", "ico:a.ico", 8, false},
    {"Palette16", "colours", "-scale 32x32! -colors 16 -type Palette", "ico:a.ico", 4, false},
    {"TrueColour", "colours", "-type TrueColor", "ico:a.ico", 24, true},
    {"Alpha", "alpha", "", "ico:a.ico", 24, true},
    {"LargestFirst", "alpha", "\\( +clone -scale 16x16! \\) \\( +clone -scale 8x8! \\)",
     "ico:a.ico", 24, true},
    // Waits for the PNG codec: 256-pixel entries are whole PNG files.
    {"PngEntry", "alpha", "-scale 256x256!", "ico:a.ico", 24, true},
};
INSTANTIATE_TEST_SUITE_P(Variants, IcoMagick, testing::ValuesIn(kIcoCases), test::CaseName());

class IcoChoice : public test::TempFolderTest {};

TEST_F(IcoChoice, TheLargestEntryWinsWhereverItStands) {
    const auto source = test::MagickSource(folder_, "alpha");
    const auto icon = folder_ / "sizes.ico";
    const auto large = folder_ / "large.png";
    // The 48-pixel entry stands second, between 16 and 32, so a decoder that took the first entry
    // or the last would fail here.
    ASSERT_TRUE(Magick(Quoted(source) + " -scale 16x16! \\( " + Quoted(source) +
                       " -scale 48x48! \\) \\( " + Quoted(source) +
                       " -scale 32x32! \\) ico:" + Quoted(icon)));
    // Entries are counted from zero, so [1] is the 48-pixel one. The png32: prefix forces RGBA
    // output, which keeps the alpha channel in the reference.
    ASSERT_TRUE(Magick(Quoted(icon.string() + "[1]") + " png32:" + Quoted(large)));
    CxImage image;
    ASSERT_OK(image.Load(icon.string(), ImageFormat::Ico));
    EXPECT_EQ(image.GetWidth(), 48);
    const auto theirs = test::MagickDecode(large);
    ASSERT_TRUE(theirs.has_value());
    // MaxDifference answers below zero when the sizes differ, so asking for exactly 0 checks the
    // size as well as each channel.
    EXPECT_EQ(test::MaxDifference(test::ToRgba(image), *theirs), 0);
}

// An icon file of DIB entries given as (width, height, bits, DIB bytes).
struct Entry {
    int width;
    int height;
    int bits;
    std::vector<std::uint8_t> dib;
};

// Writes the whole directory first and then the DIBs in the same order. The offsets are summed in
// advance, so both loops must walk the entries alike or they would point at the wrong picture.
std::vector<std::uint8_t> MakeIco(const std::vector<Entry>& entries) {
    ByteBuilder b;
    b.U16(0).U16(1).U16(static_cast<unsigned>(entries.size()));
    // The first DIB follows a 6-byte header and 16 bytes for each entry: at 22 with one entry, at
    // 54 with three.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (const Entry& e : entries) {
        // Width and height have one byte each in the directory. The mask turns 256 into 0, which
        // is how the format spells 256.
        b.U8(static_cast<unsigned>(e.width) & 0xFF).U8(static_cast<unsigned>(e.height) & 0xFF);
        b.U8(0).U8(0).U16(1).U16(static_cast<unsigned>(e.bits));
        // In the first entry the size fills bytes 14 to 17 and the offset bytes 18 to 21, low byte
        // first. The refusal cases below patch these positions.
        b.U32(static_cast<std::uint32_t>(e.dib.size())).U32(offset);
        offset += static_cast<std::uint32_t>(e.dib.size());
    }
    std::vector<std::uint8_t> bytes = b.bytes();
    for (const Entry& e : entries) {
        bytes.insert(bytes.end(), e.dib.begin(), e.dib.end());
    }
    return bytes;
}

// A DIB of an icon: header with the doubled height, palette (0xRRGGBB), pixels, mask.
std::vector<std::uint8_t> MakeIconDib(int width, int height, int bits,
                                      std::vector<std::uint32_t> palette,
                                      std::initializer_list<unsigned> pixels,
                                      std::initializer_list<unsigned> mask) {
    ByteBuilder b;
    // The stored height counts the colour rows and the mask rows together, so a picture 2 pixels
    // high is written as 4.
    b.U32(40).U32(static_cast<std::uint32_t>(width)).U32(static_cast<std::uint32_t>(height * 2));
    b.U16(1).U16(static_cast<unsigned>(bits)).U32(0).U32(0).U32(0).U32(0);
    // The number of colours is written out, so a palette may be shorter than the depth allows,
    // such as three colours at 8 bits.
    b.U32(static_cast<std::uint32_t>(palette.size())).U32(0);
    for (std::uint32_t c : palette) {
        // Palette entries are stored blue, green, red and a zero: 0xff0000 becomes 00 00 ff 00.
        b.U8(c & 0xFF).U8((c >> 8) & 0xFF).U8(c >> 16).U8(0);
    }
    // Both lists are copied as they stand, so the caller must give rows bottom first and already
    // padded to four bytes.
    b.Bytes(pixels).Bytes(mask);
    return b.bytes();
}

TEST(IcoMask, SetMaskBitsBecomeTransparentPixels) {
    // 2 x 2 at 8 bits; the mask hides the bottom row's right pixel and the top row's left one.
    const auto file =
        MakeIco({{2, 2, 8,
                  MakeIconDib(2, 2, 8, {0xff0000, 0x00ff00, 0x0000ff}, {0, 1, 0, 0, 2, 0, 0, 0},
                              {0x40, 0, 0, 0, 0x80, 0, 0, 0})}});
    const CxImage image = DecodeBytes(file, ImageFormat::Ico);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetBpp(), 8);
    // Rows are listed from the top. The stored bottom row 0, 1 is red and green and comes last;
    // the stored top row 2, 0 is blue and red.
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{"0000ff ff0000", "ff0000 00ff00"}));
    ASSERT_TRUE(image.AlphaIsValid());
    // Here y = 0 is the bottom row. Its mask byte 0x40 has the second bit from the left set, so x
    // = 1 is hidden; 0x80 in the top row hides x = 0.
    EXPECT_EQ(image.AlphaGet(0, 0), 255);
    EXPECT_EQ(image.AlphaGet(1, 0), 0);
    EXPECT_EQ(image.AlphaGet(0, 1), 0);
    EXPECT_EQ(image.AlphaGet(1, 1), 255);
}

TEST(IcoMask, ThirtyTwoBitsUseTheirAlphaAndFallBackToTheMask) {
    // The mask bit is set although the pixel's alpha is 0x40. That value must come back unchanged,
    // so the mask may not override it.
    const auto own =
        MakeIco({{1, 1, 32, MakeIconDib(1, 1, 32, {}, {1, 2, 3, 0x40}, {0x80, 0, 0, 0})}});
    const auto old =
        MakeIco({{1, 1, 32, MakeIconDib(1, 1, 32, {}, {1, 2, 3, 0}, {0x80, 0, 0, 0})}});
    const CxImage a = DecodeBytes(own, ImageFormat::Ico);
    const CxImage b = DecodeBytes(old, ImageFormat::Ico);
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    EXPECT_EQ(a.AlphaGet(0, 0), 0x40);
    ASSERT_TRUE(b.AlphaIsValid());
    EXPECT_EQ(b.AlphaGet(0, 0), 0);
}

TEST(IcoChoiceOfEntry, OfEqualSizesTheDeepestWins) {
    // The 8-bit entry stands in the middle, and each palette has its own colour, so green in the
    // result proves which entry was read.
    const auto file = MakeIco({
        {1, 1, 4, MakeIconDib(1, 1, 4, {0xff0000}, {0, 0, 0, 0}, {0, 0, 0, 0})},
        {1, 1, 8, MakeIconDib(1, 1, 8, {0x00ff00}, {0, 0, 0, 0}, {0, 0, 0, 0})},
        {1, 1, 1, MakeIconDib(1, 1, 1, {0x0000ff}, {0, 0, 0, 0}, {0, 0, 0, 0})},
    });
    const CxImage image = DecodeBytes(file, ImageFormat::Ico);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{"00ff00"}));
    // No mask bit is set in the chosen entry, so no alpha plane is expected.
    EXPECT_FALSE(image.AlphaIsValid());
}

struct Refusal {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // A fragment that the error message must contain; the words around it are free to change.
    const char* reason;
};

class IcoRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(IcoRefusal, SaysWhy) {
    CxImage image;
    const Status decoded = codecs::DecodeIco(GetParam().bytes, {}, image);
    EXPECT_FALSE(decoded.ok());
    EXPECT_FALSE(image.IsValid());
    EXPECT_NE(decoded.message().find(GetParam().reason), std::string::npos) << decoded.message();
}

// A valid icon of 74 bytes: the directory ends at 22, then come 40 bytes of header and 4 each of
// palette, pixels and mask.
std::vector<std::uint8_t> OneEntry() {
    return MakeIco({{1, 1, 8, MakeIconDib(1, 1, 8, {0}, {0, 0, 0, 0}, {0, 0, 0, 0})}});
}

// Works on its own copy of the bytes. The offset is not checked, so it must lie inside them.
std::vector<std::uint8_t> Changed(std::vector<std::uint8_t> bytes, std::size_t offset,
                                  std::uint8_t value) {
    bytes[offset] = value;
    return bytes;
}

// Byte 2 is the file type and byte 4 the count: 200 entries would need 3206 bytes. Bytes 21 and 17
// are the high bytes of offset and size, so 0x7F puts either far past the end. Byte 22 + 14 is the
// DIB's own bit depth, and 7 is no depth a DIB can have.
const Refusal kRefusals[] = {
    {"HeaderTruncated", {0, 0, 1}, "header is truncated"},
    {"NotAnIcon", Changed(OneEntry(), 2, 3), "not an icon"},
    {"NoEntries", Changed(OneEntry(), 4, 0), "holds no pictures"},
    {"DirectoryTruncated", Changed(OneEntry(), 4, 200), "directory is truncated"},
    {"OffsetOutsideFile", Changed(OneEntry(), 21, 0x7F), "lies outside the file"},
    {"SizeOutsideFile", Changed(OneEntry(), 17, 0x7F), "lies outside the file"},
    {"BrokenDib", Changed(OneEntry(), 22 + 14, 7), "icon's picture cannot be read"},
};
INSTANTIATE_TEST_SUITE_P(Faults, IcoRefusal, testing::ValuesIn(kRefusals), test::CaseName());

TEST(IcoWriting, PicturesLargerThan256AreRefusedWithAReason) {
    CxImage image;
    // Only the width is over the limit, and by a single pixel, so this pins the exact bound and
    // shows that one side is enough.
    ASSERT_OK(image.Create(257, 16, 24));
    std::vector<std::uint8_t> bytes;
    const Status encoded = codecs::EncodeIco(image, bytes);
    EXPECT_FALSE(encoded.ok());
    EXPECT_NE(encoded.message().find("at most 256 x 256"), std::string::npos) << encoded.message();
    EXPECT_NE(encoded.message().find("257 x 16"), std::string::npos) << encoded.message();
}

}  // namespace
}  // namespace pagemoor
