#pragma once

// The image editor's picture commands that take more than one kit call, with the editor's own
// presets and arithmetic. The editor, its dialogs and pagemoor-cli all run them through these
// functions, so a picture comes out the same whichever way it was edited. Each works on the
// picture in place and, when it fails, leaves it as it was and says why.

#include "imaging/ximage.h"

#include <array>
#include <cstdint>
#include <string>

namespace pagemoor {

// The editor's five 3 x 3 convolutions.
enum class Convolution { Blur, Soften, Sharpen, Edge, Emboss };

struct ConvolutionKernel {
    // Three rows of three; the first row weighs the row below the pixel.
    std::array<int, 9> weights;
    int divisor;
    int offset;
};

const ConvolutionKernel& KernelOf(Convolution convolution);
Status ApplyConvolution(CxImage& image, Convolution convolution);

// The new size is the old one times the factor, truncated; fast picks the nearest pixel,
// otherwise the picture is smoothed. A factor that leaves no pixel fails.
Status ResampleByFactor(CxImage& image, float factor, bool fast);

// To 1, 4 or 8 bits from a true-colour copy of the picture, with the standard palette of that
// depth or, when optimized and 4 or 8 bits are asked for, the palette the octree quantizer finds
// (16 or 256 entries, black beyond the colours found).
Status DecreaseBppCommand(CxImage& image, int bitsPerPixel, bool errorDiffusion, bool optimized);

// A grey picture whose grey levels are shown as hues.
Status PseudoColors(CxImage& image);

// The threshold level the editor offers first: the picture's mean brightness.
std::uint8_t ThresholdPreset(const CxImage& image);

// Four picture files whose channels make the picture: the red channel of the first, the green
// of the second and the blue of the third, read as the components of the colour space (0 RGB,
// 1 HSL, 2 YUV, 3 YIQ, 4 XYZ), and the grey values of the optional fourth as alpha.
struct CombineSources {
    std::string red;
    std::string green;
    std::string blue;
    std::string alpha;  // empty for none
    int colorSpace = 0;
};
Status CombineFromFiles(CxImage& image, const CombineSources& sources);

}  // namespace pagemoor
