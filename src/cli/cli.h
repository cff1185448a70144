#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pagemoor::cli {

// Runs pagemoor-cli with the arguments after the program name; returns the exit status:
// 0 success, 1 failure of the work, 2 wrong usage.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pagemoor::cli
