#include "app/collect.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace fapiao {
namespace {

namespace stdfs = std::filesystem;

TEST(Collect, ExtensionRules) {
  struct Case {
    const char* name;
    bool collected;
  };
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
  const auto files = collect_files("inv/", root / "inv");
  EXPECT_EQ(stdfs::current_path(), start);  // files are opened through their full path
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].shown, "inv/A.PDF");
  EXPECT_EQ(files[0].relative, "A.PDF");
  EXPECT_EQ(files[2].shown, "inv/sub/c.Ofd");
  EXPECT_EQ(files[2].relative, "sub/c.Ofd");
  EXPECT_EQ(files[2].open_path, root / "inv" / "sub" / "c.Ofd");
  stdfs::remove_all(root);
}

TEST(Collect, XmlFilesOnlyWhenTheirRootIsEInvoice) {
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
  };
  for (const auto& [name, bytes] : files) {
    stdfs::create_directories((root / name).parent_path());
    std::ofstream(root / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> got;
  for (const auto& f : collect_files("inv", root)) got.push_back(f.relative);
  EXPECT_EQ(got, (std::vector<std::string>{"B.XML", "a.xml", "f.pdf", "sub/g.xml"}));
  EXPECT_FALSE(is_einvoice_file(root / "missing.xml"));
  stdfs::remove_all(root);
}

}  // namespace
}  // namespace fapiao
