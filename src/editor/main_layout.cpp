#include "editor/main_layout.h"

#include <algorithm>

namespace pagemoor::editor {
namespace {

// A rectangle from its edges, right and bottom exclusive.
QRect Edges(int left, int top, int right, int bottom) {
    return {left, top, right - left, bottom - top};
}

std::optional<QRect> At(const std::optional<QSize>& size, int x, int y) {
    if (!size) {
        return std::nullopt;
    }
    return QRect(QPoint(x, y), *size);
}

}  // namespace

MainLayout LayOut(QSize client, const LayoutControls& controls) {
    const int w = client.width();
    const int h = client.height();
    MainLayout layout;

    // The band: the About button and the logo centred in its height on the left, the caption
    // buttons at its top on the right.
    if (controls.about) {
        layout.about = At(controls.about, 40, (kBandHeight - controls.about->height()) / 2);
    }
    if (controls.logo) {
        const int x = controls.about ? 40 + controls.about->width() + 10 : 10;
        layout.logo = At(controls.logo, x, (kBandHeight - controls.logo->height()) / 2);
    }
    if (controls.minimize) {
        layout.minimize = At(controls.minimize, w - 3 * controls.minimize->width() - 41, 0);
    }
    if (controls.maximize) {
        layout.maximize = At(controls.maximize, w - 2 * controls.maximize->width() - 41, 0);
    }
    if (controls.exit) {
        layout.exit = At(controls.exit, w - controls.exit->width() - 41, 0);
    }

    // The two rows take the size of their first button. Without it, each button keeps its own
    // size and the rows step by it.
    const std::optional<QSize> file = controls.menuButtons[0];
    const std::optional<QSize> newButton = controls.toolButtons[0];
    for (int k = 0; k < kMenuButtons; ++k) {
        const std::optional<QSize>& own = controls.menuButtons[static_cast<std::size_t>(k)];
        if (own) {
            const QSize size = file.value_or(*own);
            layout.menuButtons[static_cast<std::size_t>(k)] =
                QRect(QPoint(15 + k * size.width(), kBandHeight), size);
        }
    }
    const int toolTop = 41 + (file ? file->height() : 0);
    for (int k = 0; k < kToolButtons; ++k) {
        const std::optional<QSize>& own = controls.toolButtons[static_cast<std::size_t>(k)];
        if (own) {
            const QSize size = newButton.value_or(*own);
            layout.toolButtons[static_cast<std::size_t>(k)] =
                QRect(QPoint(15 + k * size.width(), toolTop), size);
        }
    }

    // The work area. Every right and bottom edge is kept from passing its left or top edge, so
    // that a window too small for it gives empty controls rather than negative sizes.
    const int t = file && newButton ? 43 + file->height() + newButton->height() : 80;
    layout.workTop = t;
    layout.pageList = Edges(15, t, 15 + 100, std::max(h - 40, t));
    const int canvasRight = std::max(w - 30, kCanvasLeft);
    const int canvasBottom = std::max(h - 55, t);
    layout.verticalScroll = Edges(canvasRight, t, std::max(w - 15, canvasRight), canvasBottom);
    layout.horizontalScroll =
        Edges(kCanvasLeft, canvasBottom, canvasRight, std::max(h - 40, canvasBottom));
    layout.canvas = Edges(kCanvasLeft, t, canvasRight, canvasBottom);
    return layout;
}

QRect StartFrame(QSize size, const QRect& available) {
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(available.center());
    frame.moveTopLeft(
        QPoint(std::max(frame.left(), available.left()), std::max(frame.top(), available.top())));
    return frame;
}

}  // namespace pagemoor::editor
