/*
 * Turns paper sizes and scaled coordinates into whole pixels without running past the int range.
 * The floating-point results all end in one truncating helper that pins them to the int limits,
 * and a density of zero millimetres gives zero instead of a division.
 */
#include "document/units.h"

#include "document/album.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace pagemoor {

namespace {

template <typename Real>
int Truncated(Real value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<Real>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<Real>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace

int TruncateToInt(double value) {
    return Truncated(value);
}

int TruncateToInt(long double value) {
    return Truncated(value);
}

int SaturateToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int ScaleToDevice(int value, float scale, int offset) {
    // Truncated before the offset is added: 3 at scale 0.5 with offset -2 gives 1 - 2 = -1, not
    // -0.5 cut to 0.
    return TruncateToInt(static_cast<double>(TruncateToInt(value * scale)) + offset);
}

CSize PagePixelSizeTimes100(const CPaperInfo& paper, PixelDensity horizontal) {
    if (horizontal.millimetres == 0) {
        return {};
    }
    const double perMm = static_cast<double>(horizontal.pixels);
    const auto side = [&](int hundredths) {
        // With 1000 pixels over 250 mm, 21000 hundredths give 84000, which PagePixelSize cuts to
        // 840.
        return TruncateToInt(hundredths * perMm / horizontal.millimetres);
    };
    return {side(paper.Size.cx), side(paper.Size.cy)};
}

CSize PagePixelSize(const CPaperInfo& paper, PixelDensity horizontal) {
    const CSize times100 = PagePixelSizeTimes100(paper, horizontal);
    return {times100.cx / 100, times100.cy / 100};
}

int HundredthsMmToPixels(int hundredths, PixelDensity density) {
    if (density.millimetres == 0) {
        return 0;
    }
    return TruncateToInt(static_cast<double>(hundredths) * density.pixels /
                         (static_cast<double>(density.millimetres) * 100.0));
}

}  // namespace pagemoor
