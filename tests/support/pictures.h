#pragma once

// Picture fixtures and the independent decoder the kit's codecs are checked against: tiny
// pictures built in the test, ImageMagick (/usr/bin/convert) to write files in every format and
// variant, and its decoding of a file into plain RGBA as the oracle.

#include "imaging/ximage.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pagemoor::test {

// A picture as rows from the top, four bytes per pixel: red, green, blue, alpha.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    const std::uint8_t* At(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// A colour from red, green and blue, each taken as a byte.
inline RgbQuad Rgb(int red, int green, int blue) {
    return RgbQuad{static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                   static_cast<std::uint8_t>(red), 0};
}

inline RgbQuad Grey(int level) {
    return Rgb(level, level, level);
}

// A colour, or a triple of components carried red first, as "(red, green, blue)".
inline std::string Show(RgbQuad color) {
    return "(" + std::to_string(color.red) + ", " + std::to_string(color.green) + ", " +
           std::to_string(color.blue) + ")";
}

// A picture of width x height at bpp whose pixel (x, y) (y from the bottom) gets the value the
// function gives: a palette index for palette pictures, a colour for true colour.
inline CxImage MakePicture(int width, int height, int bpp,
                           const std::function<RgbQuad(int x, int y)>& colorAt) {
    CxImage image;
    EXPECT_OK(image.Create(width, height, bpp));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const RgbQuad c = colorAt(x, y);
            if (bpp <= 8) {
                image.SetPixelIndex(x, y, c.blue);
            } else {
                image.SetPixelColor(x, y, c);
            }
        }
    }
    return image;
}

// A picture where every pixel differs from its neighbours: index (x * 7 + y * 3) mod the
// palette size for palette pictures (with a palette of distinct colours), and a colour made of
// x and y for true colour.
inline CxImage PatternPicture(int width, int height, int bpp) {
    CxImage image = MakePicture(width, height, bpp, [bpp](int x, int y) {
        if (bpp <= 8) {
            const int colors = 1 << bpp;
            return RgbQuad{static_cast<std::uint8_t>((x * 7 + y * 3) % colors), 0, 0, 0};
        }
        return RgbQuad{static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(y * 53),
                       static_cast<std::uint8_t>(x * 11 + y * 29), 0};
    });
    for (int i = 0; i < image.GetNumColors(); ++i) {
        image.SetPaletteColor(i, RgbQuad{static_cast<std::uint8_t>(i * 67 + 3),
                                         static_cast<std::uint8_t>(255 - i * 29),
                                         static_cast<std::uint8_t>(i * 13 + 100), 0});
    }
    return image;
}

// The palette indexes of a picture, row 0 (the bottom row) first.
inline std::vector<int> Indexes(const CxImage& image) {
    std::vector<int> indexes;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            indexes.push_back(image.GetPixelIndex(x, y));
        }
    }
    return indexes;
}

// The kit's picture as RGBA from the top: alpha from the alpha plane, and 0 for pixels the
// transparent index makes transparent.
inline RgbaPicture ToRgba(const CxImage& image) {
    RgbaPicture out{image.GetWidth(), image.GetHeight(), {}};
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int row = 0; row < out.height; ++row) {
        const int y = out.height - 1 - row;
        for (int x = 0; x < out.width; ++x) {
            const RgbQuad c = image.GetPixelColor(x, y, true);
            std::uint8_t* p =
                out.pixels.data() + (static_cast<std::size_t>(row) * out.width + x) * 4;
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
            p[3] = image.AlphaIsValid() ? c.reserved : 255;
            if (image.IsTransparentPixel(x, y)) {
                p[3] = 0;
            }
        }
    }
    return out;
}

// Runs a shell command line; the arguments are the test's own paths and options.
inline int RunCommand(const std::string& line) {
    return std::system((line + " >/dev/null 2>&1").c_str());
}

