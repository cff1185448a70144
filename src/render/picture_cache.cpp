#include "render/picture_cache.h"

#include "tasks/task_pool.h"

#include <algorithm>
#include <sys/stat.h>

namespace pagemoor {

namespace {

// The file's identity as of now: path, size and modification time to the nanosecond. Empty for
// anything but a regular file that exists.
std::string FileIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    std::string key = path;
    key += '\0';
    key += std::to_string(static_cast<long long>(info.st_size));
    key += '/';
    key += std::to_string(static_cast<long long>(info.st_mtim.tv_sec));
    key += '.';
    key += std::to_string(static_cast<long long>(info.st_mtim.tv_nsec));
    return key;
}

std::size_t PictureBytes(const CxImage& picture) {
    const std::size_t pixels = static_cast<std::size_t>(picture.GetWidth()) *
                               static_cast<std::size_t>(picture.GetHeight());
    return static_cast<std::size_t>(picture.GetEffWidth()) *
               static_cast<std::size_t>(picture.GetHeight()) +
           (picture.AlphaIsValid() ? pixels : 0) + sizeof(CxImage);
}

// Whether a reduction of the picture may average its pixels: only a true-colour picture whose
// every pixel is drawn opaque, so that no transparent colour, index or alpha value is mixed
// into its neighbours.
bool MayAverage(const CxImage& picture, bool exactColours) {
    return !exactColours && picture.GetBpp() == 24 && !picture.IsTransparent() &&
           !picture.AlphaIsValid();
}

// Whether every pixel of the picture's alpha plane is opaque, as in photos saved with an alpha
// channel they do not use.
bool AlphaAllOpaque(const CxImage& picture) {
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const std::uint8_t* row = picture.AlphaGetPointer(0, y);
        if (std::any_of(row, row + picture.GetWidth(), [](std::uint8_t a) { return a != 255; })) {
            return false;
        }
    }
    return true;
}

// Reduces a whole decoded picture for a drawing at the request's size.
Status ReduceForDrawing(CxImage& picture, const PictureRequest& request) {
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    const int reduction = LargestReduction(width, height, request.drawWidth, request.drawHeight);
    if (reduction == 1) {
        return Status();
    }
    // An alpha plane that changes nothing would only keep the photo from being averaged.
    if (picture.AlphaIsValid() && picture.AlphaGetMax() == 255 && AlphaAllOpaque(picture)) {
        picture.AlphaDelete();
    }
    const int mode = MayAverage(picture, request.exactColours) ? 0 : 1;
    if (Status resampled = picture.Resample((width + reduction - 1) / reduction,
                                            (height + reduction - 1) / reduction, mode);
        !resampled) {
        return Status::Failure(request.path + ": " + resampled.message());
    }
    return Status();
}

// The picture's whole size as shown, from the file's header alone. The limits are checked as
// for the smallest reduction, so that a JPEG file too large to decode whole is still drawn
// reduced. `format` receives the format the file is read as.
bool HeaderSize(const std::string& path, ImageFormat& format, int& width, int& height) {
    DecodeOptions eighth;
    eighth.scaleDenominator = 8;
    const Result<PictureInfo> header = ReadPictureInfo(path, format, eighth);
    if (!header) {
        return false;
    }
    format = header->format;
    width = header->width;
    height = header->height;
    return true;
}

// DecodeForDrawing, also telling the picture's whole size as shown.
Status Decode(const PictureRequest& request, CxImage& picture, int& wholeWidth, int& wholeHeight) {
    DecodeOptions options;
    ImageFormat format = request.format;
    if (request.format == ImageFormat::Jpg &&
        HeaderSize(request.path, format, wholeWidth, wholeHeight) && format == ImageFormat::Jpg) {
        options.scaleDenominator =
            LargestReduction(wholeWidth, wholeHeight, request.drawWidth, request.drawHeight);
    }
    if (Status loaded = picture.Load(request.path, request.format, options); !loaded) {
        return loaded;
    }
    // A JPEG file is decoded at its reduction already; a file named .jpg that held another
    // format came whole, like every other picture.
    if (options.scaleDenominator > 1 && picture.GetType() == ImageFormat::Jpg) {
        return Status();
    }
    wholeWidth = picture.GetWidth();
    wholeHeight = picture.GetHeight();
    return ReduceForDrawing(picture, request);
}

// What decoding a picture of the size for the request takes, about: a JPEG file is decoded at
// its reduction; others whole, three bytes a pixel and an alpha plane at most.
std::size_t DecodingBytes(const PictureRequest& request, int width, int height) {
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (request.format == ImageFormat::Jpg) {
        const auto reduction = static_cast<std::size_t>(
            LargestReduction(width, height, request.drawWidth, request.drawHeight));
        return pixels / (reduction * reduction) * 4;
    }
    return pixels * 4;
}

// What a decoding of a picture whose size is not known yet is counted as.
constexpr std::size_t kUnknownDecodingBytes = std::size_t{64} << 20;

}  // namespace

Status DecodeForDrawing(const PictureRequest& request, CxImage& picture) {
    int width = 0;
    int height = 0;
    return Decode(request, picture, width, height);
}

PictureCache::PictureCache(std::size_t maxBytes, std::size_t maxDecodingBytes)
    : maxBytes_(maxBytes)
    , maxDecodingBytes_(maxDecodingBytes) {}

