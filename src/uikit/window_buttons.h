#pragma once

// The button rows of the program's black windows, the album editor and the image editor: green
// text buttons that pop up their menus, and picture buttons that light up under the mouse.

#include "uikit/skin_button.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <span>
#include <vector>

class QWidget;

namespace pagemoor {

// The buttons' sizes, in the dialog units of the windows' 8-point layout font at 96 dots per
// inch, so that they keep their proportions whatever font the desktop uses.
QSize MenuButtonSize();
QSize ToolButtonSize();

// A strip of 16 x 16 menu-item pictures, for the commands in strip order. It is cut in device
// pixels: a 2x strip's pictures are 32 x 32, which the menus then show at 16 x 16 unscaled.
MenuPictures MenuPictureStrip(QImage strip, const QColor& transparent,
                              std::span<const int> commands);

// A menu button named "menu<id>", of the menu size, with its pop-up menu of the items, which
// carry the pictures when there are any and they fit. The chosen item's command comes as
// CSkinButton::MenuCommand.
CSkinButton* MakeMenuButton(QWidget* parent, int id, const QString& caption,
                            const std::vector<MenuItem>& items,
                            const MenuPictures* pictures = nullptr);

// A tool button named "tool<command>", of the tool size, bright under the mouse and dimmed at
// rest, with its tip.
CSkinButton* MakeToolButton(QWidget* parent, int command, const QPixmap& hover,
                            const QPixmap& normal, const QString& tip);

}  // namespace pagemoor
