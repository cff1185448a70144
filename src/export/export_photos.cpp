/*
 * Exports each page as one picture by giving ExportPages an encoder that names and encodes it.
 * OpenExportFolder comes first, since its folder starts every path and its failure is already in
 * the report.
 */
#include "export/export_photos.h"

#include "export/export_folder.h"
#include "export/page_pipeline.h"
#include "render/page_renderer.h"

namespace pagemoor {

ExportReport ExportPhotos(const CAlbum& album, const PhotoExportChoices& choices,
                          const ExportOptions& options) {
    ExportReport report;
    const auto folder = OpenExportFolder(album, choices.folder, options, report);
    if (!folder) {
        return report;
    }
    const std::string prefix = *folder + "/" + choices.name;
    const ExportType type = choices.type;
    ExportPages(album, options, report, [&](PageRenderer& renderer, int index) {
        std::vector<EncodedFile> files;
        // With folder /out and name default, page 0 goes to /out/default0 followed by a dot and
        // the extension.
        files.push_back({prefix + std::to_string(index) + "." + type.extension,
                         renderer.EncodePage(renderer.Album().PageAt(index), type.format)});
        return files;
    });
    return report;
}

}  // namespace pagemoor
