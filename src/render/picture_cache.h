#pragma once

// Decoded pictures kept between drawings. The canvas redraws its page after every edit and a
// catalog page draws a dozen pages, each decoding its photos; keeping the decoded pictures makes
// a redraw cost the drawing only. A picture is known by its path, its file's size and
// modification time and the scale it was decoded at, so a file changed on disk is read again.

#include "imaging/image_format.h"
#include "imaging/ximage.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace pagemoor {

class PictureCache {
public:
    // Keeps pictures up to about `maxBytes` of pixel memory, dropping the least recently used.
    explicit PictureCache(std::size_t maxBytes);

    // The cache every drawing uses unless told otherwise.
    static PictureCache& Shared();

    // The picture of the file decoded in `format` (then by content, as CxImage::Load does), at a
    // size no smaller than `wantWidth` x `wantHeight` where the format can decode smaller (JPEG
    // at 1/2, 1/4 or 1/8); 0 for either asks for the full size. Null when the file cannot be
    // read or decoded. The picture is shared and must not be changed: copy it first.
    std::shared_ptr<const CxImage> Get(const std::string& path, ImageFormat format,
                                       int wantWidth = 0, int wantHeight = 0);

    void Clear();
    std::size_t BytesHeld() const;

private:
    struct Entry;
    using Key = std::string;
    std::shared_ptr<const CxImage> Find(const Key& key);
    void Put(const Key& key, std::shared_ptr<const CxImage> picture);

    mutable std::mutex mutex_;
    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    std::list<Key> order_;  // most recently used first
    struct Slot {
        std::shared_ptr<const CxImage> picture;
        std::size_t bytes;
        std::list<Key>::iterator position;
    };
    std::unordered_map<Key, Slot> slots_;
};

}  // namespace pagemoor
