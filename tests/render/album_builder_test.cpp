// Building albums from folders of photos, on the small test screen: A4 is 672 x 950
// page units and the area inside its default margins runs from (101, 81) to (570, 869).

#include "imaging/file_types.h"
#include "render/album_builder.h"
#include "render/text_object.h"
#include "render_support.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;

// A w x h photo file of the format, its pixels a gradient.
void WritePhoto(const fs::path& path, int w, int h, ImageFormat format) {
    CxImage photo = test::MakePicture(
        w, h, 24, [](int x, int y) { return test::Rgb(x * 4 % 256, y * 4 % 256, 128); });
    ASSERT_OK(photo.Save(path.string(), format));
}

// The size captions are measured at: the default text font on the screen.
CSize CaptionSize(const std::string& text) {
    return MeasureText(ScreenContext(), CFontInfo{}, text);
}

using test::Paper;

TEST(AlbumBuilderTest, PhotosPerPageFollowTheLayout) {
    // Layouts outside 0 to 3 count as one photo to a page.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 2}, {3, 4}, {4, 1}, {-1, 1}};
    for (const auto& [layout, photos] : cases) {
        EXPECT_EQ(PhotosPerPage(layout), photos) << layout;
    }
}

TEST(AlbumBuilderTest, NaturalOrderComparesNumbersByValue) {
    // Letter case is ignored at first, so "img_3" falls between "IMG_2" and "IMG_10", and decides
    // only between names that are otherwise equal, as with "A.png" and "a.png". "IMG_02" and
    // "IMG_2" have the same value, yet still need a fixed order. The two long numbers do not fit
    // in 64 bits, so comparing them must not depend on converting them to an integer.
    const std::vector<std::string> sorted = {"2.png",
                                             "A.png",
                                             "a.png",
                                             "IMG_1.png",
                                             "IMG_02.png",
                                             "IMG_2.png",
                                             "img_3.png",
                                             "IMG_10.png",
                                             "IMG_99999999999999999999999.png",
                                             "IMG_100000000000000000000000.png",
                                             "photo.png"};
    // Reversing and then rotating gives a shuffled start that is the same on each run.
    std::vector<std::string> names(sorted.rbegin(), sorted.rend());
    std::rotate(names.begin(), names.begin() + 4, names.end());
    std::sort(names.begin(), names.end(), NaturalFileNameLess);
    EXPECT_EQ(names, sorted);
    for (const std::string& name : sorted) {
        // std::sort requires that a name is never less than itself; a comparison that breaks this
        // is undefined behaviour.
        EXPECT_FALSE(NaturalFileNameLess(name, name)) << name;
    }
}

// ----- PlacePhoto -----

struct PlaceCase {
    const char* name;
    int layout;
    int position;
    int w;
    int h;
    bool stretch;
    CPoint origin;
    int factor;
};

class PlacePhotoTest : public testing::TestWithParam<PlaceCase> {};

// The scale is the largest whole percent at which the photo fits its cell, held at 100 unless
// stretch is set. The drawn size is then centred with (far edge - drawn size + near edge) / 2. For
// the 938 x 100 photo at 50 percent, drawn 469 x 50, that gives x = (570 - 469 + 101) / 2 = 101
// and y = (869 - 50 + 81) / 2 = 450.
TEST_P(PlacePhotoTest, CentresThePhotoInItsCell) {
    const PlaceCase& c = GetParam();
    CImageObject picture;
    // A recognisable value: without a caption, PlacePhoto must leave the box as it was.
    const CRect untouched{1, 2, 3, 4};
    CRect captionBox = untouched;
    ASSERT_TRUE(PlacePhoto(picture, c.w, c.h, c.stretch, false, "x.png", c.layout, c.position,
                           CPaperInfo{}, captionBox));
    EXPECT_EQ(picture.Origin, c.origin);
    // Size stays the photo's own pixel size; scaling is held in the factors alone.
    EXPECT_EQ(picture.Size, (CSize{c.w, c.h}));
    EXPECT_EQ(picture.XFactor, c.factor);
    EXPECT_EQ(picture.YFactor, c.factor);
    EXPECT_EQ(captionBox, untouched);
}

