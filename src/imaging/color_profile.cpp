#include "imaging/color_profile.h"

#include "imaging/ops/parallel_rows.h"
#include "imaging/ximage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <lcms2.h>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

namespace pagemoor {

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};

ProfileHandle OpenProfile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 128 || bytes.size() > UINT32_MAX) {
        return nullptr;
    }
    return ProfileHandle(
        cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
}

// The transforms are shared between threads; littleCMS's one-pixel cache would be written by
// all of them.
constexpr cmsUInt32Number kTransformFlags = cmsFLAGS_NOCACHE;

std::shared_ptr<void> MakeTransform(cmsHPROFILE from, cmsUInt32Number inFormat, cmsHPROFILE to,
                                    cmsUInt32Number outFormat) {
    cmsHTRANSFORM transform =
        cmsCreateTransform(from, inFormat, to, outFormat, INTENT_PERCEPTUAL, kTransformFlags);
    if (transform == nullptr) {
        return nullptr;
    }
    return std::shared_ptr<void>(transform, TransformDeleter());
}

// Fixed point with 14 fraction bits, as littleCMS's own 8-bit matrix-shaper path works: fine
// enough that no 8-bit result moves by more than one level from its floating-point value.
constexpr int kFractionBits = 14;
constexpr std::int32_t kOne = 1 << kFractionBits;

// An RGB profile of three curves and a matrix (Display P3, Adobe RGB and most camera and
// screen profiles) to sRGB, which is a matrix and curves too: each input level to linear light,
// one 3 x 3 matrix for both profiles, and linear light back to sRGB levels. The matrix is folded
// into the input tables: each level of each channel gives its share of all three outputs at
// once, so a pixel costs three table reads, three four-lane sums and three more reads, several
// times less than a general transform.
struct MatrixShaper {
    // Shares wrap modulo 2^32: only their sum, never negative, is read.
    struct alignas(16) Share {
        std::array<std::uint32_t, 4> v;  // red, green, blue output, unused
    };
    std::array<std::array<Share, 256>, 3> shares{};         // input red, green, blue level
    std::array<std::array<std::int32_t, 256>, 3> linear{};  // input level -> linear
    std::array<std::array<std::int32_t, 3>, 3> matrix{};    // output row, input column
    std::array<std::uint8_t, kOne + 1> encode{};            // linear 0..1 -> sRGB level
    // The encoding over every sum the matrix can reach, clamped: entry i is linear
    // i - lowest, so the pixel loop needs no clamping of its own.
    std::vector<std::uint8_t> encodeAll;
    std::int32_t lowest = 0;

    void FoldMatrix() {
        std::int32_t low = 0;
        std::int32_t high = kOne;
        for (std::size_t row = 0; row < 3; ++row) {
            std::int32_t rowLow = 0;
            std::int32_t rowHigh = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                (matrix[row][c] < 0 ? rowLow : rowHigh) += matrix[row][c];
            }
            low = std::min(low, rowLow);
            high = std::max(high, rowHigh);
        }
        lowest = low - 1;
        encodeAll.resize(static_cast<std::size_t>(high - lowest + 2));
        for (std::size_t i = 0; i < encodeAll.size(); ++i) {
            const std::int32_t linearLevel = static_cast<std::int32_t>(i) + lowest;
            encodeAll[i] = encode[static_cast<std::size_t>(std::clamp(linearLevel, 0, kOne))];
        }
        for (std::size_t c = 0; c < 3; ++c) {
            for (std::size_t v = 0; v < 256; ++v) {
                for (std::size_t row = 0; row < 3; ++row) {
                    // The red share also carries the rounding and the table's offset.
                    const std::int64_t extra =
                        c == 0 ? (kOne >> 1) - std::int64_t{lowest} * kOne : 0;
                    shares[c][v].v[row] = static_cast<std::uint32_t>(
                        std::int64_t{matrix[row][c]} * linear[c][v] + extra);
                }
                shares[c][v].v[3] = 0;
            }
        }
    }
    // Blue-green-red in, blue-green-red out; `in` and `out` may be the same.
    void Convert(const std::uint8_t* in, std::uint8_t* out, int width) const {
        const std::uint8_t* table = encodeAll.data();
        for (int x = 0; x < width; ++x, in += 3, out += 3) {
            const Share& r = shares[0][in[2]];
            const Share& g = shares[1][in[1]];
            const Share& b = shares[2][in[0]];
            std::array<std::uint32_t, 4> sum;
            for (std::size_t i = 0; i < 4; ++i) {
                sum[i] = (r.v[i] + g.v[i] + b.v[i]) >> kFractionBits;
            }
            out[0] = table[sum[2]];
            out[1] = table[sum[1]];
            out[2] = table[sum[0]];
        }
    }
};

