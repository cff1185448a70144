/*
 * Paints shapes into a 24-bit picture held in a CxImage. The free functions at the end turn
 * ellipses, rounded boxes, arcs and curves into point lists, Canvas::Fill turns polygons into
 * horizontal spans, and Span writes the pixels; thin lines and stretched bitmaps go through Plot
 * instead. The drawing calls share clip_, which SetClip keeps inside the picture so rows can be
 * indexed without further checks, and budget_, which is paid before pixels are written. Device
 * rows count from the top while the image stores its bottom row first, hence height_ - 1 - y at
 * each access.
 */
#include "imaging/raster/raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pagemoor::raster {

namespace {

// Far beyond any picture the limits allow, small enough that pixel arithmetic stays in int.
constexpr double kCoordinateLimit = 1 << 24;

bool Finite(PointF p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// NaN passes through std::clamp unchanged, so callers test Finite first.
PointF Clamped(PointF p) {
    return {std::clamp(p.x, -kCoordinateLimit, kCoordinateLimit),
            std::clamp(p.y, -kCoordinateLimit, kCoordinateLimit)};
}

// The pattern is tied to device coordinates, so hatches in neighbouring shapes line up. Masking
// with 7 also works for a negative x - y: x = 1, y = 9 gives -8, and -8 & 7 is 0, so that pixel is
// on a forward line, which runs down to the right.
bool HatchCovers(HatchStyle hatch, int x, int y) {
    const bool horizontal = (y & 7) == 0;
    const bool vertical = (x & 7) == 0;
    const bool forward = ((x - y) & 7) == 0;
    const bool backward = ((x + y) & 7) == 0;
    switch (hatch) {
    case HatchStyle::Horizontal:
        return horizontal;
    case HatchStyle::Vertical:
        return vertical;
    case HatchStyle::ForwardDiagonal:
        return forward;
    case HatchStyle::BackwardDiagonal:
        return backward;
    case HatchStyle::Cross:
        return horizontal || vertical;
    case HatchStyle::DiagCross:
        return forward || backward;
    }
    return false;
}

// Shoelace sum. With y pointing down, a positive result means clockwise on the picture: (0, 0),
// (1, 0), (1, 1) gives 0.5.
double SignedArea(const Polygon& polygon) {
    double area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const PointF& a = polygon[i];
        const PointF& b = polygon[(i + 1) % polygon.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

// Points for a curve whose size is about `extent` pixels: enough to look smooth, never many.
int CurveSteps(double extent, int minimum, int maximum) {
    if (!std::isfinite(extent)) {
        return minimum;
    }
    // One point per two pixels, clamped as a double before the cast so a huge size cannot overflow
    // int. An extent of 100 with bounds 16 and 720 gives 50.
    return static_cast<int>(
        std::clamp(extent / 2, static_cast<double>(minimum), static_cast<double>(maximum)));
}

// Cuts the segment a-b to the box (Liang-Barsky); false when nothing of it is inside.
bool ClipSegment(PointF& a, PointF& b, double left, double top, double right, double bottom) {
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // p is how fast the segment moves out past each side (left, right, top, bottom) and q how far
    // inside that side a lies, so q / p is the position of the crossing, from 0 at a to 1 at b.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p enters through this side and raises t0; a positive one leaves and lowers
        // t1. From x = -10 to x = 10 with left = 0, p is -20 and q is -10, so t0 becomes 0.5 and a
        // moves to x = 0.
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    const PointF start = a;
    a = {start.x + t0 * dx, start.y + t0 * dy};
    b = {start.x + t1 * dx, start.y + t1 * dy};
    return true;
}

}  // namespace

// The canvas keeps a reference and reads the size once, so the image must outlive it and keep its
// size.
Canvas::Canvas(CxImage& image, std::uint64_t workBudget)
    : image_(image)
    , width_(image.GetWidth())
    , height_(image.GetHeight())
    , clip_{0, 0, image.GetWidth(), image.GetHeight()}
    , budget_(workBudget) {}

// left and top are clamped first and then bound right and bottom from below, so a reversed or
// outside rectangle becomes an empty clip. In a picture 100 wide, 120 to 150 becomes 100 to 100.
void Canvas::SetClip(PixelRect clip) {
    clip_.left = std::clamp(clip.left, 0, width_);
    clip_.top = std::clamp(clip.top, 0, height_);
    clip_.right = std::clamp(clip.right, clip_.left, width_);
    clip_.bottom = std::clamp(clip.bottom, clip_.top, height_);
}

// A refusal is final: with 10 left, Spend(12) fails, and so does Spend(1) after it.
bool Canvas::Spend(std::uint64_t work) {
    if (exhausted_ || work > budget_) {
        exhausted_ = true;
        budget_ = 0;
        return false;
    }
    budget_ -= work;
    return true;
}

bool Canvas::ClipAndSpend(PixelRect& rect) {
    rect = PixelRect{std::max(rect.left, clip_.left), std::max(rect.top, clip_.top),
                     std::min(rect.right, clip_.right), std::min(rect.bottom, clip_.bottom)};
    // The empty test comes first because a negative difference would turn into a huge unsigned
    // cost in the casts.
    return !rect.IsEmpty() && Spend(static_cast<std::uint64_t>(rect.bottom - rect.top) *
                                    static_cast<std::uint64_t>(rect.right - rect.left));
}

Color Canvas::Pixel(int x, int y) const {
    const RgbQuad q = image_.GetPixelColor(x, height_ - 1 - y, false);
    return {q.red, q.green, q.blue};
}

void Canvas::Plot(int x, int y, Color color) {
    if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) {
        return;
    }
    std::uint8_t* row = image_.GetBits(height_ - 1 - y);
    std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
    p[0] = color.blue;
    p[1] = color.green;
    p[2] = color.red;
}

// Neither Span nor Plot touches the budget; their callers pay beforehand.
void Canvas::Span(int y, int x0, int x1, const Brush& brush, const Background& background) {
    x0 = std::max(x0, clip_.left);
    x1 = std::min(x1, clip_.right);
    if (y < clip_.top || y >= clip_.bottom || x0 >= x1) {
        return;
    }
    std::uint8_t* p = image_.GetBits(height_ - 1 - y) + static_cast<std::size_t>(x0) * 3;
    for (int x = x0; x < x1; ++x, p += 3) {
        Color c = brush.color;
        if (brush.style == Brush::Style::Hatched && !HatchCovers(brush.hatch, x, y)) {
            if (!background.opaque) {
                continue;
            }
            c = background.color;
        }
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
    }
}

// Collects the edges of the polygons, sorts them by upper end, then walks the rows with a list of
// the edges that reach the current one. The polygons are filled together as one shape, so the rule
// also applies where they overlap. A point that is not finite, or a budget spent while collecting,
// ends the call before anything is painted.
void Canvas::Fill(std::span<const Polygon> polygons, FillRule rule, const Brush& brush,
                  const Background& background) {
    if (brush.style == Brush::Style::Null || clip_.IsEmpty()) {
        return;
    }
    struct Edge {
        double x0, y0, x1, y1;
        int direction;
    };
    std::vector<Edge> edges;
    double minY = kCoordinateLimit;
    double maxY = -kCoordinateLimit;
    for (const Polygon& polygon : polygons) {
        if (!Spend(polygon.size() + 1)) {
            return;
        }
        if (polygon.size() < 3) {
            continue;
        }
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            PointF a = polygon[i];
            PointF b = polygon[(i + 1) % polygon.size()];
            if (!Finite(a) || !Finite(b)) {
                return;
            }
            a = Clamped(a);
            b = Clamped(b);
            // A horizontal edge would divide by zero in the crossing formula, and its neighbours
            // already bound the rows.
            if (a.y == b.y) {
                continue;
            }
            const int direction = b.y > a.y ? 1 : -1;
            if (a.y > b.y) {
                std::swap(a, b);
            }
            edges.push_back({a.x, a.y, b.x, b.y, direction});
            minY = std::min(minY, a.y);
            maxY = std::max(maxY, b.y);
        }
    }
    if (edges.empty()) {
        return;
    }
    // active will hold pointers into edges, so edges must not change from here on.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // Row y is sampled at its centre, y + 0.5.
    const int firstRow = std::max(clip_.top, static_cast<int>(std::ceil(minY - 0.5)));
    // endRow is excluded. A shape from y = 2 to y = 8 gives ceil(1.5) = 2 and ceil(7.5) = 8, so
    // rows 2 to 7 are painted.
    const int endRow = std::min(clip_.bottom, static_cast<int>(std::ceil(maxY - 0.5)));
    std::size_t next = 0;
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    for (int y = firstRow; y < endRow; ++y) {
        const double yc = y + 0.5;
        while (next < edges.size() && edges[next].y0 <= yc) {
            active.push_back(&edges[next++]);
        }
        // An edge counts from its top end up to, but not including, its bottom end. Where one edge
        // continues another exactly on a sampling line, this gives a single crossing, so the fill
        // does not flip twice.
        std::erase_if(active, [yc](const Edge* e) { return e->y1 <= yc; });
        crossings.clear();
        for (const Edge* e : active) {
            if (e->y0 <= yc) {
                const double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
                crossings.emplace_back(x, e->direction);
            }
        }
        if (!Spend(active.size() + crossings.size() + 1)) {
            return;
        }
        std::sort(crossings.begin(), crossings.end());
        auto span = [&](double xa, double xb) {
            // Limiting x to one pixel beyond the clip keeps the cost near what Span can paint.
            // Crossings at 2 and 8 paint pixels 2 to 7, and a neighbour starting at 8 neither
            // overlaps nor leaves a gap.
            const int x0 = static_cast<int>(std::ceil(std::max(xa, -1.0 + clip_.left) - 0.5));
            const int x1 = static_cast<int>(std::ceil(std::min(xb, 1.0 + clip_.right) - 0.5));
            if (x1 > x0 && Spend(static_cast<std::uint64_t>(x1 - x0))) {
                Span(y, x0, x1, brush, background);
            }
        };
        if (rule == FillRule::Alternate) {
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
                span(crossings[i].first, crossings[i + 1].first);
            }
        } else {
            // A span stays open while the sum of directions is not zero. Two overlapping shapes
            // turned the same way, crossed at 1, 3, 5 and 8, give sums 1, 2, 1, 0 and one span
            // from 1 to 8.
            int winding = 0;
            double start = 0;
            for (const auto& [x, direction] : crossings) {
                const int before = winding;
                winding += direction;
                if (before == 0 && winding != 0) {
                    start = x;
                } else if (before != 0 && winding == 0) {
                    span(start, x);
                }
            }
        }
        if (exhausted_) {
            return;
        }
    }
}

