#include "record/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "readers/choose.h"
#include "record/record.h"
#include "util/error.h"

namespace fapiao {
namespace {

namespace stdfs = std::filesystem;

std::vector<std::string_view> all_texts() {
  std::vector<std::string_view> texts(key_lists::kInvoice.begin(), key_lists::kInvoice.end());
  texts.insert(texts.end(), key_lists::kGoods.begin(), key_lists::kGoods.end());
  texts.insert(texts.end(), key_lists::kSide.begin(), key_lists::kSide.end());
  return texts;
}

// A text read from a file becomes a key only when it is listed; each listed
// text once, in one list.
TEST(Keys, FindTakesOnlyListedTexts) {
  const auto texts = all_texts();
  EXPECT_EQ(std::set<std::string_view>(texts.begin(), texts.end()).size(), texts.size());
  for (auto text : texts) {
    const auto key = Key::find(text);
    ASSERT_TRUE(key.has_value()) << text;
    EXPECT_EQ(key->text(), text);
  }
  for (const char* text : {"", "invoiceNo", "InvoiceNo ", "fp:InvoiceNo", "ObjectRef", "Unknown"})
    EXPECT_FALSE(Key::find(text).has_value()) << text;
}

// The report and the JSON form rely on a map keyed by Key keeping the order
// of a map keyed by the texts.
TEST(Keys, OrderIsTheTextsOrder) {
  std::map<Key, int> by_key;
  std::map<std::string, int> by_text;
  for (auto text : all_texts()) {
    by_key.emplace(*Key::find(text), 0);
    by_text.emplace(std::string(text), 0);
  }
  std::vector<std::string> order;
  for (const auto& [key, unused] : by_key) order.emplace_back(key.text());
  std::vector<std::string> expected;
  for (const auto& [text, unused] : by_text) expected.push_back(text);
  EXPECT_EQ(order, expected);
}

bool is_one_of(Key key, const auto& list) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// What every reader gives for every file the tests hold: invoice fields and
// registered side values at the top, goods fields inside goods lines. A key
// in the wrong place (a goods key as a field, say) builds, so it is caught
// here.
TEST(Keys, EveryFixtureRecordHoldsOnlyListedKeysInTheirPlace) {
  const auto side = keys_of(key_lists::kSide);
  std::size_t files = 0, read = 0;
  for (const auto& entry : stdfs::recursive_directory_iterator(FAPIAO_FIXTURES)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".pdf" && ext != ".ofd" && ext != ".xml") continue;
    ++files;
    RecordMap record;
    try {
      record = readers::read_file(entry.path().string());
    } catch (const StopError&) {
      continue;  // a file that stops the run gives no record
    }
    ++read;
    const std::string name = entry.path().lexically_relative(FAPIAO_FIXTURES).string();
    for (const auto& [key, value] : record) {
      EXPECT_TRUE(is_one_of(key, kInvoiceKeys) || is_one_of(key, side)) << name << ": " << key;
      const auto* goods = std::get_if<GoodsList>(&value);
      if (!goods) continue;
      EXPECT_EQ(key, keys::GoodsInfos) << name;
      for (const GoodsLine& line : *goods) {
        for (const auto& [goods_key, unused] : line)
          EXPECT_TRUE(is_one_of(goods_key, kGoodsKeys)) << name << ": " << goods_key;
      }
    }
  }
  // The walk found the fixtures, and most of them give a record.
  EXPECT_GE(files, 80u);
  EXPECT_GE(read, 60u);
}

}  // namespace
}  // namespace fapiao
