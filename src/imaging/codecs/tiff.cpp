// TIFF through libtiff over memory. Only the first directory is read. Bilevel, palette and
// 8-bit grey pictures keep their depth; plain 8-bit RGB(A) strips are read as they are; strips
// that libtiff's RGBA reader refuses or misreads (samples of 12 or other odd bit counts, CMYK of
// 16 bits or with a colour profile, CIELab) are read sample by sample and scaled to 8 bits;
// every other layout goes through the RGBA reader. Pixels stay in the order the file stores
// them: the orientation tag is reported, and turning the picture upright is left to the caller
// as for EXIF. libtiff's messages go into the failure reason instead of standard error.

#include "imaging/codecs/codecs.h"
#include "imaging/color_profile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <tiffio.h>

namespace pagemoor::codecs {

namespace {

// The memory a TIFF is read from or written to, and libtiff's last error about it.
struct TiffMemory {
    const std::uint8_t* data = nullptr;        // reading
    std::vector<std::uint8_t>* out = nullptr;  // writing
    std::size_t size = 0;
    std::size_t position = 0;
    std::string error;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count) {
    auto* memory = static_cast<TiffMemory*>(handle);
    if (count <= 0 || memory->data == nullptr || memory->position >= memory->size) {
        return 0;
    }
    const std::size_t n =
        std::min(static_cast<std::size_t>(count), memory->size - memory->position);
    std::memcpy(buffer, memory->data + memory->position, n);
    memory->position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t count) {
    auto* memory = static_cast<TiffMemory*>(handle);
    if (memory->out == nullptr || count < 0) {
        return -1;
    }
    const auto n = static_cast<std::size_t>(count);
    try {
        if (memory->position + n > memory->out->size()) {
            memory->out->resize(memory->position + n);
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::memcpy(memory->out->data() + memory->position, buffer, n);
    memory->position += n;
    memory->size = memory->out->size();
    return count;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* memory = static_cast<TiffMemory*>(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) {
        base = memory->position;
    } else if (whence == SEEK_END) {
        base = memory->size;
    }
    const std::uint64_t target = base + offset;
    // Reading never moves past the end; writing may (the gap is filled on the next write).
    if (target < base || (memory->out == nullptr && target > memory->size) ||
        target > (std::uint64_t{1} << 40)) {
        return static_cast<toff_t>(-1);
    }
    memory->position = static_cast<std::size_t>(target);
    return target;
}

int CloseProc(thandle_t) {
    return 0;
}

toff_t SizeProc(thandle_t handle) {
    return static_cast<TiffMemory*>(handle)->size;
}

int MapProc(thandle_t handle, void** base, toff_t* size) {
    auto* memory = static_cast<TiffMemory*>(handle);
    if (memory->data == nullptr) {
        return 0;
    }
    *base = const_cast<std::uint8_t*>(memory->data);
    *size = memory->size;
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

int OnTiffError(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
    auto* memory = static_cast<TiffMemory*>(user);
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    if (memory->error.empty()) {
        memory->error = module != nullptr && module[0] != '\0' ? std::string(module) + ": " + text
                                                               : std::string(text);
    }
    return 1;
}

int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle OpenTiff(TiffMemory& memory, const char* mode, const DecodeLimits* limits) {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (opts == nullptr) {
        return nullptr;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(opts, OnTiffError, &memory);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, OnTiffWarning, &memory);
    if (limits != nullptr) {
        TIFFOpenOptionsSetMaxSingleMemAlloc(
            opts, static_cast<tmsize_t>(std::min<std::uint64_t>(limits->maxBytes, INT64_MAX)));
    }
    TIFF* tiff = TIFFClientOpenExt("memory", mode, &memory, ReadProc, WriteProc, SeekProc,
                                   CloseProc, SizeProc, MapProc, UnmapProc, opts);
    TIFFOpenOptionsFree(opts);
    return TiffHandle(tiff);
}

std::string Reason(const TiffMemory& memory, const char* fallback) {
    return std::string("the TIFF file is damaged: ") +
           (memory.error.empty() ? std::string(fallback) : memory.error);
}

// A colour map of 16-bit values; some writers store 8-bit values there instead.
std::vector<RgbQuad> ReadColorMap(TIFF* tiff, int entries) {
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    std::vector<RgbQuad> palette;
    if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) == 0 || red == nullptr ||
        green == nullptr || blue == nullptr) {
        return palette;
    }
    bool eightBit = true;
    for (int i = 0; i < entries; ++i) {
        if (red[i] > 255 || green[i] > 255 || blue[i] > 255) {
            eightBit = false;
        }
    }
    auto level = [eightBit](std::uint16_t v) {
        return static_cast<std::uint8_t>(eightBit ? v : std::min(255u, (v + 128u) / 257u));
    };
    for (int i = 0; i < entries; ++i) {
        palette.push_back(RgbQuad{level(blue[i]), level(green[i]), level(red[i]), 0});
    }
    return palette;
}

// libtiff's RGBA reader, ended however the reading ends.
struct RgbaReader {
    TIFFRGBAImage rgba{};
    bool begun = false;
    ~RgbaReader() {
        if (begun) {
            TIFFRGBAImageEnd(&rgba);
        }
    }
};

// The first directory of an open file: what its tags say and how the picture is read.
struct TiffHeader {
    TiffMemory memory;
    TiffHandle handle;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bits = 1;
    std::uint16_t samples = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    bool minIsWhite = false;
    bool premultiplied = false;
    // The picture's depth; 0 until the layout is known.
    int bpp = 0;
    bool alpha = false;
    // Scanline reading (1-, 4- and 8-bit single-sample strips and 8-bit contiguous RGB(A)).
    std::vector<RgbQuad> palette;
    std::size_t lineBytes = 0;
    // Strips read sample by sample (Samples::None when not): what the samples are, and the
    // conversion of CMYK inks or CIELab into colours.
    enum class Samples { None, Grey, Rgb, Cmyk, Lab };
    Samples samplesKind = Samples::None;
    bool signedLab = false;  // CIELab's a* and b* are signed; ICC Lab's are offset
    std::optional<SrgbRows> toColors;
    // The colour profile the file embeds; empty without one.
    std::vector<std::uint8_t> profile;
    // The rest goes through libtiff's RGBA reader, begun by the header checks. It refers to
    // the open file, so it comes after the handle and ends before the file is closed.
    bool throughRgba = false;
    RgbaReader rgba;

    explicit TiffHeader(Bytes bytes) {
        memory.data = bytes.data();
        memory.size = bytes.size();
    }
    TiffHeader(const TiffHeader&) = delete;
    TiffHeader& operator=(const TiffHeader&) = delete;
};

// The checks of the RGBA reader's path: whether libtiff can read the layout, and the sizes.
Status StartRgba(TiffHeader& h, const DecodeOptions& options) {
    TIFF* tiff = h.handle.get();
    char message[1024] = {};
    if (TIFFRGBAImageOK(tiff, message) == 0) {
        return Status::Failure(std::string("the TIFF picture cannot be read: ") + message);
    }
    if (TIFFRGBAImageBegin(&h.rgba.rgba, tiff, 0, message) == 0) {
        return Status::Failure(std::string("the TIFF picture cannot be read: ") + message);
    }
    h.rgba.begun = true;
    // Asking for the file's own orientation keeps libtiff from flipping anything: raster row
    // 0 is the first row the file stores.
    h.rgba.rgba.req_orientation = h.orientation;
    const int width = static_cast<int>(h.rgba.rgba.width);
    const int height = static_cast<int>(h.rgba.rgba.height);
    std::uint16_t extra = 0;
    std::uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    h.width = static_cast<std::uint32_t>(width);
    h.height = static_cast<std::uint32_t>(height);
    h.bpp = 24;
    h.alpha = extra > 0 || h.rgba.rgba.alpha != 0;
    if (Status size = CheckImageSize(width, height, 24, h.alpha, options.limits); !size) {
        return size;
    }
    return CheckBufferSize(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height),
                           4, options.limits);
}

// The checks of the scanline path: the size, the colour map of a palette picture and the
// length of a line.
Status StartScanlines(TiffHeader& h, const DecodeOptions& options) {
    TIFF* tiff = h.handle.get();
    if (Status status = CheckImageSize(h.width, h.height, h.bpp, h.alpha, options.limits);
        !status) {
        return status;
    }
    if (h.photometric == PHOTOMETRIC_PALETTE) {
        h.palette = ReadColorMap(tiff, 1 << h.bits);
        if (h.palette.empty()) {
            return Status::Failure("the TIFF palette picture has no colour map");
        }
    }
    const tmsize_t lineBytes = TIFFScanlineSize(tiff);
    const std::uint64_t needed = (static_cast<std::uint64_t>(h.width) * h.bits * h.samples + 7) / 8;
    if (lineBytes <= 0 || static_cast<std::uint64_t>(lineBytes) < needed) {
        return Status::Failure(Reason(h.memory, "bad scanline size"));
    }
    if (Status buffer = CheckBufferSize(1, static_cast<std::uint64_t>(lineBytes), options.limits);
        !buffer) {
        return buffer;
    }
    h.lineBytes = static_cast<std::size_t>(lineBytes);
    return Status();
}

// Whether the strips are read sample by sample, and as what: layouts the RGBA reader refuses
// (samples of 3, 5..7 or 9..15 bits, CMYK of other than 8 bits) or gets wrong (CIELab, whose
// white it takes without adapting D50 to sRGB's white, and CMYK with a profile, whose inks it
// turns into colours by the plain formula). Unsigned integer samples only.
void ChooseSamples(TiffHeader& h, std::uint16_t extra) {
    TIFF* tiff = h.handle.get();
    std::uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    std::uint16_t inkSet = INKSET_CMYK;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
    const int bits = h.bits;
    if (format != SAMPLEFORMAT_UINT || bits < 1 || bits > 16) {
        return;
    }
    const bool oddBits = bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16;
    const int colors = h.samples - extra;
    using Samples = TiffHeader::Samples;
    switch (h.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        if (oddBits && colors == 1) {
            h.samplesKind = Samples::Grey;
            h.bpp = 8;
        }
        break;
    case PHOTOMETRIC_RGB:
        if (oddBits && colors == 3) {
            h.samplesKind = Samples::Rgb;
            h.bpp = 24;
        }
        break;
    case PHOTOMETRIC_SEPARATED:
        if (inkSet == INKSET_CMYK && colors == 4 && (bits != 8 || !h.profile.empty())) {
            h.samplesKind = Samples::Cmyk;
            h.bpp = 24;
        }
        break;
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
        if ((bits == 8 || bits == 16) && colors == 3) {
            h.samplesKind = Samples::Lab;
            h.signedLab = h.photometric == PHOTOMETRIC_CIELAB;
            h.bpp = 24;
        }
        break;
    default:
        break;
    }
    if (h.samplesKind == Samples::Cmyk && !h.profile.empty()) {
        if (Result<SrgbRows> rows = SrgbRows::Create(SrgbRows::Input::Cmyk, h.profile); rows) {
            h.toColors = std::move(*rows);
        }
    } else if (h.samplesKind == Samples::Lab) {
        if (Result<SrgbRows> rows = SrgbRows::Create(SrgbRows::Input::Lab); rows) {
            h.toColors = std::move(*rows);
        } else {
            h.samplesKind = Samples::None;
            h.bpp = 0;
        }
    }
}

// Opens the file, reads the tags of its first directory, chooses how to read the picture and
// makes every check before the picture is allocated.
Status StartTiff(const DecodeOptions& options, TiffHeader& h) {
    h.handle = OpenTiff(h.memory, "r", &options.limits);
    if (!h.handle) {
        return Status::Failure(Reason(h.memory, "not a TIFF file"));
    }
    TIFF* tiff = h.handle.get();
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &h.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &h.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &h.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &h.orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    std::uint32_t profileBytes = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileBytes, &profile) != 0 &&
        profile != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(profile);
        h.profile.assign(bytes, bytes + profileBytes);
    }
    const bool hasPhotometric = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &h.photometric) != 0;
    if (!hasPhotometric) {
        h.photometric = h.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
    }
    if (h.orientation < ORIENTATION_TOPLEFT || h.orientation > ORIENTATION_LEFTBOT) {
        h.orientation = ORIENTATION_TOPLEFT;
    }
    if (Status status = CheckImageSize(h.width, h.height, 1, false, options.limits); !status) {
        return status;
    }
    if (compression == COMPRESSION_JPEG && h.photometric == PHOTOMETRIC_YCBCR) {
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    const std::uint16_t photometric = h.photometric;
    const std::uint16_t bits = h.bits;
    const bool grey =
        photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    h.minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
    const bool stripped = TIFFIsTiled(tiff) == 0 && planar == PLANARCONFIG_CONTIG;
    std::uint16_t extra = 0;
    std::uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    if (stripped && h.samples == 1) {
        if (grey && bits == 1) {
            h.bpp = 1;
        } else if (grey && (bits == 2 || bits == 4 || bits == 8)) {
            h.bpp = 8;
        } else if (photometric == PHOTOMETRIC_PALETTE &&
                   (bits == 1 || bits == 2 || bits == 4 || bits == 8)) {
            h.bpp = bits == 2 ? 4 : bits;
        }
    } else if (stripped && photometric == PHOTOMETRIC_RGB && bits == 8 &&
               (h.samples == 3 || (h.samples == 4 && extra == 1)) &&
               (compression != COMPRESSION_JPEG)) {
        h.bpp = 24;
    }
    if (h.bpp == 0 && stripped) {
        ChooseSamples(h, extra);
    }
    if (h.samplesKind != TiffHeader::Samples::None) {
        h.alpha =
            extra > 0 && extraTypes != nullptr &&
            (extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || extraTypes[0] == EXTRASAMPLE_UNASSALPHA) &&
            (h.samplesKind == TiffHeader::Samples::Grey ||
             h.samplesKind == TiffHeader::Samples::Rgb);
        h.premultiplied = h.alpha && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
        // Each sample of a line is scaled into a byte of its own.
        if (Status buffer = CheckBufferSize(h.width, h.samples, options.limits); !buffer) {
            return buffer;
        }
        return StartScanlines(h, options);
    }
    if (h.bpp == 0) {
        h.throughRgba = true;
        return StartRgba(h, options);
    }
    h.alpha = h.bpp == 24 && h.samples == 4;
    h.premultiplied = h.alpha && extraTypes != nullptr && extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
    return StartScanlines(h, options);
}

