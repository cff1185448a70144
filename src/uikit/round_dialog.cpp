#include "uikit/round_dialog.h"

#include "uikit/kit_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>

#include <cmath>

namespace pagemoor {

CRoundDialog::CRoundDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , ok_(new CShadedButton(this))
    , cancel_(new CShadedButton(this)) {
    // Black also where the corners' edge is smoothed, so that no grey shows between edge and
    // window mask.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    ok_->setText(tr("OK"));
    ok_->setDefault(true);
    cancel_->setText(tr("Cancel"));
    connect(ok_, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
}

QRegion CRoundDialog::RoundedRegion(const QSize& size, int ellipse) {
    const int w = size.width();
    const int h = size.height();
    const double rx = std::min(ellipse, w) / 2.0;
    const double ry = std::min(ellipse, h) / 2.0;
    QRegion region;
    if (w <= 0 || h <= 0) {
        return region;
    }
    const int cornerRows = static_cast<int>(std::ceil(ry));
    // Rows in the corners are cut by the ellipse; rows between them run the full width.
    region += QRect(0, cornerRows, w, std::max(0, h - 2 * cornerRows));
    for (int y = 0; y < cornerRows && y < h; ++y) {
        const double dy = ry - (y + 0.5);
        const double half = rx * std::sqrt(std::max(0.0, 1.0 - (dy * dy) / (ry * ry)));
        // The first pixel whose centre lies inside the ellipse.
        const int inset = static_cast<int>(std::ceil(rx - half - 0.5));
        if (w - 2 * inset <= 0) {
            continue;
        }
        region += QRect(inset, y, w - 2 * inset, 1);
        if (h - 1 - y != y) {
            region += QRect(inset, h - 1 - y, w - 2 * inset, 1);
        }
    }
    return region;
}

void CRoundDialog::InitDialog() {
    const QRect within = parentWidget() != nullptr ? parentWidget()->window()->frameGeometry()
                         : screen() != nullptr     ? screen()->availableGeometry()
                                                   : QRect();
    if (within.isValid()) {
        move(within.center() - rect().center());
    }
    // The dialog wears the program's colours (a black ground, bright text); its OK and Cancel
    // are shaded from the desktop's own button colours, grey on most desktops, as the program
    // leaves the buttons of the system alone.
    const QPalette desktop = style()->standardPalette();
    ok_->UseButtonColours(desktop);
    cancel_->UseButtonColours(desktop);
    ok_->SetShading();
    ok_->SetIconPair(LoadKitIcon(kOkHotIcon), LoadKitIcon(kOkIcon));
    if (hideCancel_) {
        cancel_->hide();
    } else {
        cancel_->SetShading();
        cancel_->SetIconPair(LoadKitIcon(kCancelHotIcon), LoadKitIcon(kCancelIcon));
    }
}

void CRoundDialog::showEvent(QShowEvent* event) {
    if (!initialised_) {
        initialised_ = true;
        InitDialog();
    }
    QDialog::showEvent(event);
}

void CRoundDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Outside the rounded corners the window is neither drawn nor hit: clicks there reach the
    // window behind.
    setMask(RoundedRegion(event->size()));
}

void CRoundDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(EdgeColour(), kEdgeWidth));
    painter.setBrush(Qt::black);
    const double radius = kCornerEllipse / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

}  // namespace pagemoor
