/*
 * Recognises a picture format from the leading bytes of a file and gives each format its short
 * name. DetectFormat runs a chain of tests and returns at the first match, so their order is part
 * of the result. Fixed signatures are compared in place, while formats that need several header
 * fields weighed together have a helper each. The helpers keep no state and check the length
 * before they read, so short or empty input simply matches nothing.
 */
#include "imaging/image_format.h"

#include "imaging/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace pagemoor {

namespace {

// The size test must come first: std::equal reads as many bytes as the prefix has, whatever the
// span holds.
bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// 22 bytes are the 6-byte directory header and one 16-byte entry. The entry count is a 16-bit
// value, so it is nonzero when either of its bytes is.
bool LooksLikeIcon(std::span<const std::uint8_t> bytes) {
    // ICONDIR: reserved 0, type 1 (icon), at least one entry.
    return bytes.size() >= 22 && StartsWith(bytes, {0, 0, 1, 0}) && (bytes[4] | bytes[5]) != 0;
}

// PCX has only a one-byte signature, 0x0A, so the full 128-byte header is required and the
// encoding, version and bit depth must be plausible too. The depth is per colour plane, which is
// why 24 is not in the list.
bool LooksLikePcx(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 128 || bytes[0] != 0x0A || bytes[2] > 1) {
        return false;
    }
    const std::uint8_t version = bytes[1];
    const std::uint8_t bits = bytes[3];
    return (version == 0 || version == 2 || version == 3 || version == 4 || version == 5) &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

bool LooksLikeMetafile(std::span<const std::uint8_t> bytes) {
    if (StartsWith(bytes, {0xD7, 0xCD, 0xC6, 0x9A})) {  // placeable WMF
        return true;
    }
    // 44 bytes reach just past the mark at offset 40. An enhanced metafile cannot pass the plain
    // WMF test below, which wants 9 in byte 2 where this one has 0.
    if (bytes.size() >= 44 && StartsWith(bytes, {1, 0, 0, 0}) &&
        std::memcmp(bytes.data() + 40, " EMF", 4) == 0) {
        return true;
    }
    // A plain WMF header: type 1 (memory) or 2 (disk), a header of 9 words, version 0x100 or
    // 0x300.
    return bytes.size() >= 18 && (bytes[0] == 1 || bytes[0] == 2) && bytes[1] == 0 &&
           bytes[2] == 9 && bytes[3] == 0 && bytes[4] == 0 && (bytes[5] == 1 || bytes[5] == 3);
}

// The HEIF family starts with a file type box naming its brands: AVIF by an AV1 brand as the
// major one or, under the generic image brands, among the compatible ones; HEIF by any other of
// the family's brands.
ImageFormat HeifKind(std::span<const std::uint8_t> bytes) {
    // 16 bytes cover the box size, "ftyp", the major brand at 8 and its version at 12, so the
    // brand tests at offset 8 stay inside the span.
    if (bytes.size() < 16 || std::memcmp(bytes.data() + 4, "ftyp", 4) != 0) {
        return ImageFormat::Unknown;
    }
    // Reads four bytes at the offset without a length check; the caller must make sure they are
    // there.
    const auto brandIs = [&bytes](std::size_t at, std::initializer_list<const char*> brands) {
        for (const char* brand : brands) {
            if (std::memcmp(bytes.data() + at, brand, 4) == 0) {
                return true;
            }
        }
        return false;
    };
    if (brandIs(8, {"avif", "avis"})) {
        return ImageFormat::Avif;
    }
    const bool generic = brandIs(8, {"mif1", "msf1", "miaf"});
    if (!generic && !brandIs(8, {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs"})) {
        return ImageFormat::Unknown;
    }
    if (generic) {
        // Compatible brands follow the major brand and its version, up to the box's end.
        const std::size_t boxSize = (std::size_t{bytes[0]} << 24) | (std::size_t{bytes[1]} << 16) |
                                    (std::size_t{bytes[2]} << 8) | bytes[3];
        // The box size comes from the file, so it is capped at the bytes at hand. A size of 28
        // gives brands at 16, 20 and 24; one below 20 leaves none to look at, and the result is
        // Heif.
        const std::size_t end = std::min(boxSize, bytes.size());
        for (std::size_t at = 16; at + 4 <= end; at += 4) {
            if (brandIs(at, {"avif", "avis"})) {
                return ImageFormat::Avif;
            }
        }
    }
    return ImageFormat::Heif;
}

// Accepts both forms of JPEG XL: the bare codestream, and the container, whose first box is 12
// bytes long.
bool LooksLikeJxl(std::span<const std::uint8_t> bytes) {
    return StartsWith(bytes, {0xFF, 0x0A}) ||
           StartsWith(bytes, {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A});
}

bool LooksLikeTga(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 18) {
        return false;
    }
    // The reads follow the header's field order, and each Skip passes over fields not needed here,
    // so changing one shifts all that follow. Width bytes 0x80 0x02 read as 640.
    ByteReader header(bytes);
    header.Skip(1);
    const unsigned mapType = header.U8();
    const unsigned imageType = header.U8();
    header.Skip(4);
    const unsigned mapEntryBits = header.U8();
    header.Skip(4);
    const unsigned width = header.U16LE();
    const unsigned height = header.U16LE();
    const unsigned depth = header.U8();
    const bool paletteType = imageType == 1 || imageType == 9;
    const bool knownType =
        paletteType || imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11;
    // A colour map must be present exactly when the image type is a palette one (1, or 9 when
    // run-length coded). Type 2 with a map is therefore refused, which keeps chance matches down.
    return knownType && mapType <= 1 && (mapType == 1) == paletteType &&
           (mapType == 0 || mapEntryBits == 15 || mapEntryBits == 16 || mapEntryBits == 24 ||
            mapEntryBits == 32) &&
           width > 0 && height > 0 &&
           (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32);
}

}  // namespace

std::string_view FormatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::Bmp:
        return "bmp";
    case ImageFormat::Gif:
        return "gif";
    case ImageFormat::Jpg:
        return "jpg";
    case ImageFormat::Png:
        return "png";
    case ImageFormat::Ico:
        return "ico";
    case ImageFormat::Tif:
        return "tif";
    case ImageFormat::Tga:
        return "tga";
    case ImageFormat::Pcx:
        return "pcx";
    case ImageFormat::Wmf:
        return "wmf";
    case ImageFormat::Heif:
        return "heic";
    case ImageFormat::Avif:
        return "avif";
    case ImageFormat::Webp:
        return "webp";
    case ImageFormat::Jxl:
        return "jxl";
    // With no default label, a compiler can warn about a format added to the enum but not here.
    // Values outside the enum also end at "unknown".
    case ImageFormat::Unknown:
        break;
    }
    return "unknown";
}

