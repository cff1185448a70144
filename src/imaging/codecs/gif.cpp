// GIF through giflib, reading record by record so that only the first picture is decoded (the
// library's whole-file reader would decode every frame of an animation).

#include "imaging/codecs/codecs.h"
#include "imaging/octree_quantizer.h"
#include "imaging/packed_pixels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gif_lib.h>
#include <string>
#include <unordered_map>

namespace pagemoor::codecs {

namespace {

struct MemoryReader {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (count <= 0) {
        return 0;
    }
    const std::size_t n =
        std::min(static_cast<std::size_t>(count), reader->size - reader->position);
    std::memcpy(out, reader->data + reader->position, n);
    reader->position += n;
    return static_cast<int>(n);
}

std::string GifReason(int code) {
    const char* text = GifErrorString(code);
    return std::string("the GIF file is damaged: ") + (text != nullptr ? text : "unknown error");
}

// Closes the decoder however the reading ends.
struct GifReader {
    GifFileType* gif = nullptr;
    ~GifReader() {
        if (gif != nullptr) {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    }
};

int DepthForColors(int count) {
    return count <= 2 ? 1 : count <= 16 ? 4 : 8;
}

void PutIndex(CxImage& image, int x, int y, int index) {
    packed::WriteIndex(image.GetBits(y), x, image.GetBpp(), index);
}

// The file up to its first picture's descriptor, and where that picture goes.
struct GifHeader {
    MemoryReader reader;
    GifReader file;
    int transparent = -1;
    const ColorMapObject* map = nullptr;
    // The picture: the first frame on the logical screen when it fits there, else the frame
    // alone.
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int bpp = 0;
    // The LZW minimum code size: the bits of the widest index the frame can hold.
    int codeSize = 8;

    explicit GifHeader(Bytes bytes)
        : reader{bytes.data(), bytes.size(), 0} {}
    GifHeader(const GifHeader&) = delete;
    GifHeader& operator=(const GifHeader&) = delete;
};

// Reads the records up to the first picture's descriptor, keeping the transparent index a
// graphic control extension before it gives.
Status FindFirstFrame(Bytes bytes, GifHeader& header) {
    int error = 0;
    header.file.gif = DGifOpen(&header.reader, ReadFromMemory, &error);
    if (header.file.gif == nullptr) {
        return Status::Failure(GifReason(error));
    }
    GifFileType* gif = header.file.gif;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
            return Status::Failure(GifReason(gif->Error));
        }
        if (record == TERMINATE_RECORD_TYPE) {
            return Status::Failure("the GIF file holds no picture");
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
                return Status::Failure(GifReason(gif->Error));
            }
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
                GraphicsControlBlock control{};
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                    header.transparent = control.TransparentColor;
                }
            }
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                    return Status::Failure(GifReason(gif->Error));
                }
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) {
            continue;
        }
        // The LZW minimum code size follows the descriptor's 9 bytes and any local colour
        // table. The format allows at most 8 bits per pixel, and giflib refuses more with no
        // more than a failed read, so it is looked at first and named.
        const std::size_t descriptor = header.reader.position;
        if (descriptor + 9 < bytes.size()) {
            const unsigned flags = bytes[descriptor + 8];
            const std::size_t table = (flags & 0x80u) != 0 ? 3u << ((flags & 7u) + 1) : 0;
            const std::size_t at = descriptor + 9 + table;
            if (at < bytes.size() && (bytes[at] < 1 || bytes[at] > 8)) {
                return Status::Failure("the GIF picture's LZW code size is " +
                                       std::to_string(bytes[at]) +
                                       " bits; the format allows 1 to 8");
            }
        }
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
            return Status::Failure(GifReason(gif->Error));
        }
        // The byte just read is the LZW minimum code size.
        const std::size_t after = header.reader.position;
        if (after <= descriptor || bytes[after - 1] < 1 || bytes[after - 1] > 8) {
            return Status::Failure("the GIF file has an invalid LZW code size");
        }
        header.codeSize = bytes[after - 1];
        return Status();
    }
}

