/*
 * Drives a real viewer window over picture files written into a temporary folder, then checks
 * zoom, scroll offset, page index, title and painted pixels. A test writes its pages first, passes
 * their paths to Open, acts through Click, Key or Mouse, and reads the result from the window's
 * model or from a grab of the page view. The fixture owns the window and sets an English language
 * before it exists. The expected numbers rest on the exact view size that Open sets and checks, so
 * a change there shifts nearly all the geometry below.
 */
#include "imaging/ximage.h"
#include "lang/lang.h"
#include "support/files.h"
#include "support/pictures.h"
#include "uikit/skin_button.h"
#include "viewer/viewer_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace pagemoor::viewer {
namespace {

namespace fs = std::filesystem;

// The button row ends 55 pixels down, so the page view starts at 56.
constexpr int kViewTop = 56;

// Pages written in the test: flat colours of a given size, with a marker pixel pattern where a
// test needs one.
class ViewerWindowTest : public test::TempFolderTest {
protected:
    // The viewer's texts, in English: no language file.
    void SetUp() override {
        // The base runs first. The language is set through a free function, not on a window, so it
        // is set again here lest a test that chose another one affect the next.
        TempFolderTest::SetUp();
        LanguageSetup english;
        english.program = LangProgram::Viewer;
        SetLanguage(english);
    }

    // Writes one flat page and returns its path. The file format follows the suffix of the name.
    // The save is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value, so the path comes back even when saving failed.
    QString Page(const std::string& name, int width, int height, QColor colour = Qt::darkCyan) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QString::fromStdString((folder_ / name).string());
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Opens the window over the pages with a page view of `view` pixels.
    ViewerWindow& Open(QStringList pages, QSize view = {1000, 800}) {
        // The new window is built before the assignment destroys the previous one. A second Open
        // in a test therefore leaves references into the earlier window dangling.
        window_ = std::make_unique<ViewerWindow>(std::move(pages));
        window_->Start();
        // Started maximised, the window takes the screen; the tests give it their own size.
        window_->showNormal();
        // The button row's height is added so that the view itself gets the size asked for: a view
        // of 1000 x 800 needs a window of 1000 x 856.
        window_->resize(view.width(), view.height() + kViewTop);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        // Guards the assumption behind the pixel and zoom numbers. If the window system refuses
        // the size, this fails first and explains the failures that follow.
        EXPECT_EQ(window_->PageViewRect(), QRect(QPoint(0, kViewTop), view));
        return *window_;
    }

    // Goes through the button widget and not a command function, so the connection from button to
    // command is tested too.
    void Click(ViewerWindow::Button button) {
        QTest::mouseClick(window_->ButtonAt(button), Qt::LeftButton);
    }

    // Takes an int so that keys kept in plain tables can be passed. The modifiers matter for the
    // keypad, whose keys share their codes with the main keyboard.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window_.get(), static_cast<Qt::Key>(key), modifiers);
    }

    // The position is in window coordinates, so a y below 56 lies over the button row. As Qt
    // expects, a move names no button of its own, while `buttons` gives those held after the
    // event: the left one for press and move, none for release. sendEvent delivers at once, so the
    // model can be checked on the next line.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, window_->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &event);
    }

    // The page view as it is on screen.
    QImage Shown() {
        // Positions in this image count from the view's own corner: its (0, 0) is (0, 56) in the
        // window. The checks take one image pixel per view pixel, which holds at a device pixel
        // ratio of 1.
        return window_->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<ViewerWindow> window_;
};

TEST_F(ViewerWindowTest, ZoomInAndOutWalkTheStepsAndStopAtTheEnds) {
    Open({Page("a.png", 100, 80)});
    std::vector<int> in;
    // Ten clicks for nine steps above 100: the ninth reaches 5000 and the tenth must stay there.
    for (int i = 0; i < 10; ++i) {
        Click(ViewerWindow::ZoomIn);
        in.push_back(window_->Model().Zoom());
    }
    EXPECT_EQ(in, (std::vector<int>{150, 200, 300, 500, 700, 1000, 2000, 3000, 5000, 5000}));
    // Returns to 100 so that the way down starts from a known step. Eight clicks then reach 5 and
    // the ninth must stay.
    Click(ViewerWindow::ActualSize);
    std::vector<int> out;
    for (int i = 0; i < 9; ++i) {
        Click(ViewerWindow::ZoomOut);
        out.push_back(window_->Model().Zoom());
    }
    EXPECT_EQ(out, (std::vector<int>{70, 50, 30, 20, 15, 10, 7, 5, 5}));
    EXPECT_EQ(window_->windowTitle(), window_->Model().CurrentPath() + " (5%)");
}

