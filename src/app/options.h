// The command line: options, and the folder as the first other argument
// (arguments after it are ignored).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fapiao {

struct Options {
  std::optional<std::string> folder;
  bool help = false;        // -h, --help
  bool version = false;     // -V, --version
  bool keep_going = false;  // -k, --keep-going: a file that would stop the run gets a row
  bool no_wait = false;     // -y, --no-wait: no closing prompt
};

// Options come before the folder; "--" ends them, so a folder whose name
// begins with "-" can still be named. An unknown option is taken as the
// folder, like any other argument.
Options parse_options(const std::vector<std::string>& args);

// What --help and --version print.
std::string usage_text();
std::string version_text();

}  // namespace fapiao
