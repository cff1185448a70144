/*
 * Runs ExportPhotos on small albums and compares the files it leaves with the pages they came
 * from. Into builds the choices for a subfolder of the temporary folder and Export runs them, so a
 * test changes only the choice it is about. ColouredAlbum saves its source pictures in the
 * temporary folder itself, which is why the exports go to a subfolder and the listings cover just
 * that. Every page has its own colour, so a page written under the wrong number shows up.
 */
#include "export/export_photos.h"
#include "export/export_support.h"
#include "render/page_renderer.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pagemoor {
namespace {

using test::ColouredAlbum;
using test::FilesUnder;
using test::PageColour;
using test::ReadBytes;

class PhotoExportTest : public test::TempFolderTest {
protected:
    ExportReport Export(const CAlbum& album, PhotoExportChoices choices,
                        const ExportProgress& progress = {}) {
        ExportOptions options;
        options.programFolder = folder_.string();
        options.progress = progress;
        return ExportPhotos(album, choices, options);
    }

    PhotoExportChoices Into(const std::string& subfolder) {
        PhotoExportChoices choices;
        choices.folder = (folder_ / subfolder).string();
        return choices;
    }
};

TEST_F(PhotoExportTest, TheDefaultsWriteOneBitmapPerPageNumberedFromZero) {
    const CAlbum album = ColouredAlbum(3, folder_);
    const ExportReport report = Export(album, Into("out"));
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(FilesUnder(folder_ / "out"),
              (std::vector<std::string>{"default0.bmp", "default1.bmp", "default2.bmp"}));

    // Each file is its page exactly as the page is drawn at zoom 1.0.
    PageRenderer renderer(album);
    for (int i = 0; i < 3; ++i) {
        CxImage file;
        ASSERT_TRUE(file.Load((folder_ / "out" / ("default" + std::to_string(i) + ".bmp")).string(),
                              ImageFormat::Bmp));
        const QImage page = renderer.RenderPageImage(album.PageAt(i));
        ASSERT_EQ(file.GetWidth(), page.width());
        ASSERT_EQ(file.GetHeight(), page.height());
        // (150, 200) lies inside the page's picture, which covers x 100 to 299 and y 100 to 399;
        // the other two points lie outside it.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{150, 200}, std::pair{671, 949}}) {
            const QRgb expected = page.pixel(x, y);
            // CxImage counts rows from the bottom and QImage from the top, so page row 200 is file
            // row height - 201.
            const RgbQuad got = file.GetPixelColor(x, page.height() - 1 - y);
            EXPECT_EQ(test::Show(got),
                      test::Show(test::Rgb(qRed(expected), qGreen(expected), qBlue(expected))))
                << "page " << i << " at " << x << "," << y;
        }
        // The comparison with the renderer would also pass if both drew the wrong page; this one
        // ties file i to its own colour, (110, 240, 215) for page 1.
        EXPECT_EQ(test::Show(file.GetPixelColor(150, page.height() - 1 - 200)),
                  test::Show(PageColour(i)));
    }
}

// Every row of the Type list writes its own file type under its own extension.
struct TypeCase {
    const char* extension;
    std::string magic;  // the first bytes of such a file; empty for a type without them
    int tolerance;      // how far a lossy type may move the page colour
};

class PhotoTypeTest : public PhotoExportTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(PhotoTypeTest, WritesTheChosenType) {
    PhotoExportChoices choices = Into("out");
    choices.name = "trip";
    // The result is dereferenced unchecked, so an extension that ExportTypeForExtension does not
    // know must not be added to the list of cases.
    choices.type = *ExportTypeForExtension(GetParam().extension);
    ASSERT_TRUE(Export(ColouredAlbum(1, folder_), choices).ok());

