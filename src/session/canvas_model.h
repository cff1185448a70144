#pragma once

// The page canvas without a window: where the page lies in the window at a zoom and scroll
// position, which object a press hits, the selection frame and its eight handles, and what a
// dropped frame means for the object under it. The canvas widget feeds mouse positions in and
// draws what this says; nothing here draws or reads pictures.

#include "base/geometry.h"
#include "document/album.h"

namespace pagemoor::session {

// The smallest and largest zoom; every zoom value is kept between them.
inline constexpr float kMinZoom = 0.05f;
inline constexpr float kMaxZoom = 5.0f;

// How page units map to window pixels: zoomed pixels per page unit, the two scroll positions
// (the top-left corner of the visible part of the zoomed page), the canvas rectangle in the
// window and the offset that centres a zoomed page smaller than the canvas.
struct CanvasMapping {
    float zoom = 1.0f;
    CPoint scroll;
    CRect canvas{0, 0, 100, 100};
    CPoint centring;
};

// Where a new object goes: 5 zoomed pixels right of and below the top-left corner of the visible
// part of the page, in page units.
CPoint NewObjectOrigin(const CanvasMapping& mapping);

// The centring offset: half of what the canvas has beyond the visible part of the zoomed page on
// each axis (integer halves, truncated), 0 where the page is the larger.
CPoint CentringOffset(const CRect& canvas, const CRect& view);

// The visible part of the zoomed page with the scroll positions at 0: the canvas's size cut to
// the page's size at the zoom.
CRect ViewRectangle(CSize canvasSize, CSize pagePixels, float zoom);

// A point of the window contains `rect` when it lies on its left or top edge or inside; the
// right and bottom edges are outside.
bool Contains(const CRect& rect, CPoint point);

// The entry's bounds in page units: a picture's turned bounding box, a text box's Origin and
// Size, a thumbnail's Origin and its turned size on the paper.
CRect ObjectBounds(const CPageObject& entry, const CPaperInfo& paper);

// A rectangle of page units where it is shown in the window.
CRect PageToWindow(const CRect& bounds, const CanvasMapping& mapping);

// A window point as a point of the page in page units, truncated toward zero.
CPoint WindowToPage(CPoint point, const CanvasMapping& mapping);

// The topmost entry of the page whose shown bounds contain the window point: its index, or -1.
int HitTest(const CAlbumPage& page, const CPaperInfo& paper, const CanvasMapping& mapping,
            CPoint point);

// An origin kept on the paper: not left of or above it, and at most 5 page units short of its
// right and bottom edges, so that part of the object always stays on the page.
CPoint ClampOrigin(CPoint origin, CSize pagePixels);

// The selection frame: a rectangle in window coordinates with eight square handles inside it, at
// the corners and the middles of the sides.
class SelectionFrame {
public:
    enum class Hit {
        Nothing,
        TopLeft,
        TopRight,
        BottomRight,
        BottomLeft,
        Top,
        Right,
        Bottom,
        Left,
        Inside
    };

    explicit SelectionFrame(CRect rect = {}, int handleSize = 4)
        : rect_(rect)
        , handleSize_(handleSize) {}

    const CRect& Rect() const { return rect_; }
    void SetRect(const CRect& rect) { rect_ = rect; }
    void Clear() { rect_ = {}; }
    bool IsEmpty() const { return rect_.IsEmpty(); }
    int HandleSize() const { return handleSize_; }

    // The handle's square in window coordinates.
    CRect HandleRect(Hit handle) const;
    // What a press at the point takes hold of: a handle, the inside, or nothing (also for an
    // empty frame).
    Hit HitTest(CPoint point) const;

    // The frame after dragging what `grip` holds from `from` to `to`: the whole frame for Inside,
    // the handle's edges otherwise. A frame resized keeps at least twice the handle size on each
    // axis and never turns inside out: a dragged edge stops that far from the opposite one.
    // Nothing changes for Nothing.
    CRect Dragged(Hit grip, CPoint from, CPoint to) const;

    // The rectangle the frame's line covers: one pixel more on every side.
    CRect TrueRect() const;

private:
    CRect rect_;
    int handleSize_;
};

// What a press on the canvas does, given the entry hit (-1 for none) and the frame shown for the
// previous selection (`selected`, -1 when there is none).
struct Press {
    enum class Action {
        Select,    // select the entry hit; the press takes nothing further
        Move,      // select it and drag the whole frame
        Resize,    // select it and drag the handle `grip`
        Deselect,  // a press on empty paper: no selection, no frame
        Keep,      // a press on the frame's line or handle outside every object: nothing happens
    };
    Action action = Action::Deselect;
    int entry = -1;
    SelectionFrame::Hit grip = SelectionFrame::Hit::Nothing;
};

// A press only takes hold of the frame of the entry it hits when that entry is the one already
// selected: where objects overlap, the frame shown may belong to a lower object than the one hit,
// and dragging it would move the object hit to where the other's frame was dropped. The first
// press on an object therefore only selects it, and a thumbnail's handle only selects it too,
// since thumbnails keep the size their dialog gives them.
Press ClassifyPress(const CAlbumPage& page, const CPaperInfo& paper, const CanvasMapping& mapping,
                    const SelectionFrame& frame, int selected, CPoint point);

// The origin an object takes when its frame is dropped there, kept on the paper. The frame's own
// rectangle is taken, not the rectangle of its line one pixel outside it: the object then lies
// exactly under the frame as it was dropped (to the page unit the zoom allows), and a resize below
// adds nothing to its size.
CPoint MovedOrigin(const CRect& frame, const CanvasMapping& mapping, CSize pagePixels);

// A picture resized to the dropped frame: the origin of the frame, and scale factors that draw
// the picture's turned size (`pictureSize`, the size of its file) at the frame's size. Without a
// picture size (the file does not load), only the origin changes.
CImageObject ResizedPicture(const CImageObject& picture, const CRect& frame,
                            const CanvasMapping& mapping, const CSize* pictureSize);

// A text box resized to the dropped frame: its origin and a size of at least 1 x 1.
CTextObject ResizedText(const CTextObject& text, const CRect& frame, const CanvasMapping& mapping);

}  // namespace pagemoor::session