void Canvas::FillRect(PixelRect rect, const Brush& brush, const Background& background) {
    if (brush.style == Brush::Style::Null) {
        return;
    }
    // The whole area is paid up front, so a rectangle beyond the budget is not painted at all,
    // whereas Fill may stop partway.
    if (!ClipAndSpend(rect)) {
        return;
    }
    const auto [left, top, right, bottom] = rect;
    for (int y = top; y < bottom; ++y) {
        Span(y, left, right, brush, background);
    }
}

void Canvas::ThinLine(PointF a, PointF b, Color color) {
    // The pixel at device point (x, y) is (floor x, floor y); the last point is not drawn.
    const PointF end = b;
    // Cutting first ties the number of steps to the size of the clip and not to the length of the
    // line. The box is one pixel larger on each side, and Plot drops what falls in that margin.
    if (!ClipSegment(a, b, clip_.left - 1.0, clip_.top - 1.0, clip_.right + 1.0,
                     clip_.bottom + 1.0)) {
        return;
    }
    // If clipping moved the end, the last sample is an inner point of the line and has to be
    // drawn; otherwise it is the line's own end and is left out.
    const bool endKept = b.x == end.x && b.y == end.y;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // At least one sample per pixel along the longer axis. (0, 0) to (4, 2) takes 4 steps and
    // plots (0, 0), (1, 0), (2, 1) and (3, 1). Two equal points give no steps and draw nothing.
    const int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    if (!Spend(static_cast<std::uint64_t>(steps) + 1)) {
        return;
    }
    const int count = endKept ? steps : steps + 1;
    for (int i = 0; i < count; ++i) {
        const double t = steps == 0 ? 0 : static_cast<double>(i) / steps;
        // The small nudge keeps a value that rounding left just under a whole number from falling
        // into the previous pixel.
        Plot(static_cast<int>(std::floor(a.x + dx * t + 1e-9)),
             static_cast<int>(std::floor(a.y + dy * t + 1e-9)), color);
    }
}