// The header and every check before the picture is allocated.
Status StartGif(Bytes bytes, const DecodeOptions& options, GifHeader& header) {
    if (Status status = FindFirstFrame(bytes, header); !status) {
        return status;
    }
    const GifFileType* gif = header.file.gif;
    const GifImageDesc& frame = gif->Image;
    header.map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (header.map != nullptr && (header.map->ColorCount <= 0 || header.map->Colors == nullptr)) {
        return Status::Failure("the GIF picture has no palette");
    }
    if (Status status = CheckImageSize(frame.Width, frame.Height, 8, false, options.limits);
        !status) {
        return status;
    }
    header.width = frame.Width;
    header.height = frame.Height;
    const bool onScreen = frame.Left >= 0 && frame.Top >= 0 && gif->SWidth > 0 &&
                          gif->SHeight > 0 &&
                          static_cast<long>(frame.Left) + frame.Width <= gif->SWidth &&
                          static_cast<long>(frame.Top) + frame.Height <= gif->SHeight;
    if (onScreen && CheckImageSize(gif->SWidth, gif->SHeight, 8, false, options.limits).ok()) {
        header.width = gif->SWidth;
        header.height = gif->SHeight;
        header.left = frame.Left;
        header.top = frame.Top;
    }
    header.bpp = DepthForColors(header.map != nullptr ? std::min(header.map->ColorCount, 256)
                                                      : 1 << header.codeSize);
    return Status();
}

// After StartGif: the picture, its palette, the screen around the frame and the frame's rows.
Status ReadGifRows(GifHeader& header, const DecodeOptions& options, CxImage& image) {
    GifFileType* gif = header.file.gif;
    const GifImageDesc& frame = gif->Image;
    const int width = header.width;
    const int height = header.height;
    const int bpp = header.bpp;
    if (Status created = image.Create(width, height, bpp, options.limits); !created) {
        return created;
    }
    std::vector<RgbQuad> palette(static_cast<std::size_t>(1) << bpp);
    if (header.map != nullptr) {
        const int colors = std::min(header.map->ColorCount, 256);
        for (int i = 0; i < colors; ++i) {
            const GifColorType& c = header.map->Colors[i];
            palette[static_cast<std::size_t>(i)] = RgbQuad{c.Blue, c.Green, c.Red, 0};
        }
    } else {
        // Without any colour table the format leaves the colours to the reader; a grey ramp
        // from black to white over the indexes the code size allows shows index 0 black and
        // the last white, as other readers do.
        const int colors = 1 << header.codeSize;
        for (int i = 0; i < colors; ++i) {
            const auto level = static_cast<std::uint8_t>(i * 255 / (colors - 1));
            palette[static_cast<std::size_t>(i)] = RgbQuad{level, level, level, 0};
        }
    }
    image.SetPalette(palette);
    const int limit = 1 << bpp;
    const int transparent = header.transparent < limit ? header.transparent : -1;
    if (width != frame.Width || height != frame.Height) {
        int fill = transparent >= 0 ? transparent : gif->SBackGroundColor;
        if (fill < 0 || fill >= limit) {
            fill = 0;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                PutIndex(image, x, y, fill);
            }
        }
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    auto readRow = [&](int fileRow) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) {
            return false;
        }
        const int y = height - 1 - (header.top + fileRow);
        for (int x = 0; x < frame.Width; ++x) {
            // Indexes beyond the picture's depth cannot be stored; they take entry 0.
            const int index =
                line[static_cast<std::size_t>(x)] < limit ? line[static_cast<std::size_t>(x)] : 0;
            PutIndex(image, header.left + x, y, index);
        }
        return true;
    };
    constexpr std::array<int, 4> kStart{0, 4, 2, 1};
    constexpr std::array<int, 4> kStep{8, 8, 4, 2};
    // An interlaced frame stores its rows in four passes; a plain one in a single pass.
    const std::size_t passes = frame.Interlace ? 4 : 1;
    for (std::size_t pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? kStart[pass] : 0;
        const int step = frame.Interlace ? kStep[pass] : 1;
        for (int row = start; row < frame.Height; row += step) {
            if (!readRow(row)) {
                return Status::Failure(GifReason(gif->Error));
            }
        }
    }
    if (transparent >= 0) {
        image.SetTransIndex(transparent);
    }
    return Status();
}

}  // namespace

Status DecodeGif(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    GifHeader header(bytes);
    Status status = StartGif(bytes, options, header);
    if (status) {
        status = ReadGifRows(header, options, image);
    }
    if (!status) {
        image.Destroy();
    }
    return status;
}

Result<PictureInfo> ReadGifInfo(Bytes bytes, const DecodeOptions& options) {
    GifHeader header(bytes);
    if (Status started = StartGif(bytes, options, header); !started) {
        return started;
    }
    PictureInfo info;
    info.width = header.width;
    info.height = header.height;
    info.bpp = header.bpp;
    return info;
}

