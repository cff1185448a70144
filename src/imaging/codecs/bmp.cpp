// Windows and OS/2 bitmaps, and the header-less DIBs that icons and metafiles hold. Reads every
// depth and compression a bitmap in the wild uses (except embedded JPEG and PNG); writes the
// plainest form every reader accepts: a BITMAPINFOHEADER, no compression.

#include "imaging/byte_reader.h"
#include "imaging/codecs/codecs.h"
#include "imaging/codecs/dib.h"
#include "imaging/packed_pixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace pagemoor::codecs {

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiJpeg = 4;
constexpr std::uint32_t kBiPng = 5;
constexpr std::uint32_t kBiAlphaBitfields = 6;

// One colour channel of a 16 or 32-bit pixel: where its bits sit and how they widen to 8 bits.
class Channel {
public:
    Channel() = default;
    explicit Channel(std::uint32_t mask)
        : mask_(mask) {
        if (mask == 0) {
            return;
        }
        shift_ = std::countr_zero(mask);
        // The span from the lowest to the highest set bit, so that a mask with holes still
        // yields values below 2^bits.
        bits_ = 32 - std::countl_zero(mask) - shift_;
        // Narrow channels widen by repeating their bits (5 bits abcde become abcdeabc), which
        // maps the largest value to 255 and is what other readers do.
        if (bits_ < 8) {
            for (std::uint32_t v = 0; v < (1u << bits_); ++v) {
                std::uint32_t wide = 0;
                for (int shift = 8 - bits_; shift > -bits_; shift -= bits_) {
                    wide |= shift >= 0 ? v << shift : v >> -shift;
                }
                table_[v] = static_cast<std::uint8_t>(wide);
            }
        }
    }
    bool present() const { return mask_ != 0; }
    std::uint8_t Get(std::uint32_t pixel) const {
        if (mask_ == 0) {
            return 0;
        }
        const std::uint32_t v = (pixel & mask_) >> shift_;
        return bits_ < 8 ? table_[v] : static_cast<std::uint8_t>(v >> (bits_ - 8));
    }

private:
    std::uint32_t mask_ = 0;
    int shift_ = 0;
    int bits_ = 0;
    std::array<std::uint8_t, 128> table_{};
};

struct DibInfo {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows of the picture, always positive
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colorsUsed = 0;
    bool core = false;                     // OS/2 1.x: three-byte palette entries
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
};