// Cells of A4: the whole area (101, 81)-(570, 869); side by side 232 wide at x 101 and 338;
// one above the other 391 high at y 81 and 477; two by two those columns and rows.
INSTANTIATE_TEST_SUITE_P(
    AlbumBuilder, PlacePhotoTest,
    testing::Values(
        // 938 is twice the width of 469: half size, centred down.
        PlaceCase{"LargePhotoShrinksToFit", 0, 0, 938, 100, false, {101, 450}, 50},
        PlaceCase{"SmallPhotoIsCentredAtFullSize", 0, 0, 67, 100, false, {302, 425}, 100},
        // 7 times 67 is the width of the area.
        PlaceCase{"SmallPhotoStretchesToTheSides", 0, 0, 67, 100, true, {101, 125}, 700},
        PlaceCase{"SideBySideLeft", 1, 0, 58, 100, true, {101, 275}, 400},
        PlaceCase{"SideBySideRight", 1, 1, 58, 100, true, {338, 275}, 400},
        // 17 times 23 is the height of a half; 20 x 17 = 340 is centred across 469.
        PlaceCase{"AboveEachOtherTop", 2, 0, 20, 23, true, {165, 81}, 1700},
        PlaceCase{"AboveEachOtherBottom", 2, 1, 20, 23, true, {165, 477}, 1700},
        PlaceCase{"TwoByTwoTopLeft", 3, 0, 58, 23, false, {188, 265}, 100},
        PlaceCase{"TwoByTwoTopRight", 3, 1, 58, 23, false, {425, 265}, 100},
        PlaceCase{"TwoByTwoBottomLeft", 3, 2, 58, 23, false, {188, 661}, 100},
        PlaceCase{"TwoByTwoBottomRight", 3, 3, 58, 23, false, {425, 661}, 100},
        PlaceCase{"TwoByTwoStretchesToTheCellSides", 3, 3, 58, 23, true, {338, 626}, 400},
        // 469 / 5120 is 9.16 %, kept as 9 %: drawn 460 x 259, so 4 and 5 units are left at the
        // sides and 264 and 265 above and below, not all of them on one side.
        PlaceCase{"ShrunkPhotoIsCentredAtTheSizeItsWholePercentDraws",
                  0,
                  0,
                  5120,
                  2880,
                  false,
                  {105, 345},
                  9}),
    test::CaseName());

// Each layout is tried with the first position past its last cell, for example position 4 with
// four photos to a page. A negative position and a width or height below 1 are refused too.
TEST(AlbumBuilderTest, PlacePhotoRefusesPositionsOffThePageAndEmptyPhotos) {
    struct Refused {
        int layout, position, w, h;
    };
    const Refused cases[] = {{0, 1, 10, 10},  {1, 2, 10, 10}, {2, 2, 10, 10}, {3, 4, 10, 10},
                             {3, -1, 10, 10}, {0, 0, 0, 10},  {0, 0, 10, -1}};
    for (const Refused& c : cases) {
        CImageObject picture;
        picture.Origin = {7, 8};
        CRect captionBox{1, 2, 3, 4};
        EXPECT_FALSE(PlacePhoto(picture, c.w, c.h, true, true, "x.png", c.layout, c.position,
                                CPaperInfo{}, captionBox))
            << c.layout << " " << c.position;
        // A refusal leaves both outputs unchanged. The origin was set above, while 10 x 10 at 100
        // percent is what a new CImageObject starts with.
        EXPECT_EQ(picture.Origin, (CPoint{7, 8}));
        EXPECT_EQ(picture.Size, (CSize{10, 10}));
        EXPECT_EQ(picture.XFactor, 100);
        EXPECT_EQ(captionBox, (CRect{1, 2, 3, 4}));
    }
}

