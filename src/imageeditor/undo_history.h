#pragma once

// The image editor's undo history: up to eight earlier states of the picture, below a position
// that Undo lowers and Redo raises again. A new edit drops the states above the position (what
// Redo would have brought back) and, when all eight are taken, the oldest.
//
// A state is kept packed, not as a second picture: each byte of each plane is replaced by its
// difference to the value predicted from its neighbours to the left and above, which photos
// make small, and those differences are Huffman-coded with zlib in chunks of whole rows. A step
// is packed on a worker of the task pool while the edit goes on, one step at a time, so that an
// edit waits only for a copy of the picture and quick edits never pile up more than one copy.
// Eight steps of a 24-megapixel photo, 576 MB as raw copies, then take from about 85 MB (a
// smooth photo) to 330 MB (a grainy one); see bench/image_editor_bench.cpp.

#include "imaging/ximage.h"
#include "tasks/task_pool.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pagemoor {

// A picture packed for keeping: every plane (pixels, alpha, selection) and everything else the
// picture holds (palette, transparency, opacity, type, orientation), so that Unpack gives the
// picture back exactly.
class PackedImage {
public:
    // Packs a valid picture; an invalid one gives an empty pack that unpacks to nothing.
    static PackedImage Pack(const CxImage& image);
    // The picture again; an invalid picture when the pack is empty or memory runs out.
    CxImage Unpack() const;

    bool empty() const { return width_ == 0; }
    // The bytes the pack holds, for the memory the history needs.
    std::size_t StoredBytes() const;

private:
    // A plane of rows, bottom row first, coded in chunks of whole rows.
    struct Plane {
        std::size_t rowBytes = 0;
        std::size_t rows = 0;
        int stride = 1;  // bytes between neighbouring pixels
        struct Chunk {
            bool raw = false;  // kept as it is: zlib could not code it
            std::vector<std::uint8_t> data;
        };
        std::vector<Chunk> chunks;  // each coded on its own

        std::size_t RowsPerChunk() const;
    };
    static Plane PackPlane(const std::uint8_t* data, std::size_t rowBytes, std::size_t rows,
                           int stride);
    static bool UnpackPlane(const Plane& plane, std::uint8_t* out);

    int width_ = 0;
    int height_ = 0;
    int bpp_ = 0;
    std::vector<RgbQuad> palette_;
    long transIndex_ = -1;
    RgbQuad transColor_;
    std::uint8_t alphaMax_ = 255;
    ImageFormat type_ = ImageFormat::Unknown;
    int exifOrientation_ = 1;
    Plane pixels_;
    bool hasAlpha_ = false;
    Plane alpha_;
    bool hasSelection_ = false;
    Plane selection_;
};

class UndoHistory {
public:
    static constexpr int kSteps = 8;

    // Before an edit: keeps the picture as it is now below the position and drops the states
    // above it. With all eight slots below the position, the oldest is dropped first. An invalid
    // picture is not kept, but the states above the position are dropped all the same.
    void Push(const CxImage& image);
    // Exchanges the picture with the state below the position and lowers the position. False,
    // changing nothing, at the bottom.
    bool Undo(CxImage& image);
    // Exchanges the picture with the state at the position and raises the position. False,
    // changing nothing, when there is none.
    bool Redo(CxImage& image);
    // Forgets every state.
    void Clear();

    // How many states lie below the current picture, 0 to 8.
    int Position() const { return position_; }
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < kSteps && slots_[position_] != nullptr; }
    // The bytes the kept states take.
    std::size_t StoredBytes() const;

private:
    // A kept state. It is packed on a worker of the task pool while the editor goes on with the
    // edit; until then it holds a copy of the picture.
    class Step {
    public:
        explicit Step(std::shared_ptr<const CxImage> image);
        // Waits for the packing, which may still be running.
        ~Step() = default;
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

        // The packed state, once packing is done (waiting for it if need be); empty when memory
        // ran out for it.
        const PackedImage& Packed() const;

    private:
        std::shared_ptr<PackedImage> packed_;
        mutable std::optional<TaskPool::Batch> packing_;
    };

    // Takes the picture's place: the state in `slot` becomes the picture and the picture is
    // packed into the slot. False, changing nothing, when the state cannot be unpacked.
    bool Exchange(std::unique_ptr<Step>& slot, CxImage& image);
    // Waits until every step is packed.
    void FinishPacking() const;

    std::array<std::unique_ptr<Step>, kSteps> slots_;
    int position_ = 0;
};

}  // namespace pagemoor
