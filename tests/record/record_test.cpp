/*
 * Tests what building a Record does to the fields given: missing catalogue keys are filled with
 * empty text, and amount texts that are plain numbers become doubles. It also checks how goods
 * values print.
 */
#include "record/record.h"

#include <gtest/gtest.h>

namespace fapiao {
namespace {

TEST(Record, CompletesAllKeysWithEmptyText) {
  Record inv({{"fileName", std::string("a.ofd")},
              {"fileType", std::string("OFD")},
              {"headline", std::string("x")}});
  ASSERT_EQ(inv.fields.size(), 34u);
  for (auto key : kInvoiceKeys) {
    if (key == "fileName" || key == "fileType" || key == "headline") continue;
    EXPECT_EQ(inv.fields.at(std::string(key)), Value(std::string())) << key;
  }
}

TEST(Record, ConvertsOnlyAmountTextsThatAreNumbers) {
  // Blanks around a number are accepted, but a thousands comma is not, so "1,130.00" stays text.
  // The invoice code stays text although it looks like a number, because its key is not an amount.
  Record inv({{"TaxInclusiveTotalAmount", std::string(" 113.00 ")},
              {"TaxTotalAmount", std::string("***")},
              {"TaxExclusiveTotalAmount", std::string("1,130.00")},
              {"InvoiceCode", std::string("100")}});
  EXPECT_EQ(inv.fields.at("TaxInclusiveTotalAmount"), Value(113.0));
  EXPECT_EQ(inv.fields.at("TaxTotalAmount"), Value(std::string("***")));
  EXPECT_EQ(inv.fields.at("TaxExclusiveTotalAmount"), Value(std::string("1,130.00")));
  EXPECT_EQ(inv.fields.at("InvoiceCode"), Value(std::string("100")));

  // Values that are not text, including the empty Value, pass through unchanged.
  Record kept({{"TaxInclusiveTotalAmount", 5.5}, {"TaxTotalAmount", Value()}});
  EXPECT_EQ(kept.fields.at("TaxInclusiveTotalAmount"), Value(5.5));
  EXPECT_EQ(kept.fields.at("TaxTotalAmount"), Value());
}

TEST(GoodsValueText, DoubleValuesPrintShortest) {
  EXPECT_EQ(goods_value_text(GoodsValue(100.0)), "100.0");
  EXPECT_EQ(goods_value_text(GoodsValue(-3LL)), "-3");
}

}  // namespace
}  // namespace fapiao