// The caption takes its text height off the bottom of the cell, and the photo is centred in what
// remains. With a text 15 high, the photo area ends at 869 - 15 = 854, the photo starts at (854 -
// 100 + 81) / 2 = 417, and the caption runs from 856 to 871. The gap of 2 is not taken off the
// photo area, so the box ends 2 units below the cell.
TEST(AlbumBuilderTest, CaptionStripIsKeptUnderThePhoto) {
    const std::string name = "IMG_0001.JPG";
    const CSize text = CaptionSize(name);
    // An empty measurement would make the checks below pass without a strip being kept.
    ASSERT_GT(text.cx, 0);
    ASSERT_GT(text.cy, 0);
    CImageObject picture;
    CRect captionBox;
    ASSERT_TRUE(PlacePhoto(picture, 67, 100, false, true, name, 0, 0, CPaperInfo{}, captionBox));
    const int bottom = 869 - text.cy;
    EXPECT_EQ(picture.Origin, (CPoint{302, (bottom - 100 + 81) / 2}));
    EXPECT_EQ(picture.XFactor, 100);
    const int left = (570 - text.cx + 101) / 2;
    EXPECT_EQ(captionBox, (CRect{left, bottom + 2, left + text.cx, bottom + 2 + text.cy}));
}

TEST(AlbumBuilderTest, CaptionTallerThanTheCellLeavesThePhotoNoHeight) {
    // 10 page units between the top and bottom margins: (101, 81)-(570, 91).
    const CPaperInfo paper = Paper({21000, 5384}, {3170, 2540, 3170, 2540});
    const CSize text = CaptionSize("a.png");
    // The case holds only if the text is taller than the cell, since otherwise some height would
    // be left for the photo.
    ASSERT_GT(text.cy, 10);
    CImageObject picture;
    CRect captionBox;
    ASSERT_TRUE(PlacePhoto(picture, 67, 100, false, true, "a.png", 0, 0, paper, captionBox));
    // Having no room is not a refusal: the call succeeds with a scale of 0. The photo area ends at
    // its top edge, 81, and not above it, so the photo sits at y 81 and the caption starts at 83.
    // Across, a drawn width of 0 gives (570 + 101) / 2 = 335.
    EXPECT_EQ(picture.XFactor, 0);
    EXPECT_EQ(picture.YFactor, 0);
    EXPECT_EQ(picture.Origin, (CPoint{335, 81}));
    EXPECT_EQ(captionBox.top, 83);
    EXPECT_EQ(captionBox.bottom, 83 + text.cy);
}

// Paper sizes and margins can be zero, negative, larger than the sheet or at the limits of int,
// where a plain int subtraction such as INT_MAX - INT_MIN overflows. Placement must still succeed
// in each cell of each layout, with one scale for both directions that is not negative.
TEST(AlbumBuilderTest, HostilePapersPlaceWithoutNegativeScales) {
    const CPaperInfo papers[] = {
        Paper({0, 0}, {0, 0, 0, 0}),
        Paper({-21000, -29700}, {3170, 2540, 3170, 2540}),
        Paper({21000, 29700}, {20000, 30000, 20000, 30000}),
        Paper({INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN, INT_MIN}),
        Paper({INT_MIN, INT_MIN}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}),
    };
    for (const CPaperInfo& paper : papers) {
        for (int layout = 0; layout <= 3; ++layout) {
            for (int position = 0; position < PhotosPerPage(layout); ++position) {
                for (const bool caption : {false, true}) {
                    CImageObject picture;
                    CRect captionBox;
                    EXPECT_TRUE(PlacePhoto(picture, 640, 480, true, caption, "a.png", layout,
                                           position, paper, captionBox));
                    EXPECT_GE(picture.XFactor, 0) << paper.Size.cx << " " << layout;
                    EXPECT_EQ(picture.YFactor, picture.XFactor);
                }
            }
        }
    }
}

// ----- Folders -----

