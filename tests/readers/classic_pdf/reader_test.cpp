/*
 * Checks the reading of a VAT invoice page into a record, first from page text alone and then from
 * whole PDF fixtures. The text tests hand read_page a string and an empty page::Page, so they need
 * no PDF and show what the text by itself can yield. The PDF tests go through read_file, which
 * extracts the text, applies the same field rules and adds file data to the record. Both halves
 * tell two kinds of failure apart: a page that is not accepted as an invoice gives a short record
 * with a message and a notice, while an accepted page lacking a required label throws a stop.
 */
#include "readers/classic_pdf/reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "expect_stop.h"
#include "platform/pdf.h"
#include "readers/choose.h"
#include "readers/classic_pdf/page_parts.h"
#include "readers/pdf_text/page_text.h"
#include "readers/record_text.h"
#include "record/keys.h"

namespace fapiao {
namespace {

using test_support::goods_rows;
using test_support::text;

// The first page of a real invoice as the PDF layer extracts it, before
// normalisation (full-width colons and parentheses, "¥", runs of spaces).
const std::string kRawInvoice =
    "     发票代码：012001900111\n"
    "      天津增值税电子普通发票\n"
    "     国 统 一 发票监 发票号码：51142414\n"
    "全 制\n"
    "                 国家税务总局 章 开票日期：2019 年 07 月 20日\n"
    "     机器编号： 661911908051 天津市税务局 校 验 码：65431  82477  18471  14698  \n"
    "     名        称：个人 0696/79+6663/1*8*0462405794\n"
    "     密\n"
    "购\n"
    "     纳税人识别号： <>9200518*10-0<9>051-736759\n"
    "     买 码\n"
    "     地 址、电 话： +0+72243>6>-817</15<*25<>70\n"
    "方\n"
    "         开户行及账号： 区 52>6>/6200518*10-0<9>057267\n"
    "                         货物或应税劳务、服务名称      规格型号   单位  数 量    单 价 金  额 "
    "  税率  "
    "      税    额\n"
    "*其他食品*良品铺子 臭豆腐 休闲零 臭豆腐 3 16.72566372 50.18 13% 6.52\n"
    "食 黑色油炸豆腐干香辣味零食小吃1\n"
    "20g\n"
    "*其他食品*良品铺子 臭豆腐 休闲零 -2.92 13% -0.38\n"
    "合       计 ¥47.26 ¥6.14\n"
    "价税合计（大写） 伍拾叁圆肆角 （小写）¥53.40\n"
    "名        称：天津京东达业贸易有限公司 订单号：100068586537\n"
    "销 备\n"
    "纳税人识别号：91120110MA06J3WLX8\n"
    "售\n"
    "地 址、电 话：天津市东丽区华明高新技术产业区华丰路6号A2座4楼101室022-26629111\n"
    "方 注\n"
    "开户行及账号：中国银行股份有限公司天津滨海城市广场支行 280487613780\n"
    "收款人：王陆 复核：李思 开票人：王梅 销售方：（章）";

// The raw text has to pass through normalise_page_text before read_page, because it still holds
// full-width punctuation and runs of spaces. The other text tests here pass their strings straight
// in.
TEST(ReaderFrame, ReadsEveryFieldOfAWholeInvoiceText) {
  const RecordMap record = classic_pdf::read_page(normalise_page_text(kRawInvoice), page::Page{});
  // In the text the four zone lines are interleaved with the buyer's lines and with the stray
  // label glyphs 密, 码 and 区. The second one, for instance, stands right after "纳税人识别号：". Each must
  // come out whole and in page order, and without its neighbour: "个人" before the first line is the
  // buyer's name.
  EXPECT_EQ(record.at(keys::TaxControlCode),
            Value(TextList{"0696/79+6663/1*8*0462405794", "<>9200518*10-0<9>051-736759",
                           "+0+72243>6>-817</15<*25<>70", "52>6>/6200518*10-0<9>057267"}));
  EXPECT_EQ(text(record, keys::MachineNo), "661911908051");
  EXPECT_EQ(text(record, keys::headline), "天津增值税电子普通发票");
  EXPECT_EQ(text(record, keys::InvoiceCode), "012001900111");
  EXPECT_EQ(text(record, keys::InvoiceNo), "51142414");
  // Printed as "2019 年 07 月 20日"; the date loses its inner spaces, while the check code below
  // keeps one space between its groups out of the two printed.
  EXPECT_EQ(text(record, keys::IssueDate), "2019年07月20日");
  EXPECT_EQ(text(record, keys::InvoiceCheckCode), "65431 82477 18471 14698");
  EXPECT_EQ(text(record, keys::BuyerName), "个人");
  // The only text after this label and the address label is a zone line. Once the zone is taken
  // out nothing remains, so both fields are empty instead of holding cipher characters.
  EXPECT_EQ(text(record, keys::BuyerTaxID), "");
  EXPECT_EQ(text(record, keys::BuyerAddrTel), "");
  // With the zone taken out only "区" is left on the account line.
  EXPECT_EQ(text(record, keys::BuyerFinancialAccount), "");
  // Amounts are stored as numbers, not text. The three agree with each other: 47.26 + 6.14 =
  // 53.40.
  EXPECT_EQ(record.at(keys::TaxInclusiveTotalAmount), Value(53.4));
  EXPECT_EQ(record.at(keys::TaxTotalAmount), Value(6.14));
  EXPECT_EQ(record.at(keys::TaxExclusiveTotalAmount), Value(47.26));
  // Handed over beside the fields for the checks; not a report column.
  EXPECT_EQ(text(record, keys::AmountInWords), "伍拾叁圆肆角");
  EXPECT_EQ(text(record, keys::SellerName), "天津京东达业贸易有限公司");
  EXPECT_EQ(text(record, keys::SellerTaxID), "91120110MA06J3WLX8");
  EXPECT_EQ(text(record, keys::SellerAddrTel),
            "天津市东丽区华明高新技术产业区华丰路6号A2座4楼101室022-26629111");
  EXPECT_EQ(text(record, keys::SellerFinancialAccount),
            "中国银行股份有限公司天津滨海城市广场支行 280487613780");
  EXPECT_EQ(text(record, keys::Payee), "王陆");
  EXPECT_EQ(text(record, keys::Checker), "李思");
  EXPECT_EQ(text(record, keys::InvoiceClerk), "王梅");
  // A page without graphics has no grid: a note message and no goods value.
  EXPECT_FALSE(text(record, keys::Note).empty());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(record.at(keys::GoodsInfos)));
  EXPECT_EQ(record.size(), 24u);  // 23 fields and the amount in words
  // Only the note reports the failed table. The goods value is left as monostate without a notice
  // of its own, so this exact comparison also guards against a second notice for the same cause.
  EXPECT_EQ(record.notices, (std::vector<Notice>{{NoticeKind::table_failed, keys::Note}}));
}

TEST(ReaderFrame, PageThatFailsTheGateGetsTheMessageOnly) {
  // The second text does contain "价税合计" and is still turned away, whereas a title such as
  // "某省增值税电子普通发票" gets through in the stop test below. The refusal is a normal return, with the
  // message in the headline and no other field.
  for (const std::string& txt :
       {std::string(kImagePageText), std::string("电子发票（增值税专用发票）\n价税合计")}) {
    const RecordMap record = classic_pdf::read_page(txt, page::Page{});
    EXPECT_EQ(record.size(), 1u);
    EXPECT_EQ(text(record, keys::headline), std::string(kGateMessage));
    EXPECT_EQ(record.notices, (std::vector<Notice>{{NoticeKind::not_an_invoice, keys::headline}}));
  }
}

TEST(ReaderFrame, ZoneNotFoundLeavesItsCharactersForTheBuyer) {
  // The glyphs 密 and 码 are here but no cipher lines, so there is no zone to cut out. The "码 12"
  // after the telephone number therefore stays in the buyer's address, and the zone field holds a
  // message string where a found zone would be a TextList.
  const std::string txt =
      "某省增值税电子普通发票\n发票代码:1\n发票号码:2\n开票日期:3\n校验码:4\n名称:甲 "
      "密\n纳税人识别号:\n"
      "地址、电话:甲路1号 021-555 码 12\n开户行及账号:\n合计 ￥1.00 ￥0.10\n价税合计 (小写)￥1.10\n"
      "名称:乙\n纳税人识别号:\n地址、电话:\n开户行及账号:\n收款人:a 复核:b 开票人:c";
  const RecordMap record = classic_pdf::read_page(txt, page::Page{});
  EXPECT_EQ(record.at(keys::TaxControlCode), Value(std::string(kZoneFailureMessage)));
  EXPECT_EQ(text(record, keys::BuyerAddrTel), "甲路1号 021-555 码 12");
  EXPECT_EQ(text(record, keys::SellerTaxID), " ");
  EXPECT_EQ(text(record, keys::SellerAddrTel), "未找到");
  // The text has no machine number label at all. This field is then empty, unlike the invoice
  // code, whose missing label stops the run.
  EXPECT_EQ(text(record, keys::MachineNo), "");
}

TEST(ReaderFrame, StopsPropagateWithTheirStep) {
  // The two texts pin the order of the steps. Without "价税合计" the text cannot be split and the run
  // stops there; with it the split succeeds, and the invoice code is the first field to miss its
  // label.
  expect_stop([] { classic_pdf::read_page("某省增值税电子普通发票\n合计", page::Page{}); },
              "切分发票文本", "价税合计");
  expect_stop([] { classic_pdf::read_page("某省增值税电子普通发票\n价税合计", page::Page{}); },
              "读取发票代码", "未找到“发票代码”");
}

// The whole reader on a PDF written by reportlab: text from the PDF layer,
// fields from the rules.
TEST(ReaderOnPdf, ReadsTheFieldsOfACompleteInvoice) {
  const std::string path = std::string(FAPIAO_FIXTURES) + "/invoice/invoice_complete.pdf";
  const RecordMap record = readers::read_file(path);
  EXPECT_EQ(text(record, keys::fileName), path);
  EXPECT_EQ(text(record, keys::headline), "北京增值税电子普通发票");
  EXPECT_EQ(text(record, keys::InvoiceCode), "011001900111");
  EXPECT_EQ(text(record, keys::InvoiceNo), "51142414");
  EXPECT_EQ(text(record, keys::IssueDate), "2020年07月20日");
  EXPECT_EQ(text(record, keys::InvoiceCheckCode), "65431 82477 18471 14698");
  EXPECT_EQ(text(record, keys::MachineNo), "661911908051");
  // Asserted rather than expected, since std::get on the next line would throw if the field held
  // the failure message instead of a list.
  ASSERT_TRUE(std::holds_alternative<TextList>(record.at(keys::TaxControlCode)));
  EXPECT_EQ(std::get<TextList>(record.at(keys::TaxControlCode)).size(), 4u);
  EXPECT_EQ(text(record, keys::BuyerName), "个人");
  EXPECT_EQ(record.at(keys::TaxInclusiveTotalAmount), Value(53.4));
  EXPECT_EQ(record.at(keys::TaxTotalAmount), Value(6.14));
  EXPECT_EQ(text(record, keys::SellerName), "北京示例商贸有限公司");
  EXPECT_EQ(text(record, keys::SellerTaxID), "91110105MA01ABCD26");
  EXPECT_EQ(text(record, keys::SellerAddrTel), "北京市朝阳区示例路6号010-66291117");
  EXPECT_EQ(text(record, keys::SellerFinancialAccount), "中国银行北京示例支行 280487613780");
  EXPECT_EQ(text(record, keys::Payee), "王陆");
  EXPECT_EQ(text(record, keys::Checker), "李思");
  EXPECT_EQ(text(record, keys::InvoiceClerk), "王梅");
}

// A special invoice is the ordinary form under another title: it is read by
// the same rules, its title kept as printed.
TEST(ReaderOnPdf, SpecialInvoiceIsReadWithItsOwnTitle) {
  const RecordMap record =
      readers::read_file(std::string(FAPIAO_FIXTURES) + "/invoice/special_invoice.pdf");
  EXPECT_EQ(text(record, keys::headline), "北京增值税电子专用发票");
  EXPECT_EQ(text(record, keys::InvoiceNo), "51142414");
  EXPECT_EQ(record.at(keys::TaxInclusiveTotalAmount), Value(53.4));
  EXPECT_EQ(text(record, keys::Note), "订单号:100068586537");
}

// Flattens the goods lines into one string, "1:name|2:name|", so a single comparison covers count,
// order, numbering and names. The record must hold a GoodsList whose lines all have a number and
// an item, because neither lookup is checked.
std::string goods_names(const RecordMap& record) {
  std::string names;
  for (const GoodsLine& line : std::get<GoodsList>(record.at(keys::GoodsInfos))) {
    names += std::to_string(std::get<long long>(*line.find(keys::orderNo))) + ":";
    names += std::get<std::string>(*line.find(keys::Item)) + "|";
  }
  return names;
}

// Page 1 says "(详见销货清单)"; the goods lines are those of the list pages,
// in order, numbered on, a wrapped name joined, the 小计 / 总计 rows left out.
TEST(ReaderOnPdf, GoodsListPagesGiveTheGoodsLines) {
  const std::string listed = "1:*日用品*纸巾|2:*日用品*洗手液（家庭装大瓶500ml）|3:*文具*签字笔|";
  // Both layouts must give the same string, so numbering may not restart at 1 on a second list
  // page.
  for (const char* name : {"list_one_page.pdf", "list_two_pages.pdf"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(FAPIAO_FIXTURES) + "/invoice/" + name;
    const RecordMap record = readers::read_file(path);
    EXPECT_EQ(goods_names(record), listed);
    const GoodsLine& third = std::get<GoodsList>(record.at(keys::GoodsInfos)).back();
    EXPECT_EQ(*third.find(keys::Specification), GoodsValue(std::string("0.5mm")));
    EXPECT_EQ(*third.find(keys::Quantity), GoodsValue(std::string("11")));
    EXPECT_EQ(*third.find(keys::Amount), GoodsValue(std::string("55.00")));
    EXPECT_EQ(*third.find(keys::TaxAmount), GoodsValue(std::string("7.15")));
    EXPECT_EQ(record.at(keys::TaxInclusiveTotalAmount), Value(135.6));
    // The same through memory.
    std::ifstream in(path, std::ios::binary);
    // Opened in binary mode so that no platform translates line ends, which would alter the PDF's
    // bytes and offsets.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(goods_names(readers::read_bytes(bytes, name)), listed);
  }
}

std::string pdf_fixture(const std::string& name) {
  return std::string(FAPIAO_FIXTURES) + "/pdf/" + name;
}

TEST(ReaderOnPdf, ImageOnlyAndNonInvoicePagesGetTheGateMessage) {
  // Ties the constant used in the text-only gate test to what the PDF layer really returns for a
  // page holding just a picture.
  EXPECT_EQ(page_text(pdf::load_first_page(pdf_fixture("image_only.pdf"))), kImagePageText);
  for (const char* name : {"image_only.pdf", "non_invoice.pdf"}) {
    const RecordMap record = readers::read_file(pdf_fixture(name));
    // A page that is only a picture is read as a scan: its row is marked.
    const bool scan = std::string(name) == "image_only.pdf";
    // Both records carry the message and the file type; the scan has one entry more, the OcrFields
    // mark, hence four against three.
    EXPECT_EQ(record.size(), scan ? 4u : 3u) << name;
    EXPECT_EQ(record.count(keys::OcrFields), scan ? 1u : 0u) << name;
    EXPECT_EQ(text(record, keys::headline), std::string(kGateMessage)) << name;
    EXPECT_EQ(text(record, keys::fileType), "PDF");
  }
}

// The title printed glyph by glyph passes the gate; the page then lacks the
// header labels, and the first of them stops the run.
TEST(ReaderOnPdf, SpacedTitlePassesTheGate) {
  const std::string txt = page_text(pdf::load_first_page(pdf_fixture("spaced_title.pdf")));
  EXPECT_NE(txt.find("某 省 增 值 税 电 子 普 通 发 票"), std::string::npos) << txt;
  // The stop itself proves that the title was accepted: a refused page would return a record with
  // the message and throw nothing.
  expect_stop([] { readers::read_file(pdf_fixture("spaced_title.pdf")); }, "读取发票代码",
              "发票代码");
}

TEST(ReaderOnPdf, EncryptedFileIsAStop) {
  EXPECT_THROW(readers::read_file(pdf_fixture("encrypted.pdf")), StopError);
}

TEST(ReaderOnPdf, MissingFileIsAStop) {
  EXPECT_THROW(readers::read_file(std::string(FAPIAO_FIXTURES) + "/invoice/no_such_file.pdf"),
               StopError);
  // The PDF layer reports the missing file by itself too, for callers that load a page without
  // going through read_file.
  EXPECT_THROW(pdf::load_first_page(std::string(FAPIAO_FIXTURES) + "/invoice/no_such_file.pdf"),
               StopError);
}

}  // namespace
}  // namespace fapiao
