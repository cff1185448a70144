// HEIC, AVIF, WebP and JPEG XL: files made by each format's own command-line encoder from a
// picture of ours, read through the kit and checked against the format's own command-line
// decoder and against the picture they came from; turning upright by each format's rules;
// damaged, cut and oversized files refused with a reason; and WebP written and read back.
//
// The tools come with the set-up script's packages (libheif-examples, libavif-bin, webp,
// libjxl-tools). A missing tool fails the test that needs it.

#include "exif_fixture.h"
#include "icc_fixture.h"
#include "imaging/color_profile.h"
#include "imaging/file_types.h"
#include "library_codec_support.h"
#include "support/case_name.h"

#include <algorithm>
#include <cstring>

namespace pagemoor {
namespace {

using test::Quoted;
using test::Tool;

// A tool's command with {in} and {out} replaced by the quoted paths.
std::string Line(std::string pattern, const std::filesystem::path& in,
                 const std::filesystem::path& out) {
    for (const auto& [key, path] : {std::pair{"{in}", &in}, std::pair{"{out}", &out}}) {
        const std::size_t at = pattern.find(key);
        if (at != std::string::npos) {
            pattern.replace(at, std::strlen(key), Quoted(*path));
        }
    }
    return pattern;
}

// A smooth picture, as photos are, so that lossy codecs stay close to it: 64 x 48, or with an
// alpha plane that runs from clear to opaque across it.
CxImage SourcePicture(bool alpha, int width = 64, int height = 48) {
    CxImage image = test::MakePicture(width, height, 24, [width, height](int x, int y) {
        return test::Rgb(40 + x * 160 / width, 30 + y * 180 / height,
                         200 - (x + y) * 150 / (width + height));
    });
    if (alpha) {
        EXPECT_OK(image.AlphaCreate());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.AlphaSet(x, y, static_cast<std::uint8_t>((x + y) * 255 / (width + height)));
            }
        }
    }
    return image;
}

// Writes a picture as PNG (without gamma or colour chunks, so every tool takes it as sRGB).
std::filesystem::path WritePng(CxImage image, const std::filesystem::path& path) {
    EXPECT_OK(image.Save(path.string(), ImageFormat::Png));
    return path;
}

struct ToolCase {
    std::string name;
    ImageFormat format;
    std::string extension;
    std::string encode;     // {in} a PNG, {out} the file
    std::string reference;  // the format's own decoder: {in} the file, {out} a PNG
    bool alpha;
    int toReference;  // how far our decoding may stray from the format's own decoder
    int toSource;     // and from the picture encoded (the codec's loss)
};

std::vector<ToolCase> ToolCases() {
    const std::string heifConvert = "heif-convert {in} {out}";
    const std::string avifdec = "avifdec -d 8 {in} {out}";
    const std::string dwebp = "dwebp -quiet {in} -o {out}";
    const std::string djxl = "djxl {in} {out} --bits_per_sample=8";
    return {
        {"Heic", ImageFormat::Heif, "heic", "heif-enc -q 90 -o {out} {in}", heifConvert, false, 0,
         12},
        {"HeicAlpha", ImageFormat::Heif, "heic", "heif-enc -q 90 -o {out} {in}", heifConvert, true,
         0, 12},
        {"Avif", ImageFormat::Avif, "avif", "avifenc -s 8 {in} {out}", avifdec, false, 1, 12},
        {"AvifTenBits", ImageFormat::Avif, "avif", "avifenc -s 8 -d 10 {in} {out}", avifdec, false,
         1, 12},
        {"AvifLossless", ImageFormat::Avif, "avif", "avifenc -s 8 -l {in} {out}", avifdec, false, 0,
         0},
        {"AvifAlpha", ImageFormat::Avif, "avif", "avifenc -s 8 {in} {out}", avifdec, true, 1, 12},
        {"Webp", ImageFormat::Webp, "webp", "cwebp -quiet -q 90 {in} -o {out}", dwebp, false, 0,
         12},
        {"WebpAlpha", ImageFormat::Webp, "webp", "cwebp -quiet -q 90 {in} -o {out}", dwebp, true, 0,
         12},
        {"WebpLossless", ImageFormat::Webp, "webp", "cwebp -quiet -lossless -exact {in} -o {out}",
         dwebp, true, 0, 0},
        {"Jxl", ImageFormat::Jxl, "jxl", "cjxl -d 1 {in} {out}", djxl, false, 1, 12},
        {"JxlAlpha", ImageFormat::Jxl, "jxl", "cjxl -d 1 {in} {out}", djxl, true, 1, 12},
        {"JxlLossless", ImageFormat::Jxl, "jxl", "cjxl -d 0 {in} {out}", djxl, true, 0, 0},
    };
}

