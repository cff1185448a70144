// The image editor's multi-step commands, as the editor, its dialogs and pagemoor-cli run them.

#include "imaging/picture_commands.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

namespace pagemoor {
namespace {

using test::Rgb;

TEST(ResampleByFactor, TruncatesTheScaledSize) {
    const struct {
        float factor;
        bool fast;
        int width;
        int height;
    } cases[] = {{0.5f, true, 50, 25}, {2.0f, false, 202, 102}, {0.999f, true, 100, 50}};
    for (const auto& c : cases) {
        CxImage image = test::PatternPicture(101, 51, 24);
        ASSERT_TRUE(ResampleByFactor(image, c.factor, c.fast)) << c.factor;
        EXPECT_EQ(image.GetWidth(), c.width) << c.factor;
        EXPECT_EQ(image.GetHeight(), c.height) << c.factor;
    }
    CxImage image = test::PatternPicture(101, 51, 24);
    EXPECT_FALSE(ResampleByFactor(image, 0.001f, true));
    EXPECT_EQ(image.GetWidth(), 101);
}

TEST(DecreaseBppCommand, OptimizedPaletteHoldsTheColoursFoundThenBlack) {
    // Three colours, in octant order in the table: dark blue, green, white.
    const RgbQuad colors[3] = {Rgb(0, 0, 100), Rgb(0, 200, 0), Rgb(255, 255, 255)};
    for (const int sourceBpp : {24, 4}) {
        CxImage image = test::MakePicture(6, 4, sourceBpp, [&](int x, int y) {
            return sourceBpp == 24 ? colors[(x + y) % 3]
                                   : RgbQuad{static_cast<std::uint8_t>((x + y) % 3), 0, 0, 0};
        });
        if (sourceBpp == 4) {
            image.SetPalette(colors);
        }
        ASSERT_OK(DecreaseBppCommand(image, 8, false, true));
        EXPECT_EQ(image.GetBpp(), 8);
        EXPECT_EQ(image.GetPaletteColor(0), colors[0]) << sourceBpp;
        EXPECT_EQ(image.GetPaletteColor(1), colors[1]) << sourceBpp;
        EXPECT_EQ(image.GetPaletteColor(2), colors[2]) << sourceBpp;
        for (int i = 3; i < 256; ++i) {
            EXPECT_EQ(image.GetPaletteColor(i), RgbQuad{}) << i;
        }
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                EXPECT_EQ(image.GetPixelColor(x, y, false), colors[(x + y) % 3]);
            }
        }
    }
}

TEST(DecreaseBppCommand, OptimizedOneBitIsTheStandardReduction) {
    for (const bool diffuse : {false, true}) {
        CxImage optimized = test::PatternPicture(13, 7, 24);
        CxImage standard = optimized;
        ASSERT_TRUE(DecreaseBppCommand(optimized, 1, diffuse, true));
        ASSERT_TRUE(DecreaseBppCommand(standard, 1, diffuse, false));
        std::vector<std::uint8_t> a;
        std::vector<std::uint8_t> b;
        ASSERT_TRUE(optimized.Encode(ImageFormat::Bmp, a));
        ASSERT_TRUE(standard.Encode(ImageFormat::Bmp, b));
        EXPECT_EQ(a, b) << diffuse;
        EXPECT_EQ(optimized.GetBpp(), 1);
    }
}

TEST(DecreaseBppCommand, RefusesOtherDepthsLeavingThePicture) {
    for (const int bits : {0, 2, 24}) {
        CxImage image = test::PatternPicture(5, 5, 4);
        const Status status = DecreaseBppCommand(image, bits, false, true);
        EXPECT_FALSE(status.ok()) << bits;
        EXPECT_EQ(image.GetBpp(), 4);
        EXPECT_FALSE(status.message().empty());
    }
}

