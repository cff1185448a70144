#pragma once

// A small software rasteriser for the metafile reader: a 24-bit picture seen top-down in device
// pixels, filled polygons (alternate and winding), thick polylines, hatched and solid brushes,
// one clip rectangle and nearest-pixel stretched bitmaps. Shapes are turned into polygons by the
// helpers below, so every fill goes through one scan converter.
//
// Coverage follows the platform's drawing: a pixel is filled when its centre lies inside the
// polygon, with coordinates taken as pixel corners, so a polygon from (2, 2) to (8, 8) covers
// pixels 2..7; a thin line covers the pixels it passes through, its last point excluded.
//
// Every operation costs work from a budget set by the caller; once it is spent, drawing stops
// silently, so a hostile file cannot keep the reader busy for long.

#include "imaging/ximage.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pagemoor::raster {

struct PointF {
    double x = 0;
    double y = 0;
};

using Polygon = std::vector<PointF>;

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// Device pixels, right and bottom excluded.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

enum class FillRule { Alternate, Winding };

enum class HatchStyle { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagCross };

struct Brush {
    enum class Style { Null, Solid, Hatched };
    Style style = Style::Solid;
    Color color{255, 255, 255};
    HatchStyle hatch = HatchStyle::Horizontal;
};

struct Pen {
    bool null = false;
    Color color;
    // In device pixels; 1 or less draws thin lines.
    double width = 1;
};

// What a hatched brush paints between its lines.
struct Background {
    bool opaque = true;
    Color color{255, 255, 255};
};

class Canvas {
public:
    // Draws into a valid 24-bit picture; the clip starts as the whole picture.
    Canvas(CxImage& image, std::uint64_t workBudget);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Exhausted() const { return exhausted_; }

    // The clip is always inside the picture.
    void SetClip(PixelRect clip);
    PixelRect Clip() const { return clip_; }
    PixelRect Bounds() const { return {0, 0, width_, height_}; }

    void Fill(std::span<const Polygon> polygons, FillRule rule, const Brush& brush,
              const Background& background);
    void FillRect(PixelRect rect, const Brush& brush, const Background& background);
    // Strokes a polyline; closed joins the last point to the first.
    void Stroke(std::span<const PointF> points, bool closed, const Pen& pen);
    // Copies source pixels (sx, sy, sw, sh counted from the top of the source) into the device
    // rectangle (dx, dy, dw, dh); negative sizes mirror. Nearest pixel.
    void DrawBitmap(const CxImage& source, double sx, double sy, double sw, double sh, double dx,
                    double dy, double dw, double dh);
    // Inverts every pixel of the rectangle.
    void Invert(PixelRect rect);

    Color Pixel(int x, int y) const;

private:
    bool Spend(std::uint64_t work);
    // Cuts the rectangle to the clip and pays for its pixels; false when nothing is left to do.
    bool ClipAndSpend(PixelRect& rect);
    void Plot(int x, int y, Color color);
    void Span(int y, int x0, int x1, const Brush& brush, const Background& background);
    void ThinLine(PointF a, PointF b, Color color);

    CxImage& image_;
    int width_ = 0;
    int height_ = 0;
    PixelRect clip_;
    std::uint64_t budget_ = 0;
    bool exhausted_ = false;
};

// Shapes as polygons, in whatever coordinates the points are given. Curves get enough points
// for their size, within bounds.
Polygon EllipsePolygon(double left, double top, double right, double bottom);
Polygon RoundRectPolygon(double left, double top, double right, double bottom, double cornerWidth,
                         double cornerHeight);
// The arc of the ellipse in the box from the ray through start to the ray through end,
// counter-clockwise as seen on the picture (y down).
Polygon ArcPoints(double left, double top, double right, double bottom, PointF start, PointF end);
// A cubic Bézier curve from p0 to p3, without p0, appended to out.
void FlattenBezier(PointF p0, PointF p1, PointF p2, PointF p3, Polygon& out);

}  // namespace pagemoor::raster
