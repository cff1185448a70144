/*
 * Translates between page units and window pixels and decides from that what a mouse press or a
 * dropped frame means. Nothing here changes the page or the frame; the caller applies the results.
 * A press runs from ObjectBounds through PageToWindow to HitTest, and ClassifyPress weighs the
 * entry found against the part of the frame held. After a drag, SelectionFrame::Dragged gives the
 * new frame, and MovedOrigin, ResizedPicture or ResizedText turns it back into page units through
 * WindowToPage.
 */
#include "session/canvas_model.h"

#include "base/units.h"
#include "render/image_object.h"
#include "render/thumbnail.h"

#include <algorithm>

namespace pagemoor::session {
namespace {

// The window-pixel offset of the page's origin on one axis: the canvas edge and the centring
// offset, less the scroll position.
long long AxisOffset(int canvasEdge, int centring, int scroll) {
    // Widened before the sum, so that int edges and scroll positions cannot overflow.
    return static_cast<long long>(canvasEdge) + centring - scroll;
}

// The scaled value is truncated before the offset is added, so scrolling never changes an object's
// size by a pixel. 101 at zoom 0.5 with offset 20 gives 50 + 20 = 70.
int Scale(int value, float zoom, long long offset) {
    return SaturateToInt(static_cast<long long>(TruncateToInt(value * zoom)) + offset);
}

// Window pixels back to page units: the distance from the page's origin divided by the zoom.
int Unscale(int windowValue, float zoom, long long offset) {
    // The zoom must not be 0. A trip to the window and back can lose a unit: 101 shown at 70 (zoom
    // 0.5, offset 20) comes back as 50 / 0.5 = 100.
    return TruncateToInt((static_cast<double>(windowValue) - static_cast<double>(offset)) / zoom);
}

}  // namespace

CPoint NewObjectOrigin(const CanvasMapping& mapping) {
    // A scroll position of 100 at zoom 2 gives 105 / 2 = 52.5, truncated to 52.
    return {TruncateToInt((mapping.scroll.x + 5.0) / mapping.zoom),
            TruncateToInt((mapping.scroll.y + 5.0) / mapping.zoom)};
}

CPoint CentringOffset(const CRect& canvas, const CRect& view) {
    return {std::max(0, (canvas.Width() - view.Width()) / 2),
            std::max(0, (canvas.Height() - view.Height()) / 2)};
}

CRect ViewRectangle(CSize canvasSize, CSize pagePixels, float zoom) {
    // A page 1000 units wide at zoom 0.5 needs 500 pixels; a canvas of 400 shows 400 of them.
    return {0, 0, std::min(canvasSize.cx, TruncateToInt(pagePixels.cx * zoom)),
            std::min(canvasSize.cy, TruncateToInt(pagePixels.cy * zoom))};
}

bool Contains(const CRect& rect, CPoint point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

CRect ObjectBounds(const CPageObject& entry, const CPaperInfo& paper) {
    if (const CImageObject* picture = entry.picture()) {
        return ImageObjectBounds(*picture);
    }
    if (const CTextObject* text = entry.text()) {
        // The far edges are summed in 64 bits and saturated, since Origin and Size may together
        // exceed an int.
        return {text->Origin.x, text->Origin.y, SaturateToInt(1LL * text->Origin.x + text->Size.cx),
                SaturateToInt(1LL * text->Origin.y + text->Size.cy)};
    }
    // An entry that is neither picture nor text is taken to be a thumbnail, so a new kind of entry
    // needs its own branch before this one.
    const CThumbObject& thumbnail = *entry.thumbnail();
    const CSize size = ThumbObjectSize(thumbnail, paper, true);
    return {thumbnail.Origin.x, thumbnail.Origin.y,
            SaturateToInt(1LL * thumbnail.Origin.x + size.cx),
            SaturateToInt(1LL * thumbnail.Origin.y + size.cy)};
}

CRect PageToWindow(const CRect& bounds, const CanvasMapping& m) {
    const long long x = AxisOffset(m.canvas.left, m.centring.x, m.scroll.x);
    const long long y = AxisOffset(m.canvas.top, m.centring.y, m.scroll.y);
    return {Scale(bounds.left, m.zoom, x), Scale(bounds.top, m.zoom, y),
            Scale(bounds.right, m.zoom, x), Scale(bounds.bottom, m.zoom, y)};
}

CPoint WindowToPage(CPoint point, const CanvasMapping& m) {
    return {Unscale(point.x, m.zoom, AxisOffset(m.canvas.left, m.centring.x, m.scroll.x)),
            Unscale(point.y, m.zoom, AxisOffset(m.canvas.top, m.centring.y, m.scroll.y))};
}

int HitTest(const CAlbumPage& page, const CPaperInfo& paper, const CanvasMapping& mapping,
            CPoint point) {
    // Later entries lie above earlier ones, so the search runs from the last and stops at the
    // first match.
    for (int i = page.ObjectCount() - 1; i >= 0; --i) {
        if (Contains(PageToWindow(ObjectBounds(*page.ObjectAt(i), paper), mapping), point)) {
            return i;
        }
    }
    return -1;
}

CPoint ClampOrigin(CPoint origin, CSize pagePixels) {
    origin.x = std::max(origin.x, 0);
    origin.y = std::max(origin.y, 0);
    // On a page 800 units wide an origin of 900 comes back to 795.
    origin.x = std::min(origin.x, pagePixels.cx - 5);
    origin.y = std::min(origin.y, pagePixels.cy - 5);
    return origin;
}

CRect SelectionFrame::HandleRect(Hit handle) const {
    const CRect& r = rect_;
    const int s = handleSize_;
    // A frame from 10 to 50 with handles of 4 puts the middle one at 10 + 36 / 2 = 28, covering 28
    // to 31.
    const int midX = r.left + (r.Width() - s) / 2;
    const int midY = r.top + (r.Height() - s) / 2;
    const auto square = [s](int x, int y) {
        return CRect{x, y, x + s, y + s};
    };
    switch (handle) {
    case Hit::TopLeft:
        return square(r.left, r.top);
    case Hit::TopRight:
        return square(r.right - s, r.top);
    case Hit::BottomRight:
        return square(r.right - s, r.bottom - s);
    case Hit::BottomLeft:
        return square(r.left, r.bottom - s);
    case Hit::Top:
        return square(midX, r.top);
    case Hit::Right:
        return square(r.right - s, midY);
    case Hit::Bottom:
        return square(midX, r.bottom - s);
    case Hit::Left:
        return square(r.left, midY);
    // These have no square; the empty rectangle returned contains no point.
    case Hit::Nothing:
    case Hit::Inside:
        break;
    }
    return {};
}

SelectionFrame::Hit SelectionFrame::HitTest(CPoint point) const {
    if (IsEmpty()) {
        return Hit::Nothing;
    }
    // Corners come before sides, and both before the inside, because the squares overlap in a
    // small frame. In one 8 wide with handles of 4, the top handle spans 2 to 5 and the corners 0
    // to 7, so a corner is always the one taken.
    for (const Hit handle : {Hit::TopLeft, Hit::TopRight, Hit::BottomRight, Hit::BottomLeft,
                             Hit::Top, Hit::Right, Hit::Bottom, Hit::Left}) {
        if (Contains(HandleRect(handle), point)) {
            return handle;
        }
    }
    return Contains(rect_, point) ? Hit::Inside : Hit::Nothing;
}

CRect SelectionFrame::Dragged(Hit grip, CPoint from, CPoint to) const {
    // The offset is applied to the stored rectangle, which stays as it is, so `from` has to be the
    // point where that rectangle was taken hold of.
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    CRect r = rect_;
    if (grip == Hit::Inside) {
        return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    }
    const int least = 2 * handleSize_;
    const bool left = grip == Hit::TopLeft || grip == Hit::BottomLeft || grip == Hit::Left;
    const bool right = grip == Hit::TopRight || grip == Hit::BottomRight || grip == Hit::Right;
    const bool top = grip == Hit::TopLeft || grip == Hit::TopRight || grip == Hit::Top;
    const bool bottom = grip == Hit::BottomLeft || grip == Hit::BottomRight || grip == Hit::Bottom;
    // With edges at 10 and 50 and handles of 4, dragging the left edge by 100 stops at 50 - 8 =
    // 42.
    if (left) {
        r.left = std::min(r.left + dx, r.right - least);
    }
    if (right) {
        r.right = std::max(r.right + dx, r.left + least);
    }
    if (top) {
        r.top = std::min(r.top + dy, r.bottom - least);
    }
    if (bottom) {
        r.bottom = std::max(r.bottom + dy, r.top + least);
    }
    return r;
}

CRect SelectionFrame::TrueRect() const {
    // The edges are put in order first, so that the extra pixel goes outward on each side.
    const CRect r{std::min(rect_.left, rect_.right), std::min(rect_.top, rect_.bottom),
                  std::max(rect_.left, rect_.right), std::max(rect_.top, rect_.bottom)};
    return {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

Press ClassifyPress(const CAlbumPage& page, const CPaperInfo& paper, const CanvasMapping& mapping,
                    const SelectionFrame& frame, int selected, CPoint point) {
    Press press;
    press.entry = HitTest(page, paper, mapping, point);
    const SelectionFrame::Hit grip = frame.HitTest(point);
    if (press.entry < 0) {
        press.action =
            grip == SelectionFrame::Hit::Nothing ? Press::Action::Deselect : Press::Action::Keep;
        return press;
    }
    press.action = Press::Action::Select;
    if (press.entry != selected || grip == SelectionFrame::Hit::Nothing) {
        return press;
    }
    // A handle of a thumbnail matches neither branch and leaves the press at Select with no grip.
    if (grip == SelectionFrame::Hit::Inside) {
        press.action = Press::Action::Move;
        press.grip = grip;
    } else if (page.ObjectAt(press.entry)->kind() != CPageObject::Thumbnail) {
        press.action = Press::Action::Resize;
        press.grip = grip;
    }
    return press;
}

CPoint MovedOrigin(const CRect& frame, const CanvasMapping& mapping, CSize pagePixels) {
    return ClampOrigin(WindowToPage({frame.left, frame.top}, mapping), pagePixels);
}

CImageObject ResizedPicture(const CImageObject& picture, const CRect& frame,
                            const CanvasMapping& mapping, const CSize* pictureSize) {
    CImageObject resized = picture;
    resized.Origin = WindowToPage({frame.left, frame.top}, mapping);
    if (pictureSize != nullptr) {
        // The frame surrounds the turned picture, so its sides are compared with the turned
        // extent; an extent of 0 leaves the factors as they were.
        const CSize turned = RotatedExtent(pictureSize->cx, pictureSize->cy, picture.Rotate);
        if (turned.cx != 0 && turned.cy != 0) {
            // A factor is a percentage: a turned width of 400 at zoom 0.5 fills 200 pixels, so a
            // frame 100 wide gives 50.
            resized.XFactor = TruncateToInt(frame.Width() * 100.0 / (turned.cx * mapping.zoom));
            resized.YFactor = TruncateToInt(frame.Height() * 100.0 / (turned.cy * mapping.zoom));
        }
    }
    return resized;
}

CTextObject ResizedText(const CTextObject& text, const CRect& frame, const CanvasMapping& mapping) {
    CTextObject resized = text;
    resized.Origin = WindowToPage({frame.left, frame.top}, mapping);
    // A frame 4 pixels wide at zoom 5 would truncate to 0 and is raised to 1.
    resized.Size = {std::max(1, TruncateToInt(frame.Width() / mapping.zoom)),
                    std::max(1, TruncateToInt(frame.Height() / mapping.zoom))};
    return resized;
}

}  // namespace pagemoor::session
