// Colour profiles: pictures whose JPEG, PNG or TIFF file embeds a profile come out in sRGB as
// littleCMS converts them; broken profiles cost nothing; a re-saved picture carries no profile.
// The profiles are built here with littleCMS's own calls.

#include "icc_fixture.h"
#include "imaging/color_profile.h"
#include "library_codec_support.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <lcms2.h>
#include <random>

namespace pagemoor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::DisplayP3;
using test::kAdobe;
using test::kP3;
using test::LcmsToSrgb;
using test::RgbProfile;
using test::SaveProfile;

int Distance(RgbQuad a, RgbQuad b) {
    return std::max(
        {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// Six blocks of 8 x 8 pixels: Display P3's own red, colours well inside sRGB that the
// conversion moves, grey and near white.
const std::vector<RgbQuad> kBlocks = {test::Rgb(255, 0, 0),     test::Rgb(180, 120, 60),
                                      test::Rgb(40, 200, 90),   test::Rgb(128, 128, 128),
                                      test::Rgb(250, 250, 250), test::Rgb(10, 20, 120)};

CxImage BlockPicture() {
    return test::MakePicture(48, 8, 24, [](int x, int) { return kBlocks[x / 8]; });
}

// The file with the profile in APP2 markers right after the start of image, split into pieces
// of at most 65519 bytes as the marker's length allows.
Bytes WithJpegProfile(const Bytes& jpeg, const Bytes& profile) {
    constexpr std::size_t kPiece = 65519;
    const std::size_t count = (profile.size() + kPiece - 1) / kPiece;
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t begin = i * kPiece;
        const std::size_t size = std::min(kPiece, profile.size() - begin);
        const std::size_t length = 2 + 12 + 2 + size;
        const char tag[12] = "ICC_PROFILE";
        out.insert(out.end(), {0xFF, 0xE2, static_cast<std::uint8_t>(length >> 8),
                               static_cast<std::uint8_t>(length & 0xFF)});
        out.insert(out.end(), tag, tag + 12);
        out.push_back(static_cast<std::uint8_t>(i + 1));
        out.push_back(static_cast<std::uint8_t>(count));
        out.insert(out.end(), profile.begin() + static_cast<std::ptrdiff_t>(begin),
                   profile.begin() + static_cast<std::ptrdiff_t>(begin + size));
    }
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

class ColorProfiles : public test::TempFolderTest {
protected:
    // The picture saved by our encoder, then given the profile by ImageMagick, which keeps the
    // pixels of lossless files.
    std::filesystem::path Tagged(const CxImage& picture, const char* name, const char* prefix,
                                 const Bytes& profile) {
        CxImage copy = picture;
        EXPECT_OK(copy.Save((folder_ / "plain.png").string(), ImageFormat::Png));
        test::WriteBytes(folder_ / "profile.icc", std::string(profile.begin(), profile.end()));
        const std::filesystem::path path = folder_ / name;
        EXPECT_TRUE(test::Magick(test::Quoted(folder_ / "plain.png") + " -profile " +
                                 test::Quoted(folder_ / "profile.icc") + " " + prefix +
                                 path.string()));
        return path;
    }
};

// A Display P3 picture in a PNG (24-bit and palette), a TIFF, and a lossless JPEG XL and AVIF
// made by their encoders from the PNG: every pixel is littleCMS's sRGB value of its P3 colour,
// the header names the profile, and the loaded picture keeps none.
TEST_F(ColorProfiles, LosslessFilesComeOutAsLcmsConvertsThem) {
    const Bytes profile = DisplayP3();
    const std::vector<RgbQuad> expected = LcmsToSrgb(profile, kBlocks);
    // The test is only worth something where the conversion moves colours visibly.
    ASSERT_GT(Distance(expected[1], kBlocks[1]), 8);
    const struct {
        const char* name;
        const char* prefix;
        ImageFormat format;
        const char* encoder;  // makes the file from the tagged PNG, followed by both paths
    } cases[] = {
        {"p3.png", "PNG24:", ImageFormat::Png, nullptr},
        {"p3-palette.png", "PNG8:", ImageFormat::Png, nullptr},
        {"p3.tif", "TIFF:", ImageFormat::Tif, nullptr},
        {"p3.jxl", "PNG24:", ImageFormat::Jxl, "cjxl -d 0"},
        {"p3.avif", "PNG24:", ImageFormat::Avif, "avifenc -s 8 -l"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = Tagged(BlockPicture(), c.name, c.prefix, profile);
        if (c.encoder != nullptr) {
            const std::filesystem::path tagged = folder_ / "tagged.png";
            std::filesystem::rename(path, tagged);
            ASSERT_TRUE(test::Tool(std::string(c.encoder) + " " + test::Quoted(tagged) + " " +
                                   test::Quoted(path)));
        }
        const Result<PictureInfo> info = ReadPictureInfo(path.string(), c.format);
        ASSERT_OK(info.status());
        EXPECT_EQ(info->iccProfile, profile) << c.name;
        const Result<std::string> description = DescribeIccProfile(info->iccProfile);
        ASSERT_OK(description.status());
        EXPECT_EQ(*description, "Display P3");

        CxImage image;
        ASSERT_OK(image.Load(path.string(), c.format));
        EXPECT_TRUE(image.GetIccProfile().empty()) << c.name;
        for (std::size_t b = 0; b < kBlocks.size(); ++b) {
            const RgbQuad got = image.GetPixelColor(static_cast<int>(b) * 8 + 3, 4, false);
            EXPECT_LE(Distance(got, expected[b]), 1)
                << c.name << " block " << b << ": " << test::Show(got) << " for "
                << test::Show(expected[b]);
        }
    }
}

// HEIC and AVIF files that give their colours as Display P3 by colour codes, without a profile,
// come out as littleCMS converts Display P3, and their headers name it.
TEST_F(ColorProfiles, ColourCodesOfHeifAndAvifFilesAreConverted) {
    const std::vector<RgbQuad> expected = LcmsToSrgb(DisplayP3(), kBlocks);
    const std::filesystem::path avif = folder_ / "codes.avif";
    CxImage picture = BlockPicture();
    ASSERT_OK(picture.Save((folder_ / "untagged.png").string(), ImageFormat::Png));
    ASSERT_TRUE(test::Tool("avifenc -s 8 -l --cicp 12/13/0 " +
                           test::Quoted(folder_ / "untagged.png") + " " + test::Quoted(avif)));
    // heif-enc writes no colour codes of its own choosing, only the profile of its input; that
    // profile's box is turned into one of colour codes (12: Display P3, 13: the sRGB curve, 0:
    // stored as RGB, full range) of the same length, whose rest is skipped.
    const std::filesystem::path heic = folder_ / "codes.heic";
    const std::filesystem::path tagged =
        Tagged(BlockPicture(), "tagged.png", "PNG24:", DisplayP3());
    ASSERT_TRUE(test::Tool("heif-enc -L -p chroma=444 --matrix_coefficients=0 -o " +
                           test::Quoted(heic) + " " + test::Quoted(tagged)));
    Bytes bytes = test::FileBytes(heic);
    const std::string colr = "colrprof";
    const auto box = std::search(bytes.begin(), bytes.end(), colr.begin(), colr.end());
    ASSERT_NE(box, bytes.end()) << "heif-enc wrote no profile";
    const std::uint8_t codes[] = {'n', 'c', 'l', 'x', 0, 12, 0, 13, 0, 0, 0x80};
    std::copy(std::begin(codes), std::end(codes), box + 4);
    test::WriteBytes(heic, std::string(bytes.begin(), bytes.end()));

    for (const auto& [path, format] :
         {std::pair{avif, ImageFormat::Avif}, std::pair{heic, ImageFormat::Heif}}) {
        const Result<PictureInfo> info = ReadPictureInfo(path.string(), format);
        ASSERT_OK(info.status());
        const Result<std::string> description = DescribeIccProfile(info->iccProfile);
        ASSERT_OK(description.status()) << path;
        EXPECT_EQ(*description, "Display P3") << path;

        CxImage image;
        ASSERT_OK(image.Load(path.string(), format));
        for (std::size_t b = 0; b < kBlocks.size(); ++b) {
            const RgbQuad got = image.GetPixelColor(static_cast<int>(b) * 8 + 3, 4, false);
            EXPECT_LE(Distance(got, expected[b]), 1)
                << path << " block " << b << ": " << test::Show(got) << " for "
                << test::Show(expected[b]);
        }
    }
}

// Colour codes become a profile only where the colours are not sRGB and a profile can say what
// they are.
TEST(ColourCodes, BecomeAProfileOnlyWhereTheyAreNotSrgb) {
    const struct {
        int primaries;
        int transfer;
        const char* description;  // nullptr: no profile, the picture is taken as sRGB
    } cases[] = {
        {1, 13, nullptr},       {2, 2, nullptr},           {1, 1, nullptr},
        {12, 13, "Display P3"}, {12, 1, "Display P3"},     {11, 13, "DCI-P3"},
        {9, 14, "BT.2020"},     {9, 8, "BT.2020, linear"}, {1, 8, "sRGB primaries, linear"},
        {12, 16, nullptr},  // PQ: HDR, which needs tone mapping
        {9, 18, nullptr},   // HLG
        {22, 13, nullptr},  // primaries without a profile here
    };
    for (const auto& c : cases) {
        const Bytes profile = IccProfileForColourCodes(c.primaries, c.transfer);
        if (c.description == nullptr) {
            EXPECT_TRUE(profile.empty()) << c.primaries << "/" << c.transfer;
            continue;
        }
        const Result<std::string> description = DescribeIccProfile(profile);
        ASSERT_OK(description.status()) << c.primaries << "/" << c.transfer;
        EXPECT_EQ(*description, c.description);
    }
    // Display P3 by its codes converts as the profile of the same primaries and curve does.
    CxImage byCodes = BlockPicture();
    byCodes.SetIccProfile(IccProfileForColourCodes(12, 13));
    ConvertToSrgb(byCodes);
    const std::vector<RgbQuad> expected = LcmsToSrgb(DisplayP3(), kBlocks);
    for (std::size_t b = 0; b < kBlocks.size(); ++b) {
        EXPECT_LE(Distance(byCodes.GetPixelColor(static_cast<int>(b) * 8, 0, false), expected[b]),
                  1)
            << b;
    }
}

// JPEG: the same photo with and without the profile (one marker, or several for a large
// profile); every pixel of the tagged one is littleCMS's conversion of the untagged one.
TEST_F(ColorProfiles, JpegPixelsAreConvertedThroughProfilesOverOneOrSeveralMarkers) {
    std::vector<std::uint8_t> plain;
    CxImage picture = BlockPicture();
    ASSERT_OK(picture.Encode(ImageFormat::Jpg, plain));
    CxImage reference;
    ASSERT_OK(reference.Decode(plain, ImageFormat::Jpg));
    for (const bool large : {false, true}) {
        const Bytes profile = DisplayP3(large);
        ASSERT_EQ(profile.size() > 65519, large);
        const Bytes tagged = WithJpegProfile(plain, profile);
        const Result<PictureInfo> info = ReadPictureInfo(tagged, ImageFormat::Jpg);
        ASSERT_OK(info.status());
        EXPECT_EQ(info->iccProfile, profile);

        CxImage image;
        ASSERT_OK(image.Decode(tagged, ImageFormat::Jpg));
        std::vector<RgbQuad> before;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                before.push_back(reference.GetPixelColor(x, y, false));
            }
        }
        const std::vector<RgbQuad> expected = LcmsToSrgb(profile, before);
        int worst = 0;
        for (int y = 0, i = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x, ++i) {
                worst = std::max(worst, Distance(image.GetPixelColor(x, y, false),
                                                 expected[static_cast<std::size_t>(i)]));
            }
        }
        EXPECT_LE(worst, 1) << (large ? "several markers" : "one marker");
        EXPECT_GT(
            Distance(image.GetPixelColor(11, 4, false), reference.GetPixelColor(11, 4, false)), 8);
    }
}

// A profile that littleCMS cannot read, or that tells nothing usable, leaves the picture as the
// file stores it, and info calls it damaged.
TEST_F(ColorProfiles, BrokenProfilesLeaveThePixelsAsTheyWere) {
    std::vector<std::uint8_t> plain;
    CxImage picture = BlockPicture();
    ASSERT_OK(picture.Encode(ImageFormat::Jpg, plain));
    CxImage reference;
    ASSERT_OK(reference.Decode(plain, ImageFormat::Jpg));
    const Bytes p3 = DisplayP3();
    Bytes garbage(600);
    std::mt19937 random(7);
    for (std::uint8_t& b : garbage) {
        b = static_cast<std::uint8_t>(random());
    }
    Bytes wrongSignature = p3;
    wrongSignature[36] = 'x';  // 'acsp'
    Bytes cut(p3.begin(), p3.begin() + 140);
    const struct {
        const char* name;
        Bytes profile;
    } cases[] = {{"garbage", garbage}, {"wrong signature", wrongSignature}, {"cut short", cut}};
    for (const auto& c : cases) {
        const Bytes tagged = WithJpegProfile(plain, c.profile);
        CxImage image;
        ASSERT_OK(image.Decode(tagged, ImageFormat::Jpg)) << c.name;
        EXPECT_TRUE(test::SamePixels(image, reference)) << c.name;
        const Result<PictureInfo> info = ReadPictureInfo(tagged, ImageFormat::Jpg);
        ASSERT_OK(info.status());
        EXPECT_FALSE(DescribeIccProfile(info->iccProfile).ok()) << c.name;
    }
}

// After the conversion the pixels are sRGB: whatever format the picture is saved in, the file
// holds no profile, and its pixels are the converted ones.
TEST_F(ColorProfiles, ResavedFilesCarryNoProfile) {
    const std::filesystem::path path = Tagged(BlockPicture(), "p3.png", "PNG24:", DisplayP3());
    CxImage image;
    ASSERT_OK(image.Load(path.string(), ImageFormat::Png));
    for (const ImageFormat format : {ImageFormat::Png, ImageFormat::Tif, ImageFormat::Jpg}) {
        std::vector<std::uint8_t> bytes;
        ASSERT_OK(image.Encode(format, bytes));
        const Result<PictureInfo> info = ReadPictureInfo(bytes, format);
        ASSERT_OK(info.status());
        EXPECT_TRUE(info->iccProfile.empty()) << FormatName(format);
        CxImage again;
        ASSERT_OK(again.Decode(bytes, format));
        if (format != ImageFormat::Jpg) {
            EXPECT_TRUE(test::SamePixels(again, image)) << FormatName(format);
        }
    }
}

// The conversion itself, on pictures handed a profile directly: the fast path for matrix
// profiles agrees with littleCMS within one level on random colours; an sRGB profile changes
// nothing; grey profiles turn grey levels and keep the grey palette; profiles that do not fit
// the picture leave it alone.
TEST(ColorConversion, MatrixProfilesAgreeWithLcmsOnRandomColours) {
    std::mt19937 random(11);
    const CxImage source = test::MakePicture(64, 64, 24, [&](int, int) {
        return test::Rgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                         static_cast<int>(random() % 256));
    });
    std::vector<RgbQuad> colors;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            colors.push_back(source.GetPixelColor(x, y, false));
        }
    }
    for (const Bytes& profile : {DisplayP3(), RgbProfile(kAdobe, "Adobe-like")}) {
        const std::vector<RgbQuad> expected = LcmsToSrgb(profile, colors);
        CxImage image = source;
        image.SetIccProfile(profile);
        ConvertToSrgb(image);
        EXPECT_TRUE(image.GetIccProfile().empty());
        int worst = 0;
        for (int y = 0, i = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x, ++i) {
                worst = std::max(worst, Distance(image.GetPixelColor(x, y, false),
                                                 expected[static_cast<std::size_t>(i)]));
            }
        }
        EXPECT_LE(worst, 1);
    }
}

