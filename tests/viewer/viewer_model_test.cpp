// The viewer's arithmetic without a window: zoom steps and fits, the title, the scroll limits
// and dragging, where the page goes in the view, and which page each navigation command shows.

#include "support/case_name.h"
#include "viewer/viewer_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace pagemoor::viewer {
namespace {

// Builds the state most tests start from: both sizes are given before the scroll is reset, so
// offset and limits belong to this view and this image. No zoom command runs here, so the model
// stands at its initial 100%. No page set is given either; a test that needs a path calls SetPages
// and Choose itself.
ViewerModel Model(QSize view, QSize image) {
    ViewerModel model;
    model.SetViewSize(view);
    model.SetImageSize(image);
    model.ResetScroll();
    return model;
}

// Zoom In and Out walk the steps from 100 and then stay at the limit.
struct StepCase {
    std::string name;
    bool in;
    // The list runs one entry past the last step, so its final value appears twice and the
    // repeated command proves that the zoom stays put.
    std::vector<int> zooms;  // after each command
    friend void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }
};

class ZoomSteps : public testing::TestWithParam<StepCase> {};

TEST_P(ZoomSteps, WalkTheStepsAndStayAtTheLimit) {
    ViewerModel model = Model({800, 600}, {1000, 500});
    // One model takes all the commands in turn, so each expected zoom builds on the one before it:
    // In goes 100, 150, 200 and so on.
    for (const int expected : GetParam().zooms) {
        GetParam().in ? model.ZoomIn() : model.ZoomOut();
        EXPECT_EQ(model.Zoom(), expected);
        EXPECT_EQ(model.Fit(), FitMode::Manual);
        // None of the listed zooms is 100, so the button has to be enabled after every command,
        // including the one that changes nothing at the limit.
        EXPECT_TRUE(model.ActualSizeEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(
    FromHundred, ZoomSteps,
    testing::Values(StepCase{"In", true, {150, 200, 300, 500, 700, 1000, 2000, 3000, 5000, 5000}},
                    StepCase{"Out", false, {70, 50, 30, 20, 15, 10, 7, 5, 5}}),
    test::CaseName());

// A fit that gave 73: the zoom commands go to the neighbouring steps and make the mode Manual,
// so a later size change keeps the zoom.
TEST(ZoomBetweenSteps, GoesToTheNeighbourAndBecomesManual) {
    struct Case {
        bool in;
        int zoom;
        bool actualSizeEnabled;
    };
    for (const Case c : {Case{true, 100, false}, Case{false, 70, true}}) {
        // 730 x 100 / 1000 gives 73, which lies between the steps 70 and 100. Zoom In must
        // therefore land on 100 and Zoom Out on 70, rather than a whole step further.
        ViewerModel model = Model({730, 600}, {1000, 500});
        model.FitWidth();
        ASSERT_EQ(model.Zoom(), 73);
        c.in ? model.ZoomIn() : model.ZoomOut();
        EXPECT_EQ(model.Zoom(), c.zoom);
        EXPECT_EQ(model.Fit(), FitMode::Manual);
        // Reaching 100 by Zoom In disables the button just as Actual Size would, while 70 leaves
        // it enabled.
        EXPECT_EQ(model.ActualSizeEnabled(), c.actualSizeEnabled);
        // Fitting the width again would now give 500 x 100 / 1000 = 50. The zoom staying at 100 or
        // 70 shows that Refit no longer follows the earlier fit.
        model.SetViewSize({500, 400});
        model.Refit();
        EXPECT_EQ(model.Zoom(), c.zoom);
    }
}

// At the limit nothing changes, so the fit mode is kept.
TEST(ZoomAtLimit, KeepsTheFitMode) {
    // The width ratio asks for 1000 x 100 / 10 = 10000%, which is clamped to 5000, so the
    // following Zoom In has no larger step to go to.
    ViewerModel large = Model({1000, 1000}, {10, 10});
    large.FitWidth();
    ASSERT_EQ(large.Zoom(), 5000);
    large.ZoomIn();
    EXPECT_EQ(large.Zoom(), 5000);
    EXPECT_EQ(large.Fit(), FitMode::Width);

    // The opposite end: 10 x 100 / 1000 is 1%, raised to the smallest zoom, 5, so Zoom Out has
    // nowhere to go and the mode stays Height.
    ViewerModel small = Model({10, 10}, {1000, 1000});
    small.FitHeight();
    ASSERT_EQ(small.Zoom(), 5);
    small.ZoomOut();
    EXPECT_EQ(small.Zoom(), 5);
    EXPECT_EQ(small.Fit(), FitMode::Height);
}

enum class Command { Width, Height, Window };

// Lets the parameterised tests name a fit as data. ModeOf gives the mode the same command must
// leave behind, so a new Command value needs a branch in both.
void RunFit(ViewerModel& model, Command command) {
    switch (command) {
    case Command::Width:
        model.FitWidth();
        break;
    case Command::Height:
        model.FitHeight();
        break;
    case Command::Window:
        model.FitWindow();
        break;
    }
}

// The last branch is a catch-all: a Command value added without a case here would be reported as
// Window.
FitMode ModeOf(Command command) {
    return command == Command::Width    ? FitMode::Width
           : command == Command::Height ? FitMode::Height
                                        : FitMode::Window;
}

struct FitCase {
    std::string name;
    QSize view;
    QSize image;
    Command command;
    int zoom;
    friend void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }
};

class Fits : public testing::TestWithParam<FitCase> {};

TEST_P(Fits, GiveTheTruncatedClampedZoom) {
    const FitCase& c = GetParam();
    ViewerModel model = Model(c.view, c.image);
    // Actual Size disables its button first, so finding it enabled at the end can only be the work
    // of the fit.
    model.ActualSize();
    RunFit(model, c.command);
    EXPECT_EQ(model.Zoom(), c.zoom);
    EXPECT_EQ(model.Fit(), ModeOf(c.command));
    EXPECT_TRUE(model.ActualSizeEnabled());
}

// Width and height fits truncate the percentage: 600 x 100 / 700 is 85.7 and gives 85. Fit Window
// takes the smaller of the two ratios: 1000 / 2000 against 800 / 1000 gives 50. The same 700 over
// 1000 yields 70 from Fit Height but 69 from Fit Window, so the two calculations cannot be merged
// without changing results. An empty view or a missing page ends at the smallest zoom, 5, with no
// division by zero.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Fits,
    testing::Values(
        FitCase{"WidthEighty", {800, 600}, {1000, 500}, Command::Width, 80},
        // 100 x 29 / 100 is 29 exactly; 29 / 100 x 100 would fall just below.
        FitCase{"WidthHundredTimesViewFirst", {29, 10}, {100, 100}, Command::Width, 29},
        FitCase{"HeightTruncated", {800, 600}, {500, 700}, Command::Height, 85},
        FitCase{"HeightSeventy", {1000, 700}, {1000, 1000}, Command::Height, 70},
        FitCase{"WindowHalf", {1000, 800}, {2000, 1000}, Command::Window, 50},
        FitCase{"WindowByHeight", {1000, 800}, {1000, 2000}, Command::Window, 40},
        // The height ratio 0.7 held in single precision is 0.69999999, which truncates to 69.
        FitCase{"WindowSinglePrecisionHeight", {1000, 700}, {1000, 1000}, Command::Window, 69},
        FitCase{"WidthClampedToLargest", {1000, 10}, {10, 10}, Command::Width, 5000},
        FitCase{"WindowClampedToSmallest", {10, 10}, {1000, 1000}, Command::Window, 5},
        FitCase{"EmptyViewSmallest", {0, 0}, {1000, 1000}, Command::Window, 5},
        FitCase{"NoPageWidth", {800, 600}, {0, 0}, Command::Width, 5},
        FitCase{"NoPageHeight", {800, 600}, {0, 0}, Command::Height, 5},
        FitCase{"NoPageWindow", {800, 600}, {0, 0}, Command::Window, 5},
        FitCase{"NoPageNoView", {0, 0}, {0, 0}, Command::Window, 5}),
    test::CaseName());

TEST(Title, IsThePathAndTheZoom) {
    ViewerModel model = Model({800, 600}, {1000, 500});
    model.SetPages({"/home/a/image/01.jpg"});
    // The title takes its path from the chosen page, so a page must be chosen as well as set.
    ASSERT_TRUE(model.Choose(0));
    model.FitWidth();
    EXPECT_EQ(model.Title(), "/home/a/image/01.jpg (80%)");
}

TEST(Title, WithoutAPageStartsWithTheBlank) {
    ViewerModel model = Model({800, 600}, {0, 0});
    // With a 0 x 0 image the fit falls to 5%, and with no page chosen the path is empty, which
    // leaves the separating blank at the front.
    model.FitWindow();
    EXPECT_EQ(model.Title(), " (5%)");
}

// 100% disables its own button; every fit enables it again, even at exactly 100.
TEST(ActualSize, DisablesItsButtonUntilAFit) {
    for (const Command command : {Command::Width, Command::Height, Command::Window}) {
        // View and image are the same size, so all three fits give exactly 100 and the zoom cannot
        // be what tells the enabled button from the disabled one.
        ViewerModel model = Model({1000, 1000}, {1000, 1000});
        // A new model is at 100% with the button enabled: it takes a command, not the zoom alone,
        // to disable it.
        EXPECT_TRUE(model.ActualSizeEnabled());
        // Puts the model in Window mode first, so that the None below is seen to be set by Actual
        // Size.
        model.FitWindow();
        model.ActualSize();
        EXPECT_EQ(model.Zoom(), 100);
        EXPECT_EQ(model.Fit(), FitMode::None);
        EXPECT_FALSE(model.ActualSizeEnabled());
        RunFit(model, command);
        EXPECT_EQ(model.Zoom(), 100);
        EXPECT_TRUE(model.ActualSizeEnabled());
    }
}

// Zoom In and Out enable the button exactly when the zoom is not 100.
TEST(ActualSize, ZoomBackToHundredDisablesIt) {
    ViewerModel model = Model({800, 600}, {1000, 500});
    model.ActualSize();
    // From 100 this goes to 150, and the Zoom Out below returns to exactly 100.
    model.ZoomIn();
    EXPECT_TRUE(model.ActualSizeEnabled());
    model.ZoomOut();
    EXPECT_EQ(model.Zoom(), 100);
    EXPECT_FALSE(model.ActualSizeEnabled());
}

TEST(Refit, ReappliesTheFitModesAndOnlyResetsScrollInTheOthers) {
    ViewerModel fitted = Model({800, 600}, {1000, 500});
    fitted.FitWidth();
    // The fit was 800 x 100 / 1000 = 80; the narrower view makes it 50, but only once Refit has
    // run.
    fitted.SetViewSize({500, 600});
    fitted.Refit();
    EXPECT_EQ(fitted.Zoom(), 50);

    ViewerModel actual = Model({800, 600}, {2000, 1000});
    actual.ActualSize();
    // The offset moves by the start point minus the end point: (400 - 100, 300 - 100) is (300,
    // 200), inside the limit of (1200, 400).
    actual.Pan({400, 300}, {100, 100});
    ASSERT_EQ(actual.ScrollOffset(), QPoint(300, 200));
    actual.SetViewSize({1000, 600});
    actual.Refit();
    EXPECT_EQ(actual.Zoom(), 100);
    EXPECT_EQ(actual.ScrollOffset(), QPoint(0, 0));
    // The limit is the page size minus the new view size: 2000 - 1000 and 1000 - 600.
    EXPECT_EQ(actual.ScrollLimit(), QPoint(1000, 400));
}

// A page smaller than the view sits in the middle and cannot be dragged.
TEST(Pan, SmallerPageIsCentredAndStays) {
    ViewerModel model = Model({800, 600}, {400, 300});
    EXPECT_EQ(model.ScrollLimit(), QPoint(0, 0));
    EXPECT_FALSE(model.Pan({100, 100}, {10, 10}));
    EXPECT_EQ(model.ScrollOffset(), QPoint(0, 0));
    // Half of the spare room goes on each side: (800 - 400) / 2 is 200 and (600 - 300) / 2 is 150.
    EXPECT_EQ(model.Plan().destination, QRect(200, 150, 400, 300));
    EXPECT_EQ(model.Plan().source, QRect(0, 0, 400, 300));
}

// A larger page moves exactly up to its right and bottom edges; moving the mouse right moves
// the page right.
TEST(Pan, LargerPageMovesToItsEdges) {
    ViewerModel model = Model({800, 600}, {2000, 1000});
    EXPECT_EQ(model.ScrollLimit(), QPoint(1200, 400));
    // Each axis is clamped separately: the drag asks for 1000 both ways, and x gets it while y
    // stops at its limit of 400.
    EXPECT_TRUE(model.Pan({1000, 1000}, {0, 0}));
    EXPECT_EQ(model.ScrollOffset(), QPoint(1000, 400));
    // This asks for x = 2000 and stops at 1200, the right edge.
    EXPECT_TRUE(model.Pan({1000, 0}, {0, 0}));
    EXPECT_EQ(model.ScrollOffset(), QPoint(1200, 400));
    const PaintPlan plan = model.Plan();
    EXPECT_EQ(plan.destination, QRect(0, 0, 800, 600));
    // QRect::right() and bottom() give the last pixel inside the rectangle, hence the added 1 to
    // compare with the page's width and height.
    EXPECT_EQ(plan.source.right() + 1, 2000);
    EXPECT_EQ(plan.source.bottom() + 1, 1000);
    EXPECT_TRUE(model.Pan({0, 0}, {300, 0}));
    EXPECT_EQ(model.ScrollOffset(), QPoint(900, 400));
}

// The view is repainted when a step moves along an axis the page can move on, even if the
// offset is already at its limit.
struct RepaintCase {
    std::string name;
    QPoint to;  // from (0, 0)
    bool repaint;
    // The offset expected after the step, with the opposite sign to the mouse movement: going to x
    // = -50 scrolls to 50.
    QPoint offset;
    friend void PrintTo(const RepaintCase& c, std::ostream* out) { *out << c.name; }
};

class PanRepaint : public testing::TestWithParam<RepaintCase> {};

TEST_P(PanRepaint, OnlyAlongAMovableAxis) {
    ViewerModel model = Model({800, 600}, {2000, 500});  // wider than the view, not taller
    EXPECT_EQ(model.Pan({0, 0}, GetParam().to), GetParam().repaint);
    EXPECT_EQ(model.ScrollOffset(), GetParam().offset);
}

// The page can scroll 1200 across and nothing down. At the left edge the offset is clamped back to
// 0, yet a repaint is still asked for; the diagonal step keeps its 30 across and loses its 40
// down.
INSTANTIATE_TEST_SUITE_P(Steps, PanRepaint,
                         testing::Values(RepaintCase{"Across", {-50, 0}, true, {50, 0}},
                                         RepaintCase{"AcrossAtTheLeftEdge", {50, 0}, true, {0, 0}},
                                         RepaintCase{"DownWhereItFits", {0, -50}, false, {0, 0}},
                                         RepaintCase{"Diagonal", {-30, -40}, true, {30, 0}},
                                         RepaintCase{"Still", {0, 0}, false, {0, 0}}),
                         test::CaseName());

struct PlanCase {
    std::string name;
    QSize view;
    QSize image;
    // Run after the sizes are set, to bring the model to the zoom and scroll position whose plan
    // is checked.
    std::function<void(ViewerModel&)> commands;
    QRect destination;
    QRect source;
    friend void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }
};

