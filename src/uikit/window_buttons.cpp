/*
 * Makes the menu and picture buttons and sizes both kinds through one shared unit converter.
 * MenuPictureStrip packs the pictures that a caller can pass to MakeMenuButton, which gives them
 * to AttachPopupMenu. Both factories return a button with no flat border, its parent's background
 * and auto-default off.
 */
#include "uikit/window_buttons.h"

#include "uikit/dialog_units.h"

#include <QMenu>
#include <QWidget>

#include <utility>

namespace pagemoor {
namespace {

const DialogUnits kUnits(6, 13);

}  // namespace

QSize MenuButtonSize() {
    return {kUnits.X(37), kUnits.Y(14)};
}

QSize ToolButtonSize() {
    return {kUnits.X(24), kUnits.Y(24)};
}

MenuPictures MenuPictureStrip(QImage strip, const QColor& transparent,
                              std::span<const int> commands) {
    MenuPictures pictures;
    // The ratio has to be read before the strip is moved from: at ratio 2 a picture measures 32 x
    // 32.
    pictures.size = QSize(16, 16) * strip.devicePixelRatio();
    pictures.strip = std::move(strip);
    // With the ratio back at 1, the strip's coordinates count the same device pixels as the size
    // above.
    pictures.strip.setDevicePixelRatio(1.0);
    pictures.transparent = transparent;
    pictures.commands.assign(commands.begin(), commands.end());
    return pictures;
}

CSkinButton* MakeMenuButton(QWidget* parent, int id, const QString& caption,
                            const std::vector<MenuItem>& items, const MenuPictures* pictures) {
    auto* button = new CSkinButton(parent);
    button->setObjectName(QStringLiteral("menu%1").arg(id));
    button->setText(caption);
    // The null test comes first, so the strip is only looked at when there is one. Any result but
    // MenuAttached falls back to a menu without pictures, attached before PopupMenu() is used
    // below.
    if (pictures == nullptr || pictures->strip.isNull() ||
        button->AttachPopupMenu(items, pictures) != CSkinButton::MenuAttached) {
        button->AttachPopupMenu(items);
    }
    // On the black menus the style's separators, a shade darker than the menu, vanish: a dark
    // green line keeps the groups apart.
    button->PopupMenu()->setStyleSheet(QStringLiteral(
        "QMenu::separator { height: 1px; background: rgb(0, 110, 0); margin: 3px 6px; }"));
    button->ShowFlatBorder(false);
    button->SetStateColor(CSkinButton::ForeActive, QColor(0, 178, 0));
    button->SetStateColor(CSkinButton::ForeNormal, QColor(0, 255, 0));
    button->UseParentBackground();
    button->UseFlatStyle(true);
    button->setAutoDefault(false);
    button->resize(MenuButtonSize());
    return button;
}

CSkinButton* MakeToolButton(QWidget* parent, int command, const QPixmap& hover,
                            const QPixmap& normal, const QString& tip) {
    auto* button = new CSkinButton(parent);
    button->setObjectName(QStringLiteral("tool%1").arg(command));
    button->SetIconPair(hover, normal);
    button->ShowFlatBorder(false);
    button->UseParentBackground();
    button->SetTipText(tip, true);
    button->setAutoDefault(false);
    button->resize(ToolButtonSize());
    return button;
}

}  // namespace pagemoor
