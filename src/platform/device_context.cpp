#include "platform/device_context.h"

#include "base/units.h"

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRect>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace pagemoor {
namespace {

// Products of two coordinates and a step count can exceed 64 bits for hostile coordinates.
__extension__ using Wide = __int128;

constexpr ColorRef kInvalidColor = 0xFFFFFFFFu;
constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kColourBits = 0x00FFFFFFu;

// Coordinates are pulled into this range before they reach QRect and QRegion, whose own
// arithmetic (right = left + width - 1 and the like) overflows near the int limits. No device
// comes anywhere near it, so nothing visible changes.
constexpr long long kCoordLimit = 1LL << 29;
// Lines handed to QPainter stay within this range: its rasteriser works in fixed point.
constexpr double kPainterLimit = 1 << 23;
// Fonts larger than this are of no use on any page and only cost memory to rasterise.
constexpr int kMaxFontPixels = 8192;

std::uint32_t PixelOf(ColorRef c) {
    return kOpaque | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
           (static_cast<std::uint32_t>(GreenOf(c)) << 8) | static_cast<std::uint32_t>(BlueOf(c));
}

ColorRef ColorOfPixel(std::uint32_t p) {
    return Rgb(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
               static_cast<int>(p & 0xFF));
}

QColor QColorOf(ColorRef c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

int ClampCoord(long long v) {
    return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

// The half-open GDI rectangle as a QRect; empty when right <= left or bottom <= top.
QRect ToQRect(long long left, long long top, long long right, long long bottom) {
    const int l = ClampCoord(left);
    const int t = ClampCoord(top);
    const int r = ClampCoord(right);
    const int b = ClampCoord(bottom);
    if (r <= l || b <= t) {
        return {};
    }
    return {l, t, r - l, b - t};
}

QRect ToQRect(const CRect& r) {
    return ToQRect(r.left, r.top, r.right, r.bottom);
}

// The formats whose pixels are read and written directly as 0xAARRGGBB words.
bool IsDirectFormat(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Bitmaps of other formats are converted once, keeping their colours, so that every raster
// operation works on whole 32-bit pixels.
void Normalise(QImage& image) {
    if (image.isNull() || IsDirectFormat(image.format())) {
        return;
    }
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
}

// Floor division for a positive divisor.
long long FloorDiv(Wide num, Wide den) {
    Wide q = num / den;
    if (num % den != 0 && num < 0) {
        --q;
    }
    return static_cast<long long>(q);
}

// Diagonal-cross hatch: the cell's two diagonals, the cell anchored at the brush origin.
bool IsHatchLine(int x, int y, CPoint origin) {
    const int cx = (x - (origin.x & 7)) & 7;
    const int cy = (y - (origin.y & 7)) & 7;
    return cx == cy || cx + cy == 7;
}

// Control characters are shown and measured as spaces, so that a line measures what it draws.
QString Printable(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

// Splits one paragraph into lines no wider than `width`, breaking at the last space that fits
// and dropping that space. A word wider than the rectangle keeps a line of its own, whole.
void WrapParagraph(const QString& paragraph, int width, const QFontMetrics& metrics,
                   std::vector<QString>& lines) {
    const qsizetype length = paragraph.size();
    qsizetype start = 0;
    while (true) {
        qsizetype fit = -1;
        for (qsizetype end = paragraph.indexOf(QLatin1Char(' '), start + 1);;
             end = paragraph.indexOf(QLatin1Char(' '), end + 1)) {
            const qsizetype candidate = end < 0 ? length : end;
            if (metrics.horizontalAdvance(paragraph.mid(start, candidate - start)) > width) {
                break;
            }
            fit = candidate;
            if (end < 0) {
                break;
            }
        }
        if (fit < 0) {
            fit = paragraph.indexOf(QLatin1Char(' '), start + 1);
            if (fit < 0) {
                fit = length;
            }
        }
        lines.push_back(paragraph.mid(start, fit - start));
        start = fit + 1;
        if (start >= length) {
            return;
        }
    }
}

// The lines of a multi-line text: broken at "\r\n", "\n" and "\r", and at the width when one
// is given. A final line break does not open another line.
std::vector<QString> BreakLines(const QString& text, std::optional<int> width,
                                const QFontMetrics& metrics) {
    std::vector<QString> lines;
    qsizetype start = 0;
    const qsizetype length = text.size();
    while (start <= length) {
        qsizetype end = start;
        while (end < length && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r')) {
            ++end;
        }
        const QString paragraph = Printable(text.mid(start, end - start));
        if (width && !paragraph.isEmpty()) {
            WrapParagraph(paragraph, *width, metrics, lines);
        } else {
            lines.push_back(paragraph);
        }
        if (end >= length) {
            break;
        }
        start = end + 1;
        if (text[end] == QLatin1Char('\r') && start < length && text[start] == QLatin1Char('\n')) {
            ++start;
        }
        if (start >= length) {
            break;
        }
    }
    return lines;
}

std::uint32_t Combine(RasterOp op, std::uint32_t src, std::uint32_t dst) {
    switch (op) {
    case RasterOp::SrcCopy:
        return kOpaque | (src & kColourBits);
    case RasterOp::SrcInvert:
        return kOpaque | ((src ^ dst) & kColourBits);
    case RasterOp::SrcAnd:
        return kOpaque | (src & dst & kColourBits);
    case RasterOp::NotSrcCopy:
        return kOpaque | (~src & kColourBits);
    }
    return dst;
}

}  // namespace

struct DeviceContext::Impl {
    QImage owned;                       // a memory context's own bitmap
    QImage* image = nullptr;            // the bitmap drawn on, when there is one
    QPaintDevice* device = nullptr;     // any other device
    std::unique_ptr<QPainter> painter;  // open on `device` for the context's whole life

    bool HasPixels() const {
        return image != nullptr && !image->isNull() && IsDirectFormat(image->format());
    }
    QRect Bounds() const {
        if (image != nullptr) {
            return image->rect();
        }
        return device != nullptr ? QRect(0, 0, device->width(), device->height()) : QRect();
    }
    const QPaintDevice* MetricsDevice() const {
        if (HasPixels()) {
            return image;
        }
        return device;
    }

    // A painter for one operation, clipped to `clip` (device pixels) or unclipped. An image is
    // painted by a painter that lives only for the operation, so that no copy of the bitmap
    // taken between operations is ever painted on; a printer's painter stays open throughout,
    // since ending it would end the document.
    class Painting {
    public:
        Painting(Impl& impl, const std::optional<QRegion>& clip) {
            if (impl.HasPixels()) {
                local_.emplace(impl.image);
                painter_ = &*local_;
            } else if (impl.painter && impl.painter->isActive()) {
                painter_ = impl.painter.get();
                painter_->save();
                restore_ = true;
            }
            if (painter_ == nullptr || !painter_->isActive()) {
                painter_ = nullptr;
                return;
            }
            if (clip) {
                painter_->setClipRegion(*clip);
            } else {
                painter_->setClipping(false);
            }
        }
        ~Painting() {
            if (restore_) {
                painter_->restore();
            }
        }
        Painting(const Painting&) = delete;
        Painting& operator=(const Painting&) = delete;

        explicit operator bool() const { return painter_ != nullptr; }
        QPainter* operator->() const { return painter_; }

    private:
        std::optional<QPainter> local_;
        QPainter* painter_ = nullptr;
        bool restore_ = false;
    };

    // Calls f for each rectangle of `area` that lies on the bitmap and inside the clip.
    template <class F>
    void ForEachVisible(const QRect& area, const std::optional<QRegion>& clip, F&& f) const {
        const QRect onBitmap = area.intersected(Bounds());
        if (onBitmap.isEmpty()) {
            return;
        }
        if (!clip) {
            f(onBitmap);
            return;
        }
        for (const QRect& r : clip->intersected(onBitmap)) {
            f(r);
        }
    }

    std::uint32_t* Row(uchar* bits, qsizetype stride, int y) const {
        return reinterpret_cast<std::uint32_t*>(bits + stride * y);
    }

    struct Background {
        ColorRef color;
        BackgroundMode mode;
        CPoint brushOrigin;
    };

    void Fill(const QRect& area, const Brush& brush, const Background& bg,
              const std::optional<QRegion>& clip) {
        if (brush.style == BrushStyle::Hollow || area.isEmpty()) {
            return;
        }
        if (HasPixels()) {
            uchar* bits = image->bits();
            const qsizetype stride = image->bytesPerLine();
            const std::uint32_t line = PixelOf(brush.color);
            const std::uint32_t gap = PixelOf(bg.color);
            const bool hatch = brush.style == BrushStyle::DiagonalCross;
            const bool opaque = bg.mode == BackgroundMode::Opaque;
            ForEachVisible(area, clip, [&](const QRect& r) {
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    std::uint32_t* row = Row(bits, stride, y);
                    if (!hatch) {
                        std::fill(row + r.left(), row + r.right() + 1, line);
                        continue;
                    }
                    for (int x = r.left(); x <= r.right(); ++x) {
                        if (IsHatchLine(x, y, bg.brushOrigin)) {
                            row[x] = line;
                        } else if (opaque) {
                            row[x] = gap;
                        }
                    }
                }
            });
            return;
        }
        Painting p(*this, clip);
        if (!p) {
            return;
        }
        if (brush.style == BrushStyle::Solid) {
            p->fillRect(area, QColorOf(brush.color));
            return;
        }
        QImage cell(8, 8, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool isLine = IsHatchLine(x, y, {});
                cell.setPixel(x, y,
                              isLine                              ? PixelOf(brush.color)
                              : bg.mode == BackgroundMode::Opaque ? PixelOf(bg.color)
                                                                  : 0u);
            }
        }
        p->setBrushOrigin(bg.brushOrigin.x & 7, bg.brushOrigin.y & 7);
        p->fillRect(area, QBrush(cell));
    }

    // A 1-pixel line through the points, pixel by pixel: each segment from its start up to but
    // not including its end, a dotted pen alternating runs of three pixels on and three off
    // with the pattern running on from one segment into the next.
    void ThinPolyline(const std::vector<CPoint>& points, ColorRef color, bool dotted,
                      const std::optional<QRegion>& clip) {
        const QRect bounds = Bounds();
        if (bounds.isEmpty()) {
            return;
        }
        uchar* bits = image->bits();
        const qsizetype stride = image->bytesPerLine();
        const std::uint32_t value = PixelOf(color);
        long long phase = 0;
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const long long x0 = points[k].x;
            const long long y0 = points[k].y;
            const long long dx = points[k + 1].x - x0;
            const long long dy = points[k + 1].y - y0;
            const bool xMajor = std::llabs(dx) >= std::llabs(dy);
            const long long steps = std::max(std::llabs(dx), std::llabs(dy));
            if (steps == 0) {
                continue;
            }
            const long long minorSpan = xMajor ? std::llabs(dy) : std::llabs(dx);
            const long long majorStart = xMajor ? x0 : y0;
            const long long minorStart = xMajor ? y0 : x0;
            const long long majorDir = (xMajor ? dx : dy) > 0 ? 1 : -1;
            const long long minorDir = (xMajor ? dy : dx) >= 0 ? 1 : -1;
            // Only the steps whose major coordinate lies on the bitmap are walked.
            const long long lo = xMajor ? bounds.left() : bounds.top();
            const long long hi = xMajor ? bounds.right() : bounds.bottom();
            long long first = majorDir > 0 ? lo - majorStart : majorStart - hi;
            long long last = majorDir > 0 ? hi - majorStart : majorStart - lo;
            first = std::max(first, 0LL);
            last = std::min(last, steps - 1);
            for (long long i = first; i <= last; ++i) {
                if (dotted && (phase + i) % 6 >= 3) {
                    continue;
                }
                // The minor coordinate is the exact line's, rounded half up: Bresenham's.
                const long long offset = FloorDiv(Wide(2) * i * minorSpan + steps, Wide(2) * steps);
                const long long major = majorStart + majorDir * i;
                const long long minor = minorStart + minorDir * offset;
                const long long x = xMajor ? major : minor;
                const long long y = xMajor ? minor : major;
                if (x < bounds.left() || x > bounds.right() || y < bounds.top() ||
                    y > bounds.bottom()) {
                    continue;
                }
                const int px = static_cast<int>(x);
                const int py = static_cast<int>(y);
                if (clip && !clip->contains(QPoint(px, py))) {
                    continue;
                }
                Row(bits, stride, py)[px] = value;
            }
            phase = (phase + steps) % 6;
        }
    }

    void PaintedPolyline(const std::vector<CPoint>& points, const Pen& pen, int width,
                         const std::optional<QRegion>& clip) {
        Painting p(*this, clip);
        if (!p) {
            return;
        }
        QPen qpen(QColorOf(pen.color));
        qpen.setCapStyle(Qt::FlatCap);
        qpen.setJoinStyle(Qt::MiterJoin);
        if (width <= 1) {
            qpen.setWidth(1);
            qpen.setCosmetic(true);
            if (pen.style == PenStyle::Dot) {
                qpen.setDashPattern({3.0, 3.0});
            }
        } else {
            qpen.setWidth(width);
        }
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(qpen);
        p->setBrush(Qt::NoBrush);
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(points.size()));
        for (const CPoint& pt : points) {
            polygon.append(QPointF(std::clamp(pt.x + 0.5, -kPainterLimit, kPainterLimit),
                                   std::clamp(pt.y + 0.5, -kPainterLimit, kPainterLimit)));
        }
        p->drawPolyline(polygon);
    }

    // Copies the pixels of `src` (sx, sy, sw, sh) onto (x, y, w, h) of the bitmap, taking for
    // each target pixel the source pixel under its centre, combined by `op`.
    void Blit(long long x, long long y, long long w, long long h, const QImage& srcImage,
              long long sx, long long sy, long long sw, long long sh, RasterOp op,
              const std::optional<QRegion>& clip) {
        if (!HasPixels()) {
            return;
        }
        // A blit within one bitmap reads from a copy, so that overlapping areas read what was
        // there before.
        QImage selfCopy;
        const QImage* source = &srcImage;
        if (source == image) {
            selfCopy = srcImage.copy();
            source = &selfCopy;
        }
        const int srcWidth = source->width();
        const int srcHeight = source->height();
        const uchar* srcBits = source->constBits();
        const qsizetype srcStride = source->bytesPerLine();
        uchar* bits = image->bits();
        const qsizetype stride = image->bytesPerLine();
        const auto sourceOf = [](long long i, long long start, long long span, long long size) {
            return start + FloorDiv(Wide(2 * i + 1) * span, Wide(2) * size);
        };
        std::vector<int> columns;
        ForEachVisible(ToQRect(x, y, x + w, y + h), clip, [&](const QRect& r) {
            columns.resize(static_cast<std::size_t>(r.width()));
            for (int c = 0; c < r.width(); ++c) {
                const long long sxi = sourceOf(r.left() + c - x, sx, sw, w);
                columns[static_cast<std::size_t>(c)] =
                    sxi >= 0 && sxi < srcWidth ? static_cast<int>(sxi) : -1;
            }
            for (int row = r.top(); row <= r.bottom(); ++row) {
                const long long syi = sourceOf(row - y, sy, sh, h);
                if (syi < 0 || syi >= srcHeight) {
                    continue;
                }
                const auto* srcRow =
                    reinterpret_cast<const std::uint32_t*>(srcBits + srcStride * syi);
                std::uint32_t* dstRow = Row(bits, stride, row) + r.left();
                for (int c = 0; c < r.width(); ++c) {
                    const int col = columns[static_cast<std::size_t>(c)];
                    if (col >= 0) {
                        dstRow[c] = Combine(op, srcRow[col], dstRow[c]);
                    }
                }
            }
        });
    }
};

DeviceCaps DeviceCaps::From(const QPaintDevice& device) {
    return {device.width(), device.height(), device.widthMM(), device.heightMM(),
            device.logicalDpiY()};
}

DeviceContext::DeviceContext(int width, int height, const DeviceCaps& caps)
    : impl_(std::make_unique<Impl>())
    , caps_(caps) {
    if (width > 0 && height > 0) {
        impl_->owned = QImage(width, height, QImage::Format_RGB32);
        impl_->owned.fill(kOpaque);
    }
    impl_->image = &impl_->owned;
}

DeviceContext::DeviceContext(QPaintDevice& device, DeviceKind kind)
    : impl_(std::make_unique<Impl>())
    , kind_(kind)
    , caps_(DeviceCaps::From(device)) {
    if (device.devType() == QInternal::Image) {
        impl_->image = static_cast<QImage*>(&device);
        Normalise(*impl_->image);
        return;
    }
    impl_->device = &device;
    impl_->painter = std::make_unique<QPainter>();
    impl_->painter->begin(&device);
}

DeviceContext::DeviceContext(QImage& image, const DeviceCaps& caps)
    : impl_(std::make_unique<Impl>())
    , caps_(caps) {
    Normalise(image);
    impl_->image = &image;
}

DeviceContext::~DeviceContext() {
    if (impl_->painter && impl_->painter->isActive()) {
        impl_->painter->end();
    }
}

std::unique_ptr<DeviceContext> DeviceContext::CreateCompatible(int width, int height) const {
    return std::make_unique<DeviceContext>(width, height, caps_);
}

const QImage* DeviceContext::Bitmap() const {
    return impl_->image;
}

int DeviceContext::Width() const {
    return impl_->Bounds().width();
}

int DeviceContext::Height() const {
    return impl_->Bounds().height();
}

ColorRef DeviceContext::GetPixel(int x, int y) const {
    if (!impl_->HasPixels() || !impl_->image->rect().contains(x, y)) {
        return kInvalidColor;
    }
    return ColorOfPixel(reinterpret_cast<const std::uint32_t*>(impl_->image->constScanLine(y))[x]);
}

QImage DeviceContext::SelectBitmap(QImage bitmap) {
    if (impl_->image == nullptr) {
        return {};
    }
    Normalise(bitmap);
    if (impl_->image == &impl_->owned) {
        return std::exchange(impl_->owned, std::move(bitmap));
    }
    // The caller's image is handed back untouched; the context draws on its own from now on.
    QImage previous = *impl_->image;
    impl_->owned = std::move(bitmap);
    impl_->image = &impl_->owned;
    return previous;
}

Pen DeviceContext::SelectPen(const Pen& pen) {
    return std::exchange(pen_, pen);
}

Brush DeviceContext::SelectBrush(const Brush& brush) {
    return std::exchange(brush_, brush);
}

LogicalFont DeviceContext::SelectFont(const LogicalFont& font) {
    return std::exchange(font_, font);
}

ColorRef DeviceContext::SetTextColor(ColorRef color) {
    return std::exchange(textColor_, color);
}

ColorRef DeviceContext::SetBkColor(ColorRef color) {
    return std::exchange(bkColor_, color);
}

BackgroundMode DeviceContext::SetBkMode(BackgroundMode mode) {
    return std::exchange(bkMode_, mode);
}

CPoint DeviceContext::SetBrushOrg(CPoint origin) {
    return std::exchange(brushOrg_, origin);
}

void DeviceContext::FillRect(const CRect& rect, const Brush& brush) {
    impl_->Fill(ToQRect(rect), brush, {bkColor_, bkMode_, brushOrg_}, clip_);
}

void DeviceContext::Rectangle(const CRect& rect) {
    if (rect.IsEmpty()) {
        return;
    }
    const Impl::Background bg{bkColor_, bkMode_, brushOrg_};
    const long long l = rect.left;
    const long long t = rect.top;
    const long long r = rect.right;
    const long long b = rect.bottom;
    if (pen_.style == PenStyle::Null) {
        impl_->Fill(ToQRect(l, t, r - 1, b - 1), brush_, bg, clip_);
        return;
    }
    impl_->Fill(ToQRect(l + 1, t + 1, r - 1, b - 1), brush_, bg, clip_);
    const int width = std::max(1, pen_.width);
    if (pen_.style == PenStyle::Dot && width == 1) {
        Polyline({{rect.left, rect.top},
                  {rect.right - 1, rect.top},
                  {rect.right - 1, rect.bottom - 1},
                  {rect.left, rect.bottom - 1},
                  {rect.left, rect.top}});
        return;
    }
    // A solid frame `width` pixels wide, centred on the 1-pixel outline.
    const long long w = std::min(width, 1 << 20);
    const long long ol = l - (w - 1) / 2;
    const long long ot = t - (w - 1) / 2;
    const long long orr = r + w / 2;
    const long long ob = b + w / 2;
    const Brush ink = Brush::Solid(pen_.color);
    if (orr - ol <= 2 * w || ob - ot <= 2 * w) {
        impl_->Fill(ToQRect(ol, ot, orr, ob), ink, bg, clip_);
        return;
    }
    impl_->Fill(ToQRect(ol, ot, orr, ot + w), ink, bg, clip_);
    impl_->Fill(ToQRect(ol, ob - w, orr, ob), ink, bg, clip_);
    impl_->Fill(ToQRect(ol, ot + w, ol + w, ob - w), ink, bg, clip_);
    impl_->Fill(ToQRect(orr - w, ot + w, orr, ob - w), ink, bg, clip_);
}

void DeviceContext::Polyline(const std::vector<CPoint>& points) {
    if (points.size() < 2 || pen_.style == PenStyle::Null) {
        return;
    }
    // As in GDI, a dotted pen wider than a pixel draws solid.
    const int width = std::max(1, pen_.width);
    if (width == 1 && impl_->HasPixels()) {
        impl_->ThinPolyline(points, pen_.color, pen_.style == PenStyle::Dot, clip_);
        return;
    }
    impl_->PaintedPolyline(points, pen_, width, clip_);
}

void DeviceContext::SelectClipRect(const std::optional<CRect>& rect) {
    if (rect) {
        clip_ = QRegion(ToQRect(*rect));
    } else {
        clip_.reset();
    }
}

void DeviceContext::IntersectClipRect(const CRect& rect) {
    const QRegion area(ToQRect(rect));
    clip_ = clip_ ? clip_->intersected(area) : area;
}

void DeviceContext::ExcludeClipRect(const CRect& rect) {
    const QRegion base = clip_ ? *clip_ : QRegion(impl_->Bounds());
    clip_ = base.subtracted(QRegion(ToQRect(rect)));
}

bool DeviceContext::BitBlt(int x, int y, int w, int h, const DeviceContext& src, int sx, int sy,
                           RasterOp op) {
    return StretchBlt(x, y, w, h, src, sx, sy, w, h, op);
}

bool DeviceContext::StretchBlt(int x, int y, int w, int h, const DeviceContext& src, int sx, int sy,
                               int sw, int sh, RasterOp op) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) {
        return false;
    }
    const QImage* source = src.impl_->HasPixels() ? src.impl_->image : nullptr;
    if (source == nullptr) {
        return false;
    }
    if (impl_->image != nullptr) {
        impl_->Blit(x, y, w, h, *source, sx, sy, sw, sh, op, clip_);
        return true;
    }
    if (op != RasterOp::SrcCopy || !impl_->painter || !impl_->painter->isActive()) {
        return false;
    }
    // Only the part of the source that exists is drawn, onto the part of the target it maps to.
    const QRect wanted =
        ToQRect(sx, sy, static_cast<long long>(sx) + sw, static_cast<long long>(sy) + sh);
    const QRect present = wanted.intersected(source->rect());
    if (present.isEmpty()) {
        return true;
    }
    const double scaleX = static_cast<double>(w) / sw;
    const double scaleY = static_cast<double>(h) / sh;
    const QRectF target(x + (present.left() - sx) * scaleX, y + (present.top() - sy) * scaleY,
                        present.width() * scaleX, present.height() * scaleY);
    Impl::Painting p(*impl_, clip_);
    if (p) {
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p->drawImage(target, *source, QRectF(present));
    }
    return true;
}