// The picture of the header's size and depth, with an alpha plane when the file has alpha.
Status CreatePicture(const TiffHeader& h, const DecodeOptions& options, CxImage& image) {
    if (Status created = image.Create(static_cast<int>(h.width), static_cast<int>(h.height), h.bpp,
                                      options.limits);
        !created) {
        return created;
    }
    return h.alpha ? image.AlphaCreate() : Status();
}

// After StartScanlines: the picture, line by line.
Status ReadScanlines(TiffHeader& h, const DecodeOptions& options, CxImage& image) {
    TIFF* tiff = h.handle.get();
    if (Status created = CreatePicture(h, options, image); !created) {
        return created;
    }
    if (h.photometric == PHOTOMETRIC_PALETTE) {
        image.SetPalette(h.palette);
    } else if (h.bpp == 1 && h.minIsWhite) {
        const RgbQuad bw[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
        image.SetPalette(bw);
    }
    const int fileBits = h.bits;
    const int samples = h.samples;
    // Grey of 8 bits or fewer is widened to 8 bits and turned when white is 0.
    const bool minIsWhite = h.minIsWhite && h.bpp == 8;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const std::uint64_t needed = (static_cast<std::uint64_t>(width) * fileBits * samples + 7) / 8;
    std::vector<std::uint8_t> line(h.lineBytes);
    const int bpp = image.GetBpp();
    for (int row = 0; row < height; ++row) {
        if (TIFFReadScanline(tiff, line.data(), static_cast<std::uint32_t>(row), 0) < 0) {
            return Status::Failure(Reason(h.memory, "cannot read the pixels"));
        }
        const int y = height - 1 - row;
        std::uint8_t* out = image.GetBits(y);
        if (bpp == 24) {
            std::uint8_t* alpha = image.AlphaGetPointer(0, y);
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* in = line.data() + static_cast<std::size_t>(x) * samples;
                std::uint8_t r = in[0], g = in[1], b = in[2];
                if (alpha != nullptr) {
                    const std::uint8_t a = in[3];
                    alpha[x] = a;
                    if (h.premultiplied && a != 0 && a != 255) {
                        r = static_cast<std::uint8_t>(std::min(255, (r * 255 + a / 2) / a));
                        g = static_cast<std::uint8_t>(std::min(255, (g * 255 + a / 2) / a));
                        b = static_cast<std::uint8_t>(std::min(255, (b * 255 + a / 2) / a));
                    }
                }
                out[3 * x] = b;
                out[3 * x + 1] = g;
                out[3 * x + 2] = r;
            }
        } else if (fileBits == bpp) {
            std::memcpy(out, line.data(), static_cast<std::size_t>(needed));
            if (minIsWhite) {
                for (int x = 0; x < width; ++x) {
                    out[x] = static_cast<std::uint8_t>(255 - out[x]);
                }
            }
        } else {
            // 2- or 4-bit grey widened to 8 bits, or 2-bit indexes widened to 4.
            const int maxValue = (1 << fileBits) - 1;
            for (int x = 0; x < width; ++x) {
                const int bit = x * fileBits;
                int value =
                    (line[static_cast<std::size_t>(bit >> 3)] >> (8 - fileBits - (bit & 7))) &
                    maxValue;
                if (bpp == 8) {
                    value = value * 255 / maxValue;
                    out[x] = static_cast<std::uint8_t>(minIsWhite ? 255 - value : value);
                } else {
                    out[x >> 1] = static_cast<std::uint8_t>(out[x >> 1] |
                                                            ((x & 1) != 0 ? value : value << 4));
                }
            }
        }
    }
    return Status();
}

