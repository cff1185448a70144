#pragma once

// Text boxes: the logical font of a box, measuring texts and drawing boxes with their fill,
// rotation and effect.

#include "base/geometry.h"
#include "document/page_objects.h"
#include "platform/device_context.h"

#include <string>
#include <vector>

namespace pagemoor {

// The logical font of a text box's font on a context with the given LOGPIXELSY. For drawing,
// `sy` scales the height and `rotate` (degrees) gives the escapement; measuring uses the
// unscaled height, no escapement and clip precision 0. A height that comes to 0 is -1, so that a
// tiny scale never falls back to the default size.
LogicalFont MeasuringFont(const CFontInfo& font, int logPixelsY);
LogicalFont DrawingFont(const CFontInfo& font, int logPixelsY, float sy, int rotate);

// The one-line extent of the whole text in the font at its unscaled height on the context; line
// breaks count as characters of the one line. The context's font is left as it was.
CSize MeasureText(DeviceContext& context, const CFontInfo& font, const std::string& text);

// Draws the text box on `target` at the scales and offsets. The font height comes from the
// measuring context's LOGPIXELSY and the text is measured there, so a box looks the same on every
// target at the same scale. The target's font is left as it was; its background mode is left
// transparent and its text colour that of the last pass.
void DrawTextObject(const CTextObject& text, DeviceContext& measuring, DeviceContext& target,
                    float sx, float sy, int offsetX, int offsetY);

// Where a box's text is drawn: the box moved so that the text, turned by `rotate` degrees
// counter-clockwise about the box's top-left corner, lies within the box's area, then widened
// to at least 3 x 3 pixels. (w, h) is the text's one-line extent at the drawing scale. Angles
// outside 1..360 leave the box where it is.
CRect PlaceTextBox(const CRect& box, int rotate, int w, int h);

// One drawing of a box's text: the box it is drawn in and its colour.
struct TextPass {
    CRect box;
    ColorRef color = 0;
    friend bool operator==(const TextPass&, const TextPass&) = default;
};

// The drawings that make up a box's text, first drawn first: three for emboss, a shadow and the
// text for 3D, else the one text. `offset` is the effect's distance in pixels, a fifth of the
// font's average character width; every move truncates toward zero on its own, so the passes
// need not come back to the column they started from.
std::vector<TextPass> TextPasses(const CTextObject& text, const CRect& box, float offset);

// The context texts are measured on: a memory context compatible with the screen, one per
// thread, so pages can be drawn on several threads at once.
DeviceContext& ScreenContext();

}  // namespace pagemoor
