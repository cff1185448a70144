#include "export/export_folder.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace pagemoor {
namespace {

using test::WriteBytes;

class ExportFolderTest : public test::TempFolderTest {
protected:
    std::optional<std::string> Resolve(const std::string& text) {
        return ExportFolder(text, (folder_ / "program").string(), failure_);
    }

    ExportFailure failure_;
};

TEST_F(ExportFolderTest, TrailingSlashesAreRemovedAndAMissingLastLevelIsCreated) {
    const std::string expected = (folder_ / "Out").string();
    for (const std::string& text : {expected, expected + "/", expected + "///"}) {
        EXPECT_EQ(Resolve(text), expected) << text;
        EXPECT_TRUE(std::filesystem::is_directory(expected)) << text;
    }
}

TEST_F(ExportFolderTest, AnEmptyTextMeansTheExportFolderBesideTheProgram) {
    std::filesystem::create_directories(folder_ / "program");
    for (const char* text : {"", "/", "//"}) {
        EXPECT_EQ(Resolve(text), (folder_ / "program/Export").string()) << text;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "program/Export"));
}

TEST_F(ExportFolderTest, AFolderWhoseParentIsMissingIsNotCreated) {
    EXPECT_EQ(Resolve((folder_ / "New/Sub").string()), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "New"));
    EXPECT_EQ(failure_.path, (folder_ / "New/Sub").string());
    EXPECT_EQ(failure_.reason, "cannot create folder " + (folder_ / "New/Sub").string() +
                                   ": No such file or directory");
}

TEST_F(ExportFolderTest, AFileOfThatNameIsRefusedAndKept) {
    WriteBytes(folder_ / "taken", "keep me");
    EXPECT_EQ(Resolve((folder_ / "taken").string()), std::nullopt);
    EXPECT_NE(failure_.reason.find("not a folder"), std::string::npos) << failure_.reason;
    EXPECT_EQ(test::ReadBytes(folder_ / "taken"), "keep me");
}

TEST_F(ExportFolderTest, ARelativeTextIsTakenFromTheCurrentFolderWhichStaysAsItWas) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    const auto resolved = Resolve("web/");
    const std::filesystem::path after = std::filesystem::current_path();
    std::filesystem::current_path(before);

    EXPECT_EQ(resolved, (folder_ / "web").string());
    EXPECT_EQ(after, folder_);
}

}  // namespace
}  // namespace pagemoor
