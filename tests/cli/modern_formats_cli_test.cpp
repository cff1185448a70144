// HEIC, AVIF, WebP and JPEG XL photos as a user meets them in pagemoor-cli: an album built from
// a folder of them, drawn and exported as WebP pages; info and convert on them. The photos are
// made by the formats' own encoders (scripts/setup installs them); a missing one fails.

#include "cli_runner.h"
#include "document/album.h"
#include "document/album_file.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace pagemoor {
namespace {

namespace fs = std::filesystem;
using cli::Outcome;
using cli::RunOnSmallScreen;
using cli::RunProgram;

class ModernFormats : public test::TempFolderTest {
protected:
    QString Q(const fs::path& path) const { return QString::fromStdString(path.string()); }
    fs::path P(const char* name) const { return folder_ / name; }

    // A 64 x 48 photo of one colour, written as PNG by our encoder and then by `encoder`
    // ({in} the PNG, {out} the photo).
    void Photo(const fs::path& path, RgbQuad color, const std::string& encoder) {
        fs::create_directories(path.parent_path());
        CxImage image = test::MakePicture(64, 48, 24, [color](int, int) { return color; });
        const fs::path png = folder_ / "source.png";
        ASSERT_OK(image.Save(png.string(), ImageFormat::Png));
        std::string line = encoder;
        line.replace(line.find("{in}"), 4, test::Quoted(png));
        line.replace(line.find("{out}"), 5, test::Quoted(path));
        ASSERT_EQ(test::RunCommand(line), 0) << line << " (scripts/setup installs it)";
    }

    // The colour at (x, y) from the top of a picture file, as the kit reads it.
    std::string At(const fs::path& path, int x, int y) const {
        CxImage image;
        EXPECT_OK(image.Load(path.string(), ImageFormat::Unknown));
        return test::Show(image.GetPixelColor(x, image.GetHeight() - 1 - y));
    }
};

// `new --from` takes every photo of the folder whatever its type, names the one that does not
// load, and every photo is drawn and exported.
TEST_F(ModernFormats, AFolderOfPhonePhotosBecomesAnAlbum) {
    Photo(P("photos/IMG_1.heic"), test::Rgb(255, 0, 0), "heif-enc -q 95 -o {out} {in}");
    Photo(P("photos/IMG_2.avif"), test::Rgb(0, 255, 0), "avifenc -s 8 -l {in} {out}");
    Photo(P("photos/IMG_3.webp"), test::Rgb(0, 0, 255), "cwebp -quiet -lossless {in} -o {out}");
    Photo(P("photos/IMG_4.jxl"), test::Rgb(255, 255, 0), "cjxl -d 0 {in} {out}");
    test::WriteBytes(P("photos/IMG_5.heic"), std::string("\0\0\0\x18"
                                                         "ftypheic",
                                                         12));

    const Outcome built =
        RunOnSmallScreen({"new", Q(P("album.abm")), "--from", Q(P("photos")), "--no-caption"});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_NE(built.err.find("IMG_5.heic"), std::string::npos) << built.err;
    EXPECT_EQ(built.err.find("IMG_1"), std::string::npos) << built.err;
    CAlbum album;
    ASSERT_OK(ReadAlbumFile(P("album.abm"), album));
    const char* names[] = {"IMG_1.heic", "IMG_2.avif", "IMG_3.webp", "IMG_4.jxl"};
    ASSERT_EQ(album.PageCount(), 6);  // the title, the catalog and one page a photo
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(album.PageAt(2 + i)->ObjectAt(0)->picture()->Path,
                  (P("photos") / names[i]).string());
    }

    const Outcome exported = RunOnSmallScreen(
        {"export-photos", Q(P("album.abm")), Q(P("pages")), "--name", "p", "--type", "webp"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.err, "");
    // The middle of each photo page, through the lossy WebP pages.
    const RgbQuad colors[] = {test::Rgb(255, 0, 0), test::Rgb(0, 255, 0), test::Rgb(0, 0, 255),
                              test::Rgb(255, 255, 0)};
    for (int i = 0; i < 4; ++i) {
        const fs::path page = P("pages") / ("p" + std::to_string(2 + i) + ".webp");
        CxImage image;
        ASSERT_OK(image.Load(page.string(), ImageFormat::Webp));
        const RgbQuad c = image.GetPixelColor(336, image.GetHeight() - 1 - 475);
        EXPECT_LE(std::abs(c.red - colors[i].red) + std::abs(c.green - colors[i].green) +
                      std::abs(c.blue - colors[i].blue),
                  12)
            << names[i] << " became " << test::Show(c);
    }
}

TEST_F(ModernFormats, InfoAndConvertReadEveryNewType) {
    Photo(P("turned.avif"), test::Rgb(10, 20, 30), "avifenc -s 8 -l --irot 1 {in} {out}");
    const Outcome info = RunProgram({"info", Q(P("turned.avif"))});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, "48 64 24 avif\n");

    const Outcome converted = RunProgram({"convert", Q(P("turned.avif")), Q(P("turned.png"))});
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(At(P("turned.png"), 5, 60), "(10, 20, 30)");

    // A damaged file is refused with the reason, naming the file.
    test::WriteBytes(P("cut.webp"), std::string("RIFF\x40\0\0\0WEBPVP8 ", 16));
    const Outcome refused = RunProgram({"convert", Q(P("cut.webp")), Q(P("out.png"))});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("WebP"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(P("out.png")));
}

TEST_F(ModernFormats, ConvertWritesWebpLossyOrLossless) {
    CxImage source = test::PatternPicture(33, 21, 24);
    ASSERT_OK(source.Save(P("in.png").string(), ImageFormat::Png));
    const Outcome lossless =
        RunProgram({"convert", Q(P("in.png")), Q(P("exact.webp")), "--lossless"});
    ASSERT_EQ(lossless.status, 0) << lossless.err;
    const Outcome lossy = RunProgram({"convert", Q(P("in.png")), Q(P("lossy.webp"))});
    ASSERT_EQ(lossy.status, 0) << lossy.err;
    CxImage exact;
    ASSERT_OK(exact.Load(P("exact.webp").string(), ImageFormat::Webp));
    EXPECT_TRUE(test::SamePixels(exact, source));
    CxImage near;
    ASSERT_OK(near.Load(P("lossy.webp").string(), ImageFormat::Webp));
    EXPECT_GT(test::MaxDifference(test::ToRgba(near), test::ToRgba(source)), 0);

    // --lossless is for WebP only: wrong usage, and nothing is written.
    const Outcome wrong = RunProgram({"convert", Q(P("in.png")), Q(P("out.png")), "--lossless"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--lossless is for WebP"), std::string::npos) << wrong.err;
    EXPECT_FALSE(fs::exists(P("out.png")));
}

}  // namespace
}  // namespace pagemoor
