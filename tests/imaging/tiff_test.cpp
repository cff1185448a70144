// The TIFF codec against ImageMagick: every compression ImageMagick writes, palette, grey,
// min-is-white, bilevel, alpha, 16-bit, CMYK, tiles and planes; writing every depth.

#include "library_codec_support.h"
#include "support/case_name.h"

namespace pagemoor {
namespace {

using test::MagickCase;

// The fixed seed makes ImageMagick draw the same picture in each run. The size suits the awkward
// layouts: 37 is 2 x 16 + 5 and 23 is 16 + 7, so the tiled case ends in partial tiles, and a
// one-bit row stops inside its fifth byte. The cases append their own options to this text.
const std::string kColor = "-size 37x23 -seed 4 plasma: -depth 8";
// Alpha rises from 0.5 at the top left to 0.5 + 58 / 60 / 2, about 0.98, at the bottom right. It
// stays at half or more, so premultiplied colours keep enough bits to be divided back within the
// tolerance. The closing +channel lets later options act on the whole picture again.
const std::string kAlpha = " -alpha set -channel A -fx '0.5+(i+j)/(w+h)/2' +channel";

// Lossless layouts match exactly; 16-bit colour maps and channels differ by ImageMagick's rounding
// where we keep the top byte, alpha by the rounding of libtiff's premultiplied values, and JPEG by
// libjpeg's colour conversion inside libtiff.
const MagickCase kTiffCases[] = {
    {"Uncompressed", kColor + " -compress None", "tif", 24, false, 0},
    {"Lzw", kColor + " -compress LZW", "tif", 24, false, 0},
    {"Deflate", kColor + " -compress Zip", "tif", 24, false, 0},
    {"PackBits", kColor + " -compress RLE", "tif", 24, false, 0},
    {"Jpeg", kColor + " -compress JPEG -quality 90", "tif", 24, false, 2},
    {"Palette4", kColor + " +dither -colors 16 -type Palette", "tif", 4, false, 1},
    {"Palette8", kColor + " +dither -colors 200 -type Palette -compress LZW", "tif", 8, false, 1},
    {"Grey8", kColor + " -type Grayscale", "tif", 8, false, 0},
    {"Grey4", kColor + " -type Grayscale -depth 4", "tif", 8, false, 0},
    {"MinIsWhite", kColor + " -type Grayscale -define tiff:photometric=min-is-white", "tif", 8,
     false, 0},
    {"Bilevel", kColor + " -type Bilevel -depth 1", "tif", 1, false, 0},
    {"BilevelMinIsWhite",
     kColor + " -type Bilevel -define tiff:photometric=min-is-white -compress Group4", "tif", 1,
     false, 0},
    {"Rgba", kColor + kAlpha, "tif", 24, true, 0},
    {"RgbaPremultiplied", kColor + kAlpha + " -define tiff:alpha=associated", "tif", 24, true, 1},
    {"Rgb16", "-size 37x23 -seed 4 plasma: -depth 16", "tif", 24, false, 1},
    {"Rgba16", "-size 37x23 -seed 4 plasma: -depth 16" + kAlpha, "tif", 24, true, 2},
    {"Grey16", kColor + " -type Grayscale -depth 16", "tif", 24, false, 1},
    {"Cmyk", kColor + " -colorspace CMYK", "tif", 24, false, 1, "-colorspace sRGB"},
    {"Tiled", kColor + " -define tiff:tile-geometry=16x16", "tif", 24, false, 0},
    {"Planar", kColor + " -interlace Plane", "tif", 24, false, 0},
};

class TiffDecode : public test::TempFolderTest, public testing::WithParamInterface<MagickCase> {};

TEST_P(TiffDecode, MatchesImageMagick) {
    test::ExpectDecodesLikeMagick(GetParam(), folder_, ImageFormat::Tif);
}

INSTANTIATE_TEST_SUITE_P(Files, TiffDecode, testing::ValuesIn(kTiffCases), test::CaseName());

// Despite the shared name this is a plain test without the fixture, its folder or a case; the
// parameterized tests run under Files/TiffDecode.
TEST(TiffDecode, RefusesAFileCutShort) {
    CxImage source = test::PatternPicture(64, 64, 24);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(source.Encode(ImageFormat::Tif, bytes));
    // The cuts fall inside the file's data, near its start, and right after the 8 bytes of a
    // classic TIFF header, where no directory is left to read.
    for (std::size_t keep : {bytes.size() / 2, std::size_t{100}, std::size_t{8}}) {
        CxImage image;
        const Status decoded = image.Decode(std::span(bytes.data(), keep), ImageFormat::Tif);
        EXPECT_FALSE(decoded.ok()) << keep;
        EXPECT_FALSE(decoded.message().empty());
    }
}

CxImage BlackWhite() {
    return test::MakePicture(29, 17, 1, [](int x, int y) {
        // The bit goes into the quad's first member. Pixel (2, 2) gives 4 % 3 = 1 and so 0, while
        // the whole first row and first column give 1.
        return RgbQuad{static_cast<std::uint8_t>((x * y) % 3 == 0), 0, 0, 0};
    });
}

// Pictures come from functions, so they are built when a test runs and not while the table is
// initialised. The number after the function is the depth expected back: a 4-bit palette picture
// with an alpha plane is expected to return as 24 bits.
const test::RoundTripCase kTiffRoundTrips[] = {
    {"BlackWhite1", ImageFormat::Tif, BlackWhite, 1, 0},
    {"Palette1", ImageFormat::Tif, [] { return test::PatternPicture(29, 17, 1); }, 1, 0},
    {"Palette4", ImageFormat::Tif, [] { return test::PatternPicture(29, 17, 4); }, 4, 0},
    {"Palette8", ImageFormat::Tif, [] { return test::PatternPicture(29, 17, 8); }, 8, 0},
    {"Grey8", ImageFormat::Tif, test::GreyRamp, 8, 0},
    {"Rgb24", ImageFormat::Tif, [] { return test::PatternPicture(29, 17, 24); }, 24, 0},
    {"Rgba24", ImageFormat::Tif, [] { return test::WithAlpha(test::PatternPicture(29, 17, 24)); },
     24, 0},
    {"PaletteWithAlpha", ImageFormat::Tif,
     [] { return test::WithAlpha(test::PatternPicture(29, 17, 4)); }, 24, 0},
};

class TiffRoundTrip : public test::TempFolderTest,
                      public testing::WithParamInterface<test::RoundTripCase> {};

TEST_P(TiffRoundTrip, ReadsBackWhatItWrote) {
    test::ExpectRoundTrip(GetParam(), folder_);
}

INSTANTIATE_TEST_SUITE_P(Depths, TiffRoundTrip, testing::ValuesIn(kTiffRoundTrips),
                         test::CaseName());

}  // namespace
}  // namespace pagemoor
