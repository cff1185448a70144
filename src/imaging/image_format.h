#pragma once

// The picture formats the kit reads and writes, numbered as the editor numbers them, and the
// recognition of a format from a file's first bytes.

#include <cstdint>
#include <span>
#include <string_view>

namespace pagemoor {

enum class ImageFormat : int {
    Unknown = 0,
    Bmp = 1,  // Windows bitmap and DIB
    Gif = 2,
    Jpg = 3,
    Png = 4,
    Ico = 5,
    Tif = 6,
    Tga = 7,
    Pcx = 8,
    Wmf = 10,   // placeable and plain Windows metafiles, and enhanced metafiles
    Heif = 11,  // HEIF pictures of HEVC data (HEIC), read only
    Avif = 12,  // HEIF pictures of AV1 data, read only
    Webp = 13,
    Jxl = 14,  // JPEG XL, read only
};

// The lower-case short name of a format, as `pagemoor-cli info` prints it ("jpg"); "unknown"
// for Unknown.
std::string_view FormatName(ImageFormat format);

// The format whose signature starts the bytes; Unknown when none does. TGA has no signature and
// is recognised by a plausible header, so it is tried after every other format.
ImageFormat DetectFormat(std::span<const std::uint8_t> bytes);

}  // namespace pagemoor