// Every sample of a line of `count` samples of `bits` bits scaled to 8 bits. Samples of 16 bits
// come in the machine's byte order (libtiff swaps them); others are packed from the high bit.
void ScaleSamples(const std::uint8_t* line, int bits, std::size_t count, std::uint8_t* out) {
    if (bits == 8) {
        std::memcpy(out, line, count);
        return;
    }
    if (bits == 16) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t v = 0;
            std::memcpy(&v, line + 2 * i, 2);
            out[i] = static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u);
        }
        return;
    }
    const std::uint32_t maxValue = (1u << bits) - 1;
    std::uint64_t bit = 0;
    for (std::size_t i = 0; i < count; ++i, bit += static_cast<std::uint64_t>(bits)) {
        std::uint32_t v = 0;
        for (int b = 0; b < bits; ++b) {
            const std::uint64_t at = bit + static_cast<std::uint64_t>(b);
            v = (v << 1) | ((line[at >> 3] >> (7 - (at & 7))) & 1u);
        }
        out[i] = static_cast<std::uint8_t>((v * 255u + maxValue / 2) / maxValue);
    }
}

// The 8-bit reading of a CIELab or ICC Lab sample: L* scaled, a* and b* by their high byte,
// offset by 128 as littleCMS takes them.
void LabSamples(const std::uint8_t* line, int bits, bool signedAb, std::size_t pixels, int samples,
                std::uint8_t* lab) {
    for (std::size_t x = 0; x < pixels; ++x) {
        for (int c = 0; c < 3; ++c) {
            const std::size_t i =
                x * static_cast<std::size_t>(samples) + static_cast<std::size_t>(c);
            std::uint16_t v = line[i];
            if (bits == 16) {
                std::memcpy(&v, line + 2 * i, 2);
            }
            std::uint8_t level = 0;
            if (c == 0) {
                level = static_cast<std::uint8_t>(bits == 16 ? (v * 255u + 32767u) / 65535u : v);
            } else {
                const unsigned high = bits == 16 ? v >> 8 : v;
                level = static_cast<std::uint8_t>(signedAb ? high ^ 0x80u : high);
            }
            lab[3 * x + static_cast<std::size_t>(c)] = level;
        }
    }
}

