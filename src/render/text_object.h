#pragma once

// Text boxes: the logical font of a box, measuring texts and drawing boxes with their fill,
// rotation and effect.

#include "document/geometry.h"
#include "document/page_objects.h"
#include "platform/device_context.h"

#include <string>

namespace pagemoor {

// The logical font of a text box's font on a context with the given LOGPIXELSY. For drawing,
// `sy` scales the height and `rotate` (degrees) gives the escapement; measuring uses the
// unscaled height, no escapement and clip precision 0.
LogicalFont MeasuringFont(const CFontInfo& font, int logPixelsY);
LogicalFont DrawingFont(const CFontInfo& font, int logPixelsY, float sy, int rotate);

// The one-line extent of the whole text in the font at its unscaled height on the context; line
// breaks count as characters of the one line.
CSize MeasureText(DeviceContext& context, const CFontInfo& font, const std::string& text);

// Draws the text box on `target` at the scales and offsets. The font height comes from the
// measuring context's LOGPIXELSY and the text is measured there, so a box looks the same on every
// target at the same scale.
void DrawTextObject(const CTextObject& text, DeviceContext& measuring, DeviceContext& target,
                    float sx, float sy, int offsetX, int offsetY);

// The context texts are measured on: a memory context compatible with the screen, one per
// thread, so pages can be drawn on several threads at once.
DeviceContext& ScreenContext();

}  // namespace pagemoor
