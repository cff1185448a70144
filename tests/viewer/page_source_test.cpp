// Where the viewer's pages come from: which files of the image folder are pages and in what
// order, each file decoded into an upright page over white (by Qt, or by our imaging kit for
// the files Qt cannot read), and the pages decoded ahead on a thread of their own.

#include "support/case_name.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"
#include "viewer/page_source.h"

#include <QImageReader>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace pagemoor::viewer {
namespace {

QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

class PageSet : public test::TempFolderTest {};

TEST_F(PageSet, HoldsPictureFilesOnlySortedByName) {
    for (const char* name : {"PAGE1.JPG", "00000002.jpg", "00000001.jpg", "notes.txt", "readme",
                             "b.Png", ".hidden.gif", "scan.tiff", "drawing.emf", "name."}) {
        test::WriteBytes(folder_ / name, "x");
    }
    std::filesystem::create_directory(folder_ / "old.jpg");
    // A pipe named like a picture would block whoever opened it to read.
    ASSERT_EQ(::mkfifo((folder_ / "pipe.jpg").c_str(), 0600), 0);

    const QStringList expected = {Q(folder_ / ".hidden.gif"),  Q(folder_ / "00000001.jpg"),
                                  Q(folder_ / "00000002.jpg"), Q(folder_ / "b.Png"),
                                  Q(folder_ / "drawing.emf"),  Q(folder_ / "PAGE1.JPG"),
                                  Q(folder_ / "scan.tiff")};
    EXPECT_EQ(BuildPageSet(Q(folder_)), expected);
}

TEST_F(PageSet, MissingFolderHasNoPages) {
    EXPECT_TRUE(BuildPageSet(Q(folder_ / "image")).isEmpty());
}

// Expects the page to be `expected` (RGBA from the top) composed over white, within `tolerance`
// in each channel.
void ExpectPage(const QImage& page, const test::RgbaPicture& expected, int tolerance) {
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.format(), QImage::Format_RGB32);
    ASSERT_EQ(page.width(), expected.width);
    ASSERT_EQ(page.height(), expected.height);
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const std::uint8_t* e = expected.At(x, y);
            const QRgb p = page.pixel(x, y);
            const int got[3] = {qRed(p), qGreen(p), qBlue(p)};
            for (int c = 0; c < 3; ++c) {
                const double over = e[c] * e[3] / 255.0 + 255 - e[3];
                ASSERT_NEAR(got[c], over, tolerance) << "channel " << c << " at " << x << ", " << y;
            }
        }
    }
}

// A true-colour picture with an alpha plane running through fully clear and fully opaque.
CxImage AlphaPicture() {
    CxImage picture = test::PatternPicture(7, 5, 24);
    EXPECT_OK(picture.AlphaCreate());
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            picture.AlphaSet(x, y, static_cast<std::uint8_t>(std::min(255, (x * 5 + y) * 12)));
        }
    }
    return picture;
}

// The kit writes each file; Qt reads BMP and PNG itself, the kit the others.
struct KitFileCase {
    std::string name;
    std::string fileName;
    ImageFormat format;
    std::function<CxImage()> picture;
    friend void PrintTo(const KitFileCase& c, std::ostream* out) { *out << c.name; }
};

class LoadPageFile : public test::TempFolderTest,
                     public testing::WithParamInterface<KitFileCase> {};

