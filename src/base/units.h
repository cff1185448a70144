#pragma once

#include "base/geometry.h"

namespace pagemoor {

// Converts a coordinate, scale or size computed in floating point to an integer the way the whole
// system does: truncated toward zero. Values beyond the int range saturate and NaN gives 0, so
// hostile album values can never make the conversion undefined.
int TruncateToInt(double value);
// The same for sums that run in extended precision.
int TruncateToInt(long double value);

// A whole number computed in 64 bits (a sum of hostile album values, say) as an int, saturating
// at the int range instead of overflowing.
int SaturateToInt(long long value);

// A page coordinate on a device: value times the scale (a float product, as every drawing
// scale is), truncated, plus the device offset, saturating instead of overflowing.
int ScaleToDevice(int value, float scale, int offset = 0);

// Pixels across a length in millimetres on one axis of a device: HORZRES over HORZSIZE, or
// VERTRES over VERTSIZE. Kept as the two integers so that every conversion multiplies first
// and divides last, exactly as the page arithmetic is defined.
struct PixelDensity {
    int pixels = 0;
    int millimetres = 0;
};

// The paper's size (in hundredths of a millimetre) in page units (screen pixels at zoom 1.0).
// Both axes use the horizontal density of the screen: the album's unit is one square pixel,
// whatever the screen's aspect.
CSize PagePixelSize(CSize paper, PixelDensity horizontal);
// The same a hundred times larger, before the last truncating division: what thumbnails take
// their percentage of.
CSize PagePixelSizeTimes100(CSize paper, PixelDensity horizontal);

// A length in hundredths of a millimetre (a margin, say) in pixels of a device with the given
// density on that axis, truncated toward zero. A device without a size gives 0.
int HundredthsMmToPixels(int hundredths, PixelDensity density);

// MulDiv: a * b / c computed in 64 bits and rounded half away from zero; -1 when c is 0 or the
// result does not fit an int. Font heights are computed with it.
int MulDiv(int a, int b, int c);

}  // namespace pagemoor
