#pragma once

// Export photos: every page of the album at zoom 1.0 as one picture file, named with a common
// prefix and the page's 0-based index.

#include "document/album.h"
#include "export/export_run.h"
#include "imaging/file_types.h"

#include <string>

namespace pagemoor {

// What the Export photos dialog answers.
struct PhotoExportChoices {
    std::string name = "default";
    std::string folder;  // the folder field's text
    ExportType type = kExportTypes[0];
};

// Writes Format("%s/%s%d.%s", folder, name, i, extension) for every page i, overwriting files
// of those names and touching nothing else. An album without pages is refused with nothing
// created.
ExportReport ExportPhotos(const CAlbum& album, const PhotoExportChoices& choices,
                          const ExportOptions& options = {});

}  // namespace pagemoor
