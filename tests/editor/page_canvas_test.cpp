/*
 * Drives the canvas with mouse and key events, window commands and scroll bars, then checks the
 * session's objects, the tracker's frame and the pixels drawn. A typical test adds an object in
 * page units, selects it with a press and release, and changes it with a second press that drags.
 * At zoom 1.0, unscrolled, page units and canvas pixels coincide, so those tests press at literal
 * points; after a zoom or scroll the points come from Frame() or Inside(). The PageRenders() count
 * tells a remade page image from one merely copied. Prompter replies and dialog handlers are set
 * before the action that needs them.
 */
#include "dialogs/album_page_prop_dlg.h"
#include "dialogs/text_prop_dlg.h"
#include "editor/canvas_zoom.h"
#include "editor/editor_commands.h"
#include "editor_window.h"
#include "render/page_renderer.h"
#include "support/modal.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>

namespace pagemoor::editor {
namespace {

using session::SelectionFrame;

// The default A4 paper in page units on the default screen.
constexpr CSize kPage{793, 1122};

// Passes width and height rather than right and bottom, because QRect's own right() is left +
// width - 1, one less than the edge from which Width() is measured.
QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Exact match on red, green and blue; QColor made from a QRgb ignores its alpha, so the shot's
// pixel format does not matter.
bool IsHatchGrey(QRgb pixel) {
    return QColor(pixel) == QColor(191, 191, 191);
}

class PageCanvasTest : public test::EditorWindowTest {
protected:
    // The text is emptied so that no letters darken the inside of the box, which the pixel checks
    // expect to be white.
    CTextObject Text(CPoint origin, CSize size) {
        CTextObject text;
        text.Origin = origin;
        text.Size = size;
        text.Text = "";
        return text;
    }
    // Neither pointer is checked, so the object must exist on the current page. Tests fetch it
    // again after an edit instead of relying on an earlier reference.
    const CPageObject& Object(int index) { return *Session().CurrentPageObject()->ObjectAt(index); }
    // The frame shown for the selected object, in canvas coordinates.
    QRect Frame() { return ToQRect(Canvas().Tracker().Rect()); }
    // Worked out from the tracker at each call, so it follows zoom, scrolling and earlier drags.
    // The centre keeps clear of the handles, so a drag from here moves the object instead of
    // resizing it.
    QPoint Inside() { return Frame().center(); }
    // Keys go to the control with the focus, and through the window on their way.
    QWidget* FocusedControl() {
        // With no focused control the window itself takes the key, so the shortcut still has a
        // receiver.
        return Window().focusWidget() != nullptr ? Window().focusWidget() : &Window();
    }
};

// Each walk makes one step more than the scale has in that direction, so the repeated last value
// shows that the zoom stays at its end: 5.0 after five steps in, 0.05 after nine steps out.
TEST_F(PageCanvasTest, ZoomKeysAndCommandsWalkTheStepsAndRemakeThePageImage) {
    std::vector<float> zooms;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(FocusedControl(), Qt::Key_Up, Qt::ControlModifier);
        zooms.push_back(Canvas().Zoom());
    }
    EXPECT_EQ(zooms, (std::vector<float>{1.5f, 2.0f, 3.0f, 5.0f, 5.0f}));
    EXPECT_EQ(Canvas().PageImage().size(), QSize(kPage.cx * 5, kPage.cy * 5));

