#pragma once

// File steps the exports share besides writing pages: the subfolders they create and the files
// they copy from beside the program.

#include "export/export_run.h"

#include <string>
#include <string_view>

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

// "cannot <what> folder <folder>: <the system's words for the error number>".
std::string FolderFailure(const std::string& folder, std::string_view what, int error);

// Creates the folder when it is missing; an existing folder is fine. When it can be neither
// (no right to create it, a file of that name in the way), returns false with the reason in
// `failure`, so that the export says so once instead of failing on every file meant for it.
bool CreateSubfolder(const std::string& folder, ExportFailure& failure);

}  // namespace pagemoor
