// HEIC and HEIF through libheif, which reads the container and decodes HEVC with libde265;
// AVIF, the same container around AV1, is read by libavif (avif.cpp). libheif turns the primary
// image upright by the file's own rotation and mirror properties, which the container's rules
// put above any EXIF orientation the file also carries; that EXIF orientation is therefore not
// reported, so it is never applied a second time.

#include "imaging/codecs/codecs.h"
#include "imaging/codecs/interleaved_pixels.h"
#include "imaging/color_profile.h"

#include <libheif/heif.h>
#include <string>

namespace pagemoor::codecs {

namespace {

struct HeifJob {
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* decoded = nullptr;
    int width = 0;
    int height = 0;
    bool alpha = false;

    HeifJob() = default;
    HeifJob(const HeifJob&) = delete;
    HeifJob& operator=(const HeifJob&) = delete;
    ~HeifJob() {
        heif_image_release(decoded);
        heif_image_handle_release(handle);
        heif_context_free(context);
    }
};

Status Damaged(const heif_error& error) {
    // libheif holds every image of the file within the kit's largest side, and says so when one
    // is larger.
    if (error.subcode == heif_suberror_Security_limit_exceeded) {
        return Status::Failure(std::string("the picture is too large (") +
                               (error.message != nullptr ? error.message : "") + ")");
    }
    std::string reason = "the HEIF file is damaged";
    if (error.message != nullptr && error.message[0] != '\0') {
        reason += std::string(": ") + error.message;
    }
    return Status::Failure(reason);
}

// The container, the primary image's header and every check before anything is decoded.
Status StartHeif(HeifJob& job, Bytes bytes, const DecodeOptions& options) {
    if (DetectFormat(bytes) != ImageFormat::Heif) {
        return Status::Failure("the file is not a HEIF picture");
    }
    if (job.context == nullptr) {
        return Status::Failure("out of memory");
    }
    // Bounds every image libheif allocates for the file, grid tiles included, on a side.
    heif_context_set_maximum_image_size_limit(job.context, options.limits.maxDimension);
    heif_error error = heif_context_read_from_memory_without_copy(job.context, bytes.data(),
                                                                  bytes.size(), nullptr);
    if (error.code != heif_error_Ok) {
        return Damaged(error);
    }
    error = heif_context_get_primary_image_handle(job.context, &job.handle);
    if (error.code != heif_error_Ok) {
        return Damaged(error);
    }
    // The size after the rotation, mirror and crop properties, as the picture is shown.
    job.width = heif_image_handle_get_width(job.handle);
    job.height = heif_image_handle_get_height(job.handle);
    job.alpha = heif_image_handle_has_alpha_channel(job.handle) != 0;
    if (Status status = CheckImageSize(job.width, job.height, 24, job.alpha, options.limits);
        !status) {
        return status;
    }
    // libheif's own planes and its interleaved result beside our picture: about two more bytes
    // a pixel, and four for the interleaved copy.
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(job.width) * static_cast<std::uint64_t>(job.height);
    return CheckBufferSize(pixels, job.alpha ? 4 + 4 + 1 : 3 + 3 + 2, options.limits);
}

// The ICC profile the picture embeds, or one for the colour codes it gives instead; empty for
// sRGB.
std::vector<std::uint8_t> EmbeddedProfile(const heif_image_handle* handle) {
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        std::vector<std::uint8_t> icc(heif_image_handle_get_raw_color_profile_size(handle));
        if (icc.empty() ||
            heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok) {
            return {};
        }
        return icc;
    }
    heif_color_profile_nclx* codes = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &codes).code != heif_error_Ok ||
        codes == nullptr) {
        return {};
    }
    std::vector<std::uint8_t> icc =
        IccProfileForColourCodes(codes->color_primaries, codes->transfer_characteristics);
    heif_nclx_color_profile_free(codes);
    return icc;
}

Status ReadHeifPixels(HeifJob& job, const DecodeOptions& options, CxImage& image) {
    heif_decoding_options* decoding = heif_decoding_options_alloc();
    if (decoding == nullptr) {
        return Status::Failure("out of memory");
    }
    decoding->convert_hdr_to_8bit = 1;
    const heif_error error = heif_decode_image(
        job.handle, &job.decoded, heif_colorspace_RGB,
        job.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, decoding);
    heif_decoding_options_free(decoding);
    if (error.code != heif_error_Ok) {
        return Damaged(error);
    }
    const int width = heif_image_get_width(job.decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(job.decoded, heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(job.decoded, heif_channel_interleaved, &stride);
    const int channels = job.alpha ? 4 : 3;
    if (plane == nullptr || width != job.width || height != job.height ||
        stride < width * channels) {
        return Status::Failure("the HEIF file's picture does not match its header");
    }
    if (Status created = image.Create(width, height, 24, options.limits); !created) {
        return created;
    }
    if (job.alpha) {
        if (Status alpha = image.AlphaCreate(); !alpha) {
            return alpha;
        }
    }
    for (int row = 0; row < height; ++row) {
        StoreRgbRun(plane + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride),
                    channels, 0, row, static_cast<std::size_t>(width), image);
    }
    image.SetIccProfile(EmbeddedProfile(job.handle));
    return Status();
}

}  // namespace

Status DecodeHeif(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    HeifJob job;
    Status status = StartHeif(job, bytes, options);
    if (status) {
        status = ReadHeifPixels(job, options, image);
    }
    if (!status) {
        image.Destroy();
    }
    return status;
}

Result<PictureInfo> ReadHeifInfo(Bytes bytes, const DecodeOptions& options) {
    HeifJob job;
    if (Status started = StartHeif(job, bytes, options); !started) {
        return started;
    }
    PictureInfo info;
    info.width = job.width;
    info.height = job.height;
    info.bpp = 24;
    info.iccProfile = EmbeddedProfile(job.handle);
    return info;
}

}  // namespace pagemoor::codecs
