/*
 * Turns a text box into fonts, a fill and one or more text drawings on a device context.
 * DrawTextObject drives the rest: it scales the box to device pixels, selects the drawing font on
 * the target, fills the background, measures the text on a separate context, shifts the box for
 * the rotation and draws one pass per colour of the effect. Measuring uses the unscaled font and
 * scales the extent afterwards, so the measured layout depends on the scale rather than on the
 * target. Coordinates are truncated toward zero at each step, so reordering or merging the
 * arithmetic can move text by a pixel.
 */
#include "render/text_object.h"

#include "base/units.h"
#include "render/image_object.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace pagemoor {
namespace {

constexpr ColorRef kWatermarkFill = Rgb(255, 255, 255);
constexpr ColorRef kWatermarkText = Rgb(224, 224, 224);
constexpr ColorRef kShadow = Rgb(128, 128, 128);
constexpr ColorRef kEmbossDark = Rgb(0, 0, 0);
constexpr ColorRef kEmbossLight = Rgb(255, 255, 255);
constexpr ColorRef kEmbossFace = Rgb(209, 209, 209);

constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;
// CLIP_LH_ANGLES: turned text follows the orientation of the coordinate system.
constexpr std::uint8_t kClipLhAngles = 16;
// The smallest box, in device pixels, a text is drawn in.
constexpr int kMinimumBox = 3;
// The effect's distance as a share of the font's average character width.
constexpr double kEffectShare = 0.2;

// Placement sums run in extended precision; they are truncated toward zero like every other
// coordinate, saturating instead of overflowing.
using Real = long double;

// -(size x LOGPIXELSY / 720) with the platform's rounding: the character height in pixels of a
// size in tenths of a point.
int UnscaledHeight(int size, int logPixelsY) {
    // INT_MIN has no negation in an int: the height saturates instead.
    const int pixels = MulDiv(size, logPixelsY, 720);
    return pixels == INT_MIN ? INT_MAX : -pixels;
}

LogicalFont BaseFont(const CFontInfo& font, int height) {
    LogicalFont logical;
    // A small scale can truncate the height to nothing: -16 at 0.05 is -0.8, hence 0, and becomes
    // -1 here.
    logical.height = height == 0 ? -1 : height;
    logical.weight = font.Bold ? kBoldWeight : kNormalWeight;
    logical.italic = font.Italic;
    logical.underline = font.Underline;
    logical.strikeOut = font.StrikeThru;
    logical.faceName = QString::fromStdString(font.Name).left(LogicalFont::kMaxFaceName);
    return logical;
}

// Rotate x 10 in tenths of a degree; an angle too large for that keeps its direction.
int Escapement(int rotate) {
    // The product is formed in 64 bits so the range test itself cannot overflow. Whole turns are
    // 3600 tenths, so the remainder points the same way: 300000000 degrees gives 3000000000
    // tenths, which becomes 1200, or 120 degrees.
    const long long tenths = static_cast<long long>(rotate) * 10;
    return tenths >= INT_MIN && tenths <= INT_MAX ? static_cast<int>(tenths)
                                                  : static_cast<int>(tenths % 3600);
}

// Each side is truncated separately, so a box that straddles zero can change size: sides -1 and 10
// moved by 0.5 become 0 and 10.
CRect MoveSides(CRect box, double dx, double dy) {
    box.left = TruncateToInt(box.left + dx);
    box.right = TruncateToInt(box.right + dx);
    box.top = TruncateToInt(box.top + dy);
    box.bottom = TruncateToInt(box.bottom + dy);
    return box;
}

// The unturned box in device pixels: page units times the scales, truncated, then offset.
CRect DeviceBox(const CTextObject& text, float sx, float sy, int offsetX, int offsetY) {
    const double left = text.Origin.x;
    const double top = text.Origin.y;
    const double right = static_cast<double>(text.Origin.x) + text.Size.cx;
    const double bottom = static_cast<double>(text.Origin.y) + text.Size.cy;
    const auto place = [](double v, float scale, int offset) {
        // Both edges are scaled from page coordinates instead of scaling the width, so boxes that
        // touch on the page still touch on the device. A box from 3 to 6 at scale 1.5 runs from 4
        // to 9. The offset joins after truncation and therefore shifts by whole pixels.
        return SaturateToInt(static_cast<long long>(TruncateToInt(v * scale)) + offset);
    };
    return {place(left, sx, offsetX), place(top, sy, offsetY), place(right, sx, offsetX),
            place(bottom, sy, offsetY)};
}

}  // namespace

