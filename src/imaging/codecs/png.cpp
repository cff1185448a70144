// PNG through libpng. libpng reports errors with longjmp, so the frames that call setjmp hold
// nothing with a destructor; the picture and every buffer live in the caller's frame and are
// sized there, between the phase that reads the header and the phase that reads the pixels.

#include "imaging/codecs/codecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <png.h>
#include <utility>

namespace pagemoor::codecs {

namespace {

// Ancillary chunks (text, profiles) are never needed; this bounds what one may allocate.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

struct PngErrors {
    char message[512] = {};
    // libpng explains some errors only in a warning just before ("Image width exceeds user
    // limit" before "Invalid IHDR data"); the last one is kept for the reason.
    char warning[200] = {};
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    if (errors->warning[0] != '\0') {
        std::snprintf(errors->message, sizeof errors->message, "%s (%s)", message, errors->warning);
    } else {
        std::snprintf(errors->message, sizeof errors->message, "%s", message);
    }
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp png, png_const_charp message) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    std::snprintf(errors->warning, sizeof errors->warning, "%s", message);
}

struct MemorySource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (count > source->size - source->position) {
        png_error(png, "the file ends too early");
    }
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

// How the file's pixels become the picture's.
enum class Layout {
    Direct,     // rows as libpng gives them are the picture's rows (1/4/8-bit indexes, BGR)
    Palette2,   // 2-bit indexes, widened to 4 bits
    GreyAlpha,  // grey and alpha pairs: an 8-bit grey picture and its alpha plane
    Bgra,       // blue, green, red, alpha: a 24-bit picture and its alpha plane
};

struct ReadJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngErrors errors;
    MemorySource source;
    // From the header.
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    int interlace = 0;
    // Transparency from the tRNS chunk.
    bool hasTrns = false;
    png_bytep trnsAlpha = nullptr;
    int trnsCount = 0;
    png_color_16p trnsColor = nullptr;
    // The PLTE chunk of a palette picture.
    png_colorp paletteColors = nullptr;
    int paletteCount = 0;
    // Decided before the pixels are read.
    Layout layout = Layout::Direct;
    int bpp = 0;
    bool alphaPlane = false;
    bool expandTransToAlpha = false;
    int transIndex = -1;
    // Bytes of one row as libpng hands it out, when that is not the picture's own row.
    std::size_t scratchRowBytes = 0;
    // Filled by the caller: one pointer per file row, top row first.
    png_bytep* rows = nullptr;
    // The iCCP chunk's profile; empty without one.
    std::vector<std::uint8_t> profile;

    explicit ReadJob(Bytes bytes)
        : source{bytes.data(), bytes.size(), 0} {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
    }
    ~ReadJob() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
    ReadJob(const ReadJob&) = delete;
    ReadJob& operator=(const ReadJob&) = delete;
};

