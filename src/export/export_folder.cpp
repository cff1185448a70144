#include "export/export_folder.h"

#include "export/export_files.h"
#include "platform/app_paths.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace pagemoor {

namespace {

// The absolute folder the text names, without a trailing slash; nothing on disk is looked at.
std::string ResolveExportFolder(std::string_view text, const std::string& programFolder) {
    std::string folder(text);
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    if (folder.empty()) {
        folder = QFile::encodeName(DefaultExportFolder(QFile::decodeName(programFolder.c_str()),
                                                       QDir::homePath()))
                     .toStdString();
    }
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ignored);
    if (!absolute.empty()) {
        folder = absolute.lexically_normal().string();
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
    }
    return folder;
}

// A folder that can be entered is used as it is; only a missing one is created, and only the
// last level of it, so a mistyped parent does not grow a tree of new folders.
Status EnterOrCreateFolder(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            return Status::Failure("cannot export into " + folder + ": it is a file, not a folder");
        }
        if (::access(folder.c_str(), X_OK) != 0) {
            return Status::SystemFailure("enter folder", folder, errno);
        }
        return Status();
    }
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        return Status::SystemFailure("create folder", folder, errno);
    }
    return Status();
}

}  // namespace

Result<std::string> ExportFolder(std::string_view text, const std::string& programFolder) {
    std::string folder = ResolveExportFolder(text, programFolder);
    if (Status entered = EnterOrCreateFolder(folder); !entered) {
        return entered;
    }
    return folder;
}

Result<std::string> OpenExportFolder(const CAlbum& album, std::string_view text,
                                     const ExportOptions& options, ExportReport& report) {
    if (album.PageCount() == 0) {
        Status refused = Status::Failure("the album has no pages to export");
        report.failures.push_back({{}, refused.message()});
        return refused;
    }
    // Resolved here rather than through ExportFolder so that the report's entry names the folder.
    std::string folder = ResolveExportFolder(text, ProgramFolderOf(options));
    if (Status entered = EnterOrCreateFolder(folder); !entered) {
        report.failures.push_back({folder, entered.message()});
        return entered;
    }
    report.folder = folder;
    return folder;
}

}  // namespace pagemoor
