// Feeds files to a fuzz target's LLVMFuzzerTestOneInput without libFuzzer, so
// that the seed corpus and the saved reproducers run as ordinary tests in
// every build.
//
//   <target>_corpus [--ext=.pdf,.ofd] PATH...
//
// A directory is walked recursively (sorted, so runs are repeatable); with
// --ext only files with one of the listed extensions (any letter case) are
// fed. Fails when nothing was fed, so a moved fixture folder cannot turn the
// test into a no-op.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool wanted(const fs::path& p, const std::vector<std::string>& exts) {
  if (exts.empty()) return true;
  auto ext = lower(p.extension().string());
  return std::find(exts.begin(), exts.end(), ext) != exts.end();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> exts;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--ext=", 0) == 0) {
      std::string list = lower(arg.substr(6));
      for (std::size_t start = 0; start <= list.size();) {
        auto comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        if (comma > start) exts.push_back(list.substr(start, comma - start));
        start = comma + 1;
      }
      continue;
    }
    fs::path p = arg;
    if (fs::is_directory(p)) {
      for (const auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file()) files.push_back(e.path());
    } else if (fs::is_regular_file(p)) {
      files.push_back(p);
    } else {
      std::cerr << "no such file or folder: " << arg << "\n";
      return 2;
    }
  }
  std::sort(files.begin(), files.end());
  std::size_t fed = 0;
  for (const auto& f : files) {
    if (!wanted(f, exts)) continue;
    std::ifstream in(f, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::cout << "running " << f.string() << " (" << bytes.size() << " bytes)" << std::endl;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++fed;
  }
  std::cout << fed << " inputs run" << std::endl;
  return fed == 0 ? 1 : 0;
}