class ToolMadeFile : public test::TempFolderTest, public testing::WithParamInterface<ToolCase> {};

TEST_P(ToolMadeFile, ReadsAsTheFormatsOwnDecoderDoes) {
    const ToolCase& c = GetParam();
    const CxImage source = SourcePicture(c.alpha);
    const auto png = WritePng(source, folder_ / "source.png");
    const auto file = folder_ / ("picture." + c.extension);
    ASSERT_TRUE(Tool(Line(c.encode, png, file)));
    const auto decodedByTool = folder_ / "reference.png";
    ASSERT_TRUE(Tool(Line(c.reference, file, decodedByTool)));

    CxImage image;
    ASSERT_OK(image.Load(file.string(), c.format));
    const auto reference = test::MagickDecode(decodedByTool);
    ASSERT_TRUE(reference.has_value());
    // The tools write an alpha channel only for pictures that have one.
    test::ExpectDecodedAs(image, c.format, 24, c.alpha, *reference, c.toReference);
    const int loss = test::MaxDifference(test::ToRgba(image), test::ToRgba(source));
    EXPECT_GE(loss, 0) << "sizes differ";
    EXPECT_LE(loss, c.toSource);
    EXPECT_EQ(image.GetExifOrientation(), 1);

    const Result<PictureInfo> info = ReadPictureInfo(file.string(), c.format);
    ASSERT_OK(info);
    EXPECT_EQ(info->width, 64);
    EXPECT_EQ(info->height, 48);
    EXPECT_EQ(info->bpp, 24);
    EXPECT_EQ(info->format, c.format);
}

// A file whose name tells another type is read by its content, as every other format is.
TEST_P(ToolMadeFile, IsRecognisedByItsContent) {
    const ToolCase& c = GetParam();
    const auto png = WritePng(SourcePicture(c.alpha), folder_ / "source.png");
    const auto file = folder_ / "misnamed.jpg";
    ASSERT_TRUE(Tool(Line(c.encode, png, file)));
    const std::vector<std::uint8_t> bytes = test::FileBytes(file);
    EXPECT_EQ(DetectFormat(bytes), c.format);
    CxImage image;
    ASSERT_OK(image.Load(file.string(), ImageFormat::Jpg));
    EXPECT_EQ(image.GetType(), c.format);
    EXPECT_EQ(image.GetWidth(), 64);
}

// Cut anywhere, a file is refused with a reason naming its format and leaves no picture; the
// header reader refuses what it cannot read with the decoder's reason.
TEST_P(ToolMadeFile, RefusesTheFileCutShort) {
    const ToolCase& c = GetParam();
    const auto png = WritePng(SourcePicture(c.alpha), folder_ / "source.png");
    const auto file = folder_ / ("picture." + c.extension);
    ASSERT_TRUE(Tool(Line(c.encode, png, file)));
    const std::vector<std::uint8_t> whole = test::FileBytes(file);
    for (const std::size_t kept : {whole.size() - 1, whole.size() * 2 / 3, whole.size() / 3,
                                   std::size_t{40}, std::size_t{13}}) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + kept);
        CxImage image;
        const Status decoded = image.Decode(cut, c.format);
        EXPECT_FALSE(decoded.ok()) << kept << " of " << whole.size() << " bytes";
        EXPECT_FALSE(image.IsValid());
        EXPECT_FALSE(decoded.message().empty());
        const Result<PictureInfo> info = ReadPictureInfo(cut, c.format);
        if (!info.ok()) {
            EXPECT_EQ(info.message(), decoded.message()) << kept << " bytes";
        }
    }
}

