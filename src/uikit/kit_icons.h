#pragma once

// The kit's own pictures, by their icon numbers, drawn by tools/uikit_art.cpp. Each comes with
// a copy at twice the size, which Qt picks on screens of device pixel ratio 2.

#include <QPixmap>

namespace pagemoor {

enum KitIcon {
    kProgramIcon = 103,
    kCancelHotIcon = 116,  // Cancel, hovered or pressed
    kCancelIcon = 117,
    kOkHotIcon = 118,  // OK, hovered or pressed
    kOkIcon = 119,
};

// The icon, or a null picture for a number the kit does not have.
QPixmap LoadKitIcon(int id);

}  // namespace pagemoor
