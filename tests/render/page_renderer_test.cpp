#include "render/canvas_observer.h"
#include "render/page_renderer.h"
#include "render/picture_cache.h"
#include "render_support.h"
#include "support/case_name.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace pagemoor {
namespace {

using test::kA4Height;
using test::kA4Width;
using test::kMarginX;
using test::kMarginY;

constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kBlack = Rgb(0, 0, 0);

using test::CountingCanvas;

// Whether any pixel of the column x between rows top and bottom - 1 is black.
bool ColumnHasBlack(const DeviceContext& context, int x, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
        if (context.GetPixel(x, y) == kBlack) {
            return true;
        }
    }
    return false;
}

struct ZoomCase {
    const char* name;
    float zoom;
    CRect page;     // the scaled page rectangle DrawPage hands back
    CRect margins;  // where the guides lie
};

class DrawPageZoom : public testing::TestWithParam<ZoomCase> {};

// The margins come from the context's pixels per millimetre (101.44 -> 101 across, 81.28 -> 81
// down), and then every coordinate is scaled and truncated on its own.
TEST_P(DrawPageZoom, ScalesThePageAndPutsTheGuidesOnTheMargins) {
    const ZoomCase& c = GetParam();
    CAlbum album;
    CAlbumPage* page = album.AppendPage();
    PageRenderer renderer(album);
    auto context = test::FilledContext(700, 1000, Rgb(0, 0, 255));
    CRect rect{0, 0, kA4Width, kA4Height};
    rect = renderer.DrawPage(page, *context, rect, {.sx = c.zoom, .sy = c.zoom, .guides = true});
    EXPECT_EQ(rect, c.page);

    // The border is the page rectangle's outline, its right and bottom edges just inside.
    EXPECT_EQ(context->GetPixel(0, 10), kBlack);
    EXPECT_EQ(context->GetPixel(c.page.right - 1, 10), kBlack);
    EXPECT_EQ(context->GetPixel(10, c.page.bottom - 1), kBlack);
    EXPECT_EQ(context->GetPixel(c.page.right, 10), Rgb(0, 0, 255));
    // The dotted guides on the margin rectangle, and white paper beside them.
    const CRect& m = c.margins;
    EXPECT_TRUE(ColumnHasBlack(*context, m.left, m.top, m.bottom));
    EXPECT_TRUE(ColumnHasBlack(*context, m.right, m.top, m.bottom));
    EXPECT_FALSE(ColumnHasBlack(*context, m.left - 1, m.top, m.bottom));
    EXPECT_FALSE(ColumnHasBlack(*context, m.left + 1, m.top + 1, m.bottom));
    EXPECT_EQ(context->GetPixel(m.left, m.top - 1), kWhite);
    EXPECT_EQ(context->GetPixel(m.left, m.bottom + 1), kWhite);
    // The dots alternate along the line.
    int dots = 0;
    for (int y = m.top; y < m.bottom; ++y) {
        dots += context->GetPixel(m.left, y) == kBlack ? 1 : 0;
    }
    EXPECT_GT(dots, (m.bottom - m.top) / 4);
    EXPECT_LT(dots, (m.bottom - m.top) * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, DrawPageZoom,
    testing::Values(
        ZoomCase{"Whole", 1.0f, {0, 0, 672, 950}, {101, 81, 571, 869}},
        // 101 * 0.5 = 50.5 and 81 * 0.5 = 40.5 truncate; 571 * 0.5 = 285.5, 869 * 0.5 = 434.5.
        ZoomCase{"Half", 0.5f, {0, 0, 336, 475}, {50, 40, 285, 434}},
        ZoomCase{"ThreeQuarters", 0.75f, {0, 0, 504, 712}, {75, 60, 428, 651}}),
    test::CaseName());

TEST(DrawPage, WithoutAPageStillFillsAndOutlinesThePaper) {
    CAlbum album;
    PageRenderer renderer(album);
    auto context = test::FilledContext(60, 60, Rgb(255, 0, 0));
    CRect rect{5, 5, 45, 45};
    renderer.DrawPage(nullptr, *context, rect, {.guides = true});
    EXPECT_EQ(context->GetPixel(5, 20), kBlack);
    EXPECT_EQ(context->GetPixel(44, 20), kBlack);
    EXPECT_EQ(context->GetPixel(20, 20), kWhite);
    EXPECT_EQ(context->GetPixel(4, 20), Rgb(255, 0, 0));
    EXPECT_EQ(context->GetPixel(45, 20), Rgb(255, 0, 0));
}

TEST(DrawPage, PrintTypeContextsTakeTheRectangleAsItIsWithoutBorderOrGuides) {
    CAlbum album;
    CAlbumPage* page = album.AppendPage();
    PageRenderer renderer(album);
    auto context = test::FilledContext(300, 300, Rgb(0, 0, 255));
    context->SetKind(DeviceKind::Print);
    CRect rect{10, 10, 210, 260};
    rect = renderer.DrawPage(page, *context, rect, {.sx = 0.5f, .sy = 0.5f, .guides = true});
    EXPECT_EQ(rect, (CRect{10, 10, 210, 260}));
    for (int y = 10; y < 260; ++y) {
        EXPECT_EQ(context->GetPixel(10, y), kWhite) << y;
        EXPECT_EQ(context->GetPixel(209, y), kWhite) << y;
        EXPECT_EQ(context->GetPixel(10 + 50, y), kWhite) << y;  // no guide either
    }
    EXPECT_EQ(context->GetPixel(210, 20), Rgb(0, 0, 255));
}

class DrawPageFiles : public test::TempFolderTest {};

// A 100 x 100 background at zoom 0.5 is tiled in 50 x 50 tiles from the margin corner (50, 40);
// the last column starts at 250 and is cut at the right margin, 285, never shrunk.
TEST_F(DrawPageFiles, BackgroundTilesStartAtTheMarginCornerAndAreCutAtTheMargins) {
    const std::string tile = test::SavePicture(
        test::MakePicture(100, 100, 24,
                          [](int x, int y) {
                              // Left half red, right half green; the top row (y = 99) black.
                              if (y == 99) {
                                  return test::Rgb(0, 0, 0);
                              }
                              return x < 50 ? test::Rgb(255, 0, 0) : test::Rgb(0, 255, 0);
                          }),
        folder_, "tile.bmp");
    CAlbum album;
    CAlbumPage* page = album.AppendPage();
    page->BgImg = tile;
    PageRenderer renderer(album);
    auto context = test::FilledContext(400, 500, Rgb(0, 0, 255));
    CRect rect{0, 0, kA4Width, kA4Height};
    renderer.DrawPage(page, *context, rect, {.sx = 0.5f, .sy = 0.5f});

    const int y = 41;  // inside the first row of tiles, below its black top row
    EXPECT_EQ(context->GetPixel(49, y), kWhite);
    EXPECT_EQ(context->GetPixel(50, y), Rgb(255, 0, 0));
    EXPECT_EQ(context->GetPixel(74, y), Rgb(255, 0, 0));
    EXPECT_EQ(context->GetPixel(75, y), Rgb(0, 255, 0));
    EXPECT_EQ(context->GetPixel(100, y), Rgb(255, 0, 0));  // the second tile
    EXPECT_EQ(context->GetPixel(250, y), Rgb(255, 0, 0));  // the last column starts whole...
    EXPECT_EQ(context->GetPixel(284, y), Rgb(0, 255, 0));  // ...and keeps its scale
    EXPECT_EQ(context->GetPixel(285, y), kWhite);          // up to the margin
    // Rows start at the top margin and advance by the tile height.
    EXPECT_EQ(context->GetPixel(60, 39), kWhite);
    EXPECT_EQ(context->GetPixel(60, 40), kBlack);
    EXPECT_EQ(context->GetPixel(60, 90), kBlack);
    // The bottom row is cut at the bottom margin, 434.
    EXPECT_EQ(context->GetPixel(60, 433), Rgb(255, 0, 0));
    EXPECT_EQ(context->GetPixel(60, 434), kWhite);
}

TEST_F(DrawPageFiles, ABackgroundThatCannotBeReadIsSkipped) {
    test::WriteBytes(folder_ / "broken.png", "not a png at all");
    for (const std::string& background :
         {(folder_ / "broken.png").string(), (folder_ / "missing.bmp").string(),
          (folder_ / "notes.txt").string()}) {
        CAlbum album;
        CAlbumPage* page = album.AppendPage();
        page->BgImg = background;
        PageRenderer renderer(album);
        auto context = test::FilledContext(kA4Width, kA4Height, Rgb(0, 0, 255));
        CRect rect{0, 0, kA4Width, kA4Height};
        renderer.DrawPage(page, *context, rect);
        EXPECT_EQ(context->GetPixel(300, 300), kWhite) << background;
    }
}

TEST_F(DrawPageFiles, ObjectsAreDrawnInListOrderAtThePageOffset) {
    const std::string red =
        test::SavePicture(test::Flat(40, 40, test::Rgb(255, 0, 0)), folder_, "red.bmp");
    const std::string green =
        test::SavePicture(test::Flat(40, 40, test::Rgb(0, 255, 0)), folder_, "green.bmp");
    CAlbum album;
    CAlbumPage* page = album.AppendPage();
    page->Add(std::make_unique<CPageObject>(test::PictureObject(red, 40, 40, {10, 10})));
    page->Add(std::make_unique<CPageObject>(test::PictureObject(green, 40, 40, {30, 30})));
    PageRenderer renderer(album);
    auto context = test::FilledContext(800, 1000, kWhite);
    CRect rect{20, 20, 20 + kA4Width, 20 + kA4Height};
    renderer.DrawPage(page, *context, rect);
    EXPECT_EQ(context->GetPixel(35, 35), Rgb(255, 0, 0));  // red alone
    EXPECT_EQ(context->GetPixel(55, 55), Rgb(0, 255, 0));  // the later green lies on top
    EXPECT_EQ(context->GetPixel(85, 85), Rgb(0, 255, 0));
    EXPECT_EQ(context->GetPixel(95, 95), kWhite);
}

TEST(DrawPage, PresentRefreshesTheCanvasEvenWithoutAPage) {
    CAlbum album;
    CountingCanvas canvas;
    PageRenderer renderer(album, &canvas);
    auto context = test::FilledContext(20, 20, kWhite);
    CRect rect{0, 0, 10, 10};
    renderer.DrawPage(nullptr, *context, rect, {.present = true});
    EXPECT_EQ(canvas.refreshes, 1);
    renderer.DrawPage(nullptr, *context, rect);
    EXPECT_EQ(canvas.refreshes, 1);
}

// The A4 page on the test screen is 672 x 950 pixels across and down; the larger side gives
// h = 19, so the page is drawn at 1/19 from x0 = (950 - 672) / 2 = 139: columns 7 to 41, rows
// 0 to 49, centred in the 50 x 50 square and framed once more.
TEST(RenderPageMiniature, FitsThePageCentredIntoFiftyPixels) {
    CAlbum album;
    CAlbumPage* page = album.AppendPage();
    PageRenderer renderer(album);
    const QImage miniature = renderer.RenderPageMiniature(page);
    ASSERT_EQ(miniature.size(), QSize(50, 50));
    const auto at = [&miniature](int x, int y) {
        return miniature.pixel(x, y) & 0xFFFFFF;
    };
    EXPECT_EQ(at(6, 25), 0xFFFFFFu);
    EXPECT_EQ(at(7, 25), 0u);
    EXPECT_EQ(at(41, 25), 0u);
    EXPECT_EQ(at(42, 25), 0xFFFFFFu);
    EXPECT_EQ(at(20, 0), 0u);
    EXPECT_EQ(at(20, 49), 0u);
    EXPECT_EQ(at(20, 25), 0xFFFFFFu);
}

TEST(RenderPageMiniature, ALandscapePageIsCentredDown) {
    CAlbum album;
    album.paper.Size = {29700, 21000};
    CAlbumPage* page = album.AppendPage();
    PageRenderer renderer(album);
    const QImage miniature = renderer.RenderPageMiniature(page);
    const auto at = [&miniature](int x, int y) {
        return miniature.pixel(x, y) & 0xFFFFFF;
    };
    // The mirror image of the portrait case: rows 7 to 41, columns 0 to 49.
    EXPECT_EQ(at(25, 6), 0xFFFFFFu);
    EXPECT_EQ(at(25, 7), 0u);
    EXPECT_EQ(at(0, 25), 0u);
    EXPECT_EQ(at(49, 25), 0u);
}

TEST_F(DrawPageFiles, RenderPageToFileWritesThePageAtZoomOne) {
    const std::string red =
        test::SavePicture(test::Flat(40, 30, test::Rgb(255, 0, 0)), folder_, "red.bmp");
    CAlbum album;
    CAlbumPage* page = album.AppendPage();
    page->Add(std::make_unique<CPageObject>(test::PictureObject(red, 40, 30, {200, 300})));
    PageRenderer renderer(album);
    const std::string out = (folder_ / "page.png").string();
    ASSERT_OK(renderer.RenderPageToFile(page, out, ImageFormat::Png));
    CxImage written(out, ImageFormat::Png);
    ASSERT_TRUE(written.IsValid());
    EXPECT_EQ(written.GetWidth(), kA4Width);
    EXPECT_EQ(written.GetHeight(), kA4Height);
    const auto colour = [&written](int x, int yFromTop) {
        return test::ColorOf(written.GetPixelColor(x, written.GetHeight() - 1 - yFromTop, false));
    };
    EXPECT_EQ(colour(0, 0), kBlack);  // the page border
    EXPECT_EQ(colour(210, 310), Rgb(255, 0, 0));
    EXPECT_EQ(colour(199, 310), kWhite);
    EXPECT_EQ(colour(kMarginX, kMarginY + 5), kWhite);  // no guides in exports
}

TEST_F(DrawPageFiles, RenderPageToFileReportsAFolderThatDoesNotExist) {
    CAlbum album;
    CAlbumPage* page = album.AppendPage();
    PageRenderer renderer(album);
    const std::filesystem::path out = folder_ / "missing" / "page.jpg";
    const Status written = renderer.RenderPageToFile(page, out.string(), ImageFormat::Jpg);
    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(written.message().empty());
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(DrawPageFiles, WebThumbnailsHaveALongerSideOf150) {
    struct Paper {
        CSize size;
        int longer;  // the side that must come to 150 (or 149)
    };
    for (const Paper& paper :
         {Paper{{21000, 29700}, 1}, Paper{{29700, 21000}, 0}, Paper{{20000, 20000}, 0}}) {
        CAlbum album;
        album.paper.Size = paper.size;
        CAlbumPage* page = album.AppendPage();
        PageRenderer renderer(album);
        const std::string out = (folder_ / "thumb.jpg").string();
        ASSERT_OK(renderer.RenderWebThumbnail(page, out));
        CxImage written(out, ImageFormat::Jpg);
        ASSERT_TRUE(written.IsValid());
        const int longer = paper.longer == 1 ? written.GetHeight() : written.GetWidth();
        EXPECT_GE(longer, 149) << paper.size.cx;
        EXPECT_LE(longer, 150) << paper.size.cx;
        EXPECT_LE(std::max(written.GetWidth(), written.GetHeight()), 150);
    }
}

}  // namespace
}  // namespace pagemoor