// The decode limits are checked on the header's size, before any pixel is decoded.
TEST_P(ToolMadeFile, RefusesAPictureBeyondTheLimits) {
    const ToolCase& c = GetParam();
    const auto png = WritePng(SourcePicture(c.alpha), folder_ / "source.png");
    const auto file = folder_ / ("picture." + c.extension);
    ASSERT_TRUE(Tool(Line(c.encode, png, file)));
    DecodeOptions small;
    small.limits.maxDimension = 50;
    CxImage image;
    const Status decoded = image.Decode(test::FileBytes(file), c.format, small);
    EXPECT_FALSE(decoded.ok());
    EXPECT_NE(decoded.message().find("too large"), std::string::npos) << decoded.message();
    const Result<PictureInfo> info = ReadPictureInfo(test::FileBytes(file), c.format, small);
    EXPECT_EQ(info.message(), decoded.message());
}

INSTANTIATE_TEST_SUITE_P(Formats, ToolMadeFile, testing::ValuesIn(ToolCases()), test::CaseName());

// The byte offset of the first box of this type in the file's metadata (before its media
// data), or npos.
std::size_t FindBox(const std::vector<std::uint8_t>& bytes, const char* type) {
    const auto at = [&bytes](const char* what) {
        const auto found = std::search(bytes.begin(), bytes.end(), what, what + 4);
        return found == bytes.end() ? std::string::npos
                                    : static_cast<std::size_t>(found - bytes.begin());
    };
    const std::size_t box = at(type);
    return box != std::string::npos && box < at("mdat") && box >= 4 ? box - 4 : std::string::npos;
}

void PutBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// How a file is made, from the source PNG, into `file`; and the picture it must come out as.
struct TurnCase {
    std::string name;
    ImageFormat format;
    std::string extension;
    // Makes the file from the source PNG and the oracle PNG of its upright picture.
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& png,
                       const std::filesystem::path& file, const std::filesystem::path& oracle)>
        make;
    int exifOrientation;  // what the picture reports
    bool quarterTurn;     // whether the upright picture is 48 x 64
    int tolerance;
};

// An HEIC file whose primary image carries a rotation property. heif-enc writes none, so its
// pixel-information property, which the primary image has, is turned into one of the same
// length: a rotation reads only its first byte, and the rest of the box is skipped.
void MakeRotatedHeic(const std::filesystem::path& folder, const std::filesystem::path& png,
                     const std::filesystem::path& file, const std::filesystem::path& oracle,
                     int quarterTurns, const std::string& magickTurn) {
    const auto plain = folder / "plain.heic";
    ASSERT_TRUE(Tool("heif-enc -q 90 -o " + Quoted(plain) + " " + Quoted(png)));
    std::vector<std::uint8_t> bytes = test::FileBytes(plain);
    const std::size_t pixi = FindBox(bytes, "pixi");
    ASSERT_NE(pixi, std::string::npos) << "heif-enc wrote no pixel-information property";
    std::memcpy(bytes.data() + pixi + 4, "irot", 4);
    bytes[pixi + 8] = static_cast<std::uint8_t>(quarterTurns);
    test::WriteBytes(file, std::string(bytes.begin(), bytes.end()));
    const auto unturned = folder / "unturned.png";
    ASSERT_TRUE(Tool("heif-convert " + Quoted(plain) + " " + Quoted(unturned)));
    ASSERT_TRUE(test::Magick(Quoted(unturned) + " " + magickTurn + " " + Quoted(oracle)));
}

