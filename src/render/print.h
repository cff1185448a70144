#pragma once

// Printing an album: where on the sheet the pages go and at what scale, composing one printed
// page, and the print job that sends a range of pages, copy after copy, to a paged device (a
// printer or a PDF writer). Qt Gui only: a QPrinter is a QPagedPaintDevice, so the editor hands
// one in without this library knowing Qt's print support.

#include "base/geometry.h"
#include "base/status.h"
#include "document/album.h"
#include "platform/screen_metrics.h"
#include "render/undrawn_pictures.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace pagemoor {

class DeviceContext;
class PageRenderer;
class PictureCache;

// The name a print job goes by: the PDF's title, the printer queue's document name.
inline constexpr const char* kPrintJobName = "Pagemoor";

// What a printer reports about its sheet, all in its own device pixels unless said otherwise.
// Device coordinates start at the printable area's top-left corner, not at the sheet's.
struct PrinterGeometry {
    int paperWidth = 0;         // the whole sheet across (PHYSICALWIDTH)
    int paperHeight = 0;        // and down (PHYSICALHEIGHT)
    int offsetX = 0;            // where the printable area starts on the sheet (PHYSICALOFFSETX)
    int offsetY = 0;            // (PHYSICALOFFSETY)
    int printableWidth = 0;     // the printable area across (HORZRES)
    int printableHeight = 0;    // and down (VERTRES)
    int printableWidthMm = 0;   // the printable area in millimetres (HORZSIZE)
    int printableHeightMm = 0;  // (VERTSIZE)
    int dpiX = 0;               // device pixels per inch across
    int dpiY = 0;               // and down
};

// Reads the geometry of a printer or PDF writer from its page layout and resolution.
PrinterGeometry PrinterGeometryOf(const QPagedPaintDevice& printer);

// Where the album's pages are printed: the rectangle in printer pixels (relative to the
// printable area) and the printer pixels per page unit. Empty when nothing can be printed: the
// margins leave no room on the sheet, or the paper or the device has no size.
struct PrintPlacement {
    CRect printed;
    float sx = 0;
    float sy = 0;

    bool IsEmpty() const { return printed.IsEmpty(); }
};

// Fits the whole paper of the album, scaled alike on both axes, into the part of the sheet
// inside the album's margins (never outside the printable area), centred along the axis with
// room to spare. The sheet and the margins meet in twips (1/1440 inch), a unit independent of
// the printer's resolution, and only the result is rounded to printer pixels. The scales turn
// page units (pixels of `screen` at zoom 1.0) into printer pixels.
PrintPlacement PrintLayout(const PrinterGeometry& printer, const CPaperInfo& paper,
                           const DeviceCaps& screen = DeviceCaps::Screen());

// Composes the page of that 1-based number off-screen, as a print-type bitmap the size of the
// printed rectangle, and copies it onto the printer at the rectangle's top-left corner. Fails,
// leaving the sheet untouched, when there is no such page or it could not be composed or copied
// (a bitmap too large for memory, say).
Status PrintPage(PageRenderer& renderer, DeviceContext& printer, const PrintPlacement& placement,
                 int pageNumber);

struct PrintOptions {
    int first = 1;            // first page number to print, 1-based
    std::optional<int> last;  // last page number; none: the album's last page
    int copies = 1;           // the range is printed this many times: 1, 2, 3, 1, 2, 3
    // Decoded pictures kept from sheet to sheet, so that copies do not decode their photos
    // again; none: every sheet decodes its pictures from the files.
    PictureCache* cache = nullptr;
    // Called before every sheet with its position (1-based) and the number of sheets.
    std::function<void(long long sheet, long long sheets)> progress;
    // Called when the job fails after the device was opened, while it still is, so that a
    // printer can drop the pages sent so far (QPrinter::abort) instead of printing them.
    std::function<void()> abort;
    // The pictures that could not be drawn are noted here, each once, when given, whether the
    // job succeeds or not; their places on the sheets stay empty.
    UndrawnPictures* undrawn = nullptr;
};

// What a job that went through reports.
struct PrintReport {
    // The page numbers, in the order printed, whose sheet stayed blank because the page could
    // not be composed; the job goes on past them.
    std::vector<int> blankPages;
};

// Prints pages first..last of the album, copies times, one sheet each, scaled and placed by
// PrintLayout. The caller names the job (kPrintJobName) on its device. The job fails, and says
// why, for an album without pages, a range outside the album, fewer than one copy, margins that
// leave no room, a device that cannot be opened, and a sheet that cannot be started.
Result<PrintReport> PrintAlbum(const CAlbum& album, QPagedPaintDevice& printer,
                               const PrintOptions& options);

// A PDF file standing in for a printer: sheets of the given paper (the album's when none, in
// hundredths of a millimetre), printable to their edges, at the given resolution.
struct PdfPrinter {
    std::optional<CSize> paper;
    int dpi = 300;
};

// Prints into a PDF file titled kPrintJobName. The file is written beside `path` under another
// name and renamed over it only when the whole job succeeded, every page drawn, so a failed job
// leaves any file that was there as it was.
Result<PrintReport> PrintAlbumToPdf(const CAlbum& album, const std::string& path,
                                    const PdfPrinter& pdf, const PrintOptions& options);

}  // namespace pagemoor
