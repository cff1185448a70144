#pragma once

// Printing the album from the editor: the print dialog, preset to the album's pages; what the
// user chose there, turned into the job's options; the job itself, on a printer or into a PDF
// file; and its outcome, turned into the message the window shows.

#include "document/album.h"
#include "render/print.h"
#include "render/undrawn_pictures.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace pagemoor {

// The resolution sheets are composed at: sharp on paper, and an A4 sheet stays a bitmap of
// about 35 MB, where a printer's own resolution (1200 dpi and more) would ask for half a
// gigabyte a sheet.
inline constexpr int kEditorPrintDpi = 300;

// The pages and copies the user chose on the printer in the print dialog, for an album of
// `pageCount` pages: all pages, or the chosen range pulled into 1..pageCount. Copies are never
// fewer than one.
PrintOptions PrintOptionsFromPrinter(const QPrinter& printer, int pageCount);

// Asks the user for the printer, pages and copies, on a printer already preset to print the
// album (see PrintAlbumWithDialog). True when the user confirmed, with the printer set as they
// chose; false when they cancelled.
using PrintDialogRunner = std::function<bool(QPrinter& printer)>;

// The platform's print dialog over `parent`: page range offered and limited to 1..pageCount,
// print to file and copies offered.
bool RunPrintDialog(QWidget* parent, QPrinter& printer, int pageCount);

// How printing from the editor ended.
struct AlbumPrintOutcome {
    // None: the user cancelled the print dialog, and nothing was printed or written. Otherwise
    // the job's report, or why it failed.
    std::optional<Result<PrintReport>> job;
    // The pictures that could not be drawn, each once; their places on the sheets stayed empty.
    std::vector<UndrawnPictures::Entry> undrawn;

    bool Cancelled() const { return !job.has_value(); }
};

// Shows the print dialog (`ask`; the platform's dialog when none is given) preset to print
// pages 1 to the last, and prints what the user chose on the printer they chose, as job
// "Pagemoor". A printer gets the sheets as the job goes; a PDF file is written only when the
// whole job succeeded, so a failed job leaves any file of that name as it was. An album without
// pages shows no dialog and fails.
AlbumPrintOutcome PrintAlbumWithDialog(QWidget* parent, const CAlbum& album,
                                       const PrintDialogRunner& ask = {});

// What to tell the user after printing: why the job failed, which pages came out blank and which
// pictures were left out. Nothing when all went well or the user cancelled.
std::optional<QString> PrintOutcomeMessage(const AlbumPrintOutcome& outcome);

}  // namespace pagemoor