using Matrix3 = std::array<std::array<double, 3>, 3>;

// The columns of a matrix-shaper profile's matrix: the colourants of red, green and blue.
bool ReadColorants(cmsHPROFILE profile, Matrix3& m) {
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                     cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
        if (xyz == nullptr) {
            return false;
        }
        m[0][static_cast<std::size_t>(c)] = xyz->X;
        m[1][static_cast<std::size_t>(c)] = xyz->Y;
        m[2][static_cast<std::size_t>(c)] = xyz->Z;
    }
    return true;
}

bool Invert(const Matrix3& m, Matrix3& inverse) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!std::isfinite(det) || std::fabs(det) < 1e-9) {
        return false;
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inverse[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                (m[static_cast<std::size_t>(r1)][static_cast<std::size_t>(c1)] *
                     m[static_cast<std::size_t>(r2)][static_cast<std::size_t>(c2)] -
                 m[static_cast<std::size_t>(r1)][static_cast<std::size_t>(c2)] *
                     m[static_cast<std::size_t>(r2)][static_cast<std::size_t>(c1)]) /
                det;
        }
    }
    return true;
}

const cmsToneCurve* ReadCurve(cmsHPROFILE profile, cmsTagSignature tag) {
    return static_cast<const cmsToneCurve*>(cmsReadTag(profile, tag));
}

// The sRGB profile's matrix and curve, which every conversion ends in.
struct SrgbTarget {
    ProfileHandle profile;
    Matrix3 fromXyz{};
    std::array<std::uint8_t, kOne + 1> encode{};
    bool matrixShaper = false;

    SrgbTarget()
        : profile(cmsCreate_sRGBProfile()) {
        Matrix3 toXyz{};
        const cmsToneCurve* curve = ReadCurve(profile.get(), cmsSigRedTRCTag);
        if (curve == nullptr || !ReadColorants(profile.get(), toXyz) || !Invert(toXyz, fromXyz)) {
            return;
        }
        cmsToneCurve* reversed = cmsReverseToneCurve(curve);
        if (reversed == nullptr) {
            return;
        }
        for (std::int32_t i = 0; i <= kOne; ++i) {
            const float level =
                cmsEvalToneCurveFloat(reversed, static_cast<float>(i) / static_cast<float>(kOne));
            encode[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(level, 0.0f, 1.0f) * 255.0f));
        }
        cmsFreeToneCurve(reversed);
        matrixShaper = true;
    }
};

const SrgbTarget& Srgb() {
    static const SrgbTarget target;
    return target;
}

// Fills the fast path for a matrix-shaper RGB profile; false when the profile is not one, or
// its matrix is so far from any real one that the fixed-point sums could overflow.
bool PrepareMatrixShaper(cmsHPROFILE profile, MatrixShaper& shaper) {
    const SrgbTarget& srgb = Srgb();
    if (!srgb.matrixShaper || !cmsIsMatrixShaper(profile) ||
        cmsIsCLUT(profile, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT)) {
        return false;
    }
    Matrix3 toXyz{};
    if (!ReadColorants(profile, toXyz)) {
        return false;
    }
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (std::size_t c = 0; c < 3; ++c) {
        const cmsToneCurve* curve = ReadCurve(profile, curves[c]);
        if (curve == nullptr) {
            return false;
        }
        for (int v = 0; v < 256; ++v) {
            const float level = cmsEvalToneCurveFloat(curve, static_cast<float>(v) / 255.0f);
            shaper.linear[c][static_cast<std::size_t>(v)] = static_cast<std::int32_t>(
                std::lround(std::clamp(level, 0.0f, 1.0f) * static_cast<float>(kOne)));
        }
    }
    for (std::size_t r = 0; r < 3; ++r) {
        double rowSum = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            double sum = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                sum += srgb.fromXyz[r][k] * toXyz[k][c];
            }
            // With at most 4 in all on a row, every sum and the encoding table's offset stay
            // within 32 unsigned bits and the table within 2^17 entries.
            if (!std::isfinite(sum)) {
                return false;
            }
            rowSum += std::fabs(sum);
            shaper.matrix[r][c] = static_cast<std::int32_t>(std::lround(sum * kOne));
        }
        if (rowSum > 4.0) {
            return false;
        }
    }
    shaper.encode = srgb.encode;
    shaper.FoldMatrix();
    return true;
}

