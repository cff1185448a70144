#include "document/units.h"

#include "document/album.h"

#include <climits>
#include <cmath>

namespace pagemoor {

int TruncateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

int ScaleToDevice(int value, float scale, int offset) {
    return TruncateToInt(static_cast<double>(TruncateToInt(value * scale)) + offset);
}

CSize PagePixelSize(const CPaperInfo& paper, PixelDensity horizontal) {
    if (horizontal.millimetres == 0) {
        return {};
    }
    const double perMm = static_cast<double>(horizontal.pixels);
    const auto side = [&](int hundredths) {
        return TruncateToInt(hundredths * perMm / horizontal.millimetres) / 100;
    };
    return {side(paper.Size.cx), side(paper.Size.cy)};
}

int HundredthsMmToPixels(int hundredths, PixelDensity density) {
    if (density.millimetres == 0) {
        return 0;
    }
    return TruncateToInt(static_cast<double>(hundredths) * density.pixels /
                         (static_cast<double>(density.millimetres) * 100.0));
}

}  // namespace pagemoor
