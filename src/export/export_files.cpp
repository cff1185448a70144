/*
 * Copies single files and creates single folders for the exports, handing every problem back as a
 * Status instead of throwing. A copy goes through stat, read, replace and chmod in that order, so
 * a missing or unreadable source is found before the destination is touched.
 */
#include "export/export_files.h"

#include "base/regular_file.h"
#include "base/safe_file.h"
#include "imaging/decode_limits.h"
#include "platform/app_paths.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace pagemoor {

Result<CopyOutcome> CopyFileReplacing(const std::string& source, const std::string& destination) {
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0) {
        // ENOTDIR means a parent in the path is a plain file, so the source cannot exist either.
        if (errno == ENOENT || errno == ENOTDIR) {
            return CopyOutcome::SourceMissing;
        }
        return Status::SystemFailure("read", source, errno);
    }
    // Copies are pictures, button images and the viewer program, held whole in memory: the kit's
    // limit for a picture file is far above every one of them.
    const Result<std::string> bytes =
        ReadFileToString(source, {DecodeLimits().maxFileBytes, "a file to copy"});
    if (!bytes) {
        return bytes.status();
    }
    if (const Status written = ReplaceFileContents(destination, *bytes); !written) {
        return written;
    }
    // The mask drops the file type bits, so a mode of 0100755 is applied as 0755. A failure here
    // leaves the new contents in place.
    if (::chmod(destination.c_str(), info.st_mode & 07777) != 0) {
        return Status::Failure("cannot give " + destination + " the permissions of " + source +
                               ": " + std::strerror(errno));
    }
    return CopyOutcome::Copied;
}

std::string ProgramFolderOf(const ExportOptions& options) {
    return options.programFolder.empty() ? QFile::encodeName(ProgramFolder()).toStdString()
                                         : options.programFolder;
}

Status CreateSubfolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0) {
        return Status();
    }
    // Saved at once, because the stat below may overwrite errno and the failure must give mkdir's
    // reason.
    const int error = errno;
    struct stat info {};
    if (error == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return Status();
    }
    return Status::SystemFailure("create folder", folder, error);
}

}  // namespace pagemoor
