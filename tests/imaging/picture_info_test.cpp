// The header reader against a full load: for good files of every format and depth it tells the
// size, depth and format the decoder makes; where it refuses, it refuses with the decoder's
// reason; damage past the header is left to the decoder.

#include "imaging/file_types.h"
#include "imaging/ximage.h"
#include "metafile_builder.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace pagemoor {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A pattern picture of 13 x 7 pixels (odd, so rows are padded and the sides differ) as the kit
// writes it; `alpha` adds an alpha plane, `grey` makes it an 8-bit grey picture.
Bytes KitWritten(ImageFormat format, int bpp, bool alpha = false, bool grey = false) {
    CxImage image = test::PatternPicture(13, 7, bpp);
    if (grey) {
        EXPECT_OK(image.GrayScale());
    }
    if (alpha) {
        EXPECT_OK(image.AlphaCreate());
        image.AlphaSet(3, 2, 100);
    }
    Bytes bytes;
    EXPECT_OK(image.Encode(format, bytes));
    return bytes;
}

// A file ImageMagick writes with `convert <arguments> <folder>/fixture.<extension>`.
Bytes MagickWritten(const std::filesystem::path& folder, const std::string& arguments,
                    const std::string& extension) {
    const auto path = folder / ("fixture." + extension);
    const std::string separator = arguments.ends_with(':') ? "" : " ";
    EXPECT_TRUE(test::Magick(arguments + separator + test::Quoted(path))) << arguments;
    const std::string bytes = test::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

Bytes PlaceableWmf() {
    test::WmfBuilder b(1440, 720, 1440);  // one inch by half an inch: 96 x 48 pixels
    b.Add(U_WMRRECTANGLE_set(test::Rect16(0, 0, 720, 360)));
    b.Add(U_WMRRECTANGLE_set(test::Rect16(720, 0, 1440, 720)));
    return b.Finish();
}

Bytes PlainWmf() {
    test::WmfBuilder b(0, 0, 0);
    b.Add(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
    b.Add(U_WMRSETWINDOWEXT_set(point16_set(21, 11)));
    b.Add(U_WMRRECTANGLE_set(test::Rect16(1, 1, 5, 5)));
    return b.Finish();
}

Bytes Emf() {
    test::EmfBuilder b(17, 9);
    b.Add(U_EMRRECTANGLE_set(test::RectL(1, 1, 5, 5)));
    return b.Finish();
}

struct GoodFile {
    std::string name;
    ImageFormat format;
    std::function<Bytes(const std::filesystem::path& folder)> make;
};

GoodFile Kit(std::string name, ImageFormat format, int bpp, bool alpha = false, bool grey = false) {
    return {std::move(name), format, [=](const std::filesystem::path&) {
                return KitWritten(format, bpp, alpha, grey);
            }};
}

GoodFile Magick(std::string name, ImageFormat format, std::string arguments,
                std::string extension) {
    return {std::move(name), format, [=](const std::filesystem::path& folder) {
                return MagickWritten(folder, arguments, extension);
            }};
}

GoodFile Built(std::string name, Bytes (*build)()) {
    return {std::move(name), ImageFormat::Wmf, [build](const std::filesystem::path&) {
                return build();
            }};
}

std::vector<GoodFile> AllGoodFiles() {
    const std::string gradient = "-size 13x7 gradient:red-blue";
    std::vector<GoodFile> files = {
        Kit("Bmp1", ImageFormat::Bmp, 1),
        Kit("Bmp4", ImageFormat::Bmp, 4),
        Kit("Bmp8", ImageFormat::Bmp, 8),
        Kit("Bmp24", ImageFormat::Bmp, 24),
        Magick("Bmp16Bitfields", ImageFormat::Bmp, gradient + " -define bmp:subtype=RGB565", "bmp"),
        Magick("Bmp32WithAlpha", ImageFormat::Bmp, gradient + " -alpha set BMP:", "bmp"),
        Kit("Jpeg24", ImageFormat::Jpg, 24),
        Kit("JpegGrey", ImageFormat::Jpg, 8, false, true),
        Magick("JpegCmyk", ImageFormat::Jpg, gradient + " -colorspace CMYK", "jpg"),
        Magick("JpegProgressive", ImageFormat::Jpg, gradient + " -interlace JPEG", "jpg"),
        Kit("Png1", ImageFormat::Png, 1),
        Kit("Png4", ImageFormat::Png, 4),
        Kit("Png8", ImageFormat::Png, 8),
        Kit("PngGrey", ImageFormat::Png, 8, false, true),
        Kit("Png24", ImageFormat::Png, 24),
        Kit("Png24WithAlpha", ImageFormat::Png, 24, true),
        Magick("Png48", ImageFormat::Png, gradient + " -depth 16 PNG48:", "png"),
        Magick("Png64", ImageFormat::Png, gradient + " -alpha set -depth 16 PNG64:", "png"),
        Magick("PngGrey2", ImageFormat::Png, "-size 13x7 gradient: -depth 2 -type Grayscale",
               "png"),
        Magick("PngGreyAlpha", ImageFormat::Png,
               "-size 13x7 gradient: -alpha set -channel A -evaluate set 50% +channel "
               "-type GrayscaleAlpha",
               "png"),
        Magick("PngInterlaced", ImageFormat::Png, gradient + " -interlace PNG", "png"),
        Kit("Gif1", ImageFormat::Gif, 1),
        Kit("Gif4", ImageFormat::Gif, 4),
        Kit("Gif8", ImageFormat::Gif, 8),
        Kit("Gif24Quantised", ImageFormat::Gif, 24),
        // A frame smaller than its logical screen, placed on it.
        Magick("GifFrameOnScreen", ImageFormat::Gif, gradient + " -colors 5 -repage 20x10+3+2",
               "gif"),
        Kit("Tiff1", ImageFormat::Tif, 1),
        Kit("Tiff4", ImageFormat::Tif, 4),
        Kit("Tiff8", ImageFormat::Tif, 8),
        Kit("TiffGrey", ImageFormat::Tif, 8, false, true),
        Kit("Tiff24", ImageFormat::Tif, 24),
        Kit("Tiff24WithAlpha", ImageFormat::Tif, 24, true),
        // Layouts libtiff's RGBA reader takes.
        Magick("Tiff16", ImageFormat::Tif, gradient + " -depth 16", "tif"),
        Magick("TiffTiled", ImageFormat::Tif, gradient + " -define tiff:tile-geometry=16x16",
               "tif"),
        Kit("Tga8", ImageFormat::Tga, 8),
        Kit("TgaGrey", ImageFormat::Tga, 8, false, true),
        Kit("Tga24", ImageFormat::Tga, 24),
        Kit("Tga32", ImageFormat::Tga, 24, true),
        Magick("TgaRle", ImageFormat::Tga, gradient + " -compress RLE", "tga"),
        Kit("Pcx1", ImageFormat::Pcx, 1),
        Kit("Pcx4", ImageFormat::Pcx, 4),
        Kit("Pcx8", ImageFormat::Pcx, 8),
        Kit("Pcx24", ImageFormat::Pcx, 24),
        Kit("Ico1", ImageFormat::Ico, 1),
        Kit("Ico4", ImageFormat::Ico, 4),
        Kit("Ico8", ImageFormat::Ico, 8),
        Kit("Ico24", ImageFormat::Ico, 24),
        Kit("Ico32", ImageFormat::Ico, 24, true),
        // Several pictures; the largest is a PNG.
        Magick("IcoWithPngEntry", ImageFormat::Ico,
               "-size 256x256 gradient:red-blue -define icon:auto-resize=256,32,16", "ico"),
        Built("WmfPlaceable", PlaceableWmf),
        Built("WmfPlain", PlainWmf),
        Built("Emf", Emf),
    };
    return files;
}

class GoodFiles : public test::TempFolderTest, public testing::WithParamInterface<GoodFile> {
protected:
    Bytes Make() { return GetParam().make(folder_); }
};

void ExpectSame(const PictureInfo& info, const CxImage& image) {
    EXPECT_EQ(info.width, image.GetWidth());
    EXPECT_EQ(info.height, image.GetHeight());
    EXPECT_EQ(info.bpp, image.GetBpp());
    EXPECT_EQ(info.format, image.GetType());
    EXPECT_EQ(info.exifOrientation, image.GetExifOrientation());
}

TEST_P(GoodFiles, TellWhatLoadGives) {
    const Bytes bytes = Make();
    CxImage image;
    ASSERT_OK(image.Decode(bytes, GetParam().format));
    const Result<PictureInfo> info = ReadPictureInfo(bytes, GetParam().format);
    ASSERT_OK(info);
    ExpectSame(*info, image);
    EXPECT_EQ(info->format, GetParam().format);
}

// Limits too small for the picture: both refuse, for the same reason.
TEST_P(GoodFiles, AreRefusedBeyondTheLimitsWithLoadsReason) {
    const Bytes bytes = Make();
    DecodeOptions options;
    options.limits.maxDimension = 4;
    CxImage image;
    const Status decoded = image.Decode(bytes, GetParam().format, options);
    ASSERT_FALSE(decoded.ok());
    const Result<PictureInfo> info = ReadPictureInfo(bytes, GetParam().format, options);
    ASSERT_FALSE(info.ok());
    EXPECT_EQ(info.message(), decoded.message());
    EXPECT_NE(info.message().find("the picture is too large"), std::string::npos) << info.message();
}

// The file cut at every length through its first bytes and at a few beyond: wherever the header
// reader refuses, the decoder refuses for the same reason; wherever the decoder succeeds, the
// header reader tells the same.
TEST_P(GoodFiles, CutShortAgreeWithLoad) {
    const Bytes bytes = Make();
    std::set<std::size_t> cuts;
    for (std::size_t n = 0; n < std::min<std::size_t>(bytes.size(), 200); ++n) {
        cuts.insert(n);
    }
    for (const std::size_t n : {bytes.size() / 4, bytes.size() / 2, bytes.size() - 1}) {
        cuts.insert(n);
    }
    for (const std::size_t n : cuts) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        CxImage image;
        const Status decoded = image.Decode(cut, GetParam().format);
        const Result<PictureInfo> info = ReadPictureInfo(cut, GetParam().format);
        if (decoded) {
            ASSERT_OK(info) << n;
            ExpectSame(*info, image);
        }
        if (!info) {
            EXPECT_FALSE(decoded.ok()) << n;
            EXPECT_EQ(info.message(), decoded.message()) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, GoodFiles, testing::ValuesIn(AllGoodFiles()), test::CaseName());

class PictureInfoFiles : public test::TempFolderTest {
protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        const auto path = folder_ / name;
        test::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
        return path.string();
    }

    // Load and the header reader on the same path, with the format of its extension.
    void ExpectLikeLoad(const std::string& path, bool loads) {
        ImageFormat format = ImageFormat::Unknown;
        FormatFromExtension(path, format);
        CxImage image;
        const Status loaded = image.Load(path, format);
        EXPECT_EQ(loaded.ok(), loads) << path << ": " << loaded.message();
        const Result<PictureInfo> info = ReadPictureInfo(path, format);
        EXPECT_EQ(info.ok(), loads) << path << ": " << info.message();
        if (loads && info) {
            ExpectSame(*info, image);
        } else {
            EXPECT_EQ(info.message(), loaded.message()) << path;
        }
    }
};

// A name whose extension tells the format wrongly: the format the content shows, as Load takes
// it; content of no known format is refused with the named format's reason.
TEST_F(PictureInfoFiles, WrongExtensionsFallBackLikeLoad) {
    const struct {
        const char* name;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"png-named.jpg", KitWritten(ImageFormat::Png, 8), true},
        {"bmp-named.gif", KitWritten(ImageFormat::Bmp, 4), true},
        {"jpeg-named.png", KitWritten(ImageFormat::Jpg, 24), true},
        {"tga-named.pcx", KitWritten(ImageFormat::Tga, 24), true},
        {"pcx-named.tga", KitWritten(ImageFormat::Pcx, 1), true},
        {"emf-named.bmp", Emf(), true},
        {"text-named.png", ToBytes("Shopping list: eggs, flour, milk.\n"), false},
        {"text-named.tif", ToBytes("II*"), false},
        {"empty.bmp", {}, false},
    };
    for (const auto& c : cases) {
        ExpectLikeLoad(Write(c.name, c.bytes), c.loads);
    }
    ExpectLikeLoad((folder_ / "missing.png").string(), false);
    ExpectLikeLoad(folder_.string() + "/", false);
}

// The header's claim is checked against the limits before anything is allocated.
TEST_F(PictureInfoFiles, TooLargeHeadersAreRefusedWithLoadsReason) {
    const std::string path = Write("huge.png", ToBytes(test::PngClaiming(100000, 100000)));
    const Result<PictureInfo> info = ReadPictureInfo(path, ImageFormat::Png);
    EXPECT_FALSE(info.ok());
    EXPECT_EQ(info.message(), path + ": the picture is too large (100000 x 100000 pixels; at most "
                                     "65535 on a side)");
    CxImage image;
    const Status loaded = image.Load(path, ImageFormat::Png);
    EXPECT_FALSE(loaded.ok());
    EXPECT_EQ(info.message(), loaded.message());
}

// Files whose header is whole and whose picture data is not: the header reader tells their size
// (the decoder's size for the whole file), the decoder refuses them.
TEST_F(PictureInfoFiles, DamagePastTheHeaderIsLeftToTheDecoder) {
    const auto cutInHalf = [](Bytes bytes) {
        bytes.resize(bytes.size() / 2);
        return bytes;
    };
    // The kit writes a TIFF file's directory after the pixels, so these are spoilt in place.
    const auto spoilFirstHalf = [](Bytes bytes) {
        std::fill(bytes.begin() + 8, bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2),
                  std::uint8_t{0xFF});
        return bytes;
    };
    CxImage whole = test::PatternPicture(64, 48, 24);
    const struct {
        const char* name;
        ImageFormat format;
        int bpp;
        std::function<Bytes(Bytes)> damage;
    } cases[] = {
        {"cut.jpg", ImageFormat::Jpg, 24, cutInHalf},
        {"cut.png", ImageFormat::Png, 24, cutInHalf},
        {"cut.bmp", ImageFormat::Bmp, 24, cutInHalf},
        {"cut.gif", ImageFormat::Gif, 8, cutInHalf},
        {"cut.tga", ImageFormat::Tga, 24, cutInHalf},
        {"cut.pcx", ImageFormat::Pcx, 24, cutInHalf},
        {"spoilt.tif", ImageFormat::Tif, 24, spoilFirstHalf},
    };
    for (const auto& c : cases) {
        Bytes bytes;
        ASSERT_OK(whole.Encode(c.format, bytes)) << c.name;
        const std::string path = Write(c.name, c.damage(bytes));
        CxImage image;
        EXPECT_FALSE(image.Load(path, c.format).ok()) << c.name;
        const Result<PictureInfo> info = ReadPictureInfo(path, c.format);
        ASSERT_OK(info) << c.name;
        EXPECT_EQ(info->width, 64) << c.name;
        EXPECT_EQ(info->height, 48) << c.name;
        EXPECT_EQ(info->bpp, c.bpp) << c.name;
        EXPECT_EQ(info->format, c.format) << c.name;
    }
}

