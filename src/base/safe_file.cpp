/*
 * Replaces a file's contents by way of a new file in the same folder, which is written, synced,
 * closed and then renamed over the target. Until the rename, the old contents stay as they were,
 * and a failure removes the new file. CheckReplaceable tests beforehand, without writing, whether
 * the folder allows this. Both work on the file behind a symbolic link but name the path the
 * caller gave in their messages.
 */
#include "base/safe_file.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;

Status Failure(const fs::path& target, int error) {
    return Status::SystemFailure("save", target.string(), error);
}

// A write may take only part of the bytes: if 4 of 10 go out, the next turn offers the other 6. On
// false, errno still holds the cause.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new file beside the target, created exclusively so that nothing else's file is reused. The
// mode 0666 lets the umask decide the permissions of a file that did not exist before.
int CreateSibling(const fs::path& target, fs::path& created) {
    std::random_device entropy;
    std::mt19937_64 random(entropy());
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        created = folder / ("." + target.filename().string() + "." + suffix + ".tmp");
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; any other error goes back at once, with
        // errno set for the caller.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// The rename changes the folder, so the folder is synced too. A failure here goes unreported, as
// the new contents are already in place.
void SyncFolder(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file that replacing `requested` writes: the file a symbolic link points to.
fs::path ReplacedFile(const fs::path& requested) {
    std::error_code ec;
    // Renaming over a link would replace the link itself and leave the file it points to
    // unchanged. If the link cannot be resolved, the path is used as given.
    if (fs::is_symlink(fs::symlink_status(requested, ec))) {
        const fs::path resolved = fs::weakly_canonical(requested, ec);
        if (!ec) {
            return resolved;
        }
    }
    return requested;
}

}  // namespace

Status CheckReplaceable(const fs::path& requested) {
    const fs::path target = ReplacedFile(requested);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        return Failure(requested, EISDIR);
    }
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return Failure(requested, errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return Failure(requested, ENOTDIR);
    }
    // Creating and renaming need write and search permission on the folder; the target's own
    // permission bits are not asked.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return Failure(requested, errno);
    }
    return {};
}

Status ReplaceFileContents(const fs::path& requested, std::string_view bytes) {
    const fs::path target = ReplacedFile(requested);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        return Failure(requested, EISDIR);
    }

    fs::path temporary;
    const int fd = CreateSibling(target, temporary);
    if (fd < 0) {
        return Failure(requested, errno);
    }
    int error = 0;
    if (!WriteAll(fd, bytes)) {
        // Saved at once, because the close and unlink below may overwrite errno.
        error = errno;
    } else {
        if (exists) {
            // Best effort: some file systems have no permission bits to keep.
            (void)::fchmod(fd, existing.st_mode & 07777);
        }
        // Synced before the rename, or a crash could leave the target's name on a file whose bytes
        // never reached the disk.
        if (::fsync(fd) != 0) {
            error = errno;
        }
    }
    // An error from close counts only if nothing failed earlier, so the first cause is the one
    // reported.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    // Both names lie in one folder, so the rename swaps the file in one step: whoever opens the
    // target gets the old contents or the new, not a mixture.
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Failure(requested, error);
    }
    SyncFolder(target);
    return {};
}

}  // namespace pagemoor