TEST(ColorConversion, SrgbGreyAndMismatchedProfiles) {
    cmsHPROFILE srgbProfile = cmsCreate_sRGBProfile();
    const Bytes srgb = SaveProfile(srgbProfile, "sRGB built in");
    const CxImage colour = test::PatternPicture(17, 9, 24);
    CxImage image = colour;
    image.SetIccProfile(srgb);
    ConvertToSrgb(image);
    EXPECT_TRUE(test::SamePixels(image, colour));

    const cmsFloat64Number gamma18[1] = {1.8};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 1, gamma18);
    const Bytes grey = SaveProfile(cmsCreateGrayProfile(cmsD50_xyY(), curve), "Grey 1.8");
    cmsFreeToneCurve(curve);
    std::vector<RgbQuad> levels;
    for (int v = 0; v < 256; ++v) {
        levels.push_back(test::Grey(v));
    }
    // littleCMS's grey-to-sRGB, taken through an RGB transform of the same grey levels as
    // colours would be wrong; the oracle is a grey transform of its own.
    cmsHPROFILE from =
        cmsOpenProfileFromMem(grey.data(), static_cast<cmsUInt32Number>(grey.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(from, TYPE_GRAY_8, to, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    std::array<std::uint8_t, 256> in{};
    std::array<std::uint8_t, 768> out{};
    for (int v = 0; v < 256; ++v) {
        in[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v);
    }
    cmsDoTransform(transform, in.data(), out.data(), 256);
    cmsDeleteTransform(transform);
    cmsCloseProfile(from);
    cmsCloseProfile(to);

    CxImage greyPicture = test::MakePicture(256, 1, 8, [](int x, int) { return test::Grey(x); });
    ASSERT_TRUE(greyPicture.IsGrayScale());
    greyPicture.SetIccProfile(grey);
    ConvertToSrgb(greyPicture);
    EXPECT_TRUE(greyPicture.IsGrayScale());
    int moved = 0;
    for (int v = 0; v < 256; ++v) {
        const RgbQuad got = greyPicture.GetPixelColor(v, 0, false);
        EXPECT_LE(Distance(got, test::Grey(out[static_cast<std::size_t>(v) * 3 + 1])), 1) << v;
        moved = std::max(moved, Distance(got, test::Grey(v)));
    }
    EXPECT_GT(moved, 5);

    // A grey picture with an RGB profile contradicts itself: the profile is ignored.
    CxImage greyWithRgb =
        test::MakePicture(16, 1, 8, [](int x, int) { return test::Grey(x * 16); });
    const CxImage greyBefore = greyWithRgb;
    greyWithRgb.SetIccProfile(DisplayP3());
    ConvertToSrgb(greyWithRgb);
    EXPECT_TRUE(test::SamePixels(greyWithRgb, greyBefore));
    EXPECT_TRUE(greyWithRgb.IsGrayScale());
}

}  // namespace
}  // namespace pagemoor