// A JPEG of the source declaring EXIF orientation 6.
std::filesystem::path JpegTurnedRight(const std::filesystem::path& folder,
                                      const std::filesystem::path& png) {
    CxImage source;
    EXPECT_OK(source.Load(png.string(), ImageFormat::Png));
    std::vector<std::uint8_t> jpeg;
    EXPECT_OK(source.Encode(ImageFormat::Jpg, jpeg));
    jpeg = test::WithExifOrientation(jpeg, 6);
    const auto path = folder / "turned.jpg";
    test::WriteBytes(path, std::string(jpeg.begin(), jpeg.end()));
    return path;
}

std::vector<TurnCase> TurnCases() {
    using Path = std::filesystem::path;
    const auto avif = [](const std::string& property, const std::string& magickTurn) {
        return [property, magickTurn](const Path&, const Path& png, const Path& file,
                                      const Path& oracle) {
            ASSERT_TRUE(
                Tool("avifenc -s 8 -l " + property + " " + Quoted(png) + " " + Quoted(file)));
            ASSERT_TRUE(test::Magick(Quoted(png) + " " + magickTurn + " " + Quoted(oracle)));
        };
    };
    const auto heic = [](int quarterTurns, const std::string& magickTurn) {
        return [quarterTurns, magickTurn](const Path& folder, const Path& png, const Path& file,
                                          const Path& oracle) {
            MakeRotatedHeic(folder, png, file, oracle, quarterTurns, magickTurn);
        };
    };
    return {
        // irot counts quarter turns anticlockwise.
        {"AvifRotatedOnce", ImageFormat::Avif, "avif", avif("--irot 1", "-rotate -90"), 1, true, 0},
        {"AvifRotatedThrice", ImageFormat::Avif, "avif", avif("--irot 3", "-rotate 90"), 1, true,
         0},
        {"AvifRotatedTwice", ImageFormat::Avif, "avif", avif("--irot 2", "-rotate 180"), 1, false,
         0},
        {"AvifMirroredLeftToRight", ImageFormat::Avif, "avif", avif("--imir 1", "-flop"), 1, false,
         0},
        {"AvifMirroredTopToBottom", ImageFormat::Avif, "avif", avif("--imir 0", "-flip"), 1, false,
         0},
        {"HeicRotatedOnce", ImageFormat::Heif, "heic", heic(1, "-rotate -90"), 1, true, 0},
        {"HeicRotatedThrice", ImageFormat::Heif, "heic", heic(3, "-rotate 90"), 1, true, 0},
        // An EXIF orientation inside a HEIF file is below the file's own properties: the
        // picture is as stored, and no orientation is reported that could turn it again.
        {"HeicExifOrientationNotApplied", ImageFormat::Heif, "heic",
         [](const Path& folder, const Path& png, const Path& file, const Path& oracle) {
             const Path jpeg = JpegTurnedRight(folder, png);
             ASSERT_TRUE(Tool("heif-enc -q 90 -o " + Quoted(file) + " " + Quoted(jpeg)));
             ASSERT_TRUE(Tool("heif-convert " + Quoted(file) + " " + Quoted(oracle)));
         },
         1, false, 0},
        // WebP follows its EXIF orientation, as JPEG does.
        {"WebpExifOrientation", ImageFormat::Webp, "webp",
         [](const Path& folder, const Path& png, const Path& file, const Path& oracle) {
             const Path jpeg = JpegTurnedRight(folder, png);
             ASSERT_TRUE(Tool("cwebp -quiet -lossless -metadata exif " + Quoted(jpeg) + " -o " +
                              Quoted(file)));
             ASSERT_TRUE(test::Magick(Quoted(jpeg) + " -auto-orient " + Quoted(oracle)));
         },
         6, true, 0},
        // cjxl moves a JPEG's EXIF orientation into the codestream's.
        {"JxlCodestreamOrientation", ImageFormat::Jxl, "jxl",
         [](const Path& folder, const Path& png, const Path& file, const Path& oracle) {
             const Path jpeg = JpegTurnedRight(folder, png);
             ASSERT_TRUE(Tool("cjxl " + Quoted(jpeg) + " " + Quoted(file)));
             ASSERT_TRUE(test::Magick(Quoted(jpeg) + " -auto-orient " + Quoted(oracle)));
         },
         1, true, 3},
    };
}

