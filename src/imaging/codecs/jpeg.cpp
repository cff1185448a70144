// JPEG through libjpeg-turbo. libjpeg reports errors by calling a function that must not return,
// so ours jumps back with longjmp. The frames that call setjmp hold nothing with a destructor:
// every C++ object (the picture, the strings, the output) lives in the caller's frame, which
// reaches the library only through those frames. Decoding writes blue-green-red rows straight
// into the picture's bottom-up rows, many rows per call, which keeps it as fast as djpeg.

#include "imaging/codecs/codecs.h"
#include "imaging/codecs/exif_orientation.h"
#include "imaging/color_profile.h"
#include "imaging/packed_pixels.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>

namespace pagemoor::codecs {

namespace {

// A file with more scans than this is hostile: every scan of a progressive file walks the whole
// picture again, so a small file could otherwise keep the decoder busy for minutes.
constexpr int kMaxScans = 1000;
// Rows handed to libjpeg per call; more than the tallest iMCU row, so it never stops short.
constexpr int kRowsPerCall = 32;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings stay silent, except that a file ending before its picture data does is refused:
// libjpeg would fill the rest with grey and call it a success.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        OnError(info);
    }
    if (level < 0) {
        ++info->err->num_warnings;
    }
}

void NoOutput(j_common_ptr) {}

void OnProgress(j_common_ptr info) {
    if (info->is_decompressor) {
        auto* decoder = reinterpret_cast<j_decompress_ptr>(info);
        if (decoder->input_scan_number > kMaxScans) {
            std::snprintf(reinterpret_cast<ErrorManager*>(info->err)->message, JMSG_LENGTH_MAX,
                          "the file has more than %d scans", kMaxScans);
            std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 2);
        }
    }
}

void InstallErrors(ErrorManager& errors) {
    jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnError;
    errors.pub.emit_message = OnMessage;
    errors.pub.output_message = NoOutput;
    errors.message[0] = '\0';
}

// The EXIF orientation (1..8) in an APP1 marker, or 0 without one.
int ExifOrientation(const jpeg_saved_marker_ptr markers) {
    for (jpeg_saved_marker_ptr marker = markers; marker != nullptr; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 6 ||
            std::memcmp(marker->data, "Exif\0\0", 6) != 0) {
            continue;
        }
        return ExifBlockOrientation({marker->data, marker->data_length});
    }
    return 0;
}

// Everything the decoder needs across its two phases, owned by the frame without setjmp.
struct DecodeJob {
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    bool created = false;
    int orientation = 0;
    bool cmyk = false;
    bool grey = false;
    // The colour profile, from all of its APP2 markers; malloc'd by libjpeg.
    JOCTET* profile = nullptr;
    unsigned int profileBytes = 0;
    // Set by the caller between the phases.
    std::uint8_t* bottomRow = nullptr;  // the picture's row 0 (its bottom row)
    std::ptrdiff_t stride = 0;
    const SrgbRows* inks = nullptr;  // a CMYK file's profile, when it can be used

    ~DecodeJob() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
        std::free(profile);
    }
    std::vector<std::uint8_t> Profile() const {
        return std::vector<std::uint8_t>(profile, profile + profileBytes);
    }
    // The depth of the picture decoded: grey files keep one channel.
    int bpp() const { return grey ? 8 : 24; }
    // The EXIF orientation the picture declares, 1 without one.
    int declaredOrientation() const { return orientation == 0 ? 1 : orientation; }
};

// The reduction the codec decodes at: the one asked for, or, for a picture that is drawn
// smaller, the largest of 1/2, 1/4 and 1/8 that still gives at least the drawn size as the
// picture is seen (a quarter-turned photo is drawn with its sides exchanged).
int ScaleDenominator(const jpeg_decompress_struct& info, int orientation,
                     const DecodeOptions& options) {
    if (options.scaleDenominator == 2 || options.scaleDenominator == 4 ||
        options.scaleDenominator == 8) {
        return options.scaleDenominator;
    }
    const bool turned = options.applyOrientation && orientation >= 5;
    const auto width = static_cast<int>(
        std::min<JDIMENSION>(turned ? info.image_height : info.image_width, INT_MAX));
    const auto height = static_cast<int>(
        std::min<JDIMENSION>(turned ? info.image_width : info.image_height, INT_MAX));
    return LargestReduction(width, height, options.minWidth, options.minHeight);
}