void Canvas::Stroke(std::span<const PointF> points, bool closed, const Pen& pen) {
    if (pen.null || points.size() < 2 || clip_.IsEmpty()) {
        return;
    }
    for (const PointF& p : points) {
        if (!Finite(p)) {
            return;
        }
    }
    const std::size_t segments = closed ? points.size() : points.size() - 1;
    // The negated test sends a NaN width down the thin path as well.
    if (!(pen.width > 1.5)) {
        for (std::size_t i = 0; i < segments && !exhausted_; ++i) {
            // Each segment omits its end, which the following segment draws as its start, so a
            // closed line has its corners and an open one lacks just its final point.
            ThinLine(Clamped(points[i]), Clamped(points[(i + 1) % points.size()]), pen.color);
        }
        return;
    }
    // A thick line: one quadrilateral per segment and a disc at every point, all turned the same
    // way so that the winding rule unites them. Coordinates name pixel corners, so the band is
    // centred on the pixel centres the thin line would cover.
    const double radius = std::min(pen.width, kCoordinateLimit) / 2;
    const int discSteps = CurveSteps(radius * 2 * std::numbers::pi, 8, 64);
    const Brush brush{Brush::Style::Solid, pen.color, HatchStyle::Horizontal};
    const Background background;
    std::vector<Polygon> pieces;
    // Pieces in different batches may overlap and paint a pixel twice, which does not show because
    // the brush is solid.
    auto flush = [&] {
        Fill(pieces, FillRule::Winding, brush, background);
        pieces.clear();
    };
    for (std::size_t i = 0; i < points.size() && !exhausted_; ++i) {
        const PointF a = Clamped({points[i].x + 0.5, points[i].y + 0.5});
        Polygon disc;
        for (int k = 0; k < discSteps; ++k) {
            const double angle = 2 * std::numbers::pi * k / discSteps;
            disc.push_back({a.x + radius * std::cos(angle), a.y + radius * std::sin(angle)});
        }
        pieces.push_back(std::move(disc));
        if (i < segments) {
            const std::size_t j = (i + 1) % points.size();
            const PointF b = Clamped({points[j].x + 0.5, points[j].y + 0.5});
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            // Repeated points have no direction and would divide by zero; the disc alone covers
            // them.
            if (length > 0) {
                // (nx, ny) is the segment's direction turned by a quarter and scaled to the
                // radius. A horizontal line at y = 10 with width 4 is centred on 10.5, so its band
                // runs from 8.5 to 12.5 and covers rows 8 to 11.
                const double nx = -(b.y - a.y) / length * radius;
                const double ny = (b.x - a.x) / length * radius;
                Polygon quad{{a.x + nx, a.y + ny},
                             {b.x + nx, b.y + ny},
                             {b.x - nx, b.y - ny},
                             {a.x - nx, a.y - ny}};
                pieces.push_back(std::move(quad));
            }
        }
        // Batches keep the active edge lists short on long polylines.
        if (pieces.size() >= 64) {
            for (Polygon& piece : pieces) {
                // Pieces turned opposite ways would add up to a winding of 0 where they overlap
                // and leave holes, so negative ones are reversed.
                if (SignedArea(piece) < 0) {
                    std::reverse(piece.begin(), piece.end());
                }
            }
            flush();
        }
    }
    // The last, partly filled batch needs the same turning before it is painted.
    for (Polygon& piece : pieces) {
        if (SignedArea(piece) < 0) {
            std::reverse(piece.begin(), piece.end());
        }
    }
    flush();
}