class FolderTest : public test::TempFolderTest {
protected:
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    // Picks the format from the extension, so content and name agree. The function must return
    // void because ASSERT_TRUE leaves it with a plain return; the calling test then carries on.
    void Photo(const std::string& name, int w = 60, int h = 40) {
        ImageFormat format = ImageFormat::Unknown;
        ASSERT_TRUE(FormatFromExtension(name, format)) << name;
        WritePhoto(folder_ / name, w, h, format);
    }
    // Paper is left at the default of NewAlbumChoices, so positions in these tests are those of
    // A4.
    NewAlbumChoices Choices(int layout, bool caption = true, bool stretch = true) const {
        NewAlbumChoices choices;
        choices.folder = folder_.string();
        choices.layout = layout;
        choices.caption = caption;
        choices.stretch = stretch;
        return choices;
    }
};

TEST_F(FolderTest, PicturesAreTheRegularFilesWithAPictureExtensionInNaturalOrder) {
    Photo("IMG_10.png");
    Photo("IMG_2.jpg");
    Photo("IMG_1.bmp");
    Photo(".hidden.png");
    // The scan goes by name and file type and decodes nothing, so a damaged picture is still
    // listed here; it is dropped later, when the album is built.
    test::WriteBytes(folder_ / "broken.png", "not a picture");
    test::WriteBytes(folder_ / "notes.txt", "text");
    test::WriteBytes(folder_ / "README", "text");
    fs::create_directory(folder_ / "album.png");
    // A link to a regular file counts as a picture and is listed under its own path, not under
    // that of its target.
    fs::create_symlink(folder_ / "IMG_1.bmp", folder_ / "link.png");
    fs::create_symlink(folder_ / "gone.bmp", folder_ / "dead.png");
    // Opening a pipe to read blocks until something writes to it, so the scan has to tell it by
    // its file type without opening it.
    ASSERT_EQ(::mkfifo(PathOf("pipe.jpg").c_str(), 0600), 0);

    const PhotoFolder scanned = ScanPhotoFolder(folder_.string());
    EXPECT_OK(scanned.read);
    EXPECT_EQ(scanned.pictures, (std::vector<std::string>{PathOf("broken.png"), PathOf("IMG_1.bmp"),
                                                          PathOf("IMG_2.jpg"), PathOf("IMG_10.png"),
                                                          PathOf("link.png")}));
    // The pipe and the link to nothing are named; folders, hidden files and other types are no
    // photos at all.
    std::vector<std::string> skipped;
    for (const SkippedPhoto& photo : scanned.skipped) {
        skipped.push_back(photo.reason);
    }
    // Sorted because the order in which skipped files are reported is not part of this check.
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, (std::vector<std::string>{PathOf("dead.png") + ": the link leads nowhere",
                                                 PathOf("pipe.jpg") + ": not a regular file"}));
}

// Both failures come back in the read status along with an empty picture list. A path that exists
// but is no folder gets its own message, without a system error text.
TEST_F(FolderTest, AFolderThatCannotBeReadSaysWhy) {
    Photo("IMG_1.bmp");
    const PhotoFolder missing = ScanPhotoFolder(PathOf("missing"));
    EXPECT_EQ(missing.read.message(),
              "cannot read folder " + PathOf("missing") + ": No such file or directory");
    EXPECT_TRUE(missing.pictures.empty());
    const PhotoFolder file = ScanPhotoFolder(PathOf("IMG_1.bmp"));
    EXPECT_EQ(file.read.message(), PathOf("IMG_1.bmp") + " is not a folder");
    EXPECT_TRUE(file.pictures.empty());
}

