#pragma once

// The editor's commands and where they come from: the tool bar, the seven menus and the keyboard.
// Every button, menu item and shortcut sends a command number to the main window; the numbers
// are those the album file and the language files share with the rest of the suite.

#include <Qt>

#include <array>
#include <span>

namespace pagemoor::editor {

enum Command : int {
    kCmdAbout = 109,
    kCmdMinimize = 110,
    kCmdMaximize = 111,
    kCmdExit = 112,
    kCmdNew = 125,
    kCmdOpen = 126,
    kCmdSave = 127,
    kCmdSaveAs = 128,
    kCmdPrint = 129,
    kCmdPageSetup = 132,
    kCmdNewPage = 136,
    kCmdAddImage = 138,
    kCmdAddText = 140,
    kCmdDeletePage = 147,
    kCmdMovePageUp = 152,
    kCmdMovePageDown = 153,
    kCmdInsertPage = 154,
    kCmdDelete = 159,
    kCmdCopy = 164,
    kCmdPaste = 167,
    kCmdCut = 168,
    kCmdExportPhotos = 170,
    kCmdExportWeb = 172,
    kCmdExportAlbum = 277,
    kCmdZoomIn = 287,
    kCmdZoomOut = 289,
    kCmdOriginalSize = 291,
    kCmdFitWidth = 293,
    kCmdFitHeight = 295,
    kCmdFitWindow = 297,
    kCmdWebSite = 317,
    kCmdToolDelete = 323,
    kCmdImageEditor = 415,
    kCmdAlbumProperties = 418,
    kCmdPageProperties = 419,
    kCmdObjectProperties = 420,
    kCmdAddThumbnail = 432,
    kCmdInsertCatalog = 433,
    kCmdUndo = 57643,
    kCmdRedo = 57646,
};

// A tool button: its command (which is also its control number), tooltip, and the icons shown
// normally and while the mouse is over it.
struct ToolButtonEntry {
    int command;
    const char* tip;
    int normalIcon;
    int hoverIcon;
};

// The seventeen tool buttons, left to right.
std::span<const ToolButtonEntry> ToolBar();

// A menu item: a command and its text, or a separator (command 0).
struct MenuEntry {
    int command;
    const char* text;
};

// A menu button: its control number, caption and menu.
struct MenuButtonEntry {
    int id;
    const char* caption;
    std::span<const MenuEntry> items;
};

// The seven menu buttons, left to right. The Help menu's first item, the web site, takes its
// text from WebSiteItemText().
std::span<const MenuButtonEntry> MenuBar();
const char* WebSiteItemText();

// The commands whose menu items carry a picture, in the order of the pictures in the menu
// picture strip (16 x 16 each).
std::span<const int> MenuPictureCommands();

// The command a key press runs before the key goes on to the control with the focus, or 0.
// Ctrl with N, O, S, P, I, T, U, X, C, V, Up, Down and the main keyboard's 0; Del with or without
// Ctrl; Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo.
int CommandForKey(int key, Qt::KeyboardModifiers modifiers);

}  // namespace pagemoor::editor
