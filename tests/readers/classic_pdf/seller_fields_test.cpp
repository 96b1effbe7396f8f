#include <gtest/gtest.h>

#include <string>

#include "expect_stop.h"
#include "readers/classic_pdf/field_rules.h"
#include "record/keys.h"

namespace fapiao {
namespace {

struct SellerCase {
  std::string txt_t;
  std::string name;
  std::string tax_id;
};

void PrintTo(const SellerCase& c, std::ostream* os) { *os << c.txt_t; }

class Seller : public testing::TestWithParam<SellerCase> {};
TEST_P(Seller, ReadsNameAndTaxNumber) {
  const Party seller = read_seller(GetParam().txt_t);
  EXPECT_EQ(seller.name, GetParam().name);
  EXPECT_EQ(seller.tax_id, GetParam().tax_id);
}
INSTANTIATE_TEST_SUITE_P(
    Examples, Seller,
    testing::Values(SellerCase{"(大写)壹佰圆整 (小写)￥100.00\n名 称:某某公司 "
                               "订单号:123\n纳税人识别号:ABC123DEF 456GHI789",
                               "某某公司", "ABC123DEF456GHI789"},
                    SellerCase{"名称:某某公司\n纳税人识别号:ABC-123-DEF-456", "某某公司", ""},
                    SellerCase{"名称:某某公司\nABC123DEF456GHI789\n纳税人识别号:", "某某公司",
                               "ABC123DEF456GHI789"},
                    // Spaces of the tail text are removed before the search above the label.
                    SellerCase{"名称:某某公司\nABC123 DEF456 GHI789 备\n纳税人识别号:", "某某公司",
                               "ABC123DEF456GHI789"},
                    SellerCase{"名称:某某公司ABC123DEF456GHI789\n某路\n纳税人识别号:", "某某公司",
                               "ABC123DEF456GHI789"},
                    // Unlike the buyer, a missing number is a single space.
                    SellerCase{"名称:某某公司\n纳税人识别号:", "某某公司", " "},
                    SellerCase{"名称:某某公司AB12\n某路\n纳税人识别号:ABC", "某某公司AB12", " "},
                    SellerCase{"名 称:\u3000某某 公司\n纳税人识别号:91120110MA06J3WLX8", "某某",
                               "91120110MA06J3WLX8"},
                    // The label's colon printed after the name.
                    SellerCase{"名 称 某某信息技术有限公司:\n纳税人识别号:91120110MA06J3WLX8",
                               "某某信息技术有限公司", "91120110MA06J3WLX8"}));

TEST(Seller, Stops) {
  expect_stop([] { read_seller("名称 某\n纳税人识别号:1"); }, "读取销售方名称", "未找到“名称”");
  expect_stop([] { read_seller("名称:某"); }, "读取销售方纳税人识别号", "未找到“纳税人识别号”");
  expect_stop([] { read_seller("名称:某\n纳税人识别号 91120110MA06J3WLX8"); },
              "读取销售方纳税人识别号", "冒号");
}

struct FieldCase {
  std::string txt_t;
  std::string expected;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.txt_t; }

class SellerAddrTel : public testing::TestWithParam<FieldCase> {};
TEST_P(SellerAddrTel, Reads) {
  EXPECT_EQ(read_seller_addr_tel(GetParam().txt_t), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Examples, SellerAddrTel,
    testing::Values(
        FieldCase{"地址、电话:甲市乙区某路1号 010-123-456", "甲市乙区某路1号010-123-456"},
        // Greedy on the line: up to the last run of five.
        FieldCase{"地 址、电 话:甲路1号 12345 方 67890 注", "甲路1号12345方67890"},
        FieldCase{"地址、电话:\n甲市乙区某路1号 010-123-456", "甲市乙区某路1号010-123-456"},
        // Lazy across lines: the first run of five after the ideographs.
        FieldCase{"地址、电话:\n甲路 12345\n开户行及账号:乙 67890", "甲路12345"},
        // Never into the next field's line: an address without a telephone
        // number is what its line prints.
        FieldCase{"地址、电话:无\n开户行及账号:甲银行 123-456-789", "无"},
        FieldCase{"地址、电话:甲市某路11号 注\n方 开户行及账号:乙银行 625555888900998711",
                  "甲市某路11号"},
        FieldCase{"地址、电话:无\n开户行及账号:甲银行 123", "无"}, FieldCase{"地址、电话:无", "无"},
        FieldCase{"地址、电话:\n开户行及账号:甲银行 123-456-789", "未找到"},
        FieldCase{"地址、电话: 售\n开户行及账号:甲银行 123-456-789", "未找到"},
        // A glyph of the vertical labels alone at a line's start or end is
        // left out of an address read across lines.
        FieldCase{"地址、电话:甲市某路单元1-2\n方 层(61)商业号房-1159270 注",
                  "甲市某路单元1-2层(61)商业号房-1159270"},
        FieldCase{"地址、电话:甲市某路\n售 乙区 12345", "甲市某路乙区12345"},
        // An address ending in digits keeps its space before the telephone number.
        FieldCase{"地 址、电 话:某市某路大楼301-401 13800138000",
                  "某市某路大楼301-401 13800138000"},
        // A long address wrapped under its label is read whole, to its last number.
        FieldCase{
            "地址、电话:\n某市某区某路88号某大厦12层1201-1205\n室 0755-12345678\n开户行及账号:乙",
            "某市某区某路88号某大厦12层1201-1205室0755-12345678"},
        // An address without a telephone number below its label, or a number alone.
        FieldCase{"地址、电话:\n某市某区某路\n开户行及账号:乙银行 123", "某市某区某路"},
        FieldCase{"地址、电话:\n纸质打印件不能作为报销依据\n开户行及账号:乙银行 123", "未找到"},
        FieldCase{"地址、电话:13800138000", "13800138000"}));

TEST(SellerAddrTel, StopsWithoutLabel) {
  expect_stop([] { read_seller_addr_tel("地址:甲\n电话:1"); }, "读取销售方地址、电话",
              "地址、电话");
}

class SellerAccount : public testing::TestWithParam<FieldCase> {};
TEST_P(SellerAccount, Reads) {
  EXPECT_EQ(read_seller_account(GetParam().txt_t), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Examples, SellerAccount,
    testing::Values(
        FieldCase{"开户行及账号:甲银行乙市某支行 ABC123DEF456", "甲银行乙市某支行 ABC123DEF456"},
        FieldCase{"开户行及账号:甲银行(某支行) 123-456-789", "甲银行(某支行) 123-456-789"},
        FieldCase{"开户行及账号:甲银行 123-45", ""}, FieldCase{"开户行及账号:", ""},
        FieldCase{"开户行及账号:中国银行(天津)分行 3590167562573306249 出行人:何思远",
                  "中国银行(天津)分行 3590167562573306249"},
        FieldCase{"开户行及账号:建设银行武汉汉口支行42001865108050003000",
                  "建设银行武汉汉口支行42001865108050003000"},
        // No second label for the seller.
        FieldCase{"开户行及账号:\n电子支付标识:甲 12AB34CD56", ""}));

TEST(SellerAccount, StopsWithoutLabelOrColon) {
  expect_stop([] { read_seller_account("电子支付标识:甲 12AB34CD56"); }, "读取销售方开户行及账号",
              "未找到“开户行及账号”");
  expect_stop([] { read_seller_account("开户行及账号 甲"); }, "读取销售方开户行及账号", "冒号");
}

struct SignatoryCase {
  std::string txt_t;
  std::string payee;
  std::string checker;
  std::string clerk;
};

void PrintTo(const SignatoryCase& c, std::ostream* os) { *os << c.txt_t; }

class Signatories : public testing::TestWithParam<SignatoryCase> {};
TEST_P(Signatories, Read) {
  const auto& c = GetParam();
  RecordMap record;
  read_signatories(c.txt_t, record);
  EXPECT_EQ(record[keys::Payee], Value(c.payee));
  EXPECT_EQ(record[keys::Checker], Value(c.checker));
  EXPECT_EQ(record[keys::InvoiceClerk], Value(c.clerk));
}
INSTANTIATE_TEST_SUITE_P(
    Examples, Signatories,
    testing::Values(
        SignatoryCase{"收款人:王陆 复核:李思 开票人:王梅 销售方:(章)", "王陆", "李思", "王梅"},
        SignatoryCase{"收款人:复核:李四 开票人:王五", "", "李四", "王五"},
        // The next label stays attached when no space separates it.
        SignatoryCase{"收款人:张三复核:李四 开票人:王五", "张三复核", "李四", "王五"},
        SignatoryCase{"收款人:张三 复核:开票人:王五销售方:(章)", "张三", "", "王五销售方"},
        SignatoryCase{"收款人:张三 复核:李四 开票人:销售方:(章)", "张三", "李四", ""},
        // An empty name, at the end of the line or before a space, is the
        // empty text and the reading goes on.
        SignatoryCase{"收款人:\n复核:李四 开票人:王五", "", "李四", "王五"},
        SignatoryCase{"收款人: 复核: 开票人:王五", "", "", "王五"},
        SignatoryCase{"收款人:张三 复核:李四 开票人:", "张三", "李四", ""},
        // The labels as the signature line prints them win over lines that
        // merely hold their characters in order (a note's "收款账号:").
        SignatoryCase{"开户行及账号:甲银行 发票:1\n收款人:甲 复核:乙 开票人:丙", "甲", "乙", "丙"},
        SignatoryCase{"收款账号:1606239668451527\n收 款 人:甲 复 核:乙 开 票 人:丙", "甲", "乙",
                      "丙"},
        // Without such a label the first line holding the characters decides.
        SignatoryCase{"收款 号:甲 复核:乙 开票:丙", "甲", "乙", "丙"},
        // A label printed without its colon: the name follows after a blank.
        SignatoryCase{"收 款 人:汪生舟 复 核:施丽华 开 票 人 李雪蓉", "汪生舟", "施丽华", "李雪蓉"},
        SignatoryCase{"收款人 甲 复核人  乙\n开票人 丙", "甲", "乙", "丙"},
        SignatoryCase{"收款人:甲 复核:乙 开票人 \n销售方", "甲", "乙", ""}));

TEST(Signatories, StopWithoutTheirLabels) {
  expect_stop([] { read_invoice_clerk("收款人:甲 复核:乙"); }, "读取开票人", "未找到“开票人”");
  expect_stop([] { read_payee("复核:乙 开票人:丙"); }, "读取收款人", "未找到“收款人”");
  expect_stop([] { read_checker("收款人:甲 开票人:丙"); }, "读取复核人", "未找到“复核人”");
  // Neither a colon nor a blank after the label.
  expect_stop([] { read_invoice_clerk("收款人:甲 复核:乙 开票人丙"); }, "读取开票人",
              "未找到“开票人”");
}

TEST(SellerFields, StoresTheFourFields) {
  RecordMap record;
  read_seller_fields(
      "(小写)￥53.40\n名 称:天津京东达业贸易有限公司 订单号:100068586537\n销 备\n"
      "纳税人识别号:91120110MA06J3WLX8\n售\n"
      "地 址、电 话:天津市东丽区华明高新技术产业区华丰路6号A2座4楼101室022-26629111\n方 注\n"
      "开户行及账号:中国银行股份有限公司天津滨海城市广场支行 280487613780\n",
      record);
  EXPECT_EQ(record.size(), 4u);
  EXPECT_EQ(record[keys::SellerName], Value(std::string("天津京东达业贸易有限公司")));
  EXPECT_EQ(record[keys::SellerTaxID], Value(std::string("91120110MA06J3WLX8")));
  EXPECT_EQ(record[keys::SellerAddrTel],
            Value(std::string("天津市东丽区华明高新技术产业区华丰路6号A2座4楼101室022-26629111")));
  EXPECT_EQ(record[keys::SellerFinancialAccount],
            Value(std::string("中国银行股份有限公司天津滨海城市广场支行 280487613780")));
}

}  // namespace
}  // namespace fapiao
