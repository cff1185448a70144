/*
 * Opens regular files and hands out their bytes, in pieces or whole, within the caller's limit.
 * Open takes the size from the open descriptor, and ReadAll later holds the file to that size,
 * while Read counts what it has delivered in consumed_ and holds the count against the limit.
 * ReadFileToString chains Open and ReadAll.
 */
#include "base/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pagemoor {

namespace {

// read(2) without the interruptions of a signal; -1 with errno set on failure.
ssize_t ReadSome(int descriptor, void* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, capacity);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

}  // namespace

Result<RegularFile> RegularFile::Open(const std::filesystem::path& path, ReadLimit limit) {
    const std::string name = path.string();
    // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return Status::SystemFailure("read", name, errno);
    }
    // The object owns the descriptor from here on, so each refusal below closes it through the
    // destructor. The size stays 0 until fstat has told it.
    RegularFile file(descriptor, name, 0, limit);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        return file.ReadFailure(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return Status::Failure(name + " is a folder");
    }
    if (!S_ISREG(info.st_mode)) {
        return Status::Failure(name + " is not a regular file");
    }
    file.size_ = static_cast<std::uint64_t>(info.st_size);
    // The limit itself is allowed: with maxBytes 100, a file of 100 bytes opens and one of 101 is
    // refused.
    if (file.size_ > limit.maxBytes) {
        return file.TooLarge();
    }
    // A regular file never makes a reader wait; the flag only served the opening.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return file.ReadFailure(errno);
    }
    return file;
}

RegularFile::RegularFile(int descriptor, std::string path, std::uint64_t size, ReadLimit limit)
    : descriptor_(descriptor)
    , path_(std::move(path))
    , size_(size)
    , limit_(limit) {}

// The source is left with -1, which its destructor skips, so the descriptor is closed once.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
    , path_(std::move(other.path_))
    , size_(other.size_)
    , consumed_(other.consumed_)
    , limit_(other.limit_) {}

// Closes the file held so far before taking over the other one. Without the self check, an object
// assigned to itself would keep the number of a descriptor it had just closed.
RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
        size_ = other.size_;
        consumed_ = other.consumed_;
        limit_ = other.limit_;
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

Status RegularFile::TooLarge() const {
    return Status::Failure(path_ + " is too large to be read as " + std::string(limit_.what));
}

Status RegularFile::ReadFailure(int error) const {
    return Status::SystemFailure("read", path_, error);
}

Result<std::size_t> RegularFile::Read(void* buffer, std::size_t capacity) {
    const ssize_t got = ReadSome(descriptor_, buffer, capacity);
    if (got < 0) {
        return ReadFailure(errno);
    }
    consumed_ += static_cast<std::uint64_t>(got);
    // Checked after the bytes have arrived, so the buffer may be filled although the call fails.
    // With a limit of 100, reads of 64 and 36 pass, and one further byte makes 101 and fails.
    if (consumed_ > limit_.maxBytes) {
        return TooLarge();
    }
    return static_cast<std::size_t>(got);
}

// Reads from the descriptor's current position, so it has to come before any Read: after a Read of
// 4 bytes from a file of 10, only 6 would be left and the call would fail.
Status RegularFile::ReadAll(void* buffer) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::uint64_t done = 0;
    while (done < size_) {
        const ssize_t got =
            ReadSome(descriptor_, out + done, static_cast<std::size_t>(size_ - done));
        if (got < 0) {
            return ReadFailure(errno);
        }
        // The file ended early; done stays below size_, which the check after the loop reports.
        if (got == 0) {
            break;
        }
        done += static_cast<std::uint64_t>(got);
    }
    // One byte more tells a file that grew since it was opened.
    unsigned char extra = 0;
    const ssize_t beyond = done == size_ ? ReadSome(descriptor_, &extra, 1) : 0;
    if (beyond < 0) {
        return ReadFailure(errno);
    }
    consumed_ += done + static_cast<std::uint64_t>(beyond);
    if (done != size_ || beyond != 0) {
        return Status::Failure("cannot read " + path_ + ": it changed while it was read");
    }
    return {};
}

Result<std::string> ReadFileToString(const std::filesystem::path& path, ReadLimit limit) {
    Result<RegularFile> file = RegularFile::Open(path, limit);
    if (!file) {
        return file.status();
    }
    std::string bytes(static_cast<std::size_t>(file->Size()), '\0');
    if (Status read = file->ReadAll(bytes.data()); !read) {
        return read;
    }
    return bytes;
}

}  // namespace pagemoor
