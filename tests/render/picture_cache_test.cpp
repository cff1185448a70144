#include "imaging/file_types.h"
#include "render/picture_cache.h"
#include "render_support.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace pagemoor {
namespace {

class PictureCacheTest : public test::TempFolderTest {};

// The picture a Get gave, or null when it failed.
std::shared_ptr<const CxImage> PictureOf(Result<std::shared_ptr<const CxImage>> got) {
    return got ? std::move(*got) : nullptr;
}

TEST_F(PictureCacheTest, KeepsADecodedPictureUntilItsFileChanges) {
    const std::string path =
        test::SavePicture(test::Flat(8, 8, test::Rgb(255, 0, 0)), folder_, "pic.bmp");
    PictureCache cache(64 << 20);
    const auto first = PictureOf(cache.Get(path, ImageFormat::Bmp));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PictureOf(cache.Get(path, ImageFormat::Bmp)), first);  // the same decoded picture

    // A new picture of another size under the same name, with a later time.
    test::SavePicture(test::Flat(9, 8, test::Rgb(0, 0, 255)), folder_, "pic.bmp");
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) +
                                               std::chrono::seconds(2));
    const auto second = PictureOf(cache.Get(path, ImageFormat::Bmp));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetWidth(), 9);
    EXPECT_EQ(test::ColorOf(second->GetPixelColor(0, 0)), Rgb(0, 0, 255));

    // The same size rewritten in place: only the time tells.
    test::SavePicture(test::Flat(9, 8, test::Rgb(0, 255, 0)), folder_, "pic.bmp");
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) +
                                               std::chrono::seconds(4));
    EXPECT_EQ(test::ColorOf(PictureOf(cache.Get(path, ImageFormat::Bmp))->GetPixelColor(0, 0)),
              Rgb(0, 255, 0));
}

TEST_F(PictureCacheTest, WhatCannotBeReadIsNullAndSaysWhy) {
    test::WriteBytes(folder_ / "broken.png", "no picture");
    std::filesystem::create_directory(folder_ / "folder.png");
    PictureCache cache(64 << 20);
    const std::pair<const char*, const char*> cases[] = {
        {"broken.png", "broken.png: "},
        {"missing.png", "missing.png: No such file or directory"},
        {"folder.png", "folder.png is a folder"}};
    for (const auto& [name, reason] : cases) {
        const auto got = cache.Get({(folder_ / name).string(), ImageFormat::Png, 0, 0});
        EXPECT_FALSE(got.ok());
        EXPECT_NE(got.message().find(reason), std::string::npos) << got.message();
    }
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
        const auto picture =
            PictureOf(cache.Get(path, ImageFormat::Jpg, c.drawWidth, c.drawHeight));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), c.width) << c.drawWidth << "x" << c.drawHeight;
        EXPECT_EQ(picture->GetHeight(), c.height) << c.drawWidth << "x" << c.drawHeight;
    }
    // Other formats are decoded whole and reduced by the same rule.
    const std::string png =
        test::SavePicture(test::Flat(400, 300, test::Rgb(1, 2, 3)), folder_, "photo.png");
    for (const Case& c : {Case{50, 38, 50, 38}, Case{101, 75, 200, 150}, Case{0, 0, 400, 300}}) {
        const auto picture = PictureOf(cache.Get(png, ImageFormat::Png, c.drawWidth, c.drawHeight));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), c.width) << c.drawWidth << "x" << c.drawHeight;
        EXPECT_EQ(picture->GetHeight(), c.height) << c.drawWidth << "x" << c.drawHeight;
        EXPECT_EQ(test::ColorOf(picture->GetPixelColor(c.width / 2, c.height / 2)), Rgb(1, 2, 3));
    }
}

