// Truevision Targa pictures: colour-mapped, true-colour and grey (with alpha or not), raw or
// run-length coded, with any of the four origins. Written uncompressed from the bottom-left corner,
// the form every reader takes.

#include "imaging/byte_reader.h"
#include "imaging/codecs/codecs.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pagemoor::codecs {

namespace {

constexpr unsigned kTopOrigin = 0x20;
constexpr unsigned kRightOrigin = 0x10;

struct TgaHeader {
    unsigned idLength = 0;
    unsigned mapType = 0;
    unsigned imageType = 0;
    unsigned mapFirst = 0;
    unsigned mapLength = 0;
    unsigned mapBits = 0;
    int width = 0;
    int height = 0;
    unsigned depth = 0;
    unsigned descriptor = 0;

    bool mapped() const { return imageType == 1 || imageType == 9; }
    bool grey() const { return imageType == 3 || imageType == 11; }
    // The picture's depth: colour-mapped and grey pictures keep 8 bits, the rest become 24.
    int bpp() const { return mapped() || grey() ? 8 : 24; }
    // 32-bit colours and 16-bit grey carry an alpha byte beside the colour.
    bool alpha() const { return depth == 32 || (grey() && depth == 16); }
};

// 15 and 16-bit colours: five bits each of red, green and blue, the top bit unused. Widened as
// other Targa readers widen them, v x 255 / 31 cut toward zero.
RgbQuad FromRgb555(unsigned value) {
    auto widen = [](unsigned v) {
        return static_cast<std::uint8_t>(v * 255 / 31);
    };
    return RgbQuad{widen(value & 0x1F), widen((value >> 5) & 0x1F), widen((value >> 10) & 0x1F), 0};
}

// Hands out the stored pixels one row at a time; run-length packets may carry on from one row
// into the next, but whatever a packet holds past the last row is never used.
class PixelRows {
public:
    PixelRows(ByteReader& reader, std::size_t pixelBytes, bool rle)
        : reader_(reader)
        , pixelBytes_(pixelBytes)
        , rle_(rle) {}

    // Fills `out` with `count` pixels; false when the data ends first.
    bool Next(std::uint8_t* out, std::size_t count) {
        if (!rle_) {
            return reader_.Read(out, count * pixelBytes_);
        }
        std::size_t done = 0;
        while (done < count) {
            if (left_ == 0) {
                const unsigned head = reader_.U8();
                run_ = (head & 0x80) != 0;
                left_ = (head & 0x7F) + 1;
                if (run_) {
                    reader_.Read(value_.data(), pixelBytes_);
                }
                if (!reader_.ok()) {
                    return false;
                }
            }
            const std::size_t n = std::min(left_, count - done);
            std::uint8_t* to = out + done * pixelBytes_;
            if (run_) {
                for (std::size_t i = 0; i < n; ++i, to += pixelBytes_) {
                    std::memcpy(to, value_.data(), pixelBytes_);
                }
            } else if (!reader_.Read(to, n * pixelBytes_)) {
                return false;
            }
            left_ -= n;
            done += n;
        }
        return true;
    }

private:
    ByteReader& reader_;
    std::size_t pixelBytes_;
    bool rle_;
    std::size_t left_ = 0;
    bool run_ = false;
    std::array<std::uint8_t, 4> value_{};
};

Status CheckHeader(const TgaHeader& h) {
    const unsigned type = h.imageType;
    if (type == 0) {
        return Status::Failure("the TGA file holds no picture");
    }
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) {
        return Status::Failure("TGA pictures of type " + std::to_string(type) +
                               " are not supported");
    }
    if (h.mapType > 1) {
        return Status::Failure("the TGA colour map type " + std::to_string(h.mapType) +
                               " is unknown");
    }
    const bool mapped = type == 1 || type == 9;
    if (mapped) {
        if (h.mapType != 1) {
            return Status::Failure("the colour-mapped TGA picture has no colour map");
        }
        if (h.mapBits != 15 && h.mapBits != 16 && h.mapBits != 24 && h.mapBits != 32) {
            return Status::Failure("TGA colour maps of " + std::to_string(h.mapBits) +
                                   "-bit entries are not supported");
        }
        if (h.depth != 8) {
            return Status::Failure("colour-mapped TGA pictures of " + std::to_string(h.depth) +
                                   " bits per pixel are not supported");
        }
    } else if (type == 3 || type == 11) {
        if (h.depth != 8 && h.depth != 16) {
            return Status::Failure("grey TGA pictures of " + std::to_string(h.depth) +
                                   " bits per pixel are not supported");
        }
    } else if (h.depth != 15 && h.depth != 16 && h.depth != 24 && h.depth != 32) {
        return Status::Failure("true-colour TGA pictures of " + std::to_string(h.depth) +
                               " bits per pixel are not supported");
    }
    return Status();
}

