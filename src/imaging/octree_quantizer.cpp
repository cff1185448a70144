#include "imaging/octree_quantizer.h"

#include <algorithm>

namespace pagemoor {

namespace {

constexpr std::size_t kInfoHeaderBytes = 40;

std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

std::int32_t ReadI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(ReadU32(p));
}

std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The child slot a colour takes below a node of `level`: one bit of each channel, red weighing
// 4, green 2 and blue 1.
int Octant(std::uint8_t red, std::uint8_t green, std::uint8_t blue, int level) {
    const int shift = 7 - level;
    return ((red >> shift) & 1) << 2 | ((green >> shift) & 1) << 1 | ((blue >> shift) & 1);
}

}  // namespace

COctreeQuantizer::COctreeQuantizer(std::uint32_t maxColors, int colorBits)
    : maxColors_(std::max<std::uint32_t>(maxColors, 1))
    , colorBits_(std::clamp(colorBits, 1, 8)) {
    // Slot 0 stands for "no node". The tree holds at most maxColors + 1 leaves with a path of
    // inner nodes above each; reserving that much for the editor's palettes saves regrowing.
    nodes_.reserve(std::min<std::size_t>(std::size_t{maxColors_} * (colorBits_ + 1) + 1, 4096));
    nodes_.emplace_back();
}

bool COctreeQuantizer::AddPicture(std::span<const std::uint8_t> dib) {
    if (dib.size() < kInfoHeaderBytes) {
        return false;
    }
    const std::uint8_t* header = dib.data();
    const std::uint32_t headerSize = ReadU32(header);
    const std::int32_t width = ReadI32(header + 4);
    const std::int32_t height = ReadI32(header + 8);
    const std::uint16_t planes = ReadU16(header + 12);
    const std::uint16_t bitCount = ReadU16(header + 14);
    const std::uint32_t compression = ReadU32(header + 16);
    const std::uint32_t colorsUsed = ReadU32(header + 32);
    // Only the plain layout has its rows straight after the header: a longer header, a colour
    // table or bit-field masks would put other bytes where the pixels are read.
    if (headerSize != kInfoHeaderBytes || planes != 1 || bitCount != 24 || compression != 0 ||
        colorsUsed != 0 || width <= 0 || height <= 0) {
        return false;
    }
    // 64-bit arithmetic: width and height are below 2^31, so neither the stride nor the product
    // can overflow.
    const std::uint64_t stride = (std::uint64_t{bitCount} * std::uint64_t(width) + 31) / 32 * 4;
    const std::uint64_t rowBytes = stride * std::uint64_t(height);
    if (rowBytes > dib.size() - kInfoHeaderBytes) {
        return false;
    }
    return AddPixels(header + kInfoHeaderBytes, width, height, static_cast<std::size_t>(stride));
}

bool COctreeQuantizer::AddPixels(const std::uint8_t* rows, int width, int height,
                                 std::size_t stride) {
    if (rows == nullptr || width <= 0 || height <= 0 ||
        stride / 3 < static_cast<std::size_t>(width)) {
        return false;
    }
    // Neighbouring pixels of a photo often agree in every bit the tree looks at and so end in
    // the same leaf; the last leaf is remembered until a reduction changes the tree's shape
    // (new nodes for other colours leave the path to it alone).
    const std::uint32_t bits = 0xFFu << (8 - colorBits_) & 0xFFu;
    const std::uint32_t keyMask = bits << 16 | bits << 8 | bits;
    NodeIndex lastLeaf = 0;
    std::uint32_t lastKey = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* pixel = rows + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x, pixel += 3) {
            const std::uint8_t red = pixel[2];
            const std::uint8_t green = pixel[1];
            const std::uint8_t blue = pixel[0];
            const std::uint32_t key =
                (std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue) & keyMask;
            if (lastLeaf != 0 && key == lastKey) {
                AddToLeaf(nodes_[lastLeaf], red, green, blue);
                continue;
            }
            lastLeaf = AddColor(red, green, blue);
            lastKey = key;
            while (leafCount_ > maxColors_) {
                ReduceTree();
                lastLeaf = 0;
            }
        }
    }
    return true;
}

