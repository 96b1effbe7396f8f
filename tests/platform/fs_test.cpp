#include "platform/fs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "util/error.h"

namespace fapiao::fs {
namespace {

namespace stdfs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    path_ = stdfs::temp_directory_path() /
            ("fapiao-fs-" + std::to_string(std::random_device{}()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(path_);
    stdfs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    stdfs::permissions(path_ / "locked", stdfs::perms::owner_all, ec);
    stdfs::remove_all(path_, ec);
  }
  const stdfs::path& path() const { return path_; }
  void file(const std::string& rel) {
    stdfs::create_directories((path_ / rel).parent_path());
    std::ofstream(path_ / rel) << "x";
  }

 private:
  stdfs::path path_;
};

std::vector<std::string> joined(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) {
    std::string s;
    for (const auto& part : p) s = s.empty() ? part : s + "/" + part;
    out.push_back(s);
  }
  return out;
}

TEST(FsWalk, FilesBeforeSubFoldersInByteOrderDepthFirst) {
  TempDir t;
  for (const char* f : {"b.ofd", "A.PDF", "Z/z.ofd", "a/2.ofd", "a/1/x.ofd", "a/10/y.ofd",
                        "a/1/deep/d.ofd", "\xE4\xB8\xAD/c.ofd", ".pdf"})
    t.file(f);
  stdfs::create_directories(t.path() / "empty");
  // A link to a folder is not followed, and not listed as a file either.
  stdfs::create_directory_symlink(t.path() / "a", t.path() / "link");
  // A link to a file is a file.
  stdfs::create_symlink(t.path() / "b.ofd", t.path() / "c-link.ofd");

  const std::vector<std::string> expected = {
      ".pdf",    "A.PDF",     "b.ofd",          "c-link.ofd", "Z/z.ofd",
      "a/2.ofd", "a/1/x.ofd", "a/1/deep/d.ofd", "a/10/y.ofd", "\xE4\xB8\xAD/c.ofd"};
  EXPECT_EQ(joined(walk_files(t.path())), expected);
}

TEST(FsWalk, UnreadableFolderIsSkippedSilently) {
  TempDir t;
  t.file("locked/hidden.ofd");
  t.file("open.ofd");
  stdfs::permissions(t.path() / "locked", stdfs::perms::none);
  std::error_code ec;
  const bool readable =
      stdfs::directory_iterator(t.path() / "locked", ec) != stdfs::directory_iterator();
  if (!ec && readable) GTEST_SKIP() << "running with rights that read any folder";
  EXPECT_EQ(joined(walk_files(t.path())), std::vector<std::string>{"open.ofd"});
}

TEST(FsPaths, JoinAddsOneSeparatorOnlyWhenMissing) {
  EXPECT_EQ(join("inv", "a.ofd"), "inv/a.ofd");
  EXPECT_EQ(join("inv/", "a.ofd"), "inv/a.ofd");
  EXPECT_EQ(join("/", "a.ofd"), "/a.ofd");
  EXPECT_EQ(join("", "a.ofd"), "/a.ofd");
}

TEST(FsPaths, ExistingFolder) {
  TempDir t;
  t.file("f.ofd");
  EXPECT_TRUE(is_existing_folder(t.path().string()));
  EXPECT_FALSE(is_existing_folder((t.path() / "f.ofd").string()));
  EXPECT_FALSE(is_existing_folder((t.path() / "missing").string()));
  EXPECT_FALSE(is_existing_folder(""));
}

TEST(FsConsole, ReadLineStripsTheLineEndAndReportsEndOfInput) {
  std::istringstream in("first\r\nsecond\n\nlast-without-end");
  EXPECT_EQ(read_line(in), "first");
  EXPECT_EQ(read_line(in), "second");
  EXPECT_EQ(read_line(in), "");
  EXPECT_EQ(read_line(in), "last-without-end");
  EXPECT_EQ(read_line(in), std::nullopt);
}

TEST(FsConsole, TimestampIsFourteenDigits) {
  const auto stamp = local_timestamp();
  ASSERT_EQ(stamp.size(), 14u);
  for (char c : stamp) EXPECT_TRUE(c >= '0' && c <= '9') << stamp;
}

TEST(FsProgram, ProgramFolderHoldsTheRunningProgram) {
  const auto folder = program_folder();
  EXPECT_TRUE(folder.is_absolute());
  EXPECT_TRUE(stdfs::exists(folder / "fapiao_tests"));
}

}  // namespace
}  // namespace fapiao::fs
