// The GIF codec against ImageMagick: palette depths, interlacing, transparency, a local
// palette, a first frame placed on its logical screen; writing palette and true-colour pictures.

#include "library_codec_support.h"
#include "support/case_name.h"
#include "support/status.h"

#include <gif_lib.h>

namespace pagemoor {
namespace {

using test::MagickCase;

const std::string kColor = "-size 41x27 -seed 9 plasma: +dither";

const MagickCase kGifCases[] = {
    {"TwoColours", kColor + " -colors 2", "gif", 1, false, 0},
    {"SixteenColours", kColor + " -colors 16", "gif", 4, false, 0},
    {"ManyColours", kColor + " -colors 200", "gif", 8, false, 0},
    {"Interlaced", kColor + " -colors 200 -interlace GIF", "gif", 8, false, 0},
    {"InterlacedTall", "-size 7x61 -seed 2 plasma: +dither -colors 64 -interlace GIF", "gif", 8,
     false, 0},
    {"Transparent",
     kColor + " -colors 100 -alpha set -channel A -fx 'i>5&&i<20&&j>3&&j<15?0:1' +channel", "gif",
     8, false, 0},
    {"Animated", "-size 20x20 xc:red xc:blue -delay 10", "gif", 1, false, 0},
};

class GifDecode : public test::TempFolderTest, public testing::WithParamInterface<MagickCase> {};

TEST_P(GifDecode, MatchesImageMagick) {
    test::ExpectDecodesLikeMagick(GetParam(), folder_, ImageFormat::Gif);
}

INSTANTIATE_TEST_SUITE_P(Files, GifDecode, testing::ValuesIn(kGifCases), test::CaseName());

// A GIF written with giflib: a logical screen, an optional global palette, and one frame at an
// offset with an optional local palette and transparent index.
struct Frame {
    int screenWidth = 10;
    int screenHeight = 8;
    int left = 0;
    int top = 0;
    int width = 10;
    int height = 8;
    bool globalPalette = true;
    bool localPalette = false;
    int transparent = -1;
    int background = 0;
};

int WriteToVector(GifFileType* gif, const GifByteType* data, int count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

GifColorType Entry(int i, bool local) {
    return local ? GifColorType{static_cast<GifByteType>(i * 60), 200, 10}
                 : GifColorType{10, static_cast<GifByteType>(i * 60), 200};
}

std::vector<std::uint8_t> MakeGif(const Frame& f) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
    EXPECT_NE(gif, nullptr);
    GifColorType colors[4];
    for (int i = 0; i < 4; ++i) {
        colors[i] = Entry(i, false);
    }
    ColorMapObject* global = f.globalPalette ? GifMakeMapObject(4, colors) : nullptr;
    for (int i = 0; i < 4; ++i) {
        colors[i] = Entry(i, true);
    }
    ColorMapObject* local = f.localPalette ? GifMakeMapObject(4, colors) : nullptr;
    EGifSetGifVersion(gif, true);
    EXPECT_EQ(EGifPutScreenDesc(gif, f.screenWidth, f.screenHeight, 2, f.background, global),
              GIF_OK);
    if (f.transparent >= 0) {
        GraphicsControlBlock control{};
        control.TransparentColor = f.transparent;
        GifByteType extension[4];
        const std::size_t n = EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), extension);
    }
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, local), GIF_OK);
    std::vector<GifPixelType> line(static_cast<std::size_t>(f.width));
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x + y) % 4);
        }
        EGifPutLine(gif, line.data(), f.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    return out;
}

class GifFiles : public test::TempFolderTest {};

TEST_F(GifFiles, LocalPaletteWinsOverTheGlobalOne) {
    Frame f;
    f.localPalette = true;
    CxImage image;
    ASSERT_OK(image.Decode(MakeGif(f), ImageFormat::Gif));
    EXPECT_EQ(image.GetBpp(), 4);
    const GifColorType expected = Entry(2, true);
    // Pixel (x, y) from the top holds (x + y) % 4; row 0 from the top is the picture's last.
    const RgbQuad c = image.GetPixelColor(2, f.height - 1, false);
    EXPECT_EQ(c, (RgbQuad{expected.Blue, expected.Green, expected.Red, 0}));
}

TEST_F(GifFiles, OnlyLocalPaletteIsEnough) {
    Frame f;
    f.globalPalette = false;
    f.localPalette = true;
    CxImage image;
    ASSERT_OK(image.Decode(MakeGif(f), ImageFormat::Gif));
}

// giflib will not write such a file: the global palette is cut out of one afterwards. The
// format leaves the colours to the reader: a grey ramp from black to white over the indexes the
// LZW code size allows (2 bits here, so index 1 is a third of the way).
TEST_F(GifFiles, FrameWithoutAnyPaletteReadsAsAGreyRamp) {
    std::vector<std::uint8_t> bytes = MakeGif(Frame{});
    ASSERT_EQ(bytes[10] & 0x80, 0x80);
    const std::size_t tableBytes = 3u << ((bytes[10] & 7) + 1);
    bytes[10] = static_cast<std::uint8_t>(bytes[10] & 0x78);
    bytes.erase(bytes.begin() + 13, bytes.begin() + 13 + static_cast<std::ptrdiff_t>(tableBytes));
    CxImage withPalette;
    ASSERT_OK(withPalette.Decode(MakeGif(Frame{}), ImageFormat::Gif));
    CxImage image;
    ASSERT_OK(image.Decode(bytes, ImageFormat::Gif));
    ASSERT_EQ(image.GetWidth(), withPalette.GetWidth());
    ASSERT_EQ(image.GetHeight(), withPalette.GetHeight());
    const std::uint8_t ramp[4] = {0, 85, 170, 255};
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int index = withPalette.GetPixelIndex(x, y);
            ASSERT_EQ(image.GetPixelIndex(x, y), index);
            EXPECT_EQ(image.GetPixelColor(x, y), test::Grey(ramp[index]));
        }
    }
}

