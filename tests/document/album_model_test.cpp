/*
 * Checks the album held in memory: its defaults, page insertion, deletion and moves, the object
 * list of a page, offset clones, and the conversion from paper sizes to pixels. Page tests mostly
 * build an album whose pages carry their creation number as background path, change it, and
 * compare the order as one string. Two table-driven suites run every row through one shared test
 * body. Pages own their entries, so the plain pointers held by the tests are good only while a
 * page or a returned owner still keeps the entry.
 */
#include "base/units.h"
#include "document/album.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace pagemoor {
namespace {

// Marks every page with its creation number in BgImg, so a test can see the order.
CAlbum NumberedAlbum(int pages) {
    CAlbum album;
    for (int i = 1; i <= pages; ++i) {
        album.AppendPage()->BgImg = std::to_string(i);
    }
    return album;
}

// Joins the marks from first page to last, with an underscore for a page that has none, so a page
// inserted before the second of three reads 1_23. Nothing separates the marks, so the result is
// unambiguous only for fewer than ten pages.
std::string Order(const CAlbum& album) {
    std::string order;
    for (int i = 0; i < album.PageCount(); ++i) {
        const std::string& mark = album.PageAt(i)->BgImg;
        order += mark.empty() ? "_" : mark;
    }
    return order;
}

TEST(AlbumModel, NewAlbumHasA4PaperAndNoPages) {
    const CAlbum album;
    EXPECT_EQ(album.paper.Size, (CSize{21000, 29700}));
    EXPECT_EQ(album.paper.Margin, (CRect{3170, 2540, 3170, 2540}));
    EXPECT_EQ(album.PageCount(), 0);
    // In an album without pages index 0 is already out of range, and the lookup answers with null.
    EXPECT_EQ(album.PageAt(0), nullptr);
    for (const std::string* path :
         {&album.HBoderImg, &album.VBoderImg, &album.CornerImg, &album.BinderImg, &album.bgimg}) {
        EXPECT_TRUE(path->empty());
    }
}

TEST(AlbumModel, NewObjectsHaveTheirDefaults) {
    const CTextObject text;
    EXPECT_EQ(text.Text, "Input text here");
    EXPECT_EQ(text.Font.Name, "Times New Roman");
    EXPECT_EQ(text.Font.Size, 120);
    EXPECT_EQ(text.Font.FrColor, 0u);
    EXPECT_EQ(text.Font.BgColor, 16777215u);
    EXPECT_TRUE(text.Font.TransParent);
    EXPECT_TRUE(text.HorizontalText);
    // The flags are joined, so a single one that is set fails the line without telling which.
    EXPECT_FALSE(text.MultiLine || text.WaterMark || text.Rilievo || text.ThreeD);
    EXPECT_FALSE(text.Font.Bold || text.Font.Italic || text.Font.Underline || text.Font.StrikeThru);
    EXPECT_EQ(text.Size, (CSize{200, 50}));

    const CThumbObject thumb;
    // Thumbnails count pages from 1, so -1 names no page until an ID is assigned.
    EXPECT_EQ(thumb.ID, -1);
    EXPECT_EQ(thumb.Ratio, 20);

    const CImageObject picture;
    EXPECT_EQ(picture.Size, (CSize{10, 10}));
    EXPECT_EQ(picture.TransParency, 255);
    EXPECT_EQ(picture.TransIdx, -1);
    EXPECT_EQ(picture.XFactor, 100);
    EXPECT_EQ(picture.YFactor, 100);
    EXPECT_EQ(picture.TransClr, RgbQuad{});
    EXPECT_FALSE(picture.UseTransParencyColor);
}

TEST(AlbumModel, EntryHoldsExactlyTheObjectOfItsKind) {
    // The accessor of the stored kind gives a pointer while the accessors tried for another kind
    // give null, so the kind and the accessors have to agree.
    CPageObject picture{CImageObject{}};
    CPageObject text{CTextObject{}};
    CPageObject thumb{CThumbObject{}};
    EXPECT_EQ(picture.kind(), CPageObject::Picture);
    EXPECT_EQ(text.kind(), CPageObject::Text);
    EXPECT_EQ(thumb.kind(), CPageObject::Thumbnail);
    EXPECT_NE(picture.picture(), nullptr);
    EXPECT_EQ(picture.text(), nullptr);
    EXPECT_EQ(picture.thumbnail(), nullptr);
    EXPECT_NE(text.text(), nullptr);
    EXPECT_EQ(text.picture(), nullptr);
    EXPECT_NE(thumb.thumbnail(), nullptr);
    EXPECT_EQ(thumb.text(), nullptr);
}

// One row of the page table: an album of the given number of pages, one operation, and the
// expected success and order afterwards. The operation is a plain function pointer, so the lambdas
// in the table cannot capture anything.
struct PageOperationCase {
    const char* name;
    int pages;
    bool (*operation)(CAlbum&);
    bool result;
    const char* order;
};

class PageOperation : public testing::TestWithParam<PageOperationCase> {};

TEST_P(PageOperation, KeepsThePagesAPlainSequence) {
    const PageOperationCase& c = GetParam();
    CAlbum album = NumberedAlbum(c.pages);
    EXPECT_EQ(c.operation(album), c.result);
    // The order matters for the refused rows too: a refusal has to leave the pages as they were.
    EXPECT_EQ(Order(album), c.order);
}

// A page can be inserted before indexes 0 to count - 1, so with three pages index 3 is refused and
// adding at the end is left to AppendPage. Deleting is refused when one page remains. A move swaps
// neighbours: moving index 2 up turns 123 into 132.
INSTANTIATE_TEST_SUITE_P(
    AlbumModel, PageOperation,
    testing::Values(
        PageOperationCase{"InsertBeforeFirst", 3,
                          [](CAlbum& a) { return a.InsertPageBefore(0) != nullptr; }, true, "_123"},
        PageOperationCase{"InsertBeforeLast", 3,
                          [](CAlbum& a) { return a.InsertPageBefore(2) != nullptr; }, true, "12_3"},
        PageOperationCase{"InsertBeforeMinusOne", 3,
                          [](CAlbum& a) { return a.InsertPageBefore(-1) != nullptr; }, false,
                          "123"},
        PageOperationCase{"InsertBeforeCount", 3,
                          [](CAlbum& a) { return a.InsertPageBefore(3) != nullptr; }, false, "123"},
        PageOperationCase{"DeleteMiddle", 3, [](CAlbum& a) { return a.RemovePage(1) != nullptr; },
                          true, "13"},
        PageOperationCase{"DeleteLastRemainingRefused", 1,
                          [](CAlbum& a) { return a.RemovePage(0) != nullptr; }, false, "1"},
        PageOperationCase{"DeleteOutsideRefused", 2,
                          [](CAlbum& a) { return a.RemovePage(2) != nullptr; }, false, "12"},
        PageOperationCase{"MoveThirdUp", 3, [](CAlbum& a) { return a.MovePageUp(2); }, true, "132"},
        PageOperationCase{"MoveFirstUpRefused", 3, [](CAlbum& a) { return a.MovePageUp(0); }, false,
                          "123"},
        PageOperationCase{"MoveFirstDown", 3, [](CAlbum& a) { return a.MovePageDown(0); }, true,
                          "213"},
        PageOperationCase{"MoveLastDownRefused", 3, [](CAlbum& a) { return a.MovePageDown(2); },
                          false, "123"}),
    test::CaseName());

TEST(AlbumModel, InsertedPageTakesThePositionAndStartsEmpty) {
    CAlbum album = NumberedAlbum(3);
    CAlbumPage* inserted = album.InsertPageBefore(1);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(album.IndexOf(inserted), 1);
    EXPECT_EQ(Order(album), "1_23");
    EXPECT_EQ(inserted->ObjectCount(), 0);
}

// The thumbnail names page 3. Moving that page up gives the order 1, 3, 2, so position 3 now holds
// the former second page and the thumbnail shows another page with its ID unchanged.
TEST(AlbumModel, MovingPagesChangesWhatAThumbnailShows) {
    CAlbum album = NumberedAlbum(3);
    CThumbObject thumb;
    thumb.ID = 3;
    album.PageAt(0)->Add(std::make_unique<CPageObject>(thumb));
    // Taken before the move: a page keeps its address when its position changes, so the pointer
    // still identifies it afterwards.
    const CAlbumPage* formerSecond = album.PageAt(1);
    ASSERT_TRUE(album.MovePageUp(2));
    // Thumbnails name pages by position: nothing renumbers them.
    EXPECT_EQ(album.PageAt(0)->ObjectAt(0)->thumbnail()->ID, 3);
    // IDs count from 1 and PageAt from 0, so ID 3 looks up index 2.
    EXPECT_EQ(album.PageAt(thumb.ID - 1), formerSecond);
}

TEST(AlbumModel, NewPageDoesNotTakeTheAlbumBackground) {
    CAlbum album;
    // Set before the page is appended, because only then would a copy into the new page show.
    album.bgimg = "/pictures/paper.jpg";
    EXPECT_TRUE(album.AppendPage()->BgImg.empty());
}

TEST(AlbumModel, ObjectListKeepsDrawingOrder) {
    CAlbumPage page;
    // Add takes ownership and returns a plain pointer, which then serves as the key for Find and
    // Remove.
    CPageObject* a = page.Add(std::make_unique<CPageObject>(CTextObject{}));
    CPageObject* b = page.Add(std::make_unique<CPageObject>(CImageObject{}));
    CPageObject* c = page.Add(std::make_unique<CPageObject>(CThumbObject{}));
    EXPECT_EQ(page.Find(a), 0);
    EXPECT_EQ(page.Find(c), 2);
    // Ownership passes to the caller, and the local owner keeps b alive, so b can still be used as
    // a key below. The gap closes: c moves from index 2 to 1.
    auto removed = page.Remove(b);
    EXPECT_EQ(removed.get(), b);  // taken out, not destroyed
    EXPECT_EQ(page.ObjectCount(), 2);
    EXPECT_EQ(page.ObjectAt(1), c);
    // An entry that is no longer in the list is not an error: Remove gives null and Find gives -1.
    EXPECT_EQ(page.Remove(b), nullptr);
    EXPECT_EQ(page.Find(b), -1);
}

TEST(AlbumModel, CloneCopiesEveryFieldAndMovesTenUnits) {
    // The values differ from the defaults checked above, such as 128 against 255 for TransParency,
    // so a field dropped by the copy would show.
    CImageObject picture;
    picture.Origin = {5, 7};
    picture.Size = {640, 480};
    picture.Path = "/photos/beach.jpg";
    picture.TransParency = 128;
    picture.Rotate = 45;
    picture.UseTransParencyColor = true;
    picture.TransIdx = 3;
    picture.TransClr = {1, 2, 3, 4};
    picture.XFactor = 50;
    picture.YFactor = 60;
    picture.ClipRgn = {1, 2, 3, 4};
    picture.ClipType = 2;
    // The temporary entry is destroyed at the end of this statement, so the clone must not depend
    // on it.
    const auto clone = CPageObject(picture).CloneWithOffset();
    CImageObject expected = picture;
    // The only difference from the source: 5 + 10 and 7 + 10.
    expected.Origin = {15, 17};
    const CImageObject& got = *clone->picture();
    EXPECT_EQ(got.Origin, expected.Origin);
    EXPECT_EQ(got.Size, expected.Size);
    EXPECT_EQ(got.Path, expected.Path);
    EXPECT_EQ(got.TransParency, expected.TransParency);
    EXPECT_EQ(got.Rotate, expected.Rotate);
    EXPECT_EQ(got.UseTransParencyColor, expected.UseTransParencyColor);
    EXPECT_EQ(got.TransIdx, expected.TransIdx);
    EXPECT_EQ(got.TransClr, expected.TransClr);
    EXPECT_EQ(got.XFactor, expected.XFactor);
    EXPECT_EQ(got.YFactor, expected.YFactor);
    EXPECT_EQ(got.ClipRgn, expected.ClipRgn);
    EXPECT_EQ(got.ClipType, expected.ClipType);

    CTextObject text;
    // Adding 10 to an x that is 3 below INT_MAX would overflow, so it stops at INT_MAX, while y
    // goes from -20 to -10 as usual. Each axis is limited on its own.
    text.Origin = {INT_MAX - 3, -20};
    text.Font.Name = "Liberation Sans";
    text.Font.Bold = true;
    text.Rilievo = true;
    text.Text = "Two\r\nlines";
    const auto textClone = CPageObject(text).CloneWithOffset();
    EXPECT_EQ(textClone->text()->Font.Name, "Liberation Sans");
    EXPECT_TRUE(textClone->text()->Font.Bold);
    EXPECT_TRUE(textClone->text()->Rilievo);
    EXPECT_EQ(textClone->text()->Text, "Two\r\nlines");
    // An origin at the edge of the int range stays there instead of overflowing.
    EXPECT_EQ(textClone->text()->Origin, (CPoint{INT_MAX, -10}));

    // No origin is set here, so the {10, 10} expected below also shows that an object starts at
    // {0, 0}.
    CThumbObject thumb;
    thumb.ID = 2;
    thumb.Ratio = 35;
    thumb.Rotate = 90;
    const auto thumbClone = CPageObject(thumb).CloneWithOffset();
    EXPECT_EQ(thumbClone->thumbnail()->ID, 2);
    EXPECT_EQ(thumbClone->thumbnail()->Ratio, 35);
    EXPECT_EQ(thumbClone->thumbnail()->Rotate, 90);
    EXPECT_EQ(thumbClone->thumbnail()->Origin, (CPoint{10, 10}));
}

struct PixelSizeCase {
    CSize paper;
    PixelDensity density;
    CSize pixels;
};

class PagePixelSizeTest : public testing::TestWithParam<PixelSizeCase> {};

// Pixels come from two truncating steps: the size times the density as an int, then a division by
// 100. For 1024 pixels on 320 millimetres, 29700 * 1024 / 320 = 95040, which gives 950. The height
// uses the same density as the width.
TEST_P(PagePixelSizeTest, UsesTheHorizontalDensityForBothAxes) {
    const PixelSizeCase& c = GetParam();
    CPaperInfo paper;
    paper.Size = c.paper;
    EXPECT_EQ(PagePixelSize(paper.Size, c.density), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    AlbumModel, PagePixelSizeTest,
    testing::Values(
        // 21000 * 1920 / 508 = 79370.07 -> 79370 -> 793; 29700 * 1920 / 508 = 112251.96 -> 1122
        PixelSizeCase{{21000, 29700}, {1920, 508}, {793, 1122}},
        // 3.2 pixels per millimetre: exact products stay exact
        PixelSizeCase{{21000, 29700}, {1024, 320}, {672, 950}},
        // a screen without a size gives no page rather than dividing by zero
        PixelSizeCase{{21000, 29700}, {1024, 0}, {0, 0}},
        // a hostile paper size saturates instead of overflowing
        PixelSizeCase{{INT_MAX, -INT_MAX}, {1920, 508}, {INT_MAX / 100, -INT_MAX / 100}}));

TEST(AlbumModel, MarginInPixelsTruncates) {
    EXPECT_EQ(HundredthsMmToPixels(3170, {1024, 320}), 101);  // 101.44
    EXPECT_EQ(HundredthsMmToPixels(2540, {768, 240}), 81);    // 81.28
    EXPECT_EQ(HundredthsMmToPixels(2540, {768, 0}), 0);
    // Truncation goes toward zero, so -2.9 gives -2 and not -3. Values beyond the int range are
    // clamped and NaN becomes 0, since a plain cast of either is undefined behaviour in C++.
    EXPECT_EQ(TruncateToInt(-2.9), -2);
    EXPECT_EQ(TruncateToInt(1e300), INT_MAX);
    EXPECT_EQ(TruncateToInt(std::nan("")), 0);
}

}  // namespace
}  // namespace pagemoor
