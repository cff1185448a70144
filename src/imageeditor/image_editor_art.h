#pragma once

// The image editor's own pictures, by their resource numbers: the tool buttons' icons and the
// File and Edit menus' picture strips, each with a copy at twice the size for screens of device
// pixel ratio 2.

#include <QImage>
#include <QPixmap>

namespace pagemoor {

// A tool button's icon, or a null picture for a number the image editor does not have.
QPixmap LoadImageEditorIcon(int id);
// A bitmap at the screen's pixel ratio, or a null image for a number it does not have.
QImage LoadImageEditorBitmap(int id);

}  // namespace pagemoor