    QTest::keyClick(FocusedControl(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Canvas().Zoom(), 1.0f);
    zooms.clear();
    for (int i = 0; i < 9; ++i) {
        Window().RunCommand(kCmdZoomOut);
        zooms.push_back(Canvas().Zoom());
    }
    EXPECT_EQ(zooms,
              (std::vector<float>{0.7f, 0.5f, 0.3f, 0.2f, 0.15f, 0.1f, 0.07f, 0.05f, 0.05f}));
    // Zoomed sizes drop the fraction: 793 * 0.05 = 39.65 gives 39, and 1122 * 0.05 = 56.1 gives
    // 56.
    EXPECT_EQ(Canvas().PageImage().size(), QSize(39, 56));
}

// A fit usually leaves a zoom that is not one of the fixed steps. The next zoom command must go to
// the neighbouring step from there, not from the step used before the fit.
TEST_F(PageCanvasTest, FitsUseTheCanvasAndZoomStepsGoOnFromBetweenTheSteps) {
    const QSize canvas = Canvas().size();
    Window().RunCommand(kCmdFitWidth);
    const float width = static_cast<float>(canvas.width()) / kPage.cx;
    EXPECT_FLOAT_EQ(Canvas().Zoom(), width);
    Window().RunCommand(kCmdZoomIn);
    EXPECT_EQ(Canvas().Zoom(), *ZoomInStep(width));
    Window().RunCommand(kCmdFitHeight);
    EXPECT_FLOAT_EQ(Canvas().Zoom(), static_cast<float>(canvas.height()) / kPage.cy);
    Window().RunCommand(kCmdZoomOut);
    EXPECT_EQ(Canvas().Zoom(), *ZoomOutStep(static_cast<float>(canvas.height()) / kPage.cy));
    Window().RunCommand(kCmdFitWindow);
    // The smaller of the two ratios is the one at which both the width and the height fit.
    EXPECT_FLOAT_EQ(Canvas().Zoom(),
                    std::min(width, static_cast<float>(canvas.height()) / kPage.cy));
}

TEST_F(PageCanvasTest, ASmallPageIsCentredInTheHatch) {
    // Starts from 1.0 so that four steps out, 0.7, 0.5, 0.3 and 0.2, end at the zoom used below.
    Window().RunCommand(kCmdOriginalSize);
    for (int i = 0; i < 4; ++i) {
        Window().RunCommand(kCmdZoomOut);  // 0.2
    }
    const QSize canvas = Canvas().size();
    const CSize zoomed = ZoomedSize(kPage, 0.2f);
    const QSize page(zoomed.cx, zoomed.cy);
    // Whole-number division: when the spare space is odd, the extra pixel falls to the right of or
    // below the page.
    const QPoint offset((canvas.width() - page.width()) / 2, (canvas.height() - page.height()) / 2);
    EXPECT_EQ(Canvas().Centring(), (CPoint{offset.x(), offset.y()}));
    EXPECT_EQ(Canvas().ScrollMax(), (CPoint{0, 0}));
    EXPECT_EQ(Window().HorizontalScroll()->maximum(), 0);

    const QImage shot = Shot();
    // The paper's black edge at the offset, white paper inside it.
    EXPECT_EQ(QColor(shot.pixel(offset)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(offset + QPoint(page.width() / 2, 3))), QColor(Qt::white));
    // The last paper pixel is at size - 1; offset + size would already be hatch.
    EXPECT_EQ(QColor(shot.pixel(offset + QPoint(page.width() - 1, page.height() - 1))),
              QColor(Qt::black));
    // Grey cross-hatch on every side of it, and nothing of it on the page.
    int left = 0;
    int right = 0;
    int onPage = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (!IsHatchGrey(shot.pixel(x, y))) {
                continue;
            }
            // Sorted by column first, so the side strips run the full height of the canvas; within
            // the page's columns only the page's own rows count, where a single grey pixel fails
            // the test.
            if (x < offset.x()) {
                ++left;
            } else if (x >= offset.x() + page.width()) {
                ++right;
            } else if (y >= offset.y() && y < offset.y() + page.height()) {
                ++onPage;
            }
        }
    }
    // The hatch is lines with gaps, so only a share of the strip is grey. More than an eighth of
    // its area is enough to show it is hatched, without fixing the pattern.
    EXPECT_GT(left, offset.x() * canvas.height() / 8);
    EXPECT_GT(right, offset.x() * canvas.height() / 8);
    EXPECT_EQ(onPage, 0);
}

