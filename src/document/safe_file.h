#pragma once

#include "document/file_result.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace pagemoor {

// Replaces the file at `target` with `bytes`, never leaving a half-written target behind: the
// bytes go to a new file in the same folder, are flushed to the disk, and the new file is then
// renamed over the target. A target that is a symbolic link has the file it points to replaced.
// An existing target keeps its permission bits; a new one gets the usual 0666 less the umask.
FileResult ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);
// The same for the bytes of an encoded picture.
inline FileResult ReplaceFileContents(const std::filesystem::path& target,
                                      const std::vector<std::uint8_t>& bytes) {
    return ReplaceFileContents(
        target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace pagemoor
