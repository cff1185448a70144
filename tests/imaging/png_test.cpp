// The PNG codec against ImageMagick: every colour type and depth, transparency by tRNS and by
// alpha, interlacing, 16-bit channels; writing every depth; refusing hostile sizes.

#include "library_codec_support.h"
#include "support/case_name.h"
#include "support/status.h"

#include <png.h>

namespace pagemoor {
namespace {

using test::MagickCase;

// Compares the PNG codec with two references: ImageMagick for pictures it writes, and the source
// picture for those the codec writes itself. The strings and helpers at the top assemble
// ImageMagick command lines, which the table of decode cases runs through one shared check. Single
// tests then cover how transparency is represented, and headers or files that must be refused. The
// round trips at the end encode and decode again. The strings must stay above the table, because
// both are initialised at start-up in the order they are written.
const std::string kColor = "-size 37x23 -seed 4 plasma: -depth 8";
// The gradient runs from top to bottom; turning it makes it run sideways but leaves 23 by 37
// pixels, so the resize with "!" forces 37 by 23 again without keeping the proportions.
const std::string kGrey =
    "-size 37x23 gradient:black-white -rotate 90 -resize 37x23! -colorspace Gray";
// Alpha that varies over the picture.
const std::string kAlpha = " -alpha set -channel A -fx '(i+j)/(w+h)' +channel";

// Switching off dithering maps each pixel to its nearest palette colour. The result ends in
// "PNG8:", which must touch the output path that follows, so further options go in through more,
// with a leading space.
std::string Palette(int colors, int depth, const std::string& more = "") {
    return kColor + " +dither -colors " + std::to_string(colors) + more +
           " -define png:bit-depth=" + std::to_string(depth) + " PNG8:";
}

// Colour type 0 is PNG's plain grey, without palette or alpha; naming it keeps ImageMagick from
// choosing another type for the same pixels.
std::string GreyDepth(int depth) {
    return kGrey + " -define png:color-type=0 -define png:bit-depth=" + std::to_string(depth);
}

// Lossless: our pixels are ImageMagick's, except that 16-bit channels keep their top byte where
// ImageMagick rounds, one level apart at most.
const MagickCase kPngCases[] = {
    {"Palette1", Palette(2, 1), "png", 1, false, 0},
    {"Palette2", Palette(4, 2), "png", 4, false, 0},
    {"Palette4", Palette(16, 4), "png", 4, false, 0},
    {"Palette8", Palette(200, 8), "png", 8, false, 0},
    {"PaletteOneTransparentEntry",
     kColor +
         " +dither -colors 15 -alpha set -channel A -fx 'i>3&&i<12&&j>3&&j<9?0:1' +channel PNG8:",
     "png", 8, false, 0},
    {"Grey1", GreyDepth(1), "png", 1, false, 0},
    {"Grey2", GreyDepth(2), "png", 8, false, 0},
    {"Grey4", GreyDepth(4), "png", 8, false, 0},
    {"Grey8", GreyDepth(8), "png", 8, false, 0},
    {"Grey16", GreyDepth(16), "png", 8, false, 1},
    {"GreyKey",
     kGrey + " -fill black -draw 'rectangle 0,0 5,5' -transparent black -define png:color-type=0 "
             "-define png:bit-depth=8",
     "png", 8, false, 0},
    {"GreyAlpha8", kGrey + kAlpha + " -define png:color-type=4 -define png:bit-depth=8", "png", 8,
     true, 0},
    {"GreyAlpha16", kGrey + kAlpha + " -define png:color-type=4 -define png:bit-depth=16", "png", 8,
     true, 1},
    {"Rgb8", kColor + " -define png:color-type=2", "png", 24, false, 0},
    {"Rgb16", "-size 37x23 -seed 4 plasma: -depth 16 -define png:color-type=2", "png", 24, false,
     1},
    {"RgbKey",
     kColor + " -fill '#102030' -draw 'rectangle 2,2 9,9' -transparent '#102030' -define "
              "png:color-type=2",
     "png", 24, false, 0},
    {"Rgba8", kColor + kAlpha + " -define png:color-type=6", "png", 24, true, 0},
    {"Rgba16", "-size 37x23 -seed 4 plasma: -depth 16" + kAlpha + " -define png:color-type=6",
     "png", 24, true, 1},
    {"InterlacedRgb", kColor + " -interlace PNG -define png:color-type=2", "png", 24, false, 0},
    {"InterlacedPalette4", Palette(16, 4, " -interlace PNG"), "png", 4, false, 0},
    {"InterlacedRgba", kColor + kAlpha + " -interlace PNG -define png:color-type=6", "png", 24,
     true, 0},
    {"InterlacedGrey1", GreyDepth(1) + " -interlace PNG", "png", 1, false, 0},
};

// The parameter comes in through WithParamInterface because the fixture already has a base class,
// the one that supplies folder_.
class PngDecode : public test::TempFolderTest, public testing::WithParamInterface<MagickCase> {};

TEST_P(PngDecode, MatchesImageMagick) {
    test::ExpectDecodesLikeMagick(GetParam(), folder_, ImageFormat::Png);
}

INSTANTIATE_TEST_SUITE_P(Files, PngDecode, testing::ValuesIn(kPngCases), test::CaseName());

class PngFiles : public test::TempFolderTest {};

// One fully transparent palette entry among opaque ones is the transparent index, not alpha.
TEST_F(PngFiles, OneClearPaletteEntryIsTheTransparentIndex) {
    const auto path = folder_ / "p.png";
    ASSERT_TRUE(test::Magick("-size 8x8 xc:red -fill blue -draw 'point 1,1' -alpha set -channel "
                             "A -fx 'i==2&&j==2?0:1' +channel PNG8:" +
                             test::Quoted(path)));
    CxImage image;
    ASSERT_TRUE(image.Decode(test::FileBytes(path), ImageFormat::Png));
    // A negative index means that no colour is transparent, and then the pixel checks below would
    // have nothing to test.
    ASSERT_GE(image.GetTransIndex(), 0);
    EXPECT_FALSE(image.AlphaIsValid());
    // Rows count from the bottom here and from the top in ImageMagick: the clear pixel at 2,2 of
    // an 8 by 8 picture is at y = 7 - 2 = 5.
    EXPECT_TRUE(image.IsTransparentPixel(2, 5));
    // The blue pixel drawn at 1,1, another palette entry, must stay opaque.
    EXPECT_FALSE(image.IsTransparentPixel(1, 6));
}

TEST_F(PngFiles, RgbKeyIsTheTransparentColour) {
    const auto path = folder_ / "k.png";
    ASSERT_TRUE(test::Magick("-size 8x8 xc:'#102030' -fill white -draw 'point 0,0' -transparent "
                             "'#102030' -define png:color-type=2 " +
                             test::Quoted(path)));
    CxImage image;
    ASSERT_TRUE(image.Decode(test::FileBytes(path), ImageFormat::Png));
    // A 24-bit picture has no palette to index, so 0 only marks that a transparent colour is set;
    // the colour itself is checked next.
    EXPECT_EQ(image.GetTransIndex(), 0);
    // RgbQuad lists blue first, so #102030 appears as 0x30, 0x20, 0x10.
    EXPECT_EQ(image.GetTransColor(), (RgbQuad{0x30, 0x20, 0x10, 0}));
    EXPECT_TRUE(image.IsTransparentPixel(3, 3));
    // The white pixel drawn at the top left, which is y = 7 counted from the bottom.
    EXPECT_FALSE(image.IsTransparentPixel(0, 7));
}

// Palette entries with partial alpha (ImageMagick only writes binary palette transparency):
// written with libpng's own simplified writer.
TEST_F(PngFiles, TranslucentPaletteEntriesGiveAnAlphaPlane) {
    png_image header{};
    // libpng's simplified writer refuses a header whose version is not set; the fields left at
    // zero are valid defaults.
    header.version = PNG_IMAGE_VERSION;
    header.width = 12;
    header.height = 5;
    header.format = PNG_FORMAT_RGBA_COLORMAP;
    header.colormap_entries = 4;
    // Four RGBA entries with alpha 255, 128, 0 and 200. The two values in between cannot be
    // expressed by a single transparent index, so the decoder has to build an alpha plane.
    const std::uint8_t colormap[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 200};
    std::vector<std::uint8_t> indexes(12 * 5);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        // Runs through the entries unevenly, starting 0, 2, 0, 3, 1, so all four are used and a
        // shifted row would show.
        indexes[i] = static_cast<std::uint8_t>((i * 7 / 3) % 4);
    }
    png_alloc_size_t size = 0;
    // This call only reports the size needed, and the macro takes the header itself, not its
    // address.
    ASSERT_TRUE(png_image_write_get_memory_size(header, size, 0, indexes.data(), 0, colormap));
    std::vector<std::uint8_t> bytes(size);
    ASSERT_TRUE(
        png_image_write_to_memory(&header, bytes.data(), &size, 0, indexes.data(), 0, colormap));
    // The second call sets size to the bytes really written, so the vector is cut to that before
    // it is decoded.
    bytes.resize(size);
    const auto path = folder_ / "translucent.png";
    // The same bytes go to a file as well, since ImageMagick reads from a path.
    test::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    CxImage image;
    ASSERT_OK(image.Decode(bytes, ImageFormat::Png));
    // The colours stay in a palette even though the alpha is kept in a plane of its own.
    EXPECT_LE(image.GetBpp(), 8);
    EXPECT_TRUE(image.AlphaIsValid());
    const auto expected = test::MagickDecode(path);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(test::MaxDifference(test::ToRgba(image), *expected), 0);
}

// Builds a PNG signature and IHDR chunk with a correct CRC, followed by a tiny IDAT.
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG stores numbers with the high byte first: 13 becomes 0, 0, 0, 13.
    auto u32 = [&png](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    };
    // The CRC-32 that PNG prescribes, worked out bit by bit. It has to be right, or the reader
    // could refuse the chunk for its checksum before it looks at the size.
    auto crc = [](const std::uint8_t* p, std::size_t n) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < n; ++i) {
            c ^= p[i];
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
        }
        return c ^ 0xFFFFFFFFu;
    };
    // The length counts the data alone: two sizes of 4 bytes and the 5 bytes after them.
    u32(13);
    // Taken after the length, because the CRC covers the chunk's type and data but not its length:
    // 4 + 13 = 17 bytes here.
    const std::size_t start = png.size();
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    u32(width);
    u32(height);
    // Depth 8, colour type 2 for RGB, then the standard compression and filter methods and no
    // interlacing.
    png.insert(png.end(), {8, 2, 0, 0, 0});
    u32(crc(png.data() + start, png.size() - start));
    // An IDAT whose content is never reached: the header alone must be refused.
    u32(2);
    const std::size_t idat = png.size();
    png.insert(png.end(), {'I', 'D', 'A', 'T', 0x78, 0x9C});
    u32(crc(png.data() + idat, png.size() - idat));
    return png;
}