namespace pagemoor {
namespace {

// Drawing reads the album and nothing else of it, so renderers on several threads may draw one
// album at once, and each gets the page it would get alone. Half the threads share a picture
// cache and half decode for themselves: a cache's lock orders the threads that use it, which
// would hide from ThreadSanitizer a write to the album that no lock guards.
TEST_F(DrawPageFiles, SeveralThreadsDrawOneAlbumAtOnceAsEachWouldAlone) {
    const std::string photo = test::SavePicture(
        test::MakePicture(
            640, 480, 24,
            [](int x, int y) { return test::Rgb(x & 0xFF, y & 0xFF, (x * y) & 0xFF); }),
        folder_, "photo.bmp");
    const std::string tile =
        test::SavePicture(test::Flat(50, 50, test::Rgb(200, 220, 90)), folder_, "tile.bmp");
    CAlbum album;
    for (int p = 0; p < 6; ++p) {
        CAlbumPage* page = album.AppendPage();
        page->BgImg = tile;
        CImageObject turned = test::PictureObject(photo, 640, 480, {40 + 10 * p, 60});
        turned.XFactor = 40 + 5 * p;
        turned.YFactor = 40 + 5 * p;
        turned.Rotate = 15 * p;
        page->Add(std::make_unique<CPageObject>(turned));
        CImageObject faded = test::PictureObject(photo, 640, 480, {300, 500});
        faded.XFactor = 30;
        faded.YFactor = 30;
        faded.TransParency = 128;
        page->Add(std::make_unique<CPageObject>(faded));
        CTextObject text;
        text.Origin = {60, 700};
        text.Text = "Page " + std::to_string(p + 1);
        text.ThreeD = p % 2 == 0;
        page->Add(std::make_unique<CPageObject>(text));
        CThumbObject thumbnail;
        thumbnail.ID = (p + 1) % 6 + 1;
        thumbnail.Origin = {400, 100};
        page->Add(std::make_unique<CPageObject>(thumbnail));
    }

    PictureCache cache(64 << 20);
    std::vector<QImage> alone;
    {
        PageRenderer renderer(album, nullptr, &cache);
        for (int p = 0; p < album.PageCount(); ++p) {
            alone.push_back(renderer.RenderPageImage(album.PageAt(p), 0.5f));
        }
    }
    cache.Clear();
    // The pictures are there to be drawn: the faded photo shows through at (180, 280).
    for (const QImage& page : alone) {
        ASSERT_NE(page.pixel(180, 280) & 0xFFFFFF, 0xC8DC5Au);
        ASSERT_NE(page.pixel(180, 280) & 0xFFFFFF, 0xFFFFFFu);
    }

    constexpr int kThreads = 4;
    std::vector<std::vector<QImage>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            PageRenderer renderer(album, nullptr, t % 2 == 0 ? &cache : nullptr);
            drawn[t].resize(alone.size());
            for (int i = 0; i < album.PageCount(); ++i) {
                const int p = (i + t) % album.PageCount();  // each thread starts elsewhere
                drawn[t][p] = renderer.RenderPageImage(album.PageAt(p), 0.5f);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        for (std::size_t p = 0; p < alone.size(); ++p) {
            ASSERT_FALSE(drawn[t][p].isNull());
            EXPECT_TRUE(drawn[t][p] == alone[p]) << "thread " << t << ", page " << p + 1;
        }
    }
}

}  // namespace
}  // namespace pagemoor
