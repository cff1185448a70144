#pragma once

// What the tests of the codecs over libraries share: a case of "ImageMagick writes this file,
// we decode it", and the one save-then-load round trip every writable depth goes through.

#include "imaging/ximage.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pagemoor::test {

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    const std::string bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// A file ImageMagick makes with `convert <arguments> <file>`, what our decoder must give (the
// depth, and whether there is an alpha plane) and how far each channel may stray from
// ImageMagick's own decoding of it.
struct MagickCase {
    std::string name;
    std::string arguments;
    std::string extension;
    int bpp;
    bool alpha;
    int tolerance;
    // When ImageMagick's plain decoding is not RGB (CMYK files): the arguments that turn its
    // reading into sRGB, applied on the way to a PNG that serves as the oracle instead.
    std::string oracleArguments = {};
};

// Makes the file, decodes it with our codec and with ImageMagick, and compares.
inline void ExpectDecodesLikeMagick(const MagickCase& c, const std::filesystem::path& folder,
                                    ImageFormat format, const DecodeOptions& options = {}) {
    const std::filesystem::path path = folder / ("fixture." + c.extension);
    // Arguments may end in an output prefix such as "PNG8:", which the path must follow.
    const std::string separator = c.arguments.ends_with(':') ? "" : " ";
    ASSERT_TRUE(Magick(c.arguments + separator + Quoted(path))) << c.arguments;
    CxImage image;
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    ASSERT_OK(image.Decode(bytes, format, options));
    std::filesystem::path oracle = path;
    if (!c.oracleArguments.empty()) {
        oracle = folder / "oracle.png";
        ASSERT_TRUE(Magick(Quoted(path) + " " + c.oracleArguments + " " + Quoted(oracle)));
    }
    const auto expected = MagickDecode(oracle);
    ASSERT_TRUE(expected.has_value());
    ExpectDecodedAs(image, format, c.bpp, c.alpha, *expected, c.tolerance);
}

// The picture with a transparent index.
inline CxImage WithTransIndex(CxImage image, long index) {
    image.SetTransIndex(index);
    return image;
}

// The picture with an alpha plane whose every pixel differs from its neighbours.
inline CxImage WithAlpha(CxImage image) {
    EXPECT_OK(image.AlphaCreate());
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            image.AlphaSet(x, y, static_cast<std::uint8_t>(x * 9 + y * 5));
        }
    }
    return image;
}

// A 29 x 17 grey picture (the grey palette) with a ramp in both directions.
inline CxImage GreyRamp() {
    return MakePicture(29, 17, 8, [](int x, int y) {
        return RgbQuad{static_cast<std::uint8_t>(x * 8 + y), 0, 0, 0};
    });
}

// A picture to save and load again: the depth it comes back with and how far it may stray
// (lossy formats, or colour reduction).
struct RoundTripCase {
    std::string name;
    ImageFormat format;
    std::function<CxImage()> make;
    int bppAfter;
    int tolerance;
};

// Saves the picture, then checks that both our decoder and ImageMagick read it back.
inline void ExpectRoundTrip(const RoundTripCase& c, const std::filesystem::path& folder) {
    CxImage original = c.make();
    ASSERT_TRUE(original.IsValid());
    std::vector<std::uint8_t> bytes;
    ASSERT_OK(original.Encode(c.format, bytes));
    CxImage again;
    ASSERT_OK(again.Decode(bytes, c.format));
    EXPECT_EQ(again.GetBpp(), c.bppAfter);
    EXPECT_EQ(again.AlphaIsValid(), original.AlphaIsValid());
    const RgbaPicture expected = ToRgba(original);
    const int ours = MaxDifference(ToRgba(again), expected);
    EXPECT_GE(ours, 0) << "sizes differ";
    EXPECT_LE(ours, c.tolerance);
    const std::filesystem::path path = folder / ("saved." + std::string(FormatName(c.format)));
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    const auto theirs = MagickDecode(path);
    ASSERT_TRUE(theirs.has_value()) << "ImageMagick cannot read what we wrote";
    const int difference = MaxDifference(*theirs, expected);
    EXPECT_GE(difference, 0) << "sizes differ";
    EXPECT_LE(difference, c.tolerance);
}

}  // namespace pagemoor::test