TEST_F(PageCanvasTest, ScrollBarsMoveTheViewByOneAndTenAndOnlyCopyPixels) {
    // The gradient gives neighbouring pixels different colours, so a view shifted by the wrong
    // amount shows up in the comparison below; plain white paper would hide it.
    CImageObject picture;
    picture.Path = WritePicture("gradient.png", 400, 300);
    picture.Size = {400, 300};
    picture.Origin = {100, 100};
    ASSERT_TRUE(Session().AddPicture(picture));
    Window().RunCommand(kCmdZoomIn);
    Window().RunCommand(kCmdZoomIn);  // 2.0: larger than the canvas
    const QSize canvas = Canvas().size();
    EXPECT_EQ(Canvas().Centring(), (CPoint{0, 0}));
    EXPECT_EQ(Canvas().ScrollMax(),
              (CPoint{kPage.cx * 2 - canvas.width(), kPage.cy * 2 - canvas.height()}));
    EXPECT_EQ(QColor(Shot().pixel(0, 0)), QColor(Qt::black));  // the paper's corner

    const QImage before = Shot();
    // Read after the picture is added and the zooms are done, so that only renders caused by
    // scrolling could raise it.
    const int renders = Canvas().PageRenders();
    QScrollBar* across = Window().HorizontalScroll();
    QScrollBar* down = Window().VerticalScroll();
    across->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(across->value(), 10);
    across->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(across->value(), 11);
    down->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Canvas().ViewRect().left, 11);
    EXPECT_EQ(Canvas().ViewRect().top, 1);
    const QImage after = Shot();
    // The part visible both before and after. The view went 11 right and 1 down, so pixel (x, y)
    // now shows what was at (x + 11, y + 1); the last 11 columns and the last row are newly
    // uncovered and have nothing to compare with.
    const QRect kept(0, 0, canvas.width() - 11, canvas.height() - 1);
    EXPECT_EQ(after.copy(kept), before.copy(kept.translated(11, 1)));
    EXPECT_EQ(Canvas().PageRenders(), renders);

    // Two steps of 10 back from 11 give 1 and then, held at the minimum, 0.
    across->triggerAction(QAbstractSlider::SliderPageStepSub);
    across->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(across->value(), 0);
    down->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Canvas().ViewRect().top, Canvas().ScrollMax().y);

    // A zoom or another page sets both back to 0.
    Window().RunCommand(kCmdZoomOut);
    EXPECT_EQ(down->value(), 0);
    EXPECT_EQ(Canvas().ViewRect().top, 0);
}

TEST_F(PageCanvasTest, APressSelectsAndOnlyASecondPressDragsTheObjectWhereItWasDropped) {
    ASSERT_TRUE(Session().AddText(Text({50, 40}, {200, 50})));
    // Taken after the text is added, since adding it may remake the page image; selecting must
    // leave the count alone, and the finished drag must raise it.
    const int renders = Canvas().PageRenders();
    Press({100, 60});
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, {100, 60});
    EXPECT_EQ(Session().SelectionIndex(), 0);
    EXPECT_EQ(Frame(), QRect(50, 40, 200, 50));
    EXPECT_EQ(Canvas().PageRenders(), renders);  // selecting only copies
    const QImage shot = Shot();
    EXPECT_EQ(QColor(shot.pixel(49, 60)), QColor(Qt::black));   // the line outside
    EXPECT_EQ(QColor(shot.pixel(52, 42)), QColor(Qt::black));   // a corner handle inside
    EXPECT_EQ(QColor(shot.pixel(100, 60)), QColor(Qt::white));  // the inside

    // The first press only selected: moving then dragged nothing.
    EXPECT_EQ(Object(0).text()->Origin, (CPoint{50, 40}));
    // The object is selected by now, so this press takes hold of it. The pointer goes 31 right and
    // 17 down, and at 1.0 the origin goes the same way: (50, 40) to (81, 57).
    Drag({100, 60}, {131, 77});
    EXPECT_EQ(Object(0).text()->Origin, (CPoint{81, 57}));
    EXPECT_EQ(Frame(), QRect(81, 57, 200, 50));  // exactly where the frame was dropped
    EXPECT_TRUE(Session().Modified());
    EXPECT_GT(Canvas().PageRenders(), renders);

    // At 2.0 a drag of 31 zoomed pixels moves by 15 page units.
    Window().RunCommand(kCmdZoomIn);
    Window().RunCommand(kCmdZoomIn);
    Press(Inside());
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, Inside());
    const QRect frame = Frame();
    Drag(Inside(), Inside() + QPoint(31, 0));
    EXPECT_EQ(Object(0).text()->Origin, (CPoint{81 + 15, 57}));
    // The frame settles on whole page units: 31 / 2 is kept as 15, which is 30 pixels at 2.0, so
    // it ends one pixel short of the pointer's travel.
    EXPECT_EQ(Frame().topLeft(), frame.topLeft() + QPoint(30, 0));
}