// After StartScanlines, for the layouts read sample by sample: the picture, line by line.
Status ReadSamples(TiffHeader& h, const DecodeOptions& options, CxImage& image) {
    TIFF* tiff = h.handle.get();
    if (Status created = CreatePicture(h, options, image); !created) {
        return created;
    }
    using Samples = TiffHeader::Samples;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int samples = h.samples;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(samples);
    std::vector<std::uint8_t> line(h.lineBytes);
    std::vector<std::uint8_t> scaled(count);
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(width) * 4);
    for (int row = 0; row < height; ++row) {
        if (TIFFReadScanline(tiff, line.data(), static_cast<std::uint32_t>(row), 0) < 0) {
            return Status::Failure(Reason(h.memory, "cannot read the pixels"));
        }
        const int y = height - 1 - row;
        std::uint8_t* out = image.GetBits(y);
        std::uint8_t* alpha = image.AlphaGetPointer(0, y);
        if (h.samplesKind == Samples::Lab) {
            LabSamples(line.data(), h.bits, h.signedLab, static_cast<std::size_t>(width), samples,
                       packed.data());
            h.toColors->Convert(packed.data(), out, width);
        } else {
            ScaleSamples(line.data(), h.bits, count, scaled.data());
        }
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* in = scaled.data() + static_cast<std::size_t>(x) * samples;
            switch (h.samplesKind) {
            case Samples::Grey:
                out[x] = h.minIsWhite ? static_cast<std::uint8_t>(255 - in[0]) : in[0];
                break;
            case Samples::Rgb:
                out[3 * x] = in[2];
                out[3 * x + 1] = in[1];
                out[3 * x + 2] = in[0];
                break;
            case Samples::Cmyk:
                if (h.toColors) {
                    std::memcpy(packed.data() + 4 * static_cast<std::size_t>(x), in, 4);
                } else {
                    // The plain formula libtiff's RGBA reader uses for 8-bit inks.
                    const int k = 255 - in[3];
                    out[3 * x] = static_cast<std::uint8_t>(k * (255 - in[2]) / 255);
                    out[3 * x + 1] = static_cast<std::uint8_t>(k * (255 - in[1]) / 255);
                    out[3 * x + 2] = static_cast<std::uint8_t>(k * (255 - in[0]) / 255);
                }
                break;
            case Samples::Lab:
            case Samples::None:
                break;
            }
            if (alpha != nullptr) {
                const int colors = h.samplesKind == Samples::Grey ? 1 : 3;
                const std::uint8_t a = in[colors];
                alpha[x] = a;
                if (h.premultiplied && a != 0 && a != 255) {
                    std::uint8_t* p = h.samplesKind == Samples::Grey ? out + x : out + 3 * x;
                    for (int c = 0; c < colors; ++c) {
                        p[c] = static_cast<std::uint8_t>(std::min(255, (p[c] * 255 + a / 2) / a));
                    }
                }
            }
        }
        if (h.samplesKind == Samples::Cmyk && h.toColors) {
            h.toColors->Convert(packed.data(), out, width);
        }
    }
    return Status();
}