// The files of the malformed corpus that are damaged only past their header; every other one is
// refused by the header reader as Load refuses it.
const std::set<std::string> kDamagedPastTheHeader = {
    "bmp-pixels-truncated.bmp",
    "gif-truncated-in-image-data.gif",
    "jpeg-progressive-with-1100-scans.jpg",
    "jpeg-truncated-after-sos.jpg",
    "jpeg-truncated-mid-scan.jpg",
    "metafile-cut-between-records.emf",
    "metafile-cut-between-records.wmf",
    "metafile-record-past-end.emf",
    "metafile-record-past-end.wmf",
    "metafile-zero-size-record.emf",
    "metafile-zero-size-record.wmf",
    "pcx-pixels-truncated.pcx",
    "png-too-little-image-data.png",
    "png-truncated-in-idat.png",
    "tga-pixels-truncated.tga",
    "tga-rle-truncated.tga",
    "tiff-strip-offsets-beyond-file.tif",
};

TEST(MalformedFiles, HeaderDamageIsRefusedWithLoadsReason) {
    for (const auto& entry : std::filesystem::directory_iterator(PAGEMOOR_MALFORMED_DIR)) {
        const std::string path = entry.path().string();
        ImageFormat format = ImageFormat::Unknown;
        FormatFromExtension(path, format);
        CxImage image;
        const Status loaded = image.Load(path, format);
        ASSERT_FALSE(loaded.ok()) << path;
        const Result<PictureInfo> info = ReadPictureInfo(path, format);
        if (kDamagedPastTheHeader.count(entry.path().filename().string()) != 0) {
            EXPECT_OK(info) << path;
        } else {
            EXPECT_FALSE(info.ok()) << path;
            EXPECT_EQ(info.message(), loaded.message()) << path;
        }
    }
}

}  // namespace
}  // namespace pagemoor
