#pragma once

// The orientation an EXIF block declares, for the formats that carry EXIF as a block of its own
// (WebP's EXIF chunk), whether the block starts with the "Exif\0\0" header of a JPEG APP1
// marker or directly with the TIFF header.

#include <cstdint>
#include <span>

namespace pagemoor::codecs {

// The EXIF orientation 1..8, or 0 when the block holds none or cannot be read.
int ExifBlockOrientation(std::span<const std::uint8_t> block);

}  // namespace pagemoor::codecs