// After StartRgba: the whole raster from libtiff, then the picture from it.
Status ReadThroughRgba(TiffHeader& h, const DecodeOptions& options, CxImage& image) {
    const int width = static_cast<int>(h.width);
    const int height = static_cast<int>(h.height);
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    const bool ok =
        TIFFRGBAImageGet(&h.rgba.rgba, raster.data(), h.rgba.rgba.width, h.rgba.rgba.height) != 0;
    TIFFRGBAImageEnd(&h.rgba.rgba);
    h.rgba.begun = false;
    if (!ok) {
        return Status::Failure(Reason(h.memory, "cannot read the pixels"));
    }
    if (Status created = image.Create(width, height, 24, options.limits); !created) {
        return created;
    }
    if (h.alpha) {
        if (Status alpha = image.AlphaCreate(); !alpha) {
            return alpha;
        }
    }
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        std::uint8_t* out = image.GetBits(y);
        std::uint8_t* alpha = image.AlphaGetPointer(0, y);
        const std::uint32_t* in = raster.data() + static_cast<std::size_t>(row) * width;
        for (int x = 0; x < width; ++x) {
            int r = static_cast<int>(TIFFGetR(in[x]));
            int g = static_cast<int>(TIFFGetG(in[x]));
            int b = static_cast<int>(TIFFGetB(in[x]));
            if (alpha != nullptr) {
                // libtiff hands out premultiplied colours; the picture keeps them straight.
                const int a = static_cast<int>(TIFFGetA(in[x]));
                alpha[x] = static_cast<std::uint8_t>(a);
                if (a != 0 && a != 255) {
                    r = std::min(255, (r * 255 + a / 2) / a);
                    g = std::min(255, (g * 255 + a / 2) / a);
                    b = std::min(255, (b * 255 + a / 2) / a);
                }
            }
            out[3 * x] = static_cast<std::uint8_t>(b);
            out[3 * x + 1] = static_cast<std::uint8_t>(g);
            out[3 * x + 2] = static_cast<std::uint8_t>(r);
        }
    }
    return Status();
}

}  // namespace