TEST(PseudoColors, TurnsAColourPictureGreyFirst) {
    // The hue palette's entry 0 is hue 0 at saturation 240 and lightness 120: m2 = 0.4706 *
    // 1.9412 = 0.9135 and m1 = 0.0277, so red trunc(0.9135 * 255) = 232 and green = blue = 7.
    CxImage colour = test::MakePicture(3, 1, 24, [](int x, int) {
        return x == 0 ? Rgb(0, 0, 0) : x == 1 ? Rgb(200, 100, 50) : Rgb(255, 255, 255);
    });
    ASSERT_TRUE(PseudoColors(colour));
    EXPECT_EQ(colour.GetBpp(), 8);
    EXPECT_EQ(colour.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(colour.GetPixelIndex(1, 0), 124);  // the luminance of (200, 100, 50)
    EXPECT_EQ(colour.GetPixelIndex(2, 0), 255);
    EXPECT_EQ(colour.GetPaletteColor(0), Rgb(232, 7, 7));
    EXPECT_FALSE(colour.IsGrayScale());

    // A grey picture keeps its indexes and gets the same palette at once.
    CxImage grey = test::MakePicture(4, 2, 8, [](int x, int y) {
        return RgbQuad{static_cast<std::uint8_t>(x * 60 + y), 0, 0, 0};
    });
    ASSERT_TRUE(grey.IsGrayScale());
    ASSERT_TRUE(PseudoColors(grey));
    EXPECT_EQ(grey.GetPixelIndex(3, 1), 181);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(grey.GetPaletteColor(i), colour.GetPaletteColor(i)) << i;
    }
}

class CombineFromFilesTest : public test::TempFolderTest {
protected:
    std::string Write(const char* name, const CxImage& image) {
        const std::string path = (folder_ / name).string();
        CxImage copy = image;
        EXPECT_OK(copy.Save(path, ImageFormat::Bmp));
        return path;
    }
};

TEST_F(CombineFromFilesTest, TakesOneChannelFromEachSource) {
    const std::string red =
        Write("r.bmp", test::MakePicture(3, 2, 24, [](int, int) { return Rgb(10, 200, 200); }));
    const std::string green =
        Write("g.bmp", test::MakePicture(3, 2, 24, [](int, int) { return Rgb(200, 20, 200); }));
    const std::string blue =
        Write("b.bmp", test::MakePicture(3, 2, 24, [](int, int) { return Rgb(200, 200, 30); }));
    const std::string alpha = Write("a.bmp", test::MakePicture(3, 2, 24, [](int x, int) {
                                        return Rgb(x * 100, x * 100, x * 100);
                                    }));
    for (const bool withAlpha : {false, true}) {
        CxImage image = test::PatternPicture(9, 9, 8);
        ASSERT_OK(CombineFromFiles(image, {red, green, blue, withAlpha ? alpha : "", 0}));
        EXPECT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(image.GetBpp(), 24);
        EXPECT_EQ(image.GetPixelColor(1, 1, false), Rgb(10, 20, 30));
        EXPECT_EQ(image.AlphaIsValid(), withAlpha);
        if (withAlpha) {
            EXPECT_EQ(image.AlphaGet(2, 0), 200);
        }
    }
}

TEST_F(CombineFromFilesTest, ASourceThatIsNoPictureLeavesThePicture) {
    const std::string good =
        Write("good.bmp", test::MakePicture(2, 2, 24, [](int, int) { return Rgb(1, 2, 3); }));
    test::WriteBytes(folder_ / "notes.txt", "no picture");
    test::WriteBytes(folder_ / "broken.bmp", "BM broken");
    const std::string notes = (folder_ / "notes.txt").string();
    const std::string broken = (folder_ / "broken.bmp").string();
    const CombineSources cases[] = {
        {good, notes, good, "", 0},  {good, good, good, notes, 0},
        {good, good, broken, "", 0}, {good, good, (folder_ / "missing.bmp").string(), "", 0},
        {good, "", good, "", 0},     {good, good, good, "", 5},
    };
    for (const CombineSources& sources : cases) {
        CxImage image = test::PatternPicture(4, 3, 4);
        const Status status = CombineFromFiles(image, sources);
        EXPECT_FALSE(status.ok()) << sources.green << sources.blue;
        EXPECT_FALSE(status.message().empty());
        EXPECT_EQ(image.GetBpp(), 4);
        EXPECT_EQ(image.GetWidth(), 4);
    }
}

}  // namespace
}  // namespace pagemoor
