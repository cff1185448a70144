/*
 * Stores past pictures as lossless packs and trades them with the current picture on undo and
 * redo. On the way in, Push or Exchange makes a Step, whose pool task runs Pack, and PackPlane
 * codes each chunk through Differences and then Deflate. On the way out, Exchange takes the pack
 * from the Step and Unpack runs the stages backwards, Inflate before Sums. The Step and its task
 * share one pack, so it must be read through Packed, which waits for the task first. Slots below
 * position_ serve Undo, those from it upwards serve Redo.
 */
#include "imageeditor/undo_history.h"

#include "tasks/task_pool.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>
#include <zlib.h>

namespace pagemoor {
namespace {

// Chunks small enough to spread a photo over every core, large enough that each codes well.
constexpr std::size_t kChunkBytes = std::size_t{4} << 20;

// The value a byte is predicted as from the bytes of the same channel already seen: left (a),
// above (b) and above left (c). The median predictor of lossless image coders: it follows an
// edge in either direction and the gradient between edges, so photos leave small remainders.
inline int Predicted(int a, int b, int c) {
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    // The result stays between low and high. With a = 10 and b = 20, c = 25 gives 10, c = 5 gives
    // 20, and c = 12 gives 10 + 20 - 12 = 18.
    return c >= high ? low : c <= low ? high : a + b - c;
}

// Turns each byte of the rows into its difference to its prediction. The first row of a chunk
// is predicted from the left alone, so that chunks unpack on their own.
void Differences(const std::uint8_t* in, std::size_t rowBytes, std::size_t rows, int stride,
                 std::uint8_t* out) {
    const std::size_t s = static_cast<std::size_t>(stride);
    for (std::size_t r = 0; r < rows; ++r) {
        const std::uint8_t* row = in + r * rowBytes;
        std::uint8_t* to = out + r * rowBytes;
        if (r == 0) {
            for (std::size_t j = 0; j < rowBytes; ++j) {
                // The cast wraps modulo 256, so a difference still fits one byte and loses
                // nothing: 3 after 250 is stored as 9, and Sums gets 9 + 250 = 259, which wraps
                // back to 3.
                to[j] = static_cast<std::uint8_t>(row[j] - (j >= s ? row[j - s] : 0));
            }
            continue;
        }
        const std::uint8_t* up = row - rowBytes;
        for (std::size_t j = 0; j < rowBytes; ++j) {
            // The first pixel of a row has no left neighbour, so it is predicted from above alone.
            // Sums must choose its prediction in exactly the same way, or every later byte that
            // depends on it comes out wrong.
            const int prediction = j < s ? up[j] : Predicted(row[j - s], up[j], up[j - s]);
            to[j] = static_cast<std::uint8_t>(row[j] - prediction);
        }
    }
}

// The rows again from their differences, in place.
void Sums(std::uint8_t* data, std::size_t rowBytes, std::size_t rows, int stride) {
    const std::size_t s = static_cast<std::size_t>(stride);
    for (std::size_t r = 0; r < rows; ++r) {
        std::uint8_t* row = data + r * rowBytes;
        if (r == 0) {
            // The first s bytes were stored as they are, so the loop starts after them. It has to
            // run left to right, because row[j - s] must already be a restored value.
            for (std::size_t j = s; j < rowBytes; ++j) {
                row[j] = static_cast<std::uint8_t>(row[j] + row[j - s]);
            }
            continue;
        }
        const std::uint8_t* up = row - rowBytes;
        for (std::size_t j = 0; j < rowBytes; ++j) {
            const int prediction = j < s ? up[j] : Predicted(row[j - s], up[j], up[j - s]);
            row[j] = static_cast<std::uint8_t>(row[j] + prediction);
        }
    }
}

// Huffman coding alone: the differences leave little for string matching to find, and it codes
// several times faster than deflate's matching.
bool Deflate(const std::uint8_t* in, std::size_t count, std::vector<std::uint8_t>& out) {
    z_stream stream{};
    // Window bits of 15 give the stream the zlib header and checksum that inflateInit in Inflate
    // expects.
    if (deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_HUFFMAN_ONLY) != Z_OK) {
        return false;
    }
    // With room for the worst case, a single deflate call with Z_FINISH can code the whole chunk.
    out.resize(deflateBound(&stream, static_cast<uLong>(count)));
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(count);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // The worst-case buffer is larger than the codes need. The spare capacity would otherwise stay
    // allocated for as long as the step is kept.
    out.shrink_to_fit();
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

bool Inflate(const std::vector<std::uint8_t>& in, std::uint8_t* out, std::size_t count) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(count);
    const int result = inflate(&stream, Z_FINISH);
    // Both tests are needed: a stream that ends early fails on the count, and one that holds more
    // than count bytes fills the output before reaching its end.
    const bool whole = result == Z_STREAM_END && stream.total_out == count;
    inflateEnd(&stream);
    return whole;
}

}  // namespace

