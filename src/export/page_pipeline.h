#pragma once

// Pages of an export are independent: they are drawn and encoded on all cores, while the files
// are written on the calling thread strictly in page order, so the folder fills in the order
// and with the names the export promises, and a stop leaves only complete files behind.

#include "base/status.h"
#include "document/album.h"
#include "export/export_run.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pagemoor {

class PageRenderer;
class PictureCache;
class UndrawnPictures;

// One file of a page, encoded and ready to write.
struct EncodedFile {
    std::string path;
    // The file's bytes, or why the page could not be drawn or encoded.
    Result<std::vector<std::uint8_t>> bytes = std::vector<std::uint8_t>();
};

// Draws and encodes page `index` through the renderer, which belongs to the calling thread.
using PageEncoder = std::function<std::vector<EncodedFile>(PageRenderer& renderer, int index)>;
// Takes the files of page `index`, called in page order on the thread that runs the pipeline;
// false stops the pipeline.
using PageWriter = std::function<bool(int index, std::vector<EncodedFile>& files)>;

// Runs the encoder for every page of the album on up to `threads` threads at once (0: the
// process's task pool and the calling thread), all drawing the one album, and the writer for
// every page in order on the calling thread, which draws pages too while it would wait. Returns
// false when the writer stopped it. No more than a few pages per thread wait to be written at any
// time. Pictures that cannot be drawn are noted in `undrawn` when given.
bool EncodePagesInOrder(const CAlbum& album, PictureCache* cache, int threads,
                        const PageEncoder& encode, const PageWriter& write,
                        UndrawnPictures* undrawn = nullptr);

// The pipeline as the exports run it: every page's files written in order with their failures
// in the report, then `afterPage` (what else belongs after the page's files), then the options'
// progress. False, with the report cancelled, when the progress asked to stop.
bool ExportPages(const CAlbum& album, const ExportOptions& options, ExportReport& report,
                 const PageEncoder& encode, const std::function<void(int index)>& afterPage = {});

// Writes the file's bytes, replacing an existing file only once the new one is complete. Fails,
// saying why, for a file that could not be encoded or written.
Status WriteEncodedFile(const EncodedFile& file);

}  // namespace pagemoor