class TurnedFile : public test::TempFolderTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(TurnedFile, ComesOutUpright) {
    const TurnCase& c = GetParam();
    const auto png = WritePng(SourcePicture(false), folder_ / "source.png");
    const auto file = folder_ / ("turned." + c.extension);
    const auto oracle = folder_ / "upright.png";
    ASSERT_NO_FATAL_FAILURE(c.make(folder_, png, file, oracle));
    CxImage image;
    ASSERT_OK(image.Load(file.string(), c.format));
    EXPECT_EQ(image.GetExifOrientation(), c.exifOrientation);
    EXPECT_EQ(image.GetWidth(), c.quarterTurn ? 48 : 64);
    EXPECT_EQ(image.GetHeight(), c.quarterTurn ? 64 : 48);
    const auto expected = test::MagickDecode(oracle);
    ASSERT_TRUE(expected.has_value());
    const int difference = test::MaxDifference(test::ToRgba(image), *expected);
    EXPECT_GE(difference, 0) << "sizes differ";
    EXPECT_LE(difference, c.tolerance);

    const Result<PictureInfo> info = ReadPictureInfo(file.string(), c.format);
    ASSERT_OK(info);
    EXPECT_EQ(info->width, image.GetWidth());
    EXPECT_EQ(info->height, image.GetHeight());
    EXPECT_EQ(info->exifOrientation, c.exifOrientation);
}

INSTANTIATE_TEST_SUITE_P(Formats, TurnedFile, testing::ValuesIn(TurnCases()), test::CaseName());

class AvifFile : public test::TempFolderTest {};

// The clean aperture keeps its rectangle of the stored picture first, then the rotation and the
// mirror turn what is left, in that order.
TEST_F(AvifFile, CleanApertureIsCutBeforeTurningAndMirroring) {
    const auto png = WritePng(SourcePicture(false), folder_ / "source.png");
    const auto file = folder_ / "cut.avif";
    ASSERT_TRUE(Tool("avifenc -s 8 -l --crop 8,6,48,36 --irot 1 --imir 1 " + Quoted(png) + " " +
                     Quoted(file)));
    const auto oracle = folder_ / "upright.png";
    ASSERT_TRUE(
        test::Magick(Quoted(png) + " -crop 48x36+8+6 +repage -rotate -90 -flop " + Quoted(oracle)));
    CxImage image;
    ASSERT_OK(image.Load(file.string(), ImageFormat::Avif));
    EXPECT_EQ(image.GetWidth(), 36);
    EXPECT_EQ(image.GetHeight(), 48);
    const auto expected = test::MagickDecode(oracle);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(test::MaxDifference(test::ToRgba(image), *expected), 0);

    const Result<PictureInfo> info = ReadPictureInfo(file.string(), ImageFormat::Avif);
    ASSERT_OK(info);
    EXPECT_EQ(info->width, 36);
    EXPECT_EQ(info->height, 48);
}

