// The pictures of an album as every drawing command finds them: relative paths from the album's
// folder, photos that moved along with their album, and pictures that are gone or broken, which
// each command names once and draws nothing for.

#include "cli_runner.h"
#include "document/album.h"
#include "document/album_file.h"
#include "imaging/file_types.h"
#include "imaging/ximage.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <QString>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace pagemoor::cli {
namespace {

namespace fs = std::filesystem;

class AlbumPictures : public test::TempFolderTest {
protected:
    QString Q(const fs::path& path) const { return QString::fromStdString(path.string()); }
    fs::path P(const std::string& name) const { return folder_ / name; }

    // A 60 x 40 red PNG photo.
    void Photo(const fs::path& path) const {
        fs::create_directories(path.parent_path());
        CxImage photo =
            test::MakePicture(60, 40, 24, [](int, int) { return test::Rgb(255, 0, 0); });
        ASSERT_OK(photo.Save(path.string(), ImageFormat::Png));
    }

    // One page with the picture of `path` at (200, 300), as the album file holds it.
    void AlbumShowing(const fs::path& album, const std::string& path) const {
        CAlbum written;
        CImageObject picture;
        picture.Path = path;
        picture.Size = {60, 40};
        picture.Origin = {200, 300};
        written.AppendPage()->Add(std::make_unique<CPageObject>(picture));
        ASSERT_TRUE(AlbumWriter(written, album));
    }

    // The colour of page pixel (x, y) from the top of a rendered page.
    static RgbQuad At(const fs::path& page, int x, int yFromTop) {
        ImageFormat format = ImageFormat::Unknown;
        FormatFromExtension(page.string(), format);
        CxImage picture(page.string(), format);
        EXPECT_TRUE(picture.IsValid()) << page;
        return picture.GetPixelColor(x, picture.GetHeight() - 1 - yFromTop, false);
    }

