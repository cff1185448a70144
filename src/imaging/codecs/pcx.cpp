// ZSoft PCX pictures: every plane and depth layout the format's versions use, run-length coded
// or raw. Written as version 5, run-length coded: one plane for 1 and 8 bits (with the 256-colour
// palette at the end), four one-bit planes for 16 colours, three planes for true colour.

#include "imaging/byte_reader.h"
#include "imaging/codecs/codecs.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pagemoor::codecs {

namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kPaletteBytes = 769;  // the 0x0C marker and 256 colours

// The scan lines of the file, one at a time: `bytesPerLine` bytes for each plane. Run-length
// coded runs may carry on into the next line; a run is never used past the last line.
class ScanLines {
public:
    ScanLines(Bytes data, bool rle)
        : reader_(data)
        , rle_(rle) {}

    bool Next(std::uint8_t* out, std::size_t count) {
        if (!rle_) {
            return reader_.Read(out, count);
        }
        std::size_t done = 0;
        while (done < count) {
            if (left_ == 0) {
                const unsigned byte = reader_.U8();
                if ((byte & 0xC0) == 0xC0) {
                    left_ = byte & 0x3F;
                    value_ = reader_.U8();
                } else {
                    left_ = 1;
                    value_ = static_cast<std::uint8_t>(byte);
                }
                if (!reader_.ok()) {
                    return false;
                }
                continue;  // a run of zero bytes is legal and yields nothing
            }
            const std::size_t n = std::min(left_, count - done);
            std::memset(out + done, value_, n);
            done += n;
            left_ -= n;
        }
        return true;
    }

private:
    ByteReader reader_;
    bool rle_;
    std::size_t left_ = 0;
    std::uint8_t value_ = 0;
};

void AppendRun(ByteWriter& writer, std::uint8_t value, unsigned count) {
    if (count == 1 && value < 0xC0) {
        writer.U8(value);
        return;
    }
    writer.U8(0xC0 | count);
    writer.U8(value);
}

// One plane's line, coded on its own so that a reader never needs runs across lines.
void AppendRle(ByteWriter& writer, const std::uint8_t* line, std::size_t count) {
    std::size_t i = 0;
    while (i < count) {
        const std::uint8_t value = line[i];
        unsigned run = 1;
        while (i + run < count && run < 63 && line[i + run] == value) {
            ++run;
        }
        AppendRun(writer, value, run);
        i += run;
    }
}

}  // namespace

