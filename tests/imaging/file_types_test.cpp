/*
 * Paths are mapped to picture formats, the dialog filter texts and the export table are held to
 * their exact contents, and probing the size of unusable files must fail. The export table is also
 * checked against the extension lookup, so the two cannot drift apart. Failing calls matter as
 * much as successful ones here, because the results come back through reference arguments that the
 * caller has already filled.
 */
#include "imaging/file_types.h"
#include "support/case_name.h"
#include "support/files.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

// The format starts as Bmp, which separates the outcomes: a known extension sets its own format,
// an unknown one sets Unknown, and an empty one leaves Bmp in place.
struct ExtensionCase {
    const char* name;
    const char* path;
    const char* extension;
    bool found;
    ImageFormat format;  // after the call, starting from Bmp
};

class FormatFromExtensionTest : public testing::TestWithParam<ExtensionCase> {};

TEST_P(FormatFromExtensionTest, FollowsTheTable) {
    const ExtensionCase& c = GetParam();
    // The extension comes back in the path's own case, without the dot; ignoring case is left to
    // the lookup, so "Png" stays "Png" and still gives ImageFormat::Png.
    EXPECT_EQ(GetExtension(c.path), c.extension);
    ImageFormat format = ImageFormat::Bmp;
    EXPECT_EQ(FormatFromExtension(c.path, format), c.found);
    EXPECT_EQ(format, c.format);
}

// Several extensions share a format: emf and wmf give Wmf, heic and heif give Heif. For Dib the
// expected format equals the starting value, so there the returned true is what shows a match.
INSTANTIATE_TEST_SUITE_P(
    Paths, FormatFromExtensionTest,
    testing::Values(
        ExtensionCase{"UpperCaseJpeg", "C:\\Photos\\IMG.JPEG", "JPEG", true, ImageFormat::Jpg},
        ExtensionCase{"UpperCaseTiff", "C:\\Photos\\scan.TIFF", "TIFF", true, ImageFormat::Tif},
        ExtensionCase{"Tif", "/p/scan.tif", "tif", true, ImageFormat::Tif},
        ExtensionCase{"Dib", "a.dib", "dib", true, ImageFormat::Bmp},
        ExtensionCase{"Emf", "a.emf", "emf", true, ImageFormat::Wmf},
        ExtensionCase{"Wmf", "a.wmf", "wmf", true, ImageFormat::Wmf},
        ExtensionCase{"Gif", "a.b.gif", "gif", true, ImageFormat::Gif},
        ExtensionCase{"Ico", "a.ico", "ico", true, ImageFormat::Ico},
        ExtensionCase{"Png", "a.Png", "Png", true, ImageFormat::Png},
        ExtensionCase{"Tga", "a.tga", "tga", true, ImageFormat::Tga},
        ExtensionCase{"Pcx", "a.pcx", "pcx", true, ImageFormat::Pcx},
        ExtensionCase{"Heic", "IMG_0001.HEIC", "HEIC", true, ImageFormat::Heif},
        ExtensionCase{"Heif", "a.heif", "heif", true, ImageFormat::Heif},
        ExtensionCase{"Avif", "a.avif", "avif", true, ImageFormat::Avif},
        ExtensionCase{"Webp", "a.WebP", "WebP", true, ImageFormat::Webp},
        ExtensionCase{"Jxl", "a.jxl", "jxl", true, ImageFormat::Jxl},
        // No dot: the caller's value stays.
        ExtensionCase{"NoDot", "C:\\Photos\\picture", "", false, ImageFormat::Bmp},
        // The last dot may sit in a folder name.
        ExtensionCase{"DotInFolder", "C:\\my.photos\\picture", "photos\\picture", false,
                      ImageFormat::Unknown},
        ExtensionCase{"DotInFolderSlash", "/my.photos/picture", "photos/picture", false,
                      ImageFormat::Unknown},
        ExtensionCase{"TrailingDot", "picture.", "", false, ImageFormat::Bmp},
        ExtensionCase{"NotAPicture", "notes.txt", "txt", false, ImageFormat::Unknown},
        ExtensionCase{"NonAsciiExtension", "a.JPÉG", "JPÉG", false, ImageFormat::Unknown}),
    test::CaseName());

