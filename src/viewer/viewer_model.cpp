#include "viewer/viewer_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pagemoor::viewer {

namespace {

// zoom x length / 100 in 64 bits: a side of up to 65535 pixels at 5000% stays far inside int,
// but the product does not.
int Zoomed(int zoom, int length) {
    return static_cast<int>(std::int64_t{zoom} * length / 100);
}

constexpr double kNoRatio = std::numeric_limits<double>::infinity();

// The exact zoom in percent that fits a page of `image` pixels into `view` across (Width), down
// (Height) or both ways (Window); not finite without a page.
double FitPercent(FitMode mode, QSize view, QSize image) {
    switch (mode) {
    case FitMode::Width:
        return image.width() > 0 ? 100.0 * view.width() / image.width() : kNoRatio;
    case FitMode::Height:
        return image.height() > 0 ? 100.0 * view.height() / image.height() : kNoRatio;
    case FitMode::Window:
        break;
    case FitMode::None:
    case FitMode::Manual:
        return kNoRatio;
    }
    if (image.width() <= 0 || image.height() <= 0) {
        return kNoRatio;
    }
    const double across = static_cast<double>(view.width()) / image.width();
    // The height ratio is held in single precision on purpose, as the viewer's zoom is defined:
    // 0.7 in float is 0.69999999, so a page fitted by its height can land one percent lower
    // than in double (69 rather than 70).
    const float down = static_cast<float>(static_cast<double>(view.height()) / image.height());
    return std::min(across, static_cast<double>(down)) * 100.0;
}

// The zoom of a fit from its exact value in percent: truncated and clamped. Without a page
// there is no finite ratio, and the zoom falls to the smallest step. The clamp comes before the
// conversion, so a huge ratio never overflows int.
int FittedZoom(double percent) {
    return std::isfinite(percent)
               ? static_cast<int>(std::clamp(percent, double{kMinZoom}, double{kMaxZoom}))
               : kMinZoom;
}

bool IsFit(FitMode mode) {
    return mode == FitMode::Width || mode == FitMode::Height || mode == FitMode::Window;
}

}  // namespace

int ZoomRule::ZoomFor(QSize image) const {
    return IsFit(fit) ? FittedZoom(FitPercent(fit, view, image)) : zoom;
}

QSize ZoomRule::ZoomedSize(QSize image) const {
    const int z = ZoomFor(image);
    return {Zoomed(z, image.width()), Zoomed(z, image.height())};
}

bool ViewerModel::Choose(int index) {
    if (index < 0 || index >= PageCount()) {
        return false;
    }
    currentIndex_ = index;
    currentPath_ = pages_[index];
    return true;
}

int ViewerModel::FirstTarget() const {
    return PageCount() > 0 ? 0 : -1;
}

int ViewerModel::PreviousTarget() const {
    return currentIndex_ - 1 >= 0 ? currentIndex_ - 1 : -1;
}

int ViewerModel::NextTarget() const {
    return currentIndex_ + 1 < PageCount() ? currentIndex_ + 1 : -1;
}

int ViewerModel::LastTarget() const {
    return PageCount() > 0 ? PageCount() - 1 : -1;
}

int ViewerModel::PageUpTarget() const {
    return currentIndex_ == 0 ? LastTarget() : PreviousTarget();
}

int ViewerModel::PageDownTarget() const {
    if (PageCount() == 0) {
        return -1;
    }
    return currentIndex_ == PageCount() - 1 ? FirstTarget() : NextTarget();
}

QSize ViewerModel::ZoomedSize() const {
    return {Zoomed(zoom_, image_.width()), Zoomed(zoom_, image_.height())};
}

void ViewerModel::ResetScroll() {
    const QSize zoomed = ZoomedSize();
    limit_ = {std::max(0, zoomed.width() - view_.width()),
              std::max(0, zoomed.height() - view_.height())};
    scroll_ = {0, 0};
}