bool ReadPngHeader(ReadJob* job) {
    if (setjmp(png_jmpbuf(job->png)) != 0) {
        return false;
    }
    png_set_read_fn(job->png, &job->source, ReadFromMemory);
    // The header is only read here; our own size check follows before any row is allocated
    // and says in plain words why a picture is too large, so libpng lets every legal size by.
    png_set_user_limits(job->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(job->png, kMaxChunkBytes);
    png_set_chunk_cache_max(job->png, 1000);
    png_set_keep_unknown_chunks(job->png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    // The known ancillary chunks are skipped unread too: libpng only warns about a chunk
    // beyond the allocation limit and then allocates and clears its whole claimed length, so a
    // few bytes claiming a gigabyte of text would cost seconds. Only the colour profile is
    // needed; libpng checks the length its header claims against the allocation limit before
    // it inflates it.
    static const png_byte kIgnored[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iTXt\0oFFs\0"
                                       "pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0"
                                       "tIME\0zTXt";
    png_set_keep_unknown_chunks(job->png, PNG_HANDLE_CHUNK_NEVER, kIgnored,
                                static_cast<int>(sizeof kIgnored / 5));
    png_read_info(job->png, job->info);
    png_get_IHDR(job->png, job->info, &job->width, &job->height, &job->depth, &job->colorType,
                 &job->interlace, nullptr, nullptr);
    return true;
}

// Sets libpng's transformations for the layout chosen, then reads every row: into `job->rows`
// when they are given (one pointer per file row), otherwise one at a time into `row`, each
// handed to `take` with its number from the top before the next is read. Rows come one at a
// time only from pictures that are not interlaced.
bool ReadPngPixels(ReadJob* job, std::uint8_t* row = nullptr,
                   void (*take)(const ReadJob&, const std::uint8_t*, std::size_t,
                                CxImage&) = nullptr,
                   CxImage* image = nullptr) {
    png_structp png = job->png;
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    if (job->depth == 16) {
        png_set_strip_16(png);  // keeps the top byte
    }
    if (job->expandTransToAlpha) {
        png_set_tRNS_to_alpha(png);
    }
    if (job->colorType == PNG_COLOR_TYPE_GRAY && job->depth < 8 && job->bpp == 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if ((job->colorType & PNG_COLOR_MASK_COLOR) != 0 && job->colorType != PNG_COLOR_TYPE_PALETTE) {
        png_set_bgr(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, job->info);
    if (job->rows != nullptr) {
        png_read_image(png, job->rows);
        return true;
    }
    for (png_uint_32 r = 0; r < job->height; ++r) {
        png_read_row(png, row, nullptr);
        take(*job, row, r, *image);
    }
    return true;
}

// The palette's transparency: one fully transparent entry among opaque ones is a transparent
// index; anything else needs an alpha plane.
void ChoosePaletteTransparency(ReadJob& job) {
    if (job.colorType != PNG_COLOR_TYPE_PALETTE || !job.hasTrns || job.trnsAlpha == nullptr) {
        return;
    }
    int clear = 0;
    int partial = 0;
    for (int i = 0; i < job.trnsCount; ++i) {
        if (job.trnsAlpha[i] == 0) {
            ++clear;
            job.transIndex = i;
        } else if (job.trnsAlpha[i] != 255) {
            ++partial;
        }
    }
    if (partial > 0 || clear > 1) {
        job.alphaPlane = true;
        job.transIndex = -1;
    }
}

// The picture's depth and how the file's rows become its rows; false for an unknown colour type.
bool ChooseLayout(ReadJob& job) {
    switch (job.colorType) {
    case PNG_COLOR_TYPE_PALETTE:
        job.bpp = job.depth == 2 ? 4 : job.depth;
        job.layout = job.depth == 2 ? Layout::Palette2 : Layout::Direct;
        break;
    case PNG_COLOR_TYPE_GRAY:
        job.bpp = job.depth == 1 ? 1 : 8;
        // A 16-bit grey key cannot be told apart after stripping: make it alpha.
        if (job.hasTrns && job.depth == 16) {
            job.expandTransToAlpha = true;
            job.alphaPlane = true;
            job.layout = Layout::GreyAlpha;
        }
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        job.bpp = 8;
        job.alphaPlane = true;
        job.layout = Layout::GreyAlpha;
        break;
    case PNG_COLOR_TYPE_RGB:
        job.bpp = 24;
        if (job.hasTrns && job.depth == 16) {
            job.expandTransToAlpha = true;
            job.alphaPlane = true;
            job.layout = Layout::Bgra;
        }
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        job.bpp = 24;
        job.alphaPlane = true;
        job.layout = Layout::Bgra;
        break;
    default:
        return false;
    }
    const std::size_t width = job.width;
    switch (job.layout) {
    case Layout::Direct:
        break;
    case Layout::Palette2:
        job.scratchRowBytes = (width + 3) / 4;
        break;
    case Layout::GreyAlpha:
        job.scratchRowBytes = width * 2;
        break;
    case Layout::Bgra:
        job.scratchRowBytes = width * 4;
        break;
    }
    return true;
}

// The header and every check before the picture is allocated.
Status StartPng(ReadJob& job, const DecodeOptions& options) {
    if (job.source.size < 8 || png_sig_cmp(job.source.data, 0, 8) != 0) {
        return Status::Failure("the file is not a PNG picture");
    }
    if (job.info == nullptr) {
        return Status::Failure("out of memory");
    }
    if (!ReadPngHeader(&job)) {
        return Status::Failure(std::string("the PNG file is damaged: ") + job.errors.message);
    }
    png_charp profileName = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileBytes = 0;
    if (png_get_iCCP(job.png, job.info, &profileName, &compression, &profile, &profileBytes) != 0 &&
        profile != nullptr) {
        job.profile.assign(profile, profile + profileBytes);
    }
    job.hasTrns = png_get_valid(job.png, job.info, PNG_INFO_tRNS) != 0;
    if (job.hasTrns) {
        png_get_tRNS(job.png, job.info, &job.trnsAlpha, &job.trnsCount, &job.trnsColor);
    }
    ChoosePaletteTransparency(job);
    if (!ChooseLayout(job)) {
        return Status::Failure("the PNG file has an unknown colour type");
    }
    if (Status status =
            CheckImageSize(job.width, job.height, job.bpp, job.alphaPlane, options.limits);
        !status) {
        return status;
    }
    if (job.colorType == PNG_COLOR_TYPE_PALETTE &&
        (png_get_PLTE(job.png, job.info, &job.paletteColors, &job.paletteCount) == 0 ||
         job.paletteColors == nullptr)) {
        return Status::Failure("the PNG file has no palette");
    }
    if (job.layout == Layout::Direct) {
        return Status();
    }
    return CheckBufferSize(job.height, job.scratchRowBytes, options.limits);
}

// A row handed out as grey and alpha pairs, blue-green-red-alpha quads or 2-bit indexes, row
// `r` from the top, spread into the picture's row and its alpha plane.
void SpreadScratchRow(const ReadJob& job, const std::uint8_t* in, std::size_t r, CxImage& image) {
    const int y = static_cast<int>(job.height - 1 - r);
    std::uint8_t* out = image.GetBits(y);
    std::uint8_t* alpha = image.AlphaGetPointer(0, y);
    for (std::size_t x = 0; x < job.width; ++x) {
        switch (job.layout) {
        case Layout::Direct:
            break;
        case Layout::Palette2: {
            const int index = (in[x >> 2] >> (6 - 2 * (x & 3))) & 3;
            out[x >> 1] =
                static_cast<std::uint8_t>(out[x >> 1] | ((x & 1) != 0 ? index : index << 4));
            break;
        }
        case Layout::GreyAlpha:
            out[x] = in[2 * x];
            alpha[x] = in[2 * x + 1];
            break;
        case Layout::Bgra:
            std::memcpy(out + 3 * x, in + 4 * x, 3);
            alpha[x] = in[4 * x + 3];
            break;
        }
    }
}

// The file's transparency on the decoded picture: alpha of a palette, a transparent index or a
// transparent colour.
void ApplyTransparency(const ReadJob& job, CxImage& image) {
    const int type = job.colorType;
    if (type == PNG_COLOR_TYPE_PALETTE && job.alphaPlane) {
        for (int y = 0; y < image.GetHeight(); ++y) {
            std::uint8_t* alpha = image.AlphaGetPointer(0, y);
            for (int x = 0; x < image.GetWidth(); ++x) {
                const int index = image.GetPixelIndex(x, y);
                alpha[x] = index < job.trnsCount ? job.trnsAlpha[index] : 255;
            }
        }
    } else if (job.transIndex >= 0) {
        image.SetTransIndex(job.transIndex);
    } else if (job.hasTrns && job.trnsColor != nullptr && !job.expandTransToAlpha) {
        if (type == PNG_COLOR_TYPE_GRAY) {
            // The key in the file's own depth, as the expanded 8-bit (or 1-bit) index.
            const int maxValue = (1 << job.depth) - 1;
            const int key = std::min<int>(job.trnsColor->gray, maxValue);
            image.SetTransIndex(job.bpp == 1 ? key : key * 255 / maxValue);
        } else if (type == PNG_COLOR_TYPE_RGB) {
            image.SetTransIndex(0);
            image.SetTransColor(RgbQuad{static_cast<std::uint8_t>(job.trnsColor->blue),
                                        static_cast<std::uint8_t>(job.trnsColor->green),
                                        static_cast<std::uint8_t>(job.trnsColor->red), 0});
        }
    }
}

// After StartPng: the picture, its palette and every row.
Status ReadPngRows(ReadJob& job, const DecodeOptions& options, CxImage& image) {
    if (Status created = image.Create(static_cast<int>(job.width), static_cast<int>(job.height),
                                      job.bpp, options.limits);
        !created) {
        return created;
    }
    if (job.alphaPlane) {
        if (Status alpha = image.AlphaCreate(); !alpha) {
            return alpha;
        }
    }
    if (job.colorType == PNG_COLOR_TYPE_PALETTE) {
        const png_colorp colors = job.paletteColors;
        std::vector<RgbQuad> palette(static_cast<std::size_t>(1) << job.bpp);
        for (int i = 0; i < job.paletteCount && i < static_cast<int>(palette.size()); ++i) {
            palette[static_cast<std::size_t>(i)] =
                RgbQuad{colors[i].blue, colors[i].green, colors[i].red, 0};
        }
        image.SetPalette(palette);
    }
    const std::size_t height = job.height;
    bool read = false;
    if (job.layout != Layout::Direct && job.interlace == PNG_INTERLACE_NONE) {
        // Rows in another layout than the picture's are spread one by one: a photo saved with
        // an alpha channel needs one row of room, not a second copy of itself.
        std::vector<std::uint8_t> row(job.scratchRowBytes);
        read = ReadPngPixels(&job, row.data(), SpreadScratchRow, &image);
    } else {
        // Every pass of an interlaced picture goes over all rows, so they are all kept.
        std::unique_ptr<std::uint8_t[]> scratch;
        if (job.layout != Layout::Direct) {
            scratch.reset(new std::uint8_t[job.scratchRowBytes * height]);
        }
        std::vector<png_bytep> rows(height);
        for (std::size_t r = 0; r < height; ++r) {
            rows[r] = job.layout == Layout::Direct ? image.GetBits(static_cast<int>(height - 1 - r))
                                                   : scratch.get() + r * job.scratchRowBytes;
        }
        job.rows = rows.data();
        read = ReadPngPixels(&job);
        for (std::size_t r = 0; read && job.layout != Layout::Direct && r < height; ++r) {
            SpreadScratchRow(job, rows[r], r, image);
        }
    }
    if (!read) {
        return Status::Failure(std::string("the PNG file is damaged: ") + job.errors.message);
    }
    ApplyTransparency(job, image);
    return Status();
}

struct WriteJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngErrors errors;
    std::vector<std::uint8_t>* out = nullptr;
    bool outOfMemory = false;
    png_bytep* rows = nullptr;
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t count) {
    auto* job = static_cast<WriteJob*>(png_get_io_ptr(png));
    try {
        job->out->insert(job->out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        job->outOfMemory = true;
        png_error(png, "out of memory");
    }
}

void FlushNothing(png_structp) {}

struct WriteHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 8;
    int colorType = PNG_COLOR_TYPE_RGB;
    std::vector<png_color> palette;
    std::vector<png_byte> trnsAlpha;
    bool hasTrnsColor = false;
    png_color_16 trnsColor{};
    bool bgr = false;
};

bool WritePng(WriteJob* job, const WriteHeader* header) {
    png_structp png = job->png;
    png_infop info = job->info;
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_write_fn(png, job, WriteToMemory, FlushNothing);
    png_set_IHDR(png, info, header->width, header->height, header->depth, header->colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!header->palette.empty()) {
        png_set_PLTE(png, info, header->palette.data(), static_cast<int>(header->palette.size()));
    }
    if (!header->trnsAlpha.empty()) {
        png_set_tRNS(png, info, header->trnsAlpha.data(),
                     static_cast<int>(header->trnsAlpha.size()), nullptr);
    } else if (header->hasTrnsColor) {
        png_set_tRNS(png, info, nullptr, 0, &header->trnsColor);
    }
    png_write_info(png, info);
    if (header->bgr) {
        png_set_bgr(png);
    }
    png_write_image(png, job->rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

Status DecodePng(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    ReadJob job(bytes);
    Status status = StartPng(job, options);
    if (status) {
        status = ReadPngRows(job, options, image);
    }
    if (!status) {
        image.Destroy();
        return status;
    }
    image.SetIccProfile(std::move(job.profile));
    return status;
}

Result<PictureInfo> ReadPngInfo(Bytes bytes, const DecodeOptions& options) {
    ReadJob job(bytes);
    if (Status started = StartPng(job, options); !started) {
        return started;
    }
    PictureInfo info;
    info.width = static_cast<int>(job.width);
    info.height = static_cast<int>(job.height);
    info.bpp = job.bpp;
    info.iccProfile = std::move(job.profile);
    return info;
}

Status EncodePng(const CxImage& image, std::vector<std::uint8_t>& out) {
    if (!image.IsValid()) {
        return Status::Failure("there is no picture to save");
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int bpp = image.GetBpp();
    WriteHeader header;
    header.width = static_cast<png_uint_32>(width);
    header.height = static_cast<png_uint_32>(height);
    std::vector<std::uint8_t> scratch;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    const bool alpha = image.AlphaIsValid();
    const bool grey = bpp == 8 && image.IsGrayScale() && !alpha;
    if (bpp <= 8 && !alpha) {
        // Palette (or grey) pictures keep their rows as they are.
        header.depth = bpp;
        header.colorType = grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
        if (!grey) {
            for (const RgbQuad& c : image.GetPalette()) {
                header.palette.push_back(png_color{c.red, c.green, c.blue});
            }
        }
        const long trans = image.GetTransIndex();
        if (trans >= 0 && trans < image.GetNumColors()) {
            if (grey) {
                header.hasTrnsColor = true;
                header.trnsColor.gray = static_cast<png_uint_16>(trans);
            } else {
                header.trnsAlpha.assign(static_cast<std::size_t>(trans) + 1, 255);
                header.trnsAlpha.back() = 0;
            }
        }
        for (int r = 0; r < height; ++r) {
            rows[static_cast<std::size_t>(r)] =
                const_cast<png_bytep>(image.GetBits(height - 1 - r));
        }
    } else if (!alpha) {
        header.colorType = PNG_COLOR_TYPE_RGB;
        header.bgr = true;
        if (image.IsTransparent()) {
            const RgbQuad c = image.GetTransColor();
            header.hasTrnsColor = true;
            header.trnsColor.red = c.red;
            header.trnsColor.green = c.green;
            header.trnsColor.blue = c.blue;
        }
        for (int r = 0; r < height; ++r) {
            rows[static_cast<std::size_t>(r)] =
                const_cast<png_bytep>(image.GetBits(height - 1 - r));
        }
    } else {
        // With an alpha plane: blue, green, red and alpha, whatever the depth.
        header.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        header.bgr = true;
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        scratch.resize(rowBytes * static_cast<std::size_t>(height));
        for (int r = 0; r < height; ++r) {
            const int y = height - 1 - r;
            std::uint8_t* row = scratch.data() + static_cast<std::size_t>(r) * rowBytes;
            for (int x = 0; x < width; ++x) {
                const RgbQuad c = image.GetPixelColor(x, y, true);
                row[4 * x] = c.blue;
                row[4 * x + 1] = c.green;
                row[4 * x + 2] = c.red;
                row[4 * x + 3] = image.IsTransparentPixel(x, y) ? 0 : c.reserved;
            }
            rows[static_cast<std::size_t>(r)] = row;
        }
    }
    WriteJob job;
    job.out = &out;
    job.rows = rows.data();
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job.errors, OnPngError, OnPngWarning);
    if (job.png != nullptr) {
        job.info = png_create_info_struct(job.png);
    }
    const std::size_t before = out.size();
    const bool ok = job.info != nullptr && WritePng(&job, &header);
    png_destroy_write_struct(&job.png, job.info != nullptr ? &job.info : nullptr);
    if (!ok) {
        out.resize(before);
        return Status::Failure(std::string("the PNG file could not be written: ") +
                               (job.info == nullptr ? "out of memory" : job.errors.message));
    }
    return Status();
}

}  // namespace pagemoor::codecs
