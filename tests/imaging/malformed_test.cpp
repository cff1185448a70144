// Every file of the malformed corpus reproduces a fault a decoder once had or could have; each
// is named after that fault. Whatever format the name claims, and whatever the content shows,
// loading must refuse it with a reason: no crash, no hang, no picture.

#include "imaging/file_types.h"
#include "imaging/ximage.h"
#include "support/files.h"
#include "support/non_regular_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pagemoor {
namespace {

TEST(MalformedFiles, AreRefusedWithAReason) {
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PAGEMOOR_MALFORMED_DIR)) {
        const std::string path = entry.path().string();
        ImageFormat format = ImageFormat::Unknown;
        FormatFromExtension(path, format);
        CxImage image;
        const Status loaded = image.Load(path, format);
        EXPECT_FALSE(loaded.ok()) << path;
        EXPECT_FALSE(image.IsValid()) << path;
        EXPECT_FALSE(loaded.message().empty()) << path;
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

// A pipe named like a picture would block a plain open for good, a folder is no picture and a
// device never ends: loading and reading the header each refuse them at once, with the reason.
class NonRegularFiles : public test::TempFolderTest {};

TEST_F(NonRegularFiles, AreRefusedAtOnceWithTheirReason) {
    for (const test::NonRegularFile& entry : test::MakeNonRegularFiles(folder_, "photo.jpg")) {
        const std::string reason = entry.path.string() + entry.reason;
        CxImage image;
        const Status loaded = image.Load(entry.path.string(), ImageFormat::Jpg);
        EXPECT_FALSE(loaded.ok()) << entry.kind;
        EXPECT_EQ(loaded.message(), reason) << entry.kind;
        const Result<PictureInfo> info = ReadPictureInfo(entry.path.string(), ImageFormat::Jpg);
        EXPECT_FALSE(info.ok()) << entry.kind;
        EXPECT_EQ(info.message(), reason) << entry.kind;
    }
}

}  // namespace
}  // namespace pagemoor
