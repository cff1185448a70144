#include "export/export_viewer.h"

#include "export/export_folder.h"
#include "export/page_pipeline.h"
#include "render/page_renderer.h"

#include <algorithm>
#include <cctype>

namespace pagemoor {

std::string ViewerPageName(int index) {
    std::string digits = std::to_string(index);
    if (digits.size() < 8) {
        digits.insert(0, 8 - digits.size(), '0');
    }
    return digits + ".jpg";
}

CopyOutcome CopyToFolder(const std::string& targetFolder, std::string_view relativeName,
                         const std::string& programFolder, ExportFailure& failure) {
    // Only the copied name is put in lower case: the folder the user chose is taken as written,
    // because on a file system that tells case apart another spelling is another folder.
    std::string lowered(relativeName);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return CopyFileReplacing(programFolder + "/" + std::string(relativeName),
                             targetFolder + "/" + lowered, failure);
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
        if (ExportFailure failure; !CreateSubfolder(*folder + "/" + subfolder, failure)) {
            report.failures.push_back(std::move(failure));
            return report;
        }
    }
    const bool completed =
        ExportPages(album, options, report, [&](PageRenderer& renderer, int index) {
            EncodedFile file;
            file.path = images + ViewerPageName(index);
            renderer.EncodePage(renderer.Album().PageAt(index), ImageFormat::Jpg, file.bytes,
                                &file.error);
            return std::vector<EncodedFile>{std::move(file)};
        });
    if (!completed) {
        return report;
    }

    // The viewer and its language files. One that is missing beside this program is left out:
    // the pages are still there to be shown with any copy of the viewer.
    const std::string programFolder = ProgramFolderOf(options);
    for (const char* name : {kViewerProgram, kViewerLangSimplified, kViewerLangTraditional}) {
        ExportFailure failure;
        if (CopyToFolder(*folder, name, programFolder, failure) == CopyOutcome::Failed) {
            report.failures.push_back(std::move(failure));
        }
    }
    return report;
}

}  // namespace pagemoor