// Phase one: the header, the scaling and the output colour space.
bool ReadHeader(DecodeJob* job, const std::uint8_t* data, std::size_t size,
                const DecodeOptions& options) {
    const std::uint64_t maxMemory = options.limits.maxBytes;
    j_decompress_ptr info = &job->info;
    if (setjmp(job->errors.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(info);
    job->created = true;
    info->mem->max_memory_to_use =
        static_cast<long>(std::min<std::uint64_t>(maxMemory, static_cast<std::uint64_t>(LONG_MAX)));
    job->progress.progress_monitor = OnProgress;
    info->progress = &job->progress;
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(info, TRUE);
    job->orientation = ExifOrientation(info->marker_list);
    // A profile whose markers are missing or out of order is no profile.
    if (jpeg_read_icc_profile(info, &job->profile, &job->profileBytes) == FALSE) {
        job->profile = nullptr;
        job->profileBytes = 0;
    }
    switch (info->jpeg_color_space) {
    case JCS_GRAYSCALE:
        info->out_color_space = JCS_GRAYSCALE;
        job->grey = true;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info->out_color_space = JCS_CMYK;
        job->cmyk = true;
        break;
    default:
        info->out_color_space = JCS_EXT_BGR;
        break;
    }
    info->dct_method = JDCT_ISLOW;
    info->scale_num = 1;
    info->scale_denom = static_cast<unsigned>(ScaleDenominator(*info, job->orientation, options));
    jpeg_calc_output_dimensions(info);
    return true;
}

// The header and every check before the picture is allocated.
Status StartJpeg(DecodeJob& job, Bytes bytes, const DecodeOptions& options) {
    InstallErrors(job.errors);
    job.info.err = &job.errors.pub;
    if (!ReadHeader(&job, bytes.data(), bytes.size(), options)) {
        return Status::Failure(std::string("the JPEG file is damaged: ") + job.errors.message);
    }
    return CheckImageSize(job.info.output_width, job.info.output_height, job.bpp(), false,
                          options.limits);
}

// Adobe's CMYK files store every ink inverted (0 is full ink); others store it plainly.
void CmykRowToBgr(const JSAMPLE* in, std::uint8_t* out, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        out[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        out[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

// Phase two: the pixels, top row first, into the picture's rows from the top down.
bool ReadPixels(DecodeJob* job) {
    j_decompress_ptr info = &job->info;
    if (setjmp(job->errors.jump) != 0) {
        return false;
    }
    jpeg_start_decompress(info);
    const JDIMENSION height = info->output_height;
    if (job->cmyk) {
        JSAMPARRAY buffer = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info),
                                                       JPOOL_IMAGE, info->output_width * 4, 1);
        while (info->output_scanline < height) {
            std::uint8_t* row =
                job->bottomRow +
                static_cast<std::ptrdiff_t>(height - 1 - info->output_scanline) * job->stride;
            jpeg_read_scanlines(info, buffer, 1);
            if (job->inks != nullptr) {
                job->inks->Convert(buffer[0], row, static_cast<int>(info->output_width));
            } else {
                CmykRowToBgr(buffer[0], row, info->output_width, info->saw_Adobe_marker != 0);
            }
        }
    } else {
        JSAMPROW rows[kRowsPerCall];
        while (info->output_scanline < height) {
            const JDIMENSION first = info->output_scanline;
            const JDIMENSION count = std::min<JDIMENSION>(kRowsPerCall, height - first);
            for (JDIMENSION i = 0; i < count; ++i) {
                rows[i] = job->bottomRow +
                          static_cast<std::ptrdiff_t>(height - 1 - first - i) * job->stride;
            }
            if (jpeg_read_scanlines(info, rows, count) == 0) {
                break;  // cannot happen with a memory source; never spin
            }
        }
    }
    jpeg_finish_decompress(info);
    return true;
}

struct EncodeJob {
    jpeg_compress_struct info;
    ErrorManager errors;
    bool created = false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const CxImage* image = nullptr;
    // For palette pictures other than grey: one colour row, expanded from the indexes.
    std::uint8_t* expanded = nullptr;
};

void ExpandRow(const CxImage& image, int y, std::uint8_t* out) {
    const std::span<const RgbQuad> palette = image.GetPalette();
    const std::uint8_t* in = image.GetBits(y);
    const int bpp = image.GetBpp();
    for (int x = 0; x < image.GetWidth(); ++x, out += 3) {
        const int index = packed::ReadIndex(in, x, bpp);
        const RgbQuad c = palette[static_cast<std::size_t>(index) % palette.size()];
        out[0] = c.blue;
        out[1] = c.green;
        out[2] = c.red;
    }
}

bool WriteJpeg(EncodeJob* job, bool grey) {
    j_compress_ptr info = &job->info;
    if (setjmp(job->errors.jump) != 0) {
        return false;
    }
    jpeg_create_compress(info);
    job->created = true;
    jpeg_mem_dest(info, &job->buffer, &job->size);
    const CxImage& image = *job->image;
    info->image_width = static_cast<JDIMENSION>(image.GetWidth());
    info->image_height = static_cast<JDIMENSION>(image.GetHeight());
    info->input_components = grey ? 1 : 3;
    info->in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, 75, TRUE);
    info->dct_method = JDCT_ISLOW;
    jpeg_start_compress(info, TRUE);
    const int height = image.GetHeight();
    if (job->expanded != nullptr) {
        JSAMPROW row[1] = {job->expanded};
        while (info->next_scanline < info->image_height) {
            ExpandRow(image, height - 1 - static_cast<int>(info->next_scanline), job->expanded);
            jpeg_write_scanlines(info, row, 1);
        }
    } else {
        // The encoder only reads the rows; libjpeg's interface is not const-correct.
        auto* bottom = const_cast<std::uint8_t*>(image.GetBits(0));
        const auto stride = static_cast<std::ptrdiff_t>(image.GetEffWidth());
        JSAMPROW rows[kRowsPerCall];
        while (info->next_scanline < info->image_height) {
            const JDIMENSION first = info->next_scanline;
            const JDIMENSION count = std::min<JDIMENSION>(kRowsPerCall, info->image_height - first);
            for (JDIMENSION i = 0; i < count; ++i) {
                rows[i] =
                    bottom +
                    static_cast<std::ptrdiff_t>(height - 1 - static_cast<int>(first + i)) * stride;
            }
            if (jpeg_write_scanlines(info, rows, count) == 0) {
                break;
            }
        }
    }
    jpeg_finish_compress(info);
    return true;
}

}  // namespace

Status DecodeJpeg(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    DecodeJob job{};
    Status status = StartJpeg(job, bytes, options);
    if (status) {
        status = image.Create(static_cast<int>(job.info.output_width),
                              static_cast<int>(job.info.output_height), job.bpp(), options.limits);
    }
    // CMYK inks become colours here, through the file's profile when it has a usable one; any
    // other profile is left on the picture for the conversion that follows every decoding.
    Result<SrgbRows> inks = Status::Failure("no profile");
    if (status && job.cmyk && job.profile != nullptr) {
        inks = SrgbRows::Create(job.info.saw_Adobe_marker != 0 ? SrgbRows::Input::CmykInverted
                                                               : SrgbRows::Input::Cmyk,
                                std::span<const std::uint8_t>(job.profile, job.profileBytes));
        job.inks = inks ? &*inks : nullptr;
    }
    if (status) {
        job.bottomRow = image.GetBits(0);
        job.stride = static_cast<std::ptrdiff_t>(image.GetEffWidth());
        if (!ReadPixels(&job)) {
            status =
                Status::Failure(std::string("the JPEG file is damaged: ") + job.errors.message);
        }
    }
    if (!status) {
        image.Destroy();
        return status;
    }
    image.SetExifOrientation(job.declaredOrientation());
    if (!job.cmyk) {
        image.SetIccProfile(job.Profile());
    }
    return Status();
}

Result<PictureInfo> ReadJpegInfo(Bytes bytes, const DecodeOptions& options) {
    DecodeJob job{};
    if (Status started = StartJpeg(job, bytes, options); !started) {
        return started;
    }
    PictureInfo info;
    // The header's own size: a reduced decode is only what the limits were checked against.
    info.width = static_cast<int>(std::min<JDIMENSION>(job.info.image_width, INT_MAX));
    info.height = static_cast<int>(std::min<JDIMENSION>(job.info.image_height, INT_MAX));
    info.bpp = job.bpp();
    info.exifOrientation = job.declaredOrientation();
    info.iccProfile = job.Profile();
    return info;
}

Status EncodeJpeg(const CxImage& image, std::vector<std::uint8_t>& out) {
    if (!image.IsValid()) {
        return Status::Failure("there is no picture to save");
    }
    const bool grey = image.GetBpp() == 8 && image.IsGrayScale();
    std::vector<std::uint8_t> expanded;
    if (image.GetBpp() <= 8 && !grey) {
        expanded.resize(static_cast<std::size_t>(image.GetWidth()) * 3);
    }
    EncodeJob job{};
    InstallErrors(job.errors);
    job.info.err = &job.errors.pub;
    job.image = &image;
    job.expanded = expanded.empty() ? nullptr : expanded.data();
    const bool ok = WriteJpeg(&job, grey);
    if (job.created) {
        jpeg_destroy_compress(&job.info);
    }
    Status status;
    if (ok) {
        out.insert(out.end(), job.buffer, job.buffer + job.size);
    } else {
        status = Status::Failure(std::string("the JPEG file could not be written: ") +
                                 job.errors.message);
    }
    std::free(job.buffer);
    return status;
}

}  // namespace pagemoor::codecs
