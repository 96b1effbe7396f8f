// Several reading threads must not change anything the user sees: console,
// report bytes, totals, exit status, and which file a stop names.
#include <gtest/gtest.h>

#include <regex>

#include "run_tool.h"

namespace fapiao::e2e {
namespace {

const stdfs::path kFixtures = FAPIAO_FIXTURES;

struct Outcome {
  RunResult run;
  std::string workbook;  // its bytes; empty when none was written
};

// Runs on `folder` with `-j jobs`; the report's time stamp is blanked in the
// console and the report is taken out of the folder.
Outcome run_with(const TempTree& t, const std::string& folder, const std::string& jobs) {
  Outcome o;
  o.run = run_fapiao(t.root(), {"-j", jobs, folder}, nullptr);
  static const std::regex stamp("PDF发票信息-[0-9]{14}\\.xls");
  o.run.out = std::regex_replace(o.run.out, stamp, "PDF发票信息-STAMP.xls");
  for (const auto& e : stdfs::directory_iterator(t.root() / folder)) {
    if (!e.path().filename().string().starts_with("PDF发票信息-")) continue;
    o.workbook = read_file(e.path());
    stdfs::remove(e.path());
  }
  return o;
}

// Copies of the PDF and OFD fixtures that read to records, in a few
// sub-folders, `rounds` times over.
void fill(const TempTree& t, const std::string& folder, int rounds) {
  const std::vector<stdfs::path> good = {
      kFixtures / "invoice/invoice_complete.pdf",
      kFixtures / "invoice/grid_lines.pdf",
      kFixtures / "invoice/grid_curves.pdf",
      kFixtures / "invoice/grid_annots.pdf",
      kFixtures / "invoice/no_table.pdf",
      kFixtures / "pdf/image_only.pdf",
      kFixtures / "pdf/rotated.pdf",
      kFixtures / "ofd/basic.ofd",
      kFixtures / "ofd/nested.ofd",
      kFixtures / "ofd/gbk.ofd",
      kFixtures / "ofd/missing_attachment.ofd",
      kFixtures / "ofd/utf16.ofd",
      kFixtures / "ofd/empty_goods.ofd",
  };
  int n = 0;
  for (int round = 0; round < rounds; ++round) {
    for (const auto& source : good) {
      const std::string sub = round == 0 ? "" : "r" + std::to_string(round) + "/";
      const auto target =
          t.root() / folder / (sub + std::to_string(n++) + "_" + source.filename().string());
      stdfs::create_directories(target.parent_path());
      stdfs::copy_file(source, target);
    }
  }
}

void expect_same(const Outcome& one, const Outcome& many, const std::string& jobs) {
  SCOPED_TRACE("-j " + jobs);
  EXPECT_EQ(many.run.out, one.run.out);
  EXPECT_EQ(many.run.err, one.run.err);
  EXPECT_EQ(many.run.status, one.run.status);
  EXPECT_TRUE(many.workbook == one.workbook) << "the reports differ";
}

TEST(ParallelRun, ReportConsoleAndTotalsAsWithOneThread) {
  TempTree t;
  fill(t, "inv", 4);
  const Outcome one = run_with(t, "inv", "1");
  ASSERT_EQ(one.run.status, 0) << one.run.err;
  ASSERT_FALSE(one.workbook.empty());
  EXPECT_NE(one.run.out.find("正在解析：" + native("inv/r3/51_empty_goods.ofd") + "\n"),
            std::string::npos);
  for (const std::string jobs : {"2", "4", "7"}) expect_same(one, run_with(t, "inv", jobs), jobs);
}

TEST(ParallelRun, TheFirstFailingFileInWalkOrderStopsTheRun) {
  // Failures early and late, of both kinds; with several threads the later
  // ones are often read first.
  struct Case {
    std::vector<std::pair<std::string, std::string>> bad;  // fixture, where
    std::string named;                                     // the file the stop names
  };
  const Case cases[] = {
      {{{"ofd/crc_error.ofd", "r2/b.ofd"}, {"pdf/damaged.pdf", "r1/z.pdf"}}, "inv/r1/z.pdf"},
      {{{"pdf/no_pages.pdf", "r3/a.pdf"}, {"ofd/not_zip.ofd", "0_a.ofd"}}, "inv/0_a.ofd"},
      {{{"pdf/encrypted.pdf", "r3/zz.pdf"}}, "inv/r3/zz.pdf"},
  };
  for (const auto& c : cases) {
    TempTree t;
    fill(t, "inv", 4);
    for (const auto& [fixture, where] : c.bad)
      stdfs::copy_file(kFixtures / fixture, t.root() / "inv" / where);
    const Outcome one = run_with(t, "inv", "1");
    ASSERT_EQ(one.run.status, 1);
    EXPECT_TRUE(one.workbook.empty());
    EXPECT_TRUE(one.run.out.ends_with("正在解析：" + native(c.named) + "\n")) << one.run.out;
    EXPECT_NE(one.run.err.find(native(c.named)), std::string::npos) << one.run.err;
    for (const std::string jobs : {"2", "4"}) expect_same(one, run_with(t, "inv", jobs), jobs);
  }
}

}  // namespace
}  // namespace fapiao::e2e