TEST_F(ViewerWindowTest, FitWidthOfAThousandPixelPageInEightHundredGivesEighty) {
    const QString page = Page("wide.png", 1000, 300);
    // The fit is 800 * 100 / 1000 = 80%.
    Open({page}, {800, 600});
    Click(ViewerWindow::FitWidth);
    EXPECT_EQ(window_->Model().Zoom(), 80);
    EXPECT_EQ(window_->windowTitle(), page + " (80%)");
    EXPECT_TRUE(window_->ButtonAt(ViewerWindow::ActualSize)->isEnabled());

    // The fit is kept when the window changes size, and 100% ends it and disables itself.
    window_->resize(500, 600 + kViewTop);
    // The width is now 500, so the fit gives 500 * 100 / 1000 = 50%. No events are processed in
    // between, so the new fit has to be made within the resize itself.
    EXPECT_EQ(window_->Model().Zoom(), 50);
    EXPECT_EQ(window_->windowTitle(), page + " (50%)");
    Click(ViewerWindow::ActualSize);
    EXPECT_EQ(window_->Model().Zoom(), 100);
    EXPECT_FALSE(window_->ButtonAt(ViewerWindow::ActualSize)->isEnabled());
    Click(ViewerWindow::FitHeight);
    EXPECT_TRUE(window_->ButtonAt(ViewerWindow::ActualSize)->isEnabled());
}

TEST_F(ViewerWindowTest, FitWindowGivesFiftyAndCentresThePageVertically) {
    const QString page = Page("big.png", 2000, 1000, Qt::red);
    Open({page});
    Click(ViewerWindow::FitWindow);
    // The width allows 1000 / 2000 = 50% and the height 800 / 1000 = 80%; the smaller one wins, or
    // the page would not fit whole.
    EXPECT_EQ(window_->Model().Zoom(), 50);
    EXPECT_EQ(window_->windowTitle(), page + " (50%)");
    // 1000 x 500 in 1000 x 800: black bands of 150 above and below, the page edge to edge.
    const QImage shown = Shown();
    EXPECT_EQ(shown.pixelColor(500, 149), QColor(Qt::black));
    // The first and last pixels of the page. With the black rows 149 and 650 they pin both edges,
    // so a shift by a single pixel fails.
    EXPECT_EQ(shown.pixelColor(0, 150), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(999, 649), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(500, 650), QColor(Qt::black));
}

