#pragma once

// What the viewer shows, without any window: the page set and the current page, the zoom and fit
// mode, the scroll offsets and their limits, and the arithmetic of the zoom steps, the fits, the
// title, dragging and painting. The window feeds it sizes and commands and paints what it says.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

namespace pagemoor::viewer {

enum class FitMode { None = 0, Manual = 1, Width = 2, Height = 3, Window = 4 };

// The zoom steps in percent; the first and last are also the limits of every zoom.
inline constexpr std::array<int, 18> kZoomSteps{5,   7,   10,  15,  20,  30,   50,   70,   100,
                                                150, 200, 300, 500, 700, 1000, 2000, 3000, 5000};
inline constexpr int kMinZoom = 5;
inline constexpr int kMaxZoom = 5000;

// Where the parts of the page view come from and go to when it is painted, in the view's own
// coordinates and the page's pixels. An empty destination paints the view black only.
struct PaintPlan {
    QRect destination;
    QRect source;
    // The same part of the page in pixels of the page zoomed whole (the destination's size, at
    // the scroll offsets), for painting from a copy of the page made at the zoomed size.
    QRect zoomedSource;
};

// What gives a page its zoom when it is loaded: a fit mode (Width, Height, Window) applied to the
// page in the view, or the zoom that the other modes keep. A page can thus be prepared at the
// size it will be shown before the window turns to it.
struct ZoomRule {
    FitMode fit = FitMode::None;
    int zoom = 100;  // the zoom kept by None and Manual; 0 under a fit
    QSize view;      // the view a fit fills; empty under None and Manual

    // The zoom and the zoomed size a page of `image` pixels gets under the rule.
    int ZoomFor(QSize image) const;
    QSize ZoomedSize(QSize image) const;

    friend bool operator==(const ZoomRule&, const ZoomRule&) = default;
};

class ViewerModel {
public:
    // The page set, in the order the pages are shown; fixed for the run.
    void SetPages(QStringList pages) { pages_ = std::move(pages); }
    const QStringList& Pages() const { return pages_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }

    // The page last chosen: its index and path move to a page even when it fails to load, so
    // Next and Previous count from there.
    int CurrentIndex() const { return currentIndex_; }
    const QString& CurrentPath() const { return currentPath_; }
    // Makes `index` the current page; false (nothing changed) for an index outside the set.
    bool Choose(int index);

    // The page targets of the navigation commands, or -1 when the command does nothing.
    // First, Previous, Next and Last do not wrap; Page Up and Page Down (and the keys that act
    // like them) and the slide show's tick do.
    int FirstTarget() const;
    int PreviousTarget() const;
    int NextTarget() const;
    int LastTarget() const;
    // Backspace, Page Up: Last on the first page, else Previous.
    int PageUpTarget() const;
    // Enter, Space, Page Down, the slide show: First on the last page, else Next.
    int PageDownTarget() const;

    // Sizes: the page view (the window below the button row) and the loaded page's pixels.
    void SetViewSize(QSize size) { view_ = size; }
    QSize ViewSize() const { return view_; }
    void SetImageSize(QSize size) { image_ = size; }
    QSize ImageSize() const { return image_; }

    int Zoom() const { return zoom_; }
    FitMode Fit() const { return fit_; }
    // The 100% button is enabled: only the zoom commands change this; it starts enabled.
    bool ActualSizeEnabled() const { return actualSizeEnabled_; }
    // Zoom x image size / 100, truncated.
    QSize ZoomedSize() const;

    QPoint ScrollOffset() const { return scroll_; }
    QPoint ScrollLimit() const { return limit_; }
    // Limits from the zoomed page and the view; offsets back to 0.
    void ResetScroll();

    // The zoom commands. Zoom In and Out go to the neighbouring step (from a zoom between steps
    // too) and make the mode Manual when the zoom changes; the fits compute the zoom from the
    // view and the page, truncated and clamped (no page: the smallest zoom).
    void ActualSize();
    void ZoomIn();
    void ZoomOut();
    void FitWidth();
    void FitHeight();
    void FitWindow();
    // After a page load or a size change: run the fit of the Width, Height or Window mode, or
    // only ResetScroll in the other modes.
    void Refit();
    // What Refit would make of the zoom of a page loaded now.
    ZoomRule Rule() const;

    // The window title: the current path, a blank and the zoom, "/home/a/image/01.jpg (80%)".
    QString Title() const;

    // A drag step from the last mouse position to `to`: moves the offsets within the limits
    // (moving the mouse right moves the page right). True when the view must be repainted.
    bool Pan(QPoint from, QPoint to);

    // What painting the view copies: the zoomed page clipped to the view, centred on each axis
    // on which it fits, and the part of the page it shows.
    PaintPlan Plan() const;

private:
    // A fit command: the zoom that fits the page into the view by the mode's measure.
    void SetFittedZoom(FitMode mode);

    QStringList pages_;
    int currentIndex_ = 0;
    QString currentPath_;
    QSize view_{0, 0};
    QSize image_{0, 0};
    int zoom_ = 100;
    FitMode fit_ = FitMode::None;
    bool actualSizeEnabled_ = true;
    QPoint scroll_{0, 0};
    QPoint limit_{0, 0};
};

}  // namespace pagemoor::viewer