// The header, the image ID and the colour map, and every check before the picture is
// allocated; on success `pixelStart` is where the pixels begin.
Status StartTga(Bytes bytes, const DecodeOptions& options, TgaHeader& h,
                std::array<RgbQuad, 256>& palette, std::size_t& pixelStart) {
    ByteReader reader(bytes);
    h.idLength = reader.U8();
    h.mapType = reader.U8();
    h.imageType = reader.U8();
    h.mapFirst = reader.U16LE();
    h.mapLength = reader.U16LE();
    h.mapBits = reader.U8();
    reader.Skip(4);  // x and y origin of the screen, of no use here
    h.width = reader.U16LE();
    h.height = reader.U16LE();
    h.depth = reader.U8();
    h.descriptor = reader.U8();
    if (!reader.ok()) {
        return Status::Failure("the TGA header is truncated");
    }
    if (Status status = CheckHeader(h); !status) {
        return status;
    }
    if (Status status = CheckImageSize(h.width, h.height, h.bpp(), h.alpha(), options.limits);
        !status) {
        return status;
    }
    if (!reader.Skip(h.idLength)) {
        return Status::Failure("the TGA image ID runs past the end of the file");
    }
    if (h.mapType == 1) {
        const std::size_t entryBytes = (h.mapBits + 7) / 8;
        const auto map = reader.Take(std::size_t{h.mapLength} * entryBytes);
        if (!reader.ok()) {
            return Status::Failure("the TGA colour map runs past the end of the file");
        }
        // Entry j of the map is colour mapFirst + j; indexes past 255 cannot occur in 8 bits.
        for (std::size_t j = 0; h.mapped() && j < h.mapLength && h.mapFirst + j < 256; ++j) {
            const std::uint8_t* e = map.data() + j * entryBytes;
            palette[h.mapFirst + j] =
                entryBytes == 2 ? FromRgb555(e[0] | (e[1] << 8u)) : RgbQuad{e[0], e[1], e[2], 0};
        }
    }
    pixelStart = reader.position();
    return Status();
}

// After StartTga: the picture and its rows, from whichever corner the file starts.
Status ReadTgaPixels(Bytes bytes, const TgaHeader& h, const std::array<RgbQuad, 256>& palette,
                     std::size_t pixelStart, const DecodeOptions& options, CxImage& image) {
    const bool withAlpha = h.alpha();
    if (Status created = image.Create(h.width, h.height, h.bpp(), options.limits); !created) {
        return created;
    }
    if (h.mapped()) {
        image.SetPalette(palette);
    }
    if (withAlpha) {
        if (Status alpha = image.AlphaCreate(); !alpha) {
            return alpha;
        }
    }

    ByteReader reader(bytes);
    reader.Seek(pixelStart);
    const std::size_t pixelBytes = (h.depth + 7) / 8;
    const bool rle = h.imageType >= 9;
    PixelRows rows(reader, pixelBytes, rle);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(h.width) * pixelBytes);
    const bool fromTop = (h.descriptor & kTopOrigin) != 0;
    const bool fromRight = (h.descriptor & kRightOrigin) != 0;
    bool anyAlpha = false;
    for (int fileRow = 0; fileRow < h.height; ++fileRow) {
        if (!rows.Next(row.data(), static_cast<std::size_t>(h.width))) {
            return Status::Failure("the TGA pixel data is truncated");
        }
        if (fromRight) {
            // Reverse whole pixels so that every later path reads left to right.
            for (int a = 0, b = h.width - 1; a < b; ++a, --b) {
                std::swap_ranges(row.begin() + a * static_cast<std::ptrdiff_t>(pixelBytes),
                                 row.begin() + (a + 1) * static_cast<std::ptrdiff_t>(pixelBytes),
                                 row.begin() + b * static_cast<std::ptrdiff_t>(pixelBytes));
            }
        }
        const int y = fromTop ? h.height - 1 - fileRow : fileRow;
        std::uint8_t* dst = image.GetBits(y);
        const std::uint8_t* src = row.data();
        switch (h.depth) {
        case 8:
        case 24:
            std::memcpy(dst, src, row.size());
            break;
        case 32: {
            std::uint8_t* a = image.AlphaGetPointer(0, y);
            for (int x = 0; x < h.width; ++x, src += 4, dst += 3) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                a[x] = src[3];
                anyAlpha |= src[3] != 0;
            }
            break;
        }
        case 16:
            if (h.grey()) {
                // Grey and alpha: an 8-bit grey picture and its alpha plane.
                std::uint8_t* a = image.AlphaGetPointer(0, y);
                for (int x = 0; x < h.width; ++x, src += 2) {
                    dst[x] = src[0];
                    a[x] = src[1];
                    anyAlpha |= src[1] != 0;
                }
                break;
            }
            [[fallthrough]];
        default:  // 15 and 16-bit colours
            for (int x = 0; x < h.width; ++x, src += 2, dst += 3) {
                const RgbQuad c = FromRgb555(src[0] | (src[1] << 8u));
                dst[0] = c.blue;
                dst[1] = c.green;
                dst[2] = c.red;
            }
            break;
        }
    }
    // Writers that give no attribute bits often leave the fourth byte zero: that is no alpha.
    if (withAlpha && !anyAlpha && (h.descriptor & 0x0F) == 0) {
        image.AlphaDelete();
    }
    return Status();
}

}  // namespace

