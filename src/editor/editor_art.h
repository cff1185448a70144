#pragma once

// The editor's own pictures, by their resource numbers: the tool-bar icons, the band's bitmaps,
// the logo and the strip of menu-item pictures. Each has a copy at twice the size for screens of
// device pixel ratio 2.

#include <QColor>
#include <QImage>
#include <QPixmap>

namespace pagemoor::editor {

enum EditorBitmap {
    kLogoBitmap = 100,
    kAboutBitmap = 105,
    kExitBitmap = 106,
    kMaximizeBitmap = 107,
    kMinimizeBitmap = 108,
    kRestoreBitmap = 113,
    kMiniaturePlaceholder = 144,  // the page list's item before its miniature is drawn
    kMenuPictureStrip = 196,
};

// The colour that stands for transparency in the band's bitmaps, and in the menu picture strip.
inline QColor BandTransparent() {
    return QColor(0, 255, 0);
}
inline QColor MenuPictureTransparent() {
    return QColor(255, 0, 255);
}

// A tool-bar icon, or a null picture for a number the editor does not have.
QPixmap LoadEditorIcon(int id);
// A bitmap at the screen's pixel ratio (the 2x copy on screens of ratio above 1), or a null
// image for a number the editor does not have. Bitmaps are opaque: their transparent parts
// carry the transparent colour.
QImage LoadEditorBitmap(int id);

}  // namespace pagemoor::editor
