// Loading and saving: the codec of each format, the fallback to the format the content shows,
// and turning photos upright.

#include "document/safe_file.h"
#include "imaging/codecs/codecs.h"
#include "imaging/ximage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace pagemoor {

namespace {

struct Codec {
    ImageFormat format;
    bool (*decode)(codecs::Bytes, const DecodeOptions&, CxImage&);
    bool (*encode)(const CxImage&, std::vector<std::uint8_t>&, std::string&);
};

constexpr Codec kCodecs[] = {
    {ImageFormat::Bmp, codecs::DecodeBmp, codecs::EncodeBmp},
    {ImageFormat::Gif, codecs::DecodeGif, codecs::EncodeGif},
    {ImageFormat::Jpg, codecs::DecodeJpeg, codecs::EncodeJpeg},
    {ImageFormat::Png, codecs::DecodePng, codecs::EncodePng},
    {ImageFormat::Ico, codecs::DecodeIco, codecs::EncodeIco},
    {ImageFormat::Tif, codecs::DecodeTiff, codecs::EncodeTiff},
    {ImageFormat::Tga, codecs::DecodeTga, codecs::EncodeTga},
    {ImageFormat::Pcx, codecs::DecodePcx, codecs::EncodePcx},
    {ImageFormat::Wmf, codecs::DecodeMetafile, nullptr},
};

const Codec* CodecFor(ImageFormat format) {
    for (const Codec& codec : kCodecs) {
        if (codec.format == format) {
            return &codec;
        }
    }
    return nullptr;
}

// Reads a whole regular file, refusing folders, devices and files beyond the limit. The bytes
// go to plane memory, which large files fill without a pass of clearing and with few faults.
bool ReadWholeFile(const std::string& path, std::uint64_t maxBytes, PlaneBytes& out,
                   std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(::fileno(file), &info) == 0;
    if (!ok) {
        error = "cannot read " + path + ": " + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = path + " is not a file";
        ok = false;
    } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        error = path + " is too large to be read as a picture";
        ok = false;
    }
    if (ok) {
        out.resize(static_cast<std::size_t>(info.st_size));
        const std::size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), file);
        if (got != out.size() || std::ferror(file)) {
            error = "cannot read " + path + ": " + std::strerror(errno ? errno : EIO);
            ok = false;
        }
    }
    std::fclose(file);
    return ok;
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

bool TryDecode(const Codec& codec, codecs::Bytes bytes, const DecodeOptions& options,
               CxImage& image) {
    CxImage decoded;
    if (!codec.decode(bytes, options, decoded) || !decoded.IsValid()) {
        image.Fail(decoded.GetLastError().empty() ? "the picture could not be decoded"
                                                  : decoded.GetLastError());
        return false;
    }
    decoded.SetType(codec.format);
    if (options.applyOrientation) {
        ApplyOrientation(decoded);
    }
    decoded.ClearError();
    image = std::move(decoded);
    return true;
}

}  // namespace

bool CxImage::Load(const std::string& path, ImageFormat format, const DecodeOptions& options) {
    Destroy();
    PlaneBytes bytes;
    std::string error;
    if (!ReadWholeFile(path, options.limits.maxFileBytes, bytes, error)) {
        return Fail(error);
    }
    if (!Decode(bytes, format, options)) {
        return Fail(path + ": " + error_);
    }
    return true;
}

bool CxImage::Decode(std::span<const std::uint8_t> bytes, ImageFormat format,
                     const DecodeOptions& options) {
    Destroy();
    if (bytes.empty()) {
        return Fail("the file is empty");
    }
    const Codec* given = CodecFor(format);
    std::string firstError;
    if (given != nullptr) {
        if (TryDecode(*given, bytes, options, *this)) {
            return true;
        }
        firstError = error_;
    }
    const ImageFormat detected = DetectFormat(bytes);
    const Codec* fallback = CodecFor(detected);
    if (fallback != nullptr && fallback != given) {
        if (TryDecode(*fallback, bytes, options, *this)) {
            return true;
        }
        return Fail(firstError.empty() ? error_ : firstError);
    }
    if (!firstError.empty()) {
        return Fail(firstError);
    }
    return Fail("the file is not a picture of a known format");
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
    const FileResult written = ReplaceFileContents(path, bytes);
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

bool ReadJpegSize(const std::string& path, int& width, int& height) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    int w = 0;
    int h = 0;
    int orientation = 1;
    const bool ok = codecs::ReadJpegSize(file, w, h, orientation);
    std::fclose(file);
    if (ok) {
        width = orientation >= 5 ? h : w;
        height = orientation >= 5 ? w : h;
    }
    return ok;
}

}  // namespace pagemoor