TEST_F(PageCanvasTest, DragsKeepTheOriginOnThePaper) {
    ASSERT_TRUE(Session().AddText(Text({50, 40}, {200, 50})));
    Press({100, 60});
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, {100, 60});
    // Unlimited, this drag would put the origin at 50 + 4900 = 4950. It stops at 793 - 5 = 788, so
    // a strip 5 units wide stays on the paper to take hold of.
    Drag({100, 60}, {5000, 60});
    EXPECT_EQ(Object(0).text()->Origin, (CPoint{kPage.cx - 5, 40}));
    Window().HorizontalScroll()->setValue(Window().HorizontalScroll()->maximum());
    // Read after scrolling, because the frame is in canvas coordinates and moves with the view.
    // The drag up by 500 would give 40 - 500 = -460, and the origin is held at 0.
    const QPoint inside = Inside();
    Drag(inside, inside + QPoint(0, -500));
    EXPECT_EQ(Object(0).text()->Origin.y, 0);
}

TEST_F(PageCanvasTest, ATextBoxShrunkToNothingKeepsOneByOne) {
    ASSERT_TRUE(Session().AddText(Text({20, 20}, {30, 20})));
    for (int i = 0; i < 4; ++i) {
        // At 5.0 the 30 x 20 box is 150 x 100 pixels, large enough for its centre and its corner
        // handle to be pressed separately.
        Window().RunCommand(kCmdZoomIn);  // 5.0
    }
    Press(Inside());
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, Inside());
    const QRect frame = Frame();
    // Starts on the bottom-right handle, just inside the frame, and ends 50 pixels beyond the
    // opposite corner. The box must neither turn inside out nor lose its size, and its fixed
    // corner stays at (20, 20).
    Drag(frame.bottomRight() - QPoint(1, 1), frame.topLeft() - QPoint(50, 50));
    const CTextObject& text = *Object(0).text();
    EXPECT_EQ(text.Size, (CSize{1, 1}));
    EXPECT_EQ(text.Origin, (CPoint{20, 20}));
}

TEST_F(PageCanvasTest, APictureCornerResizeChangesItsScaleNotItsSize) {
    CImageObject picture;
    picture.Path = WritePicture("gradient.png", 200, 100);
    picture.Size = {200, 100};
    picture.Origin = {30, 30};
    ASSERT_TRUE(Session().AddPicture(picture));
    Press({60, 60});
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, {60, 60});
    ASSERT_EQ(Frame(), QRect(30, 30, 200, 100));
    // Pulls the bottom-right handle by (100, 50), so the frame grows from 200 x 100 to 300 x 150.
    // That is 150 % of the natural size both ways; the result goes into the factors and Size keeps
    // the natural 200 x 100.
    Drag({228, 128}, {328, 178});
    const CImageObject& resized = *Object(0).picture();
    EXPECT_EQ(resized.XFactor, 150);
    EXPECT_EQ(resized.YFactor, 150);
    EXPECT_EQ(resized.Size, (CSize{200, 100}));
    EXPECT_EQ(resized.Origin, (CPoint{30, 30}));
    EXPECT_EQ(Frame(), QRect(30, 30, 300, 150));
    // The picture is drawn at its new size: its gradient reaches the new corner.
    const QImage shot = Shot();
    EXPECT_NE(QColor(shot.pixel(320, 170)), QColor(Qt::white));
    // A left-edge handle: the origin follows the frame.
    Drag({31, 105}, {11, 105});
    // Moving the left edge 20 to the left takes the origin from 30 to 10 and the width from 300 to
    // 320, which is 320 / 200 = 160 %.
    EXPECT_EQ(Object(0).picture()->Origin, (CPoint{10, 30}));
    EXPECT_EQ(Object(0).picture()->XFactor, 160);
}