// Runs a tool from scripts/setup's packages; a missing or failing tool fails the test with the
// line it ran.
inline ::testing::AssertionResult Tool(const std::string& line) {
    const int status = RunCommand(line);
    if (status == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "`" << line << "` failed with status " << status
                                         << " (the tool comes with scripts/setup's packages)";
}

inline std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// ImageMagick: `convert <arguments>`; true when it succeeded.
inline bool Magick(const std::string& arguments) {
    return RunCommand("/usr/bin/convert " + arguments) == 0;
}

// The first picture of a file as ImageMagick decodes it, without applying any orientation.
inline std::optional<RgbaPicture> MagickDecode(const std::filesystem::path& path) {
    const std::string line =
        "/usr/bin/convert " + Quoted(path.string() + "[0]") + " -depth 8 pam:- 2>/dev/null";
    std::FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        bytes.append(buffer, got);
    }
    if (::pclose(pipe) != 0) {
        return std::nullopt;
    }
    // PAM: "P7\nWIDTH w\nHEIGHT h\nDEPTH d\nMAXVAL 255\nTUPLTYPE t\nENDHDR\n" then the tuples.
    const std::size_t end = bytes.find("ENDHDR\n");
    if (bytes.rfind("P7\n", 0) != 0 || end == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream header(bytes.substr(3, end - 3));
    RgbaPicture picture;
    int depth = 0;
    std::string key;
    while (header >> key) {
        if (key == "WIDTH") {
            header >> picture.width;
        } else if (key == "HEIGHT") {
            header >> picture.height;
        } else if (key == "DEPTH") {
            header >> depth;
        } else {
            std::string value;
            header >> value;
        }
    }
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    const char* data = bytes.data() + end + 7;
    if (depth < 1 || depth > 4 || bytes.size() - (end + 7) < count * depth) {
        return std::nullopt;
    }
    picture.pixels.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* in = reinterpret_cast<const std::uint8_t*>(data + i * depth);
        std::uint8_t* out = picture.pixels.data() + i * 4;
        const bool grey = depth <= 2;
        out[0] = in[0];
        out[1] = grey ? in[0] : in[1];
        out[2] = grey ? in[0] : in[2];
        out[3] = depth == 2 ? in[1] : depth == 4 ? in[3] : 255;
    }
    return picture;
}

// The largest difference of any channel between two pictures of the same size; the colour of
// pixels that are fully transparent in both does not count. -1 when the sizes differ.
inline int MaxDifference(const RgbaPicture& a, const RgbaPicture& b) {
    if (a.width != b.width || a.height != b.height) {
        return -1;
    }
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        const bool bothClear = a.pixels[i + 3] == 0 && b.pixels[i + 3] == 0;
        for (std::size_t c = bothClear ? 3 : 0; c < 4; ++c) {
            worst = std::max(worst, std::abs(int{a.pixels[i + c]} - int{b.pixels[i + c]}));
        }
    }
    return worst;
}

// Expects a decoded picture of the format, depth and alpha plane given, whose pixels stray from
// the oracle's by at most `tolerance` in any channel.
inline void ExpectDecodedAs(const CxImage& ours, ImageFormat format, int bpp, bool alpha,
                            const RgbaPicture& oracle, int tolerance) {
    EXPECT_EQ(ours.GetType(), format);
    EXPECT_EQ(ours.GetBpp(), bpp);
    EXPECT_EQ(ours.AlphaIsValid(), alpha);
    const int difference = MaxDifference(ToRgba(ours), oracle);
    EXPECT_GE(difference, 0) << "sizes differ";
    EXPECT_LE(difference, tolerance);
}

// A PNG file whose header claims width x height at the colour type and bit depth given, with a
// few bytes of image data (one row's filter byte, far too little for any picture but the
// smallest) and its end: what a header reader answers at once and a decoder refuses.
inline std::string PngClaiming(std::uint32_t width, std::uint32_t height, int colorType = 2,
                               int depth = 8) {
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    auto chunk = [&be32](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const char c : body) {
            crc ^= static_cast<std::uint8_t>(c);
            for (int k = 0; k < 8; ++k) {
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
        }
        return be32(static_cast<std::uint32_t>(data.size())) + body + be32(~crc);
    };
    const std::string header = be32(width) + be32(height) + static_cast<char>(depth) +
                               static_cast<char>(colorType) + std::string(3, '\0');
    // A zlib stream holding one stored zero byte.
    const std::string data("\x78\x01\x01\x01\x00\xFE\xFF\x00\x00\x01\x00\x01", 12);
    return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) +
           chunk("IEND", "");
}

// Whether two kit pictures hold the same size, depth, colours and alpha pixel for pixel.
inline bool SamePixels(const CxImage& a, const CxImage& b) {
    return a.GetBpp() == b.GetBpp() && MaxDifference(ToRgba(a), ToRgba(b)) == 0;
}

}  // namespace pagemoor::test
