/*
 * Checks the column catalogue, how a record is completed from it, and how goods lines become the
 * text of one cell. A record starts from whatever fields were found, gains the missing catalogue
 * keys as empty text, and has numeric amount texts turned into doubles. Goods text is built in
 * catalogue order with ψ before every value, and building it also fills in the lines it was given.
 */
#include "eInvoice/eInvoice.h"

#include <gtest/gtest.h>

namespace fapiao {
namespace {

TEST(Catalogue, KeysAndTitles) {
  EXPECT_EQ(invoice_col_order.front(), "fileName");
  EXPECT_EQ(invoice_col_order.back(), "GoodsInfos");
  EXPECT_EQ(invoice_col_info[15].title, "？暂时未知Tpvn");
  EXPECT_EQ(get_key_by_val(invoice_col_info, "购买方地址、电话"), "BuyerAddrTel");
  EXPECT_EQ(get_key_by_val(invoice_col_info, "货物清单"), "GoodsInfos");
  // Titles match exactly: a trailing space or a bare index finds nothing.
  for (const char* missing : {"", "价税合计 ", "不存在", "1"})
    EXPECT_FALSE(get_key_by_val(invoice_col_info, missing).has_value()) << missing;
}

TEST(eInvoiceRecord, CompletesAllKeysWithEmptyText) {
  eInvoice inv({{"fileName", std::string("a.ofd")},
                {"fileType", std::string("OFD")},
                {"headline", std::string("x")}});
  ASSERT_EQ(inv.col_dict.size(), 34u);
  for (auto key : invoice_col_order) {
    if (key == "fileName" || key == "fileType" || key == "headline") continue;
    EXPECT_EQ(inv.col_dict.at(std::string(key)), Value(std::string())) << key;
  }
}

// Spaces around a number are accepted, but a thousands comma leaves the text as it was.
// InvoiceCode stays text although it looks like a number, since it is not an amount.
TEST(eInvoiceRecord, ConvertsOnlyAmountTextsThatAreNumbers) {
  eInvoice inv({{"TaxInclusiveTotalAmount", std::string(" 113.00 ")},
                {"TaxTotalAmount", std::string("***")},
                {"TaxExclusiveTotalAmount", std::string("1,130.00")},
                {"InvoiceCode", std::string("100")}});
  EXPECT_EQ(inv.col_dict.at("TaxInclusiveTotalAmount"), Value(113.0));
  EXPECT_EQ(inv.col_dict.at("TaxTotalAmount"), Value(std::string("***")));
  EXPECT_EQ(inv.col_dict.at("TaxExclusiveTotalAmount"), Value(std::string("1,130.00")));
  EXPECT_EQ(inv.col_dict.at("InvoiceCode"), Value(std::string("100")));

  // Values that are not text pass through, and an empty Value is not replaced by empty text
  // because its key is present.
  eInvoice kept({{"TaxInclusiveTotalAmount", 5.5}, {"TaxTotalAmount", Value()}});
  EXPECT_EQ(kept.col_dict.at("TaxInclusiveTotalAmount"), Value(5.5));
  EXPECT_EQ(kept.col_dict.at("TaxTotalAmount"), Value());
}

TEST(GoodsCellText, NoGoodsGivesOnePlaceholderLine) {
  const std::string placeholder = "ψψψψψψψψψ\n";
  // An empty list, empty text and no value at all must look the same in the cell.
  for (Value v : {Value(GoodsList{}), Value(std::string()), Value()}) {
    EXPECT_EQ(GoodsInfo(v).text(), placeholder);
  }
}

TEST(GoodsCellText, LinesInCatalogueOrderAndMissingKeysFilledInPlace) {
  GoodsLine first{{"orderNo", 1LL}, {"Item", std::string("纸")}, {"Amount", std::string("10")}};
  GoodsLine second{{"Amount", std::string("2")},
                   {"orderNo", 2LL},
                   {"Item", std::string("a\nψb")},
                   {"Specification", std::string("S")}};
  Value goods = GoodsList{first, second};
  GoodsInfo info(goods);
  // Nine columns give nine ψ per line, so the empty ones still hold their place. A ψ inside a
  // value is dropped, as it would read as a column break, while a newline inside a value stays.
  EXPECT_EQ(info.text(), "ψ1ψ纸ψψψψψ10ψψ\nψ2ψa\nψbψSψψψψ2ψψ\n");
  // The record's own lines gained the missing keys.
  const auto& lines = std::get<GoodsList>(goods);
  EXPECT_EQ(lines[0].size(), 9u);
  EXPECT_EQ(*lines[0].find("Specification"), GoodsValue(std::string()));
}

TEST(GoodsCellText, DoubleValuesPrintShortest) {
  // A whole double keeps its ".0", which tells it apart from an integer.
  EXPECT_EQ(goods_value_text(GoodsValue(100.0)), "100.0");
  EXPECT_EQ(goods_value_text(GoodsValue(-3LL)), "-3");
}

}  // namespace
}  // namespace fapiao
