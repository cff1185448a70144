#pragma once

// Memory for picture planes. A 24-megapixel photo needs 72 MB of pixels, and on machines that
// hand out memory page by page, touching that many fresh 4 KB pages costs more than decoding the
// JPEG. Large planes are therefore mapped on their own, 2 MB aligned, and offered to the kernel
// for huge pages; small ones come from the ordinary heap. Either way the memory arrives zeroed,
// so growing an empty buffer needs no second pass to clear it.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace pagemoor {

namespace plane_memory {
// Zeroed memory for `bytes` bytes, or null when there is none.
void* Allocate(std::size_t bytes) noexcept;
void Release(void* memory, std::size_t bytes) noexcept;
}  // namespace plane_memory

template <class T>
struct PlaneAllocator {
    using value_type = T;
    // Whether the memory is untouched follows the memory it describes.
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    PlaneAllocator() = default;
    template <class U>
    PlaneAllocator(const PlaneAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        void* memory = plane_memory::Allocate(count * sizeof(T));
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        fresh_ = true;
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t count) noexcept {
        plane_memory::Release(memory, count * sizeof(T));
    }

    // Elements made without a value are zero. Memory arrives zeroed, so in a buffer whose
    // elements were never destroyed (a new plane, or one grown into new memory) they are left as
    // the memory holds them, without a second pass; once an element was destroyed (a buffer
    // shrunk, say), the memory past the end may hold old bytes and growing writes the zeros.
    template <class U>
    void construct(U* place) noexcept {
        if (fresh_) {
            ::new (static_cast<void*>(place)) U;
        } else {
            ::new (static_cast<void*>(place)) U();
        }
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
    template <class U>
    void destroy(U* place) noexcept {
        place->~U();
        fresh_ = false;
    }

    // Any allocator releases what another allocated.
    friend bool operator==(const PlaneAllocator&, const PlaneAllocator&) { return true; }

private:
    // The memory last allocated has had no element destroyed in it: beyond the live elements
    // it is still zero.
    bool fresh_ = false;
};

using PlaneBytes = std::vector<std::uint8_t, PlaneAllocator<std::uint8_t>>;

}  // namespace pagemoor
