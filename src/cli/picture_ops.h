#pragma once

// The picture operations `pagemoor-cli convert --op` applies: one table of NAME or NAME=VALUE
// entries, each running the same kit function as the image editor's command of that name.

#include "imaging/ximage.h"

#include <string>
#include <string_view>

namespace pagemoor::cli {

// Applies one operation, such as "rotate=45" or "mirror". Returns an empty string on success,
// otherwise why it could not be applied; `usage` tells whether the text itself was wrong (an
// unknown name, a missing or malformed value) rather than the picture refusing the operation.
std::string ApplyPictureOp(std::string_view op, CxImage& image, bool& usage);

// The names of the operations with their value forms, for --help.
std::string PictureOpsHelp();

}  // namespace pagemoor::cli