TEST_F(FolderTest, FivePhotosFourToAPage) {
    for (const char* name : {"IMG_1.png", "IMG_2.png", "IMG_3.png", "IMG_4.png", "IMG_5.png"}) {
        Photo(name);
    }
    CAlbum album;
    // Five photos at four to a page fill one page and start a second, which with the title and
    // catalog pages makes four.
    EXPECT_EQ(BuildAlbumFromFolder(album, Choices(3)).photos, 5);

    // The title page, the catalog page after it, then the two photo pages.
    ASSERT_EQ(album.PageCount(), 4);

    const CAlbumPage& title = *album.PageAt(0);
    ASSERT_EQ(title.ObjectCount(), 1);
    const CTextObject* text = title.ObjectAt(0)->text();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, "My Photo Album");
    EXPECT_EQ(text->Font.Name, "Times New Roman");
    EXPECT_EQ(text->Font.Size, 280);
    EXPECT_TRUE(text->Font.Bold);
    EXPECT_TRUE(text->Rilievo);
    // Measured with the title's own font, since CaptionSize uses the default one.
    const CSize titleSize = MeasureText(ScreenContext(), text->Font, "My Photo Album");
    EXPECT_EQ(text->Size, titleSize);
    // The title is centred across the page, with a third of the free height above it and two
    // thirds below.
    EXPECT_EQ(text->Origin, (CPoint{(672 - titleSize.cx) / 2, (950 - titleSize.cy) / 3}));

    const CAlbumPage& catalog = *album.PageAt(1);
    ASSERT_EQ(catalog.ObjectCount(), 2);
    ASSERT_NE(catalog.ObjectAt(0)->thumbnail(), nullptr);
    ASSERT_NE(catalog.ObjectAt(1)->thumbnail(), nullptr);
    // A thumbnail's ID is the page number counted from 1: IDs 3 and 4 are the photo pages at
    // indexes 2 and 3. The title and catalog pages have no thumbnail.
    EXPECT_EQ(catalog.ObjectAt(0)->thumbnail()->ID, 3);
    EXPECT_EQ(catalog.ObjectAt(0)->thumbnail()->Origin, (CPoint{101, 81}));
    EXPECT_EQ(catalog.ObjectAt(1)->thumbnail()->ID, 4);
    EXPECT_EQ(catalog.ObjectAt(1)->thumbnail()->Origin, (CPoint{269, 81}));

    // Each photo followed by its caption.
    const std::vector<std::vector<std::string>> photoPages = {
        {"IMG_1.png", "IMG_2.png", "IMG_3.png", "IMG_4.png"}, {"IMG_5.png"}};
    for (int p = 0; p < 2; ++p) {
        const CAlbumPage& page = *album.PageAt(2 + p);
        const std::vector<std::string>& names = photoPages[p];
        // Objects come in pairs, the picture at index 2 * i and its caption at 2 * i + 1, so a
        // page holds twice as many objects as photos.
        ASSERT_EQ(page.ObjectCount(), static_cast<int>(names.size()) * 2) << p;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const CImageObject* picture = page.ObjectAt(static_cast<int>(2 * i))->picture();
            const CTextObject* caption = page.ObjectAt(static_cast<int>(2 * i + 1))->text();
            ASSERT_NE(picture, nullptr);
            ASSERT_NE(caption, nullptr);
            // The picture keeps the full path, while the caption shows just the file name.
            EXPECT_EQ(picture->Path, PathOf(names[i]));
            EXPECT_EQ(picture->Size, (CSize{60, 40}));
            EXPECT_EQ(caption->Text, names[i]);
        }
    }
}

