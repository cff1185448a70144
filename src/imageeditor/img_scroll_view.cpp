/*
 * Shows one picture in a scrolling viewport, either for editing, at a zoom, or as a preview,
 * scaled and turned the way a page object asks. New pictures from an object, a copy or a file go
 * through Replace, which clears the undo history and calls Show to rebuild what paintEvent draws.
 * Code that changes the picture pushes an undo state before the change and calls Refresh after it.
 * Cropping and colour picking are mouse states that hold the pointer until a click, a finished
 * drag or hiding the view ends them.
 */
#include "imageeditor/img_scroll_view.h"

#include "document/page_objects.h"
#include "imaging/file_types.h"
#include "kit_qt/kit_qimage.h"
#include "platform/device_context.h"
#include "render/image_object.h"
#include "uikit/wait_cursor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <new>

namespace pagemoor {
namespace {

// The ground around the picture: a grey diagonal cross-hatch on white.
const QColor kHatch(191, 191, 191);
// The repeat of Qt's hatch pattern in pixels. paintEvent needs only the scroll offset's remainder
// by it to line the pattern up.
constexpr int kHatchCell = 8;

std::string NotAPicture(const std::string& path) {
    return path + " is not a picture: its name does not end in the extension of a picture type "
                  "Pagemoor reads.";
}

// The rectangle a drag from `from` to `to` spans, the end point outside it.
QRect Band(QPoint from, QPoint to) {
    // Works for a drag in any direction: from (50, 10) to (20, 40) gives the corner (20, 10) and
    // the size 30 x 30.
    return QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                 QSize(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
}

}  // namespace

// The band is a child of the viewport, so Qt deletes it with the viewport, and its geometry is in
// viewport coordinates, as the mouse positions are.
CImgScrollView::CImgScrollView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , band_(new QRubberBand(QRubberBand::Rectangle, viewport())) {
    setObjectName(QStringLiteral("CImgScrollView"));
    setFrameShape(QFrame::Box);
    // Without tracking, moves would arrive only while a button is down, and the picking cursor
    // would not appear before the click.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    band_->hide();
    UpdateScrollBars();
}

CImgScrollView::~CImgScrollView() {
    ReleasePointer();
}

// Any value other than kPreviewMode means editing. Nothing is redrawn until the next Show or
// Refresh.
void CImgScrollView::SetMode(int mode) {
    mode_ = mode == kPreviewMode ? kPreviewMode : kEditingMode;
}

// Takes over the picture. A running crop or pick ends first, since its band and pointer state
// belong to the old one. pictureSize_ must be taken before Show, which in preview mode resamples
// the picture in place; the scale factors apply to the size as loaded.
void CImgScrollView::Replace(std::unique_ptr<CxImage> image) {
    if (banding_ || mouseState_ != MouseState::None) {
        EndCrop(false);
    }
    history_.Clear();
    image_ = std::move(image);
    pictureSize_ = HasImage() ? QSize(image_->GetWidth(), image_->GetHeight()) : QSize();
    Show();
}

// In editing mode this only converts the picture for drawing. In preview mode it changes image_
// itself, so it expects a freshly loaded picture; that is why Refresh reads the object's file
// again there instead of calling Show.
void CImgScrollView::Show() {
    if (mode_ == kEditingMode) {
        shown_ = HasImage() ? ToQImage(*image_) : QImage();
        UpdateScrollBars();
        viewport()->update();
        return;
    }
    displaySize_ = QSize(0, 0);
    if (object_ != nullptr && image_ != nullptr) {
        // The picture as the page shows it: scaled, then with the object's transparency.
        const int width = static_cast<int>(object_->XFactor * pictureSize_.width() * 0.01);
        const int height = static_cast<int>(object_->YFactor * pictureSize_.height() * 0.01);
        (void)image_->Resample(width, height, 0);
        angle_ = object_->Rotate;
        if (object_->UseTransParencyColor && object_->TransIdx >= 0) {
            image_->SetTransIndex(object_->TransIdx);
            image_->SetTransColor(object_->TransClr);
        }
        // At 255 the picture is opaque and needs no alpha channel. Below that, the channel is
        // filled as opaque first and its maximum then lowered to the object's value, with negative
        // values taken as 0.
        if (object_->TransParency < 255 && image_->AlphaCreate()) {
            image_->AlphaSet(255);
            image_->AlphaSetMax(
                static_cast<std::uint8_t>(std::clamp(object_->TransParency, 0, 255)));
        }
        displaySize_ = QSize(image_->GetWidth(), image_->GetHeight());
        if (angle_ != 0) {
            const CSize turned = RotatedExtent(displaySize_.width(), displaySize_.height(), angle_);
            displaySize_ = QSize(turned.cx, turned.cy);
        }
    }
    // Comes before RenderPreview because scroll bars that appear or vanish can change the viewport
    // size, which the preview is built for.
    UpdateScrollBars();
    RenderPreview();
    viewport()->update();
}

// Composes hatch and picture into preview_. It stays null without an object or with an empty size,
// and paintEvent then shows the hatch alone.
void CImgScrollView::RenderPreview() {
    preview_ = QImage();
    if (object_ == nullptr) {
        return;
    }
    // The factors are percentages of the loaded size, with the fraction cut off: a factor of 50 on
    // 801 pixels gives 400.
    const int width = static_cast<int>(object_->XFactor * pictureSize_.width() * 0.01);
    const int height = static_cast<int>(object_->YFactor * pictureSize_.height() * 0.01);
    if (width <= 0 || height <= 0 || displaySize_.width() <= 0 || displaySize_.height() <= 0) {
        return;
    }
    const QSize client = viewport()->size();
    // Covers at least the viewport: a 300 x 900 picture in a 640 x 480 viewport gets a 640 x 900
    // preview.
    const QSize size = displaySize_.expandedTo(client);
    preview_ = QImage(size, QImage::Format_RGB32);
    {
        QPainter painter(&preview_);
        painter.fillRect(preview_.rect(), Qt::white);
        painter.fillRect(preview_.rect(), QBrush(kHatch, Qt::DiagCrossPattern));
    }
    // The turned picture's bounding box, as the kit turns it: an empty one-bit picture of the
    // drawn size costs an eighth of a byte a pixel.
    QSize box(width, height);
    if (angle_ != 0) {
        CxImage empty;
        if (empty.Create(width, height, 1) && empty.Rotate(static_cast<float>(angle_))) {
            box = QSize(empty.GetWidth(), empty.GetHeight());
        } else {
            const CSize turned = RotatedExtent(width, height, angle_);
            box = QSize(turned.cx, turned.cy);
        }
    }
    // Centres a picture smaller than the viewport and starts a larger one at 0, where scrolling
    // begins: in a width of 600, a box of 400 starts at 100 and a box of 900 at 0.
    const int x = std::max(0, (client.width() - box.width()) / 2);
    const int y = std::max(0, (client.height() - box.height()) / 2);
    if (HasImage()) {
        DeviceContext context(preview_);
        // For a turned picture this resamples and turns the view's picture itself, so that it
        // holds the picture exactly as shown.
        // What cannot be turned (far too large) is left as the hatch; the page itself names it.
        static_cast<void>(DrawRotatedPicture(context, x, y, width, height, *image_, angle_));
    }
}

// Keeps the pointer, not a copy: Show reads the object's settings later and PickColor writes to
// it, so the object must stay alive as long as the view uses it.
void CImgScrollView::SetObject(CImageObject* object, std::string* why) {
    if (object == nullptr) {
        pictureSize_ = QSize(0, 0);
        displaySize_ = QSize(0, 0);
        UpdateScrollBars();
        return;
    }
    object_ = object;
    ImageFormat format = ImageFormat::Unknown;
    if (!FormatFromExtension(object->Path, format)) {
        if (why != nullptr) {
            *why = NotAPicture(object->Path);
        }
        return;
    }
    auto image = std::make_unique<CxImage>();
    // A file that cannot be decoded leaves an invalid picture, which draws nothing and which
    // every operation leaves alone.
    if (const Status loaded = image->Load(object->Path, format); !loaded && why != nullptr) {
        *why = loaded.message().find(object->Path) != std::string::npos
                   ? loaded.message()
                   : object->Path + " cannot be opened: " + loaded.message();
    }
    Replace(std::move(image));
}

// The current picture and its history stay untouched until a usable copy exists; running out of
// memory gives false instead of an exception.
bool CImgScrollView::SetImage(const CxImage& image) {
    if (!image.IsValid()) {
        return false;
    }
    std::unique_ptr<CxImage> copy;
    try {
        copy = std::make_unique<CxImage>(image);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The copy is checked as well as the source, since it can come out invalid without throwing.
    if (!copy->IsValid()) {
        return false;
    }
    Replace(std::move(copy));
    return true;
}

bool CImgScrollView::LoadFile(const std::string& path, std::string* why) {
    ImageFormat format = ImageFormat::Unknown;
    if (!FormatFromExtension(path, format)) {
        if (why != nullptr) {
            *why = NotAPicture(path);
        }
        return false;
    }
    // Read first, so that a file that cannot be read leaves the picture being edited alone.
    auto image = std::make_unique<CxImage>();
    if (const Status loaded = image->Load(path, format); !loaded) {
        // The path is put in front only when the message does not name it already.
        if (why != nullptr) {
            *why = loaded.message().find(path) != std::string::npos
                       ? loaded.message()
                       : path + " cannot be opened: " + loaded.message();
        }
        return false;
    }
    Replace(std::move(image));
    return true;
}

// Call this after changing the picture. Preview mode goes back to the object's file, which also
// clears the undo history through Replace; editing mode just converts the changed picture again.
void CImgScrollView::Refresh() {
    if (mode_ == kPreviewMode) {
        SetObject(object_);
        viewport()->update();
        return;
    }
    if (HasImage()) {
        Show();
    }
}

// Must run before the change, as it stores the picture as it stands. EndCrop does not call it, so
// an undoable crop needs the push from outside.
void CImgScrollView::PushUndo() {
    if (image_ != nullptr) {
        history_.Push(*image_);
    }
}

// Unpacking a state of a large photo takes a noticeable moment: the wait cursor shows it.

void CImgScrollView::Undo() {
    if (image_ == nullptr) {
        return;
    }
    const WaitCursor wait;
    // The history writes the earlier state straight into the view's picture; when it has none to
    // give, nothing is redrawn.
    if (history_.Undo(*image_)) {
        Refresh();
    }
}

void CImgScrollView::Redo() {
    if (image_ == nullptr) {
        return;
    }
    const WaitCursor wait;
    if (history_.Redo(*image_)) {
        Refresh();
    }
}

// The drawn extent in view pixels, which the scroll ranges and the centring both build on.
// Fractions are cut: 101 pixels at zoom 0.5 take 50.
QSize CImgScrollView::ScrollSize() const {
    if (mode_ == kPreviewMode) {
        return displaySize_;
    }
    if (!HasImage()) {
        return {0, 0};
    }
    return {static_cast<int>(image_->GetWidth() * zoom_),
            static_cast<int>(image_->GetHeight() * zoom_)};
}

QSize CImgScrollView::Area() const {
    return viewport()->size().expandedTo(ScrollSize());
}

// Gives the picture's top left corner in viewport coordinates, which turns mouse points into
// picture points. In a viewport 600 wide, a picture of 400 starts at 100; one of 1000 scrolled by
// 250 starts at -250.
QPoint CImgScrollView::ImageOrigin() const {
    const QSize area = Area();
    // In preview mode, the picture as last drawn: scaled and, for an angle, turned.
    const QSize size = mode_ == kEditingMode || !HasImage()
                           ? ScrollSize()
                           : QSize(image_->GetWidth(), image_->GetHeight());
    if (mode_ == kPreviewMode) {
        return QPoint(
            std::max(0, (area.width() - size.width()) / 2) - horizontalScrollBar()->value(),
            std::max(0, (area.height() - size.height()) / 2) - verticalScrollBar()->value());
    }
    return QPoint((area.width() - size.width()) / 2 - horizontalScrollBar()->value(),
                  (area.height() - size.height()) / 2 - verticalScrollBar()->value());
}

void CImgScrollView::UpdateScrollBars() {
    const QSize size = ScrollSize();
    const QSize view = viewport()->size();
    // The range is what does not fit: 1000 pixels in a view of 600 scroll from 0 to 400, and a
    // picture that fits gets an empty range.
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    horizontalScrollBar()->setSingleStep(std::max(1, view.width() / 10));
    verticalScrollBar()->setRange(0, std::max(0, size.height() - view.height()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    verticalScrollBar()->setSingleStep(std::max(1, view.height() / 10));
}

void CImgScrollView::SetZoom(double zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // The preview shows the object at the page's size.
    if (zoom == zoom_ || mode_ == kPreviewMode) {
        return;
    }
    // The picture point at the view's centre stays there.
    const QPoint centre(viewport()->width() / 2, viewport()->height() / 2);
    // Must be worked out before zoom_ changes, since ImageOrigin depends on the old zoom and
    // scroll position.
    const QPointF picture = QPointF(centre - ImageOrigin()) / zoom_;
    zoom_ = zoom;
    // The new ranges have to be in place first, because setValue limits its value to the range.
    // Going from zoom 1 to 2 with a 1000 wide picture, a 600 wide view and scroll 200, the centre
    // shows picture column 500; that lands at 1000, so the bar must move to 700, beyond the old
    // maximum of 400.
    UpdateScrollBars();
    const QPointF wanted = picture * zoom_;
    const QSize area = Area();
    const QSize size = ScrollSize();
    horizontalScrollBar()->setValue(
        static_cast<int>(wanted.x() + (area.width() - size.width()) / 2 - centre.x()));
    verticalScrollBar()->setValue(
        static_cast<int>(wanted.y() + (area.height() - size.height()) / 2 - centre.y()));
    viewport()->update();
}

void CImgScrollView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    // The hatch is anchored at the area's corner, so that it scrolls with the picture.
    const QPoint corner(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    painter.fillRect(event->rect(), Qt::white);
    QBrush hatch(kHatch, Qt::DiagCrossPattern);
    // Scrolled by 19, the origin is -19 % 8 = -3, which gives the same pattern as -19.
    painter.setBrushOrigin(QPoint(corner.x() % kHatchCell, corner.y() % kHatchCell));
    painter.fillRect(event->rect(), hatch);
    if (mode_ == kPreviewMode) {
        if (!preview_.isNull()) {
            // Drawn at the area's corner and not at ImageOrigin, because the preview already
            // contains the margins around the picture.
            painter.drawImage(corner, preview_);
        }
        return;
    }
    if (shown_.isNull()) {
        return;
    }
    const QPoint origin = ImageOrigin();
    const QSize size = ScrollSize();
    // Scaling happens here while drawing, so a zoom change needs no new conversion of the picture.
    painter.drawImage(QRect(origin, size), shown_);
}

void CImgScrollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Repaints everything instead of shifting pixels, as paintEvent works out its positions from the
// scroll bars' values.
void CImgScrollView::scrollContentsBy(int, int) {
    viewport()->update();
}

// The upper limits are the width and height themselves, not one less: a band's end lies outside
// it, so a drag past the edge still takes in the last column and row.
QPoint CImgScrollView::Clamped(QPoint at) const {
    return {std::clamp(at.x(), 0, viewport()->width()),
            std::clamp(at.y(), 0, viewport()->height())};
}

// An invisible widget cannot grab the mouse, so the grab is skipped then, but the flag is set
// either way. Repeated calls do not grab twice.
void CImgScrollView::HoldPointer() {
    if (!pointerHeld_ && viewport()->isVisible()) {
        viewport()->grabMouse(Qt::CrossCursor);
    }
    pointerHeld_ = true;
}

void CImgScrollView::ReleasePointer() {
    // Checks who has the grab, so that one taken over by another widget in the meantime is left
    // alone.
    if (pointerHeld_ && QWidget::mouseGrabber() == viewport()) {
        viewport()->releaseMouse();
    }
    pointerHeld_ = false;
}

// Only arms the crop: the next left press starts the band, and a right press or hiding the view
// calls it off.
void CImgScrollView::BeginCrop() {
    mouseState_ = MouseState::Crop;
    viewport()->setCursor(Qt::CrossCursor);
    HoldPointer();
}

void CImgScrollView::BeginPickColor() {
    mouseState_ = MouseState::Pick;
    HoldPointer();
}

// The caller has checked that there is a picture and an object. With a height of 200 and the
// origin at 40, a click at 45 is the fifth row below the top one, so y is 200 - 1 - 5 = 194.
void CImgScrollView::PickColor(QPoint at) {
    const QPoint origin = ImageOrigin();
    // Rows count from the bottom.
    const int x = at.x() - origin.x();
    const int y = image_->GetHeight() - 1 - (at.y() - origin.y());
    object_->TransIdx = image_->GetPixelIndex(x, y) & 0xFF;
    object_->TransClr = image_->GetPixelColor(x, y);
    // Both values must be stored before this, since it replaces the picture they are read from and
    // the new preview applies them.
    Refresh();
    emit ColorPicked();
}

// Ends cropping and picking alike; with false it only resets the state. Cropped is emitted after
// the redraw but before the reset, so its receivers see the new picture while the band is still
// up.
void CImgScrollView::EndCrop(bool crop) {
    if (crop && HasImage()) {
        // The band in picture coordinates, counted from the top row: the view's point less the
        // picture's origin, at the zoom.
        const QRect band = band_->geometry();
        const QPoint origin = ImageOrigin();
        const auto at = [this](int view, int offset) {
            // At zoom 2 with the origin at 100, a band from 150 to 250 becomes columns 25 to 75.
            return static_cast<int>((view - offset) / zoom_);
        };
        const int left = at(band.left(), origin.x());
        const int top = at(band.top(), origin.y());
        // Left plus width, because QRect::right() is one less and would lose the last column.
        const int right = at(band.left() + band.width(), origin.x());
        const int bottom = at(band.top() + band.height(), origin.y());
        // A band beside the picture cuts nothing; the crop still counts as an edit.
        (void)image_->Crop(left, top, right, bottom);
        Refresh();
        emit Cropped();
    }
    band_->hide();
    banding_ = false;
    mouseState_ = MouseState::None;
    viewport()->unsetCursor();
    ReleasePointer();
}

void CImgScrollView::mousePressEvent(QMouseEvent* event) {
    if (mouseState_ == MouseState::Crop && event->button() == Qt::RightButton) {
        EndCrop(false);
        return;
    }
    if (mouseState_ == MouseState::Crop && event->button() == Qt::LeftButton && HasImage()) {
        banding_ = true;
        bandStart_ = Clamped(event->position().toPoint());
        band_->setGeometry(QRect(bandStart_, QSize()));
        band_->show();
        return;
    }
    // Reached by a left press that starts no band. It picks a colour if one is wanted and
    // possible, and ends the state in any case, so a press in crop mode without a picture gives
    // the pointer back too.
    if (event->button() == Qt::LeftButton) {
        if (mouseState_ == MouseState::Pick && mode_ == kPreviewMode && HasImage() &&
            object_ != nullptr && object_->UseTransParencyColor) {
            PickColor(Clamped(event->position().toPoint()));
        }
        mouseState_ = MouseState::None;
        viewport()->unsetCursor();
        ReleasePointer();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CImgScrollView::mouseMoveEvent(QMouseEvent* event) {
    if (mouseState_ == MouseState::Pick && mode_ == kPreviewMode && object_ != nullptr &&
        object_->UseTransParencyColor) {
        viewport()->setCursor(Qt::UpArrowCursor);
    }
    if (banding_) {
        band_->setGeometry(Band(bandStart_, Clamped(event->position().toPoint())));
        return;
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CImgScrollView::mouseReleaseEvent(QMouseEvent* event) {
    if (banding_ && event->button() == Qt::LeftButton) {
        const QPoint end = Clamped(event->position().toPoint());
        // The final rectangle has to be set before EndCrop, which reads the crop from the band's
        // geometry.
        band_->setGeometry(Band(bandStart_, end));
        // A click without a drag draws no rectangle and cuts nothing.
        EndCrop(end.x() != bandStart_.x() && end.y() != bandStart_.y());
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CImgScrollView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // A wheel notch is 120 units and doubles or halves the zoom: 240 gives four times, -120
        // half. Smaller movements round to no step, yet the event is still accepted, so Ctrl with
        // the wheel does not scroll.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0) {
            SetZoom(zoom_ * std::pow(2.0, steps));
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// A hidden view must not keep the mouse grabbed, so a crop or pick in progress is dropped without
// changing the picture.
void CImgScrollView::hideEvent(QHideEvent* event) {
    if (banding_ || mouseState_ != MouseState::None) {
        EndCrop(false);
    }
    QAbstractScrollArea::hideEvent(event);
}

}  // namespace pagemoor
