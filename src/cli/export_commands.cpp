/*
 * Runs the three album exports of the command line: page pictures, a web site and a viewer folder.
 * Each Run function wraps its own exporter and arguments in a callback and passes it to RunExport,
 * which loads the album, supplies the cache and the progress line, and turns the returned report
 * into output and an exit status. The builders at the end tie a command's name, help text and
 * argument counts to its Run function. They ask for exactly two positional arguments, which is why
 * the code indexes ALBUM and DIR without checking how many there are.
 */
#include "cli/command.h"
#include "document/album.h"
#include "document/album_file.h"
#include "export/export_photos.h"
#include "export/export_viewer.h"
#include "export/export_web.h"
#include "imaging/file_types.h"
#include "render/picture_cache.h"

#include <functional>

namespace pagemoor::cli {
namespace {

// Reads the album, runs the export with a progress line and reports the folder written (on
// stdout) or every file that could not be written (on stderr, failing the command).
int RunExport(const Arguments& args, Context& context,
              const std::function<ExportReport(const CAlbum&, const ExportOptions&)>& run) {
    const std::string& albumPath = args.positional[0];
    CAlbum album;
    if (const Status read = ReadAlbumFile(albumPath, album); !read) {
        return context.Fail(read.message());
    }
    ProgressLine progress(context.err(), "exporting page");
    ExportOptions options;
    options.cache = &PictureCache::Shared();
    // The callback holds the progress line by reference, so the export must not keep it after run
    // returns. It answers true each time, as nothing on the command line cancels an export.
    options.progress = [&](int done, int total) {
        progress.Update(done, total);
        return true;
    };
    const ExportReport report = run(album, options);
    // Ends the progress line before anything else is written to the same stream.
    progress.Finish();
    // Pictures that could not be drawn are only noted; report.ok() alone decides the exit status.
    NoteUndrawnPictures(context, report.undrawnPictures);
    if (report.ok()) {
        context.out() << report.folder << '\n';
        return kSuccess;
    }
    // Fail is called for its message here and its result is dropped, so three failed files give
    // three messages and one failing status.
    for (const ExportFailure& failure : report.failures) {
        context.Fail(failure.reason);
    }
    return kFailure;
}

int RunExportPhotos(const Arguments& args, Context& context) {
    PhotoExportChoices choices;
    choices.folder = args.positional[1];
    // Last gives null when the option is absent, and then the default in PhotoExportChoices stays.
    if (const std::string* name = args.Last("--name")) {
        choices.name = *name;
    }
    if (const std::string* type = args.Last("--type")) {
        // The type is looked up before the album is read, so a mistyped one is refused at once as
        // a usage error.
        const ExportType* found = ExportTypeForExtension(*type);
        if (found == nullptr) {
            return context.Usage("--type takes bmp, jpg, png, tga, pcx, tif or webp");
        }
        choices.type = *found;
    }
    // Capturing by reference is enough, because RunExport calls the function before it returns and
    // choices lives until then.
    return RunExport(args, context, [&](const CAlbum& album, const ExportOptions& options) {
        return ExportPhotos(album, choices, options);
    });
}

int RunExportWeb(const Arguments& args, Context& context) {
    return RunExport(args, context, [&](const CAlbum& album, const ExportOptions& options) {
        return ExportWebPages(album, args.positional[1], options);
    });
}

int RunExportViewer(const Arguments& args, Context& context) {
    return RunExport(args, context, [&](const CAlbum& album, const ExportOptions& options) {
        return ExportViewerAlbum(album, args.positional[1], options);
    });
}

// Shared ending of the three help texts. The text before it is wrapped in std::string because two
// character pointers cannot be joined with +.
constexpr const char* kFolderRule =
    "      DIR is created when only its last level is missing; an empty DIR means the Export\n"
    "      folder beside the program. Files of the same names are replaced, and the folder\n"
    "      written is printed.\n";

}  // namespace

// The true beside an option means that a value follows it. The defaults and the list of types in
// the help are plain text and must be kept in step with PhotoExportChoices and the message in
// RunExportPhotos.
Command ExportPhotosCommand() {
    return {
        "export-photos",
        "ALBUM.abm DIR [--name NAME] [--type bmp|jpg|png|tga|pcx|tif|webp]",
        std::string("      Writes every page at zoom 1.0 as DIR/NAME0.TYPE, DIR/NAME1.TYPE, ...\n"
                    "      (NAME \"default\" and TYPE bmp unless given; JPEG and WebP at quality\n"
                    "      75).\n") +
            kFolderRule,
        {{"--name", true}, {"--type", true}},
        2,
        2,
        &RunExportPhotos,
        true};
}

Command ExportWebCommand() {
    return {
        "export-web",
        "ALBUM.abm DIR",
        std::string("      Writes a web site of the album into DIR: index.htm with nine page\n"
                    "      thumbnails per index file, page0.htm, page1.htm, ... with navigation\n"
                    "      buttons, and the pictures in DIR/image.\n") +
            kFolderRule,
        {},
        2,
        2,
        &RunExportWeb,
        true};
}

Command ExportViewerCommand() {
    return {
        "export-viewer",
        "ALBUM.abm DIR",
        std::string("      Writes a folder for the viewer: the pages as DIR/image/00000000.jpg,\n"
                    "      00000001.jpg, ..., the viewer program folivo and its language files\n"
                    "      in DIR/lang, and DIR/index.html, the same viewer for a web browser\n"
                    "      (its button pictures in DIR/icons), which lists the pages written.\n"
                    "      Once every page is written, the page pictures of an earlier, longer\n"
                    "      export are removed from DIR/image.\n") +
            kFolderRule,
        {},
        2,
        2,
        &RunExportViewer,
        true};
}

}  // namespace pagemoor::cli