// Whether a matrix shaper changes no level by more than one: an sRGB profile under another
// name or with its curves stored as tables.
bool IsIdentity(const MatrixShaper& shaper) {
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            const std::int32_t expected = r == c ? kOne : 0;
            if (std::abs(shaper.matrix[r][c] - expected) > kOne / 512) {
                return false;
            }
        }
    }
    for (std::size_t c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v) {
            const int out = shaper.encode[static_cast<std::size_t>(
                std::clamp(shaper.linear[c][static_cast<std::size_t>(v)], 0, kOne))];
            if (std::abs(out - v) > 1) {
                return false;
            }
        }
    }
    return true;
}

// What a profile asks of a picture's colours.
struct Conversion {
    enum class Kind {
        Keep,        // nothing: an sRGB profile, or one that cannot be used
        Matrix,      // RGB through the matrix shaper
        Rgb,         // RGB through a littleCMS transform (profiles built on lookup tables)
        GreyLevels,  // grey levels through a table
    };
    Kind kind = Kind::Keep;
    MatrixShaper matrix;
    std::shared_ptr<void> transform;
    std::array<std::uint8_t, 256> grey{};
};

std::shared_ptr<const Conversion> Prepare(std::span<const std::uint8_t> bytes) {
    auto conversion = std::make_shared<Conversion>();
    const ProfileHandle profile = OpenProfile(bytes);
    if (!profile || Srgb().profile == nullptr) {
        return conversion;
    }
    const cmsColorSpaceSignature space = cmsGetColorSpace(profile.get());
    if (space == cmsSigRgbData) {
        if (PrepareMatrixShaper(profile.get(), conversion->matrix)) {
            conversion->kind =
                IsIdentity(conversion->matrix) ? Conversion::Kind::Keep : Conversion::Kind::Matrix;
            return conversion;
        }
        conversion->transform =
            MakeTransform(profile.get(), TYPE_BGR_8, Srgb().profile.get(), TYPE_BGR_8);
        if (conversion->transform) {
            conversion->kind = Conversion::Kind::Rgb;
        }
    } else if (space == cmsSigGrayData) {
        const std::shared_ptr<void> transform =
            MakeTransform(profile.get(), TYPE_GRAY_8, Srgb().profile.get(), TYPE_RGB_8);
        if (!transform) {
            return conversion;
        }
        std::array<std::uint8_t, 256> levels{};
        std::array<std::uint8_t, 256 * 3> rgb{};
        for (int v = 0; v < 256; ++v) {
            levels[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v);
        }
        cmsDoTransform(transform.get(), levels.data(), rgb.data(), 256);
        bool identity = true;
        for (std::size_t v = 0; v < 256; ++v) {
            // The grey axis maps onto sRGB's grey axis; green carries its level.
            conversion->grey[v] = rgb[3 * v + 1];
            identity = identity &&
                       std::abs(static_cast<int>(conversion->grey[v]) - static_cast<int>(v)) <= 1;
        }
        conversion->kind = identity ? Conversion::Kind::Keep : Conversion::Kind::GreyLevels;
    }
    return conversion;
}

// Photos of one album mostly share one profile (every photo of one phone); preparing it once
// saves reading it and building its tables for each.
std::shared_ptr<const Conversion> CachedConversion(std::span<const std::uint8_t> bytes) {
    static std::mutex mutex;
    static std::list<std::pair<std::vector<std::uint8_t>, std::shared_ptr<const Conversion>>>
        recent;
    constexpr std::size_t kKept = 8;
    {
        std::lock_guard lock(mutex);
        for (auto it = recent.begin(); it != recent.end(); ++it) {
            if (std::equal(it->first.begin(), it->first.end(), bytes.begin(), bytes.end())) {
                recent.splice(recent.begin(), recent, it);
                return recent.front().second;
            }
        }
    }
    std::shared_ptr<const Conversion> conversion = Prepare(bytes);
    std::lock_guard lock(mutex);
    recent.emplace_front(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), conversion);
    if (recent.size() > kKept) {
        recent.pop_back();
    }
    return conversion;
}

void ConvertRgbRows(const Conversion& conversion, CxImage& image) {
    const int width = image.GetWidth();
    geometry::ForRowRanges(image.GetHeight(), static_cast<std::uint64_t>(width),
                           [&](int begin, int end) {
                               for (int y = begin; y < end; ++y) {
                                   std::uint8_t* row = image.GetBits(y);
                                   if (conversion.kind == Conversion::Kind::Matrix) {
                                       conversion.matrix.Convert(row, row, width);
                                   } else {
                                       cmsDoTransform(conversion.transform.get(), row, row,
                                                      static_cast<cmsUInt32Number>(width));
                                   }
                               }
                           });
}