TEST_F(PageCanvasTest, AThumbnailMovesButItsHandlesDoNothing) {
    ASSERT_TRUE(Session().NewPage());
    // ID 2 names the second page, counted from 1, while SetCurrentPage counts from 0. A page
    // refuses a thumbnail of itself, so the first page has to be the one that holds it.
    ASSERT_TRUE(Session().SetCurrentPage(0));
    CThumbObject thumbnail;
    thumbnail.ID = 2;
    thumbnail.Origin = {100, 100};
    ASSERT_TRUE(Session().AddThumbnail(thumbnail).ok());
    Press({120, 120});
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, {120, 120});
    ASSERT_EQ(Session().SelectionIndex(), 0);
    // The test sets no size for the thumbnail, so the handle's place is taken from the frame
    // shown.
    const QRect frame = Frame();
    const bool couldUndo = Session().CanUndo();
    Drag(frame.bottomRight() - QPoint(1, 1), frame.bottomRight() + QPoint(60, 60));
    EXPECT_EQ(Object(0).thumbnail()->Origin, (CPoint{100, 100}));
    EXPECT_EQ(Frame(), frame);
    EXPECT_EQ(Session().CanUndo(), couldUndo);
    Drag(Inside(), Inside() + QPoint(25, 10));
    EXPECT_EQ(Object(0).thumbnail()->Origin, (CPoint{125, 110}));
}

// The boxes share the area from (150, 100) to (250, 150), which holds (200, 120); the one added
// later has the higher index and lies on top. (60, 60) is in the lower box alone.
TEST_F(PageCanvasTest, APressWhereObjectsOverlapSelectsTheTopmost) {
    ASSERT_TRUE(Session().AddText(Text({50, 50}, {200, 100})));
    ASSERT_TRUE(Session().AddText(Text({150, 100}, {200, 100})));
    Press({200, 120});
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, {200, 120});
    EXPECT_EQ(Session().SelectionIndex(), 1);
    Press({60, 60});
    EXPECT_EQ(Session().SelectionIndex(), 0);
    // The lower object's frame lies over the upper one: a press there selects the upper one
    // and drags nothing.
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, {60, 60});
    Drag({200, 120}, {260, 160});
    EXPECT_EQ(Session().SelectionIndex(), 1);
    EXPECT_EQ(Object(0).text()->Origin, (CPoint{50, 50}));
    EXPECT_EQ(Object(1).text()->Origin, (CPoint{150, 100}));
}

// While the button is down only the frame moves; the object takes its new origin on release. A
// cancelled drag therefore has to restore the frame and also make the later release do nothing.
TEST_F(PageCanvasTest, EscapeAndTheRightButtonGiveTheFrameBack) {
    ASSERT_TRUE(Session().AddText(Text({50, 40}, {200, 50})));
    Press({100, 60});
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, {100, 60});
    const bool modified = Session().Modified();
    Press({100, 60});
    QTest::mouseMove(&Canvas(), {150, 100});
    EXPECT_EQ(Frame(), QRect(100, 80, 200, 50));
    QTest::keyClick(&Canvas(), Qt::Key_Escape);
    EXPECT_EQ(Frame(), QRect(50, 40, 200, 50));
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, {150, 100});
    EXPECT_EQ(Object(0).text()->Origin, (CPoint{50, 40}));

    Press({100, 60});
    QTest::mouseMove(&Canvas(), {150, 100});
    // The right button goes down while the left is still held, which ends the drag; the left
    // release after it must not drop the object at (150, 100).
    QTest::mousePress(&Canvas(), Qt::RightButton, {}, {150, 100});
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, {150, 100});
    EXPECT_EQ(Object(0).text()->Origin, (CPoint{50, 40}));
    EXPECT_EQ(Session().Modified(), modified);
    // Keys also pass through the window, so the Escape that ended the drag must not have closed
    // it.
    EXPECT_TRUE(Window().isVisible());
}

