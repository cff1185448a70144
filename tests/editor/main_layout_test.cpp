#include "editor/main_layout.h"

#include <gtest/gtest.h>

namespace pagemoor::editor {
namespace {

// The sizes the window gives its controls.
LayoutControls AllControls() {
    LayoutControls controls;
    controls.about = QSize(35, 29);
    controls.logo = QSize(300, 32);
    controls.minimize = controls.maximize = controls.exit = QSize(24, 18);
    controls.menuButtons.fill(QSize(56, 23));
    controls.toolButtons.fill(QSize(36, 39));
    return controls;
}

TEST(MainLayoutTest, PlacesEveryControlOfTheStartWindow) {
    const MainLayout layout = LayOut({640, 480}, AllControls());
    EXPECT_EQ(layout.about, QRect(40, 5, 35, 29));
    EXPECT_EQ(layout.logo, QRect(40 + 35 + 10, 4, 300, 32));
    EXPECT_EQ(layout.minimize, QRect(640 - 72 - 41, 0, 24, 18));
    EXPECT_EQ(layout.maximize, QRect(640 - 48 - 41, 0, 24, 18));
    EXPECT_EQ(layout.exit, QRect(640 - 24 - 41, 0, 24, 18));
    for (int k = 0; k < kMenuButtons; ++k) {
        EXPECT_EQ(layout.menuButtons[static_cast<std::size_t>(k)], QRect(15 + 56 * k, 40, 56, 23));
    }
    for (int k = 0; k < kToolButtons; ++k) {
        EXPECT_EQ(layout.toolButtons[static_cast<std::size_t>(k)], QRect(15 + 36 * k, 64, 36, 39));
    }
    EXPECT_EQ(layout.workTop, 43 + 23 + 39);
    EXPECT_EQ(layout.pageList, QRect(15, 105, 100, 440 - 105));
    EXPECT_EQ(layout.canvas, QRect(115, 105, 610 - 115, 425 - 105));
    EXPECT_EQ(layout.verticalScroll, QRect(610, 105, 15, 425 - 105));
    EXPECT_EQ(layout.horizontalScroll, QRect(115, 425, 610 - 115, 15));
}

// A window too small for its work area gives empty controls at their fixed left and top edges,
// never negative sizes.
struct SmallCase {
    QSize client;
    QRect pageList;
    QRect canvas;
    QRect verticalScroll;
    QRect horizontalScroll;
};

class SmallWindowTest : public testing::TestWithParam<SmallCase> {};

TEST_P(SmallWindowTest, KeepsEveryWidthAndHeightAtZeroOrMore) {
    const SmallCase& c = GetParam();
    const MainLayout layout = LayOut(c.client, AllControls());
    EXPECT_EQ(layout.pageList, c.pageList);
    EXPECT_EQ(layout.canvas, c.canvas);
    EXPECT_EQ(layout.verticalScroll, c.verticalScroll);
    EXPECT_EQ(layout.horizontalScroll, c.horizontalScroll);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SmallWindowTest,
    testing::Values(
        // 145 wide: the canvas and the horizontal bar have no width left; the vertical bar keeps
        // its 15.
        SmallCase{{145, 480},
                  {15, 105, 100, 335},
                  {115, 105, 0, 320},
                  {115, 105, 15, 320},
                  {115, 425, 0, 15}},
        // Narrower still: the vertical bar too shrinks to nothing at x = 115.
        SmallCase{{120, 480},
                  {15, 105, 100, 335},
                  {115, 105, 0, 320},
                  {115, 105, 0, 320},
                  {115, 425, 0, 15}},
        // Exactly T + 55 high: no canvas height; the horizontal bar keeps its 15.
        SmallCase{{640, 160},
                  {15, 105, 100, 15},
                  {115, 105, 495, 0},
                  {610, 105, 15, 0},
                  {115, 105, 495, 15}},
        // Shorter than the rows: everything in the work area is empty at its top.
        SmallCase{{640, 60},
                  {15, 105, 100, 0},
                  {115, 105, 495, 0},
                  {610, 105, 15, 0},
                  {115, 105, 495, 0}},
        SmallCase{
            {0, 0}, {15, 105, 100, 0}, {115, 105, 0, 0}, {115, 105, 0, 0}, {115, 105, 0, 0}}));

TEST(MainLayoutTest, WithoutTheAboutButtonTheLogoStartsAtTen) {
    LayoutControls controls = AllControls();
    controls.about.reset();
    const MainLayout layout = LayOut({640, 480}, controls);
    EXPECT_FALSE(layout.about);
    EXPECT_EQ(layout.logo, QRect(10, 4, 300, 32));
}

TEST(MainLayoutTest, WithoutTheFirstButtonOfARowTheWorkAreaStartsAtEighty) {
    LayoutControls noFile = AllControls();
    noFile.menuButtons[0].reset();
    const MainLayout withoutFile = LayOut({640, 480}, noFile);
    EXPECT_EQ(withoutFile.workTop, 80);
    EXPECT_EQ(withoutFile.pageList.top(), 80);
    EXPECT_EQ(withoutFile.canvas, QRect(115, 80, 495, 345));
    EXPECT_FALSE(withoutFile.menuButtons[0]);
    // The other menu buttons keep their places; the tool row moves up to the band's edge.
    EXPECT_EQ(withoutFile.menuButtons[1], QRect(15 + 56, 40, 56, 23));
    EXPECT_EQ(withoutFile.toolButtons[0], QRect(15, 41, 36, 39));

    LayoutControls noNew = AllControls();
    noNew.toolButtons[0].reset();
    const MainLayout withoutNew = LayOut({640, 480}, noNew);
    EXPECT_EQ(withoutNew.workTop, 80);
    EXPECT_FALSE(withoutNew.toolButtons[0]);
    EXPECT_EQ(withoutNew.toolButtons[16], QRect(15 + 16 * 36, 64, 36, 39));
}

TEST(StartFrameTest, CentresTheWindowButKeepsItsBandOnTheScreen) {
    EXPECT_EQ(StartFrame({640, 480}, QRect(0, 0, 1280, 800)), QRect(320, 160, 640, 480));
    // A panel on the left and at the top: centred in the space that is left.
    EXPECT_EQ(StartFrame({640, 480}, QRect(100, 30, 1180, 770)), QRect(370, 175, 640, 480));
    // A screen smaller than the window: its top left corner at the area's.
    EXPECT_EQ(StartFrame({640, 480}, QRect(0, 24, 600, 400)), QRect(0, 24, 640, 480));
}

}  // namespace
}  // namespace pagemoor::editor