// The filters are pairs of label and pattern split by bars and closed by a double bar. Order
// counts as well as wording: in the save filter WebP comes eighth, after All Files, so the seven
// rows before it keep their positions.
TEST(PictureFilters, ListEveryTypeInTheDialogsOrder) {
    EXPECT_STREQ(kPictureOpenFilter,
                 "All Files (*.*)|*.*|BITMAP Files (*.bmp)|*.bmp|DIB Files (*.dib)|*.dib|"
                 "EMF Files (*.emf)|*.emf|GIF Files (*.gif)|*.gif|ICON Files (*.ico)|*.ico|"
                 "JPEG Files (*.jpg)|*.jpg|PCX Files (*.pcx)|*.pcx|PNG Files (*.png)|*.png|"
                 "TGA Files (*.tga)|*.tga|TIF Files (*.tif)|*.tif|TIFF Files (*.tiff)|*.tiff|"
                 "WMF Files (*.wmf)|*.wmf|AVIF Files (*.avif)|*.avif|"
                 "HEIC Files (*.heic)|*.heic|HEIF Files (*.heif)|*.heif|"
                 "JPEG XL Files (*.jxl)|*.jxl|WebP Files (*.webp)|*.webp||");
    EXPECT_STREQ(kPictureSaveFilter,
                 "Windows Bitmap(*.bmp)|*.bmp|JPEG(*.jpg)|*.jpg|Targa(*.tga)|*.tga|"
                 "PCX(*.pcx)|*.pcx|Portable Network Graphics(*.png)|*.png|"
                 "Tag Image File Format(*.tif)|*.tif|All Files (*.*)|*.*|"
                 "WebP(*.webp)|*.webp||");
}

// The six older rows keep their places, so a chosen index means the same type; WebP follows.
TEST(ExportTypes, AreTheSixOlderRowsWithBmpFirstThenWebp) {
    // This has to stop the test on failure, since the loop below indexes the seven expected rows
    // by the size of the table.
    ASSERT_EQ(kExportTypes.size(), 7u);
    const char* expected[][2] = {{"bmp", "BMP Windows Bitmap"},
                                 {"jpg", "JPG JPEG"},
                                 {"png", "PNG Portable Network Graphics"},
                                 {"tga", "TGA Targa"},
                                 {"pcx", "PCX PCX"},
                                 {"tif", "TIFF Tag Image File Format"},
                                 {"webp", "WEBP WebP"}};
    for (std::size_t i = 0; i < kExportTypes.size(); ++i) {
        EXPECT_STREQ(kExportTypes[i].extension, expected[i][0]);
        EXPECT_STREQ(kExportTypes[i].description, expected[i][1]);
        // Starting from Unknown keeps a failed lookup from passing as a match, which a start of
        // Bmp would allow for the first row.
        ImageFormat format = ImageFormat::Unknown;
        EXPECT_TRUE(FormatFromExtension(std::string("x.") + expected[i][0], format));
        EXPECT_EQ(kExportTypes[i].format, format);
        // Addresses are compared, so the lookup has to return the table's own entry and not an
        // equal copy.
        EXPECT_EQ(ExportTypeForExtension(expected[i][0]), &kExportTypes[i]);
    }
    // Both are known to FormatFromExtension but have no export row, and the answer is then a null
    // pointer that callers must check.
    EXPECT_EQ(ExportTypeForExtension("gif"), nullptr);
    EXPECT_EQ(ExportTypeForExtension("heic"), nullptr);
}

class ProbeImageSizeTest : public test::TempFolderTest {};

TEST_F(ProbeImageSizeTest, FailuresLeaveTheSizeAlone) {
    const auto broken = folder_ / "broken.jpg";
    test::WriteBytes(broken, "this is not a picture");
    const auto text = folder_ / "notes.txt";
    test::WriteBytes(text, "hello");
    // Four ways to fail: a picture extension on other bytes, a text file, a missing file with a
    // known extension, and a missing file with no extension.
    for (const auto& path : {broken, text, folder_ / "missing.png", folder_ / "noextension"}) {
        // Two different nonzero values, so that zeroing or swapping the arguments would show.
        int width = 7;
        int height = 9;
        EXPECT_FALSE(ProbeImageSize(path.string(), width, height)) << path;
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 9);
    }
}

}  // namespace
}  // namespace pagemoor
