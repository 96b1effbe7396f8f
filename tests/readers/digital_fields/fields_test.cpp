/*
 * Checks the two steps that complete a record after its raw fields are read. fill_from_note takes
 * the signatories and the parties' address and bank lines out of the note, and finish cleans the
 * amounts and settles the headline. Both change the RecordMap in place, so each test builds a map
 * by hand, calls the step and looks at the same map again.
 */
#include "readers/digital_fields/fields.h"

#include <gtest/gtest.h>

#include "record/keys.h"

namespace fapiao::digital_fields {
namespace {

TEST(DigitalFields, SignatoriesAndPartyLinesFromTheNote) {
  struct Case {
    const char* note;
    // Passed on to fill_from_note. When false, address and bank pairs are ignored but signatories
    // are still read, as the last case shows.
    bool party_lines;
    std::map<Key, std::string> expected;  // unlisted keys stay absent
  };
  // The labels 电话 and 银行账号 are the same for both parties, so the address or bank label before them
  // decides whose value they are. The two parts of a pair are joined by one space.
  const Case cases[] = {
      {"收款人:李蓉蓉; 复核人:周欣铭;", true, {{keys::Payee, "李蓉蓉"}, {keys::Checker, "周欣铭"}}},
      {"收款人： 熊静 复核人：谌皋", true, {{keys::Payee, "熊静"}, {keys::Checker, "谌皋"}}},
      {"购买方地址:上海市锦江区文一西路747号; 电话:18971888094; 购方开户银行:杭州银行上海朝阳支行; "
       "银行账号:0076175734366327269888; 销售方地址:成都市人民南路214号; 电话:0400-66034600; "
       "销方开户银行:华夏银行成都鼓楼支行; 银行账号:47969861956728626;",
       true,
       {{keys::BuyerAddrTel, "上海市锦江区文一西路747号 18971888094"},
        {keys::BuyerFinancialAccount, "杭州银行上海朝阳支行 0076175734366327269888"},
        {keys::SellerAddrTel, "成都市人民南路214号 0400-66034600"},
        {keys::SellerFinancialAccount, "华夏银行成都鼓楼支行 47969861956728626"}}},
      // A lone "-" is an empty part; hyphens inside numbers stay.
      {"购买方地址:昆明市东风东路928号9楼; 电话:-; 收款人:任瑞宝; 复核人:陆平;",
       true,
       {{keys::BuyerAddrTel, "昆明市东风东路928号9楼"},
        {keys::Payee, "任瑞宝"},
        {keys::Checker, "陆平"}}},
      // Text after the last pair does not join the account.
      {"购方开户银行:浙商银行杭州玉泉支行; 银行账号:3310010510120100057110;3476563255",
       true,
       {{keys::BuyerFinancialAccount, "浙商银行杭州玉泉支行 3310010510120100057110"}}},
      // Free wording is left alone.
      {"销方开户行：建设银行 账号：123 行号：456", true, {}},
      // Pairs are not read where the reader has its own elements for them.
      {"购买方地址:北京; 电话:010-1; 收款人:甲;", false, {{keys::Payee, "甲"}}},
  };
  for (const auto& c : cases) {
    RecordMap map{{keys::Note, std::string(c.note)}};
    fill_from_note(map, c.party_lines);
    // With the note itself removed, the whole-map comparison also fails on a key that was filled
    // but not expected.
    map.erase(keys::Note);
    std::map<Key, std::string> got;
    for (const auto& [k, v] : map) got[k] = std::get<std::string>(v);
    EXPECT_EQ(got, c.expected) << c.note;
  }
}

// The note names 甲 as payee, but 乙 is already in the map and wins.
TEST(DigitalFields, ValuesAlreadyReadAreNotOverwritten) {
  RecordMap map{{keys::Note, std::string("收款人:甲;")}, {keys::Payee, std::string("乙")}};
  fill_from_note(map, true);
  EXPECT_EQ(field_text(map, keys::Payee), "乙");
}

// The currency sign and the space go from "¥ 1470.00". A "***" stays as the tax total but becomes
// empty as the total without tax. With no invoice number, the headline gives way to kNoInvoiceNo.
TEST(DigitalFields, FinishCleansAmountsAndNamesAMissingNumber) {
  RecordMap map{{keys::headline, std::string(kOrdinaryTitle)},
                {keys::TaxInclusiveTotalAmount, std::string("¥ 1470.00")},
                {keys::TaxTotalAmount, std::string("***")},
                {keys::TaxExclusiveTotalAmount, std::string("***")}};
  finish(map);
  EXPECT_EQ(field_text(map, keys::TaxInclusiveTotalAmount), "1470.00");
  EXPECT_EQ(field_text(map, keys::TaxTotalAmount), "***");
  EXPECT_EQ(field_text(map, keys::TaxExclusiveTotalAmount), "");
  EXPECT_EQ(field_text(map, keys::headline), kNoInvoiceNo);
  map[keys::InvoiceNo] = std::string("24112000000048542163");
  // The first finish replaced the headline, so a title must be set again before checking that it
  // survives once a number is present.
  map[keys::headline] = std::string(kSpecialTitle);
  finish(map);
  EXPECT_EQ(field_text(map, keys::headline), kSpecialTitle);
}

}  // namespace
}  // namespace fapiao::digital_fields
