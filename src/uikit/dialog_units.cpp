/*
 * Converts dialog units to pixels through two base units, given directly or measured from a font.
 */
#include "uikit/dialog_units.h"

#include "base/units.h"

#include <QFontMetrics>

namespace pagemoor {

DialogUnits::DialogUnits(int baseX, int baseY)
    : baseX_(baseX)
    , baseY_(baseY) {}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounds the average over 52 letters in integers: 400 pixels give 400 / 26 = 15, then 16 / 2 =
    // 8.
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

int DialogUnits::X(int units) const {
    return MulDiv(units, baseX_, 4);
}

int DialogUnits::Y(int units) const {
    return MulDiv(units, baseY_, 8);
}

QRect DialogUnits::Rect(int left, int top, int width, int height) const {
    // QRect's two-corner constructor includes the bottom-right pixel, hence the - 1.
    return QRect(QPoint(X(left), Y(top)), QPoint(X(left + width) - 1, Y(top + height) - 1));
}

}  // namespace pagemoor
