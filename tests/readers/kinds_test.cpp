// The kinds a clerk meets beside the ordinary invoices, each read by the
// family that takes it: red-letter invoices, tolls, Shenzhen's blockchain
// invoices and fiscal e-receipts (tests/fixtures/kinds/, drawn by
// make_kinds_fixtures.py).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "readers/choose.h"
#include "readers/record_text.h"
#include "record/keys.h"
#include "util/numbers.h"

namespace fapiao::readers {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A field as text: a number in its shortest form, a list as its lines
// joined by "|".
std::string shown(const RecordMap& record, Key key) {
  const auto it = record.find(key);
  if (it == record.end()) return "<absent>";
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  if (const auto* d = std::get_if<double>(&it->second)) return format_double(*d);
  if (const auto* list = std::get_if<TextList>(&it->second)) {
    std::string out;
    for (const auto& line : *list) out += (out.empty() ? "" : "|") + line;
    return out;
  }
  if (std::holds_alternative<std::monostate>(it->second)) return "<no value>";
  return "<other>";
}

TEST(Kinds, EachFixtureIsReadByItsFamilyWithItsValues) {
  struct Case {
    const char* file;
    const char* family;
    std::vector<std::pair<Key, std::string>> fields;
    std::vector<std::string> goods;
  };
  const std::string zone =
      "０６９６／７９＋６６６３／１*８*０４６２４０５７９４７|"
      "＜＞９２００５１８１０－０＜９＞０５１－"
      "７３６７５９４９|＋０＋７２２４３＞６＞－８１７＜／１５＜*２５＜＞７０７|"
      "５２＞６＞／６２００５１８１０－０＜９＞０５７２６７２*";
  const Case cases[] = {
      // The minus set apart in the 合计 row, before "¥" for the tax, after it in 小写.
      {"classic_red.pdf",
       "classic_pdf",
       {{keys::TaxInclusiveTotalAmount, "-113.0"},
        {keys::TaxExclusiveTotalAmount, "-100.0"},
        {keys::TaxTotalAmount, "-13.0"},
        {keys::AmountInWords, "⊗负壹佰壹拾叁圆整"},
        {keys::Note, "对应正数发票代码:011001900111号码:51142414"}},
       {"1|*餐饮服务*餐费|<absent>|次|-1|100.00|-100.00|13%|-13.00"}},
      {"digital_red.pdf",
       "digital_pdf",
       {{keys::TaxInclusiveTotalAmount, "-100.00"},
        {keys::TaxExclusiveTotalAmount, "-99.01"},
        {keys::TaxTotalAmount, "-0.99"},
        {keys::Note,
         "被红冲蓝字数电发票号码：25442000000012345678 "
         "红字发票信息确认单编号：4401162500000001234"}},
       {"1|*餐饮服务*餐费|||-1|99.01|-99.01|1%|-0.99"}},
      {"classic_red.ofd",
       "classic_ofd",
       {{keys::TaxInclusiveTotalAmount, "-121.64"},
        {keys::TaxExclusiveTotalAmount, "-113.00"},
        {keys::TaxTotalAmount, "-8.64"},
        {keys::Note, "对应正数发票代码:044031900111号码:12345678"}},
       {"1|*办公用品*签字笔|0.5mm|支|-10|2.65|-26.55|13%|-3.45",
        "2|*餐饮服务*餐费|||||-86.45|6%|-5.19"}},
      // The sign before or after "¥" in the tagged texts.
      {"digital_red.ofd",
       "digital_ofd",
       {{keys::TaxInclusiveTotalAmount, "-100.00"},
        {keys::TaxExclusiveTotalAmount, "-99.01"},
        {keys::TaxTotalAmount, "-0.99"},
        {keys::Note, "被红冲蓝字数电发票号码：24112000000048540000"}},
       {}},
      {"digital_red.xml",
       "digital_xml",
       {{keys::TaxInclusiveTotalAmount, "-121.64"},
        {keys::TaxExclusiveTotalAmount, "-113.00"},
        {keys::TaxTotalAmount, "-8.64"}},
       {"1|*办公用品*签字笔|0.5mm|支|-10|2.65|-26.55|13%|-3.45",
        "2|*餐饮服务*餐费|||||-86.45|6%|-5.19"}},
      {"toll_classic.pdf",
       "classic_pdf",
       {{keys::TaxExclusiveTotalAmount, "95.15"}, {keys::TaxTotalAmount, "2.85"}},
       {"1|*经营租赁*通行费|鄂A12345|货车|20240101|20240131|95.15|3%|2.85"}},
      {"toll_untaxed.pdf",
       "classic_pdf",
       {{keys::TaxExclusiveTotalAmount, "50.0"}, {keys::TaxTotalAmount, "***"}},
       {"1|*经营租赁*通行费|鄂A12345|客车|20240201|20240202|50.00|不征税|***"}},
      {"toll_digital.pdf",
       "digital_pdf",
       {{keys::TaxExclusiveTotalAmount, "127.09"}, {keys::TaxTotalAmount, "2.91"}},
       {"1|*经营租赁*通行费|鄂A12345|货车|20250301|20250331|97.09|3%|2.91",
        "2|*经营租赁*通行费|鄂A12345|货车|20250301|20250331|30.00|***|不征税"}},
      // The 合计 row prints 不征税 for the tax: kept as printed.
      {"toll_not_taxed.pdf",
       "classic_pdf",
       {{keys::TaxExclusiveTotalAmount, "20.0"}, {keys::TaxTotalAmount, "不征税"}},
       {"1|*经营租赁*通行费|鄂A54321|客车|20240301|20240301|20.00|***|不征税"}},
      // Full-width zone, names set a blank apart per character, the title as
      // printed; its QR code's URL agrees with the page (the run's 核对).
      {"shenzhen.pdf",
       "classic_pdf",
       {{keys::headline, "深圳电子普通发票"},
        {keys::InvoiceCheckCode, "5a3f1"},
        {keys::TaxControlCode, zone},
        {keys::BuyerName, "个人"},
        {keys::Payee, "王小陆"},
        {keys::Checker, "李思"},
        {keys::InvoiceClerk, "王梅"},
        {keys::QrText,
         "https://bcfp.shenzhen.chinatax.gov.cn/verify/"
         "scan?hash=00a1b2c3d4e5f60718293a4b5c5a3f1&bill_num=00765432&total_amount=5340"}},
       {"1|*餐饮服务*餐费|<absent>|次|1|47.26|47.26|13%|6.14"}},
      {"fiscal_nontax.pdf",
       "fiscal",
       {{keys::headline, "浙江省非税收入统一票据（电子）"},
        {keys::InvoiceCode, "33060122"},
        {keys::InvoiceNo, "0012345678"},
        {keys::InvoiceCheckCode, "a1b2c3"},
        {keys::IssueDate, "2024-03-15"},
        {keys::BuyerName, "杭州示例科技有限公司"},
        {keys::BuyerTaxID, "91330108MA27Y5XH5G"},
        {keys::SellerName, "浙江省人事考试院"},
        {keys::TaxInclusiveTotalAmount, "120.00"},
        {keys::TaxExclusiveTotalAmount, "<no value>"},
        {keys::TaxTotalAmount, "<no value>"},
        {keys::AmountInWords, "壹佰贰拾元整"},
        {keys::Payee, "李四"},
        {keys::Checker, "张三"}},
       {"1|考试费||人次|2|50.00|100.00||", "2|报名费||人次|2|10.00|20.00||"}},
      // The same face as OFD: its first page's texts.
      {"fiscal_nontax.ofd",
       "fiscal",
       {{keys::headline, "中央非税收入统一票据（电子）"},
        {keys::InvoiceCode, "00010122"},
        {keys::InvoiceNo, "0000123456"},
        {keys::BuyerName, "杭州示例科技有限公司"},
        {keys::SellerName, "国家示例管理局"},
        {keys::TaxInclusiveTotalAmount, "30.00"},
        {keys::TaxTotalAmount, "<no value>"}},
       {"1|证书工本费||本|1|30.00|30.00||"}},
      // A person pays: no credit code printed after its label. Two tables of
      // items side by side, read row by row.
      {"fiscal_medical.pdf",
       "fiscal",
       {{keys::headline, "浙江省医疗门诊收费票据（电子）"},
        {keys::InvoiceNo, "0098765432"},
        {keys::BuyerName, "王小明"},
        {keys::BuyerTaxID, ""},
        {keys::SellerName, "杭州市第一人民医院"},
        {keys::TaxInclusiveTotalAmount, "196.30"}},
       {"1|西药费|||||56.30||", "2|治疗费|||||20.00||", "3|检查费|||||120.00||"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const RecordMap record =
        read_bytes(slurp(std::string(FAPIAO_FIXTURES "/kinds/") + c.file), c.file);
    EXPECT_EQ(shown(record, keys::ReaderFamily), c.family);
    for (const auto& [key, value] : c.fields) EXPECT_EQ(shown(record, key), value) << key;
    EXPECT_EQ(test_support::goods_rows(record), c.goods);
  }
}

}  // namespace
}  // namespace fapiao::readers
