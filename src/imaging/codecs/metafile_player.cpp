/*
 * Plays metafile drawing records onto a raster canvas. A shape given in logical coordinates passes
 * through the world transform, then the window and viewport mapping, and ends as device points
 * that are filled and stroked at once or, while a path is open, collected in path_. The mapping,
 * pen, brush and clip live in dc_, which SaveDc and RestoreDc copy as a whole, while the path and
 * the budgets stay outside it. Device points are computed with the mapping in force at that
 * moment, so a later mapping change does not move figures already in the path. Drawing calls
 * charge their points through TakePoints, and a spent budget sets stopped_ for the rest of the
 * file.
 */
#include "imaging/codecs/metafile_player.h"

#include <algorithm>
#include <cmath>

namespace pagemoor::codecs::metafile {

namespace {

// Pattern brushes are drawn as a neutral grey: their pictures are not tiled.
constexpr raster::Color kPatternGrey{192, 192, 192};

// Replaces NaN and both infinities, which the callers could not clamp or cast to a usable number.
double Finite(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

PlayerLimits PlayerLimits::For(const DecodeLimits& limits) {
    PlayerLimits out;
    // Drawing work in proportion to the pictures the limits allow, so a fuzzer's lowered limits
    // also keep each input quick.
    const std::uint64_t pixels = std::max<std::uint64_t>(limits.maxPixels, 1);
    // Scales with the pixel limit between a floor and a ceiling: 40,000,000 pixels give
    // 640,000,000 units, while 1,000 pixels would give 16,000 and are raised to 16,777,216.
    out.workBudget =
        std::clamp<std::uint64_t>(pixels * 16, std::uint64_t{1} << 24, std::uint64_t{1} << 30);
    // One point per allowed pixel, held between 65,536 and 4,194,304. The record and saved state
    // limits keep their defaults.
    out.maxPoints =
        std::clamp<std::uint64_t>(pixels, std::uint64_t{1} << 16, std::uint64_t{1} << 22);
    return out;
}

raster::Color ColorFromRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return {red, green, blue};
}

raster::Brush BrushFromStyle(std::uint32_t style, raster::Color color, std::uint32_t hatch) {
    raster::Brush brush;
    brush.color = color;
    switch (style) {
    case 0:  // solid
        brush.style = raster::Brush::Style::Solid;
        break;
    case 1:  // null
        brush.style = raster::Brush::Style::Null;
        break;
    case 2:  // hatched
        brush.style = raster::Brush::Style::Hatched;
        // The cap keeps the cast within 0 to 5, so a hatch number of 9 from a file is drawn as 5.
        brush.hatch = static_cast<raster::HatchStyle>(std::min<std::uint32_t>(hatch, 5));
        break;
    default:  // pattern and DIB pattern brushes
        brush.style = raster::Brush::Style::Solid;
        brush.color = kPatternGrey;
        break;
    }
    return brush;
}

PenSpec PenFromStyle(std::uint32_t style, double width, raster::Color color) {
    PenSpec pen;
    // The low four bits alone hold the line style, so a style of 0x10005 still counts as null.
    // Other styles are not told apart and give a plain pen.
    pen.null = (style & 0xF) == 5;  // PS_NULL
    pen.color = color;
    // A negative width counts by its size, so -3 becomes 3, and a non-finite one becomes 0, which
    // PenPixels turns into one pixel.
    pen.width = std::fabs(Finite(width, 0));
    return pen;
}

Player::Player(CxImage& image, const PlayerLimits& limits)
    : canvas_(image, limits.workBudget)
    , limits_(limits)
    , pointsLeft_(limits.maxPoints)
    , recordsLeft_(limits.maxRecords) {
    // The state starts with the whole canvas as its clip, since IntersectClip can only shrink what
    // is there. The pen is black and one pixel wide, the brush solid white.
    dc_.clip = canvas_.Bounds();
    dc_.pen = PenSpec{false, {0, 0, 0}, 0};
    dc_.brush = raster::Brush{raster::Brush::Style::Solid, {255, 255, 255}, {}};
    pictureWidth_ = canvas_.Width();
    pictureHeight_ = canvas_.Height();
}

// Makes the whole window cover the whole picture: a window 2000 wide on a picture of 500 pixels
// gives an x scale of 0.25. Records may still change the extents afterwards.
void Player::UseWindowsMapping(int width, int height) {
    windows_ = true;
    dc_.mapMode = kMapAnisotropic;
    dc_.windowExtX = width;
    dc_.windowExtY = height;
    dc_.viewportExtX = pictureWidth_;
    dc_.viewportExtY = pictureHeight_;
}

// Leaves the map mode and extents in dc_ alone. In the default text mode one unit is then one
// pixel, shifted by the origin.
void Player::UseEnhancedMapping(double originX, double originY, double pixelsPerMmX,
                                double pixelsPerMmY) {
    windows_ = false;
    originX_ = originX;
    originY_ = originY;
    pixelsPerMmX_ = pixelsPerMmX;
    pixelsPerMmY_ = pixelsPerMmY;
}

bool Player::TakeRecord() {
    // With a limit of 3, three calls are counted and the fourth stops the player. The result also
    // turns false when the canvas has run out of work, even though the record was counted.
    if (recordsLeft_ == 0) {
        stopped_ = true;
        return false;
    }
    --recordsLeft_;
    return Going();
}

bool Player::TakePoints(std::uint64_t count) {
    // A request is granted whole or refused whole. With 10 points left, asking for 12 zeroes the
    // rest and stops the player, while asking for 10 succeeds and leaves 0.
    if (count > pointsLeft_) {
        pointsLeft_ = 0;
        stopped_ = true;
        return false;
    }
    pointsLeft_ -= count;
    return Going();
}

// Pixels per page unit on each axis, with the sign telling the direction. A window extent of zero
// gives a scale of 1 instead of a division by zero.
Player::Scale Player::PageScale() const {
    auto ratio = [](double viewport, double window) {
        return window == 0 ? 1 : viewport / window;
    };
    double unitMm = 0;
    // Windows metafiles take their scale from the extents whatever mode is set, so the metric
    // cases serve enhanced metafiles alone.
    switch (windows_ ? kMapAnisotropic : dc_.mapMode) {
    case kMapLoMetric:
        unitMm = 0.1;
        break;
    case kMapHiMetric:
        unitMm = 0.01;
        break;
    case kMapLoEnglish:
        unitMm = 0.254;
        break;
    case kMapHiEnglish:
        unitMm = 0.0254;
        break;
    // 1440 twips make an inch of 25.4 mm, so at 96 pixels per inch 1440 units come out as 96
    // pixels.
    case kMapTwips:
        unitMm = 25.4 / 1440;
        break;
    case kMapIsotropic:
    case kMapAnisotropic: {
        Scale s{ratio(dc_.viewportExtX, dc_.windowExtX), ratio(dc_.viewportExtY, dc_.windowExtY)};
        // Both axes take the smaller of the two sizes and each keeps its own direction: scales of
        // 2 and -0.5 become 0.5 and -0.5.
        if (dc_.mapMode == kMapIsotropic) {
            const double m = std::min(std::fabs(s.x), std::fabs(s.y));
            s.x = std::copysign(m, s.x);
            s.y = std::copysign(m, s.y);
        }
        return s;
    }
    // Text mode and unknown mode numbers use the default scale of 1 on both axes.
    default:
        return {};
    }
    // The metric modes count y upwards.
    return {unitMm * pixelsPerMmX_, -unitMm * pixelsPerMmY_};
}

// The window origin is subtracted before scaling and the viewport origin added after it, in
// pixels. For x = 110, window origin 10, scale 0.5, viewport origin 20 and originX_ 5, the result
// is 50 + 20 - 5 = 65.
PointF Player::PageToDevice(PointF page) const {
    const Scale s = PageScale();
    return {(page.x - dc_.windowOrgX) * s.x + dc_.viewportOrgX - originX_,
            (page.y - dc_.windowOrgY) * s.y + dc_.viewportOrgY - originY_};
}

PointF Player::ToDevice(PointF p) const {
    return PageToDevice(
        {dc_.m11 * p.x + dc_.m21 * p.y + dc_.dx, dc_.m12 * p.x + dc_.m22 * p.y + dc_.dy});
}

// Tells whether the full mapping flips orientation, by the sign of its determinant. One flipped
// axis gives true, two cancel out, and a mapping collapsed to zero counts as not mirrored. Offsets
// play no part.
bool Player::Mirrored() const {
    const Scale s = PageScale();
    const double det = (dc_.m11 * dc_.m22 - dc_.m12 * dc_.m21) * s.x * s.y;
    return det < 0;
}

double Player::PenPixels(const PenSpec& pen) const {
    if (pen.width <= 0) {
        return 1;
    }
    const Scale s = PageScale();
    // The root of the determinant is the mean growth of the world transform, and a rotation leaves
    // it at 1. With m11 = 4, m22 = 1 and a page scale of 0.5, a width of 3 becomes 3 * 2 * 0.5 = 3
    // pixels.
    const double world = std::sqrt(std::fabs(dc_.m11 * dc_.m22 - dc_.m12 * dc_.m21));
    return pen.width * world * std::fabs(s.x);
}

raster::Pen Player::DevicePen() const {
    return raster::Pen{dc_.pen.null, dc_.pen.color, PenPixels(dc_.pen)};
}

void Player::SetWindowOrigin(double x, double y) {
    dc_.windowOrgX = x;
    dc_.windowOrgY = y;
}

void Player::SetViewportOrigin(double x, double y) {
    dc_.viewportOrgX = x;
    dc_.viewportOrgY = y;
}

void Player::OffsetWindowOrigin(double dx, double dy) {
    dc_.windowOrgX += dx;
    dc_.windowOrgY += dy;
}

void Player::OffsetViewportOrigin(double dx, double dy) {
    dc_.viewportOrgX += dx;
    dc_.viewportOrgY += dy;
}

void Player::SetWindowExtent(double x, double y) {
    // Both sides must be non-zero, or neither is stored, so the pair always comes from one record.
    if (x != 0 && y != 0) {
        dc_.windowExtX = x;
        dc_.windowExtY = y;
    }
}

void Player::SetViewportExtent(double x, double y) {
    if (x != 0 && y != 0) {
        dc_.viewportExtX = x;
        dc_.viewportExtY = y;
    }
}

// One zero among the four numbers leaves both axes as they were, which also keeps a non-zero
// extent from being multiplied by zero. An extent of 100 scaled by 3 over 2 becomes 150, and
// negative factors flip the axis.
void Player::ScaleExtent(double& x, double& y, double xNum, double xDenom, double yNum,
                         double yDenom) {
    if (xNum != 0 && xDenom != 0 && yNum != 0 && yDenom != 0) {
        x = x * xNum / xDenom;
        y = y * yNum / yDenom;
    }
}

void Player::ScaleWindowExtent(double xNum, double xDenom, double yNum, double yDenom) {
    ScaleExtent(dc_.windowExtX, dc_.windowExtY, xNum, xDenom, yNum, yDenom);
}

void Player::ScaleViewportExtent(double xNum, double xDenom, double yNum, double yDenom) {
    ScaleExtent(dc_.viewportExtX, dc_.viewportExtY, xNum, xDenom, yNum, yDenom);
}

void Player::SetBackgroundMode(std::uint32_t mode) {
    dc_.background.opaque = mode == 2;
}

// Every value other than 2 selects the alternate rule.
void Player::SetFillMode(std::uint32_t mode) {
    dc_.fillRule = mode == 2 ? raster::FillRule::Winding : raster::FillRule::Alternate;
}

void Player::Select(const GdiObject& object) {
    if (object.kind == GdiObject::Kind::Pen) {
        dc_.pen = object.pen;
    } else if (object.kind == GdiObject::Kind::Brush) {
        dc_.brush = object.brush;
    }
}

void Player::SaveDc() {
    // At the limit a save does nothing, so a file that saves without restoring cannot grow the
    // stack.
    if (saved_.size() < limits_.maxSavedStates) {
        saved_.push_back(dc_);
    }
}

void Player::RestoreDc(int n) {
    const auto count = static_cast<std::int64_t>(saved_.size());
    // Turns both ways of counting into an index. With three states saved, -1 gives index 2 and 1
    // gives index 0. The sum is done in 64 bits so that the lowest int cannot overflow.
    const std::int64_t index = n < 0 ? count + n : static_cast<std::int64_t>(n) - 1;
    if (n == 0 || index < 0 || index >= count) {
        return;
    }
    // The state has to be copied before the resize, which drops that entry together with those
    // saved after it.
    dc_ = saved_[static_cast<std::size_t>(index)];
    saved_.resize(static_cast<std::size_t>(index));
    // The canvas holds a clip of its own, which would otherwise stay at the one set before the
    // restore.
    ApplyClip();
}

void Player::IntersectClip(double left, double top, double right, double bottom) {
    const PointF a = ToDevice({left, top});
    const PointF b = ToDevice({right, bottom});
    auto toInt = [](double v) {
        // Casting a double outside the range of int is undefined, so the value is bounded first.
        // NaN cannot be clamped and becomes 0.
        return static_cast<int>(std::clamp(std::round(Finite(v, 0)), -1e9, 1e9));
    };
    const int l = toInt(std::min(a.x, b.x));
    const int r = toInt(std::max(a.x, b.x));
    const int t = toInt(std::min(a.y, b.y));
    const int bt = toInt(std::max(a.y, b.y));
    raster::PixelRect& clip = dc_.clip;
    clip.left = std::max(clip.left, l);
    clip.top = std::max(clip.top, t);
    // The right side never falls below the left, so areas that do not meet give an empty clip and
    // not an inverted one. A clip of 0 to 100 cut with 150 to 200 becomes 150 to 150.
    clip.right = std::max(clip.left, std::min(clip.right, r));
    clip.bottom = std::max(clip.top, std::min(clip.bottom, bt));
    ApplyClip();
}

void Player::SetWorldTransform(double m11, double m12, double m21, double m22, double dx,
                               double dy) {
    // All six values are checked before the first is stored, so a refused transform leaves the old
    // one whole. A single NaN would otherwise spread to the points computed from it.
    const double values[] = {m11, m12, m21, m22, dx, dy};
    for (double v : values) {
        if (!std::isfinite(v)) {
            return;
        }
    }
    dc_.m11 = m11;
    dc_.m12 = m12;
    dc_.m21 = m21;
    dc_.m22 = m22;
    dc_.dx = dx;
    dc_.dy = dy;
}

void Player::ModifyWorldTransform(double m11, double m12, double m21, double m22, double dx,
                                  double dy, int mode) {
    // a applied first, then b.
    auto multiply = [](const double a[6], const double b[6], double out[6]) {
        out[0] = a[0] * b[0] + a[1] * b[2];
        out[1] = a[0] * b[1] + a[1] * b[3];
        out[2] = a[2] * b[0] + a[3] * b[2];
        out[3] = a[2] * b[1] + a[3] * b[3];
        out[4] = a[4] * b[0] + a[5] * b[2] + b[4];
        out[5] = a[4] * b[1] + a[5] * b[3] + b[5];
    };
    const double given[6] = {m11, m12, m21, m22, dx, dy};
    const double current[6] = {dc_.m11, dc_.m12, dc_.m21, dc_.m22, dc_.dx, dc_.dy};
    double out[6];
    switch (mode) {
    case 1:
        SetWorldTransform(1, 0, 0, 1, 0, 0);
        return;
    case 2:
        // The given transform acts on points before the current one. Scaling by 2 with a current
        // dx of 10 takes x = 1 to 2 + 10 = 12.
        multiply(given, current, out);
        break;
    case 3:
        // Here the given transform acts last, so it also scales the current offset: the same
        // numbers take x = 1 to (1 + 10) * 2 = 22.
        multiply(current, given, out);
        break;
    case 4:
        SetWorldTransform(m11, m12, m21, m22, dx, dy);
        return;
    default:
        return;
    }
    // Products of finite numbers can still overflow to infinity. SetWorldTransform refuses such a
    // result and the current transform stays.
    SetWorldTransform(out[0], out[1], out[2], out[3], out[4], out[5]);
}

bool Player::Transformed(const Polygon& logical, Polygon& device) {
    // The charge comes before the reserve, so a huge count is refused before memory is taken for
    // the device points.
    if (!TakePoints(logical.size())) {
        return false;
    }
    device.clear();
    device.reserve(logical.size());
    for (const PointF& p : logical) {
        device.push_back(ToDevice(p));
    }
    return true;
}

Player::Figure& Player::OpenFigure() {
    // A new figure begins at the current position when there is none to extend or the last one is
    // closed. The returned reference holds only until path_ grows again.
    if (path_.empty() || path_.back().closed) {
        path_.push_back({{ToDevice(dc_.position)}, false});
    }
    return path_.back();
}

// Expects device points that the caller has already charged. The figures are taken by value so
// that an open path can take over their storage.
void Player::Draw(std::vector<Polygon> figures, bool closed, bool fill) {
    if (!Going()) {
        return;
    }
    if (inPath_) {
        for (Polygon& figure : figures) {
            path_.push_back({std::move(figure), closed});
        }
        return;
    }
    // The fill goes first, so the outline lies on top of it.
    if (fill && closed) {
        canvas_.Fill(figures, dc_.fillRule, dc_.brush, dc_.background);
    }
    const raster::Pen pen = DevicePen();
    for (const Polygon& figure : figures) {
        canvas_.Stroke(figure, closed, pen);
    }
}

void Player::MoveTo(PointF p) {
    dc_.position = p;
    // In a path each move starts a figure of its own, holding one point. Outside a path a move
    // costs nothing.
    if (inPath_ && TakePoints(1)) {
        path_.push_back({{ToDevice(p)}, false});
    }
}

void Player::LineTo(PointF p) {
    // Both ends of the line are charged, since the start is converted as well as the end.
    if (!TakePoints(2)) {
        return;
    }
    if (inPath_) {
        OpenFigure().points.push_back(ToDevice(p));
    } else {
        const Polygon line{ToDevice(dc_.position), ToDevice(p)};
        canvas_.Stroke(line, false, DevicePen());
    }
    // The position moves last, because both branches above take the old one as the start of the
    // line.
    dc_.position = p;
}

void Player::Polyline(const Polygon& points) {
    Polygon device;
    if (points.size() >= 2 && Transformed(points, device)) {
        Draw({std::move(device)}, false, false);
    }
}

void Player::PolylineTo(const Polygon& points) {
    if (points.empty()) {
        return;
    }
    // The old position is copied in as the first point before dc_.position is overwritten.
    Polygon all{dc_.position};
    all.insert(all.end(), points.begin(), points.end());
    dc_.position = points.back();
    Polygon device;
    if (!Transformed(all, device)) {
        return;
    }
    if (inPath_) {
        Figure& figure = OpenFigure();
        figure.points.insert(figure.points.end(), device.begin() + 1, device.end());
    } else {
        canvas_.Stroke(device, false, DevicePen());
    }
}

bool Player::Flatten(const Polygon& device, Polygon& flat) {
    // Counted curve by curve, so a file of many curves cannot grow the points past the budget.
    flat.assign(1, device.front());
    // Each curve starts at the end of the one before, at i - 1. Seven points give two curves, and
    // an eighth would be ignored because the triple is incomplete. The device points must not be
    // empty; both callers pass at least four.
    for (std::size_t i = 1; i + 2 < device.size(); i += 3) {
        const std::size_t before = flat.size();
        raster::FlattenBezier(device[i - 1], device[i], device[i + 1], device[i + 2], flat);
        // These points are charged in addition to the control points, which Transformed has
        // already counted.
        if (!TakePoints(flat.size() - before)) {
            return false;
        }
    }
    return true;
}

void Player::PolyBezier(const Polygon& points) {
    if (points.size() < 4) {
        return;
    }
    Polygon device;
    if (!Transformed(points, device)) {
        return;
    }
    Polygon flat;
    if (Flatten(device, flat)) {
        Draw({std::move(flat)}, false, false);
    }
}

void Player::PolyBezierTo(const Polygon& points) {
    if (points.size() < 3) {
        return;
    }
    Polygon all{dc_.position};
    // Rounds down to whole curves: 8 points give 6, and with the current position in front that
    // makes two full curves. The new position is then the end of the last curve kept.
    const std::size_t whole = points.size() / 3 * 3;
    all.insert(all.end(), points.begin(), points.begin() + static_cast<std::ptrdiff_t>(whole));
    dc_.position = all.back();
    Polygon device;
    if (!Transformed(all, device)) {
        return;
    }
    Polygon flat;
    if (!Flatten(device, flat)) {
        return;
    }
    if (inPath_) {
        Figure& figure = OpenFigure();
        figure.points.insert(figure.points.end(), flat.begin() + 1, flat.end());
    } else {
        canvas_.Stroke(flat, false, DevicePen());
    }
}

void Player::PolygonShape(const Polygon& points) {
    PolyPolygon({points});
}

void Player::PolyPolygon(const std::vector<Polygon>& polygons) {
    std::vector<Polygon> device;
    for (const Polygon& polygon : polygons) {
        Polygon d;
        // When the budget runs out partway, the whole shape is dropped, including the polygons
        // already converted.
        if (!Transformed(polygon, d)) {
            return;
        }
        if (d.size() >= 2) {
            device.push_back(std::move(d));
        }
    }
    // All polygons go to one fill, so the fill rule sees them together. Under the alternate rule a
    // square inside another leaves a hole.
    Draw(std::move(device), true, true);
}

void Player::PolyPolyline(const std::vector<Polygon>& lines) {
    std::vector<Polygon> device;
    for (const Polygon& line : lines) {
        Polygon d;
        if (!Transformed(line, d)) {
            return;
        }
        if (d.size() >= 2) {
            device.push_back(std::move(d));
        }
    }
    Draw(std::move(device), false, false);
}

bool Player::DeviceBox(double left, double top, double right, double bottom, double box[4]) {
    // With these two terms at zero the box stays parallel to the axes and two corners describe it.
    // Otherwise box is left unset and the caller must use the polygon route.
    if (dc_.m12 != 0 || dc_.m21 != 0) {
        return false;
    }
    const PointF a = ToDevice({left, top});
    const PointF b = ToDevice({right, bottom});
    // A flipped mapping can swap the corners, so they are sorted here. At a scale of 1, a box from
    // 10 to 20 becomes 10 to 19, and an empty box stays at its own left or top edge.
    box[0] = std::min(a.x, b.x);
    box[1] = std::min(a.y, b.y);
    // The platform leaves out the right and bottom edge of box shapes.
    box[2] = std::max(box[0], std::max(a.x, b.x) - 1);
    box[3] = std::max(box[1], std::max(a.y, b.y) - 1);
    return true;
}

void Player::Rectangle(double left, double top, double right, double bottom) {
    if (!TakePoints(4)) {
        return;
    }
    double box[4];
    Polygon shape;
    if (DeviceBox(left, top, right, bottom, box)) {
        shape = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
    } else {
        shape = {ToDevice({left, top}), ToDevice({right, top}), ToDevice({right, bottom}),
                 ToDevice({left, bottom})};
    }
    Draw({std::move(shape)}, true, true);
}

void Player::RoundRect(double left, double top, double right, double bottom, double width,
                       double height) {
    double box[4];
    Polygon shape;
    if (DeviceBox(left, top, right, bottom, box)) {
        const Scale s = PageScale();
        // The corner sizes need scaling too, as the shape is built directly in pixels. DeviceBox
        // has ruled out rotation and shear, so m11 and m22 suffice, and their signs are dropped
        // because a size has no direction.
        shape = raster::RoundRectPolygon(box[0], box[1], box[2], box[3],
                                         width * std::fabs(s.x * dc_.m11),
                                         height * std::fabs(s.y * dc_.m22));
    } else if (!Transformed(raster::RoundRectPolygon(left, top, right, bottom, width, height),
                            shape)) {
        return;
    }
    if (TakePoints(shape.size())) {
        Draw({std::move(shape)}, true, true);
    }
}

void Player::Ellipse(double left, double top, double right, double bottom) {
    double box[4];
    Polygon shape;
    if (DeviceBox(left, top, right, bottom, box)) {
        // Upright ellipses are built in pixels from the trimmed box. The others are built in
        // logical units and converted point by point, so that the world transform can turn or
        // slant them.
        shape = raster::EllipsePolygon(box[0], box[1], box[2], box[3]);
    } else if (!Transformed(raster::EllipsePolygon(left, top, right, bottom), shape)) {
        return;
    }
    if (TakePoints(shape.size())) {
        Draw({std::move(shape)}, true, true);
    }
}

void Player::ArcShape(ArcKind kind, double left, double top, double right, double bottom,
                      PointF start, PointF end) {
    double box[4];
    Polygon shape;
    PointF centre;
    if (DeviceBox(left, top, right, bottom, box)) {
        PointF s = ToDevice(start);
        PointF e = ToDevice(end);
        // Arcs turn counter-clockwise in logical space, which a flipped mapping mirrors.
        if (Mirrored()) {
            std::swap(s, e);
        }
        shape = raster::ArcPoints(box[0], box[1], box[2], box[3], s, e);
        // The swap made the points run from the end to the start, so they are reversed to run from
        // start to end again.
        if (Mirrored()) {
            std::reverse(shape.begin(), shape.end());
        }
        centre = {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2};
    } else {
        if (!Transformed(raster::ArcPoints(left, top, right, bottom, start, end), shape)) {
            return;
        }
        centre = ToDevice({(left + right) / 2, (top + bottom) / 2});
    }
    // The extra point stands for the centre that a pie adds below. An arc without points is
    // dropped here.
    if (shape.empty() || !TakePoints(shape.size() + 1)) {
        return;
    }
    switch (kind) {
    case ArcKind::Arc:
        Draw({std::move(shape)}, false, false);
        break;
    // Closing the figure joins the two ends with a straight line.
    case ArcKind::Chord:
        Draw({std::move(shape)}, true, true);
        break;
    case ArcKind::Pie:
        // With the centre as the last point, closing the figure draws both radii.
        shape.push_back(centre);
        Draw({std::move(shape)}, true, true);
        break;
    }
}

// Goes straight to the canvas, even while a path is open, and never strokes. TakePoints also
// reports a stopped player, so nothing is filled after that.
void Player::FillLogicalRect(double left, double top, double right, double bottom,
                             const raster::Brush& brush) {
    if (!TakePoints(4)) {
        return;
    }
    const Polygon shape{ToDevice({left, top}), ToDevice({right, top}), ToDevice({right, bottom}),
                        ToDevice({left, bottom})};
    const std::vector<Polygon> one{shape};
    canvas_.Fill(one, raster::FillRule::Winding, brush, dc_.background);
}

void Player::InvertLogicalRect(double left, double top, double right, double bottom) {
    const PointF a = ToDevice({left, top});
    const PointF b = ToDevice({right, bottom});
    auto toInt = [](double v) {
        return static_cast<int>(std::clamp(std::round(Finite(v, 0)), -1e9, 1e9));
    };
    // The corners are sorted because a flipped mapping or a negative size can put the right or
    // bottom one first.
    canvas_.Invert({toInt(std::min(a.x, b.x)), toInt(std::min(a.y, b.y)), toInt(std::max(a.x, b.x)),
                    toInt(std::max(a.y, b.y))});
}

void Player::PatBlt(double left, double top, double width, double height, std::uint32_t rop) {
    // A negative size is allowed: left 50 and width -20 give right 30, and the rectangle calls
    // below take corners in either order.
    const double right = left + width;
    const double bottom = top + height;
    switch (rop) {
    case 0x00F00021:  // PATCOPY
        FillLogicalRect(left, top, right, bottom, dc_.brush);
        break;
    case 0x00000042:  // BLACKNESS
        FillLogicalRect(left, top, right, bottom, {raster::Brush::Style::Solid, {0, 0, 0}, {}});
        break;
    case 0x00FF0062:  // WHITENESS
        FillLogicalRect(left, top, right, bottom,
                        {raster::Brush::Style::Solid, {255, 255, 255}, {}});
        break;
    case 0x00550009:  // DSTINVERT
        InvertLogicalRect(left, top, right, bottom);
        break;
    default:
        break;
    }
}

void Player::StretchBitmap(const CxImage& bitmap, double sx, double sy, double sw, double sh,
                           double left, double top, double width, double height) {
    const PointF a = ToDevice({left, top});
    const PointF b = ToDevice({left + width, top + height});
    // The size is passed on with its sign, which carries a flip. With a y scale of -1, top 10 and
    // height 5 give a.y = -10, b.y = -15 and a height of -5.
    canvas_.DrawBitmap(bitmap, sx, sy, sw, sh, a.x, a.y, b.x - a.x, b.y - a.y);
}

// Drops figures left from an earlier path. EndPath only stops collecting and keeps the figures for
// the fill and stroke calls, while AbortPath discards them.
void Player::BeginPath() {
    path_.clear();
    inPath_ = true;
}

void Player::AbortPath() {
    path_.clear();
    inPath_ = false;
}

void Player::CloseFigure() {
    if (inPath_ && !path_.empty()) {
        // The figure is only marked. The next LineTo finds it closed and starts a new one through
        // OpenFigure.
        path_.back().closed = true;
    }
}

void Player::FillPath() {
    std::vector<Polygon> figures;
    for (Figure& figure : path_) {
        // The points can be moved out because the path is used up by this call. Their closed marks
        // are not needed for filling.
        figures.push_back(std::move(figure.points));
    }
    path_.clear();
    inPath_ = false;
    canvas_.Fill(figures, dc_.fillRule, dc_.brush, dc_.background);
}

void Player::StrokePath() {
    // The pen and its width come from the state at this moment, not from when the figures were
    // added.
    const raster::Pen pen = DevicePen();
    for (const Figure& figure : path_) {
        canvas_.Stroke(figure.points, figure.closed, pen);
    }
    path_.clear();
    inPath_ = false;
}

void Player::StrokeAndFillPath() {
    std::vector<Polygon> figures;
    for (const Figure& figure : path_) {
        // The points are copied, not moved, because StrokePath still needs them. It also has to
        // run last, as it empties the path.
        figures.push_back(figure.points);
    }
    canvas_.Fill(figures, dc_.fillRule, dc_.brush, dc_.background);
    StrokePath();
}

}  // namespace pagemoor::codecs::metafile
