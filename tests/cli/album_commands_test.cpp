// new --from and catalog, run as a user runs them on the small test screen (3.2
// pixels per millimetre: A4 is 672 x 950 page units, its margins 101 and 81), and their usage.

#include "cli/cli.h"
#include "cli/command.h"
#include "cli_runner.h"
#include "document/album.h"
#include "document/album_file.h"
#include "support/album_examples.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace pagemoor::cli {
namespace {

namespace fs = std::filesystem;

// Fixture for the tests that start the real program with `new --from` and `catalog`. Its helpers
// put photos and albums into folder_, and Read loads the album a command left there, so that a
// test can check the stored objects. Photo and Album return void because gtest's ASSERT macros
// need a function without a result; Read returns a value and therefore uses EXPECT.
class AlbumCommands : public test::TempFolderTest {
protected:
    QString Q(const fs::path& path) const { return QString::fromStdString(path.string()); }
    fs::path P(const char* name) const { return folder_ / name; }

    // A w x h PNG photo.
    void Photo(const fs::path& path, int w = 60, int h = 40) const {
        fs::create_directories(path.parent_path());
        // The colours ramp with the position, four steps a pixel. The % 256 keeps a channel within
        // a byte for photos wider or higher than 64: x = 63 gives 252, x = 64 starts again at 0.
        CxImage photo = test::MakePicture(
            w, h, 24, [](int x, int y) { return test::Rgb(x * 4 % 256, y * 4 % 256, 128); });
        ASSERT_OK(photo.Save(path.string(), ImageFormat::Png));
    }

    // An album file of `pages` empty A4 pages.
    void Album(const fs::path& path, int pages, const CPaperInfo& paper = {}) const {
        CAlbum album;
        album.paper = paper;
        for (int i = 0; i < pages; ++i) {
            album.AppendPage();
        }
        ASSERT_TRUE(AlbumWriter(album, path));
    }