TEST_P(LoadPageFile, GivesThePictureOverWhite) {
    const KitFileCase& c = GetParam();
    CxImage picture = c.picture();
    const auto path = folder_ / c.fileName;
    ASSERT_OK(picture.Save(path.string(), c.format));
    ExpectPage(LoadPage(Q(path)), test::ToRgba(picture), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadPageFile,
                         testing::Values(KitFileCase{"Bmp", "a.bmp", ImageFormat::Bmp,
                                                     [] {
                                                         return test::PatternPicture(7, 5, 24);
                                                     }},
                                         KitFileCase{"Png", "a.png", ImageFormat::Png,
                                                     [] {
                                                         return test::PatternPicture(7, 5, 24);
                                                     }},
                                         KitFileCase{"PalettePng", "a.png", ImageFormat::Png,
                                                     [] {
                                                         return test::PatternPicture(7, 5, 8);
                                                     }},
                                         KitFileCase{"Tga", "a.tga", ImageFormat::Tga,
                                                     [] {
                                                         return test::PatternPicture(7, 5, 24);
                                                     }},
                                         KitFileCase{"TgaAlpha", "a.tga", ImageFormat::Tga,
                                                     AlphaPicture},
                                         KitFileCase{"Pcx", "a.PCX", ImageFormat::Pcx,
                                                     [] {
                                                         return test::PatternPicture(7, 5, 24);
                                                     }},
                                         KitFileCase{"Tif", "a.tif", ImageFormat::Tif,
                                                     [] {
                                                         return test::PatternPicture(7, 5, 24);
                                                     }},
                                         KitFileCase{"Tiff", "a.tiff", ImageFormat::Tif,
                                                     [] {
                                                         return test::PatternPicture(7, 5, 24);
                                                     }}),
                         test::CaseName());

class LoadPageTest : public test::TempFolderTest {};

// Qt's own PNG: the transparent parts come out white, the half-transparent ones blended.
TEST_F(LoadPageTest, PngAlphaOverWhite) {
    QImage picture(6, 4, QImage::Format_ARGB32);
    test::RgbaPicture expected{6, 4, {}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const int r = 30 + x * 40;
            const int g = 200 - y * 50;
            const int b = 90;
            const int a = std::min(255, (x + y * 6) * 11);
            picture.setPixel(x, y, qRgba(r, g, b, a));
            for (int v : {r, g, b, a}) {
                expected.pixels.push_back(static_cast<std::uint8_t>(v));
            }
        }
    }
    const auto path = folder_ / "alpha.png";
    ASSERT_TRUE(picture.save(Q(path), "PNG"));
    ExpectPage(LoadPage(Q(path)), expected, 1);
}

// The kit decodes only the five extensions Qt may lack; a PCX file under another picture name
// stays undecoded, like a broken file.
TEST_F(LoadPageTest, KitOnlyForItsExtensions) {
    CxImage picture = test::PatternPicture(7, 5, 24);
    const auto pcx = folder_ / "a.pcx";
    ASSERT_TRUE(picture.Save(pcx.string(), ImageFormat::Pcx));
    EXPECT_FALSE(LoadPage(Q(pcx)).isNull());
    const auto gif = folder_ / "a.gif";
    std::filesystem::copy_file(pcx, gif);
    EXPECT_TRUE(LoadPage(Q(gif)).isNull());
}

TEST_F(LoadPageTest, UndecodableFilesGiveNoPage) {
    test::WriteBytes(folder_ / "broken.gif", "GIF89a\x10\x00\x10\x00garbage");
    test::WriteBytes(folder_ / "broken.png", "\x89PNG\r\n\x1a\nnot a png at all");
    test::WriteBytes(folder_ / "empty.tga", "");
    for (const char* name : {"broken.gif", "broken.png", "empty.tga", "missing.jpg"}) {
        EXPECT_TRUE(LoadPage(Q(folder_ / name)).isNull()) << name;
    }
    EXPECT_TRUE(LoadPage(Q(folder_)).isNull());
}

// An APP1 marker with a minimal EXIF block: one IFD holding the Orientation entry.
std::string ExifOrientation(int orientation) {
    std::string tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0};
    tiff += std::string{0x12, 0x01, 3, 0, 1, 0, 0, 0};
    tiff += static_cast<char>(orientation);
    tiff += std::string(7, '\0');  // rest of the value, no next IFD
    const std::size_t length = 2 + 6 + tiff.size();
    std::string marker = "\xFF\xE1";
    marker += static_cast<char>(length >> 8);
    marker += static_cast<char>(length & 0xFF);
    return marker + std::string("Exif\0\0", 6) + tiff;
}

// A JPEG file with the EXIF orientation inserted right after its start marker.
std::filesystem::path OrientedJpeg(const std::filesystem::path& folder, const std::string& source,
                                   int orientation) {
    const auto plain = folder / "plain.jpg";
    EXPECT_TRUE(test::Magick(source + " -quality 95 " + test::Quoted(plain)));
    std::string bytes = test::ReadBytes(plain);
    bytes.insert(2, ExifOrientation(orientation));
    const auto path = folder / "oriented.jpg";
    test::WriteBytes(path, bytes);
    return path;
}

// Stored 30 x 20, red on the left and blue on the right; orientation 6 turns it a quarter
// clockwise, so the page is 20 x 30 with red at the top.
TEST_F(LoadPageTest, JpegComesUprightByItsExifOrientation) {
    const auto path = OrientedJpeg(folder_, "-size 15x20 xc:red -size 15x20 xc:blue +append", 6);
    const QImage page = LoadPage(Q(path));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.format(), QImage::Format_RGB32);
    EXPECT_EQ(page.size(), QSize(20, 30));
    const QRgb top = page.pixel(10, 5);
    const QRgb bottom = page.pixel(10, 24);
    EXPECT_GT(qRed(top), 230);
    EXPECT_LT(qBlue(top), 25);
    EXPECT_GT(qBlue(bottom), 230);
    EXPECT_LT(qRed(bottom), 25);
}

