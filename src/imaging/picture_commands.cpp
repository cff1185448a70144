/*
 * Combines single CxImage calls into the editor's larger commands and checks their arguments
 * first. Work that could fail halfway is done on a separate CxImage: AllOrNothing hands its steps
 * a copy, and CombineFromFiles builds a new picture from the loaded files. A final Swap then puts
 * the result in the caller's picture, so a return before it leaves that picture alone.
 * ApplyConvolution and ResampleByFactor end in one kit call and pass its status straight back.
 */
#include "imaging/picture_commands.h"

#include "imaging/file_types.h"
#include "imaging/octree_quantizer.h"

#include <cmath>
#include <vector>

namespace pagemoor {

namespace {

// Indexed by the value of Convolution, so the rows must stay in the order of its enumerators. In
// the first three rows the weights add up to the divisor, e.g. 15 - 8 = 7 for Sharpen. In the last
// two they add up to 0 and the divisor is 0, so code that reads a kernel must test the divisor
// before dividing by it.
constexpr ConvolutionKernel kKernels[] = {
    {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0},          {{1, 1, 1, 1, 8, 1, 1, 1, 1}, 16, 0},
    {{-1, -1, -1, -1, 15, -1, -1, -1, -1}, 7, 0}, {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 0, 0},
    {{-1, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 127},
};

// Runs a sequence of kit calls on a copy and keeps the result only when all of them succeed.
template <typename Steps>
Status AllOrNothing(CxImage& image, const Steps& steps) {
    CxImage work = image;
    if (Status status = steps(work); !status) {
        return status;
    }
    // Must stay the last step: a failure in any step has returned by now, with only the copy
    // changed.
    image.Swap(work);
    return Status();
}

}  // namespace

const ConvolutionKernel& KernelOf(Convolution convolution) {
    return kKernels[static_cast<int>(convolution)];
}

Status ApplyConvolution(CxImage& image, Convolution convolution) {
    const ConvolutionKernel& kernel = KernelOf(convolution);
    return image.Filter(kernel.weights, 3, kernel.divisor, kernel.offset);
}

Status ResampleByFactor(CxImage& image, float factor, bool fast) {
    if (!image.IsValid()) {
        return CxImage::Fail("cannot resample an empty picture");
    }
    // The integer size times the single-precision factor, in double precision, truncated.
    const double width = std::trunc(image.GetWidth() * static_cast<double>(factor));
    const double height = std::trunc(image.GetHeight() * static_cast<double>(factor));
    // Written as a negated condition so that a NaN factor, which makes every comparison false,
    // fails too. The 1e9 limit keeps the casts to int below in range. For example, 10 x 10 by 0.7
    // gives 6 x 6, because 0.7 in single precision is slightly less than 0.7, while 10 x 1 by 0.5
    // gives a height of 0 and fails.
    if (!(width >= 1 && height >= 1 && width <= 1e9 && height <= 1e9)) {
        return CxImage::Fail("resampling " + std::to_string(image.GetWidth()) + " x " +
                             std::to_string(image.GetHeight()) + " pixels by " +
                             std::to_string(factor) + " leaves no picture");
    }
    return image.Resample(static_cast<int>(width), static_cast<int>(height), fast ? 1 : 0);
}

Status DecreaseBppCommand(CxImage& image, int bitsPerPixel, bool errorDiffusion, bool optimized) {
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) {
        return CxImage::Fail("a picture cannot be reduced to " + std::to_string(bitsPerPixel) +
                             " bits per pixel");
    }
    return AllOrNothing(image, [&](CxImage& work) {
        // AddPixels below is told the size and row length but not the depth, so the rows must
        // already be at 24 bits when it reads them.
        if (Status raised = work.IncreaseBpp(24); !raised) {
            return raised;
        }
        if (!optimized || bitsPerPixel == 1) {
            return work.DecreaseBpp(bitsPerPixel, errorDiffusion);
        }
        const unsigned colors = bitsPerPixel == 8 ? 256 : 16;
        COctreeQuantizer quantizer(colors, 7);
        quantizer.AddPixels(work.GetBits(0), work.GetWidth(), work.GetHeight(), work.GetEffWidth());
        std::vector<RgbQuad> palette(colors);
        quantizer.WritePalette(palette);
        return work.DecreaseBpp(bitsPerPixel, errorDiffusion, palette);
    });
}

Status PseudoColors(CxImage& image) {
    return AllOrNothing(image, [](CxImage& work) {
        if (!work.IsGrayScale()) {
            if (Status grey = work.GrayScale(); !grey) {
                return grey;
            }
        }
        return work.HuePalette(1.0f);
    });
}

std::uint8_t ThresholdPreset(const CxImage& image) {
    // The cast drops the fraction, so a mean of 127.9 offers 127.
    return static_cast<std::uint8_t>(static_cast<unsigned>(image.Mean()) & 0xFF);
}

Status CombineFromFiles(CxImage& image, const CombineSources& sources) {
    // Checked before any file is read; in the loop below only the alpha path can therefore be
    // empty.
    if (sources.red.empty() || sources.green.empty() || sources.blue.empty()) {
        return CxImage::Fail("the red, green and blue sources are all needed");
    }
    const std::string* paths[] = {&sources.red, &sources.green, &sources.blue, &sources.alpha};
    CxImage loaded[4];
    for (int i = 0; i < 4; ++i) {
        const std::string& path = *paths[i];
        if (path.empty()) {
            // Without an alpha source the three colour channels are combined alone.
            continue;
        }
        ImageFormat format = ImageFormat::Unknown;
        if (!FormatFromExtension(path, format)) {
            return CxImage::Fail("'" + path + "' is not a picture file by its name");
        }
        if (Status read = loaded[i].Load(path, format); !read) {
            return CxImage::Fail("cannot read '" + path + "': " + read.message());
        }
    }
    CxImage red;
    CxImage green;
    CxImage blue;
    if (!loaded[0].SplitRGB(&red, nullptr, nullptr).ok() ||
        !loaded[1].SplitRGB(nullptr, &green, nullptr).ok() ||
        !loaded[2].SplitRGB(nullptr, nullptr, &blue).ok()) {
        return CxImage::Fail("cannot take the channels of the sources");
    }
    CxImage alpha;
    // Without an alpha path loaded[3] is still as constructed, alpha stays empty as well, and
    // Combine gets a null pointer for it.
    if (loaded[3].IsValid()) {
        alpha = CxImage(loaded[3], true, false, false);
        if (Status status = alpha.GrayScale(); !status) {
            return status;
        }
    }
    CxImage result;
    if (Status status = result.Combine(&red, &green, &blue, alpha.IsValid() ? &alpha : nullptr,
                                       sources.colorSpace);
        !status) {
        return status;
    }
    image.Swap(result);
    return Status();
}

}  // namespace pagemoor
