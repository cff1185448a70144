#pragma once

// Memory for picture planes. A 24-megapixel photo needs 72 MB of pixels, and on machines that
// hand out memory page by page, touching that many fresh 4 KB pages costs more than decoding the
// JPEG. Large planes are therefore mapped on their own, 2 MB aligned, and offered to the kernel
// for huge pages; small ones come from the ordinary heap. Either way the memory arrives zeroed,
// so growing an empty buffer needs no second pass to clear it.

#include <cstddef>
#include <cstdint>
#include <new>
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
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t count) noexcept {
        plane_memory::Release(memory, count * sizeof(T));
    }

    // Elements made without a value are left as the memory holds them. Memory is zeroed when
    // it is allocated, so resizing a new buffer gives zeros without writing them; a buffer that
    // is shrunk and grown again would keep its old bytes, which is why planes are only ever
    // created whole (see CxImage::Create).
    template <class U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const PlaneAllocator&, const PlaneAllocator&) { return true; }
};

using PlaneBytes = std::vector<std::uint8_t, PlaneAllocator<std::uint8_t>>;

}  // namespace pagemoor
