#pragma once

#include "base/status.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pagemoor {

// How much of a file a reader accepts, and what the file is read as ("a picture", "an album"):
// a larger file is refused before anything is read, with "PATH is too large to be read as WHAT".
struct ReadLimit {
    std::uint64_t maxBytes = 0;
    std::string_view what;
};

// A regular file open for reading: the one way the core and the programs read a file. Opening
// never blocks and refuses what has no end or is no file at all: a named pipe would block the
// reader forever and a device would feed it without end. Each caller reads into a buffer of its
// own kind (plane memory, a parser's chunk, a string).
//
// Failures: "cannot read PATH: <the system's words>" when the file cannot be opened or read,
// "PATH is a folder", "PATH is not a regular file", and the limit's "too large" message.
class RegularFile {
public:
    static Result<RegularFile> Open(const std::filesystem::path& path, ReadLimit limit);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // The size the file had when it was opened; within the limit.
    std::uint64_t Size() const { return size_; }

    // Reads the next bytes, at most `capacity`, into `buffer`; 0 at the end of the file. A file
    // that grows past the limit while it is read fails with the limit's message.
    Result<std::size_t> Read(void* buffer, std::size_t capacity);
    // Reads the whole file, Size() bytes, into `buffer`, which has room for them. A file that
    // got shorter or longer since it was opened fails: its bytes would not be the ones asked for.
    Status ReadAll(void* buffer);

private:
    RegularFile(int descriptor, std::string path, std::uint64_t size, ReadLimit limit);
    Status TooLarge() const;
    Status ReadFailure(int error) const;

    int descriptor_ = -1;
    std::string path_;
    std::uint64_t size_ = 0;
    std::uint64_t consumed_ = 0;
    ReadLimit limit_;
};

// The whole of a regular file as a string.
Result<std::string> ReadFileToString(const std::filesystem::path& path, ReadLimit limit);

}  // namespace pagemoor
