#pragma once

// What the three exports share: how they are told where their program files are and how to
// report progress, and what they hand back. An export never stops at the first file it cannot
// write; it goes on with the next and lists every failure at the end, so the editor can show them
// once and the command line can print them and fail.

#include "render/undrawn_pictures.h"

#include <functional>
#include <string>
#include <vector>

namespace pagemoor {

class PictureCache;

// Called after every page with the pages finished so far and the album's page count, on the
// thread that started the export. Returning false stops the export after the files already
// complete.
using ExportProgress = std::function<bool(int done, int total)>;

struct ExportOptions {
    ExportProgress progress;
    // Decoded pictures are taken from and kept in this cache; none decodes every file again.
    PictureCache* cache = nullptr;
    // The folder whose button/, lang/ and viewer program are copied, and whose Export folder an
    // empty folder text means. Empty: the folder beside the running program.
    std::string programFolder;
    // Pages rendered at the same time at most; 0 for the process's task pool and the caller.
    int threads = 0;
};

// One entry of the report: a file or folder the export could not make, and the message of the
// failure.
struct ExportFailure {
    std::string path;    // the file or folder
    std::string reason;  // a sentence for the user, e.g. "cannot write /a/b: No space left"
};

struct ExportReport {
    // The folder written into, without a trailing slash; empty when it could be neither entered
    // nor created, which the failures then say.
    std::string folder;
    std::vector<ExportFailure> failures;
    // The progress callback asked to stop.
    bool cancelled = false;
    // The pictures that could not be drawn, each once; the pages were written without them.
    std::vector<UndrawnPictures::Entry> undrawnPictures;

    bool ok() const { return !folder.empty() && failures.empty() && !cancelled; }
};

}  // namespace pagemoor
