// Windows icons (and cursors, which share the layout). Reading takes the largest, deepest
// picture of the file; an entry is a DIB followed by an AND mask, or a whole PNG file. Writing
// makes a one-picture icon: a DIB of the picture's own depth, or of 32 bits when it has alpha or
// transparent pixels, with the AND mask made from them.

#include "imaging/byte_reader.h"
#include "imaging/codecs/codecs.h"
#include "imaging/codecs/dib.h"

#include <algorithm>
#include <cstring>

namespace pagemoor::codecs {

namespace {

constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr int kMaxSide = 256;

struct Entry {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

bool IsPng(Bytes bytes) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return bytes.size() >= sizeof kSignature &&
           std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

// Turns the AND mask behind an entry's pixels into an alpha plane: a set bit is a transparent
// pixel. A picture whose mask is missing or clear stays opaque.
Status ApplyMask(Bytes entry, std::size_t maskStart, bool topDown, const DecodeOptions& options,
                 CxImage& image) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const std::uint64_t rowBytes = DibRowBytes(static_cast<std::uint64_t>(width), 1);
    // The picture passed the size check, so its mask is no larger than its pixels.
    const std::uint64_t maskBytes = rowBytes * static_cast<std::uint64_t>(height);
    if (maskStart > entry.size() || entry.size() - maskStart < maskBytes) {
        return Status();
    }
    const std::uint8_t* mask = entry.data() + maskStart;
    bool anySet = false;
    for (std::uint64_t i = 0; i < maskBytes && !anySet; ++i) {
        anySet = mask[i] != 0;
    }
    if (!anySet) {
        return Status();
    }
    if (Status size = CheckImageSize(width, height, image.GetBpp(), true, options.limits); !size) {
        return size;
    }
    if (Status alpha = image.AlphaCreate(); !alpha) {
        return alpha;
    }
    for (int maskRow = 0; maskRow < height; ++maskRow) {
        const int y = topDown ? height - 1 - maskRow : maskRow;
        const std::uint8_t* bits = mask + static_cast<std::uint64_t>(maskRow) * rowBytes;
        std::uint8_t* alpha = image.AlphaGetPointer(0, y);
        for (int x = 0; x < width; ++x) {
            alpha[x] = ((bits[x >> 3] >> (7 - (x & 7))) & 1) ? 0 : 255;
        }
    }
    return Status();
}

// Reads the directory and finds the picture the icon is shown by: the largest, and of equal
// sizes the deepest.
Status FindBestEntry(Bytes bytes, Bytes& entry) {
    ByteReader reader(bytes);
    const unsigned reserved = reader.U16LE();
    const unsigned type = reader.U16LE();
    const unsigned count = reader.U16LE();
    if (!reader.ok()) {
        return Status::Failure("the icon header is truncated");
    }
    if (reserved != 0 || (type != 1 && type != 2)) {
        return Status::Failure("the file is not an icon");
    }
    if (count == 0) {
        return Status::Failure("the icon holds no pictures");
    }
    if (bytes.size() - kDirectoryBytes < std::size_t{count} * kEntryBytes) {
        return Status::Failure("the icon directory is truncated");
    }
    Entry best;
    bool found = false;
    for (unsigned i = 0; i < count; ++i) {
        Entry e;
        e.width = reader.U8();
        e.height = reader.U8();
        const unsigned colors = reader.U8();
        reader.Skip(3);  // reserved byte and planes (a cursor's hot spot)
        e.bits = reader.U16LE();
        e.size = reader.U32LE();
        e.offset = reader.U32LE();
        // Zero means 256 on a side; an entry without a depth is judged by its colour count.
        e.width = e.width == 0 ? kMaxSide : e.width;
        e.height = e.height == 0 ? kMaxSide : e.height;
        if (e.bits == 0) {
            e.bits = colors == 0 ? 8 : colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
        }
        const long area = long{e.width} * e.height;
        const long bestArea = long{best.width} * best.height;
        if (!found || area > bestArea || (area == bestArea && e.bits > best.bits)) {
            best = e;
            found = true;
        }
    }
    if (best.offset > bytes.size() || best.size > bytes.size() - best.offset) {
        return Status::Failure("the icon's picture lies outside the file");
    }
    entry = bytes.subspan(best.offset, best.size);
    return Status();
}

// Why the icon's chosen picture was refused.
Status EntryFailure(Bytes entry, const Status& failure) {
    return Status::Failure((IsPng(entry) ? "the icon's PNG picture cannot be read: "
                                         : "the icon's picture cannot be read: ") +
                           failure.message());
}

}  // namespace

Status DecodeIco(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    Bytes entry;
    if (Status found = FindBestEntry(bytes, entry); !found) {
        return found;
    }
    CxImage decoded;
    if (IsPng(entry)) {
        if (Status png = DecodePng(entry, options, decoded); !png) {
            return EntryFailure(entry, png);
        }
    } else {
        std::size_t pixelEnd = 0;
        bool topDown = false;
        if (Status dib = DecodeDibPixels(entry, options, decoded, true, pixelEnd, topDown); !dib) {
            return EntryFailure(entry, dib);
        }
        // Entries with alpha of their own (32 bits) ignore the mask, as the system does.
        if (!decoded.AlphaIsValid()) {
            if (Status masked = ApplyMask(entry, pixelEnd, topDown, options, decoded); !masked) {
                return masked;
            }
        }
    }
    image = std::move(decoded);
    image.SetType(ImageFormat::Ico);
    return Status();
}

Result<PictureInfo> ReadIcoInfo(Bytes bytes, const DecodeOptions& options) {
    Bytes entry;
    if (Status found = FindBestEntry(bytes, entry); !found) {
        return found;
    }
    // The AND mask lies behind the pixels and is not read here. Its alpha plane is checked
    // against the limits only when some bit is set, which the kit's limits always allow for a
    // picture of 8 bits or fewer; limits that allow such a picture but not its plane refuse the
    // icon only when it is decoded.
    Result<PictureInfo> info =
        IsPng(entry) ? ReadPngInfo(entry, options) : ReadDibInfo(entry, options, true);
    if (!info) {
        return EntryFailure(entry, info.status());
    }
    return info;
}

Status EncodeIco(const CxImage& image, std::vector<std::uint8_t>& out) {
    const int bpp = image.GetBpp();
    if (!image.IsValid() || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24)) {
        return Status::Failure("there is no picture to save as an icon");
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width > kMaxSide || height > kMaxSide) {
        return Status::Failure("an icon can be at most 256 x 256 pixels; this picture is " +
                               std::to_string(width) + " x " + std::to_string(height));
    }
    // Alpha survives only in a 32-bit entry; a 1-bit mask alone would keep just its zero.
    const bool withAlpha = image.AlphaIsValid() || image.IsTransparent();
    const int bits = withAlpha ? 32 : bpp;
    const std::uint32_t colors = bits <= 8 ? static_cast<std::uint32_t>(image.GetNumColors()) : 0;
    const auto xorRow = static_cast<std::uint32_t>(DibRowBytes(static_cast<unsigned>(width), bits));
    const auto maskRow = static_cast<std::uint32_t>(DibRowBytes(static_cast<unsigned>(width), 1));
    const auto pixelBytes = (xorRow + maskRow) * static_cast<std::uint32_t>(height);
    const std::uint32_t dibBytes = 40 + colors * 4 + pixelBytes;

