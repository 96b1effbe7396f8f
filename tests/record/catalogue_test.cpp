/*
 * Pins the compiled catalogue's order, titles and title lookup, then rebuilds the rows
 * catalogue.tsv should hold from that same catalogue and compares them with the file. A field
 * added, moved or renamed in one place alone fails here.
 */
#include "record/catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fapiao {
namespace {

TEST(Catalogue, KeysAndTitles) {
  EXPECT_EQ(kInvoiceKeys.front(), keys::fileName);
  EXPECT_EQ(kInvoiceKeys.back(), keys::GoodsInfos);
  EXPECT_EQ(kInvoiceFields[15].title, "？暂时未知Tpvn");
  EXPECT_EQ(key_for_title("购买方地址、电话"), keys::BuyerAddrTel);
  EXPECT_EQ(key_for_title("货物清单"), keys::GoodsInfos);
  // Lookup is by the exact title: a trailing blank after a real title, or a number, finds no key.
  for (const char* missing : {"", "价税合计 ", "不存在", "1"})
    EXPECT_FALSE(key_for_title(missing).has_value()) << missing;
}

// src/record/catalogue.tsv, the scripts' copy of the catalogue, lists the
// same fields in the same order with the same titles and amount marks.
TEST(Catalogue, DataFileForScriptsEqualsTheCatalogue) {
  std::ifstream in(FAPIAO_SOURCE_DIR "/src/record/catalogue.tsv");
  ASSERT_TRUE(in) << "catalogue.tsv missing";
  std::vector<std::string> expected;
  for (const auto& f : kInvoiceFields)
    expected.push_back("invoice\t" + std::string(f.key.text()) + "\t" + std::string(f.title) +
                       "\t" + (is_amount_key(f.key) ? "amount" : "-"));
  // Goods rows follow the invoice rows and carry "-" as their mark, since the comparison covers
  // order as well as content.
  for (const auto& f : kGoodsFields)
    expected.push_back("goods\t" + std::string(f.key.text()) + "\t" + std::string(f.title) + "\t-");
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') rows.push_back(line);
  EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace fapiao
