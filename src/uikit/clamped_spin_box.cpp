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

std::optional<QString> CClampedSpinBox::Clamped(const QString& text, int minimum, int maximum) {
    if (text.isEmpty()) {
        return text;
    }
    // Saturates instead of overflowing: a long run of digits is simply above any range.
    long long value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = std::min<long long>(value * 10 + (c.unicode() - '0'), INT_MAX);
    }
    if (value > maximum) {
        return QString::number(maximum);
    }
    if (value < minimum) {
        return QString::number(minimum);
    }
    return text;
}

QValidator::State CClampedSpinBox::validate(QString& input, int& pos) const {
    const std::optional<QString> shown = Clamped(input, minimum(), maximum());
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