// A catalog page of thumbnails with one-pixel black frames on white, fitted into a view a third
// its size: every frame line still shows as a grey line (at least a sixth of a black pixel's
// darkness where the line is split between two view pixels), and the white inside stays white.
TEST_F(ViewerWindowTest, FitWindowKeepsOnePixelFrameLinesOfAReducedPage) {
    QImage catalog(900, 600, QImage::Format_RGB32);
    catalog.fill(Qt::white);
    struct Frame {
        int left, top;
    };
    constexpr int kFrameWidth = 180;
    constexpr int kFrameHeight = 240;
    std::vector<Frame> frames;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Left edges fall at 20, 237, 454 and 671, tops at 25 and 308. The spacings are not
            // multiples of three, so the lines meet the view's pixel grid at differing offsets,
            // some inside one view pixel and some across two. The last frame ends at column 850
            // and row 547, inside the page.
            frames.push_back({20 + column * 217, 25 + row * 283});
        }
    }
    for (const Frame& f : frames) {
        for (int i = 0; i < kFrameWidth; ++i) {
            catalog.setPixel(f.left + i, f.top, qRgb(0, 0, 0));
            catalog.setPixel(f.left + i, f.top + kFrameHeight - 1, qRgb(0, 0, 0));
        }
        for (int i = 0; i < kFrameHeight; ++i) {
            catalog.setPixel(f.left, f.top + i, qRgb(0, 0, 0));
            catalog.setPixel(f.left + kFrameWidth - 1, f.top + i, qRgb(0, 0, 0));
        }
    }
    const QString path = QString::fromStdString((folder_ / "catalog.png").string());
    ASSERT_TRUE(catalog.save(path));
    Open({path}, {300, 200});
    Click(ViewerWindow::FitWindow);
    // 300 / 900 and 200 / 600 are both 33.3%, cut to a whole 33. The page is thus a little smaller
    // than the view, which is why its real size and position are read from the model below.
    ASSERT_EQ(window_->Model().Zoom(), 33);
    const QSize zoomed = window_->Model().ZoomedSize();
    const QPoint at = window_->Model().Plan().destination.topLeft();
    const QImage shown = Shown();

    // The darkest view pixel over page column x (or row y) at page row y (or column x).
    const auto darkestDown = [&](int x, int y) {
        int darkest = 255;
        // Visits the view pixels that page column x touches. With a zoomed width of 297, column 20
        // covers 6.6 to 6.93 and gives pixel 6 alone, while column 454 covers 149.82 to 150.15 and
        // gives 149 and 150. The -1 keeps the right end exclusive, so a column ending exactly on a
        // pixel border does not count the next pixel.
        for (int i = x * zoomed.width() / 900; i <= ((x + 1) * zoomed.width() - 1) / 900; ++i) {
            darkest = std::min(darkest,
                               qGray(shown.pixel(at.x() + i, at.y() + y * zoomed.height() / 600)));
        }
        return darkest;
    };
    // The same search turned round: a page row is mapped to view rows, at a fixed column.
    const auto darkestAcross = [&](int x, int y) {
        int darkest = 255;
        for (int i = y * zoomed.height() / 600; i <= ((y + 1) * zoomed.height() - 1) / 600; ++i) {
            darkest = std::min(darkest,
                               qGray(shown.pixel(at.x() + x * zoomed.width() / 900, at.y() + i)));
        }
        return darkest;
    };
    // At about a third of the size a black line fills a third of a view pixel, or a sixth of each
    // when split evenly over two. Averaged with white, that is about 255 * 5 / 6 = 212. The limit
    // lies a little above this, so a line that is skipped or almost lost still fails.
    constexpr int kGreyAtMost = 223;
    for (const Frame& f : frames) {
        const int right = f.left + kFrameWidth - 1;
        const int bottom = f.top + kFrameHeight - 1;
        // Edges are sampled at the middle of a side, far from the corners, so a crossing line
        // cannot darken the result and hide a missing one.
        const int middleX = f.left + kFrameWidth / 2;
        const int middleY = f.top + kFrameHeight / 2;
        EXPECT_LE(darkestDown(f.left, middleY), kGreyAtMost) << "left edge at " << f.left;
        EXPECT_LE(darkestDown(right, middleY), kGreyAtMost) << "right edge at " << right;
        EXPECT_LE(darkestAcross(middleX, f.top), kGreyAtMost) << "top edge at " << f.top;
        EXPECT_LE(darkestAcross(middleX, bottom), kGreyAtMost) << "bottom edge at " << bottom;
        EXPECT_EQ(darkestDown(middleX, middleY), 255) << "inside at " << middleX;
    }
}

