#include "editor/canvas_zoom.h"

#include "base/units.h"

#include <algorithm>

namespace pagemoor::editor {

float ClampZoom(float zoom) {
    return std::clamp(zoom, kZoomSteps.front(), kZoomSteps.back());
}

std::optional<float> ZoomInStep(float zoom) {
    for (const float step : kZoomSteps) {
        if (step > zoom) {
            return step;
        }
    }
    return std::nullopt;
}

std::optional<float> ZoomOutStep(float zoom) {
    for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step) {
        if (*step < zoom) {
            return *step;
        }
    }
    return std::nullopt;
}

float FitZoom(Fit fit, CSize canvas, CSize page) {
    // A page without width or height fits at any zoom; keep the largest instead of dividing by 0.
    const float across = page.cx > 0 ? static_cast<float>(canvas.cx) / static_cast<float>(page.cx)
                                     : kZoomSteps.back();
    const float down = page.cy > 0 ? static_cast<float>(canvas.cy) / static_cast<float>(page.cy)
                                   : kZoomSteps.back();
    switch (fit) {
    case Fit::Width:
        return ClampZoom(across);
    case Fit::Height:
        return ClampZoom(down);
    case Fit::Window:
        break;
    }
    return ClampZoom(std::min(across, down));
}

CSize ZoomedSize(CSize page, float zoom) {
    // Float products, as the page renderer sizes its bitmaps, so that the page image, the scroll
    // ranges and the visible part always agree to the pixel.
    return {ScaleToDevice(page.cx, zoom), ScaleToDevice(page.cy, zoom)};
}

CPoint ScrollMaximum(CSize page, float zoom, CSize canvas) {
    return {std::max(0, TruncateToInt(page.cx * zoom - static_cast<float>(canvas.cx))),
            std::max(0, TruncateToInt(page.cy * zoom - static_cast<float>(canvas.cy)))};
}

}  // namespace pagemoor::editor
