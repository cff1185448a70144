// Reading PCX files: what ImageMagick writes (8 bits with the palette at the end, three and
// four planes, raw and run-length coded) checked against its own decoding, and hand-made files
// for the layouts it does not write (1 bit, 2 bits, 4 bits, four planes of one bit).

#include "imaging/codecs/codecs.h"
#include "support/case_name.h"
#include "written_codec_support.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

using test::ByteBuilder;
using test::ColourRows;
using test::DecodeBytes;

class PcxMagick : public test::TempFolderTest,
                  public testing::WithParamInterface<test::MagickCase> {};

TEST_P(PcxMagick, DecodesAsImageMagickDoes) {
    test::ExpectDecodesLikeMagick(folder_, GetParam(), ImageFormat::Pcx);
}

const test::MagickCase kPcxCases[] = {
    {"Palette", "colours", "-type Palette", "pcx:a.pcx", 8, false},
    {"FewColours", "colours", "-colors 4 -type Palette", "pcx:a.pcx", 8, false},
    {"Grey", "colours", "-colorspace Gray", "pcx:a.pcx", 24, false},
    {"TrueColour", "colours", "-type TrueColor", "pcx:a.pcx", 24, false},
    {"Raw", "colours", "-compress None", "pcx:a.pcx", 24, false},
    {"RawPalette", "colours", "-type Palette -compress None", "pcx:a.pcx", 8, false},
    {"Alpha", "alpha", "", "pcx:a.pcx", 24, true},
};
INSTANTIATE_TEST_SUITE_P(Variants, PcxMagick, testing::ValuesIn(kPcxCases), test::CaseName());

struct PcxHeader {
    unsigned bits = 8;
    unsigned planes = 1;
    unsigned width = 1;
    unsigned height = 1;
    unsigned bytesPerLine = 2;
    unsigned encoding = 1;
    std::vector<std::uint32_t> palette;  // up to 16 entries as 0xRRGGBB
};

std::vector<std::uint8_t> MakePcx(const PcxHeader& h, std::initializer_list<unsigned> data) {
    ByteBuilder b;
    b.U8(0x0A).U8(5).U8(h.encoding).U8(h.bits);
    b.U16(0).U16(0).U16(h.width - 1).U16(h.height - 1).U16(72).U16(72);
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint32_t c = i < h.palette.size() ? h.palette[i] : 0;
        b.U8(c >> 16).U8((c >> 8) & 0xFF).U8(c & 0xFF);
    }
    b.U8(0).U8(h.planes).U16(h.bytesPerLine).U16(1);
    b.Fill(128 - b.size(), 0);
    b.Bytes(data);
    return b.bytes();
}

const std::vector<std::uint32_t> kColours = {
    0x000000, 0xff0000, 0x00ff00, 0x0000ff, 0xffffff, 0x808080, 0x102030, 0x405060,
    0x708090, 0xa0b0c0, 0xd0e0f0, 0x111111, 0x222222, 0x333333, 0x444444, 0xabcdef};

struct Layout {
    const char* name;
    std::vector<std::uint8_t> file;
    int bpp;
    std::vector<std::string> rows;
};

class PcxLayout : public testing::TestWithParam<Layout> {};

TEST_P(PcxLayout, GivesTheExactPixels) {
    const CxImage image = DecodeBytes(GetParam().file, ImageFormat::Pcx);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetBpp(), GetParam().bpp);
    EXPECT_EQ(ColourRows(image), GetParam().rows);
}

PcxHeader Header(unsigned bits, unsigned planes, unsigned width, unsigned height,
                 unsigned bytesPerLine, std::vector<std::uint32_t> palette = kColours) {
    return PcxHeader{bits, planes, width, height, bytesPerLine, 1, std::move(palette)};
}

