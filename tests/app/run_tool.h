// Runs the built fapiao like a user: arguments, typed input, captured
// console output and exit status.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fapiao::e2e {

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

inline std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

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
    stdfs::create_directories((root_ / rel).parent_path());
    stdfs::copy_file(stdfs::path(FAPIAO_FIXTURES) / "ofd" / fixture, root_ / rel);
  }
  void write(const std::string& rel, const std::string& content) const {
    stdfs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << content;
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
  std::string cmd = "cd " + shell_quote(cwd.string()) + " && " + launcher + " " + shell_quote(exe);
  for (const auto& a : args) cmd += " " + shell_quote(a);
  if (input) {
    io.write("in", *input);
    cmd += " < " + shell_quote((io.root() / "in").string());
  } else {
    cmd += " <&-";
  }
  cmd += " > " + shell_quote((io.root() / "out").string());
  cmd += merge ? " 2>&1" : " 2> " + shell_quote((io.root() / "err").string());
  const int raw = std::system(cmd.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_file(io.root() / "out");
  if (!merge) r.err = read_file(io.root() / "err");
  return r;
}

}  // namespace fapiao::e2e
