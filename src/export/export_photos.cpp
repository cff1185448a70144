#include "export/export_photos.h"

#include "export/export_folder.h"
#include "export/page_pipeline.h"
#include "render/page_renderer.h"

namespace pagemoor {

ExportReport ExportPhotos(const CAlbum& album, const PhotoExportChoices& choices,
                          const ExportOptions& options) {
    ExportReport report;
    ExportFailure failure;
    const auto folder = ExportFolder(choices.folder, options.programFolder, failure);
    if (!folder) {
        report.failures.push_back(failure);
        return report;
    }
    report.folder = *folder;

    const std::string prefix = *folder + "/" + choices.name;
    const ExportType type = choices.type;
    const int total = album.PageCount();
    const PageEncoder encode = [&](PageRenderer& renderer, int index) {
        EncodedFile file;
        file.path = prefix + std::to_string(index) + "." + type.extension;
        renderer.EncodePage(renderer.Album().PageAt(index), type.format, file.bytes, &file.error);
        return std::vector<EncodedFile>{std::move(file)};
    };
    const PageWriter write = [&](int index, std::vector<EncodedFile>& files) {
        for (const EncodedFile& file : files) {
            WriteEncodedFile(file, report.failures);
        }
        return !options.progress || options.progress(index + 1, total);
    };
    report.cancelled = !EncodePagesInOrder(album, options.cache, options.threads, encode, write);
    return report;
}

}  // namespace pagemoor
