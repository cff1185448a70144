#pragma once

// The fixed palettes a depth reduction uses when it is given none. Every entry is written blue,
// green, red, as the platform's palette quads hold them.
//
// - 1 bit: black, white.
// - 4 bits: the sixteen colours of the classic VGA palette in their usual order: black, the
//   eight dark colours and light grey, then grey and the seven bright colours.
// - 8 bits: the classic system palette's twenty reserved colours at its two ends (entries 0..9:
//   the first eight VGA colours, money green, sky blue; entries 246..255: cream, medium grey,
//   grey and the last seven VGA colours), so pictures keep their pure colours exactly. Between
//   them, entries 10..225 hold the colour cube whose channels each take the six levels 0, 51,
//   102, 153, 204, 255 (entry 10 + 36 r + 6 g + b for the level numbers r, g, b), and entries
//   226..245 twenty grey levels that the cube lacks: four evenly spaced between each pair of
//   neighbouring cube greys (10, 20, 31, 41, 61, ..., 235, 245), for smoother grey ramps.
//   The cube repeats black, white and the six pure colours of the upper end; as the lowest
//   index wins a tie, pixels of those colours take the cube's entry (pure white 225).

#include "base/geometry.h"

#include <array>
#include <cstdint>

namespace pagemoor::palettes {

inline constexpr std::array<RgbQuad, 2> kStandard2 = {{{0, 0, 0, 0}, {255, 255, 255, 0}}};

inline constexpr std::array<RgbQuad, 16> kStandard16 = {{
    {0, 0, 0, 0},
    {0, 0, 128, 0},
    {0, 128, 0, 0},
    {0, 128, 128, 0},
    {128, 0, 0, 0},
    {128, 0, 128, 0},
    {128, 128, 0, 0},
    {192, 192, 192, 0},
    {128, 128, 128, 0},
    {0, 0, 255, 0},
    {0, 255, 0, 0},
    {0, 255, 255, 0},
    {255, 0, 0, 0},
    {255, 0, 255, 0},
    {255, 255, 0, 0},
    {255, 255, 255, 0},
}};

inline constexpr std::array<RgbQuad, 256> MakeStandard256() {
    std::array<RgbQuad, 256> table{};
    std::size_t next = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        table[next++] = kStandard16[i];
    }
    table[next++] = RgbQuad{192, 220, 192, 0};
    table[next++] = RgbQuad{240, 202, 166, 0};
    for (int red = 0; red < 6; ++red) {
        for (int green = 0; green < 6; ++green) {
            for (int blue = 0; blue < 6; ++blue) {
                table[next++] = RgbQuad{static_cast<std::uint8_t>(51 * blue),
                                        static_cast<std::uint8_t>(51 * green),
                                        static_cast<std::uint8_t>(51 * red), 0};
            }
        }
    }
    for (int step = 0; step < 5; ++step) {
        for (int part = 1; part <= 4; ++part) {
            const auto level = static_cast<std::uint8_t>(51 * step + (51 * part + 2) / 5);
            table[next++] = RgbQuad{level, level, level, 0};
        }
    }
    table[next++] = RgbQuad{240, 251, 255, 0};
    table[next++] = RgbQuad{164, 160, 160, 0};
    table[next++] = RgbQuad{128, 128, 128, 0};
    for (std::size_t i = 9; i < 16; ++i) {
        table[next++] = kStandard16[i];
    }
    return table;
}

inline constexpr std::array<RgbQuad, 256> kStandard256 = MakeStandard256();
static_assert(kStandard256[255] == RgbQuad{255, 255, 255, 0});

}  // namespace pagemoor::palettes