    const std::filesystem::path file =
        folder_ / "out" / (std::string("trip0.") + GetParam().extension);
    // A type without magic bytes compares nothing here; loading the file in the chosen format is
    // then its check.
    EXPECT_EQ(ReadBytes(file).substr(0, GetParam().magic.size()), GetParam().magic);
    CxImage picture;
    ASSERT_OK(picture.Load(file.string(), choices.type.format));
    EXPECT_EQ(picture.GetWidth(), test::kA4Width);
    EXPECT_EQ(picture.GetHeight(), test::kA4Height);
    const RgbQuad got = picture.GetPixelColor(200, test::kA4Height - 1 - 250);
    const RgbQuad expected = PageColour(0);
    // A tolerance of 0 makes these exact comparisons for the lossless types; only jpg may differ,
    // by up to 4 in each channel.
    EXPECT_NEAR(got.red, expected.red, GetParam().tolerance);
    EXPECT_NEAR(got.green, expected.green, GetParam().tolerance);
    EXPECT_NEAR(got.blue, expected.blue, GetParam().tolerance);
}

// The tif magic is given an explicit length because it ends in a zero byte: built from the plain
// literal, the string would stop after three characters.
INSTANTIATE_TEST_SUITE_P(Types, PhotoTypeTest,
                         testing::Values(TypeCase{"bmp", "BM", 0},
                                         TypeCase{"jpg", "\xFF\xD8\xFF", 4},
                                         TypeCase{"png", "\x89PNG", 0},
                                         TypeCase{"tif", std::string("II*\0", 4), 0},
                                         TypeCase{"tga", "", 0}, TypeCase{"pcx", "\x0A", 0}),
                         [](const auto& c) { return std::string(c.param.extension); });

TEST_F(PhotoExportTest, ExportingAgainOverwritesItsOwnFilesOnly) {
    ASSERT_TRUE(Export(ColouredAlbum(3, folder_), Into("out")).ok());
    test::WriteBytes(folder_ / "out/notes.txt", "mine");
    const std::string before = ReadBytes(folder_ / "out/default0.bmp");

    // One blank page replaces default0.bmp only. The photo export does not clear away later pages,
    // so default2.bmp of the first run stays.
    ASSERT_TRUE(Export(test::BlankAlbum(1), Into("out")).ok());
    EXPECT_NE(ReadBytes(folder_ / "out/default0.bmp"), before);
    EXPECT_EQ(ReadBytes(folder_ / "out/notes.txt"), "mine");
    EXPECT_TRUE(std::filesystem::exists(folder_ / "out/default2.bmp"));
}

TEST_F(PhotoExportTest, AFolderThatCannotBeMadeWritesNothingAndSaysWhy) {
    const ExportReport report = Export(ColouredAlbum(2, folder_), Into("missing/out"));
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(report.folder.empty());
    // The folder is reported once, not once for each of the two pages meant for it.
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].path, (folder_ / "missing/out").string());
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

TEST_F(PhotoExportTest, EveryPageThatCannotBeWrittenIsReportedWhileTheOthersAreWritten) {
    // A folder under the page's file name blocks the writing of that page whatever rights the test
    // runs with.
    std::filesystem::create_directories(folder_ / "out/default1.bmp");
    std::filesystem::create_directories(folder_ / "out/default3.bmp");
    const ExportReport report = Export(ColouredAlbum(4, folder_), Into("out"));
    EXPECT_FALSE(report.ok());
    ASSERT_EQ(report.failures.size(), 2u);
    EXPECT_EQ(report.failures[0].path, (folder_ / "out/default1.bmp").string());
    EXPECT_EQ(report.failures[1].path, (folder_ / "out/default3.bmp").string());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "out/default0.bmp"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / "out/default2.bmp"));
}

TEST_F(PhotoExportTest, ProgressCountsThePagesAndCanStopTheExport) {
    std::vector<std::pair<int, int>> seen;
    const ExportReport report =
        Export(ColouredAlbum(5, folder_), Into("out"), [&](int done, int total) {
            seen.emplace_back(done, total);
            // True after page 1 and false after page 2: the export ends with two files written and
            // no third call.
            return done < 2;
        });
    EXPECT_TRUE(report.cancelled);
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}}));
    EXPECT_EQ(FilesUnder(folder_ / "out"),
              (std::vector<std::string>{"default0.bmp", "default1.bmp"}));
}

}  // namespace
}  // namespace pagemoor