// A photo is reduced by averaging, so that a one-pixel line stays visible; a picture whose
// colours a drawing compares (a transparent colour, a palette with a transparent index) is
// reduced by picking pixels, so that its colours stay exact.
TEST_F(PictureCacheTest, ReductionAveragesPhotosAndKeepsExactColoursWhereTheyMatter) {
    // Black and white columns: any 2 x 2 block averages to mid grey.
    const std::string stripes = test::SavePicture(
        test::MakePicture(8, 8, 24,
                          [](int x, int) { return x % 2 == 0 ? test::Grey(0) : test::Grey(255); }),
        folder_, "stripes.png");
    PictureCache cache(64 << 20);
    const auto averaged = PictureOf(cache.Get({stripes, ImageFormat::Png, 4, 4, false}));
    ASSERT_NE(averaged, nullptr);
    ASSERT_EQ(averaged->GetWidth(), 4);
    const RgbQuad grey = averaged->GetPixelColor(1, 1);
    EXPECT_NEAR(grey.red, 128, 1) << test::Show(grey);

    // A photo saved with an alpha channel that is opaque everywhere is a photo all the same.
    CxImage withAlpha = test::MakePicture(
        8, 8, 24, [](int x, int) { return x % 2 == 0 ? test::Grey(0) : test::Grey(255); });
    ASSERT_OK(withAlpha.AlphaCreate());
    const std::string opaque = test::SavePicture(withAlpha, folder_, "opaque.png");
    const auto opaqueAveraged = PictureOf(cache.Get({opaque, ImageFormat::Png, 4, 4, false}));
    ASSERT_NE(opaqueAveraged, nullptr);
    EXPECT_FALSE(opaqueAveraged->AlphaIsValid());
    EXPECT_NEAR(opaqueAveraged->GetPixelColor(1, 1).red, 128, 1);

    const auto picked = PictureOf(cache.Get({stripes, ImageFormat::Png, 4, 4, true}));
    ASSERT_NE(picked, nullptr);
    ASSERT_EQ(picked->GetWidth(), 4);
    EXPECT_NE(picked, averaged);
    for (int x = 0; x < 4; ++x) {
        const int level = picked->GetPixelColor(x, 1).red;
        EXPECT_TRUE(level == 0 || level == 255) << x << ": " << level;
    }

    // A palette picture with a transparent index keeps palette, index and depth.
    // Stripes two pixels wide, so that picking every second column meets both colours.
    CxImage palette = test::MakePicture(
        8, 8, 8, [](int x, int) { return x / 2 % 2 == 0 ? test::Grey(0) : test::Grey(255); });
    palette.SetTransIndex(palette.GetNearestIndex(test::Grey(255)));
    const std::string gif = (folder_ / "keyed.gif").string();
    ASSERT_OK(palette.Save(gif, ImageFormat::Gif));
    const auto keyed = PictureOf(cache.Get({gif, ImageFormat::Gif, 4, 4, false}));
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->GetWidth(), 4);
    EXPECT_EQ(keyed->GetBpp(), 8);
    EXPECT_TRUE(keyed->IsTransparent());
    int transparent = 0;
    for (int x = 0; x < 4; ++x) {
        transparent += keyed->IsTransparentPixel(x, 0) ? 1 : 0;
    }
    EXPECT_EQ(transparent, 2);

    // Decoding without a cache makes the very same picture.
    CxImage direct;
    ASSERT_OK(DecodeForDrawing({stripes, ImageFormat::Png, 4, 4, false}, direct));
    EXPECT_TRUE(test::SamePixels(direct, *averaged));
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
    const Result<PictureCache::Size> photo = cache.Probe(path, ImageFormat::Jpg);
    ASSERT_OK(photo);
    EXPECT_EQ(photo->width, 400);
    EXPECT_EQ(photo->height, 300);
    EXPECT_TRUE(cache.Holds({path, ImageFormat::Jpg, 50, 38}));
    EXPECT_FALSE(cache.Holds({path, ImageFormat::Jpg, 51, 38}));
    const Result<PictureCache::Size> small = cache.Probe(png, ImageFormat::Png);
    ASSERT_OK(small);
    EXPECT_EQ(small->width, 30);
    EXPECT_EQ(small->height, 20);

    EXPECT_TRUE(cache.Holds({png, ImageFormat::Png, 4, 3}));

    int width = -1;
    int height = -1;
    const std::string cut = (folder_ / "cut.jpg").string();
    const Result<PictureCache::Size> damaged = cache.Probe(cut, ImageFormat::Jpg);
    EXPECT_FALSE(damaged.ok());
    EXPECT_NE(damaged.message().find("cut.jpg: the JPEG file is damaged"), std::string::npos)
        << damaged.message();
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
    const auto a = PictureOf(cache.Get(paths[0], ImageFormat::Bmp));
    const auto b = PictureOf(cache.Get(paths[1], ImageFormat::Bmp));
    EXPECT_EQ(PictureOf(cache.Get(paths[0], ImageFormat::Bmp)), a);  // a is now the most recent
    ASSERT_NE(PictureOf(cache.Get(paths[2], ImageFormat::Bmp)), nullptr);  // b has to go
    EXPECT_LE(cache.BytesHeld(), 70000u);
    EXPECT_EQ(PictureOf(cache.Get(paths[0], ImageFormat::Bmp)), a);
    EXPECT_NE(PictureOf(cache.Get(paths[1], ImageFormat::Bmp)), b);  // decoded afresh
}

}  // namespace
}  // namespace pagemoor
