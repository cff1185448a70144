// Palettes: the octree quantizer, depth reduction to 1, 4 and 8 bits with and without error
// diffusion, and the two dithers to black and white.

#include "geometry_fixtures.h"
#include "imaging/octree_quantizer.h"
#include "imaging/ops/parallel_rows.h"
#include "imaging/ximage.h"
#include "support/case_name.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace pagemoor {
namespace {

using test::Grey;
using test::Indexes;

using test::Decorated;
using test::ExpectIdentical;

RgbQuad Bgr(int blue, int green, int red) {
    return RgbQuad{static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                   static_cast<std::uint8_t>(red), 0};
}

RgbQuad Red(int level) {
    return Bgr(0, 0, level);
}

// A one-row 24-bit DIB in memory (header and padded rows), the layout AddPicture reads.
std::vector<std::uint8_t> Dib(int width, int height, const std::vector<RgbQuad>& pixels) {
    const std::size_t stride = (static_cast<std::size_t>(width) * 24 + 31) / 32 * 4;
    std::vector<std::uint8_t> dib(40 + stride * static_cast<std::size_t>(height), 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            dib[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    dib[12] = 1;  // planes
    dib[14] = 24;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::size_t row = i / static_cast<std::size_t>(width);
        const std::size_t x = i % static_cast<std::size_t>(width);
        std::uint8_t* p = dib.data() + 40 + row * stride + 3 * x;
        p[0] = pixels[i].blue;
        p[1] = pixels[i].green;
        p[2] = pixels[i].red;
    }
    return dib;
}

// The palette the quantizer writes for the pixels in the order given, into a zeroed table.
std::vector<RgbQuad> Quantize(const std::vector<RgbQuad>& pixels, std::uint32_t maxColors,
                              int colorBits, std::size_t tableSize,
                              std::uint32_t* leaves = nullptr) {
    COctreeQuantizer quantizer(maxColors, colorBits);
    const std::vector<std::uint8_t> dib = Dib(static_cast<int>(pixels.size()), 1, pixels);
    EXPECT_TRUE(quantizer.AddPicture(dib));
    std::vector<RgbQuad> table(tableSize);
    quantizer.WritePalette(table);
    if (leaves != nullptr) {
        *leaves = quantizer.GetLeafCount();
    }
    return table;
}

// ---------------------------------------------------------------------------------------------
// The quantizer.

struct QuantizerCase {
    std::string name;
    std::vector<RgbQuad> pixels;
    std::uint32_t maxColors;
    int colorBits;
    std::vector<RgbQuad> expected;  // the leading entries; the rest of the table stays zero
};

// Reds 0, 2, ..., 32 (green and blue 0), one pixel each: with 7 colour bits each takes its own
// leaf, red bits 7..1 choosing the path (octant 4 for a set bit, 0 otherwise). Red 32 is the
// seventeenth leaf and arrives through four new inner nodes (levels 3..6) below the level-2
// node. The reductions then take level 6 first, most recent node first: the node above red 32
// (one child: the count stays 17), then the node above 28 and 30 (two children: 16, done).
std::vector<RgbQuad> SeventeenReds() {
    std::vector<RgbQuad> pixels;
    for (int red = 0; red <= 32; red += 2) {
        pixels.push_back(Red(red));
    }
    return pixels;
}

std::vector<RgbQuad> FirstEvenReds(int count) {
    std::vector<RgbQuad> reds;
    for (int i = 0; i < count; ++i) {
        reds.push_back(Red(2 * i));
    }
    return reds;
}

std::vector<QuantizerCase> QuantizerCases() {
    std::vector<QuantizerCase> cases;
    cases.push_back({"OneColourIsEntryZeroExactly",
                     std::vector<RgbQuad>(6, Bgr(10, 200, 77)),
                     256,
                     7,
                     {Bgr(10, 200, 77)}});
    // Bit 0 never chooses a path with 7 colour bits: the leaf averages, truncating.
    cases.push_back({"ColoursDifferingInBitZeroShareATruncatedAverage",
                     {Bgr(9, 50, 100), Bgr(9, 51, 101), Bgr(8, 51, 100)},
                     256,
                     7,
                     {Bgr(8, 50, 100)}});
    // Octant order: black's path is octant 0 everywhere, white's octant 7.
    cases.push_back({"BlackAndWhiteGiveBlackFirst",
                     {Grey(255), Grey(0), Grey(255)},
                     256,
                     7,
                     {Grey(0), Grey(255)}});
    {
        std::vector<RgbQuad> expected = FirstEvenReds(14);  // 0..26 untouched
        expected.push_back(Red(29));                        // (28 + 30) / 2
        expected.push_back(Red(32));                        // its node became its leaf
        cases.push_back(
            {"SeventeenthLeafReducesDeepestMostRecentFirst", SeventeenReds(), 16, 7, expected});
    }
    {
        // Then red 34 ends in the leaf that red 32's level-6 node became (bit 1 no longer
        // splits there), and red 64 opens a new branch at level 1: its level-6 node goes first
        // (single child), then the newest remaining level-6 node, the one above 24 and 26.
        std::vector<RgbQuad> pixels = SeventeenReds();
        pixels.push_back(Red(34));
        pixels.push_back(Red(64));
        std::vector<RgbQuad> expected = FirstEvenReds(12);  // 0..22
        expected.push_back(Red(25));
        expected.push_back(Red(29));
        expected.push_back(Red(33));
        expected.push_back(Red(64));
        cases.push_back({"ReducedNodesCollectLaterPixels", pixels, 16, 7, expected});
    }
    // One colour allowed: everything folds into the root.
    cases.push_back(
        {"OneColourAllowed", {Grey(10), Grey(20), Grey(255), Grey(3)}, 1, 7, {Grey(72)}});
    cases.push_back({"NoColourAllowedCountsAsOne", {Grey(10), Grey(20)}, 0, 7, {Grey(15)}});
    // The second pixel folds the whole tree into the root; the same colour again must still
    // count there, where the leaf it first reached no longer is: (0 + 3 * 200) / 4.
    cases.push_back({"PixelsAfterAReductionStillCount",
                     {Grey(0), Grey(200), Grey(200), Grey(200)},
                     1,
                     7,
                     {Grey(150)}});
    // A byte has 8 bits to split on; more requested counts as 8, so bit 0 splits.
    cases.push_back(
        {"ColourBitsAboveEightCountAsEight", {Red(101), Red(100)}, 256, 12, {Red(100), Red(101)}});
    // One colour bit: only the top bit of each channel counts.
    cases.push_back({"ColourBitsBelowOneCountAsOne",
                     {Red(0), Red(127), Red(128), Red(255)},
                     256,
                     0,
                     {Red(63), Red(191)}});
    return cases;
}

class QuantizerTest : public testing::TestWithParam<QuantizerCase> {};

TEST_P(QuantizerTest, WritesTheExpectedTable) {
    const QuantizerCase& c = GetParam();
    std::uint32_t leaves = 0;
    const std::vector<RgbQuad> table = Quantize(c.pixels, c.maxColors, c.colorBits, 256, &leaves);
    EXPECT_EQ(leaves, c.expected.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const RgbQuad expected = i < c.expected.size() ? c.expected[i] : RgbQuad{};
        EXPECT_EQ(table[i], expected) << "entry " << i << ": " << int{table[i].blue} << ","
                                      << int{table[i].green} << "," << int{table[i].red};
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, QuantizerTest, testing::ValuesIn(QuantizerCases()),
                         test::CaseName());

TEST(QuantizerTest, WritesNoFurtherThanTheTableAndKeepsTheCallersFill) {
    COctreeQuantizer quantizer(256, 7);
    const std::vector<RgbQuad> pixels = {Grey(0), Grey(100), Grey(200)};
    ASSERT_TRUE(quantizer.AddPixels(Dib(3, 1, pixels).data() + 40, 3, 1, 12));
    ASSERT_EQ(quantizer.GetLeafCount(), 3u);

    std::vector<RgbQuad> storage(5, Bgr(1, 2, 3));
    quantizer.WritePalette(std::span<RgbQuad>(storage).subspan(1, 2));
    EXPECT_EQ(storage[0], Bgr(1, 2, 3));
    EXPECT_EQ(storage[1], Grey(0));
    EXPECT_EQ(storage[2], Grey(100));
    EXPECT_EQ(storage[3], Bgr(1, 2, 3));

    std::vector<RgbQuad> longer(5, Bgr(1, 2, 3));
    quantizer.WritePalette(longer);
    EXPECT_EQ(longer[2], Grey(200));
    EXPECT_EQ(longer[3], Bgr(1, 2, 3));
}

TEST(QuantizerTest, ReadsRowsThroughTheStrideInMemoryOrder) {
    // Two rows of two pixels, 8 bytes apart with junk in the gap that must not be read as
    // pixels: reds 2, 4, then 6, 8, at most 3 colours. Red bits 4..1 choose the last levels:
    // 2 = 0001, 4 = 0010, 6 = 0011, 8 = 0100. Red 8 makes the fourth leaf; the level-6 nodes are
    // A above {2} (oldest), B above {4, 6} and C above {8} (newest). C goes first (one child,
    // still 4 leaves), then B: {2}, {5}, {8}. Another row order would reduce other nodes.
    const std::vector<std::uint8_t> rows = {0, 0, 2, 0, 0, 4, 0xAA, 0xAA,
                                            0, 0, 6, 0, 0, 8, 0xAA, 0xAA};
    COctreeQuantizer quantizer(3, 7);
    ASSERT_TRUE(quantizer.AddPixels(rows.data(), 2, 2, 8));
    std::vector<RgbQuad> table(4);
    quantizer.WritePalette(table);
    EXPECT_EQ(table, (std::vector<RgbQuad>{Red(2), Red(5), Red(8), RgbQuad{}}));
}

TEST(QuantizerTest, RefusesPixelsItCannotRead) {
    const std::vector<std::uint8_t> rows(64, 0);
    COctreeQuantizer quantizer(16, 7);
    EXPECT_FALSE(quantizer.AddPixels(nullptr, 1, 1, 4));
    EXPECT_FALSE(quantizer.AddPixels(rows.data(), 0, 1, 4));
    EXPECT_FALSE(quantizer.AddPixels(rows.data(), 1, 0, 4));
    EXPECT_FALSE(quantizer.AddPixels(rows.data(), -1, 1, 4));
    EXPECT_FALSE(quantizer.AddPixels(rows.data(), 2, 1, 5));  // a row needs 6 bytes
    EXPECT_EQ(quantizer.GetLeafCount(), 0u);
}

struct MalformedDibCase {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

std::vector<MalformedDibCase> MalformedDibCases() {
    const std::vector<std::uint8_t> good = Dib(3, 2, std::vector<RgbQuad>(6, Grey(90)));
    auto with = [&](std::size_t at, std::vector<std::uint8_t> patch) {
        std::vector<std::uint8_t> bytes = good;
        std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    std::vector<MalformedDibCase> cases;
    cases.push_back({"Empty", {}});
    cases.push_back({"ShortHeader", std::vector<std::uint8_t>(good.begin(), good.begin() + 39)});
    cases.push_back({"CoreHeaderSize", with(0, {12, 0, 0, 0})});
    cases.push_back({"V5HeaderSize", with(0, {124, 0, 0, 0})});
    cases.push_back({"EightBits", with(14, {8, 0})});
    cases.push_back({"ThirtyTwoBits", with(14, {32, 0})});
    cases.push_back({"ZeroPlanes", with(12, {0, 0})});
    cases.push_back({"Compressed", with(16, {3, 0, 0, 0})});
    cases.push_back({"ColourTable", with(32, {2, 0, 0, 0})});
    cases.push_back({"ZeroWidth", with(4, {0, 0, 0, 0})});
    cases.push_back({"NegativeWidth", with(4, {0xFD, 0xFF, 0xFF, 0xFF})});
    cases.push_back({"ZeroHeight", with(8, {0, 0, 0, 0})});
    cases.push_back({"TopDownHeight", with(8, {0xFE, 0xFF, 0xFF, 0xFF})});
    cases.push_back({"LastRowCutShort", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"MoreRowsThanBytes", with(8, {3, 0, 0, 0})});
    cases.push_back(
        {"HugeSizeOverflowsNothing", with(4, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F})});
    return cases;
}

class MalformedDibTest : public testing::TestWithParam<MalformedDibCase> {};

TEST_P(MalformedDibTest, IsRefusedAndAddsNothing) {
    COctreeQuantizer quantizer(256, 7);
    EXPECT_FALSE(quantizer.AddPicture(GetParam().bytes));
    EXPECT_EQ(quantizer.GetLeafCount(), 0u);
    std::vector<RgbQuad> table(2, Bgr(7, 7, 7));
    quantizer.WritePalette(table);
    EXPECT_EQ(table[0], Bgr(7, 7, 7));
}

INSTANTIATE_TEST_SUITE_P(Palettes, MalformedDibTest, testing::ValuesIn(MalformedDibCases()),
                         test::CaseName());

TEST(QuantizerTest, ReadsAWellFormedDibWithPaddedRows) {
    // Width 3: 9 pixel bytes and 3 filler bytes per row; the filler is set so that reading it
    // as a pixel would show.
    std::vector<std::uint8_t> dib =
        Dib(3, 2, {Grey(0), Grey(0), Grey(0), Grey(255), Grey(255), Grey(255)});
    std::fill(dib.begin() + 40 + 9, dib.begin() + 40 + 12, std::uint8_t{0x80});
    COctreeQuantizer quantizer(256, 7);
    ASSERT_TRUE(quantizer.AddPicture(dib));
    std::vector<RgbQuad> table(3);
    quantizer.WritePalette(table);
    EXPECT_EQ(table, (std::vector<RgbQuad>{Grey(0), Grey(255), RgbQuad{}}));
}

// ---------------------------------------------------------------------------------------------
// Depth reduction.

// A picture of the given colours, row 0 first, as true colour or as an 8-bit palette picture
// whose palette holds those colours (one entry per pixel, in order).
CxImage Picture(int width, int height, int bpp, const std::vector<RgbQuad>& colors) {
    CxImage image;
    EXPECT_TRUE(image.Create(width, height, bpp));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            if (bpp == 24) {
                image.SetPixelColor(x, y, colors[i]);
            } else {
                image.SetPaletteColor(static_cast<int>(i), colors[i]);
                image.SetPixelIndex(x, y, static_cast<int>(i));
            }
        }
    }
    return image;
}

std::vector<RgbQuad> Greys(const std::vector<int>& levels) {
    std::vector<RgbQuad> colors;
    for (int level : levels) {
        colors.push_back(Grey(level));
    }
    return colors;
}

struct ReductionCase {
    std::string name;
    int width;
    int height;
    std::vector<RgbQuad> colors;  // row 0 first
    int bits;
    bool diffusion;
    std::vector<RgbQuad> palette;  // empty: the standard one
    std::vector<int> expected;     // row 0 first
};

std::vector<ReductionCase> ReductionCases() {
    std::vector<ReductionCase> cases;
    // To black (0) and white (1): a grey v is nearer black up to 127 and nearer white from 128.
    // Row 0 = 100, 200, 133; row 1 = 120, 90, 180. Each share is coefficient * difference / 16,
    // truncated toward zero, and each sum is clamped.
    //   (0,0) 100 -> 0, d 100: (1,0) 200+43=243, (0,1) 120+25=145, (1,1) 90+6=96
    //   (1,0) 243 -> 1, d -12: (2,0) 133-5=128 (floor division would give 127: black),
    //                          (0,1) 145-1=144, (1,1) 96-3=93, (2,1) 180+0=180
    //   (2,0) 128 -> 1, d -127: (1,1) 93-15=78, (2,1) 180-31=149
    //   (0,1) 144 -> 1, d -111: (1,1) 78-48=30
    //   (1,1) 30 -> 0, d 30: (2,1) 149+13=162
    //   (2,1) 162 -> 1
    const std::vector<RgbQuad> worked = Greys({100, 200, 133, 120, 90, 180});
    cases.push_back({"WorkedExampleDiffused", 3, 2, worked, 1, true, {}, {0, 1, 1, 1, 0, 1}});
    cases.push_back({"WorkedExampleUndiffused", 3, 2, worked, 1, false, {}, {0, 1, 1, 0, 0, 1}});
    // 100 -> 0, d 100: 250+43 clamps to 255, which is white exactly and passes nothing on, so
    // 120 stays black (unclamped, 293 would pass 7*38/16 = 16 on and make it 136: white).
    cases.push_back({"SumsAreClamped", 3, 1, Greys({100, 250, 120}), 1, true, {}, {0, 1, 0}});
    // Nothing is passed across the right edge to the next row's left end:
    //   (0,0) 0 -> 0, d 0
    //   (1,0) 200 -> 1, d -55: (0,1) 100-6=94, (1,1) 100-13=87
    //   (0,1) 94 -> 0, d 94: (1,1) 87+41=128 -> 1
    // Had the 7/16 of (1,0) wrapped round to (0,1), that would be 70 and (1,1) 117: black.
    cases.push_back(
        {"SharesStayInsideThePicture", 2, 2, Greys({0, 200, 100, 100}), 1, true, {}, {0, 1, 0, 1}});
    // Ties go to the lowest index: entries 2, 5 and 9 are all 10 away from black, entries 4
    // and 6 are both exactly (50, 50, 50); every other entry is far away.
    {
        std::vector<RgbQuad> palette(16, Grey(255));
        palette[2] = Bgr(0, 0, 10);
        palette[5] = Bgr(0, 10, 0);
        palette[9] = Bgr(10, 0, 0);
        palette[4] = Grey(50);
        palette[6] = Grey(50);
        cases.push_back(
            {"TiesTakeTheLowestIndex", 2, 1, {Grey(0), Grey(50)}, 4, false, palette, {2, 4}});
        cases.push_back({"TiesTakeTheLowestIndexDiffused", 1, 1, {Grey(0)}, 4, true, palette, {2}});
    }
    // A given palette with 1 bit: its first two entries.
    cases.push_back({"OneBitTakesTheFirstTwoGivenEntries",
                     3,
                     1,
                     {Bgr(0, 0, 250), Bgr(250, 0, 0), Bgr(0, 0, 0)},
                     1,
                     false,
                     {Bgr(255, 0, 0), Bgr(0, 0, 255), Bgr(0, 0, 0)},
                     {1, 0, 0}});
    // A short palette is completed with black: with entries 0 and 1 white and grey 200, a dark
    // pixel takes entry 2 (black, the first of the added ones).
    cases.push_back({"MissingEntriesAreBlack",
                     3,
                     1,
                     Greys({10, 255, 190}),
                     4,
                     false,
                     {Grey(255), Grey(200)},
                     {2, 0, 1}});
    // The standard palettes: 4 bits, light grey (192) at 7, grey (128) at 8, pure colours.
    cases.push_back({"StandardSixteen",
                     4,
                     1,
                     {Grey(190), Grey(130), Bgr(0, 0, 250), Bgr(250, 250, 0)},
                     4,
                     false,
                     {},
                     {7, 8, 9, 14}});
    // 8 bits: black and sky blue at the low end; the cube's white (entry 225) comes before the
    // system white at 255, so it wins the tie; grey 102 is the cube's (2, 2, 2).
    cases.push_back({"StandardTwoHundredFiftySix",
                     4,
                     1,
                     {Grey(0), Grey(255), Bgr(240, 202, 166), Grey(102)},
                     8,
                     false,
                     {},
                     {0, 225, 9, 10 + 2 * 36 + 2 * 6 + 2}});
    return cases;
}

class ReductionTest : public testing::TestWithParam<ReductionCase> {};

TEST_P(ReductionTest, GivesTheExpectedIndexes) {
    const ReductionCase& c = GetParam();
    for (int bpp : {24, 8}) {
        SCOPED_TRACE(bpp);
        CxImage image = Picture(c.width, c.height, bpp, c.colors);
        ASSERT_OK(image.DecreaseBpp(c.bits, c.diffusion, c.palette));
        EXPECT_EQ(image.GetBpp(), c.bits);
        EXPECT_EQ(image.GetNumColors(), 1 << c.bits);
        EXPECT_EQ(Indexes(image), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, ReductionTest, testing::ValuesIn(ReductionCases()),
                         test::CaseName());

TEST(ReductionTest, StandardPalettesHaveTheFixedEnds) {
    const std::vector<RgbQuad> first16 = {
        Bgr(0, 0, 0),       Bgr(0, 0, 128),   Bgr(0, 128, 0),   Bgr(0, 128, 128),
        Bgr(128, 0, 0),     Bgr(128, 0, 128), Bgr(128, 128, 0), Bgr(192, 192, 192),
        Bgr(128, 128, 128), Bgr(0, 0, 255),   Bgr(0, 255, 0),   Bgr(0, 255, 255),
        Bgr(255, 0, 0),     Bgr(255, 0, 255), Bgr(255, 255, 0), Bgr(255, 255, 255)};
    std::vector<RgbQuad> first10(first16.begin(), first16.begin() + 8);
    first10.push_back(Bgr(192, 220, 192));
    first10.push_back(Bgr(240, 202, 166));
    std::vector<RgbQuad> last10 = {Bgr(240, 251, 255), Bgr(164, 160, 160), Bgr(128, 128, 128)};
    last10.insert(last10.end(), first16.begin() + 9, first16.end());

    for (int bits : {1, 4, 8}) {
        CxImage image = Picture(1, 1, 24, {Grey(30)});
        ASSERT_TRUE(image.DecreaseBpp(bits, false));
        const auto palette = image.GetPalette();
        ASSERT_EQ(palette.size(), std::size_t{1} << bits);
        if (bits == 1) {
            EXPECT_EQ(palette[0], Grey(0));
            EXPECT_EQ(palette[1], Grey(255));
        } else if (bits == 4) {
            EXPECT_TRUE(std::equal(palette.begin(), palette.end(), first16.begin()));
        } else {
            EXPECT_TRUE(std::equal(palette.begin(), palette.begin() + 10, first10.begin()));
            EXPECT_TRUE(std::equal(palette.end() - 10, palette.end(), last10.begin()));
        }
    }
}

TEST(ReductionTest, TheStandardMiddleHoldsTheCubeAndGreys) {
    CxImage image = Picture(1, 1, 24, {Grey(30)});
    ASSERT_TRUE(image.DecreaseBpp(8, false));
    const auto palette = image.GetPalette();
    // Every colour of the 51-step cube and 20 further greys, each once.
    for (int red = 0; red <= 255; red += 51) {
        for (int green = 0; green <= 255; green += 51) {
            for (int blue = 0; blue <= 255; blue += 51) {
                EXPECT_EQ(
                    std::count(palette.begin() + 10, palette.end() - 10, Bgr(blue, green, red)), 1);
            }
        }
    }
    int extraGreys = 0;
    for (auto entry = palette.begin() + 10; entry != palette.end() - 10; ++entry) {
        if (entry->blue == entry->green && entry->green == entry->red && entry->red % 51 != 0) {
            ++extraGreys;
            EXPECT_EQ(std::count(palette.begin(), palette.end(), *entry), 1);
        }
    }
    EXPECT_EQ(extraGreys, 20);
}

TEST(ReductionTest, AnOptimizedPaletteOfFewColoursIsPaddedWithBlack) {
    // Five colours, as the editor does it: the quantizer's table into a zeroed 256 entries.
    const std::vector<RgbQuad> colors = {Bgr(200, 10, 10), Bgr(10, 200, 10), Bgr(10, 10, 200),
                                         Bgr(90, 90, 90),  Bgr(200, 10, 10), Bgr(250, 250, 250)};
    CxImage image = Picture(3, 2, 24, colors);
    COctreeQuantizer quantizer(256, 7);
    ASSERT_TRUE(quantizer.AddPixels(image.GetBits(0), 3, 2, image.GetEffWidth()));
    std::vector<RgbQuad> table(256);
    quantizer.WritePalette(table);
    ASSERT_TRUE(image.DecreaseBpp(8, true, table));

    const auto palette = image.GetPalette();
    EXPECT_EQ(std::count(palette.begin() + 5, palette.end(), RgbQuad{}), 251);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(image.GetPixelColor(x, y), colors[static_cast<std::size_t>(y * 3 + x)]);
        }
    }
}

// The cell search must agree with the plain search over the whole palette on any colours,
// ties included: palettes drawn from few levels have many equal entries and equal distances.
TEST(ReductionTest, NearestIndexAgreesWithThePlainSearch) {
    std::mt19937 random(20240611);
    const geometry::ParallelSettings saved = geometry::GetParallelSettings();
    for (int round = 0; round < 12; ++round) {
        const int bits = round % 3 == 0 ? 4 : 8;
        const bool fewLevels = round % 2 == 0;
        std::uniform_int_distribution<int> level(0, fewLevels ? 4 : 255);
        auto channel = [&] {
            return fewLevels ? level(random) * 60 : level(random);
        };
        std::vector<RgbQuad> palette(std::size_t{1} << bits);
        for (RgbQuad& entry : palette) {
            entry = Bgr(channel(), channel(), channel());
        }
        std::uniform_int_distribution<int> any(0, 255);
        std::vector<RgbQuad> colors(64 * 48);
        for (RgbQuad& color : colors) {
            // Half near the palette's levels, to land on ties; half anywhere.
            color = any(random) % 2 == 0 ? Bgr(channel() + any(random) % 3 - 1,
                                               channel() + any(random) % 3 - 1, channel())
                                         : Bgr(any(random), any(random), any(random));
        }
        CxImage reference;
        ASSERT_TRUE(reference.Create(1, 1, bits));
        reference.SetPalette(palette);

        // Both the one-thread and the split-rows paths.
        geometry::SetParallelSettings(
            {2, round % 2 == 0 ? std::uint64_t{1} : std::uint64_t{1} << 30});
        CxImage image = Picture(64, 48, 24, colors);
        ASSERT_TRUE(image.DecreaseBpp(bits, false, palette));
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                const RgbQuad color = colors[static_cast<std::size_t>(y * 64 + x)];
                ASSERT_EQ(image.GetPixelIndex(x, y), reference.GetNearestIndex(color))
                    << "round " << round << " colour " << int{color.blue} << "," << int{color.green}
                    << "," << int{color.red};
            }
        }
    }
    geometry::SetParallelSettings(saved);
}

