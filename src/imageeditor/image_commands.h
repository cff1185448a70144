#pragma once

// The picture commands of the image editor's Edit and Filters menus: each asks for its
// parameters where it has a dialog, then changes the editor's picture through the shared
// picture operations, the same calls `pagemoor-cli convert --op` makes, so a picture comes out
// the same from either.

#include "imaging/picture_operations.h"
#include "imaging/ximage.h"
#include "platform/prompter.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace pagemoor {

// The commands' ids, as the menus send them.
namespace image_command {
constexpr int kMirror = 344;
constexpr int kFlip = 349;
constexpr int kNegative = 351;
constexpr int kRotateLeft = 381;
constexpr int kRotateRight = 382;
constexpr int kRotate = 353;
constexpr int kResample = 355;
constexpr int kGrayScale = 352;
constexpr int kDither = 358;
constexpr int kDecreaseBpp = 356;
constexpr int kIncreaseBpp = 357;
constexpr int kThreshold = 359;
constexpr int kColorize = 364;
constexpr int kGamma = 383;
constexpr int kLighten = 365;
constexpr int kDarken = 366;
constexpr int kContrast = 367;
constexpr int kAddNoise = 385;
constexpr int kMedian = 384;
constexpr int kErode = 373;
constexpr int kDilate = 374;
constexpr int kBlur = 369;
constexpr int kSoften = 370;
constexpr int kSharpen = 371;
constexpr int kEdge = 372;
constexpr int kEmboss = 368;
constexpr int kPseudoColors = 363;
constexpr int kCombine = 386;
constexpr int kRepair = 390;
}  // namespace image_command

struct ImageCommand {
    int id;
    const char* menuText;   // "Rotate..."
    const char* operation;  // the shared operation it runs; Colorize runs "shift-rgb" for RGB
    bool hasDialog;
    bool slow;  // shows the wait cursor from before its undo step is taken
};

// Every command RunImageCommand runs, in menu order.
const std::vector<ImageCommand>& ImageCommands();
const ImageCommand* FindImageCommand(int id);

// Runs the command on the picture. Without a valid picture, or when its dialog is cancelled,
// nothing happens and the result is false. Otherwise `beforeChange` is called once, just before
// the picture changes (the editor records its undo step there), the operation runs and the
// result is true, also when the operation failed: the picture is then left as it was and the
// reason is shown through the prompter. Noise comes from one source kept for the program's
// run, on the user-interface thread.
bool RunImageCommand(int command, CxImage& image, QWidget* parent, Prompter& prompter,
                     const std::function<void()>& beforeChange);
// The same, with the noise taken from `context`. (A name of its own keeps RunImageCommand one
// function, which a std::function takes as it is.)
bool RunImageCommandWithContext(int command, CxImage& image, QWidget* parent, Prompter& prompter,
                                const std::function<void()>& beforeChange,
                                OperationContext& context);

}  // namespace pagemoor
