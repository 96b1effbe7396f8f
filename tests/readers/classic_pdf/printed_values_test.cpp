// Whole invoices drawn by tests/fixtures/make_invoice_fixtures.py whose
// printed values older rules lost or garbled, read through the PDF layer:
// each field is what the page prints (spaces and parentheses normalised as
// for every invoice).
#include <gtest/gtest.h>

#include <string>

#include "readers/choose.h"
#include "record/keys.h"

namespace fapiao {
namespace {

std::string fixture(const std::string& name) {
  return std::string(FAPIAO_FIXTURES) + "/invoice/" + name;
}

struct FieldCase {
  const char* file;
  Key key;
  Value expected;
};

class PrintedValues : public testing::TestWithParam<FieldCase> {};

TEST_P(PrintedValues, FieldIsWhatThePagePrints) {
  const auto& c = GetParam();
  const RecordMap record = readers::read_file(fixture(c.file));
  ASSERT_TRUE(record.contains(c.key));
  EXPECT_EQ(record.at(c.key), c.expected);
}

Value text(const char* s) { return std::string(s); }

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PrintedValues,
    testing::Values(
        // The total including tax is the "(小写)" figure of its row, not the
        // "¥" amount in the note; the other two come from the "合计" row, so
        // the total excluding tax is 475.62 and not 475.61999999999995.
        FieldCase{"printed_amounts.pdf", keys::TaxInclusiveTotalAmount, 518.43},
        FieldCase{"printed_amounts.pdf", keys::TaxExclusiveTotalAmount, 475.62},
        FieldCase{"printed_amounts.pdf", keys::TaxTotalAmount, 42.81},
        // The payee is the name on the signature line, not the note's "收款账号".
        FieldCase{"printed_amounts.pdf", keys::Payee, text("王陆")},
        // The check code keeps its inner spaces, not the one after it.
        FieldCase{"printed_amounts.pdf", keys::InvoiceCheckCode, text("65431 82477 18471 14698")},
        // The note still reads as its lines joined.
        FieldCase{"printed_amounts.pdf", keys::Note,
                  text("代收车船税¥690.04收款账号:1606239668451527")},
        // A Latin word is part of the name.
        FieldCase{"printed_parties.pdf", keys::BuyerName, text("Nokia 华信宏物流有限责任公司")},
        // The account beside the zone's last line is the buyer's, and the
        // zone keeps its own four lines.
        FieldCase{"printed_parties.pdf", keys::BuyerFinancialAccount,
                  text("浙商银行杭州玉泉支行 3310010510120100057110")},
        FieldCase{"printed_parties.pdf", keys::TaxControlCode,
                  TextList{"0696/79+6663/1*8*04624057947", "<>920051810-0<9>051-73675949",
                           "+0+72243>6>-817</15<*25<>707", "52>6>/620051810-0<9>0572672*"}},
        // The whole bank name with its parentheses, and an account with a hyphen.
        FieldCase{"printed_parties.pdf", keys::SellerFinancialAccount,
                  text("中国农业银行(武汉)开发区支行 17-071201040004598")},
        // The address stops before the note beside it; its spaces are removed
        // and parentheses made half-width as before.
        FieldCase{"printed_parties.pdf", keys::SellerAddrTel,
                  text("南京市浦东新区东方路255号400-841-0219")},
        FieldCase{"printed_parties.pdf", keys::SellerName, text("德润万餐饮管理(天津)有限公司")},
        // An address wrapped beside the vertical label "销售方" leaves its "方" out.
        FieldCase{"printed_goods.pdf", keys::SellerAddrTel,
                  text("武汉东湖新技术开发区高新大道光谷新汇单元1-2层(61)商业号房-115927077597")},
        // A name going on after its parenthesised place and a space; a
        // telephone number alone on the buyer's line, beside the zone (which
        // keeps its own four lines); accounts in full-width digits and in
        // groups; the space between an address ending in digits and the
        // telephone number.
        FieldCase{"printed_misread.pdf", keys::BuyerName,
                  text("某某金融服务(中国) 有限公司工会委员会")},
        FieldCase{"printed_misread.pdf", keys::BuyerAddrTel, text("13800138000")},
        FieldCase{"printed_misread.pdf", keys::TaxControlCode,
                  TextList{" 0696/79+6663/1*8*04624057947", " <>920051810- 0<9>051- 73675949",
                           "+0+72243>6>- 817</15<*25<>707", " 52>6>/620051810- 0<9>0572672*"}},
        FieldCase{"printed_misread.pdf", keys::BuyerFinancialAccount,
                  text("工行北京分行 622202100100123")},
        FieldCase{"printed_misread.pdf", keys::SellerFinancialAccount,
                  text("招商银行深圳分行 6222 0210 0100 0000 123")},
        FieldCase{"printed_misread.pdf", keys::SellerAddrTel,
                  text("深圳市南山区某某大楼301-401 13800138000")},
        // A note of blanks only is empty.
        FieldCase{"printed_goods.pdf", keys::Note, text("")},
        FieldCase{"printed_goods.pdf", keys::TaxTotalAmount, text("***")},
        FieldCase{"printed_goods.pdf", keys::TaxExclusiveTotalAmount, 53.4},
        // Three lines of an item name, and full-width asterisks as "***".
        FieldCase{"printed_goods.pdf", keys::GoodsInfos,
                  GoodsList{{{keys::orderNo, 1LL},
                             {keys::Item,
                              "*其他食品*良品铺子臭豆腐休闲零食黑色油炸豆腐干香辣味零食小吃120g"},
                             {keys::Specification, "臭豆腐"},
                             {keys::MeasurementDimension, "袋"},
                             {keys::Quantity, "3"},
                             {keys::Price, "17.8"},
                             {keys::Amount, "53.40"},
                             {keys::TaxScheme, "免税"},
                             {keys::TaxAmount, "***"}}}},
        // A specification wrapped onto the next line, beside a wrapped name
        // and alone, goes on in its goods line.
        FieldCase{"printed_misread.pdf", keys::GoodsInfos,
                  GoodsList{{{keys::orderNo, 1LL},
                             {keys::Item, "*五金*不锈钢螺栓套装"},
                             {keys::Specification, "M8x40mm"},
                             {keys::MeasurementDimension, "套"},
                             {keys::Quantity, "2"},
                             {keys::Price, "11.82"},
                             {keys::Amount, "23.64"},
                             {keys::TaxScheme, "13%"},
                             {keys::TaxAmount, "3.07"}},
                            {{keys::orderNo, 2LL},
                             {keys::Item, "*五金*垫片"},
                             {keys::Specification, "M8加厚"},
                             {keys::MeasurementDimension, "包"},
                             {keys::Quantity, "2"},
                             {keys::Price, "11.81"},
                             {keys::Amount, "23.62"},
                             {keys::TaxScheme, "13%"},
                             {keys::TaxAmount, "3.07"}}}}));

}  // namespace
}  // namespace fapiao
