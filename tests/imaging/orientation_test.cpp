// EXIF orientation: JPEG (an APP1 EXIF block) and TIFF (the Orientation tag) report the
// orientation the file declares, decode in file order, and come out upright as ImageMagick's
// -auto-orient turns them.

#include "exif_fixture.h"
#include "library_codec_support.h"
#include "support/case_name.h"
#include "support/status.h"

namespace pagemoor {
namespace {

const char* const kOrientationNames[] = {"TopLeft", "TopRight", "BottomRight", "BottomLeft",
                                         "LeftTop", "RightTop", "RightBottom", "LeftBottom"};

struct OrientationCase {
    std::string name;
    std::string extension;
    ImageFormat format;
    int orientation;
    bool bigEndian;
};

std::vector<OrientationCase> AllCases() {
    std::vector<OrientationCase> cases;
    for (int o = 1; o <= 8; ++o) {
        const std::string name = kOrientationNames[o - 1];
        cases.push_back({"Jpeg" + name, "jpg", ImageFormat::Jpg, o, false});
        cases.push_back({"Tiff" + name, "tif", ImageFormat::Tif, o, false});
    }
    cases.push_back({"JpegMotorolaRightTop", "jpg", ImageFormat::Jpg, 6, true});
    return cases;
}

class Orientation : public test::TempFolderTest,
                    public testing::WithParamInterface<OrientationCase> {
protected:
    // A picture taller than wide, so that quarter turns show in the size too, written with
    // the case's orientation.
    std::filesystem::path MakeFile() {
        const OrientationCase& c = GetParam();
        const auto path = folder_ / ("oriented." + c.extension);
        const std::string source = "-size 30x20 -seed 3 plasma: -depth 8 -quality 95";
        if (c.format == ImageFormat::Tif) {
            EXPECT_TRUE(test::Magick(source + " -orient " + kOrientationNames[c.orientation - 1] +
                                     " " + test::Quoted(path)));
            return path;
        }
        const auto plain = folder_ / "plain.jpg";
        EXPECT_TRUE(test::Magick(source + " " + test::Quoted(plain)));
        std::vector<std::uint8_t> bytes = test::FileBytes(plain);
        const std::vector<std::uint8_t> app1 = test::ExifApp1(c.orientation, c.bigEndian);
        bytes.insert(bytes.begin() + 2, app1.begin(), app1.end());  // right after SOI
        test::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
};

TEST_P(Orientation, ReportsTheDeclaredOrientationAndKeepsFileOrder) {
    const auto path = MakeFile();
    DecodeOptions options;
    options.applyOrientation = false;
    CxImage image;
    ASSERT_OK(image.Decode(test::FileBytes(path), GetParam().format, options));
    EXPECT_EQ(image.GetExifOrientation(), GetParam().orientation);
    EXPECT_EQ(image.GetWidth(), 30);
    EXPECT_EQ(image.GetHeight(), 20);
    // In file order the pixels are ImageMagick's before any turning.
    const auto stored = test::MagickDecode(path);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(test::MaxDifference(test::ToRgba(image), *stored), 0);
}

// Needs the geometry operations (Mirror, Flip, RotateLeft, RotateRight) for 2..8.
TEST_P(Orientation, ComesOutUprightLikeAutoOrient) {
    const auto path = MakeFile();
    const auto upright = folder_ / "upright.png";
    ASSERT_TRUE(test::Magick(test::Quoted(path) + " -auto-orient " + test::Quoted(upright)));
    CxImage image;
    ASSERT_OK(image.Decode(test::FileBytes(path), GetParam().format));
    EXPECT_EQ(image.GetExifOrientation(), GetParam().orientation);
    const auto expected = test::MagickDecode(upright);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(test::MaxDifference(test::ToRgba(image), *expected), 0);
}

// The size as shown, from the header alone: quarter turns (5..8) exchange the sides, as Load
// turns the pixels; without turning, the stored size.
TEST_P(Orientation, HeadersGiveTheSizeAsShown) {
    const auto path = MakeFile();
    const bool turned = GetParam().orientation >= 5;
    const Result<PictureInfo> shown = ReadPictureInfo(path.string(), GetParam().format);
    ASSERT_OK(shown);
    EXPECT_EQ(shown->width, turned ? 20 : 30);
    EXPECT_EQ(shown->height, turned ? 30 : 20);
    EXPECT_EQ(shown->exifOrientation, GetParam().orientation);
    DecodeOptions stored;
    stored.applyOrientation = false;
    const Result<PictureInfo> unturned = ReadPictureInfo(path.string(), GetParam().format, stored);
    ASSERT_OK(unturned);
    EXPECT_EQ(unturned->width, 30);
    EXPECT_EQ(unturned->height, 20);
}

INSTANTIATE_TEST_SUITE_P(Files, Orientation, testing::ValuesIn(AllCases()), test::CaseName());

// Out-of-range values count as no orientation.
TEST(OrientationValues, OutOfRangeMeansUpright) {
    CxImage source = test::PatternPicture(16, 8, 24);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(source.Encode(ImageFormat::Jpg, bytes));
    const std::vector<std::uint8_t> app1 = test::ExifApp1(9, false);
    bytes.insert(bytes.begin() + 2, app1.begin(), app1.end());
    CxImage image;
    ASSERT_OK(image.Decode(bytes, ImageFormat::Jpg));
    EXPECT_EQ(image.GetExifOrientation(), 1);
    EXPECT_EQ(image.GetWidth(), 16);
}

}  // namespace
}  // namespace pagemoor