LogicalFont MeasuringFont(const CFontInfo& font, int logPixelsY) {
    return BaseFont(font, UnscaledHeight(font.Size, logPixelsY));
}

LogicalFont DrawingFont(const CFontInfo& font, int logPixelsY, float sy, int rotate) {
    // The scale multiplies the height already rounded to pixels: size 100 at 96 per inch is -13,
    // and at scale 2 it is -26, not -27.
    const double scaled = static_cast<double>(UnscaledHeight(font.Size, logPixelsY)) * sy;
    LogicalFont logical = BaseFont(font, TruncateToInt(scaled));
    logical.escapement = Escapement(rotate);
    logical.clipPrecision = kClipLhAngles;
    return logical;
}

CSize MeasureText(DeviceContext& context, const CFontInfo& font, const std::string& text) {
    const LogicalFont previous =
        context.SelectFont(MeasuringFont(font, context.GetDeviceCaps(DeviceCap::LogPixelsY)));
    const CSize extent = context.GetTextExtent(QString::fromStdString(text));
    context.SelectFont(previous);
    return extent;
}

CRect PlaceTextBox(const CRect& box, int rotate, int w, int h) {
    CRect placed = box;
    const int a = rotate;
    if (a > 0 && a <= 360) {
        const Real angle = static_cast<Real>(a) * kRadiansPerDegree;
        const Real sine = std::sin(angle);
        const Real cosine = std::cos(angle);
        const Real width = w;
        // The height share of a turned line, in whole thousandths of the text height.
        const auto share = [h](Real ratio) {
            const long long thousandths =
                std::llabs(static_cast<long long>(TruncateToInt(ratio * 1000)));
            return static_cast<Real>(thousandths * h / 1000);
        };
        // Up to a quarter turn the line rises above its origin, so the box moves down by that
        // rise: w 100 at 45 degrees moves a top of 20 to 90.
        if (a <= 90) {
            placed.top = TruncateToInt(placed.top + width * sine);
            placed.bottom = TruncateToInt(placed.bottom + width * sine);
        } else if (a <= 180) {
            // The cosine is negative here, so subtracting it moves the box right. With w 100 and h
            // 20 at 135 degrees, d is 707 * 20 / 1000 = 14, and a box at (0, 0) moves to (70, 84).
            const Real d = share(cosine);
            placed.top = TruncateToInt(placed.top + (d + width * sine));
            placed.bottom = TruncateToInt(placed.bottom + (d + width * sine));
            placed.left = TruncateToInt(placed.left - width * cosine);
            placed.right = TruncateToInt(placed.right - width * cosine);
        } else if (a < 270) {
            // The downward move is the whole text height, not a share of it. With w 100 and h 20
            // at 225 degrees, a box at (0, 0) moves to (84, 20).
            const Real d = share(sine);
            placed.left = TruncateToInt(placed.left - (width * cosine - d));
            placed.right = TruncateToInt(placed.right - (width * cosine - d));
            placed.top = SaturateToInt(static_cast<long long>(placed.top) + h);
            placed.bottom = SaturateToInt(static_cast<long long>(placed.bottom) + h);
        } else {
            // 270 itself belongs here: the line runs straight down and needs only its height as
            // room to the left, so h 20 moves the box right by 20.
            const Real d = share(sine);
            placed.left = TruncateToInt(placed.left + d);
            placed.right = TruncateToInt(placed.right + d);
        }
    }
    // The difference is taken in 64 bits, and a box whose right side lies left of its left side is
    // widened too.
    if (static_cast<long long>(placed.right) - placed.left < kMinimumBox) {
        placed.right = SaturateToInt(static_cast<long long>(placed.left) + kMinimumBox);
    }
    if (static_cast<long long>(placed.bottom) - placed.top < kMinimumBox) {
        placed.bottom = SaturateToInt(static_cast<long long>(placed.top) + kMinimumBox);
    }
    return placed;
}