// Diffusion against a plain reading of the rule, pixel by pixel through the kit's own calls,
// on random colour pictures with the quantizer's palette; single rows and columns are the
// edges of the loops.
struct DiffusionCase {
    std::string name;
    int width;
    int height;
};

class DiffusionTest : public testing::TestWithParam<DiffusionCase> {};

TEST_P(DiffusionTest, FollowsTheRuleOnColourPictures) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> any(0, 255);
    const int width = GetParam().width;
    const int height = GetParam().height;
    std::vector<RgbQuad> colors(static_cast<std::size_t>(width * height));
    for (RgbQuad& color : colors) {
        color = Bgr(any(random), any(random), any(random));
    }
    CxImage image = Picture(width, height, 24, colors);
    COctreeQuantizer quantizer(16, 7);
    ASSERT_TRUE(quantizer.AddPixels(image.GetBits(0), width, height, image.GetEffWidth()));
    std::vector<RgbQuad> palette(16);
    quantizer.WritePalette(palette);

    CxImage reference;
    ASSERT_TRUE(reference.Create(1, 1, 4));
    reference.SetPalette(palette);
    std::vector<std::vector<int>> work(colors.size(), std::vector<int>(3));
    for (std::size_t i = 0; i < colors.size(); ++i) {
        work[i] = {colors[i].blue, colors[i].green, colors[i].red};
    }
    std::vector<int> expected;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::vector<int>& here = work[static_cast<std::size_t>(y * width + x)];
            const int index = reference.GetNearestIndex(Bgr(here[0], here[1], here[2]));
            expected.push_back(index);
            const RgbQuad stored = palette[static_cast<std::size_t>(index)];
            const int difference[3] = {here[0] - stored.blue, here[1] - stored.green,
                                       here[2] - stored.red};
            const int shares[4][3] = {{1, 0, 7}, {-1, 1, 2}, {0, 1, 4}, {1, 1, 1}};
            for (const auto& share : shares) {
                const int tx = x + share[0];
                const int ty = y + share[1];
                if (tx < 0 || tx >= width || ty >= height) {
                    continue;
                }
                std::vector<int>& there = work[static_cast<std::size_t>(ty * width + tx)];
                for (int c = 0; c < 3; ++c) {
                    there[static_cast<std::size_t>(c)] = std::clamp(
                        there[static_cast<std::size_t>(c)] + share[2] * difference[c] / 16, 0, 255);
                }
            }
        }
    }
    ASSERT_TRUE(image.DecreaseBpp(4, true, palette));
    EXPECT_EQ(Indexes(image), expected);
}