Status ReadInfoHeader(Bytes bytes, std::size_t start, bool iconHeight, DibInfo& info,
                      std::size_t& afterHeader) {
    ByteReader reader(bytes);
    if (!reader.Seek(start)) {
        return Status::Failure("the BMP header is truncated");
    }
    info.headerSize = reader.U32LE();
    if (!reader.ok()) {
        return Status::Failure("the BMP header is truncated");
    }
    if (info.headerSize < 12 || (info.headerSize > 12 && info.headerSize < 16)) {
        return Status::Failure("the BMP header has an unknown size (" +
                               std::to_string(info.headerSize) + " bytes)");
    }
    if (info.headerSize > bytes.size() - start) {
        return Status::Failure("the BMP header is truncated");
    }
    // Fields past the header's own size read as zero, their default.
    ByteReader header(bytes.subspan(start + 4, info.headerSize - 4));
    std::int64_t height = 0;
    int planes = 0;
    if (info.headerSize == 12) {
        info.core = true;
        info.width = header.U16LE();
        height = header.U16LE();
        planes = header.U16LE();
        info.bitCount = header.U16LE();
    } else {
        info.width = header.I32LE();
        height = header.I32LE();
        planes = header.U16LE();
        info.bitCount = header.U16LE();
        info.compression = header.U32LE();
        header.Skip(12);  // image size and resolution
        info.colorsUsed = header.U32LE();
        header.Skip(4);  // important colours
        for (auto& mask : info.masks) {
            mask = header.U32LE();
        }
    }
    if (planes != 1) {
        return Status::Failure("the BMP header gives " + std::to_string(planes) +
                               " planes; a bitmap has one");
    }
    // OS/2 2.x headers (16 to 64 bytes, other than the Windows sizes) number their compressions
    // differently: 3 is Huffman coding and 4 run-length coded 24 bits.
    const bool os2 = info.headerSize == 64 || (info.headerSize > 12 && info.headerSize < 40);
    if (os2 && (info.compression == 3 || info.compression == 4)) {
        return Status::Failure(
            "OS/2 bitmaps compressed with Huffman or RLE24 coding are not supported");
    }
    if (info.compression == kBiJpeg || info.compression == kBiPng) {
        return Status::Failure("BMP files holding a JPEG or PNG picture are not supported");
    }
    if (height < 0) {
        info.topDown = true;
        height = -height;
    }
    info.height = iconHeight ? height / 2 : height;

    afterHeader = start + info.headerSize;
    const bool bitfields =
        info.compression == kBiBitfields || info.compression == kBiAlphaBitfields;
    if (bitfields && info.headerSize < 52) {
        // The masks follow a short header.
        const int count = info.compression == kBiAlphaBitfields ? 4 : 3;
        ByteReader masks(bytes);
        masks.Seek(afterHeader);
        for (int i = 0; i < count; ++i) {
            info.masks[static_cast<std::size_t>(i)] = masks.U32LE();
        }
        if (!masks.ok()) {
            return Status::Failure("the BMP colour masks are truncated");
        }
        afterHeader += static_cast<std::size_t>(count) * 4;
    }
    if (!bitfields) {
        info.masks = {};
    }

    const int b = info.bitCount;
    const std::uint32_t c = info.compression;
    const bool fits =
        (c == kBiRgb && (b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32)) ||
        (c == kBiRle8 && b == 8) || (c == kBiRle4 && b == 4) || (bitfields && (b == 16 || b == 32));
    if (!fits) {
        if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) {
            return Status::Failure("a BMP picture cannot have " + std::to_string(b) +
                                   " bits per pixel");
        }
        return Status::Failure("the BMP compression " + std::to_string(c) + " does not fit " +
                               std::to_string(b) + " bits per pixel");
    }
    if (bitfields && (info.masks[0] == 0 && info.masks[1] == 0 && info.masks[2] == 0)) {
        return Status::Failure("the BMP colour masks are all empty");
    }
    if (info.topDown && (c == kBiRle8 || c == kBiRle4)) {
        return Status::Failure("a top-down BMP picture cannot be run-length coded");
    }
    return Status();
}

// Runs of RLE8 and RLE4 data drawn into the picture; pixels that fall outside are dropped and the
// picture keeps index 0 wherever the data skips. A stream that ends early leaves the rest as is.
void DecodeRle(ByteReader& reader, bool rle4, CxImage& image) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    int x = 0;
    int y = 0;
    auto put = [&](int index) {
        if (x < width) {
            packed::WriteIndex(image.GetBits(y), x, rle4 ? 4 : 8, index);
            ++x;
        }
    };
    while (y < height && reader.remaining() >= 2) {
        const unsigned count = reader.U8();
        const unsigned value = reader.U8();
        if (count > 0) {
            for (unsigned i = 0; i < count && x < width; ++i) {
                put(rle4 ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            }
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            const unsigned dx = reader.U8();
            const unsigned dy = reader.U8();
            if (!reader.ok()) {
                return;
            }
            x = std::min(width, x + static_cast<int>(dx));
            y += static_cast<int>(dy);
        } else {
            const std::size_t dataBytes = rle4 ? (value + 1) / 2 : value;
            const auto data = reader.Take(dataBytes);
            if (data.empty()) {
                return;
            }
            for (unsigned i = 0; i < value && x < width; ++i) {
                const unsigned byte = data[rle4 ? i / 2 : i];
                put(rle4 ? ((i & 1) ? byte & 0x0F : byte >> 4) : byte);
            }
            reader.Skip(dataBytes & 1);  // absolute runs end on a 16-bit boundary
        }
    }
}

