// The fapiao-inspect command.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace fapiao::inspect {

// Runs the command on its arguments (without the program name); returns the
// exit status. Failures of the readers are printed, not thrown.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace fapiao::inspect