void ConvertPalette(const Conversion& conversion, CxImage& image) {
    std::vector<RgbQuad> palette(image.GetPalette().begin(), image.GetPalette().end());
    for (RgbQuad& entry : palette) {
        std::uint8_t bgr[3] = {entry.blue, entry.green, entry.red};
        switch (conversion.kind) {
        case Conversion::Kind::Matrix:
            conversion.matrix.Convert(bgr, bgr, 1);
            break;
        case Conversion::Kind::Rgb:
            cmsDoTransform(conversion.transform.get(), bgr, bgr, 1);
            break;
        case Conversion::Kind::GreyLevels:
            for (std::uint8_t& v : bgr) {
                v = conversion.grey[v];
            }
            break;
        case Conversion::Kind::Keep:
            break;
        }
        entry.blue = bgr[0];
        entry.green = bgr[1];
        entry.red = bgr[2];
    }
    image.SetPalette(palette);
}

// Grey levels in place: every byte of a true-colour picture's grey pixels, or the indexes of a
// picture with the grey palette, which keeps that palette.
void ConvertGreyBytes(const Conversion& conversion, CxImage& image, int bytesPerRow) {
    geometry::ForRowRanges(image.GetHeight(), static_cast<std::uint64_t>(image.GetWidth()),
                           [&](int begin, int end) {
                               for (int y = begin; y < end; ++y) {
                                   std::uint8_t* row = image.GetBits(y);
                                   for (int x = 0; x < bytesPerRow; ++x) {
                                       row[x] = conversion.grey[row[x]];
                                   }
                               }
                           });
}

struct ColourPrimaries {
    int code;
    const char* name;
    cmsCIExyY white;
    cmsCIExyYTRIPLE primaries;
};

constexpr cmsCIExyY kD65 = {0.3127, 0.3290, 1.0};
constexpr cmsCIExyYTRIPLE kSrgbPrimaries = {
    {0.640, 0.330, 1.0}, {0.300, 0.600, 1.0}, {0.150, 0.060, 1.0}};
constexpr cmsCIExyYTRIPLE kP3Primaries = {
    {0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};

const ColourPrimaries* FindPrimaries(int code) {
    static const std::array<ColourPrimaries, 5> known = {{
        {1, "sRGB primaries", kD65, kSrgbPrimaries},
        {2, "sRGB primaries", kD65, kSrgbPrimaries},  // unspecified
        {9, "BT.2020", kD65, {{0.708, 0.292, 1.0}, {0.170, 0.797, 1.0}, {0.131, 0.046, 1.0}}},
        {11, "DCI-P3", {0.314, 0.351, 1.0}, kP3Primaries},
        {12, "Display P3", kD65, kP3Primaries},
    }};
    const auto found = std::find_if(known.begin(), known.end(),
                                    [code](const ColourPrimaries& p) { return p.code == code; });
    return found == known.end() ? nullptr : &*found;
}

}  // namespace

std::vector<std::uint8_t> IccProfileForColourCodes(int primaries, int transfer) {
    const ColourPrimaries* found = FindPrimaries(primaries);
    if (found == nullptr) {
        return {};
    }
    // The sRGB curve as littleCMS's parametric type 4; a plain gamma as type 1.
    const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsFloat64Number gamma = 0;
    const char* curveName = "";
    switch (transfer) {
    // BT.709, unspecified, BT.601, sRGB and BT.2020's two: the sRGB curve, as browsers show them.
    case 1:
    case 2:
    case 6:
    case 13:
    case 14:
    case 15:
        break;
    case 8:
        gamma = 1.0;
        curveName = ", linear";
        break;
    case 4:
        gamma = 2.2;
        curveName = ", gamma 2.2";
        break;
    case 5:
        gamma = 2.8;
        curveName = ", gamma 2.8";
        break;
    default:
        return {};
    }
    if (gamma == 0 && (primaries == 1 || primaries == 2)) {
        return {};  // sRGB itself
    }
    cmsToneCurve* curve =
        gamma == 0 ? cmsBuildParametricToneCurve(nullptr, 4, srgb) : cmsBuildGamma(nullptr, gamma);
    if (curve == nullptr) {
        return {};
    }
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const ProfileHandle profile(cmsCreateRGBProfile(&found->white, &found->primaries, curves));
    cmsFreeToneCurve(curve);
    if (!profile) {
        return {};
    }
    const std::string description = std::string(found->name) + curveName;
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    if (text == nullptr) {
        return {};
    }
    cmsMLUsetASCII(text, "en", "US", description.c_str());
    const bool described = cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, text) != 0;
    cmsMLUfree(text);
    cmsUInt32Number size = 0;
    if (!described || !cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) {
        return {};
    }
    std::vector<std::uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) {
        return {};
    }
    bytes.resize(size);
    return bytes;
}

