/*
 * Checks how column texts keyed by height are assembled into numbered goods lines. Each case names
 * only the columns it needs, columns() supplies the rest as empty, and describe() flattens the
 * result to strings, so one comparison covers values, key order and absent keys. Across the cases,
 * a text belongs to an item line less than 4 away in height, item lines without an amount continue
 * the goods line above, and heading and total rows yield nothing.
 */
#include "readers/classic_pdf/table/goods_lines.h"

#include <gtest/gtest.h>

#include "record/keys.h"

namespace fapiao {
namespace {

// The eight columns in reader order, filled from `given`.
ColumnMap columns(std::initializer_list<std::pair<Key, LineTextMap>> given) {
  ColumnMap m;
  for (Key key : {keys::Item, keys::Specification, keys::MeasurementDimension, keys::Quantity,
                  keys::Price, keys::Amount, keys::TaxScheme, keys::TaxAmount}) {
    // Registers every column first, so the assembly under test finds all eight keys even when a
    // case gives no lines for some.
    m.set(key, {});
  }
  for (const auto& [key, lines] : given) m.set(key, lines);
  return m;
}

// A goods line as "key=value;" pairs in its order.
std::string describe(const GoodsLine& line) {
  std::string s;
  for (const auto& [key, value] : line)
    s += std::string(key.text()) + "=" + goods_value_text(value) + ";";
  return s;
}

std::vector<std::string> describe(const GoodsList& goods) {
  std::vector<std::string> out;
  for (const auto& line : goods) out.push_back(describe(line));
  return out;
}

using Described = std::vector<std::string>;

TEST(IsNumInListTest, FirstElementStrictlyWithinFour) {
  // 200 is too far and 103.99 is 3.99 away, so the search ends there although 99 is nearer.
  EXPECT_EQ(near_height(100, {200, 103.99, 99}), 103.99);
  // Both heights are exactly 4 away, one on each side, and the limit is strict.
  EXPECT_EQ(near_height(100, {104, 96}), std::nullopt);
  EXPECT_EQ(near_height(100, {}), std::nullopt);
}

TEST(FormatGoodsInfoTest, WorkedExample) {
  // U, V and X lie within 4 of P at 230 and fill its line. Q and R have no amount beside them, so
  // their text is appended to P's. H and the total row do have Amount texts at 250.5 and 150.2,
  // yet neither becomes a goods line nor takes an orderNo.
  auto goods = assemble_goods_lines(columns({
      {keys::Item, {{250.0, "H"}, {230.0, "P"}, {220.0, "Q"}, {210.0, "R"}, {150.0, "合 计"}}},
      {keys::Quantity, {{230.5, "U"}}},
      {keys::Amount, {{250.5, "金 额"}, {231.0, "V"}, {150.2, "W"}}},
      {keys::TaxAmount, {{229.0, "X"}, {149.0, "Y"}}},
  }));
  EXPECT_EQ(describe(goods), (Described{"orderNo=1;Item=PQR;Quantity=U;Amount=V;TaxAmount=X;"}));
}

TEST(FormatGoodsInfoTest, AlignmentThresholdAndFirstRegisteredKey) {
  // 3.99 aligns, 4 does not. 106.5 is within 4 of 110 and 105 (registered
  // in that order) and goes to 110 although 105 is nearer.
  auto goods = assemble_goods_lines(columns({
      {keys::Item, {{200, "A"}, {110, "C"}, {105, "B"}}},
      {keys::Specification, {{196.01, "s"}, {106.5, "t"}}},
      {keys::Amount, {{196.01, "1"}, {110, "3"}, {105, "2"}}},
      {keys::TaxAmount, {{204, "x"}}},
  }));
  // x at 204 is exactly 4 from A at 200, so its text is dropped and no TaxAmount key appears.
  EXPECT_EQ(describe(goods), (Described{"orderNo=1;Item=A;Specification=s;Amount=1;",
                                        "orderNo=2;Item=C;Specification=t;Amount=3;",
                                        "orderNo=3;Item=B;Amount=2;"}));
}

TEST(FormatGoodsInfoTest, LaterLineReplacesEarlierOnTheSameKey) {
  auto goods = assemble_goods_lines(columns({
      {keys::Item, {{100, "A"}}},
      {keys::Amount, {{102, "upper"}, {98.5, "lower"}}},
  }));
  // Both amounts align with 100, at distances 2 and 1.5. Lines run from the highest down, so 98.5
  // comes second and overwrites; only wrapped names and specifications are joined.
  EXPECT_EQ(describe(goods), (Described{"orderNo=1;Item=A;Amount=lower;"}));
}

TEST(FormatGoodsInfoTest, HeadingsFarFromItemsAndOrphanAmountsGiveNothing) {
  auto goods = assemble_goods_lines(columns({
      {keys::Item, {{250, "项目名称"}, {150, "合计"}}},
      {keys::Quantity, {{240, "数量"}, {200, "7"}}},
      {keys::Amount, {{240, "金额"}, {200, "9.00"}, {150, "￥9.00"}}},
  }));
  // The headings at 240 are 10 below the item heading, the texts at 200 have no item beside them,
  // and the total at 150 is not goods even with an aligned amount.
  EXPECT_TRUE(goods.empty());
  EXPECT_TRUE(assemble_goods_lines(columns({})).empty());
  EXPECT_TRUE(assemble_goods_lines(columns({{keys::Amount, {{100, "1.00"}}}})).empty());
}

TEST(FormatGoodsInfoTest, EveryContinuationLineIsFoldedIntoTheGoodsLineAbove) {
  auto goods = assemble_goods_lines(columns({
      {keys::Item,
       {{250, "heading"},
        {240, "*a*x"},
        {230, "-1"},
        {220, "*b*y"},
        {210, "-2"},
        {200, "-more"},
        {190, "*c*z"},
        {180, "-3"}}},
      {keys::Specification, {{240, "S"}}},
      {keys::Amount, {{250, "金额"}, {240, "1"}, {220, "2"}, {190, "3"}}},
  }));
  // A long name wraps over as many lines as it needs; the heading above the
  // first goods line still belongs to none.
  EXPECT_EQ(describe(goods),
            (Described{"orderNo=1;Item=*a*x-1;Specification=S;Amount=1;",
                       "orderNo=2;Item=*b*y-2-more;Amount=2;", "orderNo=3;Item=*c*z-3;Amount=3;"}));
}

// A specification wraps like a name: its continuation, with or without a
// continued name beside it, goes to the goods line above.
TEST(FormatGoodsInfoTest, AWrappedSpecificationGoesOnInTheGoodsLineAbove) {
  // The continuation at 230 is 10 from both item lines, so height alignment alone would give it to
  // neither. Its text is appended without a separator, M8x and 40mm giving M8x40mm, or becomes the
  // whole specification if the line above had none.
  const struct {
    const char* name;
    LineTextMap item, spec;
    Described expected;
  } cases[] = {
      {"spec alone",
       {{240, "*a*x"}, {220, "*b*y"}},
       {{240, "M8x"}, {230, "40mm"}},
       {"orderNo=1;Item=*a*x;Specification=M8x40mm;Amount=1;", "orderNo=2;Item=*b*y;Amount=2;"}},
      {"spec and name",
       {{240, "*a*x"}, {230, "-1"}, {220, "*b*y"}},
       {{240, "A4"}, {230, "70g"}},
       {"orderNo=1;Item=*a*x-1;Specification=A470g;Amount=1;", "orderNo=2;Item=*b*y;Amount=2;"}},
      {"spec of a line without one",
       {{240, "*a*x"}, {220, "*b*y"}},
       {{230, "500ml"}},
       {"orderNo=1;Item=*a*x;Specification=500ml;Amount=1;", "orderNo=2;Item=*b*y;Amount=2;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Amounts stand only at 240 and 220, so the text at 230 must not open a third goods line in
    // any case.
    const auto goods = assemble_goods_lines(columns({
        {keys::Item, c.item},
        {keys::Specification, c.spec},
        {keys::Amount, {{240, "1"}, {220, "2"}}},
    }));
    EXPECT_EQ(describe(goods), c.expected);
  }
}

}  // namespace
}  // namespace fapiao