// Every orientation, in colour and in grey, turns exactly as Qt's own automatic transformation
// turns it.
struct OrientationCase {
    std::string name;
    int orientation;
    bool grey;
    friend void PrintTo(const OrientationCase& c, std::ostream* out) { *out << c.name; }
};

class LoadPageOrientation : public test::TempFolderTest,
                            public testing::WithParamInterface<OrientationCase> {};

TEST_P(LoadPageOrientation, MatchesQtsOwnTurning) {
    const OrientationCase& c = GetParam();
    const auto path = OrientedJpeg(
        folder_, std::string("-size 30x20 -seed 3 plasma:") + (c.grey ? " -colorspace Gray" : ""),
        c.orientation);
    QImageReader reader(Q(path));
    reader.setAutoTransform(true);
    const QImage expected = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull());
    ASSERT_EQ(expected.size(), c.orientation >= 5 ? QSize(20, 30) : QSize(30, 20));
    EXPECT_TRUE(LoadPage(Q(path)) == expected);
}

std::vector<OrientationCase> OrientationCases() {
    std::vector<OrientationCase> cases;
    for (int o = 1; o <= 8; ++o) {
        cases.push_back({"Colour" + std::to_string(o), o, false});
    }
    cases.push_back({"Grey6", 6, true});
    cases.push_back({"Grey7", 7, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Exif, LoadPageOrientation, testing::ValuesIn(OrientationCases()),
                         test::CaseName());

// A picture wider than any the kit accepts is refused before it is decoded, although Qt could
// read this one.
TEST_F(LoadPageTest, RefusesPagesBeyondTheDecodeLimits) {
    QImage wide(65536, 1, QImage::Format_RGB32);
    wide.fill(qRgb(10, 20, 30));
    const auto path = folder_ / "wide.png";
    ASSERT_TRUE(wide.save(Q(path), "PNG"));
    ASSERT_FALSE(QImageReader(Q(path)).read().isNull());
    EXPECT_TRUE(LoadPage(Q(path)).isNull());
}

// 8200 x 4100 is 134 MB in RGB32, above Qt's default allocation cap of 128 MB, and far within
// the decode limits: a large camera photo is shown.
TEST_F(LoadPageTest, ReadsPhotosAboveQtsAllocationCap) {
    const auto path = folder_ / "large.jpg";
    ASSERT_TRUE(
        test::Magick("-size 8200x4100 xc:'rgb(20,200,60)' -quality 90 " + test::Quoted(path)));
    const QImage page = LoadPage(Q(path));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), QSize(8200, 4100));
    const QRgb p = page.pixel(8199, 4099);
    EXPECT_NEAR(qRed(p), 20, 4);
    EXPECT_NEAR(qGreen(p), 200, 4);
    EXPECT_NEAR(qBlue(p), 60, 4);
}

class Preparer : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(test::PatternPicture(40, 30, 24).Save(Path("a.tga"), ImageFormat::Tga));
        ASSERT_TRUE(AlphaPicture().Save(Path("b.png"), ImageFormat::Png));
        ASSERT_TRUE(test::Magick("-size 64x48 -seed 5 plasma: -quality 80 " +
                                 test::Quoted(folder_ / "c.jpg")));
        test::WriteBytes(folder_ / "broken.gif", "GIF89a broken");
    }

    std::string Path(const char* name) const { return (folder_ / name).string(); }
    QString Page(const char* name) const { return Q(folder_ / name); }

    // The preparer has no signal; a bounded wait keeps a fault from hanging the test.
    static bool WaitUntilReady(const PagePreparer& preparer, const QString& path) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!preparer.IsReady(path)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(Preparer, PreparedPagesAreTheLoadedOnes) {
    PagePreparer preparer;
    for (const char* name : {"a.tga", "b.png", "c.jpg", "broken.gif"}) {
        const QString path = Page(name);
        preparer.Prepare(path);
        ASSERT_TRUE(WaitUntilReady(preparer, path)) << name;
        const QImage page = preparer.Take(path).Page();
        EXPECT_EQ(page.isNull(), std::string(name) == "broken.gif");
        EXPECT_TRUE(page == LoadPage(path)) << name;
        EXPECT_FALSE(preparer.IsReady(path)) << name;
    }
}

