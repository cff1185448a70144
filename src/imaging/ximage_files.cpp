// Loading and saving: the codec of each format, the fallback to the format the content shows,
// and turning photos upright.

#include "base/regular_file.h"
#include "base/safe_file.h"
#include "imaging/codecs/codecs.h"
#include "imaging/codecs/exif_orientation.h"
#include "imaging/color_profile.h"
#include "imaging/ximage.h"

#include <utility>

namespace pagemoor {

namespace {

struct Codec {
    ImageFormat format;
    Status (*decode)(codecs::Bytes, const DecodeOptions&, CxImage&);
    Result<PictureInfo> (*readInfo)(codecs::Bytes, const DecodeOptions&);
    Status (*encode)(const CxImage&, const EncodeOptions&, std::vector<std::uint8_t>&);
};

// The encoder of a format that has no choices to make.
template <Status (*Encode)(const CxImage&, std::vector<std::uint8_t>&)>
Status WithoutOptions(const CxImage& image, const EncodeOptions&, std::vector<std::uint8_t>& out) {
    return Encode(image, out);
}

constexpr Codec kCodecs[] = {
    {ImageFormat::Bmp, codecs::DecodeBmp, codecs::ReadBmpInfo, WithoutOptions<codecs::EncodeBmp>},
    {ImageFormat::Gif, codecs::DecodeGif, codecs::ReadGifInfo, WithoutOptions<codecs::EncodeGif>},
    {ImageFormat::Jpg, codecs::DecodeJpeg, codecs::ReadJpegInfo,
     WithoutOptions<codecs::EncodeJpeg>},
    {ImageFormat::Png, codecs::DecodePng, codecs::ReadPngInfo, WithoutOptions<codecs::EncodePng>},
    {ImageFormat::Ico, codecs::DecodeIco, codecs::ReadIcoInfo, WithoutOptions<codecs::EncodeIco>},
    {ImageFormat::Tif, codecs::DecodeTiff, codecs::ReadTiffInfo,
     WithoutOptions<codecs::EncodeTiff>},
    {ImageFormat::Tga, codecs::DecodeTga, codecs::ReadTgaInfo, WithoutOptions<codecs::EncodeTga>},
    {ImageFormat::Pcx, codecs::DecodePcx, codecs::ReadPcxInfo, WithoutOptions<codecs::EncodePcx>},
    {ImageFormat::Wmf, codecs::DecodeMetafile, codecs::ReadMetafileInfo, nullptr},
    {ImageFormat::Heif, codecs::DecodeHeif, codecs::ReadHeifInfo, nullptr},
    {ImageFormat::Avif, codecs::DecodeAvif, codecs::ReadAvifInfo, nullptr},
    {ImageFormat::Webp, codecs::DecodeWebp, codecs::ReadWebpInfo, codecs::EncodeWebp},
    {ImageFormat::Jxl, codecs::DecodeJxl, codecs::ReadJxlInfo, nullptr},
};

const Codec* CodecFor(ImageFormat format) {
    for (const Codec& codec : kCodecs) {
        if (codec.format == format) {
            return &codec;
        }
    }
    return nullptr;
}

// Reads a whole regular file, refusing folders, pipes, devices and files beyond the kit's limit
// for picture files. The bytes go to plane memory, which large files fill without a pass of
// clearing and with few faults.
Status ReadWholeFile(const std::string& path, std::uint64_t maxBytes, PlaneBytes& out) {
    Result<RegularFile> file = RegularFile::Open(path, {maxBytes, "a picture"});
    if (!file) {
        return file.status();
    }
    out.resize(static_cast<std::size_t>(file->Size()));
    return file->ReadAll(out.data());
}

Status StatusOf(Status status) {
    return status;
}

template <typename T>
Status StatusOf(const Result<T>& result) {
    return result.status();
}

// Runs `attempt` (codec) -> Status or Result with the codec of the given format and then, when
// that fails, with the codec of the format the content shows, as Load reads a file whose name
// tells its format wrongly. On failure the reason is the first codec's, when there was one.
template <typename Attempt>
auto WithFallback(codecs::Bytes bytes, ImageFormat format, Attempt attempt)
    -> decltype(attempt(kCodecs[0])) {
    using Outcome = decltype(attempt(kCodecs[0]));
    if (bytes.empty()) {
        return Status::Failure("the file is empty");
    }
    auto tryCodec = [&attempt](const Codec& codec) -> Outcome {
        Outcome outcome = attempt(codec);
        if (!outcome.ok() && outcome.message().empty()) {
            return Status::Failure("the picture could not be decoded");
        }
        return outcome;
    };
    const Codec* given = CodecFor(format);
    Status firstError;
    if (given != nullptr) {
        Outcome outcome = tryCodec(*given);
        if (outcome.ok()) {
            return outcome;
        }
        firstError = StatusOf(outcome);
    }
    const ImageFormat detected = DetectFormat(bytes);
    const Codec* fallback = CodecFor(detected);
    if (fallback != nullptr && fallback != given) {
        Outcome outcome = tryCodec(*fallback);
        if (outcome.ok() || firstError.ok()) {
            return outcome;
        }
        return firstError;
    }
    if (firstError.ok()) {
        return Status::Failure("the file is not a picture of a known format");
    }
    return firstError;
}

// Whether turning a picture of this EXIF orientation upright (TurnUpright) gives it the
// stored picture's height as its width: the quarter turns, 5..8.
bool ExchangesSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// Reads a whole file and runs `read` (bytes) -> Status or Result on it; a failure to read the
// bytes is named by its own reason, a failure of `read` after the path.
template <typename Read>
auto ReadFile(const std::string& path, const DecodeLimits& limits, Read read)
    -> decltype(read(codecs::Bytes())) {
    PlaneBytes bytes;
    if (Status status = ReadWholeFile(path, limits.maxFileBytes, bytes); !status) {
        return status;
    }
    auto outcome = read(codecs::Bytes(bytes));
    if (!outcome.ok()) {
        return Status::Failure(path + ": " + outcome.message());
    }
    return outcome;
}

}  // namespace

Status CxImage::Load(const std::string& path, ImageFormat format, const DecodeOptions& options) {
    Destroy();
    return ReadFile(path, options.limits,
                    [&](codecs::Bytes bytes) { return Decode(bytes, format, options); });
}

Status CxImage::Decode(std::span<const std::uint8_t> bytes, ImageFormat format,
                       const DecodeOptions& options) {
    Destroy();
    return WithFallback(bytes, format, [&](const Codec& codec) {
        CxImage decoded;
        if (Status status = codec.decode(bytes, options, decoded); !status) {
            return status;
        }
        if (!decoded.IsValid()) {
            return Status::Failure("");
        }
        decoded.SetType(codec.format);
        // Every decoder's colours leave here as sRGB, whatever profile its file embedded.
        ConvertToSrgb(decoded);
        if (options.applyOrientation) {
            // The quarter turns build a new picture, which carries no colour profile; the
            // profile describes the pixels however they are turned.
            // The turns cannot fail on a picture that was just decoded within the limits.
            std::vector<std::uint8_t> profile = decoded.GetIccProfile();
            static_cast<void>(codecs::TurnUpright(decoded, decoded.GetExifOrientation()));
            decoded.SetIccProfile(std::move(profile));
        }
        *this = std::move(decoded);
        return Status();
    });
}

Result<PictureInfo> ReadPictureInfo(std::span<const std::uint8_t> bytes, ImageFormat format,
                                    const DecodeOptions& options) {
    return WithFallback(bytes, format, [&](const Codec& codec) -> Result<PictureInfo> {
        Result<PictureInfo> read = codec.readInfo(bytes, options);
        if (!read) {
            return read;
        }
        read->format = codec.format;
        if (options.applyOrientation && ExchangesSides(read->exifOrientation)) {
            std::swap(read->width, read->height);
        }
        return read;
    });
}

Result<PictureInfo> ReadPictureInfo(const std::string& path, ImageFormat format,
                                    const DecodeOptions& options) {
    return ReadFile(path, options.limits,
                    [&](codecs::Bytes bytes) { return ReadPictureInfo(bytes, format, options); });
}

Status CxImage::Encode(ImageFormat format, std::vector<std::uint8_t>& out,
                       const EncodeOptions& options) {
    if (!IsValid()) {
        return Fail("there is no picture to save");
    }
    const Codec* codec = CodecFor(format);
    if (codec == nullptr || codec->encode == nullptr) {
        return Fail(std::string("pictures cannot be saved as ") + std::string(FormatName(format)));
    }
    std::vector<std::uint8_t> bytes;
    if (Status encoded = codec->encode(*this, options, bytes); !encoded) {
        return Fail(encoded.message().empty() ? "the picture could not be encoded"
                                              : encoded.message());
    }
    if (out.empty()) {
        out.swap(bytes);
    } else {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return Status();
}

Status CxImage::Save(const std::string& path, ImageFormat format, const EncodeOptions& options) {
    std::vector<std::uint8_t> bytes;
    if (Status encoded = Encode(format, bytes, options); !encoded) {
        return encoded;
    }
    return ReplaceFileContents(path, bytes);
}

int LargestReduction(int width, int height, int drawWidth, int drawHeight) {
    if (drawWidth <= 0 || drawHeight <= 0) {
        return 1;
    }
    for (const long long denominator : {8, 4, 2}) {
        if ((width + denominator - 1) / denominator >= drawWidth &&
            (height + denominator - 1) / denominator >= drawHeight) {
            return static_cast<int>(denominator);
        }
    }
    return 1;
}

}  // namespace pagemoor
