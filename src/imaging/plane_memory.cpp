#include "imaging/plane_memory.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

namespace pagemoor::plane_memory {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a plane is cheap wherever it comes from.
constexpr std::size_t kMapThreshold = std::size_t{4} << 20;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

}  // namespace

void* Allocate(std::size_t bytes) noexcept {
    if (bytes < kMapThreshold) {
        return std::calloc(bytes == 0 ? 1 : bytes, 1);
    }
    if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePage) {
        return nullptr;
    }
    // Map one huge page more than needed and cut the ends off, so the plane starts on a huge
    // page boundary wherever the kernel put the mapping.
    const std::size_t size = RoundUp(bytes, kHugePage);
    const std::size_t mapped = size + kHugePage;
    void* start =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) {
        return nullptr;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = RoundUp(first, kHugePage);
    if (aligned > first) {
        ::munmap(start, aligned - first);
    }
    const std::uintptr_t end = first + mapped;
    if (end > aligned + size) {
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    }
    void* plane = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages the plane works the same, page by page.
    ::madvise(plane, size, MADV_HUGEPAGE);
    return plane;
}

void Release(void* memory, std::size_t bytes) noexcept {
    if (memory == nullptr) {
        return;
    }
    if (bytes < kMapThreshold) {
        std::free(memory);
    } else {
        ::munmap(memory, RoundUp(bytes, kHugePage));
    }
}

}  // namespace pagemoor::plane_memory