// Below 100% the page is painted from its reduced copy: repaints and drags reuse the one copy,
// and the view shows the part of it at the scroll offsets.
TEST_F(ViewerWindowTest, DraggingAReducedPageRepaintsFromOneCopy) {
    QImage page(1500, 1200, QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // Neighbouring pixels differ, so a page painted one pixel off is noticed. Red and
            // green repeat after 256 pixels; blue changes at another rate and tells the repeats
            // apart.
            page.setPixel(x, y, qRgb(x % 256, y % 256, (x / 7 + y / 5) % 256));
        }
    }
    const QString path = QString::fromStdString((folder_ / "big.png").string());
    ASSERT_TRUE(page.save(path));
    Open({path}, {500, 400});
    // Two steps down: 100 to 70, then 70 to 50. The page becomes 750 x 600 in a view of 500 x 400,
    // leaving 250 and 200 pixels to scroll.
    Click(ViewerWindow::ZoomOut);
    Click(ViewerWindow::ZoomOut);
    ASSERT_EQ(window_->Model().Zoom(), 50);
    const QImage before = Shown();
    // Read after the first grab, because painting is what needs the reduced copy. The window's
    // Shown() used here is not the fixture's Shown(), which returns a grab.
    const int reductions = window_->Shown().Reductions();
    EXPECT_GE(reductions, 1);
    Mouse(QEvent::MouseButtonPress, QPoint(300, 300), Qt::LeftButton);
    // The pointer goes 120 left and 70 up and the page follows it, so the offset grows by (120,
    // 70), within the room to scroll.
    Mouse(QEvent::MouseMove, QPoint(180, 230), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(180, 230), Qt::NoButton);
    ASSERT_EQ(window_->Model().ScrollOffset(), QPoint(120, 70));
    const QImage after = Shown();
    EXPECT_EQ(window_->Shown().Reductions(), reductions);
    // Asks for the zoom and size already in use. The unchanged count on the next line shows that
    // this hands out the existing copy, so the pixels compared are those the view was painted
    // from.
    const QImage& reduced = window_->Shown().ReducedFor(50, QSize(750, 600));
    EXPECT_EQ(window_->Shown().Reductions(), reductions);
    EXPECT_EQ(after.pixel(0, 0), reduced.pixel(120, 70));
    EXPECT_EQ(after.pixel(0, 0), before.pixel(120, 70));
    // The far corner: 499 + 120 = 619 and 399 + 70 = 469. Together with the near corner it rules
    // out a right offset at a wrong scale.
    EXPECT_EQ(after.pixel(499, 399), reduced.pixel(619, 469));
}

TEST_F(ViewerWindowTest, ZoomAfterAFitGoesToTheNeighbouringStep) {
    Open({Page("page.png", 1000, 100)}, {730, 600});
    Click(ViewerWindow::FitWidth);
    // 730 * 100 / 1000 = 73, which lies between the steps 70 and 100, so zooming must find a
    // neighbour without starting on a step.
    ASSERT_EQ(window_->Model().Zoom(), 73);
    Click(ViewerWindow::ZoomIn);
    EXPECT_EQ(window_->Model().Zoom(), 100);
    EXPECT_EQ(window_->Model().Fit(), FitMode::Manual);
    Click(ViewerWindow::FitWidth);
    // Fit width has brought the zoom back to 73, so the next lower step is 70, not the 50 that
    // would follow from 70.
    Click(ViewerWindow::ZoomOut);
    EXPECT_EQ(window_->Model().Zoom(), 70);
    // Manual keeps its zoom when the window changes size.
    window_->resize(400, 600 + kViewTop);
    // A fit still in force would give 400 * 100 / 1000 = 40%.
    EXPECT_EQ(window_->Model().Zoom(), 70);
}

TEST_F(ViewerWindowTest, PageUpAndSpaceWrapButPreviousAndNextDoNot) {
    Open({Page("0.png", 10, 10), Page("1.png", 10, 10), Page("2.png", 10, 10)});
    EXPECT_EQ(window_->Model().CurrentIndex(), 0);
    // Already on the first page, so the button does nothing, while Page Up from the same page goes
    // round to the last.
    Click(ViewerWindow::Previous);
    EXPECT_EQ(window_->Model().CurrentIndex(), 0);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(window_->Model().CurrentIndex(), 2);
    Click(ViewerWindow::Next);
    EXPECT_EQ(window_->Model().CurrentIndex(), 2);
    Key(Qt::Key_Space);
    EXPECT_EQ(window_->Model().CurrentIndex(), 0);

    struct Step {
        int key;
        int expected;
    };
    // The steps run on from each other: 0 to 1 to 2, round to 0 with the keypad's Enter, back
    // round to 2, then 1. Inserting a step changes the expectations after it, and the title check
    // below relies on ending at 1.
    for (const Step& step :
         {Step{Qt::Key_PageDown, 1}, Step{Qt::Key_Return, 2}, Step{Qt::Key_Enter, 0},
          Step{Qt::Key_Backspace, 2}, Step{Qt::Key_Backspace, 1}}) {
        Key(step.key);
        EXPECT_EQ(window_->Model().CurrentIndex(), step.expected) << step.key;
    }
    EXPECT_TRUE(window_->isVisible());  // Enter turns the page and never closes the window
    EXPECT_EQ(window_->windowTitle(), window_->Model().Pages().at(1) + " (100%)");
}

