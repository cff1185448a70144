#pragma once

#include "base/status.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace pagemoor {

// Replaces the file at `target` with `bytes`, never leaving a half-written target behind: the
// bytes go to a new file in the same folder, are flushed to the disk, and the new file is then
// renamed over the target. A target that is a symbolic link has the file it points to replaced.
// An existing target keeps its permission bits; a new one gets the usual 0666 less the umask.
Status ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);
// The same for the bytes of an encoded picture.
inline Status ReplaceFileContents(const std::filesystem::path& target,
                                  const std::vector<std::uint8_t>& bytes) {
    return ReplaceFileContents(
        target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Whether ReplaceFileContents could write the target now: its folder exists and takes new files,
// and the target is no folder; the failure is the one the write would report. Work that takes
// long before it writes (reading a folder of photos, say) checks first, so that a mistyped target
// fails at once. The disk's free space is not looked at.
Status CheckReplaceable(const std::filesystem::path& target);

}  // namespace pagemoor
