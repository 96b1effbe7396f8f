/*
 * Checks the exact JSON text of one record that mixes value kinds, with fields set out of order to
 * show that output order does not depend on insertion.
 */
#include "record/record_json.h"

#include <gtest/gtest.h>

#include <limits>

namespace fapiao {
namespace {

TEST(RecordJson, CatalogueOrderEscapesAndValueKinds) {
  RecordMap m;
  m[keys::XbrlPageDifferences] = Value{};
  // The lone byte 0xFF is not valid UTF-8 and comes out as U+FFFD.
  m[keys::Note] = std::string("a\"b\\c\nd\x01\xFF");
  m[keys::fileName] = std::string("x.ofd");
  m[keys::TaxInclusiveTotalAmount] = 100.0;
  // JSON has no infinity, so the value is written as the text "inf".
  m[keys::TaxTotalAmount] = std::numeric_limits<double>::infinity();
  m[keys::TaxControlCode] = TextList{"l1", "l2"};
  m[keys::GoodsInfos] = GoodsList{GoodsLine{{keys::orderNo, 1LL}, {keys::Item, std::string("笔")}}};
  EXPECT_EQ(record_to_json(m),
            "{\n"
            "  \"fileName\": \"x.ofd\",\n"
            "  \"TaxControlCode\": [\"l1\", \"l2\"],\n"
            "  \"TaxInclusiveTotalAmount\": 100.0,\n"
            "  \"Note\": \"a\\\"b\\\\c\\nd\\u0001\xEF\xBF\xBD\",\n"
            "  \"TaxTotalAmount\": \"inf\",\n"
            "  \"GoodsInfos\": [{\"orderNo\": 1, \"Item\": \"笔\"}],\n"
            "  \"XbrlPageDifferences\": null\n"
            "}");
  EXPECT_EQ(record_to_json({}), "{}");
}

}  // namespace
}  // namespace fapiao
