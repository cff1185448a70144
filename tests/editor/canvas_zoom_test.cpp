/*
 * Checks the canvas zoom arithmetic with plain numbers and no window: walking a fixed ladder of
 * zoom steps, fitting a page to a canvas, and finding how far a zoomed page can scroll. The step
 * functions return an empty optional when no step is left in their direction, and the walking test
 * relies on that to find both ends.
 */
#include "editor/canvas_zoom.h"

#include <gtest/gtest.h>

#include <vector>

namespace pagemoor::editor {
namespace {

// When `step` returns nothing, the zoom stays and is recorded again, so reaching an end shows as a
// repeated last value, such as 5.0, 5.0.
std::vector<float> Steps(float from, std::optional<float> (*step)(float), int count) {
    std::vector<float> seen;
    float zoom = from;
    for (int i = 0; i < count; ++i) {
        if (const std::optional<float> next = step(zoom)) {
            zoom = *next;
        }
        seen.push_back(zoom);
    }
    return seen;
}

TEST(CanvasZoomTest, ZoomInAndOutWalkTheStepsAndStopAtTheEnds) {
    EXPECT_EQ(Steps(1.0f, ZoomInStep, 5), (std::vector<float>{1.5f, 2.0f, 3.0f, 5.0f, 5.0f}));
    EXPECT_EQ(Steps(1.0f, ZoomOutStep, 9),
              (std::vector<float>{0.7f, 0.5f, 0.3f, 0.2f, 0.15f, 0.1f, 0.07f, 0.05f, 0.05f}));
    EXPECT_FALSE(ZoomInStep(5.0f));
    EXPECT_FALSE(ZoomOutStep(0.05f));
}

TEST(CanvasZoomTest, AZoomBetweenStepsGoesToTheNeighbouringStep) {
    EXPECT_EQ(ZoomInStep(0.83f), 1.0f);
    EXPECT_EQ(ZoomOutStep(0.83f), 0.7f);
    // Below the lowest step, zooming in still leads onto the ladder, while zooming out has nowhere
    // to go.
    EXPECT_EQ(ZoomInStep(0.04f), 0.05f);
    EXPECT_FALSE(ZoomOutStep(0.04f));
}

TEST(CanvasZoomTest, FitZoomsAreClampedRatiosOfTheSizes) {
    struct Case {
        Fit fit;
        CSize canvas;
        CSize page;
        float zoom;
    };
    // Window takes the smaller ratio so that the whole page fits: 495/793 is about 0.62 and
    // 300/1122 about 0.27, so the height decides.
    const Case cases[] = {
        {Fit::Width, {700, 300}, {100, 400}, 5.0f},  // 7.0 clamped
        {Fit::Width, {495, 300}, {793, 1122}, 495.0f / 793.0f},
        {Fit::Height, {495, 300}, {793, 1122}, 300.0f / 1122.0f},
        {Fit::Window, {495, 300}, {793, 1122}, 300.0f / 1122.0f},
        {Fit::Window, {400, 3000}, {793, 1122}, 400.0f / 793.0f},
        {Fit::Window, {10, 10}, {793, 1122}, 0.05f},  // below the first step
        {Fit::Height, {0, 0}, {793, 1122}, 0.05f},    // a canvas of no size
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(FitZoom(c.fit, c.canvas, c.page), c.zoom)
            << c.canvas.cx << "x" << c.canvas.cy;
    }
}

TEST(CanvasZoomTest, ScrollMaximumIsWhatTheZoomedPageHasBeyondTheCanvas) {
    EXPECT_EQ(ScrollMaximum({793, 1122}, 2.0f, {495, 300}), (CPoint{1586 - 495, 2244 - 300}));
    // At 0.2 the page is about 159 by 224, smaller than the canvas, so the maximum is 0 and not
    // negative.
    EXPECT_EQ(ScrollMaximum({793, 1122}, 0.2f, {495, 300}), (CPoint{0, 0}));
    EXPECT_EQ(ZoomedSize({793, 1122}, 0.7f), (CSize{555, 785}));
}

}  // namespace
}  // namespace pagemoor::editor
