#include "platform/fs.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "native_path.h"
#include "util/error.h"

namespace fapiao::fs {
namespace {

namespace stdfs = std::filesystem;

// A folder that lives as long as one test. Its name joins a random number and the test's name, so
// runs side by side do not meet, and it must be made inside a running test because
// current_test_info() is null elsewhere.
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
    // A folder without rights cannot be listed, so remove_all would fail on it; the owner's rights
    // come back first. Tests that lock a folder must therefore call it "locked". Where there is
    // none, the error lands in ec and is ignored, as a destructor must not throw.
    stdfs::permissions(path_ / "locked", stdfs::perms::owner_all, ec);
    stdfs::remove_all(path_, ec);
  }
  const stdfs::path& path() const { return path_; }
  void file(const std::string& rel) {
    const stdfs::path p = path_ / test_support::utf8_path(rel);
    stdfs::create_directories(p.parent_path());
    // The unnamed stream closes at the end of the statement, so the one byte is on disk before the
    // test goes on.
    std::ofstream(p) << "x";
  }

 private:
  stdfs::path path_;
};

// Joins with "/" on every platform, so the expected lists need no Windows form: {"a", "1",
// "x.ofd"} becomes "a/1/x.ofd".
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
  std::error_code no_links;  // MinGW's runtime on Windows makes none
  stdfs::create_directory_symlink(t.path() / "a", t.path() / "link", no_links);
  // A link to a file is a file.
  stdfs::create_symlink(t.path() / "b.ofd", t.path() / "c-link.ofd", no_links);

  // Upper case sorts before lower case and the bytes of the Chinese name sort last, so Z comes
  // before a. Within a, the file 2.ofd precedes the folder 1 although "1" is the smaller name, and
  // all of folder 1 precedes folder 10.
  std::vector<std::string> expected = {
      ".pdf",    "A.PDF",     "b.ofd",          "c-link.ofd", "Z/z.ofd",
      "a/2.ofd", "a/1/x.ofd", "a/1/deep/d.ofd", "a/10/y.ofd", "\xE4\xB8\xAD/c.ofd"};
  // Index 3 is c-link.ofd, which is not there when links cannot be made; keep it in step with the
  // list above.
  if (no_links) expected.erase(expected.begin() + 3);
  const Walk walk = walk_files(t.path());
  EXPECT_EQ(joined(walk.files), expected);
  EXPECT_TRUE(walk.unreadable.empty());
}

TEST(FsWalk, UnreadableFolderIsNamedNotSkipped) {
  TempDir t;
  t.file("locked/hidden.ofd");
  t.file("open.ofd");
  stdfs::permissions(t.path() / "locked", stdfs::perms::none);
  std::error_code ec;
  // The folder holds one file, so an iterator unlike the end one means it could be listed in spite
  // of its permissions, as root can. The test would then prove nothing and is skipped.
  const bool readable =
      stdfs::directory_iterator(t.path() / "locked", ec) != stdfs::directory_iterator();
  if (!ec && readable) GTEST_SKIP() << "running with rights that read any folder";
  const Walk walk = walk_files(t.path());
  EXPECT_EQ(joined(walk.files), std::vector<std::string>{"open.ofd"});
  ASSERT_EQ(walk.unreadable.size(), 1u);
  EXPECT_EQ(walk.unreadable[0].parts, Parts{"locked"});
  EXPECT_NE(walk.unreadable[0].reason.find("权限"), std::string::npos);
}

TEST(FsWalk, MissingRootIsNamed) {
  TempDir t;
  const Walk walk = walk_files(t.path() / "gone");
  EXPECT_TRUE(walk.files.empty());
  ASSERT_EQ(walk.unreadable.size(), 1u);
  // The parts are relative to the root, so a failure of the root itself has none.
  EXPECT_TRUE(walk.unreadable[0].parts.empty());
}

