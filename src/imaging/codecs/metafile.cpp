// Metafiles: the enhanced kind is recognised by its header record, anything else is read as a
// Windows metafile, placeable or not.

#include "imaging/codecs/metafile_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pagemoor::codecs {

namespace metafile {

bool CreatePage(std::int64_t width, std::int64_t height, const DecodeOptions& options,
                CxImage& image) {
    std::string reason;
    if (!CheckImageSize(width, height, 24, false, options.limits, reason)) {
        return image.Fail(reason);
    }
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), 24, options.limits)) {
        return false;
    }
    for (int y = 0; y < image.GetHeight(); ++y) {
        std::memset(image.GetBits(y), 0xFF, image.GetEffWidth());
    }
    return true;
}

bool CheckNotCutShort(bool ranOut, std::uint64_t declaredBytes, std::uint64_t heldBytes,
                      const char* kind, CxImage& image) {
    if (!ranOut || declaredBytes <= heldBytes) {
        return true;
    }
    image.Destroy();
    return image.Fail(std::string("the ") + kind + " is cut short: its header gives " +
                      std::to_string(declaredBytes) + " bytes, the file holds " +
                      std::to_string(heldBytes));
}

void DrawDib(Player& player, Bytes dib, const DecodeOptions& options, double sx, double sy,
             double sw, double sh, double left, double top, double width, double height) {
    if (dib.empty() || !player.Going()) {
        return;
    }
    CxImage bitmap;
    DecodeOptions inner = options;
    inner.applyOrientation = false;
    if (!DecodeDib(dib, inner, bitmap) || !bitmap.IsValid()) {
        return;
    }
    player.StretchBitmap(bitmap, sx, sy, sw, sh, left, top, width, height);
}

}  // namespace metafile

bool DecodeMetafile(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    if (bytes.size() > options.limits.maxFileBytes) {
        return image.Fail("the metafile is too large");
    }
    // An enhanced metafile starts with its header record: type 1, then " EMF" at offset 40.
    if (bytes.size() >= 44 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0 &&
        std::memcmp(bytes.data() + 40, " EMF", 4) == 0) {
        return metafile::DecodeEmf(bytes, options, image);
    }
    return metafile::DecodeWmf(bytes, options, image);
}

}  // namespace pagemoor::codecs
