// The QR code against what was read, and rows whose fields came from it.
#include "report/qr_checks.h"

#include <gtest/gtest.h>

#include "readers/qr_rescue.h"
#include "record/keys.h"
#include "report/checks.h"

namespace fapiao {
namespace {

// Read by position, as the tests below bear out: third the invoice code, fourth the number, fifth
// the amount, sixth the date, seventh the check code. In this form the amount is the one before
// tax, 47.26, not the total 53.40.
constexpr const char* kClassicQr =
    "01,10,012001900111,51142414,47.26,20190720,65431824771847114698,8BDD,";
// Same positions, but the code and check code are empty and the amount, 220, is the total
// including tax.
constexpr const char* kDigitalQr = "01,32,,26427000000145891963,220,20260108,,b517";

// Agrees with kClassicQr although the date and check code are spelled differently, so a case that
// changes one field differs from the QR in that field alone.
RecordMap classic_read() {
  return {{keys::fileType, std::string("PDF")},
          {keys::InvoiceCode, std::string("012001900111")},
          {keys::InvoiceNo, std::string("51142414")},
          {keys::IssueDate, std::string("2019年07月20日")},
          {keys::InvoiceCheckCode, std::string("65431 82477 18471 14698")},
          {keys::TaxInclusiveTotalAmount, std::string("53.40")},
          {keys::TaxTotalAmount, std::string("6.14")},
          {keys::TaxExclusiveTotalAmount, std::string("47.26")},
          {keys::QrText, std::string(kClassicQr)}};
}

RecordMap digital_read() {
  return {{keys::fileType, std::string("PDF")},
          {keys::InvoiceNo, std::string("26427000000145891963")},
          {keys::IssueDate, std::string("2026年01月08日")},
          {keys::TaxInclusiveTotalAmount, std::string("220.00")},
          {keys::TaxTotalAmount, std::string("12.45")},
          {keys::TaxExclusiveTotalAmount, std::string("207.55")},
          {keys::QrText, std::string(kDigitalQr)}};
}

// Takes the map by value, so each case alters its own copy; calls nest to change two fields.
RecordMap with(RecordMap base, Key key, Value value) {
  base[key] = std::move(value);
  return base;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  // The separator goes before each part but the first, so no findings give the empty string that
  // stands for agreement in the cases.
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "；" : "") + parts[i];
  return out;
}

TEST(QrChecks, EachFieldTheQrHoldsIsCompared) {
  // Values are compared by meaning, so 2019-7-20 matches 20190720. A page amount that is no number
  // counts as a disagreement. The finding shows the QR's 220 as 220.00 but quotes the page's text
  // unchanged.
  const struct {
    const char* what;
    RecordMap fields;
    const char* result;
  } cases[] = {
      {"classic, all agree (blanks in the check code)", classic_read(), ""},
      {"fully digital, all agree (220 is 220.00)", digital_read(), ""},
      {"no QR", with(classic_read(), keys::QrText, std::string()), ""},
      {"a form that is not read",
       with(classic_read(), keys::QrText,
            std::string("01,10,22119130671000000049,166.05,20220317,b2b2")),
       ""},
      {"code", with(classic_read(), keys::InvoiceCode, std::string("012001900112")),
       "二维码：发票代码为012001900111，页面为012001900112"},
      {"number", with(digital_read(), keys::InvoiceNo, std::string("26427000000145891964")),
       "二维码：发票号码为26427000000145891963，页面为26427000000145891964"},
      {"date, compared as a date",
       with(classic_read(), keys::IssueDate, std::string("2019年07月21日")),
       "二维码：开票日期为20190720，页面为2019年07月21日"},
      {"date in another spelling agrees",
       with(classic_read(), keys::IssueDate, std::string("2019-7-20")), ""},
      {"check code",
       with(classic_read(), keys::InvoiceCheckCode, std::string("6543182477184711469")),
       "二维码：校验码为65431824771847114698，页面为6543182477184711469"},
      {"classic: the tax-exclusive amount",
       with(classic_read(), keys::TaxExclusiveTotalAmount, std::string("47.62")),
       "二维码：不含税金额为47.26，页面为47.62"},
      {"fully digital: the total (an edited PDF)",
       with(digital_read(), keys::TaxInclusiveTotalAmount, std::string("2200.00")),
       "二维码：价税合计为220.00，页面为2200.00"},
      {"an amount that is no number",
       with(digital_read(), keys::TaxInclusiveTotalAmount, std::string("二百二十")),
       "二维码：价税合计为220.00，页面为二百二十"},
      {"a field not read is not compared", with(classic_read(), keys::InvoiceCode, std::string()),
       ""},
      {"several",
       with(with(digital_read(), keys::InvoiceNo, std::string("1")), keys::IssueDate,
            std::string("2026年01月09日")),
       "二维码：发票号码为26427000000145891963，页面为1；"
       "二维码：开票日期为20260108，页面为2026年01月09日"},
  };
  for (const auto& c : cases) {
    const Record record(c.fields);
    EXPECT_EQ(joined(qr_checks(record)), c.result) << c.what;
  }
}

TEST(QrChecks, DisagreementsGoIntoTheCheckColumnAndNoValueChanges) {
  Record record(with(digital_read(), keys::TaxInclusiveTotalAmount, std::string("2200.00")));
  const auto before = record.fields;
  EXPECT_TRUE(mark_check(record));
  const std::string checks = field_text(record.fields, keys::Checks);
  // Searched for rather than compared whole, since the column may hold other findings: 207.55 +
  // 12.45 does not give the edited total.
  EXPECT_NE(checks.find("二维码：价税合计为220.00，页面为2200.00"), std::string::npos) << checks;
  auto fields = record.fields;
  // With the check column taken out, the map must equal the copy made before mark_check, so a
  // finding does not correct the page's value.
  fields.erase(keys::Checks);
  EXPECT_EQ(fields, before);
}

TEST(QrRescue, AFailureRowIsFilledFromTheQr) {
  RecordMap classic;
  classic.notice(NoticeKind::not_an_invoice, keys::headline, "不是发票");
  // The map has no InvoiceNo, so take_qr fills it from the QR, turns 20190720 into the page's date
  // spelling and replaces the title set above.
  readers::take_qr(classic, kClassicQr);
  EXPECT_EQ(field_text(classic, keys::InvoiceCode), "012001900111");
  EXPECT_EQ(field_text(classic, keys::InvoiceNo), "51142414");
  EXPECT_EQ(field_text(classic, keys::IssueDate), "2019年07月20日");
  EXPECT_EQ(field_text(classic, keys::TaxExclusiveTotalAmount), "47.26");
  EXPECT_EQ(field_text(classic, keys::TaxInclusiveTotalAmount), "");
  EXPECT_EQ(field_text(classic, keys::InvoiceCheckCode), "65431824771847114698");
  EXPECT_EQ(field_text(classic, keys::headline), readers::kQrRescueTitle);
  EXPECT_TRUE(classic.has_notice(NoticeKind::not_an_invoice));  // the page did fail
  Record row(classic);
  // True although nothing disagrees: naming the fields taken from the QR is enough to fill the
  // column.
  EXPECT_TRUE(mark_check(row));
  EXPECT_EQ(field_text(row.fields, keys::Checks),
            "发票代码、发票号码、开票日期、不含税金额、校验码取自二维码");

  // A date already present is kept, and the check text below lists just the number and the total.
  RecordMap digital{{keys::IssueDate, std::string("2026年01月08日")}};
  readers::take_qr(digital, kDigitalQr);
  EXPECT_EQ(field_text(digital, keys::InvoiceNo), "26427000000145891963");
  EXPECT_EQ(field_text(digital, keys::TaxInclusiveTotalAmount), "220.00");
  // The date was printed legibly: the title names only what the QR gave.
  EXPECT_EQ(field_text(digital, keys::headline), "页面文字无法读取：发票号码和金额取自二维码");
  Record digital_row(digital);
  // The page gave no figures: only what came from the QR is said.
  EXPECT_TRUE(mark_check(digital_row));
  EXPECT_EQ(field_text(digital_row.fields, keys::Checks), "发票号码、价税合计取自二维码");
}

TEST(QrRescue, ARowWithItsNumberOrAQrThatIsNotReadIsLeftAlone) {
  RecordMap read = classic_read();
  // The QR could fill this gap, but the map has its invoice number, so take_qr leaves the date
  // empty.
  read[keys::IssueDate] = std::string();
  const RecordMap before = read;
  readers::take_qr(read, kClassicQr);
  EXPECT_EQ(read, before);  // the QR text was already kept

  RecordMap failed{{keys::headline, std::string("解析失败")}};
  // A link has none of the comma-separated places, so number and title stay as they were, yet the
  // raw text is still stored under QrText.
  readers::take_qr(failed, "http://einvoice.jsczt.cn/page/12345678/1234567890/abcdef");
  EXPECT_EQ(field_text(failed, keys::InvoiceNo), "");
  EXPECT_EQ(field_text(failed, keys::headline), "解析失败");
  EXPECT_EQ(field_text(failed, keys::QrText),
            "http://einvoice.jsczt.cn/page/12345678/1234567890/abcdef");
}

}  // namespace
}  // namespace fapiao
