#pragma once

// Where kit pictures meet the drawing layer: drawing a CxImage on a device context. The
// conversions between kit pictures and bitmaps are kit_qt's.

#include "base/geometry.h"
#include "imaging/ximage.h"
#include "kit_qt/kit_qimage.h"

#include <QImage>

#include <cstdint>
#include <optional>

namespace pagemoor {

class DeviceContext;

// What a drawing puts in place of the picture's own transparency, so that a picture shared by
// several drawings (a decoded file kept for the next redraw) is drawn as one object wants it
// without being copied.
struct DrawOverride {
    struct Colour {
        long index;  // the transparent index; pixels count as transparent only while it is >= 0
        RgbQuad color;
    };
    std::optional<Colour> transparency;
    // The picture drawn as if its alpha plane were all 255 and its overall opacity this.
    std::optional<std::uint8_t> opacity;
};

// Stretches the whole picture into the rectangle (x, y, width, height) of the context, pixel by
// pixel (each target pixel takes the nearest source pixel, colours are never mixed), drawing only
// inside the optional clip rectangle and the context's clip region. Transparent pixels (while the
// transparent index is 0 or more) are skipped; the alpha plane times the overall opacity blends
// the picture over what is there. A width or height of -1 is the picture's own. Returns false,
// drawing nothing, for an invalid picture or an empty rectangle.
bool Draw(const CxImage& image, DeviceContext& context, int x, int y, int width = -1,
          int height = -1, const std::optional<CRect>& clip = std::nullopt,
          const DrawOverride* override = nullptr);

}  // namespace pagemoor