// Works backwards from each device pixel centre to a source pixel, so enlarging leaves no gaps.
// With sw = 2 and dw = 4 from 0, pixels 0 and 1 read column 0, and 2 and 3 read column 1. With dx
// = 4 and dw = -4, pixel 0 gets u = 0.875 and reads column 1, which mirrors the picture.
void Canvas::DrawBitmap(const CxImage& source, double sx, double sy, double sw, double sh,
                        double dx, double dy, double dw, double dh) {
    const double values[] = {sx, sy, sw, sh, dx, dy, dw, dh};
    for (double v : values) {
        // The bound also keeps the casts to int below in range.
        if (!std::isfinite(v) || std::fabs(v) > kCoordinateLimit) {
            return;
        }
    }
    if (!source.IsValid() || dw == 0 || dh == 0 || clip_.IsEmpty()) {
        return;
    }
    const int srcWidth = source.GetWidth();
    const int srcHeight = source.GetHeight();
    const int x0 = std::max(clip_.left, static_cast<int>(std::ceil(std::min(dx, dx + dw) - 0.5)));
    const int x1 = std::min(clip_.right, static_cast<int>(std::ceil(std::max(dx, dx + dw) - 0.5)));
    const int y0 = std::max(clip_.top, static_cast<int>(std::ceil(std::min(dy, dy + dh) - 0.5)));
    const int y1 = std::min(clip_.bottom, static_cast<int>(std::ceil(std::max(dy, dy + dh) - 0.5)));
    if (x0 >= x1 || y0 >= y1 ||
        !Spend(static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0))) {
        return;
    }
    for (int y = y0; y < y1; ++y) {
        const double v = (y + 0.5 - dy) / dh;
        const int row = static_cast<int>(std::floor(sy + v * sh));
        // Where the source has no such row or column, the canvas keeps its old pixels.
        if (row < 0 || row >= srcHeight) {
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            const double u = (x + 0.5 - dx) / dw;
            const int column = static_cast<int>(std::floor(sx + u * sw));
            if (column < 0 || column >= srcWidth) {
                continue;
            }
            const RgbQuad q = source.GetPixelColor(column, srcHeight - 1 - row, false);
            Plot(x, y, {q.red, q.green, q.blue});
        }
    }
}

