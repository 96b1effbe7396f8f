#include "readers/classic_pdf/table_layout.h"

#include <gtest/gtest.h>

#include "readers/classic_pdf/table_fields.h"
#include "readers/digital_pdf/page_builder.h"
#include "readers/record_text.h"
#include "record/keys.h"

namespace fapiao {
namespace {

using digital_pdf::testing::PageBuilder;

// A form without rules, crowded as some issuers print it: the tax amount
// is right-aligned under its label but starts left of the halfway line to
// the rate's; the seller's telephone runs on past the note's left edge; the
// note's label touches the note.
page::Page crowded_form() {
  PageBuilder b;
  b.text(28.3, 150, "货物或应税劳务、服务名称")
      .text(226.8, 150, "规格型号")
      .text(283.5, 150, "单位")
      .text(317.5, 150, "数量")
      .text(362.8, 150, "单价")
      .text(439.4, 150, "金额")
      .text(496.1, 150, "税率")
      .text(538.6, 150, "税额");
  b.text(22.7, 165, "*餐饮服务*餐费")
      .text(285, 165, "次")
      .text(425.2, 165, "111.33")
      .text(498, 165, "6%")
      .text(524.4, 165, "6.68");
  b.text(56.7, 270, "合计").text(22.7, 290, "价税合计(大写)").text(396.9, 290, "(小写)¥118.01");
  b.text(85, 340, "名称:某某有限公司").text(334.5, 340, "备注购方邮箱:fin714@163.com");
  b.text(85, 355, "地址、电话:某市某路531号").text(300, 355, "13353432974-8001");
  b.text(22.7, 385, "收款人:刘静");
  return b.page;
}

TEST(TableLayout, CrowdedColumnsAndNoteWithoutRules) {
  const page::Page page = crowded_form();
  RecordMap record;
  record[keys::GoodsInfos] = goods_from_table(page, std::nullopt);
  EXPECT_EQ(
      test_support::goods_rows(record),
      std::vector<std::string>{"1|*餐饮服务*餐费|<absent>|次|<absent>|<absent>|111.33|6%|6.68"});
  // The telephone stays out of the note; the label's own characters too.
  EXPECT_EQ(note_from_table(page, std::nullopt), "购方邮箱:fin714@163.com");
}

}  // namespace
}  // namespace fapiao