Status DecodeTiff(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    TiffHeader h(bytes);
    Status status = StartTiff(options, h);
    if (status) {
        status = h.throughRgba                                ? ReadThroughRgba(h, options, image)
                 : h.samplesKind != TiffHeader::Samples::None ? ReadSamples(h, options, image)
                                                              : ReadScanlines(h, options, image);
    }
    if (!status) {
        image.Destroy();
        return status.message().empty()
                   ? Status::Failure(Reason(h.memory, "cannot read the pixels"))
                   : status;
    }
    image.SetExifOrientation(h.orientation);
    // CMYK inks met their profile already (or it could not be used on them); any other
    // profile is left for the conversion that follows every decoding.
    if (h.samplesKind != TiffHeader::Samples::Cmyk) {
        image.SetIccProfile(std::move(h.profile));
    }
    return Status();
}

Result<PictureInfo> ReadTiffInfo(Bytes bytes, const DecodeOptions& options) {
    TiffHeader h(bytes);
    if (Status started = StartTiff(options, h); !started) {
        return started;
    }
    PictureInfo info;
    info.width = static_cast<int>(h.width);
    info.height = static_cast<int>(h.height);
    info.bpp = h.bpp;
    info.exifOrientation = h.orientation;
    info.iccProfile = std::move(h.profile);
    return info;
}