void DeviceContext::DrawImage(const CRect& target, const QImage& image,
                              const std::optional<CRect>& clip) {
    const QRect area = ToQRect(target);
    if (image.isNull() || area.isEmpty()) {
        return;
    }
    // A copy of the handle: when the image is this context's own bitmap, painting detaches the
    // bitmap and the copy keeps the pixels as they were.
    const QImage picture = image;
    std::optional<QRegion> region = clip_;
    if (clip) {
        const QRegion extra(ToQRect(*clip));
        region = region ? region->intersected(extra) : extra;
    }
    Impl::Painting p(*impl_, region);
    if (!p) {
        return;
    }
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->drawImage(area, picture);
}

CSize DeviceContext::GetTextExtent(const QString& text) const {
    const QFontMetrics metrics(FontFor(font_), impl_->MetricsDevice());
    return {metrics.horizontalAdvance(Printable(text)), metrics.ascent() + metrics.descent()};
}

TextMetrics DeviceContext::GetTextMetrics() const {
    const QFontMetrics metrics(FontFor(font_), impl_->MetricsDevice());
    return {metrics.ascent() + metrics.descent(), metrics.ascent(), metrics.descent(),
            metrics.averageCharWidth()};
}

int DeviceContext::DrawText(const QString& text, const CRect& rect, unsigned format) {
    if (text.isEmpty()) {
        return 0;
    }
    const QFont font = FontFor(font_);
    const QFontMetrics metrics(font, impl_->MetricsDevice());
    const int ascent = metrics.ascent();
    const int lineHeight = ascent + metrics.descent();
    std::vector<QString> lines;
    if ((format & dt::SingleLine) != 0) {
        lines.push_back(Printable(text));
    } else {
        lines = BreakLines(
            text, (format & dt::WordBreak) != 0 ? std::optional<int>(rect.Width()) : std::nullopt,
            metrics);
    }

    // The rectangle clips in device space, unturned by the escapement, as GDI's does.
    std::optional<QRegion> region = clip_;
    if ((format & dt::NoClip) == 0) {
        const QRegion box(ToQRect(rect));
        region = region ? region->intersected(box) : box;
    }
    if (!region || !region->isEmpty()) {
        Impl::Painting p(*impl_, region);
        if (p) {
            p->translate(ClampCoord(rect.left), ClampCoord(rect.top));
            // Escapement turns counter-clockwise on screen; QPainter turns clockwise with y down.
            p->rotate(-(font_.escapement % 3600) / 10.0);
            p->setFont(font);
            p->setPen(QColorOf(textColor_));
            const QColor background = QColorOf(bkColor_);
            int top = 0;
            for (const QString& line : lines) {
                if (bkMode_ == BackgroundMode::Opaque) {
                    p->fillRect(QRect(0, top, metrics.horizontalAdvance(line), lineHeight),
                                background);
                }
                p->drawText(QPoint(0, top + ascent), line);
                if (top > INT_MAX - lineHeight) {
                    break;
                }
                top += lineHeight;
            }
        }
    }
    const long long height = static_cast<long long>(lines.size()) * lineHeight;
    return static_cast<int>(std::min<long long>(height, INT_MAX));
}

