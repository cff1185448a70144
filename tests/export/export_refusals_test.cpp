// What every export refuses before it writes a page: an album without pages, and a subfolder it
// needs that cannot be made.

#include "export/export_photos.h"
#include "export/export_support.h"
#include "export/export_viewer.h"
#include "export/export_web.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;
using test::FilesUnder;
using test::SetImmutable;

struct ExportKind {
    const char* name;
    std::function<ExportReport(const CAlbum&, const std::string& folder, const ExportOptions&)> run;
};

const ExportKind kPhotos{
    "Photos", [](const CAlbum& album, const std::string& folder, const ExportOptions& options) {
        PhotoExportChoices choices;
        choices.folder = folder;
        return ExportPhotos(album, choices, options);
    }};
const ExportKind kWeb{"Web", &ExportWebPages};
const ExportKind kViewer{"Viewer", &ExportViewerAlbum};

class ExportRefusal : public test::TempFolderTest, public testing::WithParamInterface<ExportKind> {
protected:
    ExportReport Export(const CAlbum& album, const fs::path& folder) {
        ExportOptions options;
        options.programFolder = (folder_ / "program").string();
        return GetParam().run(album, folder.string(), options);
    }
};

TEST_P(ExportRefusal, AnAlbumWithoutPagesIsRefusedBeforeAnythingIsCreated) {
    fs::create_directories(folder_ / "existing");
    for (const fs::path& target : {folder_ / "new", folder_ / "existing"}) {
        const ExportReport report = Export(CAlbum{}, target);
        EXPECT_FALSE(report.ok());
        EXPECT_EQ(report.folder, "");
        ASSERT_EQ(report.failures.size(), 1u);
        EXPECT_EQ(report.failures[0].reason, "the album has no pages to export");
    }
    EXPECT_FALSE(fs::exists(folder_ / "new"));
    EXPECT_TRUE(fs::is_empty(folder_ / "existing"));
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportRefusal, testing::Values(kPhotos, kWeb, kViewer),
                         test::CaseName());

// How the subfolder is kept from being created.
enum class Blocker {
    FileInTheWay,    // a file of the subfolder's name: mkdir fails for root too
    ReadOnlyFolder,  // no write right, and the immutable flag where the test runs as root
};

struct SubfolderCase {
    const char* name;
    ExportKind kind;
    const char* subfolder;
    Blocker blocker;
    const char* reason;  // the system's words, for a file in the way; any for a read-only folder
};

class SubfolderRefusal : public test::TempFolderTest,
                         public testing::WithParamInterface<SubfolderCase> {
protected:
    void TearDown() override {
        SetImmutable(folder_ / "out", false);
        fs::permissions(folder_ / "out", fs::perms::owner_all, fs::perm_options::add);
        TempFolderTest::TearDown();
    }
};

// A subfolder the export needs that cannot be created is said once, with the reason, and
// nothing more is written: no failure for every page meant for it.
TEST_P(SubfolderRefusal, IsOneFailureAndNothingIsWritten) {
    const SubfolderCase& c = GetParam();
    const fs::path out = folder_ / "out";
    fs::create_directories(out);
    std::vector<std::string> before;
    if (c.blocker == Blocker::FileInTheWay) {
        test::WriteBytes(out / c.subfolder, "mine");
        before = {c.subfolder};
    } else {
        fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec);
        if (::access(out.c_str(), W_OK) == 0 && !SetImmutable(out, true)) {
            GTEST_SKIP() << "this process can write into any folder here";
        }
    }
    ExportOptions options;
    options.programFolder = (folder_ / "program").string();
    const ExportReport report = c.kind.run(test::BlankAlbum(3), out.string(), options);

    EXPECT_FALSE(report.ok());
    ASSERT_EQ(report.failures.size(), 1u);
    const std::string subfolder = (out / c.subfolder).string();
    EXPECT_EQ(report.failures[0].path, subfolder);
    const std::string start = "cannot create folder " + subfolder + ": ";
    EXPECT_EQ(report.failures[0].reason.substr(0, start.size()), start);
    if (c.reason != nullptr) {
        EXPECT_EQ(report.failures[0].reason, start + c.reason);
    }
    EXPECT_EQ(FilesUnder(out), before);
    if (c.blocker == Blocker::FileInTheWay) {
        EXPECT_EQ(test::ReadBytes(out / c.subfolder), "mine");
    }
}

INSTANTIATE_TEST_SUITE_P(Exports, SubfolderRefusal,
                         testing::Values(SubfolderCase{"WebImageFileInTheWay", kWeb, "image",
                                                       Blocker::FileInTheWay, "File exists"},
                                         SubfolderCase{"WebReadOnlyFolder", kWeb, "image",
                                                       Blocker::ReadOnlyFolder, nullptr},
                                         SubfolderCase{"ViewerImageFileInTheWay", kViewer, "image",
                                                       Blocker::FileInTheWay, "File exists"},
                                         SubfolderCase{"ViewerLangFileInTheWay", kViewer, "lang",
                                                       Blocker::FileInTheWay, "File exists"},
                                         SubfolderCase{"ViewerReadOnlyFolder", kViewer, "image",
                                                       Blocker::ReadOnlyFolder, nullptr}),
                         test::CaseName());

}  // namespace
}  // namespace pagemoor
