#pragma once

#include <cstdint>

namespace pagemoor {

// The random amounts CxImage::Noise adds: the classic C library rand() sequence, the same on
// every machine, giving 0..32767. Whoever adds noise keeps its own source (the image editor one
// for its session, `convert` one for its run), so pictures noised at the same time on several
// threads neither repeat each other's amounts nor lose steps of the sequence.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed = 1)
        : state_(seed) {}

    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    std::uint32_t state_;
};

}  // namespace pagemoor
