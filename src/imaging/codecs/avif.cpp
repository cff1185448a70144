// AVIF through libavif, which reads the container and decodes AV1 with dav1d on every core,
// then converts to RGB through libyuv: on a 12-megapixel photo several times faster than
// libheif's path for AVIF, which takes longer than this whole decode even to hand out YUV.
//
// libavif hands out the picture as stored; the container's transforms are made here, in the
// order the format gives them: the clean aperture (a crop), then the rotation, then the mirror.
// An EXIF orientation inside the file is below those properties and is not reported, so that
// nothing turns the picture a second time.

#include "imaging/codecs/codecs.h"
#include "imaging/codecs/exif_orientation.h"
#include "imaging/codecs/interleaved_pixels.h"
#include "imaging/color_profile.h"

#include <algorithm>
#include <avif/avif.h>
#include <string>
#include <thread>
#include <vector>

namespace pagemoor::codecs {

namespace {

struct AvifJob {
    avifDecoder* decoder = avifDecoderCreate();
    avifCropRect crop{};  // the clean aperture, or the whole stored picture
    int width = 0;        // the size as shown: after the crop and the rotation
    int height = 0;
    bool alpha = false;

    AvifJob() = default;
    AvifJob(const AvifJob&) = delete;
    AvifJob& operator=(const AvifJob&) = delete;
    ~AvifJob() {
        if (decoder != nullptr) {
            avifDecoderDestroy(decoder);
        }
    }

    const avifImage& image() const { return *decoder->image; }
};

Status Damaged(const AvifJob& job, avifResult result) {
    const std::string detail = job.decoder->diag.error;
    // libavif's own size limits, which ours are set within, say that a picture is too large.
    if (detail.find("too large") != std::string::npos ||
        detail.find("exceed") != std::string::npos) {
        return Status::Failure("the picture is too large (" + detail + ")");
    }
    std::string reason = std::string("the AVIF file is damaged: ") + avifResultToString(result);
    if (!detail.empty()) {
        reason += " (" + detail + ")";
    }
    return Status::Failure(reason);
}

// The stored rectangle the clean aperture keeps; a clean aperture that breaks the format's rules
// is ignored, as libheif and browsers do, and the whole picture is shown.
avifCropRect CleanAperture(AvifJob& job) {
    const avifImage& image = job.image();
    avifCropRect whole{0, 0, image.width, image.height};
    if ((image.transformFlags & AVIF_TRANSFORM_CLAP) == 0) {
        return whole;
    }
    avifCropRect crop{};
    avifDiagnostics ignored{};
    if (!avifCropRectConvertCleanApertureBox(&crop, &image.clap, image.width, image.height,
                                             image.yuvFormat, &ignored) ||
        crop.width == 0 || crop.height == 0) {
        return whole;
    }
    return crop;
}

int QuarterTurns(const avifImage& image) {
    return (image.transformFlags & AVIF_TRANSFORM_IROT) != 0 ? image.irot.angle & 3 : 0;
}

// The container, the primary image's header and every check before anything is decoded.
Status StartAvif(AvifJob& job, Bytes bytes, const DecodeOptions& options) {
    if (DetectFormat(bytes) != ImageFormat::Avif) {
        return Status::Failure("the file is not an AVIF picture");
    }
    if (job.decoder == nullptr) {
        return Status::Failure("out of memory");
    }
    avifDecoder& decoder = *job.decoder;
    decoder.maxThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    decoder.ignoreXMP = AVIF_TRUE;
    decoder.ignoreExif = AVIF_TRUE;
    // Files that bend the format's rules without harm (older encoders leave out the
    // pixel-information property, say) are shown, as browsers and libheif show them.
    decoder.strictFlags = AVIF_STRICT_DISABLED;
    // Every image libavif reads for the file, on a side and in all; the picture shown is
    // checked against the kit's own limits below, with their reasons.
    const std::uint64_t side = static_cast<std::uint64_t>(std::max(options.limits.maxDimension, 1));
    decoder.imageDimensionLimit =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(side, 1u << 30));
    decoder.imageSizeLimit = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(side * side, AVIF_DEFAULT_IMAGE_SIZE_LIMIT));
    avifResult result = avifDecoderSetIOMemory(&decoder, bytes.data(), bytes.size());
    if (result == AVIF_RESULT_OK) {
        result = avifDecoderParse(&decoder);
    }
    if (result != AVIF_RESULT_OK) {
        return Damaged(job, result);
    }
    const avifImage& image = job.image();
    job.crop = CleanAperture(job);
    const bool turned = QuarterTurns(image) % 2 == 1;
    job.width = static_cast<int>(turned ? job.crop.height : job.crop.width);
    job.height = static_cast<int>(turned ? job.crop.width : job.crop.height);
    job.alpha = decoder.alphaPresent != AVIF_FALSE;
    if (Status status = CheckImageSize(job.width, job.height, 24, job.alpha, options.limits);
        !status) {
        return status;
    }
    // What is held at once: the stored planes (up to three samples a pixel, two bytes each
    // beyond 8 bits, and the alpha plane), our picture, and for a picture with alpha the
    // interleaved copy it is split from.
    const std::uint64_t sample = image.depth > 8 ? 2 : 1;
    const std::uint64_t perPixel = sample * (job.alpha ? 4 : 3) + (job.alpha ? 3 + 1 + 4 : 3);
    const std::uint64_t stored =
        static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(image.height);
    return CheckBufferSize(stored, perPixel, options.limits);
}

