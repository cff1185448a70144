// The JPEG codec against ImageMagick and djpeg: baseline, progressive, grey and CMYK files,
// decoding at a fraction of the size, and writing at quality 75.

#include "library_codec_support.h"
#include "support/case_name.h"
#include "support/status.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace pagemoor {
namespace {

using test::MagickCase;

// A photo-like picture: smooth colour with fine detail, so that the IDCT really has work.
const std::string kPhoto = "-size 96x64 -seed 7 plasma:fractal -blur 0x1";

// ImageMagick decodes through the same libjpeg with the same IDCT, so colour and grey files
// match exactly; its CMYK to RGB conversion rounds differently by at most one level.
const MagickCase kJpegCases[] = {
    {"Baseline", kPhoto + " -quality 90", "jpg", 24, false, 0},
    {"Progressive", kPhoto + " -quality 90 -interlace JPEG", "jpg", 24, false, 0},
    {"Subsampled420", kPhoto + " -sampling-factor 2x2 -quality 80", "jpg", 24, false, 0},
    {"NotSubsampled", kPhoto + " -sampling-factor 1x1 -quality 95", "jpg", 24, false, 0},
    {"Grey", kPhoto + " -colorspace Gray -quality 90", "jpg", 8, false, 0},
    {"ProgressiveGrey", kPhoto + " -colorspace Gray -interlace JPEG", "jpg", 8, false, 0},
    {"Cmyk", kPhoto + " -colorspace CMYK -quality 95", "jpg", 24, false, 1, "-colorspace sRGB"},
    {"OddSize", "-size 33x17 -seed 3 plasma: -quality 85", "jpg", 24, false, 0},
};

class JpegFiles : public test::TempFolderTest {};

class JpegDecode : public test::TempFolderTest, public testing::WithParamInterface<MagickCase> {};

TEST_P(JpegDecode, MatchesImageMagick) {
    test::ExpectDecodesLikeMagick(GetParam(), folder_, ImageFormat::Jpg);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegDecode, testing::ValuesIn(kJpegCases), test::CaseName());

TEST(JpegDecode, GreyFilesGiveTheGreyPalette) {
    CxImage grey;
    ASSERT_TRUE(grey.Create(16, 8, 8));  // the grey ramp
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(grey.Encode(ImageFormat::Jpg, bytes));
    CxImage decoded;
    ASSERT_TRUE(decoded.Decode(bytes, ImageFormat::Jpg));
    EXPECT_EQ(decoded.GetBpp(), 8);
    EXPECT_TRUE(decoded.IsGrayScale());
}

// CMYK as libjpeg writes it: with Adobe's marker the inks are stored inverted (ImageMagick's
// files are like that), without it plainly. One flat colour, so only rounding differs.
std::vector<std::uint8_t> FlatCmykJpeg(bool adobe) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    // Cyan 0, magenta 128, yellow 255, black 64 as ink amounts.
    const int ink[4] = {0, 128, 255, 64};
    JSAMPLE row[16 * 4];
    for (int x = 0; x < 16; ++x) {
        for (int c = 0; c < 4; ++c) {
            row[x * 4 + c] = static_cast<JSAMPLE>(adobe ? 255 - ink[c] : ink[c]);
        }
    }
    JSAMPROW rows[1] = {row};
    while (info.next_scanline < info.image_height) {
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

TEST(JpegDecode, CmykPlainAndAdobeInvertedGiveTheSameColour) {
    for (const bool adobe : {false, true}) {
        CxImage image;
        ASSERT_OK(image.Decode(FlatCmykJpeg(adobe), ImageFormat::Jpg));
        ASSERT_EQ(image.GetBpp(), 24);
        const RgbQuad c = image.GetPixelColor(5, 5, false);
        // red = (255 - C)(255 - K) / 255 and so on: 191, 95, 0.
        EXPECT_NEAR(c.red, 191, 2) << adobe;
        EXPECT_NEAR(c.green, 95, 2) << adobe;
        EXPECT_NEAR(c.blue, 0, 2) << adobe;
    }
}

struct ScaleCase {
    std::string name;
    int denominator;
};

class JpegScaled : public test::TempFolderTest, public testing::WithParamInterface<ScaleCase> {};

// libjpeg's DCT scaling, checked against djpeg -scale, which uses the same scaled IDCT.
TEST_P(JpegScaled, MatchesDjpegScale) {
    const int d = GetParam().denominator;
    const auto jpg = folder_ / "photo.jpg";
    const auto ppm = folder_ / "scaled.ppm";
    ASSERT_TRUE(test::Magick("-size 203x101 -seed 11 plasma: -quality 90 " + test::Quoted(jpg)));
    ASSERT_EQ(test::RunCommand("djpeg -dct int -scale 1/" + std::to_string(d) + " -outfile " +
                               test::Quoted(ppm) + " " + test::Quoted(jpg)),
              0);
    DecodeOptions options;
    options.scaleDenominator = d;
    CxImage image;
    ASSERT_TRUE(image.Decode(test::FileBytes(jpg), ImageFormat::Jpg, options));
    EXPECT_EQ(image.GetWidth(), (203 + d - 1) / d);
    EXPECT_EQ(image.GetHeight(), (101 + d - 1) / d);
    const auto expected = test::MagickDecode(ppm);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(test::MaxDifference(test::ToRgba(image), *expected), 0);
}

INSTANTIATE_TEST_SUITE_P(Denominators, JpegScaled,
                         testing::Values(ScaleCase{"Full", 1}, ScaleCase{"Half", 2},
                                         ScaleCase{"Quarter", 4}, ScaleCase{"Eighth", 8}),
                         test::CaseName());

// Pictures drawn smaller than they are decode at the largest reduction that still covers the
// drawn size: the same pixels as asking for that reduction.
TEST(JpegDecode, TheDrawnSizeChoosesTheReduction) {
    CxImage source = test::PatternPicture(203, 101, 24);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(source.Encode(ImageFormat::Jpg, bytes));
    struct Case {
        int drawWidth;
        int drawHeight;
        int denominator;
    };
    for (const Case& c : {Case{26, 13, 8}, Case{27, 13, 4}, Case{26, 14, 4}, Case{51, 26, 4},
                          Case{52, 26, 2}, Case{102, 51, 2}, Case{103, 1, 1}, Case{0, 5, 1}}) {
        DecodeOptions drawn;
        drawn.minWidth = c.drawWidth;
        drawn.minHeight = c.drawHeight;
        DecodeOptions asked;
        asked.scaleDenominator = c.denominator;
        CxImage byDrawnSize;
        CxImage byReduction;
        ASSERT_TRUE(byDrawnSize.Decode(bytes, ImageFormat::Jpg, drawn));
        ASSERT_TRUE(byReduction.Decode(bytes, ImageFormat::Jpg, asked));
        EXPECT_EQ(byDrawnSize.GetWidth(), (203 + c.denominator - 1) / c.denominator)
            << c.drawWidth << "x" << c.drawHeight;
        EXPECT_EQ(test::MaxDifference(test::ToRgba(byDrawnSize), test::ToRgba(byReduction)), 0);
        EXPECT_EQ(LargestReduction(203, 101, c.drawWidth, c.drawHeight), c.denominator);
    }
}

TEST(JpegDecode, OtherDenominatorsDecodeAtFullSize) {
    CxImage source = test::PatternPicture(40, 24, 24);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(source.Encode(ImageFormat::Jpg, bytes));
    DecodeOptions options;
    options.scaleDenominator = 3;
    CxImage image;
    ASSERT_TRUE(image.Decode(bytes, ImageFormat::Jpg, options));
    EXPECT_EQ(image.GetWidth(), 40);
    EXPECT_EQ(image.GetHeight(), 24);
}

// A file cut anywhere in its entropy-coded data is refused, not grey-filled.
TEST(JpegDecode, RefusesAFileCutShort) {
    CxImage source = test::PatternPicture(64, 64, 24);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(source.Encode(ImageFormat::Jpg, bytes));
    for (std::size_t keep :
         {bytes.size() / 2, bytes.size() - 10, std::size_t{200}, std::size_t{3}}) {
        CxImage image;
        const Status decoded = image.Decode(std::span(bytes.data(), keep), ImageFormat::Jpg);
        EXPECT_FALSE(decoded.ok()) << keep;
        EXPECT_FALSE(image.IsValid());
        EXPECT_FALSE(decoded.message().empty());
    }
}

// A progressive file with its first scan repeated: libjpeg only warns about each repeat, and
// each one walks the whole picture again, so past a thousand scans the file is refused.
std::vector<std::uint8_t> WithRepeatedFirstScan(const std::vector<std::uint8_t>& jpeg, int copies) {
    std::size_t sos = 2;
    while (sos + 3 < jpeg.size() && !(jpeg[sos] == 0xFF && jpeg[sos + 1] == 0xDA)) {
        sos += 2 + (static_cast<std::size_t>(jpeg[sos + 2]) << 8 | jpeg[sos + 3]);
    }
    std::size_t end = sos + 2 + (static_cast<std::size_t>(jpeg[sos + 2]) << 8 | jpeg[sos + 3]);
    while (end + 1 < jpeg.size() &&
           !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] & 0xF8) != 0xD0)) {
        ++end;
    }
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(sos));
    for (int i = 0; i < copies; ++i) {
        out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(sos),
                   jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    }
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(sos), jpeg.end());
    return out;
}

