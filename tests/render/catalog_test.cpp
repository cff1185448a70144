// Catalog pages on the small test screen: 1024 pixels over 320 mm, 3.2 pixels per
// millimetre, so an A4 page is 672 x 950 page units with margins of 101 and 81.

#include "render/thumbnail.h"
#include "render_support.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <utility>
#include <vector>

namespace pagemoor {

void PrintTo(const CatalogGrid& g, std::ostream* os) {
    *os << "cell " << g.cellWidth << "x" << g.cellHeight << ", " << g.columns << " columns gap "
        << g.columnGap << ", " << g.rows << " rows gap " << g.rowGap << ", at (" << g.left << ", "
        << g.top << ")";
}

namespace {

// An album of `count` empty pages.
CAlbum AlbumOfPages(int count, const CPaperInfo& paper = {}) {
    CAlbum album;
    album.paper = paper;
    for (int i = 0; i < count; ++i) {
        album.AppendPage();
    }
    return album;
}

using test::Paper;

TEST(CatalogTest, PaperLengthsBecomePageUnitsThroughTheHorizontalDensity) {
    EXPECT_EQ(PageUnitsOnScreen(21000), 672);
    EXPECT_EQ(PageUnitsOnScreen(29700), 950);  // down, too, with the horizontal 3.2
    EXPECT_EQ(PageUnitsOnScreen(3170), 101);
    EXPECT_EQ(PageUnitsOnScreen(2540), 81);
    EXPECT_EQ(PageUnitsOnScreen(0), 0);
}

struct GridCase {
    const char* name;
    CPaperInfo paper;
    CatalogGrid expected;
};

class CatalogGridTest : public testing::TestWithParam<GridCase> {};

TEST_P(CatalogGridTest, CellsFillTheMarginsWithTheRestSharedBetweenThem) {
    EXPECT_EQ(CatalogGridFor(GetParam().paper), GetParam().expected);
}

// A page 500 units wide (cells of 100) and A4 high (cells of 190, four rows with gaps of 9),
// with left and right margins of `side` hundredths of a millimetre.
CPaperInfo NarrowPaper(int side) {
    return Paper({15625, 29700}, {side, 2540, side, 2540});
}

INSTANTIATE_TEST_SUITE_P(
    Catalog, CatalogGridTest,
    testing::Values(
        // 470 across: 3 cells of 134 leave 68 for two gaps; 788 down: 4 of 190 leave 28.
        GridCase{"A4", CPaperInfo{}, {134, 190, 3, 4, 34, 9, 101, 81}},
        // 300 across is exactly 3 cells: the third would touch its neighbour, so 2 columns.
        GridCase{"ExactlyThreeCellsAcrossGiveTwoColumns",
                 NarrowPaper(3125),
                 {100, 190, 2, 4, 100, 9, 100, 81}},
        GridCase{"OneColumnHasNoGap", NarrowPaper(5500), {100, 190, 1, 4, 0, 9, 176, 81}},
        GridCase{
            "ExactlyOneCellAcrossIsNoGrid", NarrowPaper(6250), {100, 190, 0, 4, 0, 9, 200, 81}},
        GridCase{"OneRowHasNoGap",
                 Paper({21000, 29700}, {3170, 10000, 3170, 10000}),
                 {134, 190, 3, 1, 34, 0, 101, 320}},
        GridCase{"ZeroPaper", Paper({0, 0}, {0, 0, 0, 0}), {0, 0, 0, 0, 0, 0, 0, 0}},
        GridCase{"NegativePaper",
                 Paper({-21000, -29700}, {3170, 2540, 3170, 2540}),
                 {-134, -190, 0, 0, 0, 0, 101, 81}},
        // 950 down is exactly 5 cells, so 4 rows with gaps of (950 - 760) / 3.
        GridCase{"MarginsWiderThanThePaper",
                 Paper({21000, 29700}, {20000, 0, 20000, 0}),
                 {134, 190, 0, 4, 0, 63, 640, 0}},
        // Absurd, but countable without overflow: 137439624 across and 137439902 down.
        GridCase{"HugeNegativeMargins",
                 Paper({21000, 29700}, {INT_MIN, INT_MIN, INT_MIN, INT_MIN}),
                 {134, 190, 1025668, 723367, 0, 0, -68719476, -68719476}}),
    test::CaseName());

TEST(CatalogTest, ThirteenPagesFromIndexOneGoOnTwoCatalogPages) {
    CAlbum album = AlbumOfPages(14);
    std::vector<CAlbumPage*> before;
    for (int i = 0; i < 14; ++i) {
        before.push_back(album.PageAt(i));
    }
    // Two catalog pages: indexes 1 and 2.
    EXPECT_EQ(InsertCatalogPages(album, 1), 2);

    ASSERT_EQ(album.PageCount(), 16);
    EXPECT_EQ(album.PageAt(0), before[0]);
    for (int i = 1; i < 14; ++i) {
        EXPECT_EQ(album.PageAt(i + 2), before[i]) << i;
    }

    // Pages 4..16 (indexes 3..15), twelve in rows of three on the first catalog page.
    const int xs[] = {101, 269, 437};
    const int ys[] = {81, 280, 479, 678};
    const CAlbumPage& first = *album.PageAt(1);
    ASSERT_EQ(first.ObjectCount(), 12);
    for (int p = 0; p < 12; ++p) {
        const CThumbObject* thumbnail = first.ObjectAt(p)->thumbnail();
        ASSERT_NE(thumbnail, nullptr) << p;
        EXPECT_EQ(thumbnail->ID, 4 + p);
        EXPECT_EQ(thumbnail->Ratio, 20);
        EXPECT_EQ(thumbnail->Rotate, 0);
        EXPECT_EQ(thumbnail->Origin, (CPoint{xs[p % 3], ys[p / 3]})) << p;
    }
    const CAlbumPage& second = *album.PageAt(2);
    ASSERT_EQ(second.ObjectCount(), 1);
    ASSERT_NE(second.ObjectAt(0)->thumbnail(), nullptr);
    EXPECT_EQ(second.ObjectAt(0)->thumbnail()->ID, 16);
    EXPECT_EQ(second.ObjectAt(0)->thumbnail()->Origin, (CPoint{101, 81}));
}

TEST(CatalogTest, CataloguingFromTheFirstPageShowsEveryPage) {
    CAlbum album = AlbumOfPages(2);
    EXPECT_EQ(InsertCatalogPages(album, 0), 1);
    ASSERT_EQ(album.PageCount(), 3);
    const CAlbumPage& catalog = *album.PageAt(0);
    ASSERT_EQ(catalog.ObjectCount(), 2);
    EXPECT_EQ(catalog.ObjectAt(0)->thumbnail()->ID, 2);
    EXPECT_EQ(catalog.ObjectAt(1)->thumbnail()->ID, 3);
    EXPECT_EQ(catalog.ObjectAt(1)->thumbnail()->Origin, (CPoint{269, 81}));
    EXPECT_EQ(album.PageAt(1)->ObjectCount(), 0);
}

TEST(CatalogTest, AbsurdGridsStillPutTheThumbnailsAtTheMargins) {
    CAlbum album = AlbumOfPages(2, Paper({21000, 29700}, {INT_MIN, INT_MIN, INT_MIN, INT_MIN}));
    EXPECT_EQ(InsertCatalogPages(album, 0), 1);
    const CAlbumPage& catalog = *album.PageAt(0);
    ASSERT_EQ(catalog.ObjectCount(), 2);
    EXPECT_EQ(catalog.ObjectAt(0)->thumbnail()->Origin, (CPoint{-68719476, -68719476}));
    EXPECT_EQ(catalog.ObjectAt(1)->thumbnail()->Origin, (CPoint{-68719476 + 134, -68719476}));
}

struct NothingCase {
    const char* name;
    int pages;
    int first;
    CPaperInfo paper;
};

class CatalogNothingTest : public testing::TestWithParam<NothingCase> {};

TEST_P(CatalogNothingTest, LeavesTheAlbumAsItWas) {
    CAlbum album = AlbumOfPages(GetParam().pages, GetParam().paper);
    EXPECT_EQ(InsertCatalogPages(album, GetParam().first), 0);
    EXPECT_EQ(album.PageCount(), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(
    Catalog, CatalogNothingTest,
    testing::Values(NothingCase{"NoPages", 0, 0, CPaperInfo{}},
                    NothingCase{"FirstPastTheLastPage", 3, 3, CPaperInfo{}},
                    NothingCase{"NegativeFirst", 3, -1, CPaperInfo{}},
                    NothingCase{"NoCellFitsAcross", 3, 0, NarrowPaper(6250)},
                    NothingCase{"ZeroPaper", 3, 0, Paper({0, 0}, {0, 0, 0, 0})},
                    NothingCase{"NegativePaper", 3, 0,
                                Paper({-21000, -29700}, {3170, 2540, 3170, 2540})}),
    test::CaseName());

}  // namespace
}  // namespace pagemoor