    static int Count(const std::string& text, const std::string& part) {
        int count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }
};

TEST_F(AlbumPictures, ARelativePathCountsFromTheAlbumsFolder) {
    Photo(P("trip/photos/IMG_1.png"));
    AlbumShowing(P("trip/trip.abm"), "photos/IMG_1.png");
    fs::create_directory(P("elsewhere"));
    // Started from another folder, where "photos/IMG_1.png" means nothing.
    const Outcome outcome = RunOnSmallScreen(
        {"render", Q(P("trip/trip.abm")), "1", Q(P("page.png"))}, Q(P("elsewhere")));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(test::Show(At(P("page.png"), 230, 320)), "(255, 0, 0)");
}

// A folder of album and photos handed on: the photos are no longer at their absolute paths, but
// beside the album.
TEST_F(AlbumPictures, PhotosMovedWithTheirAlbumAreFound) {
    Photo(P("home/trip/photos/IMG_1.png"));
    const Outcome built = RunOnSmallScreen(
        {"new", Q(P("home/trip/trip.abm")), "--from", Q(P("home/trip/photos")), "--no-caption"});
    ASSERT_EQ(built.status, 0) << built.err;
    fs::rename(P("home/trip"), P("stick"));

    const Outcome outcome =
        RunOnSmallScreen({"render", Q(P("stick/trip.abm")), "3", Q(P("page.png"))});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(test::Show(At(P("page.png"), 336, 475)), "(255, 0, 0)");  // the page's middle
    // The album file still holds the path it was written with.
    CAlbum album;
    ASSERT_TRUE(ReadAlbumFile(P("stick/trip.abm"), album));
    EXPECT_EQ(album.PageAt(2)->ObjectAt(0)->picture()->Path,
              P("home/trip/photos/IMG_1.png").string());
}

// A photo deleted and one cut short after the album was made: each command still succeeds, draws
// nothing in their places and names each of them once, however many pages and thumbnails show
// them.
TEST_F(AlbumPictures, EveryDrawingCommandNamesEachPictureItCouldNotDrawOnce) {
    for (const char* name : {"IMG_1.png", "IMG_2.png", "IMG_3.png"}) {
        Photo(P("photos") / name);
    }
    const Outcome built =
        RunOnSmallScreen({"new", Q(P("album.abm")), "--from", Q(P("photos")), "--no-caption"});
    ASSERT_EQ(built.status, 0) << built.err;
    fs::remove(P("photos/IMG_2.png"));
    const std::string bytes = test::ReadBytes(P("photos/IMG_3.png"));
    test::WriteBytes(P("photos/IMG_3.png"), bytes.substr(0, bytes.size() / 2));

    const std::string gone = "pagemoor-cli: picture not drawn: cannot read " +
                             P("photos/IMG_2.png").string() + ": No such file or directory\n";
    const std::string cut = "pagemoor-cli: picture not drawn: " + P("photos/IMG_3.png").string() +
                            ": the PNG file is damaged";
    const std::vector<QStringList> commands = {
        {"render", Q(P("album.abm")), "2", Q(P("catalog.png"))},  // both, in thumbnails
        {"print", Q(P("album.abm")), Q(P("album.pdf"))},
        {"export-photos", Q(P("album.abm")), Q(P("photos-out"))},
        {"export-web", Q(P("album.abm")), Q(P("web-out"))},
        {"export-viewer", Q(P("album.abm")), Q(P("viewer-out"))},
    };
    for (const QStringList& command : commands) {
        const Outcome outcome = RunOnSmallScreen(command);
        EXPECT_EQ(outcome.status, 0) << command.join(' ').toStdString() << ": " << outcome.err;
        EXPECT_EQ(Count(outcome.err, gone), 1) << command.first().toStdString() << outcome.err;
        EXPECT_EQ(Count(outcome.err, cut), 1) << command.first().toStdString() << outcome.err;
        EXPECT_EQ(Count(outcome.err, "IMG_1"), 0) << command.first().toStdString() << outcome.err;
    }
    // The photo pages were written, empty where the photo was.
    EXPECT_EQ(test::Show(At(P("photos-out/default2.bmp"), 336, 475)), "(255, 0, 0)");
    EXPECT_EQ(test::Show(At(P("photos-out/default3.bmp"), 336, 475)), "(255, 255, 255)");
    EXPECT_EQ(test::Show(At(P("photos-out/default4.bmp"), 336, 475)), "(255, 255, 255)");
    // Drawing a page that shows neither says nothing.
    const Outcome title = RunOnSmallScreen({"render", Q(P("album.abm")), "1", Q(P("title.png"))});
    EXPECT_EQ(title.status, 0);
    EXPECT_EQ(title.err, "");
}

// A named pipe where a picture or an album should be would block a plain open for good: each
// command refuses it at once and names it (the test runner's timeout ends a command that
// hangs). A page showing the pipe is still drawn, without it.
TEST_F(AlbumPictures, ANamedPipeIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(P("pipe.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(P("pipe.abm").c_str(), 0600), 0);
    const std::string pipeReason = P("pipe.jpg").string() + " is not a regular file";

    const Outcome info = RunProgram({"info", Q(P("pipe.jpg"))});
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.err, "pagemoor-cli: " + pipeReason + "\n");
    EXPECT_EQ(info.out, "");

    AlbumShowing(P("album.abm"), "pipe.jpg");
    const Outcome render = RunOnSmallScreen({"render", Q(P("album.abm")), "1", Q(P("page.png"))});
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(render.err, "pagemoor-cli: picture not drawn: " + pipeReason + "\n");
    EXPECT_EQ(test::Show(At(P("page.png"), 230, 320)), "(255, 255, 255)");

    test::WriteBytes(P("keep.abm"), "precious");
    const Outcome resave = RunProgram({"resave", Q(P("pipe.abm")), Q(P("keep.abm"))});
    EXPECT_EQ(resave.status, 1);
    EXPECT_EQ(resave.err, "pagemoor-cli: " + P("pipe.abm").string() + " is not a regular file\n");
    EXPECT_EQ(test::ReadBytes(P("keep.abm")), "precious");
}

}  // namespace
}  // namespace pagemoor::cli
