#pragma once

// Picture objects: their bounds, and the rotated drawing that pictures and page thumbnails share.

#include "base/geometry.h"
#include "base/status.h"
#include "document/page_objects.h"

namespace pagemoor {

class CxImage;
class DeviceContext;

// Degrees to radians with the constant the album's angles were always converted with.
inline constexpr double kRadiansPerDegree = 0.017453292519444445;

// The axis-parallel size of a width x height box turned by `degrees`; each product is truncated
// toward zero before its absolute value is taken.
CSize RotatedExtent(int width, int height, int degrees);

// The rotated bounding box of the picture object in page units.
CRect ImageObjectBounds(const CImageObject& object);

// The largest turned picture drawn, in pixels of its drawn size: more than an A4 page printed at
// 600 dots per inch.
inline constexpr long long kMaxTurnedPixels = 64LL << 20;

// Draws `image` at (x, y) scaled to cx x cy and turned by `degrees`: (x, y) is the top-left corner
// of the turned picture's bounding box. Outside the turned outline the target keeps its pixels
// exactly. The image is resampled and rotated in place when the angle is not 0. A turned
// drawing of one pixel or less across has nothing to show and succeeds; otherwise a failure,
// drawing nothing, says why the picture could not be drawn (no picture, a negative angle, no
// size, too large to turn, or the turning itself failed).
Status DrawRotatedPicture(DeviceContext& target, int x, int y, int cx, int cy, CxImage& image,
                          int degrees);

}  // namespace pagemoor
