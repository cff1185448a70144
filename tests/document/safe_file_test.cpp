/*
 * Checks that a file is either replaced as a whole or left as it was, with no extra file beside it
 * after success or failure. The tests compare contents, permissions and the names in a temporary
 * folder. The check made in advance must give the same answer and message as the write itself. The
 * last test lowers a limit of the whole process and has to restore it before it ends.
 */
#include "base/safe_file.h"
#include "document/album_file.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::WriteBytes;

class SafeFile : public test::TempFolderTest {
protected:
    // Names in the folder, to show that no temporary file is left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives names in no fixed order, so they are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SafeFile, CreatesAndReplacesFiles) {
    const fs::path target = folder_ / "album.abm";
    ASSERT_TRUE(ReplaceFileContents(target, "first"));
    EXPECT_EQ(ReadBytes(target), "first");
    ASSERT_TRUE(ReplaceFileContents(target, "second, longer"));
    EXPECT_EQ(ReadBytes(target), "second, longer");
    // Empty contents are a valid write and give an empty file.
    ASSERT_TRUE(ReplaceFileContents(target, ""));
    EXPECT_EQ(ReadBytes(target), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"album.abm"});
}

TEST_F(SafeFile, KeepsPermissionsOfTheReplacedFile) {
    const fs::path target = folder_ / "album.abm";
    WriteBytes(target, "old");
    // Set explicitly, because the mode of a newly created file depends on the umask of the
    // process.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFileContents(target, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits that stat puts in the same field.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(SafeFile, ReplacesTheFileBehindASymbolicLink) {
    fs::create_directories(folder_ / "real");
    const fs::path real = folder_ / "real" / "album.abm";
    WriteBytes(real, "old");
    const fs::path link = folder_ / "link.abm";
    fs::create_symlink(real, link);
    ASSERT_TRUE(ReplaceFileContents(link, "new"));
    // Replacing the link itself would leave a regular file here and the old contents in the real
    // one, so both are checked.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "new");
}

// What a save would refuse is known before any work is done, with the save's own message.
TEST_F(SafeFile, CheckingFirstGivesTheSavesAnswer) {
    WriteBytes(folder_ / "file", "x");
    fs::create_directory(folder_ / "folder");
    // The reasons are the system's own error texts. The fourth row uses a regular file as if it
    // were a folder.
    const struct {
        fs::path target;
        const char* reason;  // empty: it could be written
    } cases[] = {{folder_ / "new.abm", ""},
                 {folder_ / "file", ""},
                 {folder_ / "missing" / "a.abm", "No such file or directory"},
                 {folder_ / "file" / "a.abm", "Not a directory"},
                 {folder_ / "folder", "Is a directory"}};
    for (const auto& c : cases) {
        const Status checked = CheckReplaceable(c.target);
        if (*c.reason == '\0') {
            EXPECT_TRUE(checked) << c.target << ": " << checked.message();
            // The check must also leave the target in a state in which the write still succeeds.
            EXPECT_TRUE(ReplaceFileContents(c.target, "y")) << c.target;
        } else {
            EXPECT_EQ(checked.message(),
                      "cannot save " + c.target.string() + ": " + std::string(c.reason));
            EXPECT_EQ(ReplaceFileContents(c.target, "y").message(), checked.message());
        }
    }
}

TEST_F(SafeFile, FailureLeavesTheOldFileAndNoTemporary) {
    // A folder in the target's place, and a folder that does not exist.
    fs::create_directories(folder_ / "taken.abm");
    const Status intoFolder = ReplaceFileContents(folder_ / "taken.abm", "x");
    EXPECT_FALSE(intoFolder);
    EXPECT_NE(intoFolder.message().find("taken.abm"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(folder_ / "taken.abm"));

    const Status noFolder = ReplaceFileContents(folder_ / "none" / "a.abm", "x");
    EXPECT_FALSE(noFolder);
    EXPECT_NE(noFolder.message().find("No such file or directory"), std::string::npos);
    EXPECT_EQ(Names(), std::vector<std::string>{"taken.abm"});
}

TEST_F(SafeFile, FullDiskLeavesTheOldFile) {
    const fs::path target = folder_ / "album.abm";
    const std::string old(100, 'o');
    WriteBytes(target, old);
    // A file size limit makes writing fail as a full disk does (EFBIG instead of ENOSPC).
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, since an ordinary process can raise it again up to the hard
    // one.
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    CAlbum album;
    album.AppendPage();
    const Status result = AlbumWriter(album, target);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler are put back before the first expectation, because they affect
    // everything the process does, including a log written to a file.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result);
    EXPECT_NE(result.message().find("File too large"), std::string::npos);
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"album.abm"});
}

}  // namespace
}  // namespace pagemoor