TEST_F(JpegFiles, RefusesAbsurdlyManyScans) {
    const auto path = folder_ / "progressive.jpg";
    ASSERT_TRUE(test::Magick("-size 16x16 -seed 2 plasma: -colorspace Gray -interlace JPEG " +
                             test::Quoted(path)));
    const std::vector<std::uint8_t> jpeg = test::FileBytes(path);
    CxImage image;
    EXPECT_OK(image.Decode(WithRepeatedFirstScan(jpeg, 20), ImageFormat::Jpg));
    const Status decoded = image.Decode(WithRepeatedFirstScan(jpeg, 1100), ImageFormat::Jpg);
    EXPECT_FALSE(decoded.ok());
    EXPECT_NE(decoded.message().find("scans"), std::string::npos) << decoded.message();
}

TEST(JpegDecode, RefusesAPictureBeyondTheLimits) {
    CxImage source = test::PatternPicture(300, 200, 24);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(source.Encode(ImageFormat::Jpg, bytes));
    DecodeOptions options;
    options.limits.maxPixels = 100 * 100;
    CxImage image;
    const Status decoded = image.Decode(bytes, ImageFormat::Jpg, options);
    EXPECT_FALSE(decoded.ok());
    EXPECT_NE(decoded.message().find("too large"), std::string::npos) << decoded.message();
    // Scaled down to an eighth it fits.
    options.scaleDenominator = 8;
    EXPECT_OK(image.Decode(bytes, ImageFormat::Jpg, options));
}

