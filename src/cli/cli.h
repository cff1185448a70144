#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pagemoor::cli {

// Runs pagemoor-cli with the arguments after the program name; returns the exit status:
// 0 success, 1 failure of the work, 2 wrong usage.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whether the command of that name draws, so that the program must start Qt's GUI application
// before Run; false for names that are no command (Run reports them).
bool CommandNeedsGui(std::string_view name);

}  // namespace pagemoor::cli
