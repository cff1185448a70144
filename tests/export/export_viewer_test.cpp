/*
 * Runs ExportViewerAlbum against a small program folder made for each test and checks the album
 * folder it leaves: page pictures, the viewer program with its language files, and a browser
 * viewer. Expected listings start from BrowserViewerFiles and add what the case should leave.
 * AlbumData and ListedPages read the JSON block back out of index.html, so the pages the browser
 * viewer lists are checked apart from the pages on disk. Several tests export twice into one
 * folder, since the second run must remove, keep or report what the first left.
 */
#include "export/export_support.h"
#include "export/export_viewer.h"
#include "support/case_name.h"
#include "support/status.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace pagemoor {
namespace {

using test::FilesUnder;
using test::ReadBytes;
using test::WriteBytes;
namespace fs = std::filesystem;

// The browser viewer's files: its page and every button picture of the viewer's artwork.
std::vector<std::string> BrowserViewerFiles() {
    std::vector<std::string> files = {"index.html"};
    // Read from the artwork folder at run time, so another button picture needs no change here.
    // The order of a directory listing is unspecified, so callers sort once they have added their
    // own names.
    for (const auto& entry : fs::directory_iterator(PAGEMOOR_VIEWER_ICONS)) {
        files.push_back("icons/" + entry.path().filename().string());
    }
    return files;
}

// FilesUnder returns sorted names, so an expected list put together in another order has to be
// sorted before the two are compared.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The album data the export wrote into the browser viewer's page; an empty object when there is
// no such block or it is not JSON.
QJsonObject AlbumData(const std::string& html) {
    // Has to match the tag in index.html letter for letter, the order of its attributes included;
    // otherwise the block is not found and the tests see an empty page list.
    const std::string start = "<script type=\"application/json\" id=\"album\">";
    const std::size_t from = html.find(start);
    if (from == std::string::npos) {
        return {};
    }
    const std::size_t begin = from + start.size();
    // The first closing tag after the start ends the block, as it does in a browser. A tag left
    // unescaped inside the data would therefore cut the JSON short and make it unreadable.
    const std::size_t end = html.find("</script>", begin);
    if (end == std::string::npos) {
        return {};
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(html.substr(begin, end - begin)))
        .object();
}

QStringList ListedPages(const fs::path& folder) {
    QStringList pages;
    // toArray gives an empty array for a value that is missing or not an array, so a page without
    // album data yields an empty list rather than an error.
    for (const QJsonValue page : AlbumData(ReadBytes(folder / "index.html"))["pages"].toArray()) {
        pages.append(page.toString());
    }
    return pages;
}

// Builds the list that ListedPages should return, with paths relative to index.html: {0, 2} gives
// image/00000000.jpg and image/00000002.jpg.
QStringList PagePaths(std::initializer_list<int> indexes) {
    QStringList paths;
    for (const int i : indexes) {
        paths.append(QString::fromStdString("image/" + ViewerPageName(i)));
    }
    return paths;
}

TEST(ViewerPageNameTest, EightDigitsWithLeadingZeros) {
    EXPECT_EQ(ViewerPageName(0), "00000000.jpg");
    EXPECT_EQ(ViewerPageName(12), "00000012.jpg");
    EXPECT_EQ(ViewerPageName(12345678), "12345678.jpg");
    // Eight digits are the least width, not a limit: a ninth digit is kept, not cut off.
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
        // Rights for the group but none for others are unlike those a new file usually gets, so
        // comparing permissions after the export shows that they were carried over with the copy.
        fs::permissions(program_ / "folivo",
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        WriteBytes(program_ / "lang/folivo.sch", "[Chinese]\n");
        WriteBytes(program_ / "lang/folivo.tch", "[Chinese traditional]\n");
    }

    // Sets no progress callback; a test that needs one fills its own options and calls
    // ExportViewerAlbum directly.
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
    std::vector<std::string> expected = BrowserViewerFiles();
    expected.insert(expected.end(), {"folivo", "image/00000000.jpg", "image/00000001.jpg",
                                     "image/00000002.jpg", "lang/folivo.sch", "lang/folivo.tch"});
    // The whole listing is compared, so a file too many fails the test as well as a missing one.
    EXPECT_EQ(FilesUnder(folder_ / "Trip"), Sorted(expected));
    EXPECT_EQ(ReadBytes(folder_ / "Trip/folivo"), ReadBytes(program_ / "folivo"));
    EXPECT_EQ(fs::status(folder_ / "Trip/folivo").permissions(),
              fs::status(program_ / "folivo").permissions());
    EXPECT_EQ(ReadBytes(folder_ / "Trip/lang/folivo.tch"), "[Chinese traditional]\n");
    for (const auto& icon : fs::directory_iterator(PAGEMOOR_VIEWER_ICONS)) {
        EXPECT_EQ(ReadBytes(folder_ / "Trip/icons" / icon.path().filename()), ReadBytes(icon))
            << icon.path();
    }

    for (int i = 0; i < 3; ++i) {
        CxImage page;
        ASSERT_TRUE(
            page.Load((folder_ / "Trip/image" / ViewerPageName(i)).string(), ImageFormat::Jpg));
        EXPECT_EQ(page.GetWidth(), test::kA4Width);
        // Page row 250 is inside the picture and is counted from the bottom here. Page 2, for
        // example, should show red 180 and green 134, each within 4 to leave room for the JPEG
        // loss.
        const RgbQuad got = page.GetPixelColor(200, test::kA4Height - 1 - 250);
        EXPECT_NEAR(got.red, test::PageColour(i).red, 4) << i;
        EXPECT_NEAR(got.green, test::PageColour(i).green, 4) << i;
    }
}

TEST_F(ViewerExportTest, ExportingFewerPagesRemovesTheLaterPagesOfTheEarlierExportOnly) {
    const fs::path trip = folder_ / "Trip";
    // The first export writes pages 0 to 17 and the second pages 0 to 5, so 6 to 17 are the ones
    // to be removed.
    ASSERT_TRUE(Export(test::BlankAlbum(18), trip.string()).ok());
    const std::string blank = ReadBytes(trip / "image/00000000.jpg");
    // Files of the folder that the export did not name: other names, a folder and a link named
    // like a page, and a page name outside image/.
    const std::vector<std::string> others = {"notes.txt",    "00000099.jpeg", "00000020.JPG",
                                             "0000021.jpg",  "000000022.jpg", "0000002x.jpg",
                                             "a0000023.jpg", "00000024.jpg~"};
    for (const std::string& name : others) {
        // Each name misses the form of ViewerPageName by a detail: 0000021.jpg is a digit short,
        // 000000022.jpg has one too many, 00000020.JPG differs in case. Where they hold a number
        // it is past the new last page, 5, so it is the form of the name that keeps them.
        WriteBytes(trip / "image" / name, "mine");
    }
    // This folder and the link below bear proper page names past the new end, so here the kind of
    // entry has to keep them, not the name.
    fs::create_directories(trip / "image/00000030.jpg");
    WriteBytes(folder_ / "linked.jpg", "mine");
    fs::create_symlink(folder_ / "linked.jpg", trip / "image/00000031.jpg");
    WriteBytes(trip / "00000012.jpg", "mine");
    // Changed between the two exports to show that an existing copy of the viewer is replaced.
    WriteBytes(program_ / "folivo", "newer viewer");

    const ExportReport report = Export(test::ColouredAlbum(6, folder_), trip.string());
    ASSERT_TRUE(report.ok()) << report.failures.front().reason;

    std::vector<std::string> expected = BrowserViewerFiles();
    expected.insert(expected.end(),
                    {"00000012.jpg", "folivo", "lang/folivo.sch", "lang/folivo.tch"});
    for (int i = 0; i < 6; ++i) {
        expected.push_back("image/" + ViewerPageName(i));
    }
    for (const std::string& name : others) {
        expected.push_back("image/" + name);
    }
    // FilesUnder follows a link when it asks for the kind of file, so the link is listed. The
    // folder 00000030.jpg is not, and is checked on its own below.
    expected.push_back("image/00000031.jpg");  // the link, to a file
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesUnder(trip), expected);
    EXPECT_NE(ReadBytes(trip / "image/00000000.jpg"), blank);
    EXPECT_TRUE(fs::is_directory(trip / "image/00000030.jpg"));
    EXPECT_TRUE(fs::is_symlink(trip / "image/00000031.jpg"));
    EXPECT_EQ(ReadBytes(folder_ / "linked.jpg"), "mine");
    EXPECT_EQ(ReadBytes(trip / "folivo"), "newer viewer");
    EXPECT_EQ(ListedPages(trip), PagePaths({0, 1, 2, 3, 4, 5}));
}

