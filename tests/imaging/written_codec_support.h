#pragma once

// What the tests of our own codecs share: ImageMagick-made fixtures compared pixel for pixel
// with ImageMagick's own decoding, and a tiny byte builder for the variants ImageMagick cannot
// write.

#include "imaging/ximage.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace pagemoor::test {

// Source pictures, made by ImageMagick in the test's folder:
// "colours": 21 x 15, blocks of 3 x 3 pixels in 35 random colours (runs for the RLE coders,
//            more than 16 colours, odd sizes so every row is padded);
// "alpha":   the same with a random alpha value in every pixel.
inline std::filesystem::path MagickSource(const std::filesystem::path& folder,
                                          const std::string& kind) {
    const auto path = folder / (kind + ".png");
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::string line = "-seed 7 -size 7x5 xc: +noise Random -scale 300%";
    if (kind == "alpha") {
        line += " \\( -seed 9 -size 21x15 xc: +noise Random -colorspace Gray \\) -compose "
                "CopyOpacity -composite";
    }
    // Stored as 8-bit true colour, so that every writer starts from the same kind of picture.
    line += kind == "alpha" ? " -depth 8 png32:" : " -depth 8 png24:";
    EXPECT_TRUE(Magick(line + Quoted(path))) << line;
    return path;
}

// The first picture of a file as ImageMagick sees it upright. ImageMagick reads Targa rows in
// the order they are stored and only records the origin the file declares, so its plain decoding
// of a file stored from the bottom is upside down; -auto-orient applies the declared origin.
inline std::optional<RgbaPicture> MagickDecodeUpright(const std::filesystem::path& path) {
    const auto upright = path.parent_path() / (path.filename().string() + ".upright.miff");
    if (!Magick(Quoted(path.string() + "[0]") + " -auto-orient miff:" + Quoted(upright))) {
        return std::nullopt;
    }
    return MagickDecode(upright);
}

// A fixture written by ImageMagick: `arguments` between the source and the output, and the
// output named `coder:file`; `bpp` is the depth the kit must give it.
struct MagickCase {
    const char* name;
    const char* source;
    const char* arguments;
    const char* output;
    int bpp;
    bool alpha;
};

// Writes the case's file, decodes it with the kit (by the format given) and with ImageMagick,
// and expects the same pixels, depth and presence of alpha.
inline void ExpectDecodesLikeMagick(const std::filesystem::path& folder, const MagickCase& c,
                                    ImageFormat format) {
    const auto source = MagickSource(folder, c.source);
    const std::string output = c.output;
    const auto colon = output.find(':');
    const auto path = folder / output.substr(colon + 1);
    ASSERT_TRUE(Magick(Quoted(source) + " " + c.arguments + " " + output.substr(0, colon + 1) +
                       Quoted(path)))
        << c.arguments;
    CxImage ours;
    ASSERT_OK(ours.Load(path.string(), format));
    const auto theirs = MagickDecodeUpright(path);
    ASSERT_TRUE(theirs.has_value());
    ExpectDecodedAs(ours, format, c.bpp, c.alpha, *theirs, 0);
}

// Little-endian bytes for hand-made files.
class ByteBuilder {
public:
    ByteBuilder& U8(unsigned v) {
        bytes_.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    ByteBuilder& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    ByteBuilder& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    ByteBuilder& Bytes(std::initializer_list<unsigned> values) {
        for (unsigned v : values) {
            U8(v);
        }
        return *this;
    }
    ByteBuilder& Fill(std::size_t count, unsigned v) {
        bytes_.insert(bytes_.end(), count, static_cast<std::uint8_t>(v));
        return *this;
    }
    std::size_t size() const { return bytes_.size(); }
    void Patch32(std::size_t offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// The picture the kit decodes from bytes in a format; invalid (with the reason) on refusal.
inline CxImage DecodeBytes(const std::vector<std::uint8_t>& bytes, ImageFormat format) {
    CxImage image;
    EXPECT_OK(image.Decode(bytes, format));
    return image;
}

// Colours written as hex RGB triples, rows from the top, for the exact-pixel checks of
// hand-made files: "ff0000 00ff00 / 0000ff ffffff".
inline std::vector<std::string> ColourRows(const CxImage& image) {
    std::vector<std::string> rows;
    for (int y = image.GetHeight() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < image.GetWidth(); ++x) {
            const RgbQuad c = image.GetPixelColor(x, y, false);
            char text[8];
            std::snprintf(text, sizeof text, "%02x%02x%02x", c.red, c.green, c.blue);
            row += (x > 0 ? " " : "") + std::string(text);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace pagemoor::test
