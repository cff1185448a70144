/*
 * Keeps an off-screen image of the current page and paints its visible part, with the selection
 * frame on top. A new zoom, paper or album runs one chain: the page image is made first, which
 * sets pageRect_, then the scroll ranges, which set viewRect_, then the page is drawn and a
 * repaint requested. During a drag the mouse moves frame_ alone; the release hands the result to
 * the editing session, whose notifications come back through the observer methods. The frame is
 * held in canvas coordinates, so it has to follow whenever the view moves.
 */
#include "editor/page_canvas.h"

#include "document/picture_paths.h"
#include "imaging/decode_limits.h"
#include "imaging/file_types.h"
#include "platform/device_context.h"
#include "render/page_renderer.h"
#include "render/picture_cache.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <optional>

namespace pagemoor::editor {
namespace {

using session::SelectionFrame;

// Built from width and height, not from corners: QRect::right() is left + width - 1, while a
// CRect's right edge lies one past the last pixel.
QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

CPoint PointOf(const QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    return {at.x(), at.y()};
}

// The size of a picture's file, turned as drawn by the resize arithmetic; none when it does not
// load, and the resize then only moves the picture.
std::optional<CSize> PictureFileSize(const CAlbum& album, const CImageObject& picture) {
    // The format is judged by the extension alone; a path without a known one ends here, before
    // the file is looked for.
    ImageFormat format = ImageFormat::Unknown;
    if (!FormatFromExtension(picture.Path, format)) {
        return std::nullopt;
    }
    const auto size =
        PictureCache::Shared().Probe(ResolvePicturePath(album.folder, picture.Path), format);
    if (!size.ok()) {
        return std::nullopt;
    }
    return CSize{size.value().width, size.value().height};
}

}  // namespace

// The order of the last steps matters: RecreatePageImage asks the renderer for the page size and
// multiplies by pixelRatio_, UpdateScrollRanges reads the pageRect_ it leaves, and the page is
// drawn last. No repaint is requested, as a widget is painted when first shown.
PageCanvas::PageCanvas(session::EditingSession& session, QScrollBar* horizontal,
                       QScrollBar* vertical, QWidget* parent)
    : QWidget(parent)
    , session_(session)
    , horizontal_(horizontal)
    , vertical_(vertical) {
    setObjectName(QStringLiteral("Canvas"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click has to give the canvas the keyboard focus, or Escape would not reach keyPressEvent
    // during a drag.
    setFocusPolicy(Qt::ClickFocus);
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->setRange(0, 0);
        bar->setSingleStep(kScrollLine);
        bar->setPageStep(kScrollPage);
        // One handler serves both bars and tells them apart by orientation, so the bars passed in
        // must really be horizontal and vertical.
        connect(bar, &QScrollBar::valueChanged, this,
                [this, bar](int position) { Scrolled(bar->orientation(), position); });
    }
    MakeRenderer();
    session_.AddObserver(this);
    pixelRatio_ = devicePixelRatioF();
    RecreatePageImage();
    UpdateScrollRanges();
    RedrawCurrentPage(false);
}

// The session is held by reference and must outlive the canvas; leaving its observer list here
// keeps it from calling a destroyed widget.
PageCanvas::~PageCanvas() {
    session_.RemoveObserver(this);
}

// Called again for a new album. Successive renderers share undrawn_, so its entries and the count
// in undrawnReported_ carry on across albums.
void PageCanvas::MakeRenderer() {
    renderer_ =
        std::make_unique<PageRenderer>(session_.Album(), this, &PictureCache::Shared(), &undrawn_);
}

void PageCanvas::SetUndrawnReporter(
    std::function<void(const std::vector<UndrawnPictures::Entry>&)> report) {
    reportUndrawn_ = std::move(report);
}

// Passes on the entries added since the last call. With 3 already reported and 5 now in the list,
// the first 3 are erased, 2 are handed over and the count becomes 5.
void PageCanvas::ReportUndrawn() {
    std::vector<UndrawnPictures::Entry> entries = undrawn_.Entries();
    if (entries.size() <= undrawnReported_) {
        return;
    }
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(undrawnReported_));
    undrawnReported_ += entries.size();
    if (reportUndrawn_) {
        reportUndrawn_(entries);
    }
}

CPoint PageCanvas::Centring() const {
    return session::CentringOffset({0, 0, width(), height()}, viewRect_);
}

// Put together afresh on each call, because the scroll position, the canvas size and the centring
// can all have changed since the last one.
session::CanvasMapping PageCanvas::Mapping() const {
    session::CanvasMapping mapping;
    mapping.zoom = zoom_;
    mapping.scroll = {viewRect_.left, viewRect_.top};
    mapping.canvas = {0, 0, width(), height()};
    mapping.centring = Centring();
    return mapping;
}

// ---- Zoom ----

void PageCanvas::SetZoom(float zoom) {
    // The exact comparison also keeps the scroll position when a fit or step gives the zoom
    // already set; past this point the view returns to the corner.
    if (zoom == zoom_) {
        return;
    }
    zoom_ = zoom;
    RecreatePageImage();
    UpdateScrollRanges();
    RedrawCurrentPage(true);
}

void PageCanvas::ZoomIn() {
    if (const std::optional<float> step = ZoomInStep(zoom_)) {
        SetZoom(*step);
    }
}

void PageCanvas::ZoomOut() {
    if (const std::optional<float> step = ZoomOutStep(zoom_)) {
        SetZoom(*step);
    }
}

void PageCanvas::OriginalSize() {
    SetZoom(1.0f);
}

void PageCanvas::FitTo(Fit fit) {
    // pageRect_ is in page units, not zoomed ones, so the result does not depend on the zoom in
    // force.
    SetZoom(FitZoom(fit, {width(), height()}, {pageRect_.Width(), pageRect_.Height()}));
}

// ---- The page image ----

void PageCanvas::RecreatePageImage() {
    const CSize page = renderer_->PageSize();
    pageRect_ = {0, 0, page.cx, page.cy};
    // The device pixels of the zoomed page: the page is drawn at the zoom times the screen's
    // ratio, so a screen of ratio 2 shows it at its own resolution.
    const CSize pixels = ZoomedSize(page, zoom_ * static_cast<float>(pixelRatio_));
    // Dropped before the checks below, so that an early return leaves a null image, which drawing
    // and painting test for, and the old and new pixels are not in memory together.
    pageImage_ = QImage();
    if (pixels.cx <= 0 || pixels.cy <= 0) {
        return;
    }
    // A page beyond the size any picture may have (a huge paper in a hostile or mistyped album,
    // say) is not asked of memory at all; then, as when memory runs out, the canvas shows only
    // the hatch and says why.
    if (CheckImageSize(pixels.cx, pixels.cy, 32, false, DecodeLimits::Default()).ok()) {
        pageImage_ = QImage(pixels.cx, pixels.cy, QImage::Format_RGB32);
    }
    if (pageImage_.isNull()) {
        if (reportUndrawn_) {
            // Goes straight to the reporter and not through undrawn_, so it is told again whenever
            // such an image is asked for.
            reportUndrawn_(
                {{"", "The page at " + std::to_string(std::lround(zoom_ * 100)) + " % would take " +
                          std::to_string(pixels.cx) + " x " + std::to_string(pixels.cy) +
                          " pixels, more than can be held, so it is not shown. "
                          "Zoom out to see it."}});
        }
        return;
    }
    // QImage does not initialise its pixels, so they are cleared here.
    pageImage_.fill(Qt::white);
    pageImage_.setDevicePixelRatio(pixelRatio_);
}

void PageCanvas::RedrawCurrentPage(bool refresh) {
    if (pageImage_.isNull()) {
        if (refresh) {
            RefreshCanvas();
        }
        return;
    }
    // Drawn at device pixels: the painter must not scale by the image's ratio on top of that.
    pageImage_.setDevicePixelRatio(1.0);
    {
        // The block ends the context's life before the image's ratio is put back.
        DeviceContext context(pageImage_);
        // At zoom 1.5 on a screen of ratio 2 the scale is 3, so a page 800 units wide fills the
        // 2400 pixels the image was made with.
        const float scale = zoom_ * static_cast<float>(pixelRatio_);
        renderer_->DrawPage(session_.CurrentPageObject(), context, pageRect_,
                            {.sx = scale, .sy = scale, .present = false, .guides = true});
    }
    pageImage_.setDevicePixelRatio(pixelRatio_);
    ++renders_;
    if (refresh) {
        RefreshCanvas();
    }
    ReportUndrawn();
}

void PageCanvas::RefreshCanvas() {
    // Qt merges such requests until the next paint event, so callers may refresh several times in
    // one step at the cost of a single paint.
    update();
}

void PageCanvas::UpdateScrollRanges() {
    const CSize page{pageRect_.Width(), pageRect_.Height()};
    scrollMax_ = ScrollMaximum(page, zoom_, {width(), height()});
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        // The view is reset here at once; the bars must not scroll it a second time.
        const QSignalBlocker quiet(bar);
        bar->setRange(0, bar == horizontal_ ? scrollMax_.x : scrollMax_.y);
        bar->setValue(0);
    }
    viewRect_ = session::ViewRectangle({width(), height()}, page, zoom_);
    // Comes after viewRect_ is set, since the frame's place is worked out from the scroll position
    // and centring in it.
    if (session_.Selection() != nullptr) {
        UpdateTracker();
    }
}

