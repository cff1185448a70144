#include "editor/editor_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pagemoor::editor {
namespace {

struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    int command;
};

class KeyTableTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTableTest, RunsItsCommand) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(CommandForKey(c.key, c.modifiers), c.command);
}

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    testing::Values(KeyCase{Qt::Key_N, kCtrl, kCmdNew}, KeyCase{Qt::Key_O, kCtrl, kCmdOpen},
                    KeyCase{Qt::Key_S, kCtrl, kCmdSave}, KeyCase{Qt::Key_P, kCtrl, kCmdPrint},
                    KeyCase{Qt::Key_I, kCtrl, kCmdAddImage}, KeyCase{Qt::Key_T, kCtrl, kCmdAddText},
                    KeyCase{Qt::Key_U, kCtrl, kCmdAddThumbnail}, KeyCase{Qt::Key_X, kCtrl, kCmdCut},
                    KeyCase{Qt::Key_C, kCtrl, kCmdCopy}, KeyCase{Qt::Key_V, kCtrl, kCmdPaste},
                    KeyCase{Qt::Key_Up, kCtrl, kCmdZoomIn},
                    KeyCase{Qt::Key_Down, kCtrl, kCmdZoomOut},
                    KeyCase{Qt::Key_0, kCtrl, kCmdOriginalSize},
                    // Del deletes with or without Ctrl.
                    KeyCase{Qt::Key_Delete, Qt::NoModifier, kCmdDelete},
                    KeyCase{Qt::Key_Delete, kCtrl, kCmdDelete},
                    // Shift does not stop a Ctrl shortcut.
                    KeyCase{Qt::Key_C, kCtrl | Qt::ShiftModifier, kCmdCopy},
                    // Without Ctrl the letters, arrows and digits are the controls' own.
                    KeyCase{Qt::Key_N, Qt::NoModifier, 0}, KeyCase{Qt::Key_Up, Qt::NoModifier, 0},
                    KeyCase{Qt::Key_0, Qt::NoModifier, 0},
                    KeyCase{Qt::Key_Backspace, Qt::NoModifier, 0},
                    // The keypad's 0 is not the main keyboard's.
                    KeyCase{Qt::Key_0, kCtrl | Qt::KeypadModifier, 0}, KeyCase{Qt::Key_A, kCtrl, 0},
                    KeyCase{Qt::Key_Left, kCtrl, 0}));

// Every picture of the strip belongs to an item of some menu, so that no picture goes to waste
// and none lands on the wrong item.
TEST(MenuTableTest, EveryMenuPictureHasItsItem) {
    for (const int command : MenuPictureCommands()) {
        bool found = false;
        for (const MenuButtonEntry& button : MenuBar()) {
            found = found || std::any_of(button.items.begin(), button.items.end(),
                                         [&](const MenuEntry& e) { return e.command == command; });
        }
        EXPECT_TRUE(found) << command;
    }
}

}  // namespace
}  // namespace pagemoor::editor