Status DecodeTga(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    TgaHeader h;
    std::array<RgbQuad, 256> palette{};
    std::size_t pixelStart = 0;
    if (Status started = StartTga(bytes, options, h, palette, pixelStart); !started) {
        return started;
    }
    CxImage decoded;
    if (Status read = ReadTgaPixels(bytes, h, palette, pixelStart, options, decoded); !read) {
        return read;
    }
    image = std::move(decoded);
    image.SetType(ImageFormat::Tga);
    return Status();
}

Result<PictureInfo> ReadTgaInfo(Bytes bytes, const DecodeOptions& options) {
    TgaHeader h;
    std::array<RgbQuad, 256> palette{};
    std::size_t pixelStart = 0;
    if (Status started = StartTga(bytes, options, h, palette, pixelStart); !started) {
        return started;
    }
    PictureInfo info;
    info.width = h.width;
    info.height = h.height;
    info.bpp = h.bpp();
    return info;
}

Status EncodeTga(const CxImage& image, std::vector<std::uint8_t>& out) {
    const int bpp = image.GetBpp();
    if (!image.IsValid() || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24)) {
        return Status::Failure("there is no picture to save as TGA");
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width > 0xFFFF || height > 0xFFFF) {
        return Status::Failure("a TGA picture can be at most 65535 pixels on a side");
    }
    const bool grey = bpp == 8 && image.IsGrayScale();
    const bool mapped = bpp <= 8 && !grey;
    const bool alpha = bpp == 24 && image.AlphaIsValid();
    const unsigned depth = bpp <= 8 ? 8 : alpha ? 32 : 24;

    ByteWriter writer(out);
    writer.U8(0);                          // no image ID
    writer.U8(mapped ? 1 : 0);             // colour map type
    writer.U8(mapped ? 1 : grey ? 3 : 2);  // image type
    writer.U16LE(0);                       // first map entry
    writer.U16LE(mapped ? image.GetNumColors() : 0);
    writer.U8(mapped ? 24 : 0);
    writer.U16LE(0);
    writer.U16LE(0);
    writer.U16LE(static_cast<unsigned>(width));
    writer.U16LE(static_cast<unsigned>(height));
    writer.U8(depth);
    writer.U8(alpha ? 8 : 0);  // bottom-left origin; eight attribute bits with alpha
    if (mapped) {
        for (const RgbQuad& c : image.GetPalette()) {
            writer.U8(c.blue);
            writer.U8(c.green);
            writer.U8(c.red);
        }
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * (depth / 8));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = image.GetBits(y);
        if (bpp == 8 || (bpp == 24 && !alpha)) {
            writer.Bytes(src, row.size());
            continue;
        }
        if (bpp == 24) {
            const std::uint8_t* a = image.AlphaGetPointer(0, y);
            for (int x = 0; x < width; ++x) {
                std::memcpy(&row[static_cast<std::size_t>(x) * 4], src + x * 3, 3);
                row[static_cast<std::size_t>(x) * 4 + 3] = a[x];
            }
        } else {
            for (int x = 0; x < width; ++x) {
                row[static_cast<std::size_t>(x)] =
                    static_cast<std::uint8_t>(image.GetPixelIndex(x, y));
            }
        }
        writer.Bytes(row.data(), row.size());
    }
    return Status();
}

}  // namespace pagemoor::codecs