// A file without the pixel-information property the format asks for, as older encoders wrote
// them, is read as browsers read it.
TEST_F(AvifFile, MissingPixelInformationIsForgiven) {
    const auto png = WritePng(SourcePicture(false), folder_ / "source.png");
    const auto file = folder_ / "plain.avif";
    ASSERT_TRUE(Tool(Line("avifenc -s 8 -l {in} {out}", png, file)));
    std::vector<std::uint8_t> bytes = test::FileBytes(file);
    const std::size_t pixi = FindBox(bytes, "pixi");
    ASSERT_NE(pixi, std::string::npos) << "avifenc wrote no pixel-information property";
    std::memcpy(bytes.data() + pixi + 4, "free", 4);
    CxImage image;
    ASSERT_OK(image.Decode(bytes, ImageFormat::Avif));
    EXPECT_EQ(test::MaxDifference(test::ToRgba(image), test::ToRgba(SourcePicture(false))), 0);
}

class ColourProfile : public test::TempFolderTest {};

// A phone photo stored on its side with a wide-gamut profile comes out upright and in sRGB, as
// littleCMS converts its colours, and its header names the profile.
TEST_F(ColourProfile, IsAppliedToAPictureTurnedUpright) {
    const auto png = WritePng(SourcePicture(false), folder_ / "source.png");
    const auto plain = folder_ / "plain.webp";
    ASSERT_TRUE(Tool("cwebp -quiet -lossless -metadata exif " +
                     Quoted(JpegTurnedRight(folder_, png)) + " -o " + Quoted(plain)));
    const test::Bytes profile = test::DisplayP3();
    test::WriteBytes(folder_ / "profile.icc", std::string(profile.begin(), profile.end()));
    const auto file = folder_ / "profiled.webp";
    ASSERT_TRUE(Tool("webpmux -set icc " + Quoted(folder_ / "profile.icc") + " " + Quoted(plain) +
                     " -o " + Quoted(file)));
    CxImage stored;
    ASSERT_OK(stored.Load(plain.string(), ImageFormat::Webp));
    CxImage image;
    ASSERT_OK(image.Load(file.string(), ImageFormat::Webp));
    EXPECT_EQ(image.GetExifOrientation(), 6);
    ASSERT_EQ(image.GetWidth(), 48);
    ASSERT_EQ(image.GetHeight(), stored.GetHeight());
    std::vector<RgbQuad> colours;
    for (int y = 0; y < stored.GetHeight(); ++y) {
        for (int x = 0; x < stored.GetWidth(); ++x) {
            colours.push_back(stored.GetPixelColor(x, y));
        }
    }
    const std::vector<RgbQuad> expected = test::LcmsToSrgb(profile, colours);
    int worst = 0;
    for (int y = 0, i = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x, ++i) {
            const RgbQuad got = image.GetPixelColor(x, y);
            const RgbQuad want = expected[static_cast<std::size_t>(i)];
            worst = std::max({worst, std::abs(got.red - want.red), std::abs(got.green - want.green),
                              std::abs(got.blue - want.blue)});
        }
    }
    EXPECT_LE(worst, 1);
    EXPECT_TRUE(image.GetIccProfile().empty());

    const Result<PictureInfo> info = ReadPictureInfo(file.string(), ImageFormat::Webp);
    ASSERT_OK(info);
    const Result<std::string> described = DescribeIccProfile(info->iccProfile);
    ASSERT_OK(described);
    EXPECT_EQ(*described, "Display P3");
}

class HostileFile : public test::TempFolderTest {};

