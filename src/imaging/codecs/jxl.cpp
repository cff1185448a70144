// JPEG XL through libjxl, bare codestreams and containers alike: the first frame, turned upright
// by the codestream's orientation (libjxl's default, kept), in sRGB where the file's colours are
// stored in the codec's own colour space, otherwise in the file's colour space with its profile
// kept on the picture. The size in the header is checked against the limits, together with the
// floating-point planes libjxl decodes into, before any pixel is decoded; what libjxl allocates
// through its memory manager is held within the limits besides.

#include "imaging/codecs/codecs.h"
#include "imaging/codecs/interleaved_pixels.h"

#include <atomic>
#include <cstdlib>
#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>
#include <string>

namespace pagemoor::codecs {

namespace {

// Counts the bytes libjxl holds and refuses what would pass the budget. Each block carries its
// size in front, since the free function is not told it.
struct MemoryBudget {
    std::atomic<std::uint64_t> used{0};
    std::uint64_t limit = 0;
};

constexpr std::size_t kBlockHeader = 16;  // keeps the block's own alignment

void* BudgetAlloc(void* opaque, std::size_t size) {
    auto* budget = static_cast<MemoryBudget*>(opaque);
    if (size > budget->limit) {
        return nullptr;
    }
    const std::uint64_t before = budget->used.fetch_add(size);
    if (before + size > budget->limit) {
        budget->used.fetch_sub(size);
        return nullptr;
    }
    auto* block = static_cast<std::uint8_t*>(std::malloc(size + kBlockHeader));
    if (block == nullptr) {
        budget->used.fetch_sub(size);
        return nullptr;
    }
    *reinterpret_cast<std::size_t*>(block) = size;
    return block + kBlockHeader;
}

void BudgetFree(void* opaque, void* address) {
    if (address == nullptr) {
        return;
    }
    auto* block = static_cast<std::uint8_t*>(address) - kBlockHeader;
    static_cast<MemoryBudget*>(opaque)->used.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

struct JxlJob {
    MemoryBudget budget;
    JxlDecoder* decoder = nullptr;
    void* runner = nullptr;
    JxlBasicInfo info{};
    int width = 0;
    int height = 0;
    bool alpha = false;

    JxlJob() = default;
    JxlJob(const JxlJob&) = delete;
    JxlJob& operator=(const JxlJob&) = delete;
    ~JxlJob() {
        JxlDecoderDestroy(decoder);
        JxlThreadParallelRunnerDestroy(runner);
    }
};

Status Damaged() {
    return Status::Failure("the JPEG XL file is damaged");
}

Status CutShort() {
    return Status::Failure("the JPEG XL file ends too early");
}

// The outcome of running the decoder on to an event: the event, or the reason it stopped.
Result<JxlDecoderStatus> RunTo(JxlJob& job, JxlDecoderStatus wanted) {
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(job.decoder);
        if (status == wanted) {
            return status;
        }
        switch (status) {
        case JXL_DEC_ERROR:
            return Damaged();
        case JXL_DEC_NEED_MORE_INPUT:
            return CutShort();
        case JXL_DEC_SUCCESS:
            return Status::Failure("the JPEG XL file holds no picture");
        default:
            return status;  // another subscribed event, for the caller
        }
    }
}

// The header and every check before anything is decoded.
Status StartJxl(JxlJob& job, Bytes bytes, const DecodeOptions& options, bool pixels) {
    const JxlSignature signature = JxlSignatureCheck(bytes.data(), bytes.size());
    if (signature != JXL_SIG_CODESTREAM && signature != JXL_SIG_CONTAINER) {
        return Status::Failure("the file is not a JPEG XL picture");
    }
    job.budget.limit = options.limits.maxBytes;
    const JxlMemoryManager memory{&job.budget, BudgetAlloc, BudgetFree};
    job.decoder = JxlDecoderCreate(&memory);
    if (job.decoder == nullptr) {
        return Status::Failure("out of memory");
    }
    const int events =
        JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | (pixels ? JXL_DEC_FULL_IMAGE : 0);
    if (pixels) {
        // Decoding runs on every core; reading the header alone needs no threads.
        job.runner = JxlThreadParallelRunnerCreate(
            nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
        if (job.runner != nullptr) {
            static_cast<void>(
                JxlDecoderSetParallelRunner(job.decoder, JxlThreadParallelRunner, job.runner));
        }
    }
    if (JxlDecoderSubscribeEvents(job.decoder, events) != JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(job.decoder, JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(job.decoder, bytes.data(), bytes.size()) != JXL_DEC_SUCCESS) {
        return Status::Failure("the JPEG XL decoder cannot start");
    }
    JxlDecoderCloseInput(job.decoder);
    if (Result<JxlDecoderStatus> event = RunTo(job, JXL_DEC_BASIC_INFO); !event) {
        return event.status();
    }
    if (JxlDecoderGetBasicInfo(job.decoder, &job.info) != JXL_DEC_SUCCESS) {
        return Damaged();
    }
    // The header's size is the stored one; orientations 5..8 are quarter turns, which libjxl
    // makes when it turns the picture upright.
    const bool turned = job.info.orientation >= JXL_ORIENT_TRANSPOSE;
    const std::uint64_t width = turned ? job.info.ysize : job.info.xsize;
    const std::uint64_t height = turned ? job.info.xsize : job.info.ysize;
    job.alpha = job.info.alpha_bits > 0;
    if (Status status =
            CheckImageSize(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height), 24,
                           job.alpha, options.limits);
        !status) {
        return status;
    }
    job.width = static_cast<int>(width);
    job.height = static_cast<int>(height);
    // libjxl holds the frame as floating-point planes, four bytes a sample.
    return CheckBufferSize(width * height, 4 * (job.alpha ? 4 : 3), options.limits);
}

bool IsSrgb(const JxlColorEncoding& encoding) {
    return encoding.color_space == JXL_COLOR_SPACE_RGB &&
           encoding.white_point == JXL_WHITE_POINT_D65 &&
           encoding.primaries == JXL_PRIMARIES_SRGB &&
           encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// The ICC profile of the file's colours (`target` original) or of the pixels libjxl hands out
// (data); empty for sRGB and grey, which need no conversion.
std::vector<std::uint8_t> ProfileOf(JxlJob& job, JxlColorProfileTarget target) {
    JxlColorEncoding encoding{};
    if (JxlDecoderGetColorAsEncodedProfile(job.decoder, nullptr, target, &encoding) ==
            JXL_DEC_SUCCESS &&
        (IsSrgb(encoding) || encoding.color_space == JXL_COLOR_SPACE_GRAY)) {
        return {};
    }
    std::size_t size = 0;
    if (JxlDecoderGetICCProfileSize(job.decoder, nullptr, target, &size) != JXL_DEC_SUCCESS ||
        size == 0) {
        return {};
    }
    std::vector<std::uint8_t> icc(size);
    if (JxlDecoderGetColorAsICCProfile(job.decoder, nullptr, target, icc.data(), icc.size()) !=
        JXL_DEC_SUCCESS) {
        return {};
    }
    return icc;
}

// Asks for sRGB pixels where the decoder may choose (colours stored in the codec's own space),
// and keeps the profile of the pixels it gives where that is not sRGB.
void ChooseColours(JxlJob& job, CxImage& image) {
    if (!job.info.uses_original_profile && job.info.num_color_channels == 3) {
        JxlColorEncoding srgb{};
        srgb.color_space = JXL_COLOR_SPACE_RGB;
        srgb.white_point = JXL_WHITE_POINT_D65;
        srgb.primaries = JXL_PRIMARIES_SRGB;
        srgb.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
        srgb.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
        static_cast<void>(JxlDecoderSetPreferredColorProfile(job.decoder, &srgb));
    }
    image.SetIccProfile(ProfileOf(job, JXL_COLOR_PROFILE_TARGET_DATA));
}

struct OutputTarget {
    CxImage* image;
    int channels;
};

// libjxl hands out runs of a row, possibly from several threads at once, never overlapping.
void StoreRun(void* opaque, std::size_t x, std::size_t y, std::size_t count, const void* pixels) {
    const auto* target = static_cast<const OutputTarget*>(opaque);
    StoreRgbRun(static_cast<const std::uint8_t*>(pixels), target->channels, static_cast<int>(x),
                static_cast<int>(y), count, *target->image);
}

Status ReadJxlPixels(JxlJob& job, const DecodeOptions& options, CxImage& image) {
    if (Status created = image.Create(job.width, job.height, 24, options.limits); !created) {
        return created;
    }
    if (job.alpha) {
        if (Status alpha = image.AlphaCreate(); !alpha) {
            return alpha;
        }
    }
    // libjxl's own buffers draw on what the picture leaves of the budget.
    const std::uint64_t held = static_cast<std::uint64_t>(image.GetEffWidth()) * job.height +
                               (job.alpha ? static_cast<std::uint64_t>(job.width) * job.height : 0);
    job.budget.limit = held < job.budget.limit ? job.budget.limit - held : 0;
    OutputTarget target{&image, job.alpha ? 4 : 3};
    const JxlPixelFormat format{static_cast<std::uint32_t>(target.channels), JXL_TYPE_UINT8,
                                JXL_NATIVE_ENDIAN, 0};
    for (;;) {
        const Result<JxlDecoderStatus> event = RunTo(job, JXL_DEC_FULL_IMAGE);
        if (!event) {
            return event.status();
        }
        switch (*event) {
        case JXL_DEC_FULL_IMAGE:
            return Status();
        case JXL_DEC_COLOR_ENCODING:
            ChooseColours(job, image);
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            if (JxlDecoderSetImageOutCallback(job.decoder, &format, StoreRun, &target) !=
                JXL_DEC_SUCCESS) {
                return Damaged();
            }
            break;
        default:
            break;
        }
    }
}

}  // namespace

Status DecodeJxl(Bytes bytes, const DecodeOptions& options, CxImage& image) {
    JxlJob job;
    Status status = StartJxl(job, bytes, options, true);
    if (status) {
        status = ReadJxlPixels(job, options, image);
    }
    if (!status) {
        image.Destroy();
    }
    return status;
}

Result<PictureInfo> ReadJxlInfo(Bytes bytes, const DecodeOptions& options) {
    JxlJob job;
    if (Status started = StartJxl(job, bytes, options, false); !started) {
        return started;
    }
    PictureInfo info;
    info.width = job.width;
    info.height = job.height;
    info.bpp = 24;
    if (Result<JxlDecoderStatus> event = RunTo(job, JXL_DEC_COLOR_ENCODING); !event) {
        return event.status();
    }
    info.iccProfile = ProfileOf(job, JXL_COLOR_PROFILE_TARGET_ORIGINAL);
    return info;
}

}  // namespace pagemoor::codecs