Status DecodeTrueColour(Bytes pixels, const DibInfo& info, CxImage& image) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const auto srcRowBytes = static_cast<std::size_t>(DibRowBytes(width, info.bitCount));
    std::array<std::uint32_t, 4> masks = info.masks;
    const bool bitfields =
        info.compression == kBiBitfields || info.compression == kBiAlphaBitfields;
    if (!bitfields) {
        masks = info.bitCount == 16 ? std::array<std::uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0}
                                    : std::array<std::uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0};
    }
    const Channel red(masks[0]);
    const Channel green(masks[1]);
    const Channel blue(masks[2]);
    const Channel alpha(masks[3]);
    // Plain 32-bit files often leave the fourth byte zero; it is alpha only when some pixel sets
    // it.
    const bool plain32 = !bitfields && info.bitCount == 32;
    const bool wantAlpha = plain32 || (info.bitCount == 32 && alpha.present()) ||
                           (info.bitCount == 16 && alpha.present());
    if (wantAlpha) {
        if (Status plane = image.AlphaCreate(); !plane) {
            return plane;
        }
    }
    bool anyAlpha = false;
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        const int y = info.topDown ? height - 1 - fileRow : fileRow;
        const std::uint8_t* src = pixels.data() + static_cast<std::size_t>(fileRow) * srcRowBytes;
        std::uint8_t* dst = image.GetBits(y);
        std::uint8_t* a = wantAlpha ? image.AlphaGetPointer(0, y) : nullptr;
        if (info.bitCount == 24) {
            std::memcpy(dst, src, static_cast<std::size_t>(width) * 3);
        } else if (plain32) {
            for (int x = 0; x < width; ++x, src += 4, dst += 3) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                a[x] = src[3];
                anyAlpha |= src[3] != 0;
            }
        } else {
            const int step = info.bitCount / 8;
            for (int x = 0; x < width; ++x, src += step, dst += 3) {
                const std::uint32_t pixel =
                    step == 2 ? std::uint32_t{src[0]} | (std::uint32_t{src[1]} << 8)
                              : std::uint32_t{src[0]} | (std::uint32_t{src[1]} << 8) |
                                    (std::uint32_t{src[2]} << 16) | (std::uint32_t{src[3]} << 24);
                dst[0] = blue.Get(pixel);
                dst[1] = green.Get(pixel);
                dst[2] = red.Get(pixel);
                if (a != nullptr) {
                    a[x] = alpha.Get(pixel);
                    anyAlpha |= a[x] != 0;
                }
            }
        }
    }
    // A file that declares alpha but leaves it zero everywhere would otherwise be invisible.
    if (wantAlpha && !anyAlpha) {
        image.AlphaDelete();
    }
    return Status();
}

// What a DIB's header says and where its parts lie.
struct DibHeader {
    DibInfo info;
    int outBpp = 0;                // the picture's depth: 16 and 32 bits become 24
    std::size_t afterHeader = 0;   // where the palette starts
    std::uint64_t colors = 0;      // palette entries
    std::uint64_t pixelStart = 0;  // where the pixels start
};

// The header of the DIB at `start` and every check before the picture is allocated. A non-zero
// pixelOffset is the file header's offset of the pixels.
Status StartDib(Bytes bytes, std::size_t start, std::uint64_t pixelOffset,
                const DecodeOptions& options, bool iconHeight, DibHeader& header) {
    DibInfo& info = header.info;
    if (Status status = ReadInfoHeader(bytes, start, iconHeight, info, header.afterHeader);
        !status) {
        return status;
    }
    header.outBpp = info.bitCount <= 8 ? info.bitCount : 24;
    if (Status status = CheckImageSize(info.width, info.height, header.outBpp, info.bitCount >= 16,
                                       options.limits);
        !status) {
        return status;
    }
    const std::uint64_t entryBytes = info.core ? 3 : 4;
    header.colors = info.colorsUsed;
    if (info.bitCount <= 8) {
        const std::uint64_t most = std::uint64_t{1} << info.bitCount;
        if (header.colors == 0) {
            header.colors = most;
        } else if (header.colors > most) {
            return Status::Failure("the BMP palette has " + std::to_string(header.colors) +
                                   " entries; a picture of " + std::to_string(info.bitCount) +
                                   " bits per pixel has at most " + std::to_string(most));
        }
    }
    const std::uint64_t paletteEnd = header.afterHeader + header.colors * entryBytes;
    if (info.bitCount <= 8 && paletteEnd > bytes.size()) {
        return Status::Failure("the BMP palette runs past the end of the file");
    }
    header.pixelStart = paletteEnd;
    if (pixelOffset != 0) {
        // The file header's offset wins, except when it points into the header itself.
        if (pixelOffset > bytes.size()) {
            return Status::Failure("the BMP pixel data starts past the end of the file");
        }
        if (pixelOffset >= header.afterHeader) {
            header.pixelStart = pixelOffset;
        }
    }
    if (header.pixelStart > bytes.size()) {
        return Status::Failure("the BMP palette runs past the end of the file");
    }
    return Status();
}

