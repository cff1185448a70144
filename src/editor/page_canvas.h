#pragma once

// The page canvas: the current page at the zoom, in the main window's work area beside its two
// scroll bars, with the selection frame over the selected object.
//
// The page is drawn into `PageImage` once per change and only copied from there when the canvas
// is scrolled, repainted or an object is selected, so that none of those decodes or draws a
// picture. On a screen of device pixel ratio 2 the page image has twice the pixels on each axis,
// so the page is sharp; every coordinate the canvas stores in the album stays in page units.
//
// A press on an object selects it; a press on the frame of the selected object moves it (inside)
// or resizes it (a handle) until the button is released; Escape or the right button gives the
// frame back. Every change goes through the editing session, whose notifications bring the page
// image, the frame and the page list up to date.

#include "base/geometry.h"
#include "editor/canvas_zoom.h"
#include "render/canvas_observer.h"
#include "render/undrawn_pictures.h"
#include "session/canvas_model.h"
#include "session/editing_session.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollBar;

namespace pagemoor {
class PageRenderer;
}

namespace pagemoor::editor {

class PageCanvas : public QWidget, public CanvasObserver, private session::SessionObserver {
    Q_OBJECT

public:
    // The canvas shows the session's current page and scrolls with the two bars, which it sets
    // up; it does not own them.
    PageCanvas(session::EditingSession& session, QScrollBar* horizontal, QScrollBar* vertical,
               QWidget* parent = nullptr);
    ~PageCanvas() override;

    float Zoom() const { return zoom_; }
    // A new zoom: the page image is made again at its size, the view goes back to the top-left
    // corner and the page is drawn again. The same zoom changes nothing.
    void SetZoom(float zoom);
    void ZoomIn();
    void ZoomOut();
    void OriginalSize();
    void FitTo(Fit fit);

    // The page image made afresh at the paper's size and the zoom (blank until drawn).
    void RecreatePageImage();
    // The current page drawn into the page image; shown at once when `refresh` is set.
    void RedrawCurrentPage(bool refresh);
    // Scroll ranges for the zoomed page in the canvas; both positions go back to 0.
    void UpdateScrollRanges();
    // The frame onto the selected object's bounds, or empty without a selection.
    void UpdateTracker() override;
    // Shows the page image and the frame; copies pixels only.
    void RefreshCanvas() override;

    // The page as drawn, in device pixels (its device pixel ratio set).
    const QImage& PageImage() const { return pageImage_; }
    // The paper in page units: (0, 0, page pixel width, height).
    CRect PageRect() const { return pageRect_; }
    // The visible part of the zoomed page; its left and top are the scroll positions.
    CRect ViewRect() const { return viewRect_; }
    CPoint ScrollMax() const { return scrollMax_; }
    // Where the canvas centres a zoomed page smaller than itself.
    CPoint Centring() const;
    // The frame, in canvas coordinates.
    const session::SelectionFrame& Tracker() const { return frame_; }
    bool Tracking() const { return tracking_; }
    session::CanvasMapping Mapping() const;
    // How many times the page was drawn into the page image.
    int PageRenders() const { return renders_; }

    // Told of the pictures a drawing of the page could not draw, each once in the run.
    void SetUndrawnReporter(std::function<void(const std::vector<UndrawnPictures::Entry>&)> report);

signals:
    // A double-click: the selected object's properties when there is a selection, the page's
    // otherwise.
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AlbumReplaced() override;
    void CurrentPageChanged(int index) override;
    void SelectionChanged(int object) override;
    void PageChanged(int index) override;

    void MakeRenderer();
    void Scrolled(Qt::Orientation axis, int position);
    void CancelTracking();
    void FinishTracking();
    void ReportUndrawn();

    session::EditingSession& session_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    std::unique_ptr<PageRenderer> renderer_;
    UndrawnPictures undrawn_;
    std::size_t undrawnReported_ = 0;
    std::function<void(const std::vector<UndrawnPictures::Entry>&)> reportUndrawn_;

    float zoom_ = 1.0f;
    CRect pageRect_{0, 0, 100, 100};
    CRect viewRect_{0, 0, 100, 100};
    CPoint scrollMax_;
    QImage pageImage_;
    qreal pixelRatio_ = 1.0;
    int renders_ = 0;

    session::SelectionFrame frame_;
    // Tracking the frame: what the press took hold of, where, and the frame before it.
    bool tracking_ = false;
    session::SelectionFrame::Hit grip_ = session::SelectionFrame::Hit::Nothing;
    CPoint trackFrom_;
    session::SelectionFrame trackStart_;
};

}  // namespace pagemoor::editor