class JpegRoundTrip : public test::TempFolderTest,
                      public testing::WithParamInterface<test::RoundTripCase> {};

TEST_P(JpegRoundTrip, ReadsBackWhatItWrote) {
    test::ExpectRoundTrip(GetParam(), folder_);
}

CxImage Smooth24() {
    return test::MakePicture(48, 32, 24, [](int x, int y) {
        return RgbQuad{static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 7),
                       static_cast<std::uint8_t>(128 + x - y), 0};
    });
}

CxImage SmoothGrey() {
    return test::MakePicture(48, 32, 8, [](int x, int y) {
        return RgbQuad{static_cast<std::uint8_t>(x * 3 + y * 2), 0, 0, 0};
    });
}

CxImage FlatPalette4() {
    CxImage image = test::MakePicture(48, 32, 4, [](int x, int y) {
        return RgbQuad{static_cast<std::uint8_t>(x / 16 + (y / 16) * 3), 0, 0, 0};
    });
    for (int i = 0; i < 16; ++i) {
        image.SetPaletteColor(i, RgbQuad{static_cast<std::uint8_t>(i * 16),
                                         static_cast<std::uint8_t>(200 - i * 8), 90, 0});
    }
    return image;
}

// Quality 75 on smooth pictures: a few levels; on flat blocks with hard edges more.
const test::RoundTripCase kJpegRoundTrips[] = {
    {"Color24", ImageFormat::Jpg, Smooth24, 24, 12},
    {"GreyPalette", ImageFormat::Jpg, SmoothGrey, 8, 6},
    {"ColorPalette", ImageFormat::Jpg, FlatPalette4, 24, 40},
};

INSTANTIATE_TEST_SUITE_P(Depths, JpegRoundTrip, testing::ValuesIn(kJpegRoundTrips),
                         test::CaseName());

// What we write decodes to the very pixels of what cjpeg writes at quality 75 from the same
// picture: same quality, same DCT.
TEST_F(JpegFiles, EncodeMatchesCjpegQuality75) {
    const auto ppm = folder_ / "source.ppm";
    const auto png = folder_ / "source.png";
    const auto theirs = folder_ / "theirs.jpg";
    const auto ours = folder_ / "ours.jpg";
    ASSERT_TRUE(test::Magick("-size 64x48 -seed 5 plasma: -depth 8 " + test::Quoted(ppm)));
    ASSERT_TRUE(test::Magick(test::Quoted(ppm) + " " + test::Quoted(png)));
    ASSERT_EQ(test::RunCommand("cjpeg -quality 75 -outfile " + test::Quoted(theirs) + " " +
                               test::Quoted(ppm)),
              0);
    CxImage image;
    ASSERT_OK(image.Load(png.string(), ImageFormat::Png));
    ASSERT_OK(image.Save(ours.string(), ImageFormat::Jpg));
    const auto a = test::MagickDecode(ours);
    const auto b = test::MagickDecode(theirs);
    ASSERT_TRUE(a.has_value() && b.has_value());
    EXPECT_EQ(test::MaxDifference(*a, *b), 0);
}

}  // namespace
}  // namespace pagemoor
