/*
 * Checks what constructing a Record does to the fields handed in: missing invoice keys are filled
 * with empty text, and amount texts that are plain numbers become doubles. The last test covers
 * how goods values print.
 */
#include "record/record.h"

#include <gtest/gtest.h>

namespace fapiao {
namespace {

TEST(Record, CompletesAllKeysWithEmptyText) {
  Record inv({{keys::fileName, std::string("a.ofd")},
              {keys::fileType, std::string("OFD")},
              {keys::headline, std::string("x")}});
  ASSERT_EQ(inv.fields.size(), 34u);
  for (auto key : kInvoiceKeys) {
    if (key == keys::fileName || key == keys::fileType || key == keys::headline) continue;
    EXPECT_EQ(inv.fields.at(key), Value(std::string())) << key;
  }
}

// Blanks around a number are ignored, but a thousands comma keeps the value as text. InvoiceCode
// "100" stays text because it is not an amount field.
TEST(Record, ConvertsOnlyAmountTextsThatAreNumbers) {
  Record inv({{keys::TaxInclusiveTotalAmount, std::string(" 113.00 ")},
              {keys::TaxTotalAmount, std::string("***")},
              {keys::TaxExclusiveTotalAmount, std::string("1,130.00")},
              {keys::InvoiceCode, std::string("100")}});
  EXPECT_EQ(inv.fields.at(keys::TaxInclusiveTotalAmount), Value(113.0));
  EXPECT_EQ(inv.fields.at(keys::TaxTotalAmount), Value(std::string("***")));
  EXPECT_EQ(inv.fields.at(keys::TaxExclusiveTotalAmount), Value(std::string("1,130.00")));
  EXPECT_EQ(inv.fields.at(keys::InvoiceCode), Value(std::string("100")));

  // Doubles and nulls pass through, so a null is not turned into empty text.
  Record kept({{keys::TaxInclusiveTotalAmount, 5.5}, {keys::TaxTotalAmount, Value()}});
  EXPECT_EQ(kept.fields.at(keys::TaxInclusiveTotalAmount), Value(5.5));
  EXPECT_EQ(kept.fields.at(keys::TaxTotalAmount), Value());
}

TEST(GoodsValueText, DoubleValuesPrintShortest) {
  EXPECT_EQ(goods_value_text(GoodsValue(100.0)), "100.0");
  EXPECT_EQ(goods_value_text(GoodsValue(-3LL)), "-3");
}

}  // namespace
}  // namespace fapiao