std::size_t PackedImage::Plane::RowsPerChunk() const {
    // Packing and unpacking both derive the chunk borders from this, so the two always agree. A
    // row of 18000 bytes gives 4194304 / 18000 = 233 rows; a row longer than a chunk gives 0,
    // raised to 1. The inner max keeps an empty plane from dividing by zero.
    return std::max<std::size_t>(1, kChunkBytes / std::max<std::size_t>(1, rowBytes));
}

PackedImage::Plane PackedImage::PackPlane(const std::uint8_t* data, std::size_t rowBytes,
                                          std::size_t rows, int stride) {
    Plane plane;
    plane.rowBytes = rowBytes;
    plane.rows = rows;
    plane.stride = stride;
    const std::size_t perChunk = plane.RowsPerChunk();
    // Rounds up, so the last chunk may be shorter: 4000 rows at 233 a chunk make 18 chunks, the
    // last with 4000 - 17 * 233 = 39 rows.
    const std::size_t count = (rows + perChunk - 1) / perChunk;
    // Sized before the tasks start, so that each one writes to its own element and the vector
    // never moves under them.
    plane.chunks.resize(count);
    TaskPool::Shared().ForEach(static_cast<int>(count), [&](int i) {
        const std::size_t first = static_cast<std::size_t>(i) * perChunk;
        const std::size_t chunkRows = std::min(perChunk, rows - first);
        const std::uint8_t* from = data + first * rowBytes;
        const std::size_t size = chunkRows * rowBytes;
        std::vector<std::uint8_t> differences(size);
        Differences(from, rowBytes, chunkRows, stride, differences.data());
        Plane::Chunk& coded = plane.chunks[i];
        if (!Deflate(differences.data(), size, coded.data)) {
            coded.raw = true;
            // The original bytes are kept, not the differences, which is why UnpackPlane copies a
            // raw chunk and skips Sums.
            coded.data.assign(from, from + size);
        }
    });
    return plane;
}

bool PackedImage::UnpackPlane(const Plane& plane, std::uint8_t* out) {
    const std::size_t perChunk = plane.RowsPerChunk();
    // One char per chunk rather than vector<bool>, whose neighbouring flags share a byte that
    // parallel tasks could not write independently.
    std::vector<char> ok(plane.chunks.size(), 1);
    TaskPool::Shared().ForEach(static_cast<int>(plane.chunks.size()), [&](int i) {
        const std::size_t first = static_cast<std::size_t>(i) * perChunk;
        const std::size_t chunkRows = std::min(perChunk, plane.rows - first);
        std::uint8_t* to = out + first * plane.rowBytes;
        const std::size_t size = chunkRows * plane.rowBytes;
        const Plane::Chunk& coded = plane.chunks[i];
        if (coded.raw) {
            std::copy(coded.data.begin(), coded.data.end(), to);
            return;
        }
        if (!Inflate(coded.data, to, size)) {
            ok[i] = 0;
            return;
        }
        Sums(to, plane.rowBytes, chunkRows, plane.stride);
    });
    return std::all_of(ok.begin(), ok.end(), [](char good) { return good != 0; });
}

