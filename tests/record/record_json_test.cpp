/*
 * Compares the JSON written for one record that mixes the kinds of value, and for an empty record,
 * with the exact expected text.
 */
#include "record/record_json.h"

#include <gtest/gtest.h>

#include <limits>

namespace fapiao {
namespace {

TEST(RecordJson, CatalogueOrderEscapesAndValueKinds) {
  RecordMap m;
  m["zExtra"] = Value{};
  m["Note"] = std::string("a\"b\\c\nd\x01\xFF");
  m["fileName"] = std::string("x.ofd");
  m["TaxInclusiveTotalAmount"] = 100.0;
  // JSON has no infinity, so the number is written as the text "inf".
  m["TaxTotalAmount"] = std::numeric_limits<double>::infinity();
  m["TaxControlCode"] = TextList{"l1", "l2"};
  m["GoodsInfos"] = GoodsList{GoodsLine{{"orderNo", 1LL}, {"Item", std::string("笔")}}};
  EXPECT_EQ(record_to_json(m),
            "{\n"
            "  \"fileName\": \"x.ofd\",\n"
            "  \"TaxControlCode\": [\"l1\", \"l2\"],\n"
            "  \"TaxInclusiveTotalAmount\": 100.0,\n"
            "  \"Note\": \"a\\\"b\\\\c\\nd\\u0001\xEF\xBF\xBD\",\n"
            "  \"TaxTotalAmount\": \"inf\",\n"
            "  \"GoodsInfos\": [{\"orderNo\": 1, \"Item\": \"笔\"}],\n"
            "  \"zExtra\": null\n"
            "}");
  EXPECT_EQ(record_to_json({}), "{}");
}

}  // namespace
}  // namespace fapiao
