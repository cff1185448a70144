#pragma once

// The orientation an EXIF block declares, for the formats that carry EXIF as a block of its own
// (WebP's EXIF chunk), whether the block starts with the "Exif\0\0" header of a JPEG APP1
// marker or directly with the TIFF header; and turning a picture upright by an orientation.

#include "base/status.h"

#include <cstdint>
#include <span>

namespace pagemoor {
class CxImage;
}

namespace pagemoor::codecs {

// The EXIF orientation 1..8, or 0 when the block holds none or cannot be read.
int ExifBlockOrientation(std::span<const std::uint8_t> block);

// Turns a picture stored in orientation 2..8 upright; 1 and any other value leave it as it is.
// Fails with the first turn that fails.
Status TurnUpright(CxImage& image, int orientation);

}  // namespace pagemoor::codecs
