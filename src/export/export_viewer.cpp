#include "export/export_viewer.h"

#include "export/export_folder.h"
#include "export/page_pipeline.h"
#include "render/page_renderer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace pagemoor {

namespace {

// The page index of a file the export names itself: eight digits and ".jpg", exactly as
// ViewerPageName writes them; nothing for every other name.
std::optional<int> ViewerPageIndex(std::string_view name) {
    constexpr std::size_t kDigits = 8;
    if (name.size() != kDigits + 4 || name.substr(kDigits) != ".jpg") {
        return std::nullopt;
    }
    int index = 0;
    for (const char c : name.substr(0, kDigits)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        index = index * 10 + (c - '0');
    }
    if (ViewerPageName(index) != name) {
        return std::nullopt;
    }
    return index;
}

// Removes from the image folder the page pictures of an earlier, longer export: the regular
// files named as this export names its pages whose index is the page count or more. The viewer
// lists every picture of the folder, so they would show as pages after this album's last.
// Other names, folders and links are not the export's own and stay.
void RemoveLaterPages(const std::string& images, int pageCount,
                      std::vector<ExportFailure>& failures) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> stale;
    for (fs::directory_iterator it(images, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::optional<int> index = ViewerPageIndex(name);
        std::error_code statusError;
        if (index && *index >= pageCount &&
            it->symlink_status(statusError).type() == fs::file_type::regular) {
            stale.push_back(images + "/" + name);
        }
    }
    if (error) {
        failures.push_back({images, "cannot list folder " + images + ": " + error.message()});
        return;
    }
    for (const std::string& path : stale) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            failures.push_back({path, "cannot remove " + path + ": " + std::strerror(errno)});
        }
    }
}

// Where CopyToFolder puts a file. Only the copied name is put in lower case: the folder the
// user chose is taken as written, because on a file system that tells case apart another
// spelling is another folder.
std::string CopyDestination(const std::string& targetFolder, std::string_view relativeName) {
    std::string lowered(relativeName);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return targetFolder + "/" + lowered;
}

}  // namespace

std::string ViewerPageName(int index) {
    std::string digits = std::to_string(index);
    if (digits.size() < 8) {
        digits.insert(0, 8 - digits.size(), '0');
    }
    return digits + ".jpg";
}

Result<CopyOutcome> CopyToFolder(const std::string& targetFolder, std::string_view relativeName,
                                 const std::string& programFolder) {
    return CopyFileReplacing(programFolder + "/" + std::string(relativeName),
                             CopyDestination(targetFolder, relativeName));
}

ExportReport ExportViewerAlbum(const CAlbum& album, const std::string& folderText,
                               const ExportOptions& options) {
    ExportReport report;
    const auto folder = OpenExportFolder(album, folderText, options, report);
    if (!folder) {
        return report;
    }
    const std::string images = *folder + "/image/";
    for (const char* subfolder : {"image", "lang"}) {
        const std::string path = *folder + "/" + subfolder;
        if (const Status created = CreateSubfolder(path); !created) {
            report.failures.push_back({path, created.message()});
            return report;
        }
    }
    const std::size_t failuresBefore = report.failures.size();
    const bool completed =
        ExportPages(album, options, report, [&](PageRenderer& renderer, int index) {
            std::vector<EncodedFile> files;
            files.push_back(
                {images + ViewerPageName(index),
                 renderer.EncodePage(renderer.Album().PageAt(index), ImageFormat::Jpg)});
            return files;
        });
    if (!completed) {
        return report;
    }
    // Later pages of an earlier export go only once every page of this one is in place. After a
    // stop or a page that could not be written the folder is a mix of old and new pages anyway,
    // which the report says; removing files then would only lose more when the export was
    // stopped because the folder was the wrong one. The next complete export removes them.
    if (report.failures.size() == failuresBefore) {
        RemoveLaterPages(*folder + "/image", album.PageCount(), report.failures);
    }

    // The viewer and its language files. One that is missing beside this program is left out:
    // the pages are still there to be shown with any copy of the viewer.
    const std::string programFolder = ProgramFolderOf(options);
    for (const char* name : {kViewerProgram, kViewerLangSimplified, kViewerLangTraditional}) {
        if (const Result<CopyOutcome> copied = CopyToFolder(*folder, name, programFolder);
            !copied) {
            report.failures.push_back({CopyDestination(*folder, name), copied.message()});
        }
    }
    return report;
}

}  // namespace pagemoor
