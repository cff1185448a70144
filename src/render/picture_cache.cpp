#include "render/picture_cache.h"

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <thread>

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

}  // namespace

PictureCache::PictureCache(std::size_t maxBytes)
    : maxBytes_(maxBytes) {}

PictureCache& PictureCache::Shared() {
    static PictureCache cache(std::size_t{512} << 20);
    return cache;
}

std::string PictureCache::KeyFor(const std::string& path, ImageFormat format, int drawWidth,
                                 int drawHeight, int& reduction) {
    const std::string identity = FileIdentity(path);
    if (identity.empty()) {
        return {};
    }
    reduction = 1;
    if (format == ImageFormat::Jpg && drawWidth > 0 && drawHeight > 0) {
        FileSize size;
        bool known = false;
        {
            std::lock_guard lock(mutex_);
            if (const auto it = sizes_.find(identity); it != sizes_.end()) {
                size = it->second;
                known = true;
            }
        }
        if (!known) {
            // Checked against the limits as the smallest reduction would be decoded, so that a
            // photo too large to decode whole is still drawn reduced.
            DecodeOptions eighth;
            eighth.scaleDenominator = 8;
            PictureInfo header;
            std::string error;
            if (ReadPictureInfo(path, format, header, error, eighth) &&
                header.format == ImageFormat::Jpg) {
                size = {header.width, header.height};
                known = true;
                std::lock_guard lock(mutex_);
                sizes_[identity] = size;
            }
        }
        if (known) {
            reduction = LargestReduction(size.width, size.height, drawWidth, drawHeight);
        }
    }
    return identity + '@' + std::to_string(reduction);
}

std::shared_ptr<const CxImage> PictureCache::Get(const std::string& path, ImageFormat format,
                                                 int drawWidth, int drawHeight) {
    int reduction = 1;
    const std::string key = KeyFor(path, format, drawWidth, drawHeight, reduction);
    if (key.empty()) {
        return nullptr;
    }
    {
        std::lock_guard lock(mutex_);
        if (const auto it = slots_.find(key); it != slots_.end()) {
            order_.splice(order_.begin(), order_, it->second.position);
            return it->second.picture;
        }
    }
    // Decoded outside the lock, so other threads keep drawing; two threads that miss the same
    // picture at once both decode it and the second result is dropped.
    auto picture = std::make_shared<CxImage>();
    DecodeOptions options;
    options.scaleDenominator = reduction;
    if (!picture->Load(path, format, options)) {
        return nullptr;
    }
    Put(key, picture);
    return picture;
}

bool PictureCache::Probe(const std::string& path, ImageFormat format, int& width, int& height) {
    const std::string identity = FileIdentity(path);
    if (identity.empty()) {
        return false;
    }
    // The smallest draw size asks for the largest reduction and records the header's size.
    const auto picture = Get(path, format, 1, 1);
    if (picture == nullptr) {
        return false;
    }
    if (format == ImageFormat::Jpg && picture->GetType() == ImageFormat::Jpg) {
        std::lock_guard lock(mutex_);
        if (const auto it = sizes_.find(identity); it != sizes_.end()) {
            width = it->second.width;
            height = it->second.height;
            return true;
        }
    }
    // Not reduced: the picture is whole.
    width = picture->GetWidth();
    height = picture->GetHeight();
    return true;
}

bool PictureCache::Holds(const std::string& path, ImageFormat format, int drawWidth,
                         int drawHeight) {
    int reduction = 1;
    const std::string key = KeyFor(path, format, drawWidth, drawHeight, reduction);
    std::lock_guard lock(mutex_);
    return !key.empty() && slots_.count(key) != 0;
}

void PictureCache::Prefetch(const std::vector<Request>& requests) {
    std::vector<const Request*> missing;
    for (const Request& request : requests) {
        if (!Holds(request.path, request.format, request.drawWidth, request.drawHeight)) {
            missing.push_back(&request);
        }
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min<std::size_t>(cores, missing.size());
    if (workers < 2) {
        return;  // one picture is decoded by the drawing itself
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < missing.size(); i = next++) {
            const Request& r = *missing[i];
            Get(r.path, r.format, r.drawWidth, r.drawHeight);
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < workers; ++i) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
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
