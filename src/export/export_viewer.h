#pragma once

// Export the album for the viewer: a folder that can be handed on without the editor. The pages
// are JPEG files in image/, named so that they list in page order, beside a copy of the viewer
// program and its language files in lang/. The viewer finds the pages by listing image/ beside
// itself; this layout is the whole interface between the two programs. Beside them, index.html is
// the same viewer for a web browser, for machines that cannot run folivo: opened from the folder
// (from disk or any web server) it shows the pages it lists, with the button pictures in icons/.

#include "document/album.h"
#include "export/export_files.h"
#include "export/export_run.h"

#include <string>
#include <string_view>
#include <vector>

namespace pagemoor {

// The viewer program and its language files, relative to the program folder.
inline constexpr const char* kViewerProgram = "folivo";
inline constexpr const char* kViewerLangSimplified = "lang/folivo.sch";
inline constexpr const char* kViewerLangTraditional = "lang/folivo.tch";
// The viewer in a web browser and the folder of its button pictures, in the export folder.
inline constexpr const char* kBrowserViewer = "index.html";
inline constexpr const char* kBrowserViewerIcons = "icons";

// "00000000.jpg", "00000001.jpg", ...: the index padded with zeros to eight digits; a longer
// index keeps all its digits.
std::string ViewerPageName(int index);

// Copies programFolder/relativeName to targetFolder/relativeName with the relative name in lower
// case, replacing an existing file only once the copy is complete and keeping the source's
// permission bits (the viewer stays executable); a source that does not exist is SourceMissing.
Result<CopyOutcome> CopyToFolder(const std::string& targetFolder, std::string_view relativeName,
                                 const std::string& programFolder);

// The browser viewer's page for the pages given (ViewerPageName names, in the order shown). A
// browser cannot list a folder opened from disk, so the page carries its page list; it carries
// the zoom steps and the button tips too, in English and in the two Chinese languages of the
// viewer's language files in programFolder/lang (English where a file or a text is missing).
std::string BrowserViewerPage(const std::vector<std::string>& pageNames,
                              const std::string& programFolder);

// Writes image/ with the pages, the viewer program and lang/ with its two language files, and
// the browser viewer (index.html and icons/) listing the pages written. An album without pages
// is refused with nothing created. Once every page is written, the page pictures of an earlier,
// longer export are removed from image/ (only regular files named as ViewerPageName names pages,
// from the album's page count on), so the viewer shows this album's pages only; a stopped
// export, or one with a page that could not be written, removes nothing. A stopped export
// writes no browser viewer, and one with a page that could not be written leaves that page out
// of its list.
ExportReport ExportViewerAlbum(const CAlbum& album, const std::string& folderText,
                               const ExportOptions& options = {});

}  // namespace pagemoor
