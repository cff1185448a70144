/*
 * Writes an album as static HTML: index files with tables of thumbnails, one HTML file per page
 * with navigation buttons, and the pictures in image/. The text builders work only from page
 * numbers and the page count, so links and files agree because both take their names from the same
 * small functions. ExportWebPages opens the folder, creates image/, has ExportPages encode the
 * pictures, writes the HTML after each page, and copies the button pictures last. Failures collect
 * in one report.
 */
#include "export/export_web.h"

#include "base/safe_file.h"
#include "export/export_files.h"
#include "export/export_folder.h"
#include "export/page_pipeline.h"
#include "render/page_renderer.h"

namespace pagemoor {

namespace {

std::string PageFileName(int i) {
    return "page" + std::to_string(i) + ".htm";
}

std::string PagePictureName(int i) {
    return "page" + std::to_string(i) + ".jpg";
}

std::string ThumbnailName(int i) {
    return "tn_page" + std::to_string(i) + ".jpg";
}

// A navigation button: a link to the target around the picture, or the bare picture, without a
// line end, where there is nowhere to go.
std::string NavigationButton(const std::string& target, const char* picture) {
    const std::string image = std::string("<IMG src=\"image/") + picture + "\">";
    if (target.empty()) {
        return image;
    }
    return "<A href=\"" + target + "\">" + image + "</A>\n";
}

}  // namespace

// The first index has no number, so k = 0 gives index.htm and k = 1 gives index1.htm.
std::string IndexFileName(int k) {
    return k == 0 ? "index.htm" : "index" + std::to_string(k) + ".htm";
}

int IndexFileCount(int pageCount) {
    // Rounds up so that a partly filled last index counts: a single page gives kPagesPerIndex /
    // kPagesPerIndex = 1.
    return pageCount <= 0 ? 0 : (pageCount + kPagesPerIndex - 1) / kPagesPerIndex;
}

std::string IndexTableText(int k, int pageCount) {
    std::string table = "<TABLE border=\"0\" width=\"100%\" height=\"100%\">\n";
    // One counter runs through all rows. kPagesPerIndex has to equal the nine cells of the grid: a
    // larger value would leave pages without a thumbnail, a smaller one would repeat pages on the
    // next index.
    int i = k * kPagesPerIndex;
    for (int row = 0; row < 3; ++row) {
        table += "<TR>\n";
        // The page count ends the last index early. With 4 pages and k = 0, the rows hold pages 0
        // to 2, page 3, and nothing; the empty row is still written.
        for (int column = 0; column < 3 && i < pageCount; ++column, ++i) {
            table += "<TD align=center>\n";
            table += "<A href=\"" + PageFileName(i) + "\"><IMG src=\"image/" + ThumbnailName(i) +
                     "\"></A>\n";
            table += "</TD>\n";
        }
        table += "</TR>\n";
    }
    const int indexCount = IndexFileCount(pageCount);
    // A single index has nothing to link to, so the row of index numbers is left out.
    if (indexCount > 1) {
        table += "<TR>\n";
        table += "<TD colspan=3 align=right>\n";
        for (int j = 0; j < indexCount; ++j) {
            // Labels count from 1 but files from 0, so label 2 links to index1.htm. The current
            // index is plain text.
            const std::string label = std::to_string(j + 1);
            table += j == k ? label + "&nbsp"
                            : "<A href=\"" + IndexFileName(j) + "\">" + label + "</A>&nbsp";
            table += "\n";
        }
        table += "</TD>\n";
        table += "</TR>\n";
    }
    table += "</TABLE>\n";
    return table;
}

std::string WebPageBody(int i, int pageCount) {
    const bool hasBefore = i > 0;
    const bool hasAfter = i < pageCount - 1;
    std::string body = "<P align=center>\n";
    // Leads to the index that shows this page's thumbnail, and is a link on every page.
    body += NavigationButton(IndexFileName(i / kPagesPerIndex), kButtonUp);
    // An empty target makes NavigationButton write the bare picture. On page 0 of 3, first and
    // previous are bare while next leads to page1.htm and last to page2.htm.
    body += NavigationButton(hasBefore ? PageFileName(0) : "", kButtonFirst);
    body += NavigationButton(hasBefore ? PageFileName(i - 1) : "", kButtonPrevious);
    body += NavigationButton(hasAfter ? PageFileName(i + 1) : "", kButtonNext);
    body += NavigationButton(hasAfter ? PageFileName(pageCount - 1) : "", kButtonLast);
    body += "</P>\n";
    body += "<P align=center>\n<IMG src=\"image/" + PagePictureName(i) + "\" >\n</P>";
    return body;
}

std::string HtmlDocument(std::string_view title, std::string_view body) {
    std::string text = "<HTML>\n<HEAD>\n<TITLE>\n";
    text += title;
    text += "\n</TITLE>\n</HEAD>\n"
            "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\" VLINK=\"#800080\">\n";
    text += body;
    text += "</BODY>\n</HTML>\n";
    // Every line ends in CR LF, as browsers and the Windows tools people open these files with
    // both accept.
    std::string lines;
    // Room for one line end in every 16 characters; a text with more of them only makes the string
    // grow again.
    lines.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            // Title and body must use bare LF, since a CR already there would be doubled.
            lines += '\r';
        }
        lines += c;
    }
    return lines;
}