PackedImage PackedImage::Pack(const CxImage& image) {
    PackedImage packed;
    if (!image.IsValid()) {
        return packed;
    }
    packed.width_ = image.GetWidth();
    packed.height_ = image.GetHeight();
    packed.bpp_ = image.GetBpp();
    packed.palette_.assign(image.GetPalette().begin(), image.GetPalette().end());
    packed.transIndex_ = image.GetTransIndex();
    packed.transColor_ = image.GetTransColor();
    packed.alphaMax_ = image.AlphaGetMax();
    packed.type_ = image.GetType();
    packed.exifOrientation_ = image.GetExifOrientation();
    const std::size_t pixels =
        static_cast<std::size_t>(packed.width_) * static_cast<std::size_t>(packed.height_);
    const std::size_t rows = static_cast<std::size_t>(packed.height_);
    // In 24-bit pictures the same channel of the previous pixel lies 3 bytes back; other depths
    // are predicted from the byte before. Whole stored rows are packed, so Unpack can write them
    // straight into a picture created with the same size and depth.
    packed.pixels_ =
        PackPlane(image.GetBits(0), image.GetEffWidth(), rows, packed.bpp_ == 24 ? 3 : 1);
    packed.hasAlpha_ = image.AlphaIsValid();
    if (packed.hasAlpha_) {
        packed.alpha_ = PackPlane(image.AlphaGetPointer(0, 0), packed.width_, rows, 1);
    }
    packed.hasSelection_ = image.SelectionIsValid();
    if (packed.hasSelection_) {
        std::vector<std::uint8_t> selection(pixels);
        std::size_t k = 0;
        // Unpack walks the selection in this same order, row by row from y = 0; the two loops have
        // to change together.
        for (int y = 0; y < packed.height_; ++y) {
            for (int x = 0; x < packed.width_; ++x) {
                selection[k++] = image.SelectionGet(x, y);
            }
        }
        packed.selection_ = PackPlane(selection.data(), packed.width_, rows, 1);
    }
    return packed;
}

CxImage PackedImage::Unpack() const {
    CxImage image;
    if (empty()) {
        return image;
    }
    // The picture existed at this size, so it is let through whatever limits new pictures from
    // files have.
    DecodeLimits limits;
    limits.maxDimension = INT_MAX;
    limits.maxPixels = UINT64_MAX;
    limits.maxBytes = UINT64_MAX;
    // Create has to come first, since the rows are unpacked directly into the new picture's own
    // memory. A failure here or in a later plane gives up the whole picture, so a partly restored
    // one is never returned.
    if (!image.Create(width_, height_, bpp_, limits) || !UnpackPlane(pixels_, image.GetBits(0))) {
        return CxImage();
    }
    if (!palette_.empty()) {
        image.SetPalette(palette_);
    }
    if (hasAlpha_ && (!image.AlphaCreate() || !UnpackPlane(alpha_, image.AlphaGetPointer(0, 0)))) {
        return CxImage();
    }
    if (hasSelection_) {
        std::vector<std::uint8_t> selection(selection_.rowBytes * selection_.rows);
        if (!image.SelectionCreate() || !UnpackPlane(selection_, selection.data())) {
            return CxImage();
        }
        std::size_t k = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                image.SelectionSet(x, y, selection[k++]);
            }
        }
    }
    image.SetTransIndex(transIndex_);
    image.SetTransColor(transColor_);
    image.AlphaSetMax(alphaMax_);
    image.SetType(type_);
    image.SetExifOrientation(exifOrientation_);
    return image;
}

std::size_t PackedImage::StoredBytes() const {
    std::size_t bytes = sizeof(*this) + palette_.size() * sizeof(RgbQuad);
    for (const Plane* plane : {&pixels_, &alpha_, &selection_}) {
        for (const Plane::Chunk& chunk : plane->chunks) {
            // Counts capacity rather than size, because that is what the chunk really occupies.
            bytes += chunk.data.capacity() + sizeof(chunk);
        }
    }
    return bytes;
}