// By plain text order "IMG_10.jpg" would come before "IMG_9.jpg"; here 9 and 10 share the first
// photo page and 11 goes alone on the second.
TEST_F(FolderTest, ThreePhotosSideBySideWithCaptionsInNaturalOrder) {
    for (const char* name : {"IMG_9.jpg", "IMG_10.jpg", "IMG_11.jpg"}) {
        Photo(name, 58, 100);
    }
    CAlbum album;
    EXPECT_EQ(BuildAlbumFromFolder(album, Choices(1)).photos, 3);
    ASSERT_EQ(album.PageCount(), 4);
    ASSERT_EQ(album.PageAt(1)->ObjectCount(), 2);

    // Cells 232 wide at x 101 and 338; the caption strip comes off the bottom (869), and a
    // 58 x 100 photo stretches 4 times, to the sides of its cell.
    struct Placed {
        int page;
        // Index of the picture in the page's object list. The second photo is at 2 because the
        // first one's caption is at 1.
        int entry;
        const char* name;
        int cellLeft;
    };
    const Placed placed[] = {
        {2, 0, "IMG_9.jpg", 101}, {2, 2, "IMG_10.jpg", 338}, {3, 0, "IMG_11.jpg", 101}};
    for (const Placed& p : placed) {
        const CAlbumPage& page = *album.PageAt(p.page);
        const CImageObject* picture = page.ObjectAt(p.entry)->picture();
        const CTextObject* caption = page.ObjectAt(p.entry + 1)->text();
        ASSERT_NE(picture, nullptr) << p.name;
        ASSERT_NE(caption, nullptr) << p.name;
        const CSize text = CaptionSize(p.name);
        const int bottom = 869 - text.cy;
        EXPECT_EQ(picture->Path, PathOf(p.name));
        EXPECT_EQ(picture->XFactor, 400) << p.name;
        // The photo is drawn 400 high and centred between 81 and the top of the strip. With a text
        // 15 high that is (854 + 81 - 400) / 2 = 267.
        EXPECT_EQ(picture->Origin, (CPoint{p.cellLeft, (bottom + 81 - 400) / 2})) << p.name;
        EXPECT_EQ(caption->Text, p.name);
        // The caption is centred in its cell, not on the page. In the left cell, which ends at 101
        // + 232 = 333, a text 60 wide starts at (333 - 60 + 101) / 2 = 187.
        EXPECT_EQ(caption->Origin,
                  (CPoint{(p.cellLeft + 232 - text.cx + p.cellLeft) / 2, bottom + 2}))
            << p.name;
        EXPECT_EQ(caption->Size, text);
        EXPECT_GE(caption->Origin.y, picture->Origin.y + 400) << p.name;
    }
    EXPECT_EQ(album.PageAt(2)->ObjectCount(), 4);
    EXPECT_EQ(album.PageAt(3)->ObjectCount(), 2);
}

// The folder mixes two good photos with two files that have a picture extension but do not load,
// and with entries that are not candidates at all. The two groups are treated differently: broken
// pictures are named in skipped and counted in the progress, the others appear in neither.
TEST_F(FolderTest, FoldersNonPicturesAndBrokenPicturesAreSkipped) {
    Photo("b.png");
    Photo("a.bmp");
    test::WriteBytes(folder_ / "c.jpg", "not a jpeg at all");
    test::WriteBytes(folder_ / "d.png", "");
    // Holds a real PNG, which shows that the extension decides and the content is not looked at.
    WritePhoto(folder_ / "notes.txt", 8, 8, ImageFormat::Png);
    fs::create_directory(folder_ / "e.png");
    // A good photo one level down must not turn up, because subfolders are not searched, even when
    // named like a picture.
    WritePhoto(folder_ / "e.png" / "inside.png", 8, 8, ImageFormat::Png);

    CAlbum album;
    std::vector<std::pair<int, int>> progress;
    const FolderBuild build =
        BuildAlbumFromFolder(album, Choices(0, false), [&](int done, int total) {
            progress.emplace_back(done, total);
            return true;
        });
    EXPECT_EQ(build.photos, 2);
    // Broken files do not make the read status fail; it speaks for the folder alone.
    EXPECT_OK(build.read);
    // The files named like pictures that do not load are named, with the decoder's reason.
    ASSERT_EQ(build.skipped.size(), 2u);
    EXPECT_EQ(build.skipped[0].path, PathOf("c.jpg"));
    // Only the start of the reason is compared, which leaves the decoder free to add details after
    // it.
    EXPECT_EQ(build.skipped[0].reason.rfind(PathOf("c.jpg") + ": the JPEG file is damaged", 0), 0u)
        << build.skipped[0].reason;
    EXPECT_EQ(build.skipped[1].path, PathOf("d.png"));
    EXPECT_NE(build.skipped[1].reason.find("empty"), std::string::npos) << build.skipped[1].reason;
    // Title, catalog, and a page for each of the two photos, which carry nothing else.
    ASSERT_EQ(album.PageCount(), 4);
    for (const auto& [page, name] : {std::pair{2, "a.bmp"}, std::pair{3, "b.png"}}) {
        ASSERT_EQ(album.PageAt(page)->ObjectCount(), 1) << name;
        const CImageObject* picture = album.PageAt(page)->ObjectAt(0)->picture();
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->Path, PathOf(name));
    }
    // Every picture file is reported, the broken ones too.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

