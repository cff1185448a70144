/*
 * Reads an album, inserts catalog pages before a chosen page and writes the result to the output
 * path, stopping with an exit status at the first step that fails.
 */
#include "cli/command.h"
#include "document/album_file.h"
#include "render/thumbnail.h"

#include <string>

namespace pagemoor::cli {
namespace {

int RunCatalog(const Arguments& args, Context& context) {
    const std::string& in = args.positional[0];
    PageNumber page;
    // The page text is checked before the album is read, so wrong usage is reported without
    // touching the file.
    if (const int status = ReadPageNumber("PAGE", args.positional[1], page, context);
        status != kSuccess) {
        return status;
    }
    CAlbum album;
    if (const Status read = ReadAlbumFile(in, album); !read) {
        return context.Fail(read.message());
    }
    if (const int status = CheckPageInAlbum(page, album.PageCount(), in, context);
        status != kSuccess) {
        return status;
    }
    // Checked before the album is changed, so paper with too little room ends the command with
    // nothing written.
    if (CatalogGridFor(album.paper).PerPage() <= 0) {
        return context.Fail("the paper of " + in +
                            " leaves no room between its margins for a single thumbnail");
    }
    // The command line counts pages from 1 and the insertion from 0, so PAGE 3 becomes index 2.
    // The two checks above keep the index between 0 and the page count less one.
    InsertCatalogPages(album, page.value - 1);
    const Status saved = AlbumWriter(album, args.positional[2]);
    return saved ? kSuccess : context.Fail(saved.message());
}

}  // namespace

// Exactly three positional arguments are demanded here, which is what lets RunCatalog index them
// without looking at their number.
Command CatalogCommand() {
    return {"catalog",
            "ALBUM.abm PAGE OUT.abm",
            "      Writes the album with catalog pages inserted before page PAGE (1-based):\n"
            "      thumbnails of that page and of every page after it, in rows, as many to a\n"
            "      page as fit between the margins.\n",
            {},
            3,
            3,
            &RunCatalog,
            false};
}

}  // namespace pagemoor::cli
