#pragma once

// Decoded pictures kept between drawings. The canvas redraws its page after every edit and a
// catalog page draws a dozen pages, each decoding its photos; keeping the decoded pictures makes
// a redraw cost the drawing only. A picture is known by its path, its file's size and
// modification time and the reduction it was decoded at, so a file changed on disk is read again.
//
// Pictures are kept no larger than they are drawn: a 5120 x 2880 photo on a page of four is kept
// at a quarter of its size, and at an eighth for a thumbnail, so that an album of a few hundred
// photos fits in the cache and its pages, catalog and exports decode each photo once per size.

#include "imaging/image_format.h"
#include "imaging/ximage.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace pagemoor {

// How a picture is wanted for a drawing.
struct PictureRequest {
    std::string path;  // the file to read, resolved already (ResolvePicturePath)
    ImageFormat format = ImageFormat::Unknown;
    // The size the picture will be drawn at; 0 for either decodes it whole.
    int drawWidth = 0;
    int drawHeight = 0;
    // A drawing that skips the pixels of one colour needs the picture's exact colours: it is
    // then reduced by picking pixels instead of averaging them.
    bool exactColours = false;
};

// Decodes the picture for the drawing the request describes, without a cache: a JPEG file by
// the codec's own scaling, any other picture decoded whole and reduced by the same rule
// (LargestReduction). A true-colour picture without transparency (an alpha plane that is all
// opaque is dropped first) is reduced by averaging the pixels each kept pixel covers; others
// (palettes, transparent colours, alpha planes, exact colours asked for) by picking the nearest
// pixel, so their colours and transparency stay exact. Fails when the file cannot be read or
// decoded.
Status DecodeForDrawing(const PictureRequest& request, CxImage& picture);

class PictureCache {
public:
    // Keeps pictures up to about `maxBytes` of pixel memory, dropping the least recently used.
    // Decodes in flight on several threads together take no more than `maxDecodingBytes` of
    // whole pictures (one always may), so that many cores do not multiply the peak.
    explicit PictureCache(std::size_t maxBytes, std::size_t maxDecodingBytes = kDecodingBytes);

    // The cache the programs draw with: 192 MiB.
    static PictureCache& Shared();

    // The picture of the request, decoded as DecodeForDrawing does; fails when the file cannot be
    // read or decoded. The picture is shared: copy it before changing it.
    Result<std::shared_ptr<const CxImage>> Get(const PictureRequest& request);
    Result<std::shared_ptr<const CxImage>> Get(const std::string& path, ImageFormat format,
                                               int drawWidth = 0, int drawHeight = 0) {
        return Get(PictureRequest{path, format, drawWidth, drawHeight});
    }

    // A picture's size in pixels as it is shown.
    struct Size {
        int width = 0;
        int height = 0;
    };

    // Whether the picture loads, and its size as it is shown, as ProbeImageSize tells; the
    // picture is kept at an eighth of its size, so a drawing of it that small or smaller (a
    // photo on a page of four, a miniature, a thumbnail) then finds it.
    Result<Size> Probe(const std::string& path, ImageFormat format);

    // Whether Get would find the picture without decoding it.
    bool Holds(const PictureRequest& request);

    // Decodes the pictures not held yet on the process's task pool, so that the drawing that
    // follows finds them all; a page of several photos opens about as many times faster.
    void Prefetch(const std::vector<PictureRequest>& requests);

    void Clear();
    std::size_t BytesHeld() const;

private:
    static constexpr std::size_t kDecodingBytes = std::size_t{160} << 20;

    struct Slot {
        std::shared_ptr<const CxImage> picture;
        std::size_t bytes = 0;
        std::list<std::string>::iterator position;
    };
    void Put(const std::string& key, const std::shared_ptr<const CxImage>& picture);
    // The picture's size as shown, read from the file's header once and then known by the
    // file's identity; false when the header cannot be read.
    bool KnownSize(const std::string& identity, const PictureRequest& request, Size& size);
    // The key of the picture for the request, or empty when its size is not known yet (a
    // picture never decoded) or the file is not there.
    std::string KeyFor(const std::string& identity, const PictureRequest& request);
    // Waits until `bytes` more of decoding fit, then counts them; Release gives them back.
    void Acquire(std::size_t bytes);
    void Release(std::size_t bytes);

    mutable std::mutex mutex_;
    std::condition_variable decodingDone_;
    std::size_t maxBytes_;
    std::size_t maxDecodingBytes_;
    std::size_t bytes_ = 0;
    std::size_t decodingBytes_ = 0;
    std::list<std::string> order_;  // keys, most recently used first
    std::unordered_map<std::string, Slot> slots_;
    // The pictures' sizes as shown, by path, size and time, so a hit opens no file.
    std::unordered_map<std::string, Size> sizes_;
};

}  // namespace pagemoor