// The ICC profile the picture embeds, or one for the colour codes it gives instead; empty for
// sRGB.
std::vector<std::uint8_t> EmbeddedProfile(const avifImage& image) {
    if (image.icc.size > 0) {
        return {image.icc.data, image.icc.data + image.icc.size};
    }
    return IccProfileForColourCodes(image.colorPrimaries, image.transferCharacteristics);
}

// Converts the decoded picture into `stored`, as stored: 24-bit straight into its rows (libavif
// writes rows from the top, ours are kept from the bottom, so the picture is flipped after), or
// through an interleaved copy when it has alpha, which lives in a plane of its own.
Status ConvertToRgb(const avifImage& decoded, const DecodeOptions& options, bool alpha,
                    CxImage& stored) {
    const int width = static_cast<int>(decoded.width);
    const int height = static_cast<int>(decoded.height);
    if (Status created = stored.Create(width, height, 24, options.limits); !created) {
        return created;
    }
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, &decoded);
    rgb.depth = 8;
    if (!alpha) {
        rgb.format = AVIF_RGB_FORMAT_BGR;
        rgb.pixels = stored.GetBits(0);
        rgb.rowBytes = static_cast<std::uint32_t>(stored.GetEffWidth());
        if (avifImageYUVToRGB(&decoded, &rgb) != AVIF_RESULT_OK) {
            return Status::Failure("the AVIF file's picture cannot be converted to RGB");
        }
        return stored.Flip();
    }
    if (Status plane = stored.AlphaCreate(); !plane) {
        return plane;
    }
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.rowBytes = static_cast<std::uint32_t>(width) * 4;
    std::vector<std::uint8_t> interleaved(static_cast<std::size_t>(rgb.rowBytes) * height);
    rgb.pixels = interleaved.data();
    if (avifImageYUVToRGB(&decoded, &rgb) != AVIF_RESULT_OK) {
        return Status::Failure("the AVIF file's picture cannot be converted to RGB");
    }
    for (int row = 0; row < height; ++row) {
        StoreRgbRun(interleaved.data() + static_cast<std::size_t>(row) * rgb.rowBytes, 4, 0, row,
                    static_cast<std::size_t>(width), stored);
    }
    return Status();
}

// The rotation (anticlockwise quarter turns) followed by the mirror, as the EXIF orientation
// that makes the same turns: rows by quarter turns, columns by no mirror, mirror mode 1 (left and
// right exchanged) and mode 0 (top and bottom exchanged).
int Orientation(const avifImage& image) {
    static constexpr int kOrientations[4][3] = {{1, 2, 4}, {8, 7, 5}, {3, 4, 2}, {6, 5, 7}};
    const int mirror = (image.transformFlags & AVIF_TRANSFORM_IMIR) == 0 ? 0
                       : image.imir.mode == 1                            ? 1
                                                                         : 2;
    return kOrientations[QuarterTurns(image)][mirror];
}

// The clean aperture, then the rotation and the mirror.
Status ApplyTransforms(const AvifJob& job, CxImage& image) {
    const avifImage& decoded = job.image();
    const avifCropRect& crop = job.crop;
    if (crop.x != 0 || crop.y != 0 || crop.width != decoded.width ||
        crop.height != decoded.height) {
        if (Status cropped = image.Crop(static_cast<int>(crop.x), static_cast<int>(crop.y),
                                        static_cast<int>(crop.x + crop.width),
                                        static_cast<int>(crop.y + crop.height));
            !cropped) {
            return cropped;
        }
    }
    return TurnUpright(image, Orientation(decoded));
}

Status ReadAvifPixels(AvifJob& job, const DecodeOptions& options, CxImage& image) {
    const avifResult result = avifDecoderNextImage(job.decoder);
    if (result != AVIF_RESULT_OK) {
        return Damaged(job, result);
    }
    const avifImage& decoded = job.image();
    if (decoded.width == 0 || decoded.height == 0 || job.crop.x + job.crop.width > decoded.width ||
        job.crop.y + job.crop.height > decoded.height) {
        return Status::Failure("the AVIF file's picture does not match its header");
    }
    const bool alpha = decoded.alphaPlane != nullptr;
    if (Status converted = ConvertToRgb(decoded, options, alpha, image); !converted) {
        return converted;
    }
    if (Status turned = ApplyTransforms(job, image); !turned) {
        return turned;
    }
    if (image.GetWidth() != job.width || image.GetHeight() != job.height) {
        return Status::Failure("the AVIF file's picture does not match its header");
    }
    image.SetIccProfile(EmbeddedProfile(decoded));
    return Status();
}

}  // namespace

Status DecodeAvif(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    AvifJob job;
    Status status = StartAvif(job, bytes, options);
    if (status) {
        status = ReadAvifPixels(job, options, image);
    }
    if (!status) {
        image.Destroy();
    }
    return status;
}

Result<PictureInfo> ReadAvifInfo(Bytes bytes, const DecodeOptions& options) {
    AvifJob job;
    if (Status started = StartAvif(job, bytes, options); !started) {
        return started;
    }
    PictureInfo info;
    info.width = job.width;
    info.height = job.height;
    info.bpp = 24;
    info.iccProfile = EmbeddedProfile(job.image());
    return info;
}

}  // namespace pagemoor::codecs