#ifndef _WIN32  // directory handles, pipes and devices are POSIX's
// Folders nested beyond the system's path length limit are listed and their
// files read: both go one name at a time from an open folder.
TEST(FsWalk, FoldersBeyondThePathLengthLimitAreListedAndRead) {
  TempDir t;
  Parts parts;
  std::string path = t.path().string();
  for (int i = 0; i < 30; ++i) {
    // A name of 200 bytes is within the usual limit of 255 for a single name; only the sum is too
    // long: 30 times 201 is 6030 bytes, plus the root.
    parts.push_back(std::string(200, static_cast<char>('a' + i % 26)));
    path += "/" + parts.back();
  }
  ASSERT_GT(path.size(), 4096u);
  // Made one level at a time relative to the parent, below the path limit.
  int fd = ::open(t.path().c_str(), O_RDONLY | O_DIRECTORY);
  for (const auto& part : parts) {
    ASSERT_EQ(::mkdirat(fd, part.c_str(), 0755), 0);
    const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    // The parent's handle is closed once the child is open, so only one stays open however deep
    // the chain goes.
    fd = next;
    ASSERT_GE(fd, 0);
  }
  const int file = ::openat(fd, "f.ofd", O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(::write(file, "deep", 4), 4);
  ::close(file);
  ::close(fd);

  const Walk walk = walk_files(t.path());
  EXPECT_TRUE(walk.unreadable.empty());
  ASSERT_EQ(walk.files.size(), 1u);
  parts.push_back("f.ofd");
  EXPECT_EQ(walk.files[0], parts);
  EXPECT_EQ(read_regular(t.path(), walk.files[0], 100), "deep");
  const std::string rm = "rm -r '" + (t.path() / parts.front()).string() + "'";
  (void)std::system(rm.c_str());  // rm goes one level at a time too
}

// Only regular files are read: a pipe would block in open, a device would
// stream forever. Each is refused at once, saying what it is.
TEST(FsRead, OnlyRegularFilesAreReadAndTheReasonIsNamed) {
  TempDir t;
  t.file("ok.pdf");
  ASSERT_EQ(::mkfifo((t.path() / "pipe.pdf").c_str(), 0600), 0);
  stdfs::create_symlink("/dev/zero", t.path() / "zero.pdf");
  stdfs::create_directories(t.path() / "folder.pdf");
  struct Case {
    const char* name;
    const char* reason_part;
  };
  const Case cases[] = {
      {"pipe.pdf", "不是普通文件"},
      {"zero.pdf", "不是普通文件"},
      {"folder.pdf", "文件夹"},
      {"missing.pdf", "不存在"},
  };
  for (const auto& c : cases) {
    // Both overloads must refuse alike: the one that takes a root and parts, and the one that
    // takes a whole path.
    for (bool below : {true, false}) {
      try {
        if (below)
          read_regular(t.path(), Parts{c.name}, 100);
        else
          read_regular(t.path() / c.name, 100);
        // Reached only when nothing was thrown. It records the failure without leaving the loop,
        // so the other cases still run.
        ADD_FAILURE() << c.name << " was read";
      } catch (const StopError& e) {
        EXPECT_NE(e.detail().find(c.reason_part), std::string::npos) << c.name << e.detail();
      }
    }
  }
  EXPECT_EQ(read_regular(t.path(), Parts{"ok.pdf"}, 100), "x");
  // A longer file gives its first bytes only: the caller asks for one more
  // than it accepts.
  std::ofstream(t.path() / "long.pdf") << "0123456789";
  EXPECT_EQ(read_regular(t.path(), Parts{"long.pdf"}, 4), "0123");
  // A limit of zero gives an empty text, not an error.
  EXPECT_EQ(read_regular(t.path() / "long.pdf", 0), "");
  const std::string long_name(300, 'n');
  try {
    read_regular(t.path() / long_name, 100);
    ADD_FAILURE() << "a name over the limit was read";
  } catch (const StopError& e) {
    EXPECT_NE(e.detail().find("过长"), std::string::npos) << e.detail();
  }
}
#endif

// Asked before a run reads anything: can the report be saved there? The
// answer is in Chinese words, and the question leaves nothing behind.
TEST(FsSave, FolderThatCannotTakeANewFileIsNamedBeforehand) {
  TempDir dir;
  EXPECT_EQ(cannot_create_in(dir.path()), std::nullopt);
  // Whatever the question creates to find its answer must be gone again.
  EXPECT_TRUE(stdfs::is_empty(dir.path()));
  EXPECT_EQ(cannot_create_in(dir.path() / "missing"), "不存在");
#ifndef _WIN32
  dir.file("plain");
  EXPECT_EQ(cannot_create_in(dir.path() / "plain"), "路径中的某一级不是文件夹");
  if (::geteuid() != 0) {  // root writes into any folder
    stdfs::create_directories(dir.path() / "locked");
    // Listing and entering stay allowed; only the right to write is missing.
    stdfs::permissions(dir.path() / "locked", stdfs::perms::owner_read | stdfs::perms::owner_exec);
    EXPECT_EQ(cannot_create_in(dir.path() / "locked"), "没有权限");
  }
#endif
}

TEST(FsSave, ErrorNumbersAreChineseWords) {
  // The last number, 12345, stands for codes without words of their own: they too must give some
  // text, and no Latin letters.
  for (int err : {ENOENT, EACCES, EPERM, EROFS, ENOSPC, EEXIST, ENAMETOOLONG, ENOTDIR, EIO, EMFILE,
                  ENOMEM, EBUSY, EFBIG, EXDEV, EPIPE, EBADF, EINVAL, EOPNOTSUPP, 12345}) {
    const std::string text = error_text(err);
    EXPECT_FALSE(text.empty()) << err;
    // The cast matters: isalpha is undefined for negative values, which the bytes of Chinese
    // characters are where char is signed.
    for (char c : text) EXPECT_FALSE(std::isalpha(static_cast<unsigned char>(c))) << text;
  }
  EXPECT_EQ(error_text(EROFS), "文件系统只读");
  EXPECT_EQ(error_text(ENOSPC), "磁盘空间不足");
}

// native() wraps the results in which join adds the separator itself; one already present is kept
// as written. An empty folder gets a separator too and does not mean the current folder.
TEST(FsPaths, JoinAddsOneSeparatorOnlyWhenMissing) {
  EXPECT_EQ(join("inv", "a.ofd"), test_support::native("inv/a.ofd"));
  EXPECT_EQ(join("inv/", "a.ofd"), "inv/a.ofd");
  EXPECT_EQ(join("/", "a.ofd"), "/a.ofd");
  EXPECT_EQ(join("", "a.ofd"), test_support::native("/a.ofd"));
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
  // An empty line is an empty string; only the end of input gives nullopt, so a caller can tell
  // the two apart.
  EXPECT_EQ(read_line(in), "");
  EXPECT_EQ(read_line(in), "last-without-end");
  EXPECT_EQ(read_line(in), std::nullopt);
}

TEST(FsConsole, TimestampIsFourteenDigits) {
  const auto stamp = local_timestamp();
  ASSERT_EQ(stamp.size(), 14u);
  for (char c : stamp) EXPECT_TRUE(c >= '0' && c <= '9') << stamp;
}

// The folder is recognised by the test program inside it, so renaming that program means changing
// the names here.
TEST(FsProgram, ProgramFolderHoldsTheRunningProgram) {
  const auto folder = program_folder();
  EXPECT_TRUE(folder.is_absolute());
#ifdef _WIN32
  EXPECT_TRUE(stdfs::exists(folder / "fapiao_tests.exe"));
#else
  EXPECT_TRUE(stdfs::exists(folder / "fapiao_tests"));
#endif
}

}  // namespace
}  // namespace fapiao::fs
