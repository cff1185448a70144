#pragma once

namespace pagemoor {

// The page canvas as the drawing code sees it. The editor's canvas shows its off-screen page
// image and the selection frame through these; headless drawing has no canvas and passes none.
class CanvasObserver {
public:
    virtual ~CanvasObserver() = default;
    // The selected object's bounds may have changed: move the tracker onto them.
    virtual void UpdateTracker() = 0;
    // Show the off-screen page image, with the tracker when an object is selected.
    virtual void RefreshCanvas() = 0;
};

}  // namespace pagemoor
