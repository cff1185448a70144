// Loading and saving: the codec of each format, the fallback to the format the content shows,
// and turning photos upright.

#include "base/regular_file.h"
#include "base/safe_file.h"
#include "imaging/codecs/codecs.h"
#include "imaging/ximage.h"

#include <utility>

namespace pagemoor {

namespace {

struct Codec {
    ImageFormat format;
    bool (*decode)(codecs::Bytes, const DecodeOptions&, CxImage&);
    bool (*readInfo)(codecs::Bytes, const DecodeOptions&, PictureInfo&, std::string&);
    bool (*encode)(const CxImage&, std::vector<std::uint8_t>&, std::string&);
};

constexpr Codec kCodecs[] = {
    {ImageFormat::Bmp, codecs::DecodeBmp, codecs::ReadBmpInfo, codecs::EncodeBmp},
    {ImageFormat::Gif, codecs::DecodeGif, codecs::ReadGifInfo, codecs::EncodeGif},
    {ImageFormat::Jpg, codecs::DecodeJpeg, codecs::ReadJpegInfo, codecs::EncodeJpeg},
    {ImageFormat::Png, codecs::DecodePng, codecs::ReadPngInfo, codecs::EncodePng},
    {ImageFormat::Ico, codecs::DecodeIco, codecs::ReadIcoInfo, codecs::EncodeIco},
    {ImageFormat::Tif, codecs::DecodeTiff, codecs::ReadTiffInfo, codecs::EncodeTiff},
    {ImageFormat::Tga, codecs::DecodeTga, codecs::ReadTgaInfo, codecs::EncodeTga},
    {ImageFormat::Pcx, codecs::DecodePcx, codecs::ReadPcxInfo, codecs::EncodePcx},
    {ImageFormat::Wmf, codecs::DecodeMetafile, codecs::ReadMetafileInfo, nullptr},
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
bool ReadWholeFile(const std::string& path, std::uint64_t maxBytes, PlaneBytes& out,
                   std::string& error) {
    Result<RegularFile> file = RegularFile::Open(path, {maxBytes, "a picture"});
    if (!file) {
        error = file.message();
        return false;
    }
    out.resize(static_cast<std::size_t>(file->Size()));
    if (const Status read = file->ReadAll(out.data()); !read) {
        error = read.message();
        return false;
    }
    return true;
}

// Turns a picture stored in EXIF orientation 2..8 upright.
void ApplyOrientation(CxImage& image) {
    switch (image.GetExifOrientation()) {
    case 2:
        image.Mirror();
        break;
    case 3:
        image.Mirror();
        image.Flip();
        break;
    case 4:
        image.Flip();
        break;
    case 5:  // transposed
        image.RotateRight();
        image.Mirror();
        break;
    case 6:
        image.RotateRight();
        break;
    case 7:  // transversed
        image.RotateLeft();
        image.Mirror();
        break;
    case 8:
        image.RotateLeft();
        break;
    default:
        break;
    }
}

// Runs `attempt` (codec, reason) -> success with the codec of the given format and then, when
// that fails, with the codec of the format the content shows, as Load reads a file whose name
// tells its format wrongly. On failure the reason is the first codec's, when there was one.
template <typename Attempt>
bool WithFallback(codecs::Bytes bytes, ImageFormat format, Attempt attempt, std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return false;
    }
    auto tryCodec = [&attempt](const Codec& codec, std::string& reason) {
        if (attempt(codec, reason)) {
            return true;
        }
        if (reason.empty()) {
            reason = "the picture could not be decoded";
        }
        return false;
    };
    const Codec* given = CodecFor(format);
    std::string firstError;
    if (given != nullptr && tryCodec(*given, firstError)) {
        return true;
    }
    const ImageFormat detected = DetectFormat(bytes);
    const Codec* fallback = CodecFor(detected);
    if (fallback != nullptr && fallback != given) {
        std::string reason;
        if (tryCodec(*fallback, reason)) {
            return true;
        }
        error = firstError.empty() ? reason : firstError;
        return false;
    }
    error = firstError.empty() ? "the file is not a picture of a known format" : firstError;
    return false;
}

// Whether turning a picture of this EXIF orientation upright (ApplyOrientation) gives it the
// stored picture's height as its width: the quarter turns, 5..8.
bool ExchangesSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// Reads a whole file and runs `read` (bytes, error) -> success on it; a failure to read the
// bytes is named by its own reason, a failure of `read` after the path.
template <typename Read>
bool ReadFile(const std::string& path, const DecodeLimits& limits, Read read, std::string& error) {
    PlaneBytes bytes;
    if (!ReadWholeFile(path, limits.maxFileBytes, bytes, error)) {
        return false;
    }
    if (!read(codecs::Bytes(bytes), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace

bool CxImage::Load(const std::string& path, ImageFormat format, const DecodeOptions& options) {
    Destroy();
    std::string error;
    const bool ok = ReadFile(
        path, options.limits,
        [&](codecs::Bytes bytes, std::string& reason) {
            if (Decode(bytes, format, options)) {
                return true;
            }
            reason = error_;
            return false;
        },
        error);
    return ok || Fail(error);
}

bool CxImage::Decode(std::span<const std::uint8_t> bytes, ImageFormat format,
                     const DecodeOptions& options) {
    Destroy();
    std::string error;
    const bool ok = WithFallback(
        bytes, format,
        [&](const Codec& codec, std::string& reason) {
            CxImage decoded;
            if (!codec.decode(bytes, options, decoded) || !decoded.IsValid()) {
                reason = decoded.GetLastError();
                return false;
            }
            decoded.SetType(codec.format);
            if (options.applyOrientation) {
                ApplyOrientation(decoded);
            }
            decoded.ClearError();
            *this = std::move(decoded);
            return true;
        },
        error);
    return ok || Fail(error);
}

bool ReadPictureInfo(std::span<const std::uint8_t> bytes, ImageFormat format, PictureInfo& info,
                     std::string& error, const DecodeOptions& options) {
    return WithFallback(
        bytes, format,
        [&](const Codec& codec, std::string& reason) {
            PictureInfo read;
            if (!codec.readInfo(bytes, options, read, reason)) {
                return false;
            }
            read.format = codec.format;
            if (options.applyOrientation && ExchangesSides(read.exifOrientation)) {
                std::swap(read.width, read.height);
            }
            info = read;
            return true;
        },
        error);
}

bool ReadPictureInfo(const std::string& path, ImageFormat format, PictureInfo& info,
                     std::string& error, const DecodeOptions& options) {
    return ReadFile(
        path, options.limits,
        [&](codecs::Bytes bytes, std::string& reason) {
            return ReadPictureInfo(bytes, format, info, reason, options);
        },
        error);
}

bool CxImage::Encode(ImageFormat format, std::vector<std::uint8_t>& out) {
    if (!IsValid()) {
        return Fail("there is no picture to save");
    }
    const Codec* codec = CodecFor(format);
    if (codec == nullptr || codec->encode == nullptr) {
        return Fail(std::string("pictures cannot be saved as ") + std::string(FormatName(format)));
    }
    std::string error;
    std::vector<std::uint8_t> bytes;
    if (!codec->encode(*this, bytes, error)) {
        return Fail(error.empty() ? "the picture could not be encoded" : error);
    }
    if (out.empty()) {
        out.swap(bytes);
    } else {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    error_.clear();
    return true;
}

bool CxImage::Save(const std::string& path, ImageFormat format) {
    std::vector<std::uint8_t> bytes;
    if (!Encode(format, bytes)) {
        return false;
    }
    const Status written = ReplaceFileContents(path, bytes);
    if (!written) {
        return Fail(written.message());
    }
    return true;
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