struct IncompleteCase {
    const char* name;
    bool stop;  // the progress stops the export after two pages; otherwise page 3 cannot be written
};

class IncompleteViewerExport : public ViewerExportTest,
                               public testing::WithParamInterface<IncompleteCase> {};

// A stopped export, or one with a page it could not write, leaves the folder a mix of old and
// new pages whatever it removes; it removes nothing, so a folder chosen by mistake loses no more
// than the pages already written.
TEST_P(IncompleteViewerExport, RemovesNoPageOfTheEarlierExport) {
    const fs::path trip = folder_ / "Trip";
    ASSERT_TRUE(Export(test::BlankAlbum(18), trip.string()).ok());
    const std::string earlierViewer = ReadBytes(trip / "index.html");
    ExportOptions options;
    options.programFolder = program_.string();
    if (GetParam().stop) {
        options.progress = [](int done, int) {
            // True for 1 and false for 2, which ends the export before the remaining four of its
            // six pages.
            return done < 2;
        };
    } else {
        // The file of the first export has to go first, because create_directories cannot make a
        // folder where a file stands. The folder then blocks page 3 alone.
        fs::remove(trip / "image/00000003.jpg");
        fs::create_directories(trip / "image/00000003.jpg");
    }
    const ExportReport report =
        ExportViewerAlbum(test::ColouredAlbum(6, folder_), trip.string(), options);
    EXPECT_FALSE(report.ok());
    // A page that could not be written makes the report not ok without marking it as cancelled.
    EXPECT_EQ(report.cancelled, GetParam().stop);
    // Pages 6 to 17 are the ones a complete export of six pages would have removed.
    for (int i = 6; i < 18; ++i) {
        EXPECT_TRUE(fs::is_regular_file(trip / "image" / ViewerPageName(i))) << i;
    }
    // A stopped export lists nothing it has not finished; one that finished lists the pages it
    // wrote, and none in the place of the page it could not write.
    if (GetParam().stop) {
        EXPECT_EQ(ReadBytes(trip / "index.html"), earlierViewer);
    } else {
        // Page 3 is left out and pages 4 and 5 keep their numbers, because the list names the
        // files as they were written.
        EXPECT_EQ(ListedPages(trip), PagePaths({0, 1, 2, 4, 5}));
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, IncompleteViewerExport,
                         testing::Values(IncompleteCase{"Stopped", true},
                                         IncompleteCase{"PageNotWritten", false}),
                         test::CaseName());

TEST_F(ViewerExportTest, ALaterPageThatCannotBeRemovedIsReported) {
    const fs::path trip = folder_ / "Trip";
    ASSERT_TRUE(Export(test::BlankAlbum(4), trip.string()).ok());
    const fs::path kept = trip / "image/00000002.jpg";
    // Taking away the file's write right would not do: on Linux, removing a file depends on the
    // rights to its folder, not to the file.
    if (!test::SetImmutable(kept, true)) {
        GTEST_SKIP() << "files cannot be made immutable here";
    }
    const ExportReport report = Export(test::BlankAlbum(1), trip.string());
    // Cleared before an assertion can leave the test early; a file still immutable could not be
    // removed with the temporary folder.
    test::SetImmutable(kept, false);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].path, kept.string());
    EXPECT_EQ(report.failures[0].reason,
              "cannot remove " + kept.string() + ": Operation not permitted");
    EXPECT_TRUE(fs::exists(kept));
    // Pages 1 and 3, on either side of the one that stays, are gone: a failed removal does not end
    // the clearing.
    EXPECT_FALSE(fs::exists(trip / "image/00000001.jpg"));
    EXPECT_FALSE(fs::exists(trip / "image/00000003.jpg"));
    EXPECT_TRUE(fs::exists(trip / "folivo"));
}

