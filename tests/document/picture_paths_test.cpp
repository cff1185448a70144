// Where the pictures of an album are found: relative paths from the album's folder, and photos
// that moved along with the album beside it.

#include "document/album.h"
#include "document/album_file.h"
#include "document/picture_paths.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;

class PicturePaths : public test::TempFolderTest {
protected:
    std::string P(const std::string& relative) const { return (folder_ / relative).string(); }
    void File(const std::string& relative) const {
        fs::create_directories((folder_ / relative).parent_path());
        test::WriteBytes(folder_ / relative, "x");
    }
};

TEST_F(PicturePaths, FollowTheAlbumsFolder) {
    File("stick/trip/trip.abm");
    File("stick/trip/IMG_1.jpg");
    File("stick/trip/photos/IMG_2.jpg");
    File("stick/trip/IMG_2.jpg");  // another photo of the same name, beside the album
    File("home/IMG_3.jpg");
    const std::string album = P("stick/trip");
    const struct {
        const char* name;
        std::string path;
        std::string resolved;
    } cases[] = {
        {"RelativeCountsFromTheAlbum", "IMG_1.jpg", P("stick/trip/IMG_1.jpg")},
        {"RelativeIntoASubfolder", "photos/IMG_2.jpg", P("stick/trip/photos/IMG_2.jpg")},
        {"RelativeMissingStaysUnderTheAlbum", "IMG_9.jpg", P("stick/trip/IMG_9.jpg")},
        {"AbsoluteThatExistsIsItself", P("home/IMG_3.jpg"), P("home/IMG_3.jpg")},
        {"MovedWithTheAlbumIsFoundBesideIt", "/home/ann/trip/IMG_1.jpg", P("stick/trip/IMG_1.jpg")},
        // The longest tail wins over a file of the same name beside the album.
        {"MovedSubfolderIsFoundBeforeTheSameName", "/home/ann/trip/photos/IMG_2.jpg",
         P("stick/trip/photos/IMG_2.jpg")},
        {"MissingEverywhereStaysAsItWas", "/home/ann/trip/IMG_7.jpg", "/home/ann/trip/IMG_7.jpg"},
        {"EmptyStaysEmpty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolvePicturePath(album, c.path), c.resolved) << c.name;
    }
    // An album that was never in a file: paths are as written.
    EXPECT_EQ(ResolvePicturePath("", "IMG_1.jpg"), "IMG_1.jpg");
    EXPECT_EQ(ResolvePicturePath("", "/home/ann/trip/IMG_1.jpg"), "/home/ann/trip/IMG_1.jpg");
}

// Reading an album tells it its folder; the paths it holds stay exactly as written.
TEST_F(PicturePaths, AnAlbumReadFromAFileKnowsItsFolder) {
    CAlbum written;
    CImageObject photo;
    photo.Path = "photos/IMG_1.jpg";
    written.AppendPage()->Add(std::make_unique<CPageObject>(photo));
    fs::create_directories(folder_ / "trip");
    ASSERT_TRUE(AlbumWriter(written, folder_ / "trip" / "trip.abm"));

    CAlbum read;
    ASSERT_TRUE(ReadAlbumFile(folder_ / "trip" / ".." / "trip" / "trip.abm", read));
    EXPECT_EQ(read.folder, P("trip"));
    EXPECT_EQ(read.PageAt(0)->ObjectAt(0)->picture()->Path, "photos/IMG_1.jpg");
    EXPECT_EQ(CopyAlbum(read).folder, P("trip"));
}

// What an album opened elsewhere cannot find: each missing file once, as the album names it, in
// page order; pictures found beside the album by their tail are not missing.
TEST_F(PicturePaths, MissingFilesAreListedOnceInPageOrder) {
    File("trip/IMG_1.jpg");
    File("trip/photos/IMG_2.jpg");
    File("trip/paper.png");
    CAlbum album;
    album.folder = P("trip");
    album.bgimg = "gone-album-background.png";
    CAlbumPage* first = album.AppendPage();
    first->BgImg = "paper.png";
    CImageObject here;
    here.Path = "IMG_1.jpg";
    first->Add(std::make_unique<CPageObject>(here));
    CImageObject gone;
    gone.Path = "/home/ann/lost/IMG_9.jpg";
    first->Add(std::make_unique<CPageObject>(gone));
    first->Add(std::make_unique<CPageObject>(CTextObject{}));
    CAlbumPage* second = album.AppendPage();
    second->BgImg = "gone-background.png";
    CImageObject moved;
    moved.Path = "/home/ann/trip/photos/IMG_2.jpg";
    second->Add(std::make_unique<CPageObject>(moved));
    second->Add(std::make_unique<CPageObject>(gone));
    CImageObject empty;
    second->Add(std::make_unique<CPageObject>(empty));

    EXPECT_EQ(MissingPictureFiles(album),
              (std::vector<std::string>{"/home/ann/lost/IMG_9.jpg", "gone-background.png",
                                        "gone-album-background.png"}));
}

}  // namespace
}  // namespace pagemoor
