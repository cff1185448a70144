/*
 * Stretches a picture onto a device context, making only the pixels that can show. Draw settles
 * the size, cuts the target rectangle to the clip and the device, and maps the remaining columns
 * and rows to source pixels. ConvertRow fills an image of the cut size with the transparency
 * DrawingTransparency chose, and one DrawImage call puts it on the context.
 */
#include "render/kit_drawing.h"

#include "kit_qt/kit_qimage.h"
#include "platform/device_context.h"

#include <algorithm>
#include <vector>

namespace pagemoor {

namespace {

// The transparency a drawing uses: the picture's own, or what a DrawOverride puts in its place.
RowTransparency DrawingTransparency(const CxImage& picture, const DrawOverride* override) {
    RowTransparency t(picture);
    if (override != nullptr && override->transparency) {
        t.transIndex = override->transparency->index;
        t.transColor = override->transparency->color;
    }
    if (override != nullptr && override->opacity) {
        t.useAlphaPlane = false;
        t.opacity = *override->opacity;
    }
    return t;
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
    // A rectangle cut away entirely counts as drawn; false is kept for a bad picture, a bad size
    // or an image that could not be made.
    if (area.right <= area.left || area.bottom <= area.top) {
        return true;
    }
    const RowTransparency transparency = DrawingTransparency(image, override);
    const bool blend = transparency.Blends();
    // The maps are laid over the full size and begin at the cut offset, so a clipped drawing picks
    // the same source pixels as a whole one: with x at -30 and the area starting at 0, the columns
    // begin at offset 30.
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
        ConvertRow(image, transparency, rows[static_cast<std::size_t>(r)], columns,
                   blend ? RowAlpha::Premultiplied : RowAlpha::Opaque,
                   reinterpret_cast<QRgb*>(part.scanLine(r)));
    }
    context.DrawImage(area, part);
    return true;
}

}  // namespace pagemoor
