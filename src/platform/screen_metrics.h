#pragma once

#include "base/status.h"
#include "base/units.h"

#include <cstdio>
#include <string>
#include <string_view>

class QPaintDevice;

namespace pagemoor {

// The device capabilities the drawing code asks for (GetDeviceCaps).
enum class DeviceCap { HorzRes, VertRes, HorzSize, VertSize, LogPixelsY };

struct DeviceCaps {
    int horzRes = 0;     // HORZRES, pixels across
    int vertRes = 0;     // VERTRES, pixels down
    int horzSize = 0;    // HORZSIZE, millimetres across
    int vertSize = 0;    // VERTSIZE, millimetres down
    int logPixelsY = 0;  // LOGPIXELSY, logical dots per inch, vertically

    PixelDensity Horizontal() const { return {horzRes, horzSize}; }
    PixelDensity Vertical() const { return {vertRes, vertSize}; }
    int Get(DeviceCap cap) const;

    // The process-wide screen: what memory contexts compatible with the screen report.
    static DeviceCaps Screen();
    // What a paint device reports about itself: its size in pixels and millimetres, its dpi.
    static DeviceCaps From(const QPaintDevice& device);

    friend bool operator==(const DeviceCaps&, const DeviceCaps&) = default;
};

// The screen that page units, margins, miniatures and print scales rest on. Album coordinates
// are screen pixels at zoom 1.0, so these are fixed values rather than the real monitor's: an
// album shows its objects at the same places on every machine.
struct ScreenMetrics : DeviceCaps {
    ScreenMetrics()
        : DeviceCaps{1920, 1080, 508, 286, 96} {}
    ScreenMetrics(int pixelsAcross, int pixelsDown, int mmAcross, int mmDown, int dpiY)
        : DeviceCaps{pixelsAcross, pixelsDown, mmAcross, mmDown, dpiY} {}

    // The process-wide metrics: the defaults, or PAGEMOOR_SCREEN when it holds a valid
    // "HORZRES,VERTRES,HORZSIZE,VERTSIZE,LOGPIXELSY". An invalid value is reported once on
    // stderr and the defaults are kept.
    static const ScreenMetrics& Current();

    // The metrics for a value of PAGEMOOR_SCREEN (null: unset). An invalid value gives the
    // defaults and one line on `messages`.
    static ScreenMetrics FromSetting(const char* value, std::FILE* messages);
};

// Parses "HORZRES,VERTRES,HORZSIZE,VERTSIZE,LOGPIXELSY": five positive decimal integers; a
// failure says why.
Result<ScreenMetrics> ParseScreenMetrics(std::string_view text);

}  // namespace pagemoor
