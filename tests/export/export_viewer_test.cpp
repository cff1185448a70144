#include "export/export_support.h"
#include "export/export_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pagemoor {
namespace {

using test::FilesUnder;
using test::ReadBytes;
using test::WriteBytes;
namespace fs = std::filesystem;

TEST(ViewerPageNameTest, EightDigitsWithLeadingZeros) {
    EXPECT_EQ(ViewerPageName(0), "00000000.jpg");
    EXPECT_EQ(ViewerPageName(12), "00000012.jpg");
    EXPECT_EQ(ViewerPageName(12345678), "12345678.jpg");
    EXPECT_EQ(ViewerPageName(123456789), "123456789.jpg");
}

class ViewerExportTest : public test::TempFolderTest {
protected:
    // A program folder with an executable viewer and its two language files.
    void SetUp() override {
        TempFolderTest::SetUp();
        program_ = folder_ / "program";
        fs::create_directories(program_ / "lang");
        WriteBytes(program_ / "folivo", "#!/bin/sh\necho viewer\n");
        fs::permissions(program_ / "folivo",
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        WriteBytes(program_ / "lang/folivo.sch", "[Chinese]\n");
        WriteBytes(program_ / "lang/folivo.tch", "[Chinese traditional]\n");
    }

    ExportReport Export(const CAlbum& album, const std::string& folder) {
        ExportOptions options;
        options.programFolder = program_.string();
        return ExportViewerAlbum(album, folder, options);
    }

    fs::path program_;
};

TEST_F(ViewerExportTest, ThreePagesGiveTheViewerFolder) {
    const ExportReport report =
        Export(test::ColouredAlbum(3, folder_), (folder_ / "Trip").string());
    ASSERT_TRUE(report.ok()) << report.failures.front().reason;
    EXPECT_EQ(
        FilesUnder(folder_ / "Trip"),
        (std::vector<std::string>{"folivo", "image/00000000.jpg", "image/00000001.jpg",
                                  "image/00000002.jpg", "lang/folivo.sch", "lang/folivo.tch"}));
    EXPECT_EQ(ReadBytes(folder_ / "Trip/folivo"), ReadBytes(program_ / "folivo"));
    EXPECT_EQ(fs::status(folder_ / "Trip/folivo").permissions(),
              fs::status(program_ / "folivo").permissions());
    EXPECT_EQ(ReadBytes(folder_ / "Trip/lang/folivo.tch"), "[Chinese traditional]\n");

    for (int i = 0; i < 3; ++i) {
        CxImage page;
        ASSERT_TRUE(
            page.Load((folder_ / "Trip/image" / ViewerPageName(i)).string(), ImageFormat::Jpg));
        EXPECT_EQ(page.GetWidth(), test::kA4Width);
        const RgbQuad got = page.GetPixelColor(200, test::kA4Height - 1 - 250);
        EXPECT_NEAR(got.red, test::PageColour(i).red, 4) << i;
        EXPECT_NEAR(got.green, test::PageColour(i).green, 4) << i;
    }
}

TEST_F(ViewerExportTest, ExportingAgainReplacesPagesAndLeavesLaterOnesOfALongerExport) {
    ASSERT_TRUE(Export(test::BlankAlbum(4), (folder_ / "Trip").string()).ok());
    const std::string blank = ReadBytes(folder_ / "Trip/image/00000000.jpg");
    WriteBytes(program_ / "folivo", "newer viewer");

    ASSERT_TRUE(Export(test::ColouredAlbum(2, folder_), (folder_ / "Trip").string()).ok());
    EXPECT_NE(ReadBytes(folder_ / "Trip/image/00000000.jpg"), blank);
    EXPECT_EQ(ReadBytes(folder_ / "Trip/image/00000003.jpg"), blank);
    EXPECT_EQ(ReadBytes(folder_ / "Trip/folivo"), "newer viewer");
}

TEST_F(ViewerExportTest, FilesMissingBesideTheProgramAreLeftOut) {
    fs::remove(program_ / "lang/folivo.sch");
    const ExportReport report = Export(test::BlankAlbum(1), (folder_ / "Trip").string());
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(FilesUnder(folder_ / "Trip"),
              (std::vector<std::string>{"folivo", "image/00000000.jpg", "lang/folivo.tch"}));
}

TEST_F(ViewerExportTest, AFolderInCapitalsKeepsItsNameAndTheCopiesAreLowerCase) {
    WriteBytes(program_ / "FOLIVO", "capital viewer");
    ExportFailure failure;
    EXPECT_EQ(CopyToFolder((folder_ / "TRIP").string(), "FOLIVO", program_.string(), failure),
              CopyOutcome::Failed);  // the folder does not exist yet

    fs::create_directories(folder_ / "TRIP");
    EXPECT_EQ(CopyToFolder((folder_ / "TRIP").string(), "FOLIVO", program_.string(), failure),
              CopyOutcome::Copied);
    EXPECT_EQ(ReadBytes(folder_ / "TRIP/folivo"), "capital viewer");
    EXPECT_FALSE(fs::exists(folder_ / "trip"));
}

TEST_F(ViewerExportTest, AViewerThatCannotBeCopiedIsReported) {
    fs::create_directories(folder_ / "Trip/folivo");  // a folder in the way
    const ExportReport report = Export(test::BlankAlbum(1), (folder_ / "Trip").string());
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].path, (folder_ / "Trip/folivo").string());
    EXPECT_TRUE(fs::exists(folder_ / "Trip/lang/folivo.sch"));
}

}  // namespace
}  // namespace pagemoor