std::vector<TextPass> TextPasses(const CTextObject& text, const CRect& box, float offset) {
    const double off = offset;
    std::vector<TextPass> passes;
    // Emboss wins over 3D, and both win over the watermark colour. With an offset of 1.2, a left
    // side of 10 goes to 12, 9 and 10 in the three passes.
    if (text.Rilievo) {
        // A dark edge to one side, a light one to the other, and the face between them.
        CRect at = MoveSides(box, 2 * off, 0);
        passes.push_back({at, kEmbossDark});
        at = MoveSides(at, -2 * off, 0);
        passes.push_back({at, kEmbossLight});
        at = MoveSides(at, off, 0);
        passes.push_back({at, kEmbossFace});
    } else if (text.ThreeD) {
        CRect at = MoveSides(box, off, off);
        passes.push_back({at, kShadow});
        at = MoveSides(at, -off, -off);
        passes.push_back({at, text.Font.FrColor});
    } else {
        passes.push_back({box, text.WaterMark ? kWatermarkText : text.Font.FrColor});
    }
    return passes;
}

void DrawTextObject(const CTextObject& text, DeviceContext& measuring, DeviceContext& target,
                    float sx, float sy, int offsetX, int offsetY) {
    // An empty text draws nothing at all, not even its background.
    if (text.Text.empty()) {
        return;
    }
    const CRect box = DeviceBox(text, sx, sy, offsetX, offsetY);

    const LogicalFont font =
        DrawingFont(text.Font, measuring.GetDeviceCaps(DeviceCap::LogPixelsY), sy, text.Rotate);
    const LogicalFont previous = target.SelectFont(font);
    target.SetBkMode(BackgroundMode::Transparent);

    // The fill covers the unturned box whatever the rotation, and must come before the text passes
    // or it would paint over them.
    if (!text.Font.TransParent) {
        const ColorRef fill = text.WaterMark ? kWatermarkFill : text.Font.BgColor;
        target.SetBkColor(fill);
        target.FillRect(box, Brush::Solid(fill));
    }

    const CSize extent = MeasureText(measuring, text.Font, text.Text);
    const int w = TruncateToInt(static_cast<double>(extent.cx) * sx);
    const int h = TruncateToInt(static_cast<double>(extent.cy) * sy);
    // An extent that truncates to 0 on either axis leaves just the fill.
    if (w != 0 && h != 0) {
        const CRect placed = PlaceTextBox(box, text.Rotate, w, h);
        // Turned text can reach past its box, so clipping is off. Placement uses the one-line
        // extent even when the text wraps.
        const unsigned format =
            dt::Left | dt::Top | dt::NoClip | (text.MultiLine ? dt::WordBreak : dt::SingleLine);
        const float offset = static_cast<float>(target.AverageCharWidth() * kEffectShare);
        const QString content = QString::fromStdString(text.Text);
        for (const TextPass& pass : TextPasses(text, placed, offset)) {
            target.SetTextColor(pass.color);
            target.DrawText(content, pass.box, format);
        }
    }

    target.SelectFont(previous);
}

DeviceContext& ScreenContext() {
    // Built on a thread's first call and destroyed when that thread ends, so the reference must
    // not be kept longer or handed to another thread.
    thread_local DeviceContext context(1, 1, DeviceCaps::Screen());
    return context;
}

}  // namespace pagemoor