// fill prepares the temporary folder and is a plain function pointer, so the lambdas in the table
// cannot capture anything. missing makes the test ask for a subfolder that does not exist.
struct NoPhotoCase {
    const char* name;
    void (*fill)(const fs::path& folder);
    bool missing;
};

class NoPhotoTest : public test::TempFolderTest, public testing::WithParamInterface<NoPhotoCase> {};

// Without a single loaded photo there is no title page and no catalog, just one blank page. The
// album still takes the chosen paper, even when the folder could not be read.
TEST_P(NoPhotoTest, GivesOneEmptyPage) {
    GetParam().fill(folder_);
    NewAlbumChoices choices;
    choices.folder = (GetParam().missing ? folder_ / "missing" : folder_).string();
    // Letter paper with margins of 10 mm differs from the default, so finding it in the album
    // shows that the choice was carried over.
    choices.paper = Paper({21590, 27940}, {1000, 1000, 1000, 1000});
    CAlbum album;

    const FolderBuild build = BuildAlbumFromFolder(album, choices);
    EXPECT_EQ(build.photos, 0);
    // Only the missing folder is a read error. An empty folder, or one with nothing usable in it,
    // reads without error and simply gives 0 photos.
    EXPECT_EQ(build.read.ok(), !GetParam().missing) << build.read.message();
    ASSERT_EQ(album.PageCount(), 1);
    EXPECT_EQ(album.PageAt(0)->ObjectCount(), 0);
    EXPECT_EQ(album.paper.Size, (CSize{21590, 27940}));
    EXPECT_EQ(album.paper.Margin, (CRect{1000, 1000, 1000, 1000}));
}

INSTANTIATE_TEST_SUITE_P(AlbumBuilder, NoPhotoTest,
                         testing::Values(NoPhotoCase{"EmptyFolder", [](const fs::path&) {}, false},
                                         NoPhotoCase{"MissingFolder", [](const fs::path&) {}, true},
                                         NoPhotoCase{"OnlyBrokenPicturesAndOtherFiles",
                                                     [](const fs::path& folder) {
                                                         test::WriteBytes(folder / "broken.jpg",
                                                                          "no");
                                                         test::WriteBytes(folder / "notes.txt",
                                                                          "text");
                                                         fs::create_directory(folder / "sub.png");
                                                     },
                                                     false}),
                         test::CaseName());

TEST(AlbumBuilderTest, TitlePageGoesFirst) {
    CAlbum album;
    album.paper = Paper({21590, 27940}, {1000, 1000, 1000, 1000});  // 690 x 894
    CAlbumPage* photos = album.AppendPage();
    // The return value is the index of the new page. The page that was there moves to index 1 and
    // remains the same object, so a pointer to it taken earlier stays good.
    EXPECT_EQ(AddTitlePage(album), 0);
    ASSERT_EQ(album.PageCount(), 2);
    EXPECT_EQ(album.PageAt(1), photos);
    const CTextObject* title = album.PageAt(0)->ObjectAt(0)->text();
    ASSERT_NE(title, nullptr);
    EXPECT_GT(title->Size.cx, 0);
    // The position follows the album's own paper: 21590 / 31.25 gives 690 and 27940 / 31.25 gives
    // 894, both cut to whole units.
    EXPECT_EQ(title->Origin, (CPoint{(690 - title->Size.cx) / 2, (894 - title->Size.cy) / 3}));
}

// AddTitlePage needs no page to be there beforehand, and it adds no catalog page of its own.
TEST(AlbumBuilderTest, TitlePageOfAnAlbumWithoutPagesIsItsOnlyPage) {
    CAlbum album;
    EXPECT_EQ(AddTitlePage(album), 0);
    ASSERT_EQ(album.PageCount(), 1);
    ASSERT_EQ(album.PageAt(0)->ObjectCount(), 1);
    EXPECT_EQ(album.PageAt(0)->ObjectAt(0)->text()->Text, "My Photo Album");
}

}  // namespace
}  // namespace pagemoor