COctreeQuantizer::NodeIndex COctreeQuantizer::NewNode(int level) {
    NodeIndex index;
    if (!freeNodes_.empty()) {
        index = freeNodes_.back();
        freeNodes_.pop_back();
        nodes_[index] = Node{};
    } else {
        index = static_cast<NodeIndex>(nodes_.size());
        nodes_.emplace_back();
    }
    Node& node = nodes_[index];
    if (level == colorBits_) {
        node.leaf = true;
        ++leafCount_;
    } else {
        node.nextReducible = reducible_[static_cast<std::size_t>(level)];
        reducible_[static_cast<std::size_t>(level)] = index;
    }
    return index;
}

void COctreeQuantizer::FreeNode(NodeIndex index) {
    freeNodes_.push_back(index);
}

COctreeQuantizer::NodeIndex COctreeQuantizer::AddColor(std::uint8_t red, std::uint8_t green,
                                                       std::uint8_t blue) {
    // The slot is re-read through the pool after NewNode, which may move the pool.
    NodeIndex index = root_;
    if (index == 0) {
        index = root_ = NewNode(0);
    }
    for (int level = 0;; ++level) {
        Node& node = nodes_[index];
        if (node.leaf) {
            AddToLeaf(node, red, green, blue);
            return index;
        }
        const int octant = Octant(red, green, blue, level);
        NodeIndex child = node.children[static_cast<std::size_t>(octant)];
        if (child == 0) {
            child = NewNode(level + 1);
            nodes_[index].children[static_cast<std::size_t>(octant)] = child;
        }
        index = child;
    }
}

void COctreeQuantizer::ReduceTree() {
    // Every node below the deepest non-empty list is a leaf (inner nodes sit on their level's
    // list until they are reduced), so the children folded in here are all leaves.
    int level = colorBits_ - 1;
    while (reducible_[static_cast<std::size_t>(level)] == 0 && level > 0) {
        --level;
    }
    const NodeIndex index = reducible_[static_cast<std::size_t>(level)];
    if (index == 0) {
        // Only a root that is already a leaf has nothing left to fold; with at least one
        // colour allowed the caller never gets here, but it must not loop on a null node.
        leafCount_ = std::min(leafCount_, maxColors_);
        return;
    }
    Node& node = nodes_[index];
    reducible_[static_cast<std::size_t>(level)] = node.nextReducible;
    node.nextReducible = 0;
    std::uint32_t children = 0;
    for (NodeIndex& child : node.children) {
        if (child != 0) {
            const Node& leaf = nodes_[child];
            node.redSum += leaf.redSum;
            node.greenSum += leaf.greenSum;
            node.blueSum += leaf.blueSum;
            node.pixelCount += leaf.pixelCount;
            FreeNode(child);
            child = 0;
            ++children;
        }
    }
    node.leaf = true;
    // An inner node always has a child (it was made on the way to one), so this never wraps.
    leafCount_ -= children - 1;
}

void COctreeQuantizer::WritePalette(std::span<RgbQuad> table) const {
    std::size_t next = 0;
    if (root_ != 0) {
        WriteLeaves(root_, table, next);
    }
}

void COctreeQuantizer::WriteLeaves(NodeIndex index, std::span<RgbQuad> table,
                                   std::size_t& next) const {
    const Node& node = nodes_[index];
    if (node.leaf) {
        if (next < table.size() && node.pixelCount > 0) {
            table[next] = RgbQuad{static_cast<std::uint8_t>(node.blueSum / node.pixelCount),
                                  static_cast<std::uint8_t>(node.greenSum / node.pixelCount),
                                  static_cast<std::uint8_t>(node.redSum / node.pixelCount), 0};
        }
        ++next;
        return;
    }
    // The tree is at most nine levels deep, so the recursion stays shallow.
    for (NodeIndex child : node.children) {
        if (child != 0 && next < table.size()) {
            WriteLeaves(child, table, next);
        }
    }
}

}  // namespace pagemoor
