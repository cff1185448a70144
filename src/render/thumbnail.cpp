#include "render/thumbnail.h"

#include "base/units.h"
#include "platform/device_context.h"
#include "render/canvas_observer.h"
#include "render/image_object.h"
#include "render/kit_drawing.h"
#include "render/page_renderer.h"

#include <algorithm>
#include <string>

namespace pagemoor {

namespace {

// How deep thumbnails may nest, and how many one outermost page may draw in all. Both stop
// albums whose pages show one another (or one page shown many times on every level) from
// drawing for ever; ordinary albums come nowhere near either.
constexpr int kMaxNesting = 16;
constexpr int kMaxThumbnailsPerPage = 256;

}  // namespace

CSize ThumbObjectSize(const CThumbObject& thumbnail, const CPaperInfo& paper, bool rotated) {
    const CSize paper100 = PagePixelSizeTimes100(paper.Size, DeviceCaps::Screen().Horizontal());
    const CSize size{TruncateToInt(thumbnail.Ratio * static_cast<double>(paper100.cx) * 0.0001),
                     TruncateToInt(thumbnail.Ratio * static_cast<double>(paper100.cy) * 0.0001)};
    return rotated ? RotatedExtent(size.cx, size.cy, thumbnail.Rotate) : size;
}

void PageRenderer::DrawThumbObject(const CThumbObject& thumbnail, DeviceContext& context, float sx,
                                   float sy, int offsetX, int offsetY, bool present) {
    if (thumbnail.ID < 0 || thumbnail.Ratio == 0) {
        return;
    }
    const CSize paper100 = PagePixelSizeTimes100(album_.paper.Size, screen_.Horizontal());
    const int pw = paper100.cx / 100;
    const int ph = paper100.cy / 100;
    const float scaleX = thumbnail.Ratio * sx * 0.01f;
    const float scaleY = thumbnail.Ratio * sy * 0.01f;
    const int tw = TruncateToInt(static_cast<float>(pw) * thumbnail.Ratio * sx * 0.01f);
    const int th = TruncateToInt(static_cast<float>(ph) * thumbnail.Ratio * sy * 0.01f);
    if (tw < 1 || th < 1 || (tw == 1 && th == 1)) {
        return;
    }
    const CAlbumPage* page = album_.PageAt(thumbnail.ID - 1);
    // A page shown inside itself at full size would never shrink away: it is shown as an
    // empty page. Smaller levels go on until they vanish, within the limits above.
    const bool cycle = std::find(drawing_.begin(), drawing_.end(), page) != drawing_.end();
    if (static_cast<int>(drawing_.size()) >= kMaxNesting ||
        thumbnailsDrawn_ >= kMaxThumbnailsPerPage) {
        return;
    }
    if (cycle && thumbnail.Ratio >= 100) {
        page = nullptr;
    }
    ++thumbnailsDrawn_;

    // The thumbnail's own bitmap has the screen's measures, so a page looks the same in a
    // thumbnail on paper as on the screen.
    DeviceContext miniature(tw, th, screen_);
    CRect rect{0, 0, pw, ph};
    DrawPage(page, miniature, rect, {.sx = scaleX, .sy = scaleY});
    // The frame: a black line one pixel in from the edge, white on both sides of it.
    miniature.ExcludeClipRect({2, 2, tw - 3, th - 3});
    miniature.FillRect({0, 0, tw, th}, Brush::White());
    const Brush previous = miniature.SelectBrush(Brush::White());
    miniature.Rectangle({1, 1, tw - 2, th - 2});
    miniature.SelectBrush(previous);

    CxImage picture;
    const std::string name = "the thumbnail of page " + std::to_string(thumbnail.ID);
    if (!CreateFromHBITMAP(picture, *miniature.Bitmap())) {
        NoteUndrawn(name, name + ": its miniature could not be made (out of memory)");
    } else if (Status drawn =
                   DrawRotatedPicture(context, ScaleToDevice(thumbnail.Origin.x, sx, offsetX),
                                      ScaleToDevice(thumbnail.Origin.y, sy, offsetY), tw, th,
                                      picture, thumbnail.Rotate);
               !drawn) {
        NoteUndrawn(name, name + ": " + drawn.message());
    }
    if (present && canvas_ != nullptr) {
        canvas_->RefreshCanvas();
    }
}

}  // namespace pagemoor
