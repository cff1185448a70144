#pragma once

// Reading and writing single pixels inside the stored rows of a picture. Palette pictures of 1
// and 4 bits pack several pixels into a byte, leftmost pixel in the high bits, so the picture,
// the codecs and every operation that moves pixels go through these helpers for them.

#include <cstdint>
#include <cstring>

namespace pagemoor::packed {

inline int ReadIndex(const std::uint8_t* row, int x, int bpp) {
    switch (bpp) {
    case 8:
        return row[x];
    case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    default:
        return (row[x >> 3] >> (7 - (x & 7))) & 0x01;
    }
}

inline void WriteIndex(std::uint8_t* row, int x, int bpp, int index) {
    switch (bpp) {
    case 8:
        row[x] = static_cast<std::uint8_t>(index);
        break;
    case 4: {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] =
            static_cast<std::uint8_t>((row[x >> 1] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
        break;
    }
    default: {
        const int shift = 7 - (x & 7);
        row[x >> 3] =
            static_cast<std::uint8_t>((row[x >> 3] & ~(1 << shift)) | ((index & 1) << shift));
        break;
    }
    }
}

// Copies pixel sx of one stored row to pixel dx of another, at any depth.
inline void CopyPixel(const std::uint8_t* source, int sx, std::uint8_t* target, int dx, int bpp) {
    if (bpp == 24) {
        std::memcpy(target + 3 * static_cast<std::size_t>(dx),
                    source + 3 * static_cast<std::size_t>(sx), 3);
    } else if (bpp == 8) {
        target[dx] = source[sx];
    } else {
        WriteIndex(target, dx, bpp, ReadIndex(source, sx, bpp));
    }
}

}  // namespace pagemoor::packed
