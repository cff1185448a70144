#pragma once

// A device context with the semantics of the Windows drawing layer, over QPainter: a memory
// context owning a 32-bit bitmap, or any QPaintDevice (a printer, a PDF writer, a widget's
// image). It offers exactly what the page, picture and text drawing code needs, with the pixel
// rules that code was written against: rectangles exclude their right and bottom edge, pens
// and brushes are selected and give back the previous one, clipping is a region in device
// pixels, blits combine colours bit by bit and stretching never blends.

#include "base/geometry.h"
#include "platform/screen_metrics.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pagemoor {

// A display-type context (the screen, and memory contexts made for it) draws page borders and
// margin guides; a print-type context (the printer, and the memory context a printed page is
// composed in) does not.
enum class DeviceKind {
    Display,  // screen and memory contexts compatible with it
    Print,    // printer, and a memory context marked as composing a printed page
};

enum class PenStyle {
    Solid,
    Dot,  // PS_DOT: a cosmetic dotted line, the pattern running on across the segments
    Null,
};

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    ColorRef color = Rgb(0, 0, 0);

    static Pen Black() { return {}; }
    static Pen White() { return {PenStyle::Solid, 1, Rgb(255, 255, 255)}; }
    static Pen Null() { return {PenStyle::Null, 0, 0}; }
    static Pen Dotted(ColorRef color = Rgb(0, 0, 0)) { return {PenStyle::Dot, 1, color}; }
    friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle {
    Solid,
    DiagonalCross,  // HS_DIAGCROSS: an 8 x 8 cell crossed by both diagonals
    Hollow,         // NULL_BRUSH: paints nothing
};

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    ColorRef color = Rgb(255, 255, 255);

    static Brush Solid(ColorRef color) { return {BrushStyle::Solid, color}; }
    // The white stock brush, which a fresh context has selected.
    static Brush White() { return {}; }
    static Brush Black() { return {BrushStyle::Solid, Rgb(0, 0, 0)}; }
    static Brush Hollow() { return {BrushStyle::Hollow, 0}; }
    // Lines of the colour; the gaps take the background colour in opaque background mode and
    // are left alone in transparent mode.
    static Brush DiagonalCross(ColorRef color) { return {BrushStyle::DiagonalCross, color}; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

enum class BackgroundMode { Opaque, Transparent };

// How a blit combines the source's bits with the destination's.
enum class RasterOp {
    SrcCopy,     // source
    SrcInvert,   // source XOR destination
    SrcAnd,      // source AND destination
    NotSrcCopy,  // NOT source
};

// A logical-font description (LOGFONT).
struct LogicalFont {
    static constexpr int kMaxFaceName = 31;

    int height = 0;      // < 0: character height in pixels; > 0: cell height; 0: a default size
    int width = 0;       // 0: the face's own proportions
    int escapement = 0;  // tenths of a degree, counter-clockwise about the text's start point
    int orientation = 0;
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    QString faceName;  // only the first 31 characters count

    friend bool operator==(const LogicalFont&, const LogicalFont&) = default;
};

// DrawText format flags, with the Windows values. Left and top alignment are the zero values.
namespace dt {
inline constexpr unsigned Left = 0x0000;
inline constexpr unsigned Top = 0x0000;
inline constexpr unsigned WordBreak = 0x0010;
inline constexpr unsigned SingleLine = 0x0020;
inline constexpr unsigned NoClip = 0x0100;
}  // namespace dt

struct TextMetrics {
    int height = 0;  // ascent + descent: the distance between lines
    int ascent = 0;
    int descent = 0;
    int aveCharWidth = 0;
};

class DeviceContext {
public:
    // A memory context with its own bitmap of the given size, black until drawn on, compatible
    // with the device whose capabilities it reports (the screen unless told otherwise).
    DeviceContext(int width, int height, const DeviceCaps& caps = DeviceCaps::Screen());
    // Draws on a device the caller owns and keeps alive, with that device's capabilities. The
    // painter stays open on the device for the context's whole life (ending it would end a
    // printed document) and is ended when the context is destroyed. A QImage given here is
    // drawn on as a bitmap, like the constructor below.
    explicit DeviceContext(QPaintDevice& device, DeviceKind kind = DeviceKind::Print);
    // Draws on an image the caller owns, as a memory context compatible with the screen. An
    // image that is not 32-bit (RGB32, ARGB32, premultiplied ARGB32) is converted to one, in
    // place and keeping its colours, so that raster operations work on whole pixels.
    explicit DeviceContext(QImage& image, const DeviceCaps& caps = DeviceCaps::Screen());
    ~DeviceContext();

    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // A new memory context compatible with this one: same capabilities, display-type.
    std::unique_ptr<DeviceContext> CreateCompatible(int width, int height) const;

    DeviceKind Kind() const { return kind_; }
    void SetKind(DeviceKind kind) { kind_ = kind; }
    int GetDeviceCaps(DeviceCap cap) const { return caps_.Get(cap); }
    const DeviceCaps& Caps() const { return caps_; }

    // The bitmap of a memory or image context; null for other devices. It is valid until the
    // context is destroyed or another bitmap is selected; copy it with QImage::copy() to keep it.
    const QImage* Bitmap() const;
    int Width() const;
    int Height() const;
    // The colour of one pixel of the bitmap; CLR_INVALID (0xFFFFFFFF) outside it or without one.
    ColorRef GetPixel(int x, int y) const;
    // Puts another bitmap into a memory context and returns the one it held. A context over a
    // caller's image hands back a copy of it, leaves it alone and draws on the new bitmap from
    // then on. Contexts without a bitmap ignore the call and return a null image.
    QImage SelectBitmap(QImage bitmap);

    // Selection of drawing objects; each returns the one selected before.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    LogicalFont SelectFont(const LogicalFont& font);
    const Pen& CurrentPen() const { return pen_; }
    const Brush& CurrentBrush() const { return brush_; }
    const LogicalFont& CurrentFont() const { return font_; }
    ColorRef SetTextColor(ColorRef color);
    ColorRef SetBkColor(ColorRef color);
    BackgroundMode SetBkMode(BackgroundMode mode);
    // The device position at which hatch patterns start, each coordinate taken modulo 8.
    CPoint SetBrushOrg(CPoint origin);

    // Fills left..right-1, top..bottom-1 with the brush.
    void FillRect(const CRect& rect, const Brush& brush);
    // Outlines with the current pen and fills the inside with the current brush; with a 1-pixel
    // pen the outline covers the columns left and right-1 and the rows top and bottom-1.
    void Rectangle(const CRect& rect);
    // Lines through the points with the current pen; the last point itself is not drawn.
    void Polyline(const std::vector<CPoint>& points);

    // Clipping, in device pixels. With no clip region the whole device is drawable.
    void SelectClipRect(const std::optional<CRect>& rect);
    void IntersectClipRect(const CRect& rect);
    void ExcludeClipRect(const CRect& rect);
    std::optional<QRegion> ClipRegion() const { return clip_; }

    // Copies w x h pixels from src at (sx, sy) to (x, y), combining them by the raster
    // operation and honouring this context's clip region. Only the colour bits combine; the
    // result is opaque. Target pixels whose source pixel lies outside the source bitmap are
    // left alone. Raster operations other than SrcCopy need a bitmap here. Returns false, and
    // draws nothing, when a size is zero or negative, when src has no bitmap, or when the
    // operation cannot be done on this device; true otherwise, even if all was clipped away.
    bool BitBlt(int x, int y, int w, int h, const DeviceContext& src, int sx, int sy,
                RasterOp op = RasterOp::SrcCopy);
    // As BitBlt, stretching the source rectangle to the target one by deleting or repeating
    // whole pixels (colour on colour): no colour is ever mixed with a neighbour.
    bool StretchBlt(int x, int y, int w, int h, const DeviceContext& src, int sx, int sy, int sw,
                    int sh, RasterOp op = RasterOp::SrcCopy);
    // Draws an image (with its alpha, if any, blended over what is there) into the target
    // rectangle, resampled smoothly, honouring the clip region and an optional extra clip.
    void DrawImage(const CRect& target, const QImage& image,
                   const std::optional<CRect>& clip = std::nullopt);

    // Text with the selected font and text colour. Line breaks count as characters of the one
    // line in extents and single-line drawing.
    CSize GetTextExtent(const QString& text) const;
    TextMetrics GetTextMetrics() const;
    int AverageCharWidth() const { return GetTextMetrics().aveCharWidth; }
    // Draws left- and top-aligned in the rectangle: one line (dt::SingleLine) or lines broken
    // at the rectangle's width and at the text's line breaks (dt::WordBreak). Clipped to the
    // rectangle unless dt::NoClip. The font's escapement turns the text about the rectangle's
    // top-left corner. Returns the height of the drawn text.
    int DrawText(const QString& text, const CRect& rect, unsigned format);

    // The QFont a logical font turns into on this device.
    QFont FontFor(const LogicalFont& font) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    DeviceKind kind_ = DeviceKind::Display;
    DeviceCaps caps_;
    Pen pen_;
    Brush brush_;
    LogicalFont font_;
    ColorRef textColor_ = Rgb(0, 0, 0);
    ColorRef bkColor_ = Rgb(255, 255, 255);
    BackgroundMode bkMode_ = BackgroundMode::Opaque;
    CPoint brushOrg_;
    std::optional<QRegion> clip_;
};

}  // namespace pagemoor
