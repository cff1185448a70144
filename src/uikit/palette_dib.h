#pragma once

// A small device-independent bitmap held in memory: 1, 4, 8, 24 or 32 bits per pixel, a colour
// table for the palette depths, and pixel rows stored bottom row first, each padded to a
// multiple of 4 bytes. The shaded buttons keep their faces in it, so that lightening a face is
// a change of 256 table entries rather than of every pixel.

#include <QColor>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <vector>

class QPainter;

namespace pagemoor {

class CPaletteDib {
public:
    // The largest width and height accepted, which keeps every size product in range.
    static constexpr int kMaxSide = 16384;

    // Bytes in one pixel row: (width x bits per pixel + 31) / 32 x 4.
    static int RowSize(int width, int bitsPerPixel);
    // Colour table entries: 2 for 1 bit per pixel, 16 for 4, 256 for 8, none otherwise.
    static int ColourTableSize(int bitsPerPixel);

    // A black bitmap with a black colour table; false (and an empty bitmap) for a size that is
    // not positive or above kMaxSide, or a depth other than 1, 4, 8, 24 and 32.
    bool Create(int width, int height, int bitsPerPixel);

    bool IsEmpty() const { return width_ == 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    // The size of the pixel rows together, as the bitmap header gives it.
    int ImageSize() const { return RowSize(width_, bitsPerPixel_) * height_; }

    // Ignored when the index is outside the table.
    void SetColourEntry(int index, int red, int green, int blue);
    QColor ColourEntry(int index) const;
    int ColourCount() const { return static_cast<int>(colours_.size()); }

    // Each channel of every table entry becomes (tint x p + channel x (100 - p)) / 100, with the
    // percentage p held within 0 to 100. A table without entries is left alone.
    void Tint(const QColor& towards, int percent);

    void CopyFrom(const CPaletteDib& other);

    // The bytes of a row counted from the bottom (row 0 is the bottom row); null outside.
    std::uint8_t* RowFromBottom(int row);
    const std::uint8_t* RowFromBottom(int row) const;

    // The bitmap as a picture, top row first; empty for an empty bitmap.
    QImage ToImage() const;
    // Copies the whole bitmap with its top-left corner at `at`.
    void Draw(QPainter& painter, const QPoint& at) const;

private:
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    std::vector<QRgb> colours_;
    std::vector<std::uint8_t> bits_;
    // The picture drawn last, kept until the bitmap changes so that painting only copies.
    mutable QImage drawn_;
};

}  // namespace pagemoor
