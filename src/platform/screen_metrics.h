#pragma once

#include "document/units.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace pagemoor {

// The screen device capabilities that page units, margins, miniatures and print scales rest on.
// Album coordinates are screen pixels at zoom 1.0, so these are fixed values rather than the
// real monitor's: an album shows its objects at the same places on every machine.
struct ScreenMetrics {
    int horzRes = 1920;   // HORZRES, pixels
    int vertRes = 1080;   // VERTRES, pixels
    int horzSize = 508;   // HORZSIZE, millimetres
    int vertSize = 286;   // VERTSIZE, millimetres
    int logPixelsY = 96;  // LOGPIXELSY, dots per inch

    PixelDensity Horizontal() const { return {horzRes, horzSize}; }
    PixelDensity Vertical() const { return {vertRes, vertSize}; }

    friend bool operator==(const ScreenMetrics&, const ScreenMetrics&) = default;

    // The process-wide metrics: the defaults, or PAGEMOOR_SCREEN when it holds a valid
    // "HORZRES,VERTRES,HORZSIZE,VERTSIZE,LOGPIXELSY". An invalid value is reported once on
    // stderr and the defaults are kept.
    static const ScreenMetrics& Current();

    // The metrics for a value of PAGEMOOR_SCREEN (null: unset). An invalid value gives the
    // defaults and one line on `messages`.
    static ScreenMetrics FromSetting(const char* value, std::FILE* messages);
};

// Parses "HORZRES,VERTRES,HORZSIZE,VERTSIZE,LOGPIXELSY": five positive decimal integers.
// On failure returns false, leaves `out` unchanged and says why in `error`.
bool ParseScreenMetrics(std::string_view text, ScreenMetrics& out, std::string& error);

}  // namespace pagemoor
