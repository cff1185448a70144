#pragma once

// The folder an export writes into, from the text of an export dialog's folder field.

#include "base/status.h"
#include "document/album.h"
#include "export/export_run.h"

#include <string>
#include <string_view>

namespace pagemoor {

// Trailing slashes are removed; an empty text (or one of slashes only) means the Export folder
// of DefaultExportFolder for `programFolder`. A relative text is taken from the current
// directory. A missing folder is created, one level only: its
// parent must exist. The result is the absolute folder without a trailing slash, or the failure
// that names it and says why. The current directory is left alone, so relative picture paths in
// the album still resolve where they did.
Result<std::string> ExportFolder(std::string_view text, const std::string& programFolder);

// The start of every export: the folder of the text for the options' program folder, noted in
// the report, or the failure, which is also among the report's failures. An album without pages
// has nothing to export: it is refused before any folder is entered or created.
Result<std::string> OpenExportFolder(const CAlbum& album, std::string_view text,
                                     const ExportOptions& options, ExportReport& report);

}  // namespace pagemoor
