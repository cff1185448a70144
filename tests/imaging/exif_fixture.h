#pragma once

// A minimal EXIF block declaring an orientation, and a JPEG file carrying it, for the tests of
// turning photos upright.

#include "library_codec_support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pagemoor::test {

// An APP1 marker holding a minimal EXIF block: one IFD with the Orientation entry, in Intel or
// Motorola byte order.
inline std::vector<std::uint8_t> ExifApp1(int orientation, bool bigEndian) {
    std::vector<std::uint8_t> tiff;
    auto u16 = [&tiff, bigEndian](unsigned v) {
        const std::uint8_t hi = static_cast<std::uint8_t>(v >> 8);
        const std::uint8_t lo = static_cast<std::uint8_t>(v);
        tiff.push_back(bigEndian ? hi : lo);
        tiff.push_back(bigEndian ? lo : hi);
    };
    auto u32 = [&u16, bigEndian](unsigned v) {
        u16(bigEndian ? v >> 16 : v & 0xFFFF);
        u16(bigEndian ? v & 0xFFFF : v >> 16);
    };
    tiff.push_back(bigEndian ? 'M' : 'I');
    tiff.push_back(bigEndian ? 'M' : 'I');
    u16(42);
    u32(8);       // the first IFD
    u16(1);       // one entry
    u16(0x0112);  // Orientation
    u16(3);       // SHORT
    u32(1);
    u16(static_cast<unsigned>(orientation));
    u16(0);
    u32(0);  // no next IFD
    std::vector<std::uint8_t> marker = {0xFF, 0xE1};
    const std::size_t length = 2 + 6 + tiff.size();
    marker.push_back(static_cast<std::uint8_t>(length >> 8));
    marker.push_back(static_cast<std::uint8_t>(length));
    for (const char c : std::string("Exif\0\0", 6)) {
        marker.push_back(static_cast<std::uint8_t>(c));
    }
    for (const std::uint8_t b : tiff) {
        marker.push_back(b);
    }
    return marker;
}

// The JPEG bytes with the EXIF orientation inserted right after the start of image.
inline std::vector<std::uint8_t> WithExifOrientation(std::vector<std::uint8_t> jpeg,
                                                     int orientation, bool bigEndian = false) {
    const std::vector<std::uint8_t> app1 = ExifApp1(orientation, bigEndian);
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

}  // namespace pagemoor::test
