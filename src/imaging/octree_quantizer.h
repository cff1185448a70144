#pragma once

// COctreeQuantizer: an optimised palette of at most maxColors colours for a true-colour picture,
// by octree colour quantization. Every pixel walks down the tree, one level per colour bit, to a
// leaf that sums the colours reaching it; whenever the leaves outnumber maxColors the deepest,
// most recently created inner node folds its children into itself. The palette is the average
// colour of each leaf, in depth-first octant order.
//
// The quantizer reads plain 24-bit rows (blue, green, red per pixel) and knows nothing of
// CxImage, so the editor can hand it the picture's own rows without a copy.

#include "base/geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pagemoor {

class COctreeQuantizer {
public:
    // The tree is colorBits deep (at least 1, at most 8: a byte has no more bits to split on);
    // maxColors below 1 counts as 1, the fewest leaves a non-empty picture can end with.
    COctreeQuantizer(std::uint32_t maxColors, int colorBits);
    COctreeQuantizer(const COctreeQuantizer&) = delete;
    COctreeQuantizer& operator=(const COctreeQuantizer&) = delete;
    ~COctreeQuantizer() = default;

    // Adds every pixel of a 24-bit device-independent bitmap held in memory: a 40-byte
    // information header, then the rows, each padded to a multiple of four bytes. The bytes
    // come from outside, so anything else (another header size, another depth, planes other
    // than 1, compression, a colour table, a size of zero or less, rows running past the end,
    // the last row's padding included) is refused with false and adds nothing.
    // A negative height (rows stored from the top) is refused too: the rows' order changes the
    // palette, and this reader promises the platform's bottom-up order.
    bool AddPicture(std::span<const std::uint8_t> dib);
    // Adds height rows of width pixels, three bytes each (blue, green, red), the rows stride
    // bytes apart in the order they lie in memory. False, adding nothing, for a null pointer, a
    // size of zero or less, or a stride shorter than a row.
    bool AddPixels(const std::uint8_t* rows, int width, int height, std::size_t stride);

    // Writes one entry per leaf, in depth-first octant order from entry 0: the truncated
    // average of the colours that reached it, reserved byte 0. Stops at the end of the table;
    // entries after the last leaf keep what the caller put there.
    void WritePalette(std::span<RgbQuad> table) const;

    // The number of leaves, that is of colours WritePalette writes.
    std::uint32_t GetLeafCount() const { return leafCount_; }
    std::uint32_t GetMaxColors() const { return maxColors_; }
    int GetColorBits() const { return colorBits_; }

private:
    // Nodes live in one pool and point at each other by index; 0 means no node (the pool's
    // first slot is never used), so a zeroed node has no children and no successor.
    using NodeIndex = std::uint32_t;
    static constexpr int kMaxLevels = 9;

    struct Node {
        // Pixel sums are 64 bits wide so that a picture of any size the kit accepts averages
        // correctly: 32 bits overflow past about 16.8 million pixels of a bright colour.
        std::uint64_t pixelCount = 0;
        std::uint64_t redSum = 0;
        std::uint64_t greenSum = 0;
        std::uint64_t blueSum = 0;
        std::array<NodeIndex, 8> children{};
        NodeIndex nextReducible = 0;
        bool leaf = false;
    };

    // Adds a colour and returns the leaf it went to.
    NodeIndex AddColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    static void AddToLeaf(Node& leaf, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        ++leaf.pixelCount;
        leaf.redSum += red;
        leaf.greenSum += green;
        leaf.blueSum += blue;
    }
    NodeIndex NewNode(int level);
    void FreeNode(NodeIndex index);
    void ReduceTree();
    void WriteLeaves(NodeIndex index, std::span<RgbQuad> table, std::size_t& next) const;

    std::vector<Node> nodes_;
    std::vector<NodeIndex> freeNodes_;
    NodeIndex root_ = 0;
    std::uint32_t leafCount_ = 0;
    // Per level, the inner nodes of that level, most recently created first.
    std::array<NodeIndex, kMaxLevels> reducible_{};
    std::uint32_t maxColors_;
    int colorBits_;
};

}  // namespace pagemoor