bool DecodePcx(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    ByteReader reader(bytes);
    const unsigned manufacturer = reader.U8();
    reader.Skip(1);  // the version says nothing the other fields do not
    const unsigned encoding = reader.U8();
    const unsigned bits = reader.U8();
    const int xMin = reader.U16LE();
    const int yMin = reader.U16LE();
    const int xMax = reader.U16LE();
    const int yMax = reader.U16LE();
    reader.Skip(4);  // resolution
    std::array<RgbQuad, 16> headerPalette{};
    for (RgbQuad& c : headerPalette) {
        c.red = reader.U8();
        c.green = reader.U8();
        c.blue = reader.U8();
    }
    reader.Skip(1);
    const unsigned planes = reader.U8();
    const unsigned bytesPerLine = reader.U16LE();
    if (!reader.ok() || bytes.size() < kHeaderBytes) {
        return image.Fail("the PCX header is truncated");
    }
    if (manufacturer != 0x0A) {
        return image.Fail("the file is not a PCX picture");
    }
    if (encoding > 1) {
        return image.Fail("the PCX encoding " + std::to_string(encoding) + " is unknown");
    }
    if (planes == 0) {
        return image.Fail("the PCX header gives no colour planes");
    }
    const bool layoutKnown = (bits == 1 && planes <= 4) || (bits == 2 && planes == 1) ||
                             (bits == 4 && planes == 1) ||
                             (bits == 8 && (planes == 1 || planes == 3 || planes == 4));
    if (!layoutKnown) {
        return image.Fail("PCX pictures of " + std::to_string(planes) + " planes of " +
                          std::to_string(bits) + " bits are not supported");
    }
    if (xMax < xMin || yMax < yMin) {
        return image.Fail("the PCX picture has no pixels");
    }
    const int width = xMax - xMin + 1;
    const int height = yMax - yMin + 1;
    const int outBpp = bits == 8 ? (planes == 1 ? 8 : 24) : (bits * planes == 1 ? 1 : 4);
    const bool withAlpha = bits == 8 && planes == 4;
    std::string reason;
    if (!CheckImageSize(width, height, outBpp, withAlpha, options.limits, reason)) {
        return image.Fail(reason);
    }
    // Each plane's line must hold the row's pixels.
    if (std::uint64_t{bytesPerLine} * 8 < std::uint64_t{static_cast<unsigned>(width)} * bits) {
        return image.Fail("the PCX line length (" + std::to_string(bytesPerLine) +
                          " bytes) is too short for " + std::to_string(width) + " pixels");
    }
    const std::uint64_t lineBytes = std::uint64_t{bytesPerLine} * planes;
    if (!CheckBufferSize(lineBytes, 1, options.limits, reason)) {
        return image.Fail(reason);
    }

    // The 256-colour palette sits behind the pixels, after a 0x0C marker.
    Bytes data = bytes.subspan(kHeaderBytes);
    std::array<RgbQuad, 256> palette{};
    if (outBpp == 8) {
        const bool marked = bytes.size() >= kHeaderBytes + kPaletteBytes &&
                            bytes[bytes.size() - kPaletteBytes] == 0x0C;
        for (int i = 0; i < 256; ++i) {
            const auto level = static_cast<std::uint8_t>(i);
            palette[static_cast<std::size_t>(i)] = RgbQuad{level, level, level, 0};
        }
        if (marked) {
            const std::uint8_t* p = bytes.data() + bytes.size() - kPaletteBytes + 1;
            for (RgbQuad& c : palette) {
                c = RgbQuad{p[2], p[1], p[0], 0};
                p += 3;
            }
            data = data.first(data.size() - kPaletteBytes);
        }
    } else if (outBpp == 1) {
        palette[0] = headerPalette[0];
        palette[1] = headerPalette[1];
        // Many writers leave the header palette empty for black-and-white pictures.
        if (palette[0] == palette[1]) {
            palette[0] = RgbQuad{0, 0, 0, 0};
            palette[1] = RgbQuad{255, 255, 255, 0};
        }
    } else if (outBpp == 4) {
        std::copy(headerPalette.begin(), headerPalette.end(), palette.begin());
    }

    CxImage decoded;
    if (!decoded.Create(width, height, outBpp, options.limits)) {
        return image.Fail(decoded.GetLastError());
    }
    if (outBpp <= 8) {
        decoded.SetPalette(std::span<const RgbQuad>(palette.data(), 1u << outBpp));
    }
    if (withAlpha) {
        decoded.AlphaCreate();
    }

    ScanLines lines(data, encoding == 1);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
    const std::size_t bpl = bytesPerLine;
    for (int row = 0; row < height; ++row) {
        if (!lines.Next(line.data(), line.size())) {
            return image.Fail("the PCX pixel data is truncated");
        }
        const int y = height - 1 - row;
        std::uint8_t* dst = decoded.GetBits(y);
        if (outBpp == 24) {
            const std::uint8_t* r = line.data();
            const std::uint8_t* g = r + bpl;
            const std::uint8_t* b = g + bpl;
            for (int x = 0; x < width; ++x, dst += 3) {
                dst[0] = b[x];
                dst[1] = g[x];
                dst[2] = r[x];
            }
            if (withAlpha) {
                std::memcpy(decoded.AlphaGetPointer(0, y), b + bpl,
                            static_cast<std::size_t>(width));
            }
        } else if (planes == 1 && (bits == 8 || bits == 4 || bits == 1)) {
            // The stored row already has the kit's layout.
            std::memcpy(dst, line.data(), (static_cast<std::size_t>(width) * bits + 7) / 8);
        } else if (bits == 2) {
            for (int x = 0; x < width; ++x) {
                decoded.SetPixelIndex(x, y, (line[x >> 2] >> (6 - 2 * (x & 3))) & 3);
            }
        } else {
            // One-bit planes: plane p gives bit p of the index.
            for (int x = 0; x < width; ++x) {
                int index = 0;
                for (unsigned p = 0; p < planes; ++p) {
                    index |= ((line[p * bpl + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
                }
                decoded.SetPixelIndex(x, y, index);
            }
        }
    }
    image = std::move(decoded);
    image.SetType(ImageFormat::Pcx);
    return true;
}

bool EncodePcx(const CxImage& image, std::vector<std::uint8_t>& out, std::string& error) {
    const int bpp = image.GetBpp();
    if (!image.IsValid() || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24)) {
        error = "there is no picture to save as PCX";
        return false;
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width > 0xFFFF || height > 0xFFFF) {
        error = "a PCX picture can be at most 65536 pixels on a side";
        return false;
    }
    const unsigned bits = bpp == 1 || bpp == 4 ? 1 : 8;
    const unsigned planes = bpp == 4 ? 4 : bpp == 24 ? 3 : 1;
    // Lines hold a whole, even number of bytes.
    const std::size_t bytesPerLine = ((static_cast<std::size_t>(width) * bits + 15) / 16) * 2;
    if (bytesPerLine > 0xFFFF) {
        error = "the picture is too wide for a PCX file";
        return false;
    }

    const std::size_t start = out.size();
    ByteWriter writer(out);
    writer.U8(0x0A);
    writer.U8(5);
    writer.U8(1);
    writer.U8(bits);
    writer.U16LE(0);
    writer.U16LE(0);
    writer.U16LE(static_cast<unsigned>(width - 1));
    writer.U16LE(static_cast<unsigned>(height - 1));
    writer.U16LE(96);
    writer.U16LE(96);
    const auto colors = image.GetPalette();
    for (std::size_t i = 0; i < 16; ++i) {
        const RgbQuad c = bpp <= 4 && i < colors.size() ? colors[i] : RgbQuad{};
        writer.U8(c.red);
        writer.U8(c.green);
        writer.U8(c.blue);
    }
    writer.U8(0);
    writer.U8(planes);
    writer.U16LE(static_cast<unsigned>(bytesPerLine));
    writer.U16LE(bpp == 8 && image.IsGrayScale() ? 2 : 1);
    writer.Zeros(kHeaderBytes - (writer.size() - start));

    std::vector<std::uint8_t> line(bytesPerLine * planes);
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        const std::uint8_t* src = image.GetBits(y);
        std::fill(line.begin(), line.end(), std::uint8_t{0});
        if (bpp == 24) {
            for (int x = 0; x < width; ++x) {
                line[static_cast<std::size_t>(x)] = src[x * 3 + 2];
                line[bytesPerLine + static_cast<std::size_t>(x)] = src[x * 3 + 1];
                line[2 * bytesPerLine + static_cast<std::size_t>(x)] = src[x * 3];
            }
        } else if (bpp == 4) {
            for (int x = 0; x < width; ++x) {
                const int index = image.GetPixelIndex(x, y);
                for (unsigned p = 0; p < 4; ++p) {
                    if ((index >> p) & 1) {
                        line[p * bytesPerLine + static_cast<std::size_t>(x >> 3)] |=
                            static_cast<std::uint8_t>(0x80 >> (x & 7));
                    }
                }
            }
        } else {
            std::memcpy(line.data(), src, (static_cast<std::size_t>(width) * bpp + 7) / 8);
        }
        for (unsigned p = 0; p < planes; ++p) {
            AppendRle(writer, line.data() + p * bytesPerLine, bytesPerLine);
        }
    }
    if (bpp == 8) {
        writer.U8(0x0C);
        for (std::size_t i = 0; i < 256; ++i) {
            const RgbQuad c = i < colors.size() ? colors[i] : RgbQuad{};
            writer.U8(c.red);
            writer.U8(c.green);
            writer.U8(c.blue);
        }
    }
    return true;
}

}  // namespace pagemoor::codecs
