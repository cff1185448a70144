#pragma once

// The dialogs' OK and Cancel buttons: a skinned button whose face is a grainy vertical gradient
// from the shadow colour at the bottom to the highlight colour at the top, slightly tinted, and
// lightened while the mouse is over it.

#include "uikit/palette_dib.h"
#include "uikit/skin_button.h"

#include <cstdint>

namespace pagemoor {

// A uniform source of whole numbers 0 to 32767, as the C library's rand() gives them, with its
// own seed and state so that a face can be made again exactly.
class GrainSource {
public:
    static constexpr int kMax = 32767;
    explicit GrainSource(std::uint32_t seed = 1)
        : state_(seed) {}
    int Next();

private:
    std::uint32_t state_;
};

class CShadedButton : public CSkinButton {
    Q_OBJECT

public:
    // What every dialog passes to SetShading.
    static constexpr int kGranularity = 8;
    static constexpr int kHighlight = 20;
    static constexpr int kColouring = 5;
    static QColor DefaultTint() { return QColor(55, 55, 255); }

    explicit CShadedButton(QWidget* parent = nullptr);

    // Builds both faces for the button's size now: the gradient's colour table tinted toward
    // `tint` by `colouring` percent, a grain of +/- `granularity` (0 to 255) table entries from
    // `grain` (a fresh source when none is given), and the light face tinted further toward the
    // highlight colour by `highlight` percent. The faces are not rebuilt when the button is
    // resized.
    void SetShading(int granularity = kGranularity, int highlight = kHighlight,
                    int colouring = kColouring, const QColor& tint = DefaultTint(),
                    GrainSource* grain = nullptr);

    const CPaletteDib& NormalFace() const { return normal_; }
    const CPaletteDib& LightFace() const { return light_; }

protected:
    // The normal face while the mouse is away, the light face while it is over the button,
    // one pixel right and down while it is also pressed.
    void PaintBackground(QPainter& painter, const QRect& rect) override;

private:
    CPaletteDib normal_;
    CPaletteDib light_;
};

}  // namespace pagemoor