ImageFormat DetectFormat(std::span<const std::uint8_t> bytes) {
    if (StartsWith(bytes, {'B', 'M'})) {
        return ImageFormat::Bmp;
    }
    if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) {
        return ImageFormat::Jpg;
    }
    if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) {
        return ImageFormat::Png;
    }
    // Four bytes cover both GIF87a and GIF89a.
    if (StartsWith(bytes, {'G', 'I', 'F', '8'})) {
        return ImageFormat::Gif;
    }
    // The number 42 in either byte order: little-endian after "II", big-endian after "MM".
    if (StartsWith(bytes, {'I', 'I', 42, 0}) || StartsWith(bytes, {'M', 'M', 0, 42})) {
        return ImageFormat::Tif;
    }
    // RIFF also holds sound and video, so the type at offset 8 decides.
    if (bytes.size() >= 12 && StartsWith(bytes, {'R', 'I', 'F', 'F'}) &&
        std::memcmp(bytes.data() + 8, "WEBP", 4) == 0) {
        return ImageFormat::Webp;
    }
    if (const ImageFormat heif = HeifKind(bytes); heif != ImageFormat::Unknown) {
        return heif;
    }
    if (LooksLikeJxl(bytes)) {
        return ImageFormat::Jxl;
    }
    if (LooksLikeIcon(bytes)) {
        return ImageFormat::Ico;
    }
    if (LooksLikeMetafile(bytes)) {
        return ImageFormat::Wmf;
    }
    if (LooksLikePcx(bytes)) {
        return ImageFormat::Pcx;
    }
    if (LooksLikeTga(bytes)) {
        return ImageFormat::Tga;
    }
    return ImageFormat::Unknown;
}

}  // namespace pagemoor
