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
#include <vector>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;
using test::FilesUnder;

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

}  // namespace
}  // namespace pagemoor