INSTANTIATE_TEST_SUITE_P(Palettes, DiffusionTest,
                         testing::Values(DiffusionCase{"Picture23x17", 23, 17},
                                         DiffusionCase{"OnePixel", 1, 1},
                                         DiffusionCase{"OneColumn", 1, 6},
                                         DiffusionCase{"OneRow", 7, 1},
                                         DiffusionCase{"TwoByTwo", 2, 2}),
                         test::CaseName());

TEST(ReductionTest, KeepsThePlanesAndMapsTheTransparentColour) {
    for (int bpp : {24, 8, 4}) {
        SCOPED_TRACE(bpp);
        const CxImage original = Decorated(9, 5, bpp);
        CxImage image = original;
        ASSERT_TRUE(image.DecreaseBpp(1, true));
        EXPECT_EQ(image.AlphaGetMax(), 200);
        EXPECT_EQ(image.GetType(), ImageFormat::Png);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 9; ++x) {
                EXPECT_EQ(image.AlphaGet(x, y), original.AlphaGet(x, y));
                EXPECT_EQ(image.SelectionGet(x, y), original.SelectionGet(x, y));
            }
        }
        // The transparent colour (10, 20, 30 for true colour; entry 1 of the pattern palette,
        // (70, 226, 113), for palette pictures) becomes the index of the nearest entry.
        const RgbQuad transparent =
            bpp == 24 ? original.GetTransColor() : original.GetPaletteColor(1);
        EXPECT_EQ(image.GetTransIndex(), image.GetNearestIndex(transparent));
        EXPECT_EQ(image.GetTransIndex(), bpp == 24 ? 0 : 1);
    }
}

