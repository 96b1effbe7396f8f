#include "util/note_fields.h"

#include <gtest/gtest.h>

namespace fapiao {
namespace {

TEST(NoteValue, TheFirstLabelWithAValue) {
  struct Case {
    const char* note;
    const char* value;
  };
  const Case cases[] = {
      {"收款人:李蓉蓉; 复核人:周欣铭;", "李蓉蓉"},
      {"收款人： 熊静 复核人：谌皋", "熊静"},
      {"收款人：熊静；复核人：谌皋", "熊静"},
      {"收款人:; 收款人:甲;", "甲"},  // an empty one is passed over
      {"收款人 :甲", ""},             // the colon follows the label
      {"收款人", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(note_value(c.note, "收款人"), c.value) << c.note;
}

TEST(NotePair, TwoItemsOneAfterTheOther) {
  struct Case {
    const char* note;
    const char* line;
  };
  const Case cases[] = {
      {"购买方地址:上海市; 电话:1897;", "上海市 1897"},
      {"购买方地址：上海市；电话：1897", "上海市 1897"},
      {"购买方地址:上海市; 电话:-;", "上海市"},  // a lone "-" is an empty part
      {"购买方地址:-;电话:0400-660", "0400-660"},
      {"购买方地址: ; 电话: ;", ""},
      {"购买方地址:上海市; 电话:1897;3476", "上海市 1897"},
      {"购买方地址:上海市 电话:1897", ""},           // no semicolon between them
      {"购买方地址:上海市; 备注:x; 电话:1897", ""},  // not one after the other
      {"购买方地址:甲; 户名:乙; 购买方地址:上海市; 电话:1897", "上海市 1897"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(note_pair(c.note, "购买方地址", "电话"), c.line) << c.note;
}

}  // namespace
}  // namespace fapiao