// Take of a file that is being prepared waits for it; of one never asked for decodes it
// directly, leaving the preparation of another alone.
TEST_F(Preparer, TakeWaitsOrLoadsDirectly) {
    PagePreparer preparer;
    preparer.Prepare(Page("a.tga"));
    EXPECT_TRUE(preparer.Take(Page("a.tga")).Page() == LoadPage(Page("a.tga")));

    preparer.Prepare(Page("c.jpg"));
    EXPECT_TRUE(preparer.Take(Page("b.png")).Page() == LoadPage(Page("b.png")));
    ASSERT_TRUE(WaitUntilReady(preparer, Page("c.jpg")));
    EXPECT_TRUE(preparer.Take(Page("c.jpg")).Page() == LoadPage(Page("c.jpg")));
}

// At most one page waits: a newer request drops the older one, whose Take then decodes anew.
TEST_F(Preparer, NewerRequestDropsTheOlder) {
    PagePreparer preparer;
    preparer.Prepare(Page("a.tga"));
    ASSERT_TRUE(WaitUntilReady(preparer, Page("a.tga")));
    preparer.Prepare(Page("c.jpg"));
    EXPECT_FALSE(preparer.IsReady(Page("a.tga")));
    ASSERT_TRUE(WaitUntilReady(preparer, Page("c.jpg")));
    EXPECT_FALSE(preparer.IsReady(Page("a.tga")));
    EXPECT_TRUE(preparer.Take(Page("a.tga")).Page() == LoadPage(Page("a.tga")));
    EXPECT_TRUE(preparer.IsReady(Page("c.jpg")));
    // Asking again for the page that waits keeps it.
    preparer.Prepare(Page("c.jpg"));
    EXPECT_TRUE(preparer.IsReady(Page("c.jpg")));
}

// Waiting for a page under way keeps the request made after it: that page still comes.
TEST_F(Preparer, TakeOfAPageUnderWayKeepsTheNewerRequest) {
    QImage large(3000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(large.scanLine(y));
        for (int x = 0; x < large.width(); ++x) {
            line[x] = qRgb(x * 7 % 256, y * 3 % 256, (x ^ y) % 256);
        }
    }
    ASSERT_TRUE(large.save(Page("large.png"), "PNG"));
    PagePreparer preparer;
    preparer.Prepare(Page("large.png"));
    preparer.Prepare(Page("c.jpg"));
    EXPECT_TRUE(preparer.Take(Page("large.png")).Page() == large);
    ASSERT_TRUE(WaitUntilReady(preparer, Page("c.jpg")));
    EXPECT_TRUE(preparer.Take(Page("c.jpg")).Page() == LoadPage(Page("c.jpg")));
}

// A page prepared for a zoom below 100% comes with the copy it will be painted from, made on
// the preparer's thread and the same as one made when painting. Asked for again at another zoom,
// the page waiting is reduced again, not decoded again: its copies count on from the first.
TEST_F(Preparer, PreparesTheReducedCopyForTheZoomItWillBeShownAt) {
    const QString path = Page("c.jpg");  // 64 x 48
    const ShownPage direct(LoadPage(path));
    PagePreparer preparer;
    // Fitted into 32 x 30: 50%, 32 x 24.
    const ZoomRule fitWindow{FitMode::Window, 0, QSize(32, 30)};
    ASSERT_EQ(fitWindow.ZoomedSize(direct.Page().size()), QSize(32, 24));
    preparer.Prepare(path, fitWindow);
    ASSERT_TRUE(WaitUntilReady(preparer, path));
    const ZoomRule thirty{FitMode::Manual, 30, QSize()};
    preparer.Prepare(path, thirty);
    ASSERT_TRUE(WaitUntilReady(preparer, path));
    const ShownPage page = preparer.Take(path);
    EXPECT_EQ(page.Reductions(), 2);
    EXPECT_TRUE(page.Page() == direct.Page());
    const QImage reduced = page.ReducedFor(30, QSize(19, 14));
    EXPECT_EQ(page.Reductions(), 2);
    EXPECT_EQ(reduced.size(), QSize(19, 14));
    EXPECT_TRUE(reduced == direct.ReducedFor(30, QSize(19, 14)));

    // At 100% nothing is reduced.
    preparer.Prepare(path);
    ASSERT_TRUE(WaitUntilReady(preparer, path));
    EXPECT_EQ(preparer.Take(path).Reductions(), 0);
}

// Destroyed while decoding: the thread is joined, nothing is left running.
TEST_F(Preparer, StopsCleanlyWhileDecoding) {
    for (const char* name : {"a.tga", "b.png", "c.jpg"}) {
        PagePreparer preparer;
        preparer.Prepare(Page(name));
    }
}

}  // namespace
}  // namespace pagemoor::viewer
