// TIFF layouts that libtiff's RGBA reader refuses or misreads, written here with libtiff: grey
// of 12 bits a sample, CMYK of 16 bits, and CIELab, whose white must come out white.

#include "imaging/ximage.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <lcms2.h>
#include <tiffio.h>

namespace pagemoor {
namespace {

struct Layout {
    std::uint16_t photometric;
    std::uint16_t bits;
    std::uint16_t samples;
    int width;
};

// One row of `width` pixels, the line given as the file stores it.
void WriteTiff(const std::filesystem::path& path, const Layout& layout,
               const std::vector<std::uint8_t>& line) {
    TIFF* tiff = TIFFOpen(path.string().c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(layout.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1u);
    if (layout.photometric == PHOTOMETRIC_SEPARATED) {
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    }
    std::vector<std::uint8_t> copy = line;
    EXPECT_GE(TIFFWriteScanline(tiff, copy.data(), 0, 0), 0);
    TIFFClose(tiff);
}

// Samples of `bits` bits packed from the high bit, as TIFF stores what is not a whole byte.
std::vector<std::uint8_t> Packed(const std::vector<unsigned>& samples, int bits) {
    std::vector<std::uint8_t> out((samples.size() * static_cast<std::size_t>(bits) + 7) / 8);
    std::size_t bit = 0;
    for (const unsigned v : samples) {
        for (int b = bits - 1; b >= 0; --b, ++bit) {
            if (((v >> b) & 1u) != 0) {
                out[bit >> 3] = static_cast<std::uint8_t>(out[bit >> 3] | (0x80u >> (bit & 7)));
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> Native16(const std::vector<unsigned>& samples) {
    std::vector<std::uint8_t> out(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<std::uint16_t>(samples[i]);
        std::memcpy(out.data() + 2 * i, &v, 2);
    }
    return out;
}

std::vector<RgbQuad> Row(const CxImage& image) {
    std::vector<RgbQuad> row;
    for (int x = 0; x < image.GetWidth(); ++x) {
        row.push_back(image.GetPixelColor(x, 0, false));
    }
    return row;
}

class TiffSamples : public test::TempFolderTest {
protected:
    CxImage Load(const Layout& layout, const std::vector<std::uint8_t>& line) {
        const std::filesystem::path path = folder_ / "samples.tif";
        WriteTiff(path, layout, line);
        CxImage image;
        EXPECT_OK(image.Load(path.string(), ImageFormat::Tif));
        const Result<PictureInfo> info = ReadPictureInfo(path.string(), ImageFormat::Tif);
        EXPECT_OK(info.status());
        EXPECT_EQ(info.ok() ? info->bpp : 0, image.GetBpp());
        return image;
    }
};

// 12-bit grey (white at 4095, and white at 0) becomes 8-bit grey, each sample scaled with
// rounding as 16-bit samples are.
TEST_F(TiffSamples, TwelveBitGreyIsScaledToEightBits) {
    const std::vector<unsigned> samples = {0, 1, 8, 2048, 4094, 4095};
    for (const std::uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE}) {
        const CxImage image = Load({photometric, 12, 1, 6}, Packed(samples, 12));
        ASSERT_TRUE(image.IsValid());
        EXPECT_EQ(image.GetBpp(), 8);
        std::vector<RgbQuad> expected;
        for (const unsigned v : samples) {
            const int level = static_cast<int>((v * 255 + 2047) / 4095);
            expected.push_back(
                test::Grey(photometric == PHOTOMETRIC_MINISWHITE ? 255 - level : level));
        }
        EXPECT_EQ(Row(image), expected) << photometric;
    }
}

// 16-bit inks: scaled to 8 bits, then turned into colours by the formula libtiff uses for 8-bit
// inks, (255 - k) x (255 - ink) / 255.
TEST_F(TiffSamples, SixteenBitCmykIsReadThroughItsInks) {
    const std::vector<unsigned> inks = {
        65535, 0,     0, 0,      // cyan
        0,     0,     0, 65535,  // black
        32768, 0,     0, 0,      // half cyan
        0,     65535, 0, 16384,  // magenta with a quarter of black
    };
    const CxImage image = Load({PHOTOMETRIC_SEPARATED, 16, 4, 4}, Native16(inks));
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetBpp(), 24);
    const int k = 255 - 64;
    EXPECT_EQ(Row(image), (std::vector<RgbQuad>{test::Rgb(0, 255, 255), test::Rgb(0, 0, 0),
                                                test::Rgb(127, 255, 255), test::Rgb(k, 0, k)}));
}

// CIELab's white is D50's; it must come out as sRGB's white, and colours as littleCMS converts
// D50 Lab to sRGB.
TEST_F(TiffSamples, CieLabComesOutAsLcmsConvertsIt) {
    // L* 0..255 for 0..100, a* and b* signed.
    const std::vector<std::uint8_t> line = {255, 0, 0, 128, 100, 0, 128, 0x9C, 0, 60, 20, 0xE2};
    const CxImage image = Load({PHOTOMETRIC_CIELAB, 8, 3, 4}, line);
    ASSERT_TRUE(image.IsValid());
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const std::vector<RgbQuad> got = Row(image);
    // White within a level: taken without adapting D50 it came out yellow, (255, 252, 222).
    EXPECT_GE(std::min({got[0].red, got[0].green, got[0].blue}), 254) << test::Show(got[0]);
    for (std::size_t x = 0; x < 4; ++x) {
        const cmsCIELab value = {line[3 * x] * 100.0 / 255.0,
                                 static_cast<double>(static_cast<std::int8_t>(line[3 * x + 1])),
                                 static_cast<double>(static_cast<std::int8_t>(line[3 * x + 2]))};
        std::uint8_t rgb[3] = {};
        cmsDoTransform(transform, &value, rgb, 1);
        const RgbQuad want = test::Rgb(rgb[0], rgb[1], rgb[2]);
        EXPECT_LE(std::max({std::abs(got[x].red - want.red), std::abs(got[x].green - want.green),
                            std::abs(got[x].blue - want.blue)}),
                  2)
            << x << ": " << test::Show(got[x]) << " for " << test::Show(want);
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
}

}  // namespace
}  // namespace pagemoor