TEST(PngDecode, RefusesAHugeClaimBeforeAllocating) {
    CxImage image;
    // At 3 bytes a pixel this claim would need 30 GB, from a file of well under 100 bytes.
    const Status decoded = image.Decode(PngClaiming(100000, 100000), ImageFormat::Png);
    EXPECT_FALSE(decoded.ok());
    // The wording is checked because this file would also fail for its missing pixel data; only
    // the message shows that the size was the reason.
    EXPECT_NE(decoded.message().find("too large (100000 x 100000 pixels"), std::string::npos)
        << decoded.message();
    EXPECT_FALSE(image.IsValid());
    EXPECT_FALSE(decoded.message().empty());
    // Within the side limit but beyond the pixel count.
    const Status tooMany = image.Decode(PngClaiming(60000, 60000), ImageFormat::Png);
    EXPECT_FALSE(tooMany.ok());
    // 60000 x 60000 is 3.6 billion pixels, more than a signed 32-bit number holds, so the count
    // has to be worked out in a wider type.
    EXPECT_NE(tooMany.message().find("too large"), std::string::npos) << tooMany.message();
}

TEST(PngDecode, RefusesAFileCutShort) {
    CxImage source = test::PatternPicture(40, 40, 24);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(source.Encode(ImageFormat::Png, bytes));
    // The cuts fall in different places. IEND takes 12 bytes, so losing 20 also damages the chunk
    // before it; half loses much of the file; 40 ends 7 bytes after the signature and IHDR, which
    // take 33; 9 leaves one byte after the signature.
    for (std::size_t keep :
         {bytes.size() - 20, bytes.size() / 2, std::size_t{40}, std::size_t{9}}) {
        CxImage image;
        const Status decoded = image.Decode(std::span(bytes.data(), keep), ImageFormat::Png);
        EXPECT_FALSE(decoded.ok()) << keep;
        EXPECT_FALSE(decoded.message().empty());
    }
}

