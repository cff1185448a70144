// Metafiles: the enhanced kind is recognised by its header record, anything else is read as a
// Windows metafile, placeable or not.

#include "imaging/codecs/metafile_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pagemoor::codecs {

namespace metafile {

Status CheckPage(std::int64_t width, std::int64_t height, std::uint64_t objects,
                 const DecodeOptions& options) {
    // The depth of 24 matches what CreatePage passes to Create, so the size checked here is the
    // size allocated later.
    if (Status size = CheckImageSize(width, height, 24, false, options.limits); !size) {
        return size;
    }
    // The object table comes with room for its bookkeeping.
    return CheckBufferSize(objects, sizeof(GdiObject) + 64, options.limits);
}

Status CreatePage(const PageSize& page, const DecodeOptions& options, CxImage& image) {
    if (Status created = image.Create(static_cast<int>(page.width), static_cast<int>(page.height),
                                      24, options.limits);
        !created) {
        return created;
    }
    // A row is filled over its effective width, padding included; 0xFF in all three channels is
    // white, the paper the records are drawn on.
    for (int y = 0; y < image.GetHeight(); ++y) {
        std::memset(image.GetBits(y), 0xFF, image.GetEffWidth());
    }
    return Status();
}

Status CheckNotCutShort(bool ranOut, std::uint64_t declaredBytes, std::uint64_t heldBytes,
                        const char* kind, CxImage& image) {
    // With 1000 bytes declared and 800 held, a walk that ran out is refused, while one that met
    // its end record passes with the same numbers. A file longer than its header declares passes
    // too.
    if (!ranOut || declaredBytes <= heldBytes) {
        return Status();
    }
    image.Destroy();
    return Status::Failure(std::string("the ") + kind + " is cut short: its header gives " +
                           std::to_string(declaredBytes) + " bytes, the file holds " +
                           std::to_string(heldBytes));
}

void DrawDib(Player& player, Bytes dib, const DecodeOptions& options, double sx, double sy,
             double sw, double sh, double left, double top, double width, double height) {
    // When the player has stopped, the decoding is saved as well as the drawing.
    if (dib.empty() || !player.Going()) {
        return;
    }
    CxImage bitmap;
    DecodeOptions inner = options;
    // The source rectangle counts in the bitmap's stored pixels, so no orientation may be applied
    // before the stretch.
    inner.applyOrientation = false;
    if (!DecodeDib(dib, inner, bitmap).ok() || !bitmap.IsValid()) {
        return;
    }
    player.StretchBitmap(bitmap, sx, sy, sw, sh, left, top, width, height);
}

}  // namespace metafile

namespace {

// A file beyond the limit is refused before its records are walked; an enhanced metafile starts
// with its header record: type 1, then " EMF" at offset 40.
Status Classify(Bytes bytes, const DecodeOptions& options, bool& enhanced) {
    if (bytes.size() > options.limits.maxFileBytes) {
        return Status::Failure("the metafile is too large");
    }
    // The size test comes first because the tests after it read up to byte 43: the four signature
    // bytes start at 40.
    enhanced = bytes.size() >= 44 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 &&
               bytes[3] == 0 && std::memcmp(bytes.data() + 40, " EMF", 4) == 0;
    return Status();
}

}  // namespace

Status DecodeMetafile(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    bool enhanced = false;
    if (Status classified = Classify(bytes, options, enhanced); !classified) {
        return classified;
    }
    return enhanced ? metafile::DecodeEmf(bytes, options, image)
                    : metafile::DecodeWmf(bytes, options, image);
}

Result<PictureInfo> ReadMetafileInfo(Bytes bytes, const DecodeOptions& options) {
    bool enhanced = false;
    if (Status classified = Classify(bytes, options, enhanced); !classified) {
        return classified;
    }
    // The page reader makes the decoder's checks but allocates no picture, so the narrowing to int
    // below works on a size within the limits.
    const Result<metafile::PageSize> page =
        enhanced ? metafile::ReadEmfPage(bytes, options) : metafile::ReadWmfPage(bytes, options);
    if (!page) {
        return page.status();
    }
    PictureInfo info;
    info.width = static_cast<int>(page->width);
    info.height = static_cast<int>(page->height);
    info.bpp = 24;
    return info;
}

}  // namespace pagemoor::codecs
