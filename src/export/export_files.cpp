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

CopyOutcome CopyFileReplacing(const std::string& source, const std::string& destination,
                              ExportFailure& failure) {
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return CopyOutcome::SourceMissing;
        }
        failure = {destination, Status::SystemFailure("read", source, errno).message()};
        return CopyOutcome::Failed;
    }
    // Copies are pictures, button images and the viewer program, held whole in memory: the kit's
    // limit for a picture file is far above every one of them.
    const Result<std::string> bytes =
        ReadFileToString(source, {DecodeLimits().maxFileBytes, "a file to copy"});
    if (!bytes) {
        failure = {destination, bytes.message()};
        return CopyOutcome::Failed;
    }
    if (const Status written = ReplaceFileContents(destination, *bytes); !written) {
        failure = {destination, written.message()};
        return CopyOutcome::Failed;
    }
    if (::chmod(destination.c_str(), info.st_mode & 07777) != 0) {
        failure = {destination, "cannot give " + destination + " the permissions of " + source +
                                    ": " + std::strerror(errno)};
        return CopyOutcome::Failed;
    }
    return CopyOutcome::Copied;
}

std::string ProgramFolderOf(const ExportOptions& options) {
    return options.programFolder.empty() ? QFile::encodeName(ProgramFolder()).toStdString()
                                         : options.programFolder;
}

std::string FolderFailure(const std::string& folder, std::string_view what, int error) {
    return "cannot " + std::string(what) + " folder " + folder + ": " + std::strerror(error);
}

bool CreateSubfolder(const std::string& folder, ExportFailure& failure) {
    if (::mkdir(folder.c_str(), 0777) == 0) {
        return true;
    }
    const int error = errno;
    struct stat info {};
    if (error == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return true;
    }
    failure = {folder, FolderFailure(folder, "create", error)};
    return false;
}

}  // namespace pagemoor
