#include <gtest/gtest.h>

#include <string>

#include "expect_stop.h"
#include "readers/classic_pdf/field_rules.h"
#include "record/keys.h"

namespace fapiao {
namespace {

// A field rule on the head text, with the text and what it must give.
struct FieldCase {
  std::string txt_h;
  std::string expected;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.txt_h; }

class MachineNo : public testing::TestWithParam<FieldCase> {};
TEST_P(MachineNo, Reads) { EXPECT_EQ(read_machine_no(GetParam().txt_h), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Examples, MachineNo,
                         testing::Values(FieldCase{"机器编号:A12 校 验 码:B34", "A12"},
                                         FieldCase{"x\n机器编号:\t\u3000499 098\n", "499"},
                                         FieldCase{"机器编号:", ""},
                                         FieldCase{"发票代码:1\n开票日期:2", ""}));

class Headline : public testing::TestWithParam<FieldCase> {};
TEST_P(Headline, Reads) { EXPECT_EQ(read_headline(GetParam().txt_h), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Examples, Headline,
    testing::Values(FieldCase{"发票代码:1\n某省增值税电子普通发票\n", "某省增值税电子普通发票"},
                    FieldCase{"X1 Y2 某省增值税电子普通发票", "某省增值税电子普通发票"},
                    FieldCase{"某 省 增 值 税 电 子 普 通 发 票", "某省增值税电子普通发票"},
                    FieldCase{"A1 某 省 增 值 税 电 子 普 通 发 票", "A1某省增值税电子普通发票"},
                    FieldCase{"No. 1 电子普通发票", "No.1电子普通发票"},
                    FieldCase{"Q 增值税电子普通发票", "Q增值税电子普通发票"},
                    FieldCase{"甲增值税电子普通发票 乙增值税电子普通发票",
                              "甲增值税电子普通发票乙增值税电子普通发票"},
                    // A piece needs two characters besides the title to be chosen.
                    FieldCase{"AB 乙增值税电子普通发票", "AB乙增值税电子普通发票"},
                    // No space between the title and what precedes it: kept whole.
                    FieldCase{"国统一发票监某省增值税电子普通发票",
                              "国统一发票监某省增值税电子普通发票"},
                    // Other white space also separates pieces.
                    FieldCase{"监制 X\u00A0某省增值税电子普通发票", "某省增值税电子普通发票"},
                    // The spaced form may run across a line feed; what precedes the
                    // title on its first line stays.
                    FieldCase{"国 某省增值税电\n子普通发票", "国某省增值税电\n子普通发票"}));

TEST(Headline, StopsWithoutTitle) {
  expect_stop([] { read_headline("电子发票（普通发票）"); }, "读取发票标题", "电子普通发票");
  EXPECT_EQ(read_headline("某省增值税电子专用发票"), "某省增值税电子专用发票");
}

struct LabelCase {
  std::string (*rule)(std::string_view);
  std::string txt_h;
  std::string expected;
};

class Labelled : public testing::TestWithParam<LabelCase> {};
TEST_P(Labelled, Reads) { EXPECT_EQ(GetParam().rule(GetParam().txt_h), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(
    Examples, Labelled,
    testing::Values(LabelCase{read_invoice_code, "发票代码:A12 B34", "A12B34"},
                    LabelCase{read_invoice_code, "发票代码:A12 开票日期:B34", "A12开票日期"},
                    LabelCase{read_invoice_no, "国 发票号码:5114 2414\n", "51142414"},
                    LabelCase{read_issue_date, "开票日期:2019 年 07 月 20日", "2019年07月20日"},
                    LabelCase{read_issue_date, "开票日期:", ""},
                    // The check code keeps every space, around and inside.
                    LabelCase{read_check_code, "校 验 码:123 456 789", "123 456 789"},
                    // Inner spaces stay; the blanks after the last group go.
                    LabelCase{read_check_code, "机器编号:1 校 验 码:65431  82477 ", "65431  82477"},
                    LabelCase{read_check_code, "校验码:1:2", "1"}));

TEST(Labelled, StopsWithoutLabelOrColon) {
  expect_stop([] { read_invoice_code("发票号码:1"); }, "读取发票代码", "未找到“发票代码”");
  expect_stop([] { read_invoice_code("发票代码 0120\n:"); }, "读取发票代码", "冒号");
  expect_stop([] { read_invoice_no("发票代码:1"); }, "读取发票号码", "未找到“发票号码”");
  expect_stop([] { read_invoice_no("发票号码 1"); }, "读取发票号码", "冒号");
  expect_stop([] { read_issue_date("x"); }, "读取开票日期", "未找到“开票日期”");
  expect_stop([] { read_issue_date("开票日期 2019"); }, "读取开票日期", "冒号");
  expect_stop([] { read_check_code("校验\n码:1"); }, "读取校验码", "未找到“校验码”");
  expect_stop([] { read_check_code("校验码 1"); }, "读取校验码", "冒号");
  expect_stop([] { read_machine_no("机器编号 661911908051"); }, "读取机器编号", "冒号");
}

struct BuyerCase {
  std::string txt_h;
  std::string name;
  std::string tax_id;
};

void PrintTo(const BuyerCase& c, std::ostream* os) { *os << c.txt_h; }

class Buyer : public testing::TestWithParam<BuyerCase> {};
TEST_P(Buyer, ReadsNameAndTaxNumber) {
  const Party buyer = read_buyer(GetParam().txt_h);
  EXPECT_EQ(buyer.name, GetParam().name);
  EXPECT_EQ(buyer.tax_id, GetParam().tax_id);
}
INSTANTIATE_TEST_SUITE_P(
    Examples, Buyer,
    testing::Values(
        BuyerCase{"名 称:甲乙丙有限公司 密\n纳税人识别号:91AB 12CD34EF56GH78 码", "甲乙丙有限公司",
                  "91AB12CD34EF56GH78"},
        BuyerCase{"名 称:甲\n纳税人识别号:ABCDEFGHIJ-12", "甲", ""},
        // Fewer than 15 letters and digits: empty even with label and colon.
        BuyerCase{"名 称:甲\n纳税人识别号:ABC123", "甲", ""},
        // The number on the line above an empty label.
        BuyerCase{"名 称:甲乙丙有限公司\n91AB12CD34EF56GH78\n纳税人识别号:", "甲乙丙有限公司",
                  "91AB12CD34EF56GH78"},
        // Too far above the label: taken from the name, which keeps only
        // its ideographs and parentheses.
        BuyerCase{"名 称:甲乙丙(丁)公司91AB12CD34EF56GH78\n地 址、电 话:甲市乙路\n纳税人识别号:",
                  "甲乙丙(丁)公司", "91AB12CD34EF56GH78"},
        BuyerCase{"名 称:甲乙丙-公司,91AB12CD34EF56GH78\n地 址、电 话:甲市乙路\n纳税人识别号:",
                  "甲乙丙公司", "91AB12CD34EF56GH78"},
        BuyerCase{"名 称:甲乙丙公司AB12\n地 址、电 话:甲市乙路\n纳税人识别号:", "甲乙丙公司AB12",
                  ""},
        // Leading white space of any kind goes; the name ends at a space.
        BuyerCase{"名 称:\u3000\t个人 0696/79\n纳税人识别号:", "个人", ""},
        BuyerCase{"名 称: \n纳税人识别号:", "", ""},
        // A Latin word and the words after it are one name; a lone label
        // character or a zone line after a gap is not part of it.
        BuyerCase{"名 称:Nokia 华信宏物流有限责任公司 密\n纳税人识别号:",
                  "Nokia 华信宏物流有限责任公司", ""},
        BuyerCase{"名 称:ABC Co. Ltd 密\n纳税人识别号:", "ABC Co. Ltd", ""},
        BuyerCase{"名 称:Nokia 密\n纳税人识别号:", "Nokia", ""},
        BuyerCase{"名 称:Nokia 0696/79+6663\n纳税人识别号:", "Nokia", ""},
        // A name goes on after a parenthesised place and a space.
        BuyerCase{"名 称:某某金融服务(中国) 有限公司工会委员会 密\n纳税人识别号:",
                  "某某金融服务(中国) 有限公司工会委员会", ""},
        BuyerCase{"名 称:某某(中国) 0696/79+6663\n纳税人识别号:", "某某(中国)", ""},
        // The label's colon printed after the name.
        BuyerCase{"名 称 某某信息技术有限公司:\n纳税人识别号:", "某某信息技术有限公司", ""}));

TEST(Buyer, StopsWithoutNameOrTaxLabel) {
  expect_stop([] { read_buyer("名 称\n纳税人识别号:1"); }, "读取购买方名称", "未找到“名称”");
  expect_stop([] { read_buyer("名称:甲"); }, "读取购买方纳税人识别号", "未找到“纳税人识别号”");
  expect_stop([] { read_buyer("名称:甲\n纳税人识别号 1"); }, "读取购买方纳税人识别号", "冒号");
}

class BuyerAddrTel : public testing::TestWithParam<FieldCase> {};
TEST_P(BuyerAddrTel, Reads) {
  EXPECT_EQ(read_buyer_addr_tel(GetParam().txt_h), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Examples, BuyerAddrTel,
    testing::Values(FieldCase{"地 址、电 话:甲市乙路1号 021-555 码", "甲市乙路1号 021-555"},
                    FieldCase{"地 址、电 话:甲市乙路 ######## 区", "甲市乙路 ########"},
                    FieldCase{"地 址、电 话:", ""},
                    FieldCase{"地 址、电 话:甲路1号 021-555 密 12", "甲路1号 021-555 密 12"},
                    // A telephone number alone, an address without one: as printed,
                    // without a lone label glyph.
                    FieldCase{"地 址、电 话:123-456", "123-456"},
                    FieldCase{"地 址、电 话: 13800138000 码", "13800138000"},
                    FieldCase{"地 址、电 话:甲市乙路 码", "甲市乙路"},
                    // A remark printed across the line is no address.
                    FieldCase{"地 址、电 话:纸质打印件不能作为报销入账归档依据", ""},
                    // Only the line of the label counts.
                    FieldCase{"地 址、电 话:甲乙\n丙路1号", ""}));

TEST(BuyerAddrTel, StopsWithoutLabel) {
  expect_stop([] { read_buyer_addr_tel("地 址\n电 话:1"); }, "读取购买方地址、电话", "地址、电话");
}

class BuyerAccount : public testing::TestWithParam<FieldCase> {};
TEST_P(BuyerAccount, Reads) {
  EXPECT_EQ(read_buyer_account(GetParam().txt_h), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Examples, BuyerAccount,
    testing::Values(
        FieldCase{"开户行及账号:甲银行乙支行 12AB34CD56EF", "甲银行乙支行 12AB34CD56EF"},
        // The whole bank name, parentheses included, and an account with hyphens.
        FieldCase{"开户行及账号:甲银行(乙)支行 12AB34CD56EF", "甲银行(乙)支行 12AB34CD56EF"},
        FieldCase{"开户行及账号:中国农业银行股份有限公司武汉开发区支行 17-071201040004598",
                  "中国农业银行股份有限公司武汉开发区支行 17-071201040004598"},
        // Up to the account: the zone's label and what is left of a zone line stay out.
        FieldCase{"开户行及账号:甲银行 12AB34CD56EF 区 52>6>/6200518*10", "甲银行 12AB34CD56EF"},
        FieldCase{"开户行及账号:区 52>6>/6200518*10-0<9>0572672*", ""},
        FieldCase{"开户行及账号:区 ", ""},
        FieldCase{"开户行及账号:甲银行乙支行12AB34CD56EF 码", "甲银行乙支行12AB34CD56EF"},
        FieldCase{"开户行及账号:甲银行 12AB", ""},
        // Full-width digits, and an account printed in groups.
        FieldCase{"开户行及账号:甲银行乙支行 ６２２２０２１００１００１２３",
                  "甲银行乙支行 622202100100123"},
        FieldCase{"开户行及账号:甲银行乙支行 6222 0210 0100 0000 123",
                  "甲银行乙支行 6222 0210 0100 0000 123"},
        FieldCase{"开户行及账号:甲银行 6222 0210 区 52>6>/6200518*10", ""},
        FieldCase{"电子支付标识:甲 12AB34CD56", "甲 12AB34CD56"},
        // The bank label wins over the payment label.
        FieldCase{"电子支付标识:甲 12AB34CD56\n开户行及账号:", ""}));

TEST(BuyerAccount, StopsWithoutEitherLabelOrColon) {
  expect_stop([] { read_buyer_account("开户行"); }, "读取购买方开户行及账号",
              "未找到“开户行及账号”或“电子支付标识”");
  expect_stop([] { read_buyer_account("开户行及账号 甲"); }, "读取购买方开户行及账号", "冒号");
  expect_stop([] { read_buyer_account("电子支付标识 甲"); }, "读取购买方开户行及账号", "冒号");
}

TEST(HeaderAndBuyer, StoresTheTenFields) {
  const std::string txt_h =
      "机器编号:499098 某省增值税电子普通发票\n发票代码:0120 "
      "发票号码:5114\n开票日期:2019年07月20日\n"
      "校 验 码:65431 82477\n名 称:个人\n纳税人识别号:\n地 址、电 话:\n开户行及账号:\n";
  RecordMap record;
  read_header_and_buyer(txt_h, record);
  EXPECT_EQ(record.size(), 10u);
  EXPECT_EQ(record[keys::MachineNo], Value(std::string("499098")));
  EXPECT_EQ(record[keys::headline], Value(std::string("某省增值税电子普通发票")));
  EXPECT_EQ(record[keys::InvoiceCode], Value(std::string("0120发票号码")));
  EXPECT_EQ(record[keys::InvoiceNo], Value(std::string("5114")));
  EXPECT_EQ(record[keys::IssueDate], Value(std::string("2019年07月20日")));
  EXPECT_EQ(record[keys::InvoiceCheckCode], Value(std::string("65431 82477")));
  EXPECT_EQ(record[keys::BuyerName], Value(std::string("个人")));
  EXPECT_EQ(record[keys::BuyerTaxID], Value(std::string("")));
  EXPECT_EQ(record[keys::BuyerAddrTel], Value(std::string("")));
  EXPECT_EQ(record[keys::BuyerFinancialAccount], Value(std::string("")));
}

}  // namespace
}  // namespace fapiao

namespace fapiao {
namespace {

// A header printed without labels: its values told apart by their form.
TEST(UnlabelledHeader, TellsTheValuesApartByTheirForm) {
  struct Case {
    std::string txt_h;
    UnlabelledHeader expected;
  };
  const Case cases[] = {
      // Code on the first line, machine number beside the grouped check code.
      {"012002000311\n天津增值税电子普通发票\n22448249\n2020年08月25日\n"
       "499913848748 83196 13306 62931 62299\n购买方 名称:某公司 012345678901\n",
       {"012002000311", "22448249", "2020年08月25日", "83196 13306 62931 62299", "499913848748"}},
      // A ten-digit code, a spaced date, a check code in one run, no machine number.
      {"某省增值税电子普通发票 1100194130 12345678\n2019 年 11 月 05 日\n"
       "12345678901234567890\n名 称:个人",
       {"1100194130", "12345678", "2019年11月05日", "12345678901234567890", ""}},
      // Nothing above the buyer's block: what stands in it is no header value.
      {"购买方 名称:某公司 012002000311 22448249 2020年08月25日", {}},
      // Digits glued to other text, or of other lengths, are none of them.
      {"No012002000311 1234567 123456789 2020年8月\n名称:", {}},
  };
  for (const auto& c : cases) {
    const UnlabelledHeader h = read_unlabelled_header(c.txt_h);
    EXPECT_EQ(h.code, c.expected.code) << c.txt_h;
    EXPECT_EQ(h.number, c.expected.number) << c.txt_h;
    EXPECT_EQ(h.date, c.expected.date) << c.txt_h;
    EXPECT_EQ(h.check_code, c.expected.check_code) << c.txt_h;
    EXPECT_EQ(h.machine_no, c.expected.machine_no) << c.txt_h;
  }
}

// Only where labels may be missing are unlabelled values taken, and only for
// a label that is missing; a value found neither way still stops.
TEST(UnlabelledHeader, AreTakenOnlyWhereLabelsMayBeMissing) {
  const std::string buyer = "\n名 称:个人\n纳税人识别号:\n地 址、电 话:\n开户行及账号:\n";
  const std::string txt_h =
      "011001900111 某省增值税电子普通发票\n发票号码:51142414\n22445566\n2020年07月20日\n"
      "661911908051 65431 82477 18471 14698" +
      buyer;
  RecordMap record;
  read_header_and_buyer(txt_h, record, HeaderLabels::may_be_missing);
  EXPECT_EQ(record[keys::InvoiceCode], Value(std::string("011001900111")));
  EXPECT_EQ(record[keys::InvoiceNo], Value(std::string("51142414")));  // the label's, not 22445566
  EXPECT_EQ(record[keys::IssueDate], Value(std::string("2020年07月20日")));
  EXPECT_EQ(record[keys::InvoiceCheckCode], Value(std::string("65431 82477 18471 14698")));
  EXPECT_EQ(record[keys::MachineNo], Value(std::string("661911908051")));

  expect_stop([&] { read_header_and_buyer(txt_h, record); }, "读取发票代码", "发票代码");
  const std::string no_code = "某省增值税电子普通发票\n22445566\n2020年07月20日" + buyer;
  expect_stop([&] { read_header_and_buyer(no_code, record, HeaderLabels::may_be_missing); },
              "读取发票代码", "发票代码");
}

}  // namespace
}  // namespace fapiao