// Complements each colour byte, 200 becoming 55, so a second call on the same area restores it.
void Canvas::Invert(PixelRect rect) {
    if (!ClipAndSpend(rect)) {
        return;
    }
    const auto [left, top, right, bottom] = rect;
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* p = image_.GetBits(height_ - 1 - y) + static_cast<std::size_t>(left) * 3;
        for (int i = 0; i < (right - left) * 3; ++i) {
            p[i] = static_cast<std::uint8_t>(~p[i]);
        }
    }
}

Polygon EllipsePolygon(double left, double top, double right, double bottom) {
    const double cx = (left + right) / 2;
    const double cy = (top + bottom) / 2;
    const double rx = std::fabs(right - left) / 2;
    const double ry = std::fabs(bottom - top) / 2;
    // Steps follow the circumference for the larger radius: 50 pixels give 157 points. The first
    // point is not repeated, since Fill closes the polygon.
    const int steps = CurveSteps(2 * std::numbers::pi * std::max(rx, ry), 16, 720);
    Polygon out;
    out.reserve(steps);
    for (int i = 0; i < steps; ++i) {
        const double angle = 2 * std::numbers::pi * i / steps;
        out.push_back({cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
    }
    return out;
}

Polygon RoundRectPolygon(double left, double top, double right, double bottom, double cornerWidth,
                         double cornerHeight) {
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    // The corner sizes are full widths of the corner ellipse, hence the halving. The cap stops
    // opposite corners from crossing: in a box 10 wide, a corner width of 30 gives rx = 5.
    const double rx = std::min(std::fabs(cornerWidth) / 2, (right - left) / 2);
    const double ry = std::min(std::fabs(cornerHeight) / 2, (bottom - top) / 2);
    const int steps = CurveSteps(std::numbers::pi / 2 * std::max(rx, ry), 2, 180);
    // Corner centres, each with the quarter it draws, going clockwise on the picture.
    const struct {
        double cx, cy, startAngle;
    } corners[] = {{right - rx, top + ry, -std::numbers::pi / 2},
                   {right - rx, bottom - ry, 0},
                   {left + rx, bottom - ry, std::numbers::pi / 2},
                   {left + rx, top + ry, std::numbers::pi}};
    Polygon out;
    for (const auto& corner : corners) {
        // Both ends of each quarter are included, so the straight sides arise from joining one
        // corner's last point to the next one's first.
        for (int i = 0; i <= steps; ++i) {
            const double angle = corner.startAngle + std::numbers::pi / 2 * i / steps;
            out.push_back({corner.cx + rx * std::cos(angle), corner.cy + ry * std::sin(angle)});
        }
    }
    return out;
}

Polygon ArcPoints(double left, double top, double right, double bottom, PointF start, PointF end) {
    const double cx = (left + right) / 2;
    const double cy = (top + bottom) / 2;
    const double rx = std::fabs(right - left) / 2;
    const double ry = std::fabs(bottom - top) / 2;
    // The ellipse's parameter where a ray from the centre meets it, with y turned upwards.
    auto parameter = [&](PointF p) {
        const double phi = std::atan2(-(p.y - cy), p.x - cx);
        // On a stretched ellipse the parameter differs from the ray's angle. With rx = 10 and ry =
        // 5, a ray at 45 degrees gives about 63.4 degrees, the point (4.47, 4.47) from the centre,
        // which lies on the ray.
        return std::atan2(std::sin(phi) * rx, std::cos(phi) * ry);
    };
    const double from = parameter(start);
    double to = parameter(end);
    if (!std::isfinite(from) || !std::isfinite(to)) {
        return {};
    }
    // Makes the sweep positive, so two equal rays give the whole ellipse and not an empty arc.
    if (to <= from) {
        to += 2 * std::numbers::pi;
    }
    const double sweep = to - from;
    const int steps = CurveSteps(sweep * std::max(rx, ry), 4, 720);
    Polygon out;
    out.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const double t = from + sweep * i / steps;
        // The parameter grows with y upwards, so the sine is subtracted to get back to y down.
        out.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
    }
    return out;
}

void FlattenBezier(PointF p0, PointF p1, PointF p2, PointF p3, Polygon& out) {
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y) +
                          std::hypot(p2.x - p1.x, p2.y - p1.y) +
                          std::hypot(p3.x - p2.x, p3.y - p2.y);
    // The path through the control points is at least as long as the curve, so its length is a
    // cheap upper estimate.
    const int steps = CurveSteps(length, 4, 256);
    // Starting at 1 leaves out p0, which would otherwise appear twice when curves are chained. The
    // last step has u = 0 and lands exactly on p3.
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double u = 1 - t;
        const double a = u * u * u;
        const double b = 3 * u * u * t;
        const double c = 3 * u * t * t;
        const double d = t * t * t;
        out.push_back(
            {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

}  // namespace pagemoor::raster
