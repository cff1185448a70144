#pragma once

// Kit pictures as Qt images and back. The kit knows no Qt; this is the one place that translates,
// a row at a time: a 24-megapixel page converts in tens of milliseconds whatever its depth.

#include "imaging/ximage.h"

#include <QImage>

#include <vector>

namespace pagemoor {

// The transparency a row is converted with: the picture's own unless the caller puts something
// else in its place (a drawing that shows a shared picture its own way).
struct RowTransparency {
    explicit RowTransparency(const CxImage& picture)
        : transIndex(picture.GetTransIndex())
        , transColor(picture.GetTransColor())
        , useAlphaPlane(picture.AlphaIsValid())
        , opacity(picture.AlphaGetMax()) {}

    long transIndex;  // pixels count as transparent only while it is >= 0
    RgbQuad transColor;
    bool useAlphaPlane;
    unsigned opacity;  // times the alpha plane, 255 opaque

    bool Blends() const { return useAlphaPlane || transIndex >= 0 || opacity < 255; }
};

enum class RowAlpha {
    Opaque,         // the colours, alpha 255
    Straight,       // colour and alpha apart (QImage::Format_ARGB32)
    Premultiplied,  // colour times alpha (QImage::Format_ARGB32_Premultiplied)
};

// The source column (or row, from the top) shown at each of `count` target positions from
// `first`: position * source / target, so the whole picture is spread over the target with
// nothing mixed.
std::vector<int> NearestMap(int first, int count, int target, int source);

// One row of target pixels: the picture's pixels at `columns` of its row `sourceRowFromTop`.
void ConvertRow(const CxImage& image, const RowTransparency& transparency, int sourceRowFromTop,
                const std::vector<int>& columns, RowAlpha alpha, QRgb* out);

// The picture as a QImage with the top row first: RGB32, or ARGB32 when it has an alpha plane or
// transparent pixels (which become fully transparent). The overall opacity is not applied. A null
// image for an invalid picture or one too large for a QImage.
QImage ToQImage(const CxImage& image);
// The picture's colours alone, opaque, in RGB32: a device bitmap of it.
QImage MakeBitmap(const CxImage& image);

// Builds a 24-bit kit picture from the colours of a device bitmap. Fails for a null image, leaving
// the picture invalid.
Status CreateFromHBITMAP(CxImage& image, const QImage& source);
// The image as a 24-bit kit picture, with an alpha plane when the image has an alpha channel.
CxImage FromQImage(const QImage& image);

}  // namespace pagemoor
