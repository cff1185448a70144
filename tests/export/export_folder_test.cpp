/*
 * Checks how ExportFolder turns the text of a folder choice into the folder an export writes to,
 * and what it creates on the way. Resolve passes each text together with a program folder inside
 * the test's own temporary folder. Accepted texts are judged by the returned path and the folder
 * on disk, refused ones by the message and by what was left untouched.
 */
#include "export/export_folder.h"
#include "support/files.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace pagemoor {
namespace {

using test::WriteBytes;

class ExportFolderTest : public test::TempFolderTest {
protected:
    Result<std::string> Resolve(const std::string& text) {
        return ExportFolder(text, (folder_ / "program").string());
    }
};

TEST_F(ExportFolderTest, TrailingSlashesAreRemovedAndAMissingLastLevelIsCreated) {
    const std::string expected = (folder_ / "Out").string();
    for (const std::string& text : {expected, expected + "/", expected + "///"}) {
        const Result<std::string> folder = Resolve(text);
        ASSERT_OK(folder) << text;
        EXPECT_EQ(*folder, expected) << text;
        EXPECT_TRUE(std::filesystem::is_directory(expected)) << text;
    }
}

TEST_F(ExportFolderTest, AnEmptyTextMeansTheExportFolderBesideTheProgram) {
    std::filesystem::create_directories(folder_ / "program");
    // Slashes alone count as empty once the trailing ones are removed, so "/" does not mean the
    // root folder.
    for (const char* text : {"", "/", "//"}) {
        const Result<std::string> folder = Resolve(text);
        ASSERT_OK(folder) << text;
        EXPECT_EQ(*folder, (folder_ / "program/Export").string()) << text;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "program/Export"));
}

TEST_F(ExportFolderTest, AFolderWhoseParentIsMissingIsNotCreated) {
    const Result<std::string> folder = Resolve((folder_ / "New/Sub").string());
    EXPECT_FALSE(folder.ok());
    // Only the last level may be created, so New must not be left behind when New/Sub is refused.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "New"));
    EXPECT_EQ(folder.message(), "cannot create folder " + (folder_ / "New/Sub").string() +
                                    ": No such file or directory");
}

TEST_F(ExportFolderTest, AFileOfThatNameIsRefusedAndKept) {
    WriteBytes(folder_ / "taken", "keep me");
    const Result<std::string> folder = Resolve((folder_ / "taken").string());
    EXPECT_FALSE(folder.ok());
    EXPECT_NE(folder.message().find("not a folder"), std::string::npos) << folder.message();
    EXPECT_EQ(test::ReadBytes(folder_ / "taken"), "keep me");
}

TEST_F(ExportFolderTest, ARelativeTextIsTakenFromTheCurrentFolderWhichStaysAsItWas) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    const Result<std::string> resolved = Resolve("web/");
    const std::filesystem::path after = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back before an assertion can
    // leave the test early.
    std::filesystem::current_path(before);

    ASSERT_OK(resolved);
    EXPECT_EQ(*resolved, (folder_ / "web").string());
    EXPECT_EQ(after, folder_);
}

}  // namespace
}  // namespace pagemoor
