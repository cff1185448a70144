#pragma once

// What the Windows and the enhanced metafile readers share: the device context a metafile's
// records change (mapping, pens, brushes, clip, saved states, the path being built), and the
// drawing of shapes given in logical coordinates onto the raster canvas.
//
// The reader of each format parses its records and calls the player; the player bounds the
// points a file may draw and the states it may save, so no file can grow memory or time
// without limit.

#include "imaging/raster/raster.h"
#include "imaging/ximage.h"

#include <cstdint>
#include <vector>

namespace pagemoor::codecs::metafile {

using raster::PointF;
using raster::Polygon;

// Map modes, numbered as the files number them.
enum MapMode : int {
    kMapText = 1,
    kMapLoMetric = 2,
    kMapHiMetric = 3,
    kMapLoEnglish = 4,
    kMapHiEnglish = 5,
    kMapTwips = 6,
    kMapIsotropic = 7,
    kMapAnisotropic = 8,
};

// A pen as the file gives it: its width is in logical units and becomes pixels when used.
struct PenSpec {
    bool null = false;
    raster::Color color;
    double width = 0;  // 0: one pixel whatever the mapping
};

struct DcState {
    int mapMode = kMapText;
    double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
    double viewportOrgX = 0, viewportOrgY = 0, viewportExtX = 1, viewportExtY = 1;
    // The world transform of enhanced metafiles: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    PenSpec pen;
    raster::Brush brush;
    raster::Background background;
    raster::FillRule fillRule = raster::FillRule::Alternate;
    raster::PixelRect clip;
    PointF position;  // logical
};

// What a slot of a file's object table holds.
struct GdiObject {
    enum class Kind { Empty, Pen, Brush, Other };
    Kind kind = Kind::Empty;
    PenSpec pen;
    raster::Brush brush;
};

struct PlayerLimits {
    // Points a file may draw, after curves are flattened.
    std::uint64_t maxPoints = std::uint64_t{1} << 22;
    // Records read from one file.
    std::uint64_t maxRecords = std::uint64_t{1} << 22;
    // Saved device contexts.
    std::size_t maxSavedStates = 256;
    // Work units of the canvas (about one per pixel or edge touched).
    std::uint64_t workBudget = std::uint64_t{1} << 30;

    static PlayerLimits For(const DecodeLimits& limits);
};

class Player {
public:
    // Draws into `image` (valid, 24 bits), which the caller filled with white.
    Player(CxImage& image, const PlayerLimits& limits);

    // The mapping flavour. Windows metafiles map their window onto the whole picture; enhanced
    // ones map through the map mode onto the reference device, whose point (originX, originY)
    // is the picture's top-left corner, with pixelsPerMm for the metric modes.
    void UseWindowsMapping(int width, int height);
    void UseEnhancedMapping(double originX, double originY, double pixelsPerMmX,
                            double pixelsPerMmY);

    DcState& Dc() { return dc_; }
    // After a change of the clip in the state.
    void ApplyClip() { canvas_.SetClip(dc_.clip); }
    raster::PixelRect FullClip() const { return canvas_.Bounds(); }

    // False once a budget is spent: the reader stops and keeps what it has drawn.
    bool Going() const { return !stopped_ && !canvas_.Exhausted(); }
    // Counts a record against the budget.
    bool TakeRecord();
    // Counts points against the budget; false (and stopped) when it is spent.
    bool TakePoints(std::uint64_t count);

    PointF ToDevice(PointF logical) const;
    // A pen width in logical units as pixels.
    double PenPixels(const PenSpec& pen) const;
    bool Mirrored() const;

    // The window and viewport as records set them. An extent with a zero side, or a scale by a
    // zero numerator or denominator, changes nothing: it would collapse the mapping.
    void SetWindowOrigin(double x, double y);
    void SetViewportOrigin(double x, double y);
    void OffsetWindowOrigin(double dx, double dy);
    void OffsetViewportOrigin(double dx, double dy);
    void SetWindowExtent(double x, double y);
    void SetViewportExtent(double x, double y);
    void ScaleWindowExtent(double xNum, double xDenom, double yNum, double yDenom);
    void ScaleViewportExtent(double xNum, double xDenom, double yNum, double yDenom);
    // Background and fill modes as both formats number them: 2 is opaque, and winding.
    void SetBackgroundMode(std::uint32_t mode);
    void SetFillMode(std::uint32_t mode);
    void SetBackgroundColor(raster::Color color) { dc_.background.color = color; }
    // Selects the pen or brush a slot of the object table holds; other objects change nothing.
    void Select(const GdiObject& object);

