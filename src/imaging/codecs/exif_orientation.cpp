#include "imaging/codecs/exif_orientation.h"

#include "imaging/ximage.h"

#include <cstring>
#include <libexif/exif-data.h>
#include <vector>

namespace pagemoor::codecs {

int ExifBlockOrientation(std::span<const std::uint8_t> block) {
    static constexpr std::uint8_t kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    // libexif reads only blocks with the APP1 header, so a bare TIFF block gets one in front.
    std::vector<std::uint8_t> withHeader;
    if (block.size() < sizeof kHeader || std::memcmp(block.data(), kHeader, sizeof kHeader) != 0) {
        withHeader.assign(kHeader, kHeader + sizeof kHeader);
        withHeader.insert(withHeader.end(), block.begin(), block.end());
        block = withHeader;
    }
    if (block.size() > 0xFFFFFFFFu) {
        return 0;
    }
    ExifData* exif = exif_data_new_from_data(block.data(), static_cast<unsigned>(block.size()));
    if (exif == nullptr) {
        return 0;
    }
    int orientation = 0;
    ExifEntry* entry = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION);
    if (entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 &&
        entry->size >= 2 && entry->data != nullptr) {
        orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    }
    exif_data_unref(exif);
    return orientation >= 1 && orientation <= 8 ? orientation : 0;
}

Status TurnUpright(CxImage& image, int orientation) {
    // Each orientation's turns, in order: a quarter turn (clockwise for 5 and 6), a half turn
    // made of a mirror and a flip, or none; then a mirror or a flip, or none.
    switch (orientation) {
    case 2:
        return image.Mirror();
    case 3:
        if (Status status = image.Mirror(); !status) {
            return status;
        }
        return image.Flip();
    case 4:
        return image.Flip();
    case 5:  // transposed
        if (Status status = image.RotateRight(); !status) {
            return status;
        }
        return image.Mirror();
    case 6:
        return image.RotateRight();
    case 7:  // transversed
        if (Status status = image.RotateLeft(); !status) {
            return status;
        }
        return image.Mirror();
    case 8:
        return image.RotateLeft();
    default:
        return Status();
    }
}

}  // namespace pagemoor::codecs
