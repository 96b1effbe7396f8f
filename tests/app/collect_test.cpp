#include "app/collect.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <fstream>
#include <random>

#include "native_path.h"
#include "util/error.h"

namespace fapiao {
namespace {

namespace stdfs = std::filesystem;

TEST(Collect, ExtensionRules) {
  struct Case {
    const char* name;
    bool collected;
  };
  // Names alone decide here and no file is opened; XML depends on the content and has its own test
  // below.
  const Case cases[] = {
      {"a.pdf", true},
      {"A.PDF", true},
      {"b.Ofd", true},
      {"x.y.ofd", true},
      {".x.pdf", true},
      {".pdf", false},
      {"..pdf", false},
      {"readme.txt", false},
      {"copy.pdf.bak", false},
      {"pdf", false},
      {"a.pdfx", false},
      {"a.", false},
      {"PDF发票信息-20200815143005.xls", false},
      {"发票.OFD", true},
  };
  for (const auto& c : cases) EXPECT_EQ(has_invoice_extension(c.name), c.collected) << c.name;
}

TEST(Collect, CollectsInWalkOrderWithShownRelativeAndOpenPaths) {
  const stdfs::path start = stdfs::current_path();
  const stdfs::path root =
      stdfs::temp_directory_path() / ("fapiao-driver-" + std::to_string(std::random_device{}()));
  stdfs::remove_all(root);
  for (const char* f : {"inv/b.ofd", "inv/A.PDF", "inv/sub/c.Ofd", "inv/note.txt"}) {
    stdfs::create_directories((root / f).parent_path());
    std::ofstream(root / f) << "x";
  }
  // The first argument is the folder as typed, the second the one really walked; they differ here,
  // so mixing them up would show.
  const auto files = collect_files("inv/", root / "inv");
  EXPECT_EQ(stdfs::current_path(), start);  // files are opened through their full path
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].shown, "inv/A.PDF");
  EXPECT_EQ(files[0].relative, "A.PDF");
  // The typed slash stays as it is; only the part below the folder goes through native.
  EXPECT_EQ(files[2].shown, "inv/" + test_support::native("sub/c.Ofd"));
  EXPECT_EQ(files[2].relative, test_support::native("sub/c.Ofd"));
  EXPECT_EQ(files[2].open_path, root / "inv" / "sub" / "c.Ofd");
  stdfs::remove_all(root);
}

TEST(Collect, XmlFilesWhoseRootIsEInvoiceInAnyEncodingOrPastALongComment) {
  const stdfs::path root =
      stdfs::temp_directory_path() / ("fapiao-xml-" + std::to_string(std::random_device{}()));
  stdfs::remove_all(root);
  const std::pair<const char*, std::string> files[] = {
      {"a.xml", "<?xml version=\"1.0\"?>\n<EInvoice><Header/></EInvoice>"},
      {"B.XML", "\xEF\xBB\xBF<EInvoice>"},  // cut, but its start names EInvoice
      {"c.Xml", "<Invoice><Kind>收据</Kind></Invoice>"},
      {"d.xml", ""},
      {"e.xml.bak", "<EInvoice/>"},
      {"f.pdf", "x"},
      {"sub/g.xml", "<EInvoice/>"},
      // A comment longer than the first look; one longer than the longest.
      {"h.xml", "<!--" + std::string(10000, 'c') + "-->\n<EInvoice/>"},
      {"i.xml", "<!--" + std::string(70000, 'c') + "-->\n<Other/>"},
      {"j.xml", "<!--" + std::string(10000, 'c') + "-->\n<Other/>"},
      {"k.xml", "<!--" + std::string(2000, 'c')},  // ends inside its comment
      // UTF-16 without a byte order mark, UTF-32.
      {"l.xml", std::string("<\0E\0I\0n\0v\0o\0i\0c\0e\0/\0>\0", 22)},
      {"m.xml", std::string("\0<\0E\0I\0n\0v\0o\0i\0c\0e\0/\0>", 22)},
      {"n.xml", std::string("\xFF\xFE\0\0<\0\0\0E\0\0\0I\0\0\0n\0\0\0v\0\0\0o\0\0\0i\0\0\0"
                            "c\0\0\0e\0\0\0>\0\0\0",
                            44)},
      // EBCDIC: <?xml version="1.0"?><EInvoice>
      {"o.xml",
       "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F"
       "\x6F\x6E\x4C\xC5\xC9\x95\xA5\x96\x89\x83\x85\x6E"},
  };
  for (const auto& [name, bytes] : files) {
    stdfs::create_directories((root / name).parent_path());
    std::ofstream(root / name, std::ios::binary) << bytes;
  }
#ifndef _WIN32
  // A pipe would block the look at its start for good: it is no invoice.
  ASSERT_EQ(::mkfifo((root / "p.xml").c_str(), 0600), 0);
#endif
  std::vector<std::string> got;
  for (const auto& f : collect_files("inv", root)) got.push_back(f.relative);
  EXPECT_EQ(got,
            (std::vector<std::string>{"B.XML", "a.xml", "f.pdf", "h.xml", "i.xml", "l.xml", "m.xml",
                                      "n.xml", "o.xml", test_support::native("sub/g.xml")}));
  EXPECT_FALSE(is_einvoice_file(root, {"missing.xml"}));
  stdfs::remove_all(root);
}

#ifndef _WIN32  // rights are given up in a forked child
// A folder that cannot be listed would silently drop its invoices from the
// report and the totals: collecting stops, naming it. Root reads any folder,
// so the check runs in a child process that gives up root's rights.
TEST(Collect, FolderThatCannotBeListedStopsNamingIt) {
  const stdfs::path root =
      stdfs::temp_directory_path() / ("fapiao-locked-" + std::to_string(std::random_device{}()));
  stdfs::create_directories(root / "locked");
  std::ofstream(root / "locked" / "a.ofd") << "x";
  std::ofstream(root / "b.ofd") << "x";
  stdfs::permissions(root / "locked", stdfs::perms::none);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    std::vector<UnreadableFolder> unreadable;
    if (collect_files("inv", root, unreadable).size() != 1) ::_exit(11);
    if (unreadable.size() != 1 || unreadable[0].shown != "inv/locked") ::_exit(12);
    try {
      collect_files("inv", root);
      ::_exit(13);
    } catch (const StopError& e) {
      if (e.detail().find("“inv/locked”没有读取权限") == std::string::npos) ::_exit(14);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  stdfs::permissions(root / "locked", stdfs::perms::owner_all);
  stdfs::remove_all(root);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check that failed: see the exit codes above";
}
#endif

}  // namespace
}  // namespace fapiao
