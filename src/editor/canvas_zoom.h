#pragma once

// The canvas's zoom and scroll arithmetic, without a window: the zoom steps and their limits,
// the fit zooms, and how far the zoomed page can scroll in the canvas.

#include "base/geometry.h"

#include <array>
#include <optional>

namespace pagemoor::editor {

// The zooms Zoom In and Zoom Out step through, ascending. The first and last are also the
// limits of every zoom.
inline constexpr std::array<float, 13> kZoomSteps{0.05f, 0.07f, 0.10f, 0.15f, 0.20f, 0.30f, 0.50f,
                                                  0.70f, 1.0f,  1.5f,  2.0f,  3.0f,  5.0f};

// How far one click on a scroll bar moves the view: its arrow, and the area beside the thumb.
inline constexpr int kScrollLine = 1;
inline constexpr int kScrollPage = 10;

// The zoom kept between the first and the last step.
float ClampZoom(float zoom);

// The first step above the zoom, or none at the last step. A zoom between two steps (after a
// fit) goes to the neighbouring step in the direction asked for.
std::optional<float> ZoomInStep(float zoom);
// The last step below the zoom, or none at the first step.
std::optional<float> ZoomOutStep(float zoom);

enum class Fit {
    Width,   // the page's width fills the canvas
    Height,  // the page's height fills the canvas
    Window,  // the whole page fits the canvas
};

// The zoom at which the page (in page units) fits the canvas (in pixels) as asked, clamped.
float FitZoom(Fit fit, CSize canvas, CSize page);

// The page's size in pixels at the zoom, truncated.
CSize ZoomedSize(CSize page, float zoom);

// The largest scroll positions: how far the zoomed page reaches beyond the canvas on each axis,
// 0 where it does not.
CPoint ScrollMaximum(CSize page, float zoom, CSize canvas);

}  // namespace pagemoor::editor
