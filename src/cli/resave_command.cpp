/*
 * Implements the resave command: it reads the album at the first path into memory and writes it to
 * the second, reporting the message of whichever step fails.
 */
#include "cli/command.h"
#include "document/album.h"
#include "document/album_file.h"

namespace pagemoor::cli {
namespace {

int RunResave(const Arguments& args, Context& context) {
    CAlbum album;
    // A failed read returns here, before anything is written to the output path.
    if (const Status read = ReadAlbumFile(args.positional[0], album); !read) {
        return context.Fail(read.message());
    }
    const Status saved = AlbumWriter(album, args.positional[1]);
    return saved ? kSuccess : context.Fail(saved.message());
}

}  // namespace

Command ResaveCommand() {
    return {"resave",
            "IN.abm OUT.abm",
            "      Reads an album file and writes it back as the editor saves it.\n",
            {},
            2,
            2,
            &RunResave,
            false};
}

}  // namespace pagemoor::cli
