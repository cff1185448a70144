#include "base/regular_file.h"
#include "support/files.h"
#include "support/non_regular_files.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace pagemoor {
namespace {

constexpr ReadLimit kLimit{1000, "a test file"};

class RegularFileTest : public test::TempFolderTest {};

TEST_F(RegularFileTest, ReadsAWholeFile) {
    const std::string bytes = std::string("A\0B\r\n", 5) + std::string(700, 'x');
    test::WriteBytes(folder_ / "a.bin", bytes);
    const Result<std::string> read = ReadFileToString(folder_ / "a.bin", kLimit);
    ASSERT_OK(read);
    EXPECT_EQ(*read, bytes);

    test::WriteBytes(folder_ / "empty.bin", "");
    const Result<std::string> empty = ReadFileToString(folder_ / "empty.bin", kLimit);
    ASSERT_OK(empty);
    EXPECT_EQ(*empty, "");
}

TEST_F(RegularFileTest, ReadsInChunksToTheEnd) {
    test::WriteBytes(folder_ / "a.bin", std::string(250, 'q'));
    Result<RegularFile> file = RegularFile::Open(folder_ / "a.bin", kLimit);
    ASSERT_OK(file);
    EXPECT_EQ(file->Size(), 250u);
    std::string joined;
    char chunk[100];
    for (;;) {
        const Result<std::size_t> got = file->Read(chunk, sizeof chunk);
        ASSERT_OK(got);
        if (*got == 0) {
            break;
        }
        joined.append(chunk, *got);
    }
    EXPECT_EQ(joined, std::string(250, 'q'));
}

// A file at the limit is read; one byte more is refused before anything is read.
TEST_F(RegularFileTest, RefusesAFileBeyondTheLimit) {
    test::WriteBytes(folder_ / "at.bin", std::string(1000, 'a'));
    test::WriteBytes(folder_ / "over.bin", std::string(1001, 'a'));
    EXPECT_OK(ReadFileToString(folder_ / "at.bin", kLimit));
    const Result<std::string> over = ReadFileToString(folder_ / "over.bin", kLimit);
    EXPECT_FALSE(over);
    EXPECT_EQ(over.message(),
              (folder_ / "over.bin").string() + " is too large to be read as a test file");
}

// A file that grows past the limit while it is read in chunks is stopped there.
TEST_F(RegularFileTest, AFileGrowingPastTheLimitIsStopped) {
    test::WriteBytes(folder_ / "grows.bin", std::string(10, 'a'));
    Result<RegularFile> file = RegularFile::Open(folder_ / "grows.bin", kLimit);
    ASSERT_OK(file);
    test::WriteBytes(folder_ / "grows.bin", std::string(5000, 'b'));
    std::vector<char> chunk(4096);
    Status outcome;
    for (int round = 0; round < 10 && outcome.ok(); ++round) {
        const Result<std::size_t> got = file->Read(chunk.data(), chunk.size());
        outcome = got.status();
        if (got && *got == 0) {
            break;
        }
    }
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.message().find("too large"), std::string::npos) << outcome.message();
}

// Read at once as a whole, a file whose size changed since it was opened is no longer the file
// that was measured.
TEST_F(RegularFileTest, ReadAllRefusesAFileThatChanged) {
    for (const std::size_t later : {std::size_t{5}, std::size_t{50}}) {
        test::WriteBytes(folder_ / "c.bin", std::string(20, 'a'));
        Result<RegularFile> file = RegularFile::Open(folder_ / "c.bin", kLimit);
        ASSERT_OK(file);
        test::WriteBytes(folder_ / "c.bin", std::string(later, 'b'));
        std::string buffer(20, '\0');
        const Status read = file->ReadAll(buffer.data());
        EXPECT_EQ(read.message(),
                  "cannot read " + (folder_ / "c.bin").string() + ": it changed while it was read")
            << later;
    }
}

TEST_F(RegularFileTest, MissingAndUnreadableFilesSayWhy) {
    const Result<std::string> missing = ReadFileToString(folder_ / "missing.bin", kLimit);
    EXPECT_EQ(missing.message(),
              "cannot read " + (folder_ / "missing.bin").string() + ": No such file or directory");
    if (::geteuid() != 0) {
        test::WriteBytes(folder_ / "locked.bin", "x");
        ASSERT_EQ(::chmod((folder_ / "locked.bin").c_str(), 0), 0);
        const Result<std::string> locked = ReadFileToString(folder_ / "locked.bin", kLimit);
        EXPECT_EQ(locked.message(),
                  "cannot read " + (folder_ / "locked.bin").string() + ": Permission denied");
    }
}

// A pipe (which would block a plain open forever), a folder and an endless device are each
// refused at once with their reason; the test runner's timeout catches a reader that blocks.
TEST_F(RegularFileTest, RefusesWhatIsNoRegularFile) {
    for (const test::NonRegularFile& entry : test::MakeNonRegularFiles(folder_, "x.bin")) {
        const Result<RegularFile> file = RegularFile::Open(entry.path, kLimit);
        EXPECT_EQ(file.message(), entry.path.string() + entry.reason) << entry.kind;
        EXPECT_EQ(ReadFileToString(entry.path, kLimit).message(),
                  entry.path.string() + entry.reason)
            << entry.kind;
    }
}

// A link to a regular file is read through.
TEST_F(RegularFileTest, FollowsALinkToAFile) {
    test::WriteBytes(folder_ / "a.bin", "linked");
    std::filesystem::create_symlink(folder_ / "a.bin", folder_ / "link.bin");
    const Result<std::string> read = ReadFileToString(folder_ / "link.bin", kLimit);
    ASSERT_OK(read);
    EXPECT_EQ(*read, "linked");
}

}  // namespace
}  // namespace pagemoor
