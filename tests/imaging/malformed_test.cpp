// Every file of the malformed corpus reproduces a fault a decoder once had or could have; each
// is named after that fault. Whatever format the name claims, and whatever the content shows,
// loading must refuse it with a reason: no crash, no hang, no picture.

#include "imaging/file_types.h"
#include "imaging/ximage.h"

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
        EXPECT_FALSE(image.Load(path, format)) << path;
        EXPECT_FALSE(image.IsValid()) << path;
        EXPECT_FALSE(image.GetLastError().empty()) << path;
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace pagemoor