TEST_F(ViewerWindowTest, KeypadKeysFitAndResetButTheirTwinsDoNot) {
    Open({Page("big.png", 2000, 1000)});
    // Without the keypad modifier the key must leave the zoom alone; with it the page is fitted to
    // the window, 1000 / 2000 = 50%. The slash pair works the same way for the return to 100%.
    Key(Qt::Key_Asterisk);
    EXPECT_EQ(window_->Model().Zoom(), 100);
    Key(Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(window_->Model().Zoom(), 50);
    Key(Qt::Key_Slash);
    EXPECT_EQ(window_->Model().Zoom(), 50);
    Key(Qt::Key_Slash, Qt::KeypadModifier);
    EXPECT_EQ(window_->Model().Zoom(), 100);
}

TEST_F(ViewerWindowTest, DraggingMovesThePageUpToItsEdgesOnly) {
    Open({Page("big.png", 1500, 1000)});  // 500 and 200 pixels more than the view
    Mouse(QEvent::MouseButtonPress, QPoint(900, 750), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(780, 700), Qt::LeftButton);
    EXPECT_EQ(window_->Model().ScrollOffset(), QPoint(120, 50));
    // Qt reports this shape for a cursor made from a picture, so this shows that the drag has its
    // own cursor.
    EXPECT_EQ(window_->cursor().shape(), Qt::BitmapCursor);
    Mouse(QEvent::MouseMove, QPoint(100, 300), Qt::LeftButton);
    EXPECT_EQ(window_->Model().ScrollOffset(), QPoint(500, 200));  // the right and bottom edges
    Mouse(QEvent::MouseButtonRelease, QPoint(400, 300), Qt::NoButton);
    // The release also moves the page, and the distance counts from the last position, not from
    // the press: 100 to 400 is 300 to the right, so 500 - 300 = 200. Counted from the press at
    // 900, the offset would still be 500.
    EXPECT_EQ(window_->Model().ScrollOffset(), QPoint(200, 200));

    // A move over the button row ends the drag.
    Mouse(QEvent::MouseButtonPress, QPoint(900, 750), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(600, 20), Qt::LeftButton);
    // Were the drag still on from the press, going from 900 to 800 would bring x to 300. The left
    // button is still reported as held, so the held button alone must not resume the drag.
    Mouse(QEvent::MouseMove, QPoint(800, 750), Qt::LeftButton);
    EXPECT_EQ(window_->Model().ScrollOffset(), QPoint(200, 200));
}

TEST_F(ViewerWindowTest, APageSmallerThanTheViewIsCentredAndDoesNotMove) {
    Open({Page("small.png", 200, 100, Qt::blue)});
    Mouse(QEvent::MouseButtonPress, QPoint(500, 400), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(300, 300), Qt::LeftButton);
    EXPECT_EQ(window_->Model().ScrollOffset(), QPoint(0, 0));
    const QImage shown = Shown();
    // (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350, so the page covers columns 400 to 599 and
    // rows 350 to 449. The four points sit on either side of those edges.
    EXPECT_EQ(shown.pixelColor(400, 350), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(599, 449), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(399, 350), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(600, 449), QColor(Qt::black));
}

TEST_F(ViewerWindowTest, WithoutPagesEverythingIsQuietAndTheViewBlack) {
    Open({});
    for (const auto button : {ViewerWindow::First, ViewerWindow::Next, ViewerWindow::Last,
                              ViewerWindow::Previous, ViewerWindow::SlideShow}) {
        Click(button);
    }
    Key(Qt::Key_Space);
    // The index is 0 with no pages too, so it must not be taken as proof that a page exists.
    EXPECT_EQ(window_->Model().CurrentIndex(), 0);
    EXPECT_FALSE(window_->SlideShowRunning());
    EXPECT_EQ(window_->windowTitle(), "");
    EXPECT_EQ(Shown().pixelColor(500, 400), QColor(Qt::black));
    Click(ViewerWindow::FitWindow);
    // With no page to measure, the fit ends at the lowest zoom. The title is built from an empty
    // path, hence the leading space; before this command it was empty.
    EXPECT_EQ(window_->windowTitle(), " (5%)");
}

TEST_F(ViewerWindowTest, OnePageStaysWhateverTheNavigation) {
    const QString page = Page("only.png", 30, 20);
    Open({page});
    // With one page, both stopping at the end and wrapping round lead back to index 0.
    for (const auto button :
         {ViewerWindow::First, ViewerWindow::Next, ViewerWindow::Last, ViewerWindow::Previous}) {
        Click(button);
        EXPECT_EQ(window_->Model().CurrentIndex(), 0);
    }
    Key(Qt::Key_Space);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(window_->windowTitle(), page + " (100%)");
}

TEST_F(ViewerWindowTest, TheSlideShowTurnsPagesAndWrapsUntilStopped) {
    Open({Page("0.png", 10, 10), Page("1.png", 10, 10), Page("2.png", 10, 10)});
    QElapsedTimer waited;
    // Started before the show, so the measured time can't be shorter than the timer's own wait.
    waited.start();
    Click(ViewerWindow::SlideShow);
    EXPECT_TRUE(window_->SlideShowRunning());
    std::vector<int> shown;
    for (int tick = 0; tick < 4; ++tick) {
        // Calls the tick directly to check the wrap from 2 to 0 without waiting four seconds. This
        // leaves index 1, so the real timer's turn is seen as 2.
        window_->SlideShowTick();
        shown.push_back(window_->Model().CurrentIndex());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));
    // The window's own timer turns the page too, once a second (a coarse timer may come up to
    // 5 % early).
    QTRY_COMPARE_WITH_TIMEOUT(window_->Model().CurrentIndex(), 2, 5000);
    EXPECT_GE(waited.elapsed(), ViewerWindow::kSlideShowMilliseconds - 50);
    Click(ViewerWindow::Last);  // the other commands work during the show
    EXPECT_TRUE(window_->SlideShowRunning());
    Click(ViewerWindow::SlideShow);
    EXPECT_FALSE(window_->SlideShowRunning());
}