// A HEIF header that claims a picture far beyond the limits is refused from its size alone,
// before libheif is asked to decode anything.
TEST_F(HostileFile, HeifClaimingAHugePictureIsRefusedByItsHeader) {
    const auto png = WritePng(SourcePicture(false), folder_ / "source.png");
    for (const auto& [encode, extension, format] :
         {std::tuple{std::string("heif-enc -q 50 -o {out} {in}"), "heic", ImageFormat::Heif},
          std::tuple{std::string("avifenc -s 8 {in} {out}"), "avif", ImageFormat::Avif}}) {
        const auto file = folder_ / (std::string("huge.") + extension);
        ASSERT_TRUE(Tool(Line(encode, png, file)));
        std::vector<std::uint8_t> bytes = test::FileBytes(file);
        // Every image-size property: width and height follow the box's version and flags.
        std::size_t patched = 0;
        for (auto at = bytes.begin();
             (at = std::search(at, bytes.end(), "ispe", "ispe" + 4)) != bytes.end(); ++at) {
            const auto box = static_cast<std::size_t>(at - bytes.begin());
            PutBigEndian32(bytes, box + 8, 60000);
            PutBigEndian32(bytes, box + 12, 50000);
            ++patched;
        }
        ASSERT_GT(patched, 0u);
        CxImage image;
        const Status decoded = image.Decode(bytes, format);
        EXPECT_FALSE(decoded.ok()) << extension;
        EXPECT_NE(decoded.message().find("too large"), std::string::npos) << decoded.message();
        EXPECT_EQ(ReadPictureInfo(bytes, format).message(), decoded.message());
    }
}

// The right signature followed by rubbish: refused with a reason, never a crash.
TEST_F(HostileFile, SignaturesFollowedByRubbishAreRefused) {
    std::vector<std::uint8_t> rubbish(600);
    for (std::size_t i = 0; i < rubbish.size(); ++i) {
        rubbish[i] = static_cast<std::uint8_t>(i * 151 + 7);
    }
    const auto withStart = [&rubbish](std::string start) {
        std::vector<std::uint8_t> bytes(start.begin(), start.end());
        bytes.insert(bytes.end(), rubbish.begin(), rubbish.end());
        return bytes;
    };
    const std::vector<std::pair<std::vector<std::uint8_t>, ImageFormat>> cases = {
        {withStart(std::string("\0\0\0\x18"
                               "ftypheic\0\0\0\0mif1heic",
                               24)),
         ImageFormat::Heif},
        {withStart(std::string("\0\0\0\x14"
                               "ftypavif\0\0\0\0mif1",
                               20)),
         ImageFormat::Avif},
        {withStart(std::string("RIFF\x60\x02\0\0WEBPVP8L\x40\x02\0\0\x2f", 21)), ImageFormat::Webp},
        {withStart(std::string("RIFF\x60\x02\0\0WEBPVP8X\x0a\0\0\0\x10\0\0\0", 24)),
         ImageFormat::Webp},
        {withStart(std::string("\xff\x0a", 2)), ImageFormat::Jxl},
        {withStart(std::string("\0\0\0\x0cJXL \x0d\x0a\x87\x0a", 12)), ImageFormat::Jxl},
    };
    for (const auto& [bytes, format] : cases) {
        EXPECT_EQ(DetectFormat(bytes), format) << FormatName(format);
        CxImage image;
        const Status decoded = image.Decode(bytes, format);
        EXPECT_FALSE(decoded.ok()) << FormatName(format);
        EXPECT_FALSE(image.IsValid());
        EXPECT_FALSE(decoded.message().empty());
    }
}

// Each format's readers refuse another format's file as not theirs.
TEST(ModernFormats, ReadersRefuseOtherFormats) {
    CxImage picture = test::PatternPicture(8, 8, 24);
    std::vector<std::uint8_t> png;
    ASSERT_OK(picture.Encode(ImageFormat::Png, png));
    for (const auto& [format, reason] :
         {std::pair{ImageFormat::Heif, "the file is not a HEIF picture"},
          std::pair{ImageFormat::Avif, "the file is not an AVIF picture"},
          std::pair{ImageFormat::Webp, "the file is not a WebP picture"},
          std::pair{ImageFormat::Jxl, "the file is not a JPEG XL picture"}}) {
        const Result<PictureInfo> info = ReadPictureInfo(png, format);
        ASSERT_OK(info);  // the fallback reads it as what it is
        EXPECT_EQ(info->format, ImageFormat::Png);
        std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't'};
        CxImage image;
        EXPECT_EQ(image.Decode(text, format).message(), reason);
    }
}