PictureCache& PictureCache::Shared() {
    static PictureCache cache(std::size_t{192} << 20);
    return cache;
}

bool PictureCache::KnownSize(const std::string& identity, const PictureRequest& request,
                             Size& size) {
    {
        std::lock_guard lock(mutex_);
        if (const auto it = sizes_.find(identity); it != sizes_.end()) {
            size = it->second;
            return true;
        }
    }
    // Every format's header tells its size, so the key, and what decoding it will take, are
    // known before the first decoding.
    ImageFormat format = request.format;
    if (!HeaderSize(request.path, format, size.width, size.height)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    sizes_[identity] = size;
    return true;
}

std::string PictureCache::KeyFor(const std::string& identity, const PictureRequest& request) {
    Size size;
    if (identity.empty() || !KnownSize(identity, request, size)) {
        return {};
    }
    const int reduction =
        LargestReduction(size.width, size.height, request.drawWidth, request.drawHeight);
    std::string key = identity + '@' + std::to_string(reduction);
    // Exact colours change how a reduction is made, except a JPEG file's, which the codec makes.
    if (reduction > 1 && request.exactColours && request.format != ImageFormat::Jpg) {
        key += 'x';
    }
    return key;
}

void PictureCache::Acquire(std::size_t bytes) {
    std::unique_lock lock(mutex_);
    decodingDone_.wait(
        lock, [&] { return decodingBytes_ == 0 || decodingBytes_ + bytes <= maxDecodingBytes_; });
    decodingBytes_ += bytes;
}

void PictureCache::Release(std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        decodingBytes_ -= bytes;
    }
    decodingDone_.notify_all();
}

Result<std::shared_ptr<const CxImage>> PictureCache::Get(const PictureRequest& request) {
    const std::string identity = FileIdentity(request.path);
    const std::string key = KeyFor(identity, request);
    if (!key.empty()) {
        std::lock_guard lock(mutex_);
        if (const auto it = slots_.find(key); it != slots_.end()) {
            order_.splice(order_.begin(), order_, it->second.position);
            return std::shared_ptr<const CxImage>(it->second.picture);
        }
    }
    // Decoded outside the lock, so other threads keep drawing; two threads that miss the same
    // picture at once both decode it and the second result is dropped.
    Size size;
    const bool sized = !identity.empty() && KnownSize(identity, request, size);
    const std::size_t decoding =
        sized ? DecodingBytes(request, size.width, size.height) : kUnknownDecodingBytes;
    auto picture = std::make_shared<CxImage>();
    Acquire(decoding);
    const Status decoded = Decode(request, *picture, size.width, size.height);
    Release(decoding);
    if (!decoded) {
        return decoded;
    }
    if (identity.empty()) {
        // A file that vanished or changed kind meanwhile: nothing to key it by.
        return std::shared_ptr<const CxImage>(std::move(picture));
    }
    if (!sized) {
        std::lock_guard lock(mutex_);
        sizes_[identity] = size;
    }
    Put(KeyFor(identity, request), picture);
    return std::shared_ptr<const CxImage>(std::move(picture));
}

Result<PictureCache::Size> PictureCache::Probe(const std::string& path, ImageFormat format) {
    // The smallest draw size asks for the largest reduction.
    const PictureRequest request{path, format, 1, 1};
    if (const auto picture = Get(request); !picture) {
        return picture.status();
    }
    const std::string identity = FileIdentity(path);
    Size size;
    if (identity.empty() || !KnownSize(identity, request, size)) {
        return Status::Failure(path + ": the file changed while it was read");
    }
    return size;
}

bool PictureCache::Holds(const PictureRequest& request) {
    const std::string key = KeyFor(FileIdentity(request.path), request);
    std::lock_guard lock(mutex_);
    return !key.empty() && slots_.count(key) != 0;
}

void PictureCache::Prefetch(const std::vector<PictureRequest>& requests) {
    std::vector<const PictureRequest*> missing;
    for (const PictureRequest& request : requests) {
        if (!Holds(request)) {
            missing.push_back(&request);
        }
    }
    if (missing.size() < 2) {
        return;  // one picture is decoded by the drawing itself
    }
    // A picture that fails here fails again when it is drawn, which names it.
    TaskPool::Shared().ForEach(static_cast<int>(missing.size()), [&](int i) {
        static_cast<void>(Get(*missing[static_cast<std::size_t>(i)]));
    });
}

void PictureCache::Put(const std::string& key, const std::shared_ptr<const CxImage>& picture) {
    const std::size_t bytes = PictureBytes(*picture);
    std::lock_guard lock(mutex_);
    if (bytes > maxBytes_ || slots_.count(key) != 0) {
        return;
    }
    while (bytes_ + bytes > maxBytes_ && !order_.empty()) {
        const auto last = slots_.find(order_.back());
        bytes_ -= last->second.bytes;
        slots_.erase(last);
        order_.pop_back();
    }
    order_.push_front(key);
    slots_.emplace(key, Slot{picture, bytes, order_.begin()});
    bytes_ += bytes;
}

void PictureCache::Clear() {
    std::lock_guard lock(mutex_);
    slots_.clear();
    order_.clear();
    sizes_.clear();
    bytes_ = 0;
}

std::size_t PictureCache::BytesHeld() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

}  // namespace pagemoor
