// Feeds arbitrary bytes to the album reader. Besides not crashing, reading must settle: what the
// writer makes of a read album is an album file, and reads back into an album that it writes
// identically.

#include "document/album_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pagemoor::CAlbum album;
    pagemoor::AlbumReader(album).Read(bytes);
    const std::string written = pagemoor::AlbumText(album);

    pagemoor::CAlbum again;
    pagemoor::AlbumReader reader(again);
    reader.Read(written);
    if (!reader.FoundAlbumSection() || pagemoor::AlbumText(again) != written) {
        std::abort();
    }
    return 0;
}
