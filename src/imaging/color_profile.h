#pragma once

// Colour profiles through littleCMS. A decoder keeps the ICC profile its file embeds on the
// picture (CxImage::SetIccProfile); every decoding then passes through ConvertToSrgb, which
// turns the colours into sRGB, the space every screen, printer driver and exported file here
// assumes, and drops the profile, so that no later save can label sRGB pixels with it.
// Pictures without a profile are taken as sRGB already.
//
// Samples that never become blue-green-red without a profile's help (CMYK inks, CIELab) are
// converted by their decoder, row by row, through an SrgbRows.

#include "base/status.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pagemoor {

class CxImage;

// The description a profile gives itself ("Display P3", "sRGB IEC61966-2.1"); "unnamed" for a
// profile without one. Fails when the bytes are not a profile littleCMS can read.
Result<std::string> DescribeIccProfile(std::span<const std::uint8_t> profile);

// An ICC profile for colours a file describes by the codes of ITU-T H.273 (the nclx colour
// information of HEIF and AVIF) rather than by a profile: Display P3 (primaries 12), DCI-P3 (11)
// and BT.2020 (9), with the sRGB curve (13, and BT.709's and unspecified ones, which browsers show
// alike), linear light (8) or a plain gamma of 2.2 (4) or 2.8 (5). Empty for sRGB itself, for
// codes left unspecified and for what a profile cannot describe without tone mapping (the HDR
// curves PQ and HLG): those pictures are shown as sRGB.
std::vector<std::uint8_t> IccProfileForColourCodes(int primaries, int transfer);

// Converts a decoded picture's colours from the profile it carries to sRGB with perceptual
// intent: the pixels of a true-colour picture, the palette of a palette picture (the grey levels
// of a grey one), and then forgets the profile. A picture without a profile, with an sRGB
// profile, or with a profile that cannot be read or does not describe the picture's kind of
// colour (an RGB profile on a grey picture, a CMYK one on pixels that are no longer CMYK) keeps
// its pixels as they are: a broken profile never costs the picture. The pixel loop is split
// between cores for large pictures.
void ConvertToSrgb(CxImage& image);

// A conversion of rows of CMYK or CIELab samples into blue-green-red rows, for decoders.
class SrgbRows {
public:
    enum class Input {
        Cmyk,          // 8-bit inks, 0 no ink
        CmykInverted,  // 8-bit inks, 0 full ink (Adobe's CMYK JPEG files)
        Lab,           // 8-bit L* (0..255 for 0..100) and a*, b* offset by 128, D50 white
    };

    // Through the given CMYK profile, or for Lab through littleCMS's own D50 Lab space (the
    // profile is then not used). Fails when the profile cannot be read or is not of the input.
    static Result<SrgbRows> Create(Input input, std::span<const std::uint8_t> profile = {});

    // Converts `width` pixels of 4 (CMYK) or 3 (Lab) bytes each into 3 bytes each.
    void Convert(const std::uint8_t* in, std::uint8_t* bgr, int width) const;

private:
    std::shared_ptr<void> transform_;
    bool wideLab_ = false;
};

}  // namespace pagemoor
