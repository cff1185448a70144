/*
 * Paints a button from two prepared 8-bit faces, a normal one and a lighter one for hovering.
 * SetShading builds a colour ramp from the palette, fills the rows with grainy indices into it,
 * then copies the face and tints the copy. PaintBackground only picks a face and draws it. The
 * faces have the button's size at the SetShading call, so palette and size must be set before it.
 */
#include "uikit/shaded_button.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <array>

namespace pagemoor {

int GrainSource::Next() {
    state_ = state_ * 1103515245u + 12345u;
    // Drops the low 16 bits of the state and keeps a result from 0 to 32767.
    return static_cast<int>((state_ / 65536u) % 32768u);
}

CShadedButton::CShadedButton(QWidget* parent)
    : CSkinButton(parent) {}

void CShadedButton::SetShading(int granularity, int highlight, int colouring, const QColor& tint,
                               GrainSource* grain) {
    const int w = width();
    const int h = height();
    // A button without a usable size loses both faces, and PaintBackground falls back to the base
    // class.
    if (!normal_.Create(w, h, 8)) {
        light_ = CPaletteDib();
        return;
    }
    const QPalette& colours = palette();
    const QColor shadow = colours.color(QPalette::Dark);
    const QColor face = colours.color(QPalette::Button);
    const QColor light = colours.color(QPalette::Light);
    const auto blend = [](const QColor& from, const QColor& to, int i) {
        return std::array<int, 3>{(from.red() * (128 - i) + to.red() * i) / 128,
                                  (from.green() * (128 - i) + to.green() * i) / 128,
                                  (from.blue() * (128 - i) + to.blue() * i) / 128};
    };
    // Entries 0 to 127 run from the shadow towards the face colour, and 128 to 255 go on to the
    // full light colour.
    for (int i = 0; i < 128; ++i) {
        const auto c = blend(shadow, face, i);
        normal_.SetColourEntry(i, c[0], c[1], c[2]);
    }
    for (int j = 1; j <= 128; ++j) {
        const auto c = blend(face, light, j);
        normal_.SetColourEntry(127 + j, c[0], c[1], c[2]);
    }
    normal_.Tint(tint, std::min(colouring, 100));

    GrainSource fresh;
    GrainSource& source = grain != nullptr ? *grain : fresh;
    const int g = std::clamp(granularity, 0, 255);
    // The zero case avoids dividing by zero.
    const int q = g == 0 ? GrainSource::kMax : GrainSource::kMax / (2 * g);
    for (int r = 0; r < h; ++r) {
        // Row 0 is the bottom, so indices rise upwards from the shadow end: with g = 8 and h = 24,
        // row 0 gives 8 and row 12 gives 8 + 2868 / 24 = 127.
        const int base = g + (r * (255 - 2 * g)) / h;
        std::uint8_t* row = normal_.RowFromBottom(r);
        for (int x = 0; x < w; ++x) {
            // Within 0 to 255 for the granularities the dialogs use; held there for others.
            row[x] = static_cast<std::uint8_t>(std::clamp(base + source.Next() / q - g, 0, 255));
        }
    }

    // Copied only after the pixels are written, so both faces share the same grain and differ only
    // in their tables.
    light_.CopyFrom(normal_);
    light_.Tint(light, highlight);
    update();
}

void CShadedButton::PaintBackground(QPainter& painter, const QRect& rect) {
    if (normal_.IsEmpty()) {
        CSkinButton::PaintBackground(painter, rect);
        return;
    }
    if (!IsHovering()) {
        normal_.Draw(painter, QPoint(0, 0));
    } else {
        // The pressed look shifts the face by one pixel, and only while the button is hovered.
        light_.Draw(painter, IsPressedLook() ? QPoint(1, 1) : QPoint(0, 0));
    }
}

}  // namespace pagemoor
