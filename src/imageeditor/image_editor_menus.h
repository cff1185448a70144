#pragma once

// The image editor's commands and where they come from: the File, Edit and Filter menus, the
// five tool buttons and the Ctrl keys. The numbers are the suite's command numbers, which the
// picture operations share.

#include <Qt>

#include <span>

namespace pagemoor {

enum ImageEditorCommand : int {
    kImgCmdOpen = 407,
    kImgCmdSave = 408,
    kImgCmdSaveAs = 409,
    kImgCmdExit = 410,
    kImgCmdUndo = 411,
    kImgCmdRedo = 412,
    kImgCmdCrop = 375,
};

// The three menu buttons' control numbers.
enum ImageEditorMenuButton : int {
    kImgFileButton = 413,
    kImgEditButton = 414,
    kImgFilterButton = 348,
};

// A menu item: a command and its text, or a separator (command 0).
struct ImageMenuEntry {
    int command;
    const char* text;
};

// A menu button: its control number, caption and menu.
struct ImageMenuButton {
    int id;
    const char* caption;
    std::span<const ImageMenuEntry> items;
};

// File, Edit and Filter, left to right.
std::span<const ImageMenuButton> ImageEditorMenus();

// The picture operations of the Edit and Filter menus that the command runner carries out:
// every item of both menus but Undo, Redo and Crop, which are the window's own.
bool IsImageOperation(int command);

// A tool button: its command (also its control number) and the icons shown normally and while
// the mouse is over it.
struct ImageToolButton {
    int command;
    const char* tip;
    int normalIcon;
    int hoverIcon;
};
// Open, Save, Save As, Undo and Redo, left to right.
std::span<const ImageToolButton> ImageEditorTools();

// The commands whose File and Edit menu items carry a picture, in the order of the pictures in
// the menus' picture strips (16 x 16 each, magenta for transparency).
std::span<const int> ImageFileMenuPictures();
std::span<const int> ImageEditMenuPictures();
inline constexpr int kImgFileMenuStrip = 198;
inline constexpr int kImgEditMenuStrip = 236;

// The command a key runs before the key goes on as usual, or 0: Ctrl with O, S, Y and Z.
int ImageEditorCommandForKey(int key, Qt::KeyboardModifiers modifiers);

}  // namespace pagemoor
