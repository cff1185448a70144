#include "uikit/skin_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>

namespace pagemoor {

namespace {

// The image's margin inside the button, on each side.
constexpr int kImageMargin = 3;

}  // namespace

SkinButton::SkinButton(QWidget* parent)
    : QAbstractButton(parent) {
    const QPalette palette = QApplication::palette();
    const QColor face = palette.color(QPalette::Button);
    const QColor text = palette.color(QPalette::ButtonText);
    colors_ = {face, text, face, text, face, text};
    setAttribute(Qt::WA_Hover);
}

void SkinButton::SetIconPair(const QPixmap& active, const QPixmap& normal) {
    activeIcon_ = active;
    normalIcon_ = normal;
    updateGeometry();
    update();
}

void SkinButton::SetIconWithGreyCopy(const QPixmap& active) {
    SetIconPair(active, GreyCopy(active));
}

QPixmap SkinButton::GreyCopy(const QPixmap& picture) {
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x];
            if ((c & 0xFFFFFF) == 0) {
                continue;
            }
            const int grey =
                static_cast<int>(0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c));
            row[x] = qRgba(grey, grey, grey, qAlpha(c));
        }
    }
    return QPixmap::fromImage(image);
}

void SkinButton::UseFlatStyle(bool flat) {
    flat_ = flat;
    update();
}

void SkinButton::ShowFlatBorder(bool show) {
    flatBorder_ = show;
    update();
}

void SkinButton::UseParentBackground(bool use) {
    parentBackground_ = use;
    update();
}

bool SkinButton::SetStateColor(int slot, const QColor& color) {
    if (slot < 0 || slot >= static_cast<int>(colors_.size())) {
        return false;
    }
    colors_[static_cast<std::size_t>(slot)] = color;
    update();
    return true;
}

void SkinButton::SetTipText(const QString& text, bool activate) {
    tipText_ = text;
    setToolTip(activate ? text : QString());
}

const QPixmap& SkinButton::ShownIcon() const {
    const bool active = IsPressedLook() || hovering_;
    if (active || normalIcon_.isNull()) {
        return activeIcon_;
    }
    return normalIcon_;
}

QSize SkinButton::sizeHint() const {
    const QSize icon =
        activeIcon_.isNull() ? QSize(16, 16) : activeIcon_.deviceIndependentSize().toSize();
    return icon + QSize(2 * kImageMargin + 2, 2 * kImageMargin + 2);
}

void SkinButton::PaintBackground(QPainter& painter, const QRect& rect) {
    const ColorSlot slot =
        hovering_ || IsPressedLook() ? BackActive : (hasFocus() ? BackFocused : BackNormal);
    painter.fillRect(rect, colors_[slot]);
}

void SkinButton::PaintBorder(QPainter& painter, const QRect& rect) {
    const QPalette& colours = palette();
    QColor topLeft = colours.color(QPalette::Light);
    QColor bottomRight = colours.color(QPalette::Dark);
    if (IsPressedLook()) {
        std::swap(topLeft, bottomRight);
    }
    const QRect r = rect.adjusted(0, 0, -1, -1);
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

void SkinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect rect = this->rect();
    const bool pressed = IsPressedLook();

    // The face: nothing in parent-background mode, where the parent's pixels beneath the
    // button show through, so the icon stands on whatever the parent painted there.
    if (!parentBackground_) {
        PaintBackground(painter, rect);
    }

    if (flat_) {
        if (flatBorder_ && (pressed || hovering_)) {
            PaintBorder(painter, rect);
        }
    } else if (pressed) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    } else {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    }

    const QPixmap& icon = ShownIcon();
    if (!icon.isNull()) {
        const QSize size = icon.deviceIndependentSize().toSize();
        QPoint at((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2);
        if (pressed) {
            at += QPoint(1, 1);  // the image sinks with the button
        }
        if (isEnabled()) {
            painter.drawPixmap(at, icon);
        } else {
            QStyleOption option;
            option.initFrom(this);
            painter.drawPixmap(at, style()->generatedIconPixmap(QIcon::Disabled, icon, &option));
        }
    }
}

void SkinButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // A button passed over while the left button is held for something else does not light up.
    if (!flat_ || (QApplication::mouseButtons() & Qt::LeftButton) != 0) {
        return;
    }
    if (!hovering_) {
        hovering_ = true;
        update();
    }
}

void SkinButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    EndHovering();
}

void SkinButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        if (hasFocus() && parentWidget() != nullptr) {
            focusNextChild();
        }
        EndHovering();
    } else if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        EndHovering();
    }
}

void SkinButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    EndHovering();
}

void SkinButton::EndHovering() {
    if (flat_ && hovering_) {
        hovering_ = false;
        update();
    }
}

}  // namespace pagemoor