TEST_F(ViewerWindowTest, ABrokenPageLeavesThePreviousPageAndTitleButMovesTheIndex) {
    const QString good = Page("0.png", 40, 30, Qt::green);
    const QString broken = QString::fromStdString((folder_ / "1.gif").string());
    // The file has a GIF's suffix and signature but no picture behind them, so it is found and
    // then fails in decoding.
    test::WriteBytes(folder_ / "1.gif", "GIF89a\x10\x00\x10\x00 this is no picture");
    const QString last = Page("2.png", 40, 30, Qt::yellow);
    Open({good, broken, last});

    Click(ViewerWindow::Next);
    EXPECT_EQ(window_->Model().CurrentIndex(), 1);
    EXPECT_EQ(window_->Model().CurrentPath(), broken);
    // Index and path already name the broken page while title and picture still belong to the good
    // one. Code that needs the page on screen can't rely on CurrentPath() here.
    EXPECT_EQ(window_->windowTitle(), good + " (100%)");
    EXPECT_EQ(window_->Page().pixelColor(0, 0), QColor(Qt::green));
    // Counts on from the broken page's index 1, so one bad file doesn't block the way to the next.
    Click(ViewerWindow::Next);
    EXPECT_EQ(window_->windowTitle(), last + " (100%)");
}

