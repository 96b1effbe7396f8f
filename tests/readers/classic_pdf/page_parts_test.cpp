/*
 * Covers the steps that turn the text of a page into input for the field rules. A title gate
 * decides whether the page is read, the security-code zone is lifted out of the text in place, and
 * the text is cut at the total into head and tail. Note text printed beside the seller's lines can
 * be stripped from the tail. A failed zone search returns a message and leaves the text alone,
 * whereas a text without the total throws StopError.
 */
#include "readers/classic_pdf/page_parts.h"

#include <gtest/gtest.h>

#include <string>

#include "readers/pdf_text/page_text.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao {
namespace {

// The title has to be in one piece once U+0020 is gone: a line feed or U+3000 inside it breaks the
// match. "电子发票（普通发票）" fails although it holds the same words, because 发票 comes between 电子 and 普通.
TEST(Gate, AcceptsBothClassicTitlesWithSpacesRemoved) {
  const std::pair<std::string, bool> cases[] = {
      {"某省增值税电子普通发票", true},
      {"x 电 子 普 通 发 票 y", true},
      {"某省增值税电子专用发票", true},  // a special invoice: the same form
      {"山东增值税电 子 专 用 发 票", true},
      {"电子普通\n发票", false},
      {"电子\u3000普通发票", false},  // only U+0020 is removed
      {std::string(kImagePageText), false},
      {"电子发票（普通发票）", false},  // fully digital invoices
      {"电子发票（增值税专用发票）", false},
      {"电子发票（铁路电子客票）", false},  // railway e-ticket
      {"某省通用机打发票", false},          // machine-printed receipt
  };
  for (const auto& [txt, passes] : cases) EXPECT_EQ(passes_gate(txt), passes) << txt;
}

// Pins the opening, the final full stop and the mention of CMap, so the rest of the third cause
// can be reworded without breaking this test.
TEST(Gate, MessageNamesTheThreeCauses) {
  const std::string message(kGateMessage);
  EXPECT_TRUE(
      message.starts_with("解析失败:1、可能此文件不是正规电子发票(如，PDF中是图片发票)"
                          "；2、此文件存在页面提取保护；3、"));
  EXPECT_TRUE(message.ends_with("。"));
  EXPECT_TRUE(contains(message, "CMap"));
}

// On success zone holds a TextList and txt_after the text without the removed lines. On failure
// zone holds the message as a string and txt_after equals txt.
struct ZoneCase {
  const char* name;
  std::string txt;
  Value zone;
  std::string txt_after;
};

class Zone : public testing::TestWithParam<ZoneCase> {};

TEST_P(Zone, PicksTheStrategyAndRemovesItsCandidates) {
  std::string txt = GetParam().txt;
  EXPECT_EQ(take_security_code_zone(txt), GetParam().zone);
  EXPECT_EQ(txt, GetParam().txt_after);
}

const std::string kZ1 = "0696/79+6663/1*8*0462405794";  // 27
const std::string kZ2 = "<>9200518*10-0<9>051-736759";
const std::string kZ3 = "+0+72243>6>-817</15<*25<>70";
const std::string kZ4 = "52>6>/6200518*10-0<9>057267";
// Long enough to be an unspaced candidate itself; as the fifth it shows that the search stops
// after four and leaves the rest in the text.
const std::string kZ5 = "11112222333344445555666";  // 23 digits
const std::string kFail(kZoneFailureMessage);

// Spaced zone lines: no run of 21 unspaced characters.
const std::string kS1 = "12*4 56/8 90+2 45<7 90>2";
const std::string kS2 = "98-6 54*2 10/8 76+4 32<1";
const std::string kS3 = "11>1 22<2 33*3 44/4 55+5";
const std::string kS4 = "66-6 77*7 88/8 99+9 00<0";
const std::string kS5 = "13/5 79*1 35-7 91+3 57>9";
// Shaped like a spaced candidate but without a symbol, so strategy 2 counts it and then drops it.
// Beside three symbol lines that makes four candidates but three retained, which fails, although
// this line, kH1 and kH2 would have given the hexadecimal strategy its three.
const std::string kCheck = "12345 67890 12345 67890";  // digits and spaces only

const std::string kH1 = "a1b2c3d4e5f6a7b8c9d0e1f2";
const std::string kH2 = "0f1e2d3c4b5a69788796a5b4";
const std::string kH3 = "ffee ddcc bbaa 9988 7766";

INSTANTIATE_TEST_SUITE_P(
    Strategies, Zone,
    testing::Values(
        ZoneCase{"UnspacedTakesTheFirstFour",
                 "名称:甲 " + kZ1 + "\n密 " + kZ2 + "\n" + kZ3 + "\n" + kZ4 + "\n" + kZ5 + "\n",
                 TextList{kZ1, kZ2, kZ3, kZ4}, "名称:甲 \n密 \n\n\n" + kZ5 + "\n"},
        ZoneCase{"UnspacedRemovesEveryOccurrence",
                 kZ1 + "\n" + kZ2 + "\n" + kZ3 + "\n" + kZ4 + "\n备注:" + kZ2,
                 TextList{kZ1, kZ2, kZ3, kZ4}, "\n\n\n\n备注:"},
        ZoneCase{"SpacedRetainsOnlyCandidatesWithSymbols",
                 "校验码:" + kCheck + "\n" + kS1 + "\n" + kS2 + "\n" + kS3 + "\n" + kS4,
                 TextList{kS1, kS2, kS3, kS4}, "校验码:" + kCheck + "\n\n\n\n"},
        ZoneCase{"SpacedKeepsAllRetainedButRemovesFour",
                 kS1 + "\n" + kS2 + "\n" + kS3 + "\n" + kS4 + "\n" + kS5,
                 TextList{kS1, kS2, kS3, kS4, kS5}, "\n\n\n\n" + kS5},
        // Four spaced candidates decide for strategy 2 even when only three
        // are retained: the hexadecimal strategy is not tried.
        ZoneCase{"SpacedWithThreeRetainedFails",
                 kCheck + "\n" + kS1 + "\n" + kS2 + "\n" + kS3 + "\n" + kH1 + "\n" + kH2, kFail,
                 kCheck + "\n" + kS1 + "\n" + kS2 + "\n" + kS3 + "\n" + kH1 + "\n" + kH2},
        ZoneCase{"HexadecimalTakesThree", "x " + kH1 + "\n" + kH2 + "\n" + kH3 + "\nabc",
                 TextList{" " + kH1, kH2, kH3}, "x\n\n\nabc"},
        // A check code printed in groups is a hexadecimal candidate too, and
        // leaves the text with the others when it is among the first three.
        ZoneCase{"HexadecimalTakesACheckCode",
                 "校验码:" + kCheck + "\n" + kH1 + "\n" + kH2 + "\n" + kH3,
                 TextList{kCheck, kH1, kH2}, "校验码:\n\n\n" + kH3},
        ZoneCase{"TwoHexadecimalCandidatesFail", kH1 + "\n" + kH2 + "\n", kFail,
                 kH1 + "\n" + kH2 + "\n"},
        ZoneCase{"NothingFails", "某省增值税电子普通发票", kFail, "某省增值税电子普通发票"}),
    [](const testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

// The page holds five long unspaced runs in the order kZ1, kZ2, kZ3, account, kZ4, so taking the
// first four from the text picks the account and loses kZ4. Four lines from the box settle the
// matter instead, with the blank before kZ3 trimmed; two lines are too few and the text search
// runs.
TEST(Zone, LinesInsideTheZoneBoxWinOverAnAccountBesideIt) {
  const std::string account = "3310010510120100057110";  // 22 digits
  const std::string page = "名称:甲 " + kZ1 + "\n纳税人识别号:1 " + kZ2 + "\n" + kZ3 +
                           "\n开户行及账号:乙银行 " + account + " " + kZ4 + "\n";
  struct Case {
    const char* what;
    std::vector<std::string> zone_lines;
    Value zone;
  };
  const Case cases[] = {
      {"the box shows the zone", {kZ1, kZ2, " " + kZ3, kZ4}, TextList{kZ1, kZ2, kZ3, kZ4}},
      // Without a table, or with a box that catches too little, the text
      // alone decides as before.
      {"no box", {}, TextList{kZ1, kZ2, kZ3, account}},
      {"box with too few lines", {kZ1, kZ2}, TextList{kZ1, kZ2, kZ3, account}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string txt = page;
    EXPECT_EQ(take_security_code_zone(txt, c.zone_lines), c.zone);
  }
}

// The note has full-width colons and the tail half-width ones, so matching has to bridge both
// forms. A line loses the gap together with the note text. Without the gap rule the one-character
// note line "1" would eat the end of "400-841-0211".
TEST(NoteText, SellerLinesLoseTheNoteTextBesideThem) {
  const std::vector<std::string> note = {"出行人：何思远", "车牌号：沪C04515", "1"};
  struct Case {
    std::string tail;
    std::string expected;
  };
  const Case cases[] = {
      {"名 称:乙公司 出行人:何思远\n地 址、电 话:甲路1号 400-841-0219 车牌号:沪C04515",
       "名 称:乙公司\n地 址、电 话:甲路1号 400-841-0219"},
      // Only after a gap: text that merely ends like a note line stays.
      {"地 址、电 话:甲路1号 400-841-0211", "地 址、电 话:甲路1号 400-841-0211"},
      {"收款人:王陆 复核:李思", "收款人:王陆 复核:李思"},
  };
  for (const auto& c : cases) EXPECT_EQ(without_note_text(c.tail, note), c.expected) << c.tail;
  EXPECT_EQ(without_note_text("甲 1", {}), "甲 1");
  EXPECT_EQ(without_note_text("甲 1", {"   "}), "甲 1");
}

// The marker itself lands in neither half. A second marker ends the tail, so "a价税合计b价税合计c" gives
// "a" and "b", and the "c" is dropped.
TEST(Cut, HeadBeforeTheFirstTotalTailUpToTheSecond) {
  const CutText one = cut_at_total("甲\n价税合计(大写)乙\n丙");
  EXPECT_EQ(one.head, "甲\n");
  EXPECT_EQ(one.tail, "(大写)乙\n丙");
  const CutText two = cut_at_total("a价税合计b价税合计c");
  EXPECT_EQ(two.head, "a");
  EXPECT_EQ(two.tail, "b");
  const CutText at_end = cut_at_total("a价税合计");
  EXPECT_EQ(at_end.tail, "");
}

// The sum row's 合计 is not enough: the whole marker must be present, or there is no place to cut.
TEST(Cut, TextWithoutTheTotalStops) {
  try {
    cut_at_total("某省增值税电子普通发票\n合计 ￥1.00");
    FAIL() << "expected a StopError";
  } catch (const StopError& e) {
    EXPECT_TRUE(contains(e.detail(), "价税合计"));
  }
}

}  // namespace
}  // namespace fapiao
