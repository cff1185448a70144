/*
 * These tests run pagemoor-cli's three export commands on small albums in a temporary folder, then
 * check exit status, both output streams and the files left on disk. ExportCommands writes the
 * album that nearly all of them start from, and ExportRefused builds on it to run a table of bad
 * argument lists. SetUp has to succeed first, because the tests name album.abm without checking
 * that it is there. Status 2 stands for wrong usage and 1 for work that failed.
 */
#include "cli_runner.h"
#include "document/album_file.h"
#include "export/export_support.h"
#include "imaging/ximage.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;
using test::FilesUnder;

// Each test gets a three-page album, album.abm, beside the pictures colour0.bmp to colour2.bmp.
// ExportRefused compares the folder with exactly these four names, so a file added in SetUp must
// be added to its list too.
class ExportCommands : public test::TempFolderTest {
protected:
    // The base SetUp runs before folder_ is first used. A failed ASSERT here makes GoogleTest skip
    // the test body, so no test goes on without its album.
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(AlbumWriter(test::ColouredAlbum(3, folder_), folder_ / "album.abm"));
    }

    QString Path(const std::string& name) const {
        return QString::fromStdString((folder_ / name).string());
    }
};

TEST_F(ExportCommands, ExportPhotosWritesTheChosenNameAndTypeAndPrintsTheFolder) {
    // The folder is given with a trailing slash, yet the printed line is expected without one.
    const cli::Outcome outcome = cli::RunOnSmallScreen(
        {"export-photos", Path("album.abm"), Path("out/"), "--name", "trip", "--type", "png"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, (folder_ / "out").string() + "\n");
    // File names are the --name text, the page index counted from 0 and the type's extension. The
    // whole list is compared, so a stray extra file fails too.
    EXPECT_EQ(FilesUnder(folder_ / "out"),
              (std::vector<std::string>{"trip0.png", "trip1.png", "trip2.png"}));
    CxImage page((folder_ / "out/trip2.png").string(), ImageFormat::Png);
    ASSERT_TRUE(page.IsValid());
    // GetPixelColor counts rows from the bottom, so the point 250 rows below the top is row
    // kA4Height - 1 - 250. Its colour shows that trip2.png holds the third page.
    EXPECT_EQ(test::Show(page.GetPixelColor(200, test::kA4Height - 1 - 250)),
              test::Show(test::PageColour(2)));
}

TEST_F(ExportCommands, ExportWebWritesTheSite) {
    const cli::Outcome outcome =
        cli::RunOnSmallScreen({"export-web", Path("album.abm"), Path("site")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const char* name :
         {"index.htm", "page0.htm", "page2.htm", "image/page2.jpg", "image/tn_page2.jpg"}) {
        EXPECT_TRUE(fs::is_regular_file(folder_ / "site" / name)) << name;
    }
    // Three pages fit on one index page, so no second one may appear.
    EXPECT_FALSE(fs::exists(folder_ / "site/index1.htm"));
}

TEST_F(ExportCommands, ExportViewerWritesThePagesAndTheViewerLanguageFiles) {
    const cli::Outcome outcome =
        cli::RunOnSmallScreen({"export-viewer", Path("album.abm"), Path("Trip")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const char* name :
         {"image/00000000.jpg", "image/00000002.jpg", "lang/folivo.sch", "lang/folivo.tch"}) {
        EXPECT_TRUE(fs::is_regular_file(folder_ / "Trip" / name)) << name;
    }
}

TEST_F(ExportCommands, EveryFileThatCannotBeWrittenIsPrintedAndTheCommandFails) {
    // A folder that already has the output file's name makes that one write fail, whatever the
    // user's permissions. The names also pin the defaults used without --name and --type: default
    // and bmp.
    fs::create_directories(folder_ / "out/default0.bmp");
    fs::create_directories(folder_ / "out/default2.bmp");
    const cli::Outcome outcome =
        cli::RunOnSmallScreen({"export-photos", Path("album.abm"), Path("out")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    const std::string first = (folder_ / "out/default0.bmp").string() + ": Is a directory\n";
    const std::string last = (folder_ / "out/default2.bmp").string() + ": Is a directory\n";
    EXPECT_NE(outcome.err.find(first), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(last), std::string::npos) << outcome.err;
    // Errors come in page order, and page 1 between the two is still written: one failed page does
    // not stop the rest.
    EXPECT_LT(outcome.err.find(first), outcome.err.find(last));
    EXPECT_TRUE(fs::is_regular_file(folder_ / "out/default1.bmp"));
}

// args[0] is the command and goes before the album path; the other entries follow it.
struct RefusedCase {
    const char* name;
    std::vector<std::string> args;  // after the album; "@" stands for the test's folder
    int status;
    const char* message;
};

class ExportRefused : public ExportCommands, public testing::WithParamInterface<RefusedCase> {};

TEST_P(ExportRefused, NothingIsWritten) {
    std::vector<std::string> args{GetParam().args[0], (folder_ / "album.abm").string()};
    for (std::size_t i = 1; i < GetParam().args.size(); ++i) {
        std::string arg = GetParam().args[i];
        // Only the first "@" of an argument is replaced: "@/New/Sub" becomes the test folder's
        // path followed by "/New/Sub".
        if (const auto at = arg.find('@'); at != std::string::npos) {
            arg.replace(at, 1, folder_.string());
        }
        args.push_back(arg);
    }
    const cli::Outcome outcome = cli::RunInProcess(args);
    EXPECT_EQ(outcome.status, GetParam().status);
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
    EXPECT_EQ(FilesUnder(folder_),
              (std::vector<std::string>{"album.abm", "colour0.bmp", "colour1.bmp", "colour2.bmp"}));
}

// MissingFolder has no entry after the command, so the program gets the album and no target. In
// both ParentMissing cases New does not exist, so Sub cannot be made inside it; that is a failure
// of the work, not of usage.
INSTANTIATE_TEST_SUITE_P(
    Commands, ExportRefused,
    testing::Values(
        RefusedCase{"UnknownType",
                    {"export-photos", "@/out", "--type", "gif"},
                    2,
                    "--type takes bmp, jpg, png, tga, pcx, tif or webp"},
        RefusedCase{"MissingFolder", {"export-web"}, 2, "export-web"},
        RefusedCase{"ParentMissing", {"export-viewer", "@/New/Sub"}, 1, "cannot create folder"},
        RefusedCase{
            "ParentMissingWeb", {"export-web", "@/New/Sub"}, 1, "No such file or directory"}),
    test::CaseName());

// A default CAlbum has no pages. The three commands can share the target "out" because none of
// them may create it.
TEST_F(ExportCommands, AnAlbumWithoutPagesIsRefusedWithNothingCreated) {
    ASSERT_TRUE(AlbumWriter(CAlbum{}, folder_ / "empty.abm"));
    for (const char* command : {"export-photos", "export-web", "export-viewer"}) {
        const cli::Outcome outcome =
            cli::RunOnSmallScreen({command, Path("empty.abm"), Path("out")});
        EXPECT_EQ(outcome.status, 1) << command;
        EXPECT_EQ(outcome.out, "") << command;
        EXPECT_EQ(outcome.err, "pagemoor-cli: the album has no pages to export\n") << command;
        EXPECT_FALSE(fs::exists(folder_ / "out")) << command;
    }
}

TEST_F(ExportCommands, AnAlbumThatCannotBeReadFails) {
    const cli::Outcome outcome = cli::RunInProcess(
        {"export-web", (folder_ / "none.abm").string(), (folder_ / "site").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("none.abm"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "site"));
}

}  // namespace
}  // namespace pagemoor