// Qt has no reader for PCX at all, and for TGA only with an optional plugin: such pages come
// through our kit.
TEST_F(ViewerWindowTest, TargaAndPcxPagesAreShownThroughTheImagingKit) {
    // Red on the left, blue on the right and a blue that changes by row: a mirrored picture, a
    // flipped one or swapped channels would each fail. The kit counts y from the bottom, so the
    // top row has y = 3 and blue 250 - 3 = 247.
    CxImage picture = test::MakePicture(6, 4, 24, [](int x, int y) {
        return x < 3 ? test::Rgb(250, 10, 10) : test::Rgb(10, 10, 250 - y);
    });
    for (const auto& [name, format] :
         {std::pair{"page.tga", ImageFormat::Tga}, std::pair{"page.pcx", ImageFormat::Pcx}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(picture.Save((folder_ / name).string(), format));
        Open({QString::fromStdString((folder_ / name).string())});
        // Refers into the current window, so it must not be used after the next pass opens
        // another.
        const QImage& page = window_->Page();
        ASSERT_EQ(page.size(), QSize(6, 4));
        EXPECT_EQ(page.pixelColor(0, 0), QColor(250, 10, 10));
        EXPECT_EQ(page.pixelColor(5, 3), QColor(10, 10, 250));  // the bottom row, y = 0 from below
        EXPECT_EQ(page.pixelColor(5, 0), QColor(10, 10, 247));
    }
}

TEST_F(ViewerWindowTest, EscapeAndCloseEndTheWindow) {
    Open({Page("0.png", 10, 10)});
    Click(ViewerWindow::SlideShow);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(window_->isVisible());
    // The fixture still owns the closed window, so it can be asked. A window that deleted itself
    // on closing would break this and be destroyed twice.
    EXPECT_FALSE(window_->SlideShowRunning());
    Open({Page("0.png", 10, 10)});
    Click(ViewerWindow::Close);
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(ViewerWindowTest, TheButtonsShowTheirIconsOnTheBlackBand) {
    Open({Page("0.png", 10, 10)});
    const QImage window = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect first = window_->ButtonAt(ViewerWindow::First)->geometry();
    EXPECT_EQ(first, QRect(47, 11, 34, 44));  // edges at 31 and 54 units
    EXPECT_EQ(window_->ButtonAt(ViewerWindow::Close)->geometry(), QRect(419, 11, 34, 44));
    // The button's corner is black like the band, so the icon has no visible background of its
    // own.
    EXPECT_EQ(window.pixelColor(first.left(), first.top()), QColor(Qt::black));
    int lit = 0;
    for (int y = first.top(); y <= first.bottom(); ++y) {
        for (int x = first.left(); x <= first.right(); ++x) {
            lit += window.pixelColor(x, y).lightness() > 128 ? 1 : 0;
        }
    }
    // A loose bound: it proves that a bright icon was painted without tying the test to its exact
    // shape.
    EXPECT_GT(lit, 20);                                        // the icon's glyph
    EXPECT_EQ(window.pixelColor(700, 30), QColor(Qt::black));  // the band right of the buttons
}

// The tips come from the viewer's language file for the user's language, key by key.
TEST_F(ViewerWindowTest, ChineseTipsUnderZhCnWithEnglishWhereTheFileHasNone) {
    // Holds two of the tips on purpose; the others must fall back to English one by one, not the
    // file as a whole.
    test::WriteBytes(folder_ / "folivo.sch", "[String]\nZoom In=放大\nfit width=适合宽度\n");
    LanguageSetup chinese;
    chinese.program = LangProgram::Viewer;
    chinese.fileName = LanguageFileName(LangProgram::Viewer, LanguageIdFor(QLocale("zh_CN")));
    chinese.folder = QString::fromStdString(folder_.string());
    // The file above was written under this fixed name. Were another name derived for the
    // language, the file would not be found, so the test stops here.
    ASSERT_EQ(chinese.fileName, "folivo.sch");
    // Replaces the English set in SetUp, and comes before Open so that the window is built under
    // the new language.
    SetLanguage(chinese);
    Open({});

    EXPECT_EQ(window_->ButtonAt(ViewerWindow::ZoomIn)->toolTip(), QString::fromUtf8("放大"));
    EXPECT_EQ(window_->ButtonAt(ViewerWindow::FitWidth)->toolTip(), QString::fromUtf8("适合宽度"));
    EXPECT_EQ(window_->ButtonAt(ViewerWindow::ZoomOut)->toolTip(), "Zoom Out");
    EXPECT_EQ(window_->ButtonAt(ViewerWindow::SlideShow)->toolTip(), "Slide show");
}

}  // namespace
}  // namespace pagemoor::viewer