TEST_F(ViewerExportTest, FilesMissingBesideTheProgramAreLeftOut) {
    // A language file that is not there to copy is no failure, and the other one is still copied.
    fs::remove(program_ / "lang/folivo.sch");
    const ExportReport report = Export(test::BlankAlbum(1), (folder_ / "Trip").string());
    EXPECT_TRUE(report.ok());
    std::vector<std::string> expected = BrowserViewerFiles();
    expected.insert(expected.end(), {"folivo", "image/00000000.jpg", "lang/folivo.tch"});
    EXPECT_EQ(FilesUnder(folder_ / "Trip"), Sorted(expected));
}

TEST_F(ViewerExportTest, TheBrowserViewerCarriesThePagesZoomStepsAndTips) {
    // A Simplified Chinese tip and a hostile Traditional one that would end the data's script
    // element if written as it is.
    WriteBytes(program_ / "lang/folivo.sch", "[String]\nNext=下一页\n");
    const std::string hostile = "</script><script>alert(1)</script>";
    WriteBytes(program_ / "lang/folivo.tch", "[String]\nClose=" + hostile + "\n");
    ASSERT_TRUE(Export(test::BlankAlbum(3), (folder_ / "Trip").string()).ok());

    const std::string html = ReadBytes(folder_ / "Trip/index.html");
    // Small: the page, its script and style, without pictures.
    EXPECT_LT(html.size(), 32u * 1024u);
    EXPECT_EQ(html.find("@ALBUM@"), std::string::npos);
    EXPECT_EQ(html.find(hostile), std::string::npos);

    const QJsonObject data = AlbumData(html);
    EXPECT_EQ(ListedPages(folder_ / "Trip"), PagePaths({0, 1, 2}));
    QList<int> steps;
    for (const QJsonValue step : data["zoomSteps"].toArray()) {
        steps.append(step.toInt());
    }
    EXPECT_EQ(steps, (QList<int>{5, 7, 10, 15, 20, 30, 50, 70, 100, 150, 200, 300, 500, 700, 1000,
                                 2000, 3000, 5000}));
    const QJsonObject tips = data["tips"].toObject();
    const QStringList english = {"Slide show", "First",      "Previous",   "Next",
                                 "Last",       "Zoom Out",   "Zoom In",    "100%",
                                 "Fit Width",  "Fit Height", "Fit Window", "Close"};
    EXPECT_EQ(tips["en"].toVariant().toStringList(), english);
    // Tips are matched by position. The sch file translates Next alone, at index 3, so the other
    // eleven must fall back on the English words.
    QStringList simplified = english;
    simplified[3] = QStringLiteral("下一页");
    EXPECT_EQ(tips["sch"].toVariant().toStringList(), simplified);
    QStringList traditional = english;
    // Index 11 is Close, the one entry of the tch file; it comes back unchanged after the JSON is
    // parsed.
    traditional[11] = QString::fromStdString(hostile);
    EXPECT_EQ(tips["tch"].toVariant().toStringList(), traditional);
}