TEST_F(PageCanvasTest, APressOnEmptyPaperDeselectsAndADoubleClickOpensTheRightProperties) {
    ASSERT_TRUE(Session().AddText(Text({50, 40}, {200, 50})));
    QSignalSpy commands(&Window(), &CAlbumEditorDlg::CommandRun);
    // A double-click's first click selects; the second opens the object's properties, here
    // those of a text box.
    bool textProperties = false;
    // Set before the double-click because the dialog opens and closes within that call; rejecting
    // it leaves the object's values as they were.
    pagemoor::test::WhenShown<CTextPropDlg>([&](CTextPropDlg* dialog) {
        textProperties = true;
        dialog->reject();
    });
    QTest::mouseClick(&Canvas(), Qt::LeftButton, {}, {100, 60});
    QTest::mouseDClick(&Canvas(), Qt::LeftButton, {}, {100, 60});
    // takeLast() needs a non-empty list, so the test stops here if no command ran.
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_EQ(commands.takeLast().at(0).toInt(), kCmdObjectProperties);
    EXPECT_TRUE(textProperties);
    EXPECT_EQ(Object(0).text()->Origin, (CPoint{50, 40}));

    Press({400, 400});
    EXPECT_EQ(Session().Selection(), nullptr);
    EXPECT_TRUE(Canvas().Tracker().IsEmpty());
    // The same pixel that is black while this box is selected: x = 49 is the frame line just left
    // of its edge at 50.
    EXPECT_NE(QColor(Shot().pixel(49, 60)), QColor(Qt::black));  // no frame line
    bool pageProperties = false;
    pagemoor::test::WhenShown<CPagePropDlg>([&](CPagePropDlg* dialog) {
        pageProperties = true;
        dialog->reject();
    });
    QTest::mouseDClick(&Canvas(), Qt::LeftButton, {}, {400, 400});
    EXPECT_EQ(Session().Selection(), nullptr);
    EXPECT_EQ(commands.takeLast().at(0).toInt(), kCmdPageProperties);
    EXPECT_TRUE(pageProperties);
}

TEST_F(PageCanvasTest, APageTooLargeForMemoryAtItsZoomIsNamedAndTheCanvasStaysUsable) {
    // A paper of 20 x 20 metres, as a hostile or mistyped album may give: its page would be
    // larger than any picture may be, at every zoom.
    CPaperInfo huge;
    huge.Size = {2000000, 2000000};
    // One reply for each message expected: the first from setting the paper at 100 %, the second
    // from the zoom to 500 %.
    prompter_.Reply(Answer::Ok);
    prompter_.Reply(Answer::Ok);
    Session().SetPaper(huge);
    Canvas().SetZoom(5.0f);
    ASSERT_EQ(prompter_.questions().size(), 2u);
    // Pairs each question's index with the percentage it must name. Only the start and end of the
    // text are compared, which leaves the amount of memory in between open.
    for (const auto& [question, zoom] : {std::pair{0, 100}, {1, 500}}) {
        const QString text = prompter_.questions()[question].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("The page at %1 % would take ").arg(zoom)))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Zoom out to see it."))) << text.toStdString();
    }

    // Back on an ordinary paper the page shows again, with no further message.
    Session().SetPaper(CPaperInfo{});
    Canvas().SetZoom(1.0f);
    EXPECT_EQ(prompter_.questions().size(), 2u);
    EXPECT_EQ(QColor(Shot().pixel(Canvas().width() / 2, Canvas().height() / 2)), QColor(Qt::white));
}

}  // namespace
}  // namespace pagemoor::editor