Status WriteHtmlFile(std::string_view title, std::string_view body, const std::string& path) {
    return ReplaceFileContents(path, HtmlDocument(title, body));
}

ExportReport ExportWebPages(const CAlbum& album, const std::string& folderText,
                            const ExportOptions& options) {
    ExportReport report;
    const auto folder = OpenExportFolder(album, folderText, options, report);
    if (!folder) {
        return report;
    }
    const std::string root = *folder + "/";
    const std::string images = root + "image/";
    // Every picture goes into this folder, so the export ends here when it cannot be had.
    if (const Status created = CreateSubfolder(root + "image"); !created) {
        report.failures.push_back({root + "image", created.message()});
        return report;
    }

    const int total = album.PageCount();
    // A file that cannot be written is noted and the export goes on with the next one.
    const auto writeHtml = [&](std::string_view body, const std::string& path) {
        if (const Status written = WriteHtmlFile(kWebTitle, body, path); !written) {
            report.failures.push_back({path, written.message()});
        }
    };
    // Pages may be rendered at the same time, so this only returns named bytes and leaves the
    // report alone.
    const PageEncoder encode = [&](PageRenderer& renderer, int index) {
        const CAlbumPage* page = renderer.Album().PageAt(index);
        std::vector<EncodedFile> files;
        files.push_back({images + ThumbnailName(index), renderer.EncodeWebThumbnail(page)});
        files.push_back(
            {images + PagePictureName(index), renderer.EncodePage(page, ImageFormat::Jpg)});
        return files;
    };
    const auto afterPage = [&](int index) {
        writeHtml(WebPageBody(index, total), root + PageFileName(index));
        // An index file follows the last of its pages, so its thumbnails are there before it.
        if (index % kPagesPerIndex == kPagesPerIndex - 1 || index == total - 1) {
            // The second half of the test closes a last index that is not full; without it, its
            // pages would have no index file.
            const int k = index / kPagesPerIndex;
            writeHtml(IndexTableText(k, total), root + IndexFileName(k));
        }
    };
    // A stopped export returns before the buttons are copied; the HTML already written stays.
    if (!ExportPages(album, options, report, encode, afterPage)) {
        return report;
    }

    const std::string buttons = ProgramFolderOf(options) + "/button";
    // A missing source is a successful result holding SourceMissing, so only real copy failures
    // reach the report.
    for (const char* name : {kButtonLast, kButtonNext, kButtonFirst, kButtonUp, kButtonPrevious}) {
        // The names are lower case already; a missing picture leaves its button without a
        // picture, which the page still works without.
        if (const Result<CopyOutcome> copied =
                CopyFileReplacing(buttons + "/" + name, images + name);
            !copied) {
            report.failures.push_back({images + name, copied.message()});
        }
    }
    return report;
}

}  // namespace pagemoor
