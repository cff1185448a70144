/*
 * Turns lengths and scaled coordinates into int pixels without int overflow. The paper and margin
 * conversions multiply in double before they divide and end in TruncateToInt, whose two overloads
 * share one template. PagePixelSize divides the result of PagePixelSizeTimes100, so both rest on
 * the same truncated number. MulDiv stands apart: it stays in integers and rounds instead of
 * truncating.
 */
#include "base/units.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace pagemoor {

namespace {

template <typename Real>
int Truncated(Real value) {
    // NaN goes first because it fails both range tests below and would reach the cast, which is
    // undefined for NaN and for values outside int.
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
    // The product is truncated before the offset is added, and the sum is made in double so it
    // cannot overflow. With 3, 0.5 and -2, 1.5 becomes 1 and the result is -1; truncating only the
    // sum, -0.5, would give 0.
    return TruncateToInt(static_cast<double>(TruncateToInt(value * scale)) + offset);
}

CSize PagePixelSizeTimes100(CSize paper, PixelDensity horizontal) {
    if (horizontal.millimetres == 0) {
        return {};
    }
    const double perMm = static_cast<double>(horizontal.pixels);
    const auto side = [&](int hundredths) {
        return TruncateToInt(hundredths * perMm / horizontal.millimetres);
    };
    return {side(paper.cx), side(paper.cy)};
}

CSize PagePixelSize(CSize paper, PixelDensity horizontal) {
    const CSize times100 = PagePixelSizeTimes100(paper, horizontal);
    // For a side of 21000 at 1920 pixels over 508 mm, times100 holds 79370 and the page side is
    // 793.
    return {times100.cx / 100, times100.cy / 100};
}

int HundredthsMmToPixels(int hundredths, PixelDensity density) {
    if (density.millimetres == 0) {
        return 0;
    }
    return TruncateToInt(static_cast<double>(hundredths) * density.pixels /
                         (static_cast<double>(density.millimetres) * 100.0));
}

int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    const long long product = static_cast<long long>(a) * b;
    const long long divisor = c;
    const bool negative = (product < 0) != (divisor < 0);
    // |product| < 2^62, so the magnitudes and their sum below cannot overflow.
    const unsigned long long num = product < 0 ? 0ULL - static_cast<unsigned long long>(product)
                                               : static_cast<unsigned long long>(product);
    const unsigned long long den = divisor < 0 ? 0ULL - static_cast<unsigned long long>(divisor)
                                               : static_cast<unsigned long long>(divisor);
    unsigned long long quotient = num / den;
    // A remainder of at least half the divisor rounds the magnitude up, and the sign returns
    // afterwards: 7 * 1 / 2 gives 4, -7 * 1 / 2 gives -4.
    if (2 * (num % den) >= den) {
        ++quotient;
    }
    // A negative result may have a magnitude one larger, since INT_MIN has no positive counterpart
    // in int; the negation below is therefore made in 64 bits.
    if (quotient > static_cast<unsigned long long>(INT_MAX) + (negative ? 1 : 0)) {
        return -1;
    }
    return negative ? static_cast<int>(-static_cast<long long>(quotient))
                    : static_cast<int>(quotient);
}

}  // namespace pagemoor