namespace {

struct MemoryWriter {
    std::vector<std::uint8_t>* out = nullptr;
    bool failed = false;
};

int WriteToMemory(GifFileType* gif, const GifByteType* data, int count) {
    auto* writer = static_cast<MemoryWriter*>(gif->UserData);
    try {
        writer->out->insert(writer->out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        writer->failed = true;
        return 0;
    }
    return count;
}

// Maps a 24-bit picture to at most 256 colours: its own colours when there are that few,
// otherwise an optimised palette; empty when there is no memory for the work.
std::vector<std::uint8_t> IndexTrueColor(const CxImage& image, std::vector<RgbQuad>& palette) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    std::vector<std::uint8_t> indexes(static_cast<std::size_t>(width) * height);
    std::unordered_map<std::uint32_t, std::uint8_t> seen;
    bool exact = true;
    for (int y = 0; y < height && exact; ++y) {
        const std::uint8_t* row = image.GetBits(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t key = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
            auto found = seen.find(key);
            if (found == seen.end()) {
                if (seen.size() == 256) {
                    exact = false;
                    break;
                }
                found = seen.emplace(key, static_cast<std::uint8_t>(seen.size())).first;
                palette.push_back(RgbQuad{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0});
            }
            indexes[static_cast<std::size_t>(height - 1 - y) * width + x] = found->second;
        }
    }
    if (exact) {
        return indexes;
    }
    // More colours than a GIF holds: the palette the octree quantizer finds for the picture,
    // as the editor's optimised reduction makes it, each pixel taking the nearest entry.
    COctreeQuantizer quantizer(256, 7);
    quantizer.AddPixels(image.GetBits(0), width, height, image.GetEffWidth());
    palette.assign(256, RgbQuad{});
    quantizer.WritePalette(palette);
    palette.resize(std::max<std::size_t>(quantizer.GetLeafCount(), 2));
    CxImage reduced(image, true, false, false);
    if (!reduced.DecreaseBpp(8, false, palette)) {
        return {};
    }
    for (int y = 0; y < height; ++y) {
        std::copy_n(reduced.GetBits(y), width,
                    indexes.begin() + static_cast<std::ptrdiff_t>(height - 1 - y) * width);
    }
    return indexes;
}

}  // namespace

Status EncodeGif(const CxImage& image, std::vector<std::uint8_t>& out) {
    if (!image.IsValid()) {
        return Status::Failure("there is no picture to save");
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width > 65535 || height > 65535) {
        return Status::Failure("a GIF picture has at most 65535 pixels on a side");
    }
    std::vector<RgbQuad> palette;
    std::vector<std::uint8_t> indexes;  // rows from the top
    long transparent = -1;
    if (image.GetBpp() <= 8) {
        palette.assign(image.GetPalette().begin(), image.GetPalette().end());
        indexes.resize(static_cast<std::size_t>(width) * height);
        for (int r = 0; r < height; ++r) {
            for (int x = 0; x < width; ++x) {
                indexes[static_cast<std::size_t>(r) * width + x] =
                    static_cast<std::uint8_t>(image.GetPixelIndex(x, height - 1 - r));
            }
        }
        transparent = image.GetTransIndex();
    } else {
        indexes = IndexTrueColor(image, palette);
        if (indexes.empty()) {
            return Status::Failure("not enough memory to choose the picture's colours");
        }
    }
    int size = 2;
    while (size < static_cast<int>(palette.size())) {
        size *= 2;
    }
    std::vector<GifColorType> colors(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colors[i] = GifColorType{palette[i].red, palette[i].green, palette[i].blue};
    }
    ColorMapObject* map = GifMakeMapObject(size, colors.data());
    if (map == nullptr) {
        return Status::Failure("out of memory");
    }
    MemoryWriter writer{&out, false};
    const std::size_t before = out.size();
    int code = 0;
    GifFileType* gif = EGifOpen(&writer, WriteToMemory, &code);
    bool ok = gif != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, transparent >= 0);
        ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    }
    if (ok && transparent >= 0 && transparent < size) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.DelayTime = 0;
        control.TransparentColor = static_cast<int>(transparent);
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
             GIF_OK;
    }
    if (ok) {
        ok = EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    }
    for (int r = 0; ok && r < height; ++r) {
        ok =
            EGifPutLine(gif, indexes.data() + static_cast<std::size_t>(r) * width, width) == GIF_OK;
    }
    if (gif != nullptr) {
        if (!ok) {
            code = gif->Error;
        }
        int closeCode = 0;
        if (EGifCloseFile(gif, &closeCode) != GIF_OK && ok) {
            ok = false;
            code = closeCode;
        }
    }
    GifFreeMapObject(map);
    if (!ok || writer.failed) {
        out.resize(before);
        const char* text = GifErrorString(code);
        return Status::Failure(std::string("the GIF file could not be written: ") +
                               (writer.failed     ? "out of memory"
                                : text != nullptr ? text
                                                  : "unknown error"));
    }
    return Status();
}

}  // namespace pagemoor::codecs
