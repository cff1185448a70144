#include "uikit/clamped_spin_box.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace pagemoor {

CClampedSpinBox::CClampedSpinBox(QWidget* parent)
    : QSpinBox(parent) {
    // An emptied edit that loses the focus shows the number it held before.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

std::optional<QString> CClampedSpinBox::Clamped(const QString& text, int minimum, int maximum,
                                                int modulus) {
    if (text.isEmpty()) {
        return text;
    }
    // Saturates instead of overflowing: a long run of digits is simply above any range. With a
    // modulus the remainder is kept digit by digit, which is exact for any length.
    long long value = 0;
    bool reduced = false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        const long long next = value * 10 + (c.unicode() - '0');
        if (modulus > 0) {
            reduced = reduced || next >= modulus;
            value = next % modulus;
        } else {
            value = std::min<long long>(next, INT_MAX);
        }
    }
    if (value > maximum) {
        return QString::number(maximum);
    }
    if (value < minimum) {
        return QString::number(minimum);
    }
    return reduced ? QString::number(value) : text;
}

int CClampedSpinBox::Reduced(int value) const {
    return modulus_ > 0 && value >= modulus_ ? value % modulus_ : value;
}

void CClampedSpinBox::stepBy(int steps) {
    // One change of value, so that a step to the modulus is seen only as the angle it means.
    const long long stepped =
        static_cast<long long>(value()) + static_cast<long long>(steps) * singleStep();
    setValue(Reduced(static_cast<int>(std::clamp<long long>(stepped, minimum(), maximum()))));
    selectAll();
}

QValidator::State CClampedSpinBox::validate(QString& input, int& pos) const {
    const std::optional<QString> shown = Clamped(input, minimum(), maximum(), modulus_);
    if (!shown) {
        return QValidator::Invalid;
    }
    if (shown->isEmpty()) {
        return QValidator::Intermediate;
    }
    if (*shown != input) {
        input = *shown;
        pos = static_cast<int>(input.size());
    }
    return QValidator::Acceptable;
}

}  // namespace pagemoor