const Layout kLayouts[] = {
    // An empty header palette means black and white.
    {"OneBitBlackAndWhite",
     MakePcx(Header(1, 1, 10, 1, 2, {}), {0xA5, 0x40}),
     1,
     {"ffffff 000000 ffffff 000000 000000 ffffff 000000 ffffff 000000 ffffff"}},
    {"OneBitHeaderColours",
     MakePcx(Header(1, 1, 3, 1, 2, {0x0000ff, 0xffff00}), {0x40, 0}),
     1,
     {"0000ff ffff00 0000ff"}},
    // Plane p holds bit p of each index: indexes 1, 2, 4 and 15.
    {"FourPlanesOfOneBit",
     MakePcx(Header(1, 4, 4, 1, 2), {0x90, 0, 0x50, 0, 0x30, 0, 0x10, 0}),
     4,
     {"ff0000 00ff00 ffffff abcdef"}},
    {"TwoBits",
     MakePcx(Header(2, 1, 5, 1, 2), {0x1B, 0xC1, 0x80}),
     4,
     {"000000 ff0000 00ff00 0000ff 00ff00"}},
    {"FourBits",
     MakePcx(Header(4, 1, 3, 1, 4), {0x1F, 0xC1, 0x20, 0, 0}),
     4,
     {"ff0000 abcdef 00ff00"}},
    // Without the 0x0C marker at the end the 8-bit palette is grey.
    {"EightBitsWithoutPalette",
     MakePcx(Header(8, 1, 2, 2, 2), {0xC4, 0x07}),
     8,
     {"070707 070707", "070707 070707"}},
    {"RawThreePlanes",
     MakePcx(PcxHeader{8, 3, 2, 1, 2, 0, {}}, {0xFF, 0x10, 0x00, 0x20, 0x00, 0x30}),
     24,
     {"ff0000 102030"}},
};
INSTANTIATE_TEST_SUITE_P(Layouts, PcxLayout, testing::ValuesIn(kLayouts), test::CaseName());

TEST(PcxPalette, TheEndPaletteFollowsItsMarker) {
    ByteBuilder b;
    for (std::uint8_t byte : MakePcx(Header(8, 1, 2, 1, 2), {0x00, 0xC1, 0xFF})) {
        b.U8(byte);
    }
    b.U8(0x0C).Bytes({0x12, 0x34, 0x56}).Fill(254 * 3, 0).Bytes({0xAB, 0xCD, 0xEF});
    const CxImage image = DecodeBytes(b.bytes(), ImageFormat::Pcx);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(ColourRows(image), (std::vector<std::string>{"123456 abcdef"}));
}

struct Refusal {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
};

class PcxRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(PcxRefusal, SaysWhy) {
    CxImage image;
    const Status decoded = codecs::DecodePcx(GetParam().bytes, {}, image);
    EXPECT_FALSE(decoded.ok());
    EXPECT_FALSE(image.IsValid());
    EXPECT_NE(decoded.message().find(GetParam().reason), std::string::npos) << decoded.message();
}

std::vector<std::uint8_t> Changed(std::vector<std::uint8_t> bytes, std::size_t offset,
                                  std::uint8_t value) {
    bytes[offset] = value;
    return bytes;
}

const Refusal kRefusals[] = {
    {"HeaderTruncated", {0x0A, 5, 1, 8, 0, 0, 0, 0, 1, 0, 1, 0}, "header is truncated"},
    {"NotPcx", Changed(MakePcx(Header(8, 1, 1, 1, 2), {0, 0}), 0, 0x0B), "not a PCX"},
    {"ZeroPlanes", MakePcx(Header(8, 0, 1, 1, 2), {0, 0}), "no colour planes"},
    {"TwoPlanesOfEightBits", MakePcx(Header(8, 2, 1, 1, 2), {0, 0, 0, 0}), "2 planes of 8"},
    {"LineShorterThanWidth", MakePcx(Header(8, 1, 100, 1, 2), {0, 0}), "line length"},
    {"UnknownEncoding", Changed(MakePcx(Header(8, 1, 1, 1, 2), {0, 0}), 2, 7), "encoding 7"},
    {"NoPixels", Changed(MakePcx(Header(8, 1, 1, 1, 2), {0, 0}), 4, 9), "no pixels"},
    {"HugeWidth", MakePcx(Header(8, 1, 65536, 2, 2), {}), "too large"},
    {"PixelsTruncated", MakePcx(Header(8, 3, 4, 4, 4), {0xC5, 1}), "pixel data is truncated"},
};
INSTANTIATE_TEST_SUITE_P(Faults, PcxRefusal, testing::ValuesIn(kRefusals), test::CaseName());

}  // namespace
}  // namespace pagemoor
