#pragma once

// Paths that name no regular file: a named pipe (which blocks a plain open for reading until a
// writer comes, so a reader that does not refuse it hangs and the test runner's timeout ends
// the test), a folder, and a device that never ends. A pipe cannot live in the repository: it
// is made when the test runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace pagemoor::test {

struct NonRegularFile {
    const char* kind;
    std::filesystem::path path;
    // The reason a reader gives for refusing it, after the path.
    std::string reason;
};

// A pipe and a folder named `name` in `folder` (in sub-folders of their own, so one name serves
// both), and /dev/zero.
inline std::vector<NonRegularFile> MakeNonRegularFiles(const std::filesystem::path& folder,
                                                       const std::string& name) {
    const std::filesystem::path pipe = folder / "pipe" / name;
    const std::filesystem::path directory = folder / "folder" / name;
    std::filesystem::create_directories(pipe.parent_path());
    std::filesystem::create_directories(directory);
    EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    return {{"Fifo", pipe, " is not a regular file"},
            {"Folder", directory, " is a folder"},
            {"DevZero", "/dev/zero", " is not a regular file"}};
}

}  // namespace pagemoor::test