struct ViewerObstacleCase {
    const char* name;
    const char* inTheWay;  // a folder or file of this name stands where the export writes
    // True puts a folder in the way; false puts a file there, whose contents must survive the
    // export.
    bool folder;
};

class BrowserViewerObstacle : public ViewerExportTest,
                              public testing::WithParamInterface<ViewerObstacleCase> {};

// What keeps the browser viewer from being written is reported, and the rest of the album is
// written all the same.
TEST_P(BrowserViewerObstacle, IsReportedAndTheRestIsWritten) {
    const fs::path trip = folder_ / "Trip";
    fs::create_directories(trip);
    // The obstacle is the opposite of what the export needs: a file where icons has to be a
    // folder, or a folder where index.html has to be a file.
    if (GetParam().folder) {
        fs::create_directories(trip / GetParam().inTheWay);
    } else {
        WriteBytes(trip / GetParam().inTheWay, "mine");
    }
    const ExportReport report = Export(test::BlankAlbum(2), trip.string());
    // Blocked icons count as one failure for the folder, not one for each button picture.
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].path, (trip / GetParam().inTheWay).string());
    EXPECT_TRUE(fs::is_regular_file(trip / "image/00000001.jpg"));
    EXPECT_TRUE(fs::is_regular_file(trip / "folivo"));
    // With a folder in place of index.html there is no page to read the list from, so only the
    // file case can check the listed pages.
    if (!GetParam().folder) {
        EXPECT_EQ(ReadBytes(trip / GetParam().inTheWay), "mine");
        EXPECT_EQ(ListedPages(trip), PagePaths({0, 1}));
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, BrowserViewerObstacle,
                         testing::Values(ViewerObstacleCase{"IconsFileInTheWay", "icons", false},
                                         ViewerObstacleCase{"PageFolderInTheWay", "index.html",
                                                            true}),
                         test::CaseName());

TEST_F(ViewerExportTest, AFolderInCapitalsKeepsItsNameAndTheCopiesAreLowerCase) {
    // Where file names are case-sensitive, this is a second file beside folivo, and its contents
    // tell which of the two was copied.
    WriteBytes(program_ / "FOLIVO", "capital viewer");
    // The folder does not exist yet.
    EXPECT_FALSE(CopyToFolder((folder_ / "TRIP").string(), "FOLIVO", program_.string()).ok());

    // The failed call above shows that CopyToFolder does not make its target folder, so the folder
    // must exist before the copy.
    fs::create_directories(folder_ / "TRIP");
    const Result<CopyOutcome> copied =
        CopyToFolder((folder_ / "TRIP").string(), "FOLIVO", program_.string());
    ASSERT_OK(copied);
    EXPECT_EQ(*copied, CopyOutcome::Copied);
    // Only the name of the copy is put in lower case: FOLIVO becomes folivo, while the TRIP in the
    // path stays as given.
    EXPECT_EQ(ReadBytes(folder_ / "TRIP/folivo"), "capital viewer");
    EXPECT_FALSE(fs::exists(folder_ / "trip"));
}

TEST_F(ViewerExportTest, AViewerThatCannotBeCopiedIsReported) {
    fs::create_directories(folder_ / "Trip/folivo");  // a folder in the way
    const ExportReport report = Export(test::BlankAlbum(1), (folder_ / "Trip").string());
    // Unlike a file missing beside the program, one that is there but cannot be written to the
    // album folder counts as a failure.
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].path, (folder_ / "Trip/folivo").string());
    // The language files are copied even though the viewer was not, so one failed copy does not
    // end the export.
    EXPECT_TRUE(fs::exists(folder_ / "Trip/lang/folivo.sch"));
}

}  // namespace
}  // namespace pagemoor
