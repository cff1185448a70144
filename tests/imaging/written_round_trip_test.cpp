// Writing with our own codecs: every depth each format writes comes back from our decoder with
// the same pixels (and alpha, where the format keeps it), and ImageMagick reads our file as the
// same picture.

#include "support/case_name.h"
#include "support/status.h"
#include "written_codec_support.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

struct RoundTrip {
    const char* name;
    ImageFormat format;
    int bpp;
    const char* kind;  // "pattern", "grey", "alpha" or "transparent index"
    int bppAfter;      // the depth the file gives back
    bool alphaAfter;   // whether it comes back with an alpha plane
    // ImageMagick reads one-bit PCX files as black (1) and white (0) whatever their header
    // palette says, so it cannot confirm those.
    bool magickAgrees = true;
};

// A 13 x 7 picture (odd sizes, so every row is padded) of the kind the case asks for.
CxImage Picture(const RoundTrip& c) {
    const std::string kind = c.kind;
    if (kind == "grey") {
        return test::MakePicture(13, 7, 8, [](int x, int y) {
            return RgbQuad{static_cast<std::uint8_t>(x * 19 + y * 7), 0, 0, 0};
        });
    }
    CxImage image = test::PatternPicture(13, 7, c.bpp);
    if (kind == "alpha") {
        EXPECT_OK(image.AlphaCreate());
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 13; ++x) {
                image.AlphaSet(x, y, static_cast<std::uint8_t>(x * 20 + y * 31));
            }
        }
    } else if (kind == "transparent index") {
        image.SetTransIndex(3);
    }
    return image;
}

class WrittenRoundTrip : public test::TempFolderTest,
                         public testing::WithParamInterface<RoundTrip> {};

// Save, load with our decoder and with ImageMagick: all three pictures must agree.
TEST_P(WrittenRoundTrip, LoadsBackAndImageMagickAgrees) {
    const RoundTrip& c = GetParam();
    CxImage original = Picture(c);
    ASSERT_TRUE(original.IsValid());
    const auto path = folder_ / (std::string("picture.") + std::string(FormatName(c.format)));
    ASSERT_OK(original.Save(path.string(), c.format));

    CxImage loaded;
    ASSERT_OK(loaded.Load(path.string(), c.format));
    EXPECT_EQ(loaded.GetType(), c.format);
    EXPECT_EQ(loaded.GetBpp(), c.bppAfter);
    EXPECT_EQ(loaded.AlphaIsValid(), c.alphaAfter);
    EXPECT_EQ(test::MaxDifference(test::ToRgba(loaded), test::ToRgba(original)), 0);

    if (!c.magickAgrees) {
        return;
    }
    const auto theirs = test::MagickDecodeUpright(path);
    ASSERT_TRUE(theirs.has_value()) << "ImageMagick cannot read " << path;
    EXPECT_EQ(test::MaxDifference(*theirs, test::ToRgba(original)), 0);
}

const RoundTrip kRoundTrips[] = {
    {"Bmp1", ImageFormat::Bmp, 1, "pattern", 1, false},
    {"Bmp4", ImageFormat::Bmp, 4, "pattern", 4, false},
    {"Bmp8", ImageFormat::Bmp, 8, "pattern", 8, false},
    {"Bmp24", ImageFormat::Bmp, 24, "pattern", 24, false},
    {"Tga1", ImageFormat::Tga, 1, "pattern", 8, false},
    {"Tga4", ImageFormat::Tga, 4, "pattern", 8, false},
    {"Tga8", ImageFormat::Tga, 8, "pattern", 8, false},
    {"Tga8Grey", ImageFormat::Tga, 8, "grey", 8, false},
    {"Tga24", ImageFormat::Tga, 24, "pattern", 24, false},
    {"Tga24Alpha", ImageFormat::Tga, 24, "alpha", 24, true},
    {"Pcx1", ImageFormat::Pcx, 1, "pattern", 1, false, false},
    {"Pcx4", ImageFormat::Pcx, 4, "pattern", 4, false},
    {"Pcx8", ImageFormat::Pcx, 8, "pattern", 8, false},
    {"Pcx24", ImageFormat::Pcx, 24, "pattern", 24, false},
    {"Ico1", ImageFormat::Ico, 1, "pattern", 1, false},
    {"Ico4", ImageFormat::Ico, 4, "pattern", 4, false},
    {"Ico8", ImageFormat::Ico, 8, "pattern", 8, false},
    {"Ico24", ImageFormat::Ico, 24, "pattern", 24, false},
    {"Ico24Alpha", ImageFormat::Ico, 24, "alpha", 24, true},
    {"Ico8TransparentIndex", ImageFormat::Ico, 8, "transparent index", 24, true},
};
INSTANTIATE_TEST_SUITE_P(Formats, WrittenRoundTrip, testing::ValuesIn(kRoundTrips),
                         test::CaseName());

// Grey 8-bit pictures are written as Targa grey pictures (type 3), other palettes as
// colour-mapped ones (type 1).
TEST(TgaWriting, GreyPalettesAreWrittenAsGreyPictures) {
    CxImage grey;
    ASSERT_TRUE(grey.Create(3, 2, 8));
    CxImage mapped = test::PatternPicture(3, 2, 8);
    std::vector<std::uint8_t> a;
    std::vector<std::uint8_t> b;
    ASSERT_TRUE(grey.Encode(ImageFormat::Tga, a));
    ASSERT_TRUE(mapped.Encode(ImageFormat::Tga, b));
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[1], 1);
}

}  // namespace
}  // namespace pagemoor