QFont DeviceContext::FontFor(const LogicalFont& logical) const {
    QFont font;
    QString face = logical.faceName.left(LogicalFont::kMaxFaceName);
    const qsizetype nul = face.indexOf(QChar(u'\0'));
    if (nul >= 0) {
        face.truncate(nul);
    }
    if (!face.isEmpty()) {
        font.setFamily(face);
    }
    const int weight = logical.weight <= 0 ? 400 : std::min(logical.weight, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(logical.italic);
    font.setUnderline(logical.underline);
    font.setStrikeOut(logical.strikeOut);

    const QPaintDevice* device = impl_->MetricsDevice();
    const auto clampPixels = [](long long px) {
        return static_cast<int>(std::clamp<long long>(px, 1, kMaxFontPixels));
    };
    if (logical.height < 0) {
        font.setPixelSize(clampPixels(-static_cast<long long>(logical.height)));
    } else if (logical.height == 0) {
        // Twelve points, what GDI's default font comes to on the screen.
        font.setPixelSize(
            clampPixels(caps_.logPixelsY > 0 ? MulDiv(12, caps_.logPixelsY, 72) : 16));
    } else {
        // A cell height: scale the character height once so that ascent + descent match it.
        const int cell = clampPixels(logical.height);
        font.setPixelSize(cell);
        const QFontMetrics metrics(font, device);
        const int measured = metrics.ascent() + metrics.descent();
        if (measured > 0) {
            font.setPixelSize(clampPixels(MulDiv(cell, cell, measured)));
        }
    }
    if (logical.width != 0) {
        const long long wanted = std::llabs(static_cast<long long>(logical.width));
        const int natural = QFontMetrics(font, device).averageCharWidth();
        if (natural > 0) {
            font.setStretch(
                static_cast<int>(std::clamp<long long>(wanted * 100 / natural, 1, 4000)));
        }
    }
    return font;
}

}  // namespace pagemoor