    void SaveDc();
    // n < 0: that many states back; n > 0: the n-th saved state. Out of range: nothing.
    void RestoreDc(int n);
    void IntersectClip(double left, double top, double right, double bottom);
    void SetWorldTransform(double m11, double m12, double m21, double m22, double dx, double dy);
    // mode 1 identity, 2 left-multiply, 3 right-multiply, 4 set.
    void ModifyWorldTransform(double m11, double m12, double m21, double m22, double dx, double dy,
                              int mode);

    // Drawing, in logical coordinates. While a path is open, figures go into the path.
    void MoveTo(PointF p);
    void LineTo(PointF p);
    void Polyline(const Polygon& points);
    // Draws from the current position through the points and moves there.
    void PolylineTo(const Polygon& points);
    // Bézier curves: p0 then triples of control, control, end.
    void PolyBezier(const Polygon& points);
    void PolyBezierTo(const Polygon& points);
    // One closed polygon, filled and outlined.
    void PolygonShape(const Polygon& points);
    void PolyPolygon(const std::vector<Polygon>& polygons);
    void PolyPolyline(const std::vector<Polygon>& lines);
    void Rectangle(double left, double top, double right, double bottom);
    void RoundRect(double left, double top, double right, double bottom, double width,
                   double height);
    void Ellipse(double left, double top, double right, double bottom);
    enum class ArcKind { Arc, Chord, Pie };
    void ArcShape(ArcKind kind, double left, double top, double right, double bottom, PointF start,
                  PointF end);
    // A rectangle in logical units filled with the current brush (or a colour), no pen.
    void FillLogicalRect(double left, double top, double right, double bottom,
                         const raster::Brush& brush);
    void InvertLogicalRect(double left, double top, double right, double bottom);
    // A raster operation without a source bitmap on the rectangle at (left, top) of the given
    // size: the brush, black, white or inverting; other operations draw nothing.
    void PatBlt(double left, double top, double width, double height, std::uint32_t rop);
    // A decoded bitmap, source rectangle from its top, into the logical destination rectangle.
    void StretchBitmap(const CxImage& bitmap, double sx, double sy, double sw, double sh,
                       double left, double top, double width, double height);

    void BeginPath();
    void EndPath() { inPath_ = false; }
    void AbortPath();
    void CloseFigure();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();

private:
    struct Figure {
        Polygon points;  // device
        bool closed = false;
    };
    struct Scale {
        double x = 1, y = 1;
    };
    Scale PageScale() const;
    PointF PageToDevice(PointF page) const;
    raster::Pen DevicePen() const;
    bool Transformed(const Polygon& logical, Polygon& device);
    // Fills (closed figures only) and strokes device figures, or adds them to the open path.
    void Draw(std::vector<Polygon> figures, bool closed, bool fill);
    // A box shape given by its logical corners: its device box with the right and bottom edge
    // excluded, or nothing when the world transform turns it (handled as a polygon instead).
    bool DeviceBox(double left, double top, double right, double bottom, double box[4]);
    Figure& OpenFigure();
    static void ScaleExtent(double& x, double& y, double xNum, double xDenom, double yNum,
                            double yDenom);
    // Bézier curves in device coordinates (p0 then triples) as a polyline; false when the
    // points budget runs out.
    bool Flatten(const Polygon& device, Polygon& flat);

    raster::Canvas canvas_;
    PlayerLimits limits_;
    DcState dc_;
    std::vector<DcState> saved_;
    bool windows_ = true;
    int pictureWidth_ = 1;
    int pictureHeight_ = 1;
    double originX_ = 0, originY_ = 0;
    double pixelsPerMmX_ = 96 / 25.4, pixelsPerMmY_ = 96 / 25.4;
    std::uint64_t pointsLeft_ = 0;
    std::uint64_t recordsLeft_ = 0;
    bool stopped_ = false;
    bool inPath_ = false;
    std::vector<Figure> path_;
};

raster::Color ColorFromRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Brush and pen styles as both formats number them.
raster::Brush BrushFromStyle(std::uint32_t style, raster::Color color, std::uint32_t hatch);
PenSpec PenFromStyle(std::uint32_t style, double width, raster::Color color);

}  // namespace pagemoor::codecs::metafile
