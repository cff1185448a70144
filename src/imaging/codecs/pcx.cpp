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

// What the header says, the palette of the picture and where its coded lines lie.
struct PcxHeader {
    unsigned encoding = 0;
    unsigned bits = 0;
    unsigned planes = 0;
    unsigned bytesPerLine = 0;
    int width = 0;
    int height = 0;
    int outBpp = 0;
    bool withAlpha = false;  // a fourth 8-bit plane
    std::array<RgbQuad, 256> palette{};
    Bytes data;  // the coded lines, without the 256-colour palette behind them
};

// The palette of a picture of 1, 4 or 8 bits: from the header, or for 8 bits from behind the
// pixels (a grey ramp when the file has none there). Takes that palette off the coded lines.
void ChoosePalette(Bytes bytes, const std::array<RgbQuad, 16>& headerPalette, PcxHeader& h) {
    h.data = bytes.subspan(kHeaderBytes);
    if (h.outBpp == 8) {
        const bool marked = bytes.size() >= kHeaderBytes + kPaletteBytes &&
                            bytes[bytes.size() - kPaletteBytes] == 0x0C;
        for (int i = 0; i < 256; ++i) {
            const auto level = static_cast<std::uint8_t>(i);
            h.palette[static_cast<std::size_t>(i)] = RgbQuad{level, level, level, 0};
        }
        if (marked) {
            const std::uint8_t* p = bytes.data() + bytes.size() - kPaletteBytes + 1;
            for (RgbQuad& c : h.palette) {
                c = RgbQuad{p[2], p[1], p[0], 0};
                p += 3;
            }
            h.data = h.data.first(h.data.size() - kPaletteBytes);
        }
    } else if (h.outBpp == 1) {
        h.palette[0] = headerPalette[0];
        h.palette[1] = headerPalette[1];
        // Many writers leave the header palette empty for black-and-white pictures.
        if (h.palette[0] == h.palette[1]) {
            h.palette[0] = RgbQuad{0, 0, 0, 0};
            h.palette[1] = RgbQuad{255, 255, 255, 0};
        }
    } else if (h.outBpp == 4) {
        std::copy(headerPalette.begin(), headerPalette.end(), h.palette.begin());
    }
}

// The header and every check before the picture is allocated.
Status StartPcx(Bytes bytes, const DecodeOptions& options, PcxHeader& h) {
    ByteReader reader(bytes);
    const unsigned manufacturer = reader.U8();
    reader.Skip(1);  // the version says nothing the other fields do not
    h.encoding = reader.U8();
    h.bits = reader.U8();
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
    h.planes = reader.U8();
    h.bytesPerLine = reader.U16LE();
    if (!reader.ok() || bytes.size() < kHeaderBytes) {
        return Status::Failure("the PCX header is truncated");
    }
    if (manufacturer != 0x0A) {
        return Status::Failure("the file is not a PCX picture");
    }
    if (h.encoding > 1) {
        return Status::Failure("the PCX encoding " + std::to_string(h.encoding) + " is unknown");
    }
    if (h.planes == 0) {
        return Status::Failure("the PCX header gives no colour planes");
    }
    const unsigned bits = h.bits;
    const unsigned planes = h.planes;
    const bool layoutKnown = (bits == 1 && planes <= 4) || (bits == 2 && planes == 1) ||
                             (bits == 4 && planes == 1) ||
                             (bits == 8 && (planes == 1 || planes == 3 || planes == 4));
    if (!layoutKnown) {
        return Status::Failure("PCX pictures of " + std::to_string(planes) + " planes of " +
                               std::to_string(bits) + " bits are not supported");
    }
    if (xMax < xMin || yMax < yMin) {
        return Status::Failure("the PCX picture has no pixels");
    }
    h.width = xMax - xMin + 1;
    h.height = yMax - yMin + 1;
    h.outBpp = bits == 8 ? (planes == 1 ? 8 : 24) : (bits * planes == 1 ? 1 : 4);
    h.withAlpha = bits == 8 && planes == 4;
    if (Status status = CheckImageSize(h.width, h.height, h.outBpp, h.withAlpha, options.limits);
        !status) {
        return status;
    }
    // Each plane's line must hold the row's pixels.
    if (std::uint64_t{h.bytesPerLine} * 8 < std::uint64_t{static_cast<unsigned>(h.width)} * bits) {
        return Status::Failure("the PCX line length (" + std::to_string(h.bytesPerLine) +
                               " bytes) is too short for " + std::to_string(h.width) + " pixels");
    }
    if (Status buffer = CheckBufferSize(std::uint64_t{h.bytesPerLine} * planes, 1, options.limits);
        !buffer) {
        return buffer;
    }
    ChoosePalette(bytes, headerPalette, h);
    return Status();
}

