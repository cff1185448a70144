/*
 * Draws one page of an album without a window and saves it as a picture file. The page number, the
 * output type and the zoom are checked before the album is read, so a wrong argument fails
 * quickly. The page then passes through three forms: PageRenderer draws it into a QImage,
 * CreateFromHBITMAP turns that into a CxImage, and the CxImage writes the file in the type chosen
 * from the name.
 */
#include "base/units.h"
#include "cli/command.h"
#include "document/album.h"
#include "document/album_file.h"
#include "imaging/file_types.h"
#include "imaging/ximage.h"
#include "kit_qt/kit_qimage.h"
#include "render/page_renderer.h"
#include "render/picture_cache.h"

#include <cmath>
#include <cstdlib>

namespace pagemoor::cli {
namespace {

// Zoom factors the canvas offers lie between these; a page drawn larger than 16 times its size
// would need gigabytes.
constexpr float kMinZoom = 0.01f;
constexpr float kMaxZoom = 16.0f;

int RunRender(const Arguments& args, Context& context) {
    const std::string& albumPath = args.positional[0];
    const std::string& out = args.positional[2];
    PageNumber number;
    if (const int status = ReadPageNumber("PAGE", args.positional[1], number, context);
        status != kSuccess) {
        return status;
    }
    // The extension alone chooses the type, and it is checked here so that a wrong name does not
    // cost a full drawing.
    ImageFormat format = ImageFormat::Unknown;
    // The picture types that are read only (metafiles, HEIC, AVIF, JPEG XL) and icons are no
    // page pictures.
    if (!FormatFromExtension(out, format) || format == ImageFormat::Ico ||
        format == ImageFormat::Wmf || format == ImageFormat::Heif || format == ImageFormat::Avif ||
        format == ImageFormat::Jxl) {
        return context.Usage(out + ": the name must end in .bmp, .jpg, .png, .gif, .tif, .tga, "
                                   ".pcx or .webp");
    }
    float zoom = 1.0f;
    if (const std::string* value = args.Last("--zoom")) {
        char* end = nullptr;
        zoom = std::strtof(value->c_str(), &end);
        // strtof reports problems only indirectly. In "0.5x" it stops at the x, so end does not
        // reach the terminator. An empty text does leave end at the terminator and needs its own
        // test. "nan" would pass both comparisons with the limits, so isfinite is needed too.
        if (value->empty() || *end != '\0' || !std::isfinite(zoom) || zoom < kMinZoom ||
            zoom > kMaxZoom) {
            return context.Usage("--zoom takes a factor from 0.01 to 16, e.g. 0.5");
        }
    }

    CAlbum album;
    if (const Status read = ReadAlbumFile(albumPath, album); !read) {
        return context.Fail(read.message());
    }
    // Has to wait for the album, since only the album tells how many pages there are.
    if (const int status = CheckPageInAlbum(number, album.PageCount(), albumPath, context);
        status != kSuccess) {
        return status;
    }
    const CSize page = PagePixelSizeOnScreen(album.paper);
    const int width = ScaleToDevice(page.cx, zoom);
    const int height = ScaleToDevice(page.cy, zoom);
    // Refused before drawing, so that a null image further down can be put down to memory and not
    // to an empty page.
    if (width <= 0 || height <= 0) {
        return context.Fail("the page of " + albumPath + " has no size to draw");
    }
    UndrawnPictures undrawn;
    PageRenderer renderer(album, nullptr, &PictureCache::Shared(), &undrawn);
    // PAGE counts from 1 and PageAt from 0, so page 1 is index 0. The range check above keeps the
    // index inside the album.
    const QImage bitmap =
        renderer.RenderPageImage(album.PageAt(number.value - 1), zoom, args.Has("--guides"));
    // The renderer has filled the list by now. A picture that could not be drawn is only noted,
    // and the page is saved without it.
    NoteUndrawnPictures(context, undrawn.Entries());
    if (bitmap.isNull()) {
        return context.Fail("a page of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels does not fit in memory");
    }
    CxImage picture;
    // Saving is tried only after a successful conversion, so the status keeps the first failure
    // and its message.
    Status saved = CreateFromHBITMAP(picture, bitmap);
    if (saved) {
        saved = picture.Save(out, format);
    }
    if (!saved) {
        return context.Fail(saved.message());
    }
    return kSuccess;
}

}  // namespace

// The three positional arguments are all required, which RunRender relies on when it indexes them.
// --guides is a bare switch, hence the false beside it.
Command RenderCommand() {
    return {"render",
            "ALBUM.abm PAGE OUT [--zoom Z] [--guides]",
            "      Draws page PAGE (1 for the first) as the canvas shows it at zoom Z (default\n"
            "      1.0, one pixel per page unit) and saves it as a picture, its type by OUT's\n"
            "      extension. --guides adds the dotted margin guides.\n",
            {{"--zoom", true}, {"--guides", false}},
            3,
            3,
            &RunRender,
            true};
}

}  // namespace pagemoor::cli