// giflib refuses a code size above 8 bits with nothing but a failed read; the reason names it.
TEST_F(GifFiles, CodeSizeBeyondEightBitsIsNamed) {
    std::vector<std::uint8_t> bytes = MakeGif(Frame{});
    const std::size_t tableBytes = 3u << ((bytes[10] & 7) + 1);
    const std::size_t descriptor = 13 + tableBytes;
    ASSERT_EQ(bytes[descriptor], 0x2C);
    ASSERT_EQ(bytes[descriptor + 9] & 0x80, 0);  // no local palette
    bytes[descriptor + 10] = 11;
    CxImage image;
    const Status decoded = image.Decode(bytes, ImageFormat::Gif);
    EXPECT_FALSE(decoded.ok());
    EXPECT_NE(decoded.message().find("LZW code size is 11 bits"), std::string::npos)
        << decoded.message();
}

// A first frame smaller than the screen is placed on it; the rest is the transparent index, or
// the background index without one. ImageMagick agrees.
TEST_F(GifFiles, FirstFrameSitsOnTheLogicalScreen) {
    for (const int transparent : {-1, 3}) {
        Frame f;
        f.screenWidth = 20;
        f.screenHeight = 15;
        f.left = 6;
        f.top = 4;
        f.width = 9;
        f.height = 7;
        f.background = 1;
        f.transparent = transparent;
        const std::vector<std::uint8_t> bytes = MakeGif(f);
        CxImage image;
        ASSERT_OK(image.Decode(bytes, ImageFormat::Gif));
        EXPECT_EQ(image.GetWidth(), 20);
        EXPECT_EQ(image.GetHeight(), 15);
        const int outside = transparent >= 0 ? transparent : 1;
        EXPECT_EQ(image.GetPixelIndex(0, 14), outside);
        EXPECT_EQ(image.GetPixelIndex(19, 0), outside);
        // The frame's pixel (1, 0) from its top-left holds 1.
        EXPECT_EQ(image.GetPixelIndex(6 + 1, 14 - 4), 1);
        EXPECT_EQ(image.GetTransIndex(), transparent);
        if (transparent >= 0) {
            const auto path = folder_ / "screen.gif";
            test::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
            const auto flat = folder_ / "screen.png";
            ASSERT_TRUE(test::Magick(test::Quoted(path) + " -coalesce " + test::Quoted(flat)));
            const auto expected = test::MagickDecode(flat);
            ASSERT_TRUE(expected.has_value());
            EXPECT_EQ(test::MaxDifference(test::ToRgba(image), *expected), 0);
        }
    }
}

// A frame reaching outside the screen is kept at its own size.
TEST_F(GifFiles, FrameOutsideTheScreenKeepsItsSize) {
    Frame f;
    f.screenWidth = 5;
    f.screenHeight = 5;
    f.width = 9;
    f.height = 7;
    CxImage image;
    ASSERT_OK(image.Decode(MakeGif(f), ImageFormat::Gif));
    EXPECT_EQ(image.GetWidth(), 9);
    EXPECT_EQ(image.GetHeight(), 7);
}

CxImage FewColours24() {
    return test::MakePicture(23, 13, 24, [](int x, int y) {
        return RgbQuad{static_cast<std::uint8_t>((x / 4) * 40), static_cast<std::uint8_t>(y * 19),
                       77, 0};
    });
}

// A smooth picture of 4096 colours, as photos are: red across, green up.
CxImage SmoothColours24() {
    return test::MakePicture(64, 64, 24, [](int x, int y) { return test::Rgb(x * 4, y * 4, 90); });
}

// More than 256 colours go through the palette the octree quantizer finds, each pixel taking
// the nearest entry. The tolerances are what that gives, measured: on a smooth picture the
// palette follows the colours closely; on the pattern, whose 1200 pixels are all far apart, a
// few pixels land far from any of the 256 averages.
const test::RoundTripCase kGifRoundTrips[] = {
    {"Palette1", ImageFormat::Gif, [] { return test::PatternPicture(23, 13, 1); }, 1, 0},
    {"Palette4", ImageFormat::Gif, [] { return test::PatternPicture(23, 13, 4); }, 4, 0},
    {"Palette8", ImageFormat::Gif, [] { return test::PatternPicture(23, 13, 8); }, 8, 0},
    {"Palette8Transparent", ImageFormat::Gif,
     [] { return test::WithTransIndex(test::PatternPicture(23, 13, 8), 7); }, 8, 0},
    {"FewColours24", ImageFormat::Gif, FewColours24, 8, 0},
    {"ManyColours24", ImageFormat::Gif, [] { return test::PatternPicture(40, 30, 24); }, 8, 42},
    {"SmoothColours24", ImageFormat::Gif, SmoothColours24, 8, 6},
};

class GifRoundTrip : public test::TempFolderTest,
                     public testing::WithParamInterface<test::RoundTripCase> {};

TEST_P(GifRoundTrip, ReadsBackWhatItWrote) {
    test::ExpectRoundTrip(GetParam(), folder_);
}

INSTANTIATE_TEST_SUITE_P(Depths, GifRoundTrip, testing::ValuesIn(kGifRoundTrips), test::CaseName());

}  // namespace
}  // namespace pagemoor
