#include "imaging/plane_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

namespace pagemoor {
namespace {

bool AllZero(const PlaneBytes& plane, std::size_t from) {
    return std::all_of(plane.begin() + static_cast<std::ptrdiff_t>(from), plane.end(),
                       [](std::uint8_t b) { return b == 0; });
}

// New planes, small (from the heap) and large (mapped on their own), are zero; a plane shrunk
// and grown again in the same memory shows zeros in the grown part, not the old pixels.
TEST(PlaneMemory, GrowingAfterAShrinkGivesZeros) {
    for (const std::size_t size : {std::size_t{1000}, std::size_t{8} << 20}) {
        PlaneBytes plane(size);
        EXPECT_TRUE(AllZero(plane, 0)) << size;
        std::fill(plane.begin(), plane.end(), std::uint8_t{0xA5});
        plane.resize(size / 4);
        plane.resize(size);
        EXPECT_EQ(plane.capacity(), size);  // the same memory
        EXPECT_EQ(plane[size / 4 - 1], 0xA5) << size;
        EXPECT_TRUE(AllZero(plane, size / 4)) << size;

        // Emptied and grown again, and grown into new memory after a shrink.
        plane.clear();
        plane.resize(size / 2);
        EXPECT_TRUE(AllZero(plane, 0)) << size;
        std::fill(plane.begin(), plane.end(), std::uint8_t{0x5A});
        plane.resize(size / 8);
        plane.resize(size * 2);
        EXPECT_TRUE(AllZero(plane, size / 8)) << size;
    }
}

// Planes handed over keep what is known of their memory.
TEST(PlaneMemory, MovedAndSwappedPlanesStillGrowWithZeros) {
    PlaneBytes used(4096, std::uint8_t{7});
    used.resize(16);
    PlaneBytes fresh(64);
    std::swap(used, fresh);
    fresh.resize(4096);
    EXPECT_TRUE(AllZero(fresh, 16));
    PlaneBytes target;
    target = std::move(fresh);
    target.resize(8);
    target.resize(4096);
    EXPECT_TRUE(AllZero(target, 8));
}

}  // namespace
}  // namespace pagemoor
