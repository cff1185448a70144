#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pagemoor::cli {

// Runs pagemoor-cli with the arguments after the program name; returns the exit status:
// 0 success, 1 failure of the work, 2 wrong usage.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whether the command these arguments run draws or measures text, so that the program must start
// Qt's GUI application before Run; false for arguments that name no command or do not parse
// (Run reports them).
bool CommandNeedsGui(const std::vector<std::string>& args);

}  // namespace pagemoor::cli