// After StartDib: the picture, its palette and its pixels. `pixelEnd` is the offset just past
// the pixels.
Status ReadDibPixels(Bytes bytes, const DibHeader& header, const DecodeOptions& options,
                     CxImage& image, std::size_t& pixelEnd) {
    const DibInfo& info = header.info;
    if (Status created = image.Create(static_cast<int>(info.width), static_cast<int>(info.height),
                                      header.outBpp, options.limits);
        !created) {
        return created;
    }
    if (info.bitCount <= 8) {
        std::array<RgbQuad, 256> palette{};
        ByteReader entries(bytes);
        entries.Seek(header.afterHeader);
        for (std::uint64_t i = 0; i < header.colors; ++i) {
            palette[i].blue = entries.U8();
            palette[i].green = entries.U8();
            palette[i].red = entries.U8();
            if (!info.core) {
                entries.U8();
            }
        }
        image.SetPalette(std::span<const RgbQuad>(palette.data(), header.colors));
    }

    ByteReader reader(bytes);
    reader.Seek(header.pixelStart);
    if (info.compression == kBiRle8 || info.compression == kBiRle4) {
        DecodeRle(reader, info.compression == kBiRle4, image);
        pixelEnd = reader.position();
        return Status();
    }
    const std::uint64_t rowBytes =
        DibRowBytes(static_cast<std::uint64_t>(info.width), info.bitCount);
    // CheckImageSize bounded width and height, so this product stays small.
    const std::uint64_t total = rowBytes * static_cast<std::uint64_t>(info.height);
    if (total > reader.remaining()) {
        return Status::Failure("the BMP pixel data is truncated");
    }
    const auto pixels = reader.Take(static_cast<std::size_t>(total));
    if (info.bitCount <= 8) {
        for (int fileRow = 0; fileRow < image.GetHeight(); ++fileRow) {
            const int y = info.topDown ? image.GetHeight() - 1 - fileRow : fileRow;
            std::memcpy(image.GetBits(y), pixels.data() + fileRow * rowBytes, rowBytes);
        }
    } else {
        if (Status decoded = DecodeTrueColour(pixels, info, image); !decoded) {
            return decoded;
        }
    }
    pixelEnd = reader.position();
    return Status();
}

Status DecodeDibAt(Bytes bytes, std::size_t start, std::uint64_t pixelOffset,
                   const DecodeOptions& options, CxImage& image, bool iconHeight,
                   std::size_t& pixelEnd, bool& topDown) {
    DibHeader header;
    if (Status started = StartDib(bytes, start, pixelOffset, options, iconHeight, header);
        !started) {
        return started;
    }
    CxImage decoded;
    if (Status read = ReadDibPixels(bytes, header, options, decoded, pixelEnd); !read) {
        return read;
    }
    topDown = header.info.topDown;
    image = std::move(decoded);
    image.SetType(ImageFormat::Bmp);
    return Status();
}

PictureInfo DescribeDib(const DibHeader& header) {
    PictureInfo info;
    info.width = static_cast<int>(header.info.width);
    info.height = static_cast<int>(header.info.height);
    info.bpp = header.outBpp;
    return info;
}

