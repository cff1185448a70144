#pragma once

// File steps the exports share besides writing pages: the subfolders they create and the files
// they copy from beside the program.

#include "base/status.h"
#include "export/export_run.h"

#include <string>

namespace pagemoor {

// What a copy that did not fail came to.
enum class CopyOutcome { Copied, SourceMissing };

// Copies the file, replacing an existing destination only once the copy is complete, and gives
// the copy the source's permission bits so that a program stays executable. A source that does
// not exist is SourceMissing and no failure; any other trouble is the failure, which says why.
Result<CopyOutcome> CopyFileReplacing(const std::string& source, const std::string& destination);

// The folder the export copies program files from: the options' program folder, or the folder
// beside the running program.
std::string ProgramFolderOf(const ExportOptions& options);

// Creates the folder when it is missing; an existing folder is fine. When it can be neither
// (no right to create it, a file of that name in the way), fails with the reason, so that the
// export says so once instead of failing on every file meant for it.
Status CreateSubfolder(const std::string& folder);

}  // namespace pagemoor
