#include "imaging/file_types.h"
#include "render/picture_cache.h"
#include "render_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace pagemoor {
namespace {

class PictureCacheTest : public test::TempFolderTest {};

TEST_F(PictureCacheTest, KeepsADecodedPictureUntilItsFileChanges) {
    const std::string path =
        test::SavePicture(test::Flat(8, 8, test::Rgb(255, 0, 0)), folder_, "pic.bmp");
    PictureCache cache(64 << 20);
    const auto first = cache.Get(path, ImageFormat::Bmp);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Get(path, ImageFormat::Bmp), first);  // the same decoded picture

    // A new picture of another size under the same name, with a later time.
    test::SavePicture(test::Flat(9, 8, test::Rgb(0, 0, 255)), folder_, "pic.bmp");
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) +
                                               std::chrono::seconds(2));
    const auto second = cache.Get(path, ImageFormat::Bmp);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetWidth(), 9);
    EXPECT_EQ(test::ColorOf(second->GetPixelColor(0, 0)), Rgb(0, 0, 255));

    // The same size rewritten in place: only the time tells.
    test::SavePicture(test::Flat(9, 8, test::Rgb(0, 255, 0)), folder_, "pic.bmp");
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) +
                                               std::chrono::seconds(4));
    EXPECT_EQ(test::ColorOf(cache.Get(path, ImageFormat::Bmp)->GetPixelColor(0, 0)),
              Rgb(0, 255, 0));
}

TEST_F(PictureCacheTest, WhatCannotBeReadIsNull) {
    test::WriteBytes(folder_ / "broken.png", "no picture");
    std::filesystem::create_directory(folder_ / "folder.png");
    PictureCache cache(64 << 20);
    EXPECT_EQ(cache.Get((folder_ / "broken.png").string(), ImageFormat::Png), nullptr);
    EXPECT_EQ(cache.Get((folder_ / "missing.png").string(), ImageFormat::Png), nullptr);
    EXPECT_EQ(cache.Get((folder_ / "folder.png").string(), ImageFormat::Png), nullptr);
    EXPECT_EQ(cache.BytesHeld(), 0u);
}

// A 400 x 300 JPEG drawn at 100 x 75 or less needs a quarter of its pixels on each side, at 50 x
// 38 an eighth (each side rounded up); drawn larger than half, the whole picture.
TEST_F(PictureCacheTest, JpegFilesAreDecodedNoLargerThanTheyAreDrawn) {
    const std::string path =
        test::SavePicture(test::MakePicture(400, 300, 24,
                                            [](int x, int y) {
                                                return test::Rgb(x * 255 / 399, y * 255 / 299, 128);
                                            }),
                          folder_, "photo.jpg");
    struct Case {
        int drawWidth;
        int drawHeight;
        int width;
        int height;
    };
    PictureCache cache(64 << 20);
    for (const Case& c : {Case{100, 75, 100, 75}, Case{101, 75, 200, 150}, Case{50, 38, 50, 38},
                          Case{50, 39, 100, 75}, Case{201, 10, 400, 300}, Case{0, 0, 400, 300},
                          Case{400, 300, 400, 300}}) {
        const auto picture = cache.Get(path, ImageFormat::Jpg, c.drawWidth, c.drawHeight);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), c.width) << c.drawWidth << "x" << c.drawHeight;
        EXPECT_EQ(picture->GetHeight(), c.height) << c.drawWidth << "x" << c.drawHeight;
    }
    // Other formats always decode whole.
    const std::string png =
        test::SavePicture(test::Flat(400, 300, test::Rgb(1, 2, 3)), folder_, "photo.png");
    EXPECT_EQ(cache.Get(png, ImageFormat::Png, 50, 38)->GetWidth(), 400);
}

// Probing learns a JPEG's size from its header but still decodes it (small), so a file whose
// data is cut short is refused as drawing it would fail; the small picture is kept for drawing.
TEST_F(PictureCacheTest, ProbingTellsTheSizeAsShownAndKeepsTheSmallPicture) {
    const std::string path = test::SavePicture(
        test::MakePicture(400, 300, 24,
                          [](int x, int y) { return test::Rgb(x % 256, y % 256, (x * y) % 256); }),
        folder_, "photo.jpg");
    const std::string bytes = test::ReadBytes(path);
    test::WriteBytes(folder_ / "cut.jpg", bytes.substr(0, bytes.size() / 2));
    const std::string png =
        test::SavePicture(test::Flat(30, 20, test::Rgb(1, 2, 3)), folder_, "small.png");

    PictureCache cache(64 << 20);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(cache.Probe(path, ImageFormat::Jpg, width, height));
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    EXPECT_TRUE(cache.Holds(path, ImageFormat::Jpg, 50, 38));
    EXPECT_FALSE(cache.Holds(path, ImageFormat::Jpg, 51, 38));
    ASSERT_TRUE(cache.Probe(png, ImageFormat::Png, width, height));
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 20);

    width = height = -1;
    const std::string cut = (folder_ / "cut.jpg").string();
    EXPECT_FALSE(cache.Probe(cut, ImageFormat::Jpg, width, height));
    EXPECT_FALSE(ProbeImageSize(cut, width, height));
    EXPECT_EQ(width, -1);
    ASSERT_TRUE(ProbeImageSize(path, width, height));
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
}

TEST_F(PictureCacheTest, DropsTheLeastRecentlyUsedBeyondItsSize) {
    // Each 100 x 100 24-bit picture takes 30000 bytes of pixels.
    PictureCache cache(70000);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(test::SavePicture(test::Flat(100, 100, test::Grey(i)), folder_,
                                          "p" + std::to_string(i) + ".bmp"));
    }
    const auto a = cache.Get(paths[0], ImageFormat::Bmp);
    const auto b = cache.Get(paths[1], ImageFormat::Bmp);
    EXPECT_EQ(cache.Get(paths[0], ImageFormat::Bmp), a);  // a is now the most recent
    cache.Get(paths[2], ImageFormat::Bmp);                // b has to go
    EXPECT_LE(cache.BytesHeld(), 70000u);
    EXPECT_EQ(cache.Get(paths[0], ImageFormat::Bmp), a);
    EXPECT_NE(cache.Get(paths[1], ImageFormat::Bmp), b);  // decoded afresh
}

}  // namespace
}  // namespace pagemoor