// The 14-byte file header of a BMP file: the signature and the offset of the pixels.
Status ReadFileHeader(Bytes bytes, std::uint32_t& offBits) {
    ByteReader reader(bytes);
    const std::uint8_t b = reader.U8();
    const std::uint8_t m = reader.U8();
    reader.Skip(8);  // file size and two reserved words, which writers fill carelessly
    offBits = reader.U32LE();
    if (!reader.ok()) {
        return Status::Failure("the BMP header is truncated");
    }
    if (b != 'B' || m != 'M') {
        return Status::Failure("the file is not a BMP picture");
    }
    return Status();
}

}  // namespace

Status DecodeDibPixels(Bytes bytes, const DecodeOptions& options, CxImage& image, bool iconHeight,
                       std::size_t& pixelEnd, bool& topDown) {
    return DecodeDibAt(bytes, 0, 0, options, image, iconHeight, pixelEnd, topDown);
}

Status DecodeDib(Bytes bytes, const DecodeOptions& options, CxImage& image, bool iconHeight) {
    std::size_t pixelEnd = 0;
    bool topDown = false;
    return DecodeDibPixels(bytes, options, image, iconHeight, pixelEnd, topDown);
}

Result<PictureInfo> ReadDibInfo(Bytes bytes, const DecodeOptions& options, bool iconHeight) {
    DibHeader header;
    if (Status started = StartDib(bytes, 0, 0, options, iconHeight, header); !started) {
        return started;
    }
    return DescribeDib(header);
}

Status DecodeBmp(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    std::uint32_t offBits = 0;
    if (Status read = ReadFileHeader(bytes, offBits); !read) {
        return read;
    }
    std::size_t pixelEnd = 0;
    bool topDown = false;
    return DecodeDibAt(bytes, kFileHeaderBytes, offBits, options, image, false, pixelEnd, topDown);
}

Result<PictureInfo> ReadBmpInfo(Bytes bytes, const DecodeOptions& options) {
    std::uint32_t offBits = 0;
    if (Status read = ReadFileHeader(bytes, offBits); !read) {
        return read;
    }
    DibHeader header;
    if (Status started = StartDib(bytes, kFileHeaderBytes, offBits, options, false, header);
        !started) {
        return started;
    }
    return DescribeDib(header);
}

Status EncodeBmp(const CxImage& image, std::vector<std::uint8_t>& out) {
    const int bpp = image.GetBpp();
    if (!image.IsValid() || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24)) {
        return Status::Failure("there is no picture to save as BMP");
    }
    const auto colors = static_cast<std::uint32_t>(image.GetNumColors());
    const std::uint32_t rowBytes = image.GetEffWidth();
    const std::uint64_t pixelBytes = std::uint64_t{rowBytes} * image.GetHeight();
    const std::uint32_t offBits = kFileHeaderBytes + 40 + colors * 4;
    if (pixelBytes + offBits > 0xFFFFFFFFu) {
        return Status::Failure("the picture is too large for a BMP file");
    }
    // One allocation for the whole file: growing a buffer of tens of megabytes step by step
    // costs more than writing it.
    out.reserve(out.size() + offBits + pixelBytes);
    ByteWriter writer(out);
    writer.U8('B');
    writer.U8('M');
    writer.U32LE(static_cast<std::uint32_t>(offBits + pixelBytes));
    writer.U32LE(0);
    writer.U32LE(offBits);
    writer.U32LE(40);
    writer.U32LE(static_cast<std::uint32_t>(image.GetWidth()));
    writer.U32LE(static_cast<std::uint32_t>(image.GetHeight()));
    writer.U16LE(1);
    writer.U16LE(static_cast<unsigned>(bpp));
    writer.U32LE(kBiRgb);
    writer.U32LE(static_cast<std::uint32_t>(pixelBytes));
    writer.U32LE(3780);  // 96 dots per inch
    writer.U32LE(3780);
    writer.U32LE(colors);
    writer.U32LE(0);
    for (const RgbQuad& c : image.GetPalette()) {
        writer.U8(c.blue);
        writer.U8(c.green);
        writer.U8(c.red);
        writer.U8(0);
    }
    // The kit stores rows exactly as a bottom-up DIB does.
    for (int y = 0; y < image.GetHeight(); ++y) {
        writer.Bytes(image.GetBits(y), rowBytes);
    }
    return Status();
}

}  // namespace pagemoor::codecs
