#pragma once

// The picture operations `pagemoor-cli convert --op` applies: one table of NAME or NAME=VALUE
// entries, each running the same kit function or editor command as the image editor's command
// of that name, with the editor's presets.

#include "imaging/ximage.h"

#include <functional>
#include <string>
#include <string_view>

namespace pagemoor::cli {

// One operation read from its text, such as "rotate=45" or "mirror": either `apply`, which
// runs it on a picture and returns false with the picture's GetLastError() when the picture
// refuses, or `usage`, why the text itself is wrong (an unknown name, a missing or malformed
// value).
struct PictureOp {
    std::function<bool(CxImage&)> apply;
    std::string usage;
};
PictureOp ParsePictureOp(std::string_view text);

// The names of the operations with their value forms, for --help.
std::string PictureOpsHelp();

}  // namespace pagemoor::cli
