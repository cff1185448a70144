/*
 * Keeps the editor's menus, tool buttons and menu pictures in constant tables and answers lookups
 * on them. The tables have static storage, so the spans handed out stay valid for the whole run
 * and nothing needs to own or copy them. Image operations are recognised by searching the same
 * tables the menus come from, so an item added there is recognised without a second list.
 */
#include "imageeditor/image_editor_menus.h"

#include <algorithm>
#include <array>

namespace pagemoor {
namespace {

constexpr ImageMenuEntry kFileMenu[] = {
    {kImgCmdOpen, "&Open\tCtrl+O"}, {0, ""}, {kImgCmdSave, "&Save\tCtrl+S"},
    {kImgCmdSaveAs, "Save &As"},    {0, ""}, {kImgCmdExit, "E&xit"},
};

// The operations that change the picture's shape, depth or colours as a whole.
constexpr ImageMenuEntry kEditMenu[] = {
    {kImgCmdUndo, "&Undo\tCtrl+Z"},
    {kImgCmdRedo, "&Redo\tCtrl+Y"},
    {0, ""},
    {344, "Mirror"},
    {349, "Flip"},
    {351, "Negative"},
    {381, "Rotate Left"},
    {382, "Rotate Right"},
    {353, "Rotate..."},
    {355, "Resample..."},
    {kImgCmdCrop, "Crop"},
    {0, ""},
    {352, "Gray Scale"},
    {358, "Dither..."},
    {356, "Decrease Bpp..."},
    {357, "Increase Bpp..."},
    {359, "Threshold..."},
    {364, "Colorize..."},
    {383, "Gamma..."},
};

// The operations that work pixel by pixel or over neighbourhoods.
constexpr ImageMenuEntry kFilterMenu[] = {
    {365, "Lighten"},
    {366, "Darken"},
    {367, "Contrast"},
    {0, ""},
    {385, "Add Noise"},
    {384, "Median"},
    {373, "Erode"},
    {374, "Dilate"},
    {0, ""},
    {369, "Blur"},
    {370, "Soften"},
    {371, "Sharpen"},
    {372, "Edge"},
    {368, "Emboss"},
    {0, ""},
    {363, "Pseudo Colors"},
    {386, "Combine..."},
    {390, "Repair..."},
};

// The order matters beyond the layout: IsImageOperation takes Edit and Filter as entries 1 and 2.
constexpr ImageMenuButton kMenus[] = {
    {kImgFileButton, "File", kFileMenu},
    {kImgEditButton, "Edit", kEditMenu},
    {kImgFilterButton, "Filter", kFilterMenu},
};

constexpr ImageToolButton kTools[] = {
    {kImgCmdOpen, "Open", 207, 211},      {kImgCmdSave, "Save", 217, 214},
    {kImgCmdSaveAs, "Save As", 333, 335}, {kImgCmdUndo, "Undo", 325, 329},
    {kImgCmdRedo, "Redo", 327, 331},
};

constexpr int kFilePictures[] = {kImgCmdOpen, kImgCmdSave, kImgCmdSaveAs, kImgCmdExit};
constexpr int kEditPictures[] = {kImgCmdUndo, kImgCmdRedo, 344, 349, 351, 381, 382, kImgCmdCrop};

}  // namespace

std::span<const ImageMenuButton> ImageEditorMenus() {
    return kMenus;
}

// The early test drops the window's own commands and also 0, which would otherwise match the
// separators. For example, 344 is found in the Edit table and gives true, 375 is turned away at
// once although Edit lists it, and 407 gives false because the File table is not searched.
bool IsImageOperation(int command) {
    if (command == 0 || command == kImgCmdUndo || command == kImgCmdRedo ||
        command == kImgCmdCrop) {
        return false;
    }
    for (const ImageMenuButton& menu : {kMenus[1], kMenus[2]}) {
        if (std::any_of(
                menu.items.begin(), menu.items.end(),
                [command](const ImageMenuEntry& entry) { return entry.command == command; })) {
            return true;
        }
    }
    return false;
}

std::span<const ImageToolButton> ImageEditorTools() {
    return kTools;
}

std::span<const int> ImageFileMenuPictures() {
    return kFilePictures;
}

std::span<const int> ImageEditMenuPictures() {
    return kEditPictures;
}

int ImageEditorCommandForKey(int key, Qt::KeyboardModifiers modifiers) {
    // Only the Ctrl bit is tested, so further modifiers do not matter: Ctrl+Shift+S also gives
    // Save.
    if (!(modifiers & Qt::ControlModifier)) {
        return 0;
    }
    switch (key) {
    case Qt::Key_O:
        return kImgCmdOpen;
    case Qt::Key_S:
        return kImgCmdSave;
    case Qt::Key_Y:
        return kImgCmdRedo;
    case Qt::Key_Z:
        return kImgCmdUndo;
    default:
        return 0;
    }
}

}  // namespace pagemoor
