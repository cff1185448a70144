#pragma once

// Export web pages: a small static web site of the album. Every page becomes an HTML file that
// shows the page picture under five navigation buttons; index files show nine pages each as
// clickable thumbnails. Links use "/" so the site works from any disk and any web server.

#include "base/status.h"
#include "document/album.h"
#include "export/export_run.h"

#include <string>
#include <string_view>

namespace pagemoor {

// The title of every HTML file.
inline constexpr const char* kWebTitle = "Pagemoor";
// Thumbnails per index file.
inline constexpr int kPagesPerIndex = 9;

// The navigation pictures, as copied from the button folder beside the program into image/.
inline constexpr const char* kButtonUp = "~kvo_t.gif";
inline constexpr const char* kButtonFirst = "~kvo_f.gif";
inline constexpr const char* kButtonPrevious = "~kvo_p.gif";
inline constexpr const char* kButtonNext = "~kvo_n.gif";
inline constexpr const char* kButtonLast = "~kvo_l.gif";

// "index.htm" for k = 0, "index<k>.htm" after it.
std::string IndexFileName(int k);
// The index files an album of `pageCount` pages needs: pageCount / 9 rounded up.
int IndexFileCount(int pageCount);

// The table of index file k with the thumbnails of pages 9k .. 9k + 8, empty rows where the
// pages run out and, when there are several index files, the row of links between them.
std::string IndexTableText(int k, int pageCount);
// The body of page i's file: the up, first, previous, next and last buttons and the picture.
std::string WebPageBody(int i, int pageCount);
// The whole file: the HTML head with the title, the body and the closing tags, every line ending
// in CR LF.
std::string HtmlDocument(std::string_view title, std::string_view body);
// Writes HtmlDocument(title, body) to the path, replacing the file only once it is complete.
Status WriteHtmlFile(std::string_view title, std::string_view body, const std::string& path);

// Writes image/, the page files, the index files and the navigation pictures into the folder.
// An album without pages is refused with nothing created.
ExportReport ExportWebPages(const CAlbum& album, const std::string& folderText,
                            const ExportOptions& options = {});

}  // namespace pagemoor