Result<std::string> DescribeIccProfile(std::span<const std::uint8_t> bytes) {
    const ProfileHandle profile = OpenProfile(bytes);
    if (!profile) {
        return Status::Failure("the colour profile is damaged");
    }
    char text[256] = {};
    const cmsUInt32Number length =
        cmsGetProfileInfoASCII(profile.get(), cmsInfoDescription, "en", "US", text, sizeof text);
    std::string description(text, length > 0 ? std::strlen(text) : 0);
    while (!description.empty() && std::isspace(static_cast<unsigned char>(description.back()))) {
        description.pop_back();
    }
    return description.empty() ? std::string("unnamed") : description;
}

void ConvertToSrgb(CxImage& image) {
    if (image.GetIccProfile().empty()) {
        return;
    }
    const std::vector<std::uint8_t> bytes = image.GetIccProfile();
    image.SetIccProfile({});
    if (!image.IsValid()) {
        return;
    }
    const std::shared_ptr<const Conversion> conversion = CachedConversion(bytes);
    const int bpp = image.GetBpp();
    switch (conversion->kind) {
    case Conversion::Kind::Keep:
        break;
    case Conversion::Kind::Matrix:
    case Conversion::Kind::Rgb:
        // A grey picture with an RGB profile contradicts itself; it is left as it is.
        if (bpp == 24) {
            ConvertRgbRows(*conversion, image);
        } else if (!(bpp == 8 && image.IsGrayScale())) {
            ConvertPalette(*conversion, image);
        }
        break;
    case Conversion::Kind::GreyLevels:
        if (bpp == 24) {
            ConvertGreyBytes(*conversion, image, image.GetWidth() * 3);
        } else if (bpp == 8 && image.IsGrayScale()) {
            ConvertGreyBytes(*conversion, image, image.GetWidth());
        } else {
            ConvertPalette(*conversion, image);
        }
        break;
    }
}

Result<SrgbRows> SrgbRows::Create(Input input, std::span<const std::uint8_t> profile) {
    const SrgbTarget& srgb = Srgb();
    if (srgb.profile == nullptr) {
        return Status::Failure("the sRGB colour profile cannot be made");
    }
    SrgbRows rows;
    if (input == Input::Lab) {
        const ProfileHandle lab(cmsCreateLab4Profile(nullptr));
        if (lab) {
            // Through 16 bits: littleCMS's 8-bit Lab path lands D50 white a level short of
            // sRGB's white.
            rows.transform_ = MakeTransform(lab.get(), TYPE_Lab_16, srgb.profile.get(), TYPE_BGR_8);
            rows.wideLab_ = true;
        }
    } else {
        const ProfileHandle cmyk = OpenProfile(profile);
        if (!cmyk) {
            return Status::Failure("the colour profile is damaged");
        }
        if (cmsGetColorSpace(cmyk.get()) != cmsSigCmykData) {
            return Status::Failure("the colour profile is not a CMYK profile");
        }
        rows.transform_ =
            MakeTransform(cmyk.get(), input == Input::Cmyk ? TYPE_CMYK_8 : TYPE_CMYK_8_REV,
                          srgb.profile.get(), TYPE_BGR_8);
    }
    if (!rows.transform_) {
        return Status::Failure("the colour profile cannot be used");
    }
    return rows;
}

void SrgbRows::Convert(const std::uint8_t* in, std::uint8_t* bgr, int width) const {
    if (!wideLab_) {
        if (width > 0) {
            cmsDoTransform(transform_.get(), in, bgr, static_cast<cmsUInt32Number>(width));
        }
        return;
    }
    // 8-bit Lab in 16-bit encoding: v x 257 keeps L* 255 at 100 and a*, b* 128 at 0.
    constexpr int kChunk = 256;
    std::array<cmsUInt16Number, kChunk * 3> wide{};
    for (int done = 0; done < width; done += kChunk) {
        const int n = std::min(kChunk, width - done);
        for (std::size_t i = 0; i < static_cast<std::size_t>(n) * 3; ++i) {
            wide[i] =
                static_cast<cmsUInt16Number>(in[static_cast<std::size_t>(done) * 3 + i] * 257);
        }
        cmsDoTransform(transform_.get(), wide.data(), bgr + static_cast<std::ptrdiff_t>(done) * 3,
                       static_cast<cmsUInt32Number>(n));
    }
}

}  // namespace pagemoor
