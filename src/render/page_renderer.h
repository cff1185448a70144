#pragma once

// Drawing the pages of an album: the one path by which the canvas, the page-list miniatures,
// thumbnails, printing and the exports draw a page.

#include "base/geometry.h"
#include "base/status.h"
#include "document/album.h"
#include "imaging/image_format.h"
#include "platform/device_context.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pagemoor {

class CanvasObserver;
class CxImage;
class PictureCache;
class UndrawnPictures;
struct PictureRequest;

// How a page is drawn.
struct PageDrawing {
    // From page units to device pixels.
    float sx = 1.0f;
    float sy = 1.0f;
    // The canvas is refreshed afterwards.
    bool present = false;
    // The margins are outlined with a dotted line, on display-type contexts.
    bool guides = false;
};

// Draws pages of one album. A renderer is cheap; make one per drawing thread. Thumbnails draw the
// page they show through the same renderer, which keeps them from drawing a page inside itself.
class PageRenderer {
public:
    // `canvas` is told when a drawing asks to be presented; none headless. Pictures come from
    // `cache` (none: every drawing decodes its files again). Picture paths count from the
    // album's folder (ResolvePicturePath). Every picture that cannot be drawn is noted in
    // `undrawn` when given; the page shows nothing in its place.
    // Page units are the pixels of `screen`, whose measures the renderer keeps for every page
    // size, thumbnail and text it works out.
    explicit PageRenderer(const CAlbum& album, CanvasObserver* canvas = nullptr,
                          PictureCache* cache = nullptr, UndrawnPictures* undrawn = nullptr,
                          const DeviceCaps& screen = DeviceCaps::Screen());

    const CAlbum& Album() const { return album_; }
    const DeviceCaps& Screen() const { return screen_; }
    // The album's page size in page units.
    CSize PageSize() const;
    PictureCache* Cache() const { return cache_; }

    // Draws the page (none: an empty white page) into the context and returns the page's
    // rectangle in device pixels, which the context keeps as its clip region. `pageRect` is the
    // page in page units on a display-type context, scaled by the drawing's scales; on a
    // print-type context it is already in device pixels and is drawn into as it is.
    CRect DrawPage(const CAlbumPage* page, DeviceContext& context, const CRect& pageRect,
                   const PageDrawing& drawing = {});

    // The objects, each at the scales and the device offsets of the page's top-left corner.
    // Drawing never changes the album: one album may be drawn by several renderers at once.
    void DrawImageObject(const CImageObject& picture, DeviceContext& context, float sx, float sy,
                         int offsetX, int offsetY, bool present);
    void DrawTextObject(const CTextObject& text, DeviceContext& context, float sx, float sy,
                        int offsetX, int offsetY, bool present);
    void DrawThumbObject(const CThumbObject& thumbnail, DeviceContext& context, float sx, float sy,
                         int offsetX, int offsetY, bool present);

    // The page's 50 x 50 miniature for the page list: the page fitted and centred on white.
    QImage RenderPageMiniature(const CAlbumPage* page);
    // The pictures RenderPageMiniature of the page asks for, thumbnails' pages included: decoded
    // into the cache beforehand (on another thread), the miniature then only draws.
    std::vector<PictureRequest> MiniaturePictures(const CAlbumPage* page) const;
    // The page as the canvas shows it at the zoom, page pixel width x height times the zoom, with
    // or without the margin guides; a null image when a bitmap that large cannot be made.
    QImage RenderPageImage(const CAlbumPage* page, float zoom = 1.0f, bool guides = false);
    // The page at zoom 1.0 encoded as a picture file's bytes (JPEG at quality 75), and the web
    // thumbnail below as JPEG bytes, or why it could not be drawn or encoded. Threads that export
    // pages draw and encode with these and write the files in page order.
    Result<std::vector<std::uint8_t>> EncodePage(const CAlbumPage* page, ImageFormat format);
    Result<std::vector<std::uint8_t>> EncodeWebThumbnail(const CAlbumPage* page);
    // The page at zoom 1.0 saved as a picture file (JPEG at quality 75), or why it could not be
    // drawn or written.
    Status RenderPageToFile(const CAlbumPage* page, const std::string& path, ImageFormat format);
    // A JPEG of the page whose longer side is 150 pixels (149 when truncation bites).
    Status RenderWebThumbnail(const CAlbumPage* page, const std::string& path);

private:
    // A white memory context on the bitmap, made width x height first when it is another size.
    // The exports draw page after page of one size; a fresh bitmap of megabytes for each would
    // cost more than drawing it.
    static std::unique_ptr<DeviceContext> WhiteContextOn(QImage& bitmap, int width, int height);
    // The page drawn at the zoom on pageBitmap_; null when a bitmap that large cannot be made.
    std::unique_ptr<DeviceContext> DrawPageAtZoom(const CAlbumPage* page, float zoom, bool guides);

    void DrawBackground(const CAlbumPage& page, DeviceContext& context, const CRect& margins,
                        float sx, float sy);
    // The picture of an album path for a drawing at drawWidth x drawHeight pixels, from the file
    // the path names now; null, noted as undrawn, when it cannot be had.
    std::shared_ptr<const CxImage> LoadPicture(const std::string& albumPath, int drawWidth,
                                               int drawHeight, bool exactColours);
    void NoteUndrawn(const std::string& albumPath, const std::string& reason);
    // The scale a miniature draws its page at, and the page's size in page units.
    float MiniatureScale(CSize& page) const;

    const CAlbum& album_;
    const DeviceCaps screen_;
    // The context texts are measured on: a memory context compatible with the screen.
    DeviceContext measure_;
    CanvasObserver* canvas_;
    PictureCache* cache_;
    UndrawnPictures* undrawn_;
    // The pages being drawn, outermost first: a thumbnail of one of them is not drawn again
    // inside it, so cycles of thumbnails end at every Ratio.
    std::vector<const CAlbumPage*> drawing_;
    // Thumbnails drawn since the outermost page began.
    int thumbnailsDrawn_ = 0;
    // The bitmaps whole pages and web thumbnails are drawn on, kept from one page to the next.
    QImage pageBitmap_;
    QImage thumbnailBitmap_;
};

// The page's size in page units: paper size through the screen's horizontal pixel density.
CSize PagePixelSizeOnScreen(const CPaperInfo& paper);

}  // namespace pagemoor