void PageCanvas::UpdateTracker() {
    const CPageObject* selected = session_.Selection();
    if (selected == nullptr) {
        frame_.Clear();
        return;
    }
    frame_.SetRect(
        session::PageToWindow(session::ObjectBounds(*selected, session_.Album().paper), Mapping()));
}

// Shifts the view by the difference and the frame the other way. Going from 100 to 130 moves
// viewRect_ 30 to the right and the frame 30 to the left, so it stays on its object without a new
// look at the album.
void PageCanvas::Scrolled(Qt::Orientation axis, int position) {
    const int old = axis == Qt::Horizontal ? viewRect_.left : viewRect_.top;
    const int delta = position - old;
    if (delta == 0) {
        return;
    }
    CRect frame = frame_.Rect();
    if (axis == Qt::Horizontal) {
        viewRect_.left += delta;
        viewRect_.right += delta;
        frame.left -= delta;
        frame.right -= delta;
    } else {
        viewRect_.top += delta;
        viewRect_.bottom += delta;
        frame.top -= delta;
        frame.bottom -= delta;
    }
    if (!frame_.IsEmpty()) {
        frame_.SetRect(frame);
    }
    if (tracking_) {
        CancelTracking();
    }
    RefreshCanvas();
}

void PageCanvas::paintEvent(QPaintEvent*) {
    if (devicePixelRatioF() != pixelRatio_) {
        // Moved to a screen of another pixel ratio: draw the page again at its pixels.
        pixelRatio_ = devicePixelRatioF();
        RecreatePageImage();
        RedrawCurrentPage(false);
    }
    QPainter painter(this);
    const CPoint centring = Centring();
    const QRect shown(centring.x, centring.y, viewRect_.Width(), viewRect_.Height());

    // Around the page: grey cross-hatch on white.
    const QRegion around = QRegion(rect()).subtracted(shown);
    painter.setClipRegion(around);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(rect(), QBrush(QColor(191, 191, 191), Qt::DiagCrossPattern));
    painter.setClipping(false);

    if (!pageImage_.isNull()) {
        const qreal ratio = pageImage_.devicePixelRatio();
        // The view is in logical pixels and the image in device pixels: at ratio 2 a view starting
        // at 30 is copied from column 60.
        const QRectF source(viewRect_.left * ratio, viewRect_.top * ratio,
                            viewRect_.Width() * ratio, viewRect_.Height() * ratio);
        painter.drawImage(QRectF(shown), pageImage_, source);
    }

    if (frame_.IsEmpty() || (session_.Selection() == nullptr && !tracking_)) {
        return;
    }
    // The frame: a black line just outside the rectangle and eight black handles inside it.
    const CRect line = frame_.TrueRect();
    const QRect outer = ToQRect(line);
    // Four strips one pixel thick. The far edges are taken from the CRect less one: a line
    // rectangle from 10 to 50 has its right strip in column 49.
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), 1), Qt::black);
    painter.fillRect(QRect(outer.left(), line.bottom - 1, outer.width(), 1), Qt::black);
    painter.fillRect(QRect(outer.left(), outer.top(), 1, outer.height()), Qt::black);
    painter.fillRect(QRect(line.right - 1, outer.top(), 1, outer.height()), Qt::black);
    for (const SelectionFrame::Hit handle :
         {SelectionFrame::Hit::TopLeft, SelectionFrame::Hit::TopRight,
          SelectionFrame::Hit::BottomRight, SelectionFrame::Hit::BottomLeft,
          SelectionFrame::Hit::Top, SelectionFrame::Hit::Right, SelectionFrame::Hit::Bottom,
          SelectionFrame::Hit::Left}) {
        painter.fillRect(ToQRect(frame_.HandleRect(handle)), Qt::black);
    }
}

void PageCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The drag's start frame belongs to the old layout, so the drag ends before the view is reset
    // and the frame placed anew from the album.
    if (tracking_) {
        CancelTracking();
    }
    UpdateScrollRanges();
    UpdateTracker();
}

// ---- The mouse ----

void PageCanvas::mousePressEvent(QMouseEvent* event) {
    if (tracking_) {
        // The right button (or any other) gives the frame back; the left one cannot be pressed
        // twice.
        if (event->button() != Qt::LeftButton) {
            CancelTracking();
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const CAlbumPage* page = session_.CurrentPageObject();
    if (page == nullptr) {
        return;
    }
    const CPoint at = PointOf(event);
    const session::Press press = session::ClassifyPress(*page, session_.Album().paper, Mapping(),
                                                        frame_, session_.SelectionIndex(), at);
    switch (press.action) {
    case session::Press::Action::Select:
        session_.Select(press.entry);
        UpdateTracker();
        RefreshCanvas();
        break;
    case session::Press::Action::Move:
    case session::Press::Action::Resize:
        // A copy of the frame is kept as the start: both the drag arithmetic and a cancel work
        // from it. The session is not told of anything yet.
        tracking_ = true;
        grip_ = press.grip;
        trackFrom_ = at;
        trackStart_ = frame_;
        break;
    case session::Press::Action::Deselect:
        session_.Deselect();
        frame_.Clear();
        RefreshCanvas();
        break;
    case session::Press::Action::Keep:
        break;
    }
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Worked out from the start frame and the press point, not from the last position, so rounding
    // or limits met on the way do not add up.
    frame_.SetRect(trackStart_.Dragged(grip_, trackFrom_, PointOf(event)));
    RefreshCanvas();
}

void PageCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!tracking_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The release may come at a point no move event reported, so the frame is brought there first.
    frame_.SetRect(trackStart_.Dragged(grip_, trackFrom_, PointOf(event)));
    FinishTracking();
}

// tracking_ is cleared and the rectangle copied before the session is called: its notifications
// can come back into this class, where a drag still marked as running would be cancelled and
// frame_ is set anew.
void PageCanvas::FinishTracking() {
    tracking_ = false;
    const CRect dropped = frame_.Rect();
    // A drag that ends where it began makes no edit.
    if (dropped != trackStart_.Rect()) {
        // The frame's own rectangle is where the object goes, not the line one pixel outside
        // it: the object then lies exactly where its frame was dropped.
        if (grip_ == SelectionFrame::Hit::Inside) {
            session_.MoveObject(dropped, Mapping());
        } else if (const CPageObject* selected = session_.Selection()) {
            std::optional<CSize> size;
            if (const CImageObject* picture = selected->picture()) {
                size = PictureFileSize(session_.Album(), *picture);
            }
            // The size is null for an object that is not a picture as well as for a picture whose
            // size cannot be read.
            session_.ResizeObject(dropped, Mapping(), size ? &*size : nullptr);
        }
    }
    // Takes the bounds the session actually stored, which replace the dropped rectangle.
    UpdateTracker();
    RefreshCanvas();
}

void PageCanvas::CancelTracking() {
    tracking_ = false;
    frame_ = trackStart_;
    RefreshCanvas();
}

void PageCanvas::keyPressEvent(QKeyEvent* event) {
    // Without a drag, Escape goes on to QWidget like any other key, so a parent can still use it.
    if (tracking_ && event->key() == Qt::Key_Escape) {
        CancelTracking();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PageCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The double-click's first press may have taken hold of the frame: it moves nothing.
        if (tracking_) {
            CancelTracking();
        }
        // The release that follows finds tracking_ false and changes nothing.
        emit DoubleClicked();
        return;
    }
    // QWidget's default treats this as a press and calls mousePressEvent, so a right double-click
    // during a drag cancels it too.
    QWidget::mouseDoubleClickEvent(event);
}

// ---- The session ----

void PageCanvas::AlbumReplaced() {
    // Called even without a drag; whatever frame it puts back is cleared on the next line. The new
    // renderer must be there before the page image, which takes its size from it.
    CancelTracking();
    frame_.Clear();
    MakeRenderer();
    RecreatePageImage();
    UpdateScrollRanges();
    RedrawCurrentPage(true);
}

void PageCanvas::CurrentPageChanged(int) {
    if (tracking_) {
        CancelTracking();
    }
    // Cleared first because UpdateScrollRanges touches the frame only when there is a selection.
    // The page image is kept, as PageSize depends on no particular page.
    frame_.Clear();
    UpdateScrollRanges();
    RedrawCurrentPage(true);
}

void PageCanvas::SelectionChanged(int) {
    if (tracking_) {
        CancelTracking();
    }
    // A selection changes the frame alone, so the page image is not drawn again.
    UpdateTracker();
    RefreshCanvas();
}

void PageCanvas::PageChanged(int index) {
    if (index != session_.CurrentPage()) {
        return;
    }
    const CSize page = renderer_->PageSize();
    // Only a change of paper size makes a new image and resets the scrolling; after an ordinary
    // edit the view stays where it is.
    if (page.cx != pageRect_.Width() || page.cy != pageRect_.Height()) {
        RecreatePageImage();
        UpdateScrollRanges();
    }
    RedrawCurrentPage(true);
    // The repaint requested above has not run yet, so it already shows the frame set here.
    UpdateTracker();
}

}  // namespace pagemoor::editor
