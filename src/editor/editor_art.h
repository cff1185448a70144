#pragma once

// The editor's own pictures, by their resource numbers: the tool-bar icons, the band's bitmaps,
// the logo, the strip of menu-item pictures and the new-album wizard's layout pictures. Each has a
// copy at twice the size for screens of device pixel ratio 2.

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
    // The new-album wizard's page layouts, each as shown normally and when chosen (framed).
    kLayoutOneBitmap = 210,  // one photo filling the page
    kLayoutOneChosenBitmap = 222,
    kLayoutSideBySideBitmap = 213,  // two photos side by side
    kLayoutSideBySideChosenBitmap = 226,
    kLayoutAboveBelowBitmap = 216,  // two photos one above the other
    kLayoutAboveBelowChosenBitmap = 230,
    kLayoutFourBitmap = 218,  // four photos, two by two
    kLayoutFourChosenBitmap = 238,
};

// The pictures of a page layout (0 to 3, as the album builder numbers them), normal and chosen.
struct LayoutBitmaps {
    int normal;
    int chosen;
};
inline constexpr LayoutBitmaps kLayoutBitmaps[] = {
    {kLayoutOneBitmap, kLayoutOneChosenBitmap},
    {kLayoutSideBySideBitmap, kLayoutSideBySideChosenBitmap},
    {kLayoutAboveBelowBitmap, kLayoutAboveBelowChosenBitmap},
    {kLayoutFourBitmap, kLayoutFourChosenBitmap},
};

// The colour that stands for transparency in the band's bitmaps and in the layout pictures, and
// in the menu picture strip.
inline QColor BandTransparent() {
    return QColor(0, 255, 0);
}
inline QColor LayoutTransparent() {
    return BandTransparent();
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