// The task holds its own share of packed_ and fills it from another thread, so nothing here may
// touch the pack until packing_ has been waited for.
UndoHistory::Step::Step(std::shared_ptr<const CxImage> image)
    : packed_(std::make_shared<PackedImage>()) {
    // The copy goes as soon as it is packed, not with the batch.
    packing_.emplace(
        TaskPool::Shared().Start(1, [image = std::move(image), packed = packed_](int) mutable {
            *packed = PackedImage::Pack(*image);
            image.reset();
        }));
}

const PackedImage& UndoHistory::Step::Packed() const {
    if (packing_) {
        try {
            packing_->Wait();
        } catch (const std::bad_alloc&) {
            // Memory ran out for the packing: the step is empty and unpacks to nothing.
            *packed_ = PackedImage();
        }
        // Dropping the finished batch lets later calls return at once. packing_ is mutable for
        // this, as waiting does not change the state that the step stands for.
        packing_.reset();
    }
    return *packed_;
}

void UndoHistory::FinishPacking() const {
    for (const std::unique_ptr<Step>& slot : slots_) {
        if (slot != nullptr) {
            (void)slot->Packed();
        }
    }
}

void UndoHistory::Push(const CxImage& image) {
    // One step packs at a time, so that quick edits of a large photo do not pile up copies.
    FinishPacking();
    if (position_ == kSteps) {
        // Moves the oldest step from the front to the last slot, where it is dropped. Position 8
        // becomes 7, and storing the new step brings it back to 8.
        std::rotate(slots_.begin(), slots_.begin() + 1, slots_.end());
        slots_[kSteps - 1].reset();
        position_ = kSteps - 1;
    }
    for (int slot = position_; slot < kSteps; ++slot) {
        slots_[slot].reset();
    }
    if (!image.IsValid()) {
        return;
    }
    try {
        slots_[position_] = std::make_unique<Step>(std::make_shared<const CxImage>(image));
        // Raised only once the step exists, so every slot below position_ holds a step even after
        // a failed Push.
        ++position_;
    } catch (const std::bad_alloc&) {
        // Memory ran out for the step: the edit goes ahead without one.
    }
}

bool UndoHistory::Exchange(std::unique_ptr<Step>& slot, CxImage& image) {
    FinishPacking();
    try {
        // Unpacked before anything is changed, so a failure up to here leaves both the picture and
        // the slot as they were.
        CxImage earlier = slot->Packed().Unpack();
        if (!earlier.IsValid()) {
            return false;
        }
        auto current = std::make_shared<CxImage>();
        current->Swap(image);
        try {
            // Passes a copy of the pointer, so that current can still give the picture back if
            // this throws. The slot is assigned only after the new step is made, and so keeps its
            // old state in that case.
            slot = std::make_unique<Step>(current);
        } catch (const std::bad_alloc&) {
            current->Swap(image);
            return false;
        }
        image = std::move(earlier);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool UndoHistory::Undo(CxImage& image) {
    if (position_ == 0 || slots_[position_ - 1] == nullptr ||
        !Exchange(slots_[position_ - 1], image)) {
        return false;
    }
    // The slot just above the new position now holds the picture that was undone, which is where
    // Redo looks. From position 3, Undo exchanges slot 2 and moves to 2, and Redo then exchanges
    // slot 2 again.
    --position_;
    return true;
}

bool UndoHistory::Redo(CxImage& image) {
    if (!CanRedo() || !Exchange(slots_[position_], image)) {
        return false;
    }
    ++position_;
    return true;
}

void UndoHistory::Clear() {
    for (std::unique_ptr<Step>& slot : slots_) {
        slot.reset();
    }
    // Has to go back to 0 together with the slots, or CanUndo would still promise states that are
    // gone.
    position_ = 0;
}

std::size_t UndoHistory::StoredBytes() const {
    std::size_t bytes = 0;
    for (const std::unique_ptr<Step>& slot : slots_) {
        if (slot != nullptr) {
            // Packed waits for a step that is still being packed, so this call can block. States
            // that Redo would bring back are counted too.
            bytes += slot->Packed().StoredBytes();
        }
    }
    return bytes;
}

}  // namespace pagemoor
