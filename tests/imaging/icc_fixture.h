#pragma once

// Colour profiles for tests, built with littleCMS's own calls, and littleCMS's own conversion of
// colours to sRGB as the expected result.

#include "base/geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <lcms2.h>
#include <string>
#include <vector>

namespace pagemoor::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes SaveProfile(cmsHPROFILE profile, const char* description) {
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// An RGB profile of the given primaries, white D65 and sRGB's curve; with `large` it carries a
// long copyright text, which makes it too large for one JPEG marker.
inline Bytes RgbProfile(const cmsCIExyYTRIPLE& primaries, const char* description,
                        bool large = false) {
    const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
    const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsFreeToneCurve(curve);
    if (large) {
        const std::string text(70000, 'c');
        cmsMLU* copyright = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(copyright, "en", "US", text.c_str());
        cmsWriteTag(profile, cmsSigCopyrightTag, copyright);
        cmsMLUfree(copyright);
    }
    return SaveProfile(profile, description);
}

inline const cmsCIExyYTRIPLE kP3 = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
inline const cmsCIExyYTRIPLE kAdobe = {{0.640, 0.330, 1}, {0.210, 0.710, 1}, {0.150, 0.060, 1}};

inline Bytes DisplayP3(bool large = false) {
    return RgbProfile(kP3, "Display P3", large);
}

// What littleCMS makes of colours in a profile, converted to its own sRGB with perceptual
// intent: the oracle.
inline std::vector<RgbQuad> LcmsToSrgb(const Bytes& profile, const std::vector<RgbQuad>& colors) {
    cmsHPROFILE from =
        cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(from, TYPE_BGRA_8, to, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
    std::vector<RgbQuad> out(colors.size());
    if (transform == nullptr) {
        ADD_FAILURE() << "littleCMS cannot convert from the profile";
        return out;
    }
    cmsDoTransform(transform, colors.data(), out.data(),
                   static_cast<cmsUInt32Number>(colors.size()));
    cmsDeleteTransform(transform);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    for (RgbQuad& c : out) {
        c.reserved = 0;
    }
    return out;
}

}  // namespace pagemoor::test
