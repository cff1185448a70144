#pragma once

// The album file: plain text lines "key=value", each ending in CR LF, with a line "Object=..."
// opening each section (Album, Paper, then Page followed by its Image, Text and Thumb objects).
// No header, version or checksum; unknown sections and keys are ignored so that hand-edited and
// foreign files load as far as they make sense.

#include "base/status.h"
#include "document/album.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace pagemoor {

inline constexpr const char* kAlbumExtension = "abm";
inline constexpr const char* kAlbumFileFilter = "Album files (*.abm)|*.abm|All Files (*.*)|*.*||";

// The bytes of the album file for an album. Thumbnails that show a page beyond the last are
// left out, so they are gone after the next load.
std::string AlbumText(const CAlbum& album);

// Writes the album file. The bytes go to a new file in the target's folder, which then replaces
// the target in one step, so a failed or interrupted save leaves the previous file as it was.
// A failure is returned, with a message for the user; the target is then untouched.
Status AlbumWriter(const CAlbum& album, const std::filesystem::path& path);

// Appends a new page to the album and returns it; the editor's version also adds the page to its
// page list.
using AppendPageFn = std::function<CAlbumPage*(CAlbum&)>;

// Reads an album file into an album that the caller has just created with its defaults; the
// bytes can be fed in chunks of any size. CR LF and bare LF both end a line. Lines are read
// whole, however long: a long paragraph of a text or a long path comes back exactly as it was
// written, never cut apart in the middle of a character. The reader never fails on content:
// what it does not know it ignores, malformed numbers read as 0 and objects before the first
// page are skipped. Time and memory grow linearly with the input.
class AlbumReader {
public:
    // Without appendPage, pages are appended with CAlbum::AppendPage.
    explicit AlbumReader(CAlbum& album, AppendPageFn appendPage = {});
    ~AlbumReader();
    AlbumReader(const AlbumReader&) = delete;
    AlbumReader& operator=(const AlbumReader&) = delete;

    void Feed(std::string_view bytes);
    // Handles a last line without line end. A text still being collected is dropped.
    void Finish();

    // The whole of `bytes`, then Finish.
    void Read(std::string_view bytes);

    // Whether an album, paper or page section has been opened so far (a line Object=Album,
    // Object=Paper or Object=Page, matched as every section line is). Bytes without one are not
    // an album file, whatever else they hold: a picture, a text, nothing at all.
    bool FoundAlbumSection() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The folder an album file is in, absolute: what CAlbum::folder holds for an album read from or
// written to that file.
std::string AlbumFolderOf(const std::filesystem::path& albumFile);

// Opens and reads an album file into `album` (see AlbumReader), whose folder becomes the file's.
// Fails, with a message, when the path is not a readable regular file, a read error occurs or the
// file holds no album, paper or page section ("not an album file": an empty file, a picture given
// by mistake); the album may then hold the part read so far, so callers read into a fresh album
// and keep the current one on failure. Damaged lines inside an album are read as AlbumReader
// reads them.
Status ReadAlbumFile(const std::filesystem::path& path, CAlbum& album,
                     const AppendPageFn& appendPage = {});

}  // namespace pagemoor
