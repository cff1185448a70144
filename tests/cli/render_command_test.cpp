/*
 * Runs the render command on a small album and checks the exit status, stderr and the picture
 * files that come out. Before each test, SetUp writes the album as text lines into a temporary
 * folder, with a red picture on its second page. The tests hand their arguments to
 * cli::RunOnSmallScreen, load the result with CxImage and sample pixels at places worked out from
 * page units and zoom. CxImage counts rows from the bottom, so a distance from the top is turned
 * into a row as height - 1 - distance.
 */
#include "cli_runner.h"
#include "imaging/ximage.h"
#include "support/album_examples.h"
#include "support/files.h"
#include "support/pictures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pagemoor {
namespace {

class RenderCommand : public testing::Test {
protected:
    void SetUp() override {
        CxImage red = test::MakePicture(20, 10, 24, [](int, int) { return test::Rgb(255, 0, 0); });
        ASSERT_TRUE(red.Save(Path("red.bmp"), ImageFormat::Bmp));
        // Two pages; the second holds the red picture at (200, 300), 40 x 20 page units.
        std::vector<std::string> lines = test::kBlankAlbumLines;
        // The factors are percentages: 20 x 10 at 200 gives the 40 x 20 on the page. The picture's
        // path is known only at run time, since the temporary folder is new for each test.
        for (const std::string& line : std::vector<std::string>{
                 "Object=Page", "BgImg=", "Object=Image", "Origin.x=200", "Origin.y=300",
                 "Size.cx=20", "Size.cy=10", "TransParency=255", "Rotate=0",
                 "Path=" + Path("red.bmp"), "UseTransParencyColor=0", "TransIdx=-1", "XFactor=200",
                 "YFactor=200"}) {
            lines.push_back(line);
        }
        test::WriteBytes(Path("album.abm"), test::Lines(lines));
    }

    std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }
    QString QPath(const char* name) const { return folder_.filePath(name); }

    QTemporaryDir folder_;
};

TEST_F(RenderCommand, DrawsThePageAtTheZoom) {
    const cli::Outcome outcome = cli::RunOnSmallScreen(
        {"render", QPath("album.abm"), "2", QPath("page.png"), "--zoom", "0.5"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    CxImage page(Path("page.png"), ImageFormat::Png);
    ASSERT_TRUE(page.IsValid());
    EXPECT_EQ(page.GetWidth(), 336);
    // Half of the 950 rows that the page has at zoom 1, the height the guides test counts with.
    EXPECT_EQ(page.GetHeight(), 475);
    const auto at = [&page](int x, int yFromTop) {
        // In a page 475 rows high, 10 from the top is row 464.
        const RgbQuad c = page.GetPixelColor(x, page.GetHeight() - 1 - yFromTop, false);
        return test::Show(c);
    };
    // At zoom 0.5 the origin (200, 300) moves to (100, 150), so the picture covers columns 100 to
    // 119 and rows 150 to 159. Column 99, checked next, is the last one outside it.
    EXPECT_EQ(at(105, 155), "(255, 0, 0)");  // the picture at (100, 150), 20 x 10
    EXPECT_EQ(at(99, 155), "(255, 255, 255)");
    EXPECT_EQ(at(0, 10), "(0, 0, 0)");  // the page border
}

TEST_F(RenderCommand, GuidesAreDrawnOnlyWhenAsked) {
    ASSERT_EQ(cli::RunOnSmallScreen({"render", QPath("album.abm"), "1", QPath("plain.bmp")}).status,
              0);
    ASSERT_EQ(
        cli::RunOnSmallScreen({"render", QPath("album.abm"), "1", QPath("guides.bmp"), "--guides"})
            .status,
        0);
    CxImage plain(Path("plain.bmp"), ImageFormat::Bmp);
    CxImage guides(Path("guides.bmp"), ImageFormat::Bmp);
    int plainBlack = 0;
    int guideBlack = 0;
    // Walks down column 101 over 788 rows and counts the dark pixels in both pictures. More than
    // 100 are enough, so a broken line passes as well as a solid one, while the plain page must
    // have none at all.
    for (int yFromTop = 81; yFromTop < 869; ++yFromTop) {
        const int y = 950 - 1 - yFromTop;
        plainBlack += plain.GetPixelColor(101, y, false).red == 0 ? 1 : 0;
        guideBlack += guides.GetPixelColor(101, y, false).red == 0 ? 1 : 0;
    }
    EXPECT_EQ(plainBlack, 0);
    EXPECT_GT(guideBlack, 100);
}

TEST_F(RenderCommand, WrongRequestsFailWithoutWritingAFile) {
    struct Case {
        QStringList args;
        int status;
    };
    test::WriteBytes(Path("not-an-album.abm"), "Object=Nonsense\r\n");
    // Status 2 is for arguments that are wrong by themselves, 1 for a proper request that can't be
    // carried out: page 3 is a valid number, and only the album shows that it has two pages. "nan"
    // has its own case because every ordered comparison with NaN is false, so a plain range check
    // can let it through.
    for (const Case& c : {
             Case{{"render", QPath("album.abm"), "3", QPath("out.png")}, 1},
             Case{{"render", QPath("album.abm"), "0", QPath("out.png")}, 2},
             Case{{"render", QPath("album.abm"), "x", QPath("out.png")}, 2},
             Case{{"render", QPath("album.abm"), "1", QPath("out.txt")}, 2},
             Case{{"render", QPath("album.abm"), "1", QPath("out.png"), "--zoom", "0"}, 2},
             Case{{"render", QPath("album.abm"), "1", QPath("out.png"), "--zoom", "17"}, 2},
             Case{{"render", QPath("album.abm"), "1", QPath("out.png"), "--zoom", "nan"}, 2},
             Case{{"render", QPath("missing.abm"), "1", QPath("out.png")}, 1},
             Case{{"render", QPath("album.abm"), "1", QPath("no/such/folder/out.png")}, 1},
         }) {
        const cli::Outcome outcome = cli::RunOnSmallScreen(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_EQ(outcome.err.rfind("pagemoor-cli: ", 0), 0u) << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(Path("out.png")));
    }
}

}  // namespace
}  // namespace pagemoor
