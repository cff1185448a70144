#pragma once

// File steps the exports share besides writing pages: the subfolders they create and the files
// they copy from beside the program.

#include "export/export_run.h"

#include <string>

namespace pagemoor {

enum class CopyOutcome { Copied, SourceMissing, Failed };

// Copies the file, replacing an existing destination only once the copy is complete, and gives
// the copy the source's permission bits so that a program stays executable. A source that does
// not exist is SourceMissing and leaves `failure` alone; any other trouble is Failed with the
// reason in `failure`.
CopyOutcome CopyFileReplacing(const std::string& source, const std::string& destination,
                              ExportFailure& failure);

// The folder the export copies program files from: the options' program folder, or the folder
// beside the running program.
std::string ProgramFolderOf(const ExportOptions& options);

// Creates the folder when it is missing; an existing one is fine. Whatever goes wrong shows up
// as the files that cannot be written into it.
void CreateSubfolder(const std::string& folder);

}  // namespace pagemoor
