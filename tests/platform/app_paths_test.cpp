#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pagemoor {
namespace {

TEST(AppPaths, FoldersLieBesideTheProgram) {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    EXPECT_EQ(ProgramFolder(), program);
    EXPECT_EQ(LangFolder(), program + "/lang");
    EXPECT_EQ(ButtonFolder(), program + "/button");
    EXPECT_EQ(InitialExportFolderText(), QDir::homePath());
}

TEST(AppPaths, DefaultExportFolderIsBesideTheProgramWhenWritable) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    EXPECT_EQ(DefaultExportFolder(program.path(), "/home/someone"), program.path() + "/Export");
    // A program folder that cannot be written (here: one that does not exist) sends exports
    // to the home folder.
    EXPECT_EQ(DefaultExportFolder(program.path() + "/gone", "/home/someone"),
              "/home/someone/Export");
    EXPECT_EQ(DefaultExportFolder("", "/home/someone/"), "/home/someone/Export");
}

}  // namespace
}  // namespace pagemoor
