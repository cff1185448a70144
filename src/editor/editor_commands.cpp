/*
 * Keeps the editor's commands in constant tables, with one lookup for the keyboard. Each menu is
 * an array of commands and texts, the menu bar gathers the arrays as spans, and the accessors
 * return views of tables that live as long as the program. The shortcuts shown in the menu texts
 * are only text: CommandForKey matches the real keys, so the two must be changed together.
 */
#include "editor/editor_commands.h"

#include "editor/web_site_item.h"

namespace pagemoor::editor {
namespace {

// The size equals kToolButtons in main_layout.h, which sets the length of the button row. With one
// entry too few this would still compile and end in a button with command 0 and a null tip. Delete
// sends kCmdToolDelete here, while the Edit menu and the Del key send kCmdDelete.
constexpr std::array<ToolButtonEntry, 17> kToolBar{{
    {kCmdNew, "New", 202, 205},
    {kCmdOpen, "Open", 207, 211},
    {kCmdSave, "Save", 217, 214},
    {kCmdPrint, "Print", 181, 209},
    {kCmdNewPage, "Add a page", 219, 221},
    {kCmdInsertPage, "Insert a page", 225, 223},
    {kCmdAddImage, "Add an Image", 227, 229},
    {kCmdAddText, "Add a textbox", 231, 233},
    {kCmdCut, "Cut", 241, 259},
    {kCmdCopy, "Copy", 252, 262},
    {kCmdPaste, "Paste", 255, 265},
    {kCmdToolDelete, "Delete", 257, 268},
    {kCmdZoomIn, "Zoom in", 272, 274},
    {kCmdZoomOut, "Zoom out", 270, 276},
    {kCmdExportAlbum, "Export the album", 278, 284},
    {kCmdExportWeb, "Export web pages", 280, 320},
    {kCmdExportPhotos, "Export photos", 282, 318},
}};

// Command 0 is also what CommandForKey returns for no command, so a real command must not be
// numbered 0.
constexpr MenuEntry kSeparator{0, ""};

constexpr std::array kFileMenu{
    MenuEntry{kCmdNew, "&New\tCtrl+N"},
    MenuEntry{kCmdOpen, "&Open\tCtrl+O"},
    MenuEntry{kCmdSave, "&Save\tCtrl+S"},
    MenuEntry{kCmdSaveAs, "Save &As"},
    kSeparator,
    MenuEntry{kCmdPageSetup, "Page Set&up"},
    MenuEntry{kCmdPrint, "&Print\tCtrl+P"},
    kSeparator,
    MenuEntry{kCmdExit, "E&xit"},
};

constexpr std::array kEditMenu{
    MenuEntry{kCmdUndo, "&Undo\tCtrl+Z"},
    MenuEntry{kCmdRedo, "&Redo\tCtrl+Y"},
    kSeparator,
    MenuEntry{kCmdNewPage, "&New Page"},
    MenuEntry{kCmdInsertPage, "&Insert Page"},
    MenuEntry{kCmdInsertCatalog, "Insert Calalo&g"},
    MenuEntry{kCmdDeletePage, "&Delete Page"},
    kSeparator,
    MenuEntry{kCmdMovePageUp, "Move Page &Up"},
    MenuEntry{kCmdMovePageDown, "Move Page &Down"},
    kSeparator,
    MenuEntry{kCmdAddImage, "Add I&mage\tCtrl+I"},
    MenuEntry{kCmdAddText, "Add &Text\tCtrl+T"},
    MenuEntry{kCmdAddThumbnail, "Add Page th&umbnail\tCtrl+U"},
    kSeparator,
    MenuEntry{kCmdCut, "Cu&t\tCtrl+X"},
    MenuEntry{kCmdCopy, "&Copy\tCtrl+C"},
    MenuEntry{kCmdPaste, "&Paste\tCtrl+V"},
    MenuEntry{kCmdDelete, "D&elete\tDel"},
};

constexpr std::array kViewMenu{
    MenuEntry{kCmdOriginalSize, "Original &Size\tCtrl+0"},
    MenuEntry{kCmdZoomIn, "Zoom &In\tCtrl+Up"},
    MenuEntry{kCmdZoomOut, "Zoom &Out\tCtrl+Down"},
    kSeparator,
    MenuEntry{kCmdFitWidth, "Fit &Width"},
    MenuEntry{kCmdFitHeight, "Fit &Height"},
    MenuEntry{kCmdFitWindow, "Fit Win&dow"},
};

constexpr std::array kPropertyMenu{
    MenuEntry{kCmdAlbumProperties, "&Album"},
    MenuEntry{kCmdPageProperties, "Current &page"},
    MenuEntry{kCmdObjectProperties, "Current &Object"},
};

constexpr std::array kExportMenu{
    MenuEntry{kCmdExportAlbum, "Photo &Album"},
    MenuEntry{kCmdExportWeb, "&Web Pages"},
    MenuEntry{kCmdExportPhotos, "Photo &List"},
};

constexpr std::array kToolsMenu{
    MenuEntry{kCmdImageEditor, "&Image Editor"},
};

constexpr std::array kHelpMenu{
    MenuEntry{kCmdWebSite, PAGEMOOR_WEB_SITE_ITEM},
    kSeparator,
    MenuEntry{kCmdAbout, "&About"},
};

// The spans point into the arrays above without copying them, so those must outlive this table.
// Control numbers do not follow the order on screen: Property is 142 and stands before Export,
// 139.
constexpr std::array<MenuButtonEntry, 7> kMenuBar{{
    {131, "File", kFileMenu},
    {134, "Edit", kEditMenu},
    {137, "View", kViewMenu},
    {142, "Property", kPropertyMenu},
    {139, "Export", kExportMenu},
    {145, "Tools", kToolsMenu},
    {143, "Help", kHelpMenu},
}};

// A command's index is the index of its picture, from 0: kCmdNew is 0, kCmdDelete 12, kCmdRedo 28.
// An insertion in the middle shifts the pictures of all commands after it unless the strip changes
// too. Menu commands without a picture, such as kCmdSaveAs, are left out.
constexpr std::array<int, 29> kMenuPictureCommands{
    kCmdNew,
    kCmdOpen,
    kCmdSave,
    kCmdPrint,
    kCmdNewPage,
    kCmdMovePageUp,
    kCmdMovePageDown,
    kCmdAddImage,
    kCmdAddText,
    kCmdCut,
    kCmdCopy,
    kCmdPaste,
    kCmdDelete,
    kCmdOriginalSize,
    kCmdZoomIn,
    kCmdZoomOut,
    kCmdFitWidth,
    kCmdFitHeight,
    kCmdFitWindow,
    kCmdAlbumProperties,
    kCmdPageProperties,
    kCmdObjectProperties,
    kCmdExportAlbum,
    kCmdExportWeb,
    kCmdExportPhotos,
    kCmdImageEditor,
    kCmdAbout,
    kCmdUndo,
    kCmdRedo,
};

}  // namespace

std::span<const ToolButtonEntry> ToolBar() {
    return kToolBar;
}

std::span<const MenuButtonEntry> MenuBar() {
    return kMenuBar;
}

const char* WebSiteItemText() {
    return PAGEMOOR_WEB_SITE_ITEM;
}

std::span<const int> MenuPictureCommands() {
    return kMenuPictureCommands;
}

int CommandForKey(int key, Qt::KeyboardModifiers modifiers) {
    // Tested before Ctrl, so Del works whatever modifiers are held.
    if (key == Qt::Key_Delete) {
        return kCmdDelete;
    }
    // Without Ctrl, letters and arrows give 0 and go on to the focused control. Other modifiers
    // matter only for Z and 0: Ctrl+Shift+S still gives kCmdSave.
    if (!modifiers.testFlag(Qt::ControlModifier)) {
        return 0;
    }
    switch (key) {
    case Qt::Key_N:
        return kCmdNew;
    case Qt::Key_O:
        return kCmdOpen;
    case Qt::Key_S:
        return kCmdSave;
    case Qt::Key_P:
        return kCmdPrint;
    case Qt::Key_I:
        return kCmdAddImage;
    case Qt::Key_T:
        return kCmdAddText;
    case Qt::Key_U:
        return kCmdAddThumbnail;
    case Qt::Key_X:
        return kCmdCut;
    case Qt::Key_C:
        return kCmdCopy;
    case Qt::Key_V:
        return kCmdPaste;
    case Qt::Key_Z:
        return modifiers.testFlag(Qt::ShiftModifier) ? kCmdRedo : kCmdUndo;
    case Qt::Key_Y:
        return kCmdRedo;
    case Qt::Key_Up:
        return kCmdZoomIn;
    case Qt::Key_Down:
        return kCmdZoomOut;
    case Qt::Key_0:
        // Only the digit of the main keyboard: the keypad's 0 is a key of its own.
        return modifiers.testFlag(Qt::KeypadModifier) ? 0 : kCmdOriginalSize;
    default:
        return 0;
    }
}

}  // namespace pagemoor::editor