    ByteWriter writer(out);
    writer.U16LE(0);
    writer.U16LE(1);
    writer.U16LE(1);
    writer.U8(static_cast<unsigned>(width) & 0xFF);  // 256 is written as 0
    writer.U8(static_cast<unsigned>(height) & 0xFF);
    writer.U8(colors >= 256 ? 0 : colors);
    writer.U8(0);
    writer.U16LE(1);
    writer.U16LE(static_cast<unsigned>(bits));
    writer.U32LE(dibBytes);
    writer.U32LE(kDirectoryBytes + kEntryBytes);

    writer.U32LE(40);
    writer.U32LE(static_cast<std::uint32_t>(width));
    writer.U32LE(static_cast<std::uint32_t>(height) * 2);  // the pixels and the mask
    writer.U16LE(1);
    writer.U16LE(static_cast<unsigned>(bits));
    writer.U32LE(0);
    writer.U32LE(pixelBytes);
    writer.U32LE(0);
    writer.U32LE(0);
    writer.U32LE(colors);
    writer.U32LE(0);
    if (bits <= 8) {
        for (const RgbQuad& c : image.GetPalette()) {
            writer.U8(c.blue);
            writer.U8(c.green);
            writer.U8(c.red);
            writer.U8(0);
        }
    }
    auto transparent = [&](int x, int y) {
        return image.IsTransparentPixel(x, y) ||
               (image.AlphaIsValid() && image.AlphaGet(x, y) == 0);
    };
    std::vector<std::uint8_t> row(std::max(xorRow, maskRow));
    for (int y = 0; y < height; ++y) {
        if (bits != 32) {
            writer.Bytes(image.GetBits(y), xorRow);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const RgbQuad c = image.GetPixelColor(x, y, true);
            std::uint8_t* p = &row[static_cast<std::size_t>(x) * 4];
            p[0] = c.blue;
            p[1] = c.green;
            p[2] = c.red;
            p[3] = transparent(x, y) ? 0 : image.AlphaIsValid() ? c.reserved : 255;
        }
        writer.Bytes(row.data(), xorRow);
    }
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), std::uint8_t{0});
        for (int x = 0; x < width; ++x) {
            if (transparent(x, y)) {
                row[static_cast<std::size_t>(x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            }
        }
        writer.Bytes(row.data(), maskRow);
    }
    return Status();
}

}  // namespace pagemoor::codecs
