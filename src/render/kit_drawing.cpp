#include "render/kit_drawing.h"

#include "platform/device_context.h"

#include <algorithm>
#include <vector>

namespace pagemoor {

namespace {

// The source column (or row, from the top) shown at each target position: position * source /
// target, so the whole picture is spread over the target with nothing mixed.
std::vector<int> NearestMap(int first, int count, int target, int source) {
    std::vector<int> map(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        map[static_cast<std::size_t>(i)] =
            static_cast<int>(static_cast<long long>(first + i) * source / target);
    }
    return map;
}

// The transparency a drawing uses: the picture's own, or what a DrawOverride puts in its place.
struct Transparency {
    const CxImage& image;
    long transIndex;
    RgbQuad transColor;
    bool useAlphaPlane;
    unsigned opacity;

    Transparency(const CxImage& picture, const DrawOverride* override)
        : image(picture)
        , transIndex(picture.GetTransIndex())
        , transColor(picture.GetTransColor())
        , useAlphaPlane(picture.AlphaIsValid())
        , opacity(picture.AlphaGetMax()) {
        if (override != nullptr && override->transparency) {
            transIndex = override->transparency->index;
            transColor = override->transparency->color;
        }
        if (override != nullptr && override->opacity) {
            useAlphaPlane = false;
            opacity = *override->opacity;
        }
    }

    bool Blends() const { return useAlphaPlane || transIndex >= 0 || opacity < 255; }
};

// One target row: the colours of the mapped source pixels, with alpha when needed.
void FillRow(const Transparency& t, int sourceRowFromTop, const std::vector<int>& columns,
             bool blend, QRgb* out) {
    const CxImage& image = t.image;
    const int y = image.GetHeight() - 1 - sourceRowFromTop;
    const std::uint8_t* row = image.GetBits(y);
    const int bpp = image.GetBpp();
    const std::uint8_t* alpha = t.useAlphaPlane ? image.AlphaGetPointer(0, y) : nullptr;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int x = columns[i];
        RgbQuad c;
        int index = -1;
        if (bpp == 24) {
            const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
            c = RgbQuad{p[0], p[1], p[2], 0};
        } else {
            index = image.GetPixelIndex(x, y);
            c = image.GetPaletteColor(index);
        }
        if (!blend) {
            out[i] = qRgb(c.red, c.green, c.blue);
            continue;
        }
        unsigned a = alpha != nullptr ? alpha[x] : 255u;
        a = a * t.opacity / 255;
        if (t.transIndex >= 0) {
            const bool transparent = bpp <= 8 ? index == t.transIndex
                                              : c.blue == t.transColor.blue &&
                                                    c.green == t.transColor.green &&
                                                    c.red == t.transColor.red;
            if (transparent) {
                a = 0;
            }
        }
        out[i] = qPremultiply(qRgba(c.red, c.green, c.blue, static_cast<int>(a)));
    }
}

}  // namespace

bool Draw(const CxImage& image, DeviceContext& context, int x, int y, int width, int height,
          const std::optional<CRect>& clip, const DrawOverride* override) {
    if (!image.IsValid()) {
        return false;
    }
    if (width == -1) {
        width = image.GetWidth();
    }
    if (height == -1) {
        height = image.GetHeight();
    }
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Only the pixels that can show are made: the rectangle cut to the clip and the device.
    CRect area{x, y, x + width, y + height};
    const auto cut = [&area](const CRect& other) {
        area = CRect{std::max(area.left, other.left), std::max(area.top, other.top),
                     std::min(area.right, other.right), std::min(area.bottom, other.bottom)};
    };
    if (clip) {
        cut(*clip);
    }
    if (context.Width() > 0 && context.Height() > 0) {
        cut(CRect{0, 0, context.Width(), context.Height()});
    }
    if (area.right <= area.left || area.bottom <= area.top) {
        return true;
    }
    const Transparency transparency(image, override);
    const bool blend = transparency.Blends();
    const std::vector<int> columns =
        NearestMap(area.left - x, area.right - area.left, width, image.GetWidth());
    const std::vector<int> rows =
        NearestMap(area.top - y, area.bottom - area.top, height, image.GetHeight());
    QImage part(area.right - area.left, area.bottom - area.top,
                blend ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (part.isNull()) {
        return false;
    }
    for (int r = 0; r < part.height(); ++r) {
        FillRow(transparency, rows[static_cast<std::size_t>(r)], columns, blend,
                reinterpret_cast<QRgb*>(part.scanLine(r)));
    }
    context.DrawImage(area, part);
    return true;
}

QImage MakeBitmap(const CxImage& image, const DeviceContext& context) {
    (void)context;  // every context here takes 32-bit colour bitmaps
    if (!image.IsValid()) {
        return {};
    }
    QImage bitmap(image.GetWidth(), image.GetHeight(), QImage::Format_RGB32);
    if (bitmap.isNull()) {
        return {};
    }
    const std::vector<int> columns =
        NearestMap(0, image.GetWidth(), image.GetWidth(), image.GetWidth());
    for (int r = 0; r < bitmap.height(); ++r) {
        FillRow(Transparency(image, nullptr), r, columns, false,
                reinterpret_cast<QRgb*>(bitmap.scanLine(r)));
    }
    return bitmap;
}

bool CreateFromHBITMAP(CxImage& image, const QImage& bitmap) {
    if (bitmap.isNull()) {
        image.Destroy();
        return image.Fail("there is no bitmap");
    }
    const QImage colours = bitmap.convertToFormat(QImage::Format_RGB32);
    if (!image.Create(colours.width(), colours.height(), 24)) {
        return false;
    }
    for (int r = 0; r < colours.height(); ++r) {
        const auto* in = reinterpret_cast<const QRgb*>(colours.constScanLine(r));
        std::uint8_t* out = image.GetBits(colours.height() - 1 - r);
        for (int x = 0; x < colours.width(); ++x) {
            out[3 * x] = static_cast<std::uint8_t>(qBlue(in[x]));
            out[3 * x + 1] = static_cast<std::uint8_t>(qGreen(in[x]));
            out[3 * x + 2] = static_cast<std::uint8_t>(qRed(in[x]));
        }
    }
    return true;
}

QImage ToQImage(const CxImage& image) {
    if (!image.IsValid()) {
        return {};
    }
    const bool alpha = image.AlphaIsValid() || image.IsTransparent();
    QImage out(image.GetWidth(), image.GetHeight(),
               alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull()) {
        return {};
    }
    for (int r = 0; r < out.height(); ++r) {
        const int y = out.height() - 1 - r;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(r));
        for (int x = 0; x < out.width(); ++x) {
            const RgbQuad c = image.GetPixelColor(x, y, true);
            const int a = image.IsTransparentPixel(x, y) ? 0
                          : image.AlphaIsValid()         ? c.reserved
                                                         : 255;
            line[x] = qRgba(c.red, c.green, c.blue, a);
        }
    }
    return out;
}

CxImage FromQImage(const QImage& source) {
    CxImage image;
    if (!CreateFromHBITMAP(image, source)) {
        return image;
    }
    if (source.hasAlphaChannel()) {
        const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
        image.AlphaCreate();
        for (int r = 0; r < argb.height(); ++r) {
            const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(r));
            std::uint8_t* alpha = image.AlphaGetPointer(0, argb.height() - 1 - r);
            for (int x = 0; x < argb.width(); ++x) {
                alpha[x] = static_cast<std::uint8_t>(qAlpha(in[x]));
            }
        }
    }
    return image;
}

}  // namespace pagemoor
