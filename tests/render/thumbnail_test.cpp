#include "render/page_renderer.h"
#include "render/picture_cache.h"
#include "render/thumbnail.h"
#include "render_support.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kRed = Rgb(255, 0, 0);

struct SizeCase {
    const char* name;
    int ratio;
    int rotate;
    bool rotated;
    CSize expected;
};

class ThumbSize : public testing::TestWithParam<SizeCase> {};

// A4 on the test screen is 67200 x 95040 hundredths of a page unit.
TEST_P(ThumbSize, IsRatioPercentOfThePaper) {
    const SizeCase& c = GetParam();
    CThumbObject thumbnail;
    thumbnail.Ratio = c.ratio;
    thumbnail.Rotate = c.rotate;
    EXPECT_EQ(ThumbObjectSize(thumbnail, CPaperInfo{}, c.rotated), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThumbSize,
                         testing::Values(SizeCase{"Default", 20, 0, false, {134, 190}},
                                         SizeCase{"Whole", 100, 0, false, {672, 950}},
                                         SizeCase{"Tiny", 1, 0, false, {6, 9}},
                                         SizeCase{"TurnedButNotAsked", 20, 90, false, {134, 190}},
                                         SizeCase{"Turned", 20, 90, true, {190, 134}}),
                         test::CaseName());

class DrawThumbTest : public test::TempFolderTest {
protected:
    // A page filled by a red picture.
    void AddRedPage(CAlbum& album) {
        const std::string red =
            test::SavePicture(test::Flat(16, 16, test::Rgb(255, 0, 0)), folder_, "red.bmp");
        CAlbumPage* page = album.AppendPage();
        page->Add(std::make_unique<CPageObject>(
            test::PictureObject(red, test::kA4Width, test::kA4Height, {0, 0})));
    }

    static void AddThumbnail(CAlbumPage& page, int id, int ratio, CPoint origin) {
        CThumbObject thumbnail;
        thumbnail.ID = id;
        thumbnail.Ratio = ratio;
        thumbnail.Origin = origin;
        page.Add(std::make_unique<CPageObject>(thumbnail));
    }

    static std::unique_ptr<DeviceContext> DrawWholePage(const CAlbum& album, int index) {
        PictureCache cache(64 << 20);
        PageRenderer renderer(album, nullptr, &cache);
        auto context = test::FilledContext(test::kA4Width, test::kA4Height, Rgb(0, 0, 255));
        CRect rect{0, 0, test::kA4Width, test::kA4Height};
        renderer.DrawPage(album.PageAt(index), *context, rect);
        return context;
    }
};

// A thumbnail of 134 x 190 at (10, 10): white outer band, a black line one pixel in, and the
// page drawn live inside.
TEST_F(DrawThumbTest, ShowsItsPageLiveInsideAFrame) {
    CAlbum album;
    CAlbumPage* first = album.AppendPage();
    AddRedPage(album);
    AddThumbnail(*first, 2, 20, {10, 10});
    auto context = DrawWholePage(album, 0);
    const int y = 100;
    EXPECT_EQ(context->GetPixel(10, y), kWhite);
    EXPECT_EQ(context->GetPixel(11, y), kBlack);
    EXPECT_EQ(context->GetPixel(13, y), kRed);
    EXPECT_EQ(context->GetPixel(10 + 131, y), kBlack);
    EXPECT_EQ(context->GetPixel(10 + 133, y), kWhite);
    EXPECT_EQ(context->GetPixel(10 + 134, y), kWhite);  // the page around it
    EXPECT_EQ(context->GetPixel(60, 11), kBlack);
    EXPECT_EQ(context->GetPixel(60, 10 + 187), kBlack);

    // Changing the page changes the thumbnail at the next drawing.
    const auto removed = album.PageAt(1)->TakeAll();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(DrawWholePage(album, 0)->GetPixel(13, y), kWhite);
}

TEST_F(DrawThumbTest, AThumbnailOfNoPageIsAFramedWhitePageAndOneBeyondTheLastIsNotDrawn) {
    CAlbum album;
    CAlbumPage* page = album.AppendPage();
    page->Add(std::make_unique<CPageObject>(test::PictureObject(
        test::SavePicture(test::Flat(4, 4, test::Rgb(0, 255, 0)), folder_, "green.bmp"),
        test::kA4Width, test::kA4Height, {0, 0})));
    AddThumbnail(*page, 0, 20, {10, 10});    // page number 0 names no page
    AddThumbnail(*page, 2, 20, {300, 300});  // beyond the last page
    auto context = DrawWholePage(album, 0);
    EXPECT_EQ(context->GetPixel(11, 100), kBlack);
    EXPECT_EQ(context->GetPixel(60, 100), kWhite);
    EXPECT_EQ(context->GetPixel(301, 400), Rgb(0, 255, 0));
    EXPECT_EQ(context->GetPixel(360, 400), Rgb(0, 255, 0));
}

TEST_F(DrawThumbTest, AnInnerThumbnailShrinksByTheRatioAgain) {
    CAlbum album;
    CAlbumPage* first = album.AppendPage();
    CAlbumPage* second = album.AppendPage();
    AddRedPage(album);
    AddThumbnail(*first, 2, 50, {0, 0});
    AddThumbnail(*second, 3, 50, {0, 0});
    auto context = DrawWholePage(album, 0);
    // The outer thumbnail is 336 x 475 and shows page 2; page 2's thumbnail of page 3 shows in
    // it at a quarter of the page: 168 x 237.
    EXPECT_EQ(context->GetPixel(84, 120), kRed);
    EXPECT_EQ(context->GetPixel(250, 120), kWhite);
    EXPECT_EQ(context->GetPixel(168 - 3, 120), kBlack);
    EXPECT_EQ(context->GetPixel(400, 120), Rgb(255, 255, 255));
}

TEST_F(DrawThumbTest, TooSmallToSeeIsNotDrawn) {
    CAlbum album;
    CAlbumPage* first = album.AppendPage();
    AddRedPage(album);
    AddThumbnail(*first, 2, 1, {100, 100});
    PageRenderer renderer(album);
    // At zoom 1 the thumbnail is 6 x 9 pixels, framed.
    auto whole = test::FilledContext(200, 200, kWhite);
    CRect rect{0, 0, test::kA4Width, test::kA4Height};
    renderer.DrawPage(first, *whole, rect);
    EXPECT_EQ(whole->GetPixel(101, 103), kBlack);
    // At zoom 0.1 it would be 672 x 1 % x 0.1 = 0.67 pixels wide: not drawn at all.
    auto small = test::FilledContext(100, 100, kWhite);
    rect = {0, 0, test::kA4Width, test::kA4Height};
    renderer.DrawPage(first, *small, rect, {.sx = 0.1f, .sy = 0.1f});
    for (int y = 8; y < 14; ++y) {
        for (int x = 8; x < 14; ++x) {
            EXPECT_EQ(small->GetPixel(x, y), kWhite) << x << "," << y;
        }
    }
}

// Pages that show themselves, directly or through others, at every ratio: the drawing ends.
TEST_F(DrawThumbTest, CyclesEnd) {
    struct Case {
        const char* name;
        int ratio;
        bool mutual;
        int copies;  // thumbnails per page
    };
    for (const Case& c :
         {Case{"self at 100", 100, false, 1}, Case{"mutual at 100", 100, true, 1},
          Case{"self at 50", 50, false, 1}, Case{"self at 99", 99, false, 1},
          Case{"twelve of itself", 20, false, 12}, Case{"three of each other", 100, true, 3}}) {
        CAlbum album;
        CAlbumPage* first = album.AppendPage();
        CAlbumPage* second = album.AppendPage();
        for (int i = 0; i < c.copies; ++i) {
            AddThumbnail(*first, c.mutual ? 2 : 1, c.ratio, {10 * i, 10 * i});
            AddThumbnail(*second, 1, c.ratio, {10 * i, 10 * i});
        }
        auto context = DrawWholePage(album, 0);
        EXPECT_EQ(context->GetPixel(1, 50), kBlack) << c.name;  // the outer frame is there
    }
}

// A page showing itself at half size shows itself again inside at a quarter.
TEST_F(DrawThumbTest, ASelfPortraitNestsUntilItVanishes) {
    CAlbum album;
    CAlbumPage* page = album.AppendPage();
    AddThumbnail(*page, 1, 50, {100, 100});
    auto context = DrawWholePage(album, 0);
    // Outer at (100, 100), 336 x 475; inside it the page at half scale puts the next one at
    // (150, 150), 168 x 237, whose frame line is one pixel in.
    EXPECT_EQ(context->GetPixel(101, 250), kBlack);
    EXPECT_EQ(context->GetPixel(151, 250), kBlack);
    EXPECT_EQ(context->GetPixel(176, 250), kBlack);  // and the next at (175, 175)
}

// Chains of pages each showing the next several times would draw exponentially many
// thumbnails; the drawing stays bounded.
TEST_F(DrawThumbTest, BranchingChainsStayBounded) {
    CAlbum album;
    album.paper.Size = {5000, 5000};
    album.paper.Margin = {0, 0, 0, 0};
    constexpr int kPages = 24;
    for (int i = 0; i < kPages; ++i) {
        album.AppendPage();
    }
    for (int i = 0; i + 1 < kPages; ++i) {
        for (int copy = 0; copy < 3; ++copy) {
            AddThumbnail(*album.PageAt(i), i + 2, 100, {0, 0});
        }
    }
    PageRenderer renderer(album);
    auto context = test::FilledContext(200, 200, kWhite);
    CRect rect{0, 0, 160, 160};
    renderer.DrawPage(album.PageAt(0), *context, rect);
    EXPECT_EQ(context->GetPixel(1, 80), kBlack);
}

}  // namespace
}  // namespace pagemoor
