#include "render/image_object.h"

#include "base/units.h"
#include "imaging/ximage.h"
#include "platform/device_context.h"
#include "render/kit_drawing.h"

#include <cmath>

namespace pagemoor {

namespace {

// |trunc(value)|, saturating, so that hostile sizes cannot overflow.
int AbsTruncated(long double value) {
    return TruncateToInt(static_cast<double>(std::fabs(value)));
}

}  // namespace

CSize RotatedExtent(int width, int height, int degrees) {
    const long double radians = degrees * static_cast<long double>(kRadiansPerDegree);
    const long double s = std::sin(radians);
    const long double c = std::cos(radians);
    return {
        SaturateToInt(static_cast<long long>(AbsTruncated(height * s)) + AbsTruncated(width * c)),
        SaturateToInt(static_cast<long long>(AbsTruncated(height * c)) + AbsTruncated(width * s))};
}

CRect ImageObjectBounds(const CImageObject& object) {
    // In 64 bits, so that factors and sizes from a hostile album cannot overflow.
    const int w = TruncateToInt(
        static_cast<double>(static_cast<long long>(object.XFactor) * object.Size.cx / 100));
    const int h = TruncateToInt(
        static_cast<double>(static_cast<long long>(object.YFactor) * object.Size.cy / 100));
    const CSize turned = RotatedExtent(w, h, object.Rotate);
    return {object.Origin.x, object.Origin.y,
            SaturateToInt(static_cast<long long>(object.Origin.x) + turned.cx),
            SaturateToInt(static_cast<long long>(object.Origin.y) + turned.cy)};
}

Status DrawRotatedPicture(DeviceContext& target, int x, int y, int cx, int cy, CxImage& image,
                          int degrees) {
    if (!image.IsValid()) {
        return Status::Failure("there is no picture to draw");
    }
    if (degrees < 0) {
        return Status::Failure("a picture cannot be turned by a negative angle");
    }
    if (cx == 0 && cy == 0) {
        return Status::Failure("a picture cannot be drawn without a size");
    }
    if (degrees == 0) {
        Draw(image, target, x, y, cx, cy);
        return Status();
    }
    if (cx < 1 || cy < 1 || (cx == 1 && cy == 1)) {
        return Status();
    }
    // Turning works on whole pictures of the drawn size; one beyond any page ever drawn (a hostile
    // album's, say) would take gigabytes, and is not drawn.
    if (static_cast<long long>(cx) * cy > kMaxTurnedPixels) {
        return Status::Failure("turned, it would be drawn at " + std::to_string(cx) + " x " +
                               std::to_string(cy) + " pixels, more than can be turned");
    }
    if (Status turned = image.Resample(cx, cy, 1); !turned) {
        return turned;
    }
    if (Status turned = image.Rotate(static_cast<float>(degrees)); !turned) {
        return turned;
    }
    // The outline: a white picture of the drawn size turned the same way is white exactly where
    // the turned picture lies and black (the kit's fill) around it.
    CxImage mask;
    if (Status made = mask.Create(cx, cy, 24); !made) {
        return made;
    }
    std::fill_n(mask.GetBits(), static_cast<std::size_t>(mask.GetEffWidth()) * cy, 0xFF);
    if (Status turned = mask.Rotate(static_cast<float>(degrees)); !turned) {
        return turned;
    }
    const int w2 = mask.GetWidth();
    const int h2 = mask.GetHeight();
    DeviceContext inside(w2, h2, target.Caps());
    inside.SelectBitmap(MakeBitmap(mask));
    // NOT of the outline: black inside, white around.
    DeviceContext around(w2, h2, target.Caps());
    around.BitBlt(0, 0, w2, h2, inside, 0, 0, RasterOp::NotSrcCopy);
    // The picture over the page's own pixels there.
    DeviceContext composed(w2, h2, target.Caps());
    composed.BitBlt(0, 0, w2, h2, target, x, y, RasterOp::SrcCopy);
    Draw(image, composed, 0, 0, w2, h2);
    // XOR, AND, XOR: inside the outline the target becomes the composed picture; around it the
    // two XORs cancel and the target keeps its pixels bit for bit.
    target.BitBlt(x, y, w2, h2, composed, 0, 0, RasterOp::SrcInvert);
    target.BitBlt(x, y, w2, h2, around, 0, 0, RasterOp::SrcAnd);
    target.BitBlt(x, y, w2, h2, composed, 0, 0, RasterOp::SrcInvert);
    return Status();
}

}  // namespace pagemoor
