#include "report/totals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "record/keys.h"
#include "report/summary_sheet.h"

namespace fapiao {
namespace {

Record record(const std::string& file_name, Value total) {
  RecordMap m;
  m[keys::TaxInclusiveTotalAmount] = std::move(total);
  Record r(std::move(m));
  r.fields[keys::fileName] = file_name;
  return r;
}

std::string totals_line(const std::vector<Record>& records) {
  return format_totals(sum_by_folder(records));
}

TEST(Totals, PrintedFormOfTypicalRuns) {
  struct Case {
    std::vector<Record> records;
    std::string expected;
  };
  const Case cases[] = {
      {{}, "{'----汇总': 0.0, '----根目录': 0.0}"},
      {{record("a.ofd", std::string("100"))}, "{'----汇总': 100.0, '----根目录': 100.0}"},
      // A fully digital invoice's XML file in the scanned folder counts like its PDF and OFD.
      {{record("a.xml", std::string("264.00")), record("a.pdf", std::string("264.00")),
        record("2025/b.XML", std::string("1.5"))},
       "{'----汇总': 529.5, '----根目录': 528.0, '2025': 1.5}"},
      // Folders in the order of their first record; deeper files count under the first level.
      {{record("2020/01/a.ofd", std::string("0.1")), record("A.PDF", std::string("350.5")),
        record("差旅/b.ofd", std::string("-100.00")), record("2020/c.ofd", std::string("0.2"))},
       "{'----汇总': 250.8, '----根目录': 350.5, '2020': 0.3, '差旅': -100.0}"},
      // Amounts add in cents: the totals are sums of the printed figures, not
      // of their binary doubles (which give 318.79999999999995 here).
      {{record("a.pdf", std::string("100.10")), record("b.pdf", 218.7)},
       "{'----汇总': 318.8, '----根目录': 318.8}"},
      // An amount with more decimals than cents makes its sums plain double sums.
      {{record("x/a.pdf", std::string("0.1")), record("x/b.pdf", std::string("0.2")),
        record("y/c.pdf", std::string("0.001"))},
       "{'----汇总': 0.30100000000000005, '----根目录': 0.0, 'x': 0.3, 'y': 0.001}"},
      // A failure record without amounts still shows its folder.
      {{record("bad/x.ofd", std::string()), record("bad/y.ofd", Value{})},
       "{'----汇总': 0.0, '----根目录': 0.0, 'bad': 0.0}"},
      {{record("big/a.ofd", std::string("1e16")), record("tiny/b.ofd", std::string("0.00001"))},
       "{'----汇总': 1e-05, '----根目录': 0.0, 'big': 0.0, 'tiny': 1e-05}"},
      // Quotes: double quotes for a key with a single quote only.
      {{record("it's/a.ofd", std::string("1")), record("say \"x\"/b.ofd", std::string("2")),
        record("both'\"/c.ofd", std::string("3"))},
       "{'----汇总': 6.0, '----根目录': 0.0, \"it's\": 1.0, 'say \"x\"': 2.0, 'both'\"': 3.0}"},
      // A sub-folder whose name ends like an invoice file is still a sub-folder.
      {{record("scans.pdf/a.ofd", std::string("5"))},
       "{'----汇总': 5.0, '----根目录': 0.0, 'scans.pdf': 5.0}"},
  };
  for (const auto& c : cases) EXPECT_EQ(totals_line(c.records), c.expected);
}

TEST(Totals, PrintSumWrapsTheLineInBlanksAndEmptyLines) {
  std::ostringstream out;
  print_totals({record("a.ofd", std::string("100"))}, out);
  EXPECT_EQ(out.str(), "\n {'----汇总': 100.0, '----根目录': 100.0} \n\n");
}

// An amount that is no plain decimal an invoice can have stays as printed and
// counts nothing, in the printed totals and in the sheet "汇总" alike.
TEST(Totals, OddAmountsStayTextAndCountNothing) {
  const std::vector<std::string> odd = {
      "１２３．４５", "1,130.00", "1e309", std::string(400, '9'), "NaN", "inf",
      "-inf",         "1e300",    "0x10",  "92233720368547758.07"};
  for (const std::string& text : odd) {
    const std::vector<Record> records = {record("ok.ofd", std::string("1.50")),
                                         record("2021/odd.ofd", text)};
    EXPECT_EQ(field_text(records[1].fields, keys::TaxInclusiveTotalAmount), text);
    EXPECT_EQ(totals_line(records), "{'----汇总': 1.5, '----根目录': 1.5, '2021': 0.0}") << text;
    const auto rows = summarize_by_folder(records);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back().total.value(), 1.5) << text;
    EXPECT_EQ(rows[1].total.value(), 0.0) << text;
  }
  // "-0" is the amount zero, not a negative zero.
  const Record zero = record("z.ofd", std::string("-0"));
  EXPECT_FALSE(std::signbit(std::get<double>(*field(zero.fields, keys::TaxInclusiveTotalAmount))));
}

// One rule for both: the largest amount counted gives the same figure on the
// console and in the sheet.
TEST(Totals, HugeAmountsGiveOneTotalOnConsoleAndSheet) {
  const std::vector<Record> records = {record("a/x.ofd", std::string("9999999999999.99")),
                                       record("a/y.ofd", std::string("9999999999999.99")),
                                       record("b/z.ofd", std::string("10000000000000.00"))};
  const auto totals = sum_by_folder(records);
  const auto rows = summarize_by_folder(records);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].key, "a");
  EXPECT_EQ(rows[1].total.value(), *totals.find("a"));
  EXPECT_EQ(rows[1].total.value(), 19999999999999.98);
  EXPECT_EQ(rows[2].total.value(), 0.0);
  EXPECT_EQ(rows.back().total.value(), *totals.find(kGrandTotalKey));
}

}  // namespace
}  // namespace fapiao