    static CAlbum Read(const fs::path& path) {
        CAlbum album;
        EXPECT_TRUE(ReadAlbumFile(path, album)) << path;
        return album;
    }
};

TEST_F(AlbumCommands, NewFromAFolderWritesTitleCatalogAndPhotoPages) {
    // IMG_10 sorts before IMG_2 byte by byte but after IMG_4 by its number, so the order expected
    // below tells the two sorts apart.
    for (const char* name : {"IMG_1.png", "IMG_2.png", "IMG_10.png", "IMG_3.png", "IMG_4.png"}) {
        Photo(P("photos") / name);
    }
    const Outcome outcome =
        RunOnSmallScreen({"new", Q(P("album.abm")), "--from", Q(P("photos")), "--layout", "3"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");

    const CAlbum album = Read(P("album.abm"));
    // Title, catalog and two photo pages: layout 3 puts four photos on a page, so five photos need
    // a second one. ASSERT rather than EXPECT, since the PageAt calls below rely on these pages
    // being there.
    ASSERT_EQ(album.PageCount(), 4);
    ASSERT_EQ(album.PageAt(0)->ObjectCount(), 1);
    EXPECT_EQ(album.PageAt(0)->ObjectAt(0)->text()->Text, "My Photo Album");
    const CAlbumPage& catalog = *album.PageAt(1);
    ASSERT_EQ(catalog.ObjectCount(), 2);
    // A thumbnail's ID is the number of the page it shows, counted from 1, whereas PageAt counts
    // from 0: the photo pages PageAt(2) and PageAt(3) are 3 and 4.
    EXPECT_EQ(catalog.ObjectAt(0)->thumbnail()->ID, 3);
    EXPECT_EQ(catalog.ObjectAt(1)->thumbnail()->ID, 4);
    EXPECT_EQ(catalog.ObjectAt(1)->thumbnail()->Origin, (CPoint{269, 81}));
    // Photo and caption by turns, in natural order.
    ASSERT_EQ(album.PageAt(2)->ObjectCount(), 8);
    ASSERT_EQ(album.PageAt(3)->ObjectCount(), 2);
    const char* order[] = {"IMG_1.png", "IMG_2.png", "IMG_3.png", "IMG_4.png"};
    for (int i = 0; i < 4; ++i) {
        // A photo takes two slots, the picture at 2 * i and its caption at 2 * i + 1; the fourth
        // photo, i = 3, fills 6 and 7, the last of the eight.
        EXPECT_EQ(album.PageAt(2)->ObjectAt(2 * i)->picture()->Path,
                  (P("photos") / order[i]).string());
        EXPECT_EQ(album.PageAt(2)->ObjectAt(2 * i + 1)->text()->Text, order[i]);
    }
    EXPECT_EQ(album.PageAt(3)->ObjectAt(0)->picture()->Path, (P("photos") / "IMG_10.png").string());
}

TEST_F(AlbumCommands, NewTakesTheLayoutCaptionStretchAndPaperChoices) {
    Photo(P("photos") / "small.png", 20, 10);
    const Outcome outcome = RunOnSmallScreen(
        {"new", Q(P("album.abm")), "--from", Q(P("photos")), "--layout", "1", "--no-caption",
         "--no-stretch", "--paper", "21000,29700", "--margins", "3170,2540,3170,2540"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;

    const CAlbum album = Read(P("album.abm"));
    ASSERT_EQ(album.PageCount(), 3);
    const CAlbumPage& page = *album.PageAt(2);
    ASSERT_EQ(page.ObjectCount(), 1);  // no caption
    // The origin is the picture's top left corner. The middle of the half is ((101 + 333) / 2, (81
    // + 869) / 2) = (217, 475); less half of the 20 x 10 photo, that makes (207, 470).
    const CImageObject* picture = page.ObjectAt(0)->picture();
    ASSERT_NE(picture, nullptr);
    // Centred at full size in the left half, (101, 81)-(333, 869).
    EXPECT_EQ(picture->Origin, (CPoint{207, 470}));
    EXPECT_EQ(picture->XFactor, 100);
    EXPECT_EQ(picture->Size, (CSize{20, 10}));
}

TEST_F(AlbumCommands, NewFromARelativeFolderStoresFullPaths) {
    Photo(P("photos") / "a.png");
    const Outcome outcome = RunOnSmallScreen({"new", "album.abm", "--from", "photos"}, Q(folder_));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const CAlbum album = Read(P("album.abm"));
    ASSERT_EQ(album.PageCount(), 3);
    // canonical() resolves symbolic links. The program gets its working folder from the system,
    // which reports it with links resolved, so plain folder_ would not match where the temporary
    // folder lies behind a link.
    EXPECT_EQ(album.PageAt(2)->ObjectAt(0)->picture()->Path,
              (fs::canonical(folder_) / "photos" / "a.png").string());
}

TEST_F(AlbumCommands, NewWithoutPhotosWritesOneEmptyPageAndSaysWhy) {
    fs::create_directory(P("empty"));
    // The contents decide here, not the extension: the message quotes the first two bytes, 'n' and
    // 'o', as 0x6e and 0x6f.
    test::WriteBytes(P("empty") / "broken.jpg", "not a jpeg");
    const Outcome outcome = RunOnSmallScreen({"new", Q(P("album.abm")), "--from", Q(P("empty"))});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err,
              "pagemoor-cli: skipped a photo: " + (P("empty") / "broken.jpg").string() +
                  ": the JPEG file is damaged: Not a JPEG file: starts with 0x6e "
                  "0x6f\npagemoor-cli: no photo found in " +
                  P("empty").string() + "; the album has one empty page\n");
    EXPECT_EQ(test::ReadBytes(P("album.abm")), test::Lines(test::kBlankAlbumLines));
}

// A mistyped folder must not turn an album of many pages into an empty one.
TEST_F(AlbumCommands, NewFromWhatIsNotAFolderFailsAndKeepsTheAlbum) {
    Photo(P("photos") / "IMG_1.png");
    Album(P("trip.abm"), 18);
    const std::string before = test::ReadBytes(P("trip.abm"));
    const struct {
        fs::path from;
        std::string reason;
    } cases[] = {
        {P("Photoz"), "cannot read folder " + P("Photoz").string() + ": No such file or directory"},
        {P("photos") / "IMG_1.png", (P("photos") / "IMG_1.png").string() + " is not a folder"}};
    // Both cases aim at the same trip.abm. The status is 1, not 2, since the arguments are well
    // formed and the trouble lies on the disk.
    for (const auto& c : cases) {
        const Outcome outcome = RunOnSmallScreen({"new", Q(P("trip.abm")), "--from", Q(c.from)});
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_EQ(outcome.err, "pagemoor-cli: " + c.reason + "; " + P("trip.abm").string() +
                                   " was not written\n");
        EXPECT_EQ(test::ReadBytes(P("trip.abm")), before) << c.from;
    }
}

// Every picture file that does not become a photo is named with its reason; hidden files are no
// photos at all.
TEST_F(AlbumCommands, NewNamesEveryPhotoItSkips) {
    Photo(P("photos") / "IMG_1.png");
    Photo(P("photos") / "IMG_4.png");
    // A whole, readable PNG: the leading dot alone keeps it out of the album and out of the
    // messages.
    Photo(P("photos") / ".IMG_0.png");
    CxImage photo = test::MakePicture(64, 64, 24, [](int x, int y) { return test::Grey(x ^ y); });
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(photo.Encode(ImageFormat::Jpg, jpeg));
    // Half of a real JPEG still starts like one, so decoding begins and then runs out of data.
    // IMG_3 fails at its first bytes instead, and IMG_5 for the size it claims.
    test::WriteBytes(P("photos") / "IMG_2.jpg",
                     std::string(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    test::WriteBytes(P("photos") / "IMG_3.jpg", "a text file with the wrong name");
    fs::copy_file(fs::path(PAGEMOOR_MALFORMED_DIR) / "png-claims-60000x60000.png",
                  P("photos") / "IMG_5.png");

    const Outcome outcome =
        RunOnSmallScreen({"new", Q(P("album.abm")), "--from", Q(P("photos")), "--layout", "3"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string prefix = "pagemoor-cli: skipped a photo: " + P("photos").string() + "/";
    for (const std::string skipped :
         {"IMG_2.jpg: the JPEG file is damaged: Premature end of JPEG file",
          "IMG_3.jpg: the JPEG file is damaged: Not a JPEG file",
          "IMG_5.png: the picture is too large (60000 x 60000 pixels"}) {
        EXPECT_NE(outcome.err.find(prefix + skipped), std::string::npos) << outcome.err;
    }
    EXPECT_EQ(outcome.err.find("IMG_0"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("IMG_1"), std::string::npos) << outcome.err;
    const CAlbum album = Read(P("album.abm"));
    ASSERT_EQ(album.PageCount(), 3);  // title, catalog and one page of the two good photos
    EXPECT_EQ(album.PageAt(2)->ObjectCount(), 4);
}

// The target is checked before a single photo is read: nothing about the photos is said.
TEST_F(AlbumCommands, NewFromAFolderThatCannotBeSavedFails) {
    Photo(P("photos") / "a.png");
    test::WriteBytes(P("photos") / "broken.jpg", "not a jpeg");
    const Outcome outcome =
        RunOnSmallScreen({"new", Q(P("no/such/folder/a.abm")), "--from", Q(P("photos"))});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "pagemoor-cli: cannot save " + P("no/such/folder/a.abm").string() +
                               ": No such file or directory\n");
}

TEST_F(AlbumCommands, CatalogInsertsThumbnailPagesBeforeThePage) {
    Album(P("in.abm"), 14);
    const std::string before = test::ReadBytes(P("in.abm"));
    const Outcome outcome = RunOnSmallScreen({"catalog", Q(P("in.abm")), "2", Q(P("out.abm"))});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(test::ReadBytes(P("in.abm")), before);

    // The 13 pages from page 2 on now follow two catalog pages: twelve thumbnails, then one.
    const CAlbum album = Read(P("out.abm"));
    // The 14 old pages and two of catalog. The 13 listed pages move back by two, page 2 to 4 and
    // page 14 to 16, and the thumbnails must carry these new numbers.
    ASSERT_EQ(album.PageCount(), 16);
    const CAlbumPage& first = *album.PageAt(1);
    ASSERT_EQ(first.ObjectCount(), 12);
    EXPECT_EQ(first.ObjectAt(0)->thumbnail()->ID, 4);
    EXPECT_EQ(first.ObjectAt(0)->thumbnail()->Origin, (CPoint{101, 81}));
    // The twelfth thumbnail sits in the third column of the fourth row: x is 101 + 2 * 168 = 437,
    // y is 81 + 3 * 199 = 678. Its ID is 4 + 11 = 15, and the thirteenth starts a new page with
    // 16.
    EXPECT_EQ(first.ObjectAt(11)->thumbnail()->ID, 15);
    EXPECT_EQ(first.ObjectAt(11)->thumbnail()->Origin, (CPoint{437, 678}));
    ASSERT_EQ(album.PageAt(2)->ObjectCount(), 1);
    EXPECT_EQ(album.PageAt(2)->ObjectAt(0)->thumbnail()->ID, 16);
    EXPECT_EQ(album.PageAt(0)->ObjectCount(), 0);
    EXPECT_EQ(album.PageAt(3)->ObjectCount(), 0);
}

// One `catalog` command that must fail. The status is 2 when PAGE is no number, and 1 when the
// arguments are well formed but the album cannot be read or cannot take the catalog.
struct CatalogFailure {
    const char* name;
    const char* album;  // "three.abm" has three pages, "tight.abm" no room inside its margins
    const char* page;
    int status;
    const char* message;
};

class CatalogFailures : public test::TempFolderTest,
                        public testing::WithParamInterface<CatalogFailure> {};

TEST_P(CatalogFailures, WriteNothing) {
    CAlbum three;
    for (int i = 0; i < 3; ++i) {
        three.AppendPage();
    }
    ASSERT_TRUE(AlbumWriter(three, folder_ / "three.abm"));
    CAlbum tight;
    // 20000 on the left and on the right come to 40000, or 400 mm, against a width of 21000. Such
    // an album can still be saved, so the failure comes from `catalog` finding no room and not
    // from the file.
    tight.paper.Margin = {20000, 2540, 20000, 2540};  // wider than the paper
    tight.AppendPage();
    ASSERT_TRUE(AlbumWriter(tight, folder_ / "tight.abm"));

    const Outcome outcome = RunInProcess({"catalog", (folder_ / GetParam().album).string(),
                                          GetParam().page, (folder_ / "out.abm").string()});
    EXPECT_EQ(outcome.status, GetParam().status);
    // rfind with start 0 tries position 0 alone, so a result of 0 means that err starts with the
    // prefix; otherwise it is npos.
    EXPECT_EQ(outcome.err.rfind("pagemoor-cli: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(folder_ / "out.abm"));
}

// gtest takes the test names from the generator test::CaseName(); they must be unique within the
// suite and hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AlbumCommands, CatalogFailures,
    testing::Values(CatalogFailure{"PageNotANumber", "three.abm", "two", 2,
                                   "PAGE takes a page number of 1 or more"},
                    CatalogFailure{"PagePastTheEnd", "three.abm", "4", 1, "there is no page 4 in "},
                    CatalogFailure{"MissingAlbum", "missing.abm", "1", 1, "cannot read "},
                    CatalogFailure{"NoRoomForAThumbnail", "tight.abm", "1", 1, "leaves no room"}),
    test::CaseName());

// A struct of this name stands in cli_test.cpp too. The unnamed namespaces keep the two types
// apart; in pagemoor::cli itself they would clash.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class AlbumCommandUsage : public testing::TestWithParam<UsageCase> {};

// The tests make neither a.abm nor the folder d. Status 2 instead of 1 thus requires that the
// arguments are judged before the disk is looked at.
TEST_P(AlbumCommandUsage, IsAUsageErrorWithExitStatusTwo) {
    const Outcome outcome = RunInProcess(GetParam().args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err.rfind("pagemoor-cli: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
}

// --layout and --no-caption are refused without --from, as they would have nothing to act on. An
// empty --from value and a missing one get different messages. A flag given a value,
// --no-stretch=1, is an error and not ignored.
INSTANTIATE_TEST_SUITE_P(
    AlbumCommands, AlbumCommandUsage,
    testing::Values(
        UsageCase{"LayoutFour", {"new", "a.abm", "--from", "d", "--layout", "4"}, "--layout takes"},
        UsageCase{
            "LayoutNotANumber", {"new", "a.abm", "--from", "d", "--layout=x"}, "--layout takes"},
        UsageCase{"LayoutWithoutFrom",
                  {"new", "a.abm", "--layout", "1"},
                  "--layout only applies with --from DIR"},
        UsageCase{"NoCaptionWithoutFrom",
                  {"new", "a.abm", "--no-caption"},
                  "--no-caption only applies with --from DIR"},
        UsageCase{"NoStretchTakesNoValue",
                  {"new", "a.abm", "--from", "d", "--no-stretch=1"},
                  "--no-stretch takes no value"},
        UsageCase{"EmptyFrom", {"new", "a.abm", "--from", ""}, "--from takes the folder"},
        UsageCase{"FromWithoutValue", {"new", "a.abm", "--from"}, "--from needs a value"},
        UsageCase{"CatalogTwoArguments",
                  {"catalog", "a.abm", "1"},
                  "usage: pagemoor-cli catalog ALBUM.abm PAGE OUT.abm"}),
    test::CaseName());

// CommandNeedsGui decides from the arguments alone. Finding the text --from is not enough: it has
// to stand where `new` reads an option, and an album name has to be there too. In "new --from d"
// the d is the option's value, which leaves no file name.
TEST(AlbumCommandsGui, OnlyBuildingFromAFolderStartsTheGui) {
    const struct {
        std::vector<std::string> args;
        bool gui;
    } cases[] = {
        {{"new", "a.abm"}, false},
        {{"new", "a.abm", "--from", "d"}, true},
        {{"new", "a.abm", "--from=d", "--layout", "2"}, true},
        {{"new", "a.abm", "--paper", "--from"}, false},  // the paper's (bad) value
        {{"new", "a.abm", "--", "--from"}, false},       // a second file name
        {{"new", "--from", "d"}, false},                 // no album: a usage error
        {{"catalog", "a.abm", "1", "b.abm"}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) {
            line += arg + " ";
        }
        EXPECT_EQ(CommandNeedsGui(c.args), c.gui) << line;
    }
}

}  // namespace
}  // namespace pagemoor::cli
