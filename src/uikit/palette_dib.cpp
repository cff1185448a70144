/*
 * Keeps a bitmap as packed rows and a colour table, and converts it to a QImage for painting.
 * Create sizes both stores, then callers fill the table and write pixels through RowFromBottom.
 * Draw converts with ToImage once and reuses the picture in drawn_. Whatever changes the table or
 * hands out writable rows must therefore clear drawn_, or painting would show the old content.
 */
#include "uikit/palette_dib.h"

#include <QPainter>

#include <algorithm>

namespace pagemoor {

int CPaletteDib::RowSize(int width, int bitsPerPixel) {
    // Rounds the bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, 16 bytes.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

int CPaletteDib::ColourTableSize(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

bool CPaletteDib::Create(int width, int height, int bitsPerPixel) {
    *this = CPaletteDib();
    const bool depth = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 ||
                       bitsPerPixel == 24 || bitsPerPixel == 32;
    if (!depth || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return false;
    }
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    colours_.assign(static_cast<std::size_t>(ColourTableSize(bitsPerPixel)), qRgb(0, 0, 0));
    // Zero bytes are black at every depth: as colour channels directly, and as index 0 of the
    // black table.
    bits_.assign(static_cast<std::size_t>(ImageSize()), 0);
    return true;
}

void CPaletteDib::SetColourEntry(int index, int red, int green, int blue) {
    if (index < 0 || index >= ColourCount()) {
        return;
    }
    colours_[static_cast<std::size_t>(index)] = qRgb(red, green, blue);
    drawn_ = QImage();
}

QColor CPaletteDib::ColourEntry(int index) const {
    if (index < 0 || index >= ColourCount()) {
        return {};
    }
    return QColor(colours_[static_cast<std::size_t>(index)]);
}

void CPaletteDib::Tint(const QColor& towards, int percent) {
    const int p = std::clamp(percent, 0, 100);
    // Integer mix that drops the fraction: tint 200 over channel 100 at 25 percent gives (5000 +
    // 7500) / 100 = 125.
    const auto mix = [p](int tint, int channel) {
        return (tint * p + channel * (100 - p)) / 100;
    };
    for (QRgb& entry : colours_) {
        entry = qRgb(mix(towards.red(), qRed(entry)), mix(towards.green(), qGreen(entry)),
                     mix(towards.blue(), qBlue(entry)));
    }
    drawn_ = QImage();
}

void CPaletteDib::CopyFrom(const CPaletteDib& other) {
    if (this != &other) {
        *this = other;
    }
}

std::uint8_t* CPaletteDib::RowFromBottom(int row) {
    // The caller may write through the pointer, so the cached picture is dropped now. Writes made
    // through a kept pointer after a later Draw would not show; fetch the row again first.
    drawn_ = QImage();
    return const_cast<std::uint8_t*>(std::as_const(*this).RowFromBottom(row));
}

const std::uint8_t* CPaletteDib::RowFromBottom(int row) const {
    if (row < 0 || row >= height_) {
        return nullptr;
    }
    return bits_.data() + static_cast<std::size_t>(row) * RowSize(width_, bitsPerPixel_);
}

QImage CPaletteDib::ToImage() const {
    if (IsEmpty()) {
        return {};
    }
    QImage image(width_, height_, QImage::Format_RGB32);
    const auto lookup = [this](int index) {
        return index < ColourCount() ? colours_[static_cast<std::size_t>(index)] : qRgb(0, 0, 0);
    };
    for (int y = 0; y < height_; ++y) {
        // The image runs top down and the rows bottom up, so y = 0 reads row height_ - 1.
        const std::uint8_t* from = RowFromBottom(height_ - 1 - y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width_; ++x) {
            switch (bitsPerPixel_) {
            case 1:
                // The highest bit is the leftmost pixel: x = 10 reads byte 1, bit 5.
                to[x] = lookup((from[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                // Even pixels sit in the high half of the byte, odd ones in the low half.
                to[x] = lookup((from[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF);
                break;
            case 8:
                to[x] = lookup(from[x]);
                break;
            default: {  // blue, green, red in each pixel
                const std::uint8_t* pixel = from + x * (bitsPerPixel_ / 8);
                // At 32 bits the fourth byte of the pixel is skipped.
                to[x] = qRgb(pixel[2], pixel[1], pixel[0]);
            }
            }
        }
    }
    return image;
}

void CPaletteDib::Draw(QPainter& painter, const QPoint& at) const {
    if (drawn_.isNull()) {
        drawn_ = ToImage();
    }
    if (!drawn_.isNull()) {
        painter.drawImage(at, drawn_);
    }
}

}  // namespace pagemoor