class Plans : public testing::TestWithParam<PlanCase> {};

TEST_P(Plans, ClipCentreAndMapToThePage) {
    const PlanCase& c = GetParam();
    ViewerModel model = Model(c.view, c.image);
    c.commands(model);
    const PaintPlan plan = model.Plan();
    EXPECT_EQ(plan.destination, c.destination);
    // With nothing to paint, only the empty destination is checked; the source is left open.
    if (!c.destination.isEmpty()) {
        EXPECT_EQ(plan.source, c.source);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, Plans,
    testing::Values(
        // Fit Window: the page touches the left and right edges and is centred vertically.
        PlanCase{"FitWindowCentredVertically",
                 {1000, 800},
                 {2000, 1000},
                 [](ViewerModel& m) { m.FitWindow(); },
                 {0, 150, 1000, 500},
                 {0, 0, 2000, 1000}},
        PlanCase{"HalvesTruncate",
                 {801, 601},
                 {400, 300},
                 [](ViewerModel&) {},
                 {200, 150, 400, 300},
                 {0, 0, 400, 300}},
        PlanCase{"CentredOnlyWhereItFits",
                 {800, 600},
                 {2000, 400},
                 [](ViewerModel&) {},
                 {0, 100, 800, 400},
                 {0, 0, 800, 400}},
        PlanCase{"ZoomedAndScrolled",
                 {800, 600},
                 {1000, 1000},
                 [](ViewerModel& m) {
                     // Zooms to 150%, making the page 1500 x 1500, larger than the view both ways,
                     // so the drag in the next line can scroll to (300, 100).
                     m.ZoomIn();
                     // The source is the view divided by 1.5 and truncated: 300 and 100 become 200
                     // and 66, and 800 x 600 becomes 533 x 400.
                     m.Pan({300, 100}, {0, 0});
                 },
                 {0, 0, 800, 600},
                 {200, 66, 533, 400}},
        PlanCase{"EmptyView", {0, 0}, {100, 100}, [](ViewerModel&) {}, QRect(), QRect()},
        PlanCase{
            "NoPage", {800, 600}, {0, 0}, [](ViewerModel& m) { m.FitWindow(); }, QRect(), QRect()}),
    test::CaseName());

struct NavigationCase {
    std::string name;
    int count;
    int current;
    // Expected page indexes counted from 0; -1 means the command has no page to go to.
    int first, previous, next, last, pageUp, pageDown;
    friend void PrintTo(const NavigationCase& c, std::ostream* out) { *out << c.name; }
};

class Navigation : public testing::TestWithParam<NavigationCase> {};

TEST_P(Navigation, TargetsWrapOnlyForPageUpAndDown) {
    const NavigationCase& c = GetParam();
    ViewerModel model;
    QStringList pages;
    for (int i = 0; i < c.count; ++i) {
        pages.append(QStringLiteral("/album/image/%1.jpg").arg(i));
    }
    model.SetPages(pages);
    // An empty set has no page to choose, so its case asks for the targets without a current page.
    if (c.count > 0) {
        ASSERT_TRUE(model.Choose(c.current));
    }
    EXPECT_EQ(model.FirstTarget(), c.first);
    EXPECT_EQ(model.PreviousTarget(), c.previous);
    EXPECT_EQ(model.NextTarget(), c.next);
    EXPECT_EQ(model.LastTarget(), c.last);
    EXPECT_EQ(model.PageUpTarget(), c.pageUp);
    EXPECT_EQ(model.PageDownTarget(), c.pageDown);
}

// From the first of three pages Page Up goes to index 2, and from the last Page Down goes to 0,
// while Previous and Next give -1 there. With a single page both wrapping commands lead back to
// that page.
INSTANTIATE_TEST_SUITE_P(Sets, Navigation,
                         testing::Values(NavigationCase{"Empty", 0, 0, -1, -1, -1, -1, -1, -1},
                                         NavigationCase{"OnePage", 1, 0, 0, -1, -1, 0, 0, 0},
                                         NavigationCase{"FirstOfThree", 3, 0, 0, -1, 1, 2, 2, 1},
                                         NavigationCase{"MiddleOfThree", 3, 1, 0, 0, 2, 2, 0, 2},
                                         NavigationCase{"LastOfThree", 3, 2, 0, 1, -1, 2, 1, 0}),
                         test::CaseName());

TEST(Choose, MovesOnlyWithinTheSet) {
    ViewerModel model;
    // Before any pages are set even index 0 is out of range, and the current path is empty.
    EXPECT_FALSE(model.Choose(0));
    EXPECT_TRUE(model.CurrentPath().isEmpty());
    model.SetPages({"/a/1.jpg", "/a/2.jpg"});
    EXPECT_TRUE(model.Choose(1));
    EXPECT_EQ(model.CurrentIndex(), 1);
    EXPECT_EQ(model.CurrentPath(), "/a/2.jpg");
    // The index just past the end and the one before the start are both refused, and a refusal
    // leaves the current page as it was.
    EXPECT_FALSE(model.Choose(2));
    EXPECT_FALSE(model.Choose(-1));
    EXPECT_EQ(model.CurrentIndex(), 1);
    EXPECT_EQ(model.CurrentPath(), "/a/2.jpg");
}

}  // namespace
}  // namespace pagemoor::viewer