// Sets the pair that decoding an RGB key produces, index 0 and a colour. The colour is taken from
// the picture, so at least one pixel has it.
CxImage WithTransColor(CxImage image) {
    image.SetTransIndex(0);
    image.SetTransColor(image.GetPixelColor(3, 3, false));
    return image;
}

// The pictures are given as functions, so each is built when its test runs and not at start-up.
// The depth expected back is the source's own, except for PaletteWithAlpha: an 8-bit picture with
// an alpha plane comes back as 24 bits.
const test::RoundTripCase kPngRoundTrips[] = {
    {"Palette1", ImageFormat::Png, [] { return test::PatternPicture(29, 17, 1); }, 1, 0},
    {"Palette4", ImageFormat::Png, [] { return test::PatternPicture(29, 17, 4); }, 4, 0},
    {"Palette8", ImageFormat::Png, [] { return test::PatternPicture(29, 17, 8); }, 8, 0},
    {"Palette8Transparent", ImageFormat::Png,
     [] { return test::WithTransIndex(test::PatternPicture(29, 17, 8), 5); }, 8, 0},
    {"Palette4Transparent", ImageFormat::Png,
     [] { return test::WithTransIndex(test::PatternPicture(29, 17, 4), 3); }, 4, 0},
    {"Grey8", ImageFormat::Png, test::GreyRamp, 8, 0},
    {"Grey8Transparent", ImageFormat::Png,
     [] { return test::WithTransIndex(test::GreyRamp(), 40); }, 8, 0},
    {"Rgb24", ImageFormat::Png, [] { return test::PatternPicture(29, 17, 24); }, 24, 0},
    {"Rgb24TransparentColour", ImageFormat::Png,
     [] { return WithTransColor(test::PatternPicture(29, 17, 24)); }, 24, 0},
    {"Rgba24", ImageFormat::Png, [] { return test::WithAlpha(test::PatternPicture(29, 17, 24)); },
     24, 0},
    {"PaletteWithAlpha", ImageFormat::Png,
     [] { return test::WithAlpha(test::PatternPicture(29, 17, 8)); }, 24, 0},
};

class PngRoundTrip : public test::TempFolderTest,
                     public testing::WithParamInterface<test::RoundTripCase> {};

TEST_P(PngRoundTrip, ReadsBackWhatItWrote) {
    test::ExpectRoundTrip(GetParam(), folder_);
}

INSTANTIATE_TEST_SUITE_P(Depths, PngRoundTrip, testing::ValuesIn(kPngRoundTrips), test::CaseName());

}  // namespace
}  // namespace pagemoor