// One line of every plane into row y of the picture.
void PutLine(const PcxHeader& h, const std::uint8_t* line, int y, CxImage& image) {
    const std::size_t bpl = h.bytesPerLine;
    const int width = h.width;
    std::uint8_t* dst = image.GetBits(y);
    if (h.outBpp == 24) {
        const std::uint8_t* r = line;
        const std::uint8_t* g = r + bpl;
        const std::uint8_t* b = g + bpl;
        for (int x = 0; x < width; ++x, dst += 3) {
            dst[0] = b[x];
            dst[1] = g[x];
            dst[2] = r[x];
        }
        if (h.withAlpha) {
            std::memcpy(image.AlphaGetPointer(0, y), b + bpl, static_cast<std::size_t>(width));
        }
    } else if (h.planes == 1 && (h.bits == 8 || h.bits == 4 || h.bits == 1)) {
        // The stored row already has the kit's layout.
        std::memcpy(dst, line, (static_cast<std::size_t>(width) * h.bits + 7) / 8);
    } else if (h.bits == 2) {
        for (int x = 0; x < width; ++x) {
            image.SetPixelIndex(x, y, (line[x >> 2] >> (6 - 2 * (x & 3))) & 3);
        }
    } else {
        // One-bit planes: plane p gives bit p of the index.
        for (int x = 0; x < width; ++x) {
            int index = 0;
            for (unsigned p = 0; p < h.planes; ++p) {
                index |= ((line[p * bpl + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
            }
            image.SetPixelIndex(x, y, index);
        }
    }
}

// After StartPcx: the picture and its lines, top line first.
Status ReadPcxLines(const PcxHeader& h, const DecodeOptions& options, CxImage& image) {
    if (Status created = image.Create(h.width, h.height, h.outBpp, options.limits); !created) {
        return created;
    }
    if (h.outBpp <= 8) {
        image.SetPalette(std::span<const RgbQuad>(h.palette.data(), 1u << h.outBpp));
    }
    if (h.withAlpha) {
        if (Status alpha = image.AlphaCreate(); !alpha) {
            return alpha;
        }
    }
    ScanLines lines(h.data, h.encoding == 1);
    std::vector<std::uint8_t> line(std::size_t{h.bytesPerLine} * h.planes);
    for (int row = 0; row < h.height; ++row) {
        if (!lines.Next(line.data(), line.size())) {
            return Status::Failure("the PCX pixel data is truncated");
        }
        PutLine(h, line.data(), h.height - 1 - row, image);
    }
    return Status();
}

}  // namespace

Status DecodePcx(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    PcxHeader h;
    if (Status started = StartPcx(bytes, options, h); !started) {
        return started;
    }
    CxImage decoded;
    if (Status read = ReadPcxLines(h, options, decoded); !read) {
        return read;
    }
    image = std::move(decoded);
    image.SetType(ImageFormat::Pcx);
    return Status();
}

Result<PictureInfo> ReadPcxInfo(Bytes bytes, const DecodeOptions& options) {
    PcxHeader h;
    if (Status started = StartPcx(bytes, options, h); !started) {
        return started;
    }
    PictureInfo info;
    info.width = h.width;
    info.height = h.height;
    info.bpp = h.outBpp;
    return info;
}

Status EncodePcx(const CxImage& image, std::vector<std::uint8_t>& out) {
    const int bpp = image.GetBpp();
    if (!image.IsValid() || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24)) {
        return Status::Failure("there is no picture to save as PCX");
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width > 0xFFFF || height > 0xFFFF) {
        return Status::Failure("a PCX picture can be at most 65536 pixels on a side");
    }
    const unsigned bits = bpp == 1 || bpp == 4 ? 1 : 8;
    const unsigned planes = bpp == 4 ? 4 : bpp == 24 ? 3 : 1;
    // Lines hold a whole, even number of bytes.
    const std::size_t bytesPerLine = ((static_cast<std::size_t>(width) * bits + 15) / 16) * 2;
    if (bytesPerLine > 0xFFFF) {
        return Status::Failure("the picture is too wide for a PCX file");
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
    return Status();
}

}  // namespace pagemoor::codecs
