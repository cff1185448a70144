#pragma once

// Dialog units: the measure in which dialog layouts are written, so that a layout grows with its
// font. A horizontal unit is a quarter of the font's average character width and a vertical unit
// an eighth of its height (the two "base units").

#include <QFont>
#include <QPoint>
#include <QRect>

namespace pagemoor {

class DialogUnits {
public:
    // Base units given in pixels, for layouts tied to one fixed font.
    DialogUnits(int baseX, int baseY);
    // The base units of a font: the average width of the 52 Latin letters, rounded, and the
    // font's line height.
    explicit DialogUnits(const QFont& font);

    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }

    int X(int units) const;
    int Y(int units) const;
    QPoint Point(int x, int y) const { return {X(x), Y(y)}; }
    // Each edge converts on its own, so a control's pixel size can depend on where it stands.
    QRect Rect(int left, int top, int width, int height) const;

private:
    int baseX_;
    int baseY_;
};

}  // namespace pagemoor
