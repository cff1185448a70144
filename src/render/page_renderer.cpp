/*
 * Draws album pages onto device contexts and turns the results into images, encoded bytes or
 * files. The entry points choose a scale and a white bitmap and hand the page to DrawPage, which
 * paints the paper, the background tiles, the objects in page order and, if asked, the margin
 * guides. Pictures come through LoadPicture, from the shared cache when there is one, and those
 * that fail are noted and left out while the rest of the page goes on. The stack of pages being
 * drawn tells an outermost drawing from a nested one; the page and web thumbnail bitmaps are kept
 * between calls, so a finished image must be copied or encoded before the next drawing.
 */
#include "render/page_renderer.h"

#include "base/safe_file.h"
#include "base/units.h"
#include "document/picture_paths.h"
#include "imaging/file_types.h"
#include "platform/device_context.h"
#include "render/canvas_observer.h"
#include "render/image_object.h"
#include "render/kit_drawing.h"
#include "render/picture_cache.h"
#include "render/text_object.h"
#include "render/undrawn_pictures.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

namespace pagemoor {

namespace {

// A white bitmap compatible with the screen.
std::unique_ptr<DeviceContext> WhiteMemoryContext(int width, int height) {
    auto context = std::make_unique<DeviceContext>(width, height);
    context->FillRect({0, 0, width, height}, Brush::White());
    return context;
}

// A null bitmap is an accepted input that becomes a failure, so callers can pass on a drawing that
// did not come about without a check of their own.
Result<std::vector<std::uint8_t>> EncodeBitmap(const QImage* bitmap, ImageFormat format) {
    CxImage picture;
    if (bitmap == nullptr) {
        return Status::Failure("cannot draw the page");
    }
    Status made = CreateFromHBITMAP(picture, *bitmap);
    if (!made) {
        return made;
    }
    std::vector<std::uint8_t> bytes;
    if (Status encoded = picture.Encode(format, bytes); !encoded) {
        return encoded;
    }
    return bytes;
}

// Bytes that could not be made return their own failure before the path is touched, so a failed
// drawing leaves an existing file as it was.
Status SaveBytes(const Result<std::vector<std::uint8_t>>& bytes, const std::string& path) {
    if (!bytes) {
        return bytes.status();
    }
    return ReplaceFileContents(path, *bytes);
}

// The size a picture object is drawn at: its factors times the scales times its size, the
// products in single precision as the scales are, then the percent, truncated.
CSize DrawnSize(const CImageObject& object, float sx, float sy) {
    // With a factor of 50, a scale of 0.5 and a width of 401, this gives 50 * 0.5 * 401 * 0.01 =
    // 100.25, so 100 pixels.
    return {TruncateToInt(object.XFactor * sx * object.Size.cx * 0.01),
            TruncateToInt(object.YFactor * sy * object.Size.cy * 0.01)};
}

// How many levels of thumbnails the decoding ahead looks into; deeper ones are tiny and decode
// when drawn.
constexpr int kPrefetchDepth = 3;

// The pictures a drawing of the page at the scales will ask for, thumbnails' pages included.
void CollectPictures(const CAlbum& album, const CAlbumPage& page, float sx, float sy, int depth,
                     std::vector<PictureRequest>& requests) {
    // The sizes and flags set here have to match what DrawBackground and DrawImageObject pass to
    // LoadPicture, or the decoding ahead prepares pictures the drawing does not ask for. The
    // background is requested at size 0 x 0, as in DrawBackground's first load.
    ImageFormat format = ImageFormat::Unknown;
    if (!page.BgImg.empty() && FormatFromExtension(page.BgImg, format)) {
        requests.push_back({ResolvePicturePath(album.folder, page.BgImg), format, 0, 0, false});
    }
    for (int i = 0; i < page.ObjectCount(); ++i) {
        const CPageObject* entry = page.ObjectAt(i);
        if (const CImageObject* picture = entry->picture()) {
            const CSize drawn = DrawnSize(*picture, sx, sy);
            if (drawn.cx > 0 && drawn.cy > 0 && FormatFromExtension(picture->Path, format)) {
                requests.push_back({ResolvePicturePath(album.folder, picture->Path), format,
                                    drawn.cx, drawn.cy, picture->UseTransParencyColor});
            }
        } else if (const CThumbObject* thumbnail = entry->thumbnail()) {
            // Thumbnails number pages from 1, PageAt from 0. The depth limit also ends the
            // recursion when pages show each other. Ratio is a percentage on top of the current
            // scale: a ratio of 20 on a page drawn at 0.5 collects the shown page's pictures at
            // 0.1.
            const CAlbumPage* shown = album.PageAt(thumbnail->ID - 1);
            if (shown != nullptr && depth < kPrefetchDepth && thumbnail->Ratio > 0) {
                CollectPictures(album, *shown, thumbnail->Ratio * sx * 0.01f,
                                thumbnail->Ratio * sy * 0.01f, depth + 1, requests);
            }
        }
    }
}

}  // namespace

CSize PagePixelSizeOnScreen(const CPaperInfo& paper) {
    return PagePixelSize(paper.Size, DeviceCaps::Screen().Horizontal());
}

// The one-pixel context is never drawn on for output: it carries the screen's metrics, by which
// DrawTextObject has its text measured whatever device the page goes to.
PageRenderer::PageRenderer(const CAlbum& album, CanvasObserver* canvas, PictureCache* cache,
                           UndrawnPictures* undrawn, const DeviceCaps& screen)
    : album_(album)
    , screen_(screen)
    , measure_(1, 1, screen)
    , canvas_(canvas)
    , cache_(cache)
    , undrawn_(undrawn) {}

CSize PageRenderer::PageSize() const {
    return PagePixelSize(album_.paper.Size, screen_.Horizontal());
}

void PageRenderer::NoteUndrawn(const std::string& albumPath, const std::string& reason) {
    if (undrawn_ != nullptr) {
        undrawn_->Add(albumPath, reason);
    }
}

// Returns null for a picture that cannot be used, after noting the reason, so callers just skip
// it. The result may be shared with the cache and later drawings, hence const. A draw size of 0 x
// 0 asks for the whole picture.
std::shared_ptr<const CxImage> PageRenderer::LoadPicture(const std::string& albumPath,
                                                         int drawWidth, int drawHeight,
                                                         bool exactColours) {
    PictureRequest request{ResolvePicturePath(album_.folder, albumPath), ImageFormat::Unknown,
                           drawWidth, drawHeight, exactColours};
    if (!FormatFromExtension(albumPath, request.format)) {
        NoteUndrawn(albumPath, albumPath + ": the name does not end in a picture type");
        return nullptr;
    }
    std::string error;
    std::shared_ptr<const CxImage> picture;
    if (cache_ != nullptr) {
        if (auto cached = cache_->Get(request); cached) {
            picture = std::move(*cached);
        } else {
            error = cached.message();
        }
    } else if (auto decoded = std::make_shared<CxImage>();
               Status drawn = DecodeForDrawing(request, *decoded)) {
        picture = std::move(decoded);
    } else {
        error = drawn.message();
    }
    // An empty error here means that loading reported success but left no valid picture, so a
    // general reason is put together.
    if (picture == nullptr || !picture->IsValid()) {
        NoteUndrawn(albumPath,
                    error.empty() ? albumPath + ": the picture could not be read" : error);
        return nullptr;
    }
    return picture;
}

// On a display, the incoming rectangle is in unscaled page pixels and is scaled here, so callers
// must not scale it first. On any other device it is taken as it stands, the scales apply to the
// contents alone, and the background covers the whole rectangle because no margins are taken off.
// The rectangle returned is the one drawn, in device pixels.
CRect PageRenderer::DrawPage(const CAlbumPage* page, DeviceContext& context, const CRect& pageIn,
                             const PageDrawing& drawing) {
    const float sx = drawing.sx;
    const float sy = drawing.sy;
    const bool display = context.Kind() == DeviceKind::Display;
    CRect pageRect = pageIn;
    CRect margins = pageRect;
    if (display) {
        const CPaperInfo& paper = album_.paper;
        const DeviceCaps& caps = context.Caps();
        // Margins are turned into pixels and taken off before scaling, so that they shrink with
        // the page: a left margin of 40 pixels on a page at 0 lands at 20 with a scale of 0.5.
        margins.left = pageRect.left + HundredthsMmToPixels(paper.Margin.left, caps.Horizontal());
        margins.top = pageRect.top + HundredthsMmToPixels(paper.Margin.top, caps.Vertical());
        margins.right =
            pageRect.right - HundredthsMmToPixels(paper.Margin.right, caps.Horizontal());
        margins.bottom =
            pageRect.bottom - HundredthsMmToPixels(paper.Margin.bottom, caps.Vertical());
        margins = {ScaleToDevice(margins.left, sx), ScaleToDevice(margins.top, sy),
                   ScaleToDevice(margins.right, sx), ScaleToDevice(margins.bottom, sy)};
        pageRect = {ScaleToDevice(pageRect.left, sx), ScaleToDevice(pageRect.top, sy),
                    ScaleToDevice(pageRect.right, sx), ScaleToDevice(pageRect.bottom, sy)};
    }

    context.FillRect(pageRect, Brush::White());
    if (display) {
        context.Rectangle(pageRect);
    }
    // From here on, objects that reach beyond the page's edge are cut off at it.
    context.SelectClipRect(pageRect);

    // An empty stack marks the outermost page. A page drawn while another is in progress must
    // neither restart the thumbnail count nor prefetch again: the requests collected here already
    // take in the pages that thumbnails show, down to the depth limit.
    if (drawing_.empty()) {
        thumbnailsDrawn_ = 0;
        if (cache_ != nullptr && page != nullptr) {
            std::vector<PictureRequest> requests;
            CollectPictures(album_, *page, sx, sy, 0, requests);
            cache_->Prefetch(requests);
        }
    }
    if (page != nullptr) {
        // The page stays on the stack while its contents are drawn, and each push needs its pop: a
        // page left behind would make the next outermost drawing look nested.
        drawing_.push_back(page);
        DrawBackground(*page, context, margins, sx, sy);
        for (int i = 0; i < page->ObjectCount(); ++i) {
            const CPageObject* entry = page->ObjectAt(i);
            if (const CImageObject* picture = entry->picture()) {
                DrawImageObject(*picture, context, sx, sy, pageRect.left, pageRect.top, false);
            } else if (const CTextObject* text = entry->text()) {
                DrawTextObject(*text, context, sx, sy, pageRect.left, pageRect.top, false);
            } else if (const CThumbObject* thumbnail = entry->thumbnail();
                       thumbnail != nullptr && thumbnail->ID <= album_.PageCount()) {
                DrawThumbObject(*thumbnail, context, sx, sy, pageRect.left, pageRect.top, false);
            }
        }
        drawing_.pop_back();
        // The guides come after the objects so that they lie on top. The fifth point repeats the
        // first to close the outline, and the previous pen is put back for whoever draws next.
        if (display && drawing.guides) {
            const Pen previous = context.SelectPen(Pen::Dotted());
            context.Polyline({{margins.left, margins.top},
                              {margins.left, margins.bottom},
                              {margins.right, margins.bottom},
                              {margins.right, margins.top},
                              {margins.left, margins.top}});
            context.SelectPen(previous);
        }
    }
    if (drawing.present && canvas_ != nullptr) {
        canvas_->RefreshCanvas();
    }
    return pageRect;
}

void PageRenderer::DrawBackground(const CAlbumPage& page, DeviceContext& context,
                                  const CRect& margins, float sx, float sy) {
    if (page.BgImg.empty()) {
        return;
    }
    // The tile size needs the picture's size, so the first load is whole; a JPEG is then fetched
    // again at the reduction its tiles allow.
    std::shared_ptr<const CxImage> picture = LoadPicture(page.BgImg, 0, 0, false);
    if (picture == nullptr) {
        return;
    }
    const int tw = ScaleToDevice(picture->GetWidth(), sx);
    const int th = ScaleToDevice(picture->GetHeight(), sy);
    // A tile that shrinks to nothing would give the loops below a step of zero, and they would
    // never end.
    if (tw == 0 || th == 0) {
        return;
    }
    // The tile size stays the one worked out from the whole picture; the reduced one only supplies
    // the pixels. If the second load fails, the whole picture is used.
    if (picture->GetType() == ImageFormat::Jpg && tw > 0 && th > 0) {
        if (auto reduced = LoadPicture(page.BgImg, tw, th, false)) {
            picture = std::move(reduced);
        }
    }
    if (tw < 0 || th < 0) {
        return;  // a negative scale tiles nothing: the loops below would never end
    }
    // Tiles wholly outside the device show nothing; starting at the first one that can show
    // keeps a huge page drawn into a small bitmap from walking millions of them.
    const auto firstShown = [](int start, int step, int deviceStart) {
        const long long skipped =
            deviceStart > start ? (deviceStart - static_cast<long long>(start)) / step : 0;
        return static_cast<long long>(start) + skipped * step;
    };
    const bool bounded = context.Width() > 0 && context.Height() > 0;
    const long long right =
        bounded ? std::min<long long>(margins.right, context.Width()) : margins.right;
    const long long bottom =
        bounded ? std::min<long long>(margins.bottom, context.Height()) : margins.bottom;
    // The positions are 64-bit so that adding a tile near the end of the int range cannot
    // overflow; inside the loops they lie below the int limits and convert back without loss.
    for (long long y = firstShown(margins.top, th, 0); y < bottom; y += th) {
        for (long long x = firstShown(margins.left, tw, 0); x < right; x += tw) {
            const int left = static_cast<int>(x);
            const int top = static_cast<int>(y);
            // The last tile in a row or column is cut at the margin, not squeezed: with the margin
            // at 250, a 100-pixel tile at 200 is clipped to 200 to 250 but still stretched over
            // its full 100.
            const CRect clip{left, top, left + std::min(tw, margins.right - left),
                             top + std::min(th, margins.bottom - top)};
            Draw(*picture, context, left, top, tw, th, clip);
        }
    }
}

void PageRenderer::DrawImageObject(const CImageObject& object, DeviceContext& context, float sx,
                                   float sy, int offsetX, int offsetY, bool present) {
    const CSize drawn = DrawnSize(object, sx, sy);
    const int cx = drawn.cx;
    const int cy = drawn.cy;
    if (cx == 0 || cy == 0) {
        return;  // too small to show a pixel: not worth reading the file
    }
    const std::shared_ptr<const CxImage> picture =
        LoadPicture(object.Path, cx, cy, object.UseTransParencyColor);
    if (picture == nullptr) {
        return;
    }
    const int x = ScaleToDevice(object.Origin.x, sx, offsetX);
    const int y = ScaleToDevice(object.Origin.y, sy, offsetY);

    // The object's transparent colour and opacity replace the picture's own. The decoded picture
    // is shared with later drawings, so it is left alone: unturned pictures are drawn with the
    // object's settings in place of its own, turned ones from a copy of the drawn size.
    DrawOverride override;
    if (object.UseTransParencyColor) {
        override.transparency = DrawOverride::Colour{object.TransIdx, object.TransClr};
    }
    // At 255 the picture keeps its own alpha plane and opacity; any lower value replaces both with
    // one even opacity.
    if (object.TransParency < 255) {
        override.opacity = static_cast<std::uint8_t>(object.TransParency & 0xFF);
    }
    if (object.Rotate == 0) {
        Draw(*picture, context, x, y, cx, cy, std::nullopt, &override);
    } else if (object.Rotate > 0 && cx > 0 && cy > 0) {
        CxImage small;
        // DrawRotatedPicture has the same limit, but it would come too late: the copy resampled
        // below would already have taken the memory.
        if (static_cast<long long>(cx) * cy > kMaxTurnedPixels) {
            NoteUndrawn(object.Path, object.Path + ": turned, it would be drawn at " +
                                         std::to_string(cx) + " x " + std::to_string(cy) +
                                         " pixels, more than can be turned");
        } else if (Status resampled = picture->ResampleTo(cx, cy, 1, small); !resampled) {
            NoteUndrawn(object.Path, object.Path + ": " + resampled.message());
        } else {
            // DrawRotatedPicture takes no override, so the object's settings are written into the
            // private copy. This has to happen before the turn.
            if (override.transparency) {
                small.SetTransIndex(override.transparency->index);
                small.SetTransColor(override.transparency->color);
            }
            // The resampled picture is valid, so its alpha plane is made.
            if (override.opacity && small.AlphaCreate().ok()) {
                small.AlphaSet(255);
                small.AlphaSetMax(*override.opacity);
            }
            if (Status turned = DrawRotatedPicture(context, x, y, cx, cy, small, object.Rotate);
                !turned) {
                NoteUndrawn(object.Path, object.Path + ": " + turned.message());
            }
        }
    }
    // The tracker follows even when turning failed, since the object's bounds do not depend on its
    // picture being drawn. The early returns above do leave it alone.
    if (canvas_ != nullptr) {
        canvas_->UpdateTracker();
        if (present) {
            canvas_->RefreshCanvas();
        }
    }
}

void PageRenderer::DrawTextObject(const CTextObject& text, DeviceContext& context, float sx,
                                  float sy, int offsetX, int offsetY, bool present) {
    // The qualified name reaches the free function; unqualified, the lookup would stop at this
    // member, which takes other arguments.
    pagemoor::DrawTextObject(text, measure_, context, sx, sy, offsetX, offsetY);
    if (present && canvas_ != nullptr) {
        canvas_->RefreshCanvas();
    }
}

// Returns how many times larger than a 50-pixel square the page is along its longer side, and the
// page's pixel size through the parameter. A page of 800 x 1000 gives max(16, 20) = 20, so drawing
// at 1/20 makes it 40 x 50.
float PageRenderer::MiniatureScale(CSize& page) const {
    const DeviceCaps& screen = screen_;
    // Product first, then one truncating division, on each axis with its own density.
    const auto pixels = [](int hundredths, PixelDensity density) {
        // For 21000 hundredths on a screen of 1920 pixels over 480 millimetres this is 21000 *
        // 1920 / 48000 = 840; dividing first would give 0. A screen that reports no width or
        // height yields 0 instead of a division by zero.
        const long long divisor = static_cast<long long>(density.millimetres) * 100;
        return divisor == 0 ? 0
                            : TruncateToInt(static_cast<double>(static_cast<long long>(hundredths) *
                                                                density.pixels / divisor));
    };
    page = {pixels(album_.paper.Size.cx, screen.Horizontal()),
            pixels(album_.paper.Size.cy, screen.Vertical())};
    return std::max(page.cx * 0.02f, page.cy * 0.02f);
}

QImage PageRenderer::RenderPageMiniature(const CAlbumPage* page) {
    constexpr int kSide = 50;
    CSize size;
    const float h = MiniatureScale(size);
    const int pw = size.cx;
    const int ph = size.cy;
    auto context = WhiteMemoryContext(kSide, kSide);
    // A page without a size leaves the square white and avoids dividing by zero below.
    if (h > 0) {
        const float m = h * kSide;
        // The offsets are in unscaled page pixels, because DrawPage scales the whole rectangle.
        // For 800 x 1000 the square measures 1000, so x0 is 100 and the page lands at 5 to 45 of
        // the 50 columns. Rounding can make the longer side's offset slightly negative, hence the
        // lower bound of 0.
        const int x0 = std::max(0, TruncateToInt((m - pw) * 0.5));
        const int y0 = std::max(0, TruncateToInt((m - ph) * 0.5));
        const CRect rect =
            DrawPage(page, *context, {x0, y0, x0 + pw, y0 + ph}, {.sx = 1 / h, .sy = 1 / h});
        // The page's edge once more, over anything drawn on it.
        context->ExcludeClipRect({rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1});
        context->Rectangle(rect);
    }
    return context->Bitmap()->copy();
}

// Uses the scale RenderPageMiniature draws at, so pictures decoded from this list fit that
// drawing. A missing page or one without a size gives an empty list.
std::vector<PictureRequest> PageRenderer::MiniaturePictures(const CAlbumPage* page) const {
    std::vector<PictureRequest> requests;
    CSize size;
    const float h = MiniatureScale(size);
    if (page != nullptr && h > 0) {
        CollectPictures(album_, *page, 1 / h, 1 / h, 0, requests);
    }
    return requests;
}

QImage PageRenderer::RenderPageImage(const CAlbumPage* page, float zoom, bool guides) {
    const auto context = DrawPageAtZoom(page, zoom, guides);
    // The context draws on the bitmap kept for pages, which the next drawing paints over, so the
    // caller gets a copy of its own.
    return context == nullptr ? QImage() : context->Bitmap()->copy();
}

// A bitmap of the right size is used again, which spares an allocation for each drawing; the white
// fill then wipes the previous page. Returns null when the bitmap cannot be allocated.
std::unique_ptr<DeviceContext> PageRenderer::WhiteContextOn(QImage& bitmap, int width, int height) {
    if (bitmap.width() != width || bitmap.height() != height) {
        bitmap = QImage(width, height, QImage::Format_RGB32);
    }
    if (bitmap.isNull()) {
        return nullptr;
    }
    auto context = std::make_unique<DeviceContext>(bitmap);
    context->FillRect({0, 0, width, height}, Brush::White());
    return context;
}

std::unique_ptr<DeviceContext> PageRenderer::DrawPageAtZoom(const CAlbumPage* page, float zoom,
                                                            bool guides) {
    const CSize size = PageSize();
    const int width = ScaleToDevice(size.cx, zoom);
    const int height = ScaleToDevice(size.cy, zoom);
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    auto context = WhiteContextOn(pageBitmap_, width, height);
    if (context == nullptr) {
        return nullptr;
    }
    // The bitmap has the zoomed size but the rectangle the unzoomed one, since DrawPage applies
    // the zoom itself: at 1.5, a page 800 wide needs a bitmap of 1200 and a rectangle of 800.
    CRect rect{0, 0, size.cx, size.cy};
    DrawPage(page, *context, rect, {.sx = zoom, .sy = zoom, .guides = guides});
    return context;
}

Result<std::vector<std::uint8_t>> PageRenderer::EncodePage(const CAlbumPage* page,
                                                           ImageFormat format) {
    const auto context = DrawPageAtZoom(page, 1.0f, false);
    return EncodeBitmap(context == nullptr ? nullptr : context->Bitmap(), format);
}

Result<std::vector<std::uint8_t>> PageRenderer::EncodeWebThumbnail(const CAlbumPage* page) {
    const CSize size = PageSize();
    // The factor is 1/150, so the longer side comes to about 150 pixels: 800 x 1000 gives 6.67, a
    // scale of 0.15 and a thumbnail of about 120 x 150.
    const float longer = std::max(size.cx * 0.006666667f, size.cy * 0.006666667f);
    if (longer <= 0) {
        return EncodeBitmap(nullptr, ImageFormat::Jpg);
    }
    const float e = 1 / longer;
    const int width = TruncateToInt(size.cx * e);
    const int height = TruncateToInt(size.cy * e);
    // Thumbnails have a bitmap of their own, so that encoding pages and thumbnails in turn does
    // not reallocate one bitmap between two sizes.
    const auto context =
        width > 0 && height > 0 ? WhiteContextOn(thumbnailBitmap_, width, height) : nullptr;
    if (context == nullptr) {
        return EncodeBitmap(nullptr, ImageFormat::Jpg);
    }
    CRect rect{0, 0, size.cx, size.cy};
    DrawPage(page, *context, rect, {.sx = e, .sy = e});
    return EncodeBitmap(context->Bitmap(), ImageFormat::Jpg);
}

Status PageRenderer::RenderPageToFile(const CAlbumPage* page, const std::string& path,
                                      ImageFormat format) {
    return SaveBytes(EncodePage(page, format), path);
}

Status PageRenderer::RenderWebThumbnail(const CAlbumPage* page, const std::string& path) {
    return SaveBytes(EncodeWebThumbnail(page), path);
}

}  // namespace pagemoor
