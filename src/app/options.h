// The command line: options, and the folder as the first other argument
// (arguments after it are ignored). One table of options drives both the
// parsing and --help, so a new option is one line of the table.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fapiao {

// The bounds of -j; the parser's messages and the default number of
// threads take them from here.
inline constexpr unsigned kMinJobs = 1;
inline constexpr unsigned kMaxJobs = 64;

struct Options {
  std::optional<std::string> folder;
  bool help = false;                // -h, --help
  bool version = false;             // -V, --version
  bool keep_going = false;          // -k, --keep-going: a file that would stop the run gets a row
  bool no_wait = false;             // -y, --no-wait: no closing prompt
  std::optional<unsigned> jobs;     // -j N, --jobs N: reading threads (default_jobs() when unset)
  std::optional<std::string> json;  // --json FILE: the records as JSON lines too
  bool xlsx = false;                // --xlsx: the report as .xlsx instead of .xls
};

// One line of the option table.
struct OptionSpec {
  std::string short_name{};  // "-k"; empty when there is none
  std::string long_name{};   // "--keep-going"
  // The value's name in --help ("N"); empty for an option without a value.
  // A value follows as the next argument, or joined: "-j5", "--jobs=5".
  std::string argument{};
  std::string help{};  // its lines in --help, '\n' between them
  // What a missing value should have been, for the message:
  // "线程数（1 到 64 之间的整数）".
  std::string wanted{};
  // Still an option after the folder (-j always was; the others are ignored
  // there).
  bool after_folder = false;
  // "--": the arguments after it are never options.
  bool ends_options = false;
  // Sets the option; `value` is empty for an option without one. Throws
  // StopError for a bad value.
  void (*apply)(Options& options, const std::string& value) = nullptr;
};

// In the order --help lists them.
const std::vector<OptionSpec>& option_table();

// Options come before the folder; "--" ends them, so a folder whose name
// begins with "-" can still be named. An unknown option is taken as the
// folder, like any other argument. StopError when an option's value is
// missing or bad.
Options parse_options(const std::vector<std::string>& args);

// The reading threads without -j: the cores, at most kMaxJobs.
unsigned default_jobs();

// What --help and --version print.
std::string usage_text();
std::string version_text();

}  // namespace fapiao