void ViewerModel::ActualSize() {
    fit_ = FitMode::None;
    zoom_ = 100;
    ResetScroll();
    actualSizeEnabled_ = false;
}

void ViewerModel::ZoomIn() {
    const auto step =
        std::find_if(kZoomSteps.begin(), kZoomSteps.end(), [this](int s) { return s > zoom_; });
    if (step != kZoomSteps.end()) {
        zoom_ = *step;
        ResetScroll();
        fit_ = FitMode::Manual;
    }
    actualSizeEnabled_ = zoom_ != 100;
}

void ViewerModel::ZoomOut() {
    const auto step =
        std::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(), [this](int s) { return s < zoom_; });
    if (step != kZoomSteps.rend()) {
        zoom_ = *step;
        ResetScroll();
        fit_ = FitMode::Manual;
    }
    actualSizeEnabled_ = zoom_ != 100;
}

void ViewerModel::FitWidth() {
    SetFittedZoom(FitMode::Width);
}

void ViewerModel::FitHeight() {
    SetFittedZoom(FitMode::Height);
}

void ViewerModel::FitWindow() {
    SetFittedZoom(FitMode::Window);
}

void ViewerModel::SetFittedZoom(FitMode mode) {
    fit_ = mode;
    zoom_ = FittedZoom(FitPercent(mode, view_, image_));
    ResetScroll();
    actualSizeEnabled_ = true;
}

void ViewerModel::Refit() {
    switch (fit_) {
    case FitMode::Width:
        FitWidth();
        break;
    case FitMode::Height:
        FitHeight();
        break;
    case FitMode::Window:
        FitWindow();
        break;
    case FitMode::None:
    case FitMode::Manual:
        ResetScroll();
        break;
    }
}

ZoomRule ViewerModel::Rule() const {
    return IsFit(fit_) ? ZoomRule{fit_, 0, view_} : ZoomRule{fit_, zoom_, QSize()};
}

QString ViewerModel::Title() const {
    return currentPath_ + QStringLiteral(" (") + QString::number(zoom_) + QStringLiteral("%)");
}

bool ViewerModel::Pan(QPoint from, QPoint to) {
    const int dx = from.x() - to.x();
    const int dy = from.y() - to.y();
    const QSize zoomed = ZoomedSize();
    const int limitX = std::max(0, zoomed.width() - view_.width());
    const int limitY = std::max(0, zoomed.height() - view_.height());
    if (dx != 0) {
        scroll_.setX(std::min(limitX, std::max(0, scroll_.x() + dx)));
    }
    if (dy != 0) {
        scroll_.setY(std::min(limitY, std::max(0, scroll_.y() + dy)));
    }
    return (dx != 0 && limitX > 0) || (dy != 0 && limitY > 0);
}

PaintPlan ViewerModel::Plan() const {
    const QSize zoomed = ZoomedSize();
    const QRect view(QPoint(0, 0), view_);
    PaintPlan plan;
    plan.destination = QRect(QPoint(0, 0), zoomed).intersected(view);
    if (plan.destination.isEmpty()) {
        plan.destination = QRect();
        return plan;
    }
    if (plan.destination.width() == zoomed.width()) {
        plan.destination.translate((view_.width() - zoomed.width()) / 2, 0);
    }
    if (plan.destination.height() == zoomed.height()) {
        plan.destination.translate(0, (view_.height() - zoomed.height()) / 2);
    }
    // Offsets and sizes in the page's own pixels; the products stay in 64 bits for the same
    // reason as the zoomed size.
    auto unzoom = [this](int length) {
        return static_cast<int>(std::int64_t{length} * 100 / zoom_);
    };
    plan.source = QRect(unzoom(scroll_.x()), unzoom(scroll_.y()), unzoom(plan.destination.width()),
                        unzoom(plan.destination.height()));
    // The offsets never pass their limits, so this part lies inside the zoomed page.
    plan.zoomedSource = QRect(scroll_, plan.destination.size());
    return plan;
}

}  // namespace pagemoor::viewer