Status EncodeTiff(const CxImage& image, std::vector<std::uint8_t>& out) {
    if (!image.IsValid()) {
        return Status::Failure("there is no picture to save");
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int bpp = image.GetBpp();
    const bool alpha = image.AlphaIsValid();
    std::vector<std::uint8_t> written;
    TiffMemory memory;
    memory.out = &written;
    TiffHandle handle = OpenTiff(memory, "w", nullptr);
    if (!handle) {
        return Status::Failure("the TIFF file could not be written: " + memory.error);
    }
    TIFF* tiff = handle.get();
    const std::span<const RgbQuad> palette = image.GetPalette();
    const bool blackWhite =
        bpp == 1 && palette[0] == RgbQuad{0, 0, 0, 0} && palette[1] == RgbQuad{255, 255, 255, 0};
    const bool grey = bpp == 8 && image.IsGrayScale();
    // Palette pictures with an alpha plane are written as RGBA so that nothing is lost.
    const bool asColor = bpp == 24 || alpha;
    const int samples = asColor ? (alpha ? 4 : 3) : 1;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, asColor ? 8 : bpp);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    std::vector<std::uint16_t> map;
    if (asColor) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (alpha) {
            const std::uint16_t types[1] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, types);
        }
    } else if (blackWhite || grey) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    } else {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        const std::size_t entries = palette.size();
        map.resize(entries * 3);
        for (std::size_t i = 0; i < entries; ++i) {
            map[i] = static_cast<std::uint16_t>(palette[i].red * 257);
            map[entries + i] = static_cast<std::uint16_t>(palette[i].green * 257);
            map[2 * entries + i] = static_cast<std::uint16_t>(palette[i].blue * 257);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + entries,
                     map.data() + 2 * entries);
    }
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 4 + 4);
    bool ok = true;
    for (int row = 0; ok && row < height; ++row) {
        const int y = height - 1 - row;
        if (asColor) {
            for (int x = 0; x < width; ++x) {
                const RgbQuad c = image.GetPixelColor(x, y, true);
                std::uint8_t* p = line.data() + static_cast<std::size_t>(x) * samples;
                p[0] = c.red;
                p[1] = c.green;
                p[2] = c.blue;
                if (alpha) {
                    p[3] = c.reserved;
                }
            }
        } else {
            std::memcpy(line.data(), image.GetBits(y),
                        (static_cast<std::size_t>(width) * bpp + 7) / 8);
        }
        ok = TIFFWriteScanline(tiff, line.data(), static_cast<std::uint32_t>(row), 0) >= 0;
    }
    ok = ok && TIFFWriteDirectory(tiff) != 0;
    handle.reset();
    if (!ok || !memory.error.empty()) {
        return Status::Failure(
            "the TIFF file could not be written: " +
            (memory.error.empty() ? std::string("out of memory") : memory.error));
    }
    out.insert(out.end(), written.begin(), written.end());
    return Status();
}

}  // namespace pagemoor::codecs