TEST(ReductionTest, SplittingRowsBetweenThreadsChangesNothing) {
    const geometry::ParallelSettings saved = geometry::GetParallelSettings();
    const CxImage original = test::PatternPicture(67, 41, 24);
    for (int bits : {1, 4, 8}) {
        geometry::SetParallelSettings({1, 1});
        CxImage one = original;
        ASSERT_TRUE(one.DecreaseBpp(bits, false));
        geometry::SetParallelSettings({2, 1});
        CxImage two = original;
        ASSERT_TRUE(two.DecreaseBpp(bits, false));
        ExpectIdentical(two, one);
    }
    geometry::SetParallelSettings(saved);
}

struct BadReductionCase {
    std::string name;
    int bits;
};

class BadReductionTest : public testing::TestWithParam<BadReductionCase> {};

TEST_P(BadReductionTest, FailsAndChangesNothing) {
    for (int bpp : {24, 8}) {
        const CxImage original = Decorated(5, 3, bpp);
        CxImage image = original;
        const Status reduced = image.DecreaseBpp(GetParam().bits, true);
        EXPECT_FALSE(reduced.ok());
        EXPECT_FALSE(reduced.message().empty());
        ExpectIdentical(image, original);
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, BadReductionTest,
                         testing::Values(BadReductionCase{"Zero", 0}, BadReductionCase{"Two", 2},
                                         BadReductionCase{"Sixteen", 16},
                                         BadReductionCase{"TwentyFour", 24},
                                         BadReductionCase{"Negative", -8}),
                         test::CaseName());

TEST(ReductionTest, AnEmptyPictureFails) {
    CxImage empty;
    EXPECT_FALSE(empty.DecreaseBpp(8, false));
    EXPECT_FALSE(empty.Dither(0));
    EXPECT_FALSE(empty.IsValid());
}

// ---------------------------------------------------------------------------------------------
// Dithering.

struct DitherCase {
    std::string name;
    int width;
    int height;
    std::vector<int> greys;  // row 0 first
    int method;
    std::vector<int> expected;
};

std::vector<DitherCase> DitherCases() {
    std::vector<DitherCase> cases;
    // Floyd-Steinberg, row 0 = 100, 200, 134; row 1 = 140, 90, 20; below 129 is black:
    //   (0,0) 100 -> 0, e 100: (1,0) 200+43=243, (0,1) 140+31=171, (1,1) 90+6=96
    //   (1,0) 243 -> 1, e -12: (2,0) 134-5=129 (floor division: 128, black),
    //                          (0,1) 171-2=169, (1,1) 96-3=93, (2,1) 20+0=20
    //   (2,0) 129 -> 1, e -126: (1,1) 93-23=70, (2,1) 20-39 clamps to 0
    //   (0,1) 169 -> 1, e -86: (1,1) 70-37=33
    //   (1,1) 33 -> 0, e 33: (2,1) 0+14=14
    //   (2,1) 14 -> 0
    cases.push_back(
        {"FloydSteinbergWorkedExample", 3, 2, {100, 200, 134, 140, 90, 20}, 0, {0, 1, 1, 1, 0, 0}});
    cases.push_back({"FloydSteinberg128IsBlack", 1, 1, {128}, 0, {0}});
    cases.push_back({"FloydSteinberg129IsWhite", 1, 1, {129}, 0, {1}});
    cases.push_back({"FloydSteinbergWhiteStaysWhite", 3, 2, std::vector<int>(6, 255), 0,
                     std::vector<int>(6, 1)});
    // Ordered, grey 128: t = 128 * 16 / 255 = 8, so 1 where the matrix entry is below 8; the
    // matrix row is chosen by y from the bottom row.
    cases.push_back({"OrderedGrey128",
                     4,
                     4,
                     std::vector<int>(16, 128),
                     1,
                     {1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1}});
    // Grey 254 gives t = 15: 1 everywhere but under the matrix's 15; pure white gives t = 16,
    // q = 1: 1 everywhere.
    cases.push_back({"OrderedGrey254",
                     4,
                     4,
                     std::vector<int>(16, 254),
                     1,
                     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1}});
    cases.push_back({"OrderedWhite", 5, 3, std::vector<int>(15, 255), 1, std::vector<int>(15, 1)});
    // The pattern repeats every four pixels: x = 4 uses the matrix column of x = 0. Grey 16
    // gives t = 1 (only the matrix's 0 is below), grey 48 t = 3 (its 0 and 2).
    cases.push_back({"OrderedGrey16Repeats", 6, 1, std::vector<int>(6, 16), 1, {1, 0, 0, 0, 1, 0}});
    cases.push_back({"OrderedGrey48", 6, 1, std::vector<int>(6, 48), 1, {1, 0, 1, 0, 1, 0}});
    return cases;
}

