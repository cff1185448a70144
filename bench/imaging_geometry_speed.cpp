// Runs one geometry operation on a binary PPM (P6, 8 bits) the way ImageMagick's `convert`
// does, so scripts/compare-geometry-speed can time both programs end to end:
//   imaging_geometry_speed IN.ppm OUT.ppm|- copy|smooth25|nearest25|rotate45
// PPM is not one of the kit's formats, so this program reads and writes it itself; with `-` as
// the output nothing is written, like ImageMagick's `null:` output. `copy` does no operation:
// the script subtracts its time for the net figures. The time of the operation alone goes to
// standard error.

#include "imaging/ximage.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using pagemoor::CxImage;

// Reads a header number, skipping white space and comments.
bool ReadNumber(const std::vector<char>& bytes, std::size_t& at, int& value) {
    while (at < bytes.size()) {
        if (bytes[at] == '#') {
            while (at < bytes.size() && bytes[at] != '\n') {
                ++at;
            }
        } else if (std::strchr(" \t\r\n", bytes[at]) != nullptr) {
            ++at;
        } else {
            break;
        }
    }
    long number = 0;
    const std::size_t start = at;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && number < 1000000) {
        number = number * 10 + (bytes[at++] - '0');
    }
    value = static_cast<int>(number);
    return at > start;
}

bool LoadPpm(const std::string& path, CxImage& image) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    std::vector<char> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        return false;
    }
    std::size_t at = 2;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6' || !ReadNumber(bytes, at, width) ||
        !ReadNumber(bytes, at, height) || !ReadNumber(bytes, at, maxValue) || maxValue != 255 ||
        !image.Create(width, height, 24)) {
        return false;
    }
    ++at;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    if (bytes.size() - at < rowBytes * height) {
        return false;
    }
    for (int r = 0; r < height; ++r) {
        const char* from = bytes.data() + at + rowBytes * r;
        std::uint8_t* to = image.GetBits(height - 1 - r);
        for (std::size_t i = 0; i < rowBytes; i += 3) {
            to[i] = static_cast<std::uint8_t>(from[i + 2]);
            to[i + 1] = static_cast<std::uint8_t>(from[i + 1]);
            to[i + 2] = static_cast<std::uint8_t>(from[i]);
        }
    }
    return true;
}

bool SavePpm(const std::string& path, const CxImage& image) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    std::vector<char> row(rowBytes);
    for (int r = 0; r < height && out; ++r) {
        const std::uint8_t* from = image.GetBits(height - 1 - r);
        for (std::size_t i = 0; i < rowBytes; i += 3) {
            row[i] = static_cast<char>(from[i + 2]);
            row[i + 1] = static_cast<char>(from[i + 1]);
            row[i + 2] = static_cast<char>(from[i]);
        }
        out.write(row.data(), static_cast<std::streamsize>(rowBytes));
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr
            << "usage: imaging_geometry_speed IN.ppm OUT.ppm|- copy|smooth25|nearest25|rotate45\n";
        return 2;
    }
    const std::string op = argv[3];
    CxImage image;
    if (!LoadPpm(argv[1], image)) {
        std::cerr << "cannot read " << argv[1] << " as an 8-bit binary PPM\n";
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const int quarterWidth = (image.GetWidth() + 2) / 4;
    const int quarterHeight = (image.GetHeight() + 2) / 4;
    bool done = true;
    if (op == "smooth25") {
        done = image.Resample(quarterWidth, quarterHeight, 0);
    } else if (op == "nearest25") {
        done = image.Resample(quarterWidth, quarterHeight, 1);
    } else if (op == "rotate45") {
        done = image.Rotate(45.0f);
    } else if (op != "copy") {
        std::cerr << "unknown operation " << op << "\n";
        return 2;
    }
    const auto end = std::chrono::steady_clock::now();
    if (!done) {
        std::cerr << op << " failed: " << image.GetLastError() << "\n";
        return 1;
    }
    std::cerr << op << " alone: " << std::chrono::duration<double, std::milli>(end - start).count()
              << " ms\n";
    if (std::string(argv[2]) != "-" && !SavePpm(argv[2], image)) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