struct WebpWriteCase {
    std::string name;
    bool alpha;
    bool lossless;
    int tolerance;
    const char* chunk;  // the chunk that holds the pixels
};

class WebpWriting : public test::TempFolderTest,
                    public testing::WithParamInterface<WebpWriteCase> {};

// What we write, we and dwebp read back: lossless exactly, lossy at the quality JPEG is written
// at, close to the picture.
TEST_P(WebpWriting, ReadsBackThroughUsAndDwebp) {
    const WebpWriteCase& c = GetParam();
    const CxImage picture = c.lossless ? test::PatternPicture(37, 23, 24) : SourcePicture(false);
    const CxImage source = c.alpha ? test::WithAlpha(picture) : picture;
    EncodeOptions options;
    options.lossless = c.lossless;
    std::vector<std::uint8_t> bytes;
    ASSERT_OK(CxImage(source).Encode(ImageFormat::Webp, bytes, options));
    ASSERT_GT(bytes.size(), 40u);
    const std::string body(bytes.begin() + 12, bytes.end());
    EXPECT_NE(body.find(c.chunk), std::string::npos);

    CxImage again;
    ASSERT_OK(again.Decode(bytes, ImageFormat::Webp));
    EXPECT_EQ(again.AlphaIsValid(), c.alpha);
    const test::RgbaPicture expected = test::ToRgba(source);
    const int ours = test::MaxDifference(test::ToRgba(again), expected);
    EXPECT_GE(ours, 0) << "sizes differ";
    EXPECT_LE(ours, c.tolerance);

    const auto file = folder_ / "written.webp";
    test::WriteBytes(file, std::string(bytes.begin(), bytes.end()));
    const auto theirs = folder_ / "theirs.png";
    ASSERT_TRUE(Tool("dwebp -quiet " + Quoted(file) + " -o " + Quoted(theirs)));
    const auto decoded = test::MagickDecode(theirs);
    ASSERT_TRUE(decoded.has_value());
    const int difference = test::MaxDifference(*decoded, expected);
    EXPECT_GE(difference, 0) << "sizes differ";
    EXPECT_LE(difference, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WebpWriting,
                         testing::Values(WebpWriteCase{"Lossy", false, false, 12, "VP8 "},
                                         WebpWriteCase{"LossyWithAlpha", true, false, 12, "ALPH"},
                                         WebpWriteCase{"Lossless", false, true, 0, "VP8L"},
                                         WebpWriteCase{"LosslessWithAlpha", true, true, 0, "VP8L"}),
                         test::CaseName());

class WebpSaving : public test::TempFolderTest {};

// Palette pictures and a transparent colour are written as what they show.
TEST_F(WebpSaving, PalettePicturesAndTransparentColoursKeepTheirLook) {
    CxImage palette = test::WithTransIndex(test::PatternPicture(19, 11, 8), 5);
    EncodeOptions lossless;
    lossless.lossless = true;
    std::vector<std::uint8_t> bytes;
    ASSERT_OK(palette.Encode(ImageFormat::Webp, bytes, lossless));
    CxImage again;
    ASSERT_OK(again.Decode(bytes, ImageFormat::Webp));
    EXPECT_EQ(test::MaxDifference(test::ToRgba(again), test::ToRgba(palette)), 0);
}

// A picture beyond WebP's largest side is refused with the reason, and an existing file stays.
TEST_F(WebpSaving, RefusesAPictureWiderThanWebpAllows) {
    CxImage wide;
    ASSERT_OK(wide.Create(16384, 2, 24));
    const auto file = folder_ / "kept.webp";
    test::WriteBytes(file, "earlier contents");
    const Status saved = wide.Save(file.string(), ImageFormat::Webp);
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.message().find("16383"), std::string::npos) << saved.message();
    EXPECT_EQ(test::ReadBytes(file), "earlier contents");
}

}  // namespace
}  // namespace pagemoor
