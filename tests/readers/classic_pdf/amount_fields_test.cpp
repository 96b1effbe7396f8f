#include <gtest/gtest.h>

#include <string>

#include "expect_stop.h"
#include "readers/classic_pdf/field_rules.h"
#include "record/keys.h"
#include "util/numbers.h"

namespace fapiao {
namespace {

struct InclusiveCase {
  std::string txt;
  std::string txt_t;
  double expected;
};

class Inclusive : public testing::TestWithParam<InclusiveCase> {};
TEST_P(Inclusive, Reads) {
  EXPECT_EQ(read_tax_inclusive_total(GetParam().txt, GetParam().txt_t), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Examples, Inclusive,
    testing::Values(
        // The figure after "(小写)" on the row the tail text starts with; a
        // "￥" amount in the note below does not count.
        InclusiveCase{"(小写)￥1134.68\n名称:甲 代收车船税￥863.59",
                      "(大写)壹仟 (小写)￥1134.68\n名称:甲 代收车船税￥863.59", 1134.68},
        InclusiveCase{"x", "(大写)贰佰 (小写) ￥ 228.00\n", 228.0},
        InclusiveCase{"x", "(大写)负壹佰 (小写)-￥113.00\n", -113.0},
        InclusiveCase{"x", "(大写)壹佰 (小写)￥1 00.00\n", 100.0},
        // Without a figure on that row: the last "￥" amount of the page,
        // wherever it stands.
        InclusiveCase{"合计 ￥88.50 ￥11.50\n价税合计(大写)壹佰圆整 (小写)￥100.00\n备注", "",
                      100.0},
        InclusiveCase{"(小写)￥100.00\n备注:押金￥20.00", "", 20.0},
        InclusiveCase{"(小写)￥1 00.00", "", 100.0},
        // Two digits after "￥" are not enough.
        InclusiveCase{"(小写)￥53.40 找零￥12", "", 53.4},
        // No minus sign in the amount class: the tail's figure is used.
        InclusiveCase{"(小写)￥-113.00", "(大写)负壹佰壹拾叁圆整 (小写) -113.00\n", -113.0},
        InclusiveCase{"x", "(大写)壹佰圆整 (小写) 100.00\n", 100.0},
        InclusiveCase{"x", "(小写)100.00)元", 100.0}));

TEST(Inclusive, Stops) {
  const std::string step = "读取价税合计";
  expect_stop([] { read_tax_inclusive_total("(小写)￥1..2", ""); }, "读取价税合计",
              "“1..2”不是数字");
  expect_stop([] { read_tax_inclusive_total("x", "(大写)壹佰圆整"); }, step, "未找到“小写”");
  expect_stop([] { read_tax_inclusive_total("x", "小写 100.00"); }, step, "没有第2段");
  expect_stop([] { read_tax_inclusive_total("x", "(大写)\n(小写)￥-1"); }, step, "不是数字");
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct TaxCase {
  std::string txt_h;
  Value expected;
};

class TaxTotal : public testing::TestWithParam<TaxCase> {};
TEST_P(TaxTotal, Reads) { EXPECT_EQ(read_tax_total(GetParam().txt_h), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Examples, TaxTotal,
    testing::Values(TaxCase{"货物\n合 计 ￥88.50 ￥11.50", 11.5},
                    TaxCase{"货物\n合 计 ￥47.26 ￥6.14\n", 6.14},
                    TaxCase{"合计 ￥100.00 ***", std::string("***")},
                    // Runs of up to four spaces become one before the cut.
                    TaxCase{"合计    ￥88.50    ￥11.50", 11.5},
                    TaxCase{"合 计 (小写)88.50 11.50", 11.5},
                    // The first line with 合 … 计 … and a run of three.
                    TaxCase{"合同号:甲\n合计 1.00 2.00\n合计 3.00 4.00", 2.0},
                    // Without such a line: the last figure among the 39 characters
                    // before the head text's last character (code points, not bytes).
                    TaxCase{"金额 税额\n合计\n88.50 11.50\n", 11.5},
                    TaxCase{"77.7" + repeat("甲", 36) + "x", 7.7}, TaxCase{"税额\n12.5x", 12.5},
                    // Stars where the tax stands: as printed.
                    TaxCase{"项目\n* 合 计\n", std::string("*")},
                    TaxCase{"项目\n*** 合 计\n", std::string("***")},
                    // The "合计" row's second figure, with or without "￥" and
                    // spaces; a goods name ending in "合计" is no such row.
                    TaxCase{"合计￥100.00 ￥13.00", 13.0},
                    TaxCase{"服务费用合计\n合 计 ￥ 272.25 ￥ 35.39", 35.39},
                    TaxCase{"合 计 ￥104.12 ***", std::string("***")}));

TEST(TaxTotal, Stops) {
  const std::string step = "读取税额合计";
  // Not the shape of the "合计" row: the older rule and its stops.
  expect_stop([] { read_tax_total("合计￥100.00"); }, step, "没有第3段");
  expect_stop([] { read_tax_total("合计 小写 100.00 1.00"); }, step, "没有第2段");
  expect_stop([] { read_tax_total("合计(小写)100.00"); }, step, "没有第2段");
  expect_stop([] { read_tax_total("甲乙"); }, step, "税额");
  expect_stop([] { read_tax_total("合计 1.00 1..2"); }, step, "“1..2”不是数字");
}

struct AmountsCase {
  std::string txt;
  std::string txt_h;
  Value inclusive;
  Value tax;
  Value exclusive;  // std::monostate: not set
};

class Amounts : public testing::TestWithParam<AmountsCase> {};
TEST_P(Amounts, StoresTheThreeFields) {
  const auto& c = GetParam();
  RecordMap record;
  read_amounts(c.txt, c.txt_h, "", record);
  EXPECT_EQ(record[keys::TaxInclusiveTotalAmount], c.inclusive);
  EXPECT_EQ(record[keys::TaxTotalAmount], c.tax);
  if (std::holds_alternative<std::monostate>(c.exclusive)) {
    EXPECT_FALSE(record.contains(keys::TaxExclusiveTotalAmount));
  } else {
    EXPECT_EQ(record[keys::TaxExclusiveTotalAmount], c.exclusive);
  }
}
INSTANTIATE_TEST_SUITE_P(
    Examples, Amounts,
    testing::Values(AmountsCase{"合 计 ￥88.50 ￥11.50\n(小写)￥100.00", "合 计 ￥88.50 ￥11.50\n",
                                100.0, 11.5, 88.5},
                    AmountsCase{"合计 ￥100.00 ***\n(小写)￥100.00", "合计 ￥100.00 ***\n", 100.0,
                                std::string("***"), 100.0},
                    // A total excluding tax printed as 0.00 is 0.00.
                    AmountsCase{"合计 ￥0.00 ￥0.00\n(小写)￥0.00", "合计 ￥0.00 ￥0.00\n", 0.0,
                                0.0, 0.0},
                    // The printed figure of the row, not a difference.
                    AmountsCase{"合计 ￥87.09 ￥13.01\n(小写)￥100.10", "合计 ￥87.09 ￥13.01\n",
                                100.1, 13.01, 87.09},
                    // Without the row's shape: the difference, made in cents.
                    AmountsCase{"(小写)￥100.10", "金额 税额\n合计\n13.01x", 100.1, 13.01, 87.09}));

TEST(Amounts, FiguresAreExactToTheCent) {
  struct Case {
    std::string txt;
    std::string txt_h;
    std::string exclusive;
  };
  const Case cases[] = {
      {"(小写)￥100.10", "合计 ￥87.09 ￥13.01", "87.09"},     // from the row
      {"(小写)￥100.10", "金额 税额\n合计\n13.01x", "87.09"},  // 100.10 - 13.01 in cents
      {"(小写)￥518.43", "金额 税额\n合计\n42.81x", "475.62"},
  };
  for (const auto& c : cases) {
    RecordMap record;
    read_amounts(c.txt, c.txt_h, "", record);
    EXPECT_EQ(format_double(std::get<double>(record[keys::TaxExclusiveTotalAmount])), c.exclusive)
        << c.txt_h;
  }
}

}  // namespace
}  // namespace fapiao
