// Runs the built fapiao like a user: arguments, typed input, captured
// console output and exit status.
#pragma once

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "native_path.h"

namespace fapiao::e2e {

using test_support::native;

// The program's file name on this platform.
#ifdef _WIN32
inline const std::string kProgramName = "fapiao.exe";
#else
inline const std::string kProgramName = "fapiao";
#endif

namespace stdfs = std::filesystem;

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;
};

inline std::string read_file(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

#ifdef _WIN32
// cmd.exe's quoting (no test passes a double quote).
inline std::string shell_quote(const std::string& s) { return "\"" + s + "\""; }
#else
inline std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}
#endif

// A fresh folder under the system's temporary folder, removed afterwards.
class TempTree {
 public:
  TempTree()
      : root_(stdfs::temp_directory_path() /
              ("fapiao-e2e-" + std::to_string(std::random_device{}()))) {
    stdfs::remove_all(root_);
    stdfs::create_directories(root_);
  }
  ~TempTree() {
    std::error_code ec;
    stdfs::remove_all(root_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const stdfs::path& root() const { return root_; }
  // Copies an OFD fixture to `rel` below the root.
  void copy_fixture(const std::string& fixture, const std::string& rel) const {
    const stdfs::path to = root_ / test_support::utf8_path(rel);
    stdfs::create_directories(to.parent_path());
    stdfs::copy_file(stdfs::path(FAPIAO_FIXTURES) / "ofd" / fixture, to);
  }
  void write(const std::string& rel, const std::string& content) const {
    const stdfs::path to = root_ / test_support::utf8_path(rel);
    stdfs::create_directories(to.parent_path());
    std::ofstream(to, std::ios::binary) << content;
  }

 private:
  stdfs::path root_;
};

// Runs fapiao in `cwd` with `args`; `input` is fed on standard input (none:
// standard input is closed). With `merge`, standard error goes to `out` too.
// `launcher` is a command line put before the program (e.g. one that changes
// the user); `exe` is the program.
inline RunResult run_fapiao(const stdfs::path& cwd, const std::vector<std::string>& args,
                            const std::string* input, bool merge = false,
                            const std::string& launcher = "", const std::string& exe = FAPIAO_BIN) {
  TempTree io;
#ifdef _WIN32
  std::string cmd =
      "cd /d " + shell_quote(cwd.string()) + " && " + launcher + " " + shell_quote(exe);
#else
  std::string cmd = "cd " + shell_quote(cwd.string()) + " && " + launcher + " " + shell_quote(exe);
#endif
  for (const auto& a : args) cmd += " " + shell_quote(a);
  if (input) {
    io.write("in", *input);
    cmd += " < " + shell_quote((io.root() / "in").string());
  } else {
#ifdef _WIN32
    cmd += " < NUL";  // at its end at once: cmd.exe cannot close it
#else
    cmd += " <&-";
#endif
  }
  cmd += " > " + shell_quote((io.root() / "out").string());
  cmd += merge ? " 2>&1" : " 2> " + shell_quote((io.root() / "err").string());
  const int raw = std::system(cmd.c_str());
  RunResult r;
#ifdef _WIN32
  r.status = raw;
#else
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  r.out = read_file(io.root() / "out");
  if (!merge) r.err = read_file(io.root() / "err");
#ifdef _WIN32
  // Line ends aside: Windows' text mode writes "\r\n".
  std::erase(r.out, '\r');
  std::erase(r.err, '\r');
#endif
  return r;
}

}  // namespace fapiao::e2e