class DitherTest : public testing::TestWithParam<DitherCase> {};

TEST_P(DitherTest, GivesTheExpectedPixels) {
    const DitherCase& c = GetParam();
    for (int bpp : {24, 8}) {
        SCOPED_TRACE(bpp);
        CxImage image = Picture(c.width, c.height, bpp, Greys(c.greys));
        ASSERT_OK(image.Dither(c.method));
        ASSERT_EQ(image.GetBpp(), 1);
        EXPECT_EQ(image.GetPaletteColor(0), Grey(0));
        EXPECT_EQ(image.GetPaletteColor(1), Grey(255));
        EXPECT_EQ(Indexes(image), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, DitherTest, testing::ValuesIn(DitherCases()), test::CaseName());

TEST(DitherTest, GreysComeFromTheLuminance) {
    // Luminance (306 red + 601 green + 117 blue) >> 10: pure red is 76, pure green 149.
    CxImage image = Picture(2, 1, 24, {Bgr(0, 0, 255), Bgr(0, 255, 0)});
    ASSERT_TRUE(image.Dither(0));
    EXPECT_EQ(Indexes(image), (std::vector<int>{0, 1}));
}

TEST(DitherTest, OneBitPicturesDoNotChange) {
    for (int method : {0, 1}) {
        const CxImage original = Decorated(11, 3, 1);
        CxImage image = original;
        EXPECT_TRUE(image.Dither(method));
        ExpectIdentical(image, original);
    }
}

TEST(DitherTest, KeepsThePlanes) {
    const CxImage original = Decorated(9, 5, 24);
    CxImage image = original;
    ASSERT_TRUE(image.Dither(1));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(image.AlphaGet(x, y), original.AlphaGet(x, y));
            EXPECT_EQ(image.SelectionGet(x, y), original.SelectionGet(x, y));
        }
    }
    EXPECT_EQ(image.GetTransIndex(), -1);
}

TEST(DitherTest, OrderedSplitRowsChangeNothing) {
    const geometry::ParallelSettings saved = geometry::GetParallelSettings();
    const CxImage original = test::PatternPicture(37, 29, 24);
    geometry::SetParallelSettings({1, 1});
    CxImage one = original;
    ASSERT_TRUE(one.Dither(1));
    geometry::SetParallelSettings({2, 1});
    CxImage two = original;
    ASSERT_TRUE(two.Dither(1));
    geometry::SetParallelSettings(saved);
    ExpectIdentical(two, one);
}

TEST(DitherTest, AnUnknownMethodFailsAndChangesNothing) {
    for (int bpp : {24, 8, 1}) {
        for (int method : {-1, 2, 7}) {
            const CxImage original = Decorated(6, 4, bpp);
            CxImage image = original;
            const Status dithered = image.Dither(method);
            EXPECT_FALSE(dithered.ok());
            EXPECT_FALSE(dithered.message().empty());
            ExpectIdentical(image, original);
        }
    }
}

}  // namespace
}  // namespace pagemoor
