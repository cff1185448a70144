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

std::optional<std::string> ExportFolder(std::string_view text, const std::string& programFolder,
                                        ExportFailure& failure) {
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
    failure = {folder, {}};

    // A folder that can be entered is used as it is; only a missing one is created, and only
    // the last level of it, so a mistyped parent does not grow a tree of new folders.
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            failure.reason = "cannot export into " + folder + ": it is a file, not a folder";
            return std::nullopt;
        }
        if (::access(folder.c_str(), X_OK) != 0) {
            failure.reason = FolderFailure(folder, "enter", errno);
            return std::nullopt;
        }
        return folder;
    }
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        failure.reason = FolderFailure(folder, "create", errno);
        return std::nullopt;
    }
    return folder;
}

std::optional<std::string> OpenExportFolder(const CAlbum& album, std::string_view text,
                                            const ExportOptions& options, ExportReport& report) {
    if (album.PageCount() == 0) {
        report.failures.push_back({{}, "the album has no pages to export"});
        return std::nullopt;
    }
    ExportFailure failure;
    auto folder = ExportFolder(text, ProgramFolderOf(options), failure);
    if (folder) {
        report.folder = *folder;
    } else {
        report.failures.push_back(std::move(failure));
    }
    return folder;
}

}  // namespace pagemoor
