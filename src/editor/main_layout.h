#pragma once

// Where the main window's controls go for a client size: the band with the About button, the
// logo and the three caption buttons; the row of menu buttons; the row of tool buttons; and the
// work area with the page list, the canvas and its two scroll bars. Pure arithmetic, so that
// every size, down to a window too small for its work area, can be checked without a window.
//
// A control that does not exist (a null size) is left out; the rows and the work area then fall
// back to fixed places.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>

namespace pagemoor::editor {

inline constexpr int kBandHeight = 40;
inline constexpr int kMenuButtons = 7;
inline constexpr int kToolButtons = 17;
// The left edge of the canvas: the page list fills the strip from 15 to 115.
inline constexpr int kCanvasLeft = 115;

// The controls' current sizes, or nothing for a control that does not exist.
struct LayoutControls {
    std::optional<QSize> about;
    std::optional<QSize> logo;
    std::optional<QSize> minimize;
    std::optional<QSize> maximize;
    std::optional<QSize> exit;
    std::array<std::optional<QSize>, kMenuButtons> menuButtons;  // File first
    std::array<std::optional<QSize>, kToolButtons> toolButtons;  // New first
};

// The controls' places; a control that does not exist has none. Every rectangle has a width and
// height of zero or more.
struct MainLayout {
    std::optional<QRect> about;
    std::optional<QRect> logo;
    std::optional<QRect> minimize;
    std::optional<QRect> maximize;
    std::optional<QRect> exit;
    std::array<std::optional<QRect>, kMenuButtons> menuButtons;
    std::array<std::optional<QRect>, kToolButtons> toolButtons;
    int workTop = 0;  // the top of the work area
    QRect pageList;
    QRect verticalScroll;
    QRect horizontalScroll;
    QRect canvas;
};

MainLayout LayOut(QSize client, const LayoutControls& controls);

// Where a window of `size` opens on a screen's free area: centred, but never with its top or left
// edge off the area, so that the band that moves it stays within reach on a small screen.
QRect StartFrame(QSize size, const QRect& available);

}  // namespace pagemoor::editor
