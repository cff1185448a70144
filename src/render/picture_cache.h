#pragma once

// Decoded pictures kept between drawings. The canvas redraws its page after every edit and a
// catalog page draws a dozen pages, each decoding its photos; keeping the decoded pictures makes
// a redraw cost the drawing only. A picture is known by its path, its file's size and
// modification time and the reduction it was decoded at, so a file changed on disk is read again.

#include "imaging/image_format.h"
#include "imaging/ximage.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace pagemoor {

class PictureCache {
public:
    // Keeps pictures up to about `maxBytes` of pixel memory, dropping the least recently used.
    explicit PictureCache(std::size_t maxBytes);

    // The cache the programs draw with: 512 MiB.
    static PictureCache& Shared();

    // The picture of the file decoded as CxImage::Load does (the format first, then by content).
    // When it will be drawn at drawWidth x drawHeight pixels, a JPEG file is decoded at the
    // largest of 1/2, 1/4 and 1/8 of its size that still gives at least that many pixels; 0 for
    // either decodes the whole picture. Null when the file cannot be read or decoded. The picture
    // is shared: copy it before changing it.
    std::shared_ptr<const CxImage> Get(const std::string& path, ImageFormat format,
                                       int drawWidth = 0, int drawHeight = 0);

    // Whether the picture loads, and its size as it is shown, as ProbeImageSize tells; the
    // decoded picture is kept. A JPEG file is decoded at an eighth of its size, so a drawing of it
    // that small or smaller (a photo on a page of four, a miniature, a thumbnail) then finds it.
    bool Probe(const std::string& path, ImageFormat format, int& width, int& height);

    // Whether Get would find the picture without decoding it.
    bool Holds(const std::string& path, ImageFormat format, int drawWidth = 0, int drawHeight = 0);

    // Decodes the pictures not held yet on all cores, so that the drawing that follows finds
    // them all; a page of several photos opens about as many times faster.
    struct Request {
        std::string path;
        ImageFormat format;
        int drawWidth;
        int drawHeight;
    };
    void Prefetch(const std::vector<Request>& requests);

    void Clear();
    std::size_t BytesHeld() const;

private:
    struct Slot {
        std::shared_ptr<const CxImage> picture;
        std::size_t bytes = 0;
        std::list<std::string>::iterator position;
    };
    struct FileSize {
        int width = 0;
        int height = 0;
    };

    void Put(const std::string& key, const std::shared_ptr<const CxImage>& picture);
    // The key of the picture as the file is now and the reduction it is decoded at for that
    // drawn size; empty when the file is not there.
    std::string KeyFor(const std::string& path, ImageFormat format, int drawWidth, int drawHeight,
                       int& reduction);

    mutable std::mutex mutex_;
    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    std::list<std::string> order_;  // keys, most recently used first
    std::unordered_map<std::string, Slot> slots_;
    // The JPEG files' picture sizes by path, size and time, so a hit opens no file.
    std::unordered_map<std::string, FileSize> sizes_;
};

}  // namespace pagemoor
