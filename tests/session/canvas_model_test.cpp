// The canvas's arithmetic on the small test screen: an A4 page is 672 x 950 page units, and a
// thumbnail at Ratio 20 is 134 x 190.

#include "session/canvas_model.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace pagemoor {

void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
void PrintTo(const CPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace session {
namespace {

using Hit = SelectionFrame::Hit;

constexpr CSize kA4{672, 950};

CTextObject TextAt(int x, int y, int cx, int cy) {
    CTextObject text;
    text.Origin = {x, y};
    text.Size = {cx, cy};
    return text;
}

CImageObject PictureAt(int x, int y, int cx, int cy, int rotate = 0) {
    CImageObject picture;
    picture.Origin = {x, y};
    picture.Size = {cx, cy};
    picture.Rotate = rotate;
    return picture;
}

CThumbObject ThumbAt(int x, int y) {
    CThumbObject thumbnail;
    thumbnail.ID = 1;
    thumbnail.Origin = {x, y};
    return thumbnail;
}

// A page with a picture at (10, 10) 100 x 100, a text box over part of it at (50, 50) 100 x 40
// and a thumbnail at (300, 300), in that order: the text box is above the picture.
CAlbumPage OverlappingPage() {
    CAlbumPage page;
    page.Add(std::make_unique<CPageObject>(PictureAt(10, 10, 100, 100)));
    page.Add(std::make_unique<CPageObject>(TextAt(50, 50, 100, 40)));
    page.Add(std::make_unique<CPageObject>(ThumbAt(300, 300)));
    return page;
}

TEST(CanvasModelTest, BoundsOfEachKind) {
    const CPaperInfo paper;
    EXPECT_EQ(ObjectBounds(CPageObject(TextAt(5, 6, 20, 30)), paper), (CRect{5, 6, 25, 36}));
    EXPECT_EQ(ObjectBounds(CPageObject(ThumbAt(7, 8)), paper), (CRect{7, 8, 141, 198}));
    // A picture turned a quarter is as high as it was wide.
    const CImageObject turned = PictureAt(0, 0, 200, 100, 90);
    const CRect bounds = ObjectBounds(CPageObject(turned), paper);
    EXPECT_EQ(bounds.Width(), 100);
    EXPECT_EQ(bounds.Height(), 200);
}

struct HitCase {
    const char* name;
    CanvasMapping mapping;
    CPoint point;
    int expected;
};

class HitTestTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTestTest, FindsTheTopmostEntryUnderThePoint) {
    const CAlbumPage page = OverlappingPage();
    EXPECT_EQ(HitTest(page, CPaperInfo{}, GetParam().mapping, GetParam().point),
              GetParam().expected);
}

const CanvasMapping kPlain{1.0f, {0, 0}, {0, 0, 800, 600}, {0, 0}};
const CanvasMapping kZoomedScrolled{2.0f, {100, 60}, {20, 30, 820, 630}, {0, 0}};
const CanvasMapping kCentred{0.5f, {0, 0}, {0, 0, 800, 600}, {64, 0}};

INSTANTIATE_TEST_SUITE_P(
    Cases, HitTestTest,
    ::testing::Values(HitCase{"PictureAlone", kPlain, {20, 20}, 0},
                      HitCase{"OverlapPicksTheTextDrawnLast", kPlain, {60, 60}, 1},
                      HitCase{"TextAlone", kPlain, {140, 80}, 1},
                      HitCase{"ThumbnailBySizeOnThePaper", kPlain, {433, 489}, 2},
                      HitCase{"RightEdgeIsOutside", kPlain, {434, 300}, -1},
                      HitCase{"LeftTopEdgeIsInside", kPlain, {300, 300}, 2},
                      HitCase{"EmptyPaper", kPlain, {5, 5}, -1},
                      // At zoom 2 the picture covers window x 20 + 20 - 100 .. 20 + 220 - 100.
                      HitCase{"ZoomedAndScrolledPicture", kZoomedScrolled, {-60, 30}, 0},
                      HitCase{"ZoomedAndScrolledJustLeft", kZoomedScrolled, {-61, 30}, -1},
                      HitCase{"ZoomedAndScrolledText", kZoomedScrolled, {200, 100}, 1},
                      // At zoom 0.5 moved 64 right: the picture covers x 69 .. 119.
                      HitCase{"CentredPicture", kCentred, {69, 6}, 0},
                      HitCase{"CentredLeftOfThePicture", kCentred, {68, 6}, -1}),
    test::CaseName());

TEST(CanvasModelTest, NewObjectsGoJustInsideTheVisibleCorner) {
    EXPECT_EQ(NewObjectOrigin(kPlain), (CPoint{5, 5}));
    EXPECT_EQ(NewObjectOrigin(CanvasMapping{0.5f, {0, 0}, {0, 0, 800, 600}, {0, 0}}),
              (CPoint{10, 10}));
    EXPECT_EQ(NewObjectOrigin(CanvasMapping{1.0f, {300, 200}, {0, 0, 800, 600}, {0, 0}}),
              (CPoint{305, 205}));
}

TEST(CanvasModelTest, CentringAndView) {
    EXPECT_EQ(CentringOffset({0, 0, 800, 600}, {0, 0, 336, 475}), (CPoint{232, 62}));
    EXPECT_EQ(CentringOffset({0, 0, 800, 600}, {0, 0, 800, 600}), (CPoint{0, 0}));
    EXPECT_EQ(ViewRectangle({800, 600}, kA4, 0.5f), (CRect{0, 0, 336, 475}));
    EXPECT_EQ(ViewRectangle({800, 600}, kA4, 1.0f), (CRect{0, 0, 672, 600}));
}

TEST(CanvasModelTest, ClampOriginKeepsACornerOnThePaper) {
    EXPECT_EQ(ClampOrigin({5000, 20}, kA4), (CPoint{667, 20}));
    EXPECT_EQ(ClampOrigin({20, -300}, kA4), (CPoint{20, 0}));
    EXPECT_EQ(ClampOrigin({-1, 9999}, kA4), (CPoint{0, 945}));
    EXPECT_EQ(ClampOrigin({667, 945}, kA4), (CPoint{667, 945}));
}

TEST(SelectionFrameTest, HandlesLieInsideTheFrame) {
    const SelectionFrame frame({100, 200, 140, 260});
    EXPECT_EQ(frame.HandleRect(Hit::TopLeft), (CRect{100, 200, 104, 204}));
    EXPECT_EQ(frame.HandleRect(Hit::BottomRight), (CRect{136, 256, 140, 260}));
    EXPECT_EQ(frame.HandleRect(Hit::Top), (CRect{118, 200, 122, 204}));
    EXPECT_EQ(frame.HandleRect(Hit::Left), (CRect{100, 228, 104, 232}));
}

struct FrameHitCase {
    CPoint point;
    Hit expected;
};

TEST(SelectionFrameTest, HitTestAnswersHandleInsideOrNothing) {
    const SelectionFrame frame({100, 200, 140, 260});
    const FrameHitCase cases[] = {
        {{100, 200}, Hit::TopLeft},    {{139, 200}, Hit::TopRight}, {{139, 259}, Hit::BottomRight},
        {{103, 259}, Hit::BottomLeft}, {{120, 201}, Hit::Top},      {{138, 230}, Hit::Right},
        {{121, 258}, Hit::Bottom},     {{101, 231}, Hit::Left},     {{120, 230}, Hit::Inside},
        {{104, 204}, Hit::Inside},     {{140, 230}, Hit::Nothing},  {{99, 200}, Hit::Nothing},
    };
    for (const FrameHitCase& c : cases) {
        EXPECT_EQ(frame.HitTest(c.point), c.expected) << c.point.x << ", " << c.point.y;
    }
    EXPECT_EQ(SelectionFrame().HitTest({0, 0}), Hit::Nothing);
}

TEST(SelectionFrameTest, DraggingMovesOrResizesWithinLimits) {
    const SelectionFrame frame({100, 200, 140, 260});
    EXPECT_EQ(frame.Dragged(Hit::Inside, {120, 230}, {150, 210}), (CRect{130, 180, 170, 240}));
    EXPECT_EQ(frame.Dragged(Hit::BottomRight, {139, 259}, {159, 289}), (CRect{100, 200, 160, 290}));
    EXPECT_EQ(frame.Dragged(Hit::Left, {101, 230}, {90, 0}), (CRect{89, 200, 140, 260}));
    // Dragged past the opposite edge, an edge stops twice the handle size from it.
    EXPECT_EQ(frame.Dragged(Hit::TopLeft, {100, 200}, {400, 500}), (CRect{132, 252, 140, 260}));
    EXPECT_EQ(frame.Dragged(Hit::Bottom, {120, 259}, {120, 0}), (CRect{100, 200, 140, 208}));
    EXPECT_EQ(frame.Dragged(Hit::Nothing, {0, 0}, {50, 50}), frame.Rect());
    EXPECT_EQ(frame.TrueRect(), (CRect{99, 199, 141, 261}));
}

TEST(CanvasModelTest, PressSelectsFirstAndDragsOnlyTheSelectedFrame) {
    const CAlbumPage page = OverlappingPage();
    const CPaperInfo paper;
    // Nothing selected yet: a press on the text box only selects it.
    Press press = ClassifyPress(page, paper, kPlain, SelectionFrame(), -1, {60, 60});
    EXPECT_EQ(press.action, Press::Action::Select);
    EXPECT_EQ(press.entry, 1);
    // The text box selected, with its frame: inside drags it, a handle resizes it.
    const SelectionFrame textFrame(PageToWindow(ObjectBounds(*page.ObjectAt(1), paper), kPlain));
    press = ClassifyPress(page, paper, kPlain, textFrame, 1, {100, 70});
    EXPECT_EQ(press.action, Press::Action::Move);
    press = ClassifyPress(page, paper, kPlain, textFrame, 1, {149, 89});
    EXPECT_EQ(press.action, Press::Action::Resize);
    EXPECT_EQ(press.grip, Hit::BottomRight);
    // The picture's frame shown, a press where the text box lies over it selects the text box
    // instead of dragging the picture's frame onto it.
    const SelectionFrame pictureFrame(PageToWindow(ObjectBounds(*page.ObjectAt(0), paper), kPlain));
    press = ClassifyPress(page, paper, kPlain, pictureFrame, 0, {60, 60});
    EXPECT_EQ(press.action, Press::Action::Select);
    EXPECT_EQ(press.entry, 1);
    // A thumbnail's handle does nothing but keep it selected; its inside drags it.
    const SelectionFrame thumbFrame(PageToWindow(ObjectBounds(*page.ObjectAt(2), paper), kPlain));
    press = ClassifyPress(page, paper, kPlain, thumbFrame, 2, {300, 300});
    EXPECT_EQ(press.action, Press::Action::Select);
    press = ClassifyPress(page, paper, kPlain, thumbFrame, 2, {350, 350});
    EXPECT_EQ(press.action, Press::Action::Move);
    // Empty paper takes the selection away.
    press = ClassifyPress(page, paper, kPlain, thumbFrame, 2, {600, 20});
    EXPECT_EQ(press.action, Press::Action::Deselect);
    EXPECT_EQ(press.entry, -1);
}

TEST(CanvasModelTest, DroppedFrameLandsWhereItWasDropped) {
    const CAlbumPage page = OverlappingPage();
    for (const CanvasMapping& mapping : {kPlain, kZoomedScrolled}) {
        const CTextObject& text = *page.ObjectAt(1)->text();
        const SelectionFrame frame(
            PageToWindow(ObjectBounds(*page.ObjectAt(1), CPaperInfo{}), mapping));
        // Picked up and dropped in place, nothing moves and nothing grows.
        EXPECT_EQ(MovedOrigin(frame.Rect(), mapping, kA4), text.Origin);
        const CTextObject same = ResizedText(text, frame.Rect(), mapping);
        EXPECT_EQ(same.Origin, text.Origin);
        EXPECT_EQ(same.Size, text.Size);
        // Moved by 2 x 30, 2 x 12 window pixels at zoom 2 (30, 12 at zoom 1).
        const int step = static_cast<int>(mapping.zoom);
        const CRect moved = frame.Dragged(Hit::Inside, {0, 0}, {30 * step, 12 * step});
        EXPECT_EQ(MovedOrigin(moved, mapping, kA4), (CPoint{80, 62}));
    }
}

TEST(CanvasModelTest, MovingFarIsClampedOntoThePaper) {
    const SelectionFrame frame({50, 50, 150, 90});
    EXPECT_EQ(MovedOrigin(frame.Dragged(Hit::Inside, {60, 60}, {5000, 60}), kPlain, kA4),
              (CPoint{667, 50}));
    EXPECT_EQ(MovedOrigin(frame.Dragged(Hit::Inside, {60, 60}, {60, -500}), kPlain, kA4),
              (CPoint{50, 0}));
}

TEST(CanvasModelTest, TextShrunkToNothingIsOneByOne) {
    const CTextObject text = TextAt(50, 50, 100, 40);
    const CTextObject shrunk = ResizedText(text, {100, 100, 100, 100}, kZoomedScrolled);
    EXPECT_EQ(shrunk.Size, (CSize{1, 1}));
}

TEST(CanvasModelTest, ResizingAPictureChangesItsFactors) {
    const CImageObject picture = PictureAt(10, 10, 100, 50);
    const CSize file{100, 50};
    // Drawn at 200 x 150 window pixels at zoom 2 from (60, 40): 100 % by 150 %, origin (30, 20).
    const CanvasMapping zoomed{2.0f, {0, 0}, {0, 0, 800, 600}, {0, 0}};
    CImageObject resized = ResizedPicture(picture, {60, 40, 260, 190}, zoomed, &file);
    EXPECT_EQ(resized.Origin, (CPoint{30, 20}));
    EXPECT_EQ(resized.XFactor, 100);
    EXPECT_EQ(resized.YFactor, 150);
    EXPECT_EQ(resized.Size, picture.Size);
    // A picture turned a quarter measures its file's size the other way round.
    const CImageObject turned = PictureAt(10, 10, 100, 50, 90);
    resized = ResizedPicture(turned, {0, 0, 100, 400}, kPlain, &file);
    EXPECT_EQ(resized.XFactor, 200);
    EXPECT_EQ(resized.YFactor, 400);
    // A file that no longer loads: only the origin follows the frame.
    resized = ResizedPicture(picture, {60, 40, 260, 190}, zoomed, nullptr);
    EXPECT_EQ(resized.Origin, (CPoint{30, 20}));
    EXPECT_EQ(resized.XFactor, 100);
    EXPECT_EQ(resized.YFactor, 100);
}

}  // namespace
}  // namespace session
}  // namespace pagemoor
