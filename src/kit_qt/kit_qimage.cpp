/*
 * Converts pictures between the kit's CxImage and QImage, one row at a time. Both outward
 * functions go through Convert, which has ConvertRow fill each scan line; they differ only in the
 * transparency and mode they pass. The way back writes 24-bit colours first and the alpha plane
 * second. Kit rows count from the bottom and QImage rows from the top, so both directions flip the
 * row number.
 */
#include "kit_qt/kit_qimage.h"

#include <cstdint>

namespace pagemoor {

// Multiplies in 64 bits before dividing, so a large position times source does not overflow. With
// first 0, count 4, target 4 and source 2 the map is 0, 0, 1, 1. Nothing is clamped: target must
// not be 0, and positions outside 0 to target - 1 give columns outside the source.
std::vector<int> NearestMap(int first, int count, int target, int source) {
    std::vector<int> map(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        map[static_cast<std::size_t>(i)] =
            static_cast<int>(static_cast<long long>(first + i) * source / target);
    }
    return map;
}

// Columns are used as they come, so each must lie within the picture's width, and out needs room
// for columns.size() pixels.
void ConvertRow(const CxImage& image, const RowTransparency& t, int sourceRowFromTop,
                const std::vector<int>& columns, RowAlpha mode, QRgb* out) {
    const int y = image.GetHeight() - 1 - sourceRowFromTop;
    const std::uint8_t* row = image.GetBits(y);
    const int bpp = image.GetBpp();
    const std::uint8_t* alpha = t.useAlphaPlane ? image.AlphaGetPointer(0, y) : nullptr;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int x = columns[i];
        RgbQuad c;
        int index = -1;
        if (bpp == 24) {
            const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
            c = RgbQuad{p[0], p[1], p[2], 0};
        } else {
            // Eight-bit pixels are one index byte each and are read straight from the row; other
            // paletted depths go through GetPixelIndex.
            index = bpp == 8 ? row[x] : image.GetPixelIndex(x, y);
            c = image.GetPaletteColor(index);
        }
        if (mode == RowAlpha::Opaque) {
            out[i] = qRgb(c.red, c.green, c.blue);
            continue;
        }
        unsigned a = alpha != nullptr ? alpha[x] : 255u;
        // Scales with truncation: alpha 128 at opacity 128 gives 16384 / 255 = 64.
        a = a * t.opacity / 255;
        if (t.transIndex >= 0) {
            // Paletted pixels match by index, so a second palette entry of the same colour stays
            // visible; 24-bit pixels match by colour.
            const bool transparent = bpp <= 8 ? index == t.transIndex
                                              : c.blue == t.transColor.blue &&
                                                    c.green == t.transColor.green &&
                                                    c.red == t.transColor.red;
            if (transparent) {
                a = 0;
            }
        }
        const QRgb pixel = qRgba(c.red, c.green, c.blue, static_cast<int>(a));
        out[i] = mode == RowAlpha::Premultiplied ? qPremultiply(pixel) : pixel;
    }
}

namespace {

QImage Convert(const CxImage& image, RowTransparency transparency, RowAlpha mode) {
    if (!image.IsValid()) {
        return {};
    }
    QImage out(image.GetWidth(), image.GetHeight(),
               mode == RowAlpha::Opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    if (out.isNull()) {
        return {};
    }
    // Target and source widths are equal, so each column maps to itself.
    const std::vector<int> columns =
        NearestMap(0, image.GetWidth(), image.GetWidth(), image.GetWidth());
    for (int r = 0; r < out.height(); ++r) {
        ConvertRow(image, transparency, r, columns, mode, reinterpret_cast<QRgb*>(out.scanLine(r)));
    }
    return out;
}

}  // namespace

QImage ToQImage(const CxImage& image) {
    RowTransparency transparency(image);
    // With full opacity, Blends() depends only on the alpha plane and the transparent index.
    transparency.opacity = 255;
    return Convert(image, transparency,
                   transparency.Blends() ? RowAlpha::Straight : RowAlpha::Opaque);
}

QImage MakeBitmap(const CxImage& image) {
    return Convert(image, RowTransparency(image), RowAlpha::Opaque);
}

Status CreateFromHBITMAP(CxImage& image, const QImage& source) {
    if (source.isNull()) {
        image.Destroy();
        return CxImage::Fail("there is no bitmap");
    }
    const QImage colours = source.convertToFormat(QImage::Format_RGB32);
    if (Status created = image.Create(colours.width(), colours.height(), 24); !created) {
        return created;
    }
    for (int r = 0; r < colours.height(); ++r) {
        const auto* in = reinterpret_cast<const QRgb*>(colours.constScanLine(r));
        std::uint8_t* out = image.GetBits(colours.height() - 1 - r);
        for (int x = 0; x < colours.width(); ++x) {
            out[3 * x] = static_cast<std::uint8_t>(qBlue(in[x]));
            out[3 * x + 1] = static_cast<std::uint8_t>(qGreen(in[x]));
            out[3 * x + 2] = static_cast<std::uint8_t>(qRed(in[x]));
        }
    }
    return Status();
}

CxImage FromQImage(const QImage& source) {
    CxImage image;
    if (!CreateFromHBITMAP(image, source).ok()) {
        return image;
    }
    // The plane is made for a valid picture, which this one now is.
    if (source.hasAlphaChannel() && image.AlphaCreate().ok()) {
        // Converted again from the source, because the RGB32 copy the colours came from carries no
        // alpha.
        const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
        for (int r = 0; r < argb.height(); ++r) {
            const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(r));
            std::uint8_t* alpha = image.AlphaGetPointer(0, argb.height() - 1 - r);
            for (int x = 0; x < argb.width(); ++x) {
                alpha[x] = static_cast<std::uint8_t>(qAlpha(in[x]));
            }
        }
    }
    return image;
}

}  // namespace pagemoor
